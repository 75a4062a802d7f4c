/*
 * Turns card XML into sides and items and writes them back as XML text. Loading parses the text
 * with pugixml, then goes from the root through each side to its items; saving follows the same
 * nesting but appends straight to one string. Items of a kind it cannot build are carried along as
 * raw XML and return to their place on saving. The property list is a scratch buffer shared by
 * sides and items, so it must be used up before the next one is read or written. One object
 * therefore handles one load or save at a time.
 */
#include "card/xmlcard.h"

#include "card/cardside.h"
#include "card/cardtext.h"
#include "card/cardvalues.h"
#include "card/carimage.h"
#include "card/carline.h"
#include "card/ecard.h"
#include "core/base/log.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>

namespace {

// Without parse_ws_pcdata pugixml drops text made of blanks alone, and an item whose text is two
// spaces would load empty. It also turns blanks between elements into nodes, which is why the
// readers skip children that are not elements.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

// The reader gives the item its id: the document's, or a new one when it has none.
std::unique_ptr<TCardItem> MakeItem(int kind)
{
    constexpr TCardItem::TWithoutId noId;
    switch (ItemClassOfKind(kind)) {
    case 0: return std::make_unique<TCardText>(noId);
    case 1: return std::make_unique<TCarLine>(noId);
    case 2:
    case 3: return std::make_unique<TCarImage>(noId);
    // kKindTextLast belongs to none of the classes above yet is a text. The null for other kinds
    // tells ReadItem to keep the element as raw XML.
    default: return kind == kKindTextLast ? std::make_unique<TCardText>(noId) : nullptr;
    }
}

struct StringWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void* data, size_t size) override
    {
        bytes.append(static_cast<const char*>(data), qsizetype(size));
    }
};

QByteArray PrintNode(const pugi::xml_node& node)
{
    StringWriter writer;
    node.print(writer, "", pugi::format_raw);
    return writer.bytes;
}

// Appends text as UTF-8 with "&", "<" and ">" escaped when every character is one XML
// carries and none is a surrogate; false otherwise (out then holds a part of it).
bool AppendPlainText(std::string& out, QStringView text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default:
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                    return false;
                out += char(c);
            }
        } else if (c < 0x800) {
            // Two bytes: U+00E9 gives C3 (C0 | 3) and A9 (80 | 29).
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c >= 0xFFFE) {
            // Half of a surrogate pair cannot be encoded alone. Refusing it sends the text to the
            // slower path in WriteText, where Qt converts the pair as a whole.
            return false;
        } else {
            // Three bytes: U+20AC gives E2, 82 and AC.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return true;
}

// Appends UTF-8 text with "&", "<" and ">" escaped when it holds only characters XML 1.0
// carries (no control characters but tab, CR and LF, neither U+FFFE nor U+FFFF); false
// otherwise (out then holds a part of it).
bool AppendXmlText(std::string& out, std::string_view utf8)
{
    // Marks the start of the stretch not yet copied, so plain text is appended in runs. For "a<b"
    // the "a" and "&lt;" go out together at the "<", and the "b" after the loop.
    const char* run = utf8.data();
    const char* const end = run + utf8.size();
    for (const char* at = run; at != end; ++at) {
        const auto c = uchar(*at);
        const char* escape = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : nullptr;
        if (escape) {
            out.append(run, at).append(escape);
            // U+FFFE and U+FFFF are EF BF BE and EF BF BF in UTF-8; masking the lowest bit of the
            // third byte matches both. The length test keeps the look ahead inside the text.
            run = at + 1;
        } else if (c < 0x20 ? c != '\t' && c != '\n' && c != '\r'
                            : c == 0xEF && end - at > 2 && uchar(at[1]) == 0xBF && (uchar(at[2]) & 0xFE) == 0xBE) {
            return false;
        }
    }
    out.append(run, end);
    return true;
}

}  // namespace

QString ElementText(const pugi::xml_node& node)
{
    return QString::fromUtf8(node.child_value());
}

