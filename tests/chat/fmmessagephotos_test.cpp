// The logos of a long conversation list: asked for the rows on screen only (and those scrolled
// to), at most once a day per row across restarts, through the bounded download pool, the rows
// at the top of the list first, and the list filled and painted while they are on their way.
#include "chat/conversations/conversationdelegate.h"
#include "core/store/localdb.h"
#include "core/store/storelock.h"
#include "tests/chat/conversationfixture.h"
#include "work/workers/logocache.h"
#include "work/workers/logocheck.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace {

using namespace conversationtest;

constexpr int kRows = 1000;

QString Peer(int i)
{
    return QStringLiteral("peer-%1").arg(i, 4, 10, QLatin1Char('0'));
}

int ThreadsAlive()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

QString LogoText(Qt::GlobalColor colour)
{
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

QByteArray LogoReply(Qt::GlobalColor colour = Qt::darkCyan, std::int64_t addtime = 0)
{
    return QStringLiteral(R"({"returnCode":0,"returnValue":{"photo":"%1","addtime":%2}})")
        .arg(LogoText(colour))
        .arg(addtime)
        .toUtf8();
}

QByteArray GroupLogoReply(Qt::GlobalColor colour)
{
    return QStringLiteral(R"({"returnCode":0,"returnValue":{"groupid":"g","grouplogo":"%1","groupname":"",)"
                          R"("groupremark":"","groupno":"","createname":"","cardalias":"","mycardid":"",)"
                          R"("memlevel":0,"grouptype":0,"memtype":0,"addmode":0,"cansearch":0,"memvisual":0,)"
                          R"("inviteauth":0,"autoex":0,"contact":0,"contactcount":0,"config":0,"ismember":1,)"
                          R"("memcount":0,"status":1}})")
        .arg(LogoText(colour))
        .toUtf8();
}

QString AskedPeer(const testsupport::FakeHttpTransport::Call& call)
{
    return QRegularExpression(QStringLiteral("peer-\\d{4}")).match(QString::fromUtf8(call.body)).captured();
}

// Holds the service's answers until opened.
class Gate {
public:
    void Open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    bool Wait()
    {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, std::chrono::seconds(30), [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// How the service answers a logo request.
enum class Answer { Photo, NoPhoto, NoAnswer };

class ConversationPhotos : public ConversationStore {
protected:
    // `count` conversations, peer-0000 the newest; every fourth a group.
    static void StoreRows(int count, int first = 0)
    {
        std::lock_guard lock(g_StoreLock);
        TStoreTransaction transaction(LocalDb());
        for (int i = first; i < first + count; ++i)
            Conversation(Peer(i), i % 4 == 3 ? 2 : 0, QStringLiteral("联系人 %1").arg(i), i + 1);
        transaction.Commit();
    }
    // The service: answers each logo request as SetAnswer says and notes which peer was asked.
    void Serve()
    {
        http_->SetHandler([this](const testsupport::FakeHttpTransport::Call& call) {
            std::lock_guard lock(servedLock_);
            askedPeers_.append(AskedPeer(call));
            switch (answer_) {
            case Answer::NoAnswer: return testsupport::FakeHttpTransport::Reply{0, {}};
            case Answer::NoPhoto: return testsupport::FakeHttpTransport::Reply{200, R"({"returnCode":-402})"};
            case Answer::Photo: break;
            }
            if (call.path == QStringLiteral("getgroupinfo"))
                return testsupport::FakeHttpTransport::Reply{200, GroupLogoReply(colour_)};
            return testsupport::FakeHttpTransport::Reply{200, LogoReply(colour_, stamp_)};
        });
    }
    void SetAnswer(Answer answer, Qt::GlobalColor colour = Qt::darkCyan, std::int64_t stamp = 100)
    {
        std::lock_guard lock(servedLock_);
        answer_ = answer;
        colour_ = colour;
        stamp_ = stamp;
    }
    QStringList TakeAsked()
    {
        std::lock_guard lock(servedLock_);
        return std::exchange(askedPeers_, {});
    }
    // Paints the list as the screen would and lets what the paint started finish.
    void Settle()
    {
        for (int round = 0; round < 2; ++round) {
            Frame().ConversationList()->viewport()->repaint();
            QCoreApplication::processEvents();
            ASSERT_TRUE(WaitForDownloads(std::chrono::seconds(30)));
            QCoreApplication::processEvents();
        }
    }
    // The conversation rows the list's viewport shows, wholly or in part.
    QSet<QString> ShownPeers()
    {
        QListView* list = Frame().ConversationList();
        QSet<QString> shown;
        for (int row = Frame().PinnedRowCount(); row < Rows().Count(); ++row)
            if (list->visualRect(Rows().index(row)).intersects(list->viewport()->rect()))
                shown.insert(Rows().Row(row).record.senduserid);
        return shown;
    }
    // A restart: the frame goes, its downloads end, and a new one loads.
    void LogInAgain()
    {
        frame_.reset();
        ASSERT_TRUE(WaitForDownloads(std::chrono::seconds(30)));
        Frame();
        Settle();
    }
    QColor Centre(const QString& peerId) { return QColor(Frame().RowPicture(Rows().FindRow(peerId)).pixel(26, 26)); }

    std::mutex servedLock_;
    QStringList askedPeers_;
    Answer answer_ = Answer::Photo;
    Qt::GlobalColor colour_ = Qt::darkCyan;
    std::int64_t stamp_ = 100;
};

// Peer ids in order, one text: what a failed comparison prints.
std::string Ids(const QSet<QString>& peers)
{
    QStringList sorted(peers.cbegin(), peers.cend());
    sorted.sort();
    return sorted.join(QLatin1Char(' ')).toStdString();
}

std::string Ids(const QStringList& peers)
{
    return Ids(QSet<QString>(peers.cbegin(), peers.cend()));
}

// A first login asks for the rows on screen and nothing else, however long the list.
struct ScreenCase {
    const char* name;
    int rows;
    int height;
};

class ConversationPhotosOnScreen : public ConversationPhotos, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ConversationPhotosOnScreen, AFirstLoginAsksForTheRowsOnScreenOnly)
{
    StoreRows(GetParam().rows);
    Serve();
    frame_ = std::make_unique<TfmMessage>();
    frame_->resize(900, GetParam().height);
    frame_->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame_->FirstLoadPending(); }, 5000));
    Settle();

    const QStringList asked = TakeAsked();
    const QSet<QString> shown = ShownPeers();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(Ids(asked), Ids(shown));
    EXPECT_EQ(asked.size(), shown.size()) << "each row once";
    const int onScreen = Frame().ConversationList()->viewport()->height() / TConversationDelegate::kRowHeight + 1;
    EXPECT_LE(asked.size(), onScreen + 2) << "the rows a screen holds, and a few";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Centre(Peer(0)) == QColor(Qt::darkCyan); }, 5000))
        << "the top row shows its logo";
}

