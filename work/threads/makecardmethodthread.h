#pragma once
#include "work/threadbase.h"

#include <QString>

#include <memory>

// Record of a card upload.
struct tagmakecardparam {
    QString cardxml;   // in
    QString alias;     // in, own cards only
    int cardkind = 0;  // in: 1 one of the user's own cards, else a card for the collection
    QString result;    // out: the new card's id, "" on failure
};

// Uploads a made card (op 0): an own card with its alias, any other kind into the collection.
// Every operation number ends with NotifyDone; numbers other than 0 upload nothing.
class TMakeCardMethodThread final : public TThreadBase {
public:
    TMakeCardMethodThread(int op, std::shared_ptr<tagmakecardparam> record, WinId replyWindow = 0);
    int Op() const { return op_; }

protected:
    void Execute() override;

private:
    std::shared_ptr<tagmakecardparam> record_;
    int op_;
};
