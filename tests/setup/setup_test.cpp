/*
 * Exercises a whole setup run against a fake desktop: a launcher file carrying packages is
 * checked, the packages are written into a private folder and handed to an opener, the service
 * address is seeded into the settings file, and the result becomes an exit code and a box text.
 * Most cases build a job with the fixture and either run it to its end for a result or show the
 * window and spin the event loop until it hides itself. The fixture collects the opened paths and
 * bytes across runs, so a test that checks them after a second run has to clear them or index past
 * the first. Other cases call the quoting, wording and box layout code directly with results built
 * by hand.
 */
#include "core/base/inifile.h"
#include "core/data/tdm.h"
#include "setup/failurebox.h"
#include "setup/handlermessage.h"
#include "setup/launcher.h"
#include "setup/setupform.h"
#include "setup/setuptexts.h"
#include "tests/common/diskfault.h"
#include "tests/common/testsupport.h"
#include "tests/setup/setupfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

namespace {

using setuptest::kHandlerSaid;
using setuptest::Mode;
using setuptest::RunNow;
using setuptest::SetupFixture;
using testsupport::ReadFile;

// The package goes into a private folder of its own; the folder stays while the box names it
// (the installer failed), and goes once the installer ended well. The next run, which writes the
// same package again, removes the failed run's folder, which nothing uses any more.
TEST_F(SetupFixture, WritesThePayloadIntoAPrivateFolderAndOpensIt)
{
    // The length is given because the literal holds a NUL: 10 characters, the NUL, 6 more and the
    // 0xFF byte make 18. Without it the array would end after the first 10 bytes, and a writer
    // that stops at a NUL would go unnoticed.
    const QByteArray installer("installer \0 bytes\xFF", 18);
    const SetupResult kept = RunNow(Job(installer, OpenOutcome::Failed));
    ASSERT_FALSE(kept.installerPath.isEmpty()) << kept.error.toStdString();
    EXPECT_EQ(opened, QStringList{kept.installerPath});
    const QFileInfo file(kept.installerPath);
    EXPECT_EQ(file.fileName(), "tesvoffice_1.0.0_amd64.deb");
    EXPECT_NE(file.absolutePath(), QFileInfo(tmp.path()).absoluteFilePath()) << "never a fixed name in the temp root";
    EXPECT_EQ(Mode(file.absolutePath()), 0700);
    // The reference copy lives in a folder of its own, so that cmp compares two files on disk byte
    // for byte, NUL and 0xFF included.
    QTemporaryDir ref;
    const QString expected = ref.filePath("expected");
    ASSERT_TRUE(testsupport::WriteFile(expected, installer));
    EXPECT_EQ(testsupport::Run("cmp", {expected, kept.installerPath}).exitCode, 0);

    // The fixture appends to both lists, so the failed run's entries must go before the second run
    // is compared with lists of exactly one element.
    opened.clear();
    openedBytes.clear();
    const SetupResult r = RunNow(Job(installer));
    EXPECT_EQ(r.opened, OpenOutcome::Opened);
    EXPECT_EQ(opened, QStringList{r.installerPath});
    // The file itself is gone once the run has ended well, so its content can only be checked
    // through the bytes recorded while it was open.
    EXPECT_EQ(openedBytes, QByteArrayList{installer});
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(r.installerPath).absolutePath())) << "no copy left after an install";
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(kept.installerPath).absolutePath())) << "nor the failed run's";
}

// Starts with no settings file at all, so every folder and byte found afterwards comes from the
// run. The comparison is with the whole file, line ends included: one section, one key, and CRLF
// after each line.
TEST_F(SetupFixture, CreatesTheDataFolderAndSeedsOnlyTheServiceAddress)
{
    ASSERT_FALSE(QFileInfo::exists(configFile()));
    const SetupResult r = RunNow(Job());
    EXPECT_TRUE(r.configWritten);
    EXPECT_EQ(ReadFile(configFile()), "[SERVER]\r\nURL=https://service.example/qo/\r\n");
    for (const char* made : {"data", "data/tesvariData", "data/tesvariData/tesvariper"})
        EXPECT_EQ(Mode(tmp.filePath(made)), 0700) << made << ": for the user alone, as the program makes it";
}

