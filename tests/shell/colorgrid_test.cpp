/*
 * Drives a real colour grid through its setters and through synthetic key, mouse and help events,
 * then checks the selected square, the colour held in palette entry 0, the change and click
 * signals, and the painted pixels. Squares are numbered row by row, six to a row in four rows, so
 * they run from 0 to 23, and square 0 holds the custom colour. Every test builds its own grid, so
 * no selection or custom colour carries over. Signal spies are attached after the starting
 * selection is set, because setting it can itself raise a change.
 */
#include "core/text/restext.h"
#include "shell/controls/colorgrid.h"
#include "tests/common/languagescope.h"
#include "tests/common/scriptedprompter.h"
#include "tests/shell/shelltestutil.h"

#include <QApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// The centre of square `i` of a grid of 96 x 148 (cells 16 x 37).
QPoint SquareCentre(int i)
{
    // The remainder gives the column and the quotient the row: square 21 is column 3, row 3, so
    // its centre is (56, 129).
    return {(i % 6) * 16 + 8, (i / 6) * 37 + 18};
}

TEST(ColorGrid, FitsItsSizeToTheSquares)
{
    TqoColorGrid grid;
    EXPECT_EQ(grid.size(), QSize(96, 148));
    EXPECT_EQ(grid.CellSize(), QSize(16, 37));
    grid.show();
    // Cells are whole pixels, rounded down: 100 / 6 gives 16 and 150 / 4 gives 37, so the grid
    // shrinks back to 96 x 148.
    grid.resize(100, 150);
    DrainEvents();
    EXPECT_EQ(grid.size(), QSize(96, 148));
    EXPECT_EQ(grid.CellSize(), QSize(16, 37));
    // Here 65 / 6 and 43 / 4 both give 10, which leaves 60 x 40. The size is read only after the
    // events of the resize have run.
    grid.resize(65, 43);
    DrainEvents();
    EXPECT_EQ(grid.size(), QSize(60, 40));
    EXPECT_EQ(grid.CellSize(), QSize(10, 10));
}

TEST(ColorGrid, SetColorLooksUpTheSquaresWithoutRaisingAChange)
{
    struct Case {
        QColor colour;
        int square;
        QColor custom;
    };
    // A colour found among the squares selects its square and leaves the custom one white; any
    // other becomes the custom colour. The match is exact: (255, 0, 1) is one step from the red of
    // square 21 and still goes to square 0.
    const Case cases[] = {
        {QColor(255, 0, 0), 21, Qt::white},
        {QColor(255, 255, 255), 1, Qt::white},  // white is square 1, not the custom square
        {QColor(0, 0, 0), 23, Qt::white},
        {QColor(64, 128, 255), 3, Qt::white},
        {QColor(1, 2, 3), 0, QColor(1, 2, 3)},
        {QColor(255, 0, 1), 0, QColor(255, 0, 1)},
    };
    for (const Case& c : cases) {
        // A new grid for each case starts with a white custom square, which the first four cases
        // rely on.
        TqoColorGrid grid;
        QSignalSpy changes(&grid, &TqoColorGrid::OnChange);
        grid.SetColor(c.colour);
        EXPECT_EQ(grid.Selection(), c.square) << c.colour.name().toStdString();
        EXPECT_EQ(grid.GetColor(), c.colour);
        EXPECT_EQ(grid.PaletteEntry(0), c.custom);
        EXPECT_EQ(changes.count(), 0);
    }
}

TEST(ColorGrid, SelectionAnnouncesEveryNewSquareButTheCustomOne)
{
    TqoColorGrid grid;
    QSignalSpy changes(&grid, &TqoColorGrid::OnChange);
    grid.SetSelection(5);
    grid.SetSelection(5);
    EXPECT_EQ(changes.count(), 1);
    // Moving to the custom square changes the selection silently; its change is raised when the
    // dialog yields a colour.
    grid.SetSelection(0);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(grid.Selection(), 0);
    // 24 and -1 are the nearest numbers outside the grid. They are dropped, not clamped as a drag
    // beyond the edge is.
    grid.SetSelection(24);
    grid.SetSelection(-1);
    EXPECT_EQ(grid.Selection(), 0) << "outside the grid: ignored";
    EXPECT_EQ(changes.count(), 1);
}

