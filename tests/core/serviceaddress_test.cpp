/*
 * Checks how the address of the web site is worked out from two process-wide values, the service
 * address and an optional configured site. The site wins if it is usable, and the root of the
 * service address stands in for it otherwise. No fixture resets these values, so each test clears
 * the site and puts the saved service address back at its end.
 */
#include "core/net/serviceaddress.h"

#include <gtest/gtest.h>

namespace {

TEST(ServiceWebAddress, ConfiguredSiteOrTheServiceOrigin)
{
    const QString savedService = ServerUrl();
    struct Case {
        const char* name;
        const char* service;
        const char* web;
        const char* expected;
    };
    const Case cases[] = {
        {"no site known: origin of the service", "http://127.0.0.1:8090/qo/", "", "http://127.0.0.1:8090/"},
        {"default https port dropped", "https://svc.example.com/qo/", "", "https://svc.example.com/"},
        {"configured site wins, slash added", "https://svc.example.com/qo/", "https://www.example.com/site",
         "https://www.example.com/site/"},
        {"never downgraded below an https service", "https://svc.example.com/qo/", "http://www.example.com/",
         "https://www.example.com/"},
        {"http site of an http service stays", "http://svc.example.com/qo/", "http://www.example.com/",
         "http://www.example.com/"},
        {"blank site counts as none", "http://svc.example.com:81/qo/", "  ", "http://svc.example.com:81/"},
        {"script link counts as none", "https://svc.example.com/qo/", "javascript:alert(1)",
         "https://svc.example.com/"},
        {"site without a host counts as none", "https://svc.example.com/qo/", "www.example.com",
         "https://svc.example.com/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are set on each round, so no row depends on the one before it.
        SetServerUrl(QString::fromLatin1(c.service));
        SetServiceWebUrl(QString::fromLatin1(c.web));
        EXPECT_EQ(ServiceWebAddress(), QString::fromLatin1(c.expected));
    }
    SetServiceWebUrl({});
    SetServerUrl(savedService);
}

TEST(ServiceWebOrigin, RootOfTheWebSite)
{
    const QString savedService = ServerUrl();
    SetServerUrl("https://svc.example.com/qo/");
    SetServiceWebUrl("http://www.example.com:8443/site/page?x=1");
    // The scheme is raised to that of the https service while the site's own port stays; path and
    // query are dropped.
    EXPECT_EQ(ServiceWebOrigin(), QUrl("https://www.example.com:8443"));
    SetServiceWebUrl({});
    // With the site cleared, the origin comes from the service address, without its path.
    EXPECT_EQ(ServiceWebOrigin(), QUrl("https://svc.example.com"));
    SetServerUrl("file:///etc/passwd");
    // A file address has no web host, and no site is set to stand in, so the origin is empty
    // rather than a file link.
    EXPECT_TRUE(ServiceWebOrigin().isEmpty());
    SetServerUrl(savedService);
}

}  // namespace
