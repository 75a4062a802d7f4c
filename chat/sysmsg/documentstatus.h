#pragma once
#include <QColor>
#include <QString>

// A company document's status as text and colour, for every place that shows one: the company's
// two document lists and the system message box. The lists are numbered as their mode: 0 the
// documents the user started ("我发起的"), 1 those given to the user to approve ("我审批的").
enum class DocumentStatusPlace : int {
    StartedList = 0,
    ApprovalList = 1,
    SystemMessages = 2,
};

// The list of mode `mode` (0 or 1; any other mode counts as 0).
DocumentStatusPlace DocumentListPlace(int mode);

// 0 "未提交", 1 "审批中" ("待审批" in the approval list), 2 "通过", 3 "打回"; empty (and an
// invalid colour) for other values.
QString DocumentStatusText(int status, DocumentStatusPlace place = DocumentStatusPlace::SystemMessages);
QColor DocumentStatusColour(int status, DocumentStatusPlace place = DocumentStatusPlace::SystemMessages);
