/*
 * Drives the card designer with simulated typing, clicks and key presses, and checks that its
 * side, line, text and picture panels agree with the card they edit. The fixture opens a window on
 * a new card with a fixed font list. Tests then add or select items, which decides the panel
 * shown, and compare the item's own values with what the panel displays. Edits are checked from
 * panel to item, and selections and drags from item to panel. The last test builds its own window
 * in each language and measures the panels' layout and a screenshot of them.
 */
#include "card/cardside.h"
#include "card/cardtext.h"
#include "card/cardvalues.h"
#include "card/carimage.h"
#include "card/carline.h"
#include "card/ecard.h"
#include "cards/canvas/cardhostpanel.h"
#include "cards/canvas/cardscrollbox.h"
#include "cards/canvas/cardsidewidget.h"
#include "cards/designer/fmcard.h"
#include "cards/panels/fmline.h"
#include "cards/panels/fmlogo.h"
#include "cards/panels/fmside.h"
#include "cards/panels/fmtext.h"
#include "core/text/restext.h"
#include "service/font/fontmanager.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/colorgrid.h"
#include "shell/controls/numberedit.h"
#include "tests/cards/cardlanguage.h"
#include "tests/common/accessibletree.h"
#include "tests/common/casename.h"
#include "tests/common/contrast.h"
#include "tests/common/screenshot.h"
#include "tests/common/testsupport.h"

#include <QAccessible>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Encodes a plain blue image as PNG in memory, so picture tests need no file on disk. The buffer
// writes straight into `bytes`, which is complete once save returns.
QByteArray PanelsPngBytes(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
}

// Replaces a field's text as the user would (select all, then type or paste) and leaves it
// with `key`.
void Enter(TqoNumberEdit* field, const QString& text, Qt::Key key)
{
    // The field needs the focus first: a Tab key leaves a field, and leaving it is one of the two
    // ways an entry is applied.
    field->setFocus();
    field->selectAll();
    // Inserting replaces the selected text, but an empty entry has nothing to insert, so the
    // Delete key clears the selection instead.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        field->insert(text);
    // Tab ends the entry by moving the focus on, Return or Enter by confirming it in place.
    // Callers pass one or the other to cover both paths.
    QTest::keyClick(field, key);
}

// The user's choice of `text` in a drop-down list.
void Choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    // A fatal assertion in a helper returns from the helper only. The calling test goes on after
    // the failure is recorded, with the list's choice unchanged.
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    // Setting the index in code does not raise `activated`, which Qt keeps for a choice made by
    // the user. It is emitted by hand so that handlers of a user's choice run too.
    emit box->activated(index);
}

// A click on the first square of the grid that holds `colour`.
void Pick(TqoColorGrid* grid, const QColor& colour)
{
    // Square 0 is left out because it is the custom square, which takes colours from outside the
    // palette. A search from 0 could hit it by chance when it holds the same colour.
    for (int square = 1; square < TqoColorGrid::kSquares; ++square) {
        if (grid->PaletteEntry(square) != colour)
            continue;
        const QSize cell = grid->CellSize();
        // Squares are numbered row by row, so the remainder gives the column and the quotient the
        // row; half a cell more aims at the middle. With 8 columns and cells of 20 by 20, square
        // 10 is in column 2 of row 1, and the click lands at (50, 30).
        const QPoint at((square % TqoColorGrid::kNumXSquares) * cell.width() + cell.width() / 2,
                        (square / TqoColorGrid::kNumXSquares) * cell.height() + cell.height() / 2);
        QTest::mouseClick(grid, Qt::LeftButton, {}, at);
        return;
    }
    // Reached only when no palette square matched. The failure is recorded but does not stop the
    // test, and no click has been made.
    ADD_FAILURE() << "no square of " << colour.name().toStdString();
}

