// The approver picker dialog and the pass-on choice: choosing from the history, through the
// member picker (against the stand-in), and what each leaves in the history file.
#include "company/addmember.h"
#include "company/documents/checkhistory.h"
#include "company/documents/comdoccheckselbox.h"
#include "company/documents/comdoccheckuserlist.h"
#include "core/base/sealedtext.h"
#include "core/data/tdm.h"
#include "core/data/userinfo.h"
#include "core/text/restext.h"
#include "shell/controls/buttonlabel.h"
#include "tests/common/modaldriver.h"
#include "tests/common/testsupport.h"
#include "tests/company/companyfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Runs the approver dialog and the pass-on box through simulated mouse clicks and reads the
// outcome from their results, their chosen values and the bytes on disk. The fixture points the
// global data folder at a temporary one and sets user 10001, so a case starts without a history
// unless it writes one. A case first queues the member picker's answer with the ModalDriver, then
// makes the click or the exec() call that opens the picker, and checks the result once that call
// has returned. The pass-on box at the end needs none of this and uses no fixture.
class CheckUserlist : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        oldFolder_ = g_DataFolder;
        // The value ends in a slash; the history of user 10001 is then expected below data_.path()
        // + "/cache/users/10001/".
        g_DataFolder = data_.path() + '/';
        SetUser("10001");
    }
    // Both globals outlive the test object. Without this step the next test in the process would
    // run with this user and with a folder that is about to be removed.
    void TearDown() override
    {
        g_UserInfo.Clear();
        g_DataFolder = oldFolder_;
        CompanyFixture::TearDown();
    }
    // Fills in the id and leaves the rest of the login record at its defaults. A case may call it
    // again to change the user after SetUp.
    static void SetUser(const QString& id)
    {
        tagLoginParam user;
        user.userid = id;
        g_UserInfo.Set(user);
    }
    // The history is stored sealed, so its JSON can be compared only after unsealing. A failure is
    // reported with the path but does not stop the case, since EXPECT lets the function go on to
    // its return.
    static QByteArray Unsealed(const QString& path)
    {
        QByteArray text;
        EXPECT_EQ(UnsealText(testsupport::ReadFile(path), text), kSealOk) << path.toStdString();
        return text;
    }
    // The member picker's answer: 张三 of 销售部, then "OK". The picker loads its first level
    // 10 ms after it was made, behind its wait box: the answer waits for that level.
    static void ChooseZhangSan(TfrmAddMember& picker)
    {
        EXPECT_FALSE(picker.MultiSelect());
        QTreeWidgetItem* root = picker.DepartmentTree()->topLevelItem(0);
        // No root and a root without children are treated alike, as a level still loading: the
        // helper leaves and tries again 20 ms later, for as long as the picker exists.
        if (!root || root->childCount() == 0) {
            // The timer can fire after the picker is gone. The QPointer is null by then and the
            // retry does nothing, where a captured reference would dangle.
            QPointer<TfrmAddMember> later(&picker);
            QTimer::singleShot(20, [later] {
                if (later)
                    ChooseZhangSan(*later);
            });
            return;
        }
        ASSERT_EQ(root->childCount(), 1);
        picker.DepartmentTree()->setCurrentItem(root->child(0));
        QCoreApplication::processEvents();  // the picker takes the change up from the event loop
        // The check for the user's own name is part of the loop's condition: it runs for user
        // 10001 and is skipped once SetUser has given another id.
        QListWidget* people = picker.PeopleList();
        // 演示用户 is the stand-in's user 10001: nobody approves his own document.
        for (int r = 0; r < people->count() && g_UserInfo.UserId() == "10001"; ++r)
            EXPECT_FALSE(people->item(r)->text().startsWith("演示用户"));
        for (int r = 0; r < people->count(); ++r) {
            if (people->item(r)->text() == "张三") {
                // visualItemRect is measured from the viewport's corner, so the click goes to the
                // viewport and not to the list widget.
                const QRect rect = people->visualItemRect(people->item(r));
                QTest::mouseClick(people->viewport(), Qt::LeftButton, {}, rect.center());
            }
        }
        picker.OkClick();
    }

    // Deleted with its contents when the test object is destroyed, which happens after TearDown
    // has put the old folder back.
    QTemporaryDir data_;
    QString oldFolder_;
};

