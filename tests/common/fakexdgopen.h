#pragma once
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace testsupport {

// An xdg-open first on PATH for the life of the object: it writes its arguments, one a line,
// to Said() and exits with `exitCode`, as xdg-open does when it found no program (3) or the
// program it found failed (4). With several codes, its n-th start exits with the n-th (the
// last one for every start after).
class FakeXdgOpen {
public:
    explicit FakeXdgOpen(int exitCode) : FakeXdgOpen(std::vector<int>{exitCode}) {}
    explicit FakeXdgOpen(const std::vector<int>& exitCodes) : oldPath_(qgetenv("PATH"))
    {
        QString codes;
        for (std::size_t n = 0; n < exitCodes.size(); ++n)
            codes += n + 1 < exitCodes.size() ? QStringLiteral("%1) exit %2;; ").arg(n + 1).arg(exitCodes[n])
                                              : QStringLiteral("*) exit %1;; ").arg(exitCodes[n]);
        QFile script(dir_.filePath("xdg-open"));
        script.open(QIODevice::WriteOnly);
        // The start is counted before its arguments are written: once Said() shows them, a
        // later start cannot change this one's exit code.
        script.write(QStringLiteral("#!/bin/sh\necho >> '%2'\nn=$(wc -l < '%2')\nprintf '%s\\n' \"$@\" >> '%1'\n"
                                    "case $n in %3esac\n")
                         .arg(dir_.filePath("said"), dir_.filePath("starts"), codes)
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
