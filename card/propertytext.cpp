/*
 * Decodes XML entities and splits a flat run of simple elements into name and value pairs without
 * a full XML parser. The two parts are independent: TPropText stores values as they stand in the
 * text, with their entities still encoded.
 */
#include "card/propertytext.h"

#include <algorithm>

namespace {

// The character of an entity name ("amp", "#38", "#x26"); 0 for an unknown one.
char32_t EntityChar(QStringView name)
{
    if (name == u"amp")
        return U'&';
    if (name == u"lt")
        return U'<';
    if (name == u"gt")
        return U'>';
    if (name == u"quot")
        return U'"';
    if (name == u"apos")
        return U'\'';
    if (name.size() < 2 || name[0] != u'#')
        return 0;
    bool ok = false;
    const uint code = name[1] == u'x' || name[1] == u'X' ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
    return ok && code > 0 && code <= 0x10FFFF ? code : 0;
}

}  // namespace

QString XmlUnescape(const QString& value)
{
    if (!value.contains(u'&'))
        return value;
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'&') {
            const qsizetype semi = value.indexOf(u';', i + 1);
            // A name may have up to nine characters, so a stray ampersand far from a semicolon is
            // copied as it is.
            if (semi > i && semi - i <= 10) {
                if (const char32_t c = EntityChar(QStringView(value).mid(i + 1, semi - i - 1))) {
                    out += QString::fromUcs4(&c, 1);
                    // Going on after the semicolon means that a decoded ampersand never starts
                    // another entity.
                    i = semi;
                    continue;
                }
            }
        }
        out += value[i];
    }
    return out;
}

TPropText::TPropText(const QString& text) : text_(text)
{
    const QStringView all(text_);
    qsizetype pos = 0;
    while (pos < all.size()) {
        const qsizetype close = all.indexOf(u'>', pos);
        if (all[pos] != u'<' || close < 0) {
            flat_ = false;
            return;
        }
        const QStringView name = all.mid(pos + 1, close - pos - 1);
        const qsizetype end = all.indexOf(u"</", close + 1);
        const bool plainName = !name.isEmpty() && name[0].isLetter()
            && std::all_of(name.begin(), name.end(),
                           [](QChar c) { return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_'); });
        // Nested elements fail here, because the first closing tag found belongs to the inner
        // name. Pairs read before a failure stay in values_, so flat_ has to be checked.
        if (!plainName || end < 0 || all.mid(end + 2, name.size()) != name || end + 2 + name.size() >= all.size()
            || all[end + 2 + name.size()] != u'>') {
            flat_ = false;
            return;
        }
        values_.emplace_back(name, all.mid(close + 1, end - close - 1));
        // For name ab with value 12, close is 3 and end is 6, so pos becomes 11, just past the
        // closing tag.
        pos = end + 3 + name.size();
    }
}
