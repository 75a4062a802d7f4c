// The nine chat styles, where runs go in, and the general rich-text writers the chat shares.
#include "chat/richtext/chatrichtext.h"
#include "chat/richtext/chatstyles.h"
#include "shell/controls/controlcolours.h"
#include "shell/richtext/richtext.h"
#include "tests/chat/chattestview.h"

#include <QFontInfo>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using chattest::ChatView;
using chattest::FormatAt;

// Writes runs into a text edit with AppendChatText and the general rich-text writers, then reads
// back what the document holds: character format, paragraph margins, end position and scroll
// position. Two of the tests loop over a table of expected values, one step for each style or
// writer. Formats are read from the document through FormatAt() and findBlock(), so they need no
// visible window. The tests on scrolling show the view first and run the event loop before they
// read the settled scroll bar.
struct StyleCase {
    int style;
    QString family;
    int size;
    QColor colour;
    bool bold;
    QColor background;  // invalid: none
    int indent;         // points
    int space;          // points before and after
};

TEST(ChatStyles, EachStyleWritesItsCharacterAndParagraphFormat)
{
    const QString tahoma = QStringLiteral("Tahoma");
    const QString yahei = QStringLiteral("微软雅黑");
    const StyleCase cases[] = {
        {0, tahoma, 9, QColor(102, 102, 102), true, QColor(), 1, 0},
        {1, tahoma, 9, QColor(102, 102, 102), true, QColor(), 1, 0},
        {2, yahei, 12, QColor(0, 112, 0), false, QColor(230, 230, 230), 10, 0},
        {3, yahei, 10, QColor(0, 102, 204), false, QColor(), 10, 0},
        {4, yahei, 10, kAlertTextColour, false, QColor(), 10, 0},
        {5, tahoma, 10, QColor(255, 255, 255), false, QColor(49, 106, 197), 10, 5},
        {6, yahei, 12, QColor(0, 0, 255), false, QColor(206, 232, 249), 10, 0},
        {7, yahei, 12, QColor(0, 0, 255), false, QColor(), 10, 0},
        {8, yahei, 12, QColor(0, 0, 255), false, QColor(), 10, 0},
    };
    // One view takes all nine styles in turn, so a format left over from the paragraph before
    // would fail the next case.
    ChatView v;
    // A point is 1/72 inch: at 96 dots per inch the factor is 4/3, and an indent of 10 points
    // becomes 13.33 pixels.
    const qreal pixelsPerPoint = v.edit.logicalDpiX() / 72.0;
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.style);
        const int start = v.End();
        const int end = AppendChatText(&v.edit, QStringLiteral("样式 style"), c.style, true);
        EXPECT_EQ(end, start + 8);
        // Closes the paragraph, so that the next case starts in a block of its own and its margins
        // do not fall on this one.
        AppendChatText(&v.edit, QStringLiteral("\r\n"), c.style, true);
        const QTextCharFormat f = FormatAt(v.doc(), start + 1);
        EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{c.family});
        EXPECT_EQ(f.fontPointSize(), c.size);
        EXPECT_EQ(f.foreground().color(), c.colour);
        EXPECT_EQ(f.fontWeight(), c.bold ? QFont::Bold : QFont::Normal);
        // background() gives a default brush when none is stored; only the property tells a
        // missing background from a set one.
        EXPECT_EQ(f.hasProperty(QTextFormat::BackgroundBrush), c.background.isValid());
        if (c.background.isValid()) {
            EXPECT_EQ(f.background().color(), c.background);
        }
        const QTextBlockFormat b = v.doc()->findBlock(start).blockFormat();
        EXPECT_DOUBLE_EQ(b.leftMargin(), c.indent * pixelsPerPoint);
        EXPECT_DOUBLE_EQ(b.topMargin(), c.space * pixelsPerPoint);
        EXPECT_DOUBLE_EQ(b.bottomMargin(), c.space * pixelsPerPoint);
        // The stored font names show in the installed fonts.
        EXPECT_NE(QFontInfo(f.font()).family(), c.family);
    }
}

