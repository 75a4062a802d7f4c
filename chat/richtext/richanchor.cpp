/*
 * Finds a stretch of rich text again after edits, and swaps the picture of an object in place. An
 * anchor is a cursor, which the document moves along with edits, plus a fixed length. A swap
 * rewrites the format of one object character and no text.
 */
#include "chat/richtext/richanchor.h"

#include "chat/richtext/richtextparts.h"
#include "chat/richtext/richviewstate.h"

#include <QTextDocument>
#include <QTextEdit>

TRichAnchor::TRichAnchor(QTextDocument* doc, int start, int length) : start_(doc), length_(std::max(length, 0))
{
    // characterCount includes the closing paragraph separator, so the last valid position is one
    // less; an empty document clamps to 0.
    start_.setPosition(std::clamp(start, 0, doc->characterCount() - 1));
}

bool TRichAnchor::IsValid() const
{
    return !start_.isNull();
}

int TRichAnchor::Start() const
{
    return IsValid() ? start_.position() : -1;
}

int TRichAnchor::End() const
{
    return IsValid() ? start_.position() + length_ : -1;
}

bool ReplaceRichObject(QTextEdit* edit, int position, const QString& path, RedtPicRecord userValue)
{
    QTextDocument* doc = edit->document();
    const QList<chatrich::TRichObject> objects = chatrich::RichObjectsIn(doc, position, position + 1);
    if (objects.isEmpty())
        return false;
    TRichViewState& state = TRichViewState::Of(edit);
    // Loading comes before Forget, so a picture that fails leaves the object its old user value.
    std::optional<QTextImageFormat> format = state.PictureFormat(path);
    if (!format)
        return false;
    if (objects.first().id != 0)
        state.Forget(objects.first().id);
    if (userValue) {
        format->setProperty(kRichObjectIdProperty, state.Keep(std::move(userValue)));
        // The old anchor is read here, before setCharFormat overwrites it.
        chatrich::MakeObjectLink(*format, doc, chatrich::CharFormatAt(doc, position).anchorHref());
    }
    QTextCursor object(doc);
    object.setPosition(position);
    object.setPosition(position + 1, QTextCursor::KeepAnchor);
    object.setCharFormat(*format);
    return true;
}

bool ReplaceRichObject(QTextEdit* edit, const TRichAnchor& anchor, const QString& path, RedtPicRecord userValue)
{
    return anchor.IsValid() && ReplaceRichObject(edit, anchor.Start(), path, std::move(userValue));
}
