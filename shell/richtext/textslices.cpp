#include "shell/richtext/textslices.h"

#include <QTimer>

#include <algorithm>

TTextSlices::TTextSlices(int sliceSize, QObject* parent) : QObject(parent), sliceSize_(std::max(1, sliceSize))
{}

void TTextSlices::Start(int count, Write write)
{
    ++generation_;
    count_ = count;
    next_ = 0;
    write_ = std::move(write);
    WriteNext();
}

void TTextSlices::Stop()
{
    ++generation_;
    count_ = next_;
    write_ = nullptr;
}

void TTextSlices::WriteNext()
{
    const unsigned generation = generation_;
    const int from = next_;
    const int to = std::min(count_, from + sliceSize_);
    next_ = to;
    if (to > from)
        write_(from, to);
    // The write may have started or stopped the slices itself.
    if (generation != generation_)
        return;
    if (Busy()) {
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == generation_)
                WriteNext();
        });
        return;
    }
    write_ = nullptr;
    emit Done();
}
