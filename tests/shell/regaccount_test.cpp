/*
 * Walks the registration frame through its three roads against a local test service: tab 0
 * confirms a phone number by SMS, tab 1 registers a user name, tab 2 a mail address. Opening tab 0
 * asks the service for a code at once, so tests that count requests have to allow for it. The
 * fixture records message boxes, opened addresses and request bodies, and the tests compare these
 * with what was typed. A registration that succeeds reaches OnRegistered, whose results are
 * collected in raised.
 */
#include "core/data/tdm.h"
#include "core/net/serviceaddress.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/account/accountparts.h"
#include "shell/account/regaccount.h"
#include "shell/controls/linklabel.h"
#include "shell/richtext/richediturl.h"
#include "tests/common/contrast.h"
#include "tests/common/screenshot.h"
#include "tests/shell/accountframefixture.h"
#include "tests/shell/shelltestutil.h"

#include <QVBoxLayout>

namespace {

// The instruction's fixed text is grey, while the groups of the code alternate between the blue
// and the red.
const QColor kGrey(62, 58, 57);
const QColor kRegAccountBlue(0, 120, 180);
const QColor kRegAccountRed(204, 65, 26);

// Gives each test a new frame and a record of the results it raised. The tests compare the whole
// list, so an extra or a missing notification fails them.
class RegAccountTest : public AccountFrameTest {
protected:
    void SetUp() override
    {
        AccountFrameTest::SetUp();
        // Owned by host through Qt's parent link, so nothing here deletes it.
        frame = new TfmRegAccount(&host);
        frame->move(0, 0);
        frame->OnRegistered = [this](QObject* sender, int result) {
            EXPECT_EQ(sender, frame);
            raised.push_back(result);
        };
    }
    // Sets the whole text without key events. The tests about the keyboard use QTest::keyClicks
    // instead.
    void Type(TBgEdit* edit, const QString& text) { edit->setText(text); }

    TfmRegAccount* frame = nullptr;
    std::vector<int> raised;
};

TEST_F(RegAccountTest, MobileRoadFromCodeToLogin)
{
    frame->ResetView();
    const QList<QJsonObject> asked = Bodies("register");
    ASSERT_EQ(asked.size(), 1);
    // The whole body is compared, so an additional field would fail as well.
    EXPECT_EQ(asked[0], (QJsonObject{{"authmode", 1}, {"regsrc", 0}, {"branchcode", 0}}));
    const QString code = SmsCodes()[0].toObject()["authcode"].toString();
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(frame->AuthCode(), code);
    EXPECT_TRUE(frame->SmsInstruction()->toPlainText().contains(code.left(3)));
    EXPECT_TRUE(frame->SmsInstruction()->toPlainText().contains(LoadResText(343)));

    // The link before the SMS has arrived: the service's own word, and still the instruction.
    frame->SmsSentClick();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, ErrorCodeText(-501));
    EXPECT_FALSE(frame->MobilePasswordPanel()->isVisibleTo(frame));
    EXPECT_TRUE(frame->SmsWaysPanel()->isVisibleTo(frame));
    EXPECT_EQ(Bodies("register").size(), 1) << "no new code for an SMS still on its way";

    // From here the service knows the SMS, and the click that was just refused goes through with
    // the same code.
    SmsArrives("13912345678", code);
    frame->SmsSentClick();
    EXPECT_EQ(Bodies("getmobileok").last(), (QJsonObject{{"type", 0}, {"authcode", code}}));
    EXPECT_TRUE(frame->MobilePasswordPanel()->isVisibleTo(frame));
    EXPECT_FALSE(frame->SmsWaysPanel()->isVisibleTo(frame));

    // Both edits are trimmed before they are compared and sent, so the blanks are no difference.
    // The password change window, in contrast, sends blanks as typed.
    Type(frame->NewPasswordEdit(), "  abc123 ");
    Type(frame->ConfirmNewPasswordEdit(), "abc123");
    QTest::mouseClick(frame->NewPasswordButton(), Qt::LeftButton);
    EXPECT_EQ(Bodies("authcodemodipass").last(), (QJsonObject{{"newpass", "abc123"}}));
    EXPECT_EQ(prompter.asked.back().text, LoadResText(146));
    EXPECT_EQ(raised, std::vector<int>{1});
    // Nothing was typed on the name panel, so there is no account or password to hand on after
    // this road.
    EXPECT_TRUE(frame->GetAccountText().isEmpty());
    EXPECT_TRUE(frame->GetPasswordText().isEmpty());
    // Logging in with the phone number proves that the service stored the trimmed password.
    EXPECT_EQ(LoginCode("13912345678", "abc123"), 0);
}

