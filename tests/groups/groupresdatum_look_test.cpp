// How the resource list and its inline pane look in every language: painted rows with their
// ticks, hover and selection colours, header captions whole, tiles where they belong.
#include "core/picture/picture.h"
#include "core/text/outsidetext.h"
#include "groups/resources/groupresdatum.h"
#include "groups/resources/resourcekinds.h"
#include "groups/resources/resourcelistmodel.h"
#include "groups/resources/resourcetile.h"
#include "groups/resources/showgroupsainfo.h"
#include "shell/base/imagebutton.h"
#include "tests/common/languagescope.h"
#include "tests/common/rowfocus.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/groups/resourcestandin.h"

#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace resourcekind;
using testsupport::ColourShare;

class ResourceLook : public StandinFixture {
protected:
    // Keeps what the user would have been asked. The list test ends by requiring that nothing was,
    // so a message raised while loading fails the test instead of passing unseen.
    testsupport::ScriptedPrompter prompter;
};

TEST_F(ResourceLook, TilesSitInThreeOverlappingColumns)
{
    auto detail = std::make_unique<tagGroupGetResourceInfoParam>();
    detail->title = QStringLiteral("标题");
    detail->attachfiles = QList<tagGroupFileInfoParam>{
        {"A", "a.pdf"}, {"B", "b.docx"}, {"C", "noext"}, {"D", QStringLiteral("一个非常非常非常长的文件名字.xlsx")}};
    // The pane is never shown in this test, so the checks below cannot use isVisible, which would
    // be false for every child. isVisibleTo tells whether a button would appear if the pane did.
    TfrmShowGroupSAInfo pane;
    pane.SetDetail(std::move(detail));
    ASSERT_EQ(pane.LiveTiles().size(), 4);
    // A tile is 202 wide, so the second one covers x 210 to 411 and the third starts at 400: they
    // overlap by 12 pixels. The fourth file wraps to a new row 55 pixels lower, which leaves 3
    // pixels under a tile 52 high.
    const QPoint expected[] = {{5, 5}, {210, 5}, {400, 5}, {5, 60}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pane.TileAt(i)->pos(), expected[i]) << i;
        EXPECT_EQ(pane.TileAt(i)->size(), QSize(202, 52));
        EXPECT_FALSE(pane.TileAt(i)->ActionButton()->isVisibleTo(&pane)) << "hidden until a download";
    }
    QLabel* longName = pane.TileAt(3)->NameLabel();
    EXPECT_TRUE(longName->text().endsWith("...")) << longName->text().toStdString();
    // The text is measured after it was cut, in the label's own font, so the three dots count
    // towards the 100 pixels.
    EXPECT_LE(QFontMetrics(longName->font()).horizontalAdvance(longName->text()), 100);
    EXPECT_EQ(longName->toolTip(), QStringLiteral("一个非常非常非常长的文件名字.xlsx"));
    EXPECT_EQ(pane.TileAt(0)->Picture()->property("skinName").toString(), FileTypeIconName("a.pdf"));

    // A pane without a detail stays as it was.
    pane.SetDetail(nullptr);
    EXPECT_EQ(pane.LiveTiles().size(), 4);
}

// Once the attachments need more rows than the strip shows, its scroll bar comes up beside the
// tiles: the third column stays whole at the pane's own width, in every language and font size.
TEST_F(ResourceLook, TheLastColumnStaysWholeBesideTheScrollBar)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        auto detail = std::make_unique<tagGroupGetResourceInfoParam>();
        detail->title = QStringLiteral("标题");
        QList<tagGroupFileInfoParam> files;
        // Nine files in three columns make three rows, enough to bring up the scroll bar that
        // narrows the viewport.
        for (int i = 0; i < 9; ++i)
            files.append({QStringLiteral("R%1").arg(i), QStringLiteral("file%1.pdf").arg(i)});
        detail->attachfiles = files;
        TfrmShowGroupSAInfo pane;
        pane.resize(670, 529);
        pane.show();
        pane.SetDetail(std::move(detail));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
        const auto* strip = pane.findChild<QScrollArea*>();
        ASSERT_TRUE(strip->verticalScrollBar()->isVisible()) << "three rows need the bar";
        const QWidget* viewport = strip->viewport();
        // Indexes 2, 5 and 8 are the tiles of the third column, the ones nearest to the scroll
        // bar.
        for (int i = 2; i < 9; i += 3) {
            const TResourceTile* tile = pane.TileAt(i);
            ASSERT_TRUE(tile) << i;
            // Both rectangles are in viewport coordinates, and QRect::right() is the last pixel
            // inside, so equal values mean that the tile just fits.
            const QRect seen(tile->mapTo(viewport, QPoint(0, 0)), tile->size());
            EXPECT_LE(seen.right(), viewport->rect().right())
                << language.toStdString() << " tile " << i << " cut by " << seen.right() - viewport->rect().right();
        }
        // Scrolled down only after the measuring, so that the picture shows the last row.
        strip->verticalScrollBar()->setValue(strip->verticalScrollBar()->maximum());
        testsupport::Screenshot(pane, QStringLiteral("resource_three_rows_") + language);
    }
}

