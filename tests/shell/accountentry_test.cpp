/*
 * Drives the account-entry widgets with simulated mouse and key events: the strip of kind links,
 * the entry frame that holds it, and the country dialog opened from the frame's arrow. A click or
 * SelectKind on the strip sets the kind and reports it through OnKindChange; the frame goes by
 * that kind for its hint, its picker and its checks, and hands an accepted account to
 * OnAccountEntered. The fixtures collect both callbacks in lists that are compared as exact
 * sequences, so a missing or doubled notification fails as a wrong one does. Message boxes are
 * read back from the scripted prompter.
 */
#include "card/cardfonts.h"
#include "core/skin/skinresources.h"
#include "core/text/restext.h"
#include "shell/account/accounttab.h"
#include "shell/account/adduser.h"
#include "shell/account/intlcountry.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "tests/common/casename.h"
#include "tests/common/modaldriver.h"
#include "tests/common/scriptedprompter.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedPrompter;

// Where the underline of a selected kind belongs: under the link's text, which is centred in it.
QRect UnderlineOf(const TLinkLabel* link)
{
    // Half the spare width goes to the left of the text: a link at x 20, 60 wide, with a text 40
    // wide puts the underline at x 30. The link's x is relative to its parent, so the result
    // matches the underline's geometry only while both are placed from the same origin.
    const int text = link->fontMetrics().size(Qt::TextSingleLine, link->text()).width();
    return QRect(link->x() + (link->width() - text) / 2, 30, text, 3);
}

// Shows a strip on its own and logs each OnKindChange as text, in order of arrival.
struct TabFixture : ::testing::Test {
    TfmAccountTab tab;
    QStringList events;

    void SetUp() override
    {
        // The substitutes go in before the strip is shown, because the geometry checks measure
        // text with the links' fonts.
        InstallCardFontSubstitutes();
        tab.OnKindChange = [this](QObject* sender, int kind) {
            EXPECT_EQ(sender, &tab);
            events << QString::number(kind);
        };
        tab.show();
    }
    // Hands over the log and empties it in one step, so each check sees only the events since the
    // previous Take.
    QStringList Take() { return std::exchange(events, {}); }
};

// The stored kind and the drawn selection differ at the start: Kind() is -1 while mobile is
// highlighted. A selection therefore has to be compared with the stored kind. The first click goes
// from -1 to 0 and is reported; the second finds 0 already there and is not.
TEST_F(TabFixture, NoKindUntilTheFirstSelectionThoughMobileIsDrawnSelected)
{
    EXPECT_EQ(tab.Kind(), -1);
    EXPECT_EQ(TextColour(tab.MobileLink()), TfmAccountTab::kHighlightColour);
    EXPECT_EQ(TextColour(tab.EmailLink()), TfmAccountTab::kDimColour);
    EXPECT_EQ(tab.TabUnderline()->geometry(), UnderlineOf(tab.MobileLink()));
    EXPECT_EQ(tab.TabUnderline()->x(), 25) << "the text starts at the strip's padding";

    QTest::mouseClick(tab.MobileLink(), Qt::LeftButton);
    EXPECT_EQ(Take(), QStringList{"0"}) << "the first click on the drawn-selected label is a change";
    QTest::mouseClick(tab.MobileLink(), Qt::LeftButton);
    EXPECT_TRUE(Take().isEmpty()) << "clicking the selected label is silent";
}

