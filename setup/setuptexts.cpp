#include "setup/setuptexts.h"

namespace SetupTexts {

QString FailureCaption(const QLocale& locale)
{
    if (locale.language() != QLocale::Chinese)
        return QStringLiteral("Setup failed");
    if (locale.script() == QLocale::TraditionalChineseScript)
        return QStringLiteral("應用程式初始化失敗");
    return QStringLiteral("应用程序初始化失败");
}

QString NoProgramOpensThePackage(const QString& path)
{
    return QStringLiteral("本系统没有可以打开安装包的程序。安装包已保存在：\n"
                          "No program on this system opens the installer package. It was saved at:\n"
                          "%1")
        .arg(path);
}

QString OpeningPackage(const QLocale& locale)
{
    if (locale.language() != QLocale::Chinese)
        return QStringLiteral("The desktop's installer is opening the package...");
    if (locale.script() == QLocale::TraditionalChineseScript)
        return QStringLiteral("桌面的安裝程式正在開啟安裝套件，請稍候...");
    return QStringLiteral("桌面的安装程序正在打开安装包，请稍候...");
}

QString PayloadCut()
{
    return QStringLiteral("本程序文件不完整（下载未完成），所携带的安装包已损坏，未写入也未打开任何文件。\n"
                          "请重新下载 TesVari_setup。\n"
                          "The installer package inside this program is damaged (the file is incomplete, as after\n"
                          "a download that stopped early): nothing was written or opened.\n"
                          "Please download TesVari_setup again.");
}

QString CannotReadLauncher(const QString& path, const QString& reason)
{
    return QStringLiteral("无法读取本程序文件 %1：%2\nCannot read this program's file %1: %2").arg(path, reason);
}

QString PayloadDamaged()
{
    return QStringLiteral("本程序携带的安装包已损坏（校验值不符），未写入也未打开任何文件。\n"
                          "请重新下载 TesVari_setup。\n"
                          "The installer package inside this program is damaged (its SHA-256 does not match):\n"
                          "nothing was written or opened. Please download TesVari_setup again.");
}

QString HandlerFailed(const QString& path, const QString& why)
{
    const QString failed =
        QStringLiteral("打开安装包的程序未能完成。安装包已保存在：\n"
                       "The program that opens the installer package failed. The package was saved at:\n"
                       "%1")
            .arg(path);
    if (why.isEmpty())
        return failed;
    return failed + QStringLiteral("\n\n它的说明 / What it said:\n") + why;
}

QString HandlerCrashed()
{
    return QStringLiteral("程序崩溃 / it crashed");
}

QString RunThisCommand(const QString& command)
{
    return QStringLiteral("请在终端中运行以下命令进行安装：\n"
                          "To install it, run this command in a terminal:\n"
                          "%1")
        .arg(command);
}

QString CannotWriteInstaller(const QString& path, const QString& reason)
{
    return QStringLiteral("无法写入安装包 %1：%2\nCannot write the installer package %1: %2").arg(path, reason);
}

QString CannotWriteConfig(const QString& path, const QString& reason)
{
    return QStringLiteral("无法写入设置文件 %1：%2\nCannot write the settings file %1: %2").arg(path, reason);
}

QString DiskFullReason()
{
    return QStringLiteral("磁盘已满或文件过大 (disk full or file too large)");
}

}  // namespace SetupTexts