TEST(ColorGrid, KeyTable)
{
    struct Case {
        int from;
        int key;
        int to;
    };
    // Left and Right step through the numbers and wrap at the ends. Up and Down walk the columns:
    // Up from 3, the top of column 3, goes to the bottom of column 2, which is 3 * 6 + 2 = 20, and
    // Down from 20 returns to 3.
    const Case cases[] = {
        {0, Qt::Key_Right, 1}, {23, Qt::Key_Right, 0}, {23, Qt::Key_Space, 0}, {0, Qt::Key_Left, 23},
        {7, Qt::Key_Left, 6},  {9, Qt::Key_Up, 3},     {3, Qt::Key_Up, 20},    {1, Qt::Key_Up, 18},
        {0, Qt::Key_Up, 23},   {3, Qt::Key_Down, 9},   {20, Qt::Key_Down, 3},  {18, Qt::Key_Down, 1},
        {23, Qt::Key_Down, 0}, {17, Qt::Key_Home, 0},  {4, Qt::Key_End, 23},
    };
    for (const Case& c : cases) {
        TqoColorGrid grid;
        grid.SetSelection(c.from);
        QTest::keyClick(&grid, Qt::Key(c.key));
        EXPECT_EQ(grid.Selection(), c.to) << "from " << c.from << " key " << std::hex << c.key;
    }
}

TEST(ColorGrid, BAndFRaiseAClickAndOtherKeysPass)
{
    TqoColorGrid grid;
    grid.SetSelection(8);
    QSignalSpy clicks(&grid, &TqoColorGrid::OnClick);
    QSignalSpy changes(&grid, &TqoColorGrid::OnChange);
    QTest::keyClick(&grid, Qt::Key_B);
    QTest::keyClick(&grid, Qt::Key_F, Qt::ShiftModifier);
    QTest::keyClick(&grid, Qt::Key_X);
    // B gives one click and Shift+F the other, so a modifier does not stop the key; X adds none.
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(grid.Selection(), 8);
}

TEST(ColorGrid, LeftClickSelectsRightDragRaisesAClickOnRelease)
{
    TqoColorGrid grid;
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy changes(&grid, &TqoColorGrid::OnChange);
    QSignalSpy clicks(&grid, &TqoColorGrid::OnClick);

    QTest::mouseClick(&grid, Qt::LeftButton, {}, SquareCentre(21));
    EXPECT_EQ(grid.Selection(), 21);
    EXPECT_EQ(grid.GetColor(), QColor(255, 0, 0));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(clicks.count(), 0);

    QTest::mouseMove(&grid, SquareCentre(22));
    EXPECT_EQ(grid.Selection(), 21) << "moves without the right button select nothing";

    QTest::mousePress(&grid, Qt::RightButton, {}, SquareCentre(7));
    QTest::mouseMove(&grid, SquareCentre(8));
    QTest::mouseMove(&grid, QPoint(500, 500));  // outside: the nearest square
    EXPECT_EQ(grid.Selection(), 23);
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseRelease(&grid, Qt::RightButton, {}, QPoint(500, 500));
    // One change came from the left click, then one each from the right press on 7, the move to 8
    // and the move clamped to 23. The release selects nothing new and raises only the click.
    EXPECT_EQ(changes.count(), 4);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(ColorGrid, CustomColourComesFromTheColourDialog)
{
    TqoColorGrid grid;
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.SetSelection(4);
    testsupport::ScriptedPrompter prompter;
    QSignalSpy changes(&grid, &TqoColorGrid::OnChange);

    // With no answer queued the prompter cancels: the selection still moves to square 0, but the
    // colour stays and no change is raised.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, SquareCentre(0));  // cancelled
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, QStringLiteral("colour"));
    EXPECT_EQ(grid.PaletteEntry(0), QColor(Qt::white));
    EXPECT_EQ(grid.Selection(), 0);
    EXPECT_EQ(changes.count(), 0);

    prompter.colourAnswers.push_back(QColor(200, 50, 50));
    // Square 0 is already selected, yet clicking it asks again, and an accepted colour raises the
    // change.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, SquareCentre(0));
    EXPECT_EQ(grid.PaletteEntry(0), QColor(200, 50, 50));
    EXPECT_EQ(grid.GetColor(), QColor(200, 50, 50));
    EXPECT_EQ(changes.count(), 1);
}

