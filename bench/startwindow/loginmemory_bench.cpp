// Resident memory of the program's windows as main() wires them: at the start window, after
// logging in to a stand-in service as a user whose data folder already holds a card collection
// of 20,000 or 200,000 cards, 1,000 conversations and 100,000 messages (the card
// synchronisation that login starts has ended), once both areas are open (the cards area from
// the start window's button, then the messages area and back by the main window's tabs), and
// after a spell of use: six pages of the collection turned, three cards shown, one search and a
// conversation opened.
// Goals: the start window at most 50 MB; in use at most 90 MB with 20,000 cards and 150 MB with
// 200,000. Each round is a process of its own (this program started again with --child), so no
// round inherits another's heap. The service holds 250 cards of the collection, with pictures,
// which the collection's name order lists and the shown cards come from.
// The platform is the one in QT_QPA_PLATFORM (offscreen when unset); run under xvfb-run with
// QT_QPA_PLATFORM=xcb for the figure on an X server. For a heap profile of one round:
// `loginmemory_bench --seed <cards> <folder>/` once, then `heaptrack loginmemory_bench --child
// <folder>/`.
#include "app/start/startheap.h"
#include "bench/common/residentmemory.h"
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/cardtab.h"
#include "cards/collection/fmquorel.h"
#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/fmmessage.h"
#include "core/base/globals.h"
#include "core/data/tdm.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/keyring/memorykeyring.h"
#include "core/net/serviceaddress.h"
#include "core/seams/prompter.h"
#include "core/store/cardcache.h"
#include "core/store/conversationstore.h"
#include "core/store/localdb.h"
#include "core/store/messagestore.h"
#include "core/store/storelock.h"
#include "shell/areas/arearegistry.h"
#include "shell/boxes/definfobox.h"
#include "shell/controls/linklabel.h"
#include "shell/mainwindow/mainwindow.h"
#include "shell/prompter/qtprompter.h"
#include "shell/tabs/pagebar.h"
#include "tests/app/demoprogram.h"
#include "tests/common/standin.h"
#include "work/operationrunner.h"
#include "work/workers/threadgetupdate.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr const char* kUser = "10001";  // the stand-in's demo account
constexpr int kConversations = 1000;
constexpr int kMessagesEach = 100;
constexpr double kStartGoalMb = 50;
constexpr int kServiceCards = 250;
constexpr int kPagesTurned = 6;
constexpr int kCardsShown = 3;
constexpr int kConversationOpened = 5;  // the row, below the pinned ones
constexpr int kStepMs = 60'000;

using benchmemory::ResidentMb;

