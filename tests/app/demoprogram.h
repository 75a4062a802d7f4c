#pragma once
// The program's windows as main() wires them, in-process against a stand-in service: what the
// in-process end-to-end tests and the start window's benchmarks both set up. Header-only, for
// test and benchmark programs that link the program's libraries.
#include "app/start/programwindows.h"
#include "card/cardfonts.h"
#include "core/base/globals.h"
#include "core/skin/skinresources.h"
#include "shell/account/accounttab.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/linklabel.h"
#include "shell/funcs/funcswindow.h"
#include "shell/login/fmlogin.h"
#include "shell/login/frmlogin.h"
#include "tests/common/modaldriver.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace demoprogram {

// A tray that is there and shows nothing; or, not `available`, a desktop without a tray.
class QuietTrayIcon final : public ITrayIcon {
public:
    explicit QuietTrayIcon(bool available = true) : available_(available) {}
    bool IsAvailable() const override { return available_; }
    void SetVisible(bool) override {}
    void SetIcon(const QIcon&) override {}
    void SetToolTip(const QString&) override {}
    void SetMenu(QMenu*) override {}

private:
    bool available_;
};

// The program's fonts and skin, and `folder` (ending in '/') as its data folder with a
// config.ini that neither starts the program with the desktop nor takes over card files.
inline void PrepareDataFolder(const QString& folder)
{
    InstallCardFontSubstitutes();
    InitSkinResources();
    g_DataFolder = folder;
    QDir().mkpath(g_DataFolder);
    testsupport::WriteFile(g_DataFolder + "config.ini", "[SETTINGS]\r\nAUTORUN=0\r\nFILEASSOCIATE=0\r\n");
}

// The windows with `tray` (the quiet one when none); quitting and starting the program again do
// nothing.
inline std::unique_ptr<TProgramWindows> MakeProgram(std::unique_ptr<ITrayIcon> tray = {})
{
    TProgramWindows::Options options;
    options.tray = tray ? std::move(tray) : std::make_unique<QuietTrayIcon>();
    options.quit = [] {};
    options.startProgram = [] {};
    return std::make_unique<TProgramWindows>(std::move(options));
}

// The login window answered as the stand-in user of `email` would (each has the password
// demo123): the e-mail tab, the address and the password, the login button.
inline void LogInWithEmailIn(TfrmLogin& d, const QString& email)
{
    constexpr int kEmailKind = 2;
    TfmLogin& f = *d.LoginFrame();
    f.AccountTab()->SelectKind(kEmailKind);
    f.LoginNameEdit()->setText(email);
    f.PasswordEdit()->setText(QStringLiteral("demo123"));
    QTest::mouseClick(f.SubmitButton(), Qt::LeftButton);
}

// ... as the demo user, demo@example.com.
inline void LogInAsDemoIn(TfrmLogin& d)
{
    LogInWithEmailIn(d, QStringLiteral("demo@example.com"));
}

// The next login window is answered as above.
inline void AnswerLoginAsDemo(testsupport::ModalDriver& driver)
{
    driver.AnswerWith<TfrmLogin>(&LogInAsDemoIn);
}

// Clicks the start window's login link with the login window answered for `email`.
inline void LogInWithEmail(TfrmFuncsWindow& start, testsupport::ModalDriver& driver, const QString& email)
{
    driver.AnswerWith<TfrmLogin>([email](TfrmLogin& d) { LogInWithEmailIn(d, email); });
    QTest::mouseClick(start.LoginLink(), Qt::LeftButton);
}

// ... as the demo user.
inline void LogInAsDemo(TfrmFuncsWindow& start, testsupport::ModalDriver& driver)
{
    LogInWithEmail(start, driver, QStringLiteral("demo@example.com"));
}

}  // namespace demoprogram