// Drops the characters XML cannot carry and keeps the rest. Surrogates pass the test, so
// characters written as pairs survive.
QByteArray XmlSafeUtf8(const QString& text)
{
    const auto allowed = [](QChar c) {
        return (c >= QChar(0x20) && c < QChar(0xFFFE)) || c == u'\t' || c == u'\n' || c == u'\r';
    };
    if (std::all_of(text.begin(), text.end(), allowed))
        return text.toUtf8();
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (allowed(c))
            clean += c;
    }
    return clean.toUtf8();
}

// Appends the sides found to the card. The early returns come before the first change, so a
// refused or unreadable text leaves the card as it was.
int TXMLCard::LoadCard(const QString& cardXml, TECard& card)
{
    if (cardXml.size() > kMaxCardXmlChars) {
        WriteLog(QStringLiteral("card XML of %1 characters refused").arg(cardXml.size()));
        return kCardMalformed;
    }
    // Parsed in place: the bytes are this call's own and outlive the document.
    QByteArray bytes = cardXml.toUtf8();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(bytes.data(), size_t(bytes.size()), kParseOptions, pugi::encoding_utf8);
    // Must precede the general failure test: pugixml reports a text without a root element as an
    // error too, but callers get a different result for it than for malformed XML.
    if (parsed.status == pugi::status_no_document_element)
        return kCardNotRead;
    if (!parsed) {
        WriteLog(QStringLiteral("card XML not read: %1 at %2").arg(parsed.description()).arg(parsed.offset));
        return kCardMalformed;
    }
    const pugi::xml_node root = doc.document_element();
    if (!root)
        return kCardNotRead;
    int unread = 0;
    // All pictures of one load draw on the same budget, so it starts afresh here, as do the loss
    // counts.
    pictureBudget_.emplace();
    losses_ = {};
    for (const pugi::xml_node s : root.children("S")) {
        // Further sides are counted and reported, not read. Each counts as one part left out,
        // whatever it contains.
        if (card.GetSideCount() >= TECard::kMaxSides) {
            ++unread;
            continue;
        }
        auto side = std::make_unique<TCardSide>();
        side->SetDpi(card.Dpi());
        ReadSide(s, *side);
        card.AddSide(std::move(side));
    }
    if (unread > 0)
        WriteLog(QStringLiteral("card XML: %1 sides beyond the first %2 not read").arg(unread).arg(TECard::kMaxSides));
    losses_.partsLeftOut += unread;
    card.LoadLosses = losses_;
    return kCardLoaded;
}

void TXMLCard::ReadSide(const pugi::xml_node& s, TCardSide& side)
{
    // Looked up by name ahead of the loop because WriteSide puts the properties after the items;
    // this way the side has them before its first item is read.
    if (const pugi::xml_node p = s.child("P")) {
        props_.ReadNode(p);
        side.ReadProps(props_);
    }
    int read = 0;
    int unread = 0;
    for (const pugi::xml_node child : s.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string_view name = child.name();
        if (name == "I") {
            // Items of unknown kind use up the limit as well. Those beyond it are not kept as raw
            // XML either, so a later save lacks them.
            if (read < kMaxItemsPerSide) {
                ++read;
                ReadItem(child, side);
            } else {
                ++unread;
            }
        } else if (name == "NO") {
            side.SideNo = TextToInt(child.child_value(), 10);
        }
    }
    losses_.partsLeftOut += unread;
    if (unread > 0)
        WriteLog(QStringLiteral("card XML: %1 items beyond the first %2 of side %3 not read")
                     .arg(unread)
                     .arg(kMaxItemsPerSide)
                     .arg(side.SideNo));
}

