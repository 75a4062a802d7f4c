#pragma once
#include <QByteArray>
#include <QStringList>

class TQREncode;

namespace qrtest {

// Writes the symbol as a PNG with a four-module quiet zone, `scale` pixels per module.
bool WritePng(const TQREncode& code, const QString& path, int scale = 4);

// Decodes PNGs with zbarimg and returns the data bytes of their symbols exactly (no character
// conversion, nothing between symbols). Fails the calling test when zbarimg misses a symbol.
QByteArray ZbarDecode(const QStringList& paths);

// The 15 format bits read from the copy around the top-left finder, most significant first.
int TopLeftFormatBits(const TQREncode& code);
// The same bits read from the copy split between the other two finders.
int SplitFormatBits(const TQREncode& code);

}  // namespace qrtest
