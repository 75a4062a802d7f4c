#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks).
QByteArray Base64Encode(QByteArrayView bytes);
// Lenient base64: reads up to the first zero byte, skips characters outside the alphabet,
// stops at a "=" that stands where the next symbol is due. A trailing group of 2 or 3
// symbols gives 1 or 2 bytes; a lone trailing symbol gives nothing.
QByteArray Base64Decode(QByteArrayView text);
// Two upper-case hex digits per byte, high nibble first.
QByteArray BytesToHex(QByteArrayView bytes);
// A new random GUID as 32 upper-case hex digits, no braces or hyphens.
QString NewGuidText();

// True when the first "@" is the second character or later.
bool LooksLikeEmail(const QString& text);
// A letter followed by 5 to 19 letters, digits or the characters "|", "_", "." and "-".
bool IsValidUserName(const QString& text);
// Every character is an ASCII digit; true for the empty text.
bool IsDigitsOnly(const QString& text);
// Case-sensitive; an empty prefix gives false.
bool StartsWithText(const QString& text, const QString& prefix);
// The value of parameter `name` in the query of `link` (after its first "?"), up to the
// next "&"; empty when absent. Only a whole parameter name matches: "id" does not
// find "groupid=". The value is returned as it stands (no percent-decoding).
QString UrlParamValue(const QString& link, const QString& name);
// `count` random decimal digits.
QString RandomDigits(int count);
// a / b rounded up, for a >= 0 and b > 0 (page counts); 0 when b <= 0.
int CeilDiv(int a, int b);

// Opens the web-mail page of the address's provider when it is one we know.
void OpenWebMailFor(const QString& email);

// Creates or replaces the file with `bytes`; the old contents stay when writing fails.
// False (and a log line) on failure.
// The program writes its files through SaveFileBytes and QSaveFile; no caller needs this yet.
bool WriteBufferToFile(const QString& path, QByteArrayView bytes);
// The file's length in bytes; -1 when it does not exist or cannot be read.
std::int64_t FileLengthOf(const QString& path);
