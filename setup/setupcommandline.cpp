/*
 * Turns the launcher's arguments into a command and answers the ones that only ask for a text,
 * printing it and giving back the exit status. SetupCommandOf decides, AnswerSetupCommand prints,
 * and the two text functions only build strings. Run is not answered here: it prints nothing and
 * is left to the caller.
 */
#include "setup/setupcommandline.h"

#include <cstdio>

SetupCommand SetupCommandOf(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return SetupCommand::Run;
    // Two arguments are refused even when each is valid alone: "--help --version" gives Unknown,
    // and so status 2.
    if (arguments.size() > 1)
        return SetupCommand::Unknown;
    if (arguments.front() == QLatin1String("--help") || arguments.front() == QLatin1String("-h"))
        return SetupCommand::Help;
    if (arguments.front() == QLatin1String("--version"))
        return SetupCommand::Version;
    return SetupCommand::Unknown;
}

QString SetupUsage()
{
    // The statuses are written out by hand; the 2 must stay equal to what AnswerSetupCommand
    // returns for Unknown.
    return QStringLiteral(
        "用法：TesVari_setup [--help | --version]\n"
        "Usage: TesVari_setup [--help | --version]\n"
        "\n"
        "把携带的 tesvoffice 安装包（及其商机和会展模块 tesvoffice-web）写入只有您能进入的临时文件夹，\n"
        "用桌面的安装程序逐个打开，并把服务地址写入客户端的设置文件。已安装的软件包不再打开；\n"
        "已安装较新的版本时，不安装任何软件包。\n"
        "Writes the tesvoffice packages it carries (the program and its market and meetings module\n"
        "tesvoffice-web) into a temporary folder only you can enter, opens each with the desktop's\n"
        "installer and puts the service address in the client's settings. Packages already installed\n"
        "are not opened again; when a newer version is installed, none is.\n"
        "\n"
        "  --help     显示本帮助并退出 / show this help and exit\n"
        "  --version  显示版本并退出 / show the version and exit\n"
        "\n"
        "退出状态 / Exit status:\n"
        "  0  安装程序已顺利结束 / the installer ended well\n"
        "  1  出现问题，窗口中已说明 / something failed, and a box said what\n"
        "  3  桌面的安装程序仍在处理安装包，窗口中已说明未完成时该怎么做 /\n"
        "     the desktop's installer still has the package, and a box said what to do if it does not finish\n"
        "  4  已安装较新的版本，未安装任何软件包，窗口中已说明 /\n"
        "     a newer version is installed: nothing was installed, and a box said so\n"
        "  2  命令行有误 / the command line was wrong\n");
}

QString SetupVersion()
{
    // The version macro is joined to its neighbours by the compiler, so it has to be a quoted
    // string.
    return QStringLiteral("TesVari_setup " TESV_CLIENT_VERSION "\n"
                          "本程序是自由软件，依照 GNU 通用公共许可证第 3 版或更新版本发布，不提供任何担保。\n"
                          "Free software under the GNU GPL, version 3 or later, with no warranty.\n");
}

int AnswerSetupCommand(SetupCommand command)
{
    // The temporary byte arrays live until their fputs call has returned, so the pointers from
    // constData stay valid for it.
    switch (command) {
    case SetupCommand::Help: std::fputs(SetupUsage().toLocal8Bit().constData(), stdout); return 0;
    case SetupCommand::Version: std::fputs(SetupVersion().toLocal8Bit().constData(), stdout); return 0;
    case SetupCommand::Unknown: std::fputs(SetupUsage().toLocal8Bit().constData(), stderr); return 2;
    case SetupCommand::Run: break;
    }
    return 0;
}
