// A person chat box over a stored conversation of 1,000 unread messages (texts with emoji), and
// over ones of 10,000 and 100,000 unread messages, opened as the conversation list opens them.
// Floor: the same texts put into a bare QTextDocument with QTextCursor's insertText and
// insertImage, laid out and one frame painted. Goals: opening the conversation (the store read
// included) to its first painted frame within 3x the floor and under 100 ms (150 ms with
// 10,000 and 100,000 too); one more message written and painted in the box showing 1,000 under
// 16 ms; ten older messages paged in above the 1,000 under 100 ms; with 10,000 and 100,000
// unread, done (done_ms: the box has painted all it writes before the reader scrolls up; the
// older rows go in as he nears them) under 500 ms, and no turn of the event loop after the
// first frame over 16 ms (slice_max_ms, the scroll to the top and the rows it brings in
// included; the unread beyond the box's page are marked read meanwhile, beside the event loop,
// done by marked_ms). Opening also reports its steps (store read, writing the newest rows, the first
// frame) and the time from a scroll to the top to the frame with the next rows above
// (scroll_up_ms). The timed rounds come after one untimed round (reported as cold_open_ms) that
// loads the fonts and pictures, as the program has done by the time a user opens a
// conversation; the floor gets the same.
#include "app/start/startheap.h"
#include "bench/common/benchmain.h"
#include "bench/common/frametiming.h"
#include "bench/common/rowplaces.h"
#include "chat/boxes/fmmsgbox.h"
#include "chat/conversations/olderunreadmarker.h"
#include "chat/emoji/emojidict.h"
#include "chat/emoji/emojiresources.h"
#include "chat/richtext/chatstyles.h"
#include "core/base/paths.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/store/conversationopening.h"
#include "core/store/conversationstore.h"
#include "core/store/localdb.h"
#include "core/store/messagestore.h"
#include "core/store/storelock.h"
#include "shell/richtext/richediturl.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMessages = 1000;
constexpr int kOlder = 10;
// The conversation list's first page.
constexpr int kFirstPage = 10;
const QSize kBox(760, 560);

QString Text(int n)
{
    const QString words[] = {QStringLiteral("明天上午十点在三楼会议室开会，请带上季度报告"),
                             QStringLiteral("好的，收到 see you there"),
                             QStringLiteral("名片已经发给你了，记得查收一下"),
                             QStringLiteral("The new price list is attached, please check the totals")};
    const QString faces[] = {QString::fromUcs4(U"\U0001F600"), QString::fromUcs4(U"\U0001F44D")};
    return words[n % 4] + faces[n % 2];
}

tagEnumChatParam Row(int sn, std::int64_t date)
{
    tagEnumChatParam m;
    m.id = sn;
    m.chatid = QStringLiteral("c%1").arg(sn);
    m.chatdate = date;
    m.remark = Text(sn);
    m.chattype = 1;
    m.chatobj = sn % 2;
    return m;
}

// A data folder with the conversation "p1": ten read rows below `unread` unread ones.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<TdmOtherStore> store;
    std::int64_t start = QDateTime::currentMSecsSinceEpoch() - 86'400'000;

    explicit Store(int unread = kMessages)
    {
        tagLoginParam user;
        user.userid = QStringLiteral("u1");
        g_UserInfo.Set(user);
        store = std::make_unique<TdmOtherStore>(dir.path() + QLatin1Char('/'));
        store->OpenLocalDb();
        tagEnumChatPersonParam item;
        item.senduserid = QStringLiteral("p1");
        DbMsgListSave(item, 1);
        std::lock_guard lock(g_StoreLock);
        TStoreTransaction together(LocalDb());
        for (int sn = 1; sn <= kOlder + unread; ++sn)
            DbMsgAdd(QStringLiteral("p1"), Row(sn, start + sn * 1000LL), sn > kOlder ? 1 : 0);
        together.Commit();
        CutLog();
    }
    ~Store() { g_UserInfo.Clear(); }
    // Opening marked the messages read: they are unread again for the next round.
    static void MarkUnread()
    {
        std::lock_guard lock(g_StoreLock);
        LocalDb().Write("update tbmessagedetail set fsStatus=1 where fsChatsn>?", {std::int64_t{kOlder}});
        CutLog();
    }
    // Writing every row in one transaction leaves the store's log as long as the rows it wrote (23 MB
    // with 100,000 rows), and the next commit, the opening's, would pay for cutting it back.
    // The pushes that bring unread messages commit one by one and keep it near 4 MiB.
    static void CutLog()
    {
        LocalDb().Read("pragma wal_checkpoint(TRUNCATE)", {}, [](const TStoreRow&) {});
    }
};

