/*
 * Keeps a process-wide atomic pointer to the installed transport and uses a libcurl one, built on
 * first need, while that pointer is null.
 */
#include "core/net/httptransport.h"

#include "core/net/curltransport.h"

#include <atomic>

namespace {
std::atomic<IHttpTransport*> g_installed{nullptr};
std::atomic<std::uint64_t> g_generation{0};

IHttpTransport& CurlTransport()
{
    static CurlHttpTransport transport;
    return transport;
}
}  // namespace

IHttpTransport& HttpTransport()
{
    IHttpTransport* t = g_installed.load();
    return t ? *t : CurlTransport();
}

void SetHttpTransport(IHttpTransport* t)
{
    g_installed.store(t);
    // Advances for null as well.
    ++g_generation;
}

std::uint64_t HttpTransportGeneration()
{
    return g_generation.load();
}
