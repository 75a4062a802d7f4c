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

struct PinyinEntry {
    const char* syllable;
    int code;
};

constexpr PinyinEntry kPinyinTable[] = {
#include "core/base/pinyintable.inc"
};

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

static_assert(std::size(kPinyinTable) == 396);
static_assert(TableIsSound(), "codes strictly ascending, syllables of 1 to 6 letters a-z");

// One converter per thread: an iconv handle must not be shared between threads.
class GbkEncoder {
public:
    GbkEncoder() : cd_(iconv_open("GBK", "UTF-8")) {}
    ~GbkEncoder()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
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
    const int code = (first - 256) * 256 + static_cast<std::int8_t>(second) + 256;
    const auto after = std::upper_bound(std::begin(kPinyinTable), std::end(kPinyinTable), code,
                                        [](int c, const PinyinEntry& e) { return c < e.code; });
    return after == std::begin(kPinyinTable) ? nullptr : std::prev(after);
}

}  // namespace

QString TextToPinyin(const QString& text, int mode)
{
    thread_local GbkEncoder encoder;
    QString out;
    for (const char32_t ch : text.toLower().toUcs4()) {
        if (ch < 0x80) {
            out.append(QChar(static_cast<char16_t>(ch)));
            continue;
        }
        const QByteArray gbk = encoder.Encode(ch);
        if (gbk.isEmpty()) {
            out.append(u'?');
        } else if (gbk.size() == 2) {
            if (const PinyinEntry* e = GroupOf(static_cast<std::uint8_t>(gbk[0]), static_cast<std::uint8_t>(gbk[1])))
                out.append(mode == kPinyinInitials ? QString(QLatin1Char(e->syllable[0]))
                                                   : QString::fromLatin1(e->syllable));
        }
    }
    return out;
}
