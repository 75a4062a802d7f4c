// A click on a card row of the collection page over a collection of 20,000 cards (the card cache
// holds them all; the stand-in service the newest 250, which the page shows): from the click to the frame that shows the clicked card (click_ms), in its
// steps: until the wait box is up (to_box_ms), while it is up (box_ms: the service's two
// answers), and from its end to the painted card (after_box_ms); until the card is in the
// page (in_place_ms: until the operation starts, to_run_ms; while it runs, run_ms; after it,
// after_run_ms) and the page's frame drawn after it (render_ms); on a window system, the last
// paint of the card's area the window system asked for (card_painted_ms). Floors: the same two
// service calls made directly, one after the other, for the card just shown (floor_ms) and for a
// card not asked for before, as the click's was (fresh_floor_ms, the fair one: the service
// answers a card it has just served about twice as fast). Then a click back on the card shown
// before, which the page holds by now, to its painted frame (stored_click_ms). Goal: a stored
// card shown within 100 ms; one not stored yet within the service's two answers and 100 ms.
#include "bench/common/benchmain.h"
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/cardtab.h"
#include "cards/collection/fmquorel.h"
#include "core/base/globals.h"
#include "core/data/tdm.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/keyring/memorykeyring.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "core/store/accountstore.h"
#include "core/store/cardcache.h"
#include "records/accountrecords.h"
#include "service/account/loginmethod.h"
#include "shell/base/imagebutton.h"
#include "shell/waitbox/showinfo.h"
#include "tests/common/standin.h"
#include "tests/common/testsupport.h"
#include "work/facades/cards.h"
#include "work/facades/company.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QListView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kCards = 20000;
constexpr int kServiceCards = 250;
constexpr const char* kUser = "10001";  // the stand-in's demo account
// The download the page asks for: card class 0, flag 1.
constexpr int kDownCardClass = 0;
constexpr int kDownCardFlag = 1;

// When the page's operation runs, when its wait box comes up and goes, and when the card's area
// was last painted.
class BoxWatch final : public QObject {
public:
    explicit BoxWatch(QWidget* cardArea) : cardArea_(cardArea) { qApp->installEventFilter(this); }
    ~BoxWatch() override { qApp->removeEventFilter(this); }
    std::optional<std::chrono::steady_clock::time_point> shown;
    std::optional<std::chrono::steady_clock::time_point> hidden;
    std::optional<std::chrono::steady_clock::time_point> cardPainted;
    // The operation's run: its box made (shown or not) and gone.
    std::optional<std::chrono::steady_clock::time_point> made;
    std::optional<std::chrono::steady_clock::time_point> gone;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (auto* box = qobject_cast<TfrmShowInfo*>(obj)) {
            if (!made) {
                made = std::chrono::steady_clock::now();
                connect(box, &QObject::destroyed, this, [this] { gone = std::chrono::steady_clock::now(); });
            }
            if (e->type() == QEvent::Show && !shown)
                shown = std::chrono::steady_clock::now();
            if (e->type() == QEvent::Hide)
                hidden = std::chrono::steady_clock::now();
        }
        if (e->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(obj);
            if (widget && (widget == cardArea_ || cardArea_->isAncestorOf(widget)))
                cardPainted = std::chrono::steady_clock::now();
        }
        return false;
    }

private:
    QWidget* cardArea_;
};

