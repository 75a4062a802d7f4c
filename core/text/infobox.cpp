#include "core/text/infobox.h"

#include "core/seams/prompter.h"

int ShowInfoBox(QWidget* owner, const QString& title, const QString& text, int buttons)
{
    return Prompter().InfoBox(owner, title, text, buttons);
}
