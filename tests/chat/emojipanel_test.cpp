/*
 * Drives an emoji panel with synthetic mouse, keyboard, wheel and accessibility events and checks
 * its tabs, hover frame, scrolling, painted pixels and the keys it hands over. A click runs from
 * the sheet, through its Picked signal, to the panel's OnPicked callback, which the fixture points
 * at a list of keys. The emoji tables are shared by the whole process and have to be set before a
 * panel is built, so the fixture loads them first and a test that replaces them loads them again
 * at its end. Mouse positions are given as column and row of the sheet, not of the visible part,
 * so a cell can be hit wherever the view is scrolled.
 */
#include "chat/emoji/emojidict.h"
#include "chat/emojipanel/emojipanel.h"
#include "chat/emojipanel/emojisheet.h"
#include "core/text/fillliteral.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "tests/common/languagescope.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kEmojiPanelCell = TEmojiSheet::kCell;

QPoint CellCentre(int column, int row)
{
    // With the 32-pixel cells that the expected sheet sizes come to, column 4 of row 12 gives
    // (144, 400). The middle is used so that rounding at a cell's edge cannot put the pointer in
    // its neighbour.
    return {column * kEmojiPanelCell + kEmojiPanelCell / 2, row * kEmojiPanelCell + kEmojiPanelCell / 2};
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::NoButton)
{
    // Qt reports in buttons() what is still held after the event, so only a press carries the
    // button there; a release names it in button() alone, and a move has none in either.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Hover(TEmojiSheet* sheet, int column, int row)
{
    SendMouse(sheet, QEvent::MouseMove, CellCentre(column, row));
}

void Click(TEmojiSheet* sheet, int column, int row)
{
    // A real mouse moves onto a cell before it presses, so the sheet gets the move first and has
    // its hover cell set when the press comes.
    Hover(sheet, column, row);
    SendMouse(sheet, QEvent::MouseButtonPress, CellCentre(column, row), Qt::LeftButton);
    SendMouse(sheet, QEvent::MouseButtonRelease, CellCentre(column, row), Qt::LeftButton);
}

void Wheel(QWidget* target, int deltaY)
{
    // The pixel delta is left null, so only the angle counts. One notch is 120, and a negative
    // value scrolls down.
    QWheelEvent e(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, deltaY), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

class EmojiPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a panel
        // built from missing tables.
        ASSERT_TRUE(tables.loaded);
        panel.OnPicked = [this](const QString& key) { keys.append(key); };
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    // Runs after every test, failed ones too, so the next one finds the full tables.
    void TearDown() override { LoadEmojiTables(); }

    // The dictionary is loaded before the panel is made.
    struct Tables {
        // Members are initialised in the order they are declared, so this runs before the
        // constructor of panel below. Moved after it, the panel would be built from whatever
        // tables were there before.
        bool loaded = LoadEmojiTables();
    } tables;
    TfmEmojiPanel panel;
    QStringList keys;
};

TEST_F(EmojiPanelTest, BuildsFiveTabsAndStartsOnPeople)
{
    EXPECT_EQ(panel.size(), QSize(382, 96));
    ASSERT_EQ(panel.Tabs().size(), 5);
    const int counts[] = {185, 233, 116, 100, 208};
    // Heights are whole rows of 15 pictures, rounded up: 185 pictures need 13 rows, 13 * 32 = 416,
    // and 100 need 7 rows, 224. The width stays 15 * 32 = 480.
    const QSize sheets[] = {{480, 416}, {480, 512}, {480, 256}, {480, 224}, {480, 448}};
    const char* tabNames[] = {"PEOPLE", "OBJECTS", "NATURE", "PLACES", "SYMBOLS"};
    for (int i = 0; i < 5; ++i) {
        const tagEmojiTabParam& t = panel.Tabs()[i];
        EXPECT_EQ(t.Count, counts[i]);
        EXPECT_EQ(t.Keys, EmojiTables()[i]);
        EXPECT_EQ(t.SpriteName, QStringLiteral("IDP_PNG_EMOTIONPNG%1").arg(i + 1));
        EXPECT_EQ(t.NormalPicture, QStringLiteral("EMOJI_INDEX_%1").arg(tabNames[i]));
        EXPECT_EQ(t.PressedPicture, t.NormalPicture + "_PRESS");
        EXPECT_EQ(panel.TabImage(i)->geometry(), QRect(i * 60, 0, 60, 34));
        panel.TabImage(i)->click();
        EXPECT_EQ(panel.Sheet()->size(), sheets[i]) << i;
        EXPECT_EQ(panel.SelectedTabMark()->x(), i * 60);
        // All five images are looked at after each click, so the tab chosen before must have gone
        // back to its normal picture.
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(panel.TabImage(j)->ShownPicture(),
                      j == i ? panel.Tabs()[j].PressedPicture : panel.Tabs()[j].NormalPicture);
    }
    panel.ChooseTab(0);
    EXPECT_EQ(panel.SelectedTab(), 0);
}

TEST_F(EmojiPanelTest, HoverFrameOnlyOverPicturesAndClicksHandOverKeys)
{
    TEmojiSheet* sheet = panel.Sheet();
    // Emoticons: 185 pictures, so row 12 holds columns 0 to 4.
    Hover(sheet, 5, 12);
    // The cell under the pointer is tracked even where it holds no picture; only the frame is held
    // back. Row 12, column 5 is index 12 * 15 + 5 = 185, one past the last.
    EXPECT_EQ(sheet->HoverCell(), QPoint(5, 12));
    EXPECT_FALSE(sheet->HoverFrameVisible());
    Click(sheet, 5, 12);
    Click(sheet, 14, 12);
    EXPECT_TRUE(keys.isEmpty());

    Hover(sheet, 4, 12);
    EXPECT_TRUE(sheet->HoverFrameVisible());
    Click(sheet, 4, 12);
    Click(sheet, 0, 0);
    EXPECT_EQ(keys, QStringList({"2764", "1f600"}));

    // One sheet object serves all tabs, so the pointer taken at the start still holds after the
    // switch.
    panel.ChooseTab(4);
    keys.clear();
    // The index is row * 15 + column: these clicks reach 0, 12, 208 and 207. The third finds no
    // picture, which leaves three keys, the last one from the tab's last picture.
    Click(sheet, 0, 0);
    Click(sheet, 12, 0);
    Click(sheet, 13, 13);  // 208 pictures: index 208 is past the last
    Click(sheet, 12, 13);
    EXPECT_EQ(keys, QStringList({"0030_20e3", "0023_20e3", "3299"}));
}

TEST_F(EmojiPanelTest, TabReachesThePicturesWhichTheArrowsWalkAndEnterPicks)
{
    TEmojiSheet* sheet = panel.Sheet();
    // A widget has the keyboard focus only while its window is active, so the focus checks below
    // would fail without this wait.
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    // Taken before the sheet has the focus, to show later that the keyboard's cell is really
    // painted and not just remembered.
    const QImage rest = sheet->grab().toImage();
    panel.TabImage(4)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel.TabImage(4), Qt::Key_Tab);
    ASSERT_TRUE(sheet->hasFocus()) << "the box around the pictures hands its focus on";
    EXPECT_EQ(sheet->HoverCell(), QPoint(0, 0)) << "the keyboard starts on the first picture";
    EXPECT_NE(sheet->grab().toImage(), rest);

    QTest::keyClick(sheet, Qt::Key_Up);
    QTest::keyClick(sheet, Qt::Key_Left);
    EXPECT_EQ(sheet->HoverCell(), QPoint(0, 0)) << "no arrow leaves the pictures";
    QTest::keyClick(sheet, Qt::Key_Right);
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_EQ(keys, QStringList({EmojiTables()[0][1]}));

    // Emoticons: 185 pictures, so row 12 holds columns 0 to 4.
    QScrollBar* bar = panel.SheetScroll()->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    // The walk starts in column 1, so four steps right reach column 5. Of the 13 steps down only
    // 11 count: the twelfth would land on index 185, where there is no picture, and the current
    // cell stays put.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(sheet, Qt::Key_Right);
    for (int i = 0; i < 13; ++i)
        QTest::keyClick(sheet, Qt::Key_Down);
    EXPECT_EQ(sheet->HoverCell(), QPoint(5, 11)) << "column 5 has no picture in row 12";
    EXPECT_GT(bar->value(), 0) << "the current picture is scrolled into view";
    QTest::keyClick(sheet, Qt::Key_Left);
    QTest::keyClick(sheet, Qt::Key_Down);
    EXPECT_EQ(sheet->HoverCell(), QPoint(4, 12));
    QTest::keyClick(sheet, Qt::Key_Space);
    EXPECT_EQ(keys.last(), EmojiTables()[0][184]);
    // One key came from Return and one from Space; the arrows alone pick nothing.
    EXPECT_EQ(keys.size(), 2);
}

