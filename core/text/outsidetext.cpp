#include "core/text/outsidetext.h"

#include <QTextDocument>

namespace {

bool IsBidiControl(char16_t c)
{
    return (c >= u'\u202A' && c <= u'\u202E') || (c >= u'\u2066' && c <= u'\u2069');
}

}  // namespace

QString IsolatedName(const QString& name)
{
    QString shown;
    shown.reserve(name.size() + 2);
    shown.append(QChar(u'\u2068'));
    for (const QChar c : name) {
        if (!IsBidiControl(c.unicode()))
            shown.append(c);
    }
    // Nothing to set apart: an empty value stays empty.
    if (shown.size() == 1)
        return {};
    shown.append(QChar(u'\u2069'));
    return shown;
}

QString PlainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QString WithoutBadCharacters(QString text)
{
    const qsizetype size = text.size();
    QChar* data = nullptr;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        bool bad = c.isNull();
        if (c.isHighSurrogate()) {
            if (i + 1 < size && text.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            bad = true;
        } else if (c.isLowSurrogate()) {
            bad = true;
        }
        if (!bad)
            continue;
        if (!data)
            data = text.data();
        data[i] = QChar::ReplacementCharacter;
    }
    return text;
}
