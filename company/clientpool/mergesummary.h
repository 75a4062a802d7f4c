#pragma once
#include <QString>

#include <vector>

// How a batch of merges ended, for the one box that tells it.
struct TMergeTally {
    int merged = 0;
    int notMerged = 0;           // refused, or not sent
    int unknown = 0;             // cut after they went out: they may have been done
    std::vector<int> causes;     // why merges were refused, each code once, in the order met
    bool stoppedByUser = false;  // the rest was not sent because the user stopped
    bool offeredAgain = false;   // the pairs not merged are listed again
};

// The box's text: how many were merged and how many not, each cause once, what became of the
// merges whose answer was cut (the pool's list has been read again), and whether the rest is
// offered again.
QString MergeSummaryText(const TMergeTally& tally);
