// The company area's places that make rows from outside data, each fed 10, 1,000 and 10,000:
// a department level of the directory's tree, a page of the document list, the company's
// notices and shares, the client pool's folder picker and its cards, the company page's
// discussion groups, and the members of a discussion group and of a fixed group. The service,
// where one is asked, is a fake transport that answers at once. Goals and figures as
// `bench/common/rowplaces.h` says.
#include "bench/common/benchmain.h"
#include "bench/common/rowplaces.h"
#include "card/cardfonts.h"
#include "chat/sysmsg/documentstatus.h"
#include "company/addmember.h"
#include "company/clientpool/clientnode.h"
#include "company/clientpool/clientnodemodel.h"
#include "company/clientpool/compubcard.h"
#include "company/clientpool/movefolder.h"
#include "company/companyops.h"
#include "company/companyrows.h"
#include "company/documents/comdocrows.h"
#include "company/documents/fmcomdocviewpanel.h"
#include "company/fmcompany.h"
#include "company/fmdeptcardview.h"
#include "company/fmfixgrpcardview.h"
#include "company/fmorganization.h"
#include "company/resources/resourcelistcore.h"
#include "core/base/timeutil.h"
#include "tests/common/fakehttptransport.h"

#include <QListWidget>
#include <QTreeWidget>

#include <memory>

namespace {

void RegisterDirectoryLevel()
{
    // The callback runs setup for one size and returns an Open of three parts: the action that
    // fills the rows, the check that all of them arrived, and a shared pointer. Whatever is built
    // before the return is not part of the action. The other places in this file follow the same
    // shape.
    benchrows::RegisterPlace("DirectoryLevel", [](int count) {
        auto frame = std::make_shared<TfmOrganization>();
        frame->resize(847, 600);
        frame->show();
        std::vector<tagEnumDepartMemberParam> members(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            members[std::size_t(i)].generalid = QStringLiteral("P%1").arg(i);
            members[std::size_t(i)].name = QStringLiteral("欧阳明远%1").arg(i);
            members[std::size_t(i)].status = 1;
        }
        // The level holds its nodes through unique pointers, so a lambda that captured it by value
        // could not be copied. Behind a shared pointer the lambda can be copied freely, and the
        // nodes live as long as some copy of the action does.
        auto level = std::make_shared<TOrgLevel>(MakeMemberLevel<TOrgNode>(std::move(members)));
        TfmOrganization* shown = frame.get();
        // Both lambdas hold only the raw pointer; the shared frame in the third part is what keeps
        // the window alive for them. The null parent makes the nodes top-level items, which is why
        // the check counts those.
        return benchrows::Open{[shown, level] { shown->BuildNodes(nullptr, *level); },
                               [shown, count] { return shown->OrgTree()->topLevelItemCount() == count; }, frame};
    });
}

void RegisterDocumentList()
{
    benchrows::RegisterPlace("DocumentList", [](int count) {
        auto frame = std::make_shared<TfmComdocViewPanel>();
        frame->resize(1000, 640);
        frame->show();
        // The rows are finished here, dates and status texts included, so the action measures
        // handing them to the model and not the making of their texts.
        auto rows = std::make_shared<std::vector<TComdocRow>>();
        rows->reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            auto doc = std::make_shared<tagEnumcompanydocResults>();
            doc->docid = QStringLiteral("DOC%1").arg(i);
            // The status cycles through 0, 1, 2 and 3, so neighbouring rows differ in status text
            // and colour.
            doc->status = i % 4;
            doc->upload101 = QStringLiteral("第%1位同事").arg(i);
            doc->doctypename = QStringLiteral("报销单");
            doc->remark = QStringLiteral("第%1次出差的费用").arg(i);
            // The widening to 64 bits must come before the multiplication: the steps pass the
            // range of a 32-bit int at row 597 (597 * 3,600,000 = 2,149,200,000), well inside the
            // 10,000 rows asked for.
            doc->uploaddate = 1'700'000'000'000 + std::int64_t(i) * 3'600'000;
            TComdocRow row;
            // The row shares the document, so copying a row copies a pointer and not the
            // document's strings.
            row.doc = doc;
            row.dateText = LongTimeText(doc->uploaddate);
            row.statusText = DocumentStatusText(doc->status, DocumentStatusPlace::StartedList);
            row.statusColour = DocumentStatusColour(doc->status, DocumentStatusPlace::StartedList);
            rows->push_back(std::move(row));
        }
        TfmComdocViewPanel* shown = frame.get();
        // The rows are passed without a move, so the prepared set stays whole and the action could
        // be run again with the same data.
        return benchrows::Open{[shown, rows] { shown->Model()->SetRows(*rows); },
                               [shown, count] { return shown->Model()->Count() == count; }, frame};
    });
}

