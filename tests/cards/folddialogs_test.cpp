// The folder dialogs against the stand-in's folders F1 "客户", F2 "同事", F3 "交换的名片" (type 10).
#include "cards/collection/editflods.h"
#include "cards/collection/foldcalls.h"
#include "cards/collection/frmfold.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "shell/boxes/inputbox.h"
#include "shell/controls/buttonlabel.h"
#include "shell/waitbox/wait.h"
#include "tests/cards/collectionfixture.h"
#include "tests/common/modaldriver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Adds a driver for modal input boxes to the collection fixture. Tests queue an answer with Type
// before the click that opens the box, and driver.Pending() being 0 at the end proves that each
// queued answer was used.
class FoldDialogs : public CollectionFixture {
protected:
    // The next input box gets `text` and is confirmed (or closed when `ok` is false).
    void Type(const QString& text, bool ok = true)
    {
        // Text and flag are captured by value because the lambda runs later, after Type has
        // returned. The text goes in untrimmed, so trimming is left to the dialog under test.
        driver.AnswerWith<TfrmInputBox>([text, ok](TfrmInputBox& box) {
            box.Edit()->setText(text);
            box.done(ok ? 1 : 2);
        });
    }
    QList<tagEnumfoldParam> Folds()
    {
        QList<tagEnumfoldParam> list;
        for (const QJsonValue& f :
             standin.Admin("data", QJsonDocument(QJsonObject{{"key", "cardstore"}}))["folds"]["10001"].toArray())
            list.append({f["foldid"].toString(), f["foldname"].toString(), 0, f["type"].toInt()});
        return list;
    }
    testsupport::ModalDriver driver;
};

TEST_F(FoldDialogs, ChooseListsServerOrderFirstMarked)
{
    TfrmFold dialog;
    dialog.LoadFolds();
    dialog.show();
    // Layout runs in the event loop; without this the vertical positions compared below would not
    // be settled.
    QCoreApplication::processEvents();
    const QList<QRadioButton*> radios = dialog.RadioButtons();
    ASSERT_EQ(radios.size(), 3);
    EXPECT_EQ(radios[0]->text(), QStringLiteral("客户"));
    EXPECT_EQ(radios[2]->text(), QStringLiteral("交换的名片"));
    EXPECT_TRUE(radios[0]->isChecked());
    EXPECT_LT(radios[0]->y(), radios[1]->y());
    // No button was clicked, so the chosen F1 comes from the mark that loading put on the first
    // folder.
    dialog.OkClick();
    EXPECT_TRUE(dialog.Confirmed());
    EXPECT_EQ(dialog.GetChosenFoldId(), QStringLiteral("F1"));
    EXPECT_EQ(dialog.result(), 1);
}

TEST_F(FoldDialogs, ChooseWithoutFoldersAsksForOne)
{
    standin.Admin(
        "script",
        QJsonDocument(QJsonObject{
            {"path", "enumfold"},
            {"reply",
             QJsonObject{{"returnCode", 0}, {"returnValue", QJsonObject{{"folds", QJsonArray{}}, {"tcount", 0}}}}}}));
    TfrmFold dialog;
    dialog.LoadFolds();
    EXPECT_TRUE(dialog.RadioButtons().isEmpty());
    // OK without a choice must leave the dialog unconfirmed and ask for a folder.
    dialog.OkClick();
    EXPECT_FALSE(dialog.Confirmed());
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(prompter.asked.back().text, QStringLiteral("请点击选择一个分组"));
}

