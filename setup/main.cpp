#include "core/base/paths.h"
#include "core/data/settings.h"
#include "core/data/tdm.h"
#include "setup/aside.h"
#include "setup/failurebox.h"
#include "setup/opener.h"
#include "setup/packagestanding.h"
#include "setup/setupcommandline.h"
#include "setup/setupform.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Answered before any window: they work without a display and run nothing of the setup.
    if (const SetupCommand command = SetupCommandOf(arguments); command != SetupCommand::Run)
        return AnswerSetupCommand(command);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TesVari_setup"));

    // The installer is read from this very file, whatever name it was started by. The data
    // folder is named, not made: a run that refuses its package leaves nothing behind.
    // The user's own runtime folder holds the lock of a run; without one, runs are not kept apart.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    SetupJob job;
    job.launcherFile = QStringLiteral("/proc/self/exe");
    job.tempRoot = QDir::tempPath();
    job.configFile = TSettings::FileIn(DataFolderPath());
    job.serviceUrl = DefaultServiceUrl();
    job.open = OpenInstaller;
    job.lockFile = runtime + QStringLiteral("/TesVari_setup.lock");
    job.installed = PackageStandingOf;
    TSetupForm form(std::move(job), ShowFailureBox);
    form.show();
    app.exec();
    WaitForWorkAside();
    return form.ExitCode();
}