// The cases run through kinds 2, 1 and 0 from a start of -1, so every click is a real change and
// must raise exactly one event.
TEST_F(TabFixture, LabelsCarryTheirKindAndTheUnderlineFollows)
{
    const struct {
        TLinkLabel* label;
        int kind;
        int textId;
    } cases[] = {{tab.EmailLink(), 2, 138}, {tab.UserNameLink(), 1, 136}, {tab.MobileLink(), 0, 137}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.label->text(), LoadResText(c.textId));
        QTest::mouseClick(c.label, Qt::LeftButton);
        EXPECT_EQ(Take(), QStringList{QString::number(c.kind)});
        EXPECT_EQ(tab.Kind(), c.kind);
        EXPECT_EQ(tab.TabUnderline()->geometry(), UnderlineOf(c.label));
        // All three links are looked at, since a link that kept its highlight after losing the
        // selection would otherwise go unnoticed.
        for (TLinkLabel* other : {tab.MobileLink(), tab.EmailLink(), tab.UserNameLink()})
            EXPECT_EQ(TextColour(other),
                      other == c.label ? TfmAccountTab::kHighlightColour : TfmAccountTab::kDimColour);
    }
    QTest::mouseClick(tab.UserNameLink(), Qt::RightButton);
    EXPECT_TRUE(Take().isEmpty()) << "only the left button selects";
}