TEST_F(CheckUserlist, AHistoryRowIsChosenWithoutRewritingTheFile)
{
    const QString path = CheckHistoryPath();
    // The entries are written with the sort values 1, 0, 3 and are listed by rising value: 张三 (0),
    // 李四 (1), 王五 (3). Row 1, clicked below, is therefore C4.
    ASSERT_TRUE(WriteCheckHistory(path, {{"李四", "C4", 1}, {"张三", "P3", 0}, {"王五", "C5", 3}}));
    const QByteArray before = testsupport::ReadFile(path);

    TfrmComdocCheckUserlist below;
    below.show();
    QListWidget* list = below.Frame()->ApproverList();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "张三") << "newest first";
    const QRect last = list->visualItemRect(list->item(2));
    // 20 pixels under the last row's bottom edge there is no item, though the click still reaches
    // the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(100, last.bottom() + 20));
    EXPECT_TRUE(below.isVisible()) << "a click below the rows chooses nothing";
    EXPECT_TRUE(below.ChosenId.isEmpty());

    list->setCurrentRow(0);  // the selected row is not what a click takes
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_FALSE(below.isVisible());
    EXPECT_EQ(below.result(), 1);
    EXPECT_EQ(below.ChosenId, "C4");
    EXPECT_EQ(below.ChosenName, "李四");
    // Choosing closes the dialog and empties its list as well.
    EXPECT_EQ(list->count(), 0);
    // The raw bytes are the same, so picking 李四 from the history did not move him to the front of
    // it.
    EXPECT_EQ(testsupport::ReadFile(path), before);
}

TEST_F(CheckUserlist, AnApproverFromThePickerIsRememberedFirst)
{
    TfrmComdocCheckUserlist dialog;
    dialog.SetRoot("CO1", "演示公司");
    dialog.show();
    EXPECT_EQ(dialog.Frame()->ApproverList()->count(), 0);
    testsupport::ModalDriver driver;
    driver.AnswerWith<TfrmAddMember>([](TfrmAddMember& picker) { ChooseZhangSan(picker); });
    QTest::mouseClick(dialog.Frame()->ChooseButton(), Qt::LeftButton);
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.ChosenId, "P3");
    EXPECT_EQ(dialog.ChosenName, "张三");
    // The path is spelled out here instead of asking CheckHistoryPath(), so a change of the folder
    // layout or the file name shows up as a failure.
    const QString path = data_.path() + "/cache/users/10001/comdocseluserhistorylist.json";
    EXPECT_EQ(Unsealed(path),
              QByteArray(R"([{"id":"P3","name":"张三","sort":0}])"
                         "\n"));
    QStringList asked;
    for (const QJsonObject& body : Bodies("enumdepartmember"))
        asked << body["departid"].toString();
    // CO1 is the root given to SetRoot, read when the picker loads; DP1 is read when the helper
    // selects the department below it.
    EXPECT_EQ(asked, (QStringList{"CO1", "DP1"}));

    // The next dialog shows him, and a second choice of him keeps one entry.
    TfrmComdocCheckUserlist again;
    again.SetRoot("CO1", "演示公司");
    again.show();
    ASSERT_EQ(again.Frame()->ApproverList()->count(), 1);
    EXPECT_EQ(again.Frame()->ApproverList()->item(0)->text(), "张三");
    driver.AnswerWith<TfrmAddMember>([](TfrmAddMember& picker) { ChooseZhangSan(picker); });
    QTest::mouseClick(again.Frame()->ChooseButton(), Qt::LeftButton);
    EXPECT_EQ(Unsealed(path),
              QByteArray(R"([{"id":"P3","name":"张三","sort":0}])"
                         "\n"));
}

// The first approval of a user has nobody to offer from the history: the picker opens on the
// company's people at once, over the window that asked, and the dialog with its empty list
// never shows. The next approval offers the one chosen.
TEST_F(CheckUserlist, WithoutAHistoryThePeopleComeFirst)
{
    QWidget owner;
    owner.resize(600, 500);
    owner.show();
    testsupport::ModalDriver driver;
    QPointer<TfrmComdocCheckUserlist> dialog = new TfrmComdocCheckUserlist(&owner);
    dialog->SetRoot("CO1", "演示公司");
    QWidget* pickerOwner = nullptr;
    // Starts as true, and pickerOwner as null, so that the two checks fail if the answer is never
    // run.
    bool dialogShown = true;
    driver.AnswerWith<TfrmAddMember>([&](TfrmAddMember& picker) {
        pickerOwner = picker.parentWidget();
        dialogShown = dialog->isVisible();
        // The picker's 2 becomes the result of the dialog's own exec(), which tells a cancelled
        // choice from the 1 of a made one.
        picker.done(2);
    });
    EXPECT_EQ(dialog->exec(), 2) << "cancelled";
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(driver.Unexpected(), QStringList{});
    EXPECT_EQ(pickerOwner, &owner);
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(dialog->ChosenId.isEmpty());

    driver.AnswerWith<TfrmAddMember>([](TfrmAddMember& picker) { ChooseZhangSan(picker); });
    // The cancelled round left no history, so running the same dialog again leads straight to the
    // picker once more.
    EXPECT_EQ(dialog->exec(), 1);
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(dialog->ChosenId, "P3");
    EXPECT_EQ(dialog->ChosenName, "张三");
    delete dialog;

    TfrmComdocCheckUserlist again(&owner);
    again.SetRoot("CO1", "演示公司");
    QStringList offered;
    // With one remembered approver the dialog itself appears, so the queued answer is for the
    // dialog and no longer for the picker.
    driver.AnswerWith<TfrmComdocCheckUserlist>([&](TfrmComdocCheckUserlist& shown) {
        QListWidget* list = shown.Frame()->ApproverList();
        for (int r = 0; r < list->count(); ++r)
            offered << list->item(r)->text();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    });
    EXPECT_EQ(again.exec(), 1);
    EXPECT_EQ(offered, QStringList{"张三"});
    EXPECT_EQ(again.ChosenId, "P3");
}

