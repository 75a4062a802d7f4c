/*
 * Exercises reading and writing card XML, the checks made on saving, and the handling of sides,
 * layout and selection in TECard. The XML tests mostly load text into a card, save it and either
 * load it again or compare the text, with Model giving one printable form of a whole card.
 * SaveToXml returns an empty string when it refuses a card and leaves the reason in ErrorCode,
 * while TXMLCard().SaveCard writes the XML directly. The document tests build sides and items in
 * memory, and read results from the card, its callbacks or a recording host panel.
 */
#include "card/cardside.h"
#include "card/cardsideview.h"
#include "card/cardtext.h"
#include "card/carimage.h"
#include "card/carline.h"
#include "card/ecard.h"
#include "card/xmlcard.h"
#include "tests/card/picturefixtures.h"
#include "tests/common/testsupport.h"

#include <QRegularExpression>

#include <sstream>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

using testsupport::ReadFile;
using testsupport::Run;
using testsupport::SourcePath;

// The bytes are decoded as UTF-8, so text such as the Chinese line in two_sides.xml reaches the
// reader intact.
QString Fixture(const char* name)
{
    return QString::fromUtf8(ReadFile(SourcePath(QStringLiteral("tests/card/data/") + name)));
}

// Everything card XML carries, side by side and item by item, as one comparable text.
QString Model(const TECard& card)
{
    QString out;
    for (const TCardSide* side : card.Sides()) {
        out += QStringLiteral("S%1 %2\n").arg(side->SideNo).arg(side->GetPropText());
        // A ParentId of "0" is printed as empty, so a card where the parent was "0" and one where
        // it was left empty compare as equal. The four strings go into a single arg call, which
        // fills its places in one pass: a text that happens to contain %4 is not taken for a
        // placeholder.
        for (const TCardItem* item : side->Items())
            out += QStringLiteral("  I%1 [%2] %3 %4 %5\n")
                       .arg(item->Kind)
                       .arg(item->GetText(), item->ItemId, item->ParentId == u"0" ? QString() : item->ParentId,
                            item->GetPropText());
        // Unknown items live in a list of their own, so Position is printed too; without it, one
        // that moved among the known items would go unnoticed.
        for (const auto& unknown : side->UnknownItems)
            out += QStringLiteral("  U@%1 %2\n").arg(unknown.Position).arg(QString::fromUtf8(unknown.Xml));
    }
    return out;
}

void ExpectValidXml(const QString& xml)
{
    TESV_NEED_TOOL("xmllint");
    // The document goes in through standard input, and the exit code is 0 only when it parses. No
    // DTD or schema is given, so this checks well-formedness, not the meaning of the elements.
    const auto result = Run("xmllint", {"--noout", "-"}, xml.toUtf8());
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
}

// The parameter is the name of a file under tests/card/data.
class CardXmlFixtures : public ::testing::TestWithParam<const char*> {};

// Goes round twice. The model must survive write and read, and the reread card must then write
// exactly the same text, which also catches differences that Model does not print.
TEST_P(CardXmlFixtures, ReadWriteReadKeepsTheModelAndWritesValidXml)
{
    TECard first;
    ASSERT_EQ(first.LoadFromXml(Fixture(GetParam()), CardSideLayout::Stacked), kCardLoaded);
    ASSERT_GT(first.GetSideCount(), 0);
    const QString written = first.SaveToXml(0);
    // An empty result means the save was refused, so the code is printed to show why.
    ASSERT_FALSE(written.isEmpty()) << first.ErrorCode;
    EXPECT_TRUE(written.startsWith(R"(<?xml version="1.0" encoding="utf-8"?>)"));
    ExpectValidXml(written);

    TECard second;
    ASSERT_EQ(second.LoadFromXml(written, CardSideLayout::Stacked), kCardLoaded);
    EXPECT_EQ(Model(second).toStdString(), Model(first).toStdString());
    EXPECT_EQ(second.SaveToXml(0), written);
}

