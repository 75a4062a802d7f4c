#include "work/threads/getuserinfothread.h"

#include "work/facades/accountcard.h"

TGetUserInfoThread::TGetUserInfoThread(int op, std::shared_ptr<tagGetUserInfoPar> record, WinId replyWindow)
    : record_(std::move(record)), op_(op)
{
    SetReplyWindow(replyWindow);
}

void TGetUserInfoThread::Execute()
{
    if (record_)
        Run(*record_);
    NotifyDone();
}

void TGetUserInfoThread::Run(tagGetUserInfoPar& p)
{
    switch (op_) {
    case 0: p.userinfo = CtrlGetUserinfo(); return;
    case 1: p.result = CtrlUnBindMobile(p.texta, p.textb) ? 1 : 0; return;
    case 2: p.result = CtrlSetPhoto(p.texta) ? 1 : 0; return;
    case 3: p.result = CtrlUnBindMail(p.texta, p.textb) ? 1 : 0; return;
    case 4: p.result = CtrlBindMail(p.texta) ? 1 : 0; return;
    case 5: p.result = CtrlModifyuser(p.texta, p.textb) ? 1 : 0; return;
    default: return;
    }
}
