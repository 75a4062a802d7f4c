/*
 * Pins down a number edit that formats by a mask: which keys it takes, when it rewrites its text,
 * what it selects on entry and how it turns bad text away. Typing updates the value at once, while
 * the text keeps its typed form until the focus leaves. Key and focus events are mostly sent
 * straight to a widget that is never shown, with Focus playing the part of entering and leaving.
 * The formatting and parsing functions have tables of their own.
 */
#include "shell/controls/numberedit.h"
#include "tests/shell/shelltestutil.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Delivers the event synchronously, so no active window is needed. The Tab reason matters for
// entering, where QLineEdit selects the whole text by itself.
void Focus(QWidget* w, QEvent::Type type)
{
    QFocusEvent e(type, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &e);
}

TEST(NumberEdit, StartsAtZeroRightAligned)
{
    TqoNumberEdit edit;
    EXPECT_EQ(edit.text(), QStringLiteral("0.00"));
    EXPECT_EQ(edit.Value(), 0.0);
    EXPECT_EQ(edit.Mask(), QStringLiteral("0.00"));
    EXPECT_EQ(edit.AutoSelectSigns(), 2);
    EXPECT_TRUE(edit.alignment() & Qt::AlignRight);
}

TEST(NumberEdit, KeyFilterTable)
{
    struct Case {
        const char* mask;
        const char* before;
        int caret;
        const char* typed;
        const char* after;
    };
    // A point passes only if the mask has decimals and the text has no point yet; a minus only if
    // the mask has one, the caret is at 0 and no minus stands there.
    const Case cases[] = {
        {"0.00", "12", 2, "3", "123"},   {"0.00", "12", 2, ".", "12."},
        {"0.00", "1.2", 3, ".", "1.2"},                                  // a second point
        {"0.00", "12", 0, "-", "12"},                                    // the mask has no "-"
        {"-0.00", "12", 0, "-", "-12"},  {"-0.00", "12", 1, "-", "12"},  // only in front
        {"-0.00", "-12", 0, "-", "-12"}, {"0", "12", 2, ".", "12"},      // no decimals in the mask
        {"0.00", "12", 2, "a", "12"},    {"0.00", "12", 2, " ", "12"},
        {"0.00", "12", 2, ",", "12"},    {"0.00", "12", 2, "e", "12"},
        {"0.00", "12", 2, "５", "12"},  // a full-width digit
    };
    for (const Case& c : cases) {
        TqoNumberEdit edit;
        edit.SetMask(QString::fromUtf8(c.mask));
        edit.setText(QString::fromUtf8(c.before));
        // Placed after setText, which moves the caret to the end.
        edit.setCursorPosition(c.caret);
        const QString typed = QString::fromUtf8(c.typed);
        // The key code is 0, so the filter has to judge by the text. The full-width digit is a
        // digit to QChar::isDigit, and a filter built on that alone would let it in.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(&edit, &press);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.after)) << c.mask << " " << c.before << " + " << c.typed;
    }
}

TEST(NumberEdit, EditingKeysStillWork)
{
    TqoNumberEdit edit;
    edit.setText(QStringLiteral("12.5"));
    // Position 4 is behind the last character of "12.5". Backspace leaves "12." with its open
    // point, since editing does not reformat.
    edit.setCursorPosition(4);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("12."));
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QStringLiteral("2."));
    EXPECT_EQ(edit.Value(), 2.0);
}

TEST(NumberEdit, LeavingFormatsTheValue)
{
    struct Case {
        const char* typed;
        const char* shown;
        double value;
    };
    // Text without a digit counts as zero. Rounding reaches the value too: "2.675" shows 2.68, and
    // Value then returns 2.68, not the number typed.
    const Case cases[] = {
        {"12.5", "12.50", 12.5},  {"", "0.00", 0},         {"-", "0.00", 0},
        {"007", "7.00", 7},       {"2.675", "2.68", 2.68}, {".5", "0.50", 0.5},
        {"-.25", "-0.25", -0.25}, {".", "0.00", 0},        {"-.", "0.00", 0},
    };
    for (const Case& c : cases) {
        TqoNumberEdit edit;
        // The mask needs its minus, or the key filter would drop the sign of "-.25".
        edit.SetMask(QStringLiteral("-0.00"));
        // Removes the initial "0.00", which the typed keys would otherwise be added to.
        edit.clear();
        QTest::keyClicks(&edit, QString::fromUtf8(c.typed));
        Focus(&edit, QEvent::FocusOut);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_DOUBLE_EQ(edit.Value(), c.value) << c.typed;
    }
}

TEST(NumberEdit, TypingUpdatesTheValueAndRaisesChanges)
{
    TqoNumberEdit edit;
    edit.clear();
    // Attached after clear, so that emptying the field is not counted: four keys, four signals,
    // the unfinished "3." included.
    QSignalSpy changes(&edit, &TqoNumberEdit::OnChange);
    QTest::keyClicks(&edit, QStringLiteral("3.25"));
    EXPECT_DOUBLE_EQ(edit.Value(), 3.25);
    EXPECT_EQ(changes.count(), 4);
}