// An address the file holds is the user's own: it stays, and so does every byte. An empty one
// is seeded, and only its line changes.
TEST_F(SetupFixture, KeepsTheUsersAddressAndEveryOtherByteOfAnExistingConfig)
{
    const QByteArray chosen = ReadFile(testsupport::SourcePath("tests/setup/data/config-crlf.ini"));
    // Guards the replacements further down: if the sample lacked this exact text they would change
    // nothing, and the comparison for the empty address would no longer test seeding.
    ASSERT_TRUE(chosen.contains("URL=http://old.example/qo/"));
    QDir().mkpath(QFileInfo(configFile()).absolutePath());
    ASSERT_TRUE(testsupport::WriteFile(configFile(), chosen));
    // The flag is true although no byte changes, so it means that the settings are in order, not
    // that the file was modified.
    EXPECT_TRUE(RunNow(Job()).configWritten);
    EXPECT_EQ(ReadFile(configFile()), chosen);

    // Both variants are derived from the same sample and differ from it only in the URL line.
    // Comparing the whole file then shows that line ends, other sections and non-ASCII text pass
    // through seeding untouched.
    QByteArray empty = chosen;
    empty.replace("URL=http://old.example/qo/", "URL=");
    ASSERT_TRUE(testsupport::WriteFile(configFile(), empty));
    RunNow(Job());
    QByteArray expected = chosen;
    expected.replace("URL=http://old.example/qo/", "URL=https://service.example/qo/");
    EXPECT_EQ(ReadFile(configFile()), expected);

    // Reads the result back with an independent INI parser. A lost section or key raises an
    // exception in the script and so gives a non-zero exit status, while the printed values show
    // that the UTF-8 section and key names still resolve.
    const auto py = testsupport::Run(
        "python3",
        {"-c",
         "import configparser,sys; c=configparser.ConfigParser(); c.read(sys.argv[1], encoding='utf-8');"
         "print(c['SERVER']['URL']); print(c['SETTINGS']['LANGUAGEID']); print(c['其他']['键'])",
         configFile()});
    ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(py.out), "https://service.example/qo/\n1033\n值\n");
}

// The first payload is the longer one, so remains of it would show in the second run's bytes. The
// second job offers a different address, which must lose: what the first run seeded now counts as
// an address the file already holds.
TEST_F(SetupFixture, ASecondRunWritesItsPackageAndKeepsTheAddress)
{
    RunNow(Job("first run, longer payload"));
    SetupJob second = Job("second");
    second.serviceUrl = "https://other.example/qo/";
    RunNow(second);
    EXPECT_EQ(openedBytes.value(1), "second");
    EXPECT_EQ(ReadFile(configFile()), "[SERVER]\r\nURL=https://service.example/qo/\r\n");

    QString error;
    // The paths come back as a list, and value(0) turns an empty list into an empty string, so a
    // failed write shows up as an empty path instead of an access out of range.
    const QString again = WriteInstallers({{"x", "same.deb"}}, tmp.path(), &error).value(0);
    ASSERT_FALSE(again.isEmpty());
    ASSERT_TRUE(testsupport::WriteFile(again, "stale and long"));
    EXPECT_NE(WriteInstallers({{"y", "same.deb"}}, tmp.path(), &error).value(0), again)
        << "each run gets its own folder";
}

// The payload is a script, and the expected 0700 gives its owner execute permission while group
// and others get nothing.
TEST_F(SetupFixture, ExecutablePayloadsAreMadeRunnableForTheOwnerOnly)
{
    QString error;
    const QString path = WriteInstallers({{"#!/bin/sh\nexit 0\n", "install.sh"}}, tmp.path(), &error).value(0);
    EXPECT_EQ(Mode(path), 0700);
}

// A regular file named "missing" sits where the temporary root needs a folder, so no folder can be
// made below it, whatever rights the user running the tests has. The run has to end there with an
// error, an empty path, no opened package and no settings file.
TEST_F(SetupFixture, AnUnwritableTempFolderStopsBeforeOpeningOrSeeding)
{
    SetupJob job = Job();
    job.tempRoot = tmp.filePath("missing/nowhere");
    ASSERT_TRUE(testsupport::WriteFile(tmp.filePath("missing"), "a file, not a folder"));
    const SetupResult r = RunNow(job);
    EXPECT_TRUE(r.installerPath.isEmpty());
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(configFile()));
}

TEST_F(SetupFixture, TheWindowShowsTheBoxOnAFailedOpenAndThenCloses)
{
    QStringList boxes;
    // The second argument takes the place of the real box: it stores the text and returns at once,
    // so no one has to dismiss a dialog for the form to close.
    TSetupForm form(Job("bytes", OpenOutcome::NoHandler), [&](QWidget*, const QString& detail) { boxes << detail; });
    form.show();
    // The form works from the event loop, which this wait keeps turning. The result is read only
    // after the form has hidden itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(TSetupForm::FailureCaption() + "\n"))
        << "the caption repeated as the body's first line";
    EXPECT_EQ(SetupExitCode(form.Result()), 1);
    EXPECT_TRUE(boxes[0].contains(form.Result().installerPath));
    EXPECT_TRUE(form.Result().configWritten) << "the address is still seeded";
    EXPECT_TRUE(QFileInfo::exists(form.Result().installerPath)) << "the package is kept for the user";
}

