#pragma once
#include "tests/work/standinfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The stand-in's resource store: `count` resources of group G1 ("R01" "资源 01" ...), newest
// first, of kind `restype`; each has `attachments` files ("file1.docx" ...).
inline void SeedResources(const testsupport::Standin& standin, int count, int restype, int attachments = 0)
{
    QJsonObject datums;
    for (int i = 1; i <= count; ++i) {
        // Padded to two digits: 1 gives R01 and 12 gives R12.
        const QString id = QStringLiteral("R%1").arg(i, 2, 10, QChar('0'));
        QJsonArray files;
        for (int f = 1; f <= attachments; ++f)
            files.append(QJsonObject{{"resid", QStringLiteral("F%1_%2").arg(i).arg(f)},
                                     {"filename", QStringLiteral("file%1.docx").arg(f)}});
        // Each resource is dated one second before the previous one, which makes R01 the newest.
        // The dates are doubles, exact at this size.
        datums[id] = QJsonObject{{"datumid", id},
                                 {"owner", "G1"},
                                 {"restype", restype},
                                 {"title", QStringLiteral("资源 %1").arg(i, 2, 10, QChar('0'))},
                                 {"remark", QStringLiteral("正文 %1").arg(i)},
                                 {"sendname", QStringLiteral("演示用户")},
                                 {"uploaddate", 1'700'000'000'000.0 - i * 1000.0},
                                 {"status", 1},
                                 {"manager", 1},
                                 {"attachfiles", files},
                                 {"auth", QJsonArray()}};
    }
    standin.Admin(QStringLiteral("setdata"),
                  QJsonDocument(QJsonObject{{"key", "resourcestore"},
                                            {"value", QJsonObject{{"datums", datums}, {"files", QJsonObject()}}}}));
}
