// The pieces the company workspace's frames share: row kinds of fixed groups, the navigation
// history, picture cards and the caption links of owner-drawn rows.
#include "card/imagecard.h"
#include "company/captionlink.h"
#include "company/companykinds.h"
#include "company/companyops.h"
#include "company/navhistory.h"
#include "core/picture/picture.h"
#include "shell/boxes/boxlook.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

// Each row gives a group type, the row kind expected for it, and whether notices are open to roles
// 0, 2 and 4. Type 113 is the one whose answer depends on the role: 0 is refused while 2 and 4 are
// allowed. Types outside the known set, negative ones included, give kind 0 and no notices.
TEST(CompanyKinds, FixedGroupScopesGiveTheirRowKindAndNoticeRule)
{
    const struct {
        int grouptype;
        int kind;
        bool noticesRole0;
        bool noticesRole2;
        bool noticesRole4;
    } cases[] = {
        {112, 4, true, true, true},     {113, 5, false, true, true},    {114, 6, true, true, true},
        {131, 7, true, true, true},     {132, 8, true, true, true},     {151, 9, false, false, false},
        {152, 10, false, false, false}, {130, 11, false, false, false}, {999, 0, false, false, false},
        {0, 0, false, false, false},    {-113, 0, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FixGroupRowKind(c.grouptype), c.kind) << c.grouptype;
        EXPECT_EQ(FixGroupHasNotices(c.grouptype, 0), c.noticesRole0) << c.grouptype;
        EXPECT_EQ(FixGroupHasNotices(c.grouptype, 2), c.noticesRole2) << c.grouptype;
        EXPECT_EQ(FixGroupHasNotices(c.grouptype, 4), c.noticesRole4) << c.grouptype;
    }
    // Roles other than the department heads' never open the notices of the own department.
    for (int role : {1, 3, 5, -2})
        EXPECT_FALSE(FixGroupHasNotices(113, role)) << role;
}

// One step of a walk: "E x" enters x, "B" back, "F" forward, "P x" pops to x.
void Walk(TNavHistory& h, const QStringList& steps)
{
    for (const QString& step : steps) {
        // "E a" splits into two parts, but "B" and "F" give only one, so the second part is read
        // in the E and P branches alone. A step with any other letter is skipped without an error,
        // so a typing slip in a table shows up only as a wrong end state.
        const QStringList parts = step.split(' ');
        if (parts[0] == "E")
            h.Enter(parts[1]);
        else if (parts[0] == "B")
            h.Back();
        else if (parts[0] == "F")
            h.Forward();
        else if (parts[0] == "P")
            h.PopTo(parts[1]);
    }
}

// Both stacks are written with the nearest node last. Entering a, b and c from the root and
// popping to a passes c and then b to the forward stack, giving {"c", "b"}; the next forward step
// would take b. Moves that have no target, such as back at the root or a pop to a node not on the
// path, must leave all three values as they were.
TEST(NavHistory, WalksEndWhereTheArrowsAndPathSay)
{
    const struct {
        const char* name;
        QStringList steps;
        QString current;
        QStringList back;
        QStringList forward;
    } cases[] = {
        {"start", {}, "root", {}, {}},
        {"two levels down", {"E a", "E b"}, "b", {"root", "a"}, {}},
        {"back twice", {"E a", "E b", "B", "B"}, "root", {}, {"b", "a"}},
        {"back at the root changes nothing", {"B", "B"}, "root", {}, {}},
        {"forward again", {"E a", "E b", "B", "B", "F"}, "a", {"root"}, {"b"}},
        {"forward with nothing ahead changes nothing", {"E a", "F"}, "a", {"root"}, {}},
        {"entering empties the forward stack", {"E a", "E b", "B", "E c"}, "c", {"root", "a"}, {}},
        {"pop to an ancestor passes the nodes forward", {"E a", "E b", "E c", "P a"}, "a", {"root"}, {"c", "b"}},
        {"pop to the root", {"E a", "E b", "P root"}, "root", {}, {"b", "a"}},
        {"forward after a pop walks back down", {"E a", "E b", "E c", "P root", "F", "F"}, "b", {"root", "a"}, {"c"}},
        {"pop to the current node changes nothing", {"E a", "P a"}, "a", {"root"}, {}},
        {"pop to a node ahead changes nothing", {"E a", "B", "P a"}, "root", {}, {"a"}},
        {"pop to an unknown node changes nothing", {"E a", "P zz"}, "a", {"root"}, {}},
    };
    for (const auto& c : cases) {
        // A fresh history for each case keeps the walks independent. Reset names the root before
        // the first step, so the case without steps already has a current node.
        TNavHistory h;
        h.Reset("root");
        Walk(h, c.steps);
        EXPECT_EQ(h.Current(), c.current) << c.name;
        EXPECT_EQ(h.BackStack(), c.back) << c.name;
        EXPECT_EQ(h.ForwardStack(), c.forward) << c.name;
        // The arrows' state is derived from the expected stacks, so a table row can't contradict
        // itself.
        EXPECT_EQ(h.CanGoBack(), !c.back.isEmpty()) << c.name;
        EXPECT_EQ(h.CanGoForward(), !c.forward.isEmpty()) << c.name;
    }
}

