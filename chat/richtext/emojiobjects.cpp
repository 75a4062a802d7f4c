/*
 * Gives back the characters behind the emoji pictures of an input box, in two ways.
 * TakeEmojiObjects collects each emoji's position and characters, and RestoreEmojiText puts them
 * into a plain text that has object characters at the same positions. ReplaceEmojiObjects does
 * both in one walk over the document's blocks and fragments.
 */
#include "chat/richtext/emojiobjects.h"

#include "chat/richtext/richtextparts.h"
#include "chat/richtext/richviewstate.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

QList<tagSendEmotionParam> TakeEmojiObjects(const QTextEdit* box)
{
    const QTextDocument* doc = box->document();
    QList<tagSendEmotionParam> found;
    for (const chatrich::TRichObject& object : chatrich::RichObjectsIn(doc, 0, doc->characterCount())) {
        if (object.isEmoji)
            found.append({object.position, object.emojiText});
    }
    return found;
}

QString RestoreEmojiText(QString text, QList<tagSendEmotionParam> objects)
{
    // From the last to the first, so that each replacement leaves the earlier positions valid.
    std::sort(objects.begin(), objects.end(),
              [](const tagSendEmotionParam& a, const tagSendEmotionParam& b) { return a.Position > b.Position; });
    // An entry outside the text, or on a character that is no object, is skipped, so ordinary
    // characters are not overwritten. With objects at 1 and 3, position 3 is filled first and 1
    // still fits.
    for (const tagSendEmotionParam& object : objects) {
        if (object.Position >= 0 && object.Position < text.size()
            && text.at(object.Position) == QChar::ObjectReplacementCharacter)
            text.replace(object.Position, 1, object.Text);
    }
    return text;
}

QString ReplaceEmojiObjects(const QTextEdit* box)
{
    const QString lineEnd = QStringLiteral("\r\n");
    QString out;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        if (block != box->document()->begin())
            out += lineEnd;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString emoji = format.isImageFormat() ? format.stringProperty(kEmojiTextProperty) : QString();
            // Qt joins neighbours of equal format into one fragment, so two equal emoji side by
            // side arrive together and the text is added once per object character. A picture
            // without emoji text adds nothing.
            for (const QChar c : fragment.text()) {
                if (c == QChar::ObjectReplacementCharacter)
                    out += emoji;
                else if (c == QChar::LineSeparator)
                    out += lineEnd;
                else
                    out += c;
            }
        }
    }
    return out;
}