// Each Tab is sent to the widget that has the focus, beginning with the strip itself. The cases
// must therefore stay in the order of the links on screen, mobile, e-mail, user name, which is
// kinds 0, 2, 1.
TEST_F(TabFixture, TabReachesEachKindInReadingOrderAndSpaceOrEnterSelectsIt)
{
    tab.activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, and the key
    // clicks below would then have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tab));
    tab.setFocus();
    const struct {
        TLinkLabel* label;
        Qt::Key key;
        const char* kind;
    } cases[] = {{tab.MobileLink(), Qt::Key_Space, "0"},
                 {tab.EmailLink(), Qt::Key_Return, "2"},
                 {tab.UserNameLink(), Qt::Key_Space, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // A wrong stop ends the test here, because the next Tab starts from wherever this one
        // landed.
        ASSERT_EQ(QApplication::focusWidget(), c.label);
        QTest::keyClick(c.label, c.key);
        EXPECT_EQ(Take(), QStringList{QString::fromLatin1(c.kind)});
        EXPECT_EQ(tab.TabUnderline()->geometry(), UnderlineOf(c.label));
    }
    EXPECT_EQ(tab.MobileLink()->accessibleName(), LoadResText(137));
}

// The links stand in the order of kinds 0, 2, 1, so taking the kind for a position would swap user
// name and e-mail.
TEST_F(TabFixture, SelectKindActsOnTheLabelOfTheKindNotOfThePosition)
{
    tab.SelectKind(1);
    EXPECT_EQ(Take(), QStringList{"1"});
    EXPECT_EQ(tab.TabUnderline()->geometry(), UnderlineOf(tab.UserNameLink())) << "kind 1 is 用户名, the third label";
    EXPECT_EQ(TextColour(tab.UserNameLink()), TfmAccountTab::kHighlightColour);
    tab.SelectKind(2);
    EXPECT_EQ(tab.TabUnderline()->geometry(), UnderlineOf(tab.EmailLink()));
    // Kinds outside 0 to 2 are ignored, and selecting 2 again is no change. The five calls since
    // the last Take thus leave a single "2" in the log.
    for (int outside : {-1, 3, 99})
        tab.SelectKind(outside);
    tab.SelectKind(2);
    EXPECT_EQ(Take(), QStringList{"2"});
    EXPECT_EQ(tab.Kind(), 2);
}

// The underline's place is derived from the link's position and text width, so a new padding or
// font size has to recompute it. It must do so for the link that shows as selected at that moment:
// mobile while nothing is chosen, user name after SelectKind(1).
TEST_F(TabFixture, PaddingAndFontSizeRefitTheUnderline)
{
    tab.SetLeftPadding(10);
    EXPECT_EQ(tab.TabUnderline()->geometry(), UnderlineOf(tab.MobileLink()));
    EXPECT_EQ(tab.TabUnderline()->x(), 10);
    const int before = tab.MobileLink()->width();
    tab.SetFontSize(20);
    EXPECT_GT(tab.MobileLink()->width(), before);
    EXPECT_EQ(tab.TabUnderline()->geometry(), UnderlineOf(tab.MobileLink()));
    tab.SelectKind(1);
    tab.SetFontSize(12);
    EXPECT_EQ(tab.TabUnderline()->geometry(), UnderlineOf(tab.UserNameLink())) << "the selected kind keeps it";
    tab.SetTabColor(Qt::white);
    EXPECT_EQ(BackgroundColour(tab.TabStrip()), QColor(Qt::white));
}

// The prompter is declared ahead of the frame, so it exists before the frame is built and is
// destroyed after it.
struct AddUserFixture : ::testing::Test {
    ScriptedPrompter prompter;
    TfmAddUser frame;
    std::vector<std::pair<int, QString>> entered;

    void SetUp() override
    {
        InstallCardFontSubstitutes();
        frame.OnAccountEntered = [this](int kind, const QString& account) { entered.emplace_back(kind, account); };
        frame.show();
    }
};

// One input to CheckAccount with the state expected after it. The defaults stand for no account,
// an emptied edit and no box, so a case names only what differs. A refusal repeats its input in
// editAfter, because the typed text stays.
struct CheckCase {
    const char* name;
    int kind;  // -1: no kind chosen on the strip
    const char* text;
    // 1 for an accepted account, 0 for nothing but blanks, -1 for a refusal with a box.
    int result;
    const char* account = "";    // Account() afterwards
    const char* editAfter = "";  // the edit's text afterwards
    int boxTitle = 0;            // string ids of the box, 0 for an empty caption
    int boxText = 0;             // 0: no box
};

// Each case gets a new frame and prompter, so the expected box count and the empty account after a
// refusal do not depend on the cases before it.
class CheckAccountTable : public AddUserFixture, public ::testing::WithParamInterface<CheckCase> {};

// As an example, " 13800000000 " under kind 0 loses its blanks and gains the dial code: the result
// is 1, Account() is 0086-13800000000 and the edit is empty. "1380000" gives -1 and box 717,
// leaves the edit alone and sets no account.
TEST_P(CheckAccountTable, ChecksAndNormalisesByKind)
{
    const CheckCase& c = GetParam();
    // For -1 the strip is left untouched, which tests its initial state and not what SelectKind
    // does with -1.
    if (c.kind >= 0)
        frame.AccountTab()->SelectKind(c.kind);
    frame.LoginNameEdit()->setText(QString::fromUtf8(c.text));
    frame.LoginNameEdit()->setFocus();
    EXPECT_EQ(frame.CheckAccount(), c.result);
    EXPECT_EQ(frame.Account(), QString::fromUtf8(c.account));
    EXPECT_EQ(frame.LoginNameEdit()->text(), QString::fromUtf8(c.editAfter));
    if (c.boxText == 0) {
        EXPECT_TRUE(prompter.asked.empty());
    } else {
        // This has to stop the case when no box came, since asked[0] would then read past the end
        // of the list.
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, c.boxTitle ? LoadResText(c.boxTitle) : QString());
        EXPECT_EQ(prompter.asked[0].text, LoadResText(c.boxText));
        EXPECT_EQ(prompter.asked[0].buttons, 0);
    }
    EXPECT_EQ(frame.window()->focusWidget(), frame.LoginNameEdit()) << "a refusal leaves the focus in the edit";
}

