#pragma once
#include "core/winmsg/workerthread.h"

#include <QString>

// Fetches the photo or card logo of one row of the card collection or groups page, stores it
// in the logo cache and hands the row a thumbnail (1025, lParam = tag) while the page's load
// generation still has the creator's value. Type below 10 tries the photo of the id chosen by
// kind first (0 first id / card collection, 1 second id / groups page, 2 third id / unguarded)
// and falls back to the card logo of the second id; type 10 or more asks only for that logo.
// Every failure is silent. Rows of a page load through the bounded download pool, and a row
// whose page has reloaded makes no more requests.
class TThreadGetUserImg final : public WorkerThread {
public:
    void SetRequest(const QString& firstId, const QString& secondId, WinId window, int tag, int type, int kind,
                    const QString& thirdId);
    // The value of the counter of this kind's page when the creator started the thread.
    void SetGeneration(int generation) { generation_ = generation; }
    // Queues the thread on the download pool (StartDownload); it must be owned by a shared_ptr.
    void Resume();

protected:
    void Execute() override;

private:
    const class LoadGeneration* Page() const;
    bool Current() const;

    QString firstId_;
    QString secondId_;
    WinId target_ = 0;
    int tag_ = 0;
    int type_ = 0;
    int kind_ = 0;
    QString thirdId_;
    int generation_ = 0;
};
