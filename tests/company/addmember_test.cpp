// The member picker: choosing and removing people with clicks, the select-all toggle, the
// remove area of a chosen row, and the department tree against the stand-in.
#include "company/addmember.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinpalette.h"
#include "shell/base/skinstyle.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "shell/waitbox/showinfo.h"
#include "tests/common/contrast.h"
#include "tests/common/joiningrunner.h"
#include "tests/common/screenshot.h"
#include "tests/common/textcontrast.h"
#include "tests/common/whenup.h"
#include "tests/company/companyfixture.h"
#include "work/operationrunner.h"

#include <QApplication>
#include <QCollator>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

namespace {

tagEnumDepartMemberParam Person(const QString& id, const QString& name, int status = 1)
{
    tagEnumDepartMemberParam m;
    m.generalid = id;
    m.name = name;
    m.type = 0;
    m.status = status;
    return m;
}

tagEnumDepartMemberParam Depart(const QString& id, const QString& name)
{
    tagEnumDepartMemberParam m;
    m.generalid = id;
    m.name = name;
    m.type = 1;
    m.status = 1;
    return m;
}

// The company R with people 甲, 乙, 丙 and the department DA, where 甲 shows up again beside 丁.
const std::map<QString, TfrmAddMember::Level>& Levels()
{
    static const std::map<QString, TfrmAddMember::Level> levels{
        {"R", {Depart("DA", "部门A"), Person("A", "甲"), Person("B", "乙"), Person("C", "丙")}},
        {"DA", {Person("A", "甲"), Person("D", "丁")}},
    };
    return levels;
}

std::unique_ptr<TfrmAddMember> Picker(bool multi)
{
    auto d = std::make_unique<TfrmAddMember>(nullptr, "R", "公司R");
    d->SetMultiSelect(multi);
    d->SetLevelFetch([](const QString& id) -> std::optional<TfrmAddMember::Level> {
        const auto it = Levels().find(id);
        return it == Levels().end() ? std::nullopt : std::optional(it->second);
    });
    d->show();
    d->LoadRoot();
    return d;
}

int RowOf(QListWidget* list, const QString& caption)
{
    for (int r = 0; r < list->count(); ++r)
        if (list->item(r)->text() == caption)
            return r;
    return -1;
}

void ClickRow(QListWidget* list, int row, int x = 100)
{
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + x, r.center().y()));
}

