/*
 * Checks the rewriting of cards that carry a whole-side picture in G into ordinary cards made of
 * items, and the look-up of item texts by kind number. Side builds a one-side card from string
 * parts, so a test can vary its size block and its fields on their own. The converted text is
 * compared as a string in the scaling and field tests. The limit and fixture tests load it through
 * TECard::LoadFromXml as well, which proves that the output is accepted by the reader it is meant
 * for.
 */
#include "card/carditem.h"
#include "card/cardside.h"
#include "card/ecard.h"
#include "card/imagecard.h"
#include "card/xmlcard.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

namespace {

QString ImageCardFixture(const char* name)
{
    return QString::fromUtf8(testsupport::ReadFile(testsupport::SourcePath(QStringLiteral("tests/card/data/") + name)));
}

// With an empty size no P element is written at all, which is how the missing-size case below is
// reached.
QString Side(const QString& size, const QString& items = {}, const QString& picture = "AAAA")
{
    return "<C><S><NO>1</NO><G>" + picture + "</G>" + size + items + "</S></C>";
}

TEST(ImageCard, OrdinaryCardsAndBadTextComeBackUnchanged)
{
    // A lower-case g, or a G that sits under X rather than under a side, does not make an image
    // card. Text that is not XML passes through untouched instead of becoming empty.
    for (const QString& xml : {ImageCardFixture("one_side.xml"), QString("<C><S><g>x</g></S></C>"),
                               QString("not xml <"), QString("<C><X><G/></X></C>")}) {
        EXPECT_FALSE(IsImageCardXml(xml));
        EXPECT_EQ(ConvertImageCardXml(xml), xml);
    }
}

TEST(ImageCard, SidesScaleTheirLongerEdgeTo90mm)
{
    // The factor is 90 divided by the longer edge: 900 x 550 gives 0.1, hence 90.00 x 55.00. A
    // missing height counts as 55 before scaling, so w 180 gives 0.5 and 27.50. When the longer
    // edge is zero or negative there is no usable factor and the numbers pass through as they are.
    const struct {
        QString size;
        const char* expect;
    } cases[] = {
        {"<P><h>550</h><w>900</w></P>", "<P><w>90.00</w><h>55.00</h><c>FFFFFF</c></P>"},
        {"<P><h>900</h><w>550</w></P>", "<P><w>55.00</w><h>90.00</h><c>FFFFFF</c></P>"},
        {"<P><h>600</h><w>600</w></P>", "<P><w>90.00</w><h>90.00</h><c>FFFFFF</c></P>"},
        {"", "<P><w>90.00</w><h>55.00</h><c>FFFFFF</c></P>"},
        {"<P><w>180</w></P>", "<P><w>90.00</w><h>27.50</h><c>FFFFFF</c></P>"},
        {"<P><h>0</h><w>0</w></P>", "<P><w>0.00</w><h>0.00</h><c>FFFFFF</c></P>"},
        {"<P><h>-5</h><w>-9</w></P>", "<P><w>-9.00</w><h>-5.00</h><c>FFFFFF</c></P>"},
    };
    for (const auto& c : cases) {
        const QString out = ConvertImageCardXml(Side(c.size));
        EXPECT_TRUE(out.contains(c.expect)) << c.size.toStdString() << "\n" << out.toStdString();
    }
}

TEST(ImageCard, FieldsBecomeHiddenItemsOverTheBackground)
{
    const QString out = ConvertImageCardXml(Side("<P><h>550</h><w>900</w></P>",
                                                 "<I><TP>101</TP><T>Jane &amp; Co</T>"
                                                 "<P><x>100</x><y>50</y><w>200</w><h>40</h></P></I>"
                                                 "<I><T>no kind</T></I>"));
    EXPECT_TRUE(out.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)"));
    // The picture comes out as an item of kind 203 at the origin, as large as the side, with d 0
    // where the fields have d 1.
    EXPECT_TRUE(
        out.contains("<I><TP>203</TP><T>AAAA</T><P><x>0.00</x><y>0.00</y><w>90.00</w><h>55.00</h><d>0</d></P></I>"))
        << out.toStdString();
    // Fields use the factor of the side, here 90 / 900 = 0.1, so x 100 becomes 10.00. The
    // ampersand has to be escaped again on output.
    EXPECT_TRUE(out.contains(
        "<I><TP>101</TP><T>Jane &amp; Co</T><P><x>10.00</x><y>5.00</y><w>20.00</w><h>4.00</h><d>1</d></P></I>"));
    // A field without TP gets kind 106, and one without P gets a box of zeros instead of being
    // dropped.
    EXPECT_TRUE(
        out.contains("<I><TP>106</TP><T>no kind</T><P><x>0.00</x><y>0.00</y><w>0.00</w><h>0.00</h><d>1</d></P></I>"));
}

TEST(ImageCard, ConversionKeepsTheSidesAndFieldsTheCardReaderTakes)
{
    QString fields;
    // Both counts must stay above the limits of the reader, or nothing would be cut: three times
    // the items a side may hold, and 50 sides.
    for (int n = 0; n < 3 * TXMLCard::kMaxItemsPerSide; ++n)
        fields += QStringLiteral("<I><TP>101</TP><T>F%1</T></I>").arg(n);
    QString xml = "<C>";
    for (int n = 1; n <= 50; ++n)
        xml += QStringLiteral("<S><NO>%1</NO><G>AAAA</G>").arg(n) + fields + "</S>";
    xml += "</C>";
    const QString out = ConvertImageCardXml(xml);
    EXPECT_EQ(out.count("<S>"), TECard::kMaxSides);
    EXPECT_EQ(out.count("<I>"), TECard::kMaxSides * TXMLCard::kMaxItemsPerSide) << "each side: its picture and fields";
    TECard card;
    ASSERT_EQ(card.LoadFromXml(out, CardSideLayout::Stacked), kCardLoaded);
    ASSERT_EQ(card.GetSideCount(), TECard::kMaxSides);
    EXPECT_EQ(card.Sides()[1]->SideNo, 2);
    EXPECT_EQ(card.Sides()[1]->Items().size(), size_t(TXMLCard::kMaxItemsPerSide));
    // The picture takes index 0 and one of the kMaxItemsPerSide places, so the first field, F0, is
    // at index 1 and one field fewer than the limit survives.
    EXPECT_EQ(card.Sides()[1]->Items()[1]->GetText(), "F0");
}

TEST(ImageCard, FixtureConvertsAndLoadsAsACard)
{
    const QString out = ConvertImageCardXml(ImageCardFixture("picture_card.xml"));
    TECard card;
    ASSERT_EQ(card.LoadFromXml(out, CardSideLayout::Stacked), kCardLoaded);
    ASSERT_EQ(card.GetSideCount(), 2) << "lower-case s counts as a side";
    const TCardSide* front = card.Sides()[0];
    // Sides are not sorted by number: the first one here carries number 2 and the second number 1.
    EXPECT_EQ(front->SideNo, 2);
    EXPECT_DOUBLE_EQ(front->WidthMM(), 90.0);
    EXPECT_DOUBLE_EQ(front->HeightMM(), 55.0);
    ASSERT_EQ(front->Items().size(), 3u);
    EXPECT_EQ(front->Items()[0]->Kind, 203);
    EXPECT_TRUE(front->Items()[0]->HasContent());
    EXPECT_EQ(front->Items()[1]->GetText(), "Picture Name");
    EXPECT_EQ(front->Items()[1]->Hidden, 1);
    const TCardSide* back = card.Sides()[1];
    EXPECT_EQ(back->SideNo, 1);
    EXPECT_DOUBLE_EQ(back->WidthMM(), 90.0) << "90 x 55 pixels without P: one millimetre per pixel";
    EXPECT_EQ(back->Items()[0]->GetText(), QString()) << "no G: an empty background";
    EXPECT_EQ(back->Items()[1]->GetText(), "Company & Co");
}

TEST(ImageCard, ItemTextLookUps)
{
    // The first 101 item is empty and must be skipped, or the single look-up would return it
    // instead of First. The second side is a lower-case s holding an X in place of an I, and its
    // text is still found.
    const QString xml = "<C><S><I><TP>101</TP><T></T></I><I><TP>101</TP><T>First</T></I>"
                        "<I><TP>102</TP><T>Acme</T></I></S><s><X><TP>101</TP><T>Second</T></X></s></C>";
    EXPECT_EQ(GetCardItemTexts(xml, "101"), (QStringList{"First", "Second"}));
    EXPECT_EQ(GetCardItemText(xml, "101"), "First");
    EXPECT_EQ(GetCardItemText(xml, "102"), "Acme");
    // The kind is compared as written, so a leading space finds nothing.
    EXPECT_EQ(GetCardItemText(xml, " 101"), QString());
    EXPECT_TRUE(GetCardItemTexts(xml, "179").isEmpty());
    EXPECT_TRUE(GetCardItemTexts("<broken", "101").isEmpty());
}

}  // namespace