// Here the dialog is already on show with a history, so cancelling the picker returns to it,
// unlike the case above where cancelling ends the whole choice.
TEST_F(CheckUserlist, ACancelledPickerKeepsTheDialogOpen)
{
    ASSERT_TRUE(WriteCheckHistory(CheckHistoryPath(), {{"张三", "P3", 0}}));
    const QByteArray before = testsupport::ReadFile(CheckHistoryPath());
    TfrmComdocCheckUserlist dialog;
    dialog.SetRoot("CO1", "演示公司");
    dialog.show();
    testsupport::ModalDriver driver;
    driver.AnswerWith<TfrmAddMember>([](TfrmAddMember& picker) { picker.done(2); });
    QTest::mouseClick(dialog.Frame()->ChooseButton(), Qt::LeftButton);
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.ChosenId.isEmpty());
    EXPECT_EQ(dialog.Frame()->ApproverList()->count(), 1);
    EXPECT_EQ(testsupport::ReadFile(CheckHistoryPath()), before);
}

// Remembering the approver is a side effect: when it fails, the dialog still closes with 1 and the
// chosen id, and the file in the way keeps its content.
TEST_F(CheckUserlist, AnUnwritableHistoryStillGivesTheChoice)
{
    // The folder cannot be made: a file stands where cache/ would go.
    ASSERT_TRUE(testsupport::WriteFile(data_.path() + "/cache", "x"));
    TfrmComdocCheckUserlist dialog;
    dialog.SetRoot("CO1", "演示公司");
    dialog.show();
    testsupport::ModalDriver driver;
    driver.AnswerWith<TfrmAddMember>([](TfrmAddMember& picker) { ChooseZhangSan(picker); });
    QTest::mouseClick(dialog.Frame()->ChooseButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.ChosenId, "P3");
    EXPECT_EQ(testsupport::ReadFile(data_.path() + "/cache"), "x");
}

TEST_F(CheckUserlist, AUserIdFromTheServiceStaysInsideTheUsersFolder)
{
    // Joined on unchanged, this id would turn cache/users/../../x into x directly in the data
    // folder, outside the users' folders.
    SetUser("../../x");
    TfrmComdocCheckUserlist dialog;
    dialog.SetRoot("CO1", "演示公司");
    dialog.show();
    testsupport::ModalDriver driver;
    driver.AnswerWith<TfrmAddMember>([](TfrmAddMember& picker) { ChooseZhangSan(picker); });
    QTest::mouseClick(dialog.Frame()->ChooseButton(), Qt::LeftButton);
    const QString path = dialog.Frame()->HistoryPath();
    EXPECT_TRUE(path.startsWith(data_.path() + "/cache/users/")) << path.toStdString();
    EXPECT_FALSE(path.contains("..")) << path.toStdString();
    EXPECT_TRUE(QFile::exists(path));
    // An entry beside "cache" would mean that something was written further up than the history
    // belongs.
    EXPECT_EQ(QDir(data_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"cache"});
}

TEST(CheckSelBox, TheChoiceToEndIsMadeAtTheStart)
{
    for (const bool passOn : {false, true}) {
        TfrmComdocCheckSelBox box;
        box.show();
        EXPECT_EQ(box.TitleLabel()->text(), LoadResText(105));
        // The title is the program's name: the description says what is asked.
        EXPECT_EQ(box.accessibleDescription(), LoadResText(5423));
        EXPECT_TRUE(box.EndChoice()->isChecked());
        // The click goes near the left edge because the middle of a wide radio button can lie past
        // its caption, where a click may not count.
        if (passOn)
            QTest::mouseClick(box.PassOnChoice(), Qt::LeftButton, {}, QPoint(8, box.PassOnChoice()->height() / 2));
        QTest::mouseClick(box.OkButton(), Qt::LeftButton);
        EXPECT_EQ(box.result(), 1);
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.IsPassToOther(), passOn);
    }
}

}  // namespace