void Paint(QWidget* w, QImage& frame)
{
    w->render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
}

// The same texts through QTextCursor alone, laid out and one frame painted.
double FloorMs(const QList<tagEnumChatParam>& rows)
{
    const auto start = std::chrono::steady_clock::now();
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    QTextCursor c(&doc);
    for (const tagEnumChatParam& row : rows) {
        c.insertText(QStringLiteral("张三 09:00:00\n"), *ChatCharFormat(1));
        for (const tagEmojiParseParam& run : SplitEmojiText(row.remark)) {
            if (run.Kind == 1) {
                const QString path =
                    ProgramDataFolder() + QStringLiteral("emotions/emoji_") + run.Text + QStringLiteral(".gif");
                const QUrl url = QUrl::fromLocalFile(path);
                if (!doc.resource(QTextDocument::ImageResource, url).isValid())
                    doc.addResource(QTextDocument::ImageResource, url, QImage(path));
                QTextImageFormat f;
                f.setName(url.toString());
                c.insertImage(f);
            } else {
                c.insertText(run.Text, *ChatCharFormat(6));
            }
        }
        c.insertText(QStringLiteral("\n"), *ChatCharFormat(6));
    }
    doc.setTextWidth(kBox.width() - 300);
    benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
    QImage frame(kBox, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&frame);
    doc.drawContents(&p, QRectF(0, doc.size().height() - kBox.height(), kBox.width(), kBox.height()));
    p.end();
    return benchframe::MsSince(start);
}

// Opens the stored conversation in a new box; the time to its first frame, to the frame after
// which it writes nothing more until the reader scrolls (`allRowsMs`), and from scrolling to the
// top to the frame with the next rows above (`scrollUpMs`).
double OpenToFirstFrame(double* readMs = nullptr, double* writeMs = nullptr, double* frameMs = nullptr,
                        double* allRowsMs = nullptr, QList<tagEnumChatParam>* rowsRead = nullptr,
                        double* scrollUpMs = nullptr, double* sliceMaxMs = nullptr, double* markedMs = nullptr)
{
    const auto start = std::chrono::steady_clock::now();
    TfmMsgBox box;
    box.resize(kBox);
    box.show();
    TOlderUnreadMarker marker;
    auto step = std::chrono::steady_clock::now();
    TConversationOpening opening =
        DbOpenConversation(QStringLiteral("p1"), false, false, kFirstPage, int(TChatBox::kMostRowsShown), 0);
    marker.Add(QStringLiteral("p1"), opening.olderUnread);
    QList<tagEnumChatParam> rows = std::move(opening.personPage);
    if (readMs)
        *readMs += benchframe::MsSince(step);
    if (rowsRead)
        *rowsRead = rows;
    step = std::chrono::steady_clock::now();
    box.LoadConversation(std::move(rows), QStringLiteral("张三"), QStringLiteral("p1"));
    if (writeMs)
        *writeMs += benchframe::MsSince(step);
    // The first frame: what the event loop does before it paints (posted events: the scroll to
    // the bottom, the layout), then the paint. Timers, which write the older rows, come after it.
    step = std::chrono::steady_clock::now();
    QCoreApplication::sendPostedEvents();
    QImage frame(box.size(), QImage::Format_ARGB32_Premultiplied);
    Paint(&box, frame);
    if (frameMs)
        *frameMs += benchframe::MsSince(step);
    const double openMs = benchframe::MsSince(start);
    // Each turn of the event loop, and the frame after it, is one slice the user waits through:
    // the rows written above, and the reports of the older unread marked read.
    double doneMs = box.RowsAboveDue() ? 0 : benchframe::MsSince(start);
    while (box.RowsAboveDue() || marker.Busy()) {
        step = std::chrono::steady_clock::now();
        QCoreApplication::processEvents();
        Paint(&box, frame);
        if (sliceMaxMs)
            *sliceMaxMs = std::max(*sliceMaxMs, benchframe::MsSince(step));
        if (doneMs == 0 && !box.RowsAboveDue())
            doneMs = benchframe::MsSince(start);
    }
    Paint(&box, frame);
    if (allRowsMs)
        *allRowsMs += doneMs;
    if (markedMs)
        *markedMs += benchframe::MsSince(start);
    // The reader scrolls to the top of what is written: the next rows go in above.
    if (scrollUpMs && box.WritingRowsAbove()) {
        step = std::chrono::steady_clock::now();
        box.HistoryView()->verticalScrollBar()->setValue(0);
        while (box.RowsAboveDue()) {
            const auto slice = std::chrono::steady_clock::now();
            QCoreApplication::processEvents();
            Paint(&box, frame);
            if (sliceMaxMs)
                *sliceMaxMs = std::max(*sliceMaxMs, benchframe::MsSince(slice));
        }
        Paint(&box, frame);
        *scrollUpMs += benchframe::MsSince(step);
    }
    return openMs;
}

