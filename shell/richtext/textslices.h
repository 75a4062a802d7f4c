#pragma once
#include <QObject>

#include <functional>

// Writes a long document a slice per turn of the event loop, so no turn lays out more than a
// slice of entries: `write(from, to)` appends entries [from, to) and is called first at once,
// then once per turn until all `count` entries are written. Starting again drops what the last
// start had left to write.
//
// With a `wanted` test set, a slice is followed by the next only while the test holds; else
// the run pauses (still Busy()) until Resume() finds it holding again. A view that shows the
// text thus lays out what its reader comes near, not every entry of a long list.
class TTextSlices final : public QObject {
    Q_OBJECT
public:
    using Write = std::function<void(int from, int to)>;
    using Wanted = std::function<bool()>;

    TTextSlices(int sliceSize, QObject* parent);

    void Start(int count, Write write);
    void Stop();
    bool Busy() const { return next_ < count_; }
    // Entries are left to write and none is due until Resume() finds them wanted.
    bool Paused() const { return Busy() && !due_; }
    void SetWanted(Wanted wanted);

    // Goes on with a paused run in a turn of its own, if its entries are wanted by then.
    void Resume();

signals:
    // The last slice of a start is written.
    void Done();

private:
    void WriteNext();
    void WriteNextLater();
    bool IsWanted() const { return !wanted_ || wanted_(); }

    const int sliceSize_;
    int count_ = 0;
    int next_ = 0;
    unsigned generation_ = 0;
    // A turn that writes the next slice is queued.
    bool due_ = false;
    Write write_;
    Wanted wanted_;
};
