/*
 * Sends message boxes and confirmations through the installed prompter.
 */
#include "core/text/infobox.h"

#include "core/seams/prompter.h"

int ShowInfoBox(QWidget* owner, const QString& title, const QString& text, int buttons)
{
    return Prompter().InfoBox(owner, title, text, buttons);
}

bool ConfirmBox(QWidget* owner, const QString& text, TConfirmKind kind)
{
    constexpr int kOkCancel = 1;
    constexpr int kOkCancelCancelOnEnter = 3;
    // Cancel (2) and closing by the title strip (0) both count as refusal.
    return ShowInfoBox(owner, QString(), text, kind == TConfirmKind::Many ? kOkCancelCancelOnEnter : kOkCancel) == 1;
}
