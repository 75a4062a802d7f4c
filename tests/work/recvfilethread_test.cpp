// Downloads of received chat files into the path the user chose, against the stand-in.
#include "core/data/tdmother_store.h"
#include "core/store/conversationstore.h"
#include "core/store/messagestore.h"
#include "core/winmsg/winmsg.h"
#include "core/winmsg/winmsgids.h"
#include "tests/common/testsupport.h"
#include "tests/work/standinfixture.h"
#include "work/facades/transfer.h"
#include "work/workers/recvfilethread.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

namespace {

using testsupport::ReadFile;

// The chat box as the thread sees it: an id that receives the report.
class ReportBox : public QObject {
public:
    ReportBox() : reg_(this) {}
    WinId Id() const { return reg_.Id(); }
    std::optional<tagRecvFileResult> report;
    int reports = 0;
    // Takes every window message as handled and leaves other events to QObject. Reports are
    // counted even when the payload has another type, so a test can tell a missing message from
    // one without a result.
    bool event(QEvent* e) override
    {
        WinMsgEvent* m = WinMsgEvent::From(e);
        if (!m)
            return QObject::event(e);
        if (m->msg == winmsg::chatwnd::kRecvFileDoneMsg) {
            ++reports;
            if (auto* r = m->payload.Get<tagRecvFileResult>())
                report = *r;
            // The row id travels twice, in wParam and in the payload, and the two must agree. With
            // no result on hand, -1 is expected.
            EXPECT_EQ(m->wParam, report ? report->rowId : -1);
        }
        return true;
    }

private:
    WinMsgRegistration reg_;
};

// The second term shifts the pattern by one every 251 bytes. Without it the data would repeat
// every 256 bytes and a block written at the wrong place could go unseen: byte 0 is 0, but byte
// 256 is 1.
QByteArray Bytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 31 + i / 251) & 0xFF);
    return b;
}

class RecvFile : public StandinFixture {
protected:
    void Seed(const QString& resid, const QByteArray& bytes)
    {
        QBuffer source;
        source.setData(bytes);
        source.open(QIODevice::ReadOnly);
        ASSERT_EQ(CtrlUploadResPiece(resid, "0", &source, 2, nullptr), 200);
    }
    void SetData(const char* key, const char* value)
    {
        standin.Admin("setdata", QJsonDocument(QJsonObject{{"key", key}, {"value", value}}));
    }
    // Runs the download on its own thread and serves the main thread until it ended.
    void RunToEnd(const std::shared_ptr<TRecvFileThread>& t)
    {
        // The report is a posted message, so it reaches the box only with the events sent after
        // the wait.
        t->StartThread();
        ASSERT_TRUE(t->WaitFor(std::chrono::seconds(30)));
        QCoreApplication::sendPostedEvents();
    }
    // Lists the whole target folder, so a partial file under any ordinary name would show as an
    // extra entry.
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files); }

    QTemporaryDir dir_;
    ReportBox box_;
};

// The name holds a space and characters outside ASCII, and must come back unchanged both on disk
// and in the report.
TEST_F(RecvFile, CompleteDownloadWritesTheFileAndReports)
{
    const QByteArray bytes = Bytes(300000);
    Seed("R1", bytes);
    const QString target = dir_.filePath("報告 1.pdf");
    std::atomic<qint64> lastDone{0}, lastTotal{0};
    auto t = std::make_shared<TRecvFileThread>("R1", target, "報告 1.pdf", box_.Id(), 7);
    // Set before the start, so no step goes unseen. The callback writes to locals of this test
    // through atomics, as it may run on the download's thread.
    t->SetProgress([&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
    });
    RunToEnd(t);
    EXPECT_EQ(ReadFile(target), bytes);
    EXPECT_EQ(lastTotal.load(), bytes.size());
    EXPECT_EQ(lastDone.load(), bytes.size());
    ASSERT_EQ(box_.reports, 1);
    EXPECT_EQ(box_.report->rowId, 7);
    EXPECT_EQ(box_.report->status, 200);
    EXPECT_EQ(box_.report->savePath, target);
    EXPECT_EQ(box_.report->fileName, "報告 1.pdf");
    EXPECT_EQ(Files(), QStringList{"報告 1.pdf"});
}

