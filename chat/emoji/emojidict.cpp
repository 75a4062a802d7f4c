#include "chat/emoji/emojidict.h"

#include "chat/emoji/emojiresources.h"
#include "core/base/log.h"
#include "core/text/emojidictreader.h"
#include "core/text/emojitext.h"
#include "core/text/restext.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <mutex>

namespace {

QList<QStringList> g_EmojiTables;
QStringList g_EmojiLookup;
// The keys a text's code points can match, as numbers: a key that is one code point, or two
// joined by "_", each written as "%04x" (compared without regard to case). Matching by number
// spares building each character's key text and searching the lookup for it. Set with the
// lookup, from it.
QSet<char32_t> g_EmojiStarts;
QSet<char32_t> g_SingleKeys;
QSet<quint64> g_PairKeys;
// Done once the dictionary was read or set; a lookup before that reads the built-in one.
std::once_flag g_EmojiTablesSet;

QString SingleKey(char32_t cp)
{
    return QString::asprintf("%04x", unsigned(cp));
}

QString PairKey(char32_t first, char32_t second)
{
    return SingleKey(first) + u'_' + SingleKey(second);
}

quint64 PairNumber(char32_t first, char32_t second)
{
    return quint64(first) << 32 | second;
}

bool KeyLess(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

void StoreEmojiTables(QList<QStringList> tables)
{
    g_EmojiTables = std::move(tables);
    QStringList lookup;
    for (const QStringList& table : std::as_const(g_EmojiTables))
        lookup += table;
    std::stable_sort(lookup.begin(), lookup.end(), KeyLess);
    const auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    lookup.erase(std::unique(lookup.begin(), lookup.end(), same), lookup.end());
    g_EmojiLookup = std::move(lookup);
    g_EmojiStarts.clear();
    g_SingleKeys.clear();
    g_PairKeys.clear();
    for (const QString& key : std::as_const(g_EmojiLookup)) {
        const QList<QStringView> parts = QStringView(key).split(u'_');
        if (parts.size() > 2)
            continue;
        bool hex = false;
        const char32_t first = parts[0].toUInt(&hex, 16);
        bool secondHex = true;
        const char32_t second = parts.size() == 2 ? parts[1].toUInt(&secondHex, 16) : 0;
        if (!hex || !secondHex)
            continue;
        if (parts.size() == 1 && key.compare(SingleKey(first), Qt::CaseInsensitive) == 0) {
            g_SingleKeys.insert(first);
            g_EmojiStarts.insert(first);
        } else if (parts.size() == 2 && key.compare(PairKey(first, second), Qt::CaseInsensitive) == 0) {
            g_PairKeys.insert(PairNumber(first, second));
            g_EmojiStarts.insert(first);
        }
    }
}

bool ReadBuiltInEmojiTables()
{
    InitEmojiResources();
    QFile file(QStringLiteral(":/data/emoji.xml"));
    QString error;
    std::optional<QList<QStringList>> tables;
    if (!file.open(QIODevice::ReadOnly))
        error = file.errorString();
    else
        tables = ReadEmojiDict(file, &error);
    if (!tables) {
        WriteLog(QStringLiteral("emoji dictionary not read: %1").arg(error));
        StoreEmojiTables({});
        return false;
    }
    StoreEmojiTables(std::move(*tables));
    return true;
}

void EnsureEmojiTables()
{
    std::call_once(g_EmojiTablesSet, [] { ReadBuiltInEmojiTables(); });
}

// An emoji of a text: its first code point and, for a pair, its second (span 2).
struct EmojiAt {
    char32_t first = 0;
    char32_t second = 0;
    int span = 1;

    QString Key() const { return span == 2 ? PairKey(first, second) : SingleKey(first); }
};

// The emoji that starts with `cp`, the code point `next` the one after it (-1: none); span 0
// when none does. A pair that is a key wins over its first code point alone.
EmojiAt MatchAt(char32_t cp, qint64 next)
{
    if (!g_EmojiStarts.contains(cp))
        return {cp, 0, 0};
    if (next >= 0 && g_PairKeys.contains(PairNumber(cp, char32_t(next))))
        return {cp, char32_t(next), 2};
    return {cp, 0, g_SingleKeys.contains(cp) ? 1 : 0};
}

// Walks the text, calling emoji(EmojiAt) for each emoji and plain(units) for each run of other
// code points, the units as they stand in the text. False for a text without code points.
template <class Emoji, class Plain>
bool WalkEmojiText(QStringView text, Emoji&& emoji, Plain&& plain)
{
    EnsureEmojiTables();
    if (CountCodePoints(text, 0, text.size()) == 0)
        return false;
    const auto codePointAt = [&](qsizetype at) { return at < text.size() ? qint64(CodePointAt(text, at)) : -1; };
    qsizetype runStart = 0;
    qsizetype i = 0;
    qint64 cp = codePointAt(0);
    while (cp >= 0) {
        const qsizetype after = i + CodePointUnits(char32_t(cp));
        const qint64 next = codePointAt(after);
        const EmojiAt m = MatchAt(char32_t(cp), next);
        if (m.span == 0) {
            i = after;
            cp = next;
            continue;
        }
        if (runStart < i)
            plain(text.sliced(runStart, i - runStart));
        emoji(m);
        i = m.span == 2 ? after + CodePointUnits(char32_t(next)) : after;
        cp = m.span == 2 ? codePointAt(i) : next;
        runStart = i;
    }
    if (runStart < text.size())
        plain(text.sliced(runStart));
    return true;
}

}  // namespace

QString EmojiKeyText(const QString& key)
{
    const QStringList parts = key.split(u'_');
    if (parts.size() > 2)
        return {};
    QString text;
    for (const QString& part : parts) {
        bool ok = false;
        const uint cp = part.toUInt(&ok, 16);
        if (!ok || part.size() > 6 || cp == 0 || cp > 0x10FFFF || QChar::isSurrogate(cp))
            return {};
        const char32_t one[] = {char32_t(cp)};
        text += QString::fromUcs4(one, 1);
    }
    return text;
}

bool LoadEmojiTables()
{
    std::call_once(g_EmojiTablesSet, [] {});
    return ReadBuiltInEmojiTables();
}

void SetEmojiTables(QList<QStringList> tables)
{
    std::call_once(g_EmojiTablesSet, [] {});
    StoreEmojiTables(std::move(tables));
}

const QList<QStringList>& EmojiTables()
{
    EnsureEmojiTables();
    return g_EmojiTables;
}

const QStringList& EmojiLookup()
{
    EnsureEmojiTables();
    return g_EmojiLookup;
}

QList<tagEmojiParseParam> SplitEmojiText(QStringView text)
{
    QList<tagEmojiParseParam> runs;
    WalkEmojiText(
        text,
        [&](const EmojiAt& emoji) {
            runs.append({1, emoji.Key()});
        },
        [&](QStringView chars) {
            runs.append({0, chars.toString()});
        });
    return runs;
}

QString BuildEmojiPreview(QStringView text)
{
    QString out;
    QString face;
    WalkEmojiText(
        text,
        [&](const EmojiAt&) {
            if (face.isEmpty())
                face = u'[' + LoadResText(394) + u']';
            out += face;
        },
        [&](QStringView chars) { out += chars; });
    return out;
}
