#include "card/cardvalues.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

bool IsCSpace(char16_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The low 32 bits of an integral double, as the processor's 64-bit store gives them;
// values outside that range store the "integer indefinite" value, whose low half is 0.
int Low32(double integral)
{
    if (!std::isfinite(integral) || std::fabs(integral) >= 9223372036854775808.0)
        return 0;
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::int64_t>(integral)));
}

// Polynomial hashes of every prefix, so any substring's hash costs O(1) (modulus 2^61 - 1).
class SubstringHashes {
public:
    explicit SubstringHashes(QStringView text) : prefix_(text.size() + 1), power_(text.size() + 1)
    {
        power_[0] = 1;
        for (qsizetype i = 0; i < text.size(); ++i) {
            prefix_[i + 1] = Add(Mul(prefix_[i], kBase), text[i].unicode() + 1);
            power_[i + 1] = Mul(power_[i], kBase);
        }
    }
    // The hash of [from, to), with the length mixed in.
    quint64 Of(qsizetype from, qsizetype to) const
    {
        const quint64 h = Add(prefix_[to], kModulus - Mul(prefix_[from], power_[to - from]));
        return h ^ (static_cast<quint64>(to - from) * 0x9E3779B97F4A7C15ull);
    }

private:
    static constexpr quint64 kModulus = (quint64(1) << 61) - 1;
    static constexpr quint64 kBase = 1000003;
    static quint64 Mul(quint64 a, quint64 b)
    {
        const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
        quint64 r = static_cast<quint64>(p & kModulus) + static_cast<quint64>(p >> 61);
        r = (r & kModulus) + (r >> 61);
        return r >= kModulus ? r - kModulus : r;
    }
    static quint64 Add(quint64 a, quint64 b)
    {
        const quint64 s = a + b;
        return s >= kModulus ? s - kModulus : s;
    }
    std::vector<quint64> prefix_;
    std::vector<quint64> power_;
};

}  // namespace

namespace {

// Hundredths of a value given as seven significant digits, rounded half up.
std::int64_t HundredthsOf(std::int64_t mantissa, int exponent)
{
    const int shift = exponent - 4;
    if (shift >= 0) {
        for (int i = 0; i < shift; ++i)
            mantissa *= 10;
        return mantissa;
    }
    if (-shift > 18)
        return 0;
    std::int64_t divisor = 1;
    for (int i = 0; i < -shift; ++i)
        divisor *= 10;
    return mantissa / divisor + (2 * (mantissa % divisor) >= divisor ? 1 : 0);
}

// The seven significant digits of a non-negative value (its exact binary value rounded half
// up, as the scientific form with six decimals gives them) and the decimal exponent.
std::pair<std::int64_t, int> SevenDigits(double magnitude)
{
    // Eight correctly rounded digits settle the seventh unless the eighth is a 5: the exact
    // value may then lie on either side of the half, or on it.
    char eight[32];
    const auto done = std::to_chars(eight, eight + sizeof eight, magnitude, std::chars_format::scientific, 7);
    if (done.ec == std::errc() && eight[8] != '5') {
        std::int64_t mantissa = eight[0] - '0';
        for (int i = 2; i < 8; ++i)
            mantissa = mantissa * 10 + (eight[i] - '0');
        int exponent = 0;
        std::from_chars(eight[10] == '+' ? eight + 11 : eight + 10, done.ptr, exponent);
        if (eight[8] > '5' && ++mantissa == 10000000) {
            mantissa = 1000000;
            ++exponent;
        }
        return {mantissa, exponent};
    }
    const QString sci = QString::number(magnitude, 'e', 6);  // d.dddddde+XX
    return {QString(sci.left(1) + sci.mid(2, 6)).toLongLong(), sci.mid(sci.indexOf('e') + 1).toInt()};
}

// The code units of both text forms, so one parser serves both.
char16_t Unit(const QString& text, qsizetype i)
{
    return text[i].unicode();
}

char16_t Unit(std::string_view text, qsizetype i)
{
    return uchar(text[size_t(i)]);
}

template <class Text>
qsizetype SkipSpaces(const Text& text)
{
    qsizetype i = 0;
    while (i < qsizetype(text.size()) && IsCSpace(Unit(text, i)))
        ++i;
    return i;
}

}  // namespace

