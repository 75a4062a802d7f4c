#include "everyoperation.h"
#include "tests/work/operationcase.h"

namespace {

class EveryOperation : public OperationCaseTest {};

// Every named operation of every family, read from the families' declarations at build time:
// made without its record, it reports to its window and sends nothing.
TEST_F(EveryOperation, MadeWithoutItsRecordReportsAndRunsNothing)
{
    everyoperation::ForEach([&](const char* name, auto make) {
        SCOPED_TRACE(name);
        ExpectReportsWithoutRecord({make(nullptr)});
    });
}

}  // namespace
