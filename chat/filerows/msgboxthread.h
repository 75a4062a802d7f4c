#pragma once
#include "records/chatrecords.h"

#include <QList>

class TFileRowList;

// The row work a chat box defers while it writes messages: queued on the main thread, so the
// caller goes on at once and the rows appear when the main thread next serves its events.
// A list that is gone by then gets nothing.
struct TMsgBoxThread {
    enum Job { kPersonFileRow = 0, kGroupFileRow = 1, kNothing = 3 };

    // Any thread. The rows of one message's files go in together; jobs other than 0 and 1 add
    // nothing.
    static void Queue(int job, const QList<tagChatAttachment>& records, TFileRowList* owner);
};
