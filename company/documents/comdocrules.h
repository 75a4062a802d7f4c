#pragma once
#include "records/companydocrecords.h"

#include <QColor>
#include <QString>

#include <vector>

// What the document details page decides from a document alone: the actions its user gets
// and how each approval step reads.

enum class ComdocAction { Pass, Reject, Modify, Submit, Delete };

// The actions on a document, in their order on the button bar from the left: the initiator
// submits (not yet submitted), modifies and deletes (not submitted or returned); anyone else
// passes and returns a document under approval. Empty when the user can do nothing.
std::vector<ComdocAction> ComdocActionsFor(int self, int status);

// The form's field list is fetched only for a document that has values and no list yet.
bool NeedsFieldList(const tagEnumcompanydocResults& document);

// How one approval step is shown: its text, its colour and picture (the newest step, the
// first, stands out), and its time.
struct ComdocFlowLook {
    QString text;
    QColor colour;
    QString picture;
    QString time;
};
ComdocFlowLook ComdocFlowLookOf(const tagEnumcompanydocflowResults& step, bool first);
