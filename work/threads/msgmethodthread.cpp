/*
 * Fetches chat history on a worker thread into a record shared with the window, then reports. The
 * operation number picks the kind of query and chatkind the facade call; results land in chats for
 * a person and in groupchats otherwise.
 */
#include "work/threads/msgmethodthread.h"

#include "work/facades/accountcard.h"

namespace {

constexpr int kPersonChat = 0;
constexpr int kDepartmentChat = 1;
constexpr int kFixedGroupChat = 4;

// flag 0: the messages after startid; flag 1: page `pageno` of `countperpage` messages.
constexpr int kAfterStart = 0;
constexpr int kByPage = 1;

FacadeList<tagEnumGroupChatParam> GroupHistory(int kind, int pageno, int countperpage, int flag, const QString& id,
                                               int startid)
{
    // Kinds without a case, such as 2, count as plain groups.
    switch (kind) {
    case kDepartmentChat: return CtrlEnumDepartChatHistory(pageno, countperpage, flag, id, startid);
    case kFixedGroupChat: return CtrlEnumFixgroupChatHistory(pageno, countperpage, flag, id, startid);
    default: return CtrlEnumGroupChatHistory(pageno, countperpage, flag, id, startid);
    }
}

}  // namespace

TMsgMethodThread::TMsgMethodThread(int op, std::shared_ptr<tagMsgMedParam> record, WinId replyWindow)
    : record_(std::move(record)), op_(op)
{
    SetReplyWindow(replyWindow);
}

void TMsgMethodThread::Execute()
{
    if (record_)
        Run(*record_);
    NotifyDone();
}

void TMsgMethodThread::Run(tagMsgMedParam& p)
{
    switch (op_) {
    case 0: p.groupchats = GroupHistory(p.chatkind, 0, 0, kAfterStart, p.chatid, p.start); return;
    case 1: p.chats = CtrlEnumChat(0, 0, kAfterStart, p.chatid, p.start); return;
    // Here start is a page number, not a message id: start 3 with pagesize 20 asks for page 3 of
    // 20 messages. Only the list for the chat's kind is written.
    case 2:
        if (p.chatkind == kPersonChat)
            p.chats = CtrlEnumChat(p.start, p.pagesize, kByPage, p.chatid, 0);
        else
            p.groupchats = GroupHistory(p.chatkind, p.start, p.pagesize, kByPage, p.chatid, 0);
        return;
    default: return;
    }
}
