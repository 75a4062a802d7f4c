#pragma once
#include "app/start/tcpmessageconnection.h"
#include "shell/funcs/funcswindow.h"
#include "shell/mainwindow/mainwindow.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TdmOtherTcp;

// The program's windows once the data module is up, wired to each other: the main window, the
// message connection, the re-login prompt and the start window with everything it calls.
// main() makes one; tests make one with a fake tray to drive the program in-process.
class TProgramWindows {
public:
    struct Options {
        std::optional<QStringList> languageList;
        std::unique_ptr<ITrayIcon> tray;  // null: the desktop's
        std::function<void()> releaseInstance;
        std::function<void()> startProgram;  // empty: this executable again, without arguments
        std::function<void()> quit;          // empty: QCoreApplication::exit(0)
    };

    explicit TProgramWindows(Options options);
    ~TProgramWindows();
    TProgramWindows(const TProgramWindows&) = delete;
    TProgramWindows& operator=(const TProgramWindows&) = delete;

    TfrmFuncsWindow& StartWindow() { return *funcs_; }
    TfrmMainWindow& MainWindow() { return mainWindow_; }

private:
    // Made first and hidden: the connection and the update threads address it by its id.
    TfrmMainWindow mainWindow_;
    std::unique_ptr<TdmOtherTcp> tcp_;
    TTcpMessageConnection connection_;
    std::unique_ptr<TfrmFuncsWindow> funcs_;
};