TEST_F(FoldDialogs, CreateFolder)
{
    // Each row gives the typed text, whether the service refuses, the last message and whether a
    // request goes out. Empty text and blanks stop before the service. The last row is sent as
    // "朋友" without its outer blanks and then refused with -1403; its null message means that only
    // the presence of a message is checked.
    const struct {
        const char16_t* typed;
        bool refused;
        const char16_t* said;  // last message
        bool sent;
    } cases[] = {{u"", false, u"没有输入", false},
                 {u"   ", false, u"没有输入", false},
                 {u"新建分组", false, u"操作成功", true},
                 {u"  朋友 ", true, nullptr, true}};
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        ClearRequests();
        if (c.refused)
            standin.Admin(
                "script",
                QJsonDocument(QJsonObject{{"path", "createfold"}, {"reply", QJsonObject{{"returnCode", -1403}}}}));
        TfrmEditFlods edit;
        edit.SetFolderList(Folds());
        edit.FillFolders();
        // The size is taken before the click because a created folder must add exactly one entry,
        // while a refused or unsent one must add none.
        const int before = edit.FolderList().size();
        prompter.asked.clear();
        Type(typed);
        edit.NewFoldClick();
        const QList<QJsonObject> sent = Bodies("createfold");
        EXPECT_EQ(sent.size(), c.sent ? 1 : 0);
        if (c.sent) {
            EXPECT_EQ(sent[0]["foldname"].toString(), typed.trimmed());
        }
        ASSERT_FALSE(prompter.asked.empty());
        if (c.said) {
            EXPECT_EQ(prompter.asked.back().text, QString::fromUtf16(c.said));
        }
        const bool created = c.sent && !c.refused;
        EXPECT_EQ(edit.FolderList().size(), before + (created ? 1 : 0));
        // Rows and list must stay in step, since the click handlers take a row index into that
        // list.
        EXPECT_EQ(edit.Rows().size(), edit.FolderList().size());
        if (created) {
            // The only row that creates a folder has no outer blanks, so the typed and the trimmed
            // name are the same here.
            EXPECT_EQ(edit.FolderList().last().foldname, typed);
            // Type 10 marks the fixed folder, which gets no delete or rename button, so a folder
            // made by the user must have another type.
            EXPECT_NE(edit.FolderList().last().type, 10);
            EXPECT_TRUE(edit.FolderList().last().foldid.startsWith(QLatin1Char('F')));
        }
    }
    EXPECT_EQ(driver.Pending(), 0);
}

TEST_F(FoldDialogs, CreateInChooseDialogReloadsTheButtons)
{
    TfrmFold dialog;
    dialog.LoadFolds();
    // The button opens the input box and waits for it, so the text is queued before the click.
    Type(QStringLiteral("供应商"));
    dialog.NewFoldButton()->click();
    ASSERT_EQ(dialog.RadioButtons().size(), 4);
    EXPECT_EQ(dialog.RadioButtons().last()->text(), QStringLiteral("供应商"));
    // One read comes from LoadFolds and one from after the creation: the new button is built from
    // the service's list, not added locally.
    EXPECT_EQ(Bodies("enumfold").size(), 2);
}

TEST_F(FoldDialogs, DeleteAsksByCardCount)
{
    // The card count picks the question: 0 asks plainly, 5 also warns that the cards move to the
    // ungrouped folder. Answer 1 confirms and 2 declines. The third row is declined, so no request
    // is sent; the fourth is confirmed but refused by the service, so the folder stays in the
    // list.
    const struct {
        const char* foldid;
        int cardcount;
        int answer;
        bool refused;
        const char16_t* question;
        bool gone;
    } cases[] = {{"F1", 0, 1, false, u"确定删除吗", true},
                 {"F2", 5, 1, false, u"删除该分组后，名片将被转移到“未分组”，确定删除吗？", true},
                 {"F3", 5, 2, false, u"删除该分组后，名片将被转移到“未分组”，确定删除吗？", false},
                 {"F3", 0, 1, true, u"确定删除吗", false}};
    for (const auto& c : cases) {
        // Count and answer are packed into one number for the failure text: 5 cards with answer 2
        // gives 52. The first and last rows both give 1.
        SCOPED_TRACE(c.cardcount * 10 + c.answer);
        ClearRequests();
        prompter.asked.clear();
        if (c.refused)
            standin.Admin(
                "script",
                QJsonDocument(QJsonObject{{"path", "deletefold"}, {"reply", QJsonObject{{"returnCode", -1402}}}}));
        // The list is handed over with invented card counts, so the question can be steered
        // without storing cards. FX is a neighbour that must survive every case.
        QList<tagEnumfoldParam> folds{{QString::fromLatin1(c.foldid), QStringLiteral("客户"), c.cardcount, 0},
                                      {QStringLiteral("FX"), QStringLiteral("同事"), 1, 0}};
        TfrmEditFlods edit;
        edit.SetFolderList(folds);
        edit.FillFolders();
        prompter.infoAnswers.push_back(c.answer);
        edit.DeleteClick(0);
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_EQ(prompter.asked[0].text, QString::fromUtf16(c.question));
        EXPECT_EQ(prompter.asked[0].buttons, 1);
        EXPECT_EQ(Bodies("deletefold").size(), c.answer == 1 ? 1 : 0);
        EXPECT_EQ(edit.FolderList().size(), c.gone ? 1 : 2);
        // Row 0 is the one clicked, so FX is last whether one or two folders remain. Removing the
        // wrong row would show here.
        EXPECT_EQ(edit.FolderList().last().foldid, QStringLiteral("FX"));
        if (c.answer == 1) {
            EXPECT_EQ(Bodies("deletefold")[0]["foldid"].toString(), QString::fromLatin1(c.foldid));
        }
        // Leftover answers are dropped so that none can reach the next round's question.
        prompter.infoAnswers.clear();
    }
}

