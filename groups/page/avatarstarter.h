#pragma once
#include "core/winmsg/winmsg.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <vector>

// Starts the avatar loads of a filled member list, one every 200 ms, each as a picture thread
// on the bounded download pool that reports to the page with the row's key. It works on a copy
// of what it needs (avatar id and row key), takes the groups page's load generation once when
// it starts, and stops as soon as that generation has moved on (a refill or a toggle).
class TAvatarStarter final : public QObject {
    Q_OBJECT
public:
    static constexpr int kPaceMs = 200;

    struct Job {
        QString id;
        int key = 0;
    };

    TAvatarStarter(WinId page, QObject* parent);

    // Paces `jobs` after the current ones have been dropped.
    void Start(std::vector<Job> jobs);
    // Queues `jobs` on the pool at once, for the current generation.
    void StartNow(const std::vector<Job>& jobs) const;

    int Pending() const { return int(jobs_.size()); }

private:
    void Tick();
    void Load(const Job& job, int generation) const;

    WinId page_;
    QTimer timer_;
    std::deque<Job> jobs_;
    int generation_ = 0;
};
