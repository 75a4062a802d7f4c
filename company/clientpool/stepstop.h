#pragma once
#include <QString>

#include <functional>

class TfrmShowInfo;

// Gives `box` a Cancel (its button and Escape) that stops a batch between two of its steps
// instead of closing the box at once, which would cut the step under way and leave its outcome
// unknown: `stop` runs once, the box says `stoppingText` and stays until the thread reports.
void OfferStopBetweenSteps(TfrmShowInfo& box, const QString& stoppingText, std::function<void()> stop);
