#pragma once
#include <curl/curl.h>

// The few libcurl entry points the transport uses, found when the first transfer starts.
// libcurl and the two dozen libraries it brings (TLS, Kerberos, LDAP, SSH, ...) are then
// loaded only by a program that talks to the service, never before its first window shows.
struct CurlApi {
    CURLcode (*global_init)(long flags) = nullptr;
    CURL* (*easy_init)() = nullptr;
    void (*easy_cleanup)(CURL* handle) = nullptr;
    void (*easy_reset)(CURL* handle) = nullptr;
    CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...) = nullptr;
    CURLcode (*easy_perform)(CURL* handle) = nullptr;
    const char* (*easy_strerror)(CURLcode code) = nullptr;
    curl_slist* (*slist_append)(curl_slist* list, const char* text) = nullptr;
    void (*slist_free_all)(curl_slist* list) = nullptr;
    CURLSH* (*share_init)() = nullptr;
    CURLSHcode (*share_setopt)(CURLSH* share, CURLSHoption option, ...) = nullptr;
};

// libcurl, loaded and initialised on the first call (thread-safe); null when it cannot be
// loaded or lacks an entry point, which is logged once.
const CurlApi* Curl();
