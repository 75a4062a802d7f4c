#pragma once
#include <QColor>
#include <QString>

// The company's two document lists: the documents the user started ("我发起的") and those given
// to the user to approve ("我审批的").
enum class DocumentListKind { Started, Approval };

// A company document's status as text and colour, for every place that shows one: the company's
// two document lists and the system message box.
enum class DocumentStatusPlace { StartedList, ApprovalList, SystemMessages };

DocumentStatusPlace DocumentListPlace(DocumentListKind list);

// 0 "未提交", 1 "审批中" ("待审批" in the approval list), 2 "通过", 3 "打回"; empty (and an
// invalid colour) for other values.
QString DocumentStatusText(int status, DocumentStatusPlace place = DocumentStatusPlace::SystemMessages);
QColor DocumentStatusColour(int status, DocumentStatusPlace place = DocumentStatusPlace::SystemMessages);
