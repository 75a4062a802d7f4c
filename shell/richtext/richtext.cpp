#include "shell/richtext/richtext.h"

#include "shell/richtext/linkruns.h"

#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// The rich edit's "first indent" starts every line of the paragraph there (its wrapped lines
// keep the first line's start), so it is the paragraph's left margin, not a first-line indent.
constexpr qreal kFirstIndent = 10;
// 100 twips in logical pixels at 96 dpi.
constexpr qreal kParagraphSpace = 100.0 * 96.0 / 1440.0;

QString WithLineFeeds(QString text)
{
    text.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QTextCharFormat RunFormat(const QString& fontName, int size, const QColor& colour, bool bold)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{fontName});
    f.setFontPointSize(size);
    f.setForeground(colour);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

// Inserts `text` at the end with exactly `format` and sets the paragraph format of every
// paragraph the run touches. Returns the position after the run.
int AppendRun(QTextEdit* edit, const QString& text, const QTextCharFormat& format, bool spaced)
{
    QTextCursor c(edit->document());
    c.movePosition(QTextCursor::End);
    const int start = c.position();
    c.insertText(WithLineFeeds(text), format);
    const int end = c.position();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    QTextBlockFormat paragraph;
    paragraph.setLeftMargin(kFirstIndent);
    if (spaced) {
        paragraph.setTopMargin(kParagraphSpace);
        paragraph.setBottomMargin(kParagraphSpace);
    }
    c.mergeBlockFormat(paragraph);
    return end;
}

void PlaceCaret(QTextEdit* edit, int position)
{
    QTextCursor caret(edit->document());
    caret.setPosition(position);
    edit->setTextCursor(caret);
}

// Like a posted scroll request: it comes after the layout the new text causes.
void ScrollToTopLater(QTextEdit* edit)
{
    QScrollBar* bar = edit->verticalScrollBar();
    QMetaObject::invokeMethod(
        bar, [bar] { bar->setValue(bar->minimum()); }, Qt::QueuedConnection);
}

}  // namespace

int SetRichText(QTextEdit* edit, const QString& text)
{
    edit->clear();
    const int end = AppendRun(edit, text, RunFormat(QStringLiteral("微软雅黑"), 12, Qt::black, false), true);
    PlaceCaret(edit, end);
    ScrollToTopLater(edit);
    return end;
}

int AppendRichTextSpaced(QTextEdit* edit, const QString& text, const QString& fontName, int size, const QColor& colour)
{
    const int end = AppendRun(edit, text, RunFormat(fontName, size, colour, false), true);
    PlaceCaret(edit, end);
    ScrollToTopLater(edit);
    return end;
}

int AppendRichTextStyled(QTextEdit* edit, const QString& text, const QString& fontName, int size, const QColor& colour,
                         bool bold)
{
    const int end = AppendRun(edit, text, RunFormat(fontName, size, colour, bold), false);
    PlaceCaret(edit, end);
    ScrollToTopLater(edit);
    return end;
}

void AppendRichLink(QTextEdit* edit, const QString& text, const QString& fontName, int size)
{
    const QTextCharFormat format =
        RichLinkFormat(RunFormat(fontName, size, kRichLinkColour, false), NewLinkRunHref(edit->document()));
    const int end = AppendRun(edit, text, format, false);
    QScrollBar* vertical = edit->verticalScrollBar();
    QScrollBar* horizontal = edit->horizontalScrollBar();
    const int top = vertical->value();
    const int left = horizontal->value();
    PlaceCaret(edit, end);
    vertical->setValue(top);
    horizontal->setValue(left);
}
