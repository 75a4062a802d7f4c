/*
 * Posts a file row job that has records to the owner's thread, as a call Qt drops if the owner is
 * destroyed first.
 */
#include "chat/filerows/msgboxthread.h"

#include "chat/filerows/filerowlist.h"

#include <QMetaObject>

void TMsgBoxThread::Queue(int job, const QList<tagChatAttachment>& records, TFileRowList* owner)
{
    if (!owner || records.isEmpty() || (job != kPersonFileRow && job != kGroupFileRow))
        return;
    QMetaObject::invokeMethod(
        owner, [owner, job, records] { owner->AddReceivedRows(records, job == kGroupFileRow); }, Qt::QueuedConnection);
}
