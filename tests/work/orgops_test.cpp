#include "tests/work/operationthreadtest.h"
#include "work/operations/orgops.h"

#include <QTest>

#include <functional>
#include <optional>

namespace {

struct OrgCase {
    const char* name;
    Operation (*operation)(std::shared_ptr<tagOrgParam>);
    std::function<void(tagOrgParam&)> in;
    ScriptedReplies scripts;
    std::vector<ExpectedRequest> requests;
    std::function<void(const tagOrgParam&)> out;
    int lastResult;
};

template <class T>
const T& OrgResultOf(const tagOrgParam& p)
{
    return std::get<T>(p.result);
}

class OrgOpsTest : public OperationThreadTest {
protected:
    void RunCases(const std::vector<OrgCase>& cases)
    {
        for (const OrgCase& c : cases) {
            SCOPED_TRACE(c.name);
            ClearRequests();
            Script(c.scripts);
            LastMethodResult = kUntouched;
            auto record = std::make_shared<tagOrgParam>();
            if (c.in)
                c.in(*record);
            const Operation thread = c.operation(record);
            thread->SetReplyWindow(box.Id());
            RunReported(thread);
            ExpectRequests(c.requests);
            if (c.out)
                c.out(*record);
            EXPECT_EQ(LastMethodResult, c.lastResult);
        }
    }
};

TEST_F(OrgOpsTest, EveryOperationAgainstTheService)
{
    const auto texts = [](const char* a, const char* b, int value = 0) {
        return [=](tagOrgParam& p) {
            p.textA = QString::fromUtf8(a);
            p.textB = QString::fromUtf8(b);
            p.value = value;
        };
    };
    const auto request = [](auto r) { return [=](tagOrgParam& p) { p.request = r; }; };
    const std::vector<OrgCase> cases = {
        {"EnumMyCompanies companies, each with its discussion groups",
         OrgOps::EnumMyCompanies,
         nullptr,
         {},
         {{"enummycompany", "{}"},
          {"enumcompanygroup", R"({"companyid":"CO1"})"},
          {"enumcompanygroup", R"({"companyid":"CO2"})"}},
         [](const tagOrgParam& p) {
             const auto& companies = OrgResultOf<FacadeList<tagEnumMyCompanyParam>>(p);
             ASSERT_EQ(IdsOf(companies, [](const auto& c) { return c.companyid; }), (QStringList{"CO1", "CO2"}));
             ASSERT_EQ((*companies)[0]->companygroups.size(), 2);
             EXPECT_EQ((*companies)[0]->companygroups[0].groupid, "CG1");
             EXPECT_EQ((*companies)[0]->companygroups[1].groupid, "CG3");
             ASSERT_EQ((*companies)[1]->companygroups.size(), 1);
             EXPECT_EQ((*companies)[1]->companygroups[0].groupid, "CG2");
         },
         0},
        {"EnumMyCompanies asks every company in order; one without groups keeps none",
         OrgOps::EnumMyCompanies,
         nullptr,
         {{"enummycompany",
           R"({"returnCode":0,"returnValue":{"tcount":2,"companys":[)"
           R"({"companyid":"CO9","name":"九"},{"companyid":"CO1","name":"演示公司"}]}})"}},
         {{"enummycompany"},
          {"enumcompanygroup", R"({"companyid":"CO9"})"},
          {"enumcompanygroup", R"({"companyid":"CO1"})"}},
         [](const tagOrgParam& p) {
             const auto& companies = OrgResultOf<FacadeList<tagEnumMyCompanyParam>>(p);
             ASSERT_EQ(IdsOf(companies, [](const auto& c) { return c.companyid; }), (QStringList{"CO9", "CO1"}));
             EXPECT_TRUE((*companies)[0]->companygroups.isEmpty());
             EXPECT_EQ((*companies)[1]->companygroups.size(), 2);
         },
         0},
        {"EnumMyCompanies failed asks for no groups",
         OrgOps::EnumMyCompanies,
         nullptr,
         {{"enummycompany", R"({"returnCode":-903})"}},
         {{"enummycompany"}},
         [](const tagOrgParam& p) { EXPECT_FALSE(OrgResultOf<FacadeList<tagEnumMyCompanyParam>>(p)); },
         -903},
        {"EnumDepartMembers a whole department",
         OrgOps::EnumDepartMembers,
         texts("", "DP1"),
         {},
         {{"enumdepartmember", R"({"countperpage":0,"departid":"DP1","like":"","pageno":0})"}},
         [](const tagOrgParam& p) {
             EXPECT_EQ(p.value, 3);
             EXPECT_EQ(
                 IdsOf(OrgResultOf<FacadeList<tagEnumDepartMemberParam>>(p), [](const auto& m) { return m.generalid; }),
                 (QStringList{"DP2", "CC1", "P3"}))
                 << "the user's own entry is the own company card";
         },
         0},
        {"DownCard a card of the class asked",
         OrgOps::DownCard,
         texts("CO1", "C10002", 10),
         {},
         {{"downcard", R"({"addtioninfo":"CO1","cardclass":10,"cardid":"C10002","flag":1,"type":0})"}},
         [](const tagOrgParam& p) { EXPECT_TRUE(OrgResultOf<std::unique_ptr<tagDownCardNewParam>>(p)); },
         0},
        {"DownClientCard a pool card and its remarks",
         OrgOps::DownClientCard,
         request(tagDownclientcardParam{.cardid = "PC2", .flag = 0, .type = 1, .companyid = "CO1"}),
         {},
         {{"downclientcard", R"({"cardid":"PC2","companyid":"CO1","flag":0,"type":1})"},
          {"viewcardremarknew", R"({"companyid":"CO1","countperpage":0,"pageno":0,"pcardid":"PC2"})"}},
         [](const tagOrgParam& p) {
             EXPECT_TRUE(p.textA.contains("<G>")) << "a picture card";
             EXPECT_TRUE(p.textA.contains("周九"));
             EXPECT_EQ(p.value, 16);
         },
         0},
        {"DownClientCard remarks are asked also without the card",
         OrgOps::DownClientCard,
         request(tagDownclientcardParam{.cardid = "PC9", .companyid = "CO1"}),
         {{"viewcardremarknew", R"({"returnCode":-7})"}},
         {{"downclientcard"},
          {"viewcardremarknew", R"({"companyid":"CO1","countperpage":0,"pageno":0,"pcardid":"PC9"})"}},
         [](const tagOrgParam& p) {
             EXPECT_TRUE(p.textA.isEmpty());
             EXPECT_EQ(p.value, 0);
             EXPECT_FALSE(OrgResultOf<FacadeList<tagViewCardRemarknewParam>>(p));
         },
         -7},
        {"RequestExchange asks an exchange from the given source (before ExchangeCard exchanges the same cards)",
         OrgOps::RequestExchange,
         texts("C10002", "C10001", 3),
         {},
         {{"requestex", R"({"cardid":"C10001","cardremark":"","peercardid":"C10002","remark":"","source":3})"}},
         [](const tagOrgParam& p) { EXPECT_EQ(p.resultCode, 1); },
         0},
        {"ExchangeCard exchanges the own card for the peer's",
         OrgOps::ExchangeCard,
         texts("C10002", "C10001"),
         {},
         {{"excard", R"({"cardid":"C10001","cardremark":"","peercardid":"C10002"})"}},
         [](const tagOrgParam& p) { EXPECT_EQ(p.resultCode, 1); },
         0},
        {"EnumClientCards cards of a client folder",
         OrgOps::EnumClientCards,
         request(
             tagEnumclientcardParam{.companyid = "CO1", .pclientid = "K1", .flag = 1, .pageno = 1, .countperpage = 1}),
         {},
         {{"enumclientcard", R"({"companyid":"CO1","countperpage":1,"flag":1,"like":"","pageno":1,"pclientid":"K1"})"}},
         [](const tagOrgParam& p) {
             EXPECT_EQ(p.value, 2) << "the total of every page";
             EXPECT_EQ(OrgResultOf<FacadeList<tagEnumclientcardParam>>(p)->size(), 1u);
         },
         0},
        {"EnumClients client folders below the top",
         OrgOps::EnumClients,
         request(tagEnumclientcardParam{.companyid = "CO1"}),
         {},
         {{"enumclient", R"({"companyid":"CO1"})"}},
         [](const tagOrgParam& p) {
             EXPECT_EQ(
                 IdsOf(OrgResultOf<FacadeList<tagEnumclientcardParam>>(p), [](const auto& c) { return c.clientid; }),
                 QStringList{"K1"});
         },
         0},
        {"AddCardsToPool cards into the pool, one held already",
         OrgOps::AddCardsToPool,
         request(tagAddcardtopubParam{
             .companyid = "CO1", .clientid = "K1", .cardids = {"C900", "C777"}, .departid = "DP1"}),
         {},
         {{"addcardtocompany", R"({"cardids":["C900","C777"],"clientid":"K1","companyid":"CO1","departid":"DP1"})"}},
         [](const tagOrgParam& p) {
             EXPECT_EQ(p.resultCode, 0);
             EXPECT_EQ(IdsOf(OrgResultOf<FacadeList<tagSamecardsParam>>(p), [](const auto& c) { return c.scardid; }),
                       QStringList{"PC1"});
         },
         0},
        {"AddCardsToPool keeps the service's refusal",
         OrgOps::AddCardsToPool,
         request(tagAddcardtopubParam{.companyid = "CO9", .cardids = {"C1"}}),
         {},
         {{"addcardtocompany", R"({"cardids":["C1"],"companyid":"CO9","departid":""})"}},
         [](const tagOrgParam& p) { EXPECT_EQ(p.resultCode, -2501); },
         -2501},
        {"UniteCards unites pool cards",
         OrgOps::UniteCards,
         request(tagUnitecompanycardParam{.companyid = "CO1", .tocardid = "PC1", .fromcardids = {"PC2"}}),
         {},
         {{"unitecompanycard", R"({"companyid":"CO1","fromcardids":["PC2"],"tocardid":"PC1"})"}},
         [](const tagOrgParam& p) { EXPECT_EQ(p.resultCode, 1); },
         0},
        {"EnumCompanyGroups a company's discussion groups",
         OrgOps::EnumCompanyGroups,
         texts("", "CO1"),
         {},
         {{"enumcompanygroup", R"({"companyid":"CO1"})"}},
         [](const tagOrgParam& p) {
             EXPECT_EQ(IdsOf(OrgResultOf<FacadeList<tagEnumGroupParam>>(p), [](const auto& g) { return g.groupid; }),
                       (QStringList{"CG1", "CG3"}));
         },
         0},
        {"CreateCompanyGroup a new discussion group",
         OrgOps::CreateCompanyGroup,
         request(
             tagCreateCompanygroupParam{.groupname = "新组", .groupremark = "r", .grouplogo = "L", .companyid = "CO1"}),
         {},
         {{"createcompanygroup", R"({"companyid":"CO1","grouplogo":"L","groupname":"新组","groupremark":"r"})"}},
         [](const tagOrgParam& p) {
             const auto& g = OrgResultOf<std::unique_ptr<tagCreateCompanygroupParam>>(p);
             ASSERT_TRUE(g);
             EXPECT_FALSE(g->groupid.isEmpty());
         },
         0},
        {"AddGroupMembers members in, one there already",
         OrgOps::AddGroupMembers,
         request(tagAddGroupMemberParam{"CO1", "CG1", {{"P5", 0}, {"P3", 1}}}),
         {},
         {{"addgroupmember",
           R"({"companyid":"CO1","groupid":"CG1","ids":[{"generalid":"P5","type":0},{"generalid":"P3","type":1}]})"}},
         [](const tagOrgParam& p) { EXPECT_EQ(p.resultCode, 1); },
         -2318},
        {"DefaultCard the default card",
         OrgOps::DefaultCard,
         nullptr,
         {},
         {{"getdefaultcard", "{}"}},
         [](const tagOrgParam& p) {
             const auto& card = OrgResultOf<std::unique_ptr<tagEnumcard_sParam>>(p);
             ASSERT_TRUE(card);
             EXPECT_EQ(card->cardid, "C10001");
         },
         0},
    };
    RunCases(cases);
}

TEST_F(OrgOpsTest, AnOperationWithoutItsRequestReportsAndRunsNothing)
{
    const auto unfilled = [](const tagOrgParam& p) { EXPECT_TRUE(std::holds_alternative<std::monostate>(p.result)); };
    const std::vector<OrgCase> cases = {
        {"DownClientCard without its request", OrgOps::DownClientCard, nullptr, {}, {}, unfilled, kUntouched},
        {"UniteCards with another operation's request",
         OrgOps::UniteCards,
         [](tagOrgParam& p) { p.request = tagAddcardtopubParam{.companyid = "CO1"}; },
         {},
         {},
         unfilled,
         kUntouched},
    };
    RunCases(cases);

    ClearRequests();
    const Operation withoutRecord = OrgOps::EnumMyCompanies(nullptr);
    withoutRecord->SetReplyWindow(box.Id());
    RunReported(withoutRecord);
    ExpectRequests({});
}

// The web bridge's way: hand the record over, start, forget the thread.
void StartFromBridge(const QString& cardid, int flag, std::weak_ptr<TThreadBase>& watch)
{
    auto record = std::make_unique<tagSetCardPublicParam>();
    record->cardid = cardid;
    record->flag = flag;
    auto thread = OrgOps::SetCardPublic(std::move(record));
    watch = thread;
    EXPECT_EQ(thread->ReplyWindow(), 0u);
    thread->Resume();
}

TEST_F(OrgOpsTest, CardVisibilityRetriesOnlyMissingAnswersAtMostFourTimes)
{
    struct Row {
        const char* name;
        int unanswered;
        QByteArray refusal;  // scripted answer after the unanswered calls; empty: the service's own
        int calls;
        int lastResult;
    };
    // The service answers as soon as the scripted failures are used up, so a fifth try would
    // be seen.
    const Row rows[] = {
        {"answered at once", 0, {}, 1, 0},
        {"two calls without an answer", 2, {}, 3, 0},
        {"four calls without an answer", 4, {}, 4, kResultRequestFailed},
        {"a refusal is final", 0, R"({"returnCode":-1504})", 1, -1504},
        {"a refusal after a missing answer", 1, R"({"returnCode":-1504})", 2, -1504},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearRequests();
        if (row.unanswered > 0)
            ScriptFailedRequest("setcardpublic", row.unanswered);
        if (!row.refusal.isEmpty())
            standin.Script("setcardpublic", row.refusal);
        LastMethodResult = kUntouched;
        std::weak_ptr<TThreadBase> watch;
        StartFromBridge("C10001", 1, watch);
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.expired(); }, 20000)) << "the thread ends and frees itself";
        ExpectRequests(
            std::vector<ExpectedRequest>(size_t(row.calls), {"setcardpublic", R"({"cardid":"C10001","flag":1})"}));
        EXPECT_EQ(LastMethodResult, row.lastResult);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(box.seen.empty()) << "no window was attached, so none hears of it";
    }
}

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
