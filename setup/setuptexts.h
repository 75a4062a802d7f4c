#pragma once
#include <QString>

// The launcher has no language setting of its own (it runs before the client ever has), so
// what it tells the user is written in Simplified Chinese with the English line beneath.
namespace SetupTexts {
QString FailureCaption();
QString NoProgramOpensThePackage(const QString& path);
QString RunThisCommand(const QString& command);
QString CannotWriteInstaller(const QString& path, const QString& reason);
QString CannotWriteConfig(const QString& path, const QString& reason);
QString DiskFullReason();
}  // namespace SetupTexts
