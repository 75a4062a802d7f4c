// Symbols decoded by zbar must give back the exact input bytes, at the smallest version.
#include "groups/qr/qrencoder.h"
#include "tests/common/testsupport.h"
#include "tests/qrcode/qrtestutil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray Repeat(const QByteArray& unit, int count)
{
    return unit.repeated(count);
}

QByteArray Lowercase(int count)
{
    QByteArray s;
    for (int i = 0; i < count; ++i)
        s += char('a' + (i * 7) % 26);
    return s;
}

QByteArray Digits(int count)
{
    QByteArray s;
    for (int i = 0; i < count; ++i)
        s += char('0' + (i * 3) % 10);
    return s;
}

QByteArray AllByteValues()
{
    QByteArray s;
    for (int i = 0; i < 256; ++i)
        s += char(i);
    return s;
}

// Ten common Kanji in Shift-JIS (亜 唖 娃 阿 哀 愛 挨 姶 逢 葵), and one from the 0xE0 range.
const QByteArray kKanji =
    QByteArray("\x88\x9F\x88\xA0\x88\xA1\x88\xA2\x88\xA3\x88\xA4\x88\xA5\x88\xA6\x88\xA7\x88\xA8");

class QrCodeZbar : public ::testing::Test {
protected:
    void SetUp() override { TESV_NEED_TOOL("zbarimg"); }

    // Encodes and writes the PNG for DecodeAll(); returns the version used.
    int Encode(const QByteArray& text, int level, int version = 0, int mask = -1)
    {
        auto code = std::make_unique<TQREncode>();
        if (code->EncodeData(level, version, 0, mask, text.constData(), int(text.size())) != 1) {
            ADD_FAILURE() << "encoding failed: " << text.left(40).toHex().constData();
            return 0;
        }
        const QString path = dir_.filePath(QString::number(paths_.size()) + QStringLiteral(".png"));
        EXPECT_TRUE(qrtest::WritePng(*code, path, code->ModuleCount() > 100 ? 3 : 4));
        paths_ << path;
        texts_ << text;
        // Smallest: the version below cannot hold the text.
        if (version == 0 && code->Version() > 1) {
            auto smaller = std::make_unique<TQREncode>();
            EXPECT_EQ(smaller->EncodeData(level, code->Version() - 1, 0, -1, text.constData(), int(text.size())), 0);
        }
        return code->Version();
    }

    // One zbarimg run over every symbol written (its start-up dominates); symbol by symbol
    // only to name the ones that differ.
    void DecodeAll()
    {
        if (qrtest::ZbarDecode(paths_) == texts_.join())
            return;
        for (int i = 0; i < paths_.size(); ++i)
            EXPECT_EQ(qrtest::ZbarDecode({paths_[i]}).toHex().toStdString(), texts_[i].toHex().toStdString())
                << "symbol " << i;
    }

    QStringList paths_;
    QByteArrayList texts_;
    QTemporaryDir dir_;
};

TEST_F(QrCodeZbar, CapacityBoundaries)
{
    struct Case {
        const char* name;
        QByteArray text;
        int level;
        int version;
    } cases[] = {
        {"41 digits", Digits(41), 0, 1},
        {"42 digits", Digits(42), 0, 2},
        {"25 alphanumerics", "HELLO WORLD $%*+-./:01234", 0, 1},
        {"26 alphanumerics", "HELLO WORLD $%*+-./:012345", 0, 2},
        {"17 lowercase", Lowercase(17), 0, 1},
        {"18 lowercase", Lowercase(18), 0, 2},
        {"134 bytes", Lowercase(134), 0, 6},
        {"135 bytes", Lowercase(135), 0, 7},
        {"10 Kanji", kKanji, 0, 1},
        {"11 Kanji", kKanji + "\xE4\xAA", 0, 2},
        {"largest byte input", Lowercase(2953), 0, 40},
        {"largest numeric input", Digits(7089), 0, 40},
        // 4000 alternating digits and letters, 4000 runs before merging: one alphanumeric segment.
        {"alternating digits and letters", Repeat("1A", 2000), 0, 39},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encode(c.text, c.level), c.version) << c.name;
    DecodeAll();
}

TEST_F(QrCodeZbar, MixedAndBinaryTexts)
{
    const QByteArray texts[] = {
        // The group link shown by the group QR code dialog.
        "http://web.example.com/qr.html?action=2&groupid=100234&cardremark=",
        "abc123456def",
        "abA123456Bcd",
        "Tel. +86 (21) 5555-0199 / ROOM 1208",
        kKanji + "abc" + Digits(20) + "XYZ" + "\x93\x5F\xE4\xAA",
        // Every byte value, zero included; some consecutive pairs go out as Kanji.
        AllByteValues(),
    };
    for (int level = 0; level < 4; ++level)
        for (const QByteArray& text : texts)
            Encode(text, level);
    DecodeAll();
}

// Random mixtures of digits, capitals, lowercase letters, punctuation and Kanji pairs, so that
// every kind of segment meets every other and the merges cut them in many ways.
TEST_F(QrCodeZbar, RandomMixedTexts)
{
    static const char* const kPieces[] = {"0", "7", "42",       "A",        "Z",    " ",    "$",   ":",
                                          "a", "q", "\x88\x9F", "\xE4\xAA", "\x81", "\xFF", "\x00"};
    unsigned seed = 12345;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int t = 0; t < 40; ++t) {
        QByteArray text;
        const int pieces = 1 + int(next() % 300);
        for (int i = 0; i < pieces; ++i) {
            const int kind = int(next() % 15);
            const QByteArray piece = kind == 14 ? QByteArray(1, '\0') : QByteArray(kPieces[kind]);
            text += piece.repeated(1 + int(next() % 6));
        }
        Encode(text, int(next() % 4));
    }
    DecodeAll();
}

// Every version, each with another level and fixed mask, and many blocks to interleave.
TEST_F(QrCodeZbar, EveryVersionLevelAndMask)
{
    for (int version = 1; version <= 40; ++version) {
        const int level = version % 4;
        QByteArray text = "TESVOFFICE " + QByteArray::number(version) + " " + Lowercase(version * 3);
        EXPECT_EQ(Encode(text, level, version, version % 8), version);
    }
    DecodeAll();
}

}  // namespace
