#pragma once
#include "core/base/localtoday.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <cstdint>

// The short time texts of the collection's rows, kept by time for the day they were made on.
// Each text costs two local-time conversions, and each conversion looks at the zone file, so
// paging back through the collection makes none, and a fill within the day makes none either.
// Main thread only.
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
    // The local minute of the last text made, [minuteStartMs_, minuteEndMs_): every time in it
    // has that text, as a text shows no seconds. Times that come seconds apart, as a chat's
    // do, share it instead of each paying for a conversion. It goes with the day's texts.
    std::int64_t minuteStartMs_ = 0;
    std::int64_t minuteEndMs_ = 0;
    QString minuteText_;
};
