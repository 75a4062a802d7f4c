#pragma once
#include "core/base/localtoday.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <cstdint>

// The short time texts of the collection's and the conversation list's rows, kept by time for
// the day they were made on. A local-time conversion has the C library look at the zone file
// each time, and a list of a thousand rows made one or more for each row. So the texts are made
// from the offset of each local day the rows fall on, found once, and paging back through the
// collection, or a fill within the day, makes none at all. Main thread only.
class TRowTimeTexts {
public:
    // Far above what a person pages through in a day; only bounds the memory.
    static constexpr int kMostTexts = 20000;
    // A fill drops the texts first once more than `most` are kept.
    explicit TRowTimeTexts(int most = kMostTexts) : most_(most) {}

    // Before a page is filled: texts made on another day than today are dropped. True when
    // today is another day than at the last fill, so that texts kept elsewhere may read wrong.
    bool BeginFill();
    // ShortTimeText(ms), as of the day of the last BeginFill.
    QString Text(std::int64_t ms);
    int Size() const { return int(texts_.size()); }

private:
    QString Make(std::int64_t ms);

    int most_;
    TLocalToday today_;
    QDate day_;
    QHash<std::int64_t, QString> texts_;
    // The local day of the last time converted, [spanStartS_, spanEndS_) in seconds since 1970,
    // when the zone's offset is spanOffsetS_ all through it: a time in it is that offset away
    // from its wall clock, with no conversion. Empty on a day the offset changes. It goes with
    // the day's texts.
    std::int64_t spanStartS_ = 0;
    std::int64_t spanEndS_ = 0;
    int spanOffsetS_ = 0;
};