// Gives each test a shown designer with a new card, and shortcuts to its panels, sides and items.
// The shortcuts ask the designer afresh on each call, so they stay right after a test replaces the
// card or the window; a pointer kept from an earlier call may not.
class Panels : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedFonts = g_InstalledFonts;
        // The list is replaced before the window is built, so the designer starts with these three
        // fonts whatever the computer has installed. Tests that name a font as installed or not
        // rely on exactly this list.
        g_InstalledFonts = {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans"), QStringLiteral("Noto Serif")};
        fm = std::make_unique<TfmCard>();
        fm->resize(1000, 620);
        fm->show();
        // If the window never appears, this failure ends the set-up and the test body is not run.
        // TearDown still runs, so the font list is put back in that case too.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fm.get()));
        fm->NewCard();
    }
    void TearDown() override
    {
        // The window is destroyed while the test's font list is still in place; only then does the
        // global list get its earlier value back.
        fm.reset();
        g_InstalledFonts = savedFonts;
    }
    TECard* Card() { return fm->CurrentCard(); }
    TCardSide* Side(int i) { return Card()->Sides().at(size_t(i)); }
    template <class P>
    P& PanelAs(TCardPanelKind kind)
    {
        // The cast is to a reference, so a panel of another class than the one asked for throws
        // std::bad_cast instead of yielding a null that a test might use.
        return dynamic_cast<P&>(fm->Panel(kind));
    }
    TfmSide& SidePanel() { return PanelAs<TfmSide>(TCardPanelKind::Side); }
    TfmLine& LinePanel() { return PanelAs<TfmLine>(TCardPanelKind::Line); }
    TfmText& TextPanel() { return PanelAs<TfmText>(TCardPanelKind::Text); }
    TfmLogo& LogoPanel() { return PanelAs<TfmLogo>(TCardPanelKind::Logo); }
    TCardSideWidget* WidgetOf(TCardSide* side) { return fm->ScrollBox()->HostPanel()->WidgetOf(side); }
    TCardText* AddText(TCardSide* side, const QString& text, int x, int y)
    {
        return fm->AddTextItem(kKindName, x, y, side, text, true);
    }
    TCarLine* AddLine(TCardSide* side)
    {
        fm->AddLine(20, 20, side);
        // The new line is taken from the end of the side's items, which holds as long as the
        // designer appends what it adds. If the last item were of another class, the result would
        // be null.
        return dynamic_cast<TCarLine*>(side->Items().back());
    }
    // Puts a picture on the side directly, without the designer's own commands, and leaves it as
    // the only selected item so that its panel comes up. The source image is 40 by 20 pixels, and
    // the 2:1 ratio is what the fit button is checked against.
    TCarImage* AddPicture(TCardSide* side, int kind)
    {
        auto owned = std::make_unique<TCarImage>();
        owned->SetDpi(side->Dpi());
        owned->Kind = kind;
        // Ownership passes to the side here; the raw pointer that comes back is for use while the
        // side keeps the item.
        TCarImage* item = side->AddItem(std::move(owned));
        item->SetLeftMM(10);
        item->SetTopMM(10);
        item->LoadPicture(PanelsPngBytes({40, 20}), true);
        side->DeselectItems(true);
        side->SelectItem(item);
        return item;
    }

    // The value of the global font list from before the test, kept so that a test's own list does
    // not reach the next one.
    QStringList savedFonts;
    std::unique_ptr<TfmCard> fm;
};

// Number fields: what was typed, how the field was left, what reaches the card and what the
// field then shows. Side sizes below 10 mm are taken as 10 mm.
struct FieldCase {
    const char* name;
    const char* typed;
    Qt::Key key;
    double side;  // the side width the card takes
    double x;     // a line's left edge as the line holds it (90 mm side, line 30 mm long)
};

// Runs one test body over the table of entries below, on top of the designer the base fixture
// opens.
class SideAndLineFields : public Panels, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(SideAndLineFields, ApplyOnLeavingOrEnterAndShowTheValueWithTwoDecimals)
{
    const FieldCase c = GetParam();
    const QString typed = QString::fromLatin1(c.typed);
    // With a back side present, the width has to reach both sides, so a change applied only to the
    // side shown would fail.
    fm->AddBackSide();
    ASSERT_EQ(fm->VisiblePanel(), &SidePanel());
    Enter(SidePanel().WidthField(), typed, c.key);
    EXPECT_DOUBLE_EQ(Side(0)->WidthMM(), c.side);
    EXPECT_DOUBLE_EQ(Side(1)->WidthMM(), c.side);
    EXPECT_EQ(SidePanel().WidthField()->text(), FormatNumberMask(c.side, "0.00"));
    Enter(SidePanel().HeightField(), typed, c.key);
    EXPECT_DOUBLE_EQ(Side(1)->HeightMM(), c.side);

    // The first half has left the card with odd dimensions, so the line is tried on a new card
    // with a side of the usual 90 mm.
    fm->NewCard();
    TCarLine* line = AddLine(Side(0));
    // The length sets the furthest left edge: 90 - 30 = 60 mm. Typing 95 must therefore give 60,
    // while 12.345 fits and is kept as typed.
    line->SetLength(30);
    ASSERT_EQ(fm->VisiblePanel(), &LinePanel());
    ASSERT_EQ(LinePanel().Item(), line);
    Enter(LinePanel().Field(1), typed, c.key);
    EXPECT_DOUBLE_EQ(line->GetX(), c.x);
    EXPECT_EQ(LinePanel().Field(1)->text(), FormatNumberMask(c.x, "0.00"));
}

