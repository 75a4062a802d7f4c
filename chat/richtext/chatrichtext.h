#pragma once
#include "chat/richtext/richrecords.h"

#include <QList>
#include <QString>
#include <QTextCursor>

class QTextEdit;

// Writers of the chat views (TRichEditURL) and input boxes (QTextEdit). They run on the main
// thread. Positions are the document's: an object (picture) is one character, and so is a
// paragraph end. Incoming "\r\n", "\r" and "\n" each give one paragraph end.
//
// The to-end flag puts the run at the end of the text and scrolls the view to the bottom once
// the batch is written; without it the run goes in at the caret, replacing any selection, and
// the view stays where it is. Afterwards the caret is after the run.

// Writes one run of `text` in chat style `style` (0-8, chatstyles.h); another number keeps
// the caret's character format with an indent of 10 points. Returns the position after it.
int AppendChatText(QTextEdit* edit, const QString& text, int style, bool toEnd);

// Replaces the `length` characters from `start` by `text` (clamped to the text) and puts the
// caret after the new text. Returns that position.
int ReplaceRichText(QTextEdit* edit, int start, int length, const QString& text);

// Puts the picture file at `path` in at the caret (animated when it is an animated GIF),
// carrying `userValue` when given. A missing file inserts nothing and says nothing; a file that
// is no readable picture inserts nothing and is logged. True when the picture went in.
bool InsertOleImage(QTextEdit* edit, const QString& path, RedtPicRecord userValue = {});

// Puts the picture of emoji `key` in at the caret. With `withText` (input boxes) the object
// carries the emoji's characters for TakeEmojiObjects and ReplaceEmojiObjects.
bool InsertEmoji(QTextEdit* edit, const QString& key, bool withText);

// Writes the text of one message: plain runs in style 6 (received) or 2 (own), emoji as
// pictures, then a paragraph end in style 2. Writes nothing for a text without characters. Of
// a very long message only its head is written, with a link to the whole (longmessage.h).
void AppendChatMessageText(QTextEdit* edit, const QString& text, bool received, bool toEnd);

// The thumbnail of the picture at `path` (path + "_1.gif" in place of its extension) with a
// picture record, then a paragraph end in style 3.
void AppendChatPicture(QTextEdit* edit, const QString& path, bool toEnd);

// The voice icon with a voice record for the clip at `path`, its length, a paragraph end.
void AppendVoiceClip(QTextEdit* edit, const QString& path, int seconds, bool toEnd);

// The length label of a voice clip: the seconds right-aligned in two places and "″".
QString VoiceClipLabel(int seconds);

// The thumbnail file shown for the picture at `path`.
QString ChatThumbnailPath(const QString& path);

// The user values of the objects that have one, in text order, each with its current
// Position.
QList<RedtPicRecord> ListRichObjects(QTextEdit* edit);

// The user values of the objects in [from, to), each with its current Position: a click's
// lookup reads only the characters around the hit, not the whole history.
QList<RedtPicRecord> RichObjectsBetween(QTextEdit* edit, int from, int to);

// Groups the writes made while it lives into one edit (one layout pass, one address
// detection, one undo step) and, when `toEnd` is set, into one scroll to the bottom.
class TRichBatch {
public:
    TRichBatch(QTextEdit* edit, bool toEnd);
    ~TRichBatch();
    TRichBatch(const TRichBatch&) = delete;
    TRichBatch& operator=(const TRichBatch&) = delete;

private:
    QTextEdit* edit_;
    QTextCursor block_;
    bool toEnd_;
};
