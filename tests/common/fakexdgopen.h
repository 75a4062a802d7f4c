#pragma once
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace testsupport {

// An xdg-open first on PATH for the life of the object: it writes its arguments, one a line,
// to Said() and exits with `exitCode`, as xdg-open does when no program takes a link (3 or 4).
class FakeXdgOpen {
public:
    explicit FakeXdgOpen(int exitCode) : oldPath_(qgetenv("PATH"))
    {
        QFile script(dir_.filePath("xdg-open"));
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\nexit %2\n")
                         .arg(dir_.filePath("said"))
                         .arg(exitCode)
                         .toUtf8());
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        script.close();
        qputenv("PATH", QFile::encodeName(dir_.path()) + ':' + oldPath_);
    }
    ~FakeXdgOpen() { qputenv("PATH", oldPath_); }
    FakeXdgOpen(const FakeXdgOpen&) = delete;
    FakeXdgOpen& operator=(const FakeXdgOpen&) = delete;

    QByteArray Said() const
    {
        QFile f(dir_.filePath("said"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
    QByteArray oldPath_;
};

}  // namespace testsupport