// The cases without a kind expect the mobile rules, down to the same box 717. Only the user-name
// refusals have a caption, 586; those for mobile and e-mail expect an empty one. Accepted text is
// trimmed but keeps its letter case, as Demo.user-1 shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckAccountTable,
    ::testing::Values(
        CheckCase{.name = "empty", .kind = 0, .text = "", .result = 0},
        CheckCase{.name = "blanks only", .kind = 2, .text = "   ", .result = 0},
        CheckCase{.name = "mobile", .kind = 0, .text = " 13800000000 ", .result = 1, .account = "0086-13800000000"},
        CheckCase{.name = "no kind yet is mobile",
                  .kind = -1,
                  .text = "13800000000",
                  .result = 1,
                  .account = "0086-13800000000"},
        CheckCase{.name = "mobile too short",
                  .kind = 0,
                  .text = "1380000",
                  .result = -1,
                  .editAfter = "1380000",
                  .boxText = 717},
        CheckCase{.name = "mobile with letters",
                  .kind = -1,
                  .text = "138a0000000",
                  .result = -1,
                  .editAfter = "138a0000000",
                  .boxText = 717},
        CheckCase{.name = "user name under mobile",
                  .kind = 0,
                  .text = "demo_user",
                  .result = -1,
                  .editAfter = "demo_user",
                  .boxText = 717},
        CheckCase{.name = "e-mail", .kind = 2, .text = " demo@example.com", .result = 1, .account = "demo@example.com"},
        CheckCase{.name = "e-mail starting with @",
                  .kind = 2,
                  .text = "@example.com",
                  .result = -1,
                  .editAfter = "@example.com",
                  .boxText = 715},
        CheckCase{.name = "e-mail without @",
                  .kind = 2,
                  .text = "demo.example.com",
                  .result = -1,
                  .editAfter = "demo.example.com",
                  .boxText = 715},
        CheckCase{.name = "user name", .kind = 1, .text = "Demo.user-1", .result = 1, .account = "Demo.user-1"},
        CheckCase{.name = "user name starting with a digit",
                  .kind = 1,
                  .text = "1demouser",
                  .result = -1,
                  .editAfter = "1demouser",
                  .boxTitle = 586,
                  .boxText = 359},
        CheckCase{.name = "user name too short",
                  .kind = 1,
                  .text = "demo",
                  .result = -1,
                  .editAfter = "demo",
                  .boxTitle = 586,
                  .boxText = 359}),
    [](const auto& info) { return testsupport::CaseName(info.param.name); });

// Four submissions, two by the button and two by Return. The mobile number is accepted, the blanks
// raise neither callback nor box, "abc" causes the one box counted below, and "abcdefg" is
// accepted. The strip's kind is passed on as it is, so a receiver must be ready for -1 even though
// the number was checked as a mobile one.
TEST_F(AddUserFixture, OkRaisesTheAcceptedAccountWithTheStripKind)
{
    frame.LoginNameEdit()->setText(QStringLiteral("13912345678"));
    QTest::mouseClick(frame.OkButton(), Qt::LeftButton);
    frame.LoginNameEdit()->setText(QStringLiteral("   "));
    QTest::mouseClick(frame.OkButton(), Qt::LeftButton);
    frame.AccountTab()->SelectKind(1);
    frame.LoginNameEdit()->setText(QStringLiteral("abc"));
    QTest::keyClick(frame.LoginNameEdit(), Qt::Key_Return);
    frame.LoginNameEdit()->setText(QStringLiteral("abcdefg"));
    QTest::keyClick(frame.LoginNameEdit(), Qt::Key_Return);
    const std::vector<std::pair<int, QString>> expected{{-1, QStringLiteral("0086-13912345678")},
                                                        {1, QStringLiteral("abcdefg")}};
    EXPECT_EQ(entered, expected) << "kind -1 before any choice; nothing for blanks or a refusal";
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(frame.Account(), QStringLiteral("abcdefg")) << "a refused entry keeps the last accepted account";
}

