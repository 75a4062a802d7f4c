#pragma once
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

// Pieces of property texts: flat runs of one-letter elements such as
// "<x>1.00</x><y>2.00</y>". Values are XML-escaped when written and unescaped when read, so a
// font name holding "&" or "<" survives card XML unchanged.

// Decodes the five predefined entities and character references; anything else stays.
QString XmlUnescape(const QString& value);

// The elements of one property text, read in one pass when it is a flat run of elements.
class TPropText {
public:
    explicit TPropText(const QString& text);
    // Whether the text is a flat run of elements with plain names; only then Entries()
    // holds every element (name, escaped value) in text order.
    bool Flat() const { return flat_; }
    const std::vector<std::pair<QStringView, QStringView>>& Entries() const { return values_; }

private:
    QString text_;
    bool flat_ = true;
    std::vector<std::pair<QStringView, QStringView>> values_;
};
