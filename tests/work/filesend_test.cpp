/*
 * Sends files through TTcpNewSendFileThread and checks what the chat box gets back. Send fills a
 * record with the path, runs the thread under a SyncOperationRunner, delivers the posted events
 * and verifies the single WM_SENDFILE_DONE message. The tests then read the outcome from that same
 * record: result is 1 with an attachment, or 0 without one. A reply for "uploadfile" must be
 * scripted before Send, since it decides whether the file's bytes are transferred at all.
 * VoiceSeconds is tested on its own, without a service.
 */
#include "core/winmsg/winmsgids.h"
#include "tests/common/testsupport.h"
#include "tests/work/standinfixture.h"
#include "tests/work/winmsgtestutil.h"
#include "work/operationrunner.h"
#include "work/workers/tcpnewsendfilethread.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTemporaryDir>

namespace {

// The sizes follow from a 6-byte header and 32-byte frames, 50 to the second. 1606 bytes are 1600
// / 32 = 50 frames, so 1 second; 806 bytes are 25 frames, and the half second rounds up; 774 bytes
// are 24 frames and round down to 0. The extension matches in either case, but a bare "amr"
// without a dot does not count.
TEST(FileSendVoiceSecondsTest, AmrFramesRoundedToSeconds)
{
    const struct {
        const char* name;
        std::int64_t size;
        std::int64_t seconds;
    } cases[] = {{"v.amr", 0, 0},   {"v.amr", 6, 0},      {"v.amr", 1606, 1}, {"V.AMR", 1606, 1}, {"v.amr", 806, 1},
                 {"v.amr", 774, 0}, {"v.amr", 16006, 10}, {"v.wav", 1606, 0}, {"amr", 1606, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(VoiceSeconds(c.name, c.size), c.seconds) << c.name << " " << c.size;
}

class FileSendTest : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        SetOperationRunner(&runner);
    }
    void TearDown() override
    {
        // The runner is a fixture member registered by address, so it has to be unregistered
        // before the fixture goes away.
        SetOperationRunner(nullptr);
        StandinFixture::TearDown();
    }

    // Sends `path` from a group chat box; the record as the box gets it back.
    std::shared_ptr<tagSendFileParam> Send(const QString& path, TransferProgress progress = {},
                                           bool cancelAtStart = false)
    {
        auto record = std::make_shared<tagSendFileParam>();
        record->path = path;
        box.onMessage = [this](WinMsgEvent& m) {
            if (auto* r = m.payload.Get<std::shared_ptr<tagSendFileParam>>())
                received = *r;
        };
        auto thread = std::make_shared<TTcpNewSendFileThread>();
        thread->SetReplyWindow(box.Id());
        thread->SetOp(1);
        thread->SetRecord(record);
        if (cancelAtStart) {
            // As the upload row's cancel link does, once the transfer is under way.
            TTcpNewSendFileThread* raw = thread.get();
            // Replaces any progress callback the caller passed. The pointer is raw because the
            // thread holds this callback, and a shared_ptr in it would make the thread keep itself
            // alive.
            progress = [raw](qint64, qint64) { raw->Cancel(); };
        }
        thread->SetProgress(std::move(progress));
        thread->Resume();
        thread.reset();
        // Delivers the posted completion message now, as no event loop runs in the test. Without
        // this the checks on box.seen would come too early.
        QCoreApplication::sendPostedEvents();
        // Send does not clear box.seen, so this count fits one Send per test.
        EXPECT_EQ(box.seen.size(), 1u);
        if (!box.seen.empty()) {
            EXPECT_EQ(box.seen[0].msg, winmsg::chatwnd::WM_SENDFILE_DONE);
            EXPECT_EQ(box.seen[0].wParam, reinterpret_cast<qintptr>(record.get()));
            // Expected for failed sends too, so lParam does not tell success from failure;
            // record->result does.
            EXPECT_EQ(box.seen[0].lParam, 1);
        }
        EXPECT_EQ(received, record);
        return record;
    }

    QTemporaryDir dir;
    SyncOperationRunner runner;
    TestReceiver box;
    std::shared_ptr<tagSendFileParam> received;
};

TEST_F(FileSendTest, UploadsFileAndDescribesAttachment)
{
    // 100 frames of 32 bytes after the 6-byte header make 3206 bytes, or 2 seconds of voice, which
    // is the param expected below.
    const QByteArray bytes = QByteArray("#!AMR\n") + QByteArray(32 * 100, '\x3c');
    const QString path = dir.filePath("voice message.amr");
    ASSERT_TRUE(testsupport::WriteFile(path, bytes));
    standin.Script("uploadfile", R"({"returnCode":0,"returnValue":{"resid":"R77","startpos":0,"linkcode":""}})");

    std::vector<std::pair<qint64, qint64>> moves;
    const auto record = Send(path, [&](qint64 done, qint64 total) { moves.emplace_back(done, total); });
    EXPECT_EQ(record->result, 1);
    ASSERT_FALSE(moves.empty()) << "the upload moves the chat box's progress entry";
    EXPECT_EQ(moves.front(), std::make_pair(qint64{0}, qint64{bytes.size()}));
    EXPECT_EQ(moves.back(), std::make_pair(qint64{bytes.size()}, qint64{bytes.size()}));
    ASSERT_TRUE(record->attachment);
    EXPECT_EQ(record->attachment->filename, "voice message.amr");
    EXPECT_EQ(record->attachment->resid, "R77");
    EXPECT_EQ(record->attachment->checkstr, QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
    EXPECT_EQ(record->attachment->size, bytes.size());
    EXPECT_EQ(record->attachment->param, 2);
    EXPECT_EQ(record->attachment->localPath, path);

    const auto announced = Bodies("uploadfile");
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced[0]["filename"].toString(), "voice message.amr");
    // The announcement and the transfer are separate requests: "uploadfile" carries the file name,
    // "uploadfile.qo" the bytes. With startpos 0 the whole file is sent.
    const QJsonArray uploads = Requests("uploadfile.qo");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].toObject()["length"].toInteger(), bytes.size());
}