QTreeWidgetItem* NodeOf(QTreeWidget* tree, const QString& caption)
{
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// The picker takes up a change of its tree's current node from the event loop.
void Select(TfrmAddMember& d, QTreeWidgetItem* node)
{
    d.DepartmentTree()->setCurrentItem(node);
    QCoreApplication::processEvents();
}

QStringList ChosenIds(const TfrmAddMember& d)
{
    QStringList out;
    for (const auto& m : d.GetChosenMembers())
        out << m.entry.generalid;
    return out;
}

QStringList Ticked(const TfrmAddMember& d)
{
    QStringList out;
    for (int r = 0; r < d.PeopleList()->count(); ++r)
        if (d.Ticked(r))
            out << d.PeopleList()->item(r)->text();
    out.sort();
    return out;
}

// One user action: "甲" clicks that row; "all" the select-all picture; "label" the label of
// the department members; "remove all"; "empty" a click below the rows; "node:X" selects
// department X. The keyboard's: "key:甲" Space on that row, "key all" Space on the
// select-all picture, "key remove" Delete on the first chosen row.
void Act(TfrmAddMember& d, const QString& step)
{
    if (step == "all") {
        QTest::mouseClick(d.SelectAllButton(), Qt::LeftButton);
    } else if (step == "key all") {
        d.SelectAllButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(d.SelectAllButton(), Qt::Key_Space);
    } else if (step.startsWith("key:")) {
        d.PeopleList()->setCurrentRow(RowOf(d.PeopleList(), step.mid(4)));
        QTest::keyClick(d.PeopleList(), Qt::Key_Space);
    } else if (step == "key remove") {
        d.ChosenList()->setCurrentRow(0);
        QTest::keyClick(d.ChosenList(), Qt::Key_Delete);
    } else if (step == "cross" || step == "cross twice") {
        // The first chosen row's cross; after a removal the next row stands under the mouse.
        const QRect r = d.ChosenList()->visualItemRect(d.ChosenList()->item(0));
        const QPoint cross(r.left() + 10, r.top() + 10);
        QTest::mouseClick(d.ChosenList()->viewport(), Qt::LeftButton, {}, cross);
        if (step == "cross twice") {
            // What a window system sends for the second click of a double click.
            QTest::mouseDClick(d.ChosenList()->viewport(), Qt::LeftButton, {}, cross);
            QTest::mouseRelease(d.ChosenList()->viewport(), Qt::LeftButton, {}, cross);
        }
    } else if (step == "label") {
        QTest::mouseClick(d.MembersCaption(), Qt::LeftButton);
    } else if (step == "remove all") {
        QTest::mouseClick(d.RemoveAllLink(), Qt::LeftButton);
    } else if (step == "empty") {
        QTest::mouseClick(d.PeopleList()->viewport(), Qt::LeftButton, {},
                          QPoint(100, d.PeopleList()->viewport()->height() - 5));
    } else if (step.startsWith("node:")) {
        Select(d, NodeOf(d.DepartmentTree(), step.mid(5)));
    } else {
        const int row = RowOf(d.PeopleList(), step);
        ASSERT_GE(row, 0) << step.toStdString();
        ClickRow(d.PeopleList(), row);
    }
}

// Enter takes the choice from wherever the focus is in the picker once someone is chosen; before
// that, Enter on a row of people ticks it, as Space does.
TEST(AddMember, EnterTakesTheChoiceOnceSomeoneIsChosen)
{
    const struct {
        const char* name;
        QStringList before;
        const char* focus;
        int result;  // 0: the picker stays open
        QStringList chosen;
    } cases[] = {
        {"nothing chosen: Enter on a row ticks it", {}, "people", 0, {"A"}},
        {"a row clicked, Enter on the people", {"甲"}, "people", 1, {"A"}},
        {"two ticked, Enter on the chosen list", {"甲", "乙"}, "chosen", 1, {"A", "B"}},
        {"a row clicked, Enter in the tree", {"甲"}, "tree", 1, {"A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Picker(true);
        for (const QString& step : c.before)
            Act(*d, step);
        QWidget* focus = QString(c.focus) == "people" ? static_cast<QWidget*>(d->PeopleList())
            : QString(c.focus) == "chosen"            ? static_cast<QWidget*>(d->ChosenList())
                                                      : static_cast<QWidget*>(d->DepartmentTree());
        d->PeopleList()->setCurrentRow(RowOf(d->PeopleList(), "甲"));
        d->ChosenList()->setCurrentRow(0);
        focus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(d->isVisible(), c.result == 0);
        EXPECT_EQ(d->result(), c.result);
        EXPECT_EQ(ChosenIds(*d), c.chosen);
    }
}

TEST(AddMember, ClicksChooseAndRemovePeople)
{
    const struct {
        const char* name;
        bool multi;
        QStringList steps;
        QList<int> counts;   // the confirm caption's number after each step
        QStringList chosen;  // "*": someone not named before, in row order
        QStringList ticked;
    } cases[] = {
        {"single: B after A leaves B", false, {"甲", "乙"}, {1, 1}, {"B"}, {"乙"}},
        {"multi: A three times is one entry", true, {"甲", "甲", "甲"}, {1, 0, 1}, {"A"}, {"甲"}},
        {"multi: the same person in two departments",
         true,
         {"甲", "node:部门A", "甲", "丁"},
         {1, 1, 1, 2},
         {"A", "D"},
         {"丁", "甲"}},
        {"select all adds the others after him", true, {"乙", "all"}, {1, 3}, {"B", "*", "*"}, {"丙", "乙", "甲"}},
        {"select all off removes those chosen before",
         true,
         {"node:部门A", "丁", "node:公司R", "甲", "all", "all"},
         {0, 1, 1, 2, 4, 1},
         {"D"},
         {}},
        {"the label toggles as the picture does", true, {"label", "label"}, {3, 0}, {}, {}},
        {"remove all keeps the ticks", true, {"甲", "乙", "remove all"}, {1, 2, 0}, {}, {"乙", "甲"}},
        {"unticking after remove all removes nothing",
         true,
         {"甲", "乙", "remove all", "甲", "丙"},
         {1, 2, 0, 0, 1},
         {"C"},
         {"丙", "乙"}},
        {"single: the label does nothing", false, {"label"}, {0}, {}, {}},
        {"a click below the rows does nothing", true, {"甲", "empty"}, {1, 1}, {"A"}, {"甲"}},
        {"the keyboard ticks rows and all",
         true,
         {"key:甲", "key:甲", "key:乙", "key all"},
         {1, 0, 1, 3},
         {"B", "*", "*"},
         {"丙", "乙", "甲"}},
        {"Delete on a chosen row removes it", true, {"甲", "乙", "key remove"}, {1, 2, 1}, {"B"}, {"乙", "甲"}},
        {"a click on a chosen row's cross removes it", true, {"甲", "乙", "cross"}, {1, 2, 1}, {"B"}, {"乙", "甲"}},
        {"each click of a quick double click on the crosses removes a row",
         true,
         {"甲", "乙", "丙", "cross twice"},
         {1, 2, 3, 1},
         {"C"},
         {"丙", "乙", "甲"}},
    };
    for (const auto& c : cases) {
        auto d = Picker(c.multi);
        ASSERT_EQ(d->PeopleList()->count(), 3) << c.name;
        for (int i = 0; i < c.steps.size(); ++i) {
            Act(*d, c.steps[i]);
            EXPECT_EQ(d->OkButton()->Caption(), d->ConfirmFormat().arg(c.counts[i])) << c.name << " step " << i;
            EXPECT_EQ(d->OkButton()->TLEnabled(), c.counts[i] > 0) << c.name << " step " << i;
            EXPECT_EQ(d->ChosenList()->count(), c.counts[i]) << c.name << " step " << i;
        }
        const QStringList chosenIds = ChosenIds(*d);
        const QHash<QString, QString> idOf{{"甲", "A"}, {"乙", "B"}, {"丙", "C"}, {"丁", "D"}};
        QStringList expected = c.chosen;
        for (int r = 0; r < d->PeopleList()->count(); ++r) {
            const QString id = idOf.value(d->PeopleList()->item(r)->text());
            if (expected.contains("*") && !expected.contains(id))
                expected[expected.indexOf("*")] = id;
        }
        EXPECT_EQ(chosenIds, expected) << c.name;
        EXPECT_EQ(Ticked(*d), c.ticked) << c.name;
        const auto chosen = d->GetChosenMembers();
        for (size_t i = 0; i < chosen.size(); ++i) {
            EXPECT_EQ(chosen[i].entry.type, 0) << c.name;
            EXPECT_EQ(d->ChosenList()->item(int(i))->text(), chosen[i].name) << c.name;
        }
    }
}

// The middle list against a plain stable sort with QCollator::compare: equal captions keep the
// service's order, and an empty caption comes before one that collates as nothing (a zero-width
// space) even when the service sends it later.
TEST(AddMember, PeopleAreListedInCollationOrder)
{
    const struct {
        const char* id;
        QString name;
        QString title;
    } people[] = {
        {"Z1", "张三", ""},  {"ZW", QString(QChar(0x200B)), ""},
        {"EM", "", ""},      {"L1", "李四", "经理"},
        {"L2", "李四", ""},  {"Z2", "张三", ""},
        {"ZL", "zhang", ""}, {"ZU", "Zhang", ""},
        {"A1", "阿", ""},    {"N10", "10", ""},
        {"N9", "9", ""},     {"AU", "Ä", ""},
        {"LA", "a", ""},     {"Z3", "张三", "经理"},
        {"SP", " 王", ""},   {"PU", "(王)", ""},
    };
    TfrmAddMember::Level level{Depart("DA", "部门A"), Person("GONE", "阿阿", 0)};
    for (const auto& p : people) {
        level.push_back(Person(p.id, p.name));
        level.back().title = p.title;
    }
    const QCollator order(QLocale(QLocale::Chinese, QLocale::China));
    std::vector<std::pair<QString, QString>> expected;  // caption, id
    for (const auto& p : people)
        expected.emplace_back(p.title.isEmpty() ? p.name : p.name + " - [" + p.title + "]", p.id);
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const auto& a, const auto& b) { return order.compare(a.first, b.first) < 0; });

    TfrmAddMember d(nullptr, "R", "公司R");
    d.SetLevelFetch([&](const QString&) -> std::optional<TfrmAddMember::Level> { return level; });
    d.show();
    d.LoadRoot();
    QStringList captions;
    QStringList ids;
    for (const auto& [caption, id] : expected) {
        captions << caption;
        ids << id;
    }
    QStringList listed;
    for (int r = 0; r < d.PeopleList()->count(); ++r)
        listed << d.PeopleList()->item(r)->text();
    EXPECT_EQ(listed, captions);
    Act(d, "all");
    EXPECT_EQ(ChosenIds(d), ids) << "select-all chooses in row order: the rows' people";
    EXPECT_LT(ids.indexOf("EM"), ids.indexOf("ZW"));
    EXPECT_LT(ids.indexOf("Z1"), ids.indexOf("Z2"));

    // The order is kept with the department: listed again, each row is still its own person.
    Act(d, "all");
    Act(d, "node:部门A");
    Act(d, "node:公司R");
    listed.clear();
    for (int r = 0; r < d.PeopleList()->count(); ++r)
        listed << d.PeopleList()->item(r)->text();
    EXPECT_EQ(listed, captions);
    Act(d, "all");
    EXPECT_EQ(ChosenIds(d), ids);
}

TEST(AddMember, SingleChoiceHidesSelectAllAndMovesTheLabel)
{
    auto multi = Picker(true);
    auto single = Picker(false);
    EXPECT_TRUE(multi->SelectAllButton()->isVisible());
    EXPECT_FALSE(single->SelectAllButton()->isVisible());
    EXPECT_EQ(multi->MembersCaption()->x(), 336);
    EXPECT_EQ(single->MembersCaption()->x(), 312);
    EXPECT_EQ(single->TitleLabel()->text(), LoadResText(906));
    EXPECT_EQ(single->OkButton()->Caption(), LoadResText(100) + " (0)");
}

TEST(AddMember, AChosenRowIsRemovedOnlyInItsRemoveArea)
{
    const struct {
        int x;
        int y;  // from the row's top; -1: three pixels above its bottom
        bool hit;
    } cases[] = {{3, 10, true}, {39, 10, true}, {2, 10, false}, {40, 10, false}, {20, 0, true}, {20, -1, false}};
    for (const auto& c : cases) {
        auto d = Picker(true);
        Act(*d, "甲");
        QListWidget* right = d->ChosenList();
        const QRect row = right->visualItemRect(right->item(0));
        const QPoint at(row.left() + c.x, c.y >= 0 ? row.top() + c.y : row.top() + row.height() - 3);
        EXPECT_EQ(TfrmAddMember::InRemoveArea(row, at), c.hit) << c.x << "," << c.y;
        QTest::mouseMove(right->viewport(), at);
        EXPECT_EQ(right->viewport()->cursor().shape(), c.hit ? Qt::PointingHandCursor : Qt::ArrowCursor)
            << c.x << "," << c.y;
        QTest::mouseClick(right->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(right->count(), c.hit ? 0 : 1) << c.x << "," << c.y;
        EXPECT_EQ(Ticked(*d), QStringList{"甲"}) << "the middle list keeps its tick";
    }
}

// The choosing starts in the department tree, never on the header's 全部移除 above it.
TEST(AddMember, OpensWithTheKeyboardInTheDepartmentTree)
{
    for (const bool multi : {false, true}) {
        auto d = Picker(multi);
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        EXPECT_EQ(QApplication::focusWidget(), d->DepartmentTree()) << (multi ? "many" : "one");
    }
}

// Every member's box, ticked or not and with the select-all box beside them, stands out from the
// white list by 3:1, on a light and a dark desktop, as the window paints them.
TEST(AddMember, TheCheckBoxesStandOutFromTheList)
{
    const testsupport::ProgramStyleScope style(InstallSkinStyle);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark desktop" : "light desktop");
        std::optional<testsupport::DarkDesktopPalette> palette;
        if (dark)
            palette.emplace(InstallSkinPalette);
        auto d = Picker(true);
        Act(*d, "乙");
        const QImage shot = testsupport::Screenshot(
            *d, dark ? QStringLiteral("addmember_boxes_dark") : QStringLiteral("addmember_boxes_light"));
        QListWidget* people = d->PeopleList();
        for (const QString name : {"甲", "乙"}) {
            SCOPED_TRACE(name.toStdString());
            const QRect row = people->visualItemRect(people->item(RowOf(people, name)));
            const QRect head(people->viewport()->mapTo(d.get(), row.topLeft()), QSize(row.height(), row.height()));
            const QList<testsupport::InkRun> runs = testsupport::InkRuns(shot, head);
            ASSERT_FALSE(runs.isEmpty());
            EXPECT_GE(testsupport::FrameContrast(shot, runs.front().rect, testsupport::GroundOf(shot, head)), 3.0);
        }
        QWidget* all = d->SelectAllButton();
        const QRect box(all->mapTo(d.get(), QPoint(0, 0)), all->size());
        const QRect around = box.adjusted(-2, -2, 2, 2);
        const QList<testsupport::InkRun> runs = testsupport::InkRuns(shot, around);
        ASSERT_FALSE(runs.isEmpty());
        EXPECT_GE(testsupport::FrameContrast(shot, runs.front().rect, testsupport::GroundOf(shot, around)), 3.0)
            << "select all";
    }
}

TEST(AddMember, ConfirmClosesOnlyWithSomeoneChosen)
{
    auto d = Picker(false);
    QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    EXPECT_TRUE(d->isVisible());
    Act(*d, "丙");
    QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), 1);
    ASSERT_EQ(d->GetChosenMembers().size(), 1u);
    EXPECT_EQ(d->GetChosenMembers()[0].name, "丙");
}