INSTANTIATE_TEST_SUITE_P(Lists, ConversationPhotosOnScreen,
                         ::testing::Values(ScreenCase{"AThousandRowsTall", 1000, 560},
                                           ScreenCase{"AThousandRowsShort", 1000, 200},
                                           ScreenCase{"FewerRowsThanTheScreen", 5, 560}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConversationPhotos, RowsScrolledToAskForTheirsAndRowsSeenDoNotAskAgain)
{
    StoreRows(200);
    Serve();
    Frame();
    Settle();
    const QStringList asked = TakeAsked();
    const QSet<QString> top(asked.cbegin(), asked.cend());
    ASSERT_EQ(Ids(top), Ids(ShownPeers()));

    QScrollBar* bar = Frame().ConversationList()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    Settle();
    const QSet<QString> middle = ShownPeers();
    EXPECT_EQ(Ids(TakeAsked()), Ids(middle));
    EXPECT_FALSE(middle.intersects(top));

    bar->setValue(0);
    Settle();
    EXPECT_TRUE(TakeAsked().isEmpty()) << "the top rows were asked this session";
    EXPECT_FALSE(QFile::exists(LogoCachePath(Peer(199)))) << "a row never shown asks nothing";
}

// A burst of messages from new senders, the list painted between their notices: each new row
// passes the top of the list on its way down, and only the rows on screen once the burst is
// over ask for their logos.
TEST_F(ConversationPhotos, ABurstOfNewSendersAsksOnlyForTheRowsShownOnceItIsOver)
{
    StoreRows(3);
    Serve();
    Frame();
    Settle();
    TakeAsked();

    for (int i = kRows; i < 2 * kRows; ++i) {
        Conversation(Peer(i), 0, QStringLiteral("新的 %1").arg(i), -i);
        Frame().ReloadConversations(Peer(i));
        Frame().ConversationList()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    const QSet<QString> shown = ShownPeers();
    ASSERT_TRUE(shown.contains(Peer(2 * kRows - 1)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(servedLock_);
            return askedPeers_.size() >= shown.size();
        },
        5000));
    Settle();
    const QStringList asked = TakeAsked();
    EXPECT_EQ(Ids(asked), Ids(shown));
    EXPECT_EQ(asked.size(), shown.size()) << "each row once";
}

// What a second login asks, by what the service answered at the first and how long ago.
struct LoginCase {
    const char* name;
    Answer first;
    int hoursLater;
    bool askedAgain;
    std::int64_t secondStamp;  // of the second answer's photo, red
    Qt::GlobalColor shown;     // the top row's logo afterwards; black: not looked at
};

class ConversationPhotosAtLogin : public ConversationPhotos, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(ConversationPhotosAtLogin, ARowIsAskedAgainOnlyADayLaterOrWhenUnanswered)
{
    const LoginCase& c = GetParam();
    StoreRows(40, 1);
    Serve();
    SetAnswer(c.first);
    Frame();
    Settle();
    const QStringList asked = TakeAsked();
    const QSet<QString> first(asked.cbegin(), asked.cend());
    ASSERT_EQ(Ids(first), Ids(ShownPeers()));

    // A conversation that came meanwhile: the one row the list has not asked about yet.
    StoreRows(1, 0);
    clock_.now = clock_.now.addSecs(c.hoursLater * 3600LL);
    SetAnswer(Answer::Photo, Qt::red, c.secondStamp);
    LogInAgain();

    QSet<QString> expected{Peer(0)};
    if (c.askedAgain)
        expected += ShownPeers() & first;
    EXPECT_EQ(Ids(TakeAsked()), Ids(expected));
    if (c.shown != Qt::black) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Centre(Peer(1)) == QColor(c.shown); }, 5000))
            << "the second row shows " << Centre(Peer(1)).name().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Logins, ConversationPhotosAtLogin,
                         ::testing::Values(LoginCase{"SameDay", Answer::Photo, 2, false, 100, Qt::darkCyan},
                                           LoginCase{"SameDayTheServiceHasNone", Answer::NoPhoto, 2, false, 100,
                                                     Qt::black},
                                           LoginCase{"SameDayAfterNoAnswer", Answer::NoAnswer, 2, true, 100, Qt::red},
                                           LoginCase{"ADayLaterUnchanged", Answer::Photo, 24, true, 100, Qt::darkCyan},
                                           LoginCase{"ADayLaterChanged", Answer::Photo, 25, true, 200, Qt::red},
                                           LoginCase{"ClockSetBackADay", Answer::Photo, -25, true, 100, Qt::darkCyan}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConversationPhotos, AThousandRowsFetchTheirLogosInTheBoundedPoolTopRowsFirst)
{
    {
        std::lock_guard lock(g_StoreLock);
        TStoreTransaction transaction(LocalDb());
        // peer-0000 is the newest, at the top of the list.
        for (int i = 0; i < kRows; ++i)
            Conversation(Peer(i), 0, QStringLiteral("联系人 %1").arg(i), i + 1);
        transaction.Commit();
    }
    Gate gate;
    std::mutex askedLock;
    QStringList asked;
    const QByteArray reply = LogoReply();
    http_->SetHandler([&](const testsupport::FakeHttpTransport::Call& call) {
        const QString peer = AskedPeer(call);
        {
            std::lock_guard lock(askedLock);
            asked.append(peer);
        }
        if (!gate.Wait())
            return testsupport::FakeHttpTransport::Reply{0, {}};
        return testsupport::FakeHttpTransport::Reply{200, reply};
    });

    const int before = ThreadsAlive();
    std::atomic<bool> sampling = true;
    std::atomic<int> most = before;
    std::thread sampler([&] {
        while (sampling) {
            most = std::max(most.load(), ThreadsAlive());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    // The list fills and paints while every fetch waits for the service; the user scrolls
    // through all of it, so every row asks for its logo.
    TfmMessage& frame = Frame();
    ASSERT_EQ(Rows().Count(), kRows + frame.PinnedRowCount());
    const QImage shot = frame.ConversationList()->viewport()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    QScrollBar* bar = frame.ConversationList()->verticalScrollBar();
    for (int at = 0; at < bar->maximum() + bar->pageStep(); at += bar->pageStep()) {
        bar->setValue(at);
        frame.ConversationList()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(QFile::exists(LogoCachePath(Peer(0)))) << "no logo has come yet";

    gate.Open();
    EXPECT_TRUE(WaitForDownloads(std::chrono::seconds(60)));
    sampling = false;
    sampler.join();

    // The sampler is one thread of its own.
    EXPECT_LE(most - before - 1, 8) << "threads before " << before << ", at most " << most;
    {
        std::lock_guard lock(askedLock);
        ASSERT_EQ(asked.size(), kRows);
        // The pool starts the fetches in the order they were queued: the first few asked are of
        // the rows the list shows first.
        for (int i = 0; i < 12; ++i)
            EXPECT_LT(asked[i].mid(5).toInt(), 16) << asked[i].toStdString();
    }
    for (const int i : {0, kRows / 2, kRows - 1})
        EXPECT_TRUE(QFile::exists(LogoCachePath(Peer(i)))) << i;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return frame.RowPicture(Rows().FindRow(Peer(0))).pixel(26, 26) == QColor(Qt::darkCyan).rgb(); }, 5000))
        << "the top row shows its logo";
    // Idle pool threads end: none of those the fill started stays (Qt keeps them 30 s unless
    // told otherwise).
    EXPECT_TRUE(QTest::qWaitFor([&] { return ThreadsAlive() <= before; }, 15000))
        << "threads before " << before << ", now " << ThreadsAlive();
}

}  // namespace
