#pragma once
#include "records/chatrecords.h"

#include <QColor>
#include <QString>

// What the system message box makes of an item's type and a document's status.

// 5 -> 1 (join applications), 6 -> 2 (invitations), 70-72 -> 10 (documents), -1 -> -1 (text),
// any other -> 0 (a card).
int ItemCategory(int type);

// 1 -> 5, 2 -> 6, other values unchanged.
int RequestModeToType(int mode);

// The title of an item: the content of a message of the system account, the type's text for a
// stored notice, empty for an unknown type.
QString SystemMsgTitle(const tagSystemMsgParam& item);
QColor SystemMsgTitleColour(int type);
