#include "core/base/log.h"
#include "core/base/paths.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class LogTest : public ::testing::Test {
protected:
    void TearDown() override { g_PrintLog = 0; }
    QString LogFile() const { return LogFolder() + "tesvariPersonClient.txt"; }
    testsupport::TempHome home_;
};

TEST_F(LogTest, SwitchedOffWritesNothingEvenWithAFolder)
{
    QDir().mkpath(LogFolder());
    g_PrintLog = 0;
    WriteLog("hello");
    EXPECT_FALSE(QFile::exists(LogFile()));
}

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
    ASSERT_EQ(lines.size(), 6);
    for (int i : {0, 1, 2, 3})
        EXPECT_TRUE(stamp.match(lines[i]).hasMatch()) << lines[i].toStdString();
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
    for (const char* secret : {"hunter2", "a\\\"b", "\"n\"", "123456", "abcdef0123456789", "654321", "987e3", "true",
                               "4242"})
        EXPECT_FALSE(log.contains(secret)) << secret;
    EXPECT_TRUE(log.contains(R"("account":"bob")"));
    EXPECT_TRUE(log.contains(R"("password":"***")"));
    EXPECT_TRUE(log.contains(R"("authcode":"***","x":1})")) << log.toStdString();
    EXPECT_TRUE(log.contains(R"([{"newpass":"***"}])")) << log.toStdString();
}

}  // namespace
