#include "core/text/resultcodes.h"
#include "tests/work/operationcase.h"
#include "work/operations/orgops.h"

#include <QTest>

#include <functional>
#include <optional>

namespace {

class OrgOpsTest : public OperationCaseTest {};

// "enummycompany" listing the companies CO0 to CO<count - 1>.
QByteArray Companies(int count)
{
    // With a count of 0 the join below gives an empty text, so the reply still holds a well-formed
    // empty list.
    QStringList items;
    // arg(i) fills all three %1 at once: company 1 becomes CO1, 公司1 and CC1.
    for (int i = 0; i < count; ++i)
        items << QStringLiteral(R"({"companyid":"CO%1","name":"公司%1","cardid":"CC%1"})").arg(i);
    return R"({"returnCode":0,"returnValue":{"tcount":)" + QByteArray::number(count) + R"(,"companys":[)"
        + items.join(',').toUtf8() + "]}}";
}

// Which companies came with their groups read, as "1" and "0" in list order.
QString GroupsRead(const tagEnumMyCompanies& p)
{
    // The list must be there, as it is dereferenced unchecked. The text has one digit for each
    // company, so "010" means that only the second of three had its groups read.
    QString read;
    for (const auto& c : *p.result)
        read += c->groupsRead ? '1' : '0';
    return read;
}

TEST_F(OrgOpsTest, EveryOperationAgainstTheService)
{
    // Makes the filling step for records that keep their input in a request member. The inner
    // lambda is generic because the record type is fixed only by the operation given to
    // ExactOperationRow.
    const auto request = [](auto r) { return [=](auto& p) { p.request = r; }; };
    // Exact rows compare the whole request body, so a member too many fails as surely as a missing
    // one; a request given by its path alone has its body left unchecked. A non-zero last code
    // does not rule out a filled record: AddGroupMembers expects result 1 together with -2318,
    // with one of its two members there already.
    const std::vector<ExactOperationCase> cases = {
        ExactOperationRow(
            "EnumMyCompanies companies, each with its discussion groups", OrgOps::EnumMyCompanies, nullptr, {},
            {{"enummycompany", "{}"},
             {"enumcompanygroup", R"({"companyid":"CO1"})"},
             {"enumcompanygroup", R"({"companyid":"CO2"})"}},
            [](const tagEnumMyCompanies& p) {
                const auto& companies = p.result;
                // An ASSERT here ends only this lambda, before the indexing below could go past
                // the list; RunTable still compares LastMethodResult afterwards.
                ASSERT_EQ(IdsOf(companies, [](const auto& c) { return c.companyid; }), (QStringList{"CO1", "CO2"}));
                ASSERT_EQ((*companies)[0]->companygroups.size(), 2);
                // The groups must land on the company they were asked for: CG1 and CG3 belong to
                // CO1, CG2 to CO2.
                EXPECT_EQ((*companies)[0]->companygroups[0].groupid, "CG1");
                EXPECT_EQ((*companies)[0]->companygroups[1].groupid, "CG3");
                ASSERT_EQ((*companies)[1]->companygroups.size(), 1);
                EXPECT_EQ((*companies)[1]->companygroups[0].groupid, "CG2");
            },
            0),
        ExactOperationRow(
            "EnumMyCompanies asks every company in order; one whose groups fail keeps none, and its code stays",
            OrgOps::EnumMyCompanies, nullptr,
            {{"enummycompany",
              R"({"returnCode":0,"returnValue":{"tcount":2,"companys":[)"
              R"({"companyid":"CO9","name":"九","cardid":"CC9","fixgroups":[],"departs":[]},)"
              R"({"companyid":"CO1","name":"演示公司","cardid":"CC1","fixgroups":[],"departs":[]}]}})"}},
            {{"enummycompany"},
             {"enumcompanygroup", R"({"companyid":"CO9"})"},
             {"enumcompanygroup", R"({"companyid":"CO1"})"}},
            [](const tagEnumMyCompanies& p) {
                const auto& companies = p.result;
                ASSERT_EQ(IdsOf(companies, [](const auto& c) { return c.companyid; }), (QStringList{"CO9", "CO1"}));
                EXPECT_TRUE((*companies)[0]->companygroups.isEmpty());
                EXPECT_EQ((*companies)[1]->companygroups.size(), 2);
                // CO1 is read successfully after CO9 failed, yet the row expects -2501: a later
                // success does not wipe out the earlier code.
                EXPECT_EQ(GroupsRead(p), "01");
            },
            -2501),
        ExactOperationRow(
            "EnumMyCompanies of many companies reads the groups of the first ten, an empty list too",
            OrgOps::EnumMyCompanies, nullptr,
            [] {
                // Twelve companies but ten group replies, one for each company that is to be
                // asked. Each reply lists no groups, to show that an empty list counts as read.
                ScriptedReplies scripts{{"enummycompany", Companies(12)}};
                for (int i = 0; i < 10; ++i)
                    scripts.push_back(
                        {"enumcompanygroup", R"({"returnCode":0,"returnValue":{"tcount":0,"groups":[]}})"});
                return scripts;
            }(),
            [] {
                // The paths must match in number and order, so a request for CO10 or CO11 would
                // fail the row. The first entry gives no body, so only its path is looked at.
                std::vector<ExpectedRequest> requests{{"enummycompany"}};
                for (int i = 0; i < 10; ++i)
                    requests.push_back({"enumcompanygroup", QStringLiteral(R"({"companyid":"CO%1"})").arg(i).toUtf8()});
                return requests;
            }(),
            [](const tagEnumMyCompanies& p) { EXPECT_EQ(GroupsRead(p), "111111111100"); }, 0),
        ExactOperationRow(
            "EnumMyCompanies reads on past groups that fail and keeps the first failure's code",
            OrgOps::EnumMyCompanies, nullptr,
            {{"enummycompany", Companies(3)},
             {"enumcompanygroup", R"({"returnCode":-1})"},
             {"enumcompanygroup", R"({"returnCode":0,"returnValue":{"tcount":0,"groups":[]}})"},
             {"enumcompanygroup", R"({"returnCode":-3001})"}},
            {{"enummycompany"},
             {"enumcompanygroup", R"({"companyid":"CO0"})"},
             {"enumcompanygroup", R"({"companyid":"CO1"})"},
             {"enumcompanygroup", R"({"companyid":"CO2"})"}},
            [](const tagEnumMyCompanies& p) { EXPECT_EQ(GroupsRead(p), "010"); }, -1),
        ExactOperationRow(
            "EnumMyCompanies failed asks for no groups", OrgOps::EnumMyCompanies, nullptr,
            {{"enummycompany", R"({"returnCode":-903})"}}, {{"enummycompany"}},
            [](const tagEnumMyCompanies& p) { EXPECT_FALSE(p.result); }, -903),
        ExactOperationRow(
            "EnumDepartMembers a whole department", OrgOps::EnumDepartMembers,
            [](tagEnumDepartMembers& p) { p.departId = "DP1"; }, {},
            {{"enumdepartmember", R"({"countperpage":0,"departid":"DP1","like":"","pageno":0})"}},
            [](const tagEnumDepartMembers& p) {
                // A page size and page number of 0 go out here, and the answer is the whole
                // department, so the total equals the three entries listed.
                EXPECT_EQ(p.total, 3);
                EXPECT_EQ(IdsOf(p.result, [](const auto& m) { return m.generalid; }), (QStringList{"DP2", "CC1", "P3"}))
                    << "the user's own entry is the own company card";
            },
            0),
        ExactOperationRow(
            "DownCard a card of the class asked", OrgOps::DownCard,
            [](tagOrgDownCard& p) {
                // The company id in where goes out as addtioninfo. The body also holds flag 1 and
                // type 0, which this row does not set.
                p.where = "CO1";
                p.cardId = "C10002";
                p.cardClass = 10;
            },
            {}, {{"downcard", R"({"addtioninfo":"CO1","cardclass":10,"cardid":"C10002","flag":1,"type":0})"}},
            [](const tagOrgDownCard& p) { EXPECT_TRUE(p.result); }, 0),
        ExactOperationRow(
            "DownClientCard a pool card and its remarks", OrgOps::DownClientCard,
            request(tagDownclientcardParam{.cardid = "PC2", .flag = 0, .type = 1, .companyid = "CO1"}), {},
            {{"downclientcard", R"({"cardid":"PC2","companyid":"CO1","flag":0,"type":1})"},
             {"viewcardremarknew", R"({"companyid":"CO1","countperpage":0,"pageno":0,"pcardid":"PC2"})"}},
            [](const tagDownClientCard& p) {
                // The card text and its type come from the first request, the remarks from the
                // second. Both are sent by the one operation, in that order.
                EXPECT_TRUE(p.cardXml.contains("<G>")) << "a picture card";
                EXPECT_TRUE(p.cardXml.contains("周九"));
                EXPECT_EQ(p.cardType, 16);
            },
            0),
        ExactOperationRow(
            "DownClientCard remarks are asked also without the card", OrgOps::DownClientCard,
            request(tagDownclientcardParam{.cardid = "PC9", .companyid = "CO1"}),
            {{"viewcardremarknew", R"({"returnCode":-7})"}},
            {{"downclientcard"},
             {"viewcardremarknew", R"({"companyid":"CO1","countperpage":0,"pageno":0,"pcardid":"PC9"})"}},
            [](const tagDownClientCard& p) {
                // Only the remarks reply is scripted, so the expected -7 is the code of the second
                // call. The card fields must stay at their empty values, and the result must be
                // null because the remarks were refused.
                EXPECT_TRUE(p.cardXml.isEmpty());
                EXPECT_EQ(p.cardType, 0);
                EXPECT_FALSE(p.result);
            },
            -7),
        ExactOperationRow(
            "RequestExchange asks an exchange from the given source (before ExchangeCard exchanges the same cards)",
            OrgOps::RequestExchange,
            [](tagRequestExchange& p) {
                // The two remarks are left unset but are still sent, as empty texts. This row must
                // stay ahead of the ExchangeCard row, which uses the same pair of cards and
                // changes how they stand to each other.
                p.request.peercardid = "C10002";
                p.request.cardid = "C10001";
                p.request.source = 3;
            },
            {}, {{"requestex", R"({"cardid":"C10001","cardremark":"","peercardid":"C10002","remark":"","source":3})"}},
            [](const tagRequestExchange& p) { EXPECT_EQ(p.result, 1); }, 0),
        ExactOperationRow(
            "ExchangeCard exchanges the own card for the peer's", OrgOps::ExchangeCard,
            [](tagExchangeCard& p) {
                // The body of excard has neither source nor remark, unlike requestex above, and
                // the exact comparison would catch either of them.
                p.request.peercardid = "C10002";
                p.request.cardid = "C10001";
            },
            {}, {{"excard", R"({"cardid":"C10001","cardremark":"","peercardid":"C10002"})"}},
            [](const tagExchangeCard& p) { EXPECT_EQ(p.result, 1); }, 0),
        ExactOperationRow(
            "EnumClientCards cards of a client folder", OrgOps::EnumClientCards,
            request(tagEnumclientcardParam{
                .companyid = "CO1", .pclientid = "K1", .flag = 1, .pageno = 1, .countperpage = 1}),
            {},
            {{"enumclientcard",
              R"({"companyid":"CO1","countperpage":1,"flag":1,"like":"","pageno":1,"pclientid":"K1"})"}},
            [](const tagEnumClientCards& p) {
                // One card a page is asked for, so the total of 2 cannot be the count of the cards
                // returned.
                EXPECT_EQ(p.total, 2) << "the total of every page";
                EXPECT_EQ(p.result->size(), 1u);
            },
            0),
        ExactOperationRow(
            "EnumClients client folders below the top", OrgOps::EnumClients,
            request(tagEnumclientcardParam{.companyid = "CO1"}), {}, {{"enumclient", R"({"companyid":"CO1"})"}},
            [](const tagEnumClientCards& p) {
                // EnumClients shares its record type with EnumClientCards but sends only the
                // company id; the paging and folder members of the request stay out of the body.
                EXPECT_EQ(IdsOf(p.result, [](const auto& c) { return c.clientid; }), QStringList{"K1"});
            },
            0),
        ExactOperationRow(
            "AddCardsToPool cards into the pool, one held already", OrgOps::AddCardsToPool,
            request(tagAddcardtopubParam{
                .companyid = "CO1", .clientid = "K1", .cardids = {"C900", "C777"}, .departid = "DP1"}),
            {},
            {{"addcardtocompany", R"({"cardids":["C900","C777"],"clientid":"K1","companyid":"CO1","departid":"DP1"})"}},
            [](const tagAddCardsToPool& p) {
                // Two cards go in and one pool card comes back, as the other is held already, and
                // that still counts as success. This row sends a clientid; the next one sets none
                // and its body has no such member, while an unset departid is sent as empty text.
                EXPECT_EQ(p.code, 0);
                EXPECT_EQ(IdsOf(p.result, [](const auto& c) { return c.scardid; }), QStringList{"PC1"});
            },
            0),
        ExactOperationRow(
            "AddCardsToPool keeps the service's refusal", OrgOps::AddCardsToPool,
            request(tagAddcardtopubParam{.companyid = "CO9", .cardids = {"C1"}}), {},
            {{"addcardtocompany", R"({"cardids":["C1"],"companyid":"CO9","departid":""})"}},
            [](const tagAddCardsToPool& p) { EXPECT_EQ(p.code, -2501); }, -2501),
        ExactOperationRow(
            "UniteCards unites pool cards", OrgOps::UniteCards,
            request(tagUnitecompanycardParam{.companyid = "CO1", .tocardid = "PC1", .fromcardids = {"PC2"}}), {},
            {{"unitecompanycard", R"({"companyid":"CO1","fromcardids":["PC2"],"tocardid":"PC1"})"}},
            [](const tagUniteCards& p) { EXPECT_EQ(p.result, 1); }, 0),
        ExactOperationRow(
            "EnumCompanyGroups a company's discussion groups", OrgOps::EnumCompanyGroups,
            [](tagEnumCompanyGroups& p) { p.companyId = "CO1"; }, {}, {{"enumcompanygroup", R"({"companyid":"CO1"})"}},
            [](const tagEnumCompanyGroups& p) {
                // These are the same two groups that EnumMyCompanies attaches to CO1 in the first
                // row.
                EXPECT_EQ(IdsOf(p.result, [](const auto& g) { return g.groupid; }), (QStringList{"CG1", "CG3"}));
            },
            0),
        ExactOperationRow(
            "CreateCompanyGroup a new discussion group", OrgOps::CreateCompanyGroup,
            request(tagCreateCompanygroupParam{
                .groupname = "新组", .groupremark = "r", .grouplogo = "L", .companyid = "CO1"}),
            {}, {{"createcompanygroup", R"({"companyid":"CO1","grouplogo":"L","groupname":"新组","groupremark":"r"})"}},
            [](const tagCreateCompanyGroup& p) {
                const auto& g = p.result;
                ASSERT_TRUE(g);
                // The service chooses the id of a new group, so the row can only ask that there is
                // one.
                EXPECT_FALSE(g->groupid.isEmpty());
            },
            0),
        ExactOperationRow(
            "AddGroupMembers members in, one there already", OrgOps::AddGroupMembers,
            request(tagAddGroupMemberParam{"CO1", "CG1", {{"P5", 0}, {"P3", 1}}}), {},
            {{"addgroupmember",
              R"({"companyid":"CO1","groupid":"CG1","ids":[{"generalid":"P5","type":0},{"generalid":"P3","type":1}]})"}},
            [](const tagAddGroupMembers& p) { EXPECT_EQ(p.result, 1); }, -2318),
        ExactOperationRow(
            "DefaultCard the default card", OrgOps::DefaultCard, nullptr, {}, {{"getdefaultcard", "{}"}},
            [](const tagDefaultCard& p) {
                const auto& card = p.result;
                ASSERT_TRUE(card);
                EXPECT_EQ(card->cardid, "C10001");
            },
            0),
    };
    // The element type picks the overload that compares whole bodies through ExpectRequests.
    RunCases(cases);
}

TEST_F(OrgOpsTest, AnOperationWithoutItsRecordReportsAndRunsNothing)
{
    ClearRequests();
    // The null record is passed at the making, so the thread has to cope with it when it runs. It
    // must still send its one report, or a window waiting for it would be left waiting.
    const Operation withoutRecord = OrgOps::EnumMyCompanies(nullptr);
    withoutRecord->SetReplyWindow(box.Id());
    RunReported(withoutRecord);
    ExpectRequests({});
}

// The web bridge's way: hand the record over, start, forget the thread.
void StartFromBridge(const QString& cardid, int flag, std::weak_ptr<TThreadBase>& watch)
{
    // The record is moved into the operation, so nothing on this side can read it after the start;
    // the tests judge by the requests and LastMethodResult instead.
    auto record = std::make_unique<tagSetCardPublicParam>();
    record->cardid = cardid;
    record->flag = flag;
    auto thread = OrgOps::SetCardPublic(std::move(record));
    // A weak pointer lets the caller see when the thread is gone without keeping it alive.
    watch = thread;
    EXPECT_EQ(thread->ReplyWindow(), 0u);
    // The local pointer is dropped on return, perhaps while the call is still running, so the
    // thread has to hold on to itself until it ends.
    thread->Resume();
}

// A call without an answer is repeated until four have been made; any answer, even a refusal, ends
// the tries. Two failures therefore mean three calls and result 0, while four failures mean four
// calls and the status code of the last one.
TEST_F(OrgOpsTest, CardVisibilityRetriesOnlyMissingAnswersAtMostFourTimes)
{
    struct Row {
        const char* name;
        int flag;
        int unanswered;
        QByteArray refusal;  // scripted answer after the unanswered calls; empty: the service's own
        // Counts every call including the first, so it is unanswered + 1 unless the limit of four
        // cuts it off.
        int calls;
        int lastResult;
    };
    // The service answers as soon as the scripted failures are used up, so a fifth try would
    // be seen. The failures are error pages: the last one is told with its status. The rows with
    // failures take turns at showing and hiding the card, so that no one request fails more often
    // than the stand-in takes from a loop.
    const Row rows[] = {
        {"answered at once", 1, 0, {}, 1, 0},
        {"two calls without an answer", 1, 2, {}, 3, 0},
        {"four calls without an answer", 0, 4, {}, 4, ServiceStatusCode(502)},
        {"a refusal is final", 1, 0, R"({"returnCode":-1504})", 1, -1504},
        {"a refusal after a missing answer", 1, 1, R"({"returnCode":-1504})", 2, -1504},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearRequests();
        // The failures have to be scripted before the refusal, since the replies to a path are
        // used up in order. In the last row the first call gets the error page and the second gets
        // -1504.
        if (row.unanswered > 0)
            ScriptFailedRequest("setcardpublic", row.unanswered);
        if (!row.refusal.isEmpty())
            standin.Script("setcardpublic", row.refusal);
        LastMethodResult = kUntouched;
        std::weak_ptr<TThreadBase> watch;
        StartFromBridge("C10001", row.flag, watch);
        // Expiry means that the last owner has let go, so the operation is over before its
        // requests and result are read. The wait also keeps this thread's event loop running.
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.expired(); }, 20000)) << "the thread ends and frees itself";
        const QByteArray body = R"({"cardid":"C10001","flag":)" + QByteArray::number(row.flag) + "}";
        // Every try must repeat the same body, so the expected list is the one request copied
        // calls times.
        ExpectRequests(std::vector<ExpectedRequest>(size_t(row.calls), {"setcardpublic", body}));
        EXPECT_EQ(LastMethodResult, row.lastResult);
        // Delivers messages still waiting in the queue, as a report not yet delivered would
        // otherwise go unnoticed by the check below.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(box.seen.empty()) << "no window was attached, so none hears of it";
    }
}

// The counterpart of the bridge's way: with a window set before the start, the same operation must
// send exactly one report, which RunReported checks. The thread pointer is held here until the
// end, and a call answered at once must not be repeated.
TEST_F(OrgOpsTest, CardVisibilityStillReportsToAnAttachedWindow)
{
    auto record = std::make_unique<tagSetCardPublicParam>();
    record->cardid = "C10001";
    record->flag = 0;
    auto thread = OrgOps::SetCardPublic(std::move(record));
    thread->SetReplyWindow(box.Id());
    RunReported(thread);
    ExpectRequests({{"setcardpublic", R"({"cardid":"C10001","flag":0})"}});
}

}  // namespace
