#pragma once
#include <QString>
#include <atomic>
#include <string_view>

// The log switch: SETTINGS/PRINTLOG of config.ini, read once at start. 0 means off.
inline std::atomic<int> g_PrintLog{0};

// Appends one entry "%Y-%m-%d %H:%M:%S: <text>\n" to tesvariPersonClient.txt in the log
// folder, when the switch is on and the folder exists; otherwise returns at once.
// Values of secret keys (passwords, auth codes, session ids) are written as ***.
void WriteLog(const QString& text);

// The text with the values of secret keys replaced by ***, in JSON ("password":"x")
// and in key=value form.
QString MaskLogSecrets(const QString& text);

// How much of a long text (a service's reply, a request) goes into one log entry.
inline constexpr qsizetype kLogHeadBytes = 64 * 1024;

// The UTF-8 `bytes` as they stand when they fit kLogHeadBytes; else their head of at most
// that many bytes, cut where a character starts, followed by the whole length: a huge reply
// costs the log, and the time to write it, no more than its head.
QString LogHead(std::string_view bytes);
