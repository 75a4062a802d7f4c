#pragma once
#include "records/chatrecords.h"
#include "records/joinrequestmode.h"

#include <QColor>
#include <QString>

// What the system message box makes of an item's type and a document's status.

// 5 -> 1 (join applications), 6 -> 2 (invitations), 70-72 -> 10 (documents), -1 -> -1 (text),
// any other -> 0 (a card).
int ItemCategory(int type);

// The notice type of a request mode's items: 5 applications, 6 invitations.
int RequestModeToType(TJoinRequestMode mode);

// The title of an item: the content of a message of the system account, the type's text for a
// stored notice, empty for an unknown type.
QString SystemMsgTitle(const tagSystemMsgParam& item);
QColor SystemMsgTitleColour(int type);
