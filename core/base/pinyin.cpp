/*
 * Turns a text into a pinyin search key, one code point at a time. A character beyond ASCII is
 * encoded to GBK; a level 1 code is looked up in the group table, while any other character is
 * first sought by code point among the readings, with the group table as fallback. Both tables are
 * searched by bisection, so compile-time checks hold them to ascending order.
 */
#include "core/base/pinyin.h"

#include <QByteArray>
#include <QList>
#include <QStringView>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <iterator>

namespace {

// A group starts at its code and runs up to the code of the next entry.
struct PinyinEntry {
    const char* syllable;
    int code;
};

constexpr PinyinEntry kPinyinTable[] = {
#include "core/base/pinyintable.inc"
};

// GroupOf needs the ascending codes, and AppendSyllable needs at least one letter since it reads
// the first without a test.
constexpr bool TableIsSound()
{
    for (std::size_t i = 0; i < std::size(kPinyinTable); ++i) {
        if (i > 0 && kPinyinTable[i - 1].code >= kPinyinTable[i].code)
            return false;
        std::size_t length = 0;
        for (const char* c = kPinyinTable[i].syllable; *c; ++c, ++length) {
            if (*c < 'a' || *c > 'z')
                return false;
        }
        if (length < 1 || length > 6)
            return false;
    }
    return true;
}

#include "core/base/pinyinreadings.inc"

// A packed reading holds the syllable index in its low 10 bits and the code point above: U+6DF1
// with index 5 would be 0x1B7C405.
constexpr int kSyllableBits = 10;

constexpr bool ReadingsAreSound()
{
    if (std::size(kReadingSyllables) >= (1u << kSyllableBits))
        return false;
    for (std::size_t i = 0; i < std::size(kCharacterReadings); ++i) {
        if (i > 0 && kCharacterReadings[i - 1] >= kCharacterReadings[i])
            return false;
        if ((kCharacterReadings[i] & ((1u << kSyllableBits) - 1)) >= std::size(kReadingSyllables))
            return false;
    }
    return true;
}

static_assert(std::size(kPinyinTable) == 396);
static_assert(ReadingsAreSound(), "code points ascending, syllable indexes in range");
static_assert(TableIsSound(), "codes strictly ascending, syllables of 1 to 6 letters a-z");

// One converter per thread: an iconv handle must not be shared between threads.
class GbkEncoder {
public:
    // If the handle cannot be opened, Encode returns empty for every character, and TextToPinyin
    // is left with the readings or "?".
    GbkEncoder() : cd_(iconv_open("GBK", "UTF-8")) {}
    ~GbkEncoder()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    // A copy would close the same handle a second time.
    GbkEncoder(const GbkEncoder&) = delete;
    GbkEncoder& operator=(const GbkEncoder&) = delete;

    // The GBK bytes of one character; empty when GBK has no code for it.
    QByteArray Encode(char32_t ch)
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            return {};
        QByteArray utf8 = QString::fromUcs4(&ch, 1).toUtf8();
        char out[8];
        char* in = utf8.data();
        size_t inLeft = static_cast<size_t>(utf8.size());
        char* outPtr = out;
        size_t outLeft = sizeof out;
        // Puts the converter back in its initial state, so a character that failed before cannot
        // affect this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
            return {};
        return QByteArray(out, static_cast<qsizetype>(outPtr - out));
    }

private:
    iconv_t cd_;
};

// The group of a double-byte code: the last entry whose code is not greater.
const PinyinEntry* GroupOf(std::uint8_t first, std::uint8_t second)
{
    // The table counts codes as negative numbers. Bytes 0xB0 0xA1 give -80 * 256 - 95 + 256 =
    // -20319, which is 0xB0A1 - 65536.
    const int code = (first - 256) * 256 + static_cast<std::int8_t>(second) + 256;
    const auto after = std::upper_bound(std::begin(kPinyinTable), std::end(kPinyinTable), code,
                                        [](int c, const PinyinEntry& e) { return c < e.code; });
    // upper_bound stops one past the wanted group. When it stops at the first entry, the code lies
    // before all groups and there is nothing to step back to.
    return after == std::begin(kPinyinTable) ? nullptr : std::prev(after);
}

// GB2312's level 1, which the groups of the table cover: rows 0xB0 to 0xD7; row 0xD7 ends at 0xF9.
bool InLevel1(std::uint8_t first, std::uint8_t second)
{
    return first >= 0xB0 && first <= 0xD7 && second >= 0xA1 && second <= (first == 0xD7 ? 0xF9 : 0xFE);
}

// The one reading of an ideograph; null when the readings hold none for it.
const char* ReadingOf(char32_t ch)
{
    // With index bits of zero the key is the smallest value this character can have, so the search
    // lands on its entry if there is one, else on a later character's, which the shift below
    // detects.
    const std::uint32_t key = static_cast<std::uint32_t>(ch) << kSyllableBits;
    const auto at = std::lower_bound(std::begin(kCharacterReadings), std::end(kCharacterReadings), key);
    if (at == std::end(kCharacterReadings) || (*at >> kSyllableBits) != ch)
        return nullptr;
    return kReadingSyllables[*at & ((1u << kSyllableBits) - 1)];
}

void AppendSyllable(QString& out, const char* syllable, int mode)
{
    out.append(mode == kPinyinInitials ? QString(QLatin1Char(syllable[0])) : QString::fromLatin1(syllable));
}

}  // namespace

QString TextToPinyin(const QString& text, int mode)
{
    thread_local GbkEncoder encoder;
    QString out;
    // toUcs4 joins surrogate pairs, so a character above U+FFFF is looked up whole.
    for (const char32_t ch : text.toLower().toUcs4()) {
        if (ch < 0x80) {
            out.append(QChar(static_cast<char16_t>(ch)));
            continue;
        }
        const QByteArray gbk = encoder.Encode(ch);
        const auto first = static_cast<std::uint8_t>(gbk.size() > 0 ? gbk[0] : 0);
        const auto second = static_cast<std::uint8_t>(gbk.size() > 1 ? gbk[1] : 0);
        const bool level1 = gbk.size() == 2 && InLevel1(first, second);
        // The reading is tried before the test for an empty encoding, because a character that GBK
        // lacks may still have one.
        if (const char* reading = level1 ? nullptr : ReadingOf(ch)) {
            AppendSyllable(out, reading, mode);
        } else if (gbk.isEmpty()) {
            out.append(u'?');
        } else if (gbk.size() == 2) {
            if (const PinyinEntry* e = GroupOf(first, second))
                AppendSyllable(out, e->syllable, mode);
        }
    }
    return out;
}
