#pragma once

class TfmComPubClient;

// The pool's upload: the target folder, the cards, the upload itself and, for cards the pool
// already held, the merge dialog and the merges, whose failures come back in the dialog. True
// when the pool's views are stale (the upload went through, whether or not anything was merged,
// and they were not read again since); false when the user stopped, nothing was chosen, the
// upload failed or the pool went away meanwhile.
bool RunClientCardUpload(TfmComPubClient& pool);

// Makes RunClientCardUpload the upload of every pool frame.
void RegisterClientUploadFlow();
