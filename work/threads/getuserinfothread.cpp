/*
 * Runs one account operation on a worker thread and writes the answer into a record shared with
 * its creator. NotifyDone comes after that write and nothing locks the record, so the creator must
 * leave it alone until the report.
 */
#include "work/threads/getuserinfothread.h"

#include "work/facades/accountcard.h"

TGetUserInfoThread::TGetUserInfoThread(UserInfoOp op, std::shared_ptr<tagGetUserInfoPar> record, WinId replyWindow)
    : record_(std::move(record)), op_(op)
{
    SetReplyWindow(replyWindow);
}

void TGetUserInfoThread::Execute()
{
    // A null record runs nothing but is still reported.
    if (record_)
        Run(*record_);
    NotifyDone();
}

void TGetUserInfoThread::Run(tagGetUserInfoPar& p)
{
    switch (op_) {
    // Read answers through userinfo alone; result keeps its value.
    case UserInfoOp::Read: p.userinfo = CtrlGetUserinfo(); return;
    case UserInfoOp::UnbindMobile: p.result = CtrlUnBindMobile(p.texta, p.textb) ? 1 : 0; return;
    case UserInfoOp::SetPhoto: p.result = CtrlSetPhoto(p.texta) ? 1 : 0; return;
    case UserInfoOp::UnbindMail: p.result = CtrlUnBindMail(p.texta, p.textb) ? 1 : 0; return;
    case UserInfoOp::BindMail: p.result = CtrlBindMail(p.texta) ? 1 : 0; return;
    case UserInfoOp::ChangeName: p.result = CtrlModifyuser(p.texta, p.textb) ? 1 : 0; return;
    }
}
