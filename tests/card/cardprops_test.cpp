/*
 * Compares a list of named card values with a second reading of the same input, so many expected
 * results are computed here rather than written out. Tagged text comes in through ReadText, values
 * from the Add calls go out through ToText and are read back, and parsed XML elements come in
 * through ReadNode. Lookups by letter then give the raw UTF-8 value, a QString, or a number or
 * colour.
 */
#include "card/cardprops.h"
#include "card/cardvalues.h"
#include "card/propertytext.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace {

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

TEST(CardProps, ReadTextFindsWhatTheTagLookupFinds)
{
    const QString texts[] = {
        "<h>55.00 </h><w>90.00</w><c>FFFFFF</c>",
        "<x>1</x><x>2</x><f>Font &amp; &lt;Co&gt; &#x4e2d;</f>",
        "<w></w><y>3</y>",
        "<?xml version='1.0'?><x>1.50</x><y>2</y>",
        "<x-y>1</x-y><x>6.5</x><q a='1'>9</q><y>7</y>",
        "<y>2</y>trailing<x>3</x>",
        "<x>1",
        "<a>1</a><b>2</b><a>3</a>",
        "no tags at all",
        "",
    };
    for (const QString& text : texts) {
        TCardProps props;
        props.ReadText(text);
        // Letters that occur in none of the texts, such as m, are tried too, so a missing tag must
        // also agree with the lookup.
        for (const char tag : std::string("xyhwdfscmbalq")) {
            const std::string expected = Utf8(XmlUnescape(GetXmlTagValue(text, QString(QChar::fromLatin1(tag)))));
            EXPECT_EQ(std::string(props.Find(tag)), expected) << text.toStdString() << " / " << tag;
        }
    }
}

TEST(CardProps, TextFormEscapesAndReadsBack)
{
    TCardProps props;
    // The third argument follows the number, which gets two decimals: 55.0 becomes "55.00 ", and
    // Number still reads 55.0 from it.
    props.AddNumber('h', 55.0, " ");
    props.AddInt('d', -3);
    // The colour value has blue in its high byte and the text has red first, so 0xFF8040 is
    // written as 4080FF.
    props.AddColor('c', 0xFF8040);
    props.AddText('f', QStringLiteral("A&B <\"'> 宋体 😀"));
    props.Add("long", "x");
    const QString text = props.ToText();
    EXPECT_EQ(text,
              QStringLiteral("<h>55.00 </h><d>-3</d><c>4080FF</c><f>A&amp;B &lt;&quot;&apos;&gt; 宋体 😀</f>"
                             "<long>x</long>"));
    TCardProps back;
    back.ReadText(text);
    ASSERT_EQ(back.Count(), props.Count());
    // Comparing by index checks the order as well as the unescaped values.
    for (size_t n = 0; n < props.Count(); ++n) {
        EXPECT_EQ(back.Name(n), props.Name(n));
        EXPECT_EQ(back.Value(n), props.Value(n));
    }
    EXPECT_EQ(back.Text('f'), QStringLiteral("A&B <\"'> 宋体 😀"));
    EXPECT_DOUBLE_EQ(back.Number('h'), 55.0);
    EXPECT_EQ(back.Int('d'), -3);
    EXPECT_EQ(back.Color('c', 0), 0xFF8040);
}

TEST(CardProps, ValueFormsReadLikeTheirTextForms)
{
    // Each value as the items read it, against the same reading of the text with QString.
    const char* values[] = {"12.5",
                            " 12.5 ",
                            "\t7",
                            "\xc2\xa0"
                            "5",
                            "\xe3\x80\x80"
                            "8 ",
                            "-3x",
                            "",
                            "abc",
                            " 4080FF ",
                            "\xc2\xa0"
                            "FF",
                            "1A2B3C4D",
                            "\xe4\xb8\xad"
                            "12"};
    // The byte pairs and triples in the values are UTF-8, with spaces beyond ASCII among them, so
    // trimming has to match QString::trimmed. Some literals are split because a hex escape would
    // otherwise take in the digits after it.
    for (const char* value : values) {
        TCardProps props;
        props.Add("v", value);
        const QString text = QString::fromUtf8(value);
        const QString trimmed = text.trimmed();
        EXPECT_EQ(props.Number('v'), TextToFloat(text)) << value;
        EXPECT_EQ(props.TrimmedNumber('v'), TextToFloat(trimmed)) << value;
        EXPECT_EQ(props.Int('v'), TextToInt(text, 10)) << value;
        EXPECT_EQ(props.TrimmedInt('v'), TextToInt(trimmed, 10)) << value;
        // A value that is blank after trimming gives the fallback instead of being converted.
        EXPECT_EQ(props.Color('v', -1), trimmed.isEmpty() ? -1 : CardTextToColor(trimmed)) << value;
        EXPECT_EQ(props.Text('v'), text) << value;
    }
    EXPECT_EQ(TCardProps().Color('c', 0xFFFFFF), 0xFFFFFF) << "missing";
}

TEST(CardProps, ReadNodeTakesTheFirstElementOfEachName)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<P><y>2</y><!-- c --><x>1&amp;</x><w/><x>9</x><s><![CDATA[<8>]]></s>text</P>",
                                pugi::parse_default | pugi::parse_comments));
    TCardProps props;
    props.Add("old", "gone");
    props.ReadNode(doc.document_element());
    // The comment and the loose text are skipped, but the second x keeps its own entry: y, x, w,
    // x, s make five. Find then stops at the first x.
    ASSERT_EQ(props.Count(), 5u);
    EXPECT_EQ(props.Name(0), "y");
    EXPECT_EQ(props.Find('x'), "1&");
    EXPECT_EQ(props.Find('w'), "");
    EXPECT_EQ(props.Find('s'), "<8>");
    EXPECT_EQ(props.Find('o'), "");

    // Texts are shared between lists read one after the other, never mixed up.
    pugi::xml_document other;
    ASSERT_TRUE(other.load_string("<P><x>2</x><f>宋体</f></P>"));
    EXPECT_EQ(props.Text('x'), "1&");
    props.ReadNode(other.document_element());
    EXPECT_EQ(props.Text('x'), "2");
    EXPECT_EQ(props.Text('f'), QStringLiteral("宋体"));
    props.ReadNode(doc.document_element());
    EXPECT_EQ(props.Text('x'), "1&");
    // The second list had an f and this one has none, so its value must not linger.
    EXPECT_EQ(props.Text('f'), "");

    props.AddInt('d', 1);
    EXPECT_EQ(props.ToText(), "<d>1</d>") << "writing after reading starts afresh";
}

}  // namespace
