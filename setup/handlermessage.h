#pragma once
#include <QByteArray>
#include <QString>

// What a failed package handler said, fit for the launcher's box: its last few non-blank lines of
// standard error (where installers put their reason), without control or direction characters,
// wrapped so no line is wider than the box can show on a small screen. Empty when it said nothing.
QString HandlerMessage(const QByteArray& standardError);
