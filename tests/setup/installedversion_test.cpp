#include "setup/launcher.h"
#include "setup/packagestanding.h"
#include "setup/setupcommandline.h"
#include "setup/setuptexts.h"
#include "tests/common/testsupport.h"
#include "tests/setup/desktopfixture.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using setuptest::DesktopWithoutHandlers;
using setuptest::RunNow;

constexpr const char* kCarried = "4.5.0.8.11.100-1";

// dpkg's database is the test's own: what dpkg-query shows for a package is the file of its name
// below dpkg/, as "status<TAB>version"; a package without one is unknown to it. The carried
// packages are real ones, so their names and versions are read as the launcher reads them, and
// versions are ordered by the system's dpkg.
struct InstalledVersions : DesktopWithoutHandlers {
    void SetUp() override
    {
        DesktopWithoutHandlers::SetUp();
        QDir().mkpath(tmp.filePath("dpkg"));
        Tool("dpkg-query",
             "for p; do :; done\n"
             "f='"
                 + QFile::encodeName(tmp.filePath("dpkg"))
                 + "'/\"$p\"\n"
                   "[ -e \"$f\" ] || { echo \"dpkg-query: no packages found matching $p\" >&2; exit 1; }\n"
                   "cat \"$f\"\n");
    }
    void SetInstalled(const QString& package, const QByteArray& status, const QByteArray& version)
    {
        ASSERT_TRUE(testsupport::WriteFile(tmp.filePath("dpkg/" + package), status + "\t" + version + "\n"));
    }
    QByteArray Deb(const QString& package, const QString& version)
    {
        const QString root = tmp.filePath("build/" + package);
        QDir().mkpath(root + "/DEBIAN");
        testsupport::WriteFile(root + "/DEBIAN/control",
                               "Package: " + package.toUtf8() + "\nVersion: " + version.toUtf8()
                                   + "\nArchitecture: all\nMaintainer: t <t@example.org>\n"
                                     "Description: t\n");
        const QString deb = tmp.filePath("build/" + package + ".deb");
        const auto built = testsupport::Run("dpkg-deb", {"--build", root, deb});
        EXPECT_EQ(built.exitCode, 0) << built.err.toStdString();
        return testsupport::ReadFile(deb);
    }
    QStringList Leftovers() const { return QDir(tmp.path()).entryList({"tesvari_setup-*"}, QDir::Dirs); }
};

