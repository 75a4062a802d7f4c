#pragma once
#include <QString>

// A request the service must not take twice went out whole and its answer was cut: it may or
// may not have been done.
constexpr int kResultOutcomeUnknown = -404506;
// The service answered with an HTTP error (a 5xx or 404 page, a redirect) instead of a reply:
// the network worked, the service did not. Its status travels beside the code.
constexpr int kResultServiceStatus = -404507;
// A code of its own for each HTTP status the service answered with in place of a reply
// (ServiceStatusCode), so that the status reaches whoever words the failure with the code alone.
int ServiceStatusCode(int httpStatus);
// The HTTP status a ServiceStatusCode carries; 0 for every other code.
int ServiceStatusOf(int code);
// The service's answer is no reply of the method asked: empty, not JSON, or a success without
// the value it must carry.
constexpr int kResultUnreadableAnswer = -404508;
// A create that the service answered as done without the id of what it made: something was
// made, but what is not known.
constexpr int kResultMadeWithoutId = -404509;
// The service's answer was larger than the request may take (its reply cap), and was refused
// unread: the network worked, and asking again brings the same answer.
constexpr int kResultAnswerTooLarge = -404510;

// True when the service itself answered a request with `code`: false for a request that got no
// reply, an unreadable or too large one or an HTTP error page, and for -903, which says the session was not
// taken and nothing was looked at.
bool ServiceAnswered(int code);

// True after a change that may have been done, or was done without saying what it made: the
// window reads again what the change touches before the user may try it again.
bool IsOutcomeUnknown(int code);

// The user message for a server operation's return code (LastMethodResult); codes the
// table does not know read "操作失败:错误码(<code>)", a ServiceStatusCode ServiceStatusText.
QString ErrorCodeText(int code);
// What the user is told when the service answered with an HTTP error of `httpStatus`.
QString ServiceStatusText(int httpStatus);
// What the user is told after a change whose outcome is unknown (IsOutcomeUnknown), for the
// cause that `code` names (by default an answer that was cut); with `listReread`, the window
// has read its list again to show.
QString UnknownOutcomeText(bool listReread, int code = kResultOutcomeUnknown);

// The message for a result code of the card save check.
QString CardCheckText(int code);

// The label of a company discussion group by its group type; "" for other types.
QString DeptScopeText(int groupType);
