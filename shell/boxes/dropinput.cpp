/*
 * Puts a stock question in an info box and takes only result 1 as consent.
 */
#include "shell/boxes/dropinput.h"

#include "core/text/infobox.h"
#include "core/text/restext.h"

namespace {
constexpr int kDropInputQuestion = 5409;
}  // namespace

bool UserDropsInput(QWidget* form)
{
    return ShowInfoBox(form, QString(), LoadResText(kDropInputQuestion), 3) == 1;
}