using AddMemberService = CompanyFixture;

QStringList RowTexts(QListWidget* list)
{
    QStringList out;
    for (int r = 0; r < list->count(); ++r)
        out << list->item(r)->text();
    out.sort();
    return out;
}

// The department icon is a blue mark on a blue selection: on a selected row it takes the colour
// of the row's text, or it vanishes.
TEST(AddMemberTree, TheIconOfASelectedDepartmentStandsOutOfTheSelection)
{
    auto d = Picker(false);
    QTreeWidget* tree = d->DepartmentTree();
    for (const char* caption : {"公司R", "部门A"}) {
        QTreeWidgetItem* node = NodeOf(tree, caption);
        ASSERT_TRUE(node) << caption;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        QCoreApplication::processEvents();
        ASSERT_TRUE(node->isSelected()) << caption;
        // Read once shown: a window takes the skin's palette as it is first polished.
        const QColor selection = tree->palette().color(QPalette::Highlight);
        const QRect row = tree->visualItemRect(node);
        const QImage shot = tree->viewport()->grab().toImage();
        ASSERT_GT(testsupport::ColourShare(shot, row, selection, 8), 0.5) << caption;
        const QRect icon(row.left(), row.top(), tree->iconSize().width() + 6, row.height());
        // Pixels of the icon slot far from the selection on some channel: the mark that shows.
        EXPECT_GT(1.0 - testsupport::ColourShare(shot, icon, selection, 100), 0.05)
            << caption << " " << testsupport::PixelText(shot, icon.center()).toStdString();
    }
}

