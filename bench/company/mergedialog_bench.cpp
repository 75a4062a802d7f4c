// The merge dialog after an upload that met 10, 1,000 and 10,000 cards the pool already held,
// its cards read: opening it (rows made, cards drawn, first paint) and one scroll frame through
// its rows. Goals: opening within 100 ms whatever the number of pairs; each reports its ratio to
// the goal (below 1 passes). MergeDialogPairs opens it as every place that makes rows from
// outside data is measured (`bench/common/rowplaces.h`).
#include "bench/common/benchmain.h"
#include "bench/common/frametiming.h"
#include "bench/common/rowplaces.h"
#include "bench/common/tentextcard.h"
#include "card/cardfonts.h"
#include "company/clientpool/unitpubcard.h"

#include <QApplication>
#include <QScrollArea>

#include <benchmark/benchmark.h>

namespace {

// Pairs whose uploaded cards are read already: the dialog asks the service nothing.
TSameCardPairs ReadPairs(int count)
{
    const QString xml = benchcards::TenTextCardXml();
    TSameCardPairs pairs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TSameCardPair& pair = pairs[size_t(i)];
        pair.same.cardid = QStringLiteral("C%1").arg(i);
        pair.same.scardid = QStringLiteral("PC%1").arg(i);
        pair.same.scarddata = xml;
        pair.title = QStringLiteral("第%1位客户").arg(i);
        pair.cardXml = xml;
        pair.cardCode = 0;
    }
    return pairs;
}

void BM_OpenMergeDialog(benchmark::State& state)
{
    TSameCardPairs pairs = ReadPairs(int(state.range(0)));
    benchframe::TimeSteps(state, benchframe::kClickGoalMs, [&](int) {
        TfrmUnitpubcard dialog;
        dialog.SetCards(pairs);
        dialog.show();
        dialog.repaint();
    });
}

void BM_ScrollMergeRows(benchmark::State& state)
{
    TSameCardPairs pairs = ReadPairs(int(state.range(0)));
    TfrmUnitpubcard dialog;
    dialog.SetCards(pairs);
    dialog.show();
    QApplication::processEvents();
    benchframe::ScrollFrames(state, dialog.ScrollBox());
}

void RegisterMergeDialogPairs()
{
    benchrows::RegisterPlace("MergeDialogPairs", [](int count) {
        auto dialog = std::make_shared<TfrmUnitpubcard>();
        auto pairs = std::make_shared<TSameCardPairs>(ReadPairs(count));
        TfrmUnitpubcard* shown = dialog.get();
        return benchrows::Open{[shown, pairs] {
                                   shown->SetCards(*pairs);
                                   shown->show();
                               },
                               [shown, count] { return shown->RowCount() == count; }, dialog};
    });
}

void Prepare()
{
    InstallCardFontSubstitutes();
    benchmark::RegisterBenchmark("MergeDialogOpen", BM_OpenMergeDialog)
        ->Arg(10)
        ->Arg(1000)
        ->Arg(10000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MergeDialogScroll", BM_ScrollMergeRows)->Arg(1000)->Unit(benchmark::kMillisecond);
    RegisterMergeDialogPairs();
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
