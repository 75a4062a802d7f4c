// The folder picker against the stand-in: marking and opening folders, the enabled state of
// "确定", the folder the dialog returns and an empty folder's status.
#include "company/clientpool/clientnodemodel.h"
#include "company/clientpool/movefolder.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "tests/company/companyfixture.h"

#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class FolderPicker : public CompanyFixture {
protected:
    QStringList Rows(const TfmMovefolder& picker) const
    {
        QStringList out;
        // Each row becomes its name and its subfolder count, as in "重点客户 2", so one comparison
        // checks names, order and counts.
        for (int r = 0; r < picker.Model()->Count(); ++r)
            out << picker.Model()->Node(r)->Name() + " " + QString::number(picker.Model()->Node(r)->entry.subcount);
        return out;
    }
};

TEST_F(FolderPicker, LoadsTheTopLevelByItsTimerAndCountsTheRows)
{
    TfmMovefolder picker;
    // Has to be set before the timer fires, as the load sends it with the request.
    picker.CompanyId = "CO1";
    picker.show();
    EXPECT_TRUE(Bodies("enumclient").isEmpty());
    // Showing the picker sends nothing by itself; the wait runs the event loop so that the timer
    // can fire.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Bodies("enumclient").size() == 1; }, 5000));
    // The top level is asked without any pclientid, which is why it reads as an empty string in
    // the lists of requests below.
    EXPECT_EQ(Bodies("enumclient")[0], (QJsonObject{{"companyid", "CO1"}}));
    EXPECT_EQ(Rows(picker), QStringList{"重点客户 2"});
    // Counts the rows on this level, not the 2 folders inside the one shown.
    EXPECT_EQ(picker.StatusLabel()->text(), "1项");
    EXPECT_FALSE(picker.OkButton()->TLEnabled());
    EXPECT_FALSE(picker.BackArrow()->isEnabled());
}

TEST_F(FolderPicker, AMarkEnablesOkAndOpeningAFolderDisablesItAgain)
{
    TfmMovefolder picker;
    // Stopped before the picker is shown, so that the Reset below is the only load of the top
    // level and the count of requests stays exact.
    picker.ResetTimer()->stop();
    picker.CompanyId = "CO1";
    picker.resize(885, 460);
    picker.show();
    picker.Reset();
    // The view may put off its layout; doing it now makes the rectangles below match the rows just
    // loaded.
    picker.FolderList()->doItemsLayout();
    auto rowRect = [&](int row) { return picker.FolderList()->visualRect(picker.Model()->index(row)); };
    // A point in the row but 15 pixels past the name's end: a click there marks the folder, while
    // one on the name opens it.
    auto beside = [&](int row) {
        const QRect n = picker.NameRectOf(row);
        return QPoint(n.right() + 15, n.center().y());
    };
    EXPECT_EQ(picker.NameRectOf(0).left(), rowRect(0).left() + 94);

    enum Act { kClick, kDouble };
    const struct {
        const char* name;
        Act act;
        // A function rather than a point, because the rectangles are known only when the step
        // runs, after earlier steps have changed the rows.
        std::function<QPoint()> at;
        bool ok;
        QString marked;  // the marked folder's id
        QStringList rows;
        QString status;
    } steps[] = {
        {"a click beside the name marks and enables",
         kClick,
         [&] { return beside(0); },
         true,
         "K1",
         {"重点客户 2"},
         "1项"},
        {"a click below the rows unmarks and disables",
         kClick,
         [&] { return QPoint(200, rowRect(0).bottom() + 50); },
         false,
         "",
         {"重点客户 2"},
         "1项"},
        {"a double click on the radio mark opens nothing",
         kDouble,
         [&] { return QPoint(25, rowRect(0).center().y()); },
         false,
         "",
         {"重点客户 2"},
         "1项"},
        {"a click on the name opens the folder, ok stays off",
         kClick,
         [&] { return picker.NameRectOf(0).center(); },
         false,
         "",
         {"杭州 1", "批量客户 0"},
         "2项"},
        {"marking the second folder", kClick, [&] { return beside(1); }, true, "K3", {"杭州 1", "批量客户 0"}, "2项"},
        {"a click on a marked row keeps it marked",
         kClick,
         [&] { return beside(1); },
         true,
         "K3",
         {"杭州 1", "批量客户 0"},
         "2项"},
        {"a double click on a name opens nothing",
         kDouble,
         [&] { return picker.NameRectOf(0).center(); },
         true,
         "K3",
         {"杭州 1", "批量客户 0"},
         "2项"},
        {"a double click beside a name opens it", kDouble, [&] { return beside(0); }, false, "", {"西湖区 0"}, "1项"},
        {"an empty folder", kClick, [&] { return picker.NameRectOf(0).center(); }, false, "", {}, "0项"},
    };
    // The steps share one picker and each starts from what the last one left, so their order
    // matters: K3 can be marked only after K1 has been opened.
    for (const auto& s : steps) {
        picker.FolderList()->doItemsLayout();
        const QPoint at = s.at();
        if (s.act == kClick)
            picker.ListClick(at);
        else
            picker.ListDblClick(at);
        // The handlers are called directly, so a kDouble step tests the double click alone,
        // without the press and release Qt delivers ahead of it.
        EXPECT_EQ(picker.OkButton()->TLEnabled(), s.ok) << s.name;
        EXPECT_EQ(picker.GetCheckedFolderId(), s.marked) << s.name;
        EXPECT_EQ(Rows(picker), s.rows) << s.name;
        EXPECT_EQ(picker.StatusLabel()->text(), s.status) << s.name;
    }
    const QList<QJsonObject> asked = Bodies("enumclient");
    // Nine steps but four requests: the top level, K1, K2 and K4. Marking, and double clicks on a
    // name or a radio mark, ask nothing.
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked[1]["pclientid"].toString(), "K1");
    EXPECT_EQ(asked[3]["pclientid"].toString(), "K4");
}

