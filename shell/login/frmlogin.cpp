/*
 * Wraps one login frame in a window and turns its report into a dialog result. The constructor
 * names this window as the frame's ResultWindow, so the report arrives in WMThreadDone, which
 * keeps the code and ends the modal loop. RunLoginDialog then reads both values.
 */
#include "shell/login/frmlogin.h"

#include "core/text/restext.h"
#include "shell/controls/controlcolours.h"
#include "shell/login/fmlogin.h"

#include <QGuiApplication>
#include <QScreen>

TfrmLogin::TfrmLogin(QWidget* owner) : TBaseForm(owner)
{
    resize(370, 310);
    loginFrame_ = new TfmLogin(this);
    loginFrame_->setGeometry(rect());
    loginFrame_->ResultWindow = Id();
    LoadTexts();
    BuildTitleBar();
    // The strip shows 315; the window list and the task bar name the program.
    setWindowTitle(LoadResText(5000));
    SetBackgroundColour(TitlePanel(), kTitleColour);
    SetBackgroundColour(ClientPanel(), kBorderColour);
    if (owner) {
        move(owner->mapToGlobal(QPoint(102, 101)));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::LoadTexts()
{
    SetTitle(LoadResText(315));
}

void TfrmLogin::SetAccount(const QString& account, const QString& password, LoginPreset preset)
{
    if (!account.isEmpty())
        loginFrame_->PresetAccount(account, password, preset);
}

void TfrmLogin::FixAccount(const QString& account)
{
    loginFrame_->FixAccount(account);
}

void TfrmLogin::WMThreadDone(WinMsgEvent& msg)
{
    // Stored before done(), so that the code is there for whoever reacts to the closing: -2 ends
    // the dialog with 2, 0 ends it with 1.
    result_ = int(msg.lParam);
    done(result_ < 0 ? 2 : 1);
}

LoginRun RunLoginDialog(QWidget* owner, const QString& account, const QString& password, LoginPreset preset)
{
    // The window lives only in this call, so its results are copied out before returning.
    TfrmLogin dialog(owner);
    dialog.SetAccount(account, password, preset);
    LoginRun run;
    run.modalResult = dialog.exec();
    run.code = dialog.GetResult();
    return run;
}
