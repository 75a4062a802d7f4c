// The card collection sorted by time: 20,000 cached cards, each with a logo file in the logo
// cache (half 640 x 640 JPEG photos, half small PNG logos). One page change is the load from
// the card cache, the fill, the thumbnail look-ups and one render of the list's viewport, over
// 50 pages: warm (thumbnails already in memory) and cold (decoded from the files).
// Floor: the same 20 rows from the same cache call put into a QStandardItemModel with ready
// 52 x 52 icons, shown by a bare QListView and rendered the same way.
// Goals: warm within 2x of the floor and under 16 ms a page; cold under 100 ms.
// Also a click on a row (selection and repaint, goal 100 ms), the same click in multi-select
// mode where it also turns the row's tick over (goal 100 ms), and one scroll frame of the list
// with and without the ticks (goal 16 ms).
#include "bench/common/benchmain.h"
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/fmquorel.h"
#include "core/data/tdm.h"
#include "core/store/cardcache.h"
#include "shell/tabs/pagebar.h"
#include "work/facades/cards.h"
#include "work/workers/logocache.h"

#include <QCheckBox>
#include <QDir>
#include <QIcon>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <unistd.h>

namespace {

constexpr int kCards = 20000;
constexpr int kPages = 50;

struct Collection {
    QTemporaryDir dir;
    std::unique_ptr<TSqliteMethod> cache;

    Collection()
    {
        g_DataFolder = dir.path() + QStringLiteral("/");
        cache = std::make_unique<TSqliteMethod>(QStringLiteral("bench"), g_DataFolder);
        QList<tagBrowcard_oParam> cards;
        for (int i = 0; i < kCards; ++i) {
            tagBrowcard_oParam c;
            c.cardid = QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
            c.exid = QStringLiteral("E%1").arg(i);
            c.name101 = QStringLiteral("欧阳明远 %1").arg(i);
            c.company102 = QStringLiteral("北京示例科技有限公司第%1分公司").arg(i % 97);
            c.source = 11;
            c.receivetime = 1700000000000LL - i * 60000LL;
            cards.append(c);
        }
        cache->InsertCards(cards);
        SetBrowseCardCache(cache.get());
        QDir().mkpath(LogoCacheFolder());

        // One photo and one logo written; every card's file a hard link to one of them.
        QImage photo(640, 640, QImage::Format_RGB32);
        QPainter p(&photo);
        QLinearGradient g(0, 0, 640, 640);
        g.setColorAt(0, QColor(30, 90, 160));
        g.setColorAt(1, QColor(230, 200, 120));
        p.fillRect(photo.rect(), g);
        p.end();
        const QString photoPath = dir.filePath(QStringLiteral("photo.jpg"));
        const QString logoPath = dir.filePath(QStringLiteral("logo.png"));
        photo.save(photoPath, "JPEG", 85);
        QImage logo(48, 32, QImage::Format_RGB32);
        logo.fill(QColor(200, 40, 40));
        logo.save(logoPath, "PNG");
        for (const tagBrowcard_oParam& c : cards) {
            const QString source = (c.cardid.mid(1).toInt() % 2) ? logoPath : photoPath;
            if (::link(QFile::encodeName(source).constData(), QFile::encodeName(LogoCachePath(c.cardid)).constData())
                != 0)
                QFile::copy(source, LogoCachePath(c.cardid));
        }
    }
    ~Collection() { SetBrowseCardCache(nullptr); }
};

Collection& Data()
{
    static Collection data;
    return data;
}

void Render(QWidget* viewport, QImage& target)
{
    target.fill(Qt::white);
    viewport->render(&target);
    benchmark::DoNotOptimize(target.constBits());
}

double Ms(std::chrono::steady_clock::time_point start, std::int64_t n)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / double(n);
}

// Set when a render came out blank: its timing measured nothing, and the program fails.
bool blankRenderSeen = false;

// Whether `view` has its first row laid out in its viewport and `render` of it shows anything
// on its ground: a view whose rows were never laid out renders a blank viewport and times
// nothing.
bool ShowsRows(const QListView& view, const QImage& render)
{
    const QModelIndex first = view.model()->index(0, 0);
    if (!first.isValid() || !view.viewport()->rect().intersects(view.visualRect(first)))
        return false;
    const QRgb ground = render.pixel(render.width() - 1, render.height() - 1);
    for (int y = 0; y < render.height(); ++y)
        for (int x = 0; x < render.width(); ++x)
            if (render.pixel(x, y) != ground)
                return true;
    return false;
}