// The launcher's run (its window and box) on the launcher file as built, damaged or cut short
// in transit anywhere after its program, with a desktop whose program for packages works, fails,
// is missing or takes the package into the desktop's own installer. Only an intact payload that
// was installed ends quietly with 0; anything else is told in the box and ends non-zero, and a
// damaged payload is never written or handed to anyone.
TEST_F(SetupFixture, EveryFailureIsToldInTheBoxAndEndsNonZero)
{
    // A fixed pattern rather than random data, so a failure repeats. Index 1 gives 7919 >> 3 =
    // 989, whose low byte is 0xDD. The largest product, 65535 * 7919, is about 519 million and
    // still fits an int.
    QByteArray built(64 * 1024, '\0');
    for (int i = 0; i < built.size(); ++i)
        built[i] = char((i * 7919) >> 3);
    const QByteArray launcher = ReadFile(Launcher(built));
    // The offsets follow the order in the launcher file: the program's bytes, the installer's
    // 65536 bytes, then the package name. The cuts and flips below are placed by these two
    // positions.
    const qsizetype program = ProgramBytes().size();
    const qsizetype nameAt = program + built.size();
    // Returns a changed copy and leaves the intact launcher alone. Inverting all bits guarantees
    // that each byte in the range differs from before, which writing a fixed value would not.
    const auto flipped = [&](qsizetype from, qsizetype count) {
        QByteArray bytes = launcher;
        for (qsizetype i = from; i < from + count; ++i)
            bytes[i] = char(~bytes[i]);
        return bytes;
    };
    // The texts separate two kinds of damage: a file that ends too early and one of full length
    // whose content changed. The first is only a prefix of the message, hence the open bracket.
    const char* const cut = "damaged (the file is incomplete";
    const char* const altered = "damaged (its SHA-256 does not match)";
    // Flips keep the length and must be caught by the digest, wherever they fall: in the
    // installer, in the name or in the digest itself. Cuts must be reported as incomplete, down to
    // a launcher that lost a single byte, one that is only the program, and an empty file.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* damage;  // null: intact
    } copies[] = {
        {"intact", launcher, nullptr},
        {"4 KB of the installer flipped", flipped(program + 8192, 4096), altered},
        {"one byte of the name flipped", flipped(nameAt + 2, 1), altered},
        {"the digest flipped", flipped(launcher.size() - 1, 1), altered},
        {"cut inside the installer", launcher.left(program + built.size() / 2), cut},
        {"the last 4 KB missing", launcher.left(launcher.size() - 4096), cut},
        {"the last byte missing", launcher.left(launcher.size() - 1), cut},
        {"cut inside the name", launcher.left(nameAt + 3), cut},
        {"cut after the program", launcher.left(program), cut},
        {"cut inside the program", launcher.left(program / 2), cut},
        {"empty", QByteArray(), cut},
    };
    // A null text means that no box may appear. Exit code 3 is kept apart from 1 because a package
    // handed to the desktop's installer has neither failed nor been seen to be installed.
    const struct {
        const char* name;
        OpenOutcome outcome;
        const char* said;
        int exitCode;
    } handlers[] = {
        {"works", OpenOutcome::Opened, nullptr, 0},
        {"fails", OpenOutcome::Failed, "The program that opens the installer package failed", 1},
        {"missing", OpenOutcome::NoHandler, "No program on this system opens the installer package", 1},
        // Under a desktop session the opener hands the package on and returns before it is
        // installed: no success is claimed, and the box says what to do if it does not finish.
        {"with the desktop's installer", OpenOutcome::HandedOver,
         "The desktop's installer has the package: finish the installation in its window.", 3},
    };
    // Each of the 11 copies meets each of the 4 handlers, 44 runs in all. For a damaged copy the
    // outcome must be the same with every handler, since none of them may be reached.
    for (const auto& copy : copies) {
        for (const auto& handler : handlers) {
            const std::string label = std::string(copy.name) + ", handler " + handler.name;
            // A new root for each run keeps folders left by an earlier combination out of the
            // checks for what was written or removed.
            QTemporaryDir root;
            opened.clear();
            openedBytes.clear();
            SetupJob job = Job(built, handler.outcome);
            // Replaces the content of the job's launcher file with the copy under test, while the
            // bytes in "built" stay the reference for what an intact run must hand over.
            ASSERT_TRUE(testsupport::WriteFile(job.launcherFile, copy.bytes));
            job.tempRoot = root.path();
            // The settings file is placed below the same root as the package folder, so one look
            // at an empty root shows that neither was created.
            job.configFile = root.filePath("data/config.ini");
            QStringList boxes;
            TSetupForm form(job, [&](QWidget*, const QString& body) { boxes << body; });
            form.show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 10000)) << label;
            const SetupResult& r = form.Result();
            if (copy.damage) {
                EXPECT_EQ(form.ExitCode(), 1) << label;
                EXPECT_TRUE(opened.isEmpty()) << label;
                EXPECT_TRUE(QDir(root.path()).isEmpty()) << label << ": nothing written";
                EXPECT_FALSE(QFileInfo::exists(job.configFile)) << label;
                EXPECT_EQ(boxes.size(), 1) << label;
                // A failed EXPECT does not stop the test, so the size is checked again before the
                // first element is used. An ASSERT here would end all remaining combinations as
                // well.
                if (boxes.size() == 1) {
                    EXPECT_TRUE(boxes[0].contains(copy.damage)) << label << ": " << boxes[0].toStdString();
                    EXPECT_TRUE(boxes[0].contains("download TesVari_setup again")) << label;
                }
                continue;
            }
            EXPECT_EQ(openedBytes, QByteArrayList{built}) << label;
            EXPECT_EQ(opened, QStringList{r.installerPath}) << label;
            EXPECT_EQ(form.ExitCode(), handler.exitCode) << label;
            if (!handler.said) {
                EXPECT_TRUE(boxes.isEmpty()) << label;
                // The root itself is not empty after a good run, because the settings live in it
                // too. Only the package folders, recognised by their prefix, have to be gone.
                EXPECT_TRUE(QDir(root.path()).entryList({"tesvari_setup-*"}, QDir::Dirs).isEmpty())
                    << label << ": no copy left once installed";
                continue;
            }
            // Reached by the failing, missing and handed-over handlers. The file must outlive the
            // run in all three, as the command in the box refers to its path.
            EXPECT_TRUE(QFileInfo::exists(r.installerPath)) << label << ": kept where the box names it";
            EXPECT_EQ(boxes.size(), 1) << label;
            if (boxes.size() != 1)
                continue;
            EXPECT_TRUE(boxes[0].contains(handler.said)) << label << ": " << boxes[0].toStdString();
            EXPECT_TRUE(boxes[0].contains("sudo apt install " + r.installerPath)) << label;
            // Only a handler that ran and failed has output worth quoting; the other two boxes
            // carry fixed explanations.
            if (handler.outcome == OpenOutcome::Failed) {
                EXPECT_TRUE(boxes[0].contains(kHandlerSaid)) << label << ": the handler's own words";
            }
        }
    }
}

