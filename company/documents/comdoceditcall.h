#pragma once
#include "records/companydocrecords.h"

#include <QString>

class QWidget;

// What the document editor gave back: its modal result (1 when a document was saved), the
// saved document's id and the approver chosen in it.
struct ComdocEditOutcome {
    int result = 0;
    QString docid;
    QString approverId;
};

// Runs the document editor modally on `document` to modify it.
ComdocEditOutcome ModifyInEditor(QWidget* owner, const tagEnumcompanydocResults& document);
