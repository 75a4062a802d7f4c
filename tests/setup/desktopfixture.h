#pragma once
#include "setup/opener.h"
#include "tests/setup/setupfixture.h"

#include <QFile>

#include <memory>

namespace setuptest {

// An XDG environment of the test's own: no program registered for any type, unless the test
// registers one. dpkg's answer on what is installed is the test's too: the test package counts
// as installed once Installed() exists (a handler that installs it makes that file).
struct DesktopWithoutHandlers : SetupFixture {
    QByteArray saved[3];
    QByteArray savedPath;
    static constexpr const char* names[3] = {"XDG_DATA_DIRS", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            saved[i] = qgetenv(names[i]);
            const QString dir = tmp.filePath(QStringLiteral("xdg/%1").arg(i));
            QDir().mkpath(dir + "/applications");
            qputenv(names[i], QFile::encodeName(dir));
        }
        savedPath = qgetenv("PATH");
        QDir().mkpath(tmp.filePath("bin"));
        qputenv("PATH", QFile::encodeName(tmp.filePath("bin")) + ':' + savedPath);
        Tool("dpkg-query", "[ -e '" + QFile::encodeName(Installed()) + "' ] || exit 1\nprintf 'ii \\t1\\n'\n");
    }
    void TearDown() override
    {
        SetupFixture::TearDown();
        for (int i = 0; i < 3; ++i) {
            if (saved[i].isNull())
                qunsetenv(names[i]);
            else
                qputenv(names[i], saved[i]);
        }
        qputenv("PATH", savedPath);
    }
    QString Installed() const { return tmp.filePath("installed"); }
    // A program of the test's own, first on PATH.
    void Tool(const QString& name, const QByteArray& script)
    {
        const QString program = tmp.filePath("bin/" + name);
        ASSERT_TRUE(testsupport::WriteFile(program, "#!/bin/sh\n" + script));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A real (tiny) package, so its type is judged from its content as xdg-open does.
    QString Package()
    {
        const QString root = tmp.filePath("pkg");
        QDir().mkpath(root + "/DEBIAN");
        testsupport::WriteFile(
            root + "/DEBIAN/control",
            "Package: t\nVersion: 1\nArchitecture: all\nMaintainer: t <t@example.org>\nDescription: t\n");
        const auto built = testsupport::Run("dpkg-deb", {"--build", root, tmp.filePath("t.deb")});
        EXPECT_EQ(built.exitCode, 0) << built.err.toStdString();
        QString error;
        return WriteInstallers({{testsupport::ReadFile(tmp.filePath("t.deb")), "tesvoffice_1.0.0_amd64.deb"}},
                               tmp.path(), &error)
            .value(0);
    }

    // Registers `script` (written to a file of its own, HandlerProgram()) as the desktop's
    // program for packages.
    QString HandlerProgram() const { return tmp.filePath("installer-app.sh"); }
    void RegisterHandler(const QByteArray& script)
    {
        const QString program = HandlerProgram();
        ASSERT_TRUE(testsupport::WriteFile(program, "#!/bin/sh\n" + script));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString apps = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/applications/";
        ASSERT_TRUE(testsupport::WriteFile(apps + "test-installer.desktop",
                                           "[Desktop Entry]\nType=Application\nName=Installer\nExec="
                                               + QFile::encodeName(program)
                                               + " %f\nMimeType=application/vnd.debian.binary-package;\n"));
        ASSERT_TRUE(testsupport::WriteFile(
            QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/mimeapps.list",
            "[Default Applications]\napplication/vnd.debian.binary-package=test-installer.desktop\n"));
    }
};

// What the real opener reported, once it has.
struct OpenReport {
    bool done = false;
    OpenOutcome outcome = OpenOutcome::NoHandler;
    QString why;
};

inline std::shared_ptr<OpenReport> StartOpening(const QString& path)
{
    auto report = std::make_shared<OpenReport>();
    OpenInstaller(path, [report](OpenOutcome outcome, const QString& why) {
        EXPECT_FALSE(report->done) << "reported once";
        *report = {true, outcome, why};
    });
    return report;
}

// The real opener with the display xdg-open wants before it looks for desktop programs.
struct DisplayForXdgOpen {
    QByteArray display = qgetenv("DISPLAY");
    DisplayForXdgOpen() { qputenv("DISPLAY", ":tesv-test"); }
    ~DisplayForXdgOpen() { display.isNull() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", display); }
};

}  // namespace setuptest
