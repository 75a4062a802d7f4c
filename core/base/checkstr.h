#pragma once
#include <QIODevice>
#include <QString>

// The three check strings that describe a file to the upload methods, from which the service
// recognises a file it already holds. Each reads a random-access device from position 0 and
// leaves it at position 0, so the caller can upload it right afterwards. Sizes are 64-bit.
// A device that cannot be read gives the empty text (and a log line).

// MD5 of the whole device, 32 upper-case hex digits.
QString StreamMd5Hex(QIODevice& stream);
// Up to 10 bytes from one third of the size ("checkdata1"), upper-case hex; empty when empty.
QString StreamCheckHead(QIODevice& stream);
// Up to 10 bytes from two thirds of the size ("checkdata2"), upper-case hex; empty when empty.
QString StreamCheckTail(QIODevice& stream);
