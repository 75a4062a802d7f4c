#pragma once
#include "app/start/tcpmessageconnection.h"
#include "shell/funcs/funcswindow.h"
#include "shell/mainwindow/mainwindow.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TdmOtherTcp;

// The program's windows once the data module is up, wired to each other: the registered areas,
// the message connection, the re-login prompt, the start window with everything it calls and the main
// window. main() makes one; tests make one with a fake tray to drive the program in-process.
//
// The main window is not needed to show the start window: it is made once the start window has
// painted and then gone a second without a paint, or earlier on first use (a login, which posts
// to its id and starts the threads that do, or anything the start window asks of it).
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
    // Made here when it does not exist yet.
    TfrmMainWindow& MainWindow();
    bool MainWindowMade() const { return mainWindow_ != nullptr; }

private:
    class MainWindowLink;
    class FirstPaintWatch;

    std::unique_ptr<TdmOtherTcp> tcp_;
    TTcpMessageConnection connection_;
    std::optional<QStringList> languages_;
    std::unique_ptr<TfrmMainWindow> mainWindow_;
    std::unique_ptr<MainWindowLink> mainLink_;
    std::unique_ptr<TfrmFuncsWindow> funcs_;
    std::unique_ptr<FirstPaintWatch> firstPaint_;
};