// A pane narrower than three columns (a small screen, a wide list beside it) lays its tiles in
// as many as the strip holds beside its scroll bar: no tile, and no name, runs under the bar or
// is cut at the strip's edge; a long name ends in an ellipsis with the whole name as its hint.
TEST_F(ResourceLook, ANarrowPaneCutsNoTileUnderTheScrollBar)
{
    const QString longName = QStringLiteral("第134号附件的名字很长很长很长.docx");
    const struct {
        int width;
        int columns;
    } cases[] = {{670, 3}, {560, 2}, {420, 1}};
    for (const auto [width, columns] : cases) {
        SCOPED_TRACE(width);
        auto detail = std::make_unique<tagGroupGetResourceInfoParam>();
        detail->title = QStringLiteral("标题");
        QList<tagGroupFileInfoParam> files;
        // Twelve files need 4, 6 or 12 rows at three, two or one column, so the bar is needed at
        // each of the widths.
        for (int i = 0; i < 12; ++i)
            files.append({QStringLiteral("R%1").arg(i), longName});
        detail->attachfiles = files;
        TfrmShowGroupSAInfo pane;
        pane.resize(width, 529);
        pane.show();
        pane.SetDetail(std::move(detail));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
        const auto* strip = pane.findChild<QScrollArea*>();
        ASSERT_TRUE(strip->verticalScrollBar()->isVisible()) << "the rows need the bar";
        const QWidget* viewport = strip->viewport();
        // The scroll bar is not a child of the viewport. Bar and names are therefore both mapped
        // to the pane, where their rectangles can be compared.
        const QRect bar(strip->verticalScrollBar()->mapTo(&pane, QPoint(0, 0)), strip->verticalScrollBar()->size());
        // With no tiles the loop below would check nothing and pass.
        ASSERT_FALSE(pane.LiveTiles().isEmpty());
        for (const TResourceTile* tile : pane.LiveTiles()) {
            const QRect seen(tile->mapTo(viewport, QPoint(0, 0)), tile->size());
            EXPECT_LE(seen.right(), viewport->rect().right()) << "cut by " << seen.right() - viewport->rect().right();
            const QLabel* name = tile->NameLabel();
            const QRect nameOnPane(name->mapTo(&pane, QPoint(0, 0)), name->size());
            EXPECT_FALSE(nameOnPane.intersects(bar)) << "a name under the scroll bar";
            EXPECT_TRUE(name->text().endsWith(QStringLiteral("..."))) << name->text().toStdString();
            EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width());
            EXPECT_EQ(name->toolTip(), longName);
        }
        EXPECT_EQ(pane.Columns(), columns);
        testsupport::Screenshot(pane, QStringLiteral("resource_narrow_%1").arg(width));
    }
}

