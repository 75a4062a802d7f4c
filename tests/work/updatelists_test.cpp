#include "core/base/timeutil.h"
#include "tests/work/standinfixture.h"
#include "work/facades/updatelists.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {

// A row of a change list as the service sends it: a card of the user's own (the update list) or
// one received by exchange (the other list), whose peer card is `peercardid`.
QJsonObject ChangedRow(const QString& id, const QString& peercardid)
{
    const qint64 changed = 1700000000000;
    return QJsonObject{{"id", id},
                       {"lasttime", changed},
                       {"peercardid", peercardid},
                       {"peeruserid", peercardid.isEmpty() ? QString() : "U" + peercardid},
                       {"exdate", changed},
                       {"peerlasttime", changed}};
}

// Builds a successful reply whose ids run from prefix0 to prefix(count-1). Each row's peer card is
// "P" plus its id, so X0 has peer PX0. Such a peer never matches an own card named C0, C1 and so
// on, and these lists therefore lose nothing to the removal of repeats. A currenttime of 0 leaves
// the field out of the reply.
QByteArray IdsReply(const QString& prefix, int count, qint64 currenttime = 0)
{
    QJsonArray ids;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("%1%2").arg(prefix).arg(i);
        ids.append(ChangedRow(id, "P" + id));
    }
    QJsonObject value{{"ids", ids}, {"tcount", count}};
    if (currenttime)
        value["currenttime"] = currenttime;
    return QJsonDocument(QJsonObject{{"returnCode", 0}, {"returnValue", value}}).toJson(QJsonDocument::Compact);
}

// Reads both shapes of id array: cardids holds plain strings, while exids holds objects whose id
// is under "exid".
QStringList Texts(const QJsonValue& array)
{
    QStringList out;
    for (const QJsonValue& v : array.toArray())
        out << (v.isObject() ? v["exid"].toString() : v.toString());
    return out;
}

class UpdateListFacade : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        // A recognisable start value: a test that still finds 42 afterwards knows that the call
        // left the clock alone.
        g_ServerTimeOffsetMs = 42;
    }
    void TearDown() override
    {
        // The offset is a global, so it must not leak into tests that run after this fixture.
        g_ServerTimeOffsetMs = 0;
        StandinFixture::TearDown();
    }
};

// Arguments -> request the service saw -> result, code and clock.
TEST_F(UpdateListFacade, ChangeListsSendTheirWindowAndSetTheClock)
{
    // The service claims a time one hour behind the local clock. The offset is local minus server
    // time, so it should come out near +3600000 ms; the minute of tolerance covers the time the
    // test itself takes.
    const qint64 hourAgo = DateTimeToUnixMs(QDateTime::currentDateTime()) - 3600000;
    standin.Script("getreupdatelist", IdsReply("C", 2, hourAgo));
    auto changed = CtrlGetReupdateList(1700000000123, 102);
    ASSERT_TRUE(changed);
    ASSERT_EQ(changed->size(), 2u);
    EXPECT_EQ((*changed)[1]->cardid, "C1");
    EXPECT_EQ(LastMethodResult, 0);
    EXPECT_NEAR(double(g_ServerTimeOffsetMs), 3600000.0, 60000.0);
    const QJsonObject sent = Bodies("getreupdatelist").last();
    EXPECT_EQ(sent["starttime"].toInteger(), 1700000000123);
    EXPECT_EQ(sent["freshclass"].toInt(), 102);

    g_ServerTimeOffsetMs = 42;
    standin.Script("getreupdateother", IdsReply("X", 1));  // no currenttime: the clock stays
    auto other = CtrlGetReupdateOther(5);
    ASSERT_TRUE(other);
    EXPECT_EQ((*other)[0]->exid, "X0");
    EXPECT_EQ(g_ServerTimeOffsetMs, 42);
    EXPECT_EQ(Bodies("getreupdateother").last()["starttime"].toInteger(), 5);
    EXPECT_FALSE(Bodies("getreupdateother").last().contains("freshclass"));

    auto deleted = CtrlGetDeleteList(0, 3);  // the stand-in answers with its own clock
    ASSERT_TRUE(deleted);
    EXPECT_TRUE(deleted->empty());
    EXPECT_NEAR(double(g_ServerTimeOffsetMs), 0.0, 60000.0);
    EXPECT_EQ(Bodies("getdeletelist").last()["freshclass"].toInt(), 3);

    g_ServerTimeOffsetMs = 42;
    // The refusal carries both ids and a currenttime, yet neither may be used: the call returns
    // nothing, the code is the service's -5 and the offset stays at 42.
    standin.Script("getdeletelist", R"({"returnCode":-5,"returnValue":{"ids":[{"id":"D"}],"currenttime":99}})");
    EXPECT_FALSE(CtrlGetDeleteList(0, 2));
    EXPECT_EQ(LastMethodResult, -5);
    EXPECT_EQ(g_ServerTimeOffsetMs, 42);
}