// The service makes or removes the folder and the answer is cut: both dialogs read the folders
// again before the user may try again, say that the outcome is unknown, and show the folder
// as the service has it, once.
TEST_F(FoldDialogs, ACutAnswerRereadsTheFoldersAndSaysTheOutcomeIsUnknown)
{
    const QString unknown = UnknownOutcomeText(true);
    // An empty text would make the comparisons below pass against an empty message, so it is ruled
    // out first.
    ASSERT_FALSE(unknown.isEmpty());
    // Counting by name instead of searching catches both faults at once: 0 means the folder is not
    // shown, 2 means it was added locally and read again.
    const auto named = [](const QList<tagEnumfoldParam>& folds, const QString& name) {
        return std::count_if(folds.begin(), folds.end(), [&](const tagEnumfoldParam& f) { return f.foldname == name; });
    };
    // Call this after the dialog has its folders and just before the action. It clears the
    // recorded requests, so any enumfold counted afterwards is the reread and not the first load.
    const auto dropAnswerOf = [&](const char* path) {
        ClearRequests();
        prompter.asked.clear();
        standin.Admin("script", QJsonDocument(QJsonObject{{"path", path}, {"dropafter", true}}));
    };
    {
        SCOPED_TRACE("new folder in the edit dialog");
        TfrmEditFlods edit;
        edit.SetFolderList(Folds());
        edit.FillFolders();
        dropAnswerOf("createfold");
        Type(QStringLiteral("展会"));
        // The click goes through the real button, so its connection to the handler is covered as
        // well.
        QTest::mouseClick(edit.NewButton(), Qt::LeftButton);
        EXPECT_EQ(Bodies("createfold").size(), 1);
        EXPECT_EQ(Bodies("enumfold").size(), 1) << "the folders were not read again";
        ASSERT_EQ(prompter.asked.size(), 1);
        EXPECT_EQ(prompter.asked.back().text, unknown);
        EXPECT_EQ(named(edit.FolderList(), QStringLiteral("展会")), 1);
        EXPECT_EQ(edit.Rows().size(), edit.FolderList().size());
    }
    {
        SCOPED_TRACE("removed folder in the edit dialog");
        TfrmEditFlods edit;
        edit.SetFolderList(Folds());
        edit.FillFolders();
        dropAnswerOf("deletefold");
        // The first box is the delete question, answered with 1. The unknown-outcome message comes
        // after it, which is why the check below looks at the last box.
        prompter.infoAnswers.push_back(1);
        edit.DeleteClick(0);
        prompter.infoAnswers.clear();
        EXPECT_EQ(Bodies("deletefold").size(), 1);
        EXPECT_EQ(Bodies("enumfold").size(), 1);
        EXPECT_EQ(prompter.asked.back().text, unknown);
        // The service did remove the folder, so the reread list must no longer have it even though
        // the dialog never got a success answer.
        EXPECT_EQ(named(edit.FolderList(), QStringLiteral("客户")), 0) << "the removed folder still shows";
    }
    {
        SCOPED_TRACE("new folder in the choice dialog");
        TfrmFold dialog;
        dialog.LoadFolds();
        dropAnswerOf("createfold");
        Type(QStringLiteral("供应商"));
        dialog.NewFoldButton()->click();
        EXPECT_EQ(Bodies("createfold").size(), 1);
        EXPECT_EQ(Bodies("enumfold").size(), 1);
        EXPECT_EQ(prompter.asked.back().text, unknown);
        const QList<QRadioButton*> radios = dialog.RadioButtons();
        EXPECT_EQ(std::count_if(radios.begin(), radios.end(),
                                [](QRadioButton* r) { return r->text() == QStringLiteral("供应商"); }),
                  1);
    }
    EXPECT_EQ(named(Folds(), QStringLiteral("展会")), 1) << "made twice";
    EXPECT_EQ(driver.Pending(), 0);
}