// The floor: the same cache call, a standard model with ready icons, a bare list view, timed
// over as many passes of the 50 pages as the page and after one pass that warms it the same way.
// The view lays its rows out as the event loop would before a paint; unlaid, it paints nothing.
double FloorMs(std::int64_t passes, bool& showedRows)
{
    QStandardItemModel model;
    QListView view;
    view.resize(300, 480);
    view.setIconSize(QSize(52, 52));
    view.setModel(&model);
    view.show();
    QPixmap icon(52, 52);
    icon.fill(QColor(30, 90, 160));
    const QIcon ready(icon);
    QImage target(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const auto pass = [&] {
        for (int page = 1; page <= kPages; ++page) {
            int total = 0;
            auto cards = CtrlBrowseCards_o(&total, page, TfmQuorel::kPageSize, 3, {}, {}, 3);
            model.clear();
            for (const auto& c : *cards) {
                auto* item = new QStandardItem(ready, c->name101 + QLatin1Char('\n') + c->company102);
                model.appendRow(item);
            }
            view.doItemsLayout();
            Render(view.viewport(), target);
        }
    };
    pass();
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < passes; ++i)
        pass();
    const double ms = Ms(start, passes * kPages);
    showedRows = ShowsRows(view, target);
    return ms;
}

struct Page {
    TfmQuorel page;
    QImage target;
    Page()
    {
        page.StopFirstLoad();
        page.resize(1000, 640);
        page.show();
        page.SortByTimeClick();
        target = QImage(page.CardList()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }
    void Turn(int n)
    {
        page.PageBar()->OnPageRequest(n);
        Render(page.CardList()->viewport(), target);
    }
};

void BM_PageChange(benchmark::State& state, bool warm)
{
    Data();
    Page p;
    if (warm)
        for (int n = 1; n <= kPages; ++n)
            p.Turn(n);
    double ms = 0;
    std::int64_t turns = 0;
    for (auto _ : state) {
        for (int n = 1; n <= kPages; ++n) {
            if (!warm)
                p.page.Thumbnails().Clear();
            const auto start = std::chrono::steady_clock::now();
            p.Turn(n);
            ms += Ms(start, 1);
            ++turns;
        }
    }
    bool floorShowedRows = false;
    const double floorMs = FloorMs(state.iterations(), floorShowedRows);
    if (!floorShowedRows || !ShowsRows(*p.page.CardList(), p.target)) {
        blankRenderSeen = true;
        state.SkipWithError("a render showed no rows");
    }
    state.counters["ms_per_page"] = ms / double(turns);
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio_to_floor"] = ms / double(turns) / floorMs;
    state.counters["goal_ms"] = warm ? 16.0 : 100.0;
    if (warm)
        state.counters["goal_ratio"] = 2.0;
    state.counters["rows"] = p.page.Model()->Count();
}

void BM_RowClick(benchmark::State& state, bool multiSelect)
{
    Data();
    Page p;
    p.Turn(1);
    if (multiSelect)
        p.page.MultiSelectClick();
    QListView* list = p.page.CardList();
    int row = 0;
    double ms = 0;
    for (auto _ : state) {
        row = (row + 1) % 8;
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(p.page.Model()->index(row)).center());
        Render(list->viewport(), p.target);
        ms += Ms(start, 1);
    }
    state.counters["ms_per_click"] = ms / double(state.iterations());
    state.counters["goal_ms"] = 100.0;
}

void BM_ScrollFrame(benchmark::State& state, bool multiSelect)
{
    Data();
    Page p;
    p.Turn(1);
    if (multiSelect) {
        p.page.MultiSelectClick();
        p.page.SelectAllBox()->click();
    }
    QScrollBar* bar = p.page.CardList()->verticalScrollBar();
    int step = 0;
    double ms = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        const auto start = std::chrono::steady_clock::now();
        bar->setValue(bar->maximum() * step / 40);
        Render(p.page.CardList()->viewport(), p.target);
        ms += Ms(start, 1);
    }
    state.counters["ms_per_frame"] = ms / double(state.iterations());
    state.counters["goal_ms"] = 16.0;
}

void Prepare()
{
    benchmark::RegisterBenchmark("PageChangeWarm", BM_PageChange, true)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("PageChangeCold", BM_PageChange, false)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("RowClick", BM_RowClick, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TickClick", BM_RowClick, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ScrollFrame", BM_ScrollFrame, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ScrollFrameTicked", BM_ScrollFrame, true)->Unit(benchmark::kMillisecond);
}

// A render that came out blank fails the run, whatever it measured.
const benchmain::Bench kBench({.prepare = Prepare,
                               .report = [](const RatioReporter&) { return blankRenderSeen ? 1 : 0; }});

}  // namespace
