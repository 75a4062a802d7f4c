/*
 * Small helpers for text and files: base64 and hex, checks of typed names and addresses, query
 * parameters, random digits and page counts. They keep no changing state of their own and can be
 * called in any order. OpenWebMailFor hands a page to the desktop opener, and the last two
 * functions work on the disk.
 */
#include "core/base/textutil.h"

#include "core/base/savefile.h"

#include "core/base/log.h"
#include "core/seams/opener.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <array>

QByteArray Base64Encode(QByteArrayView bytes)
{
    return bytes.toByteArray().toBase64();
}

namespace {

constexpr std::array<std::int8_t, 256> MakeBase64Values()
{
    std::array<std::int8_t, 256> v{};
    // -1 marks a byte outside the alphabet, which Base64Decode skips; the symbols get 0 to 63, "a"
    // for example 26.
    v.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        v[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return v;
}

constexpr auto kBase64Values = MakeBase64Values();

}  // namespace

QByteArray Base64Decode(QByteArrayView text)
{
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text = text.first(nul);
    QByteArray out;
    // An upper bound: 10 symbols reserve 9 bytes and yield 7.
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t group = 0;
    int symbols = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == '=')
            break;
        // Anything outside the alphabet is skipped, a "=" among it too.
        while (i < text.size() && kBase64Values[static_cast<unsigned char>(text[i])] < 0)
            ++i;
        if (i == text.size())
            break;
        group = (group << 6) | static_cast<std::uint32_t>(kBase64Values[static_cast<unsigned char>(text[i++])]);
        // Four symbols of 6 bits make 24 bits, or three bytes; each cast keeps the low 8 bits.
        if (++symbols == 4) {
            out.append(static_cast<char>(group >> 16));
            out.append(static_cast<char>(group >> 8));
            out.append(static_cast<char>(group));
            group = 0;
            symbols = 0;
        }
    }
    // Two symbols hold 12 bits, of which the last 4 are spare: "QQ" is 16 * 64 + 16 = 1040, and
    // 1040 >> 4 is 65, "A". Three symbols hold 18 bits with 2 spare.
    if (symbols == 2) {
        out.append(static_cast<char>(group >> 4));
    } else if (symbols == 3) {
        out.append(static_cast<char>(group >> 10));
        out.append(static_cast<char>(group >> 2));
    }
    return out;
}

QByteArray BytesToHex(QByteArrayView bytes)
{
    return bytes.toByteArray().toHex().toUpper();
}

QString NewGuidText()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

bool LooksLikeEmail(const QString& text)
{
    return text.indexOf(u'@') >= 1;
}

bool IsValidUserName(const QString& text)
{
    // Compiled once, on the first call. The anchors make the rule cover the whole text, so a valid
    // part inside a longer name is not enough.
    static const QRegularExpression rule(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z][a-zA-Z0-9|_.-]{5,19}")));
    return rule.match(text).hasMatch();
}

bool IsDigitsOnly(const QString& text)
{
    // Compares with the ASCII range because QChar::isDigit also accepts the digits of other
    // scripts.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool StartsWithText(const QString& text, const QString& prefix)
{
    // startsWith alone would return true for an empty prefix.
    return !prefix.isEmpty() && text.startsWith(prefix, Qt::CaseSensitive);
}

QString UrlParamValue(const QString& link, const QString& name)
{
    const qsizetype q = link.indexOf(u'?');
    if (q < 0)
        return {};
    const QStringView query = QStringView(link).mid(q + 1);
    const QString key = name + u'=';
    for (qsizetype at = query.indexOf(key); at >= 0; at = query.indexOf(key, at + 1)) {
        // A hit inside a longer name is passed over. In "groupid=7&id=5" the key "id=" is found at
        // 5, after "p", and then at 10, after "&", which gives "5".
        if (at > 0 && query[at - 1] != u'&')
            continue;
        const QStringView rest = query.mid(at + key.size());
        const qsizetype end = rest.indexOf(u'&');
        return (end < 0 ? rest : rest.first(end)).toString();
    }
    return {};
}

QString RandomDigits(int count)
{
    QString digits;
    // Digits are drawn one by one, so the text may start with 0 and keeps its length; a count of 0
    // or less gives an empty text.
    for (int i = 0; i < count; ++i)
        digits.append(QChar(u'0' + QRandomGenerator::global()->bounded(10)));
    return digits;
}

int CeilDiv(int a, int b)
{
    if (b <= 0)
        return 0;
    // 7 / 3 gives 2 + 1 = 3, and 6 / 3 stays 2. Adding b - 1 before dividing could overflow for a
    // large a.
    return a / b + (a % b != 0 ? 1 : 0);
}

namespace {

struct WebMailProvider {
    const char* domainText;
    const char* page;
};

// First match wins, so a text that is part of another provider's domain comes after it.
constexpr WebMailProvider kWebMailProviders[] = {
    {"qq.com", "https://mail.qq.com/"},           {"163.com", "https://mail.163.com/"},
    {"126.com", "https://mail.126.com/"},         {"sina.com", "https://mail.sina.com.cn/"},
    {"sohu.com", "https://mail.sohu.com/"},       {"gmail.com", "https://mail.google.com/"},
    {"outlook.com", "https://outlook.live.com/"},
};

}  // namespace

void OpenWebMailFor(const QString& email)
{
    const qsizetype at = email.indexOf(u'@');
    // A text without "@" is taken as the domain itself.
    const QString domain = at < 0 ? email : email.mid(at + 1);
    for (const WebMailProvider& p : kWebMailProviders) {
        // A match anywhere in the domain counts, so "vip.qq.com" finds "qq.com". An unknown domain
        // opens nothing.
        if (domain.contains(QLatin1StringView(p.domainText), Qt::CaseSensitive)) {
            DesktopOpener().OpenUrl(QUrl(QString::fromLatin1(p.page)));
            return;
        }
    }
}

bool WriteBufferToFile(const QString& path, QByteArrayView bytes)
{
    return SaveFileBytes(path, bytes);
}

std::int64_t FileLengthOf(const QString& path)
{
    QFile file(path);
    // Opening proves that the file can be read, and -1 stays distinct from the 0 of an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.size();
}
