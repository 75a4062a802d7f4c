#include "core/base/globals.h"
#include "tests/work/standinfixture.h"
#include "work/facade.h"
#include "work/facades/company.h"
#include "work/facades/folders.h"
#include "work/facades/group.h"
#include "work/facades/groupresource.h"
#include "work/facades/templatedoc.h"

#include <QJsonDocument>

namespace {

// The service acts on a request and then the connection closes before its answer: the
// transport may send again only what the service can take twice.
class DroppedRequest : public StandinFixture {
protected:
    void DropAnswerOfNext(const QString& path) const
    {
        standin.Admin("script", QJsonDocument(QJsonObject{{"path", path}, {"dropafter", true}}));
    }
    int Remarks(const QString& cardId) const
    {
        int total = -1;
        CtrlViewCardRemarknew(&total, 1, 20, cardId, {});
        return total;
    }
};

TEST_F(DroppedRequest, AnAddedRemarkReachesTheServiceOnceAndFailsForTheUserToRetry)
{
    // The fixture's login left a kept-open connection, which the drop closes.
    DropAnswerOfNext("addcardremarknew");
    EXPECT_EQ(CtrlAddcardremarknew("C1", "met at the fair", {}), "");
    EXPECT_EQ(LastMethodResult, kResultOutcomeUnknown) << "the service may have done it";
    EXPECT_EQ(ThreadMethodResult, kResultOutcomeUnknown);
    EXPECT_EQ(Requests("addcardremarknew").size(), 1);
    EXPECT_EQ(Remarks("C1"), 1) << "stored once, however the answer was lost";

    EXPECT_NE(CtrlAddcardremarknew("C1", "second visit", {}), "") << "the user's retry goes through";
    EXPECT_EQ(LastMethodResult, 0);
    EXPECT_EQ(Remarks("C1"), 2);
}

TEST_F(DroppedRequest, AReadIsSentAgainUnaskedAndSucceeds)
{
    ASSERT_NE(CtrlAddcardremarknew("C1", "note", {}), "");
    DropAnswerOfNext("viewcardremarknew");
    EXPECT_EQ(Remarks("C1"), 1);
    EXPECT_EQ(LastMethodResult, 0);
    EXPECT_EQ(Requests("viewcardremarknew").size(), 2);
}

// A change the service must not take twice, cut after the service did it: the caller learns
// that the outcome is unknown (not that the network failed), the service has it once, and the
// list the window reads again shows it once.
TEST_F(DroppedRequest, ACutChangeHasAnUnknownOutcomeAndTheListReadAgainShowsItOnce)
{
    // Some lists come back empty as "none": counted as 0.
    const auto count = [](const auto& list, auto named) {
        return list ? int(std::count_if(list->begin(), list->end(), [&](const auto& item) { return named(*item); }))
                    : 0;
    };
    struct Case {
        const char* path;
        std::function<void()> change;
        std::function<int()> inList;  // how often the list read afterwards shows the change
    } cases[] = {
        {"createfold", [] { CtrlCreatefold("展会"); },
         [&] { return count(CtrlEnumfold(), [](const auto& f) { return f.foldname == "展会"; }); }},
        {"creategroup", [] { CtrlCreateGroup("新项目组", "", 0, 0, 0, "", 0, 0, 0, 0, "C10001"); },
         [&] { return count(CtrlEnumGroup(1, 50), [](const auto& g) { return g.groupname == "新项目组"; }); }},
        {"addgroupmember",
         [] {
             CtrlAddGroupMember("CO1", "CG3", {{"P4", 0}});
         },
         [&] {
             int total = 0;
             return count(CtrlEnumGroupMember(&total, "CG3", 1, 100), [](const auto& m) { return m.id == "P4"; });
         }},
        {"addcompanydoc",
         [] {
             tagAddcompanydocParam doc;
             doc.companyid = "CO1";
             doc.title = "差旅报销";
             doc.doctype = 1;
             CtrlAddcompanydoc(doc);
         },
         [&] {
             tagEnumcompanydocParam mine;
             mine.companyid = "CO1";
             mine.flag = 1;
             mine.pageno = 1;
             mine.countperpage = 100;
             int total = 0;
             return count(CtrlEnumcompanydoc(&total, mine), [](const auto& d) { return d.title == "差旅报销"; });
         }},
        {"addresource", [] { CtrlGroupAddResource("G1", "停电通知", "周六", 10, nullptr); },
         [&] {
             int total = 0;
             return count(CtrlGroupEnumResource(&total, "G1", 10, 1, 100, "", 0, 0),
                          [](const auto& d) { return d.title == "停电通知"; });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(c.inList(), 0) << "the demo data has it already";
        DropAnswerOfNext(c.path);
        c.change();
        EXPECT_EQ(LastMethodResult, kResultOutcomeUnknown);
        EXPECT_EQ(Requests(c.path).size(), 1);
        EXPECT_EQ(c.inList(), 1);
        EXPECT_EQ(Requests(c.path).size(), 1) << "reading the list sent the change again";
    }
}

// A request that never reached the service failed, as before: nothing is unknown about it.
TEST_F(DroppedRequest, AChangeThatNeverLeftHasFailed)
{
    UseUnreachableService();
    EXPECT_EQ(CtrlCreatefold("展会"), "");
    EXPECT_EQ(LastMethodResult, kResultRequestFailed);
}

}  // namespace
