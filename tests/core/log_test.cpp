/*
 * Tests the program's log: when an entry is written, how it is stamped, which values are masked,
 * and how lines of concurrent server calls are told apart. The fixture works in a temporary home
 * and the tests read back the file that WriteLog() appends to. Two conditions must hold before
 * anything is written: g_PrintLog is on and the log folder exists, so most tests start by
 * arranging both. The last test covers LogHead(), which shortens long replies and needs no file.
 */
#include "core/base/log.h"
#include "core/base/logcall.h"
#include "core/base/paths.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace {

class LogTest : public ::testing::Test {
protected:
    // The switch is global and would otherwise stay on for the tests that follow.
    void TearDown() override { g_PrintLog = 0; }
    QString LogFile() const { return LogFolder() + "tesvariPersonClient.txt"; }
    testsupport::TempHome home_;
};

// The folder is made first, so the switch alone can be the reason that no file appears.
TEST_F(LogTest, SwitchedOffWritesNothingEvenWithAFolder)
{
    QDir().mkpath(LogFolder());
    g_PrintLog = 0;
    WriteLog("hello");
    EXPECT_FALSE(QFile::exists(LogFile()));
}

// The folder is looked for at each write, so logging starts as soon as somebody makes it, with no
// restart.
TEST_F(LogTest, NoFolderNoFileUntilTheFolderIsMade)
{
    g_PrintLog = 1;
    WriteLog("lost");
    EXPECT_FALSE(QDir(LogFolder()).exists()) << "the program never creates the log folder";
    QDir().mkpath(LogFolder());
    WriteLog("kept");
    EXPECT_TRUE(testsupport::ReadFile(LogFile()).endsWith(": kept\n"));
}

TEST_F(LogTest, EntriesCarryOneStampAndEndWithOneLineFeed)
{
    QDir().mkpath(LogFolder());
    g_PrintLog = 1;
    WriteLog("a");
    WriteLog("a\n");
    WriteLog("");
    WriteLog("first\nsecond");
    const QStringList lines = QString::fromUtf8(testsupport::ReadFile(LogFile())).split('\n');
    const QRegularExpression stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d: )");
    // Four entries give five lines, as the last one holds a line feed of its own; the sixth piece
    // is the empty rest after the final line feed.
    ASSERT_EQ(lines.size(), 6);
    for (int i : {0, 1, 2, 3})
        EXPECT_TRUE(stamp.match(lines[i]).hasMatch()) << lines[i].toStdString();
    // The stamp takes 21 characters: 10 for the date, a blank, 8 for the time, then the colon and
    // a blank.
    EXPECT_EQ(lines[0].mid(21), "a");
    EXPECT_EQ(lines[1].mid(21), "a");
    EXPECT_EQ(lines[2].mid(21), "");
    EXPECT_EQ(lines[3].mid(21), "first");
    EXPECT_EQ(lines[4], "second");
    EXPECT_EQ(lines[5], "");
}

TEST_F(LogTest, SecretsNeverReachTheFile)
{
    QDir().mkpath(LogFolder());
    g_PrintLog = 1;
    WriteLog(R"(param:{"account":"bob","password":"hunter2","oldpass":"a\"b","newpass":"n","authcode":"123456"})");
    WriteLog("Cookie: JSESSIONID=abcdef0123456789");
    // The service takes auth codes as numbers too; every JSON scalar form is masked.
    WriteLog(R"({"authcode":654321,"x":1} {"AuthCode" : -987e3} {"password":true} [{"newpass":4242}])");
    const QByteArray log = testsupport::ReadFile(LogFile());
    // The one-letter password is looked for with its quotes, since a bare n also occurs in the key
    // names. The escaped quote in a\"b checks that masking does not stop in the middle of a value.
    for (const char* secret :
         {"hunter2", "a\\\"b", "\"n\"", "123456", "abcdef0123456789", "654321", "987e3", "true", "4242"})
        EXPECT_FALSE(log.contains(secret)) << secret;
    EXPECT_TRUE(log.contains(R"("account":"bob")"));
    EXPECT_TRUE(log.contains(R"("password":"***")"));
    // A number is replaced by a quoted string, and the mask ends at the comma, so the members
    // after it stay readable.
    EXPECT_TRUE(log.contains(R"("authcode":"***","x":1})")) << log.toStdString();
    EXPECT_TRUE(log.contains(R"([{"newpass":"***"}])")) << log.toStdString();
}

