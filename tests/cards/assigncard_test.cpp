// The recipient picker frame and the recipient dialog: the two tabs, typed accounts and
// picked cards gathering as chips, and how the dialog ends.
#include "cards/pickers/assigncard.h"
#include "cards/pickers/selcard.h"
#include "cards/pickers/selcardlists.h"
#include "cards/pickers/selusernew.h"
#include "cards/pickers/userlistview.h"
#include "core/text/restext.h"
#include "shell/account/accounttab.h"
#include "shell/account/adduser.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/tabs/deftabbtn.h"
#include "tests/cards/pickerstandin.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/whenup.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fills in the entry but submits nothing; the test must then click OK, press Return or call
// CheckTypedAccount. The tests use kind 0 with mobile numbers and kind 2 with mail addresses.
void Type(TfmAddUser* entry, int kind, const QString& account)
{
    entry->AccountTab()->SelectKind(kind);
    entry->LoginNameEdit()->setText(account);
}

void Click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

class SelUserNew : public StandinFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, because the cards are then seeded into its
        // standin.
        StandinFixture::SetUp();
        SeedCards(standin, 45, 25);
        frame.OnUsers = [this](std::optional<QStringList> lines, int code) { users.append({lines, code}); };
        frame.OnAccount = [this](int kind, const QString& account) { accounts.append({kind, account}); };
        frame.show();
    }
    // Declared before the frame, so it exists before the frame is built and is destroyed after it.
    testsupport::ScriptedPrompter prompter;
    TfmSelUserNew frame;
    // Every OnUsers call in order, as its optional lines and its code.
    QList<std::pair<std::optional<QStringList>, int>> users;
    QList<std::pair<int, QString>> accounts;
};

TEST_F(SelUserNew, StartsOnTheTypingTabAndMakesThePickerOnceButReloadsItsFoldersEachVisit)
{
    EXPECT_EQ(frame.CurrentPage(), frame.AddPage());
    EXPECT_EQ(frame.TabStrip()->TabCount(), 2);
    EXPECT_EQ(frame.TabStrip()->TabLabel(0)->text(), LoadResText(760));
    EXPECT_EQ(frame.TabStrip()->TabLabel(1)->text(), LoadResText(761));
    // The picker is made on the first visit to its tab, so before that there is neither a widget
    // nor a folder request.
    EXPECT_EQ(frame.CardPicker(), nullptr);
    EXPECT_TRUE(Requests("enumfold").isEmpty());

    frame.TabStrip()->SelectTabByIndex(1);
    TfmSelCard* picker = frame.CardPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(frame.CurrentPage(), frame.PickPage());
    EXPECT_EQ(picker->Cards()->rowCount(), 20);
    frame.TabStrip()->SelectTabByIndex(0);
    EXPECT_EQ(frame.CurrentPage(), frame.AddPage());
    frame.TabStrip()->SelectTabByIndex(1);
    EXPECT_EQ(frame.CardPicker(), picker);
    // Two visits give two folder requests, although the picker is still the same object.
    EXPECT_EQ(Requests("enumfold").size(), 2);
    ASSERT_EQ(users.size(), 3);
    // Each change of tab is reported without lines: -2 on going to the picker and -1 on going back
    // to typing.
    EXPECT_EQ(users[0].second, -2);
    EXPECT_EQ(users[1].second, -1);
    EXPECT_EQ(users[2].second, -2);
    for (const auto& u : users)
        EXPECT_FALSE(u.first.has_value());
}

TEST_F(SelUserNew, ConfirmedTicksReachTheHostAsLines)
{
    frame.TabStrip()->SelectTabByIndex(1);
    TfmSelCard* picker = frame.CardPicker();
    picker->Cards()->SetTicked(2, true);
    // Drops the report that came from changing the tab, so only the confirmation is counted.
    users.clear();
    Click(picker->OkButton());
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].second, 2);
    // Rows count from 0, so row 2 is the third card. Each line has the form id=name.
    EXPECT_EQ(users[0].first, (QStringList{"C003=Card 003"}));
}

TEST_F(SelUserNew, TypedAccountsAreCheckedAndHandedOnNormalised)
{
    // The check gives 0 when nothing is typed, -1 for a bad account and 1 for a good one. Only the
    // bad one asks the user something, which is why a single prompt is counted after two checks.
    EXPECT_EQ(frame.CheckTypedAccount(), 0);
    Type(frame.AccountEntry(), 2, QStringLiteral("not an address"));
    EXPECT_EQ(frame.CheckTypedAccount(), -1);
    EXPECT_EQ(prompter.asked.size(), 1u);
    Type(frame.AccountEntry(), 0, QStringLiteral("13800000000"));
    EXPECT_EQ(frame.CheckTypedAccount(), 1);
    // A mobile number typed without a country code is handed on with 0086- in front.
    EXPECT_EQ(frame.GetTypedAccount(), "0086-13800000000");

    Type(frame.AccountEntry(), 2, QStringLiteral("li@example.com"));
    // Return in the edit field submits the account, as the OK button does.
    QTest::keyClick(frame.AccountEntry()->LoginNameEdit(), Qt::Key_Return);
    ASSERT_EQ(accounts.size(), 1);
    EXPECT_EQ(accounts[0], (std::pair<int, QString>{2, "li@example.com"}));
}

