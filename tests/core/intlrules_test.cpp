/*
 * Table-driven checks of the dialling rule helpers. A rule item reads as an optional prefix and a
 * number length, with an area length before a colon in mode 1; the tests split such items, match
 * numbers against them, sort them and turn accounts into display text. The loops name the failing
 * row in their message, so a new case needs just one more row.
 */
#include "core/base/intlrules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(IntlRules, ParseRuleItemReadsLengthPrefixAndAreaLength)
{
    const struct {
        QString item;
        int mode;
        bool ok;
        QString area, prefix, length;
    } cases[] = {
        {"11", 0, true, "", "", "11"},
        {"13,11", 0, true, "", "13", "11"},
        {"13,11,extra", 0, true, "", "13", "11"},
        {"3:15,7", 1, true, "3", "15", "7"},
        {"3:15,7", 0, true, "", "3:15", "7"},  // ":" only means an area length with area codes
        {",9", 1, true, "", "", "9"},
        {"1:2:3,7", 1, true, "", "1:2:3", "7"},
        {"", 0, false, "", "", ""},
        {"123456789,123456789", 0, true, "", "123456789", "123456789"},
        {"1234567890,12", 0, false, "", "", ""},  // parts over 9 characters are refused, not cut
        {"1,1234567890", 0, false, "", "", ""},
        {"1234567890:1,5", 1, false, "", "", ""},
    };
    for (const auto& c : cases) {
        TRuleItem parts;
        SCOPED_TRACE(c.item.toStdString());
        // The parts of a refused item are not compared, so these cases fix nothing about what the
        // caller then finds in them.
        ASSERT_EQ(ParseRuleItem(c.item, c.mode, parts), c.ok);
        if (c.ok) {
            EXPECT_EQ(parts.areaLength, c.area);
            EXPECT_EQ(parts.prefix, c.prefix);
            EXPECT_EQ(parts.length, c.length);
        }
    }
}

TEST(IntlRules, MatchRuleItemChecksAreaPrefixAndLength)
{
    // With "2:1,7" the first two digits of 301234567 are the area code 30; the rest, 1234567,
    // starts with 1 and has 7 digits, which gives "30-1234567". The empty entry lets ",9" match
    // without an area code.
    const QStringList areas{"301", "30", ""};
    const struct {
        QString item;
        QString number;
        int mode;
        QStringList areas;
        QString answer;
    } cases[] = {
        {"11", "13800000000", 0, {}, "13800000000"},
        {"13,11", "13800000000", 0, {}, "13800000000"},
        {"13,11", "15800000000", 0, {}, ""},  // right length, other first digits
        {"13,11", "1380000000", 0, {}, ""},
        {"x,11", "13800000000", 0, {}, ""},
        {"abc", "", 0, {}, ""},  // no number reads as 0, an empty answer is a refusal
        {"2:1,7", "301234567", 1, areas, "30-1234567"},
        {"3:,6", "301234567", 1, areas, "301-234567"},
        {"2:5,7", "301234567", 1, areas, ""},
        {"2:,7", "401234567", 1, areas, ""},          // unknown area code
        {"2:,7", "301234567", 1, {}, ""},             // area codes needed but none known
        {",9", "301234567", 1, areas, "-301234567"},  // no area length: the empty area code
        {",9", "301234567", 1, {"30"}, ""},
        {"1234567890,9", "123456789", 0, {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchRuleItem(c.item, c.number, c.mode, c.areas), c.answer) << c.item.toStdString();
}

TEST(IntlRules, RuleItemsSortByteWiseDescending)
{
    // The comma sorts below the digits, so "2:5,7" comes before "2:,8" and ",9" comes last.
    QStringList items{",9", "2:5,7", "3:,6", "2:,8", "10"};
    std::sort(items.begin(), items.end(), CompareRuleItemsDesc);
    EXPECT_EQ(items, (QStringList{"3:,6", "2:5,7", "2:,8", "10", ",9"}));
    // std::sort needs a strict order: an item must not come before its equal.
    EXPECT_FALSE(CompareRuleItemsDesc("a", "a"));
}

TEST(IntlRules, FormatAccountTextShowsDiallingCode)
{
    // A leading 00 marks a country code that ends at the first dash, and later dashes are dropped:
    // 0049-30-1234567 shows as (+49)301234567. Other numbers get +86; text that is not a number
    // stays as it is.
    const struct {
        QString account;
        QString shown;
    } cases[] = {
        {"someone@example.com", "someone@example.com"},
        {"1a@b.c", "1a@b.c"},
        {"zhangsan", "zhangsan"},
        {"", ""},
        {"-5", "-5"},
        {"13800000000", "(+86)13800000000"},
        {"0086-13800000000", "(+86)13800000000"},
        {"0049-30-1234567", "(+49)301234567"},
        {"0054-11-12345678-9", "(+54)1112345678"},
        {"0", "(+86)0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatAccountText(c.account), c.shown) << c.account.toStdString();
}

}  // namespace
