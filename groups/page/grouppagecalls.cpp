#include "groups/page/grouppagecalls.h"

#include "core/text/restext.h"
#include "shell/base/framebase.h"
#include "work/threads/groupmethodthread.h"

bool RunGroupOperation(TfmBaseP& page, int op, GroupMethodRecord record, int text, int& code)
{
    WaitBoxRun run;
    run.text = LoadResText(text);
    const auto thread = std::make_shared<TGroupMethodThread>(op, std::move(record));
    const bool ended = page.RunOperation(thread, run);
    code = thread->ResultCode();
    return ended;
}