TEST_F(AddMemberService, LevelsLoadOnceAndOnlyActivePeopleAreListed)
{
    TfrmAddMember d(nullptr, "CO1", "演示公司");
    d.show();
    d.LoadRoot();
    QTreeWidgetItem* root = d.DepartmentTree()->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), "演示公司");
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(RowTexts(d.PeopleList()), QStringList{"吴六 - [设计师]"}) << "P7 has left; 销售部 is no person";

    QTreeWidgetItem* dp1 = root->child(0);
    Select(d, dp1);
    EXPECT_EQ(RowTexts(d.PeopleList()), (QStringList{"张三", "演示用户 - [经理]"})) << "华东组 is no person";
    ASSERT_EQ(dp1->childCount(), 1);
    EXPECT_EQ(dp1->child(0)->text(0), "华东组");
    EXPECT_TRUE(dp1->isExpanded());

    Act(d, "张三");
    Select(d, root);
    Select(d, dp1);
    EXPECT_EQ(Ticked(d), QStringList{}) << "a refilled list starts unticked";
    EXPECT_EQ(ChosenIds(d), QStringList{"P3"});
    Select(d, dp1->child(0));
    EXPECT_EQ(RowTexts(d.PeopleList()), QStringList{"钱七"});

    QStringList asked;
    for (const QJsonObject& body : Bodies("enumdepartmember"))
        asked << body["departid"].toString();
    EXPECT_EQ(asked, (QStringList{"CO1", "DP1", "DP2"}));
    EXPECT_TRUE(prompter.asked.empty());
}

