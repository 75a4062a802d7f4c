// Compiled only by the build's own compile checks (CMakeLists.txt beside it), never linked:
// each TESV_MISTAKE is a slip the compiler must refuse; without one, the same uses are right
// and compile.
#include "shell/areas/mainrequest.h"
#include "shell/base/framebase.h"

#include <QStringList>

#if TESV_MISTAKE == 1
// Reads a text request's payload as a list of lines.
const QStringList* Lines(const TFrameRequest& request)
{
    return request.PayloadOf<MainRequest::ShowCardInCollection, QStringList>();
}
#elif TESV_MISTAKE == 2
// Answers a family in a switch that leaves one of its values out.
int Answer(MainRequest kind)
{
    switch (kind) {
    case MainRequest::ShowMakeCard:
    case MainRequest::OpenChat:
    case MainRequest::SendToCards:
    case MainRequest::ShowMyCards:
    case MainRequest::ShowMessagesDot:
    case MainRequest::ClearMessagesDot:
    case MainRequest::ShowGroups:
    case MainRequest::ShowMarket:
    case MainRequest::ShowCards:
    case MainRequest::ShowExchange:
    case MainRequest::ShowExchangeRequests: return 1;
    }
    return 0;
}
#elif TESV_MISTAKE == 3
// Reads a request's payload past the request's own getter, as any type.
const QString* Text(const TFrameRequest& request)
{
    return request.payload_.Get<QString>();
}
#else
const QStringList* Lines(const TFrameRequest& request)
{
    return request.PayloadOf<MainRequest::SendToCards, QStringList>();
}

int Answer(MainRequest kind)
{
    switch (kind) {
    case MainRequest::ShowCardInCollection: return 2;
    case MainRequest::ShowMakeCard:
    case MainRequest::OpenChat:
    case MainRequest::SendToCards:
    case MainRequest::ShowMyCards:
    case MainRequest::ShowMessagesDot:
    case MainRequest::ClearMessagesDot:
    case MainRequest::ShowGroups:
    case MainRequest::ShowMarket:
    case MainRequest::ShowCards:
    case MainRequest::ShowExchange:
    case MainRequest::ShowExchangeRequests: return 1;
    }
    return 0;
}
#endif
