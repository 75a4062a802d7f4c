// Parsing a card-list reply of 10,000 items into records, against jsoncpp parsing the same
// text alone (the floor). Goal: within 2x of the floor.
#include "records/cardrecords.h"
#include "service/base/jsonfields.h"
#include "service/base/methodof.h"
#include "tests/common/fakehttptransport.h"

#include <benchmark/benchmark.h>
#include <json/reader.h>

#include <chrono>
#include <sstream>

namespace {

// Parse fills one record from one JSON object and hands its ownership to the caller. The name
// "cardlist" matches the array that Reply writes.
class TCardListMethod : public TMethodOf<tagBrowcard_oParam> {
public:
    TCardListMethod() : TMethodOf("browcards_o", "cardlist") {}

protected:
    std::unique_ptr<tagBrowcard_oParam> Parse(const Json::Value& v) override
    {
        auto r = std::make_unique<tagBrowcard_oParam>();
        r->exid = GetText(v, "exid");
        r->cardid = GetText(v, "cardid");
        r->name101 = GetText(v, "name101");
        r->company102 = GetText(v, "company102");
        r->userid = GetText(v, "userid");
        r->cardtype = GetInt(v, "cardtype");
        r->type = GetInt(v, "type");
        r->source = GetInt(v, "source");
        // These times need 64 bits: Reply appends i % 1000 to 1700000000, so item 123 carries
        // 1700000000123.
        r->lasttime = GetInt64(v, "lasttime");
        r->receivetime = GetInt64(v, "receivetime");
        r->vpi = GetInt(v, "vpi");
        r->mails = GetList(v, "mails");
        return r;
    }
};

QString Reply()
{
    std::ostringstream s;
    s << R"({"returnCode":0,"returnValue":{"tcount":10000,"currenttime":1700000000000,"cardlist":[)";
    for (int i = 0; i < 10000; ++i) {
        s << (i ? "," : "") << R"({"exid":"ex)" << i << R"(","cardid":"c)" << i << R"(","name101":"张三)" << i
          << R"(","company102":"某某科技有限公司","userid":"u)" << i
          << R"(","cardtype":16,"type":1,"source":2,"lasttime":1700000000)" << i % 1000
          << R"(,"receivetime":1700000001000,"vpi":3,"mails":["a@example.com","b@example.com"]})";
    }
    // Closes the array, then returnValue, then the outer object.
    s << "]}}";
    return QString::fromStdString(s.str());
}

// Keeps the fastest of five rounds, which drops rounds slowed by other work. The time is taken
// before root is destroyed, so freeing the tree is not part of the floor.
double FloorSeconds(const std::string& text)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        Json::Value root;
        Json::Reader().parse(text, root);
        benchmark::DoNotOptimize(root);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// Reports the plain parse as a benchmark of its own. The x_floor ratio does not use it but takes
// its floor from FloorSeconds.
void JsoncppParseAlone(benchmark::State& state)
{
    const std::string text = Reply().toStdString();
    for (auto _ : state) {
        Json::Value root;
        Json::Reader().parse(text, root);
        benchmark::DoNotOptimize(root);
    }
}

void ParseIntoRecords(benchmark::State& state)
{
    const QString text = Reply();
    testsupport::FakeHttpTransport http;
    // The handler holds text by reference, so text must outlive it. The conversion to UTF-8
    // happens on each request and so counts towards the record side.
    http.SetHandler([&](const auto&) { return testsupport::FakeHttpTransport::Reply{200, text.toUtf8()}; });
    const double floor = FloorSeconds(text.toStdString());
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        TCardListMethod m;
        m.Execute();
        // Asking for each item inside the timed span counts whatever work GetItem does. As in the
        // floor, the clock is read before the parsed data is destroyed.
        for (int i = 0; i < m.GetItemCount(); ++i)
            benchmark::DoNotOptimize(m.GetItem(i));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Mean seconds per round over the floor: 0.6 s in 3 rounds with a floor of 0.1 s gives 2.0,
    // the limit of the goal.
    state.counters["x_floor"] = total / double(state.iterations()) / floor;
}

BENCHMARK(JsoncppParseAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseIntoRecords)->Unit(benchmark::kMillisecond);

}  // namespace
