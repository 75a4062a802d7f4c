#include "shell/login/reloginprompt.h"

#include "core/data/userinfo.h"
#include "core/net/sessionstanding.h"
#include "core/text/fillliteral.h"
#include "core/text/restext.h"
#include "shell/login/aboveinuse.h"
#include "shell/login/fmlogin.h"
#include "shell/login/frmlogin.h"
#include "shell/login/turnguard.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <optional>
#include <utility>

namespace {
constexpr int kPromptTitleText = 5013;
constexpr int kPromptRefusedText = 5014;
constexpr int kPromptCameText = 5016;
constexpr int kPromptKeyText = 5017;

QPointer<TfrmLogin> g_prompt;
// The session the prompt was last asked for in.
std::uint64_t g_promptSession = 0;
// Asked for after the prompt's own login was accepted, before the prompt closed on it: the
// refusal of the session that login opened, told by a prompt once this one has closed.
std::optional<ReloginRequest> g_askedWhileClosing;

void AskAgainOnceClosed()
{
    const std::optional<ReloginRequest> asked = std::exchange(g_askedWhileClosing, std::nullopt);
    if (!asked)
        return;
    // After the closing window has gone, and only while the refusal still stands.
    QTimer::singleShot(0, qApp, [request = *asked] {
        if (TSessionStanding::Instance().Refused())
            ShowReloginDialog(request);
    });
}
}  // namespace

void ShowReloginDialog(const ReloginRequest& request)
{
    QWidget* inUse = TAboveInUse::WindowInUse();
    // One that closed (its login was accepted, or the user closed it) is gone for this ask,
    // even before it is deleted.
    if (g_prompt && !g_prompt->isVisible())
        g_prompt.clear();
    const std::uint64_t session = TSessionStanding::Instance().SessionSerial();
    // A session the user's login opened since the prompt was asked for came from the prompt's
    // own login: the prompt is about to close on its success.
    if (g_prompt && request.usersLoginRefused && session != g_promptSession) {
        // The user was at the prompt: the next one takes the keys as this one had them.
        g_askedWhileClosing = ReloginRequest{request.userAsked || inUse == g_prompt, true};
        return;
    }
    g_promptSession = session;
    const bool opening = !g_prompt;
    if (opening) {
        g_prompt = new TfrmLogin;
        g_prompt->setAttribute(Qt::WA_DeleteOnClose);
        g_prompt->setWindowModality(Qt::NonModal);
        // The title says why a login window came up by itself.
        g_prompt->SetTitle(LoadResText(kPromptTitleText));
        g_prompt->FixAccount(g_UserInfo.Get().aid);
        QObject::connect(g_prompt, &QDialog::finished, qApp, &AskAgainOnceClosed);
        new TAboveInUse(g_prompt);
    }
    auto* above = g_prompt->findChild<TAboveInUse*>(QString(), Qt::FindDirectChildrenOnly);
    if (request.usersLoginRefused)
        g_prompt->LoginFrame()->SetNotice(LoadResText(kPromptRefusedText));
    auto* guard = g_prompt->findChild<TTurnGuard*>(QString(), Qt::FindDirectChildrenOnly);
    if (request.userAsked || !inUse || inUse == g_prompt) {
        if (guard)
            guard->Turn();
        above->Place(inUse);
        g_prompt->setAttribute(Qt::WA_ShowWithoutActivating, false);
        g_prompt->show();
        g_prompt->raise();
        // Asked of the window itself: QWidget::activateWindow passes over a window whose owner
        // is active, as it counts as active with it.
        g_prompt->windowHandle()->requestActivate();
        return;
    }
    if (opening) {
        new TTurnGuard(g_prompt, inUse);
        above->Place(inUse);
        g_prompt->setAttribute(Qt::WA_ShowWithoutActivating);
        // Shown without the focus, it is not read out by itself: its notice is.
        const QString key = kReloginPromptKey.toString(QKeySequence::NativeText);
        g_prompt->LoginFrame()->SetNotice(LoadResText(request.usersLoginRefused ? kPromptRefusedText : kPromptCameText),
                                          FillLiteral(LoadResText(kPromptKeyText), {key}));
        g_prompt->show();
    }
}

TfrmLogin* OpenReloginDialog()
{
    return g_prompt && g_prompt->isVisible() ? g_prompt.data() : nullptr;
}

void CloseReloginDialog()
{
    g_askedWhileClosing.reset();
    delete g_prompt.data();
}
