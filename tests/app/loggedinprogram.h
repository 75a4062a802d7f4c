#pragma once
// The program's windows as main() wires them, in-process against a stand-in service with its
// message server, logged in as the demo account: the real start window, login window, main
// window and message connection; only the tray is a fake (a quiet one unless the test gives
// its own).
#include "core/data/tdm.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/keyring/memorykeyring.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "core/net/sessionstanding.h"
#include "service/account/serverconfig.h"
#include "service/base/sessionlogin.h"
#include "shell/login/fmlogin.h"
#include "shell/login/frmlogin.h"
#include "shell/login/reloginprompt.h"
#include "shell/mainwindow/mainwindow.h"
#include "shell/prompter/qtprompter.h"
#include "tests/app/demoprogram.h"
#include "tests/common/drainqueue.h"
#include "tests/common/joiningrunner.h"
#include "tests/common/modaldriver.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/standin.h"
#include "tests/common/testsupport.h"
#include "work/operationrunner.h"
#include "work/workers/downloadpool.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

class LoggedInProgram : public ::testing::Test {
protected:
    struct Options {
        // The stand-in's own arguments besides its message server (its demo data, say).
        QStringList standinArgs;
        // The program's own message boxes, answered through the modal driver, in place of the
        // scripted prompter.
        bool ownBoxes = false;
        // The tray the program gets; the quiet one when none.
        std::unique_ptr<ITrayIcon> tray;
    };

    LoggedInProgram() = default;
    explicit LoggedInProgram(const QStringList& standinArgs) : LoggedInProgram(Options{.standinArgs = standinArgs}) {}
    explicit LoggedInProgram(Options options)
        : standin_(QStringList{"--tcp-port", "0"} + options.standinArgs), ownBoxes_(options.ownBoxes),
          tray_(std::move(options.tray))
    {}

    void SetUp() override
    {
        ASSERT_TRUE(standin_.Started());
        demoprogram::PrepareDataFolder(home_.Path() + "/data/");
        SetKeyring(&keyring_);
        store_ = std::make_unique<TdmOtherStore>(g_DataFolder);
        ASSERT_TRUE(store_->OpenLocalDb());
        SetServerUrl(standin_.BaseUrl());
        ClearSessionCookie();
        SetServerConfig(nullptr);
        g_UserInfo.Clear();
        ClearSessionLogin();
        TSessionStanding::Instance().Reset();
        if (ownBoxes_)
            SetPrompter(&ownPrompter_);

        program_ = demoprogram::MakeProgram(std::move(tray_));
        program_->StartWindow().show();
    }
    void TearDown() override
    {
        program_.reset();
        // Operations a window left behind (an abandoned wait) and downloads it queued (a late
        // photo) still use the store, the keyring and the data folder.
        threads_.WaitAll();
        EXPECT_TRUE(WaitForDownloads(std::chrono::seconds(30)));
        if (ownBoxes_)
            SetPrompter(nullptr);
        SetKeyring(nullptr);
        g_UserInfo.Clear();
        ClearSessionLogin();
        store_.reset();
    }

    TfrmFuncsWindow& Start() { return program_->StartWindow(); }
    TfrmMainWindow& Main() { return program_->MainWindow(); }

    // Logs in as demo (or the stand-in user of `email`) through the login window; returns once
    // the message connection has logged in (the n-th time).
    void LogIn(int messageLogins = 1, const QString& email = QStringLiteral("demo@example.com"))
    {
        demoprogram::LogInWithEmail(Start(), driver_, email);
        ASSERT_EQ(driver_.Pending(), 0) << "the login window came up";
        ASSERT_TRUE(Start().LoggedIn());
        ASSERT_TRUE(WaitForEvents("login1", messageLogins)) << "the message connection logged in";
    }

    // Returns once what the windows started has ended (false after 20 s): no question up, no
    // operation or download running, and none started by the areas' own timers that were due
    // (a page's first load, the pace of its avatars).
    bool Settled()
    {
        constexpr int kAreaTimerMs = 200;
        const auto quiet = [this] {
            return !QApplication::activeModalWidget() && threads_.Idle()
                && WaitForDownloads(std::chrono::milliseconds(0));
        };
        QElapsedTimer spent;
        spent.start();
        while (QTest::qWaitFor(quiet, 20000 - int(spent.elapsed()))) {
            if (!testsupport::PassTimerOf(kAreaTimerMs))
                return false;
            if (quiet())
                return true;
        }
        return false;
    }

    // Waits for the re-login prompt, turns to it as a user does (a click in its password field,
    // which brings it forward), and hands it to `act` once it has the focus; false when it did
    // not come.
    static bool AnswerPrompt(const std::function<void(TfrmLogin&)>& act, int timeoutMs = 20000)
    {
        if (!QTest::qWaitFor([] { return OpenReloginDialog() != nullptr; }, timeoutMs))
            return false;
        TfrmLogin& d = *OpenReloginDialog();
        QTest::mouseClick(d.LoginFrame()->PasswordEdit(), Qt::LeftButton);
        if (!HasFocus(d))
            return false;
        act(d);
        return true;
    }
    // Waits until `window` has the focus. Not qWaitForWindowActive: a window standing above the
    // active window (the prompt) counts as active with it.
    static bool HasFocus(QWidget& window, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&window] { return QGuiApplication::focusWindow() == window.windowHandle(); },
                               timeoutMs);
    }
    // Logs in as demo in the re-login prompt once it comes; true once that prompt has closed.
    static bool LogInFromPrompt()
    {
        QPointer<TfrmLogin> answered;
        const bool came = AnswerPrompt([&answered](TfrmLogin& d) {
            answered = &d;
            demoprogram::LogInAsDemoIn(d);
        });
        return came && QTest::qWaitFor([&answered] { return answered.isNull(); }, 20000);
    }
    // Waits until no re-login prompt shows.
    static bool PromptGone(int timeoutMs = 20000)
    {
        return QTest::qWaitFor([] { return OpenReloginDialog() == nullptr; }, timeoutMs);
    }

    // Waits, with the event loop running, until the message server has recorded `n` events
    // of `type` (successful ones where the event says).
    bool WaitForEvents(const QString& type, int n, int timeoutMs = 20000)
    {
        return QTest::qWaitFor([&] { return CountEvents(type) >= n; }, timeoutMs);
    }
    int CountEvents(const QString& type)
    {
        int count = 0;
        for (const QJsonValue& e : standin_.TcpControl({{"op", "events"}})["events"].toArray())
            count += e["type"].toString() == type && e["ok"].toBool(true);
        return count;
    }

    // One push to the demo account; the message server's sequence value, 0 when undelivered.
    int Push(int command, const QJsonObject& msg, const QString& chatId = {})
    {
        QJsonObject cmd{{"op", "push"}, {"user", kDemoUser}, {"command", command}, {"msg", msg}};
        if (!chatId.isEmpty())
            cmd["chat_id"] = chatId;
        return standin_.TcpControl(cmd)["sequence"].toInt();
    }

    static constexpr const char* kDemoUser = "10001";

    testsupport::Standin standin_{{"--tcp-port", "0"}};
    const bool ownBoxes_ = false;
    std::unique_ptr<ITrayIcon> tray_;
    testsupport::TempHome home_;
    TMemoryKeyring keyring_;
    std::unique_ptr<TdmOtherStore> store_;
    testsupport::ScriptedPrompter prompter_;
    TQtPrompter ownPrompter_;
    testsupport::ModalDriver driver_;
    std::unique_ptr<TProgramWindows> program_;
    testsupport::JoiningOperationRunner threads_;
};
