#pragma once
#include <QDate>
#include <QString>

#include <cstdint>

// Every chat view heads a message alike, whoever wrote it: the writer, one blank and the time,
// in one weight (the header styles of chatstyles.h).

// A message's time: "HH:mm:ss" from `today` on, else "yyyy-MM-dd HH:mm:ss" (local time).
QString ChatTimeText(std::int64_t ms, const QDate& today);
// `who` and, after one blank, `time` when there is one.
QString ChatHeaderText(const QString& who, const QString& time);
// The header of the user's own message.
QString OwnChatHeaderText(const QString& time);