// A full disk: the reason is the system's own ("No space left on device"), the box names the
// folder where space is needed and how much, and the private folder made for the package goes
// again.
TEST_F(SetupFixture, AFullDiskSaysSoAndLeavesNoFolder)
{
    const QString folder = tmp.filePath("small");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The disk is limited to 256 KB and the package is 1 MB, four times as much, so the write has
    // to fail for lack of space. The callback reports by number instead of by EXPECT, and the
    // final check spells out what each number means.
    const int code = testsupport::RunWithDiskFault(
        testsupport::DiskFault::SmallTmpfs, folder, 256 * 1024, [] { return 0; },
        [&] {
            QString error;
            if (!WriteInstallers({{QByteArray(1024 * 1024, 'x'), "tesvoffice.deb"}}, folder, &error).value(0).isEmpty())
                return 10;
            // The system's text for ENOSPC has to appear literally. A message with "Unknown error"
            // would mean that the cause was lost on its way from the failed write.
            if (!error.contains(qt_error_string(ENOSPC)) || error.contains("Unknown error"))
                return 11;
            // Where room is needed and how much: the folder the user can free, never the
            // private folder that is gone again.
            if (!error.contains("Not enough space in the temporary folder " + folder
                                + ": the installer package needs 1 MB")
                || error.contains("tesvari_setup-") || !error.contains("TMPDIR="))
                return 13;
            for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                if (name.startsWith("tesvari_setup-"))
                    return 12;
            return 0;
        });
    // Where the small disk cannot be set up the test is skipped, so an environment limit is not
    // mistaken for a failure of the installer code.
    if (code == testsupport::kDiskFaultUnavailable)
        GTEST_SKIP() << "no mount namespace for a small tmpfs";
    EXPECT_EQ(code, 0) << "10: written, 11: reason not the system's, 12: folder left, 13: not where space is needed";
}

// The error string stays empty here, as it covers steps that could not be written. The failed open
// is carried by the outcome alone, and the box text has to be built from that and the path.
TEST_F(SetupFixture, AFailedOpenTellsWhereThePackageIsAndHowToInstallIt)
{
    const SetupResult r = RunNow(Job("bytes", OpenOutcome::NoHandler));
    ASSERT_EQ(r.opened, OpenOutcome::NoHandler);
    EXPECT_TRUE(r.error.isEmpty()) << "nothing failed to be written";
    const QString body = FailureText(r);
    EXPECT_TRUE(body.startsWith(TSetupForm::FailureCaption() + "\n"));
    EXPECT_TRUE(body.contains(r.installerPath));
    EXPECT_TRUE(body.contains("sudo apt install " + r.installerPath)) << body.toStdString();
    EXPECT_TRUE(body.contains("No program on this system opens the installer package"));
}

