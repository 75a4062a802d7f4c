#pragma once
#include <QByteArray>
#include <QString>

// What a failed package handler said, fit for the launcher's box: its lines without apt's and
// dpkg's progress lines, and when they are still too many, those that say what is wrong (errors,
// missing dependencies), without control or direction characters, wrapped so no line is wider
// than the box can show on a small screen. Empty when it said nothing.
QString HandlerMessage(const QByteArray& standardError);
