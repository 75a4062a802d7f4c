/*
 * Runs voice download threads against a fake HTTP transport and checks the stored AMR file, the
 * conversion call and the message sent to the chat box. The fixture points the global data folder
 * at a temporary directory and swaps the AMR-to-WAV converter for one that only records its
 * arguments. Download() returns after the thread has finished and its messages are delivered, so
 * tests read the recorded lists directly.
 */
#include "core/data/tdm.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/testsupport.h"
#include "tests/work/winmsgtestutil.h"
#include "work/workers/downloadpool.h"
#include "work/workers/downloadvoicethread.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

using Transport = testsupport::FakeHttpTransport;

class VoiceDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Voice() appends "chatvoice/" without a separator, so the folder must end in a slash.
        g_DataFolder = dir.path() + '/';
        SetAmrToWavConverter([this](const QString& amr, const QString& wav) {
            converted << amr + " -> " + wav;
            return 1;
        });
        box.onMessage = [this](WinMsgEvent& m) {
            // Get leaves the record in the message, so a copy is kept; other payload types give
            // null and are skipped.
            if (auto* v = m.payload.Get<tagDownloadedVoice>())
                results.push_back(*v);
        };
    }
    void TearDown() override
    {
        // The converter lambda holds this fixture's pointer and must not outlive it.
        SetAmrToWavConverter({});
        g_DataFolder.clear();
    }

    void Download(const QString& id, LoadTicket ticket = {})
    {
        // 12, 3 and 7 come back as position, length and seconds in the result record.
        auto thread = std::make_shared<TDownloadVoiceThread>(box.Id(), id, 12, 3, 7, std::move(ticket));
        StartDownload(thread);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Events are pumped while waiting so that work queued for the main thread can run; the
        // deadline turns a hang into a failure.
        while (!thread->Finished() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(thread->Finished());
        QCoreApplication::sendPostedEvents();
    }

    QString Voice(const QString& name) const { return g_DataFolder + "chatvoice/" + name; }

    QTemporaryDir dir;
    Transport http;
    TestReceiver box;
    QStringList converted;
    std::vector<tagDownloadedVoice> results;
};

TEST_F(VoiceDownloadTest, StoresAmrConvertsAndTellsChatBox)
{
    const QByteArray amr = QByteArray("#!AMR\n") + QByteArray(64, '\x3c');
    http.Push({200, amr});
    Download("V1");
    EXPECT_EQ(testsupport::ReadFile(Voice("V1.amr")), amr);
    EXPECT_EQ(converted, QStringList{Voice("V1.amr") + " -> " + Voice("V1.wav")});
    ASSERT_EQ(results.size(), 1u);
    // One result implies at least one message, so the first element exists.
    EXPECT_EQ(box.seen[0].msg, winmsg::chatwnd::kVoiceDownloadedMsg);
    EXPECT_EQ(results[0].position, 12);
    EXPECT_EQ(results[0].length, 3);
    EXPECT_EQ(results[0].seconds, 7);
    EXPECT_EQ(results[0].amrPath, Voice("V1.amr"));
}

TEST_F(VoiceDownloadTest, FailedDownloadKeepsEarlierFile)
{
    QDir().mkpath(Voice(""));
    ASSERT_TRUE(testsupport::WriteFile(Voice("V2.amr"), "#!AMR\nold"));
    http.Push({500, "server error"});
    Download("V2");
    EXPECT_EQ(testsupport::ReadFile(Voice("V2.amr")), QByteArray("#!AMR\nold"));
    EXPECT_TRUE(converted.isEmpty());
    EXPECT_TRUE(box.seen.empty());
    // The exact listing also shows that no partial or temporary file stays behind.
    EXPECT_EQ(QDir(Voice("")).entryList(QDir::Files), QStringList{"V2.amr"});
}

TEST_F(VoiceDownloadTest, HostileIdStaysInVoiceFolderAndStaleLoadHearsNothing)
{
    auto history = std::make_shared<LoadGeneration>();
    const LoadTicket ticket = LoadTicket::Of(history);
    // The generation moves on while the request is being answered, so the ticket is already stale
    // when the download completes.
    http.SetHandler([&](const Transport::Call&) {
        history->Bump();
        return Transport::Reply{200, "#!AMR\n"};
    });
    Download("/etc/../../x", ticket);
    EXPECT_TRUE(box.seen.empty());
    const QStringList files = QDir(Voice("")).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The stored name is a 32-character stem plus ".amr", not the id itself with its slashes and
    // dots.
    EXPECT_EQ(files[0].size(), 32 + 4);
    // Nothing but the voice folder may appear in the data folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"chatvoice"});
}

}  // namespace
