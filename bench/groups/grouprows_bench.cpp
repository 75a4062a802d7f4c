// The groups area's places that make rows from outside data, each fed 10, 1,000 and 10,000:
// the groups page's tree of the user's groups, a member page of a group, a group's resources,
// the results of a group search, the cards offered to show in a group and the join requests. The
// service is a fake transport that answers at once. Goals and figures as `bench/common/rowplaces.h`
// says.
#include "bench/common/benchmain.h"
#include "bench/common/rowplaces.h"
#include "card/cardfonts.h"
#include "groups/grpcard/grpcardlistmodel.h"
#include "groups/grpcard/setgrpcard.h"
#include "groups/join/grouprequestdeal.h"
#include "groups/join/groupsearch.h"
#include "groups/join/groupsearchmodel.h"
#include "groups/page/fmgroup.h"
#include "groups/page/groupentry.h"
#include "groups/page/memberlistmodel.h"
#include "groups/resources/groupresdatum.h"
#include "groups/resources/resourcelistmodel.h"
#include "tests/common/fakehttptransport.h"

#include <QApplication>
#include <QTreeWidget>

#include <memory>

namespace {

QByteArray Listed(const QByteArray& key, int count, const std::function<QString(int)>& item)
{
    QByteArray items;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            items += ',';
        items += item(i).toUtf8();
    }
    return R"({"returnCode":0,"returnValue":{"tcount":)" + QByteArray::number(count) + ",\"" + key + "\":[" + items
        + "]}}";
}

QString GroupJson(int i)
{
    return QStringLiteral(R"({"groupid":"G%1","groupname":"第%1个讨论群","memlevel":%2,"grouptype":0,"status":1})")
        .arg(i)
        .arg(i % 3 == 2 ? 10 : 0);
}