// The second way is a QR code of the service's site, which offers the phone app.
TEST_F(RegAccountTest, TheSecondWayShowsTheSitesCode)
{
    ASSERT_TRUE(testsupport::HaveTool("zbarimg")) << "zbarimg is missing: run scripts/install-deps";
    QTest::mouseClick(frame->Tabs()->Tab(0), Qt::LeftButton);
    ASSERT_TRUE(frame->SiteQrImage()->isVisibleTo(frame));
    // Reads the picture back with a real decoder, which proves both that it can be scanned and
    // that it carries the configured address.
    EXPECT_EQ(ZbarText(frame->SiteQrImage()->pixmap().toImage()), ServiceWebAddress());
    EXPECT_GT(frame->SiteQrImage()->y(), frame->AppWayLabel()->geometry().bottom()) << "under the second way's text";
}

TEST_F(RegAccountTest, RefusedCodeOnTheLinkAsksForANewOne)
{
    frame->ResetView();
    const QString first = frame->AuthCode();
    // Unlike -501, which keeps the code, this answer makes the frame fetch another one without
    // being asked.
    standin.Script("getmobileok", R"({"returnCode":-302})");
    frame->SmsSentClick();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, ErrorCodeText(-302));
    const QJsonArray codes = SmsCodes();
    // Checked before codes[1] is read: one code from opening the tab, one from the refusal.
    ASSERT_EQ(codes.size(), 2);
    EXPECT_EQ(frame->AuthCode(), codes[1].toObject()["authcode"].toString());
    EXPECT_NE(frame->AuthCode(), first);
    EXPECT_TRUE(frame->SmsWaysPanel()->isVisibleTo(frame));
}

TEST_F(RegAccountTest, DroppedConnectionsOnTheMobileRoad)
{
    frame->ResetView();
    // Cut only after ResetView, so that the frame already holds a code that the failed click could
    // lose.
    Unreachable();
    frame->SmsSentClick();
    EXPECT_EQ(BoxTexts(), QStringList{LoadResText(589)});
    EXPECT_TRUE(frame->SmsWaysPanel()->isVisibleTo(frame));
    EXPECT_FALSE(frame->AuthCode().isEmpty()) << "the code stays for the link's next try";

    // The start window shows the registration again: the code request meets the dropped line.
    frame->ResetView();
    // Opening the tab drops the old code before the new request is answered, so a failed request
    // leaves none.
    EXPECT_TRUE(frame->AuthCode().isEmpty());
    EXPECT_EQ(frame->SmsInstruction()->toPlainText(), ErrorCodeText(kResultRequestFailed))
        << "the panel says why it holds no instruction";
    // The one box is from the click above. A request made by opening the tab reports its failure
    // in the panel instead.
    EXPECT_EQ(prompter.asked.size(), 1u) << "without a box";
}