// The service makes the folder but answers 0 without its id: as after a cut answer, both
// dialogs read the folders again and say what is known, and the folder is made once.
TEST_F(FoldDialogs, ANewFolderAnsweredWithoutItsIdIsMadeOnce)
{
    const QString unknown = UnknownOutcomeText(true, kResultMadeWithoutId);
    // The two messages must differ, or the checks below could not tell a missing id from a cut
    // answer.
    ASSERT_NE(unknown, UnknownOutcomeText(true));
    const auto named = [](const QList<tagEnumfoldParam>& folds, const QString& name) {
        return std::count_if(folds.begin(), folds.end(), [&](const tagEnumfoldParam& f) { return f.foldname == name; });
    };
    // Leaves foldid out of an otherwise successful answer. Like the helper in the test above, it
    // clears the requests and so belongs after the first load.
    const auto answerWithoutId = [&] {
        ClearRequests();
        prompter.asked.clear();
        standin.Admin("script", QJsonDocument(QJsonObject{{"path", "createfold"}, {"omit", QJsonArray{"foldid"}}}));
    };
    {
        SCOPED_TRACE("the edit dialog");
        TfrmEditFlods edit;
        edit.SetFolderList(Folds());
        edit.FillFolders();
        answerWithoutId();
        Type(QStringLiteral("展会"));
        QTest::mouseClick(edit.NewButton(), Qt::LeftButton);
        EXPECT_EQ(Bodies("createfold").size(), 1);
        EXPECT_EQ(Bodies("enumfold").size(), 1) << "the folders were not read again";
        // Exactly one box: the success message must not appear beside the one about the missing
        // id.
        ASSERT_EQ(prompter.asked.size(), 1);
        EXPECT_EQ(prompter.asked.back().text, unknown);
        EXPECT_EQ(named(edit.FolderList(), QStringLiteral("展会")), 1);
        EXPECT_EQ(edit.Rows().size(), edit.FolderList().size());
    }
    {
        SCOPED_TRACE("the choice dialog");
        TfrmFold dialog;
        dialog.LoadFolds();
        answerWithoutId();
        Type(QStringLiteral("供应商"));
        dialog.NewFoldButton()->click();
        EXPECT_EQ(Bodies("createfold").size(), 1);
        EXPECT_EQ(Bodies("enumfold").size(), 1);
        // The input box is answered by the driver and is not recorded here, so the only recorded
        // box is the message itself.
        ASSERT_EQ(prompter.asked.size(), 1);
        EXPECT_EQ(prompter.asked.back().text, unknown);
        const QList<QRadioButton*> radios = dialog.RadioButtons();
        EXPECT_EQ(std::count_if(radios.begin(), radios.end(),
                                [](QRadioButton* r) { return r->text() == QStringLiteral("供应商"); }),
                  1);
    }
    EXPECT_EQ(named(Folds(), QStringLiteral("展会")), 1) << "made twice";
    EXPECT_EQ(named(Folds(), QStringLiteral("供应商")), 1) << "made twice";
    EXPECT_EQ(driver.Pending(), 0);
}

