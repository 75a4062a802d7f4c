/*
 * Builds the launcher's captions, labels and messages as plain strings; nothing is shown or stored
 * here. Captions, status lines and the button label take a locale and come in one language:
 * English unless the locale is Chinese. The messages for the boxes ignore the locale and carry the
 * Chinese first, then the English. Paths, versions and reasons come from the caller and are put in
 * unchecked.
 */
#include "setup/setuptexts.h"

namespace {
// What the program for the package said, under what became of it; no heading when it said nothing.
QString WithWhatItSaid(const QString& text, const QString& why)
{
    if (why.isEmpty())
        return text;
    return text + QStringLiteral("\n\n它的说明 / What it said:\n") + why;
}

// The packages a newer version held back, which must match the installed version.
QString NotInstalledEither(const QStringList& notInstalled)
{
    // With no package held back the result is empty, so callers append it without a test of their
    // own.
    if (notInstalled.isEmpty())
        return {};
    // One arg call fills both %1, since arg replaces each occurrence of the lowest number:
    // packages a and b read "a, b" in both languages.
    return QStringLiteral("\n\n%1 也未安装：它必须与已安装的版本相同。请下载新的 TesVari_setup 来安装它。\n"
                          "%1 was not installed either: it must be of the installed version.\n"
                          "To install it, download TesVari_setup again.")
        .arg(notInstalled.join(QStringLiteral(", ")));
}
}  // namespace