// The launcher's two packages against what is installed: older versions are upgraded, the same
// version is not opened again, and under a newer one (by dpkg's order, not the text's) nothing is
// opened, the web module neither, whose version would not match the installed program. The box
// says so, no copy stays behind, and the exit status is one the usage lists.
TEST_F(InstalledVersions, NothingIsInstalledOverANewerVersion)
{
    TESV_NEED_TOOL("dpkg-deb");
    TESV_NEED_TOOL("dpkg");
    const QList<SetupPayload> carried = {{Deb("tesvoffice", kCarried), "tesvoffice_4.5.0.8.11.100-1_all.deb"},
                                         {Deb("tesvoffice-web", kCarried), "tesvoffice-web_4.5.0.8.11.100-1_all.deb"}};
    const QString launcher = Launcher(carried);
    struct Installed {
        QByteArray status;
        QByteArray version;
    };
    const struct {
        const char* name;
        Installed program;  // empty status: unknown to dpkg
        Installed web;
        QStringList opened;
        int exitCode;
        QStringList box;  // what the box says; empty: no box
    } cases[] = {
        {"nothing installed", {}, {}, {"tesvoffice", "tesvoffice-web"}, 0, {}},
        {"the same version", {"ii ", kCarried}, {}, {"tesvoffice-web"}, 0, {}},
        {"both at the same version", {"ii ", kCarried}, {"ii ", kCarried}, {}, 0, {}},
        {"an older version, longer as text", {"ii ", "4.5.0.8.11.99-1"}, {}, {"tesvoffice", "tesvoffice-web"}, 0, {}},
        {"a pre-release of the same version",
         {"ii ", "4.5.0.8.11.100~rc1-1"},
         {"ii ", "4.5.0.8.11.100~rc1-1"},
         {"tesvoffice", "tesvoffice-web"},
         0,
         {}},
        {"the same version half configured", {"iF ", kCarried}, {}, {"tesvoffice", "tesvoffice-web"}, 0, {}},
        {"only a newer version's settings left",
         {"rc ", "4.5.0.8.11.101-1"},
         {},
         {"tesvoffice", "tesvoffice-web"},
         0,
         {}},
        {"a newer version",
         {"ii ", "4.5.0.8.11.101-1"},
         {},
         {},
         4,
         {"A newer version is installed: tesvoffice 4.5.0.8.11.101-1 (this launcher carries 4.5.0.8.11.100-1).\n"
          "Nothing was installed: the installed version stays as it is.",
          "tesvoffice-web was not installed either: it must be of the installed version."}},
        {"a newer version by its epoch, shorter as text",
         {"ii ", "1:4.5.0.8.11.99-1"},
         {},
         {},
         4,
         {"A newer version is installed: tesvoffice 1:4.5.0.8.11.99-1", "tesvoffice-web was not installed either"}},
        {"a newer revision",
         {"ii ", "4.5.0.8.11.100-2"},
         {"ii ", "4.5.0.8.11.100-2"},
         {},
         4,
         {"A newer version is installed: tesvoffice 4.5.0.8.11.100-2"}},
        {"a newer version only unpacked",
         {"iU ", "4.5.0.8.11.101-1"},
         {},
         {},
         1,
         {"A newer version is half installed: tesvoffice 4.5.0.8.11.101-1 is unpacked but not configured\n"
          "(this launcher carries 4.5.0.8.11.100-1). Nothing was installed. To finish installing it,\n"
          "run this command in a terminal:\nsudo dpkg --configure -a",
          "tesvoffice-web was not installed either"}},
        {"a newer version half configured",
         {"iF ", "4.5.0.8.11.101-1"},
         {},
         {},
         1,
         {"A newer version is half installed: tesvoffice 4.5.0.8.11.101-1", "sudo dpkg --configure -a"}},
        {"the web module newer and only unpacked",
         {"ii ", kCarried},
         {"iU ", "4.5.0.8.11.101-1"},
         {},
         1,
         {"A newer version is half installed: tesvoffice-web 4.5.0.8.11.101-1"}},
        {"the web module newer, the program the same",
         {"ii ", kCarried},
         {"ii ", "4.5.0.8.11.101-1"},
         {},
         4,
         {"A newer version is installed: tesvoffice-web 4.5.0.8.11.101-1"}},
    };
    for (const auto& c : cases) {
        QDir(tmp.filePath("dpkg")).removeRecursively();
        QDir().mkpath(tmp.filePath("dpkg"));
        if (!c.program.status.isEmpty())
            SetInstalled("tesvoffice", c.program.status, c.program.version);
        if (!c.web.status.isEmpty())
            SetInstalled("tesvoffice-web", c.web.status, c.web.version);
        SetupJob job = Job();
        job.launcherFile = launcher;
        job.installed = PackageStandingOf;
        QStringList opened;
        // The desktop's installer installs what it is given at the file's version.
        job.open = [&](const QString& path, const OpenDone& done) {
            const QString package = QFileInfo(path).fileName().section('_', 0, 0);
            opened << package;
            SetInstalled(package, "ii ", kCarried);
            done(OpenOutcome::Opened, {});
        };
        const SetupResult r = RunNow(job);
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_EQ(SetupExitCode(r), c.exitCode) << c.name;
        EXPECT_TRUE(SetupUsage().contains("\n  " + QString::number(c.exitCode) + "  ")) << c.name;
        EXPECT_TRUE(Leftovers().isEmpty()) << c.name << ": " << Leftovers().join(' ').toStdString();
        const QString box = FailureText(r);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(box.isEmpty()) << c.name << ": " << box.toStdString();
            continue;
        }
        // Half installed is a failure the user mends with dpkg; a newer version is only news.
        const QString caption = c.exitCode == 4 ? SetupTexts::NoticeCaption() : SetupTexts::FailureCaption();
        EXPECT_TRUE(box.startsWith(caption + "\n")) << c.name << ": " << box.toStdString();
        EXPECT_EQ(box.contains("A newer version is installed"), c.exitCode == 4) << c.name << ": " << box.toStdString();
        for (const QString& said : c.box)
            EXPECT_TRUE(box.contains(said)) << c.name << ": " << box.toStdString();
        EXPECT_EQ(box.contains("was not installed either"), c.web.status.isEmpty()) << c.name;
        EXPECT_FALSE(box.contains("sudo apt install")) << c.name << ": no command that would downgrade";
    }
}

}  // namespace
