#pragma once
#include <QDate>
#include <QString>

#include <cstdint>

// The rules the chat boxes write and send by, apart from the windows.

// Two headers closer than this share the first one's time.
inline constexpr std::int64_t kHeaderGapMs = 120000;
// The largest file a chat box sends.
inline constexpr std::int64_t kMaxSendFileBytes = 10485760;

// The header time (ChatTimeText) of a row or a sent message written after a header at
// `lastShownMs`: empty within the gap.
QString HeaderTimeText(std::int64_t rowMs, std::int64_t lastShownMs, const QDate& today);

// The seconds shown for a voice clip: `flag` when given, else the length of an AMR-NB clip of
// `size` bytes.
int VoiceClipSeconds(int flag, std::int64_t size);

// The frame kind a message of a person box goes out with, by the box's chat kind (0, 10, 11,
// 12; anything else as 0).
int PersonSendKind(int chatKind);
// The frame kind of a group box's message by its group kind: 2 is a group, others fixed groups.
int GroupSendKind(int groupKind);

// The save dialog's filter for a file like `path`: its extension's first three letters,
// "|*", the extension, "|" and the all-files filter; the all-files filter alone without one.
QString SaveAsFilter(const QString& path);

// A web link to one of the service's web domains (ServiceWebDomains) loses everything from
// its first "#" on, as in the history viewer.
QString CutServiceLinkFragment(const QString& link);
