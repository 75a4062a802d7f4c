/*
 * Maps message types to categories, titles and title colours by fixed tables; unknown types get
 * category 0, an empty title and the link colour.
 */
#include "chat/sysmsg/sysmsgtables.h"

#include "core/text/restext.h"
#include "shell/controls/controlcolours.h"

int ItemCategory(int type)
{
    switch (type) {
    case 5: return 1;
    case 6: return 2;
    case 70:
    case 71:
    case 72: return 10;
    case -1: return -1;
    default: return 0;
    }
}

int RequestModeToType(TJoinRequestMode mode)
{
    // The inverse of types 5 and 6 in the tables: any mode but Application gives 6.
    return mode == TJoinRequestMode::Application ? 5 : 6;
}

QString SystemMsgTitle(const tagSystemMsgParam& item)
{
    // Checked before the type, so such an item shows its own content whatever its msgtype.
    if (item.fromchat == 1)
        return item.content;
    switch (item.msgtype) {
    case 2: return LoadResText(698);
    case 3: return LoadResText(699);
    case 8: return LoadResText(700);
    case 9: return LoadResText(697);
    case 5: return LoadResText(696);
    case 6: return LoadResText(695);
    case 70: return LoadResText(929);
    case 71: return LoadResText(931);
    case 72: return LoadResText(930);
    default: return {};
    }
}

QColor SystemMsgTitleColour(int type)
{
    switch (type) {
    case 70: return QColor(0, 0, 255);
    case 71: return QColor(0, 128, 0);
    case 72: return kAlertTextColour;
    default: return kLinkTextColour;
    }
}
