#pragma once
#include <QString>

class QWidget;

// The chat boxes' history button: shows the conversation's history modally and returns when
// the user closed it. `chatKind` is the chat box's kind: 0 for a person (`chatId` the person's
// id, `displayName` the name shown on received messages), else the group kind with the
// group's id.
void ShowChatHistory(QWidget* parent, const QString& chatId, const QString& displayName, int chatKind);

// Installs ShowChatHistory as the chat boxes' history viewer.
void RegisterChatHistoryViewer();
