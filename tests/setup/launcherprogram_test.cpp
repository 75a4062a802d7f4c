#include "core/base/inifile.h"
#include "core/data/tdm.h"
#include "setup/attachedpayload.h"
#include "setup/setupcommandline.h"
#include "tests/common/owndisplay.h"
#include "tests/common/testsupport.h"
#include "tests/setup/desktopfixture.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using setuptest::DesktopWithoutHandlers;
using testsupport::ReadFile;

// The real launcher on a real X display with nothing registered for .deb files: it shows
// the box, and says the same on its standard error.
TEST_F(DesktopWithoutHandlers, TheRealLauncherTellsTheUserUnderX)
{
    for (const char* tool : {"Xvfb", "ffmpeg"})
        ASSERT_TRUE(testsupport::HaveTool(tool)) << tool << " missing";
    const QString home = tmp.filePath("home");
    const QString said = tmp.filePath("stderr.txt");
    QDir().mkpath(tmp.filePath("tmp"));
    const QString shot = testsupport::BinaryPath("test-artifacts/setup-failure-box-x11.png");
    QDir().mkpath(testsupport::BinaryPath("test-artifacts"));
    QFile::remove(shot);
    const QString script =
        QStringLiteral("\"$1\" 2>\"$3\" & pid=$!\n"
                       "for i in $(seq 300); do grep -qs 'It was saved at' \"$3\" && break; sleep 0.1; done\n"
                       "sleep 1\n"
                       "ffmpeg -loglevel error -f x11grab -video_size 800x600 -i \"$DISPLAY\" -frames:v 1 -y \"$2\"\n"
                       "kill $pid\n");
    const auto r = testsupport::RunOnOwnDisplay(
        {"HOME=" + home, "TMPDIR=" + tmp.filePath("tmp"), "XDG_DATA_HOME=" + home + "/.local/share",
         "QT_QPA_PLATFORM=xcb", "sh", "-c", script, "sh", testsupport::BinaryPath("setup/TesVari_setup"), shot, said},
        120000, {800, 600});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const QString text = QString::fromUtf8(ReadFile(said));
    const QString folder = QDir(tmp.filePath("tmp")).entryList({"tesvari_setup-*"}, QDir::Dirs).value(0);
    ASSERT_FALSE(folder.isEmpty()) << "the package was written";
    EXPECT_TRUE(text.contains(tmp.filePath("tmp/" + folder) + "/")) << text.toStdString();
    EXPECT_EQ(TIniFile(home + "/.local/share/tesvariData/tesvariper/config.ini").ReadString("SERVER", "URL"),
              DefaultServiceUrl())
        << "the built program seeds the client's default address";

    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << "no screenshot";
    int reddish = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            reddish += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_GT(reddish, 50) << "the box's error icon is on the screen";
}

