/*
 * Checks the built-in tables of names, prompts and labels for card item kinds, and the grouping of
 * kind numbers into classes. The tables are globals that can be refilled through a callback. The
 * refill test therefore has to put the old contents back, or later tests in the same process would
 * see its texts.
 */
#include "card/itemkinds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CardItemKinds, BuiltInTexts)
{
    EXPECT_EQ(GetItemPrompt(101), QString::fromUtf8("请输入姓名"));
    EXPECT_EQ(GetItemLabel(145, 1), "LINE:");
    EXPECT_EQ(GetItemLabel(145, 2), "LINE:");
    EXPECT_EQ(GetItemLabel(139, 1), QString::fromUtf8("微信:"));
    EXPECT_EQ(GetItemLabel(139, 0), "VChat:");
    EXPECT_EQ(GetItemLabel(101, 1), "");
    // Kind 0 has entries of its own, whereas an unknown kind such as 300 gives an empty text.
    EXPECT_EQ(GetItemKindName(0), QString::fromUtf8("请输入传真"));
    EXPECT_EQ(GetItemPrompt(0), QString::fromUtf8("请输入传真"));
    EXPECT_EQ(GetItemLabel(0, 2), "Fax:");
    EXPECT_EQ(GetItemKindName(300), "");
    EXPECT_EQ(GetItemKindName(202), "LOGO");
    EXPECT_EQ(GetItemPrompt(201), "");
    EXPECT_EQ(GetItemKindName(104), GetItemKindName(105));
    EXPECT_EQ(GetItemPrompt(104), GetItemPrompt(105));
    EXPECT_EQ(g_ItemKindNames.size(), 32u);
    EXPECT_EQ(g_ItemPrompts.size(), 26u);
    EXPECT_EQ(g_ItemLabels.size(), 19u);
    EXPECT_EQ(g_ItemLabelsEn.size(), 19u);
}

TEST(CardItemKinds, ClassOfKind)
{
    // Kinds 100 to 199 form class 0, 201 and 202 have a class each, and 203 to 205 share class 3.
    // The rows at 99, 200 and 206 pin the gaps, where the result is -1.
    const struct {
        int kind;
        int cls;
    } cases[] = {{99, -1}, {100, 0}, {101, 0}, {199, 0},  {200, -1}, {201, 1},  {202, 2},
                 {203, 3}, {204, 3}, {205, 3}, {206, -1}, {0, -1},   {-101, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ItemClassOfKind(c.kind), c.cls) << c.kind;
}

TEST(CardItemKinds, RefillTakesEveryEntryFromTheTextSource)
{
    const std::vector<tagItemDefault> saved(g_ItemPrompts.begin(), g_ItemPrompts.end());
    LoadItemDefaultTexts(g_ItemPrompts, [](int id) { return QStringLiteral("text %1").arg(id); });
    // Kind 101 asks for id 10033 and kind 0 for 10058, a span of 26 ids that matches the 26
    // prompts.
    EXPECT_EQ(GetItemPrompt(101), "text 10033");
    EXPECT_EQ(GetItemPrompt(182), "text 10057");
    EXPECT_EQ(GetItemPrompt(0), "text 10058");
    // Other tables are untouched, and English labels are never refilled by the designer.
    EXPECT_EQ(GetItemKindName(101), QString::fromUtf8("姓名"));
    // The checks above are EXPECT, not ASSERT, so a failure there still reaches this restore.
    std::copy(saved.begin(), saved.end(), g_ItemPrompts.begin());
    EXPECT_EQ(GetItemPrompt(101), QString::fromUtf8("请输入姓名"));
}

}  // namespace
