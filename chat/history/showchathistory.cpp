/*
 * Builds a fresh history dialog on the stack for each call; SetChat() comes before exec(), which
 * blocks until it closes.
 */
#include "chat/history/showchathistory.h"

#include "chat/boxes/chatbox.h"
#include "chat/history/fmgetmoremsg.h"

void ShowChatHistory(QWidget* parent, const QString& chatId, const QString& displayName, int chatKind)
{
    TfmGetMoreMsg dialog(parent);
    dialog.SetChat(chatId, displayName, chatKind);
    dialog.exec();
}

void RegisterChatHistoryViewer()
{
    SetChatHistoryViewer(ShowChatHistory);
}