TEST_F(FolderPicker, TheDialogReturnsTheMarkedFolderOnOkAndCancelsOnClose)
{
    TfrmMovefolder dialog(nullptr, "CO1");
    EXPECT_EQ(dialog.TitleLabel()->text(), LoadResText(780));
    dialog.show();
    // Wider than the test screen (800 x 600): the dialog takes the screen, and its content fills
    // the view and scrolls what the view cannot hold.
    EXPECT_TRUE(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
    ASSERT_NE(dialog.ContentScroll(), nullptr);
    const QSize view = dialog.ContentScroll()->viewport()->size();
    // The content may be larger than the view and scroll, but never smaller, which would leave a
    // bare edge.
    EXPECT_GE(dialog.ContentArea()->width(), view.width());
    EXPECT_GE(dialog.ContentArea()->height(), view.height());
    // The picker's timer runs here, and a click before its row has arrived would mark nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Picker()->Model()->Count() == 1; }, 5000));
    dialog.Picker()->FolderList()->doItemsLayout();
    const QRect name = dialog.Picker()->NameRectOf(0);
    dialog.Picker()->ListClick(QPoint(name.right() + 10, name.center().y()));
    QTest::mouseClick(dialog.Picker()->OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.GetFolderId(), "K1");

    TfrmMovefolder closed(nullptr, "CO1");
    closed.show();
    closed.close();
    // Closing gives 2 and not 0, so a caller has to compare with 1, the result of OK, rather than
    // test for non-zero.
    EXPECT_EQ(closed.result(), 2);
    EXPECT_TRUE(closed.GetFolderId().isEmpty());
}

TEST_F(FolderPicker, AnEmptyFolderIsAskedOnce)
{
    TfmMovefolder picker;
    picker.ResetTimer()->stop();
    picker.CompanyId = "CO1";
    picker.resize(885, 460);
    picker.show();
    picker.Reset();
    for (const char* name : {"重点客户", "杭州", "西湖区"}) {
        picker.FolderList()->doItemsLayout();
        ASSERT_GT(picker.Model()->Count(), 0) << name;
        // Checks the level before going deeper, so a wrong folder fails here by name and not later
        // in the list of requests.
        ASSERT_EQ(picker.Model()->Node(0)->Name(), name);
        picker.ListClick(picker.NameRectOf(0).center());
    }
    ASSERT_EQ(picker.StatusLabel()->text(), "0项");
    // Back and forward twice: the walk shows the empty folder two more times and ends on it.
    for (TImageButton* arrow : {picker.BackArrow(), picker.ForwardArrow(), picker.BackArrow(), picker.ForwardArrow()})
        QTest::mouseClick(arrow, Qt::LeftButton);
    EXPECT_EQ(Rows(picker), QStringList{});
    EXPECT_EQ(picker.StatusLabel()->text(), "0项");
    QStringList asked;
    for (const QJsonObject& b : Bodies("enumclient"))
        asked << b["pclientid"].toString();
    // One request a level, and none for the arrows. An empty folder has to be remembered as
    // loaded; taking no rows for "not loaded yet" would ask for K4 again.
    EXPECT_EQ(asked, (QStringList{"", "K1", "K2", "K4"}));
}

TEST_F(FolderPicker, AFailedLoadShowsNoRowsAndIsAskedAgain)
{
    // Refuses one request only; the next is answered normally.
    standin.Script("enumclient", R"({"returnCode":-2501})");
    TfmMovefolder picker;
    picker.ResetTimer()->stop();
    picker.CompanyId = "CO1";
    picker.show();
    picker.Reset();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(picker.Model()->Count(), 0);
    EXPECT_EQ(picker.StatusLabel()->text(), "0项");
    QTest::mouseClick(picker.RefreshButton(), Qt::LeftButton);
    // The failed load is not kept as an empty folder: Refresh sends a second request, and its row
    // appears.
    EXPECT_EQ(Bodies("enumclient").size(), 2);
    EXPECT_EQ(picker.Model()->Count(), 1);
}

}  // namespace
