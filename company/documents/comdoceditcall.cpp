/*
 * Answers every modify request with a log line and an outcome of result 0.
 */
#include "company/documents/comdoceditcall.h"

#include "core/base/log.h"

ComdocEditOutcome ModifyInEditor(QWidget*, const tagEnumcompanydocResults& document)
{
    WriteLog(QStringLiteral("document %1: the editor is not available").arg(document.docid));
    return {};
}
