/*
 * Switches the underline of the label's font as the mouse and the enabled state change.
 */
#include "shell/controls/underlinelink.h"

#include <QEvent>

void TUnderlineLink::enterEvent(QEnterEvent* e)
{
    TLinkLabel::enterEvent(e);
    SetUnderline(isEnabled());
}

void TUnderlineLink::leaveEvent(QEvent* e)
{
    TLinkLabel::leaveEvent(e);
    SetUnderline(false);
}

void TUnderlineLink::changeEvent(QEvent* e)
{
    TLinkLabel::changeEvent(e);
    if (e->type() == QEvent::EnabledChange && !isEnabled())
        SetUnderline(false);
}

void TUnderlineLink::SetUnderline(bool on)
{
    QFont f = font();
    // setFont sends a font change back through changeEvent, so a state already set stops here.
    if (f.underline() == on)
        return;
    f.setUnderline(on);
    setFont(f);
}
