#pragma once
#include "core/winmsg/workerthread.h"

#include <QString>

// What a photo thread fetches.
enum class PhotoRequest { OwnPhoto, ConversationLogo };

// Fetches a photo the service keeps as base64 text. OwnPhoto: the logged-in user's own photo,
// stored in the local user table of `id`, then WM_FUNCS_MSGBOXTHREAD (1029) to the target.
// ConversationLogo: the logo of a person (kind 0) or a group (kind 2 or 3) for the conversation list,
// stored in the logo cache and handed to the target as a thumbnail (1025, lParam = tag) while
// g_MessageImgGeneration still has the creator's generation; an answer of the version the
// cache already holds is not stored or handed over again. Each answer is noted with its time
// (logocheck.h), so the list asks again after a day, not at each start; a request that got no
// answer, or met an expired session, is noted nowhere. Every failure is silent.
class TThreadGetPhoto final : public WorkerThread {
public:
    void SetRequest(const QString& id, PhotoRequest request, int kind);
    void SetTarget(WinId window, int tag);
    // The value of g_MessageImgGeneration when the creator started the thread.
    void SetGeneration(int generation) { generation_ = generation; }
    // Hands the thread to the operation runner.
    void Resume();

protected:
    void Execute() override;

private:
    void OwnPhoto();
    void Logo();

    WinId target_ = 0;
    QString id_;
    PhotoRequest request_ = PhotoRequest::OwnPhoto;
    int kind_ = 0;
    int tag_ = 0;
    int generation_ = 0;
};