// The kind is looked up first, wherever it stands in the element, since it decides which class to
// create. The other children may come in any order.
void TXMLCard::ReadItem(const pugi::xml_node& i, TCardSide& side)
{
    const int kind = TextToInt(i.child("TP").child_value(), 10);
    std::unique_ptr<TCardItem> made = MakeItem(kind);
    if (!made) {
        // Kept as it came, in its place among the items, so saving loses nothing.
        side.UnknownItems.push_back({static_cast<int>(side.Items().size()), PrintNode(i)});
        return;
    }
    made->SetDpi(side.Dpi());
    // The side owns the item from here on; the raw pointer serves to fill it in place.
    TCardItem* item = side.AddItem(std::move(made));
    item->Kind = kind;
    pugi::xml_node props;
    bool hasId = false;
    for (const pugi::xml_node child : i.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string_view name = child.name();
        if (name == "T") {
            if (auto* picture = dynamic_cast<TCarImage*>(item); picture && pictureBudget_) {
                picture->SetPictureText(ElementText(child), &*pictureBudget_);
                // A picture enters one of the two counts at most, with the budget taking
                // precedence over the size limit.
                if (picture->PictureOverBudget)
                    ++losses_.picturesOverBudget;
                else if (picture->GetPictureSize() > TCarImage::kMaxPictureBytes)
                    ++losses_.picturesTooLarge;
            } else {
                item->SetText(ElementText(child));
            }
        } else if (name == "ID") {
            item->ItemId = ElementText(child);
            hasId = true;
        } else if (name == "PID") {
            item->ParentId = ElementText(child);
        } else if (name == "P") {
            // Held back until the loop ends, so properties are applied after the text or picture
            // even when they come first in the document. Of several such elements the last one
            // counts.
            props = child;
        }
    }
    if (!hasId)
        item->ItemId = TCardItem::NewItemId();
    if (props) {
        props_.ReadNode(props);
        item->ReadProps(props_);
    }
}

// Builds a flat run of elements sorted by name, so equal properties give equal text whatever their
// order in the document: y before x comes out as "<x>1</x><y>2</y>". The sort is stable, which
// keeps repeated names in document order. The views point into the document, which has to stay
// alive during the call.
QString TXMLCard::NodeToFragment(const pugi::xml_node& p)
{
    // Built in UTF-8 and converted once.
    std::vector<std::pair<std::string_view, std::string_view>> nodes;
    for (const pugi::xml_node child : p.children()) {
        if (child.type() == pugi::node_element)
            nodes.emplace_back(child.name(), child.child_value());
    }
    // Byte order of the UTF-8 names is the order of their characters.
    std::stable_sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray fragment;
    for (const auto& [name, value] : nodes) {
        fragment.append('<').append(name.data(), qsizetype(name.size())).append('>');
        for (const char c : value) {
            switch (c) {
            case '&': fragment.append("&amp;"); break;
            case '<': fragment.append("&lt;"); break;
            case '>': fragment.append("&gt;"); break;
            case '"': fragment.append("&quot;"); break;
            case '\'': fragment.append("&apos;"); break;
            default: fragment.append(c);
            }
        }
        fragment.append("</").append(name.data(), qsizetype(name.size())).append('>');
    }
    return QString::fromUtf8(fragment);
}

QString TXMLCard::SaveCard(const TECard& card)
{
    // The document is written as text in the form pugixml prints one raw (declaration, no
    // whitespace, "<name/>" for an element without text, "&", "<" and ">" escaped in text):
    // building a tree only to print it would cost more than everything else here.
    out_.clear();
    out_.reserve(4096);
    out_ += R"(<?xml version="1.0" encoding="utf-8"?><C>)";
    bool wrote = false;
    for (const TCardSide* side : card.Sides()) {
        // The first side with neither items nor unknown elements ends the card; sides after it are
        // not written. If that is the first side, the result is an empty string.
        if (side->Items().empty() && side->UnknownItems.empty())
            break;
        WriteSide(*side);
        wrote = true;
    }
    if (!wrote)
        return {};
    out_ += "</C>";
    return QString::fromUtf8(out_.data(), qsizetype(out_.size()));
}

