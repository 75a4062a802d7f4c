#include "core/base/paths.h"
#include "core/data/settings.h"
#include "setup/failurebox.h"
#include "setup/setupform.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TesVari_setup"));

    // The data folder is named, not made: a run that refuses its package leaves nothing behind.
    SetupJob job{EmbeddedPayload(),    EmbeddedPayloadSha256(),
                 QDir::tempPath(),     TSettings::FileIn(DataFolderPath()),
                 EmbeddedServiceUrl(), OpenInstaller};
    TSetupForm form(std::move(job), ShowFailureBox);
    form.show();
    app.exec();
    // Non-zero when the user was told that something failed, so a script that ran it knows.
    return SetupExitCode(form.Result());
}