TEST_F(RegAccountTest, PasswordStepRefusalsAndAnExpiredSession)
{
    int prompts = 0;
    // The hook holds a reference to the local counter, so it has to be removed before the test
    // returns.
    SetReloginPrompt([&prompts](const ReloginRequest&) { ++prompts; });
    struct Case {
        const char* password;
        const char* confirm;
        int text;
        bool focusConfirm;
    };
    // The length is judged after trimming and before the comparison: " 12345 " counts as five, and
    // its different confirmation is not reached. Only the third row gets as far as 593, which
    // moves the focus to the confirmation.
    const Case cases[] = {
        {"12345", "12345", 579, false},
        {" 12345 ", "123456", 579, false},
        {"123456", "1234567", 593, true},
    };
    frame->SelectTab(0);
    standin.Admin("clear");
    // Swaps the panels by hand to reach the password step without an SMS.
    frame->SmsWaysPanel()->hide();
    frame->MobilePasswordPanel()->show();
    ShowActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        prompter.asked.clear();
        frame->NewPasswordEdit()->setText(c.password);
        frame->ConfirmNewPasswordEdit()->setText(c.confirm);
        QTest::mouseClick(frame->NewPasswordButton(), Qt::LeftButton);
        EXPECT_EQ(BoxTexts(), QStringList{LoadResText(c.text)});
        EXPECT_EQ(QApplication::focusWidget(),
                  c.focusConfirm ? static_cast<QWidget*>(frame->ConfirmNewPasswordEdit()) : frame->NewPasswordEdit());
        // The trimmed text is written back to the edit even when it is refused.
        EXPECT_EQ(frame->NewPasswordEdit()->text(), QString(c.password).trimmed());
    }
    EXPECT_TRUE(Bodies("authcodemodipass").isEmpty());

    prompter.asked.clear();
    // The passwords are valid this time, so the answer comes from the service. It must show one
    // box and ask for a relogin exactly once, without reporting a registration.
    standin.Script("authcodemodipass", R"({"returnCode":-903})");
    frame->NewPasswordEdit()->setText("abcdef");
    frame->ConfirmNewPasswordEdit()->setText("abcdef");
    QTest::mouseClick(frame->NewPasswordButton(), Qt::LeftButton);
    EXPECT_EQ(BoxTexts(), QStringList{ErrorCodeText(-903)});
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(raised.empty());
    SetReloginPrompt(nullptr);
}

// One code and gateway as the service would answer them, with the coloured groups expected for the
// code.
struct InstructionCase {
    const char* code;
    const char* gateway;
    std::vector<std::pair<const char*, QColor>> groups;
};

TEST_F(RegAccountTest, InstructionRunsOverCodesAndGateways)
{
    // A code is cut into three blue characters, up to four red ones, and the rest in blue: eight
    // characters give 3 + 4 + 1. The rest is not cut further, as the five characters of "hijkl"
    // show. The gateway's length has no influence on this.
    const InstructionCase cases[] = {
        {"aB3", "106", {{"aB3", kRegAccountBlue}}},
        {"aB3d", "10690123", {{"aB3", kRegAccountBlue}, {"d", kRegAccountRed}}},
        {"1234567", "106", {{"123", kRegAccountBlue}, {"4567", kRegAccountRed}}},
        {"12345678", "10690123", {{"123", kRegAccountBlue}, {"4567", kRegAccountRed}, {"8", kRegAccountBlue}}},
        {"abcdefghijkl", "10690123", {{"abc", kRegAccountBlue}, {"defg", kRegAccountRed}, {"hijkl", kRegAccountBlue}}},
        {"abcdefghijkl", "106", {{"abc", kRegAccountBlue}, {"defg", kRegAccountRed}, {"hijkl", kRegAccountBlue}}},
    };
    const QStringList format = LoadResText(342).split(QStringLiteral("%s"));
    // Two placeholders, the code and the gateway, cut the text into three parts. Another count
    // would make the indexes below wrong.
    ASSERT_EQ(format.size(), 3);
    for (const InstructionCase& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " / " + c.gateway);
        standin.Script("register",
                       QStringLiteral(R"({"returnCode":0,"returnValue":{"authcode":"%1","sendmobile":"%2"}})")
                           .arg(c.code, c.gateway)
                           .toUtf8());
        // Called directly, this asks for a code again even though the tab is already chosen, so
        // each pass receives its own scripted answer.
        frame->SelectTab(0);
        const QString gateway = c.gateway;
        std::vector<TextRun> runs{{format[0], kGrey, false}};
        for (const auto& [text, colour] : c.groups)
            runs.push_back({text, colour, false});
        runs.push_back({format[1], kGrey, false});
        runs.push_back({gateway.left(3), kRegAccountBlue, false});
        // "106" is used up by the run before. An empty run would match nothing in the document, so
        // it is left out. "10690123" leaves "90123" here.
        if (gateway.size() > 3)
            runs.push_back({gateway.mid(3), kRegAccountBlue, true});
        runs.push_back({format[2], kGrey, false});
        runs.push_back({QStringLiteral("\n"), kGrey, false});
        runs.push_back({LoadResText(343), TLinkTabs::kSelected, false});
        const QTextDocument& doc = *frame->SmsInstruction()->document();
        const int end = ExpectRuns(doc, 0, runs);
        // characterCount includes the separator that ends the last block. That accounts for one of
        // the two, and the closing line break for the other.
        EXPECT_EQ(doc.characterCount(), end + 2) << "only the closing line break follows";
    }
}

