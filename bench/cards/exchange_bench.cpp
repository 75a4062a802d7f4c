// The exchange pages under a user's hand, with 2,000 rows each:
// - my cards: a click on a row whose card is cached (the selection, the card drawn in the
//   viewer, the buttons and arrows, one paint of the page), and one scroll frame of the list;
// - exchange requests: one scroll frame of the list.
// Goals: a click answered within 100 ms, a scroll frame within 16 ms; each reports its ratio to
// the goal (below 1 passes).
#include "bench/common/benchmain.h"
#include "bench/common/frametiming.h"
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

namespace {

constexpr int kRows = 2000;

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

std::unique_ptr<TfmMyquorel> MyCards()
{
    auto page = std::make_unique<TfmMyquorel>();
    page->LoadTimer().stop();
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

void BM_MyCardClick(benchmark::State& state)
{
    auto page = MyCards();
    QListView* list = page->RowList();
    // Two rows near the top in turn, so every click changes the selection.
    const QPoint at[2] = {list->visualRect(page->Model()->index(0)).center(),
                          list->visualRect(page->Model()->index(1)).center()};
    benchframe::TimeSteps(state, benchframe::kClickGoalMs, [&](int i) {
        benchframe::Click(list->viewport(), at[(i + 1) % 2]);
        page->repaint();
    });
}

void BM_MyCardScrollFrame(benchmark::State& state)
{
    auto page = MyCards();
    benchframe::ScrollFrames(state, page->RowList(), page->RowList()->viewport()->height());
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
    page.EmptyNotice()->hide();
    page.Content()->show();
    page.resize(906, 459);
    page.show();
    QApplication::processEvents();
    benchframe::ScrollFrames(state, page.RowList(), page.RowList()->viewport()->height());
}

void Prepare()
{
    InstallCardFontSubstitutes();
    benchmark::RegisterBenchmark("MyCardClick2000", BM_MyCardClick)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MyCardScrollFrame2000", BM_MyCardScrollFrame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RequestScrollFrame2000", BM_RequestScrollFrame)->Unit(benchmark::kMillisecond);
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
