#pragma once
#include "records/mainwindowrecords.h"

class QWidget;
class TChatBox;

// The box of one conversation, owned by `owner`, with the conversation's newest stored rows
// shown: a person box for chat kinds 0 and 10-12, a group box for kinds 1, 2 and 4 (3 opens
// as 2). The conversation list calls this the first time a row is opened and keeps the box.
TChatBox* OpenChatBox(const tagOneSendMsgParam& chat, QWidget* owner);

// True for the kinds a group box shows.
bool IsGroupChatKind(int chatKind);
