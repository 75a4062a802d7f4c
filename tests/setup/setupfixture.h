#pragma once
#include "setup/aside.h"
#include "setup/attachedpayload.h"
#include "setup/launcher.h"
#include "tests/common/testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace setuptest {

inline int Mode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// What the stand-in opener tells the launcher when its handler failed.
inline const QString kHandlerSaid = QStringLiteral("E: Could not get lock /var/lib/dpkg/lock-frontend");

// What dpkg says when a package it was given lacks dependencies: the missing ones are named well
// before its last lines.
inline constexpr const char* kDpkgMissingDependencies =
    "Selecting previously unselected package tesvoffice.\n"
    "(Reading database ... 41872 files and directories currently installed.)\n"
    "Preparing to unpack .../tesvoffice_4.5.0.8.11.100-1_amd64.deb ...\n"
    "Unpacking tesvoffice (4.5.0.8.11.100-1) ...\n"
    "dpkg: dependency problems prevent configuration of tesvoffice:\n"
    " tesvoffice depends on fonts-noto-cjk; however:\n"
    "  Package fonts-noto-cjk is not installed.\n"
    " tesvoffice depends on qt6-translations-l10n; however:\n"
    "  Package qt6-translations-l10n is not installed.\n"
    "\n"
    "dpkg: error processing package tesvoffice (--install):\n"
    " dependency problems - leaving unconfigured\n"
    "Processing triggers for desktop-file-utils (0.26-1) ...\n"
    "Processing triggers for hicolor-icon-theme (0.17-2) ...\n"
    "Processing triggers for mailcap (3.70+nmu1) ...\n"
    "Errors were encountered while processing:\n"
    " tesvoffice\n";

// A launcher run against temporary folders, on launcher files made as the build makes them,
// with an opener that records what it was given and answers at once.
struct SetupFixture : ::testing::Test {
    QTemporaryDir tmp;
    QStringList opened;
    QByteArrayList openedBytes;  // what each opened file held when it was opened
    int launchers = 0;

    // The work a run left aside (clearing folders) ends before the folders and the test's own
    // checks it may call go.
    void TearDown() override { WaitForWorkAside(); }

    QString configFile() const { return tmp.filePath("data/tesvariData/tesvariper/config.ini"); }

    // A launcher file: a stand-in program with `installer` attached under `name`.
    QString Launcher(const QByteArray& installer, const QString& name = QStringLiteral("tesvoffice_1.0.0_amd64.deb"))
    {
        return Launcher(QList<SetupPayload>{{installer, name}});
    }
    // The same with several installers, carried in this order.
    QString Launcher(const QList<SetupPayload>& installers)
    {
        const QString folder = tmp.filePath(QStringLiteral("launchers/%1").arg(++launchers));
        QDir().mkpath(folder);
        EXPECT_TRUE(testsupport::WriteFile(folder + "/program", ProgramBytes()));
        QList<PayloadSource> sources;
        for (const SetupPayload& installer : installers) {
            const QString file = folder + "/" + installer.fileName + ".in";
            EXPECT_TRUE(testsupport::WriteFile(file, installer.bytes));
            sources.append({file, installer.fileName});
        }
        QString error;
        EXPECT_TRUE(AttachPayload(folder + "/program", sources, folder + "/TesVari_setup", &error))
            << error.toStdString();
        return folder + "/TesVari_setup";
    }

    static QByteArray ProgramBytes()
    {
        return QByteArray("\x7F"
                          "ELF a stand-in for the launcher's program\n")
            .repeated(64);
    }

    SetupJob Job(const QByteArray& installer = QByteArray("installer \0 bytes\xFF", 18),
                 OpenOutcome outcome = OpenOutcome::Opened)
    {
        return SetupJob{Launcher(installer), tmp.path(), configFile(), "https://service.example/qo/",
                        [this, outcome](const QString& p, const OpenDone& done) {
                            opened << p;
                            openedBytes << testsupport::ReadFile(p);
                            done(outcome, outcome == OpenOutcome::Failed ? kHandlerSaid : QString());
                        }};
    }
};

// How a process of the test uses a file, as a desktop's installer uses the package it was given.
enum class Use {
    ByName,  // named on its command line
    Open,    // open, without its name on the command line
};

// A process that uses `file` until it is destroyed (QProcess ends it then).
inline std::unique_ptr<QProcess> UseFile(const QString& file, Use how)
{
    auto user = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("USED_FILE", file);
    user->setProcessEnvironment(environment);
    if (how == Use::ByName)
        user->start("sh", {"-c", "echo ready; read line", "sh", file});
    else
        user->start("sh", {"-c", "exec 3<\"$USED_FILE\"; echo ready; read line"});
    EXPECT_TRUE(user->waitForReadyRead(20000)) << "uses " << file.toStdString();
    return user;
}

// The run of a job whose opener answers at once, to its end.
inline SetupResult RunNow(const SetupJob& job)
{
    SetupResult result;
    bool finished = false;
    StartSetup(job, [&](const SetupResult& r) {
        result = r;
        finished = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 20000)) << "a run whose opener answers at once ends";
    // Its clearing up too: it must not meet the next run's folders.
    WaitForWorkAside();
    return result;
}

}  // namespace setuptest