TEST_F(UpdateListFacade, UnreachableServiceFailsEveryRequest)
{
    UseUnreachableService();
    EXPECT_FALSE(CtrlGetReupdateList(0, 102));
    EXPECT_EQ(LastMethodResult, kResultRequestFailed);
    // Cleared so that the next check cannot pass on the code left by the call before it.
    LastMethodResult = kUntouched;
    EXPECT_FALSE(CtrlGetCardInfosBatch({"C1"}));
    EXPECT_EQ(LastMethodResult, kResultRequestFailed);
    EXPECT_EQ(g_ServerTimeOffsetMs, 42);
}

TEST_F(UpdateListFacade, DownloadAsksCardInfosInBatchesOfTen)
{
    struct Case {
        int ownCards;
        QList<int> batches;
    };
    // 25 own cards give batches of 10, 10 and 5; exactly 10 give one batch with no empty one after
    // it; 0 give no getcardinfos request at all. The three exchanged cards go out in one request
    // of their own in each case.
    for (const Case& c : {Case{25, {10, 10, 5}}, Case{10, {10}}, Case{0, {}}}) {
        SCOPED_TRACE(c.ownCards);
        // Bodies gathers requests across calls, so without this the batches of the previous case
        // would be counted again.
        ClearRequests();
        standin.Script("getreupdatelist", IdsReply("C", c.ownCards));
        standin.Script("getreupdateother", IdsReply("X", 3));
        auto rows = CtrlSyncUpdatedCards();
        ASSERT_TRUE(rows);
        QStringList asked;
        QList<int> sizes;
        for (const QJsonObject& body : Bodies("getcardinfos")) {
            sizes << body["cardids"].toArray().size();
            asked << Texts(body["cardids"]);
        }
        EXPECT_EQ(sizes, c.batches);
        ASSERT_EQ(asked.size(), c.ownCards);
        // The order of the change list must survive the split into batches.
        for (int i = 0; i < c.ownCards; ++i)
            EXPECT_EQ(asked[i], QStringLiteral("C%1").arg(i));
        const auto exchanged = Bodies("getexcardinfos");
        ASSERT_EQ(exchanged.size(), 1);
        EXPECT_EQ(Texts(exchanged[0]["exids"]), (QStringList{"X0", "X1", "X2"}));
        EXPECT_EQ(exchanged[0]["exids"].toArray()[0].toObject()["flag"].toInt(), 3);
        EXPECT_EQ(Bodies("getreupdatelist").last()["starttime"].toInteger(), 0);
    }
}

// A card received by exchange sits in the collection, so both lists may name it.
TEST_F(UpdateListFacade, DownloadAsksEveryCardOnce)
{
    // A bare list reply, without tcount or currenttime.
    const auto list = [](const QJsonArray& ids) {
        return QJsonDocument(QJsonObject{{"returnCode", 0}, {"returnValue", QJsonObject{{"ids", ids}}}})
            .toJson(QJsonDocument::Compact);
    };
    standin.Script("getreupdatelist", list({ChangedRow("C1", ""), ChangedRow("C2", ""), ChangedRow("C1", "")}));
    // X2 is dropped because its peer C2 is already in the own list. X3 is kept once, and X4 is
    // dropped because X3 already brought peer C3. X5 names no peer, so there is nothing to match
    // and it stays. That leaves X3 and X5.
    standin.Script("getreupdateother",
                   list({ChangedRow("X2", "C2"), ChangedRow("X3", "C3"), ChangedRow("X3", "C3"), ChangedRow("X4", "C3"),
                         ChangedRow("X5", "")}));
    QList<std::pair<int, int>> told;
    ASSERT_TRUE(CtrlSyncUpdatedCards([&](int done, int all) {
        told.append({done, all});
        return true;
    }));
    ASSERT_EQ(Bodies("getcardinfos").size(), 1);
    EXPECT_EQ(Texts(Bodies("getcardinfos")[0]["cardids"]), (QStringList{"C1", "C2"}));
    ASSERT_EQ(Bodies("getexcardinfos").size(), 1);
    EXPECT_EQ(Texts(Bodies("getexcardinfos")[0]["exids"]), (QStringList{"X3", "X5"}));
    // One batch of own cards and one of exchanged cards make two in all.
    EXPECT_EQ(told.last(), std::make_pair(2, 2));
}

TEST_F(UpdateListFacade, DownloadTellsBatchesOfAllAndStopsWhenTold)
{
    standin.Script("getreupdatelist", IdsReply("C", 15));
    standin.Script("getreupdateother", IdsReply("X", 3));
    QList<std::pair<int, int>> told;
    ASSERT_TRUE(CtrlSyncUpdatedCards([&](int done, int all) {
        told.append({done, all});
        return true;
    }));
    // 15 own cards make two batches and the exchanged cards a third. The callback is told 0 of 3
    // before the first batch and then once after each.
    EXPECT_EQ(told, (QList<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));

    ClearRequests();
    standin.Script("getreupdatelist", IdsReply("C", 15));
    standin.Script("getreupdateother", IdsReply("X", 3));
    // The callback agrees at 0 and refuses at 1, so one batch goes out, the second and the
    // exchanged cards are never asked, and the call returns nothing although no request failed.
    EXPECT_FALSE(CtrlSyncUpdatedCards([](int done, int) { return done < 1; }));
    EXPECT_EQ(Requests("getcardinfos").size(), 1);
    EXPECT_TRUE(Requests("getexcardinfos").isEmpty());
}