// The code's coloured groups read as text does: the blue and the red, each at its strongest as
// the instruction paints it, stand out from the white by 4.5:1 or more.
TEST_F(RegAccountTest, TheCodesColouredGroupsReadAsText)
{
    frame->ResetView();
    // The first three characters are blue, so the red needs at least a fourth.
    ASSERT_GT(frame->AuthCode().size(), 3) << "a code with a red group";
    ShowActive();
    QWidget* view = frame->SmsInstruction()->viewport();
    const QImage shot = testsupport::Screenshot(*view, QStringLiteral("regaccount_code_colours"));
    // A corner pixel, taken as the background that the text is measured against.
    const QColor ground = shot.pixelColor(1, 1);
    // Smoothed edges of the letters blend into the background and have less contrast than the
    // colour itself. So only pixels close to the colour's hue and saturation count, and the
    // strongest of them is the result. If none matches, it stays 0 and the check fails.
    const auto strongestOfHue = [&](const QColor& colour) {
        double strongest = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.hsvSaturation() - colour.hsvSaturation()) <= 12
                    && std::abs(c.hsvHue() - colour.hsvHue()) <= 3)
                    strongest = std::max(strongest, testsupport::ContrastRatio(c, ground));
            }
        }
        return strongest;
    };
    EXPECT_GE(strongestOfHue(kRegAccountBlue), 4.5) << "the blue groups";
    EXPECT_GE(strongestOfHue(kRegAccountRed), 4.5) << "the red group";
}

TEST_F(RegAccountTest, UserNameRoadOpensAnAccountTheServiceTakes)
{
    // A global that goes into the request as "lang". It is put back right after the click, because
    // other tests expect 0.
    g_TcpLangCode = 1;
    frame->SelectTab(1);
    // All three edits carry blanks on different sides; the request and the kept account show them
    // trimmed.
    Type(frame->AccountEdit(), "  walker_01 ");
    Type(frame->PasswordEdit(), " secret1");
    Type(frame->ConfirmPasswordEdit(), "secret1 ");
    QTest::mouseClick(frame->SubmitButton(), Qt::LeftButton);
    g_TcpLangCode = 0;
    EXPECT_EQ(Bodies("register").last(),
              (QJsonObject{{"username", "walker_01"},
                           {"type", 0},
                           {"password", "secret1"},
                           {"imagecode", ""},
                           {"branchcode", 0},
                           {"lang", 1}}));
    EXPECT_EQ(BoxTexts(), QStringList{LoadResText(664)});
    EXPECT_EQ(raised, std::vector<int>{1});
    // The account stays in its edit after the success, while both passwords are emptied.
    EXPECT_EQ(frame->GetAccountText(), "walker_01");
    EXPECT_TRUE(frame->GetPasswordText().isEmpty());
    EXPECT_TRUE(frame->ConfirmPasswordEdit()->text().isEmpty());
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(LoginCode("walker_01", "secret1"), 0);
}

