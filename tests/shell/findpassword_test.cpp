/*
 * Drives the password recovery frame through its widgets against a test service, and checks the
 * requests sent, the boxes shown and the step left visible. The mobile way runs from number entry
 * through an SMS code to a new password, the mail way sends a single request, and the third way
 * opens a web address. The fixture builds a new frame for each test, while `standin`, `prompter`
 * and `opener` script or record what lies around it. Recorded boxes pile up until a test clears
 * them, so comparing the whole list also proves that no other box came up.
 */
#include "core/net/serviceaddress.h"
#include "core/skin/skinresources.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/account/accountpanels.h"
#include "shell/account/accountparts.h"
#include "shell/account/findpassword.h"
#include "shell/account/intlcountry.h"
#include "shell/controls/linklabel.h"
#include "tests/common/modaldriver.h"

#include "shell/richtext/richediturl.h"
#include "tests/shell/accountframefixture.h"
#include <QTableWidget>

namespace {

// Expected on the values filled into the SMS instruction; the wording around them stays black.
const QColor kFindPasswordBlue(0, 120, 180);
const QColor kBlack(0, 0, 0);

// Holds the frame under test and the results it reports. The base set-up runs first, then the
// frame is built on the fixture's `host`, and the callback is in place before ResetView, so a
// report made during the reset would be recorded too.
class FindPasswordTest : public AccountFrameTest {
protected:
    void SetUp() override
    {
        AccountFrameTest::SetUp();
        frame = new TfmFindPassword(&host);
        frame->OnPasswordReset = [this](QObject* sender, int result) {
            EXPECT_EQ(sender, frame);
            raised.push_back(result);
        };
        frame->ResetView();
    }

