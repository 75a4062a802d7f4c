#include "chat/sysmsg/documentstatus.h"

#include "core/text/restext.h"
#include "shell/controls/controlcolours.h"

#include <array>

namespace {

struct StatusLook {
    int startedText;
    int approvalText;
    QColor listColour;
    QColor messageColour;
};

// By ComdocStatus, kComdocNotSubmitted to kComdocReturned. The system message box keeps its stronger colours of old.
// The lists' orange, blue, green and red are dark enough to read at 4.5:1 or more on every
// ground of a row (white, the row under the mouse, the selected row's blue) and on the panels'
// light grey.
constexpr std::array<StatusLook, 4> kLooks{{
    {895, 895, QColor(160, 69, 0), QColor(255, 128, 0)},
    {896, 899, kLinkTextColour, QColor(0, 0, 255)},
    {898, 898, QColor(0, 111, 59), QColor(0, 155, 78)},
    {897, 900, kAlertTextColour, QColor(255, 0, 0)},
}};

const StatusLook* LookOf(int status)
{
    return status >= 0 && status < int(kLooks.size()) ? &kLooks[size_t(status)] : nullptr;
}

}  // namespace

DocumentStatusPlace DocumentListPlace(DocumentListKind list)
{
    return list == DocumentListKind::Approval ? DocumentStatusPlace::ApprovalList : DocumentStatusPlace::StartedList;
}

QString DocumentStatusText(int status, DocumentStatusPlace place)
{
    const StatusLook* look = LookOf(status);
    if (!look)
        return {};
    return LoadResText(place == DocumentStatusPlace::ApprovalList ? look->approvalText : look->startedText);
}

QColor DocumentStatusColour(int status, DocumentStatusPlace place)
{
    const StatusLook* look = LookOf(status);
    if (!look)
        return {};
    return place == DocumentStatusPlace::SystemMessages ? look->messageColour : look->listColour;
}
