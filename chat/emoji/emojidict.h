#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The emoji dictionary of the chat. The first lookup from any thread reads the built-in one
// (once, the others wait for it), so the start does not pay for it; afterwards it is only read,
// and lookups need no lock.

// Reads the built-in dictionary (":/data/emoji.xml") into EmojiTables and EmojiLookup. False,
// with a log line and both lists empty, when the resource is missing or does not parse. The
// program reads it on first use instead, so no caller needs this yet.
bool LoadEmojiTables();
// Makes `tables` the dictionary (the built-in one goes through this too); a lookup after it
// no longer reads the built-in one.
void SetEmojiTables(QList<QStringList> tables);

// One key list per category, in dictionary order.
const QList<QStringList>& EmojiTables();
// Every key of every category once, sorted without regard to case. No caller needs the whole
// list yet.
const QStringList& EmojiLookup();

// The characters a key stands for ("1f602", "0031_20e3": one or two code points in hex joined by
// "_"); empty for a text that is no such key.
QString EmojiKeyText(const QString& key);

// A run of a chat text: an emoji (kind 1, text its key) or plain text (kind 0, the characters).
struct tagEmojiParseParam {
    int Kind = 0;
    QString Text;
    bool operator==(const tagEmojiParseParam&) const = default;
};

// The text as alternating plain runs and single emoji; empty for an empty text or one with no
// code points (one holding U+0000). A pair of code points that is a key wins over its first
// code point alone.
QList<tagEmojiParseParam> SplitEmojiText(QStringView text);

// The text with every emoji replaced by "[" + string 394 + "]"; empty when the text is empty or
// has no code points.
QString BuildEmojiPreview(QStringView text);