// The owner may go while a department fetch waits (the company page rebuilding its rows takes
// the owner's dialogs along). The fetch a click on the tree starts must not have the tree's own
// code under it, which would go on in the freed tree after the wait, and its failure is not
// shown over the gone owner.
TEST_F(AddMemberService, AnOwnerGoneWhileADepartmentWaitsTakesThePickerQuietly)
{
    auto owner = std::make_unique<QWidget>();
    QPointer<TfrmAddMember> d = new TfrmAddMember(owner.get(), "CO1", "演示公司");
    d->show();
    d->LoadRoot();
    QTreeWidget* tree = d->DepartmentTree();
    const QRect row = tree->visualItemRect(NodeOf(tree, "销售部"));
    // The fetch waits on a thread of its own, and is answered only after the owner went.
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "enumdepartmember"}, {"delay", 2.0}}));
    testsupport::JoiningOperationRunner threads;
    testsupport::WhenUp<TfrmShowInfo>([&owner](TfrmShowInfo&) { owner.reset(); });
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
    QCoreApplication::processEvents();
    SetOperationRunner(&sync);
    EXPECT_FALSE(owner);
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(Bodies("enumdepartmember").size(), 2);
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(AddMemberService, AFailedLevelIsFetchedAgainAtItsNextSelection)
{
    TfrmAddMember d(nullptr, "CO1", "演示公司");
    d.show();
    d.LoadRoot();
    QTreeWidgetItem* root = d.DepartmentTree()->topLevelItem(0);
    QTreeWidgetItem* dp1 = root->child(0);
    standin.Script("enumdepartmember", R"({"returnCode":-2502})", 1);
    Select(d, dp1);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, ErrorCodeText(-2502));
    EXPECT_EQ(d.PeopleList()->count(), 0);
    EXPECT_EQ(dp1->childCount(), 0);

    Select(d, root);
    Select(d, dp1);
    EXPECT_EQ(d.PeopleList()->count(), 2);
    EXPECT_EQ(dp1->childCount(), 1);
    EXPECT_EQ(Bodies("enumdepartmember").size(), 3);
    EXPECT_EQ(prompter.asked.size(), 1u);
}

}  // namespace
