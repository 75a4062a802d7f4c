/*
 * Keeps the chat boxes of the messages area in one stacked layout and shows one frame at a time.
 * OpenChat makes a box at the first request for a conversation, files it under kind and peer id,
 * and brings the same box up again later. The send-to-many frame is made once in the same stack;
 * before it comes up, the box in front is remembered, and its request with code 1 returns there.
 */
#include "chat/boxes/chatboxhost.h"

#include "chat/boxes/chatbox.h"
#include "chat/boxes/openchatbox.h"
#include "chat/sendmany/fmsendmultmsg.h"
#include "chat/voice/amrfiletowav.h"
#include "shell/areas/arearegistry.h"
#include "work/workers/downloadvoicethread.h"

#include <QStackedLayout>

TfmChatBoxHost::TfmChatBoxHost(QWidget* owner) : TfmBaseP(owner), stack_(new QStackedLayout(this)) {}

void TfmChatBoxHost::OpenChat(std::unique_ptr<tagOneSendMsgParam> request)
{
    if (!request || request->peerId.isEmpty())
        return;
    // The kind goes into the key because a person and a group may have equal ids: peer 42 is
    // "0:42" as a person and "1:42" as a group.
    const QString key = QString::number(IsGroupChatKind(request->chatKind) ? 1 : 0) + QLatin1Char(':') + request->peerId;
    TChatBox* box = boxes_.value(key);
    if (!box) {
        box = OpenChatBox(*request, this);
        box->OnRequest = [this](TFrameRequest& r) { RaiseRequest(r.code, r.sender, std::move(r.payload)); };
        boxes_.insert(key, box);
        stack_->addWidget(box);
    }
    stack_->setCurrentWidget(box);
}

void TfmChatBoxHost::SendDroppedFile(const QString& path)
{
    // With the send-to-many frame in front, CurrentBox gives null and the dropped file is ignored.
    if (auto* box = CurrentBox(); box && box->acceptDrops())
        box->SendDroppedFile(path);
}

void TfmChatBoxHost::ShowSendToCards(const QStringList& lines)
{
    ShowSendToMany()->SetCardRecipients(lines);
}

void TfmChatBoxHost::ShowSendToGroups(const QStringList& lines)
{
    ShowSendToMany()->SetGroupList(lines);
}

void TfmChatBoxHost::ShowSendToGroupsKeepFirst(const QStringList& lines)
{
    ShowSendToMany()->SetGroupListKeepFirst(lines);
}

TfmSendMultMsg* TfmChatBoxHost::ShowSendToMany()
{
    if (!sendMany_) {
        sendMany_ = new TfmSendMultMsg(this);
        sendMany_->OnRequest = [this](TFrameRequest& r) {
            if (r.code == 1 && backTo_)
                stack_->setCurrentWidget(backTo_);
        };
        stack_->addWidget(sendMany_);
    }
    // Asked again while the frame is already in front, CurrentBox would give null and the way back
    // would be lost.
    if (stack_->currentWidget() != sendMany_)
        backTo_ = CurrentBox();
    stack_->setCurrentWidget(sendMany_);
    return sendMany_;
}

TChatBox* TfmChatBoxHost::CurrentBox() const
{
    return qobject_cast<TChatBox*>(stack_->currentWidget());
}

void RegisterChatBoxHost()
{
    SetAmrToWavConverter(AmrFileToWav);
    RegisterAreaFactory(area::kMessages, [](QWidget* owner) -> TfmBaseP* { return new TfmChatBoxHost(owner); });
}
