#pragma once
#include "records/companyrecords.h"

#include <QPointer>
#include <QString>

#include <vector>

class Tfmcomparecard;

// An uploaded card that the pool already holds as another card, with what the client adds to
// it for the merge dialog. The upload owns the list; the dialog only refers to it.
struct TSameCardPair {
    // Choices: keep nothing, the uploaded card, or the pool's card.
    static constexpr int kNoMerge = -1;
    static constexpr int kKeepUploaded = 0;
    static constexpr int kKeepPool = 1;

    tagSamecardsParam same;  // cardid: the uploaded card; scardid, scarddata: the pool's card
    QString title;           // the uploaded card's name as the user picked it
    QString cardXml;         // the uploaded card, downloaded for the dialog
    QPointer<Tfmcomparecard> row;
    int choice = kNoMerge;
};
using TSameCardPairs = std::vector<TSameCardPair>;