    TfmFindPassword* frame = nullptr;
    // Results in the order they were reported. Comparing the whole vector with {1} shows that one
    // report came and no second followed; empty shows that the frame reported nothing.
    std::vector<int> raised;
};

TEST_F(FindPasswordTest, MobileRecoveryOfTheDemoAccount)
{
    frame->MobileEdit()->setText(" 13800000000  ");
    QTest::mouseClick(frame->NumberNextButton(), Qt::LeftButton);
    // The field itself is trimmed, not just the value sent: " 13800000000  " loses its blanks on
    // screen as well.
    EXPECT_EQ(frame->MobileEdit()->text(), "13800000000");
    const QList<QJsonObject> asked = Bodies("sendpassauthcode");
    ASSERT_EQ(asked.size(), 1);
    // The `aid` is two zeros, the dialling code, a dash and the number: 86 and 13800000000 give
    // 0086-13800000000. The mobile way sends authmode 1, the mail way 0.
    EXPECT_EQ(asked[0], (QJsonObject{{"aid", "0086-13800000000"}, {"authmode", 1}}));
    ASSERT_TRUE(prompter.asked.empty()) << BoxTexts().join(" | ").toStdString();
    EXPECT_TRUE(frame->SmsStep()->isVisibleTo(frame));
    EXPECT_FALSE(frame->NumberStep()->isVisibleTo(frame));
    // Read from the fixture rather than from the frame, so that the comparison below can fail if
    // the frame keeps some other code.
    const QString code = SmsCodes()[0].toObject()["authcode"].toString();
    EXPECT_EQ(frame->AuthCode(), code);

    // The instruction names the number as typed and the code whole.
    const QStringList format = LoadResText(328).split(QStringLiteral("%s"));
    // Three placeholders leave four pieces of wording. The count is asserted because the runs
    // below index all four, and a resource text with fewer placeholders would be read past its
    // end.
    ASSERT_EQ(format.size(), 4);
    // Wording and values alternate in the order of the placeholders. The third value is expected
    // as two runs, "106" and "90000", because their last fields differ and one run could not hold
    // both.
    ExpectRuns(*frame->SmsInstruction()->document(), 0,
               {{format[0], kBlack, false},
                {"13800000000", kFindPasswordBlue, false},
                {format[1], kBlack, false},
                {code, kFindPasswordBlue, false},
                {format[2], kBlack, false},
                {"106", kFindPasswordBlue, false},
                {"90000", kFindPasswordBlue, true},
                {format[3], kBlack, false},
                {"\n", kBlack, false},
                {LoadResText(329), TLinkTabs::kSelected, false}});

    // Clicked before the SMS came: the service's text, still the instruction.
    frame->SmsSentClick();
    EXPECT_EQ(BoxTexts(), QStringList{ErrorCodeText(-501)});
    EXPECT_TRUE(frame->SmsStep()->isVisibleTo(frame));
    // Without this the refusal would still be in the list when the success box is compared after
    // the password change.
    prompter.asked.clear();

    // With the message delivered to the test service, the same click that was refused above leads
    // on to the new password.
    SmsArrives("13800000000", code);
    frame->SmsSentClick();
    EXPECT_EQ(Bodies("getmobileok").last(),
              (QJsonObject{{"mobile", "0086-13800000000"}, {"type", 1}, {"authcode", code}}));
    EXPECT_TRUE(frame->NewPasswordStep()->isVisibleTo(frame));

    frame->NewPasswordEdit()->setText(" n3wpass ");
    frame->ConfirmNewPasswordEdit()->setText("n3wpass");
    QTest::mouseClick(frame->NewPasswordButton(), Qt::LeftButton);
    EXPECT_EQ(Bodies("authcodemodipass").last(), (QJsonObject{{"aid", "0086-13800000000"}, {"newpass", "n3wpass"}}));
    EXPECT_EQ(BoxTexts(), QStringList{LoadResText(146)});
    // Account and password stay in the frame's own fields for whoever handles the report, while
    // the two edits are emptied and the view returns to number entry.
    EXPECT_EQ(frame->ResetAccount, "0086-13800000000");
    EXPECT_EQ(frame->ResetPassword, "n3wpass");
    EXPECT_TRUE(frame->NewPasswordEdit()->text().isEmpty());
    EXPECT_TRUE(frame->ConfirmNewPasswordEdit()->text().isEmpty());
    EXPECT_TRUE(frame->NumberStep()->isVisibleTo(frame));
    EXPECT_EQ(raised, std::vector<int>{1});
    // The service has the last word: this number belongs to `demo`, so logging in under that name
    // must work with the new password and fail with the old one.
    EXPECT_EQ(LoginCode("demo", "n3wpass"), 0);
    EXPECT_NE(LoginCode("demo", "demo123"), 0);
}

TEST_F(FindPasswordTest, UnboundNumberGetsTheServicesRefusal)
{
    int prompts = 0;
    // The prompt is set through a free function, so it outlives the frame and has to be removed at
    // the end of the test.
    SetReloginPrompt([&prompts](const ReloginRequest&) { ++prompts; });
    frame->MobileEdit()->setText("13911112222");
    QTest::mouseClick(frame->NumberNextButton(), Qt::LeftButton);
    EXPECT_EQ(BoxTexts(), QStringList{ErrorCodeText(-911)});
    EXPECT_TRUE(frame->NumberStep()->isVisibleTo(frame));
    // A refusal of the number alone does not offer a login. Only the count tells the two codes
    // apart here, since both show their own text in a box.
    EXPECT_EQ(prompts, 0);

    prompter.asked.clear();
    // Replaces the service's own answer, so the same number now meets an expired session instead
    // of an unbound account.
    standin.Script("sendpassauthcode", R"({"returnCode":-903})");
    QTest::mouseClick(frame->NumberNextButton(), Qt::LeftButton);
    EXPECT_EQ(BoxTexts(), QStringList{ErrorCodeText(-903)});
    EXPECT_EQ(prompts, 1) << "an expired session offers a new login";
    // The lambda refers to the local `prompts`; left in place, it would write to a dead variable
    // as soon as a later test met an expired session.
    SetReloginPrompt(nullptr);
}

TEST_F(FindPasswordTest, NumberEntryRefusalsSendNothing)
{
    struct Case {
        const char* number;
        int text;
    };
    // Three blanks get the same text as an empty field, so blanks count as no number. A letter
    // among the digits is a different refusal with its own text.
    const Case cases[] = {{"", 325}, {"   ", 325}, {"1380a000000", 592}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        prompter.asked.clear();
        frame->MobileEdit()->setText(c.number);
        QTest::mouseClick(frame->NumberNextButton(), Qt::LeftButton);
        EXPECT_EQ(BoxTexts(), QStringList{LoadResText(c.text)});
        EXPECT_TRUE(frame->NumberStep()->isVisibleTo(frame));
    }
    // One check after the loop covers the three cases, because requests add up: a single one sent
    // by any case would show here.
    EXPECT_TRUE(Bodies("sendpassauthcode").isEmpty());
}

TEST_F(FindPasswordTest, LinkFailuresStayOnTheInstruction)
{
    frame->MobileEdit()->setText("13800000000");
    QTest::mouseClick(frame->NumberNextButton(), Qt::LeftButton);
    // Two kinds of failure follow on the same step. Without a connection the box holds a resource
    // text; a reply with a negative code gives the text of that code. Nothing clears the boxes in
    // between, so both are compared in order.
    Unreachable();
    frame->SmsSentClick();
    Reachable();
    standin.Script("getmobileok", R"({"returnCode":-302})");
    frame->SmsSentClick();
    EXPECT_EQ(BoxTexts(), (QStringList{LoadResText(589), ErrorCodeText(-302)}));
    EXPECT_TRUE(frame->SmsStep()->isVisibleTo(frame));
    // The one request is the one made by the Next button, so trying again works with the code
    // already on the screen.
    EXPECT_EQ(Bodies("sendpassauthcode").size(), 1) << "no new code is asked for";
}

TEST_F(FindPasswordTest, NewPasswordRefusalsAndFailure)
{
    int prompts = 0;
    SetReloginPrompt([&prompts](const ReloginRequest&) { ++prompts; });
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // checks below need the window up and active.
    ShowActive();
    struct Case {
        const char* password;
        const char* confirm;
        int text;
        bool focusConfirm;
    };
    // The length counts after trimming: " 12345 " has seven characters but five remain, so it is
    // refused like the empty one. "123456" gets past that check and fails on the comparison with
    // "1234567", which puts the focus on the second field instead of the first.
    const Case cases[] = {
        {"", "", 579, false},
        {" 12345 ", "12345", 579, false},
        {"123456", " 1234567", 593, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        prompter.asked.clear();
        frame->NewPasswordEdit()->setText(c.password);
        frame->ConfirmNewPasswordEdit()->setText(c.confirm);
        QTest::mouseClick(frame->NewPasswordButton(), Qt::LeftButton);
        EXPECT_EQ(BoxTexts(), QStringList{LoadResText(c.text)});
        EXPECT_EQ(QApplication::focusWidget(),
                  c.focusConfirm ? static_cast<QWidget*>(frame->ConfirmNewPasswordEdit()) : frame->NewPasswordEdit());
        // A refused entry stays in the field without its outer blanks: " 1234567" is left as
        // "1234567", so the user can correct it rather than type it again.
        EXPECT_EQ(frame->ConfirmNewPasswordEdit()->text(), QString(c.confirm).trimmed());
    }
    EXPECT_TRUE(Bodies("authcodemodipass").isEmpty());

    prompter.asked.clear();
    // Now the input is accepted and the service refuses. The scripted reply shows that a failure
    // at this point fills in no account, reports nothing and leaves the typed passwords alone.
    standin.Script("authcodemodipass", R"({"returnCode":-903})");
    frame->NewPasswordEdit()->setText("abcdef");
    frame->ConfirmNewPasswordEdit()->setText("abcdef");
    QTest::mouseClick(frame->NewPasswordButton(), Qt::LeftButton);
    EXPECT_EQ(BoxTexts(), QStringList{ErrorCodeText(-903)});
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(frame->ResetAccount.isEmpty());
    EXPECT_EQ(frame->NewPasswordEdit()->text(), "abcdef") << "the password step stays as it was";
    EXPECT_TRUE(raised.empty());
    SetReloginPrompt(nullptr);
}

TEST_F(FindPasswordTest, MailWaySendsTheAddressAsTyped)
{
    struct Case {
        const char* address;
        QString box;
        bool sent;
        const char* opened;
    };
    const Case cases[] = {
        {"", LoadResText(334), false, nullptr},
        {"nomail", LoadResText(582), false, nullptr},
        {"@163.com", LoadResText(582), false, nullptr},
        {" demo@example.com ", ErrorCodeText(-911), true, nullptr},
        {"demo@example.com", LoadResText(591), true, nullptr},
    };
    frame->SelectTab(1);
    EXPECT_TRUE(frame->MailWay()->isVisibleTo(frame));
    EXPECT_FALSE(frame->MobileWay()->isVisibleTo(frame));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Forgetting the earlier requests and boxes lets every case count from zero, so one
        // request means that this case sent it.
        standin.Admin("clear");
        prompter.asked.clear();
        frame->MailEdit()->setText(c.address);
        QTest::mouseClick(frame->MailButton(), Qt::LeftButton);
        EXPECT_EQ(BoxTexts(), QStringList{c.box});
        const QList<QJsonObject> sent = Bodies("sendpassauthcode");
        ASSERT_EQ(sent.size(), c.sent ? 1 : 0);
        if (c.sent) {
            EXPECT_EQ(sent[0], (QJsonObject{{"aid", c.address}, {"authmode", 0}}));
        }
    }
    EXPECT_TRUE(frame->MailEdit()->text().isEmpty()) << "emptied after the mail went out";
    EXPECT_TRUE(opener.opened.empty()) << "no web mail known for example.com";

    // The address of `demo` leads to no web mail page, so a second account is needed whose host
    // the frame does know. Its mail must then open exactly one page.
    standin.Admin("account",
                  QJsonDocument(QJsonObject{{"aid", "neo"}, {"password", "x12345"}, {"email", "neo@qq.com"}}));
    frame->MailEdit()->setText("neo@qq.com");
    QTest::mouseClick(frame->MailButton(), Qt::LeftButton);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl("https://mail.qq.com/"));
}

