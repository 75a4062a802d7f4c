#pragma once
#include "company/documents/comdocattachrow.h"

#include <memory>
#include <vector>

class TfmBaseP;

// Uploads the files of the rows that have no server id yet, in row order, each behind a
// progress box that waits as long as the transfer runs, and gives each row the id its file
// got. `docid` names the document the files join (empty for a document not saved yet). Each
// file's size and existence are checked again first: it may have changed since it was
// chosen. The first failure is told to the user and ends the loop with false; files uploaded
// before it keep their ids. False, with nothing told, when the owner went during a wait.
bool UploadNewAttachments(TfmBaseP& owner, const std::vector<std::unique_ptr<tagAttPanelDataParam>>& rows,
                          const QString& docid);
