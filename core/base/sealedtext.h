#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>

// A sealed text keeps a byte string from being read plainly and lets the reader detect any
// change. It is no protection against anyone who has this program: its key comes from the
// text's own digest and a constant. Layout:
//   0   7  "tesvari"
//   7  16  MD5 of the plain bytes
//  23   9  zero bytes
//  32   n  the plain bytes, zero-padded to a multiple of 8, DES-ECB under the key
// key = first 8 bytes of MD5(digest, seal constant).

constexpr int kSealOk = 0;
constexpr int kSealBroken = -1;

// The 2-byte seal constant of the settings (TSettings::SealConstant), so containers written
// elsewhere still open.
std::array<std::uint8_t, 2> SealConstant();

// The container of `text`, which must not be empty (an empty text gives an empty result).
QByteArray SealText(QByteArrayView text);

// kSealOk with `text` set to the plain bytes when the container is sound, else kSealBroken.
// A container shorter than 40 bytes or without the magic leaves `text` untouched; one whose
// digest does not match sets `text` to the decrypted, untrustworthy bytes.
int UnsealText(QByteArrayView container, QByteArray& text);

// The hex forms are kept for texts sealed elsewhere; the program keeps passwords in the
// keyring, so no caller needs them yet.
// The container in upper-case hex; empty for an empty text.
QString SealTextToHex(QByteArrayView text);
// The plain bytes of a container in hex (either case; a final odd digit is ignored, the
// conversion stops at the first pair that is not hex); empty when the container is not sound.
QByteArray UnsealTextFromHex(QStringView hex);
