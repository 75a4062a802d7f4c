#pragma once
#include "card/cardprops.h"
#include "card/ecard.h"
#include "card/qocfile.h"
#include "core/picture/shownpicture.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

class TECard;
class TCardSide;
class TCardItem;
namespace pugi {
class xml_node;
}

// Card XML: <C> holding one <S> per side (<NO>, the items <I>, the side's <P>); an item is
// <TP> kind, <T> text, <ID>, <PID> and its <P>, whose children are the property elements.
// Element text only, no attributes; UTF-8. Properties go straight between the model and the
// "P" elements, never through property text. Read with pugixml; written directly as text.
class TXMLCard {
public:
    // A document beyond this many UTF-16 units is refused unread. Every card file the file
    // reader accepts fits: a valid card is never refused here after its file was read.
    static constexpr qsizetype kMaxCardXmlChars = kMaxQocFileBytes;
    // Items read on one side, unknown kinds included; the rest of the side is left unread.
    // Far above what the designer or a picture card yields: a crowded face, every field with
    // its label, holds well under a hundred.
    static constexpr int kMaxItemsPerSide = 500;

    // Appends the sides of cardXml to card: kCardLoaded, kCardNotRead (no document element)
    // or kCardMalformed (not well-formed, or too large; nothing added). Items of kinds this
    // program does not know are kept on their side unread and written back as they came.
    // Sides beyond TECard::kMaxSides and items beyond kMaxItemsPerSide are left out, with a
    // log line; pictures beyond a budget of decoded pixels for the card show a placeholder.
    // What was left out is counted in the card's LoadLosses.
    int LoadCard(const QString& cardXml, TECard& card);
    // The card's XML; empty when the first side holds no items.
    QString SaveCard(const TECard& card);

    // A <P> element as property text: its element children sorted by name, values escaped. The
    // reader and writer go through TCardProps instead, so no caller needs this yet.
    static QString NodeToFragment(const pugi::xml_node& p);

private:
    void ReadSide(const pugi::xml_node& s, TCardSide& side);
    void ReadItem(const pugi::xml_node& i, TCardSide& side);
    void WriteSide(const TCardSide& side);
    void WriteItem(const TCardItem& item);
    void WriteUnknown(const QByteArray& xml);
    void WriteProps();
    void WriteNumber(std::string_view name, int value);
    // An element of UTF-8 text, "<name/>" when empty; characters XML cannot carry are dropped.
    void WriteElement(std::string_view name, std::string_view utf8);
    void WriteText(std::string_view name, const QString& text);
    // Ends the element opened at `start` whose text began at `open`; "<name/>" without text.
    void CloseElement(std::string_view name, size_t start, size_t open);

    // Reused for every side and item.
    TCardProps props_;
    // The decoded pixels the pictures of the card being read may take together.
    std::optional<TPixelBudget> pictureBudget_;
    // What the card being read leaves out.
    TCardLoadLosses losses_;
    // The document being written.
    std::string out_;
};

// The text of an element (its first text child), as QString.
QString ElementText(const pugi::xml_node& node);
// Drops characters XML 1.0 cannot carry (control characters other than tab, CR and LF).
QByteArray XmlSafeUtf8(const QString& text);
