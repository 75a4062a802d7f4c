#include "chat/emoji/emojidict.h"

#include "chat/emoji/emojidictreader.h"
#include "chat/emoji/emojiresources.h"
#include "chat/emoji/emojitext.h"
#include "core/base/log.h"
#include "core/text/restext.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <mutex>

namespace {

QList<QStringList> g_EmojiTables;
QStringList g_EmojiLookup;
// The code points the keys start with: most characters of a text start none, and are passed
// over without building and looking up their keys.
QSet<char32_t> g_EmojiStarts;
// Done once the dictionary was read or set; a lookup before that reads the built-in one.
std::once_flag g_EmojiTablesSet;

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
    for (const QString& key : std::as_const(g_EmojiLookup)) {
        bool hex = false;
        const uint first = QStringView(key).left(key.indexOf(u'_')).toUInt(&hex, 16);
        if (hex)
            g_EmojiStarts.insert(char32_t(first));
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

QString SingleKey(char32_t cp)
{
    return QString::asprintf("%04x", unsigned(cp));
}

// The emoji at code point i: its key and how many code points it spans (0: plain text).
struct KeyMatch {
    QString key;
    int span = 0;
};

KeyMatch MatchAt(const QList<char32_t>& cps, qsizetype i)
{
    if (!g_EmojiStarts.contains(cps[i]))
        return {};
    if (i + 1 < cps.size()) {
        QString pair = SingleKey(cps[i]) + u'_' + SingleKey(cps[i + 1]);
        if (IsEmojiKey(pair))
            return {std::move(pair), 2};
    }
    QString single = SingleKey(cps[i]);
    if (IsEmojiKey(single))
        return {std::move(single), 1};
    return {};
}

// Walks the text, calling emoji(key) for each emoji and plain(characters) for every other
// code point. False for a text without code points.
template <class Emoji, class Plain>
bool WalkEmojiText(QStringView text, Emoji&& emoji, Plain&& plain)
{
    EnsureEmojiTables();
    const QList<char32_t> cps = TextToCodePoints(text);
    if (cps.isEmpty())
        return false;
    for (qsizetype i = 0; i < cps.size();) {
        const KeyMatch m = MatchAt(cps, i);
        if (m.span > 0) {
            emoji(m.key);
            i += m.span;
        } else {
            plain(CodePointToText(cps[i]));
            ++i;
        }
    }
    return true;
}

}  // namespace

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

bool IsEmojiKey(QStringView key)
{
    EnsureEmojiTables();
    const auto it = std::lower_bound(g_EmojiLookup.cbegin(), g_EmojiLookup.cend(), key,
                                     [](const QString& a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return it != g_EmojiLookup.cend() && it->compare(key, Qt::CaseInsensitive) == 0;
}

QList<tagEmojiParseParam> SplitEmojiText(QStringView text)
{
    QList<tagEmojiParseParam> runs;
    WalkEmojiText(
        text, [&](const QString& key) { runs.append({1, key}); },
        [&](const QString& chars) {
            if (runs.isEmpty() || runs.last().Kind == 1)
                runs.append({0, chars});
            else
                runs.last().Text += chars;
        });
    return runs;
}

QString BuildEmojiPreview(QStringView text)
{
    QString out;
    const QString emoji = u'[' + LoadResText(394) + u']';
    WalkEmojiText(text, [&](const QString&) { out += emoji; }, [&](const QString& chars) { out += chars; });
    return out;
}
