// Makes the setup launcher a user downloads: the launcher's program with the installer it
// carries attached (setup/attachedpayload.h). Run by the build and by scripts/package, which
// attaches the package to the stripped program.
// Usage: attach-payload PROGRAM INSTALLER NAME LAUNCHER
#include "setup/attachedpayload.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("usage: attach-payload PROGRAM INSTALLER NAME LAUNCHER\n", stderr);
        return 2;
    }
    const auto arg = [argv](int i) { return QString::fromLocal8Bit(argv[i]); };
    QString error;
    if (!AttachPayload(arg(1), arg(2), arg(3), arg(4), &error)) {
        std::fprintf(stderr, "attach-payload: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