TEST_F(FindPasswordTest, WaysAndTheMobileTabKeepWhatWasEntered)
{
    frame->SelectTab(2);
    EXPECT_TRUE(frame->OtherWay()->isVisibleTo(frame));
    EXPECT_EQ(frame->SupportText()->text(), LoadResText(336));
    EXPECT_FALSE(frame->MobileWay()->isVisibleTo(frame));
    EXPECT_FALSE(frame->MailWay()->isVisibleTo(frame));

    // The dialling code appears in two forms: 852 becomes 00852 in the account sent and +852 on
    // the label.
    frame->SetIntlCountry("852", "");
    frame->MobileEdit()->setText("91234567");
    QTest::mouseClick(frame->NumberNextButton(), Qt::LeftButton);
    EXPECT_EQ(Bodies("sendpassauthcode").last()["aid"].toString(), "00852-91234567");
    // Going to the mail tab first gives ResetView something to undo: it has to bring back tab 0 as
    // well as the number step. Country and number are input rather than progress, so they survive
    // it.
    frame->SelectTab(1);
    frame->ResetView();
    EXPECT_TRUE(frame->NumberStep()->isVisibleTo(frame)) << "back to number entry";
    EXPECT_EQ(frame->MobileEdit()->text(), "91234567");
    EXPECT_EQ(frame->DialCodeLabel()->text(), "+852");
    EXPECT_EQ(frame->IntlCode(), "852");
    EXPECT_EQ(frame->AuthCode(), QString()) << "the refused number left no code";
    EXPECT_EQ(frame->CurrentTab(), 0);
}