// Empty, "-" and "-3" all end at the lower limit, 10 mm for a side and 0 for a line's edge. The
// entry 5 tells the two limits apart: the side takes 10, the line keeps 5. Return and Enter are
// separate key codes in Qt, the second being the keypad's, and both occur here.
INSTANTIATE_TEST_SUITE_P(Typed, SideAndLineFields,
                         ::testing::Values(FieldCase{"95_Tab", "95", Qt::Key_Tab, 95, 60},
                                           FieldCase{"95_Enter", "95", Qt::Key_Return, 95, 60},
                                           FieldCase{"empty_Tab", "", Qt::Key_Tab, 10, 0},
                                           FieldCase{"minus_Enter", "-", Qt::Key_Return, 10, 0},
                                           FieldCase{"decimals_Tab", "12.345", Qt::Key_Tab, 12.345, 12.345},
                                           FieldCase{"negative_Enter", "-3", Qt::Key_Enter, 10, 0},
                                           FieldCase{"small_Tab", "5", Qt::Key_Tab, 10, 5}),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

// What a screen reader finds in the designer with each panel shown, in each language: every
// control it can focus has a name (the width and height fields take their captions'), and
// the canvas around the card, a stop of the Tab chain, is met as the card's drawing.
TEST_F(Panels, EveryControlOfTheDesignerHasANameInEachLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::CardLanguageScope scope(language);
        // The fixture's window was built before this language was set, so it is replaced inside
        // the scope. The old one goes first, and two designers never exist at once.
        fm.reset();
        fm = std::make_unique<TfmCard>();
        fm->resize(1000, 620);
        fm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fm.get()));
        fm->NewCard();
        QCoreApplication::processEvents();
        // The names are joined into one string so that a failure prints the whole list of controls
        // at once.
        EXPECT_EQ(testsupport::UnnamedControls(fm.get()).join(u'\n').toStdString(), "") << language.toStdString();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(SidePanel().WidthField())->text(QAccessible::Name),
                  LoadCardResText(10001));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(SidePanel().HeightField())->text(QAccessible::Name),
                  LoadCardResText(10002));
    }
}

// The text panel's two list boxes are read with their captions, not only as the font or size
// they hold, in each language: a list box's name is its value, so the caption reaches a screen
// reader as the box's label.
TEST_F(Panels, TheFontAndSizeBoxesAreReadByTheirCaptions)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::CardLanguageScope scope(language);
        // The panel stands alone, without a designer or a selected item. It is declared after the
        // language scope and so is destroyed before the language changes back.
        TfmText panel(nullptr);
        panel.show();
        const struct {
            QComboBox* box;
            int caption;
        } boxes[] = {{panel.FontBox(), 10008}, {panel.SizeBox(), 10009}};
        for (const auto& b : boxes) {
            ASSERT_FALSE(b.box->currentText().isEmpty()) << "the box holds a value to be read out instead";
            QStringList labels;
            // Qt returns each related object paired with the kind of relation; only the label's
            // name is wanted. The comparison with a list of one also fails if a box has no label
            // or two of them.
            for (const auto& [label, relation] :
                 QAccessible::queryAccessibleInterface(b.box)->relations(QAccessible::Label))
                labels << label->text(QAccessible::Name);
            EXPECT_EQ(labels, QStringList{LoadCardResText(b.caption)});
        }
    }
}