class AssignCard : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        SeedCards(standin, 45, 25);
    }
    testsupport::ScriptedPrompter prompter;
};

TEST_F(AssignCard, TypedAndPickedRecipientsGatherInOrder)
{
    TfrmAssignCard dialog;
    dialog.show();
    TfmSelUserNew* left = dialog.UserPicker();
    Type(left->AccountEntry(), 2, QStringLiteral("li@example.com"));
    Click(left->AccountEntry()->OkButton());
    Type(left->AccountEntry(), 0, QStringLiteral("13800000000"));
    Click(left->AccountEntry()->OkButton());

    left->TabStrip()->SelectTabByIndex(1);
    TfmSelCard* picker = left->CardPicker();
    // Rows 0 and 4 are the cards C001 and C005.
    picker->Cards()->SetTicked(0, true);
    picker->Cards()->SetTicked(4, true);
    Click(picker->OkButton());
    // Confirming again adds nobody twice.
    Click(picker->OkButton());
    // A typed account already on a chip is not added again.
    left->TabStrip()->SelectTabByIndex(0);
    Type(left->AccountEntry(), 2, QStringLiteral("li@example.com"));
    Click(left->AccountEntry()->OkButton());

    // Recipients keep the order in which they were first added, and the repeated clicks leave each
    // id in the list once.
    EXPECT_EQ(dialog.GetRecipientIds(), (QStringList{"li@example.com", "0086-13800000000", "C001", "C005"}));
    // The id and the shown name differ for a mobile number: 0086- in the id becomes (+86) on the
    // chip.
    EXPECT_EQ(dialog.GetRecipientName("0086-13800000000"), "(+86)13800000000");
    EXPECT_EQ(dialog.GetRecipientName("li@example.com"), "li@example.com");
    EXPECT_EQ(dialog.GetRecipientName("C005"), "Card 005");
    // Repeats are passed over quietly, without a prompt.
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(AssignCard, SubmitEndsWithOneAndTheTitleBarDoesNot)
{
    {
        TfrmAssignCard dialog;
        // With no recipients the getter returns no list at all, so callers must test for a value
        // before using it.
        EXPECT_FALSE(dialog.GetRecipientIds().has_value());
        // Must be arranged before exec, which runs its own event loop and returns only when the
        // dialog has ended.
        testsupport::WhenUp<TfrmAssignCard>([](TfrmAssignCard& d) { Click(d.SubmitButton()); });
        EXPECT_EQ(dialog.exec(), 1);
    }
    {
        TfrmAssignCard dialog;
        testsupport::WhenUp<TfrmAssignCard>([](TfrmAssignCard& d) { Click(d.CloseImage()); });
        EXPECT_NE(dialog.exec(), 1);
    }
}

TEST_F(AssignCard, ChipsFollowTheListWidth)
{
    TfrmAssignCard dialog;
    dialog.show();
    QStringList lines;
    for (int i = 0; i < 4; ++i)
        lines.append(QStringLiteral("u%1=User %1").arg(i));
    dialog.UsersPicked(lines, 2);
    TfmUserListView* view = dialog.RecipientList();
    // Each column takes 180 pixels after 16 are set aside: a width of 400 gives 384 / 180, so 2
    // columns. A very narrow list still has one.
    EXPECT_EQ(view->Columns, std::max(1, (view->width() - 16) / 180));
    // Chips count from 0, so the index equal to Columns is the first chip of the second row.
    EXPECT_EQ(view->ChipRect(view->Columns).topLeft(), QPoint(6, 28));
    // Other codes carry no lines.
    dialog.UsersPicked(QStringList{"x=X"}, -2);
    // The line handed over with -2 must be ignored, so the count stays at four.
    EXPECT_EQ(view->ChipCount(), 4);
}

TEST_F(AssignCard, LooksRightInEveryLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        // Created before the dialog, so the captions are loaded in this language, and ended only
        // after the dialog is gone.
        testsupport::LanguageScope scope(language);
        TfrmAssignCard dialog;
        dialog.show();
        dialog.AccountEntered(2, QStringLiteral("li@example.com"));
        dialog.UsersPicked(QStringList{"C001=Card 001", QStringLiteral("C002=欧阳娜娜的一张很长很长的名片名字")}, 2);
        const QImage add = testsupport::Screenshot(dialog, QStringLiteral("assigncard_add_%1").arg(language));
        dialog.UserPicker()->TabStrip()->SelectTabByIndex(1);
        const QImage pick = testsupport::Screenshot(dialog, QStringLiteral("assigncard_pick_%1").arg(language));
        EXPECT_EQ(dialog.TitleLabel()->text(), LoadResText(120));
        // The submit button keeps its whole caption.
        TButtonLabel* submit = dialog.SubmitButton();
        EXPECT_GE(submit->width(), submit->fontMetrics().horizontalAdvance(LoadResText(604)) + 10);
        // Three chips stand on the white list.
        const QRect list(dialog.RecipientList()->mapTo(&dialog, QPoint()), dialog.RecipientList()->size());
        EXPECT_GT(testsupport::ColourShare(pick, list, QColor(78, 138, 175), 40), 0.002) << language.toStdString();
        // The pictures were taken on different tabs, so equal ones would mean that the change of
        // tab did not show.
        EXPECT_NE(add, pick);
    }
}

}  // namespace
