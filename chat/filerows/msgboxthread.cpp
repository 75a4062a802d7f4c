#include "chat/filerows/msgboxthread.h"

#include "chat/filerows/filerowlist.h"

#include <QMetaObject>

void TMsgBoxThread::Queue(int job, const tagChatAttachment& record, TFileRowList* owner)
{
    if (!owner || (job != kPersonFileRow && job != kGroupFileRow))
        return;
    QMetaObject::invokeMethod(
        owner, [owner, job, record] { owner->AddReceivedRow(record, job == kGroupFileRow); }, Qt::QueuedConnection);
}
