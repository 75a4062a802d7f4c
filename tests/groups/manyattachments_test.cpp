// A resource with thousands of attachments beside the group's list: the pane makes controls
// for the rows in view only, Tab walks the list, the detail and its attachments in order and
// on past the rows first in view, and clicks given while a detail is fetched open it once.
#include "groups/resources/groupresdatum.h"
#include "groups/resources/resourcedetail.h"
#include "groups/resources/resourcekinds.h"
#include "groups/resources/resourcelistmodel.h"
#include "groups/resources/resourcetile.h"
#include "groups/resources/showgroupsainfo.h"
#include "shell/waitbox/runoperation.h"
#include "tests/common/joiningrunner.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/taborder.h"
#include "tests/common/whenup.h"
#include "tests/groups/resourcestandin.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace resourcekind;

class ManyAttachments : public StandinFixture {
protected:
    void Open(int attachments)
    {
        SeedResources(standin, 3, kNotice, attachments);
        tagEnumGroupParam group;
        group.groupid = QStringLiteral("G1");
        group.memlevel = 10;
        frame.show();
        frame.SetGroup(group, kNotice, kOwnerGroup);
        ASSERT_TRUE(QTest::qWaitFor([this] { return frame.Rows()->rowCount() == 3; }, 10000));
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }
    void ClickTitle(int row)
    {
        QTest::mouseClick(frame.ResourceList()->viewport(), Qt::LeftButton, {}, frame.TitleRect(row).center());
    }
    QStringList Fetched() const
    {
        QStringList ids;
        for (const QJsonObject& body : Bodies("getdatuminfo"))
            ids << body["datumid"].toString();
        return ids;
    }

    testsupport::ScriptedPrompter prompter;
    TfmGroupResdatum frame;
};

// Opening is paid for what shows: the tiles of the rows in view and the row after them, and
// as many stops in the window's Tab chain, whatever the number of attachments.
TEST_F(ManyAttachments, ANoticeWithThousandsOfAttachmentsMakesTheTilesInViewOnly)
{
    Open(3000);
    ClickTitle(0);
    TfrmShowGroupSAInfo* pane = frame.PaneOf("R01");
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->Detail()->attachfiles);
    EXPECT_EQ(pane->Detail()->attachfiles->size(), 3000);
    const QList<TResourceTile*> made = pane->findChildren<TResourceTile*>();
    EXPECT_GE(made.size(), 6);
    EXPECT_LE(made.size(), 15);
    EXPECT_LE(testsupport::TabChain(&frame).size(), 40);
    for (TResourceTile* tile : made) {
        const QList<tagGroupFileInfoParam>& files = *pane->Detail()->attachfiles;
        const auto at = std::find_if(files.begin(), files.end(),
                                     [tile](const tagGroupFileInfoParam& f) { return f.resid == tile->File().resid; });
        const int index = int(at - files.begin());
        EXPECT_EQ(tile->pos(), TfrmShowGroupSAInfo::TilePos(index, pane->Columns())) << index;
    }
}

// Tab from the list goes into the text, then through every attachment as they stand, and only
// then on to the pager below both.
TEST_F(ManyAttachments, TabFromTheListWalksTheDetailInTheListsOrder)
{
    Open(5);
    frame.ResourceList()->setFocus(Qt::TabFocusReason);
    frame.ResourceList()->setCurrentIndex(frame.Rows()->index(0, 0));
    QTest::keyClick(frame.ResourceList(), Qt::Key_Return);
    TfrmShowGroupSAInfo* pane = frame.PaneOf("R01");
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), frame.ResourceList());

    QList<QWidget*> expected{pane->Body()};
    for (int i = 0; i < 5; ++i)
        expected << pane->TileAt(i);
    for (QWidget* stop : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), stop) << QApplication::focusWidget()->metaObject()->className() << " "
                                                     << QApplication::focusWidget()->accessibleName().toStdString();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* after = QApplication::focusWidget();
    EXPECT_FALSE(pane->isAncestorOf(after)) << after->metaObject()->className();
    EXPECT_NE(after, frame.ResourceList());
}