TEST(ChatStyles, AnotherStyleNumberKeepsTheCaretFormatWithIndentTen)
{
    ChatView v;
    AppendChatText(&v.edit, QStringLiteral("abc"), 4, true);
    // Nothing is inserted, so the result is 3, the position where "next" will start. What counts
    // is the format left at the caret: grey and bold in place of the alert colour of "abc".
    const int start = AppendChatText(&v.edit, QString(), 1, true);
    AppendChatText(&v.edit, QStringLiteral("next"), 42, true);
    const QTextCharFormat f = FormatAt(v.doc(), start);
    EXPECT_EQ(f.foreground().color(), QColor(102, 102, 102)) << "the empty style-1 run set the caret's format";
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(v.doc()->findBlock(start).blockFormat().leftMargin(), 10 * v.edit.logicalDpiX() / 72.0);
    EXPECT_EQ(ChatCharFormat(-1), std::nullopt);
    EXPECT_EQ(ChatCharFormat(9), std::nullopt);
}

TEST(ChatStyles, ParagraphsAfterASystemNoticeAreNotSpaced)
{
    ChatView v;
    AppendChatText(&v.edit, QStringLiteral("notice\r\n"), 5, true);
    // The result is the end of the run; taking off its five letters gives the start, 7, behind the
    // six letters of the notice and its line end.
    const int start = AppendChatText(&v.edit, QStringLiteral("after"), 2, true) - 5;
    EXPECT_GT(v.doc()->begin().blockFormat().topMargin(), 0);
    // A new paragraph takes over the margins of the one it is split from unless they are written
    // anew, so the 5 points of the notice could show here.
    EXPECT_EQ(v.doc()->findBlock(start).blockFormat().topMargin(), 0);
}

TEST(ChatStyles, LineEndsOfEveryKindGiveOnePosition)
{
    ChatView v;
    // Ten characters go in, but each "\r\n" counts as one separator: four letters and four line
    // ends make 8.
    const int end = AppendChatText(&v.edit, QStringLiteral("a\r\nb\rc\nd\r\n"), 2, true);
    EXPECT_EQ(end, 8);
    EXPECT_EQ(v.doc()->toPlainText(), QStringLiteral("a\nb\nc\nd\n"));
    EXPECT_EQ(v.doc()->blockCount(), 5);
}

