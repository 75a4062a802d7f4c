#pragma once
#include "core/base/globals.h"
#include "records/cardrecords.h"
#include "work/threadbase.h"
#include "work/threads/progressrelay.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// One card of a batch download.
struct tagCardDownload {
    QString cardId;                             // in
    std::unique_ptr<tagDownCardNewParam> card;  // out: the card once read
    std::optional<int> code;                    // out: 0 read, else why not; none when never asked
};

// Record of a batch download of cards of one class, each by its own request.
struct tagCardDownloads {
    std::vector<tagCardDownload> cards;  // in: the ids; out: each card or its failure
    int cardClass = 0;                   // in
    QString where;                       // in: the company or group id, empty for none
    TransferProgress progress;           // in, optional: cards done of all
    int stopCode = 0;                    // out: the failure that ended the batch early, else 0
};

// Downloads the cards of a batch one after another behind one wait box. A refusal of one card
// is that card's; a failure that every later card would meet as well (no answer, an HTTP error
// page or an answer that could not be read, an expired session) ends the batch and leaves the rest unasked, as does stopping the
// thread (its wait box closed). The thread's result code is the batch's stop code.
class TCardDownloadsThread final : public TThreadBase {
public:
    explicit TCardDownloadsThread(std::shared_ptr<tagCardDownloads> record, WinId replyWindow = 0);

    // Whether a failure with `code` ends a batch rather than only its card.
    static bool EndsBatch(int code);

protected:
    void Execute() override;

private:
    std::shared_ptr<tagCardDownloads> record_;
};