void RegisterCompanyResources()
{
    benchrows::RegisterPlace("CompanyResources", [](int count) {
        auto list = std::make_shared<TResourceListCore>(TResourceListLayout::Frame(), nullptr);
        list->resize(700, 480);
        list->show();
        auto rows = std::make_shared<std::vector<tagGroupEnumResourceParam>>(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            (*rows)[std::size_t(i)].datumid = QStringLiteral("R%1").arg(i);
            (*rows)[std::size_t(i)].title = QStringLiteral("第%1份公司通知").arg(i);
            (*rows)[std::size_t(i)].uploaddate = 1'700'000'000'000 + std::int64_t(i) * 60'000;
        }
        TResourceListCore* shown = list.get();
        // The tree is looked up among the list's child widgets each time the check runs, so the
        // check needs a QTreeWidget below the list and takes the first one found.
        return benchrows::Open{
            [shown, rows, count] { shown->FillList(*rows, 1, count); },
            [shown, count] { return shown->findChild<QTreeWidget*>()->topLevelItemCount() == count; }, list};
    });
}

// The picker and the service that answers its folder list.
struct PickerOpen {
    // Members are destroyed in reverse order, so the dialog goes first and the transport is still
    // there while it closes.
    testsupport::FakeHttpTransport http;
    // A pointer, because the dialog may be made only after the transport has its handler; a plain
    // member would be built before the handler could be set.
    std::unique_ptr<TfrmMovefolder> dialog;
};

void RegisterClientFolderPicker()
{
    benchrows::RegisterPlace("ClientFolderPicker", [](int count) {
        auto shown = std::make_shared<PickerOpen>();
        QByteArray items;
        for (int i = 0; i < count; ++i) {
            // The comma goes before each entry but the first, so the array has no trailing comma,
            // which JSON forbids.
            if (i > 0)
                items += ',';
            // The first arg fills both places marked %1, the second fills %2. Entry 7 thus gets
            // the id K7, a name with 7 in it and a subcount of 7 % 5 = 2.
            items += QStringLiteral(R"({"clientid":"K%1","clientname":"第%1个客户","type":0,"subcount":%2})")
                         .arg(i)
                         .arg(i % 5)
                         .toUtf8();
        }
        // The stated total is the true length of the array, so the reply does not promise further
        // entries that would never come.
        const QByteArray reply = R"({"returnCode":0,"returnValue":{"tcount":)" + QByteArray::number(count)
            + R"(,"clients":[)" + items + "]}}";
        // The handler keeps its own copy of the reply, since it is called after this function has
        // returned. It gives that same reply to every call, whatever was asked.
        shown->http.SetHandler([reply](const testsupport::FakeHttpTransport::Call&) {
            return testsupport::FakeHttpTransport::Reply{200, reply};
        });
        shown->dialog = std::make_unique<TfrmMovefolder>(nullptr, QStringLiteral("CO1"));
        // Stopped before the event loop can fire it, so that the rows come from the refresh click
        // in the action and not from the timer.
        shown->dialog->Picker()->ResetTimer()->stop();
        shown->dialog->show();
        TfmMovefolder* picker = shown->dialog->Picker();
        // The click takes the user's path, so the action covers the request, the reading of the
        // JSON reply and the filling of the model.
        return benchrows::Open{[picker] { picker->RefreshButton()->click(); },
                               [picker, count] { return picker->Model()->Count() == count; }, shown};
    });
}

// A window of the company area made while a service that refuses every call is installed, so
// that what it reads by itself when it is made asks nobody; the rows are then handed to it.
template <class Window>
struct Quiet {
    // Both members already exist when this body runs. The refusing handler is therefore in place
    // before the window is shown, and a place that needs real answers sets its own handler
    // afterwards.
    Quiet()
    {
        http.SetHandler([](const testsupport::FakeHttpTransport::Call&) {
            // The HTTP status is a success and the refusal is in the body's returnCode, so a
            // caller sees a service that answered and said no, not a broken connection.
            return testsupport::FakeHttpTransport::Reply{200, R"({"returnCode":-1})"};
        });
        window.resize(984, 560);
        window.show();
    }
    // Declared before the window so that it is built first and destroyed last: the window has the
    // fake transport for its whole life.
    testsupport::FakeHttpTransport http;
    Window window;
};

