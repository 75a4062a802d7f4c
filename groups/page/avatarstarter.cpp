/*
 * Hands avatar requests to picture threads, either paced by a timer or all at once. Each request
 * carries the load generation it was made for, and the paced queue compares its own with the
 * current one before each start.
 */
#include "groups/page/avatarstarter.h"

#include "work/workers/loadgeneration.h"
#include "work/workers/threadgetuserimg.h"

#include <memory>

namespace {

// The picture thread's request for the groups page: the member's or contact's id as the
// second id, photo first (type 0), guarded by the groups page's generation (kind 1).
constexpr int kPhotoFirst = 0;
constexpr int kGroupsPageKind = 1;

}  // namespace

TAvatarStarter::TAvatarStarter(WinId page, QObject* parent) : QObject(parent), page_(page)
{
    timer_.setInterval(kPaceMs);
    connect(&timer_, &QTimer::timeout, this, &TAvatarStarter::Tick);
}

void TAvatarStarter::Start(std::vector<Job> jobs)
{
    jobs_.assign(jobs.begin(), jobs.end());
    generation_ = g_GroupImgGeneration.Current();
    if (jobs_.empty())
        timer_.stop();
    else
        timer_.start();
}

void TAvatarStarter::StartNow(const std::vector<Job>& jobs) const
{
    // Read once, so the whole batch carries one generation; the paced queue is left alone.
    const int generation = g_GroupImgGeneration.Current();
    for (const Job& j : jobs)
        Load(j, generation);
}

void TAvatarStarter::Tick()
{
    if (jobs_.empty() || g_GroupImgGeneration.Current() != generation_) {
        jobs_.clear();
        timer_.stop();
        return;
    }
    Load(jobs_.front(), generation_);
    jobs_.pop_front();
    // Stops with the last job, so no idle tick follows.
    if (jobs_.empty())
        timer_.stop();
}

void TAvatarStarter::Load(const Job& job, int generation) const
{
    auto thread = std::make_shared<TThreadGetUserImg>();
    thread->SetRequest(QString(), job.id, page_, job.key, kPhotoFirst, kGroupsPageKind, QString());
    thread->SetGeneration(generation);
    thread->Resume();
}
