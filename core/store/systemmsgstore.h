#pragma once
#include "records/chatrecords.h"

#include <QList>
#include <QString>

#include <cstdint>

// The system notices of the logged-in user (table tbsystemmsg), one row per notice
// sender and type. Status 1 or 2: new notice of class 1 or 2; -1 or -2: listed; 0 counts
// as -1. Engine errors throw TStoreError.

// Saves a notice: the earlier one of the same sender and type becomes this one (new again),
// or a row is inserted; both steps hold the store lock together. A time of 0 or less
// means now in service time. Rows changed.
int DbSystemMsgSave(int type, const QString& firstId, int status, std::int64_t time, const QString& secondId);
// Turns status 0 into -1 for every local user.
void DbSystemMsgExpire();
// The two classes of notice. Each value is the status its new notices are stored with; its
// listed ones are stored with the value negated.
enum class NoticeClass { System = 1, Company = 2 };
// Which notices of a class a list reads.
enum class NoticeRows { New, NewAndListed };
// Whether a read marks the new notices of the class listed: a list the user is shown does; a
// read for a box behind the list leaves them new, so that they still count at the next login.
enum class NoticeMarks { List, Leave };
// The class's notices of `rows`, newest first; with `marks` List, the new ones of the class
// are marked listed.
QList<tagSystemMsgParam> DbSystemMsgList(NoticeClass noticeClass, NoticeRows rows,
                                         NoticeMarks marks = NoticeMarks::List);
// The local user's notices of the status; status 0 notices are expired first, so 0 counts none
// and -1 counts them.
int DbSystemMsgCount(int status);
int DbSystemMsgDelete(const QString& firstId, int type);