TEST_F(RegAccountTest, MailRoadOpensTheKnownProvidersWebMailOnly)
{
    struct Case {
        const char* mail;
        const char* opened;
    };
    // A null address means that no page may open for this mail domain.
    const Case cases[] = {{"neo@163.com", "https://mail.163.com/"}, {"neo@example.org", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mail);
        opener.opened.clear();
        prompter.asked.clear();
        frame->SelectTab(2);
        Type(frame->AccountEdit(), c.mail);
        Type(frame->PasswordEdit(), "pass123");
        Type(frame->ConfirmPasswordEdit(), "pass123");
        QTest::mouseClick(frame->SubmitButton(), Qt::LeftButton);
        // The address goes into "mail" in place of "username", while "type" is 0 here as it is for
        // a user name.
        EXPECT_EQ(Bodies("register").last(),
                  (QJsonObject{{"type", 0},
                               {"mail", c.mail},
                               {"password", "pass123"},
                               {"imagecode", ""},
                               {"branchcode", 0},
                               {"lang", 0}}));
        EXPECT_EQ(BoxTexts(), QStringList{LoadResText(665)});
        if (c.opened) {
            ASSERT_EQ(opener.opened.size(), 1u);
            EXPECT_EQ(opener.opened[0], QUrl(c.opened));
        } else {
            EXPECT_TRUE(opener.opened.empty());
        }
        EXPECT_EQ(LoginCode(c.mail, "pass123"), 0);
    }
    // Not cleared between the passes, so it holds one result for each mail address.
    EXPECT_EQ(raised, (std::vector<int>{1, 1}));
}

TEST_F(RegAccountTest, TakenNameIsRefusedWithTheServicesText)
{
    frame->SelectTab(1);
    Type(frame->AccountEdit(), "walker_02");
    Type(frame->PasswordEdit(), "secret1");
    Type(frame->ConfirmPasswordEdit(), "secret1");
    QTest::mouseClick(frame->SubmitButton(), Qt::LeftButton);
    // Drops the box of the first registration, which succeeded. That success also emptied the
    // passwords, so they are typed again, while the account is still there.
    prompter.asked.clear();
    Type(frame->PasswordEdit(), "secret1");
    Type(frame->ConfirmPasswordEdit(), "secret1");
    QTest::mouseClick(frame->SubmitButton(), Qt::LeftButton);
    EXPECT_EQ(BoxTexts(), QStringList{ErrorCodeText(-204)});
    EXPECT_EQ(raised, std::vector<int>{1}) << "only the first registration counts";
}

TEST_F(RegAccountTest, AvailabilityCheck)
{
    // Opens the account on the service directly, so that the first name is taken without a
    // registration.
    standin.Admin("account", QJsonDocument(QJsonObject{{"aid", "walker_99"}, {"password", "x12345"}}));
    struct Case {
        const char* name;
        bool sent;
        const char* caption;
        QString text;
    };
    // The last two names break the name rule and are answered without a request. The two others
    // are sent, and the service decides.
    const Case cases[] = {
        {" walker_99 ", true, "", ErrorCodeText(-204)},
        {"walker_77", true, "", LoadResText(666)},
        {"9walker", false, "586", LoadResText(359)},
        {"walk", false, "586", LoadResText(359)},
    };
    frame->SelectTab(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the recorded requests so that each pass counts its own. The account added above
        // survives this, or the first name would be free.
        standin.Admin("clear");
        prompter.asked.clear();
        Type(frame->AccountEdit(), c.name);
        QTest::mouseClick(frame->CheckNameLink(), Qt::LeftButton);
        const QList<QJsonObject> sent = Bodies("checkuser");
        ASSERT_EQ(sent.size(), c.sent ? 1 : 0);
        if (c.sent) {
            EXPECT_EQ(sent[0], (QJsonObject{{"username", QString(c.name).trimmed()}}));
        }
        ASSERT_EQ(prompter.asked.size(), 1u);
        // The caption column is only a flag: an empty string means no title, and another text
        // means title 586.
        EXPECT_EQ(prompter.asked[0].title, *c.caption ? LoadResText(586) : QString());
        EXPECT_EQ(prompter.asked[0].text, c.text);
        // The request carries the trimmed name, but the edit keeps its blanks. Submitting, in
        // contrast, writes the trimmed name back.
        EXPECT_EQ(frame->AccountEdit()->text(), c.name) << "the check does not write the name back";
    }
}

