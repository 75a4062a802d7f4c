/*
 * Turns picture cards into ordinary card XML and reads item texts out of card XML. A conversion
 * parses the text, looks for a side with a picture, reads the sides into plain structs in pixels,
 * and writes them to a new document in millimetres. Reading and writing are kept apart by those
 * structs, so the scale of a side is worked out only once its size is known. The text look-ups
 * share the parser but skip the structs and work on either sort of card. Nothing is kept between
 * calls.
 */
#include "card/imagecard.h"

#include "card/cardvalues.h"
#include "card/ecard.h"
#include "card/xmlcard.h"
#include "core/base/log.h"

#include <pugixml.hpp>

#include <algorithm>
#include <vector>

namespace {

// One field of a picture card side, in picture pixels.
struct tagOutCardItem {
    // The rectangle is held as edges, not as a size, so the writer has to subtract to get the
    // width and height back. Kind 106 stands when an item has no TP element.
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Kind = 106;
    QString Text;
};

// One side of a picture card.
struct tagImageParam {
    int SideNo = 1;
    // These hold for a side without a size. 90 by 55 gives a scale of exactly 1, so such a side
    // becomes 90 by 55 mm.
    int Width = 90;
    int Height = 55;
    QString Picture;
    std::vector<tagOutCardItem> Items;
};

bool Parse(pugi::xml_document& doc, const QString& text)
{
    // Tested before the UTF-8 copy and the parse, so an oversized text costs neither.
    if (text.size() > TXMLCard::kMaxCardXmlChars)
        return false;
    const QByteArray bytes = text.toUtf8();
    // Whitespace-only text is kept as a value by parse_ws_pcdata. load_buffer makes its own copy,
    // so the document may outlive bytes.
    const pugi::xml_parse_result parsed = doc.load_buffer(
        bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!parsed)
        WriteLog(QStringLiteral("picture card XML not read: %1").arg(parsed.description()));
    return parsed && doc.document_element();
}

bool NameIs(const pugi::xml_node& node, const char* upper)
{
    // The type test matters because a processing instruction has a name too. The name to compare
    // with must be given in capitals, as only the node's name is converted.
    return node.type() == pugi::node_element && QString::fromUtf8(node.name()).toUpper() == QLatin1StringView(upper);
}

int IntOf(const pugi::xml_node& node)
{
    return TextToInt(ElementText(node).trimmed(), 10);
}

bool HasPicture(const pugi::xml_node& root)
{
    for (const pugi::xml_node s : root.children()) {
        // An empty G element is enough, but its name must be a capital G.
        if (NameIs(s, "S") && s.child("G"))
            return true;
    }
    return false;
}

tagOutCardItem ReadImageCardItem(const pugi::xml_node& i)
{
    tagOutCardItem item;
    if (const pugi::xml_node tp = i.child("TP"))
        item.Kind = TextToInt(ElementText(tp), 10);
    pugi::xml_node rect;
    for (const pugi::xml_node child : i.children()) {
        if (NameIs(child, "T"))
            item.Text = ElementText(child);
        else if (NameIs(child, "P"))
            rect = child;
    }
    if (rect) {
        const int x = IntOf(rect.child("x"));
        const int y = IntOf(rect.child("y"));
        item.Left = x;
        item.Top = y;
        // For x 20 and w 100, Left is 20 and Right 120. An item without a P element keeps an empty
        // rectangle at the origin.
        item.Right = x + IntOf(rect.child("w"));
        item.Bottom = y + IntOf(rect.child("h"));
    }
    return item;
}

// The fields of a side, beside the background picture that the conversion adds.
constexpr size_t kMaxImageCardFields = TXMLCard::kMaxItemsPerSide - 1;

tagImageParam ReadImageCardSide(const pugi::xml_node& s)
{
    tagImageParam side;
    pugi::xml_node size;
    for (const pugi::xml_node child : s.children()) {
        if (NameIs(child, "NO"))
            side.SideNo = IntOf(child);
        else if (NameIs(child, "G"))
            side.Picture = ElementText(child);
        else if (NameIs(child, "P"))
            size = child;
        else if (NameIs(child, "I") && side.Items.size() < kMaxImageCardFields)
            side.Items.push_back(ReadImageCardItem(child));
    }
    // Height and width are replaced one by one, so a size that gives only one of them keeps the
    // default for the other.
    if (size) {
        if (const pugi::xml_node h = size.child("h"))
            side.Height = IntOf(h);
        if (const pugi::xml_node w = size.child("w"))
            side.Width = IntOf(w);
    }
    return side;
}

void AddText(pugi::xml_node parent, const char* name, const QString& text)
{
    pugi::xml_node e = parent.append_child(name);
    const QByteArray bytes = XmlSafeUtf8(text);
    // Empty text leaves the element without a child. Markup characters need no care here, since
    // pugixml escapes them on saving.
    if (!bytes.isEmpty())
        e.append_child(pugi::node_pcdata).set_value(bytes.constData());
}

void AddMM(pugi::xml_node parent, const char* name, double mm)
{
    AddText(parent, name, FloatToCardText(mm));
}

struct ByteWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void* data, size_t size) override
    {
        // pugixml may deliver the document in several chunks, so each is appended.
        bytes.append(static_cast<const char*>(data), qsizetype(size));
    }
};