void TXMLCard::WriteSide(const TCardSide& side)
{
    out_ += "<S>";
    WriteNumber("NO", side.SideNo);
    const auto& items = side.Items();
    // Writes the unknown elements that stood before the item at this position. With two items and
    // unknowns at 0, 1 and 5, the order is unknown, item, unknown, item, unknown: the last call
    // also takes positions past the end, which occur when items were deleted. Negative positions
    // count as 0.
    const auto writeUnknownAt = [&](size_t position, bool last) {
        for (const TCardSide::TUnknownItem& unknown : side.UnknownItems) {
            const size_t at = static_cast<size_t>(std::max(0, unknown.Position));
            if (at == position || (last && at > position))
                WriteUnknown(unknown.Xml);
        }
    };
    for (size_t n = 0; n < items.size(); ++n) {
        writeUnknownAt(n, false);
        WriteItem(*items[n]);
    }
    writeUnknownAt(items.size(), true);
    // Cleared first, because the list still holds the properties of the item written before.
    props_.Clear();
    side.WriteProps(props_);
    WriteProps();
    out_ += "</S>";
}

void TXMLCard::WriteItem(const TCardItem& item)
{
    out_ += "<I>";
    WriteNumber("TP", item.Kind);
    WriteText("T", item.GetText());
    // An empty id and "0" both mean no id and are left out; an item saved without one gets a new
    // id when it is loaded.
    if (!item.ItemId.isEmpty() && item.ItemId != u"0")
        WriteText("ID", item.ItemId);
    if (!item.ParentId.isEmpty() && item.ParentId != u"0")
        WriteText("PID", item.ParentId);
    props_.Clear();
    item.WriteProps(props_);
    WriteProps();
    out_ += "</I>";
}

void TXMLCard::WriteUnknown(const QByteArray& xml)
{
    // Printed by pugixml itself, as the reader's parse left it.
    pugi::xml_document doc;
    doc.append_buffer(xml.constData(), size_t(xml.size()), kParseOptions, pugi::encoding_utf8);
    StringWriter writer;
    for (const pugi::xml_node node : doc.children())
        node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    out_.append(writer.bytes.constData(), size_t(writer.bytes.size()));
}

void TXMLCard::WriteNumber(std::string_view name, int value)
{
    char text[16];
    // to_chars adds no terminator, so the length comes from the returned end pointer. The longest
    // int, -2147483648, takes 11 of the 16 characters.
    WriteElement(name, std::string_view(text, size_t(std::to_chars(text, text + sizeof text, value).ptr - text)));
}

// Tries the direct way first, and if the value holds a character XML cannot carry, cuts the output
// back to just after the opening tag and writes a cleaned copy. Positions are kept as offsets
// because the string may move in memory as it grows.
void TXMLCard::WriteElement(std::string_view name, std::string_view utf8)
{
    const size_t start = out_.size();
    out_.append("<").append(name).append(">");
    const size_t open = out_.size();
    if (!AppendXmlText(out_, utf8)) {
        out_.resize(open);
        const QByteArray safe = XmlSafeUtf8(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
        AppendXmlText(out_, std::string_view(safe.constData(), size_t(safe.size())));
    }
    CloseElement(name, start, open);
}

// Does the same for UTF-16 text, sparing a conversion to a separate buffer in the usual case. A
// text with surrogate pairs takes the second path and loses nothing by it.
void TXMLCard::WriteText(std::string_view name, const QString& text)
{
    const size_t start = out_.size();
    out_.append("<").append(name).append(">");
    const size_t open = out_.size();
    if (!AppendPlainText(out_, text)) {
        out_.resize(open);
        const QByteArray safe = XmlSafeUtf8(text);
        AppendXmlText(out_, std::string_view(safe.constData(), size_t(safe.size())));
    }
    CloseElement(name, start, open);
}

// If nothing followed the opening tag, it is replaced by the short form: "<T>" is cut back to
// start and becomes "<T/>". This also covers text whose characters were all dropped in cleaning.
void TXMLCard::CloseElement(std::string_view name, size_t start, size_t open)
{
    if (out_.size() == open) {
        out_.resize(start);
        out_.append("<").append(name).append("/>");
        return;
    }
    out_.append("</").append(name).append(">");
}

// Writes what the caller has just put into the list; an empty list leaves no element behind.
void TXMLCard::WriteProps()
{
    if (props_.Empty())
        return;
    out_ += "<P>";
    for (size_t n = 0; n < props_.Count(); ++n)
        WriteElement(props_.Name(n), props_.Value(n));
    out_ += "</P>";
}