// Hint 712 belongs to mobile and is there before any selection, 713 to user name, 714 to e-mail.
// Returning to kind 0 has to bring back both the hint and the picker that user name hid.
TEST_F(AddUserFixture, KindChoosesHintAndPicker)
{
    EXPECT_EQ(frame.LoginNameEdit()->placeholderText(), LoadResText(712));
    EXPECT_EQ(frame.LoginNameEdit()->maxLength(), 200);
    frame.AccountTab()->SelectKind(1);
    EXPECT_EQ(frame.LoginNameEdit()->placeholderText(), LoadResText(713));
    EXPECT_FALSE(frame.DialCodePicker()->isVisible());
    frame.AccountTab()->SelectKind(2);
    EXPECT_EQ(frame.LoginNameEdit()->placeholderText(), LoadResText(714));
    frame.AccountTab()->SelectKind(0);
    EXPECT_TRUE(frame.DialCodePicker()->isVisible());
    EXPECT_EQ(frame.LoginNameEdit()->placeholderText(), LoadResText(712));
}

// Picks the row of `intlCode` in the dialog's list by a double-click, which ends the dialog.
void DoubleClickCountry(TfrmIntlCountry& dialog, const QString& intlCode)
{
    TfmIntlCountry* list = dialog.CountryFrame();
    // The first search runs off a timer. Rows looked up before it has stopped could be absent, or
    // be replaced while the loop holds them.
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->FirstSearchTimer()->isActive(); }, 5000));
    QTableWidget* view = list->CountryList();
    for (int row = 0; row < view->rowCount(); ++row) {
        if (view->item(row, 1)->text() != intlCode)
            continue;
        // visualItemRect is relative to the viewport, so the row has to be scrolled into view
        // before its centre is a point that can be clicked.
        view->scrollToItem(view->item(row, 0));
        const QPoint at = view->visualItemRect(view->item(row, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        return;
    }
    ADD_FAILURE() << "no country with the code " << intlCode.toStdString();
    // Closes the dialog by hand, so a code that is not found fails the test and does not leave it
    // waiting in the dialog.
    dialog.done(2);
}

// Both answers are queued before the first click, because the click does not return until the
// dialog it opened has ended. They are used in order: the first opening picks 54, the second is
// cancelled with 2.
TEST_F(AddUserFixture, PickerTakesTheChosenCountry)
{
    InitSkinResources();
    testsupport::ModalDriver driver;
    driver.AnswerWith<TfrmIntlCountry>([](TfrmIntlCountry& d) { DoubleClickCountry(d, QStringLiteral("54")); });
    driver.AnswerWith<TfrmIntlCountry>([](TfrmIntlCountry& d) { d.done(2); });
    QTest::mouseClick(frame.CodeButton(), Qt::LeftButton);
    EXPECT_EQ(frame.DialCodeLabel()->text(), QStringLiteral("+54"));
    EXPECT_EQ(frame.IntlCode(), QStringLiteral("54"));
    EXPECT_EQ(frame.LoginNameEdit()->placeholderText(), LoadResText(709)) << "54 numbers carry an area code";
    // The keyboard reaches the arrow after the OK button (Space and Enter on a TImageButton are
    // its own tests'); the second opening is cancelled.
    QWidget* next = frame.OkButton()->nextInFocusChain();
    // Qt's focus chain also holds hidden widgets and those that take no focus, so the walk steps
    // over them.
    while (next->focusPolicy() == Qt::NoFocus || !next->isVisible())
        next = next->nextInFocusChain();
    EXPECT_EQ(next, frame.CodeButton());
    EXPECT_EQ(frame.CodeButton()->accessibleName(), LoadResText(711));
    QTest::mouseClick(frame.CodeButton(), Qt::LeftButton);
    // Nothing left in the queue proves that the second click did open a dialog; otherwise the
    // unchanged label would say nothing about cancelling.
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(frame.DialCodeLabel()->text(), QStringLiteral("+54")) << "a cancelled dialog changes nothing";

    // Under dial code 54 the leading 9 is dropped and 11 is split off as the area code, so
    // 91123456789 becomes 0054-11-23456789.
    frame.LoginNameEdit()->setText(QStringLiteral("91123456789"));
    EXPECT_EQ(frame.CheckAccount(), 1);
    EXPECT_EQ(frame.Account(), QStringLiteral("0054-11-23456789"));
}

}  // namespace
