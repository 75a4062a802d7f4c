#pragma once
#include "core/winmsg/workerthread.h"

#include <QString>

// A conversation name the service gave (getchatsoureinfo) for a list row that has none.
struct tagChatNameLookup {
    QString peerId;
    int kind = 0;  // the row's conversation kind
    QString name;  // empty when the service gave none
    QString cardId;
    // The service answered; false when the request failed or met a refused session, so that
    // the conversation is asked about again once the service answers again.
    bool answered = false;
};

// Asks the service for the name of a person, group or fixed group conversation and posts
// msglist::kChatNameMsg with a tagChatNameLookup to the target. A failed request posts the
// record with an empty name, not answered.
class TThreadGetChatName final : public WorkerThread {
public:
    TThreadGetChatName(WinId target, const QString& peerId, int kind);

protected:
    void Execute() override;

private:
    WinId target_;
    tagChatNameLookup lookup_;
};