namespace SetupTexts {

QString FailureCaption(const QLocale& locale)
{
    // The language is tested before the script: de_DE ends here with English, zh_TW goes on to the
    // Traditional text, and zh_CN falls through to the Simplified one.
    if (locale.language() != QLocale::Chinese)
        return QStringLiteral("Setup failed");
    if (locale.script() == QLocale::TraditionalChineseScript)
        return QStringLiteral("應用程式初始化失敗");
    return QStringLiteral("应用程序初始化失败");
}

// Chooses the language as FailureCaption does, but the wording claims no failure.
QString NoticeCaption(const QLocale& locale)
{
    if (locale.language() != QLocale::Chinese)
        return QStringLiteral("TesVari setup");
    if (locale.script() == QLocale::TraditionalChineseScript)
        return QStringLiteral("TesVari 安裝");
    return QStringLiteral("TesVari 安装");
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

QString InstallingPackage(const QString& package, int index, int count, const QLocale& locale)
{
    // The index counts from 0 and is shown from 1: index 0 with count 2 reads "1 of 2". Both
    // become strings because the arg call with several values takes only strings.
    const QString n = QString::number(index + 1);
    const QString of = QString::number(count);
    if (locale.language() != QLocale::Chinese)
        return QStringLiteral("The desktop's installer is installing %1 (%2 of %3): finish it in its window.")
            .arg(package, n, of);
    if (locale.script() == QLocale::TraditionalChineseScript)
        return QStringLiteral("桌面的安裝程式正在安裝 %1（第 %2 個，共 %3 個），請在它的視窗中完成。")
            .arg(package, n, of);
    return QStringLiteral("桌面的安装程序正在安装 %1（第 %2 个，共 %3 个），请在它的窗口中完成。").arg(package, n, of);
}

QString StopWaiting(const QLocale& locale)
{
    if (locale.language() != QLocale::Chinese)
        return QStringLiteral("Stop waiting");
    // These words are written alike in both Chinese scripts, so the script is not tested.
    return QStringLiteral("不再等待");
}

// Tells the user that nothing was written or opened, so it is true only when the check comes
// before the package is written out.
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
    // Both values go through one arg call; with chained calls a "%2" inside the path would be
    // taken for the reason's place.
    return QStringLiteral("无法读取本程序文件 %1：%2\nCannot read this program's file %1: %2").arg(path, reason);
}

// Blames a digest that does not match, where PayloadCut blames an incomplete file: choose by the
// check that failed. It makes the same promise that nothing was written.
QString PayloadDamaged()
{
    return QStringLiteral("本程序携带的安装包已损坏（校验值不符），未写入也未打开任何文件。\n"
                          "请重新下载 TesVari_setup。\n"
                          "The installer package inside this program is damaged (its SHA-256 does not match):\n"
                          "nothing was written or opened. Please download TesVari_setup again.");
}

// Says that the program failed; HandlerEndedWithoutInstalling is for one that ended but left the
// package uninstalled.
QString HandlerFailed(const QString& path, const QString& why)
{
    return WithWhatItSaid(QStringLiteral("打开安装包的程序未能完成。安装包已保存在：\n"
                                         "The program that opens the installer package failed. The package was saved "
                                         "at:\n"
                                         "%1")
                              .arg(path),
                          why);
}

QString HandlerEndedWithoutInstalling(const QString& path, const QString& why)
{
    // The path is filled in first and why is added to the finished text, so a "%1" in a program's
    // output is left as it is.
    return WithWhatItSaid(QStringLiteral("打开安装包的程序已结束，但没有安装它。安装包已保存在：\n"
                                         "The program that opens the installer package ended without installing it. "
                                         "The package was\n"
                                         "saved at:\n"
                                         "%1")
                              .arg(path),
                          why);
}

// A phrase, not a whole message: it fits as the why of HandlerFailed, beneath the heading.
QString HandlerCrashed()
{
    return QStringLiteral("程序崩溃 / it crashed");
}

QString RunThisCommand(const QString& command)
{
    // The command goes in unchanged. No quoting is added here, so a path with spaces must arrive
    // already quoted.
    return QStringLiteral("请在终端中运行以下命令进行安装：\n"
                          "To install it, run this command in a terminal:\n"
                          "%1")
        .arg(command);
}

QString CannotWriteInstaller(const QString& folder, const QString& reason)
{
    return QStringLiteral("无法在临时文件夹 %1 中写入安装包：%2\n"
                          "Cannot write the installer package into the temporary folder %1: %2")
        .arg(folder, reason);
}

QString NoRoomForInstaller(const QString& folder, qint64 bytes, const QString& reason)
{
    // Rounds up, so the user is not told too small a size: 5242880 bytes give 5, one byte more
    // gives 6. Plain division would give 5 for both.
    const QString megabytes = QString::number((bytes + 1024 * 1024 - 1) / (1024 * 1024));
    return QStringLiteral("临时文件夹 %1 的空间不足，安装包需要 %2 MB（%3）。\n"
                          "请在那里腾出空间，或把 TMPDIR 设为有空间的文件夹后再运行：TMPDIR=文件夹 ./TesVari_setup\n"
                          "Not enough space in the temporary folder %1: the installer package needs %2 MB (%3).\n"
                          "Free some space there, or run it with TMPDIR set to a folder that has room:\n"
                          "TMPDIR=FOLDER ./TesVari_setup")
        .arg(folder, megabytes, reason);
}

QString AlreadyRunning()
{
    // Promises that nothing was written, so it fits only a launcher that gives up before writing
    // its packages.
    return QStringLiteral("另一个 TesVari_setup 正在运行，未写入也未打开任何文件。\n"
                          "请先完成它（关闭它的窗口或提示框），然后再运行本程序。\n"
                          "Another TesVari_setup is already running: nothing was written or opened.\n"
                          "Finish it first (close its window or box), then run this one again.");
}

QString DesktopInstallerHasIt(const QStringList& paths, const QStringList& notHandedOver)
{
    // This part and the optional one after it each end in a line break, so the second can be left
    // out without disturbing the layout.
    QString text = QStringLiteral("桌面的安装程序已收到安装包，请在它的窗口中完成安装。\n"
                                  "The desktop's installer has the package: finish the installation in its window.\n");
    // The sentence points to a command below, which this function does not add: a caller that
    // passes notHandedOver has to put one after the text, as RunThisCommand words it.
    if (!notHandedOver.isEmpty())
        text += QStringLiteral("尚未交给它：%1。请在上面的安装完成后再运行 TesVari_setup，或用下面的命令安装全部。\n"
                               "Not handed to it yet: %1. Once that installation is done, run TesVari_setup again,\n"
                               "or install them all with the command below.\n")
                    .arg(notHandedOver.join(QStringLiteral(", ")));
    // join puts breaks only between the paths, so text added after the last one must bring its own
    // line break.
    return text
        + QStringLiteral("如果安装没有完成，安装包保存在：\n"
                         "If it does not finish, the packages are saved at:\n")
        + paths.join(u'\n');
}

QString NewerInstalled(const QString& package, const QString& installed, const QString& carried,
                       const QStringList& notInstalled)
{
    // The installed version comes before the carried one: 2.0 and 1.9 read "2.0 (this launcher
    // carries 1.9)". Swapped, the message would contradict itself.
    const QString text = QStringLiteral("已安装较新的版本：%1 %2（本程序携带的是 %3）。\n"
                                        "未安装任何软件包，已安装的版本保持不变。\n"
                                        "A newer version is installed: %1 %2 (this launcher carries %3).\n"
                                        "Nothing was installed: the installed version stays as it is.")
                             .arg(package, installed, carried);
    return text + NotInstalledEither(notInstalled);
}

QString NewerHalfInstalled(const QString& package, const QString& installed, const QString& carried,
                           const QStringList& notInstalled)
{
    // The command needs no package name: with -a, dpkg configures all packages that are unpacked
    // but not yet configured.
    const QString text = QStringLiteral("较新的版本 %1 %2 只安装了一半（已解包，未配置；本程序携带的是 %3）。\n"
                                        "未安装任何软件包。请在终端中运行以下命令完成它的安装：\n"
                                        "A newer version is half installed: %1 %2 is unpacked but not configured\n"
                                        "(this launcher carries %3). Nothing was installed. To finish installing it,\n"
                                        "run this command in a terminal:\n"
                                        "sudo dpkg --configure -a")
                             .arg(package, installed, carried);
    return text + NotInstalledEither(notInstalled);
}

QString InstalledWithoutSettings(const QString& error)
{
    // The error stands on a line of its own, so it may itself be a message of several lines, such
    // as the one from CannotWriteConfig.
    return QStringLiteral(
               "软件包已安装，只是设置无法写入：\n"
               "The package was installed; only the settings could not be written:\n"
               "%1\n"
               "tesvoffice 会使用它内置的服务地址。要写入设置，请让该文件夹可写，然后再运行 TesVari_setup。\n"
               "tesvoffice uses its built-in service address. To write the settings, make that folder\n"
               "writable and run TesVari_setup again.")
        .arg(error);
}

QString CannotWriteConfig(const QString& path, const QString& reason)
{
    return QStringLiteral("无法写入设置文件 %1：%2\nCannot write the settings file %1: %2").arg(path, reason);
}

QString DiskFullReason()
{
    // Both languages share one line without a full stop, so the phrase fits the reason of
    // CannotWriteConfig, which repeats it in its Chinese and its English half.
    return QStringLiteral("磁盘已满或文件过大 (disk full or file too large)");
}

}  // namespace SetupTexts
