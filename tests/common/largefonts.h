#pragma once
// Runs tests of this test program again in a child process at 1.5x fonts: Qt reads the font
// resolution once per process, so a test cannot change it for itself.
#include "tests/common/testsupport.h"

#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// This program again with QT_FONT_DPI 144, running only the tests `filter` names (disabled
// ones too). With a valid `screen` the child has one offscreen screen of that size in pixels.
inline CommandResult RunAtLargeFonts(const QString& filter, int timeoutMs, const QSize& screen = {})
{
    QTemporaryDir folder;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (screen.isValid()) {
        const QString config = folder.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly))
            return {};
        file.write(QStringLiteral(R"({"screens":[{"name":"s","x":0,"y":0,"width":%1,"height":%2,)"
                                  R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                       .arg(screen.width())
                       .arg(screen.height())
                       .toUtf8());
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    }
    qputenv("QT_FONT_DPI", "144");
    const QStringList command = ThisProgramWith(filter);
    CommandResult result = Run(command.first(), command.mid(1), {}, timeoutMs);
    qputenv("QT_QPA_PLATFORM", platform);
    qunsetenv("QT_FONT_DPI");
    return result;
}

}  // namespace testsupport