// Two threads log calls at once, a re-login nested inside one of them: every line of a call
// names its thread and its number, so each request finds its own reply.
TEST_F(LogTest, LinesOfAServerCallCarryTheThreadAndTheCallNumber)
{
    QDir().mkpath(LogFolder());
    g_PrintLog = 1;
    WriteLog("before");
    // The first latch holds both threads until each has written its request, so no reply can
    // directly follow its own request. The second keeps both calls open until both replies are
    // written.
    std::latch bothRequested(2);
    std::latch bothReplied(2);
    auto call = [&](const QString& method, bool nested) {
        const TLogCall logged;
        WriteLog("method:" + method);
        bothRequested.arrive_and_wait();
        if (nested) {
            // While this object lives, lines carry its number; when the block ends, the outer
            // call's number must come back for the result line below.
            const TLogCall relogin;
            WriteLog("method:login");
            WriteLog("result:login");
        }
        WriteLog("result:" + method);
        bothReplied.arrive_and_wait();
    };
    std::thread first(call, QStringLiteral("getserverauthcode"), false);
    std::thread second(call, QStringLiteral("getconfigurl"), true);
    first.join();
    second.join();
    WriteLog("after");

    const QStringList lines = QString::fromUtf8(testsupport::ReadFile(LogFile())).split('\n', Qt::SkipEmptyParts);
    // Two lines for each of the three calls, plus "before" and "after".
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines.front().endsWith(": before")) << "no call, no tag";
    EXPECT_TRUE(lines.back().endsWith(": after"));
    const QRegularExpression tagged(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d: \[T(\d+) #(\d+)\] (method|result):(\w+)$)");
    QHash<QString, QString> threadOfCall;
    QHash<QString, QStringList> linesOfCall;
    for (const QString& line : lines.mid(1, 6)) {
        const QRegularExpressionMatch m = tagged.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        // For the first line of a call the lookup falls back to the line's own thread and passes;
        // the call's later line must then match what was stored.
        EXPECT_EQ(threadOfCall.value(m.captured(2), m.captured(1)), m.captured(1)) << "one call, one thread";
        threadOfCall.insert(m.captured(2), m.captured(1));
        linesOfCall[m.captured(2)] << m.captured(3) + ':' + m.captured(4);
    }
    ASSERT_EQ(linesOfCall.size(), 3);
    QStringList pairs;
    for (const QStringList& calls : std::as_const(linesOfCall)) {
        ASSERT_EQ(calls.size(), 2);
        EXPECT_EQ(calls[0].section(':', 1), calls[1].section(':', 1)) << calls.join(' ').toStdString();
        // The first line must be the request: the comparison below expects "method:" in front of
        // each name. Sorting is needed because a QHash has no fixed order.
        pairs << calls[0];
    }
    pairs.sort();
    EXPECT_EQ(pairs, (QStringList{"method:getconfigurl", "method:getserverauthcode", "method:login"}));
    // Three calls on two threads, as the nested login shares the thread of getconfigurl.
    EXPECT_EQ(QSet<QString>(threadOfCall.cbegin(), threadOfCall.cend()).size(), 2) << "two threads";
}

}  // namespace

namespace {

// A long reply goes into the log as its head, cut where a character starts, and its length.
TEST(LogHeadTest, KeepsShortTextsAndCutsLongOnesAtACharacterWithTheirLength)
{
    const std::string shortText = "{\"returnCode\":0}";
    EXPECT_EQ(LogHead(shortText), QString::fromStdString(shortText));
    const std::string exact(size_t(kLogHeadBytes), 'a');
    EXPECT_EQ(LogHead(exact).size(), kLogHeadBytes);

    std::string wide;
    // Adds 3 bytes of UTF-8 at a time until the text is just over the limit.
    while (qsizetype(wide.size()) <= kLogHeadBytes)
        wide += "名";
    const QString head = LogHead(wide);
    const QString suffix = QStringLiteral("... (%1 bytes in all)").arg(wide.size());
    ASSERT_TRUE(head.endsWith(suffix)) << head.right(40).toStdString();
    const QString kept = head.chopped(suffix.size());
    EXPECT_LE(kept.toUtf8().size(), kLogHeadBytes);
    // U+540D is the character repeated above; a cut inside its three bytes would decode to
    // something else.
    EXPECT_EQ(kept, QString(kept.size(), QChar(0x540D))) << "no character cut in two";
    // The head must also use the room it has: whole characters of 3 bytes leave at most 2 bytes of
    // the limit unused.
    EXPECT_GT(kept.toUtf8().size(), kLogHeadBytes - 3);
}

}  // namespace
