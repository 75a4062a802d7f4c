#pragma once
#include <QString>

#include <cstdint>
#include <map>
#include <mutex>

// How long something that keeps failing waits before it tries again. The first failure of a
// kind waits `firstMs`, the second `secondMs`, each later one twice the one before, never more
// than `mostMs`; failures of other kinds count apart, so two troubles that take turns each
// wait their own growing pause. Reset() (a try that went well, or the user's own login)
// starts every kind again from its first pause.
//
// Time is Clock()'s, so a test moves it by hand; a clock set back by more than the pause does
// not postpone the next try. Safe from any thread.
struct TBackOffSteps {
    std::int64_t firstMs = 0;
    std::int64_t secondMs = 0;
    std::int64_t mostMs = 0;
};

class TBackOff {
public:
    // Records a failure of `kind`, with `cause` in words for the user; returns the pause
    // before the next try.
    std::int64_t Failed(int kind, const TBackOffSteps& steps, const QString& cause = {});
    void Reset();
    // A try of `kind` went well: its next failure waits as a first one.
    void Forget(int kind);

    // Whether a try may go ahead now.
    bool Due() const;
    // Milliseconds until the next try may go ahead; 0 when it may now.
    std::int64_t WaitMs() const;
    // The pause the last failure asked for (0: none was recorded).
    std::int64_t LastPauseMs() const;
    // Failures of `kind` since the last reset.
    int Failures(int kind) const;
    // The kind and the cause of the last failure, while a failure is recorded (kind 0: none).
    int LastKind() const;
    QString Cause() const;
    // Some failure happened since the last reset.
    bool Failing() const;
    // When the last failure was recorded, by Clock(); 0 when none is.
    std::int64_t LastFailureMs() const;

    // The pause after the `n`th failure in a row (from 1).
    static std::int64_t PauseAfter(int n, const TBackOffSteps& steps);

private:
    std::int64_t WaitMsLocked() const;

    mutable std::mutex m_;
    std::map<int, int> failures_;
    std::int64_t notBeforeMs_ = 0;
    std::int64_t pauseMs_ = 0;
    int lastKind_ = 0;
    std::int64_t lastFailureMs_ = 0;
    QString cause_;
};