// Copies of the real launcher damaged after it was built, as a download stops early or a disk
// flips a byte: each says in its box and on its standard error that it is damaged and is to be
// downloaded again, writes nothing, and ends with 1 once the user closed the box. Cuts run from
// inside the program's own part (where the loader can still start it: the section table at the
// program's end is not loaded) to the last byte.
TEST_F(DesktopWithoutHandlers, TheRealLauncherRefusesADamagedOrCutCopy)
{
    for (const char* tool : {"Xvfb", "xdotool", "timeout"})
        ASSERT_TRUE(testsupport::HaveTool(tool)) << tool << " missing";
    const QByteArray built = ReadFile(testsupport::BinaryPath("setup/TesVari_setup"));
    const qsizetype program = ReadFile(testsupport::BinaryPath("setup/TesVari_setup_program")).size();
    ASSERT_GT(built.size(), program);
    // The build's program with a larger installer attached by the build's own tool, so that the
    // last 4 KB lie inside the installer.
    QByteArray installer(256 * 1024, '\0');
    for (int i = 0; i < installer.size(); ++i)
        installer[i] = char((i * 31) ^ (i >> 9));
    ASSERT_TRUE(testsupport::WriteFile(tmp.filePath("installer.deb"), installer));
    const auto attached =
        testsupport::Run(testsupport::BinaryPath("setup/attach-payload"),
                         {testsupport::BinaryPath("setup/TesVari_setup_program"), tmp.filePath("installer.deb"),
                          "tesvoffice_9_amd64.deb", tmp.filePath("big")});
    ASSERT_EQ(attached.exitCode, 0) << attached.err.toStdString();
    const QByteArray big = ReadFile(tmp.filePath("big"));
    QByteArray flipped = built;
    flipped[program + 40] = char(flipped[program + 40] ^ 0x20);

    const char* const cut = "the file is incomplete";
    const char* const altered = "its SHA-256 does not match";
    const struct {
        const char* name;
        QByteArray bytes;
        const char* damage;
    } copies[] = {
        {"one byte of the installer flipped", flipped, altered},
        {"as built, the last 4 KB missing", built.left(built.size() - 4096), cut},
        {"cut inside the installer", big.left(program + installer.size() / 3), cut},
        {"the last 4 KB missing", big.left(big.size() - 4096), cut},
        {"the last byte missing", big.left(big.size() - 1), cut},
        {"cut inside the program's section table", big.left(program - 64), cut},
    };
    QString script;
    QStringList args;
    int n = 0;
    for (const auto& copy : copies) {
        const QString folder = tmp.filePath(QStringLiteral("copy%1").arg(++n));
        QDir().mkpath(folder + "/tmp");
        ASSERT_TRUE(testsupport::WriteFile(folder + "/TesVari_setup", copy.bytes));
        QFile::setPermissions(folder + "/TesVari_setup", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        script += QStringLiteral("d=\"$%1\"\n"
                                 "HOME=\"$d/home\" TMPDIR=\"$d/tmp\" XDG_DATA_HOME=\"$d/home/.local/share\" "
                                 "\"$d/TesVari_setup\" 2>\"$d/stderr.txt\" & pid=$!\n"
                                 "timeout 60 xdotool search --sync --onlyvisible --name 'Setup failed' "
                                 "windowfocus --sync key Return\n"
                                 "wait $pid; echo \"%1 exit=$?\"\n")
                      .arg(n);
        args << folder;
    }
    const auto r = testsupport::RunOnOwnDisplay(
        QStringList{"LANG=C.UTF-8", "LANGUAGE=", "QT_QPA_PLATFORM=xcb", "sh", "-c", script, "sh"} + args, 600000);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    n = 0;
    for (const auto& copy : copies) {
        const QString folder = args[n++];
        EXPECT_TRUE(r.out.contains(QStringLiteral("%1 exit=1\n").arg(n).toUtf8())) << copy.name << "\n"
                                                                                   << r.out.toStdString();
        const QString text = QString::fromUtf8(ReadFile(folder + "/stderr.txt"));
        EXPECT_TRUE(text.contains(copy.damage)) << copy.name << ": " << text.toStdString();
        EXPECT_TRUE(text.contains("download TesVari_setup again")) << copy.name;
        EXPECT_TRUE(QDir(folder + "/tmp").entryList({"tesvari_setup-*"}, QDir::Dirs).isEmpty())
            << copy.name << ": no package written";
        EXPECT_FALSE(QFileInfo::exists(folder + "/home/.local/share/tesvariData"))
            << copy.name << ": no data folder, not even an empty one";
    }
}

// The launcher a user downloads carries the configured installer under its own name, and its
// program part is the program as linked.
TEST(SetupLauncherFile, CarriesTheConfiguredInstallerAfterTheProgram)
{
    const QString launcher = testsupport::BinaryPath("setup/TesVari_setup");
    const AttachedPayload read = ReadAttachedPayload(launcher);
    ASSERT_EQ(read.check, PayloadCheck::Intact);
    ASSERT_EQ(read.files.size(), 1);
    EXPECT_EQ(read.files[0].bytes, ReadFile(testsupport::BinaryPath("setup/payload.bin")));
    EXPECT_EQ(read.files[0].fileName, "placeholder-payload.txt");
    const QByteArray program = ReadFile(testsupport::BinaryPath("setup/TesVari_setup_program"));
    EXPECT_TRUE(ReadFile(launcher).startsWith(program));
}

// --help and --version answer at once, without a display, and run nothing of the setup;
// anything else is refused with the usage on standard error.
TEST(SetupCommandLine, AnswersHelpAndVersionAndRefusesTheRest)
{
    const struct {
        QStringList arguments;
        int exitCode;
        const char* out;  // the start of standard output; null: nothing there
        const char* err;  // the start of standard error; null: nothing there
    } cases[] = {
        {{"--help"}, 0, "用法：TesVari_setup [--help | --version]\nUsage: TesVari_setup", nullptr},
        {{"-h"}, 0, "用法：TesVari_setup", nullptr},
        {{"--version"}, 0, "TesVari_setup " TESV_TEST_CLIENT_VERSION "\n", nullptr},
        {{"-v"}, 2, nullptr, "用法：TesVari_setup"},
        {{"--nonsense"}, 2, nullptr, "用法：TesVari_setup"},
        {{"--help", "--version"}, 2, nullptr, "用法：TesVari_setup"},
        {{"setup.deb"}, 2, nullptr, "用法：TesVari_setup"},
    };
    QTemporaryDir home;
    for (const auto& c : cases) {
        const std::string label = c.arguments.join(' ').toStdString();
        const auto r = testsupport::Run("env",
                                        QStringList{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                                    "HOME=" + home.path(), "TMPDIR=" + home.path(),
                                                    testsupport::BinaryPath("setup/TesVari_setup")}
                                            + c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << label;
        EXPECT_EQ(c.out ? QString::fromUtf8(r.out).startsWith(QString::fromUtf8(c.out)) : r.out.isEmpty(), true)
            << label << ": " << r.out.toStdString();
        EXPECT_EQ(c.err ? QString::fromUtf8(r.err).startsWith(QString::fromUtf8(c.err)) : r.err.isEmpty(), true)
            << label << ": " << r.err.toStdString();
        EXPECT_TRUE(QDir(home.path()).isEmpty()) << label << ": nothing written";
    }
    EXPECT_TRUE(SetupUsage().contains("--version"));
    EXPECT_TRUE(SetupVersion().contains("GNU GPL"));
}

}  // namespace