TEST_F(ResourceLook, ALongTitleAndSenderAreCut)
{
    auto detail = std::make_unique<tagGroupGetResourceInfoParam>();
    detail->title = QString(100'000, u'标');
    detail->sendname = QString(100'000, u'张');
    TfrmShowGroupSAInfo pane;
    // SetDetail takes ownership of what it gets, so each pane receives a copy and the local detail
    // stays whole for the language loop.
    pane.SetDetail(std::make_unique<tagGroupGetResourceInfoParam>(*detail));
    EXPECT_LE(pane.TitleLabel()->text().size(), kShownNameLimit + 1);
    // A label that asked for the full width of its text would push this hint far beyond 640, the
    // width the panes below are given.
    EXPECT_LT(pane.minimumSizeHint().width(), 640) << "the pane takes no width from the title or the sender";

    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfrmShowGroupSAInfo shown;
        shown.resize(640, 300);
        shown.SetDetail(std::make_unique<tagGroupGetResourceInfoParam>(*detail));
        testsupport::Screenshot(shown, QStringLiteral("resource_long_title_") + language);
    }
}

TEST_F(ResourceLook, TheListAndItsPaneInEveryLanguage)
{
    // Five shares with four attachments each: the row count waited for and the tile count checked
    // at the end both follow from these numbers.
    SeedResources(standin, 5, kShare, 4);
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        TfmGroupResdatum frame;
        tagEnumGroupParam group;
        group.groupid = "G1";
        // A level other than 0 in an ordinary group brings the check boxes, without which the
        // click below could tick nothing.
        group.memlevel = 10;
        frame.resize(1012, 628);
        frame.show();
        frame.SetGroup(group, kShare, kOwnerGroup);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame.Rows()->rowCount() == 5; }, 10000));
        QWidget* viewport = frame.ResourceList()->viewport();
        // The click 40 pixels beside the title ticks row 1 without opening it, and the last move
        // makes row 2 the hot one. One picture then holds a ticked row, a hot row and an untouched
        // row 3.
        QTest::mouseClick(viewport, Qt::LeftButton, {},
                          {frame.TitleRect(1).right() + 40, frame.TitleRect(1).center().y()});
        QTest::mouseMove(viewport, {viewport->width() - 5, viewport->height() - 5});
        QTest::mouseMove(viewport, frame.TitleRect(2).center());
        ASSERT_EQ(frame.Look().hot.row(), 2);

        const QImage list = testsupport::Screenshot(frame, "groupresdatum_list_" + language);
        for (int n = 0; n < 3; ++n) {
            QLabel* caption = frame.HeaderLabel(n);
            // A caption narrower than its size hint would be clipped in this language.
            EXPECT_GE(caption->width(), caption->sizeHint().width()) << n;
        }
        // The hot row is light blue; the row below white with its grey bottom line.
        const QPoint listAt = frame.ResourceList()->mapTo(&frame, QPoint(0, 0));
        // visualRect answers in viewport coordinates, and adding the list's place in the frame
        // turns them into picture coordinates. This holds as long as the viewport starts at the
        // list's own corner.
        const QRect hot = frame.ResourceList()->visualRect(frame.Rows()->index(2)).translated(listAt);
        // The measured strip begins 600 pixels into the row and leaves out 2 pixels above and
        // below, which keeps the grey bottom line out of the share.
        EXPECT_GT(ColourShare(list, hot.adjusted(600, 2, -20, -2), QColor(235, 245, 255)), 0.9)
            << testsupport::PixelText(list, hot.center()).toStdString();
        const QRect plain = frame.ResourceList()->visualRect(frame.Rows()->index(3)).translated(listAt);
        EXPECT_GT(ColourShare(list, plain.adjusted(600, 2, -20, -2), Qt::white), 0.9);
        EXPECT_GT(ColourShare(list, QRect(plain.left(), plain.bottom(), plain.width(), 1), QColor(224, 228, 237)), 0.9);
        // The ticked row shows the pressed check picture, the others the plain one.
        const QRect tick1 =
            QRect(18, 0, 14, 14)
                .translated(frame.ResourceList()->visualRect(frame.Rows()->index(1)).translated(listAt).topLeft()
                            + QPoint(0, 13));
        // Rows 1 and 3 are compared because neither is hot: their backgrounds match, so a
        // difference within the 14 by 14 square comes from the tick alone.
        const QRect tick3 = QRect(18, 0, 14, 14).translated(plain.topLeft() + QPoint(0, 13));
        EXPECT_NE(list.copy(tick1), list.copy(tick3));

        QTest::mouseClick(viewport, Qt::LeftButton, {}, frame.TitleRect(0).center());
        ASSERT_NE(frame.PaneOf("R01"), nullptr);
        const QImage docked = testsupport::Screenshot(frame, "groupresdatum_pane_" + language);
        EXPECT_EQ(frame.ListArea()->width(), 390);
        TfrmShowGroupSAInfo* pane = frame.PaneOf("R01");
        ASSERT_EQ(pane->LiveTiles().size(), 4);
        const QPoint tileAt = pane->TileAt(1)->mapTo(&frame, QPoint(0, 0));
        // Half is enough here, since the tile's icon and name cover part of its white ground.
        EXPECT_GT(ColourShare(docked, QRect(tileAt, QSize(202, 52)), Qt::white), 0.5);
        EXPECT_TRUE(pane->TimeLabel()->text().endsWith(IsolatedName(QStringLiteral("演示用户"))));
        EXPECT_TRUE(prompter.asked.empty());
    }
}

TEST_F(ResourceLook, TheCurrentRowShowsTheFocusMarkOnlyByKeyboard)
{
    SeedResources(standin, 5, kShare, 4);
    TfmGroupResdatum frame;
    tagEnumGroupParam group;
    group.groupid = "G1";
    group.memlevel = 10;
    frame.resize(1012, 628);
    frame.show();
    frame.SetGroup(group, kShare, kOwnerGroup);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.Rows()->rowCount() == 5; }, 10000));
    // The helper answers with a text that tells what is wrong, and with an empty one when the mark
    // is right, so a failure prints its reason.
    EXPECT_EQ(testsupport::RowFocusMarkFault(frame.ResourceList()).toStdString(), "");
}

}  // namespace