TEST(ColorGrid, CustomSquareIsMarkedInTheContrastColour)
{
    struct Case {
        QColor custom;
        QColor mark;
    };
    // Each channel turns to 0 or 255, whichever is farther: 200 gives 0 and 50 gives 255. The last
    // case pins the boundary, where 127 gives 255 and 128 gives 0.
    const Case cases[] = {
        {QColor(200, 50, 50), QColor(0, 255, 255)},
        {QColor(0, 0, 0), QColor(255, 255, 255)},
        {QColor(255, 255, 255), QColor(0, 0, 0)},
        {QColor(128, 127, 128), QColor(0, 255, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TqoColorGrid::ContrastColor(c.custom), c.mark);
        TqoColorGrid grid;
        QFont font = grid.font();
        // Pixels are compared for exact equality below, so smoothed glyph edges in blended colours
        // would not be counted.
        font.setStyleStrategy(QFont::NoAntialias);
        font.setPixelSize(12);
        grid.setFont(font);
        grid.show();
        testsupport::ScriptedPrompter prompter;  // black and white are also squares 23 and 1
        // The colour has to come through the dialog, since SetColor would select square 23 or 1
        // for black or white and leave entry 0 alone.
        prompter.colourAnswers.push_back(c.custom);
        QTest::mouseClick(&grid, Qt::LeftButton, {}, SquareCentre(0));
        ASSERT_EQ(grid.PaletteEntry(0), c.custom);
        // Selecting another square keeps the black selection outline out of square 0, where it
        // would count as the mark on a white ground.
        grid.SetSelection(9);
        const QImage shot = grid.grab().toImage();
        int marked = 0;
        int custom = 0;
        for (int y = 0; y < 37; ++y) {
            for (int x = 0; x < 16; ++x) {
                marked += shot.pixelColor(x, y) == c.mark;
                custom += shot.pixelColor(x, y) == c.custom;
            }
        }
        EXPECT_GT(marked, 10) << c.custom.name().toStdString();
        EXPECT_GT(custom, 100) << c.custom.name().toStdString();
    }
}

// The custom colour's square shows what a click there does: three dots, as a button that opens a
// dialog for more, and a tool tip that says so; no other square has the tip.
TEST(ColorGrid, CustomSquareShowsThreeDotsAndTellsOfMoreColours)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        const testsupport::LanguageScope texts(language);
        TqoColorGrid grid;
        // This divides evenly into cells of 25 x 25.
        grid.resize(150, 100);  // as the designer's panels hold it
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.SetSelection(9);
        const QImage shot = grid.grab().toImage();
        const QColor mark = TqoColorGrid::ContrastColor(grid.PaletteEntry(0));
        const QRect square(0, 0, grid.CellSize().width(), grid.CellSize().height());
        // Grows to the smallest rectangle holding every pixel in the mark colour.
        QRect marked;
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x)
                if (shot.pixelColor(x, y) == mark)
                    marked |= QRect(x, y, 1, 1);
        ASSERT_FALSE(marked.isEmpty());
        EXPECT_LE(marked.height(), 4) << "dots on one line, no letter";
        int runs = 0;
        // Counts where runs begin: a marked pixel whose left neighbour is not marked. Marks at
        // columns 5, 6 and 9 would make two runs.
        for (int x = square.left(); x <= square.right(); ++x)
            runs += shot.pixelColor(x, marked.center().y()) == mark
                && (x == square.left() || shot.pixelColor(x - 1, marked.center().y()) != mark);
        EXPECT_EQ(runs, 3);

        QHelpEvent over(QEvent::ToolTip, square.center(), grid.mapToGlobal(square.center()));
        QApplication::sendEvent(&grid, &over);
        EXPECT_EQ(QToolTip::text(), LoadResText(5025));
        // Three cells to the right of (12, 12) is (87, 12), inside square 3.
        const QPoint other(square.center() + QPoint(3 * square.width(), 0));
        QHelpEvent elsewhere(QEvent::ToolTip, other, grid.mapToGlobal(other));
        QApplication::sendEvent(&grid, &elsewhere);
        // A tool tip can take a moment to hide, so its going is waited for.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000)) << "no tip away from it";
    }
}

TEST(ColorGrid, SelectedSquareIsOutlinedInBlack)
{
    TqoColorGrid grid;
    grid.SetSelection(21);
    const QImage shot = grid.grab().toImage();
    // Square 21: column 3, row 3. The 3-D frame takes 3 pixels, then the inverted outline,
    // then the black one around the colour.
    const QPoint origin(48, 111);
    // Row 18 is halfway down the cell, so this crosses the left side of the outline, clear of its
    // corners.
    EXPECT_EQ(shot.pixelColor(origin + QPoint(4, 18)), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(origin + QPoint(8, 18)), QColor(255, 0, 0));
    // A plain square has no outline inside its frame.
    EXPECT_EQ(shot.pixelColor(QPoint(64, 111) + QPoint(4, 18)), QColor(128, 0, 0));
}

// A disabled grid (the colour of a hidden field) is faded and takes no click.
TEST(ColorGrid, ADisabledGridLooksAndActsDisabled)
{
    TqoColorGrid grid;
    grid.show();
    const QPoint red = QPoint(48, 111) + QPoint(8, 18);
    EXPECT_EQ(grid.grab().toImage().pixelColor(red), QColor(255, 0, 0));
    grid.setEnabled(false);
    const QColor faded = grid.grab().toImage().pixelColor(red);
    // Pure red has no green, so a high green value shows blending with a lighter ground.
    EXPECT_GT(faded.green(), 120) << "faded towards the ground";
    EXPECT_GT(faded.red(), faded.green()) << "still its colour";
    QSignalSpy changed(&grid, &TqoColorGrid::OnChange);
    // On an enabled new grid, selecting square 5 would raise one change.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, SquareCentre(5));
    EXPECT_EQ(changed.count(), 0);
}

}  // namespace
