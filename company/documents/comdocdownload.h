#pragma once
#include "records/chatrecords.h"

class TfmBaseP;

// Saves a document's attachment where the user chooses, behind `owner`'s progress box. The
// download goes to a temporary file beside the target that replaces the target only when the
// whole file came (status 200); otherwise, or when the box was closed early, the user's old
// file stays as it was. The saved file is never opened.
void DownloadDocAttachment(TfmBaseP& owner, const tagChatAttachment& entry);
