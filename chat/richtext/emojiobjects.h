#pragma once
#include "chat/richtext/richrecords.h"

#include <QList>
#include <QString>

class QTextEdit;

// The way back from an input box to the text of a message: the emoji that InsertEmoji put in
// with their characters become those characters again.

// The emoji half of ReplaceEmojiObjects in two steps; a send builds its text in one go
// (ReplaceEmojiObjects), so no caller needs them yet.

// The emoji objects of `box` with their positions, in text order.
QList<tagSendEmotionParam> TakeEmojiObjects(const QTextEdit* box);

// `text` (the box's plain text, one character per object) with the object character at each
// entry's position replaced by the entry's characters. Entries whose position holds no object
// character are skipped.
QString RestoreEmojiText(QString text, QList<tagSendEmotionParam> objects);

// The text to send from `box`: its characters, each emoji object as its characters, other
// pictures left out, paragraphs and line breaks as "\r\n".
QString ReplaceEmojiObjects(const QTextEdit* box);
