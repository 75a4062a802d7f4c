#pragma once
#include <QImage>
#include <QStringList>

#include <memory>
#include <optional>
#include <thread>

// Decodes resource pictures on a thread ahead of their first reading, so that the larger
// pictures of the start window decode beside the making of its widgets. While one lives,
// ReadResourcePng takes a picture of its list from it: it waits when the thread is decoding
// that picture and decodes it on the spot when the thread has not come to it yet. Pictures with
// words are those of the default locale at the time of construction. Ending it waits for the
// thread; pictures nobody took are dropped. One at a time.
class TPngPrefetch {
public:
    explicit TPngPrefetch(QStringList paths);
    ~TPngPrefetch();
    TPngPrefetch(const TPngPrefetch&) = delete;
    TPngPrefetch& operator=(const TPngPrefetch&) = delete;

    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread thread_;
};

// The picture at `path` from the prefetch in force; nothing when there is none or its list
// does not hold `path` (any more).
std::optional<QImage> TakePrefetchedPng(const QString& path);
