#pragma once
#include <QString>

// A request the service must not take twice went out whole and its answer was cut: it may or
// may not have been done.
constexpr int kResultOutcomeUnknown = -404506;
// The service answered with an HTTP error (a 5xx or 404 page, a redirect) instead of a reply:
// the network worked, the service did not. Its status travels beside the code.
constexpr int kResultServiceStatus = -404507;
// The service's answer is no reply of the method asked: empty, not JSON, or a success without
// the value it must carry.
constexpr int kResultUnreadableAnswer = -404508;

// The user message for a server operation's return code (LastMethodResult); codes the
// table does not know read "操作失败:错误码(<code>)".
QString ErrorCodeText(int code);
// What the user is told when the service answered with an HTTP error of `httpStatus`.
QString ServiceStatusText(int httpStatus);
// What the user is told after a change whose answer was cut (kResultOutcomeUnknown): it may
// or may not have been done; with `listReread`, the window has read its list again to show.
QString UnknownOutcomeText(bool listReread);

// The message for a result code of the card save check.
QString CardCheckText(int code);

// The label of a company discussion group by its group type; "" for other types.
QString DeptScopeText(int groupType);
