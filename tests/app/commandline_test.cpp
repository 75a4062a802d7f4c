#include "app/start/commandline.h"
#include "service/account/loginmethod.h"
#include "tests/app/programhome.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, AnOptionCountsOnlyAsTheOneArgument)
{
    const struct {
        QStringList arguments;
        CommandLineRequest request;
    } cases[] = {
        {{"--help"}, CommandLineRequest::Help},
        {{"-h"}, CommandLineRequest::Help},
        {{"--version"}, CommandLineRequest::Version},
        {{}, CommandLineRequest::None},
        {{"1"}, CommandLineRequest::None},
        {{"/home/li/card.qoc"}, CommandLineRequest::None},
        {{"--help", "x.qoc"}, CommandLineRequest::None},
        {{"--versions"}, CommandLineRequest::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLineRequestOf(c.arguments), c.request) << c.arguments.join(' ').toStdString();
}

// The real program prints its usage and version in the language its settings chose, ends with
// 0 at once and starts nothing: no data folder, no single-instance socket.
TEST(CommandLine, TheProgramPrintsUsageAndVersionWithoutStarting)
{
    const struct {
        const char* language;
        const char* usage;
        const char* notice;
    } cases[] = {
        {"2052", "用法：tesvoffice", "自由软件"},
        {"1028", "用法：tesvoffice", "自由軟體"},
        {"1033", "Usage: tesvoffice", "Free software under the GNU GPL, version 3 or later"},
    };
    for (const auto& c : cases) {
        programtest::ProgramHome home;
        QDir().mkpath(home.DataFolder());
        ASSERT_TRUE(
            testsupport::WriteFile(home.Config(), QByteArray("[SETTINGS]\r\nLANGUAGEID=") + c.language + "\r\n"));
        const auto help =
            testsupport::Run(testsupport::BinaryPath(QStringLiteral(TESV_PROGRAM)), {"--help"}, {}, 60000);
        EXPECT_EQ(help.exitCode, 0) << c.language;
        const QString usage = QString::fromUtf8(help.out);
        EXPECT_TRUE(usage.startsWith(QString::fromUtf8(c.usage))) << usage.toStdString();
        EXPECT_TRUE(usage.contains("--version")) << c.language;

        const auto version =
            testsupport::Run(testsupport::BinaryPath(QStringLiteral(TESV_PROGRAM)), {"--version"}, {}, 60000);
        EXPECT_EQ(version.exitCode, 0) << c.language;
        const QString said = QString::fromUtf8(version.out);
        EXPECT_TRUE(said.startsWith("tesvoffice " + ClientVersionText() + "\n")) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.notice))) << said.toStdString();

        EXPECT_EQ(QDir(home.DataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"config.ini"})
            << "nothing started";
    }
}

}  // namespace
