#include "groups/page/grouppagecalls.h"

#include "core/text/restext.h"
#include "shell/base/framebase.h"
#include "work/threads/groupmethodthread.h"

bool RunGroupOperation(TfmBaseP& page, int op, GroupMethodRecord record, int text)
{
    WaitBoxRun run;
    run.text = LoadResText(text);
    return page.RunOperation(std::make_shared<TGroupMethodThread>(op, std::move(record)), run);
}
