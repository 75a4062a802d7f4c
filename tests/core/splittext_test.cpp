/*
 * Cuts texts at a separator and turns CR LF pairs into HTML breaks, comparing each result with a
 * literal expected value.
 */
#include "core/base/splittext.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitText, PiecesBetweenSeparatorsKeepEmptyOnes)
{
    // A text with n separators, counted without overlap, gives n + 1 pieces, so ",a," gives three.
    // The empty text gives no pieces at all, and an empty separator leaves the text whole.
    const struct {
        QString text;
        QString separator;
        QStringList pieces;
    } cases[] = {
        {"", ",", {}},
        {"abc", ",", {"abc"}},
        {"a,b,c", ",", {"a", "b", "c"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",a,", ",", {"", "a", ""}},
        {",", ",", {"", ""}},
        {"86-13800000000", "-", {"86", "13800000000"}},
        {"aaaa", "aa", {"", "", ""}},  // left to right, no overlap
        {"aaa", "aa", {"", "a"}},
        {"x\r\ny\r\n", "\r\n", {"x", "y", ""}},
        {"a b", "", {"a b"}},
        {QString(600, u'x') + ";y", ";", {QString(600, u'x'), "y"}},  // long texts split whole
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitText(c.text, c.separator), c.pieces) << c.text.left(20).toStdString();
}

TEST(SplitText, HtmlBreaksReplaceOnlyCrLf)
{
    EXPECT_EQ(TextToHtmlBreaks(""), "");
    EXPECT_EQ(TextToHtmlBreaks("one line"), "one line");
    EXPECT_EQ(TextToHtmlBreaks("a\r\nb\r\n"), "a<br/>b<br/>");
    EXPECT_EQ(TextToHtmlBreaks("\r\n\r\n"), "<br/><br/>");
    EXPECT_EQ(TextToHtmlBreaks("a\nb\rc"), "a\nb\rc");
}

}  // namespace