// Simplified Chinese is expected for zh_CN and zh_SG, traditional for zh_TW and zh_HK, so the
// territory matters and not just the language. Every other locale listed, "C" included, falls back
// to English.
TEST(SetupTexts, TheBoxTitleFollowsTheUsersLanguage)
{
    const struct {
        const char* locale;
        const char* caption;
    } cases[] = {
        {"zh_CN", "应用程序初始化失败"}, {"zh_SG", "应用程序初始化失败"}, {"zh_TW", "應用程式初始化失敗"},
        {"zh_HK", "應用程式初始化失敗"}, {"en_US", "Setup failed"},       {"de_DE", "Setup failed"},
        {"C", "Setup failed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetupTexts::FailureCaption(QLocale(QString::fromLatin1(c.locale))), QString::fromUtf8(c.caption))
            << c.locale;
}

// Covers three ends of a run: installed gives 0, while a package nobody could open and a package
// that could not be written both give 1. In the last case a regular file stands where the parent
// folder should be.
TEST_F(SetupFixture, TheExitStatusSaysWhetherTheUserWasToldOfAFailure)
{
    EXPECT_EQ(SetupExitCode(RunNow(Job())), 0);
    EXPECT_EQ(SetupExitCode(RunNow(Job("bytes", OpenOutcome::NoHandler))), 1) << "nothing installed";
    SetupJob unwritable = Job();
    unwritable.tempRoot = tmp.filePath("file/below");
    ASSERT_TRUE(testsupport::WriteFile(tmp.filePath("file"), "x"));
    EXPECT_EQ(SetupExitCode(RunNow(unwritable)), 1);
}

TEST(SetupInstallCommand, QuotesWhatTheShellWouldSplitOrExpand)
{
    // Harmless paths stay unquoted, while a space, a dollar sign, an apostrophe or non-ASCII text
    // puts the whole path in single quotes. An apostrophe cannot stand inside single quotes, so
    // it's becomes 'it'\''s': close, escaped apostrophe, reopen. The upper-case .DEB shows that
    // the extension is matched without regard to case.
    const struct {
        const char* path;
        const char* command;
    } cases[] = {
        {"/tmp/tesvari_setup-Ab12/tesvoffice_1.0.0_amd64.deb",
         "sudo apt install /tmp/tesvari_setup-Ab12/tesvoffice_1.0.0_amd64.deb"},
        {"/home/li wei/tmp/x.deb", "sudo apt install '/home/li wei/tmp/x.deb'"},
        {"/tmp/it's/x.DEB", "sudo apt install '/tmp/it'\\''s/x.DEB'"},
        {"/tmp/$HOME/x.deb", "sudo apt install '/tmp/$HOME/x.deb'"},
        {"/tmp/临时/x.deb", "sudo apt install '/tmp/临时/x.deb'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstallCommand({QString::fromUtf8(c.path)}), QString::fromUtf8(c.command)) << c.path;
    // With more than one package each path goes on its own continued line and is quoted on its
    // own, so only the one with the space gets quotes.
    const QString two = InstallCommand({"/tmp/s-1/tesvoffice_1_amd64.deb", "/tmp/s-1/web module.deb"});
    EXPECT_EQ(two, "sudo apt install \\\n    /tmp/s-1/tesvoffice_1_amd64.deb \\\n    '/tmp/s-1/web module.deb'")
        << "several packages in one command, which installs them together";
    // The shell's printf repeats its format for every argument, so each argument ends in a bar.
    // Two bars mean two arguments; a path split at its space would give a third.
    const auto split =
        testsupport::Run("sh", {"-c", "printf '%s|' " + two.mid(QStringLiteral("sudo apt install").size())});
    EXPECT_EQ(QString::fromUtf8(split.out), "/tmp/s-1/tesvoffice_1_amd64.deb|/tmp/s-1/web module.deb|");

    QTemporaryDir dir;
    QString error;
    // The space in the file name forces the quotes, so this also shows that a script's path is
    // quoted by the same rule as a package's.
    const QString script = WriteInstallers({{"#!/bin/sh\n", "install me.sh"}}, dir.path(), &error).value(0);
    EXPECT_EQ(InstallCommand({script}), "'" + script + "'") << "an executable installer is its own command";
    const QString text = WriteInstallers({{"plain text", "notes.txt"}}, dir.path(), &error).value(0);
    EXPECT_EQ(InstallCommand({text}), "") << "no command to offer for other kinds";
    // Filled in by hand to reach the wording for an intact payload that is neither a package nor a
    // script: the box still names the file but must not announce a command it does not have.
    SetupResult r;
    r.payload = PayloadCheck::Intact;
    r.packagePaths = {text};
    r.installerPath = text;
    EXPECT_TRUE(FailureText(r).contains(text));
    EXPECT_FALSE(FailureText(r).contains("run this command"));

    // What the shell makes of the quoted form is the path again.
    const QString odd = QStringLiteral("/tmp/it's a \"test\" $x/p.deb");
    // Cuts the command prefix off and lets a real shell print what is left. An unquoted $x would
    // expand and the blanks would split the path, so getting the same string back proves the
    // quoting for all these characters together.
    const auto echoed = testsupport::Run(
        "sh", {"-c", "printf %s " + InstallCommand({odd}).mid(QStringLiteral("sudo apt install ").size())});
    EXPECT_EQ(QString::fromUtf8(echoed.out), odd);
}

TEST_F(SetupFixture, AWriteFailureNamesTheFileAndTheReason)
{
    SetupJob job = Job();
    // A folder at the file's own path makes writing it impossible, whatever rights the user
    // running the tests has.
    ASSERT_TRUE(QDir().mkpath(configFile())) << "a folder where config.ini should be";
    const SetupResult r = RunNow(job);
    EXPECT_FALSE(r.configWritten);
    EXPECT_TRUE(r.error.contains(configFile())) << r.error.toStdString();
    EXPECT_TRUE(FailureText(r).contains("Cannot write the settings file " + configFile() + ": "));
    // Takes what follows the path and its colon. The reason's wording depends on the system, so
    // only its presence is checked.
    EXPECT_GT(r.error.section(configFile() + ": ", 1).size(), 0) << "the system's reason follows";

    // Reuses the job with the settings path still blocked and now blocks the temporary root too.
    // The package step fails first, and its message has to be the one that shows.
    job.tempRoot = tmp.filePath("nowhere/at/all");
    ASSERT_TRUE(testsupport::WriteFile(tmp.filePath("nowhere"), "a file, not a folder"));
    const SetupResult w = RunNow(job);
    EXPECT_TRUE(w.installerPath.isEmpty());
    EXPECT_TRUE(w.error.contains("Cannot write the installer package into the temporary folder " + job.tempRoot + ": "))
        << w.error.toStdString();
    EXPECT_TRUE(FailureText(w).startsWith(TSetupForm::FailureCaption()));
}

// The counter must stay at 0 while exactly one package is opened, so a window that closed early
// without doing its work would not pass as a quiet success.
TEST_F(SetupFixture, TheWindowClosesQuietlyOnSuccess)
{
    int boxes = 0;
    TSetupForm form(Job(), [&](QWidget*, const QString&) { ++boxes; });
    form.show();
    EXPECT_EQ(form.size(), QSize(380, 80));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(opened.size(), 1);
}

// A launcher carries the program's package and its web module's: they are opened in order, the
// next once the one before is installed; packages already installed are not opened again (a
// second run after the program was installed installs the web module alone); a package the
// desktop's installer has stops the run, and the box names both packages and the command that
// installs them.
TEST_F(SetupFixture, ThePackagesAreInstalledInTurnAndThoseInstalledAreSkipped)
{
    const QList<SetupPayload> packages = {{"program", "tesvoffice_4.5_amd64.deb"},
                                          {"web module", "tesvoffice-web_4.5_amd64.deb"}};
    // The answers are consumed in the order in which packages are opened, not in the order of the
    // package list. With the program already installed, the first answer goes to the web module.
    const struct {
        const char* name;
        QStringList installedBefore;
        QList<OpenOutcome> answers;  // for each opened package in turn
        QStringList opened;
        int exitCode;
        const char* box;  // null: no box
    } cases[] = {
        {"both installed",
         {},
         {OpenOutcome::Opened, OpenOutcome::Opened},
         {"tesvoffice_", "tesvoffice-web_"},
         0,
         nullptr},
        {"the program installed before", {"tesvoffice_"}, {OpenOutcome::Opened}, {"tesvoffice-web_"}, 0, nullptr},
        {"everything installed before", {"tesvoffice_", "tesvoffice-web_"}, {}, {}, 0, nullptr},
        {"the desktop's installer has the program",
         {},
         {OpenOutcome::HandedOver},
         {"tesvoffice_"},
         3,
         "The desktop's installer has the package"},
        {"the web module fails",
         {},
         {OpenOutcome::Opened, OpenOutcome::Failed},
         {"tesvoffice_", "tesvoffice-web_"},
         1,
         "The program that opens the installer package failed"},
    };
    for (const auto& c : cases) {
        SetupJob job = Job();
        job.launcherFile = Launcher(packages);
        QStringList openedNames;
        job.open = [&](const QString& path, const OpenDone& done) {
            openedNames << QFileInfo(path).fileName();
            // The name was appended just before, so size() - 1 is this call's index. An open
            // beyond the planned ones is answered with Failed and then caught by the count check
            // below.
            done(c.answers.value(openedNames.size() - 1, OpenOutcome::Failed), {});
        };
        // Decides by file name prefix. The underscore matters: "tesvoffice_" matches the program's
        // package but not "tesvoffice-web_". The answer depends on the case's list alone and does
        // not change when a package is opened during the run.
        job.installed = [&](const QString& path) {
            for (const QString& before : c.installedBefore)
                if (QFileInfo(path).fileName().startsWith(before))
                    return PackageStanding{InstalledAs::Same};
            return PackageStanding{};
        };
        job.installWait = {};
        const SetupResult r = RunNow(job);
        // Has to be fatal, since the loop below indexes the opened names by the expected count.
        ASSERT_EQ(openedNames.size(), c.opened.size()) << c.name << ": " << openedNames.join(' ').toStdString();
        for (int i = 0; i < c.opened.size(); ++i)
            EXPECT_TRUE(openedNames[i].startsWith(c.opened[i])) << c.name;
        EXPECT_EQ(SetupExitCode(r), c.exitCode) << c.name;
        const QString box = FailureText(r);
        EXPECT_EQ(box.isEmpty(), c.box == nullptr) << c.name << ": " << box.toStdString();
        // Both paths are listed even when a package was skipped or never reached, because the
        // command in the box is built from this list.
        ASSERT_EQ(r.packagePaths.size(), 2) << c.name;
        if (!c.box) {
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(r.packagePaths[0]).absolutePath())) << c.name;
            continue;
        }
        EXPECT_TRUE(box.contains(QString::fromUtf8(c.box))) << c.name << ": " << box.toStdString();
        EXPECT_TRUE(box.contains(InstallCommand(r.packagePaths))) << c.name << ": " << box.toStdString();
        // When the desktop's installer stops the run at the program, the web module has not been
        // opened at all. It must still be in the command and on disk, or the user would end up
        // with half of the installation.
        EXPECT_TRUE(InstallCommand(r.packagePaths).contains(r.packagePaths[1])) << c.name;
        EXPECT_TRUE(QFileInfo::exists(r.packagePaths[1])) << c.name << ": kept where the box names it";
    }
}

// A home that cannot be written after a good install: the box says the package was installed and
// only the settings could not be written, and how to write them; it never says setup failed.
TEST_F(SetupFixture, UnwritableSettingsAfterAnInstallAreToldAsThat)
{
    // Blocks only the settings step, so the package itself is opened successfully. The box must
    // then use the notice caption, yet the exit code is still 1 because something was left undone.
    ASSERT_TRUE(QDir().mkpath(configFile())) << "a folder where config.ini should be";
    QStringList boxes;
    TSetupForm form(Job(), [&](QWidget*, const QString& body) { boxes << body; });
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(SetupTexts::NoticeCaption() + "\n")) << boxes[0].toStdString();
    EXPECT_FALSE(boxes[0].contains(SetupTexts::FailureCaption())) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("The package was installed; only the settings could not be written:\n"))
        << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("Cannot write the settings file " + configFile())) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("run TesVari_setup again"));
    EXPECT_EQ(form.ExitCode(), 1);
}