// A screen reader meets each picture of the sheet as an item named by its emoji's characters
// (which the reader speaks by name), in the user's language, where it is painted; the item the arrows are on is the focused one, and the reader
// is told when the arrows move.
TEST_F(EmojiPanelTest, AReaderMeetsEachPictureByItsEmoji)
{
    TEmojiSheet* sheet = panel.Sheet();
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        const testsupport::LanguageScope texts(language);
        for (int tab = 0; tab < panel.Tabs().size(); ++tab) {
            panel.ChooseTab(tab);
            const tagEmojiTabParam& shown = panel.Tabs()[tab];
            // Asked for again after every tab switch, since the number of children and their names
            // change with the tab.
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(sheet);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->role(), QAccessible::List);
            ASSERT_EQ(list->childCount(), shown.Count);
            // The first picture, one off both edges (16 is row 1, column 1) and the last. The
            // smallest tab has 100 pictures, so 16 exists in each.
            for (int i : {0, 16, shown.Count - 1}) {
                QAccessibleInterface* item = list->child(i);
                ASSERT_NE(item, nullptr);
                EXPECT_EQ(item->role(), QAccessible::ListItem);
                EXPECT_EQ(item->text(QAccessible::Name), FillLiteral(LoadResText(5211), {EmojiKeyText(shown.Keys[i])}));
                EXPECT_FALSE(item->text(QAccessible::Name).contains(shown.Keys[i])) << "no hex digits to read out";
                EXPECT_EQ(item->parent(), list);
                EXPECT_EQ(list->indexOfChild(item), i);
                // Accessible rectangles and childAt() work in screen coordinates, so the cell's
                // centre is mapped from the sheet. This holds for a cell that is scrolled out of
                // view as well.
                const QPoint centre =
                    sheet->mapToGlobal(CellCentre(i % TEmojiSheet::kColumns, i / TEmojiSheet::kColumns));
                EXPECT_TRUE(item->rect().contains(centre));
                EXPECT_EQ(list->childAt(centre.x(), centre.y()), item);
            }
        }
    }
    panel.ChooseTab(0);
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    sheet->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sheet, Qt::Key_Right);
    const QPoint first = sheet->HoverCell();
    QTest::keyClick(sheet, Qt::Key_Down);
    const int index = sheet->HoverCell().y() * TEmojiSheet::kColumns + sheet->HoverCell().x();
    // Down moves by one whole row, so the index grows by the number of columns. It is compared
    // with the cell before the key, whichever that was, and has to hold before the index is used
    // on the list.
    ASSERT_EQ(index, first.y() * TEmojiSheet::kColumns + first.x() + TEmojiSheet::kColumns);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(sheet);
    QAccessibleInterface* current = list->focusChild();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(list->indexOfChild(current), index);
    EXPECT_TRUE(current->state().focused);
    EXPECT_FALSE(list->child(index + 1)->state().focused);
}