void RegisterClientPoolCards()
{
    // The nodes belong to whoever hands them to the list, and outlive it.
    struct PoolOpen {
        // Must stay above the pool: members are destroyed in reverse order, so the window goes
        // before the nodes its rows point to.
        std::vector<std::unique_ptr<TClientNode>> nodes;
        Quiet<Tfmcompubcard> pool;
    };
    benchrows::RegisterPlace("ClientPoolCards", [](int count) {
        auto shown = std::make_shared<PoolOpen>();
        std::vector<TClientNode*> list;
        for (int i = 0; i < count; ++i) {
            tagEnumclientcardParam e;
            e.clientid = QStringLiteral("K%1").arg(i);
            e.clientname = QStringLiteral("第%1位客户").arg(i);
            e.company102 = QStringLiteral("某公司");
            shown->nodes.push_back(std::make_unique<TClientNode>(e));
            // The list borrows plain pointers. They stay valid while the vector of owners grows,
            // because growth moves the unique pointers and not the nodes they own.
            list.push_back(shown->nodes.back().get());
        }
        Tfmcompubcard& pool = shown->pool.window;
        // The pool is captured by reference and lives inside the shared object, so the third part
        // of the Open has to be kept as long as either lambda may run.
        return benchrows::Open{[&pool, list, count] { pool.FillList(list, 1, count); },
                               [&pool, count] { return pool.Model()->Count() == count; }, shown};
    });
}

void RegisterCompanyGroups()
{
    benchrows::RegisterPlace("CompanyGroups", [](int count) {
        auto shown = std::make_shared<Quiet<TfmCompany>>();
        shown->window.FirstLoadTimer()->stop();  // its own read would refill the rows the open adds to
        TfmCompany& page = shown->window;
        // The model may already have rows, and the action appends to them, so the check compares
        // with this starting number. It holds after exactly one append: a second run on the same
        // window would give before + 2 * count.
        const int before = page.Model()->rowCount();
        return benchrows::Open{[&page, count] {
                                   // The rows are built inside the action because Append takes
                                   // them by move, which leaves nothing to hand over a second
                                   // time. Their making is thus part of what the action does.
                                   std::vector<TCompanyRow> rows(static_cast<std::size_t>(count));
                                   for (int i = 0; i < count; ++i) {
                                       rows[std::size_t(i)].kind = 13;
                                       rows[std::size_t(i)].companyId = QStringLiteral("CO1");
                                       rows[std::size_t(i)].itemId = QStringLiteral("G%1").arg(i);
                                       rows[std::size_t(i)].caption = QStringLiteral("第%1个讨论群").arg(i);
                                   }
                                   page.Model()->Append(std::move(rows));
                               },
                               [&page, before, count] { return page.Model()->rowCount() == before + count; }, shown};
    });
}

// The members' list of a reply of "enumgroupmember" or "enumfixgroupmember": one in ten a
// department, the rest people.
QByteArray MemberReply(int count, const QString& company)
{
    QByteArray members;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            members += ',';
        // Entries 9, 19, 29 and so on are departments, so 10 entries hold one department and 1,000
        // hold 100.
        const bool department = i % 10 == 9;
        // Each arg fills the lowest marker still left, so the order of the calls must follow the
        // numbers: id, name, company, type. The inner arg calls finish their own text first and
        // leave no marker behind.
        members += QStringLiteral(R"({"id":"M%1","101":"%2","102":"%3","type":%4,"status":1,"groupid":"CG1"})")
                       .arg(i)
                       .arg(department ? QStringLiteral("第%1部门").arg(i) : QStringLiteral("欧阳明远%1").arg(i))
                       .arg(company)
                       .arg(department ? 1 : 0)
                       .toUtf8();
    }
    return R"({"returnCode":0,"returnValue":{"tcount":)" + QByteArray::number(count) + R"(,"members":[)" + members
        + "]}}";
}

// A page the service sends is the page it chose to send: the view asks for 30 members, and
// lists all that came.
void RegisterDiscussionGroupMembers()
{
    benchrows::RegisterPlace("DiscussionGroupMembers", [](int count) {
        auto shown = std::make_shared<Quiet<TfmDeptCardView>>();
        const QByteArray reply = MemberReply(count, QString());
        // Replaces the refusing handler that Quiet installed. From here on any call gets the
        // member list, whatever its path.
        shown->http.SetHandler([reply](const testsupport::FakeHttpTransport::Call&) {
            return testsupport::FakeHttpTransport::Reply{200, reply};
        });
        tagEnumGroupParam group;
        group.groupid = QStringLiteral("CG1");
        group.groupname = QStringLiteral("讨论群");
        TfmDeptCardView& view = shown->window;
        // The group is captured by value, as the local one is gone by the time the action runs.
        return benchrows::Open{[&view, group] { view.ShowGroupMembers(group, QStringLiteral("CO1")); },
                               [&view, count] { return view.Model()->Count() == count; }, shown};
    });
}

