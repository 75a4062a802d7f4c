#pragma once
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

// Pieces of property texts: flat runs of one-letter elements such as
// "<x>1.00</x><y>2.00</y>". Values are XML-escaped when written and unescaped when read, so a
// font name holding "&" or "<" survives card XML unchanged.

QString XmlEscape(const QString& value);
// Decodes the five predefined entities and character references; anything else stays.
QString XmlUnescape(const QString& value);

// The values of one property text, read in one pass; a text that is not a flat run of
// elements is looked up tag by tag instead.
class TPropText {
public:
    explicit TPropText(const QString& text);
    // The unescaped value of the first element `tag`; empty when missing.
    QString Value(char16_t tag) const;
    // The colour value (blue in the high byte) of an RRGGBB element; `missing` when the
    // value is empty after trimming.
    int Color(char16_t tag, int missing) const;
    // Whether the text is a flat run of elements with plain names; only then Entries()
    // holds every element (name, escaped value) in text order.
    bool Flat() const { return flat_; }
    const std::vector<std::pair<QStringView, QStringView>>& Entries() const { return values_; }

private:
    QString text_;
    bool flat_ = true;
    std::vector<std::pair<QStringView, QStringView>> values_;
};

// "<tag>value</tag>" with the value escaped.
QString PropElement(char16_t tag, const QString& value);
