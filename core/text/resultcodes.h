#pragma once
#include <QString>

// A request the service must not take twice went out whole and its answer was cut: it may or
// may not have been done.
constexpr int kResultOutcomeUnknown = -404506;

// The user message for a server operation's return code (LastMethodResult); codes the
// table does not know read "操作失败:错误码(<code>)".
QString ErrorCodeText(int code);
// What the user is told after a change whose answer was cut (kResultOutcomeUnknown): it may
// or may not have been done; with `listReread`, the window has read its list again to show.
QString UnknownOutcomeText(bool listReread);

// The message for a result code of the card save check.
QString CardCheckText(int code);

// The label of a company discussion group by its group type; "" for other types.
QString DeptScopeText(int groupType);
