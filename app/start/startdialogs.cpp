/*
 * Runs each dialog as a local object whose exec() returns once it is closed.
 */
#include "app/start/startdialogs.h"

#include "core/text/resultcodes.h"
#include "service/account/serverconfig.h"
#include "shell/about/about.h"
#include "shell/about/update.h"

void ShowUpdateDialog(QWidget* owner, int code)
{
    // The shared pointer keeps this configuration alive while its strings are read; without one,
    // address and notes are empty.
    const std::shared_ptr<const tagConfigParam> config = ServerConfig();
    TfrmUpdate update(owner);
    update.Setup(ErrorCodeText(code), config ? config->updateurl : QString(),
                 config ? config->updatecontent : QString());
    update.exec();
}

void ShowAboutBox(QWidget* owner)
{
    TfrmAbout about(owner);
    about.exec();
}
