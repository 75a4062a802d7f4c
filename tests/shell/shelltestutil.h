#pragma once
#include "work/operationrunner.h"
#include "work/threadbase.h"

#include "tests/common/testsupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <semaphore>

// The tests read some records after an abandoned thread has gone, which a window never does;
// the atomic keeps those reads well-defined.
struct OpRecord {
    std::atomic<int> value{0};
};

// An operation thread whose operation waits at a gate the test opens.
class GateThread final : public TThreadBase {
public:
    explicit GateThread(std::shared_ptr<OpRecord> rec, bool open = true) : gate(open ? 1 : 0), rec_(std::move(rec)) {}
    std::atomic<int> runs{0};
    std::atomic<int> delivered{-1};  // what NotifyDone returned: 1 queued, 0 dropped
    std::binary_semaphore gate;

protected:
    void Execute() override
    {
        ++runs;
        gate.acquire();
        rec_->value = 42;
        delivered = NotifyDone() ? 1 : 0;
    }

private:
    std::shared_ptr<OpRecord> rec_;
};

class PostingGateThread final : public TThreadBaseP {
protected:
    void Execute() override
    {
        if (auto rec = Record<OpRecord>())
            rec->value = 7;
        PostResult();
    }
};

// Restores the process-wide settings a test changes.
struct ShellTestScope {
    ~ShellTestScope() { SetOperationRunner(nullptr); }
};

inline void DrainEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// What zbarimg reads from `picture`: the data of its symbols as UTF-8 text; empty when it reads
// none.
inline QString ZbarText(const QImage& picture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    if (picture.isNull() || !picture.save(path))
        return {};
    const auto r = testsupport::Run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    return QString::fromUtf8(r.out).trimmed();
}
