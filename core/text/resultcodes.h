#pragma once
#include <QString>

// The user message for a server operation's return code (LastMethodResult); codes the
// table does not know read "操作失败:错误码(<code>)".
QString ErrorCodeText(int code);

// The message for a result code of the card save check.
QString CardCheckText(int code);

// The label of a company discussion group by its group type; "" for other types.
QString DeptScopeText(int groupType);
