// Loading and saving card XML: 1,000 documents of 20 items each through the card model
// (LoadFromXml into a fresh TECard, then SaveToXml, both from and to QString).
// Floor: pugixml parsing and printing the same documents alone, from the same QString, with
// the reader's parse options. Goal: within 3x the floor. The floor parses a copy of the bytes,
// as load_buffer does; the reader parses its own bytes in place, so a second floor that does
// the same is reported beside it.
#include "bench/common/benchmain.h"
#include "card/ecard.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>

namespace {

constexpr int kDocuments = 1000;
constexpr int kItems = 20;

QString TextItem(int kind, const QString& text, int n)
{
    return QStringLiteral("<I><TP>%1</TP><T>%2</T><ID>{ITEM-%3}</ID><P><x>%4.00</x><y>%5.50</y><h>4.00</h>"
                          "<w>30.00</w><d>0</d><f>微软雅黑</f><s>9</s><c>1A2B3C</c><m>0</m><b>0</b></P></I>")
        .arg(kind)
        .arg(text)
        .arg(n)
        .arg(n % 50)
        .arg(n % 40);
}

QString Document(int d)
{
    QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?><C><S><NO>1</NO>)");
    xml += TextItem(101, QStringLiteral("张三 %1").arg(d), 0);
    xml += QStringLiteral("<I><TP>201</TP><T/><P><x>5.00</x><y>20.00</y><w>0.50</w><l>60.00</l><m>0</m>"
                          "<c>4080FF</c></P></I>");
    for (int i = 2; i < kItems; ++i)
        xml += TextItem(102 + i % 60, QStringLiteral("Field %1 of card %2 &amp; Co").arg(i).arg(d), i);
    xml += QStringLiteral("<P><h>55.00 </h><w>90.00</w><c>FFFFFF</c></P></S></C>");
    return xml;
}

struct NullWriter : pugi::xml_writer {
    size_t bytes = 0;
    void write(const void*, size_t size) override { bytes += size; }
};

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

double FloorMs(const std::vector<QString>& docs, bool inPlace)
{
    const auto start = std::chrono::steady_clock::now();
    for (const QString& text : docs) {
        QByteArray bytes = text.toUtf8();
        pugi::xml_document doc;
        if (inPlace)
            doc.load_buffer_inplace(bytes.data(), size_t(bytes.size()), kParseOptions, pugi::encoding_utf8);
        else
            doc.load_buffer(bytes.constData(), size_t(bytes.size()), kParseOptions, pugi::encoding_utf8);
        NullWriter writer;
        doc.save(writer, "", pugi::format_raw);
        benchmark::DoNotOptimize(writer.bytes);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadSaveCardXml(benchmark::State& state)
{
    std::vector<QString> docs;
    for (int d = 0; d < kDocuments; ++d)
        docs.push_back(Document(d));
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    double cardMs = 0;
    double loadMs = 0;
    double saveMs = 0;
    double floorMs = 0;
    double inPlaceFloorMs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const QString& text : docs) {
            TECard card;
            const auto t0 = Clock::now();
            card.LoadFromXml(text, CardSideLayout::Stacked);
            const auto t1 = Clock::now();
            const QString saved = card.SaveToXml(0);
            const auto t2 = Clock::now();
            loadMs += ms(t1 - t0);
            saveMs += ms(t2 - t1);
            if (saved.isEmpty())
                state.SkipWithError("a card did not save");
            benchmark::DoNotOptimize(saved.size());
        }
        cardMs += ms(Clock::now() - start);
        floorMs += FloorMs(docs, false);
        inPlaceFloorMs += FloorMs(docs, true);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_per_1000_cards"] = cardMs / n;
    state.counters["load_ms"] = loadMs / n;
    state.counters["save_ms"] = saveMs / n;
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ratio_to_floor"] = cardMs / floorMs;
    state.counters["inplace_floor_ms"] = inPlaceFloorMs / n;
    state.counters["ratio_to_inplace_floor"] = cardMs / inPlaceFloorMs;
    state.counters["goal_ratio"] = 3;
}

void Prepare()
{
    benchmark::RegisterBenchmark("LoadSaveCardXml", BM_LoadSaveCardXml)->Unit(benchmark::kMillisecond);
}

const benchmain::Bench kBench({.app = benchmain::App::Gui, .prepare = Prepare});

}  // namespace
