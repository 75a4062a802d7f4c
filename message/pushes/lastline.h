#pragma once
#include "records/chatrecords.h"

#include <QList>
#include <QString>

// The text a conversation row keeps as its last line: the message text, or, for a message of a
// picture, voice clip or file alone, what it holds in brackets ("[语音]"), so that the row does not
// look empty. Only the first attachment names the kind: a message carries one.
QString ConversationLastLine(const QString& text, const QList<tagChatAttachment>& attachments);
