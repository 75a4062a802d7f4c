#pragma once
#include <QString>
#include <QStringList>

#include <QLocale>

// The launcher has no language setting of its own (it runs before the client ever has), so
// what it tells the user is written in Simplified Chinese with the English line beneath; the
// box's title, one short line, is in the user's language (Simplified or Traditional Chinese,
// otherwise English).
namespace SetupTexts {
QString FailureCaption(const QLocale& locale = QLocale());
// The box's title when the program was installed, or is with the desktop's installer.
QString NoticeCaption(const QLocale& locale = QLocale());
// The launcher window's line while the desktop's installer has the package.
QString OpeningPackage(const QLocale& locale = QLocale());
// The same once it has the package `index` (from 0) of `count` and the launcher waits for it.
QString InstallingPackage(const QString& package, int index, int count, const QLocale& locale = QLocale());
// The button that ends that wait.
QString StopWaiting(const QLocale& locale = QLocale());
QString PayloadCut();
QString PayloadDamaged();
QString CannotReadLauncher(const QString& path, const QString& reason);
QString NoProgramOpensThePackage(const QString& path);
QString HandlerFailed(const QString& path, const QString& why);
QString HandlerCrashed();
// The program for the package ended well without installing it, and nothing else has it.
QString HandlerEndedWithoutInstalling(const QString& path, const QString& why);
QString RunThisCommand(const QString& command);
QString CannotWriteInstaller(const QString& folder, const QString& reason);
QString NoRoomForInstaller(const QString& folder, qint64 bytes, const QString& reason);
QString AlreadyRunning();
// `paths`: the package the desktop's installer has, then those not handed to it, named in
// `notHandedOver`.
QString DesktopInstallerHasIt(const QStringList& paths, const QStringList& notHandedOver);
QString NewerInstalled(const QString& package, const QString& installed, const QString& carried,
                       const QStringList& notInstalled);
// A newer version dpkg only unpacked or half configured: nothing was installed over it.
QString NewerHalfInstalled(const QString& package, const QString& installed, const QString& carried,
                           const QStringList& notInstalled);
QString InstalledWithoutSettings(const QString& error);
QString CannotWriteConfig(const QString& path, const QString& reason);
QString DiskFullReason();
}  // namespace SetupTexts
