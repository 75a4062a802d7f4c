#pragma once
#include <QByteArray>
#include <QString>

// An INI file with the semantics of Windows private-profile files: sections and keys
// match case-insensitively, values are taken as they stand (no quotes, no escapes),
// comments and lines we do not know are kept, CRLF and LF are both read, and writing
// a key changes only that key's line (or adds it) and keeps every other byte.
// Each call opens the file once and closes it again, so two programs can share it.
class TIniFile {
public:
    explicit TIniFile(QString path);

    QString ReadString(const QString& section, const QString& key, const QString& def = {}) const;

    // Writes atomically, creating the file and its folders when missing. False on I/O failure.
    bool WriteString(const QString& section, const QString& key, const QString& value);

    const QString& FileName() const { return path_; }

    // The same rules on bytes in memory; used by the file functions and by tests.
    static bool Find(const QByteArray& text, const QString& section, const QString& key, QString* value);
    static QByteArray Replace(const QByteArray& text, const QString& section, const QString& key, const QString& value);
    // A value read as an integer: decimal or 0x hex, def when empty or malformed.
    static int IntegerValue(const QString& value, int def);

private:
    QString path_;
};