// Two launchers at once: while the first one's installer runs, the second writes and opens
// nothing and says one is already running; once the first has ended, a launcher runs again.
TEST_F(SetupFixture, ASecondLauncherWhileOneRunsSaysSo)
{
    const QString lock = tmp.filePath("runtime/TesVari_setup.lock");
    QDir().mkpath(tmp.filePath("runtime"));
    // Keeping the completion callback instead of calling it holds the first run at the point where
    // its installer is working, for as long as the test needs.
    OpenDone firstDone;
    SetupJob first = Job();
    first.lockFile = lock;
    first.open = [&](const QString&, OpenDone done) { firstDone = std::move(done); };
    bool firstFinished = false;
    // Started without waiting for the end, unlike RunNow, which returns only with a result and
    // could never return here before the callback is called.
    StartSetup(first, [&](const SetupResult&) { firstFinished = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(firstDone); }, 20000)) << "the first one's installer runs";

    opened.clear();
    SetupJob second = Job();
    second.lockFile = lock;
    // A temporary root of its own makes its emptiness a statement about the second run alone,
    // unaffected by the package folder of the first.
    second.tempRoot = tmp.filePath("second-tmp");
    QDir().mkpath(second.tempRoot);
    const SetupResult refused = RunNow(second);
    EXPECT_TRUE(refused.alreadyRunning);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(QDir(second.tempRoot).isEmpty()) << "nothing written";
    EXPECT_TRUE(FailureText(refused).contains("Another TesVari_setup is already running"))
        << FailureText(refused).toStdString();
    EXPECT_EQ(SetupExitCode(refused), 1);

    // Lets the first run finish. The wait for its final callback comes before the next attempt, as
    // the lock may be held until then.
    firstDone(OpenOutcome::Opened, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstFinished; }, 20000));
    // The very same job that was refused now succeeds, so a refusal leaves nothing behind that
    // would block a later run.
    const SetupResult again = RunNow(second);
    EXPECT_FALSE(again.alreadyRunning);
    EXPECT_EQ(again.opened, OpenOutcome::Opened);
}