// The rounds' least, middle and greatest figure.
void Spread(benchmark::State& state, const std::string& name, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters[name + "_min_ms"] = ms.front();
    state.counters[name + "_median_ms"] = ms[ms.size() / 2];
    state.counters[name + "_max_ms"] = ms.back();
}

void BM_OpenConversation(benchmark::State& state)
{
    const int unread = int(state.range(0));
    Store store(unread);
    QList<tagEnumChatParam> rows;
    const double coldMs = OpenToFirstFrame(nullptr, nullptr, nullptr, nullptr, &rows);
    FloorMs(rows);
    double sliceMaxMs = 0;
    double openMs = 0;
    double floorMs = 0;
    double readMs = 0;
    double writeMs = 0;
    double frameMs = 0;
    double allRowsMs = 0;
    std::vector<double> opens;
    std::vector<double> dones;
    double scrollUpMs = 0;
    std::vector<double> slices;
    std::vector<double> marks;
    for (auto _ : state) {
        // Reading the unread rows marks them read: they are marked unread again outside the
        // measured time.
        state.PauseTiming();
        Store::MarkUnread();
        state.ResumeTiming();
        const double doneBefore = allRowsMs;
        double roundSliceMs = 0;
        double markedMs = 0;
        const double open =
            OpenToFirstFrame(&readMs, &writeMs, &frameMs, &allRowsMs, &rows, &scrollUpMs, &roundSliceMs, &markedMs);
        sliceMaxMs = std::max(sliceMaxMs, roundSliceMs);
        slices.push_back(roundSliceMs);
        marks.push_back(markedMs);
        openMs += open;
        opens.push_back(open);
        dones.push_back(allRowsMs - doneBefore);
        floorMs += FloorMs(rows);
    }
    const double n = double(state.iterations());
    state.counters["open_ms"] = openMs / n;
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ratio_to_floor"] = openMs / floorMs;
    state.counters["goal_ratio"] = 3;
    state.counters["goal_ms"] = 100;
    state.counters["step_read_ms"] = readMs / n;
    state.counters["step_write_ms"] = writeMs / n;
    state.counters["step_frame_ms"] = frameMs / n;
    state.counters["done_ms"] = allRowsMs / n;
    state.counters["done_ratio_to_floor"] = allRowsMs / floorMs;
    if (unread > kMessages)
        state.counters["done_goal_ms"] = 500;
    state.counters["slice_max_ms"] = sliceMaxMs;
    state.counters["slice_goal_ms"] = 16;
    state.counters["scroll_up_ms"] = scrollUpMs / n;
    state.counters["cold_open_ms"] = coldMs;
    Spread(state, "open", opens);
    Spread(state, "done", dones);
    Spread(state, "slice_max", slices);
    Spread(state, "marked", marks);
}