TEST_F(FileSendTest, CancelledUploadReportsAFailedSend)
{
    const QString path = dir.filePath("big.bin");
    // 4 << 20 is 4194304 bytes, so the first progress report, which triggers the cancel, comes
    // with plenty left to send.
    ASSERT_TRUE(testsupport::WriteFile(path, QByteArray(4 << 20, 'x')));
    standin.Script("uploadfile", R"({"returnCode":0,"returnValue":{"resid":"R78","startpos":0,"linkcode":""}})");
    const auto record = Send(path, {}, true);
    EXPECT_EQ(record->result, 0) << "a cancelled upload sends no message";
    EXPECT_FALSE(record->attachment);
}

TEST_F(FileSendTest, FileServiceHoldsIsSentAtOnceWithoutTransfer)
{
    const QString path = dir.filePath("report.pdf");
    ASSERT_TRUE(testsupport::WriteFile(path, "%PDF-1.4 held"));
    // Code 203 counts as success without a transfer: the resid is taken from this reply and no
    // "uploadfile.qo" request follows.
    standin.Script("uploadfile", R"({"returnCode":203,"returnValue":{"resid":"HELD","startpos":0,"linkcode":""}})");
    const auto record = Send(path);
    EXPECT_EQ(record->result, 1);
    ASSERT_TRUE(record->attachment);
    EXPECT_EQ(record->attachment->resid, "HELD");
    EXPECT_EQ(record->attachment->param, 0);
    EXPECT_TRUE(Requests("uploadfile.qo").isEmpty());
}

TEST_F(FileSendTest, RefusedAnnouncementFails)
{
    const QString path = dir.filePath("a.txt");
    ASSERT_TRUE(testsupport::WriteFile(path, "text"));
    standin.Script("uploadfile", R"({"returnCode":-5})");
    const auto record = Send(path);
    EXPECT_EQ(record->result, 0);
    EXPECT_FALSE(record->attachment);
}

TEST_F(FileSendTest, UnopenableFileReportsFailureToChatBox)
{
    // The file was never created. The send fails before anything is announced, yet the box still
    // gets its completion message, which Send checks.
    const auto record = Send(dir.filePath("gone.doc"));
    EXPECT_EQ(record->result, 0);
    EXPECT_FALSE(record->attachment);
    EXPECT_TRUE(Requests("uploadfile").isEmpty());
}

}  // namespace