void AppendFloatCardText(std::string& out, double value)
{
    // Values this large never occur on a card; they keep the plain fixed form.
    if (!std::isfinite(value) || std::fabs(value) >= 1e15) {
        out += QString::number(value, 'f', 2).toStdString();
        return;
    }
    // Seven significant decimal digits first, then half-up rounding of those digits to two
    // decimals, so 2.675 (stored as 2.67499...) gives 2.68 like the decimal it stands for.
    // Most values are read from two-decimal texts: when the value is the double nearest to
    // k / 100 with k below 10^7, both roundings give k itself.
    std::int64_t hundredths = std::llround(std::fabs(value) * 100.0);
    if (hundredths >= 10000000 || static_cast<double>(hundredths) / 100.0 != std::fabs(value)) {
        const auto [mantissa, exponent] = SevenDigits(std::fabs(value));
        hundredths = HundredthsOf(mantissa, exponent);
    }
    char text[32];
    char* end = text;
    if (value < 0 && hundredths != 0)
        *end++ = '-';
    end = std::to_chars(end, text + sizeof text, hundredths / 100).ptr;
    *end++ = '.';
    *end++ = char('0' + hundredths % 100 / 10);
    *end++ = char('0' + hundredths % 10);
    out.append(text, end);
}

QString FloatToCardText(double value)
{
    std::string text;
    AppendFloatCardText(text, value);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

double TextToFloat(std::string_view utf8)
{
    const char* first = utf8.data() + SkipSpaces(utf8);
    const char* last = utf8.data() + utf8.size();
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    // from_chars would accept a second sign; the C conversion does not.
    if (first == last || *first == '+' || *first == '-')
        return 0.0;
    // The usual "90.00": up to 15 digits without exponent make an exact integer over an exact
    // power of ten, whose correctly rounded quotient is what from_chars gives.
    static constexpr double kPowers[] = {1,   10,  100,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::int64_t digits = 0;
    int count = 0;
    int decimals = -1;
    const char* at = first;
    for (; at != last && count <= 15; ++at) {
        if (*at >= '0' && *at <= '9') {
            digits = digits * 10 + (*at - '0');
            ++count;
            if (decimals >= 0)
                ++decimals;
        } else if (*at == '.' && decimals < 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    if (count > 0 && count <= 15 && (at == last || (*at != 'e' && *at != 'E' && (*at < '0' || *at > '9')))) {
        const double value = static_cast<double>(digits) / kPowers[std::max(0, decimals)];
        return negative ? -value : value;
    }
    double value = 0.0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

double TextToFloat(const QString& text)
{
    const std::string utf8 = text.toStdString();
    return TextToFloat(std::string_view(utf8));
}

namespace {

template <class Text>
int ParseInt(const Text& text, int base)
{
    const auto unit = [&text](qsizetype i) { return Unit(text, i); };
    const auto digitOf = [base](char16_t u) {
        int d = -1;
        if (u >= '0' && u <= '9')
            d = u - '0';
        else if (u >= 'a' && u <= 'f')
            d = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            d = u - 'A' + 10;
        return d < base ? d : -1;
    };
    const qsizetype size = qsizetype(text.size());
    qsizetype i = SkipSpaces(text);
    bool negative = false;
    if (i < size && (unit(i) == '+' || unit(i) == '-')) {
        negative = unit(i) == '-';
        ++i;
    }
    if (base == 16 && i + 2 < size && unit(i) == '0' && (unit(i + 1) == 'x' || unit(i + 1) == 'X')
        && digitOf(unit(i + 2)) >= 0)
        i += 2;
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<int>::max()) + 1;
    std::int64_t value = 0;
    for (; i < size; ++i) {
        const int digit = digitOf(unit(i));
        if (digit < 0)
            break;
        value = std::min(value * base + digit, kLimit);
    }
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(std::min<std::int64_t>(value, std::numeric_limits<int>::max()));
}

}  // namespace

int TextToInt(const QString& text, int base)
{
    return ParseInt(text, base);
}

int TextToInt(std::string_view utf8, int base)
{
    return ParseInt(utf8, base);
}

QString SwapColorHex(const QString& hex)
{
    const QString six = (QStringLiteral("000000") + hex).right(6);
    return six.mid(4, 2) + six.mid(2, 2) + six.mid(0, 2);
}

void AppendColorCardText(std::string& out, int bgr)
{
    // The last six hexadecimal digits BBGGRR, written as RRGGBB.
    static constexpr char kHex[] = "0123456789ABCDEF";
    const unsigned v = static_cast<unsigned>(bgr);
    const char text[6] = {kHex[(v >> 4) & 0xF], kHex[v & 0xF],         kHex[(v >> 12) & 0xF],
                          kHex[(v >> 8) & 0xF], kHex[(v >> 20) & 0xF], kHex[(v >> 16) & 0xF]};
    out.append(text, sizeof text);
}

int CardTextToColor(const QString& text)
{
    return TextToInt(QStringLiteral("0x") + SwapColorHex(text), 16);
}

int CardTextToColor(std::string_view utf8)
{
    // SwapColorHex counts UTF-16 units; only ASCII takes the short way.
    if (!std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; }))
        return CardTextToColor(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    char six[6] = {'0', '0', '0', '0', '0', '0'};
    const size_t kept = std::min<size_t>(6, utf8.size());
    std::copy(utf8.end() - kept, utf8.end(), six + 6 - kept);
    const char swapped[8] = {'0', 'x', six[4], six[5], six[2], six[3], six[0], six[1]};
    return TextToInt(std::string_view(swapped, sizeof swapped), 16);
}

QColor ColorFromBgr(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int MmToPixels(double mm, double dpi)
{
    static_assert(std::numeric_limits<long double>::digits >= 64, "needs x87 extended precision");
    constexpr long double kInchPerMm = 0.039370078740157480314960629921259842519685L;
    const double product = static_cast<double>(static_cast<long double>(mm) * dpi * kInchPerMm);
    return RoundToInt(product);
}

double PixelsToMm(int pixels, double dpi)
{
    return pixels * 25.4 / dpi;
}

int RoundToInt(double value)
{
    return Low32(std::nearbyint(value));
}

int TruncToInt(double value)
{
    return Low32(std::trunc(value));
}

void ForEachXmlTag(const QString& text, const std::function<bool(QStringView name, QStringView value)>& visit)
{
    const QStringView all(text);
    // Where every end tag "</name>" starts, keyed by the name's hash, in text order; built in
    // one pass so that texts with many elements, or many without end tags, are walked in
    // linear time. A hash match is confirmed by comparing the name.
    const SubstringHashes hashes(all);
    QHash<quint64, QList<qsizetype>> endTags;
    qsizetype gt = 0;
    for (qsizetype i = all.indexOf(u"</"); i >= 0; i = all.indexOf(u"</", i + 1)) {
        gt = std::max(gt, i + 2);
        while (gt < all.size() && all[gt] != u'>')
            ++gt;
        if (gt == all.size())
            break;
        endTags[hashes.Of(i + 2, gt)].append(i);
    }

    qsizetype offset = 0;  // start of the part still to walk
    for (;;) {
        const QStringView rest = all.mid(offset);
        const qsizetype c = rest.indexOf(u'<');
        if (rest.isEmpty() || c < 0)
            return;
        // The name ends at a blank, CR, LF or ">" found before the last two characters.
        const qsizetype searchEnd = rest.size() - 2;
        qsizetype e = c + 1;
        while (e < searchEnd && rest[e] != u' ' && rest[e] != u'\r' && rest[e] != u'\n' && rest[e] != u'>')
            ++e;
        const QStringView name = rest.mid(c + 1, e - (c + 1));
        // d: 1-based position of the end tag, or where it would stand before the first ">".
        qsizetype d = 0;
        const auto found = endTags.constFind(hashes.Of(offset + c + 1, offset + e));
        if (found != endTags.cend()) {
            const auto at = std::lower_bound(found->cbegin(), found->cend(), offset);
            if (at != found->cend() && all.mid(*at + 2, name.size()) == name)
                d = *at - offset + 1;
            else if (at != found->cend())
                d = rest.indexOf(QStringLiteral("</") + name.toString() + u'>') + 1;
        }
        if (d == 0)
            d = (rest.indexOf(u'>') + 1) - name.size() - 2;
        if (d <= 0)
            return;
        const qsizetype start = rest.indexOf(u'>') + 1;
        if (!visit(name, rest.mid(start, std::max<qsizetype>(0, d - 1 - start))))
            return;
        offset += std::min(rest.size(), d + name.size() + 2);
    }
}

QString GetXmlTagValue(const QString& text, const QString& tag)
{
    QString value;
    ForEachXmlTag(text, [&](QStringView name, QStringView found) {
        if (name != tag)
            return true;
        value = found.toString();
        return false;
    });
    return value;
}

int CountTextLines(const QString& text)
{
    return 1 + static_cast<int>(text.count('\n'));
}

QString UriEscape(const QString& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 3);
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u >= 256) {
            out += QLatin1String("%u");
            for (int shift = 12; shift >= 0; shift -= 4)
                out += QLatin1Char(kHex[(u >> shift) & 0xF]);
        } else if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_'
                   || u == '.' || u == '*' || u == '+' || u == '@' || u == '/') {
            out += ch;
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(kHex[u >> 4]);
            out += QLatin1Char(kHex[u & 0xF]);
        }
    }
    return out;
}