// Every failure's box lies whole on a small screen (the offscreen one is 800 by 600), its
// lines unbroken, even over a window at the screen's edge.
TEST(SetupFailureBox, EveryFailureFitsASmallScreen)
{
    const QString path = QStringLiteral("/tmp/tesvari_setup-AbC123/tesvoffice_4.5.0.8.11.100-1_amd64.deb");
    // The damaged case is a result left at its defaults. The others are copied from one another
    // and change only the fields that select a different text, so the long paths and the intact
    // payload carry over.
    SetupResult damaged;
    SetupResult noHandler;
    noHandler.payload = PayloadCheck::Intact;
    noHandler.installerPath = path;
    noHandler.packagePaths = {path,
                              QStringLiteral("/tmp/tesvari_setup-AbC123/tesvoffice-web_4.5.0.8.11.100-1_amd64.deb")};
    SetupResult failed = noHandler;
    failed.opened = OpenOutcome::Failed;
    // A real multi-line message from the package tool makes this one of the longer texts, where
    // both height and line width are put to the test.
    failed.openFailure = HandlerMessage(QByteArray(setuptest::kDpkgMissingDependencies));
    SetupResult handedOver = noHandler;
    handedOver.opened = OpenOutcome::HandedOver;
    SetupResult webNotHandedOver = handedOver;
    webNotHandedOver.notHandedOver = {noHandler.packagePaths[1]};
    SetupResult newer = noHandler;
    newer.newer = {InstalledAs::Newer, "tesvoffice-web", "4.5.0.8.11.100-1", "1:4.5.0.8.11.101-1"};
    newer.notHandedOver = {noHandler.packagePaths[0]};
    SetupResult halfInstalled = newer;
    halfInstalled.newer.as = InstalledAs::HalfInstalled;
    SetupResult endedWithoutInstalling = failed;
    endedWithoutInstalling.opened = OpenOutcome::EndedWithoutInstalling;
    for (const SetupResult& r :
         {damaged, noHandler, failed, handedOver, webNotHandedOver, newer, halfInstalled, endedWithoutInstalling}) {
        QWidget owner(nullptr, Qt::FramelessWindowHint);
        // Starts at x = 700 with a width of 380, so it reaches to 1080 on a screen 800 wide. A box
        // simply centred over it would have its middle at 890, off the screen, and has to be moved
        // back.
        owner.setGeometry(700, 20, 380, 80);
        owner.show();
        TFailureBox box(&owner, FailureText(r));
        box.show();
        const QRect room = box.screen()->availableGeometry();
        EXPECT_TRUE(room.contains(box.frameGeometry())) << box.Text().toStdString();
        // Measures each line in the label's own font. A line no wider than the label's content
        // area needs no wrapping, so the command can be read and copied as written.
        const QFontMetrics metrics(box.TextLabel()->font());
        for (const QString& line : box.Text().split('\n'))
            EXPECT_LE(metrics.horizontalAdvance(line), box.TextLabel()->contentsRect().width()) << line.toStdString();
    }
}

