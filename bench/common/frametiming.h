#pragma once
// What a user waits for in a window, timed the same way by every window benchmark: the answer
// to a click, and one frame (a scroll step or a hover move), each with what it paints,
// reported as the mean per iteration beside its goal (`ms` against `goal_ms`; lower is
// better).
#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace benchframe {

inline constexpr double kClickGoalMs = 100;
inline constexpr double kFrameGoalMs = 16;

inline double MsSince(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// A mouse event at `at` in `target`'s coordinates, delivered at once.
inline void SendMouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::NoButton,
                      Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent e(type, at, target->mapToGlobal(at), button, buttons, {});
    QApplication::sendEvent(target, &e);
}

// A left click: press and release.
inline void Click(QWidget* target, const QPoint& at)
{
    SendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// `totalMs` is what the timed parts of all iterations took together.
inline void Report(benchmark::State& state, double totalMs, double goalMs)
{
    const double ms = totalMs / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["ms"] = ms;
    state.counters["goal_ms"] = goalMs;
    state.counters["ratio_to_goal"] = ms / goalMs;
}

// Times `step(i)` for the i-th iteration and reports it against `goalMs`; the step does its
// own painting (a repaint of what it changed).
template <class Step>
void TimeSteps(benchmark::State& state, double goalMs, Step&& step)
{
    double total = 0;
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step(i++);
        total += MsSince(start);
    }
    Report(state, total, goalMs);
}

// One frame an iteration: the vertical bar moves on by `stride` pixels (0: three lines),
// back to the top once it is at the end, and the viewport is painted.
inline void ScrollFrames(benchmark::State& state, QAbstractScrollArea* area, int stride = 0)
{
    QScrollBar* bar = area->verticalScrollBar();
    TimeSteps(state, kFrameGoalMs, [area, bar, stride](int) {
        const int by = stride > 0 ? stride : bar->singleStep() * 3;
        bar->setValue(bar->value() >= bar->maximum() ? 0 : std::min(bar->maximum(), bar->value() + by));
        area->viewport()->repaint();
    });
}

// The longest gap between the main thread's turns while `work` runs: a 1-ms timer notes when
// it gets its turn; the gaps before the first and after the last turn count too.
template <class Work>
inline double LongestStallMs(Work&& work)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    work();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return double(longest) / 1e6;
}

}  // namespace benchframe