// The SMS step holds the code the user may have sent: pressing the chosen mobile tab keeps it,
// as it keeps the mail typed on the mail tab.
TEST_F(FindPasswordTest, ChoosingTheChosenTabKeepsItsStep)
{
    ShowActive();
    frame->MobileEdit()->setText("13800000000");
    QTest::mouseClick(frame->NumberNextButton(), Qt::LeftButton);
    ASSERT_TRUE(frame->SmsStep()->isVisibleTo(frame));
    // Taken once before the presses. A step that started again would lose this code or ask for a
    // new one, and the request count after the loop would show the latter.
    const QString code = frame->AuthCode();
    for (const testsupport::TabPress& press : testsupport::kTabPresses) {
        testsupport::PressTab(frame->Tabs()->Tab(0), press);
        EXPECT_TRUE(frame->SmsStep()->isVisibleTo(frame)) << press.name;
        EXPECT_EQ(frame->AuthCode().toStdString(), code.toStdString()) << press.name;
    }
    EXPECT_EQ(Bodies("sendpassauthcode").size(), 1);

    // This press really changes the tab; the presses in the loop then fall on a tab that is
    // already chosen, which is the case under test.
    testsupport::PressTab(frame->Tabs()->Tab(1), testsupport::kTabPresses[0]);
    frame->MailEdit()->setText("demo@example.com");
    for (const testsupport::TabPress& press : testsupport::kTabPresses) {
        testsupport::PressTab(frame->Tabs()->Tab(1), press);
        EXPECT_EQ(frame->MailEdit()->text().toStdString(), "demo@example.com") << press.name;
    }
}