TEST_F(RecvFile, CompleteDownloadRecordsTheSavedPathOnlyForItsAttachment)
{
    // The store gets a folder of its own, so its database files don't mix with the downloads in
    // dir_.
    QTemporaryDir storeDir;
    TdmOtherStore store(storeDir.path() + QLatin1Char('/'));
    ASSERT_TRUE(store.OpenLocalDb());
    tagEnumChatPersonParam partner;
    partner.senduserid = QStringLiteral("p1");
    ASSERT_EQ(DbMsgListSave(partner, 1), 1);
    tagEnumChatParam message;
    message.id = 1;
    message.chatid = QStringLiteral("m1");
    message.chatdate = 1000;
    ASSERT_EQ(DbMsgAdd(QStringLiteral("p1"), message, 0), 1);
    // Both attachments belong to the same message. An update that went by message instead of by
    // resource would mark OTHER too, and the loop below would catch it.
    for (const char* resid : {"R2", "OTHER"}) {
        tagChatAttachment a;
        a.resid = resid;
        a.filename = QStringLiteral("%1.bin").arg(resid);
        a.size = 1000;
        ASSERT_EQ(DbAttachAdd(QStringLiteral("m1"), a), 1);
    }
    Seed("R2", Bytes(1000));
    const QString target = dir_.filePath("saved.bin");
    RunToEnd(std::make_shared<TRecvFileThread>("R2", target, "R2.bin", box_.Id(), 1));
    ASSERT_EQ(box_.reports, 1);
    for (const tagChatAttachment& a : DbAttachList(QStringLiteral("m1"))) {
        const bool downloaded = a.resid == "R2";
        EXPECT_EQ(a.status, downloaded ? 1 : 0) << a.resid.toStdString();
        EXPECT_EQ(a.pathfile, downloaded ? target : QString()) << a.resid.toStdString();
    }
    // The loop above would also pass on an empty list, so the count is checked as well.
    EXPECT_EQ(DbAttachList(QStringLiteral("m1")).size(), 2);
}

TEST_F(RecvFile, FailedDownloadsLeaveTheChosenFileAsItWas)
{
    Seed("HALF", Bytes(400000));
    SetData("transfer.breakoff", "HALF");
    const QString target = dir_.filePath("kept.doc");
    ASSERT_TRUE(testsupport::WriteFile(target, "the old file"));
    for (const char* resid : {"HALF", "missing"}) {
        // The box is shared by both rounds. Without the reset the second round could pass on the
        // report of the first.
        box_.report.reset();
        box_.reports = 0;
        RunToEnd(std::make_shared<TRecvFileThread>(resid, target, "kept.doc", box_.Id(), 3));
        ASSERT_EQ(box_.reports, 1) << resid;
        EXPECT_NE(box_.report->status, 200) << resid;
        EXPECT_TRUE(box_.report->savePath.isEmpty()) << resid;
        EXPECT_EQ(ReadFile(target), "the old file") << resid;
        EXPECT_EQ(Files(), QStringList{"kept.doc"}) << resid << ": no partial file";
    }
    // Holds the report of the last round, the resource that was never seeded.
    EXPECT_EQ(box_.report->status, 404);
}

// Tried once with a new target and once with an existing one: cancelling must neither create the
// first nor touch the second, and the box hears nothing.
TEST_F(RecvFile, CancelMidwayEndsWithoutFileOrReport)
{
    Seed("SLOW", Bytes(2 * 1024 * 1024));
    SetData("transfer.slow", "SLOW");
    const QString fresh = dir_.filePath("new.zip");
    const QString existing = dir_.filePath("old.zip");
    ASSERT_TRUE(testsupport::WriteFile(existing, "keep me"));
    for (const QString& target : {fresh, existing}) {
        std::atomic<qint64> moved{0};
        auto t = std::make_shared<TRecvFileThread>("SLOW", target, "x.zip", box_.Id(), 1);
        t->SetProgress([&](qint64 done, qint64) { moved = done; });
        t->StartThread();
        // Waits for the first bytes, so the cancel hits a running transfer and not one yet to
        // start. The check for a finished thread keeps a failed download from looping forever.
        while (moved.load() == 0 && !t->Finished())
            QThread::msleep(5);
        t->Cancel();
        ASSERT_TRUE(t->WaitFor(std::chrono::seconds(10))) << "the transfer stops at once, not after 2 MiB";
        QCoreApplication::processEvents();
        // Shows that the cancel came before the end; a complete transfer would have reported all
        // 2097152 bytes.
        EXPECT_LT(moved.load(), 2 * 1024 * 1024);
        EXPECT_EQ(box_.reports, 0);
    }
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_EQ(ReadFile(existing), "keep me");
    EXPECT_EQ(Files(), QStringList{"old.zip"});
}

TEST_F(RecvFile, ChatBoxGoneMeanwhileIsNoProblem)
{
    Seed("R2", Bytes(200000));
    SetData("transfer.slow", "R2");
    const QString target = dir_.filePath("late.bin");
    // The box lives only inside the lambda, so it is destroyed right after the start, while the
    // slow transfer still runs. The thread holds just its id, and the report then has no receiver.
    auto t = [&] {
        ReportBox gone;
        auto thread = std::make_shared<TRecvFileThread>("R2", target, "late.bin", gone.Id(), 2);
        thread->StartThread();
        return thread;
    }();
    ASSERT_TRUE(t->WaitFor(std::chrono::seconds(30)));
    QCoreApplication::processEvents();
    EXPECT_EQ(ReadFile(target), Bytes(200000)) << "the file is still saved";
    // This is the fixture's own box, whose id the thread never got; the lost report must not turn
    // up here.
    EXPECT_EQ(box_.reports, 0);
}

}  // namespace