TEST_F(FoldDialogs, RenameKeepsTheCountWithoutReload)
{
    TfrmEditFlods edit;
    edit.SetFolderList({{QStringLiteral("F1"), QStringLiteral("客户"), 7, 0}});
    edit.FillFolders();
    // The outer blanks must be gone both from the request and from the list entry.
    Type(QStringLiteral(" 大客户 "));
    edit.RenameClick(0);
    const QList<QJsonObject> sent = Bodies("updatefoldname");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["foldid"].toString(), QStringLiteral("F1"));
    EXPECT_EQ(sent[0]["foldname"].toString(), QStringLiteral("大客户"));
    EXPECT_TRUE(Bodies("enumfold").isEmpty());
    ASSERT_EQ(edit.FolderList().size(), 1);
    EXPECT_EQ(edit.FolderList()[0].foldname, QStringLiteral("大客户"));
    EXPECT_EQ(edit.FolderList()[0].cardcount, 7);
    // Pending events run before the rows are read, so the caption checked is the one shown after
    // the rename.
    QCoreApplication::processEvents();
    ASSERT_EQ(edit.Rows().size(), 1);
    EXPECT_TRUE(edit.Rows()[0]->findChild<QLabel*>()->toolTip() == QStringLiteral("大客户 (7)"));
}

TEST_F(FoldDialogs, FixedFolderHasNoButtonsAndServiceListIsUsedWithoutOne)
{
    TfrmEditFlods edit;
    edit.FillFolders();  // nothing handed over: the service's list
    ASSERT_EQ(edit.FolderList().size(), 3);
    const QList<QWidget*> rows = edit.Rows();
    ASSERT_EQ(rows.size(), 3);
    // Row 0 is an ordinary folder and has both buttons. Row 2 is the type 10 folder, for which
    // they are not made at all, hence the null checks.
    EXPECT_NE(rows[0]->findChild<TButtonLabel*>(QStringLiteral("delete")), nullptr);
    EXPECT_NE(rows[0]->findChild<TButtonLabel*>(QStringLiteral("rename")), nullptr);
    EXPECT_EQ(rows[2]->findChild<TButtonLabel*>(QStringLiteral("delete")), nullptr);
    EXPECT_EQ(rows[2]->findChild<TButtonLabel*>(QStringLiteral("rename")), nullptr);
    EXPECT_TRUE(rows[2]->findChild<QLabel*>()->text().startsWith(QStringLiteral("交换的名片 (")));
}

// A user with thousands of folders: the editor makes the rows in view, not one per folder, and
// every folder is there when the list is scrolled to it.
TEST_F(FoldDialogs, TheEditorOfThousandsOfFoldersMakesTheRowsInView)
{
    constexpr int kFolders = 3000;
    QList<tagEnumfoldParam> folders;
    // Id, name and count all carry the index, so a caption such as "第2999组 (2999)" identifies one
    // folder exactly.
    for (int i = 0; i < kFolders; ++i)
        folders.append({QStringLiteral("F%1").arg(i), QStringLiteral("第%1组").arg(i), i, 0});
    TfrmEditFlods edit;
    edit.SetFolderList(folders);
    edit.FillFolders();
    edit.show();
    // The number of rows made depends on the size of the view, so the window has to be on screen
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    // Rows are fetched anew on each call because scrolling changes which ones exist.
    const auto captions = [&edit] {
        QStringList shown;
        for (QWidget* row : edit.Rows())
            shown << row->findChild<QLabel*>()->toolTip();
        return shown;
    };
    ASSERT_FALSE(edit.Rows().isEmpty());
    EXPECT_EQ(captions().front(), QStringLiteral("第0组 (0)"));
    // An ordinary row has two buttons, so a row for each of the 3000 folders would make 6000. The
    // bound of 100 allows for the view plus some spare rows.
    EXPECT_LT(edit.findChildren<TButtonLabel*>().size(), 100) << "buttons made for rows out of view";

    auto* scroll = edit.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_TRUE(captions().contains(QStringLiteral("第2999组 (2999)")));
    EXPECT_LT(edit.findChildren<TButtonLabel*>().size(), 100);
    // Each row is mapped into the view's coordinates and must touch the view widened by 41 pixels
    // above and below. A row ending at y = -20 passes, one ending at y = -60 fails.
    for (QWidget* row : edit.Rows())
        EXPECT_TRUE(scroll->viewport()
                        ->rect()
                        .adjusted(0, -41, 0, 41)
                        .intersects(QRect(row->mapTo(scroll->viewport(), QPoint()), row->size())));
}

