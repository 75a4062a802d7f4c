// The company page under a user's hand with a company of 600 discussion groups expanded: a click
// that selects a group row (and finds it has no frame to make), a mouse move that changes the hot
// row, and one scroll frame. Goals: a click answered within 100 ms, a move (it repaints the hot
// row) or a scroll frame within a 16 ms frame; each reports its ratio to the goal (below 1
// passes).
#include "bench/common/benchmain.h"
#include "bench/common/frametiming.h"
#include "card/cardfonts.h"
#include "company/companyrows.h"
#include "company/fmcompany.h"

#include <QApplication>
#include <QListView>
#include <QTimer>

namespace {

constexpr int kGroups = 600;

// Two companies, the second with many discussion groups, its header expanded. The first load
// is stopped: there is no service here.
void Fill(TfmCompany& page)
{
    page.FirstLoadTimer()->stop();
    page.resize(1000, 640);
    page.show();
    QList<tagEnumMyCompanyParam> companies(2);
    companies[0].companyid = QStringLiteral("CO1");
    companies[0].name = QStringLiteral("演示公司");
    companies[1].companyid = QStringLiteral("CO2");
    companies[1].name = QStringLiteral("云帆科技");
    companies[1].fixgroups = {{QStringLiteral("FG1"), 113, 2, QStringLiteral("CO2")},
                              {QStringLiteral("FG2"), 130, 0, QStringLiteral("CO2")}};
    for (int i = 0; i < kGroups; ++i) {
        tagEnumGroupParam g;
        g.groupid = QStringLiteral("CG%1").arg(i);
        g.groupname = QStringLiteral("第%1个项目讨论组 A discussion group with a long name").arg(i);
        g.memlevel = i % 3 == 0 ? 10 : 0;
        companies[1].companygroups.append(g);
    }
    page.ShowCompanies(std::move(companies));
    page.CompanyList()->setCurrentIndex(page.Model()->index(13));
    page.ListClick(QPoint());
    page.CompanyList()->doItemsLayout();
    QApplication::processEvents();
}

QPoint RowPoint(TfmCompany& page, int row)
{
    const QRect r = page.CompanyList()->visualRect(page.Model()->index(row));
    return {r.left() + 100, r.center().y()};
}

void BM_ClickGroupRow(benchmark::State& state)
{
    TfmCompany page;
    Fill(page);
    QWidget* viewport = page.CompanyList()->viewport();
    const QPoint at[2] = {RowPoint(page, 16), RowPoint(page, 17)};
    benchframe::TimeSteps(state, benchframe::kClickGoalMs, [&](int i) {
        benchframe::Click(viewport, at[i % 2]);
        page.repaint();
    });
}

void BM_HoverMove(benchmark::State& state)
{
    TfmCompany page;
    Fill(page);
    QWidget* viewport = page.CompanyList()->viewport();
    const QPoint over[2] = {RowPoint(page, 15), RowPoint(page, 16)};
    benchframe::TimeSteps(state, benchframe::kFrameGoalMs, [&](int i) {
        benchframe::SendMouse(viewport, QEvent::MouseMove, over[i % 2]);
        viewport->repaint();
    });
}

void BM_ScrollFrame(benchmark::State& state)
{
    TfmCompany page;
    Fill(page);
    benchframe::ScrollFrames(state, page.CompanyList());
}

void Prepare()
{
    InstallCardFontSubstitutes();
    benchmark::RegisterBenchmark("CompanyClickGroupRow", BM_ClickGroupRow)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CompanyHoverMove", BM_HoverMove)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CompanyScrollFrame600", BM_ScrollFrame)->Unit(benchmark::kMillisecond);
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
