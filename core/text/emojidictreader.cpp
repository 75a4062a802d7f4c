#include "core/text/emojidictreader.h"

#include <QIODevice>
#include <QXmlStreamReader>

namespace {

// Reads to the end of the current element, handing each element child to `child`; the
// callback must consume the child (read or skip it) before returning.
template <class Child>
void ForEachChild(QXmlStreamReader& xml, Child&& child)
{
    while (xml.readNextStartElement())
        child();
}

QStringList ReadCategory(QXmlStreamReader& xml)
{
    QStringList keys;
    ForEachChild(xml, [&] {
        if (xml.name() != u"array") {
            xml.skipCurrentElement();
            return;
        }
        ForEachChild(xml, [&] {
            if (xml.name() == u"e")
                keys.append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
            else
                xml.skipCurrentElement();
        });
    });
    return keys;
}

}  // namespace

std::optional<QList<QStringList>> ReadEmojiDict(QIODevice& in, QString* error)
{
    QXmlStreamReader xml(&in);
    QList<QStringList> tables;
    const bool hasRoot = xml.readNextStartElement();
    if (hasRoot) {
        ForEachChild(xml, [&] {
            if (xml.name() == u"dict")
                tables.append(ReadCategory(xml));
            else
                xml.skipCurrentElement();
        });
    }
    // Reads past the document element so that trailing garbage is reported too.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (!hasRoot && !xml.hasError())
        xml.raiseError(QStringLiteral("no document element"));
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return std::nullopt;
    }
    return tables;
}