// A data folder as the demo user leaves it after earlier sessions: the card cache file and the
// message store.
void SeedDataFolder(const QString& folder, int cards)
{
    QDir().mkpath(folder);
    tagLoginParam user;
    user.userid = QString::fromLatin1(kUser);
    g_UserInfo.Set(user);
    g_DataFolder = folder;
    const QString family[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴"};
    const QString given[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "明远"};
    const QString companies[] = {"北京示例科技有限公司", "上海贸易公司", "深圳电子", "广州物流集团有限责任公司",
                                 "杭州网络"};
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    {
        TSqliteMethod cache(QString::fromLatin1(kUser), folder);
        QList<tagBrowcard_oParam> list;
        list.reserve(cards);
        for (int n = 0; n < cards; ++n) {
            tagBrowcard_oParam c;
            c.cardid = QStringLiteral("M%1").arg(n, 6, 10, QLatin1Char('0'));
            c.userid = QStringLiteral("u%1").arg(n);
            c.exid = QStringLiteral("x%1").arg(n);
            c.source = 1;
            c.name101 = family[n % 10] + given[n % 11] + given[(n / 11) % 11];
            c.company102 = companies[n % 5];
            c.receivetime = now - std::int64_t(n) * 60'000;
            list.append(std::move(c));
        }
        cache.InsertCards(list);
        // A synchronisation has run: the next login asks only for what changed since.
        cache.SetLastUpdate(now - 3'600'000);
    }
    TdmOtherStore store(folder);
    store.OpenLocalDb();
    std::lock_guard lock(g_StoreLock);
    TStoreTransaction transaction(LocalDb());
    int sn = 0;
    for (int i = 0; i < kConversations; ++i) {
        const QString peer = QStringLiteral("peer-%1").arg(i);
        tagEnumChatPersonParam row;
        row.senduserid = peer;
        row.senderid = QStringLiteral("card-") + peer;
        row.name = family[i % 10] + given[i % 11];
        DbMsgListSave(row, 1);
        tagEnumChatParam m;
        for (int k = 0; k < kMessagesEach; ++k) {
            m.id = ++sn;
            m.chatid = QStringLiteral("chat-%1").arg(sn);
            m.chatdate = now - 86'400'000 + std::int64_t(sn) * 100;
            m.remark = QStringLiteral("第 %1 条消息 您好，请问报价单收到了吗？").arg(sn);
            m.chatobj = k % 2;
            DbMsgAdd(peer, m, 0);
        }
        DbMsgListSetLast(peer, m.chatdate, m.remark, 0, sn, 0);
    }
    transaction.Commit();
    g_UserInfo.Clear();
}

// Runs operations on threads as the program does, and lets the session wait for the card
// synchronisation that login starts.
class SyncWatch final : public IOperationRunner {
public:
    SyncWatch() { SetOperationRunner(this); }
    ~SyncWatch() override { SetOperationRunner(nullptr); }
    void Start(WorkerThread& thread) override
    {
        if (dynamic_cast<TThreadUpdateCard*>(&thread)) {
            std::lock_guard lock(m_);
            sync_ = thread.shared_from_this();
        }
        thread.StartThread();
    }
    bool WaitForSync(int timeoutMs)
    {
        const bool started = QTest::qWaitFor([this] { return Sync() != nullptr; }, timeoutMs);
        if (started)
            Sync()->WaitFor();
        return started;
    }

private:
    std::shared_ptr<WorkerThread> Sync()
    {
        std::lock_guard lock(m_);
        return sync_;
    }
    std::mutex m_;
    std::shared_ptr<WorkerThread> sync_;
};

// The collection page has nothing in flight: no wait box and its list filled.
bool CollectionSettled(TfmQuorel& page)
{
    return QTest::qWaitFor([&] { return !page.WaitBox() && page.Model()->Count() > 0; }, kStepMs);
}

// Both areas opened as a user opens them, then the collection used: pages turned, cards shown,
// one search. False when a step did not come to its end.
bool OpenAreas(TProgramWindows& program)
{
    QTest::mouseClick(program.StartWindow().AreaImage(area::kCards), Qt::LeftButton);
    TfrmMainWindow& main = program.MainWindow();
    TfmQuorel* page = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                page = dynamic_cast<TfmQuorel*>(main.AreaFrame(area::kCards));
                return main.isVisible() && page != nullptr;
            },
            kStepMs)
        || !CollectionSettled(*page))
        return false;
    for (const auto& [tab, area] : {std::pair{"MessagesTab", area::kMessages}, {"CardsTab", area::kCards}}) {
        QTest::mouseClick(main.findChild<QWidget*>(tab), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return main.CurrentArea() == area; }, kStepMs))
            return false;
        QTest::qWait(500);
    }
    return CollectionSettled(*page);
}

bool UseCollection(TfmQuorel& page)
{
    for (int n = 0; n < kPagesTurned; ++n) {
        const int next = page.PageBar()->CurrentPage() + 1;
        QTest::mouseClick(page.PageBar()->NextArrow(), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return page.PageBar()->CurrentPage() == next; }, kStepMs)
            || !CollectionSettled(page)) {
            std::fprintf(stderr, "page %d of %d did not come\n", next, page.PageBar()->PageCount());
            return false;
        }
    }
    for (int row = 1; row <= kCardsShown; ++row) {
        const QString cardId = page.Model()->Row(row).entry->cardid;
        QTest::mouseClick(page.CardList()->viewport(), Qt::LeftButton, {},
                          page.CardList()->visualRect(page.Model()->index(row)).center());
        if (!QTest::qWaitFor([&] { return page.CardTab()->CardId() == cardId && !page.WaitBox(); }, kStepMs)) {
            std::fprintf(stderr, "card %s did not show\n", qPrintable(cardId));
            return false;
        }
        QTest::qWait(300);
    }
    page.SearchEdit()->setText(QStringLiteral("王"));
    QTest::keyClick(page.SearchEdit(), Qt::Key_Return);
    return CollectionSettled(page);
}

// Back in the messages area, a conversation further down the list opened by its row: its box
// reads its newest messages.
bool OpenConversation(TfrmMainWindow& main)
{
    QTest::mouseClick(main.findChild<QWidget*>("MessagesTab"), Qt::LeftButton);
    TfmMessage* messages = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                messages = dynamic_cast<TfmMessage*>(main.AreaFrame(area::kMessages));
                return main.CurrentArea() == area::kMessages && messages && !messages->FirstLoadPending()
                    && messages->Model()->Count() > messages->PinnedRowCount() + kConversationOpened;
            },
            kStepMs))
        return false;
    const int row = messages->PinnedRowCount() + kConversationOpened;
    QListView* list = messages->ConversationList();
    list->scrollTo(messages->Model()->index(row));
    const QString peer = messages->Model()->Row(row).record.senduserid;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(messages->Model()->index(row)).center());
    if (!QTest::qWaitFor([&] { return messages->CurrentConversationId() == peer && messages->ShownBox(); }, kStepMs)) {
        std::fprintf(stderr, "conversation %s did not open\n", qPrintable(peer));
        return false;
    }
    return true;
}