// The groups page and the service it reads: `groups` groups, each with `members` members.
struct GroupPage {
    GroupPage(int groups, int members)
    {
        const QByteArray groupList = Listed("groups", groups, GroupJson);
        const QByteArray memberList = Listed("members", members, [](int i) {
            return QStringLiteral(R"({"id":"U%1","101":"成员%1","102":"某公司","type":0,"memlevel":0,"userid":"U%1",)"
                                  R"("cardid":"C%1","status":1})")
                .arg(i);
        });
        http.SetHandler([groupList, memberList](const testsupport::FakeHttpTransport::Call& call) {
            if (call.path.contains(QStringLiteral("enumgroupmember")))
                return testsupport::FakeHttpTransport::Reply{200, memberList};
            if (call.path.contains(QStringLiteral("enumgroup")))
                return testsupport::FakeHttpTransport::Reply{200, groupList};
            return testsupport::FakeHttpTransport::Reply{200, R"({"returnCode":-1})"};
        });
        page = std::make_unique<TfmGroup>();
        page->resize(851, 494);
        page->show();
        // The page reads its tree once it is up, from a timer: that first read is over once the
        // event loop comes back from the call it made.
        while (http.Calls().isEmpty())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    testsupport::FakeHttpTransport http;
    std::unique_ptr<TfmGroup> page;
};

int GroupRows(const TfmGroup& page)
{
    int rows = 0;
    for (int i = 0; i < page.Tree()->topLevelItemCount(); ++i)
        rows += page.Tree()->topLevelItem(i)->childCount();
    return rows;
}

void RegisterGroupTree()
{
    benchrows::RegisterPlace("GroupTree", [](int count) {
        auto shown = std::make_shared<GroupPage>(count, 1);
        TfmGroup& page = *shown->page;
        return benchrows::Open{[&page] { page.LoadGroupTree(TPendingRequests::Skip); },
                               [&page, count] { return GroupRows(page) == count; }, shown};
    });
}

void RegisterGroupMembers()
{
    benchrows::RegisterPlace("GroupMembers", [](int count) {
        auto shown = std::make_shared<GroupPage>(1, count);
        TfmGroup& page = *shown->page;
        return benchrows::Open{[&page] { page.Tree()->setCurrentItem(page.JoinedRoot()->child(0)); },
                               [&page, count] { return page.Members()->Count() == count; }, shown};
    });
}

void RegisterGroupResources()
{
    benchrows::RegisterPlace("GroupResources", [](int count) {
        auto frame = std::make_shared<TfmGroupResdatum>();
        frame->resize(600, 480);
        frame->show();
        auto rows = std::make_shared<std::vector<tagGroupEnumResourceParam>>(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            (*rows)[std::size_t(i)].datumid = QStringLiteral("R%1").arg(i);
            (*rows)[std::size_t(i)].title = QStringLiteral("第%1份季度通知").arg(i);
            (*rows)[std::size_t(i)].sendname = QStringLiteral("演示用户");
        }
        TfmGroupResdatum* list = frame.get();
        // The page comes in as the reply's records, moved: the list copies none of them.
        return benchrows::Open{[list, rows] { list->Rows()->SetRows(std::move(*rows)); },
                               [list, count] { return list->Rows()->rowCount() == count; }, frame};
    });
}

// A window of the groups area made while a service that refuses every call is installed, so
// that what it reads by itself when it is made asks nobody; the rows are then handed to it.
template <class Window>
struct Quiet {
    Quiet()
    {
        http.SetHandler([](const testsupport::FakeHttpTransport::Call&) {
            return testsupport::FakeHttpTransport::Reply{200, R"({"returnCode":-1})"};
        });
        window.resize(700, 520);
        window.show();
    }
    testsupport::FakeHttpTransport http;
    Window window;
};

void RegisterGroupSearch()
{
    benchrows::RegisterPlace("GroupSearchResults", [](int count) {
        auto shown = std::make_shared<Quiet<TfrmGroupSearch>>();
        TfrmGroupSearch& search = shown->window;
        return benchrows::Open{[&search, count] {
                                   std::vector<std::unique_ptr<tagSearchGroupParam>> rows;
                                   for (int i = 0; i < count; ++i) {
                                       auto g = std::make_unique<tagSearchGroupParam>();
                                       g->groupid = QStringLiteral("G%1").arg(i);
                                       g->groupno = QString::number(800000 + i);
                                       g->groupname = QStringLiteral("第%1个讨论群").arg(i);
                                       rows.push_back(std::move(g));
                                   }
                                   search.Model()->SetRows(std::move(rows));
                               },
                               [&search, count] { return search.Model()->rowCount() == count; }, shown};
    });
}

void RegisterGroupCards()
{
    benchrows::RegisterPlace("GroupCardChoices", [](int count) {
        auto shown = std::make_shared<Quiet<TfmSetGrpCard>>();
        shown->window.LoadTimer()->stop();  // its own read would empty the list the open fills
        TfmSetGrpCard& frame = shown->window;
        return benchrows::Open{[&frame, count] {
                                   std::vector<tagEnumcard_sParam> cards(static_cast<std::size_t>(count));
                                   for (int i = 0; i < count; ++i) {
                                       cards[std::size_t(i)].cardid = QStringLiteral("M%1").arg(i);
                                       cards[std::size_t(i)].alias = QStringLiteral("第%1张名片").arg(i);
                                   }
                                   frame.Cards()->Reset(std::move(cards));
                               },
                               [&frame, count] { return frame.Cards()->rowCount() == count; }, shown};
    });
}

void RegisterJoinRequests()
{
    benchrows::RegisterPlace("JoinRequests", [](int count) {
        auto shown = std::make_shared<Quiet<TfmGroupRequestDeal>>();
        TfmGroupRequestDeal& frame = shown->window;
        QList<tagEnumApplyParam> requests;
        requests.reserve(count);
        for (int i = 0; i < count; ++i) {
            tagEnumApplyParam r;
            r.authid = QStringLiteral("A%1").arg(i);
            r.peerid = QStringLiteral("P%1").arg(i);
            r.peer101 = QStringLiteral("申请人%1").arg(i);
            r.peer102 = QStringLiteral("某公司");
            r.groupid = QStringLiteral("G%1").arg(i % 50);
            r.groupname = QStringLiteral("第%1个讨论群").arg(i % 50);
            r.remark = QStringLiteral("你好，我想加入");
            requests.append(r);
        }
        return benchrows::Open{[&frame, requests] { frame.SetRequests(requests, TJoinRequestMode::Application); },
                               [&frame, count] { return int(frame.Requests().size()) == count; }, shown};
    });
}

void Prepare()
{
    InstallCardFontSubstitutes();
    RegisterGroupTree();
    RegisterGroupMembers();
    RegisterGroupResources();
    RegisterGroupSearch();
    RegisterGroupCards();
    RegisterJoinRequests();
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
