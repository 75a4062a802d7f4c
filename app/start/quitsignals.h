#pragma once
#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM and SIGINT end the program the way its own quit does, so that it cleans up (the
// single-instance socket, the stores) as on a normal end. The signal handler only writes a byte
// to a pipe; the event loop reads it and calls `onQuit`. The handlers act once: a second
// signal ends the program at once, as if none were installed. One object per process. When the
// pipe or the handlers cannot be set up (logged), the signals keep their default action.
class TQuitSignals : public QObject {
public:
    explicit TQuitSignals(std::function<void()> onQuit);
    // Gives both signals their default action back.
    ~TQuitSignals() override;
    TQuitSignals(const TQuitSignals&) = delete;
    TQuitSignals& operator=(const TQuitSignals&) = delete;

private:
    void Drain();

    std::function<void()> onQuit_;
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};
