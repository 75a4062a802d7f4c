#pragma once
#include "records/chatrecords.h"

#include <QString>

// The service delivers a group message to its members, and may deliver it to its sender too: that
// echo of the user's own message is the message the user's box stored a copy of. It settles the
// copy (the nearest of the same text within the send time-out, sending or failed) as sent,
// under the service's chat id and time, instead of adding a second row; a send still waiting
// for its answer is answered by it. False when no copy matches (the row is then stored as any
// push). Store errors throw TStoreError.
bool SettleOwnGroupCopy(const QString& groupId, const QString& chatId, const tagEnumGroupChatParam& row);