void BM_FramesOn1000(benchmark::State& state)
{
    Store store;
    TfmMsgBox box;
    box.resize(kBox);
    box.show();
    box.LoadConversation(*DbMsgPage(QStringLiteral("p1"), 0, PageRows::Unread, -1), QStringLiteral("张三"),
                         QStringLiteral("p1"));
    while (box.RowsAboveDue())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QImage frame(box.size(), QImage::Format_ARGB32_Premultiplied);
    double pushMs = 0;
    int sn = kOlder + kMessages;
    for (auto _ : state) {
        ++sn;
        const auto start = std::chrono::steady_clock::now();
        box.ShowMessages({Row(sn, store.start + sn * 1000LL)});
        QCoreApplication::processEvents();
        Paint(&box, frame);
        pushMs += benchframe::MsSince(start);
    }
    // Ten older rows above the 1,000, once: the stored page below the anchor is the 10 read rows.
    const auto start = std::chrono::steady_clock::now();
    box.ShowOlderMessages();
    QCoreApplication::processEvents();
    Paint(&box, frame);
    const double olderMs = benchframe::MsSince(start);
    state.counters["push_frame_ms"] = pushMs / double(state.iterations());
    state.counters["push_goal_ms"] = 16;
    state.counters["older_page_ms"] = olderMs;
    state.counters["older_goal_ms"] = 100;
}

// Messages that reach an open box together (a login's waiting messages, a burst of pushes): the
// newest screenful is written at once, the rest above it a slice per turn, and the box keeps at
// most its bound. The open runs until the last slice is written, so every turn it takes counts.
void RegisterArrivingMessages()
{
    benchrows::RegisterPlace("ChatBoxMessages", [](int count) {
        auto store = std::make_shared<Store>(0);
        auto box = std::make_shared<TfmMsgBox>();
        box->resize(kBox);
        box->show();
        box->LoadConversation(*DbMsgPage(QStringLiteral("p1"), kOlder, PageRows::Newest, -1), QStringLiteral("张三"),
                              QStringLiteral("p1"));
        auto rows = std::make_shared<QList<tagEnumChatParam>>();
        rows->reserve(count);
        for (int sn = kOlder + 1; sn <= kOlder + count; ++sn) {
            rows->append(Row(sn, store->start + sn * 1000LL));
            rows->last().remark += QStringLiteral(" #%1").arg(sn);
        }
        TfmMsgBox* shown = box.get();
        const QString newest = QStringLiteral(" #%1").arg(kOlder + count);
        const int expected = std::min(kOlder + count, int(TChatBox::kMostRowsShown));
        return benchrows::Open{
            [shown, rows] {
                shown->ShowMessages(*rows);
                while (shown->RowsAboveDue())
                    QCoreApplication::processEvents();
            },
            [shown, newest, expected] {
                return shown->RowsShown() >= expected && shown->HistoryView()->toPlainText().contains(newest);
            },
            std::make_shared<std::pair<std::shared_ptr<Store>, std::shared_ptr<TfmMsgBox>>>(store, box)};
    });
}

void Prepare()
{
    InitEmojiResources();
    LoadEmojiTables();
    benchmark::RegisterBenchmark("OpenConversation", BM_OpenConversation)
        ->Arg(kMessages)
        ->Arg(10 * kMessages)
        ->Arg(100 * kMessages)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("FramesOn1000", BM_FramesOn1000)->Unit(benchmark::kMillisecond)->Iterations(20);
    RegisterArrivingMessages();
}

// The heap as the program's main() sets it up: what the program takes from its heap would
// otherwise be a fresh mapping each time, faulted in page by page, which on a loaded
// machine costs more than the work measured.
const benchmain::Bench kBench({.first = PrepareStartHeap, .prepare = Prepare});

}  // namespace
