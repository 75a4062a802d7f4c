#pragma once
#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// The sealed card file ("QOC1.0"): the card XML as UTF-8 bytes, enciphered with DES (ECB,
// zero padding) under a key derived from the text's MD5 digest and a 3-byte constant, and
// guarded by that digest. Layout: tag (6) | MD5 of the text (16) | zeros (26) | cipher text.

constexpr int kQocOk = 0;
constexpr int kQocInvalid = -1;
// Card files are a few hundred kilobytes; anything this large is refused unread.
constexpr qint64 kMaxQocFileBytes = 16 * 1024 * 1024;

// The key constant of the settings (TSettings::QocKeyConstant), so files written by other
// installations still open.
QByteArray QocKeyConstant();

// Writes the card file of `text` from the device's start. False when the device did not
// take every byte.
bool WriteQocFile(QIODevice& stream, const QByteArray& text);
bool WriteQocFile(QIODevice& stream, const QByteArray& text, const QByteArray& keyConstant);

// kQocOk with `text` holding the plain text, or kQocInvalid for a file that is too short,
// too large, not a card file, or altered (`text` then holds whatever deciphering gave, or is
// left as it was when the file was refused before deciphering).
int ReadQocFile(QIODevice& stream, QByteArray& text);
int ReadQocFile(QIODevice& stream, QByteArray& text, const QByteArray& keyConstant);
