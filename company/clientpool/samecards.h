#pragma once
#include "records/companyrecords.h"

#include <QString>

#include <optional>
#include <vector>

// An uploaded card that the pool already holds as another card, with what the client adds to
// it for the merge dialog. The upload owns the list; the dialog only refers to it.
struct TSameCardPair {
    // Choices: keep nothing, the uploaded card, or the pool's card.
    static constexpr int kNoMerge = -1;
    static constexpr int kKeepUploaded = 0;
    static constexpr int kKeepPool = 1;

    tagSamecardsParam same;       // cardid: the uploaded card; scardid, scarddata: the pool's card
    QString title;                // the uploaded card's name as the user picked it
    QString cardXml;              // the uploaded card, downloaded for the dialog
    std::optional<int> cardCode;  // 0 once the uploaded card was read, else why not; none before
    // The row's choice, kept here while the row is out of view: the side kept and the merge box.
    int side = kKeepUploaded;
    bool merge = true;
    int choice = kNoMerge;  // what the merges act on (ReadChoices)
};
using TSameCardPairs = std::vector<TSameCardPair>;
