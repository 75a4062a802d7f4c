#pragma once
#include "core/base/log.h"
#include "work/operations/operationthread.h"

#include <QLatin1String>
#include <QString>

#include <memory>
#include <utility>

// The thread of operation `name` of a family ("group", "company"): `run` on the shared record,
// then the report; without its record it runs nothing and says so in the log.
template <class R, class Run>
Operation OnRecord(const char* family, const char* name, std::shared_ptr<R> record, Run run)
{
    return std::make_shared<TOperationThread>([family, name, record = std::move(record), run] {
        if (record)
            run(*record);
        else
            WriteLog(QStringLiteral("%1 operation %2 without its record, nothing run")
                         .arg(QLatin1String(family), QLatin1String(name)));
    });
}
