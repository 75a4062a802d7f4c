#pragma once
#include <QString>

#include <cstdint>

// What the conversation list keeps of a logo besides its picture, by id, so that a restart
// does not ask the service again: when the service last answered for it, and the version of
// the picture it gave ("t" and the photo's stamp time, or "h" and a digest of a group logo,
// which comes without one). An answer of the version the cache holds leaves the cache alone.
struct tagLogoCheck {
    std::int64_t answeredMs = 0;
    QString version;
};

// A logo the service answered for is asked again after this long.
constexpr std::int64_t kLogoCheckIntervalMs = 24LL * 60 * 60 * 1000;

// g_DataFolder + "cache/card/logocheck/" + the file name of the id (IdFileName).
QString LogoCheckPath(const QString& id);
// A missing or unreadable record reads as never answered.
tagLogoCheck ReadLogoCheck(const QString& id);
bool SaveLogoCheck(const QString& id, const tagLogoCheck& check);
// Whether the logo is to be asked for at `nowMs`: never answered, or answered a day or more
// before or after now (after: the clock was set back).
bool LogoCheckDue(std::int64_t answeredMs, std::int64_t nowMs);
// The version of a logo text that came without a stamp time.
QString LogoDigestVersion(const QString& logo);