double MsBetween(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The demo user logged in to the stand-in, the card cache holding the collection as after the
// card synchronisation.
struct Session {
    testsupport::Standin standin;
    testsupport::TempHome home;
    TMemoryKeyring keyring;
    std::unique_ptr<TdmOtherStore> store;
    std::unique_ptr<TSqliteMethod> cache;
    bool ready = false;
    QString failure;

    Session()
    {
        if (!standin.Started())
            return;
        SetServerUrl(standin.BaseUrl());
        ClearSessionCookie();
        tagLoginParam p;
        p.aid = QStringLiteral("demo");
        p.password = QStringLiteral("demo123");
        p.version = ClientVersionText();
        TLoginMethod login;
        login.Params = &p;
        if (!login.Execute() || login.GetReturnCode() != 0) {
            failure = QStringLiteral("no login");
            return;
        }
        // The service holds the cards the page shows; the card cache, which the page lists, holds
        // 20,000 (the rest older than those).
        const int seeded =
            standin
                .Admin(QStringLiteral("seedcollection"), QJsonDocument(QJsonObject{{"count", kServiceCards}}))["count"]
                .toInt();
        g_DataFolder = home.Path() + QStringLiteral("/data/");
        QDir().mkpath(g_DataFolder);
        SetKeyring(&keyring);
        store = std::make_unique<TdmOtherStore>(g_DataFolder);
        store->OpenLocalDb();
        DbUserSave(QStringLiteral("demo"), QString(), 0);
        tagLoginParam user;
        user.aid = QStringLiteral("demo");
        user.userid = QString::fromLatin1(kUser);
        g_UserInfo.Set(user);
        cache = std::make_unique<TSqliteMethod>(QString::fromLatin1(kUser), g_DataFolder);
        int total = 0;
        auto all = CtrlBrowseCards_o(&total, 0, 0, 3, {}, {}, 0);
        if (!all) {
            failure = QStringLiteral("seeded %1, listed none (%2)").arg(seeded).arg(LastMethodResult);
            return;
        }
        QList<tagBrowcard_oParam> cards;
        std::int64_t oldest = std::numeric_limits<std::int64_t>::max();
        for (const auto& c : *all) {
            cards.append(*c);
            oldest = std::min(oldest, c->receivetime);
        }
        for (qsizetype n = cards.size(); n < kCards; ++n) {
            tagBrowcard_oParam c;
            c.cardid = QStringLiteral("K%1").arg(n, 6, 10, QLatin1Char('0'));
            c.exid = QStringLiteral("KX%1").arg(n);
            c.name101 = QStringLiteral("欧阳明远 %1").arg(n);
            c.company102 = QStringLiteral("北京示例科技有限公司");
            c.source = 11;
            c.receivetime = oldest - 60'000LL * n;
            cards.append(c);
        }
        cache->InsertCards(cards);
        SetBrowseCardCache(cache.get());
        ready = all->size() >= kServiceCards;
        failure = QStringLiteral("seeded %1, listed %2").arg(seeded).arg(all->size());
    }
    ~Session()
    {
        SetBrowseCardCache(nullptr);
        cache.reset();
        g_UserInfo.Clear();
        store.reset();
        SetKeyring(nullptr);
    }
};

bool WaitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void Spread(benchmark::State& state, const std::string& name, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    state.counters[name + "_min_ms"] = v.front();
    state.counters[name + "_median_ms"] = v[v.size() / 2];
    state.counters[name + "_max_ms"] = v.back();
}

void BM_CardClick(benchmark::State& state)
{
    Session session;
    if (!session.ready) {
        const std::string why = "the stand-in's collection did not load: " + session.failure.toStdString();
        state.SkipWithError(why.c_str());
        return;
    }
    TfmQuorel page;
    page.StopFirstLoad();
    page.resize(1000, 640);
    page.show();
    page.SortByTime()->click();
    QListView* list = page.CardList();
    TCardListModel& model = *page.Model();
    if (!WaitFor([&] { return model.Count() > 10 && !page.WaitBox() && !page.CardTab()->CardId().isEmpty(); }, 60000)) {
        state.SkipWithError("the first page did not show");
        return;
    }
    QImage frame(page.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> clicks, inPlaces, renders, toRun, inRun, afterRun, freshFloors, toBox, inBox, afterBox, floors,
        cardPaints, storedClicks;
    int row = 0;
    int freshServed = 0;
    for (auto _ : state) {
        row = row % (model.Count() - 1) + 1;
        const QString cardId = model.Row(row).entry->cardid;
        BoxWatch watch(page.CardTab());
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model.index(row)).center());
        if (!WaitFor([&] { return page.CardTab()->CardId() == cardId && !page.WaitBox(); }, 30000)) {
            state.SkipWithError("the clicked card did not show");
            return;
        }
        const auto inPlace = std::chrono::steady_clock::now();
        page.render(&frame);
        const auto end = std::chrono::steady_clock::now();
        clicks.push_back(MsBetween(start, end));
        inPlaces.push_back(MsBetween(start, inPlace));
        renders.push_back(MsBetween(inPlace, end));
        // On a real screen the card's area is painted when the window system asks: the last
        // paint within half a second after the card is in place is when the user sees it.
        WaitFor([] { return false; }, 500);
        if (watch.cardPainted)
            cardPaints.push_back(MsBetween(start, *watch.cardPainted));
        if (watch.made && watch.gone) {
            toRun.push_back(MsBetween(start, *watch.made));
            inRun.push_back(MsBetween(*watch.made, *watch.gone));
            afterRun.push_back(MsBetween(*watch.gone, inPlace));
        }
        if (watch.shown && watch.hidden) {
            toBox.push_back(MsBetween(start, *watch.shown));
            inBox.push_back(MsBetween(*watch.shown, *watch.hidden));
            afterBox.push_back(MsBetween(*watch.hidden, end));
        }
        // The card shown before this one is stored now: a click back on it shows it without
        // asking the service.
        const int storedRow = row - 1;
        const QString storedId = model.Row(storedRow).entry->cardid;
        const auto storedStart = std::chrono::steady_clock::now();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model.index(storedRow)).center());
        if (!WaitFor([&] { return page.CardTab()->CardId() == storedId && !page.WaitBox(); }, 30000)) {
            state.SkipWithError("the stored card did not show");
            return;
        }
        page.render(&frame);
        storedClicks.push_back(MsBetween(storedStart, std::chrono::steady_clock::now()));
        // The floors: the same two calls, straight, for the card just shown and for one of the
        // page's rows never asked for (fresh_served counts those that came back).
        const auto floorStart = std::chrono::steady_clock::now();
        int remarks = 0;
        benchmark::DoNotOptimize(CtrlViewCardRemarknew(&remarks, 0, 0, cardId, QString()));
        benchmark::DoNotOptimize(CtrlDownCardNew(cardId, kDownCardClass, QString(), kDownCardFlag));
        floors.push_back(MsBetween(floorStart, std::chrono::steady_clock::now()));
        const QString freshId = model.Row(model.Count() - row).entry->cardid;
        const auto freshStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CtrlViewCardRemarknew(&remarks, 0, 0, freshId, QString()));
        if (auto fresh = CtrlDownCardNew(freshId, kDownCardClass, QString(), kDownCardFlag);
            fresh && !fresh->carddata.isEmpty())
            ++freshServed;
        freshFloors.push_back(MsBetween(freshStart, std::chrono::steady_clock::now()));
    }
    Spread(state, "click", clicks);
    Spread(state, "stored_click", storedClicks);
    Spread(state, "in_place", inPlaces);
    Spread(state, "render", renders);
    if (!inRun.empty()) {
        Spread(state, "to_run", toRun);
        Spread(state, "run", inRun);
        Spread(state, "after_run", afterRun);
    }
    Spread(state, "floor", floors);
    Spread(state, "fresh_floor", freshFloors);
    state.counters["fresh_served"] = freshServed;
    state.counters["rows"] = model.Count();
    if (!cardPaints.empty())
        Spread(state, "card_painted", cardPaints);
    if (!toBox.empty()) {
        Spread(state, "to_box", toBox);
        Spread(state, "box", inBox);
        Spread(state, "after_box", afterBox);
    }
    state.counters["goal_ms"] = 100;
}

void Prepare()
{
    benchmark::RegisterBenchmark("CardClick", BM_CardClick)->Unit(benchmark::kMillisecond)->Iterations(9);
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