// Tab and the arrows go on past the rows first in view: the strip scrolls to each tile as it
// takes the focus, the tiles far above are let go, and Shift+Tab comes back the same way.
TEST_F(ManyAttachments, TabAndArrowsGoOnPastTheRowsFirstInView)
{
    auto detail = std::make_unique<tagGroupGetResourceInfoParam>();
    detail->title = QStringLiteral("附件很多");
    detail->attachfiles.emplace();
    for (int i = 0; i < 3000; ++i)
        detail->attachfiles->append({QStringLiteral("F%1").arg(i), QStringLiteral("file%1.docx").arg(i)});
    TfrmShowGroupSAInfo pane;
    pane.SetDetail(std::move(detail));
    pane.show();
    pane.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
    EXPECT_EQ(pane.TileCount(), 3000);
    const auto* strip = pane.findChild<QScrollArea*>();
    ASSERT_NE(strip, nullptr);
    // Whole from top to bottom in the strip.
    const auto inView = [strip](QWidget* tile) {
        const int top = tile->mapTo(strip->viewport(), QPoint(0, 0)).y();
        return top >= 0 && top + tile->height() <= strip->viewport()->height();
    };

    pane.TileAt(0)->setFocus(Qt::TabFocusReason);
    for (int i = 1; i <= 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(pane.TileAt(i), nullptr) << i;
        ASSERT_EQ(QApplication::focusWidget(), pane.TileAt(i)) << i;
        ASSERT_TRUE(inView(pane.TileAt(i))) << i;
    }
    EXPECT_EQ(pane.TileAt(0), nullptr) << "a tile far above is let go";
    // A tile made on the way is painted with its name where it stands.
    const QImage seen = testsupport::Screenshot(pane, QStringLiteral("manyattachments_tile40"));
    const QRect name(pane.TileAt(40)->NameLabel()->mapTo(&pane, QPoint(0, 0)), pane.TileAt(40)->NameLabel()->size());
    EXPECT_GT(testsupport::ColourShare(seen, name, Qt::black, 80), 0.01);
    EXPECT_LE(pane.LiveTiles().size(), 15);
    QTest::keyClick(pane.TileAt(40), Qt::Key_Right);
    ASSERT_EQ(QApplication::focusWidget(), pane.TileAt(41));
    for (int i = 40; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_NE(pane.TileAt(i), nullptr) << i;
        ASSERT_EQ(QApplication::focusWidget(), pane.TileAt(i)) << i;
    }

    // Scrolled away by the bar, the focused tile stays; the last row is made when it shows.
    strip->verticalScrollBar()->setValue(strip->verticalScrollBar()->maximum());
    EXPECT_EQ(QApplication::focusWidget(), pane.TileAt(0));
    ASSERT_NE(pane.TileAt(2999), nullptr);
    EXPECT_EQ(pane.TileAt(2999)->pos(), TfrmShowGroupSAInfo::TilePos(2999));
    EXPECT_TRUE(inView(pane.TileAt(2999)));
    EXPECT_EQ(pane.TileAt(2999)->accessibleName(), QStringLiteral("file2999.docx"));
}

// Clicks given while a detail is fetched come to the list once the fetch is over: those on the
// same title are that one open, not a fetch each; one on another title opens that one after.
TEST_F(ManyAttachments, ClicksGivenWhileADetailIsFetchedOpenItOnce)
{
    Open(2);
    testsupport::JoiningOperationRunner threads;
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "getdatuminfo"}, {"delay", 0.2}}));
    ASSERT_LT(200, kWaitBoxDelayMs) << "the clicks must come before the wait box shows";
    bool clicked = false;
    QTimer::singleShot(50, &frame, [&] {
        ClickTitle(0);
        ClickTitle(0);
        ClickTitle(1);
        clicked = true;
    });
    ClickTitle(0);
    ASSERT_TRUE(clicked);
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    threads.WaitAll();
    EXPECT_EQ(Fetched(), (QStringList{"R01", "R02"}));
    EXPECT_EQ(frame.DetailArea()->currentWidget(), frame.PaneOf("R02"));
    EXPECT_EQ(frame.DetailArea()->count(), 2);

    // Once the open is over, a click on the same title fetches it again.
    ClickTitle(0);
    threads.WaitAll();
    EXPECT_EQ(Fetched(), (QStringList{"R01", "R02", "R01"}));
    EXPECT_EQ(frame.DetailArea()->currentWidget(), frame.PaneOf("R01"));
}

// A click on another title given while the detail dialog's resource is fetched stays from the
// list behind that dialog: no fetch and no pane of its own comes up behind it.
TEST_F(ManyAttachments, AClickGivenWhileTheDetailDialogsResourceIsFetchedStaysBehindIt)
{
    Open(2);
    testsupport::JoiningOperationRunner threads;
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "getdatuminfo"}, {"delay", 0.2}}));
    frame.ResourceList()->setCurrentIndex(frame.Rows()->index(0, 0));
    QTimer::singleShot(50, &frame, [&] { ClickTitle(1); });
    QStringList fetchedWhileUp;
    int panesWhileUp = -1;
    testsupport::WhenUp<TfrmResourceDetail>([&](TfrmResourceDetail& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            for (int turn = 0; turn < 5; ++turn)
                QCoreApplication::processEvents();
            threads.WaitAll();
            fetchedWhileUp = Fetched();
            panesWhileUp = frame.DetailArea()->count();
            dialog.done(2);
        });
    });
    frame.ViewDetailClick();
    EXPECT_EQ(fetchedWhileUp, QStringList{"R01"});
    EXPECT_EQ(panesWhileUp, 0);
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    threads.WaitAll();
    EXPECT_EQ(Fetched(), QStringList{"R01"});
    EXPECT_EQ(frame.DetailArea()->count(), 0);
}

}  // namespace