TEST_F(UpdateListFacade, DownloadOfTheDemoAccountGivesRowsOfTwentyOneColumns)
{
    auto rows = CtrlSyncUpdatedCards();
    ASSERT_TRUE(rows);
    ASSERT_FALSE(rows->empty());
    for (const ColumnRow& row : *rows)
        EXPECT_EQ(row.size(), kExportColumns);
    EXPECT_EQ(LastMethodResult, 0);
}

// One request path that is refused `failures` times in a row, and whether the whole download still
// succeeds.
struct RetryCase {
    const char* path;
    int failures;
    bool succeeds;
};

// GoogleTest finds this by name and prints it for a failing parameter instead of the raw bytes.
void PrintTo(const RetryCase& c, std::ostream* os)
{
    *os << c.path << " failing " << c.failures << " times";
}

class UpdateListFacadeRetry : public UpdateListFacade, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(UpdateListFacadeRetry, FailuresAreTriedThreeTimesThenGiveUp)
{
    const RetryCase c = GetParam();
    // Queued ahead of the good lists below: when the path is itself a list, the refusals must be
    // met before the good reply.
    standin.Script(c.path, R"({"returnCode":-7})", c.failures);
    standin.Script("getreupdatelist", IdsReply("C", 1));
    standin.Script("getreupdateother", IdsReply("X", 1));
    const auto rows = CtrlSyncUpdatedCards();
    EXPECT_EQ(bool(rows), c.succeeds);
    // Two refusals mean success on the third request, so failures + 1 requests. Otherwise the path
    // is asked kUpdateListTries times and the last refusal's code is what remains.
    EXPECT_EQ(Requests(c.path).size(), c.succeeds ? c.failures + 1 : kUpdateListTries);
    if (!c.succeeds) {
        EXPECT_EQ(LastMethodResult, -7);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, UpdateListFacadeRetry,
                         ::testing::Values(RetryCase{"getreupdatelist", 2, true},
                                           RetryCase{"getreupdatelist", 3, false}, RetryCase{"getcardinfos", 3, false},
                                           RetryCase{"getreupdateother", 3, false},
                                           RetryCase{"getexcardinfos", 2, true}),
                         [](const auto& info) {
                             // The number of failures is part of the name because getreupdatelist
                             // appears twice, and GoogleTest needs distinct names within a suite.
                             return std::string(info.param.path) + "_" + std::to_string(info.param.failures);
                         });

// Sets only the type and nospacevalue, so the texts expected in the rows can come from no other
// field.
tagCardItemParam Item(int type, const QString& value)
{
    tagCardItemParam i;
    i.itemtype = type;
    i.nospacevalue = value;
    return i;
}

std::unique_ptr<tagGetCardInfosParam> InfoCard(int cardtype, QList<tagCardItemParam> items)
{
    auto c = std::make_unique<tagGetCardInfosParam>();
    c->cardtype = cardtype;
    c->items = std::move(items);
    return c;
}

TEST(UpdateListFacadeColumns, CardsBecomeRowsOfTheirMappedItems)
{
    std::vector<std::unique_ptr<tagGetCardInfosParam>> cards;
    // Neither of the first two cards gives a row: one has card type 16, the other has no items.
    cards.push_back(InfoCard(16, {Item(101, "picture only")}));
    cards.push_back(InfoCard(0, {}));
    // The two items of type 179 share column 8 and are joined with <br>. Type 145 has no column
    // and is left out. The empty 106 adds no separator, so column 20 holds just the second 106's
    // text.
    cards.push_back(InfoCard(0,
                             {Item(101, "张三"), Item(179, "13800000000"), Item(145, "unmapped"),
                              Item(179, "13900000000"), Item(106, ""), Item(106, "备注")}));
    // This card has items but none with a column; it still gives a row, with all columns empty.
    cards.push_back(InfoCard(1, {Item(145, "nothing mapped")}));
    const ColumnRows rows = CardsToColumnLists(cards);
    ASSERT_EQ(rows.size(), 2u);
    ColumnRow expected(kExportColumns);
    expected[0] = "张三";
    expected[8] = "13800000000<br>13900000000";
    expected[20] = "备注";
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(rows[1], ColumnRow(kExportColumns));
}

TEST(UpdateListFacadeColumns, EveryExportColumnHasOneItemType)
{
    // The position in this table is the expected column: 101 is column 0, 179 is column 8 and 106
    // is column 20. Changing the export order means changing it here too.
    const int types[kExportColumns] = {101, 102, 103, 104, 131, 132, 133, 135, 179, 181, 182,
                                       134, 137, 138, 139, 140, 141, 142, 143, 144, 106};
    for (int column = 0; column < kExportColumns; ++column)
        EXPECT_EQ(CardItemTypeColumn(types[column]), column);
    // Types lying between or outside the mapped ones must give -1 and not a neighbour's column.
    for (int other : {0, 105, 136, 145, 180, -1})
        EXPECT_EQ(CardItemTypeColumn(other), -1);
}

}  // namespace