TEST_F(EmojiPanelTest, ClickWithoutListenerIsHarmless)
{
    const auto listener = panel.OnPicked;
    // With no callback set the panel has nothing to call and must drop the key. The spy listens to
    // the sheet itself, which tells a dropped key from a click that never arrived.
    panel.OnPicked = nullptr;
    QSignalSpy picked(panel.Sheet(), &TEmojiSheet::Picked);
    Click(panel.Sheet(), 0, 0);
    ASSERT_EQ(picked.count(), 1) << "the click reached the sheet";
    EXPECT_TRUE(keys.isEmpty());
    // The panel goes on working once someone listens again.
    panel.OnPicked = listener;
    Click(panel.Sheet(), 1, 0);
    EXPECT_EQ(picked.count(), 2);
    EXPECT_EQ(keys.size(), 1);
}

TEST_F(EmojiPanelTest, TabSwitchKeepsTheScrollPosition)
{
    QScrollBar* bar = panel.SheetScroll()->verticalScrollBar();
    // A shorter range would clamp the 100 set below, and the comparisons after the tab switches
    // would then prove nothing.
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(100);
    QTest::mouseClick(panel.TabImage(2), Qt::LeftButton);
    EXPECT_EQ(panel.SelectedTab(), 2);
    EXPECT_EQ(panel.Sheet()->height(), 256);
    // The 116 pictures make 8 rows, 256 pixels, which in this low panel still leaves room to
    // scroll to 100. A sheet too short for the old position would have to clamp it.
    EXPECT_EQ(bar->value(), 100);
    QTest::mouseClick(panel.TabImage(1), Qt::LeftButton);
    EXPECT_EQ(panel.SelectedTab(), 1);
    EXPECT_EQ(bar->value(), 100);
    // On a platform that gives no window the focus there is nothing to check, so the second half
    // lets the test pass there.
    EXPECT_TRUE(panel.SheetScroll()->hasFocus() || !QApplication::focusWindow());
}

