// The logo requests of a login with 1,000 stored conversations, against the stand-in service:
// the frame made and shown as the main window shows it, the list painted and every logo fetch
// it started ended. Goal: at most the conversation rows on screen plus 2 requests at a first
// login (a fresh data folder, no logo cached), none at a second login the same day (the same
// folder), and the rows scrolled to ask for theirs. Each round is one user's first and second
// login; the figures are min/median/max of the rounds.
#include "bench/common/benchmain.h"
#include "bench/conversations/benchconversations.h"
#include "chat/conversations/conversationmodel.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "records/accountrecords.h"
#include "service/account/loginmethod.h"
#include "tests/common/standin.h"
#include "work/workers/downloadpool.h"

#include <QDateTime>
#include <QListView>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using benchconversations::Peer;
using benchconversations::ShownFrame;

constexpr int kConversations = 1000;
constexpr int kGoalExtra = 2;
const QSize kArea(578, 640);

// 1,000 person and group conversations of one message each; the first few are people the
// stand-in has portraits of, the rest it knows no photo for.
struct Rows : benchconversations::Store {
    Rows() : benchconversations::Store(QDateTime::currentMSecsSinceEpoch() - 86'400'000, 1000)
    {
        const QStringList known = {QStringLiteral("10002"), QStringLiteral("P3"), QStringLiteral("P4"),
                                   QStringLiteral("P5")};
        for (int i = 0; i < kConversations; ++i) {
            tagEnumChatPersonParam row;
            row.senduserid = i < known.size() ? known[i] : Peer(i);
            row.sendertype = i % 4 == 3 ? 2 : 0;
            row.name = QStringLiteral("联系人 %1").arg(i);
            row.lasttime = start + (kConversations - i) * step;
            row.lastchat = QStringLiteral("第 %1 条消息").arg(i);
            DbMsgListSave(row, 1);
        }
    }
};

// Paints the list and waits until the fetches the paint started have ended.
void Settle(TfmMessage& frame)
{
    for (int round = 0; round < 2; ++round) {
        frame.ConversationList()->viewport()->repaint();
        QCoreApplication::processEvents();
        WaitForDownloads(std::chrono::seconds(60));
        QCoreApplication::processEvents();
    }
}

int ConversationRowsShown(TfmMessage& frame)
{
    QListView* list = frame.ConversationList();
    int shown = 0;
    for (int row = frame.PinnedRowCount(); row < frame.Model()->rowCount(); ++row)
        shown += list->visualRect(frame.Model()->index(row)).intersects(list->viewport()->rect()) ? 1 : 0;
    return shown;
}

int LogoRequests(const testsupport::Standin& standin)
{
    return int(standin.Bodies(QStringLiteral("getphoto")).size()
               + standin.Bodies(QStringLiteral("getgroupinfo")).size());
}

void Spread(benchmark::State& state, const std::string& name, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    state.counters[name + "_min"] = v.front();
    state.counters[name + "_median"] = v[v.size() / 2];
    state.counters[name + "_max"] = v.back();
}

void BM_LoginLogoRequests(benchmark::State& state)
{
    testsupport::Standin standin;
    if (!standin.Started()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    SetServerUrl(standin.BaseUrl());
    ClearSessionCookie();
    tagLoginParam p;
    p.aid = QStringLiteral("demo");
    p.password = QStringLiteral("demo123");
    p.version = ClientVersionText();
    TLoginMethod login;
    login.Params = &p;
    if (!login.Execute() || login.GetReturnCode() != 0) {
        state.SkipWithError("no login at the stand-in");
        return;
    }
    std::vector<double> first, firstMs, second, scrolled, shownRows;
    bool withinGoal = true;
    for (auto _ : state) {
        Rows rows;
        standin.Admin(QStringLiteral("clear"));
        auto start = std::chrono::steady_clock::now();
        auto frame = ShownFrame(kArea);
        Settle(*frame);
        firstMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        const int shown = ConversationRowsShown(*frame);
        first.push_back(LogoRequests(standin));
        shownRows.push_back(shown);
        withinGoal = withinGoal && first.back() <= shown + kGoalExtra;

        // A page down asks for the page's rows.
        standin.Admin(QStringLiteral("clear"));
        QScrollBar* bar = frame->ConversationList()->verticalScrollBar();
        bar->setValue(bar->pageStep());
        Settle(*frame);
        scrolled.push_back(LogoRequests(standin));

        frame.reset();
        WaitForDownloads(std::chrono::seconds(60));
        standin.Admin(QStringLiteral("clear"));
        frame = ShownFrame(kArea);
        Settle(*frame);
        second.push_back(LogoRequests(standin));
        withinGoal = withinGoal && second.back() == 0;
        frame.reset();
        WaitForDownloads(std::chrono::seconds(60));
    }
    Spread(state, "first_login_requests", first);
    Spread(state, "first_login_ms", firstMs);
    Spread(state, "rows_on_screen", shownRows);
    Spread(state, "page_down_requests", scrolled);
    Spread(state, "second_login_requests", second);
    state.counters["goal_extra"] = kGoalExtra;
    state.counters["within_goal"] = withinGoal ? 1 : 0;
}

void Prepare()
{
    benchconversations::LoadChatResources();
    benchmark::RegisterBenchmark("LoginLogoRequests1000", BM_LoginLogoRequests)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
