#include "core/base/paths.h"
#include "setup/failurebox.h"
#include "setup/setupform.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TesVari_setup"));

    SetupJob job{EmbeddedPayload(), QDir::tempPath(), DataFolder() + QStringLiteral("config.ini"),
                 EmbeddedServiceUrl(), OpenInstaller};
    TForm1 form(std::move(job), ShowFailureBox);
    form.show();
    return app.exec();
}