TEST_F(Panels, SideWidthReachesEverySideAndTheCardIsCentredAgain)
{
    fm->AddBackSide();
    QWidget* viewport = fm->ScrollBox()->viewport();
    // Measures how far the card's middle lies from the viewport's, in pixels. Uniting both
    // rectangles works whether the sides lie beside or below each other. A card covering 100 to
    // 499 in a viewport 600 wide has its middle at 299, as the viewport has, which gives 0.
    auto centreOffset = [&] {
        const QRect front(WidgetOf(Side(0))->mapTo(viewport, QPoint(0, 0)), WidgetOf(Side(0))->size());
        const QRect back(WidgetOf(Side(1))->mapTo(viewport, QPoint(0, 0)), WidgetOf(Side(1))->size());
        return front.united(back).center().x() - viewport->rect().center().x();
    };
    const int before = WidgetOf(Side(0))->width();
    Enter(SidePanel().WidthField(), "60", Qt::Key_Tab);
    // Layout changes may still be queued after the entry, so they are let through before any
    // geometry is read.
    QCoreApplication::processEvents();
    EXPECT_LT(WidgetOf(Side(0))->width(), before);
    EXPECT_NEAR(centreOffset(), 0, 2);
    Enter(SidePanel().WidthField(), "95", Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(Side(1)->WidthMM(), 95);
    // The back side is compared with the front's first width, which works because both sides share
    // one width. After 60, only a real growth beyond the starting 90 mm can pass.
    EXPECT_GT(WidgetOf(Side(1))->width(), before);
    EXPECT_NEAR(centreOffset(), 0, 2);
}

TEST_F(Panels, LineFieldsShowWhatTheLineHolds)
{
    TCarLine* line = AddLine(Side(0));
    // 200 mm cannot fit, so the line must hold less than was typed. The field is then compared
    // with the line's own length, which shows that the text was rewritten after the limit was
    // applied.
    Enter(LinePanel().Field(4), "200", Qt::Key_Return);
    // The line stays inside its 90 mm side.
    EXPECT_LE(line->GetX() + line->GetLength(), 90.0 + 1e-9);
    EXPECT_EQ(LinePanel().Field(4)->text(), FormatNumberMask(line->GetLength(), "0.00"));
    Enter(LinePanel().Field(3), "1.5", Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(line->GetThickness(), 1.5);
    Enter(LinePanel().Field(2), "7.25", Qt::Key_Return);
    EXPECT_DOUBLE_EQ(line->GetY(), 7.25);
    EXPECT_EQ(LinePanel().Field(2)->text(), "7.25");
}

TEST_F(Panels, ColourPicksApplyAndLoadsOnlyMoveTheGrid)
{
    TfmSide& panel = SidePanel();
    TqoColorGrid* grid = panel.ColorGrid();
    const QColor red = grid->PaletteEntry(3);
    Pick(grid, red);
    // The side is compared by colour and not by square number, since Pick clicks the first square
    // with that colour, which need not be square 3 if the palette repeats one.
    EXPECT_EQ(Side(0)->BackColor, TfmP::BgrOf(red));

    // A side of a colour outside the palette: the custom square takes it, the side keeps it.
    fm->AddBackSide();
    // Written straight to the member, so the panel is not told. The colour shows up only when the
    // panel is loaded again.
    Side(1)->BackColor = 0x123456;
    const int frontColour = Side(0)->BackColor;
    // Going to the back side again loads the panel with it.
    fm->AddBackSide();
    ASSERT_EQ(SidePanel().Side(), Side(1));
    EXPECT_EQ(grid->Selection(), 0);
    EXPECT_EQ(grid->GetColor(), ColorFromBgr(0x123456));
    // Showing a colour in the grid must not count as choosing it. If loading wrote back to a side,
    // this side or the front one could change without any click.
    EXPECT_EQ(Side(1)->BackColor, 0x123456);
    EXPECT_EQ(Side(0)->BackColor, frontColour);

    TCarLine* line = AddLine(Side(1));
    const int lineColour = line->Color;
    EXPECT_EQ(LinePanel().ColorGrid()->GetColor(), ColorFromBgr(lineColour));
    const QColor other = LinePanel().ColorGrid()->PaletteEntry(5);
    Pick(LinePanel().ColorGrid(), other);
    EXPECT_EQ(line->Color, TfmP::BgrOf(other));
}

TEST_F(Panels, BackAndDeleteButtonsAndNothingActsOnADeletedSide)
{
    TfmSide& panel = SidePanel();
    EXPECT_TRUE(panel.BackButton()->isVisible());
    EXPECT_FALSE(panel.DeleteButton()->isVisible());
    QTest::mouseClick(panel.BackButton(), Qt::LeftButton);
    ASSERT_EQ(Card()->GetSideCount(), 2);
    EXPECT_EQ(panel.Side(), Side(1));
    EXPECT_FALSE(panel.BackButton()->isVisible());
    EXPECT_TRUE(panel.DeleteButton()->isVisible());

    // A QPointer turns null by itself when its object is destroyed. It therefore proves that the
    // side is gone and not merely taken off the card, where a plain pointer would be left
    // dangling.
    const QPointer<TCardSide> back = Side(1);
    QTest::mouseClick(panel.DeleteButton(), Qt::LeftButton);
    EXPECT_TRUE(back.isNull());
    ASSERT_EQ(Card()->GetSideCount(), 1);
    EXPECT_EQ(fm->VisiblePanel(), &panel);
    EXPECT_EQ(panel.Side(), Side(0));
    EXPECT_TRUE(panel.BackButton()->isVisible());
    EXPECT_FALSE(panel.DeleteButton()->isVisible());
    // Edits after the deletion reach the remaining side.
    Enter(panel.WidthField(), "80", Qt::Key_Return);
    Pick(panel.ColorGrid(), panel.ColorGrid()->PaletteEntry(4));
    EXPECT_DOUBLE_EQ(Side(0)->WidthMM(), 80);
    EXPECT_EQ(Side(0)->BackColor, TfmP::BgrOf(panel.ColorGrid()->PaletteEntry(4)));
}

TEST_F(Panels, DraggedLinesAndNudgedPicturesUpdateTheirFields)
{
    TCarLine* line = AddLine(Side(0));
    line->SetThickness(2);
    Side(0)->Paint();
    // A point 10 pixels in from the line's left end and halfway down its thickness, so that the
    // press lands on the line itself.
    const QPoint inside(line->GetPixelLeft() + 10, line->GetPixelTop() + line->GetPixelHeight() / 2);
    // The pointer first moves over the line with no button held, then presses, moves with the
    // button held and releases, in the order a real drag has. The line should follow by 23 pixels
    // across and 11 down.
    Side(0)->MouseMove(0, inside.x(), inside.y(), false);
    Side(0)->MouseDown(kMouseLeft, 0, inside.x(), inside.y());
    Side(0)->MouseMove(0, inside.x() + 23, inside.y() + 11, true);
    Side(0)->MouseUp(kMouseLeft, 0, inside.x() + 23, inside.y() + 11);
    ASSERT_EQ(LinePanel().Item(), line);
    EXPECT_GT(line->GetX(), 5);
    // The line panel numbers its fields 1 left, 2 top, 3 thickness and 4 length. After a drag all
    // four must match the line, including the two that a move leaves alone.
    for (int field = 1; field <= 4; ++field) {
        const double value = field == 1 ? line->GetX()
            : field == 2                ? line->GetY()
            : field == 3                ? line->GetThickness()
                                        : line->GetLength();
        EXPECT_EQ(LinePanel().Field(field)->text(), FormatNumberMask(value, "0.00")) << field;
    }

    TCarImage* picture = AddPicture(Side(0), kKindLogo);
    ASSERT_EQ(fm->VisiblePanel(), &LogoPanel());
    const QString before = LogoPanel().Field(1)->text();
    WidgetOf(Side(0))->setFocus();
    // The keys go to the side's widget, not to a field, so the picture moves and the panel has to
    // follow. The step is not assumed: the left field must differ from before and equal the
    // picture's position.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(WidgetOf(Side(0)), Qt::Key_Right);
    QTest::keyClick(WidgetOf(Side(0)), Qt::Key_Down);
    EXPECT_NE(LogoPanel().Field(1)->text(), before);
    EXPECT_EQ(LogoPanel().Field(1)->text(), FormatNumberMask(picture->LeftMM(), "0.00"));
    EXPECT_EQ(LogoPanel().Field(2)->text(), FormatNumberMask(picture->TopMM(), "0.00"));
}

// The text panel's common values of a selection.
struct SelectionCase {
    const char* name;
    const char* secondFont;
    int secondSize;
    int secondColour;
    int secondKind;
    bool fontShown;
    bool sizeShown;
    bool colourShown;
    bool kindShown;
};

class TextSelection : public Panels, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(TextSelection, ShowsOnlyWhatEveryItemShares)
{
    const SelectionCase c = GetParam();
    TCardText* a = AddText(Side(0), "Alpha", 10, 10);
    // The formats are set while the panel is not yet under test; the selection made further down
    // is what has to bring them into it.
    TCardText* b = AddText(Side(0), "Beta", 10, 60);
    a->SetFontName("Noto Sans");
    a->SetFontSize(14);
    a->SetFontColor(0x0000FF);
    b->SetFontName(QString::fromLatin1(c.secondFont));
    b->SetFontSize(c.secondSize);
    b->SetFontColor(c.secondColour);
    b->Kind = TCardItemKind(c.secondKind);
    // The grid starts elsewhere, so "stays as it was" can be told from "shows the colour".
    TextPanel().ColorGrid()->SetColor(QColor(1, 2, 3));
    Side(0)->DeselectItems(true);
    Side(0)->SelectItem(a);
    Side(0)->SelectItem(b);
    ASSERT_EQ(fm->VisiblePanel(), &TextPanel());
    // With several texts selected, the panel's own item is the one selected last.
    ASSERT_EQ(TextPanel().Item(), b);
    if (c.fontShown)
        EXPECT_EQ(TextPanel().FontBox()->currentText(), "Noto Sans");
    else
        EXPECT_EQ(TextPanel().FontBox()->currentIndex(), -1);
    EXPECT_EQ(TextPanel().SizeBox()->currentText(), c.sizeShown ? "14" : "");
    EXPECT_EQ(TextPanel().ColorGrid()->GetColor() == ColorFromBgr(0x0000FF), c.colourShown);
    EXPECT_EQ(TextPanel().KindName()->text(), c.kindShown ? GetItemKindName(kKindName) : QString());
}

// Apart from the first pair, each pair differs in one property, and only that one may go blank.
// The "fontcase" pair shows that font names are compared with regard to case: "noto sans" is not
// taken as "Noto Sans".
INSTANTIATE_TEST_SUITE_P(
    Pairs, TextSelection,
    ::testing::Values(SelectionCase{"same", "Noto Sans", 14, 0x0000FF, kKindName, true, true, true, true},
                      SelectionCase{"font", "Noto Serif", 14, 0x0000FF, kKindName, false, true, true, true},
                      SelectionCase{"fontcase", "noto sans", 14, 0x0000FF, kKindName, false, true, true, true},
                      SelectionCase{"size", "Noto Sans", 12, 0x0000FF, kKindName, true, false, true, true},
                      SelectionCase{"colour", "Noto Sans", 14, 0x00FF00, kKindName, true, true, false, true},
                      SelectionCase{"kind", "Noto Sans", 14, 0x0000FF, kKindTitle, true, true, true, false}),
    [](const auto& info) { return testsupport::CaseName(info.param.name); });

TEST_F(Panels, FormatChoicesGoToEverySelectedText)
{
    TCardText* a = AddText(Side(0), "Alpha", 10, 10);
    TCardText* b = AddText(Side(0), "Beta", 10, 60);
    a->SetFontName("Noto Sans");
    b->SetFontName("Noto Serif");
    Side(0)->DeselectItems(true);
    Side(0)->SelectItem(a);
    Side(0)->SelectItem(b);
    // The box starts without a choice because the fonts differ. Choosing one from that state must
    // still reach both texts.
    EXPECT_EQ(TextPanel().FontBox()->currentIndex(), -1);
    Choose(TextPanel().FontBox(), "DejaVu Sans");
    EXPECT_EQ(a->FontName, "DejaVu Sans");
    EXPECT_EQ(b->FontName, "DejaVu Sans");
    const QColor colour = TextPanel().ColorGrid()->PaletteEntry(7);
    Pick(TextPanel().ColorGrid(), colour);
    EXPECT_EQ(a->FontColor, TfmP::BgrOf(colour));
    EXPECT_EQ(b->FontColor, TfmP::BgrOf(colour));
    QTest::mouseClick(TextPanel().BoldBox(), Qt::LeftButton);
    EXPECT_EQ(a->Bold, 1);
    EXPECT_EQ(b->Bold, 1);
    // The selection is read when the change is made: an item dropped from it keeps its font.
    Side(0)->UnselectItem(a);
    Choose(TextPanel().FontBox(), "Noto Sans");
    EXPECT_EQ(a->FontName, "DejaVu Sans");
    EXPECT_EQ(b->FontName, "Noto Sans");
}

TEST_F(Panels, SizeChoiceFitsTheBoxToTheText)
{
    TCardText* text = AddText(Side(0), "Short", 10, 10);
    // A width set by hand, so that the box has to be resized by the size choice for the last check
    // to hold.
    text->SetPixelWidth(300);
    Side(0)->DeselectItems(true);
    Side(0)->SelectItem(text);
    Choose(TextPanel().SizeBox(), "12");
    EXPECT_EQ(text->FontSize, 12);
    // Measured after the choice, so the item's font already has the new size. Two pixels are
    // allowed for rounding.
    const int measured = QFontMetrics(text->PaintFont()).horizontalAdvance("Short");
    EXPECT_NEAR(text->GetPixelWidth(), measured, 2);
}

TEST_F(Panels, HiddenTextsShowTheirGeometryButNoFormat)
{
    TCardText* text = AddText(Side(0), "Field", 10, 10);
    // The text is already on the side when it is marked hidden, so it is deselected and selected
    // again to make the panel load it in its new state.
    text->Hidden = 1;
    Side(0)->DeselectItems(true);
    Side(0)->SelectItem(text);
    TfmText& panel = TextPanel();
    // The casts give the four controls one common type, which a braced list in a range loop needs.
    for (QWidget* control : {static_cast<QWidget*>(panel.FontBox()), static_cast<QWidget*>(panel.SizeBox()),
                             static_cast<QWidget*>(panel.ColorGrid()), static_cast<QWidget*>(panel.BoldBox())})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(panel.Field(1)->text(), FormatNumberMask(text->LeftMM(), "0.00"));
    EXPECT_TRUE(panel.Field(1)->isEnabled());
    TCardText* shown = AddText(Side(0), "Shown", 10, 80);
    Side(0)->DeselectItems(true);
    Side(0)->SelectItem(shown);
    // Disabling must not outlast the hidden text: the same panel has to open its controls again
    // for the next visible one.
    EXPECT_TRUE(panel.FontBox()->isEnabled());
    EXPECT_TRUE(panel.BoldBox()->isEnabled());
}

TEST_F(Panels, AnUninstalledFontIsShownAndNeverRenamed)
{
    // Every card made on Windows names this font; this computer lacks it.
    const QString windowsFont = QString::fromUtf8("微软雅黑");
    TCardText* a = AddText(Side(0), "Alpha", 10, 10);
    TCardText* b = AddText(Side(0), "Beta", 10, 60);
    a->SetFontName(windowsFont);
    b->SetFontName(windowsFont);
    Side(0)->DeselectItems(true);
    Side(0)->SelectItem(a);
    EXPECT_EQ(TextPanel().FontBox()->currentText(), windowsFont);
    // A second selected text takes the panel through its common-value path, where the missing font
    // must be shown just as it is for one text.
    Side(0)->SelectItem(b);
    EXPECT_EQ(TextPanel().FontBox()->currentText(), windowsFont);
    // Colour, size and weight are changed on purpose while the font box holds a name outside its
    // list. None of these changes may carry a font along with it.
    Pick(TextPanel().ColorGrid(), TextPanel().ColorGrid()->PaletteEntry(2));
    Choose(TextPanel().SizeBox(), "20");
    QTest::mouseClick(TextPanel().BoldBox(), Qt::LeftButton);
    EXPECT_EQ(a->FontName, windowsFont);
    EXPECT_EQ(b->FontName, windowsFont);
    EXPECT_EQ(b->FontSize, 20);
}

TEST_F(Panels, PictureButtonsFitAndSwitchTheBackground)
{
    TCarImage* logo = AddPicture(Side(0), kKindLogo);
    TfmLogo& panel = LogoPanel();
    EXPECT_EQ(panel.Item(), logo);
    EXPECT_FALSE(panel.BackgroundButton()->isVisible());
    EXPECT_EQ(panel.KindName()->text(), GetItemKindName(kKindLogo));

    TCarImage* picture = AddPicture(Side(0), kKindPicture);
    ASSERT_TRUE(panel.BackgroundButton()->isVisible());
    EXPECT_EQ(panel.BackgroundButton()->text(), LoadCardResText(10121));
    // Two clicks take the picture to background and back. It has to end as a plain picture,
    // because the fill and fit checks go on with the same item.
    QTest::mouseClick(panel.BackgroundButton(), Qt::LeftButton);
    EXPECT_EQ(picture->Kind, kKindBackground);
    EXPECT_EQ(panel.BackgroundButton()->text(), QString::fromUtf8("取消背景"));
    EXPECT_EQ(panel.KindName()->text(), GetItemKindName(kKindBackground));
    QTest::mouseClick(panel.BackgroundButton(), Qt::LeftButton);
    EXPECT_EQ(picture->Kind, kKindPicture);

    QTest::mouseClick(panel.FillButton(), Qt::LeftButton);
    EXPECT_NEAR(picture->WidthMM(), Side(0)->WidthMM(), 0.5);
    EXPECT_EQ(panel.Field(3)->text(), FormatNumberMask(picture->WidthMM(), "0.00"));
    QTest::mouseClick(panel.FitButton(), Qt::LeftButton);
    // The ratio has to return to the source's 40:20 = 2.0 after the fill button, with 0.1 allowed
    // for rounding to whole pixels.
    EXPECT_NEAR(picture->WidthMM() / picture->HeightMM(), 2.0, 0.1);

    Enter(panel.Field(3), "30", Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(picture->WidthMM(), 30);
    Enter(panel.Field(1), "20", Qt::Key_Return);
    EXPECT_DOUBLE_EQ(picture->LeftMM(), 20);
    // The picture stays inside its side; the field shows where it stays.
    Enter(panel.Field(1), "85", Qt::Key_Return);
    EXPECT_LE(picture->LeftMM() + picture->WidthMM(), Side(0)->WidthMM() + 1e-9);
    EXPECT_EQ(panel.Field(1)->text(), FormatNumberMask(picture->LeftMM(), "0.00"));
    auto* avatar = AddPicture(Side(0), kKindAvatar);
    EXPECT_EQ(panel.Item(), avatar);
    EXPECT_FALSE(panel.BackgroundButton()->isVisible());
}

// The designer with each panel in its column, in every language: nothing clipped, the note
// below the controls in the ink of a hint, not in a fault's red, and readable.
TEST(PanelScreens, EachPanelInItsColumn)
{
    // This test does not use the fixture, so it saves the global font list itself and puts it back
    // at its end.
    const QStringList saved = g_InstalledFonts;
    g_InstalledFonts = {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans")};
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::CardLanguageScope scope(language);
        TfmCard fm;
        fm.NewCard();
        fm.resize(1000, 620);
        TCardSide* side = fm.CurrentCard()->Sides().front();
        struct Shown {
            const char* name;
            std::function<void()> show;
            TCardPanelKind kind;
        };
        // Each entry pairs an action with the panel it must bring up. The first does nothing,
        // since a side with no selected item shows the side panel. The actions refer to this
        // round's window and side, so they may not be kept beyond the round.
        const Shown shown[] = {
            {"side", [] {}, TCardPanelKind::Side},
            {"text", [&] { fm.AddTextItem(kKindName, 20, 20, side, "Name", true); }, TCardPanelKind::Text},
            {"line", [&] { fm.AddLine(20, 90, side); }, TCardPanelKind::Line},
            {"logo",
             [&] {
                 auto owned = std::make_unique<TCarImage>();
                 owned->Kind = kKindPicture;
                 TCarImage* item = side->AddItem(std::move(owned));
                 item->LoadPicture(PanelsPngBytes({40, 20}), true);
                 side->DeselectItems(true);
                 side->SelectItem(item);
             },
             TCardPanelKind::Logo},
        };
        for (const Shown& s : shown) {
            // Earlier items stay on the side, so the selection is cleared before each step;
            // otherwise the panel could reflect the previous item.
            side->DeselectItems(true);
            s.show();
            ASSERT_EQ(fm.VisiblePanel(), &fm.Panel(s.kind)) << s.name;
            auto& panel = dynamic_cast<TfmP&>(fm.Panel(s.kind));
            const QImage shot = testsupport::Screenshot(fm, QStringLiteral("panel_%1_%2").arg(s.name, language));
            // Every caption and button text fits its control.
            for (QLabel* label : panel.findChildren<QLabel*>()) {
                // Only labels that wrap are measured, since only their height depends on the width
                // they are given.
                if (label->text().isEmpty() || !label->isVisible() || label->wordWrap() == false)
                    continue;
                EXPECT_LE(label->heightForWidth(label->width()), label->height())
                    << s.name << " " << language.toStdString() << " " << label->text().toStdString();
                // A caption beside its field keeps to one line; only the note runs over several.
                if (label != panel.Note()) {
                    EXPECT_LT(label->heightForWidth(label->width()), 2 * label->fontMetrics().height())
                        << s.name << " " << language.toStdString() << " " << label->text().toStdString();
                }
            }
            EXPECT_EQ(panel.y(), 0) << s.name << ": at the column's top";
            for (QPushButton* button : panel.findChildren<QPushButton*>()) {
                EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width())
                    << s.name << " " << language.toStdString() << " " << button->text().toStdString();
            }
            // Every millimetre field says its unit on its right, whole and inside the panel.
            for (const TqoNumberEdit* field : panel.findChildren<TqoNumberEdit*>()) {
                if (!field->isVisible())
                    continue;
                const auto labels = panel.Content()->findChildren<QLabel*>();
                // A unit label counts if it starts at or after the field's right edge, overlaps it
                // in height, has room for its text and ends inside the panel. Geometry is relative
                // to the parent, so this works for labels and fields with the same parent.
                const bool unitShown = std::any_of(labels.begin(), labels.end(), [&](const QLabel* label) {
                    const QRect at = label->geometry();
                    return label->isVisible() && label->text() == LoadResText(5112)
                        && at.left() >= field->geometry().right() && at.top() < field->geometry().bottom()
                        && at.bottom() > field->geometry().top()
                        && label->fontMetrics().horizontalAdvance(label->text()) <= at.width()
                        && at.right() < panel.width();
                });
                EXPECT_TRUE(unitShown) << s.name << " " << language.toStdString() << " "
                                       << field->accessibleName().toStdString();
            }
            // The note is a hint: no red ink, and its words stand out by 4.5:1.
            const QRect note(panel.Note()->mapTo(&fm, QPoint(0, 0)), panel.Note()->size());
            EXPECT_LT(testsupport::ColourShare(shot, note, Qt::red, 90), 0.001) << s.name;
            const QList<testsupport::InkRun> words = testsupport::InkRuns(shot, note);
            // Without any words found, the contrast loop below would run zero times and pass
            // without checking anything.
            EXPECT_FALSE(words.isEmpty()) << s.name;
            for (const testsupport::InkRun& word : words)
                EXPECT_GE(word.contrast, 4.5) << s.name << " " << language.toStdString();
            // The note starts below every other control of the panel.
            for (QWidget* child : panel.Content()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (child != panel.Note() && child->isVisible()) {
                    EXPECT_LE(child->geometry().bottom(), panel.Note()->geometry().top())
                        << child->objectName().toStdString();
                }
            }
        }
    }
    g_InstalledFonts = saved;
}

}  // namespace
