#pragma once
#include <QLocale>
#include <QStringList>

#include <vector>

// The positions of `captions` in the order QCollator for `locale` sorts them (its default
// options), equal captions in their given order. Each caption's collation key is made once and
// the sort compares keys, so thousands of captions sort in a fraction of what comparing the
// strings pairwise costs.
std::vector<int> CaptionOrder(const QStringList& captions, const QLocale& locale);