// The same in the folder choice: the buttons in view are made, the first folder is marked, and
// one scrolled to far below is marked and chosen.
TEST_F(FoldDialogs, TheChoiceOfThousandsOfFoldersMakesTheButtonsInView)
{
    constexpr int kFolders = 3000;
    QJsonArray folds;
    for (int i = 0; i < kFolders; ++i)
        folds.append(QJsonObject{{"foldid", QStringLiteral("F%1").arg(i)},
                                 {"foldname", QStringLiteral("第%1组").arg(i)},
                                 {"cardcount", 0},
                                 {"type", 0}});
    const QJsonObject reply{{"returnCode", 0}, {"returnValue", QJsonObject{{"tcount", kFolders}, {"folds", folds}}}};
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "enumfold"}, {"reply", reply}}));
    TfrmFold dialog;
    dialog.LoadFolds();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_FALSE(dialog.RadioButtons().isEmpty());
    EXPECT_LT(dialog.RadioButtons().size(), 40) << "buttons made for folders out of view";
    EXPECT_TRUE(dialog.RadioButtons().front()->isChecked());

    auto* scroll = dialog.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // The buttons are fetched again after the scroll; those from before may stand for other
    // folders or be gone.
    const QList<QRadioButton*> radios = dialog.RadioButtons();
    EXPECT_LT(radios.size(), 40);
    ASSERT_EQ(radios.back()->text(), QStringLiteral("第2999组"));
    // On its mark, as a user clicks it.
    QTest::mouseClick(radios.back(), Qt::LeftButton, {}, QPoint(8, radios.back()->height() / 2));
    EXPECT_TRUE(radios.back()->isChecked());
    scroll->verticalScrollBar()->setValue(0);
    // The first folder was marked at the start. Coming back to it unmarked shows that the mark
    // belongs to the folder, not to whichever button is in view.
    EXPECT_FALSE(dialog.RadioButtons().front()->isChecked()) << "one folder is marked";

    // OK is pressed with the list at its top, so the choice of F2999 must be remembered without
    // its button in view.
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.Confirmed());
    EXPECT_EQ(dialog.GetChosenFoldId(), QStringLiteral("F2999"));
}

TEST_F(FoldDialogs, TheServiceListIsFetchedBehindTheWaitBox)
{
    // The delay holds the answer back long enough for the timer below to look at the screen while
    // the request is still running.
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "enumfold"}, {"delay", 0.5}}));
    TfrmEditFlods edit;
    edit.show();
    bool waitShown = false;
    // This can fire during FillFolders only if that call keeps the event loop going. A blocking
    // fetch would leave waitShown false, since it is checked as soon as the call returns.
    QTimer::singleShot(150, &edit, [&] {
        // The box is a window of its own.
        for (QWidget* w : QApplication::topLevelWidgets())
            waitShown = waitShown || (qobject_cast<TfrmWait*>(w) && w->isVisible());
    });
    // No list was handed over, so this goes to the service, and it returns with the folders
    // already in place.
    edit.FillFolders();
    EXPECT_TRUE(waitShown) << "the dialog keeps painting behind the wait box while the list comes";
    EXPECT_EQ(edit.FolderList().size(), 3);
}

TEST(FoldCalls, CreatedIdComparesAsText)
{
    // The results fit a text comparison against "0". "00" is longer and so greater, although its
    // number is zero; "-5" is smaller because '-' sorts before '0'; "F1" is greater because
    // letters sort after digits.
    const struct {
        const char* id;
        bool ok;
    } cases[] = {{"", false}, {"0", false}, {"00", true}, {"1", true}, {"F1", true}, {"-5", false}};
    for (const auto& c : cases)
        EXPECT_EQ(foldcalls::CreatedId(QString::fromLatin1(c.id)), c.ok) << c.id;
}

}  // namespace
