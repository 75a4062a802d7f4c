// The client pool's pieces without a service: how a card list fills its rows and page bar,
// and how a folder's entries are grouped into sub-folders and cards.
#include "company/clientpool/clientnode.h"
#include "company/clientpool/clientnodemodel.h"
#include "company/clientpool/compubcard.h"
#include "shell/tabs/pagebar.h"

#include <gtest/gtest.h>

namespace {

// One entry as the service would list it, cut down to the fields these tests vary. In the cases,
// types 0 and 1 are cards, 10 is the unclassified folder and 11 a named folder.
struct E {
    int type;
    QString name;
    QString company;
};

// Without an id the name serves as the id, which is enough for a test that builds a single node.
std::unique_ptr<TClientNode> Node(const E& e, const QString& id = QString())
{
    tagEnumclientcardParam p;
    p.clientid = id.isEmpty() ? e.name : id;
    p.clientname = e.name;
    p.company102 = e.company;
    p.type = e.type;
    return std::make_unique<TClientNode>(std::move(p));
}

TClientNodes Nodes(const std::vector<E>& entries)
{
    // Ids are numbered by position: the first entry gets ID1, the second ID2. Entries with equal
    // or empty names therefore still differ by id.
    TClientNodes out;
    int n = 0;
    for (const E& e : entries)
        out.push_back(Node(e, QStringLiteral("ID%1").arg(++n)));
    return out;
}

// FillList takes plain pointers, so `nodes` keeps the ownership and has to stay alive as long as
// the pointers are used.
std::vector<TClientNode*> Pointers(const TClientNodes& nodes)
{
    std::vector<TClientNode*> out;
    for (const auto& n : nodes)
        out.push_back(n.get());
    return out;
}

// The rows come from the entries, but the page bar comes from the total alone: a single entry with
// a total of 61 still gives three pages.
TEST(CompubcardFillList, RowsAndPageBarFollowTheEntriesAndTheTotal)
{
    // A page holds 30 cards, so 30 is the last total with one page, 31 starts a second, and 61 =
    // 30 + 30 + 1 needs a third. With nothing to show there is still one page and the bar stands
    // on it, even when page 2 was asked for.
    const struct {
        const char* name;
        std::vector<E> entries;
        int page;
        int total;
        QStringList rows;  // name / company of each row
        int pageCount;
        int currentPage;
    } cases[] = {
        {"the unclassified folder gets no row",
         {{0, "甲", "甲公司"}, {10, "", ""}, {1, "乙", "乙公司"}},
         1,
         3,
         {"甲/甲公司", "乙/乙公司"},
         1,
         1},
        {"nameless entries are named for what they are",
         {{0, "", ""}, {0, "", "无名科技"}, {0, "张三", ""}},
         1,
         3,
         {"拍照的名片/识别失败", "拍照的名片/无名科技", "张三/"},
         1,
         1},
        {"a total of 0 shows no rows even with entries", {{0, "甲", "甲公司"}}, 2, 0, {}, 1, 1},
        {"no entries", {}, 1, 12, {}, 1, 1},
        {"29 is one page", {{0, "甲", ""}}, 1, 29, {"甲/"}, 1, 1},
        {"30 is one page", {{0, "甲", ""}}, 1, 30, {"甲/"}, 1, 1},
        {"31 is two pages", {{0, "甲", ""}}, 2, 31, {"甲/"}, 2, 2},
        {"61 is three pages", {{0, "甲", ""}}, 3, 61, {"甲/"}, 3, 3},
    };
    for (const auto& c : cases) {
        // Every case gets a new list, so no rows, marks or page number carry over from the case
        // before.
        Tfmcompubcard list;
        TClientNodes nodes = Nodes(c.entries);
        list.FillList(Pointers(nodes), c.page, c.total);
        QStringList rows;
        // The company is read straight from the entry, so a replacement for an empty one has to
        // have been written there to appear in the row.
        for (int r = 0; r < list.Model()->Count(); ++r)
            rows << list.Model()->Node(r)->Name() + "/" + list.Model()->Node(r)->entry.company102;
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(list.PageBar()->PageCount(), c.pageCount) << c.name;
        EXPECT_EQ(list.PageBar()->CurrentPage(), c.currentPage) << c.name;
        // Filling must not mark anything by itself.
        for (int r = 0; r < list.Model()->Count(); ++r)
            EXPECT_FALSE(list.Model()->Checked(r)) << c.name;
    }
}

// FillList writes the replacement names into the nodes it is given, not just into what is
// displayed, so the caller's entries change too.
TEST(CompubcardFillList, TheReplacementsStayInTheEntries)
{
    Tfmcompubcard list;
    TClientNodes nodes = Nodes({{0, "", ""}, {0, "", "无名科技"}});
    list.FillList(Pointers(nodes), 1, 2);
    EXPECT_EQ(nodes[0]->entry.clientname, "拍照的名片");
    EXPECT_EQ(nodes[0]->entry.company102, "识别失败");
    // An entry that has a company but no name keeps its company; the recognition-failed text is
    // for entries lacking both.
    EXPECT_EQ(nodes[1]->entry.company102, "无名科技");
    // Filled again, the entry already has its names.
    list.FillList(Pointers(nodes), 1, 2);
    EXPECT_EQ(nodes[0]->entry.company102, "识别失败");
}

// A folder shows either cards or sub-folders. When both arrive, the cards go into one extra folder
// placed last: of 甲, 华东, 乙, 华南 the children become 华东, 华南 and the made folder, with 甲 and 乙 inside
// it in their old order.
TEST(ClientGrouping, CardsBesideFoldersMoveIntoOneMadeFolder)
{
    // The unclassified folder does not count as a sub-folder next to cards, so that mix stays a
    // card list with no made folder. Alone, or with no entries at all, the result is not a card
    // list.
    const struct {
        const char* name;
        std::vector<E> entries;
        bool cardsOnly;
        QStringList children;  // names in order; "+" marks the made folder
        QStringList madeCards;
    } cases[] = {
        {"cards only", {{0, "甲", ""}, {1, "乙", ""}}, true, {"甲", "乙"}, {}},
        {"folders only", {{11, "华东", ""}, {11, "华南", ""}}, false, {"华东", "华南"}, {}},
        {"both",
         {{0, "甲", ""}, {11, "华东", ""}, {1, "乙", ""}, {11, "华南", ""}},
         false,
         {"华东", "华南", "+未归类"},
         {"甲", "乙"}},
        {"the unclassified folder with cards is a card list", {{10, "", ""}, {0, "甲", ""}}, true, {"", "甲"}, {}},
        {"the unclassified folder alone", {{10, "", ""}}, false, {""}, {}},
        {"empty", {}, false, {}, {}},
    };
    for (const auto& c : cases) {
        TClientNode folder;
        folder.entry.clientid = "K7";
        folder.key = "n1";
        // The nodes are handed over as a temporary, so from here on the folder's tree owns them.
        // The last argument becomes the key of the made folder if one is needed.
        const bool cardsOnly = GroupClientEntries(folder, Nodes(c.entries), "made");
        EXPECT_EQ(cardsOnly, c.cardsOnly) << c.name;
        EXPECT_EQ(folder.cardsOnly, c.cardsOnly) << c.name;
        QStringList children;
        const TClientNode* made = nullptr;
        for (const auto& child : folder.children) {
            // The made folder is recognised by its type and not by its caption. The "+" makes one
            // that turns up in the wrong case fail the comparison of the children.
            if (child->Type() == clientkind::kMadeFolder) {
                made = child.get();
                children << "+" + child->Name();
            } else {
                children << child->Name();
            }
        }
        EXPECT_EQ(children, c.children) << c.name;
        if (!made)
            continue;
        QStringList cards;
        for (const auto& card : made->children)
            cards << card->Name();
        EXPECT_EQ(cards, c.madeCards) << c.name;
        // The made folder has no count from the service, so its link count has to be the number of
        // cards moved in, 2 in the mixed case.
        EXPECT_EQ(made->entry.linkcount, c.madeCards.size()) << c.name;
        // It carries the id of the folder it was made in, so the two share K7 and only the key
        // tells them apart.
        EXPECT_EQ(made->Id(), "K7") << c.name;
        EXPECT_EQ(made->parent, &folder) << c.name;
        EXPECT_EQ(made->key, "made") << c.name;
        EXPECT_TRUE(made->cardsOnly) << c.name;
        // The lookup starts at the parent and must return this very node, not a copy.
        EXPECT_EQ(FindClientNode(folder, "made"), made) << c.name;
    }
}

// The strip outlives the inner block, so if the item is gone afterwards, the node deleted it and
// not the item's Qt parent. QPointer turns null when its widget is destroyed.
TEST(ClientNode, AFreedNodeTakesItsPathItemAlong)
{
    QWidget strip;
    QPointer<QWidget> item = new QWidget(&strip);
    {
        auto node = Node({11, "华东", ""});
        node->pathItem = item;
    }
    EXPECT_TRUE(item.isNull());
}

}  // namespace
