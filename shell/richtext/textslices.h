#pragma once
#include <QObject>

#include <functional>

// Writes a long document a slice per turn of the event loop, so no turn lays out more than a
// slice of entries: `write(from, to)` appends entries [from, to) and is called first at once,
// then once per turn until all `count` entries are written. Starting again drops what the last
// start had left to write.
class TTextSlices final : public QObject {
    Q_OBJECT
public:
    using Write = std::function<void(int from, int to)>;

    TTextSlices(int sliceSize, QObject* parent);

    void Start(int count, Write write);
    void Stop();
    bool Busy() const { return next_ < count_; }

signals:
    // The last slice of a start is written.
    void Done();

private:
    void WriteNext();

    const int sliceSize_;
    int count_ = 0;
    int next_ = 0;
    unsigned generation_ = 0;
    Write write_;
};
