#pragma once
#include <QThreadPool>

// Qt splits large fills and picture conversions over its shared pool, which starts a thread per
// core and keeps each for half a minute after its last job. Painting a long list started eight
// of them beside the program's own download pool, and they stayed long after. Two do the splits
// as well on this program's frames, and an idle one ends after two seconds.
constexpr int kSharedPoolThreads = 2;
constexpr int kIdlePoolThreadMs = 2000;

// Bounds the shared pool; the program does it once at start, before anything paints.
inline void BoundSharedThreadPool()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(kSharedPoolThreads);
    pool->setExpiryTimeout(kIdlePoolThreadMs);
}