TEST(ChatStyles, WithoutToEndTheRunGoesInAtTheCaretAndTheViewStays)
{
    ChatView v(true);
    for (int i = 0; i < 60; ++i)
        AppendChatText(&v.edit, QStringLiteral("line %1\r\n").arg(i), 2, true);
    QCoreApplication::processEvents();
    QScrollBar* bar = v.edit.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_EQ(bar->value(), bar->maximum()) << "to-end scrolls to the bottom";
    bar->setValue(bar->maximum() / 2);
    const int middle = bar->value();

    QTextCursor caret(v.doc());
    caret.setPosition(7);  // "line 0\n|line 1"
    v.edit.setTextCursor(caret);
    // Setting the cursor scrolls the caret into view near the top, so the bar is put back before
    // the run is written.
    bar->setValue(middle);
    const int end = AppendChatText(&v.edit, QStringLiteral("[x]"), 4, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(end, 10);
    EXPECT_TRUE(v.doc()->toPlainText().startsWith(QStringLiteral("line 0\n[x]line 1\n")));
    EXPECT_EQ(v.edit.textCursor().position(), 10);
    EXPECT_EQ(bar->value(), middle);

    // A selection at the caret is replaced.
    caret.setPosition(0);
    // Selects "line", positions 0 to 4; the three letters of "row" take its place, so the end is 3
    // and not 7.
    caret.setPosition(4, QTextCursor::KeepAnchor);
    v.edit.setTextCursor(caret);
    EXPECT_EQ(AppendChatText(&v.edit, QStringLiteral("row"), 4, false), 3);
    EXPECT_TRUE(v.doc()->toPlainText().startsWith(QStringLiteral("row 0\n")));
    EXPECT_FALSE(v.edit.textCursor().hasSelection());
}

TEST(ChatStyles, ABatchWithToEndScrollsOnceAfterwards)
{
    ChatView v(true);
    QScrollBar* bar = v.edit.verticalScrollBar();
    QList<int> values;
    {
        // The inner scope ends the batch before the signal is connected below; the scroll it asked
        // for is still waiting then.
        TRichBatch batch(&v.edit, true);
        for (int i = 0; i < 80; ++i)
            AppendChatText(&v.edit, QStringLiteral("line %1\r\n").arg(i), 6, true);
        EXPECT_EQ(bar->value(), 0) << "the scroll waits for the event loop";
    }
    // Connected only now, the list takes the values of the event loop alone. One entry equal to
    // the maximum means one jump, not one for each of the 80 lines.
    QObject::connect(bar, &QScrollBar::valueChanged, [&](int value) { values.append(value); });
    QCoreApplication::processEvents();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(values, QList<int>{bar->maximum()});
}

// The general writers keep the formats the account frames and the system messages rely on.
struct GeneralCase {
    const char* name;
    std::function<int(QTextEdit*)> write;
    QString family;
    int size;
    QColor colour;
    bool bold;
    bool spaced;
    bool link;
};

TEST(ChatStyles, GeneralWritersKeepTheirFormats)
{
    const QString yahei = QStringLiteral("微软雅黑");
    const QString tahoma = QStringLiteral("Tahoma");
    const GeneralCase cases[] = {
        {"SetRichText", [](QTextEdit* e) { return SetRichText(e, QStringLiteral("正文")); }, yahei, 12, Qt::black,
         false, true, false},
        {"AppendRichTextSpaced",
         [&](QTextEdit* e) { return AppendRichTextSpaced(e, QStringLiteral("正文"), tahoma, 11, QColor(1, 2, 3)); },
         tahoma, 11, QColor(1, 2, 3), false, true, false},
        {"AppendRichTextStyled",
         [&](QTextEdit* e) {
             return AppendRichTextStyled(e, QStringLiteral("正文"), yahei, 9, QColor(200, 0, 0), true);
         },
         yahei, 9, QColor(200, 0, 0), true, false, false},
        {"AppendRichLink",
         [&](QTextEdit* e) {
             AppendRichLink(e, QStringLiteral("正文"), tahoma, 10);
             // The end is worked out here to match what the other writers return: the count
             // includes the final paragraph separator, so two characters give 3 - 1 = 2.
             return e->document()->characterCount() - 1;
         },
         tahoma, 10, QColor(13, 111, 184), false, false, true},
    };
    for (const GeneralCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChatView v;
        EXPECT_EQ(c.write(&v.edit), 2);
        const QTextCharFormat f = FormatAt(v.doc(), 0);
        EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{c.family});
        EXPECT_EQ(f.fontPointSize(), c.size);
        EXPECT_EQ(f.foreground().color(), c.colour);
        EXPECT_EQ(f.fontWeight(), c.bold ? QFont::Bold : QFont::Normal);
        EXPECT_EQ(f.isAnchor(), c.link);
        const QTextBlockFormat b = v.doc()->begin().blockFormat();
        // About 6.67 pixels. These margins are fixed numbers, not scaled by logicalDpiX() as those
        // of the chat styles are.
        EXPECT_DOUBLE_EQ(b.topMargin(), c.spaced ? 100.0 * 96 / 1440 : 0);
        EXPECT_DOUBLE_EQ(b.bottomMargin(), c.spaced ? 100.0 * 96 / 1440 : 0);
        EXPECT_EQ(b.leftMargin(), 10);
    }
}

}  // namespace
