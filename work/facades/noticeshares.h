#pragma once
#include "message/pushes/noticesharelist.h"

#include <QList>

// The company notice and share markers that pushes left since the last call, oldest first;
// the waiting list is empty afterwards.
QList<tagNoticeShareParam> TakePendingNoticeShares();
