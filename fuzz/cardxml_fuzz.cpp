// Card XML from anywhere (server replies, card files, the clipboard) and card files. Whatever
// the reader takes, the writer must turn into a document that reads back and that pugixml
// reads and prints to the very same bytes (the writer emits the text itself).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include <QBuffer>
#include <QGuiApplication>

#include <pugixml.hpp>

#include "card/ecard.h"
#include "card/qocfile.h"
#include "card/xmlcard.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Items measure their texts with the application's fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    QByteArray text;
    ReadQocFile(file, text);

    TECard card;
    if (card.LoadFromXml(QString::fromUtf8(bytes), CardSideLayout::Stacked) != kCardLoaded)
        return 0;
    const QString once = TXMLCard().SaveCard(card);
    // Writing stops at the first side without items, so a card may be written as nothing.
    if (once.isEmpty())
        return 0;
    TECard again;
    if (again.LoadFromXml(once, CardSideLayout::Stacked) != kCardLoaded)
        abort();

    const std::string written = once.toStdString();
    const size_t body = written.find("?>");
    if (body == std::string::npos)
        abort();
    pugi::xml_document doc;
    if (!doc.load_buffer(written.data(), written.size(),
                         (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_eol, pugi::encoding_utf8))
        abort();
    std::ostringstream printed;
    doc.save(printed, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    if (printed.str() != written.substr(body + 2))
        abort();
    return 0;
}
