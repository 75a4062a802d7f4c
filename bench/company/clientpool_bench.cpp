// The client pool under a user's hand: a page of 30 cards and a client folder of 2000 sub-folders.
// A click that marks a card row (and hides the detail pane), a mouse move over a card's name, a
// click that marks a folder row, and one scroll frame of each list. Goals: a click answered within
// 100 ms, a move (it repaints the hot row) or a scroll frame within a 16 ms frame; each reports
// its ratio to the goal (below 1 passes).
#include "bench/common/benchmain.h"
#include "bench/common/frametiming.h"
#include "card/cardfonts.h"
#include "company/clientpool/clientnodemodel.h"
#include "company/clientpool/compubcard.h"
#include "company/clientpool/pubcard.h"

#include <QApplication>
#include <QListView>

#include <benchmark/benchmark.h>

namespace {

constexpr int kCards = 3000;
constexpr int kFolders = 2000;

std::unique_ptr<TClientNode> Entry(int n, int type)
{
    tagEnumclientcardParam p;
    p.clientid = QStringLiteral("ID%1").arg(n);
    p.clientname = QStringLiteral("第%1位客户 A client with a rather long name").arg(n);
    p.company102 = QStringLiteral("第%1家客户公司 Client Company Limited").arg(n % 97);
    p.type = type;
    p.linkcount = n % 50;
    return std::make_unique<TClientNode>(std::move(p));
}

// A card list showing the first page of a folder's many cards.
struct CardPage {
    CardPage()
    {
        for (int i = 0; i < kCards; ++i)
            cards.push_back(Entry(i, 0));
        list.resize(1000, 640);
        list.show();
        std::vector<TClientNode*> shown;
        for (auto& c : cards)
            shown.push_back(c.get());
        list.ShowFolderCards(shown);
        list.CardList()->doItemsLayout();
        QApplication::processEvents();
    }
    QPoint Beside(int row) const
    {
        const QRect name = list.NameRectOf(row);
        return {name.right() + 30, name.center().y()};
    }
    TClientNodes cards;
    Tfmcompubcard list;
};

// A folder browser opened on a folder of many sub-folders, all kept: no service is asked.
struct FolderPage {
    FolderPage()
    {
        auto big = std::make_unique<TClientNode>();
        big->entry.type = 11;
        big->entry.clientname = QStringLiteral("大客户");
        big->key = QStringLiteral("big");
        for (int i = 0; i < kFolders; ++i) {
            big->children.push_back(Entry(i, 11));
            big->children.back()->key = QStringLiteral("f%1").arg(i);
        }
        TClientNode* folder = big.get();
        browser.Root().children.push_back(std::move(big));
        browser.resize(1000, 640);
        browser.show();
        browser.Open(*folder);
        browser.FolderList()->doItemsLayout();
        QApplication::processEvents();
    }
    TfmPubcard browser;
};

void BM_ClickCardRow(benchmark::State& state)
{
    CardPage page;
    QWidget* viewport = page.list.CardList()->viewport();
    const QPoint at[2] = {page.Beside(3), page.Beside(4)};
    benchframe::TimeSteps(state, benchframe::kClickGoalMs, [&](int i) {
        benchframe::Click(viewport, at[i % 2]);
        page.list.repaint();
    });
}

void BM_HoverCardName(benchmark::State& state)
{
    CardPage page;
    QWidget* viewport = page.list.CardList()->viewport();
    const QPoint over[2] = {page.list.NameRectOf(2).center(), page.Beside(2)};
    benchframe::TimeSteps(state, benchframe::kFrameGoalMs, [&](int i) {
        benchframe::SendMouse(viewport, QEvent::MouseMove, over[i % 2]);
        viewport->repaint();
    });
}

void BM_ScrollCardPage(benchmark::State& state)
{
    CardPage page;
    benchframe::ScrollFrames(state, page.list.CardList());
}

void BM_ClickFolderRow(benchmark::State& state)
{
    FolderPage page;
    QWidget* viewport = page.browser.FolderList()->viewport();
    const QRect rows[2] = {page.browser.FolderList()->visualRect(page.browser.Model()->index(3)),
                           page.browser.FolderList()->visualRect(page.browser.Model()->index(4))};
    const QPoint at[2] = {QPoint(rows[0].left() + 30, rows[0].center().y()),
                          QPoint(rows[1].left() + 30, rows[1].center().y())};
    benchframe::TimeSteps(state, benchframe::kClickGoalMs, [&](int i) {
        benchframe::Click(viewport, at[i % 2]);
        page.browser.repaint();
    });
}

void BM_ScrollFolders(benchmark::State& state)
{
    FolderPage page;
    benchframe::ScrollFrames(state, page.browser.FolderList());
}

void Prepare()
{
    InstallCardFontSubstitutes();
    benchmark::RegisterBenchmark("ClientPoolClickCardRow", BM_ClickCardRow)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ClientPoolHoverCardName", BM_HoverCardName)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ClientPoolScrollCardPage", BM_ScrollCardPage)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ClientPoolClickFolderRow", BM_ClickFolderRow)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ClientPoolScrollFolders2000", BM_ScrollFolders)->Unit(benchmark::kMillisecond);
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
