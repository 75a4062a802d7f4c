#include "chat/sysmsg/documentstatus.h"

#include "core/text/restext.h"

#include <array>

namespace {

struct StatusLook {
    int startedText;
    int approvalText;
    QColor listColour;
    QColor messageColour;
};

// By ComdocStatus, kComdocNotSubmitted to kComdocReturned. The system message box keeps its stronger colours of old.
constexpr std::array<StatusLook, 4> kLooks{{
    {895, 895, QColor(255, 128, 0), QColor(255, 128, 0)},
    {896, 899, QColor(69, 154, 247), QColor(0, 0, 255)},
    {898, 898, QColor(28, 180, 114), QColor(0, 155, 78)},
    {897, 900, QColor(220, 56, 55), QColor(255, 0, 0)},
}};

const StatusLook* LookOf(int status)
{
    return status >= 0 && status < int(kLooks.size()) ? &kLooks[size_t(status)] : nullptr;
}

}  // namespace

DocumentStatusPlace DocumentListPlace(int mode)
{
    return mode == 1 ? DocumentStatusPlace::ApprovalList : DocumentStatusPlace::StartedList;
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
