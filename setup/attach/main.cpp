// Makes the setup launcher a user downloads: the launcher's program with the installer it
// carries attached (setup/attachedpayload.h). Run by the build and by scripts/package, which
// attaches the package to the stripped program.
// Usage: attach-payload PROGRAM INSTALLER NAME [INSTALLER NAME]... LAUNCHER
// (the installers are carried, and installed, in the order given)
#include "setup/attachedpayload.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 5 || argc % 2 == 0) {
        std::fputs("usage: attach-payload PROGRAM INSTALLER NAME [INSTALLER NAME]... LAUNCHER\n", stderr);
        return 2;
    }
    const auto arg = [argv](int i) { return QString::fromLocal8Bit(argv[i]); };
    QList<PayloadSource> payloads;
    for (int i = 2; i + 1 < argc - 1; i += 2)
        payloads.append({arg(i), arg(i + 1)});
    QString error;
    if (!AttachPayload(arg(1), payloads, arg(argc - 1), &error)) {
        std::fprintf(stderr, "attach-payload: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
