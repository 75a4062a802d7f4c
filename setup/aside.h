#pragma once
#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <utility>

// The launcher's threads for work that waits on a child process or the disk: dpkg, xdg-mime, the
// look at the running processes, reading and writing the carried packages. The window's thread
// hands such work over and goes on answering the user.
QThreadPool& AsidePool();

// Returns once the work handed aside has ended: the launcher does not end in the middle of
// removing a folder, and a test's folders outlive the work on them.
void WaitForWorkAside();

// Runs `work` aside, then `then` with its result on the calling thread, from that thread's event
// loop. `work` holds only what it was given, so whatever `then` holds (a run, a window's guard) is
// used and released on the calling thread alone.
template <typename Work, typename Then>
void RunAside(Work work, Then then)
{
    auto* courier = new QObject;
    AsidePool().start([courier, work = std::move(work), then = std::move(then)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            courier,
            [courier, then = std::move(then), result = std::move(result)]() mutable {
                courier->deleteLater();
                then(std::move(result));
            },
            Qt::QueuedConnection);
    });
}