TEST_F(RegAccountTest, SubmitValidationOrderAndFocus)
{
    enum Field { AccountField, PasswordField };
    struct Case {
        const char* name;
        int tab;
        const char* account;
        const char* password;
        const char* confirm;
        int text;
        bool nameCaption;
        Field focus;
    };
    // Checked in the order account, password length, confirmation. The second row breaks all three
    // and reports only the name. With a differing confirmation the focus goes to the password
    // here, whereas the mobile password step sends it to the confirmation. An address needs
    // something in front of its at sign.
    const Case cases[] = {
        {"blank name", 1, "   ", "123456", "123456", 359, true, AccountField},
        {"name breaking the rule before a short password", 1, "ab", "1", "2", 359, true, AccountField},
        {"short password", 1, "walker_05", "12345", "12345", 579, false, PasswordField},
        {"trimmed password too short", 1, "walker_05", " 12345 ", "12345", 579, false, PasswordField},
        {"confirmation differs: focus on the password", 1, "walker_05", "123456", "1234567", 593, false, PasswordField},
        {"not an address", 2, "nomail", "123456", "123456", 582, false, AccountField},
        {"at sign first", 2, "@x.com", "123456", "123456", 582, false, AccountField},
        {"address with a short password", 2, " a@x.com ", "12", "12", 579, false, PasswordField},
    };
    // QApplication::focusWidget is null without an active window, which would make the focus
    // checks below fail.
    ShowActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.asked.clear();
        // Comes before the typing, because switching between the kinds empties these edits.
        frame->SelectTab(c.tab);
        Type(frame->AccountEdit(), c.account);
        Type(frame->PasswordEdit(), c.password);
        Type(frame->ConfirmPasswordEdit(), c.confirm);
        QTest::mouseClick(frame->SubmitButton(), Qt::LeftButton);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text, LoadResText(c.text));
        EXPECT_EQ(prompter.asked[0].title, c.nameCaption ? LoadResText(586) : QString());
        QWidget* target = c.focus == AccountField ? static_cast<QWidget*>(frame->AccountEdit()) : frame->PasswordEdit();
        EXPECT_EQ(QApplication::focusWidget(), target);
        // A refused submission still leaves the trimmed account in the edit: the blank name
        // becomes empty.
        EXPECT_EQ(frame->AccountEdit()->text(), QString(c.account).trimmed());
    }
    EXPECT_TRUE(Bodies("register").isEmpty());
    EXPECT_TRUE(raised.empty());
}

TEST_F(RegAccountTest, TabsSwitchKindsAndEmptyTheirFields)
{
    frame->SelectTab(1);
    // The kind is not the tab's number: tab 1 is kind 0 and tab 2 is kind 1.
    EXPECT_EQ(frame->RegistrationKind(), 0);
    Type(frame->AccountEdit(), "walker_05");
    Type(frame->PasswordEdit(), "123456");
    Type(frame->ConfirmPasswordEdit(), "123456");
    // Belongs to the mobile road's password step, so switching between name and mail must leave it
    // alone.
    Type(frame->NewPasswordEdit(), "kept12");
    frame->SelectTab(2);
    EXPECT_EQ(frame->RegistrationKind(), 1);
    for (TBgEdit* e : {frame->AccountEdit(), frame->PasswordEdit(), frame->ConfirmPasswordEdit()})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_EQ(frame->NewPasswordEdit()->text(), "kept12");
    EXPECT_EQ(frame->AccountCaption()->text(), LoadResText(667));
    // The availability check, the hint in the edit and its tooltip apply to user names and
    // disappear for mail.
    EXPECT_FALSE(frame->CheckNameLink()->isVisibleTo(frame));
    EXPECT_TRUE(frame->AccountEdit()->placeholderText().isEmpty());
    EXPECT_TRUE(frame->AccountEdit()->toolTip().isEmpty());

    frame->SelectTab(1);
    EXPECT_EQ(frame->AccountCaption()->text(), LoadResText(351));
    EXPECT_TRUE(frame->CheckNameLink()->isVisibleTo(frame));
    EXPECT_EQ(frame->AccountEdit()->placeholderText(), LoadResText(358));

    frame->ResetView();
    EXPECT_EQ(frame->RegistrationKind(), 0) << "the mobile tab keeps the kind";
    EXPECT_EQ(frame->CurrentTab(), 0);
    EXPECT_TRUE(frame->MobilePanel()->isVisibleTo(frame));
    EXPECT_FALSE(frame->NamePanel()->isVisibleTo(frame));
    TLinkTabs* tabs = frame->Tabs();
    // The underline has to move and change its width with the chosen tab, since the captions
    // differ in length.
    EXPECT_EQ(tabs->Underline()->x(), tabs->Tab(0)->x());
    EXPECT_EQ(tabs->Underline()->width(), tabs->Tab(0)->width());
    EXPECT_EQ(tabs->Tab(0)->palette().color(QPalette::WindowText), TLinkTabs::kSelected);
    EXPECT_EQ(tabs->Tab(2)->palette().color(QPalette::WindowText), TLinkTabs::kNormal);
}