TEST_F(EmojiPanelTest, WheelScrollsOneStepPerNotch)
{
    QScrollBar* bar = panel.SheetScroll()->verticalScrollBar();
    QWidget* viewport = panel.SheetScroll()->viewport();
    const int step = bar->singleStep();
    EXPECT_EQ(step, kEmojiPanelCell);
    bar->setValue(0);
    // From 0, one notch goes to 32, two more to 96, and one back to 64.
    Wheel(viewport, -120);
    EXPECT_EQ(bar->value(), step);
    Wheel(viewport, -240);
    EXPECT_EQ(bar->value(), 3 * step);
    Wheel(viewport, 120);
    EXPECT_EQ(bar->value(), 2 * step);
    // A fine-grained wheel moves once its steps make a notch.
    Wheel(viewport, -60);
    // Half a notch moves nothing but is kept, so the next 60 completes the 120 and scrolls one
    // step.
    EXPECT_EQ(bar->value(), 2 * step);
    Wheel(viewport, -60);
    EXPECT_EQ(bar->value(), 3 * step);
    // Three notches would reach the top from here; the fourth shows that the bar stops at 0.
    Wheel(viewport, 120);
    Wheel(viewport, 120);
    Wheel(viewport, 120);
    Wheel(viewport, 120);
    EXPECT_EQ(bar->value(), 0);
}

