/*
 * Empties the shared list of waiting markers into the caller's hands.
 */
#include "work/facades/noticeshares.h"

QList<tagNoticeShareParam> TakePendingNoticeShares()
{
    return PendingNoticeShareList.TakeAll();
}
