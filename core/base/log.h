#pragma once
#include <QString>
#include <atomic>

// The log switch: SETTINGS/PRINTLOG of config.ini, read once at start. 0 means off.
inline std::atomic<int> g_PrintLog{0};

// Appends one entry "%Y-%m-%d %H:%M:%S: <text>\n" to tesvariPersonClient.txt in the log
// folder, when the switch is on and the folder exists; otherwise returns at once.
// Values of secret keys (passwords, auth codes, session ids) are written as ***.
void WriteLog(const QString& text);

// The text with the values of secret keys replaced by ***, in JSON ("password":"x")
// and in key=value form.
QString MaskLogSecrets(const QString& text);