// Whatever height its holder gives, the panel shows whole rows of pictures, at every position
// the wheel, the arrows, the page keys or a dragged bar leave, and no more than a row's room
// goes unused below them.
TEST(EmojiPanelRows, EveryHeightShowsWholeRows)
{
    ASSERT_TRUE(LoadEmojiTables());
    const int fitting = TfmEmojiPanel::FittingWidth();
    for (const QSize size : {QSize(fitting, TfmEmojiPanel::FittingHeight(8)), QSize(fitting, 300), QSize(fitting, 333),
                             QSize(fitting, 150), QSize(382, 96), QSize(382, 260)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        TfmEmojiPanel panel;
        panel.resize(size);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        QScrollArea* box = panel.SheetScroll();
        // The strip between the lower edge of the scroll box and that of the panel, measured in
        // the panel's coordinates.
        const int below = panel.height() - box->mapTo(&panel, QPoint(0, box->height())).y();
        EXPECT_LT(below, kEmojiPanelCell + 10) << "room for another row was left empty";
        QScrollBar* bar = box->verticalScrollBar();
        for (int tab = 0; tab < 5; ++tab) {
            panel.ChooseTab(tab);
            QList<int> positions;
            // The extra step makes sure the end is tried. With a maximum of 352 the steps run from
            // 0 to 12, and the last, 384, is cut to 352.
            for (int step = 0; step <= bar->maximum() / kEmojiPanelCell + 1; ++step)
                positions.append(std::min(step * kEmojiPanelCell, bar->maximum()));
            positions.append(bar->pageStep());
            for (const int position : positions) {
                bar->setValue(position);
                QCoreApplication::processEvents();
                // The visible region is in the sheet's own coordinates, so a top and a height that
                // are multiples of the cell mean that no row is cut at either end.
                const QRect seen = panel.Sheet()->visibleRegion().boundingRect();
                // An empty rectangle would pass both remainder checks below, so it is ruled out
                // first.
                ASSERT_FALSE(seen.isEmpty());
                EXPECT_EQ(seen.top() % kEmojiPanelCell, 0) << "tab " << tab << " at " << position;
                EXPECT_EQ(seen.height() % kEmojiPanelCell, 0) << "tab " << tab << " at " << position;
            }
            // A bar dragged between two rows settles on the nearer one.
            bar->setSliderDown(true);
            // This is 46, which lies 14 from row 1 at 32 and 18 from row 2 at 64, so letting go
            // must settle on 32. The check is left out where the range is too short to hold row 2.
            bar->setValue(kEmojiPanelCell + kEmojiPanelCell / 2 - 2);
            bar->setSliderDown(false);
            if (bar->maximum() >= 2 * kEmojiPanelCell) {
                EXPECT_EQ(bar->value(), kEmojiPanelCell) << "tab " << tab;
            }
        }
    }
}

TEST(EmojiPanelWithoutDictionary, ShowsNothingAndRaisesNothing)
{
    // Four tables are one short of the five tabs and count the same as none: the panel shows no
    // tab at all rather than a partial set.
    for (const QList<QStringList>& tables :
         {QList<QStringList>{}, QList<QStringList>{{"1f600"}, {"2764"}, {"2728"}, {"00a9"}}}) {
        SetEmojiTables(tables);
        TfmEmojiPanel panel;
        int raised = 0;
        panel.OnPicked = [&](const QString&) { ++raised; };
        panel.show();
        EXPECT_TRUE(panel.Tabs().isEmpty());
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(panel.TabImage(i)->isVisible());
        EXPECT_FALSE(panel.Sheet()->isVisible());
        panel.ChooseTab(0);
        // The event is sent straight to the sheet, so it arrives although the sheet is hidden, and
        // still must not raise a key.
        Click(panel.Sheet(), 0, 0);
        EXPECT_EQ(raised, 0);
    }
    LoadEmojiTables();
}

// The panel on each tab, as the user sees it with the mouse over one picture, in each language
// (the panel itself has no text; the tables are switched to show it stays the same).
TEST_F(EmojiPanelTest, Screenshots)
{
    const QString dir = testsupport::BinaryPath("test-artifacts/chat");
    QDir().mkpath(dir);
    const struct {
        const char* name;
        const char* file;
    } languages[] = {{"zh_CN", nullptr}, {"zh_TW", "zh_TW.txt"}, {"en", "en.txt"}};
    for (const auto& lang : languages) {
        if (lang.file) {
            const auto table =
                StringTable::Load(testsupport::SourcePath(QStringLiteral("resources/strings/") + lang.file));
            ASSERT_TRUE(table.has_value());
            SetResModule(std::make_shared<const StringTable>(*table));
        } else {
            SetResModule(nullptr);
        }
        TfmEmojiPanel shown;
        shown.resize(TfmEmojiPanel::FittingWidth(), 300);  // as large as a chat box's holder makes it
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        QWidget* viewport = shown.SheetScroll()->viewport();
        // The rightmost pixel of the sheet in viewport coordinates. If the scroll bar took part of
        // the last column's room, this point would fall outside the viewport.
        const QPoint lastColumnEnd = shown.Sheet()->mapTo(viewport, QPoint(shown.Sheet()->width() - 1, 0));
        EXPECT_TRUE(viewport->rect().contains(lastColumnEnd)) << "the last column shows beside the scroll bar";
        for (int tab = 0; tab < 5; ++tab) {
            shown.ChooseTab(tab);
            // Tab switches keep the scroll position, and the pixels read below are counted from
            // the top of the sheet.
            shown.SheetScroll()->verticalScrollBar()->setValue(0);
            Hover(shown.Sheet(), 1, 1);
            const QImage img = shown.grab().toImage();
            ASSERT_TRUE(img.save(QStringLiteral("%1/emojipanel_%2_tab%3.png").arg(dir, lang.name).arg(tab + 1)));

            // The hovered cell's frame: its top edge in the frame colour.
            const QPoint sheetOrigin = shown.Sheet()->mapTo(&shown, QPoint(0, 0));
            // Cell (1, 1) is hovered, so this is the pixel at (48, 32), the middle of its top
            // edge. Cell (0, 0) stays free of the frame for the colour count that follows.
            const QColor edge =
                img.pixelColor(sheetOrigin + QPoint(kEmojiPanelCell + kEmojiPanelCell / 2, kEmojiPanelCell));
            EXPECT_GT(edge.blue(), 200) << tab;
            EXPECT_LT(edge.red(), 100) << tab;
            // The first picture is drawn in colour.
            int coloured = 0;
            for (int y = 0; y < kEmojiPanelCell; ++y)
                for (int x = 0; x < kEmojiPanelCell; ++x) {
                    const QColor c = img.pixelColor(sheetOrigin + QPoint(x, y));
                    // A grey pixel has equal channels and a spread of 0; a spread above 60 counts
                    // as colour. More than 50 of the cell's 1024 pixels must have it.
                    coloured +=
                        (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()})) > 60;
                }
            EXPECT_GT(coloured, 50) << tab;
            // The frame around the panel is black, the strip white.
            EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));
            EXPECT_EQ(img.pixelColor(378, 3), QColor(Qt::white));
        }
    }
    SetResModule(nullptr);
    // At its own size, hovering the last picture of the people tab.
    panel.SheetScroll()->verticalScrollBar()->setValue(panel.SheetScroll()->verticalScrollBar()->maximum());
    Hover(panel.Sheet(), 4, 12);
    ASSERT_TRUE(panel.grab().save(dir + "/emojipanel_design_size.png"));
}

}  // namespace
