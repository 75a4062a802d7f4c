#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>
#include <ctime>

namespace testsupport {

// Puts the TZ zone rule in force for the life of the object and the one before back after it.
// POSIX rules ("EST5EDT,M3.2.0,M11.1.0") need no zone database. Header-only.
class ScopedTz {
public:
    explicit ScopedTz(const char* tz)
    {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        hadOld_ = std::getenv("TZ") != nullptr;
        qputenv("TZ", tz);
        tzset();
    }
    ~ScopedTz()
    {
        if (hadOld_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTz(const ScopedTz&) = delete;
    ScopedTz& operator=(const ScopedTz&) = delete;

private:
    QByteArray old_;
    bool hadOld_ = false;
};

}  // namespace testsupport
