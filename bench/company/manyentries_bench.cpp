// The details that list what a service answer holds, each with 10, 1,000 and 10,000 entries: a
// document's details (its attachments), the document form filled from a document to change, a
// resource's modal detail (its attachments) and the recipient chips of a picked group. Each is
// built, laid out and painted as it opens. Goals: 10,000 entries take at most 10x the time of
// 1,000 (`ratio_to_1000` against `goal_ratio`), and no turn of the window's thread lasts over
// 100 ms (`stall_ms` against `stall_goal_ms`); lower is better. `rss_growth_MB` is what one open
// leaves in memory while its window lives.
#include "bench/common/frametiming.h"
#include "bench/common/residentmemory.h"
#include "card/cardfonts.h"
#include "cards/pickers/userlistview.h"
#include "company/documents/comdocadd.h"
#include "company/documents/comdocdetails.h"
#include "groups/resources/resourcedetail.h"
#include "tests/common/fakehttptransport.h"

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr double kGoalRatio = 10;
constexpr double kStallGoalMs = 100;

// The mean open time of each benchmark and entry count run so far.
std::map<std::string, std::map<int, double>>& OpenMs()
{
    static std::map<std::string, std::map<int, double>> ms;
    return ms;
}

QString EntryName(int i)
{
    return QStringLiteral("第%1号附件 quarterly report.docx").arg(i);
}

QList<tagChatAttachment> Attachments(int count)
{
    QList<tagChatAttachment> files;
    files.reserve(count);
    for (int i = 0; i < count; ++i) {
        tagChatAttachment a;
        a.filename = EntryName(i);
        a.resid = QStringLiteral("R%1").arg(i);
        files.append(a);
    }
    return files;
}

std::shared_ptr<tagEnumcompanydocResults> Document(int attachments)
{
    auto doc = std::make_shared<tagEnumcompanydocResults>();
    doc->docid = QStringLiteral("DOC1");
    doc->doctype = 1;
    doc->doctypename = QStringLiteral("报销单");
    doc->remark = QStringLiteral("出差的费用");
    doc->self = 0;
    doc->status = 1;
    doc->upload101 = QStringLiteral("演示用户");
    doc->companyid = QStringLiteral("CO1");
    doc->attachfiles = Attachments(attachments);
    return doc;
}

// One open of a window: `prepare` makes it (untimed) and hands back the timed open, which is
// followed by its layout and first paint; `check` then tells whether all entries are there.
struct Open {
    std::function<void()> open;
    std::function<bool()> check;
    std::shared_ptr<void> keep;  // the window, alive until the open is measured
};

void RunOpens(benchmark::State& state, const std::string& name, const std::function<Open(int)>& prepare)
{
    const int entries = int(state.range(0));
    double total = 0;
    double stall = 0;
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double rssBefore = benchmemory::ResidentMb();
        Open open = prepare(entries);
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        stall = std::max(stall, benchframe::LongestStallMs([&] {
                             open.open();
                             for (int turn = 0; turn < 3; ++turn)
                                 QApplication::processEvents();
                         }));
        total += benchframe::MsSince(start);

        state.PauseTiming();
        if (!open.check())
            state.SkipWithError("the entries were not all there");
        growth = std::max(growth, benchmemory::ResidentMb() - rssBefore);
        open = {};
        QApplication::processEvents();
        state.ResumeTiming();
    }
    const double ms = total / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    OpenMs()[name][entries] = ms;
    state.counters["ms"] = ms;
    state.counters["stall_ms"] = stall;
    state.counters["stall_goal_ms"] = kStallGoalMs;
    state.counters["stall_ratio_to_goal"] = stall / kStallGoalMs;
    state.counters["rss_growth_MB"] = growth;
    const auto thousand = OpenMs()[name].find(1000);
    if (entries == 10000 && thousand != OpenMs()[name].end() && thousand->second > 0) {
        state.counters["ratio_to_1000"] = ms / thousand->second;
        state.counters["goal_ratio"] = kGoalRatio;
    }
}

void BM_DocumentDetails(benchmark::State& state)
{
    RunOpens(state, "DocumentDetails", [](int entries) {
        auto frame = std::make_shared<TfmComdocDetails>();
        frame->resize(576, 560);
        frame->show();
        auto doc = Document(entries);
        TfmComdocDetails* shown = frame.get();
        return Open{[shown, doc] { shown->ShowDoc(doc); },
                    [shown, entries] { return shown->Document()->attachfiles.size() == entries; }, frame};
    });
}

void BM_DocumentForm(benchmark::State& state)
{
    static testsupport::FakeHttpTransport http;
    http.SetHandler([](const testsupport::FakeHttpTransport::Call&) {
        return testsupport::FakeHttpTransport::Reply{
            200,
            R"({"returnCode":0,"returnValue":{"doctypes":[{"name":"报销单","doctype":1,"tempdata":""}],"tcount":1}})"};
    });
    RunOpens(state, "DocumentForm", [](int entries) {
        auto frame = std::make_shared<TfmComdocAdd>(nullptr, DocumentEdit::Change, QStringLiteral("演示公司"),
                                                    QStringLiteral("CO1"));
        frame->show();
        auto doc = Document(entries);
        TfmComdocAdd* shown = frame.get();
        return Open{[shown, doc] { shown->SetDoc(*doc); },
                    [shown, entries] { return int(shown->Rows().size()) == entries; }, frame};
    });
}

// The dialog keeps a reference to its record: the record lives beside it and goes after it.
struct ResourceOpen {
    tagGroupGetResourceInfoParam detail;
    std::unique_ptr<TfrmResourceDetail> dialog;
};

void BM_ResourceDetail(benchmark::State& state)
{
    RunOpens(state, "ResourceDetail", [](int entries) {
        auto shown = std::make_shared<ResourceOpen>();
        shown->detail.title = QStringLiteral("季度通知");
        shown->detail.remark = QStringLiteral("正文");
        QList<tagGroupFileInfoParam> files;
        files.reserve(entries);
        for (int i = 0; i < entries; ++i)
            files.append({QStringLiteral("F%1").arg(i), EntryName(i)});
        shown->detail.attachfiles = files;
        ResourceOpen* open = shown.get();
        return Open{[open] {
                        open->dialog = std::make_unique<TfrmResourceDetail>(nullptr, open->detail);
                        open->dialog->show();
                    },
                    [open, entries] { return open->dialog->AttachmentList()->topLevelItemCount() == entries; }, shown};
    });
}

void BM_RecipientChips(benchmark::State& state)
{
    RunOpens(state, "RecipientChips", [](int entries) {
        auto view = std::make_shared<TfmUserListView>();
        view->resize(560, 200);
        view->Columns = 3;
        view->show();
        auto lines = std::make_shared<QStringList>();
        lines->reserve(entries);
        for (int i = 0; i < entries; ++i)
            lines->append(QStringLiteral("U%1=第%1位同事").arg(i));
        TfmUserListView* shown = view.get();
        return Open{[shown, lines] { shown->AddUsers(*lines); },
                    [shown, entries] { return shown->ChipCount() == entries; }, view};
    });
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallCardFontSubstitutes();
    const std::pair<const char*, void (*)(benchmark::State&)> benches[] = {
        {"DocumentDetails", BM_DocumentDetails},
        {"DocumentForm", BM_DocumentForm},
        {"ResourceDetail", BM_ResourceDetail},
        {"RecipientChips", BM_RecipientChips},
    };
    for (const auto& [name, run] : benches)
        benchmark::RegisterBenchmark(name, run)
            ->Arg(10)
            ->Arg(1000)
            ->Arg(10000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
