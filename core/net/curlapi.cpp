/*
 * Loads libcurl at run time and fills a table of its functions, so the program can start without
 * the library. Any failing step gives a null pointer, which callers of Curl() must test for. That
 * result is kept as well, so a failed load is not tried again.
 */
#include "core/net/curlapi.h"

#include "core/base/log.h"

#include <dlfcn.h>

namespace {
constexpr const char* kLibrary = "libcurl.so.4";

template <typename F>
bool CurlApiBind(void* library, F& entry, const char* name)
{
    entry = reinterpret_cast<F>(dlsym(library, name));
    return entry != nullptr;
}

const CurlApi* Load()
{
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps
    // the library's symbols from serving others loaded later.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        WriteLog(QStringLiteral("Curl: %1").arg(QString::fromLocal8Bit(dlerror())));
        return nullptr;
    }
    // Never unloaded: handles live until the program ends.
    static CurlApi api;
    const bool complete = CurlApiBind(library, api.global_init, "curl_global_init")
        && CurlApiBind(library, api.easy_init, "curl_easy_init")
        && CurlApiBind(library, api.easy_cleanup, "curl_easy_cleanup")
        && CurlApiBind(library, api.easy_reset, "curl_easy_reset")
        && CurlApiBind(library, api.easy_setopt, "curl_easy_setopt")
        && CurlApiBind(library, api.easy_getinfo, "curl_easy_getinfo")
        && CurlApiBind(library, api.easy_perform, "curl_easy_perform")
        && CurlApiBind(library, api.easy_strerror, "curl_easy_strerror")
        && CurlApiBind(library, api.slist_append, "curl_slist_append")
        && CurlApiBind(library, api.slist_free_all, "curl_slist_free_all")
        && CurlApiBind(library, api.share_init, "curl_share_init")
        && CurlApiBind(library, api.share_setopt, "curl_share_setopt");
    if (!complete) {
        WriteLog(QStringLiteral("Curl: %1 lacks an entry point").arg(QLatin1String(kLibrary)));
        return nullptr;
    }
    // Runs before the table is handed out, so no handle can be made earlier.
    if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        WriteLog(QStringLiteral("Curl: curl_global_init failed"));
        return nullptr;
    }
    return &api;
}
}  // namespace

const CurlApi* Curl()
{
    // Initialised once, even when several threads call first together.
    static const CurlApi* const api = Load();
    return api;
}
