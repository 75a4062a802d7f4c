// Freeing a card of very many items: a side of 200,000 text items destroyed with its card.
// Floor: deleting the same items when they belong to no side, the least freeing them costs.
// Goal: well under a second (at most 10x the floor). A second run loads, saves and frees a
// card XML of as many items, close to the size cap, to show where the rest of the time goes.
#include "bench/common/benchmain.h"
#include "card/cardside.h"
#include "card/cardtext.h"
#include "card/ecard.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kItems = 200000;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

std::unique_ptr<TCardText> Text(int n)
{
    auto item = std::make_unique<TCardText>();
    item->ChangeText(QString::number(n));
    return item;
}

void BM_FreeSideOfManyItems(benchmark::State& state)
{
    double freeMs = 0;
    double floorMs = 0;
    for (auto _ : state) {
        auto card = std::make_unique<TECard>();
        TCardSide* side = card->AddSide(std::make_unique<TCardSide>());
        for (int i = 0; i < kItems; ++i)
            side->AddItem(Text(i));
        side->SelectItem(side->Items()[kItems / 2]);
        auto start = Clock::now();
        card.reset();
        freeMs += Ms(Clock::now() - start);

        std::vector<std::unique_ptr<TCardText>> loose;
        loose.reserve(kItems);
        for (int i = 0; i < kItems; ++i)
            loose.push_back(Text(i));
        start = Clock::now();
        loose.clear();
        floorMs += Ms(Clock::now() - start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["free_ms"] = freeMs / n;
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ratio_to_floor"] = freeMs / floorMs;
    state.counters["goal_ratio"] = 10;
}

QString CardXml()
{
    QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?><C><S><NO>1</NO>)");
    for (int i = 0; i < kItems; ++i)
        xml += QStringLiteral("<I><TP>102</TP><T>%1</T></I>").arg(i);
    xml += QStringLiteral("<P><h>55.00</h><w>90.00</w><c>FFFFFF</c></P></S></C>");
    return xml;
}

void BM_LoadSaveFreeLargeCard(benchmark::State& state)
{
    const QString xml = CardXml();
    double loadMs = 0;
    double saveMs = 0;
    double freeMs = 0;
    for (auto _ : state) {
        auto card = std::make_unique<TECard>();
        const auto t0 = Clock::now();
        if (card->LoadFromXml(xml, CardSideLayout::Stacked) != kCardLoaded)
            state.SkipWithError("the card did not load");
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(card->SaveToXml(0).size());
        const auto t2 = Clock::now();
        card.reset();
        const auto t3 = Clock::now();
        loadMs += Ms(t1 - t0);
        saveMs += Ms(t2 - t1);
        freeMs += Ms(t3 - t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["xml_mb"] = static_cast<double>(xml.toUtf8().size()) / 1e6;
    state.counters["load_ms"] = loadMs / n;
    state.counters["save_ms"] = saveMs / n;
    state.counters["free_ms"] = freeMs / n;
}

void Prepare()
{
    benchmark::RegisterBenchmark("FreeSideOfManyItems", BM_FreeSideOfManyItems)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadSaveFreeLargeCard", BM_LoadSaveFreeLargeCard)->Unit(benchmark::kMillisecond);
}

const benchmain::Bench kBench({.app = benchmain::App::Gui, .prepare = Prepare});

}  // namespace