// The launcher seeds what the client would use without a config.ini: its built-in file.
TEST_F(SetupFixture, SeedsTheAddressTheClientUsesByDefault)
{
    SetupJob job = Job();
    // Replaces the fixture's address with the one the launcher really ships, as the comparison
    // below is about that default.
    job.serviceUrl = DefaultServiceUrl();
    ASSERT_TRUE(RunNow(job).error.isEmpty());

    QTemporaryDir clientDefault;
    const QString builtIn = clientDefault.filePath("config.ini");
    // The client's built-in settings are written to a file so that both addresses are read by the
    // same INI reader, and a difference can only come from the values.
    ASSERT_TRUE(testsupport::WriteFile(builtIn, Tdm::DefaultConfig()));
    const QString seeded = TIniFile(configFile()).ReadString("SERVER", "URL");
    EXPECT_EQ(seeded, TIniFile(builtIn).ReadString("SERVER", "URL"));
    EXPECT_EQ(QUrl(seeded).scheme(), "http") << "a plain address";
    EXPECT_EQ(QUrl(seeded).path(), "/qo/");
}

// The output must be empty as well as the exit status 0, so remarks that the validator prints
// without failing are caught too.
TEST(SetupDesktopFile, PassesDesktopFileValidate)
{
    TESV_NEED_TOOL("desktop-file-validate");
    const auto r = testsupport::Run("desktop-file-validate", {testsupport::SourcePath("packaging/tesvoffice.desktop")});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.trimmed().isEmpty()) << r.out.toStdString();
}

}  // namespace