void RegisterFixedGroupMembers()
{
    benchrows::RegisterPlace("FixedGroupMembers", [](int count) {
        auto shown = std::make_shared<Quiet<TfmFixgrpCardView>>();
        // Unlike the discussion group's reply, this one gives each member a company name, so the
        // rows have that text to show as well.
        const QByteArray reply = MemberReply(count, QStringLiteral("演示公司"));
        shown->http.SetHandler([reply](const testsupport::FakeHttpTransport::Call&) {
            return testsupport::FakeHttpTransport::Reply{200, reply};
        });
        const tagComFixgroupParam group{QStringLiteral("FG112"), 112, 0, QStringLiteral("CO1")};
        TfmFixgrpCardView& view = shown->window;
        return benchrows::Open{[&view, group] { view.ShowFixedGroup(group, QStringLiteral("CO1")); },
                               [&view, count] { return view.Model()->Count() == count; }, shown};
    });
}

}  // namespace

// The company member picker opened on a department of `count` entries: one in ten a
// sub-department (a branch of the tree), the rest people (rows with a tick).
void RegisterMemberPicker()
{
    struct PickerShown {
        // Declared before the picker, so the transport is there while the picker is built and
        // until it is destroyed.
        testsupport::FakeHttpTransport http;
        TfrmAddMember picker{nullptr, QStringLiteral("D0"), QStringLiteral("某公司")};
    };
    benchrows::RegisterPlace("CompanyMemberPicker", [](int count) {
        auto shown = std::make_shared<PickerShown>();
        shown->http.SetHandler([](const testsupport::FakeHttpTransport::Call&) {
            return testsupport::FakeHttpTransport::Reply{200, R"({"returnCode":-1})"};
        });
        TfrmAddMember::Level level(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            tagEnumDepartMemberParam& m = level[std::size_t(i)];
            m.type = i % 10 == 9 ? 1 : 0;
            m.status = 1;
            m.generalid = QStringLiteral("E%1").arg(i);
            m.userid = QStringLiteral("U%1").arg(i);
            m.name = m.type == 1 ? QStringLiteral("第%1部门").arg(i) : QStringLiteral("成员%1").arg(i);
        }
        TfrmAddMember& picker = shown->picker;
        // Stopped so that the root is loaded by the action alone; a load from the timer could fill
        // the lists before it.
        picker.LoadTimer().stop();
        // Levels come from this function and not from the service. The id D0, the one the picker
        // was made with, gets the full level; any other id gets an empty level, which is a
        // successful answer with no members and not a missing one. The lambda owns its copy of the
        // level.
        picker.SetLevelFetch([level](const QString& id) -> std::optional<TfrmAddMember::Level> {
            return id == QStringLiteral("D0") ? level : TfrmAddMember::Level{};
        });
        picker.show();
        // Whole division gives the number of entries whose index ends in 9: 1 for 10 entries, 100
        // for 1,000 and 1,000 for 10,000. It must stay in step with the test that sets the type
        // above.
        const int departments = count / 10;
        return benchrows::Open{[&picker] { picker.LoadRoot(); },
                               [&picker, count, departments] {
                                   // People and sub-departments land in different widgets, so both
                                   // counts are needed: for 1,000 entries, 900 list rows and 100
                                   // branches under the root item. The people are tested first, so
                                   // the root item is not touched while the list is still
                                   // unfilled.
                                   return picker.PeopleList()->count() == count - departments
                                       && picker.DepartmentTree()->topLevelItem(0)->childCount() == departments;
                               },
                               shown};
    });
}

namespace {

void Prepare()
{
    // Comes before the places are registered, so that no window of theirs is made without the font
    // substitutes.
    InstallCardFontSubstitutes();
    RegisterDirectoryLevel();
    RegisterDocumentList();
    RegisterCompanyResources();
    RegisterClientFolderPicker();
    RegisterClientPoolCards();
    RegisterCompanyGroups();
    RegisterMemberPicker();
    RegisterDiscussionGroupMembers();
    RegisterFixedGroupMembers();
}

// This object is built before main runs, too early for widgets, so Prepare is handed over as a
// function and not called here.
const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
