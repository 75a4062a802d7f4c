/*
 * Holds named properties as UTF-8 and converts them to and from property text, typed values and
 * XML nodes. They live in one of two forms: nodes_, filled by ReadNode, or entries_, whose offsets
 * point into the shared buffer bytes_. The Add methods and ReadText build the second form through
 * OpenEntry and CloseValue. The typed getters all go through Find, where a missing tag and an
 * empty value look the same.
 */
#include "card/cardprops.h"

#include "card/cardvalues.h"
#include "card/propertytext.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>

namespace {

bool IsAscii(std::string_view text)
{
    // True for an empty value too, so a missing tag takes the getters' ASCII path.
    return std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; });
}

QString ToQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string ToUtf8(QStringView text)
{
    return text.toString().toStdString();
}

// QString::trimmed() of ASCII text: the C blanks.
std::string_view TrimAscii(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

void AppendEscaped(std::string& out, std::string_view value)
{
    // Going byte by byte cannot split a character: in UTF-8 each byte of a multi-byte character is
    // 0x80 or above and matches no case here.
    for (const char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
}

}  // namespace

void TCardProps::Clear()
{
    bytes_.clear();
    entries_.clear();
    nodes_.clear();
}

std::string_view TCardProps::Name(size_t n) const
{
    return nodes_.empty() ? View(entries_[n].name, entries_[n].nameSize) : nodes_[n].first;
}

std::string_view TCardProps::Value(size_t n) const
{
    return nodes_.empty() ? View(entries_[n].value, entries_[n].valueSize) : nodes_[n].second;
}

// The caller must append the value to bytes_ and then call CloseValue before opening another
// entry. Offsets are stored, not pointers, because bytes_ may move as it grows. Adding name "L"
// and value "12" to an empty object gives name 0 with size 1 and value 1 with size 2.
void TCardProps::OpenEntry(std::string_view name)
{
    // Only one form may be filled at a time, as Name and Value choose by whether nodes_ is empty.
    if (!nodes_.empty())
        Clear();
    if (entries_.empty()) {
        bytes_.reserve(256);
        entries_.reserve(16);
    }
    Entry entry{};
    entry.name = std::uint32_t(bytes_.size());
    entry.nameSize = std::uint32_t(name.size());
    bytes_.append(name);
    entry.value = std::uint32_t(bytes_.size());
    entries_.push_back(entry);
}

void TCardProps::CloseValue()
{
    Entry& entry = entries_.back();
    entry.valueSize = std::uint32_t(bytes_.size() - entry.value);
}

void TCardProps::Add(std::string_view name, std::string_view value)
{
    OpenEntry(name);
    bytes_.append(value);
    CloseValue();
}

void TCardProps::AddText(char tag, const QString& value)
{
    OpenEntry({&tag, 1});
    const size_t start = bytes_.size();
    // Characters below the surrogates are encoded here; anything else the way toUtf8() does.
    for (const QChar ch : value) {
        const char16_t c = ch.unicode();
        if (c < 0x80) {
            bytes_ += char(c);
        } else if (c < 0x800) {
            // Two bytes, with the top five bits first: U+00E9 becomes C3 A9.
            bytes_ += char(0xC0 | (c >> 6));
            bytes_ += char(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c > 0xDFFF) {
            // Three bytes of four, six and six bits: U+5FAE becomes E5 BE AE.
            bytes_ += char(0xE0 | (c >> 12));
            bytes_ += char(0x80 | ((c >> 6) & 0x3F));
            bytes_ += char(0x80 | (c & 0x3F));
        } else {
            // A surrogate makes sense only with its partner, so what was written of this value is
            // dropped and the whole text converted at once; the break then leaves the loop.
            bytes_.resize(start);
            const QByteArray utf8 = value.toUtf8();
            bytes_.append(utf8.constData(), size_t(utf8.size()));
            break;
        }
    }
    CloseValue();
}

void TCardProps::AddNumber(char tag, double mm, std::string_view suffix)
{
    OpenEntry({&tag, 1});
    AppendFloatCardText(bytes_, mm);
    bytes_.append(suffix);
    CloseValue();
}

void TCardProps::AddInt(char tag, int value)
{
    OpenEntry({&tag, 1});
    // The longest int, -2147483648, takes 11 characters. to_chars adds no terminator, so its
    // returned end pointer bounds the append.
    char text[16];
    bytes_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
    CloseValue();
}

void TCardProps::AddColor(char tag, int bgr)
{
    OpenEntry({&tag, 1});
    AppendColorCardText(bytes_, bgr);
    CloseValue();
}

// The first match wins when a tag occurs twice, and names longer than one byte never match. A view
// into bytes_ does not outlast a later Add or Clear.
std::string_view TCardProps::Find(char tag) const
{
    for (const auto& [name, value] : nodes_) {
        if (name[0] == tag && name[1] == '\0')
            return value;
    }
    for (const Entry& entry : entries_) {
        if (entry.nameSize == 1 && bytes_[entry.name] == tag)
            return View(entry.value, entry.valueSize);
    }
    return {};
}

// Remembers up to eight distinct values, matched by their bytes and not by tag, so equal values
// share one QString; later ones are converted on each call. Although const, it fills texts_, so
// two threads must not call it on one object.
QString TCardProps::Text(char tag) const
{
    constexpr size_t kKeptTexts = 8;
    const std::string_view value = Find(tag);
    for (const auto& [bytes, text] : texts_) {
        if (bytes == value)
            return text;
    }
    QString text = ToQString(value);
    if (texts_.size() < kKeptTexts)
        texts_.emplace_back(value, text);
    return text;
}

double TCardProps::Number(char tag) const
{
    return TextToFloat(Find(tag));
}

int TCardProps::Int(char tag) const
{
    return TextToInt(Find(tag), 10);
}

// ASCII values need no trimming: the conversions skip leading C blanks and stop at trailing
// ones. Other blanks only QString knows.
double TCardProps::TrimmedNumber(char tag) const
{
    const std::string_view value = Find(tag);
    return IsAscii(value) ? TextToFloat(value) : TextToFloat(ToQString(value).trimmed());
}

int TCardProps::TrimmedInt(char tag) const
{
    const std::string_view value = Find(tag);
    return IsAscii(value) ? TextToInt(value, 10) : TextToInt(ToQString(value).trimmed(), 10);
}

// A value of blanks alone counts as missing. Non-ASCII text goes through QString, whose trimming
// also knows blanks such as the ideographic space.
int TCardProps::Color(char tag, int missing) const
{
    const std::string_view value = Find(tag);
    if (!IsAscii(value)) {
        const QString trimmed = ToQString(value).trimmed();
        return trimmed.isEmpty() ? missing : CardTextToColor(trimmed);
    }
    const std::string_view trimmed = TrimAscii(value);
    return trimmed.empty() ? missing : CardTextToColor(trimmed);
}

void TCardProps::ReadText(const QString& text)
{
    Clear();
    const TPropText props(text);
    if (props.Flat()) {
        // Unescaping comes after the split into tags, so an escaped angle bracket inside a value
        // is not taken for a tag.
        for (const auto& [name, value] : props.Entries())
            Add(ToUtf8(name), ToUtf8(XmlUnescape(value.toString())));
        return;
    }
    ForEachXmlTag(text, [this](QStringView name, QStringView value) {
        Add(ToUtf8(name), ToUtf8(XmlUnescape(value.toString())));
        return true;
    });
}

QString TCardProps::ToText() const
{
    std::string text;
    text.reserve(bytes_.size() * 2);
    for (size_t n = 0; n < entries_.size(); ++n) {
        const std::string_view name = Name(n);
        text.append("<").append(name).append(">");
        AppendEscaped(text, Value(n));
        text.append("</").append(name).append(">");
    }
    return ToQString(text);
}

void TCardProps::ReadNode(const pugi::xml_node& p)
{
    Clear();
    for (const pugi::xml_node child : p.children()) {
        // Comments and loose text between the elements are skipped. An element without text gives
        // an empty value.
        if (child.type() == pugi::node_element)
            nodes_.emplace_back(child.name(), child.child_value());
    }
}