TEST(NavHistory, ResetForgetsWhereTheUserWas)
{
    TNavHistory h;
    h.Reset("root");
    // The walk ends on a with root behind it and b ahead, so Reset has something to drop in both
    // directions.
    Walk(h, {"E a", "E b", "B"});
    h.Reset("other");
    EXPECT_EQ(h.Current(), "other");
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_FALSE(h.CanGoForward());
}

// The type is tested as a bit and not for equality: 17 and 0xFF both contain 16 and convert, while
// the neighbouring bits 8 and 32 do not. 1 << 16 is there to catch a mix-up of the value 16 with
// bit number 16.
TEST(ShowableCardXml, OnlyTheValue16MarksAPictureCard)
{
    const QString picture = "<C><S><NO>1</NO><G>AAAA</G><P><h>550</h><w>900</w></P></S></C>";
    // Without these two checks the table could pass for nothing: if conversion left the card
    // unchanged, the converted and the plain answer would be equal.
    ASSERT_TRUE(IsImageCardXml(picture));
    const QString converted = ConvertImageCardXml(picture);
    ASSERT_NE(converted, picture);
    const struct {
        int cardtype;
        bool converted;
    } cases[] = {{16, true}, {16 | 1, true}, {0xFF, true}, {0, false}, {1 << 16, false}, {8, false}, {32, false}};
    for (const auto& c : cases)
        EXPECT_EQ(ShowableCardXml(picture, c.cardtype), c.converted ? converted : picture) << c.cardtype;
}

TEST(CaptionLink, TheRectangleIsTheCutCaptionAtTheHeightOfAText)
{
    const QFont font = boxlook::YaHei(13);
    const QFontMetrics fm(font);
    // The row starts at 72 rather than 0, so a rectangle that forgets the row's own offset fails.
    const QRect row(0, 72, 300, 36);
    const QString longName = QString(60, QChar(0x540D));
    // A short caption, one of sixty characters to force the cut, and an empty one. The width must
    // be that of the text after cutting, so a click beside a short caption is outside its link.
    for (const QString& text : {QString("销售部"), longName, QString()}) {
        const QRect r = TCaptionLink::CaptionRect(row, 50, text, 200, fm);
        EXPECT_EQ(r.left(), 50);
        EXPECT_EQ(r.width(), fm.horizontalAdvance(EllipsizeText(text, 200, fm)));
        EXPECT_LE(r.width(), 200);
        EXPECT_EQ(r.height(), fm.height());
        // Centred with integer division: for a font height of 17 the top is 72 + 19 / 2 = 81, the
        // odd pixel going below the text.
        EXPECT_EQ(r.top(), 72 + (36 - fm.height()) / 2);
    }
}

}  // namespace
