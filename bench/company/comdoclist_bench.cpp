// A company's document list under a user's hand: a page of 15 documents (the page size) and, to
// show the rows do not grow dearer with their number, a list of 2000. A click that selects a row
// and opens the details pane, a mouse move that changes the hot row, and one scroll frame. Goals:
// a click answered within 100 ms, a move (it repaints the hot row) or a scroll frame within a 16
// ms frame; each reports its ratio to the goal (below 1 passes).
#include "bench/common/benchmain.h"
#include "bench/common/frametiming.h"
#include "card/cardfonts.h"
#include "chat/sysmsg/documentstatus.h"
#include "company/documents/comdocrows.h"
#include "company/documents/fmcomdocviewpanel.h"
#include "core/base/timeutil.h"

#include <QApplication>
#include <QListView>

#include <benchmark/benchmark.h>

namespace {

// A list showing `count` documents of every status. Their approval records count as fetched,
// so a selection asks no service.
struct DocPage {
    explicit DocPage(int count)
    {
        std::vector<TComdocRow> rows;
        for (int i = 0; i < count; ++i) {
            auto doc = std::make_shared<tagEnumcompanydocResults>();
            doc->docid = QStringLiteral("DOC%1").arg(i);
            doc->status = i % 4;
            doc->upload101 = QStringLiteral("第%1位同事 A colleague with a long name").arg(i);
            doc->doctypename = QStringLiteral("报销单");
            doc->remark = QStringLiteral("第%1次出差的费用 travel expenses of a long trip").arg(i);
            doc->uploaddate = 1'700'000'000'000 + std::int64_t(i) * 3'600'000;
            TComdocRow row;
            row.doc = doc;
            row.flowsLoaded = true;
            row.dateText = LongTimeText(doc->uploaddate);
            row.statusText = DocumentStatusText(doc->status, DocumentStatusPlace::StartedList);
            row.statusColour = DocumentStatusColour(doc->status, DocumentStatusPlace::StartedList);
            rows.push_back(std::move(row));
        }
        list.resize(1000, 640);
        list.show();
        list.Model()->SetRows(std::move(rows));
        list.DocumentList()->doItemsLayout();
        QApplication::processEvents();
    }
    QPoint RowCentre(int row) const { return list.DocumentList()->visualRect(list.Model()->index(row)).center(); }
    TfmComdocViewPanel list;
};

void BM_ClickRow(benchmark::State& state)
{
    DocPage page(int(state.range(0)));
    QWidget* viewport = page.list.DocumentList()->viewport();
    const QPoint at[2] = {page.RowCentre(2), page.RowCentre(3)};
    benchframe::TimeSteps(state, benchframe::kClickGoalMs, [&](int i) {
        benchframe::Click(viewport, at[i % 2]);
        QApplication::processEvents();
        page.list.repaint();
    });
}

void BM_HoverRow(benchmark::State& state)
{
    DocPage page(int(state.range(0)));
    QWidget* viewport = page.list.DocumentList()->viewport();
    const QPoint over[2] = {page.RowCentre(1), page.RowCentre(4)};
    benchframe::TimeSteps(state, benchframe::kFrameGoalMs, [&](int i) {
        benchframe::SendMouse(viewport, QEvent::MouseMove, over[i % 2]);
        viewport->repaint();
    });
}

void BM_Scroll(benchmark::State& state)
{
    DocPage page(int(state.range(0)));
    benchframe::ScrollFrames(state, page.list.DocumentList());
}

void Prepare()
{
    InstallCardFontSubstitutes();
    for (const int count : {15, 2000}) {
        benchmark::RegisterBenchmark("ComdocListClickRow", BM_ClickRow)->Arg(count)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("ComdocListHoverRow", BM_HoverRow)->Arg(count)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("ComdocListScroll", BM_Scroll)->Arg(count)->Unit(benchmark::kMillisecond);
    }
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
