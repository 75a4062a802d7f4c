#pragma once
#include "shell/areas/areainterfaces.h"
#include "shell/base/framebase.h"

#include <QHash>
#include <QPointer>

class QStackedLayout;
class TChatBox;
class TfmSendMultMsg;

// The messages area's frame until the conversation list takes its place: one chat box per
// conversation that a window asked to open, the last one shown, and the send-to-many frame
// when a window asks to send to many; its back button returns to the box shown before.
class TfmChatBoxHost final : public TfmBaseP, public IMessagesArea {
    Q_OBJECT
public:
    explicit TfmChatBoxHost(QWidget* owner = nullptr);

    void OpenChat(std::unique_ptr<tagOneSendMsgParam> request) override;
    void OpenUnreadConversation() override {}
    void ReloadConversations() override {}
    void RemoveSystemMessage(const QString&, int) override {}
    void SendDroppedFile(const QString& path) override;
    void ShowSendToCards(const QStringList& lines) override;
    void ShowSendToGroups(const QStringList& lines) override;
    void ShowSendToGroupsKeepFirst(const QStringList& lines) override;

    TChatBox* CurrentBox() const;
    // Null until a window first asked to send to many.
    TfmSendMultMsg* SendToMany() const { return sendMany_; }

private:
    TfmSendMultMsg* ShowSendToMany();

    QStackedLayout* stack_;
    QHash<QString, TChatBox*> boxes_;  // by kind and peer id
    TfmSendMultMsg* sendMany_ = nullptr;
    // Where the send-to-many frame's back button returns.
    QPointer<TChatBox> backTo_;
};

// Registers the frame above for the messages area and the chat's voice converter.
void RegisterChatBoxHost();
