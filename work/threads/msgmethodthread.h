#pragma once
#include "records/chatrecords.h"
#include "work/facades/facadelist.h"
#include "work/threadbase.h"

#include <QString>

#include <memory>

// Record of a chat history query.
struct tagMsgMedParam {
    QString chatid;                                // in: person, group, department or fixed-group id
    int start = 0;                                 // in: the start id (ops 0 and 1), the page number (op 2)
    int chatkind = 0;                              // in: 0 person, 1 department, 4 fixed group, any other value group
    FacadeList<tagEnumChatParam> chats;            // out: a person's chat (op 1, op 2 of kind 0)
    FacadeList<tagEnumGroupChatParam> groupchats;  // out: a group's chat (op 0, op 2 of other kinds)
    int pagesize = 0;                              // in, op 2
};

// The chat history queries, by number:
//  0 a group, department or fixed group's messages after the start id
//  1 a person's messages after the start id
//  2 one page of the chat of any kind
// Every operation, also a number outside the list, ends with NotifyDone.
class TMsgMethodThread final : public TThreadBase {
public:
    TMsgMethodThread(int op, std::shared_ptr<tagMsgMedParam> record, WinId replyWindow = 0);
    int Op() const { return op_; }

protected:
    void Execute() override;

private:
    void Run(tagMsgMedParam& p);

    std::shared_ptr<tagMsgMedParam> record_;
    int op_;
};
