/*
 * Holds the building blocks with which text and picture objects are written into a text edit and
 * found again. A write picks its insertion point, inserts through a cursor of its own, formats the
 * paragraphs touched and then puts the caret behind the result without scrolling. Reading goes the
 * other way, walking blocks and their fragments to find the format or the objects at given
 * positions.
 */
#include "chat/richtext/richtextparts.h"

#include "chat/richtext/chatrichtext.h"
#include "chat/richtext/richviewstate.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace chatrich {

QString WithLineFeeds(QString text)
{
    // The pair must go first: with single "\r" replaced earlier, "\r\n" would turn into two line
    // feeds. "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QTextCursor InsertionPoint(QTextEdit* edit, bool toEnd)
{
    QTextCursor at(edit->document());
    if (toEnd) {
        at.movePosition(QTextCursor::End);
        return at;
    }
    const QTextCursor caret = edit->textCursor();
    // The selection is copied from start to end whichever way the user dragged it, and an insert
    // through this cursor replaces it.
    at.setPosition(caret.selectionStart());
    at.setPosition(caret.selectionEnd(), QTextCursor::KeepAnchor);
    return at;
}

void SetBlockFormat(QTextDocument* doc, int start, int end, const QTextBlockFormat& format)
{
    // With `end` past the text this block is invalid, matches nothing below, and the loop runs to
    // the last paragraph.
    const QTextBlock last = doc->findBlock(end);
    for (QTextBlock block = doc->findBlock(start); block.isValid(); block = block.next()) {
        // Merging over the present format keeps the properties that `format` does not name.
        QTextBlockFormat merged = block.blockFormat();
        merged.merge(format);
        if (merged != block.blockFormat()) {
            QTextCursor c(block);
            c.setBlockFormat(merged);
        }
        if (block == last)
            break;
    }
}

QTextCharFormat TextFormatOf(QTextCharFormat format)
{
    for (int property :
         {int(QTextFormat::ObjectType), int(QTextFormat::ObjectIndex), int(QTextFormat::ImageName),
          int(QTextFormat::ImageWidth), int(QTextFormat::ImageHeight), int(QTextFormat::IsAnchor),
          int(QTextFormat::AnchorHref), int(QTextFormat::AnchorName), kRichObjectIdProperty, kEmojiTextProperty})
        format.clearProperty(property);
    return format;
}

void PlaceCaret(QTextEdit* edit, int position)
{
    const QTextCursor caret = edit->textCursor();
    if (caret.position() == position && !caret.hasSelection())
        return;
    QTextCursor c(edit->document());
    c.setPosition(position);
    PlaceCaret(edit, c);
}

void PlaceCaret(QTextEdit* edit, const QTextCursor& caret)
{
    // Setting the caret scrolls it into view; the view must stay where it is.
    QScrollBar* vertical = edit->verticalScrollBar();
    QScrollBar* horizontal = edit->horizontalScrollBar();
    const int top = vertical->value();
    const int left = horizontal->value();
    edit->setTextCursor(caret);
    vertical->setValue(top);
    horizontal->setValue(left);
}

TTextRun InsertRun(QTextEdit* edit, const QString& text, const QTextCharFormat& format, const QTextBlockFormat& block,
                   bool toEnd)
{
    TRichBatch batch(edit, toEnd);
    QTextCursor at = InsertionPoint(edit, toEnd);
    // Read before the insert, which leaves the cursor behind the new text with no selection.
    const int start = at.selectionStart();
    at.insertText(WithLineFeeds(text), format);
    // A line feed takes one position as a paragraph break, so "a\r\nb" written at 10 gives the run
    // {10, 13}.
    const int end = at.position();
    SetBlockFormat(edit->document(), start, end, block);
    PlaceCaret(edit, end);
    return {start, end};
}

void InsertRichObject(QTextEdit* edit, const QTextImageFormat& format)
{
    // Taken before the picture goes in, because afterwards the format at the caret is that of the
    // picture.
    const QTextCharFormat before =
        edit->isReadOnly() ? QTextCharFormat() : TextFormatOf(edit->textCursor().charFormat());
    QTextCursor at = InsertionPoint(edit, false);
    at.insertImage(format);
    PlaceCaret(edit, at.position());
    // What is typed after a picture is text again.
    if (!edit->isReadOnly())
        edit->setCurrentCharFormat(before);
}

void MakeObjectLink(QTextImageFormat& format, QTextDocument* doc, const QString& replacedHref)
{
    format.setAnchor(true);
    format.setAnchorHref(IsObjectHref(replacedHref) ? replacedHref : NewObjectHref(doc));
}

QTextCharFormat CharFormatAt(const QTextDocument* doc, int position)
{
    const QTextBlock block = doc->findBlock(position);
    // A fragment has one format throughout, so the one holding the position answers. A paragraph's
    // end lies in no fragment and gets the empty format.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().contains(position))
            return it.fragment().charFormat();
    }
    return {};
}

QList<TRichObject> RichObjectsIn(const QTextDocument* doc, int from, int to)
{
    QList<TRichObject> found;
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int at = fragment.position();
            if (at + fragment.length() <= from || at >= to)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat())
                continue;
            const QString text = fragment.text();
            // Neighbouring objects of equal format share a fragment, such as one emoji typed
            // twice, so the characters are looked at singly. For a fragment at 5 of length 3 and
            // the range [6, 8), positions 6 and 7 are found.
            for (int i = 0; i < text.size(); ++i) {
                if (text[i] == QChar::ObjectReplacementCharacter && at + i >= from && at + i < to)
                    found.append({at + i, format.property(kRichObjectIdProperty).toLongLong(),
                                  format.stringProperty(kEmojiTextProperty), format.hasProperty(kEmojiTextProperty)});
            }
        }
    }
    return found;
}

}  // namespace chatrich