INSTANTIATE_TEST_SUITE_P(Files, CardXmlFixtures, ::testing::Values("one_side.xml", "two_sides.xml", "unknown_kind.xml"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // part from the first dot on is cut off: one_side.xml gives one_side.
                             return QString::fromLatin1(info.param).section('.', 0, 0).toStdString();
                         });

// The written XML of every fixture, byte for byte, as the card XML writer has always made it.
// Ids the constructor invents for items without "ID" are random, so they are masked.
class CardXmlSavedBytes : public ::testing::TestWithParam<const char*> {};

TEST_P(CardXmlSavedBytes, WriterOutputIsUnchanged)
{
    TECard card;
    ASSERT_EQ(card.LoadFromXml(Fixture(GetParam()), CardSideLayout::Stacked), kCardLoaded);
    // SaveCard is called directly so that the writer alone is compared, without the checks that
    // make SaveToXml refuse a card.
    QString written = TXMLCard().SaveCard(card);
    // Every ID of this braced form is masked, including one that came from the fixture itself, so
    // the saved files must hold {NEW} in those places. The saved file is not masked before the
    // comparison.
    written.replace(QRegularExpression(
                        QStringLiteral("<ID>\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}</ID>")),
                    QStringLiteral("<ID>{NEW}</ID>"));
    const QString expected = SourcePath(QStringLiteral("tests/card/data/saved/") + GetParam());
    EXPECT_EQ(written.toUtf8().toStdString(), ReadFile(expected).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Files, CardXmlSavedBytes,
                         ::testing::Values("one_side.xml", "two_sides.xml", "unknown_kind.xml", "odd_values.xml"),
                         [](const auto& info) {
                             return QString::fromLatin1(info.param).section('.', 0, 0).toStdString();
                         });

// The writer emits the text itself for speed; pugixml is the yardstick. Whatever it writes,
// pugixml must read and print back to the same bytes (same escaping, same empty-element forms).
QByteArray PrintedByPugixml(const QByteArray& xml)
{
    pugi::xml_document doc;
    // Text made only of whitespace is kept, and a carriage return with line feed is not folded
    // into a line feed, because the values under test contain both. With the default flags alone
    // they would come back changed and the comparison would blame the writer.
    const auto parsed =
        doc.load_buffer(xml.constData(), size_t(xml.size()),
                        (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_eol, pugi::encoding_utf8);
    EXPECT_TRUE(parsed) << parsed.description();
    std::ostringstream out;
    // Raw format adds no indents or line breaks, and the declaration is left out because the
    // caller compares only what follows it.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

TEST(CardXml, WriterPrintsWhatPugixmlPrints)
{
    std::vector<QString> written;
    for (const char* name : {"one_side.xml", "two_sides.xml", "unknown_kind.xml", "odd_values.xml"}) {
        TECard card;
        ASSERT_EQ(card.LoadFromXml(Fixture(name), CardSideLayout::Stacked), kCardLoaded) << name;
        written.push_back(TXMLCard().SaveCard(card));
    }
    TECard odd;
    TCardSide* side = odd.AddSide(std::make_unique<TCardSide>());
    // The same string goes into the text, the font name and the id, so it passes through every one
    // of these elements. The cases cover markup characters, whitespace alone and text outside
    // ASCII; the emoji takes two UTF-16 units in the QString and four bytes in UTF-8.
    for (const QString& text : {QStringLiteral("&<>\"' &amp; ]]> \u4e2d"), QStringLiteral("  \r\n\t "),
                                QStringLiteral("\U0001F600 \u3000 \u00a0"), QString()}) {
        TCardText* item = side->AddItem(std::make_unique<TCardText>());
        item->SetText(text);
        item->SetFontName(text);
        item->ItemId = text;
    }
    written.push_back(odd.SaveToXml(0));

    for (const QString& xml : written) {
        const QByteArray bytes = xml.toUtf8();
        // Skips the declaration. If "?>" is missing, indexOf gives -1 and body becomes 1, so the
        // check for more than 1 fails exactly in that case.
        const qsizetype body = bytes.indexOf("?>") + 2;
        ASSERT_GT(body, 1);
        EXPECT_EQ(PrintedByPugixml(bytes).toStdString(), bytes.mid(body).toStdString());
    }
}

TEST(CardXml, FixtureValuesComeThrough)
{
    TECard card;
    card.LoadFromXml(Fixture("two_sides.xml"), CardSideLayout::Stacked);
    ASSERT_EQ(card.GetSideCount(), 2);
    const auto& front = card.Sides()[0]->Items();
    // Stops the test here if the count is wrong, since the fixed indexes up to 6 below would
    // otherwise run past the end.
    ASSERT_EQ(front.size(), 8u);
    // Items are handed out as base pointers. The cast gives access to the text fields and also
    // proves which class the reader made for this kind.
    const auto* name = dynamic_cast<const TCardText*>(front[2]);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Text, QStringLiteral("O'Brien \"Quote\""));
    EXPECT_EQ(name->FontName, QStringLiteral("Font & <Co>"));
    EXPECT_EQ(name->FontColor, 0xFF0000);
    EXPECT_EQ(name->Mode, 1);
    EXPECT_EQ(name->Align, 2);
    EXPECT_DOUBLE_EQ(name->LeftMM(), 4.75);
    EXPECT_EQ(front[1]->ParentId, "V1");
    EXPECT_EQ(front[3]->ParentId, "0");
    EXPECT_EQ(front[4]->GetText(), "a&b@example.com");
    // The line break inside the value has to survive as a single line feed.
    EXPECT_EQ(front[5]->GetText(), QStringLiteral("第一行\nsecond line"));
    const auto* line = dynamic_cast<const TCarLine*>(front[6]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Mode, 1);
    EXPECT_EQ(line->Color, 0x00FF00);
    const auto* background = dynamic_cast<const TCarImage*>(front[0]);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->Picture.size(), QSize(90, 55));
    EXPECT_EQ(card.Sides()[0]->BackColor, 0xFFF8F0);
    EXPECT_EQ(card.Sides()[1]->BackColor, 0xFFFFFF) << "no colour reads as white";
    EXPECT_EQ(card.Sides()[1]->SideNo, 2);
    // After loading two sides, the second one is the active side.
    EXPECT_EQ(card.ActiveSide(), card.Sides()[1]);
}

TEST(CardXml, MarkupCharactersSurviveInEveryValue)
{
    // Holds the markup characters, an escape sequence that is plain data here, the sequence that
    // may not stand unescaped in XML text, and a character outside ASCII.
    const QString odd = QStringLiteral("&<>\"' &amp; ]]> \u4e2d");
    TECard card;
    TCardSide* side = card.AddSide(std::make_unique<TCardSide>());
    side->SideNo = 1;
    TCardText* name = side->AddItem(std::make_unique<TCardText>());
    name->SetText(odd);
    name->SetFontName(odd);
    name->ItemId = odd;
    name->ParentId = odd;
    const QString xml = card.SaveToXml(0);
    ASSERT_FALSE(xml.isEmpty()) << card.ErrorCode;
    ExpectValidXml(xml);
    // The value already contains an escape sequence, so its own ampersand must be escaped again.
    // If the writer left it alone, reading would turn the sequence into a bare ampersand and the
    // value would be changed.
    EXPECT_TRUE(xml.contains("&amp;amp;"));
    TECard back;
    ASSERT_EQ(back.LoadFromXml(xml, CardSideLayout::Stacked), kCardLoaded);
    const auto* read = dynamic_cast<const TCardText*>(back.Sides()[0]->Items()[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Text, odd);
    EXPECT_EQ(read->FontName, odd);
    EXPECT_EQ(read->ItemId, odd);
    EXPECT_EQ(read->ParentId, odd);
}

TEST(CardXml, ControlCharactersAreDroppedSoTheDocumentStaysWellFormed)
{
    TECard card;
    TCardSide* side = card.AddSide(std::make_unique<TCardSide>());
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows.
    // Since b is one, the joined form would be the single character 0x1B instead of two
    // characters.
    side->AddItem(std::make_unique<TCardText>())
        ->SetText(QStringLiteral("a\x01"
                                 "b\tc"));
    const QString xml = card.SaveToXml(0);
    ExpectValidXml(xml);
    TECard back;
    back.LoadFromXml(xml, CardSideLayout::Stacked);
    // XML 1.0 cannot carry U+0001 even as a character reference, so it is lost for good, whereas
    // the tab is allowed and must stay.
    EXPECT_EQ(back.Sides()[0]->Items()[0]->GetText(), "ab\tc");
}

TEST(CardXml, UnknownKindsAreKeptInPlaceAndWrittenBack)
{
    TECard card;
    ASSERT_EQ(card.LoadFromXml(Fixture("unknown_kind.xml"), CardSideLayout::Stacked), kCardLoaded);
    ASSERT_EQ(card.GetSideCount(), 2) << "reading goes on after an unknown kind";
    const TCardSide* front = card.Sides()[0];
    ASSERT_EQ(front->Items().size(), 2u);
    ASSERT_EQ(front->UnknownItems.size(), 2u);
    // Position 1 puts it directly after the first known item, the name.
    EXPECT_EQ(front->UnknownItems[0].Position, 1);
    const QString xml = card.SaveToXml(0);
    // Missing text gives -1. The first check demands at least 0 and each later one a larger index,
    // so together they prove that all four parts are present as well as their order.
    const qsizetype name = xml.indexOf("<T>Name</T>");
    // An unknown item is kept as XML rather than as parsed fields, so its escapes and its nested
    // elements have to come back unchanged.
    const qsizetype future = xml.indexOf("<I><TP>206</TP><T>future &amp; kind</T><Z>extra</Z><P><q>7</q></P></I>");
    // An item with no TP at all is kept in the same way as one with an unknown number.
    const qsizetype noKind = xml.indexOf("<I><T>no kind</T></I>");
    const qsizetype mail = xml.indexOf("me@example.com");
    EXPECT_GE(name, 0);
    EXPECT_GT(future, name);
    EXPECT_GT(noKind, future);
    EXPECT_GT(mail, noKind);
}

TEST(CardXml, BadDocumentsGiveTheirResult)
{
    // Three groups are told apart. Text without a root element is not read, broken tags or text
    // over the length limit are malformed, and odd names or values still load. The root name does
    // not matter, but the case of S does: in the lower-case document only the one upper-case S
    // counts as a side.
    const struct {
        const char* name;
        QString xml;
        int result;
        int sides;
    } cases[] = {
        {"not xml", "this is not xml", kCardNotRead, 0},
        {"unclosed", "<C><S><NO>1</NO><I><TP>101</TP>", kCardMalformed, 0},
        {"mismatched tags", "<C><S><I><TP>101</TP></X></S></C>", kCardMalformed, 0},
        {"empty", "", kCardNotRead, 0},
        {"only a declaration", "<?xml version=\"1.0\"?>", kCardNotRead, 0},
        {"empty C", "<C/>", kCardLoaded, 0},
        {"other root name", "<X><S><NO>1</NO></S></X>", kCardLoaded, 1},
        {"lower-case names skipped", "<C><s><NO>1</NO></s><S><i><TP>101</TP></i></S></C>", kCardLoaded, 1},
        {"NO not a number", "<C><S><NO>x</NO><I><TP>101</TP></I></S></C>", kCardLoaded, 1},
        {"value holding elements", "<C><S><I><TP><b>101</b></TP><T><x/></T></I></S></C>", kCardLoaded, 1},
        {"huge", QString(TXMLCard::kMaxCardXmlChars + 1, u' '), kCardMalformed, 0},
    };
    for (const auto& c : cases) {
        TECard card;
        int changes = 0;
        // Set before loading, so that a notification sent while reading is counted too.
        card.OnChange = [&](QObject*, int) { ++changes; };
        EXPECT_EQ(card.LoadFromXml(c.xml, CardSideLayout::Stacked), c.result) << c.name;
        EXPECT_EQ(card.GetSideCount(), c.sides) << c.name;
        // A malformed document must not announce a change. For the other results the number of
        // notifications is left open.
        if (c.result == kCardMalformed) {
            EXPECT_EQ(changes, 0) << c.name;
        }
    }
}

// Pins down how repeated and sloppy elements are read. The first P wins for a side, so the width
// is 80 and not 70, while the last P wins for an item, so its left edge is 2 and not 1. The kind "
// 101x" still reads as 101, because leading blanks and trailing characters are ignored.
TEST(CardXml, ReaderDetails)
{
    TECard card;
    card.LoadFromXml("<C><S><NO>3</NO><P><w>80.00</w></P><P><w>70.00</w></P>"
                     "<I><TP>  101x</TP><T>A</T><P><x>1.00</x></P><P><x>2.00</x></P></I>"
                     "<I><TP>201</TP><P><l>20.00</l></P></I><I><TP>202</TP></I></S></C>",
                     CardSideLayout::Stacked);
    ASSERT_EQ(card.GetSideCount(), 1);
    const TCardSide* side = card.Sides()[0];
    EXPECT_EQ(side->SideNo, 3);
    EXPECT_DOUBLE_EQ(side->WidthMM(), 80.0) << "the side's first P";
    ASSERT_EQ(side->Items().size(), 3u);
    EXPECT_EQ(side->Items()[0]->Kind, 101);
    EXPECT_DOUBLE_EQ(side->Items()[0]->LeftMM(), 2.0) << "the item's last P";
    // Kinds 201 and 202 decide the class that is made: a line and an image.
    EXPECT_NE(dynamic_cast<const TCarLine*>(side->Items()[1]), nullptr);
    EXPECT_NE(dynamic_cast<const TCarImage*>(side->Items()[2]), nullptr);
    EXPECT_FALSE(side->Items()[2]->ItemId.isEmpty()) << "no ID keeps the constructor's id";
}

// A document of `sides` sides with `items` name items each, and an unknown item after them.
QString ManySidedCard(int sides, int items)
{
    // This %1 survives the item loop because arg(n) there works on each item's own piece before it
    // is appended. It is filled only below, where side.arg(n) makes a fresh copy for each side.
    QString side = QStringLiteral("<S><NO>%1</NO>");
    for (int n = 0; n < items; ++n)
        side += QStringLiteral("<I><TP>101</TP><T>N%1</T></I>").arg(n);
    side += QStringLiteral("<I><TP>299</TP></I></S>");
    QString xml = QStringLiteral("<C>");
    for (int n = 1; n <= sides; ++n)
        xml += side.arg(n);
    return xml + QStringLiteral("</C>");
}

TEST(CardXml, SidesAndItemsBeyondTheLimitsAreLeftUnread)
{
    // Known and unknown items share this one limit. With kCap - 1 known items the unknown one
    // still fits as the last, while with kCap known items there is no room left for it.
    constexpr int kCap = TXMLCard::kMaxItemsPerSide;
    const struct {
        const char* name;
        int sides, items;
        int readSides;
        // Counts expected on each side that was read, not for the whole card.
        size_t known, unknown;
    } cases[] = {
        {"front and back", 2, 3, 2, 3, 1},
        {"a third side", 3, 3, 2, 3, 1},
        {"a thousand sides", 1000, 1, 2, 1, 1},
        {"items up to the limit", 1, kCap - 1, 1, size_t(kCap - 1), 1},
        {"the unknown item over the limit", 1, kCap, 1, size_t(kCap), 0},
        {"many items", 1, 5 * kCap, 1, size_t(kCap), 0},
    };
    for (const auto& c : cases) {
        const QString xml = ManySidedCard(c.sides, c.items);
        TECard card;
        ASSERT_EQ(card.LoadFromXml(xml, CardSideLayout::Stacked), kCardLoaded) << c.name;
        ASSERT_EQ(card.GetSideCount(), c.readSides) << c.name;
        for (int n = 0; n < c.readSides; ++n) {
            const TCardSide* side = card.Sides()[size_t(n)];
            EXPECT_EQ(side->SideNo, n + 1) << c.name << ": the first sides, in order";
            ASSERT_EQ(side->Items().size(), c.known) << c.name;
            EXPECT_EQ(side->UnknownItems.size(), c.unknown) << c.name;
            EXPECT_EQ(side->Items().front()->GetText(), "N0") << c.name << ": the first items";
        }
        // What was read saves as a well-formed card within the limits.
        TECard back;
        ASSERT_EQ(back.LoadFromXml(card.SaveToXml(0), CardSideLayout::Stacked), kCardLoaded) << c.name;
        EXPECT_EQ(Model(back), Model(card)) << c.name;
    }
}

TEST(CardXml, PropertyElementsComeBackSortedByTag)
{
    pugi::xml_document doc;
    // The tags come in the order y, x, w and must leave as w, x, y. The XML comment disappears,
    // the escaped ampersand stays escaped, and the empty element is printed as an opening and
    // closing pair.
    doc.load_string("<P><y>2</y><x>1&amp;</x><w/><!-- c --></P>");
    EXPECT_EQ(TXMLCard::NodeToFragment(doc.document_element()), "<w></w><x>1&amp;</x><y>2</y>");
}

TEST(CardXml, WriterLeavesOutEmptyIdsPropsAndLaterSides)
{
    TECard card;
    TCardSide* front = card.AddSide(std::make_unique<TCardSide>());
    front->SideNo = 1;
    TCardItem* plain = front->AddItem(std::make_unique<TCardItem>());
    // An id of "0" counts as no id, so no ID element may be written for it.
    plain->ItemId = "0";
    TCardText* text = front->AddItem(std::make_unique<TCardText>());
    // The constructor gives each new item an id, so it has to be cleared to test an empty one.
    text->ItemId.clear();
    text->ParentId = "PARENT";
    card.AddSide(std::make_unique<TCardSide>())->SideNo = 2;  // no items
    // This side has an item, yet it must not be written, because the walk over the sides stops at
    // the empty second one.
    TCardSide* third = card.AddSide(std::make_unique<TCardSide>());
    third->AddItem(std::make_unique<TCardText>());
    // Neither item has a filled-in text, so SaveCard is used directly; SaveToXml would refuse a
    // card without a name.
    const QString xml = TXMLCard().SaveCard(card);
    EXPECT_EQ(xml.count("<S>"), 1) << "an empty side ends the walk";
    EXPECT_EQ(xml.count("<ID>"), 0);
    EXPECT_EQ(xml.count("<PID>PARENT</PID>"), 1);
    // Must be the plain item, since the other one carries a PID. It shows that both ID and the
    // property element are left out, and either spelling of the empty T is accepted.
    EXPECT_TRUE(xml.contains("<I><TP>101</TP><T /></I>") || xml.contains("<I><TP>101</TP><T/></I>"))
        << xml.toStdString();
}

// Save limits and their codes, from small cards.
class CardSave : public ::testing::Test {
protected:
    // The side owns the new item. The returned pointer is only for changing it later and is dead
    // once the side deletes the item.
    TCardText* Text(TCardSide* side, int kind, const QString& text)
    {
        TCardText* t = side->AddItem(std::make_unique<TCardText>());
        t->Kind = kind;
        t->SetText(text);
        return t;
    }
    TCarImage* Picture(TCardSide* side, int kind, qsizetype bytes)
    {
        TCarImage* p = side->AddItem(std::make_unique<TCarImage>());
        p->Kind = kind;
        // The bytes are filler and not a real picture; the size limit depends only on how many
        // there are.
        p->LoadPicture(QByteArray(bytes, 'x'), false);
        return p;
    }
    TECard card;
    // Must be declared after card, because members are initialised in order of declaration and
    // this one calls into card.
    TCardSide* front = card.AddSide(std::make_unique<TCardSide>());
};

// One card is changed step by step, so each check depends on the steps before it. ErrorCode holds
// the result of the latest save and is read straight after it.
TEST_F(CardSave, ResultCodes)
{
    EXPECT_EQ(card.SaveToXml(0), QString());
    EXPECT_EQ(card.ErrorCode, kCardEmpty);

    TCardSide* back = card.AddSide(std::make_unique<TCardSide>());
    Text(back, kKindName, "On the back");
    EXPECT_EQ(card.SaveToXml(0), QString());
    EXPECT_EQ(card.ErrorCode, kCardEmpty) << "the first side has no items";

    TCardText* name = Text(front, kKindName, "   ");
    // Removes the filled-in name from the back, so that only the blank name on the front is left.
    back->DeleteItem(back->Items()[0]);
    EXPECT_EQ(card.SaveToXml(0), QString());
    EXPECT_EQ(card.ErrorCode, kCardNoName);

    name->ChangeText("Jane");
    EXPECT_NE(card.SaveToXml(0), QString());
    EXPECT_EQ(card.ErrorCode, kCardSaved);
    // The same card has just been saved with 0. Passing 1 also asks for a contact, which it does
    // not have yet.
    EXPECT_EQ(card.SaveToXml(1), QString());
    EXPECT_EQ(card.ErrorCode, kCardNoContact);

    // The contact is put on the back while the name is on the front, so the search has to cover
    // both sides.
    TCardText* mobile = Text(back, kKindMobile, " ");
    EXPECT_EQ(card.SaveToXml(1), QString());
    EXPECT_EQ(card.ErrorCode, kCardNoContact) << "a blank mobile is no contact";
    mobile->ChangeText("13800000000");
    EXPECT_NE(card.SaveToXml(1), QString());
    EXPECT_EQ(card.ErrorCode, kCardSaved);
}

TEST_F(CardSave, PictureLimitCountsLogosBackgroundsAndPicturesOnly)
{
    Text(front, kKindName, "Jane");
    Picture(front, kKindLogo, 100000);
    TCardSide* back = card.AddSide(std::make_unique<TCardSide>());
    TCarImage* background = Picture(back, kKindBackground, 104800);
    Picture(back, kKindAvatar, 500000);
    // 100000 for the logo plus 104800 for the background gives 204800, which is exactly the limit
    // and still passes. The 500000 bytes of the avatar are not counted.
    EXPECT_EQ(card.GetPictureBytes(), 204800);
    EXPECT_NE(card.SaveToXml(0), QString());
    EXPECT_EQ(card.ErrorCode, kCardSaved);

    // One byte more makes 204801, the smallest total that is refused.
    background->LoadPicture(QByteArray(104801, 'x'), false);
    EXPECT_EQ(card.SaveToXml(0), QString());
    EXPECT_EQ(card.ErrorCode, kCardPicturesTooLarge);
    // Takes away the name, so the card now has two faults and the code shows which is reported.
    front->DeleteItem(front->Items()[0]);
    EXPECT_EQ(card.SaveToXml(0), QString());
    EXPECT_EQ(card.ErrorCode, kCardPicturesTooLarge) << "checked before the name";
}

// Takes the place of the host window and keeps only the last size it was given, so each size must
// be checked before the next side is added.
class RecordingPanel : public ICardHostPanel {
public:
    void SetPanelSize(int w, int h) override { size = {w, h}; }
    QSize size;
};

TEST(CardDocument, LayoutPlacesTheSecondSideBesideOrBelow)
{
    for (CardSideLayout layout : {CardSideLayout::SideBySide, CardSideLayout::Stacked}) {
        // The panel outlives the card: its sides leave the panel as they are destroyed.
        RecordingPanel panel;
        TECard card;
        card.SetHostPanel(&panel);
        // Set before any side is added, since AddSide places the new side and sizes the panel by
        // it.
        card.SideLayout = layout;
        TCardSide* first = card.AddSide(std::make_unique<TCardSide>());
        EXPECT_EQ(panel.size, QSize(first->Width(), first->Height()));
        TCardSide* second = card.AddSide(std::make_unique<TCardSide>());
        if (layout == CardSideLayout::SideBySide) {
            // Sides are 10 apart, so two of equal width need twice the width plus 10, while the
            // height stays that of one side. Stacking swaps the two directions.
            EXPECT_EQ(second->Left(), first->Width() + 10);
            EXPECT_EQ(second->Top(), 0);
            EXPECT_EQ(panel.size, QSize(2 * first->Width() + 10, first->Height()));
        } else {
            EXPECT_EQ(second->Left(), 0);
            EXPECT_EQ(second->Top(), first->Height() + 10);
            EXPECT_EQ(panel.size, QSize(first->Width(), 2 * first->Height() + 10));
        }
    }
}

TEST(CardDocument, DeleteSideAndSelectionLeaveNothingDangling)
{
    TECard card;
    TCardSide* front = card.AddSide(std::make_unique<TCardSide>());
    front->SideNo = 1;
    TCardSide* back = card.AddSide(std::make_unique<TCardSide>());
    back->SideNo = 2;
    TCardItem* a = front->AddItem(std::make_unique<TCardText>());
    TCardItem* b = back->AddItem(std::make_unique<TCardText>());
    back->SelectItem(b);
    back->SelectItem(b);  // selected twice
    front->SelectItem(a);
    // DeleteSide takes a zero-based index, not a SideNo. With two sides, 2 and -1 are both out of
    // range and must change nothing, while index 1 below removes the side whose SideNo is 2.
    card.DeleteSide(2);
    card.DeleteSide(-1);
    EXPECT_EQ(card.GetSideCount(), 2);

    card.DeleteSide(1);
    ASSERT_EQ(card.GetSideCount(), 1);
    // No entry for b may be left, however often it was selected, because b was destroyed together
    // with its side.
    EXPECT_EQ(card.SelectedItems, std::vector<TCardItem*>{a});
    EXPECT_EQ(card.ActiveSide(), front) << "the deleted active side hands over to the first";
    card.DeleteSide(0);
    EXPECT_EQ(card.GetSideCount(), 1) << "the last side stays";

    TCardItem* c = front->AddItem(std::make_unique<TCardText>());
    front->SelectItem(c);
    // Here a is selected a second time, so the selection may name it twice, but DeleteSelected
    // must delete it only once.
    front->SelectItem(a);
    card.DeleteSelected();
    EXPECT_TRUE(card.SelectedItems.empty());
    EXPECT_TRUE(front->Items().empty());
}

TEST(CardDocument, DeleteSelectedOnBothSidesAndSelectionState)
{
    TECard card;
    TCardSide* front = card.AddSide(std::make_unique<TCardSide>());
    TCardSide* back = card.AddSide(std::make_unique<TCardSide>());
    TCardItem* a = front->AddItem(std::make_unique<TCardText>());
    TCardItem* b = back->AddItem(std::make_unique<TCardText>());
    TCardItem* kept = back->AddItem(std::make_unique<TCarLine>());
    front->SelectItem(a);
    EXPECT_EQ(card.SelectionState(front, a), 0);
    back->SelectItem(b);
    // The result is not just whether the item is selected. With one item selected on each side, a
    // gives 1 and b gives 0, though both are selected.
    EXPECT_EQ(card.SelectionState(front, a), 1);
    EXPECT_EQ(card.SelectionState(back, b), 0);
    EXPECT_EQ(card.SelectionState(back, kept), 1) << "the walk meets a on the front first";
    EXPECT_EQ(card.SelectionState(front, kept), 1);
    back->UnselectItem(b);
    // Only a is still selected. Asking about kept on the front now gives 2, where it gave 1 while
    // b was selected as well.
    EXPECT_EQ(card.SelectionState(front, kept), 2);
    back->SelectItem(b);
    int changes = 0;
    // The comparison adds 1 only for a notification sent by the card itself with kChangeFromCard.
    // The handler is set after the selecting is done, so only the deletion is counted, and two
    // items on two sides must give a single notification.
    card.OnChange = [&](QObject* sender, int what) { changes += sender == &card && what == kChangeFromCard; };
    card.DeleteSelected();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(front->Items().empty());
    EXPECT_EQ(back->Items(), std::vector<TCardItem*>{kept});
}

TEST(CardDocument, ActiveSideFiresEvenWhenUnchanged)
{
    TECard card;
    std::vector<int> fired;
    card.OnActiveSide = [&](QObject*, int isBack) { fired.push_back(isBack); };
    TCardSide* front = card.AddSide(std::make_unique<TCardSide>());
    front->SideNo = 1;
    // Drops whatever adding the side has fired, so the one entry expected below can only come from
    // SetActiveSide.
    fired.clear();
    card.SetActiveSide(front);
    EXPECT_EQ(fired, std::vector<int>{0});
}

}  // namespace