TEST(NumberEdit, PastedGarbageGoesBackToThePreviousValue)
{
    TqoNumberEdit edit;
    edit.SetValue(12.5);
    QSignalSpy changes(&edit, &TqoNumberEdit::OnChange);
    edit.selectAll();
    // Pasting does not pass through the key filter, so the whole text has to be checked after the
    // change.
    QApplication::clipboard()->setText(QStringLiteral("12,5 mm"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("12.50"));
    EXPECT_DOUBLE_EQ(edit.Value(), 12.5);
    // This looks like a number but overflows a double, and "nan" below is a word many parsers
    // accept. Neither may become the value.
    edit.setText(QStringLiteral("1e999"));
    EXPECT_EQ(edit.text(), QStringLiteral("12.50"));
    edit.setText(QStringLiteral("nan"));
    EXPECT_EQ(edit.text(), QStringLiteral("12.50"));
    // Only the text put back is announced, once per bad text; the bad ones are not.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_DOUBLE_EQ(edit.Value(), 12.5);
}

TEST(NumberEdit, PointIsTheDecimalSeparatorInEveryLanguage)
{
    // A default-constructed QLocale is the current default. It is kept because the setting is
    // process-wide and later tests share it.
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        TqoNumberEdit edit;
        edit.clear();
        QTest::keyClicks(&edit, QStringLiteral("1,5"));
        // The comma is refused as a key, which leaves the two digits as 15.
        EXPECT_EQ(edit.text(), QStringLiteral("15"));
        edit.clear();
        QTest::keyClicks(&edit, QStringLiteral("1.5"));
        Focus(&edit, QEvent::FocusOut);
        EXPECT_EQ(edit.text(), QStringLiteral("1.50"));
        EXPECT_DOUBLE_EQ(edit.Value(), 1.5);
        edit.SetValue(1234.5);
        // German formatting would give a comma for the decimals and a point for the thousands; the
        // field shows neither.
        EXPECT_EQ(edit.text(), QStringLiteral("1234.50"));
    }
    QLocale::setDefault(old);
}

TEST(NumberEdit, EnteringAndClickingSelectTheLastSigns)
{
    QWidget window;
    auto* edit = new TqoNumberEdit(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    edit->SetValue(12.5);
    Focus(edit, QEvent::FocusIn);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("50"));
    edit->deselect();
    // Three pixels from the left is far from the right-aligned text's end, so the selection cannot
    // come from where the click fell.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(3, edit->height() / 2));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("50"));

    // More signs than the five characters of "12.50" select the whole text.
    edit->SetAutoSelectSigns(9);
    Focus(edit, QEvent::FocusIn);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12.50"));
    edit->deselect();
    edit->SetAutoSelect(false);
    Focus(edit, QEvent::FocusIn);
    EXPECT_TRUE(edit->selectedText().isEmpty());
    edit->SetAutoSelect(true);
    // Zero signs is not the same as switching the selection off: above, the same Tab entry
    // selected nothing.
    edit->SetAutoSelectSigns(0);
    Focus(edit, QEvent::FocusIn);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12.50")) << "entered by Tab: all of it";
}

TEST(NumberEdit, ContextMenuFocusIsNoLeaving)
{
    TqoNumberEdit edit;
    edit.setText(QStringLiteral("4.5"));
    // The field's own menu takes the focus with this reason. Formatting now would turn "4.5" into
    // "4.50" in the middle of an edit.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(&edit, &popup);
    EXPECT_EQ(edit.text(), QStringLiteral("4.5"));
}

TEST(NumberEdit, MaskFormattingTable)
{
    struct Case {
        double value;
        const char* mask;
        const char* text;
    };
    // Halves round away from zero on the decimal digits: -2.5 gives -3. A carry may lengthen the
    // number, as 9.995 to 10.00, or open a group, as 999.999 to 1,000.00. A result of zero loses
    // its minus. "0" forces a digit and "#" allows one, so 7 by "000" is 007 and 0.25 by "#.00" is
    // .25. 1e20 is beyond a 64-bit integer.
    const Case cases[] = {
        {12.5, "0.00", "12.50"},
        {0, "0.00", "0.00"},
        {2.675, "0.00", "2.68"},  // 2.67499999... as a double; 2.675 as typed
        {1.005, "0.00", "1.01"},
        {0.999, "0.00", "1.00"},
        {9.995, "0.00", "10.00"},
        {-0.001, "0.00", "0.00"},
        {-1.5, "0.00", "-1.50"},
        {0.5, "0", "1"},
        {-2.5, "0", "-3"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {999.999, "#,##0.00", "1,000.00"},
        {12.5, "0.##", "12.5"},
        {12, "0.##", "12"},
        {0.25, "#.00", ".25"},
        {7, "000", "007"},
        {1e20, "0.00", "100000000000000000000.00"},
        {1.25e-7, "0.0000000", "0.0000001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumberMask(c.value, QString::fromLatin1(c.mask)), QString::fromLatin1(c.text))
            << c.value << " " << c.mask;
}

TEST(NumberEdit, ParseTable)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // {} means no number at all: an empty text is refused here, though the field shows it as 0.00
    // on leaving. Blanks around the number, one sign, an exponent and a bare point at either end
    // are accepted.
    const Case cases[] = {
        {"1.5", 1.5},  {" 2 ", 2.0},  {"-3", -3.0}, {"+4", 4.0},  {"1e3", 1000.0}, {"12.", 12.0}, {".5", 0.5},
        {"1,5", {}},   {"1.2.3", {}}, {"abc", {}},  {"", {}},     {"-", {}},       {"inf", {}},   {"nan", {}},
        {"1e999", {}}, {"--1", {}},   {"+-1", {}},  {"0x10", {}}, {"１２", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDecimal(QString::fromUtf8(c.text)), c.value) << c.text;
}

}  // namespace
