// The exchange pages under a user's hand, with 2,000 rows each:
// - my cards: a click on a row whose card is cached (the selection, the card drawn in the
//   viewer, the buttons and arrows, one paint of the page), and one scroll frame of the list;
// - exchange requests: one scroll frame of the list.
// Goals: a click answered within 100 ms, a scroll frame within 16 ms; each reports its ratio to
// the goal (below 1 passes).
#include "card/cardfonts.h"
#include "card/cardside.h"
#include "card/cardtext.h"
#include "card/ecard.h"
#include "cards/exchange/exrequestlistmodel.h"
#include "cards/exchange/fmexrequest.h"
#include "cards/exchange/fmmyquorel.h"
#include "cards/exchange/owncardlistmodel.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kRows = 2000;

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

void Report(benchmark::State& state, double totalMs, double goalMs)
{
    const double ms = totalMs / static_cast<double>(state.iterations());
    state.counters["ms"] = ms;
    state.counters["goal_ms"] = goalMs;
    state.counters["ratio_to_goal"] = ms / goalMs;
}

QString CardXml(int n)
{
    TECard card;
    for (int s = 0; s < 2; ++s) {
        TCardSide* side = card.AddSide(std::make_unique<TCardSide>());
        side->SideNo = s + 1;
        const int kinds[] = {101, 102, 103, 104, 131, 132, 133, 135, 179, 181};
        for (int i = 0; i < 10; ++i) {
            TCardText* text = side->AddItem(std::make_unique<TCardText>());
            text->Kind = kinds[i];
            text->ChangeText(QStringLiteral("名片 %1 北京示例科技有限公司 %2").arg(n).arg(i));
            text->SetLeftMM(5 + (i % 2) * 40);
            text->SetTopMM(4 + (i / 2) * 9);
        }
    }
    return card.SaveToXml(0);
}

void Click(QWidget* target, const QPoint& at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

std::unique_ptr<TfmMyquorel> MyCards()
{
    auto page = std::make_unique<TfmMyquorel>();
    page->Timer1().stop();
    std::vector<tagEnumcard_sParam> cards;
    for (int i = 0; i < kRows; ++i) {
        tagEnumcard_sParam c;
        c.cardid = QStringLiteral("M%1").arg(i);
        c.alias = QStringLiteral("我的名片 %1 一个比较长的名字").arg(i);
        c.cardxml = CardXml(i % 4);
        c.source = i % 3 == 0 ? 1 : 0;
        cards.push_back(std::move(c));
    }
    page->Model()->Fill(std::move(cards), QStringLiteral("M7"), QStringLiteral(" [常用名片]"));
    page->resize(984, 502);
    page->show();
    QApplication::processEvents();
    return page;
}

void ScrollFrames(benchmark::State& state, QListView* list)
{
    QScrollBar* bar = list->verticalScrollBar();
    double total = 0;
    int step = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bar->setValue((step++ * list->viewport()->height()) % std::max(1, bar->maximum()));
        list->viewport()->repaint();
        total += Ms(start);
    }
    Report(state, total, 16);
}

void BM_MyCardClick(benchmark::State& state)
{
    auto page = MyCards();
    QListView* list = page->ListView1();
    double total = 0;
    int row = 0;
    for (auto _ : state) {
        // Alternate between two rows near the top so every click changes the selection.
        row = 1 - row;
        const QRect r = list->visualRect(page->Model()->index(row));
        const auto start = std::chrono::steady_clock::now();
        Click(list->viewport(), r.center());
        page->repaint();
        total += Ms(start);
    }
    Report(state, total, 100);
}

void BM_MyCardScrollFrame(benchmark::State& state)
{
    auto page = MyCards();
    ScrollFrames(state, page->ListView1());
}

void BM_RequestScrollFrame(benchmark::State& state)
{
    TfmExRequest page;
    std::vector<tagEnumcard_n_oParam> requests;
    for (int i = 0; i < kRows; ++i) {
        tagEnumcard_n_oParam r;
        r.cardid = QStringLiteral("W%1").arg(i);
        r.name101 = QStringLiteral("发送人 %1 的名字有时很长很长很长很长很长").arg(i);
        requests.push_back(std::move(r));
    }
    page.Model()->Fill(std::move(requests));
    page.Panel1()->hide();
    page.Panel4()->show();
    page.resize(906, 459);
    page.show();
    QApplication::processEvents();
    ScrollFrames(state, page.ListView1());
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallCardFontSubstitutes();
    benchmark::RegisterBenchmark("MyCardClick2000", BM_MyCardClick)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MyCardScrollFrame2000", BM_MyCardScrollFrame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RequestScrollFrame2000", BM_RequestScrollFrame)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