// The number step reads left to right (dialling code, number, button) and takes Enter for its
// button; so do the mail way and the new password.
TEST_F(FindPasswordTest, TheKeyboardAloneRecoversThePassword)
{
    // Tab moves the focus only inside an active window, hence the call before the first key.
    ShowActive();
    frame->DialCodeButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(frame->DialCodeButton(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), frame->MobileEdit());
    QTest::keyClick(frame->MobileEdit(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), frame->NumberNextButton());

    // The Tab presses above left the focus on the button, so it goes back to the edit before
    // anything is typed.
    frame->MobileEdit()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(frame->MobileEdit(), "13800000000");
    QTest::keyClick(frame->MobileEdit(), Qt::Key_Return);
    ASSERT_EQ(Bodies("sendpassauthcode").size(), 1);
    ASSERT_TRUE(frame->SmsStep()->isVisible());
    // The code comes from the frame because that is what a user would copy into the message.
    SmsArrives("13800000000", frame->AuthCode());
    frame->SmsSentClick();
    ASSERT_TRUE(frame->NewPasswordStep()->isVisible());
    ShowActive();  // the wait box over the window may have taken the activation
    frame->NewPasswordEdit()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(frame->NewPasswordEdit(), "n3wpass");
    QTest::keyClick(frame->NewPasswordEdit(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), frame->ConfirmNewPasswordEdit());
    QTest::keyClicks(frame->ConfirmNewPasswordEdit(), "n3wpass");
    QTest::keyClick(frame->ConfirmNewPasswordEdit(), Qt::Key_Return);
    EXPECT_EQ(raised, std::vector<int>{1});
    EXPECT_EQ(LoginCode("demo", "n3wpass"), 0);

    QTest::mouseClick(frame->Tabs()->Tab(1), Qt::LeftButton);
    ShowActive();
    frame->MailEdit()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(frame->MailEdit(), "demo@example.com");
    QTest::keyClick(frame->MailEdit(), Qt::Key_Return);
    // Two in all: the SMS request made by the first Enter and this mail. A third would mean that
    // one Enter sent twice.
    EXPECT_EQ(Bodies("sendpassauthcode").size(), 2);
    EXPECT_EQ(Bodies("sendpassauthcode").last(), (QJsonObject{{"aid", "demo@example.com"}, {"authmode", 0}}));
}

// The third way names where support's phone and address are published, and opens it.
TEST_F(FindPasswordTest, TheOtherWayLeadsToSupportsContactDetails)
{
    QTest::mouseClick(frame->Tabs()->Tab(2), Qt::LeftButton);
    ASSERT_TRUE(frame->OtherWay()->isVisibleTo(frame));
    EXPECT_EQ(frame->SupportText()->text(), LoadResText(336));
    EXPECT_EQ(frame->SupportLink()->text(), ServiceWebAddress());
    EXPECT_TRUE(frame->SupportLink()->isVisibleTo(frame));
    QTest::mouseClick(frame->SupportLink(), Qt::LeftButton);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl(ServiceWebAddress()));
    EXPECT_TRUE(Bodies("sendpassauthcode").isEmpty()) << "nothing is sent";

    // Without a browser the link says so.
    opener.answer = false;
    QTest::mouseClick(frame->SupportLink(), Qt::LeftButton);
    // Nothing was cleared since the start, so a single box also shows that the first click, which
    // did open the page, raised none.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, LoadResText(5085));
}

