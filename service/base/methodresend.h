#pragma once
#include "core/net/httptransport.h"

#include <QString>

// Whether the transport may send the request of the server method at `methodPath` a second
// time after its connection closed unanswered (see HttpResend). IfUnanswered only for the
// methods that read, and for the writes that set a value to what the request names, so that
// the service ends in the same state however often it receives them; Never for every other
// path, those not known here included: a cut-off request then fails and the user can retry.
HttpResend MethodResend(const QString& methodPath);
