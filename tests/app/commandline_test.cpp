#include "app/start/commandline.h"
#include "core/text/restext.h"
#include "core/text/stringtable.h"
#include "service/account/loginmethod.h"
#include "tests/app/programhome.h"
#include "tests/common/testsupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// An option counts only as the one argument; any other argument that starts with "-" is an
// unknown option unless it names a card file that is there, or the command line is a browser
// sub-process's (the single-instance check ends those).
TEST(CommandLine, OptionsUnknownOptionsAndCardFiles)
{
    // The names are chosen to collide with options. "--help" exists as a file, yet alone it still
    // means Help, so options win over files. "-a b.qoc" is one name with a space: the arguments
    // "-a" and "b.qoc" must be joined to find it and so give None. "--help" with "x.qoc" joins to
    // a name that is not listed and is Unknown, although "--help" by itself is listed.
    const QStringList files = {"-odd.qoc", "--help", "-a b.qoc"};
    const auto exists = [&](const QString& name) { return files.contains(name); };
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
        {{"/home/li/-x.qoc"}, CommandLineRequest::None},
        {{"-odd.qoc"}, CommandLineRequest::None},
        {{"-a", "b.qoc"}, CommandLineRequest::None},
        {{"-v"}, CommandLineRequest::Unknown},
        {{"--nonsense"}, CommandLineRequest::Unknown},
        {{"--versions"}, CommandLineRequest::Unknown},
        {{"-"}, CommandLineRequest::Unknown},
        {{"--help", "x.qoc"}, CommandLineRequest::Unknown},
        {{"-missing.qoc"}, CommandLineRequest::Unknown},
        {{"--type=renderer", "x"}, CommandLineRequest::None},
        {{"--lang=zh-CN", "--type=gpu-process"}, CommandLineRequest::None},
    };
    // The joined arguments in the message tell which case failed, as the loop goes on after a
    // mismatch.
    for (const auto& c : cases)
        EXPECT_EQ(CommandLineRequestOf(c.arguments, exists), c.request) << c.arguments.join(' ').toStdString();
}

// The real program prints its usage and version in the language its settings chose, ends with
// 0 at once and starts nothing: no data folder, no single-instance socket.
TEST(CommandLine, TheProgramPrintsUsageAndVersionWithoutStarting)
{
    // The expected texts are UTF-8 bytes, decoded with fromUtf8 before they are compared with the
    // program's output.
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
        // A new home for each language, so that the folder listing at the end shows only what this
        // pass left.
        programtest::ProgramHome home;
        QDir().mkpath(home.DataFolder());
        // The settings must be on disk before the program runs, since the language of its answer
        // comes from them.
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
        // The newline is part of the expected start, so the version has to end the first line; a
        // longer version text would fail.
        EXPECT_TRUE(said.startsWith("tesvoffice " + ClientVersionText() + "\n")) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.notice))) << said.toStdString();

        // The one entry allowed is the config.ini that the test wrote itself.
        EXPECT_EQ(QDir(home.DataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"config.ini"})
            << "nothing started";
    }
}

// An unknown option starts nothing either: the usage goes to standard error and the status is 2,
// with no display needed.
TEST(CommandLine, TheProgramRefusesAnUnknownOption)
{
    // Both options can share one home because neither run may add anything to it.
    programtest::ProgramHome home;
    QDir().mkpath(home.DataFolder());
    ASSERT_TRUE(testsupport::WriteFile(home.Config(), "[SETTINGS]\r\nLANGUAGEID=1033\r\n"));
    for (const char* option : {"-v", "--nonsense"}) {
        // env -u removes the display variables from the child's environment, so an answer that
        // needed a display connection would fail here even on a desktop.
        const auto r =
            testsupport::Run("env",
                             {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                              testsupport::BinaryPath(QStringLiteral(TESV_PROGRAM)), QString::fromLatin1(option)},
                             {}, 60000);
        EXPECT_EQ(r.exitCode, 2) << option;
        // The usage must be on standard error alone; a script that reads standard output gets
        // nothing.
        EXPECT_TRUE(r.out.isEmpty()) << option << ": " << r.out.toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.err).startsWith("Usage: tesvoffice")) << option << ": " << r.err.toStdString();
        EXPECT_EQ(QDir(home.DataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"config.ini"})
            << option << ": nothing started";
    }
}

// The manual names every option the usage names, as man renders it.
TEST(CommandLine, TheManualNamesEveryOptionOfTheUsage)
{
    TESV_NEED_TOOL("man");
    const QString usage = CommandLineAnswer(CommandLineRequest::Help, OwnStringTable());
    QStringList options;
    // The lookbehind keeps hyphens inside words out: "single-instance" yields no "-instance", and
    // "--help" is taken whole, not again as "-help".
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--?[a-z]+"));
    for (auto it = option.globalMatch(usage); it.hasNext();)
        options << it.next().captured();
    options.removeDuplicates();
    // Guards the loop at the end: if the pattern found no options, that loop would check nothing
    // and pass.
    ASSERT_TRUE(options.contains("--help") && options.contains("--version")) << usage.toStdString();
    // col takes away the overstrikes man makes for bold text.
    const auto man = testsupport::Run(
        "sh",
        {"-c", "MANWIDTH=80 man -l -E UTF-8 \"$1\" | col -b", "sh", testsupport::SourcePath("packaging/tesvoffice.1")});
    // The status of a pipeline is that of its last command, here col; a page that man could not
    // render shows up as missing headings below.
    ASSERT_EQ(man.exitCode, 0) << man.err.toStdString();
    const QString page = QString::fromUtf8(man.out);
    // indexOf gives -1 for a missing heading, so both positions are checked before the text
    // between them is cut out. Only that section counts: an option mentioned elsewhere in the
    // manual is not enough.
    const qsizetype optionsAt = page.indexOf("OPTIONS");
    const qsizetype filesAt = page.indexOf("FILES");
    ASSERT_TRUE(optionsAt >= 0 && filesAt > optionsAt) << page.toStdString();
    const QString listed = page.mid(optionsAt, filesAt - optionsAt);
    // The pattern asks for the whole option. "-h" is not found inside "--help", because the hyphen
    // before it fails the lookbehind and the letter after it fails the lookahead.
    for (const QString& name : std::as_const(options))
        EXPECT_TRUE(QRegularExpression("(?<![\\w-])" + QRegularExpression::escape(name) + "(?![\\w-])")
                        .match(listed)
                        .hasMatch())
            << name.toStdString() << " is not among the manual's options";
}

}  // namespace
