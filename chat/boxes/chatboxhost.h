#pragma once
#include "shell/areas/areainterfaces.h"
#include "shell/base/framebase.h"

#include <QHash>

class QStackedLayout;
class TChatBox;

// The messages area's frame until the conversation list takes its place: one chat box per
// conversation that a window asked to open, the last one shown.
class TfmChatBoxHost final : public TfmBaseP, public IMessagesArea {
    Q_OBJECT
public:
    explicit TfmChatBoxHost(QWidget* owner = nullptr);

    void OpenChat(std::unique_ptr<tagOneSendMsgParam> request) override;
    void OpenUnreadConversation() override {}
    void ReloadConversations() override {}
    void RemoveSystemMessage(const QString&, int) override {}
    void SendDroppedFile(const QString& path) override;
    void ShowSendToCards(const QStringList&) override {}
    void ShowSendToGroups(const QStringList&) override {}
    void ShowSendToGroupsKeepFirst(const QStringList&) override {}

    TChatBox* CurrentBox() const;

private:
    QStackedLayout* stack_;
    QHash<QString, TChatBox*> boxes_;  // by kind and peer id
};

// Registers the frame above for the messages area and the chat's voice converter.
void RegisterChatBoxHost();