// The registration opens with the focus on the mobile tab: pressing it again must keep the
// code the user may have sent already, the step reached and the texts typed.
TEST_F(RegAccountTest, ChoosingTheChosenTabKeepsItsCodeStepAndTexts)
{
    ShowActive();
    frame->ResetView();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    const QString code = frame->AuthCode();
    ASSERT_FALSE(code.isEmpty());
    const QString instruction = frame->SmsInstruction()->toPlainText();
    TLinkLabel* mobileTab = frame->Tabs()->Tab(0);
    for (const testsupport::TabPress& press : testsupport::kTabPresses) {
        testsupport::PressTab(mobileTab, press);
        EXPECT_EQ(Bodies("register").size(), 1) << press.name << ": no new code asked for";
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(frame->AuthCode().toStdString(), code.toStdString()) << press.name;
        EXPECT_EQ(frame->SmsInstruction()->toPlainText().toStdString(), instruction.toStdString()) << press.name;
    }

    // Moves on to the password step, where the same presses must not lead back to the SMS panel.
    SmsArrives("13912345678", frame->AuthCode());
    frame->SmsSentClick();
    ASSERT_TRUE(frame->MobilePasswordPanel()->isVisibleTo(frame));
    for (const testsupport::TabPress& press : testsupport::kTabPresses) {
        testsupport::PressTab(mobileTab, press);
        EXPECT_TRUE(frame->MobilePasswordPanel()->isVisibleTo(frame)) << press.name << ": the password step stays";
    }
    EXPECT_EQ(Bodies("register").size(), 1) << "no code asked for in the password step";

    testsupport::PressTab(frame->Tabs()->Tab(1), testsupport::kTabPresses[3]);
    ASSERT_EQ(frame->CurrentTab(), 1);
    Type(frame->AccountEdit(), "walker_07");
    Type(frame->PasswordEdit(), "secret7");
    Type(frame->ConfirmPasswordEdit(), "secret7");
    // Switching to this tab emptied its edits, but pressing it again once it is chosen must not.
    for (const testsupport::TabPress& press : testsupport::kTabPresses) {
        testsupport::PressTab(frame->Tabs()->Tab(1), press);
        EXPECT_EQ(frame->AccountEdit()->text().toStdString(), "walker_07") << press.name;
        EXPECT_EQ(frame->PasswordEdit()->text().toStdString(), "secret7") << press.name;
        EXPECT_EQ(frame->ConfirmPasswordEdit()->text().toStdString(), "secret7") << press.name;
    }
}

// A code request that failed left no code to lose: the chosen tab asks again.
TEST_F(RegAccountTest, TheChosenMobileTabAsksAgainAfterAFailedRequest)
{
    ShowActive();
    Unreachable();
    frame->ResetView();
    ASSERT_TRUE(frame->AuthCode().isEmpty());
    Reachable();
    testsupport::PressTab(frame->Tabs()->Tab(0), testsupport::kTabPresses[1]);
    // The failed request never reached the service, so the one counted here is the retry.
    ASSERT_EQ(Bodies("register").size(), 1);
    EXPECT_EQ(frame->AuthCode(), SmsCodes()[0].toObject()["authcode"].toString());
    EXPECT_TRUE(frame->SmsInstruction()->toPlainText().contains(LoadResText(343)));
}

