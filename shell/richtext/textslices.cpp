#include "shell/richtext/textslices.h"

#include <QTimer>

#include <algorithm>

TTextSlices::TTextSlices(int sliceSize, QObject* parent) : QObject(parent), sliceSize_(std::max(1, sliceSize))
{}

void TTextSlices::Start(int count, Write write)
{
    ++generation_;
    due_ = false;
    count_ = count;
    next_ = 0;
    write_ = std::move(write);
    WriteNext();
}

void TTextSlices::Stop()
{
    ++generation_;
    due_ = false;
    count_ = next_;
    write_ = nullptr;
}

void TTextSlices::SetWanted(Wanted wanted)
{
    wanted_ = std::move(wanted);
}

void TTextSlices::Resume()
{
    if (Paused())
        WriteNextLater();
}

void TTextSlices::WriteNextLater()
{
    // A write that changed the view's range may have resumed the run already.
    if (due_)
        return;
    due_ = true;
    const unsigned generation = generation_;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation != generation_)
            return;
        due_ = false;
        // The reader may have gone back up while the turn was queued.
        if (IsWanted())
            WriteNext();
    });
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
        if (IsWanted())
            WriteNextLater();
        return;
    }
    write_ = nullptr;
    emit Done();
}
