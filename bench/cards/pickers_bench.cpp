// The recipient and card pickers under a user's hand: a click and a scroll frame.
// - 1,000 recipient chips: a click on the first chip's close button (every later chip moves
//   back one place and the view repaints), and one page scrolled and painted.
// - The card picker's page of 20 cards: a click that ticks a row and repaints it, and one
//   scroll frame of the list.
// Goals: a click answered within 100 ms, a scroll frame within 16 ms; each reports its ratio to
// the goal (below 1 passes).
#include "bench/common/benchmain.h"
#include "bench/common/frametiming.h"
#include "card/cardfonts.h"
#include "cards/pickers/selcard.h"
#include "cards/pickers/selcardlists.h"
#include "cards/pickers/userlistview.h"

#include <QApplication>
#include <QListView>
#include <QScrollArea>

#include <chrono>

namespace {

constexpr int kChips = 1000;

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void FillChips(TfmUserListView& view)
{
    QStringList lines;
    for (int i = 0; i < kChips; ++i)
        lines.append(QStringLiteral("u%1=收件人 %1 Recipient").arg(i));
    view.AddUsers(lines);
    view.Relayout();
}

void BM_ChipCloseClick(benchmark::State& state)
{
    TfmUserListView view;
    view.resize(560, 300);
    view.show();
    FillChips(view);
    Settle();
    double total = 0;
    for (auto _ : state) {
        if (view.ChipCount() < 2) {
            state.PauseTiming();
            view.Clear();
            FillChips(view);
            Settle();
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        benchframe::Click(view.Canvas(), view.CloseRect(0).center());
        view.ChipScroll()->viewport()->repaint();
        total += benchframe::MsSince(start);
    }
    benchframe::Report(state, total, benchframe::kClickGoalMs);
}

void BM_ChipScrollFrame(benchmark::State& state)
{
    TfmUserListView view;
    view.resize(560, 300);
    view.show();
    FillChips(view);
    Settle();
    benchframe::ScrollFrames(state, view.ChipScroll(), view.ChipScroll()->verticalScrollBar()->pageStep());
}

std::vector<std::unique_ptr<tagBrowcard_oParam>> Page()
{
    std::vector<std::unique_ptr<tagBrowcard_oParam>> cards;
    for (int i = 0; i < TfmSelCard::kPageSize; ++i) {
        auto c = std::make_unique<tagBrowcard_oParam>();
        c->cardid = QStringLiteral("C%1").arg(i);
        c->name101 = QStringLiteral("欧阳娜娜 Card holder with a long name %1").arg(i);
        cards.push_back(std::move(c));
    }
    return cards;
}

void BM_CardTickClick(benchmark::State& state)
{
    TfmSelCard picker;
    picker.show();
    picker.Cards()->SetCards(Page(), {});
    Settle();
    QListView* list = picker.CardList();
    const QPoint at = list->visualRect(picker.Cards()->index(3)).center();
    benchframe::TimeSteps(state, benchframe::kClickGoalMs, [list, at](int) {
        benchframe::Click(list->viewport(), at);
        list->viewport()->repaint();
    });
}

void BM_CardListScrollFrame(benchmark::State& state)
{
    TfmSelCard picker;
    picker.resize(276, 300);
    picker.show();
    picker.Cards()->SetCards(Page(), {});
    Settle();
    benchframe::ScrollFrames(state, picker.CardList());
}

void Prepare()
{
    InstallCardFontSubstitutes();
    benchmark::RegisterBenchmark("ChipCloseClick1000", BM_ChipCloseClick)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ChipScrollFrame1000", BM_ChipScrollFrame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CardTickClick", BM_CardTickClick)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CardListScrollFrame", BM_CardListScrollFrame)->Unit(benchmark::kMillisecond);
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
