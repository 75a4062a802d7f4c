#include "shell/login/frmlogin.h"

#include "core/text/restext.h"
#include "shell/login/fmlogin.h"

#include <QGuiApplication>
#include <QScreen>

TfrmLogin::TfrmLogin(QWidget* owner) : TBaseForm(owner)
{
    resize(370, 310);
    fmLogin1_ = new TfmLogin(this);
    fmLogin1_->setGeometry(rect());
    LoadTexts();
    fmLogin1_->ResultWindow = Id();
    // The title strip and the 1-pixel border come round the frame.
    const QSize outer = size() + QSize(2, 42);
    if (owner) {
        move(owner->mapToGlobal(QPoint(102, 101)));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
    }
}

TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::LoadTexts()
{
    SetTitle(LoadResText(315));
    setWindowTitle(LoadResText(5000));
}

void TfrmLogin::SetAccount(const QString& account, const QString& password, int flag)
{
    if (!account.isEmpty())
        fmLogin1_->PresetAccount(account, password, flag);
}

void TfrmLogin::WMThreadDone(WinMsgEvent& msg)
{
    result_ = int(msg.lParam);
    done(result_ < 0 ? 2 : 1);
}

void ShowReloginDialog()
{
    TfrmLogin dialog;
    dialog.exec();
}