TEST_F(FindPasswordTest, CountryDialogSetsTheDiallingCode)
{
    InitSkinResources();
    testsupport::ModalDriver driver;
    // Answers are used in the order they are queued: the first dialog picks a country, the second
    // is cancelled. Both must be in place before the click, which does not return until its dialog
    // has closed.
    driver.AnswerWith<TfrmIntlCountry>([](TfrmIntlCountry& d) {
        TfmIntlCountry* list = d.CountryFrame();
        // The table is read only after the timer of the first search has stopped, so the rows are
        // not taken while that search is still due.
        ASSERT_TRUE(QTest::qWaitFor([list] { return !list->FirstSearchTimer()->isActive(); }, 5000));
        QTableWidget* view = list->CountryList();
        // Finds the row by its dialling code, so the order of the countries does not matter.
        for (int row = 0; row < view->rowCount(); ++row) {
            if (view->item(row, 1)->text() != QStringLiteral("54"))
                continue;
            // The mouse events below go to a point in the viewport, so the row is scrolled into
            // view before its rectangle is taken.
            view->scrollToItem(view->item(row, 0));
            const QPoint at = view->visualItemRect(view->item(row, 0)).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            // No done() follows, so the double click itself has to take the row and close the
            // dialog.
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            return;
        }
        // The failure is recorded and the dialog still closed, because the click that opened it
        // would otherwise never return.
        ADD_FAILURE() << "no country 54";
        d.done(2);
    });
    driver.AnswerWith<TfrmIntlCountry>([](TfrmIntlCountry& d) { d.done(2); });
    QTest::mouseClick(frame->DialCodeButton(), Qt::LeftButton);
    EXPECT_EQ(frame->DialCodeLabel()->text(), "+54");
    EXPECT_EQ(frame->IntlCode(), "54");
    EXPECT_EQ(frame->MobileEdit()->placeholderText(), LoadResText(709)) << "54 numbers carry an area code";
    QTest::mouseClick(frame->DialCodeButton(), Qt::LeftButton);
    // No answer left over means that both clicks opened a dialog; without this check, a second
    // click that did nothing would look like a cancelled one.
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(frame->DialCodeLabel()->text(), "+54") << "a cancelled dialog changes nothing";
    frame->SetIntlCountry("86", "");
    EXPECT_EQ(frame->MobileEdit()->placeholderText(), LoadResText(326));
}

TEST_F(FindPasswordTest, StartWindowPanelsHandTheLoginItsAccount)
{
    // Declared before the panels, so it is destroyed after them.
    QWidget parent;
    std::unique_ptr<IAccountPanel> recovery = MakeRecoveryPanel(&parent);
    auto* recoveryFrame = qobject_cast<TfmFindPassword*>(recovery->Widget());
    ASSERT_TRUE(recoveryFrame);
    int done = 0;
    recovery->SetOnDone([&done] { ++done; });
    // Sets by hand what a finished recovery leaves in the frame, then raises its callback. Only
    // the passing on is tested here: the panel must call its own handler once and hand out both
    // values.
    recoveryFrame->ResetAccount = "0086-13800000000";
    recoveryFrame->ResetPassword = "n3wpass";
    recoveryFrame->OnPasswordReset(recoveryFrame, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(recovery->Account(), "0086-13800000000");
    EXPECT_EQ(recovery->Password(), "n3wpass");

    std::unique_ptr<IAccountPanel> registration = MakeRegistrationPanel(&parent);
    registration->ResetView();
    EXPECT_EQ(Bodies("register").size(), 1) << "showing the registration asks for an SMS code";
    registration->SetOnDone([&done] { ++done; });
    // No registration has succeeded yet, so there is no account to hand to the login.
    EXPECT_TRUE(registration->Account().isEmpty());
}

}  // namespace
