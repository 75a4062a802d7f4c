/*
 * Loads the wait text, runs the operation through the page and reads its code even after an early
 * close.
 */
#include "groups/page/grouppagecalls.h"

#include "core/text/restext.h"
#include "shell/base/framebase.h"

bool RunGroupOperation(TfmBaseP& page, const Operation& operation, int text, int& code)
{
    WaitBoxRun run;
    run.text = LoadResText(text);
    const bool ended = page.RunOperation(operation, run);
    code = operation->ResultCode();
    return ended;
}
