#pragma once
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

// The properties of a side or an item: (tag, value) pairs in the order written or read, as
// UTF-8 with values unescaped. Sides and items write and read their properties through this
// list only; card XML carries it straight into and out of "P" elements, and the property
// text is its text form. Clear() keeps the buffers, so one list serves a whole card.
class TCardProps {
public:
    void Clear();
    bool Empty() const { return Count() == 0; }
    size_t Count() const { return nodes_.empty() ? entries_.size() : nodes_.size(); }
    std::string_view Name(size_t n) const;
    std::string_view Value(size_t n) const;

    void Add(std::string_view name, std::string_view value);
    void AddText(char tag, const QString& value);
    // Millimetres in their two-decimal form, then `suffix`.
    void AddNumber(char tag, double mm, std::string_view suffix = {});
    void AddInt(char tag, int value);
    // A colour value (blue in the high byte) as RRGGBB.
    void AddColor(char tag, int bgr);

    // The value of the first entry named `tag`; empty when there is none. Every reader treats
    // a missing value like an empty one.
    std::string_view Find(char tag) const;
    QString Text(char tag) const;
    double Number(char tag) const;
    int Int(char tag) const;
    // The same after trimming blanks (any Unicode blank) from both ends.
    double TrimmedNumber(char tag) const;
    int TrimmedInt(char tag) const;
    // The colour value of an RRGGBB value, `missing` when it is blank.
    int Color(char tag, int missing) const;

    // Replaces the list by the elements of a property text, as GetXmlTagValue finds them.
    void ReadText(const QString& text);
    // "<tag>value</tag>" per entry, values escaped.
    QString ToText() const;
    // Replaces the list by the element children of a "P" element, in document order. The
    // list then points into the document, which must outlive its use.
    void ReadNode(const pugi::xml_node& p);

private:
    struct Entry {
        std::uint32_t name;
        std::uint32_t nameSize;
        std::uint32_t value;
        std::uint32_t valueSize;
    };
    std::string_view View(std::uint32_t at, std::uint32_t size) const { return {bytes_.data() + at, size}; }
    // Opens an entry whose value is appended to bytes_ next; CloseValue() ends it.
    void OpenEntry(std::string_view name);
    void CloseValue();

    std::string bytes_;
    std::vector<Entry> entries_;
    // After ReadNode: the (name, text) of each element, NUL-terminated in the document.
    std::vector<std::pair<const char*, const char*>> nodes_;
    // Texts made by Text(), kept across Clear(): font names repeat from item to item, and
    // equal texts then share one string.
    mutable std::vector<std::pair<std::string, QString>> texts_;
};