// One round: copies the seeded folder, shows the start window, logs in, opens both areas and
// uses the collection; prints the four figures.
int Child(const QString& seeded)
{
    testsupport::Standin standin({"--tcp-port", "0"});
    testsupport::TempHome home;
    if (!standin.Started())
        return 2;
    if (standin.Admin(QStringLiteral("seedcollection"), QJsonDocument(QJsonObject{{"count", kServiceCards}}))["count"]
            .toInt()
        < kServiceCards)
        return 2;
    demoprogram::PrepareDataFolder(home.Path() + "/data/");
    QDir().mkpath(g_DataFolder + "db");
    for (const QString& file : {QStringLiteral("tsvwinpc.db"), QStringLiteral("db/%1.db").arg(kUser)})
        QFile::copy(seeded + file, g_DataFolder + file);
    TMemoryKeyring keyring;
    SetKeyring(&keyring);
    auto store = std::make_unique<TdmOtherStore>(g_DataFolder);
    store->OpenLocalDb();
    SetServerUrl(standin.BaseUrl());
    TQtPrompter prompter;
    SetPrompter(&prompter);
    SyncWatch sync;
    testsupport::ModalDriver driver;
    auto program = demoprogram::MakeProgram();
    program->StartWindow().show();
    QTest::qWait(500);
    const double startMb = ResidentMb();

    demoprogram::LogInAsDemo(program->StartWindow(), driver);
    if (!program->StartWindow().LoggedIn() || !sync.WaitForSync(60'000))
        return 3;
    QTest::qWait(1000);
    const double loginMb = ResidentMb();
    // A card the collection lists that the service cannot hand out is said so in a box, which
    // the user closes.
    for (int n = 0; n < 20; ++n)
        driver.AnswerWith<TfrmDefInfoBox>([](TfrmDefInfoBox& box) { box.close(); });
    if (!OpenAreas(*program))
        return 4;
    QTest::qWait(1000);
    const double openedMb = ResidentMb();
    if (!UseCollection(*dynamic_cast<TfmQuorel*>(program->MainWindow().AreaFrame(area::kCards))))
        return 5;
    if (!OpenConversation(program->MainWindow()))
        return 6;
    QTest::qWait(1000);
    std::printf("rss %.1f %.1f %.1f %.1f\n", startMb, loginMb, openedMb, ResidentMb());
    std::fflush(stdout);
    // The program ends here: what is left to free costs only time.
    std::_Exit(0);
}

struct Figures {
    std::vector<double> start;
    std::vector<double> login;
    std::vector<double> opened;
    std::vector<double> used;
};

void Spread(benchmark::State& state, const char* name, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    state.counters[std::string(name) + "_min_mb"] = v.front();
    state.counters[std::string(name) + "_median_mb"] = v[v.size() / 2];
    state.counters[std::string(name) + "_max_mb"] = v.back();
}

void BM_LoginMemory(benchmark::State& state)
{
    const int cards = int(state.range(0));
    QTemporaryDir seeded;
    SeedDataFolder(seeded.path() + QLatin1Char('/'), cards);
    Figures f;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains("QT_QPA_PLATFORM"))
            env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"--child", seeded.path() + QLatin1Char('/')});
        if (!child.waitForFinished(300'000) || child.exitCode() != 0) {
            // The child's code says where it stopped: 2 the stand-in, 3 login, 4 the areas, 5 the
            // collection's use, 6 the conversation.
            const std::string why = "a round did not come to its end: " + std::to_string(child.exitCode());
            child.kill();
            child.waitForFinished();
            state.SkipWithError(why.c_str());
            return;
        }
        const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
        if (words.size() != 5 || words[0] != "rss") {
            state.SkipWithError("a round reported nothing");
            return;
        }
        f.start.push_back(words[1].toDouble());
        f.login.push_back(words[2].toDouble());
        f.opened.push_back(words[3].toDouble());
        f.used.push_back(words[4].toDouble());
    }
    Spread(state, "start", f.start);
    Spread(state, "login", f.login);
    Spread(state, "opened", f.opened);
    Spread(state, "used", f.used);
    state.counters["start_goal_mb"] = kStartGoalMb;
    state.counters["used_goal_mb"] = cards > 20'000 ? 150 : 90;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--child") {
        // The heap as the program's main() sets it up.
        PrepareStartHeap();
        QApplication app(argc, argv);
        return Child(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 4 && QByteArray(argv[1]) == "--seed") {
        QCoreApplication app(argc, argv);
        SeedDataFolder(QString::fromLocal8Bit(argv[3]), QByteArray(argv[2]).toInt());
        return 0;
    }
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("LoginMemory", BM_LoginMemory)
        ->Arg(20'000)
        ->Arg(200'000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
