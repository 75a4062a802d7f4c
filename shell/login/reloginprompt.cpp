#include "shell/login/reloginprompt.h"

#include "core/data/userinfo.h"
#include "core/text/restext.h"
#include "shell/login/fmlogin.h"
#include "shell/login/frmlogin.h"
#include "shell/login/turnguard.h"

#include <QApplication>
#include <QPointer>

namespace {
constexpr int kPromptTitleText = 5013;
constexpr int kPromptRefusedText = 5014;

QPointer<TfrmLogin> g_prompt;
}  // namespace

void ShowReloginDialog(const ReloginRequest& request)
{
    QWidget* inUse = QApplication::activeWindow();
    // One that closed (its login was accepted, or the user closed it) is gone for this ask,
    // even before it is deleted.
    if (g_prompt && !g_prompt->isVisible())
        g_prompt.clear();
    const bool opening = !g_prompt;
    if (opening) {
        g_prompt = new TfrmLogin;
        g_prompt->setAttribute(Qt::WA_DeleteOnClose);
        g_prompt->setWindowModality(Qt::NonModal);
        // The title says why a login window came up by itself.
        g_prompt->SetTitle(LoadResText(kPromptTitleText));
        g_prompt->FixAccount(g_UserInfo.Get().aid);
    }
    if (request.usersLoginRefused)
        g_prompt->LoginFrame()->SetNotice(LoadResText(kPromptRefusedText));
    auto* guard = g_prompt->findChild<TTurnGuard*>(QString(), Qt::FindDirectChildrenOnly);
    if (request.userAsked || !inUse || inUse == g_prompt) {
        if (guard)
            guard->Turn();
        g_prompt->setAttribute(Qt::WA_ShowWithoutActivating, false);
        g_prompt->show();
        g_prompt->raise();
        g_prompt->activateWindow();
        return;
    }
    if (opening) {
        new TTurnGuard(g_prompt, inUse);
        g_prompt->setAttribute(Qt::WA_ShowWithoutActivating);
        g_prompt->show();
    }
}

TfrmLogin* OpenReloginDialog()
{
    return g_prompt && g_prompt->isVisible() ? g_prompt.data() : nullptr;
}

void CloseReloginDialog()
{
    delete g_prompt.data();
}