QString WriteConvertedCardXml(const std::vector<tagImageParam>& sides)
{
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node c = doc.append_child("C");
    for (const tagImageParam& side : sides) {
        // The longer edge becomes 90 mm. A side without a positive edge (a damaged "P")
        // is taken at one millimetre per pixel rather than divided by zero.
        const int longer = std::max(side.Width, side.Height);
        // A picture of 1800 by 1100 pixels gives 0.05, hence a side of 90 by 55 mm; a field at x
        // 200 with width 400 lands at 10 mm and is 20 mm wide.
        const double factor = longer > 0 ? 90.0 / longer : 1.0;
        const double widthMM = side.Width * factor;
        const double heightMM = side.Height * factor;
        pugi::xml_node s = c.append_child("S");
        AddText(s, "NO", QString::number(side.SideNo));
        pugi::xml_node sp = s.append_child("P");
        AddMM(sp, "w", widthMM);
        AddMM(sp, "h", heightMM);
        AddText(sp, "c", QStringLiteral("FFFFFF"));

        pugi::xml_node bg = s.append_child("I");
        AddText(bg, "TP", QStringLiteral("203"));
        AddText(bg, "T", side.Picture);
        pugi::xml_node bp = bg.append_child("P");
        AddMM(bp, "x", 0.0);
        AddMM(bp, "y", 0.0);
        AddMM(bp, "w", widthMM);
        AddMM(bp, "h", heightMM);
        AddText(bp, "d", QStringLiteral("0"));

        for (const tagOutCardItem& item : side.Items) {
            pugi::xml_node i = s.append_child("I");
            AddText(i, "TP", QString::number(item.Kind));
            AddText(i, "T", item.Text);
            pugi::xml_node ip = i.append_child("P");
            AddMM(ip, "x", item.Left * factor);
            AddMM(ip, "y", item.Top * factor);
            // The subtraction is done in double because the difference of two extreme int edges
            // could overflow.
            AddMM(ip, "w", (item.Right - static_cast<double>(item.Left)) * factor);
            AddMM(ip, "h", (item.Bottom - static_cast<double>(item.Top)) * factor);
            AddText(ip, "d", QStringLiteral("1"));
        }
    }
    ByteWriter writer;
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromUtf8(writer.bytes);
}

}  // namespace

bool IsImageCardXml(const QString& cardXml)
{
    pugi::xml_document doc;
    return Parse(doc, cardXml) && HasPicture(doc.document_element());
}

QString ConvertImageCardXml(const QString& cardXml)
{
    pugi::xml_document doc;
    if (!Parse(doc, cardXml) || !HasPicture(doc.document_element()))
        return cardXml;
    // The card XML reader takes no more than this; converting the rest would only cost time
    // and memory.
    std::vector<tagImageParam> sides;
    for (const pugi::xml_node s : doc.document_element().children()) {
        // Sides count towards the limit with or without a picture. One without a picture still
        // gets a background item, whose T element is empty.
        if (NameIs(s, "S") && sides.size() < size_t(TECard::kMaxSides))
            sides.push_back(ReadImageCardSide(s));
    }
    return WriteConvertedCardXml(sides);
}

QStringList GetCardItemTexts(const QString& cardXml, const QString& kind)
{
    QStringList texts;
    pugi::xml_document doc;
    if (!Parse(doc, cardXml))
        return texts;
    const QByteArray wanted = kind.toUpper().toUtf8();
    for (const pugi::xml_node s : doc.document_element().children()) {
        if (!NameIs(s, "S"))
            continue;
        for (const pugi::xml_node item : s.children()) {
            const pugi::xml_node tp = item.child("TP");
            // Any child element with a matching TP counts, whatever its own name. The TP text is
            // compared untrimmed, so a code with spaces around it does not match.
            if (item.type() != pugi::node_element || !tp || wanted != tp.child_value())
                continue;
            const QString text = ElementText(item.child("T"));
            // Skipping empty texts means that GetCardItemText gives the first text with content,
            // not merely that of the first item.
            if (!text.isEmpty())
                texts.append(text);
        }
    }
    return texts;
}

QString GetCardItemText(const QString& cardXml, const QString& kind)
{
    const QStringList texts = GetCardItemTexts(cardXml, kind);
    return texts.isEmpty() ? QString() : texts.front();
}