// Tab walks the name panel in reading order; Enter in an edit is the register button, and the
// tab strip's links answer Space.
TEST_F(RegAccountTest, TheKeyboardAloneRegistersAName)
{
    ShowActive();
    // Opens the mobile tab and so sends a register request, the first of the two counted further
    // down.
    QTest::mouseClick(frame->Tabs()->Tab(0), Qt::LeftButton);
    // On a busy machine the tab's service call outlasts the wait box's delay: the box takes the
    // activation and hands it back as it closes.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    frame->Tabs()->Tab(0)->setFocus(Qt::TabFocusReason);
    // Each key goes to the widget that has the focus at that moment, so the walk follows the real
    // tab order and not one assumed by the test.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), frame->Tabs()->Tab(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_EQ(frame->CurrentTab(), 1);
    ASSERT_TRUE(frame->NamePanel()->isVisible());

    frame->AccountEdit()->setFocus(Qt::TabFocusReason);
    // What Tab should reach after the account edit, in order. The hidden mobile panel must not
    // appear between these.
    const std::vector<QWidget*> order{frame->CheckNameLink(), frame->PasswordEdit(), frame->ConfirmPasswordEdit(),
                                      frame->AgreementLink(), frame->SubmitButton()};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->accessibleName().toStdString();
    }

    // The keys are sent to each edit by name, so this part does not depend on where the walk
    // ended.
    QTest::keyClicks(frame->AccountEdit(), "walker_03");
    QTest::keyClicks(frame->PasswordEdit(), "secret3");
    QTest::keyClicks(frame->ConfirmPasswordEdit(), "secret3");
    frame->ConfirmPasswordEdit()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(frame->ConfirmPasswordEdit(), Qt::Key_Return);
    ASSERT_EQ(Bodies("register").size(), 2) << "the mobile tab's code, then the account";
    EXPECT_EQ(Bodies("register").last()["username"].toString(), "walker_03");
    EXPECT_EQ(raised, std::vector<int>{1});

    // Enter on the availability link checks the name and registers nothing.
    prompter.asked.clear();
    frame->CheckNameLink()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(frame->CheckNameLink(), Qt::Key_Return);
    EXPECT_EQ(Bodies("checkuser").size(), 1);
    // Still two: Enter on the link must not also trigger the register button.
    EXPECT_EQ(Bodies("register").size(), 2);
}

// The new password's edits take Enter for its OK button, not for the hidden name panel's.
TEST_F(RegAccountTest, EnterInThePasswordStepSetsThePassword)
{
    frame->SelectTab(0);
    frame->SmsWaysPanel()->hide();
    frame->MobilePasswordPanel()->show();
    ShowActive();
    // SelectTab(0) has already sent a register request. Without clearing it, the check below could
    // not show that the name panel stayed quiet.
    standin.Admin("clear");
    frame->NewPasswordEdit()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(frame->NewPasswordEdit(), "abc");
    // The keypad's Enter is a different key code from Return and has to work as well. Three
    // characters are too short, so box 579 proves that the OK button's check ran, without any
    // request.
    QTest::keyClick(frame->NewPasswordEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(BoxTexts(), QStringList{LoadResText(579)});
    EXPECT_EQ(QApplication::focusWidget(), frame->NewPasswordEdit());
    EXPECT_TRUE(Bodies("register").isEmpty());
    EXPECT_TRUE(Bodies("authcodemodipass").isEmpty());
}

TEST_F(RegAccountTest, AgreementOpensOnTheServicesSite)
{
    QTest::mouseClick(frame->AgreementLink(), Qt::LeftButton);
    // This address has a path of its own, and the page name must be added behind it instead of
    // replacing it.
    SetServiceWebUrl("https://www.example.com/tesvari");
    QTest::mouseClick(frame->AgreementLink(), Qt::LeftButton);
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("http://127.0.0.1:%1/agreement.html").arg(standin.HttpPort())));
    EXPECT_EQ(opener.opened[1], QUrl("https://www.example.com/tesvari/agreement.html"));
    EXPECT_TRUE(prompter.asked.empty()) << "no separate consent box";
    // The address is set outside the frame, so it is put back for the tests that follow.
    SetServiceWebUrl(QString());

    // Without a browser the link says so.
    opener.answer = false;
    // The opener now reports failure. No box had been shown before, so the single one found is
    // this click's.
    QTest::mouseClick(frame->AgreementLink(), Qt::LeftButton);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, LoadResText(5085));
}

}  // namespace
