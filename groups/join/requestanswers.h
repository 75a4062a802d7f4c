#pragma once
#include "records/grouprecords.h"
#include "records/joinrequestmode.h"

#include <vector>

// Answers to pending join applications and invitations. These call the service and block, so windows run them behind a wait box.

struct tagRequestAnswer {
    bool ok = false;
    int code = 0;  // the service's code, or the default-card lookup's when there was no card
};

// One request. Accepting an invitation enters the group with the user's default card; with no
// default card nothing is sent and the answer fails with the lookup's code.
tagRequestAnswer AnswerRequest(const QString& authid, TJoinRequestMode mode, TJoinAnswer answer);

struct tagBulkAnswer {
    // One entry per request that was sent, in order; the requests after an expired session
    // (-903) are not sent and have no entry.
    std::vector<tagRequestAnswer> answers;
    bool noCard = false;  // accepting invitations without a default card: nothing was sent
    int cardCode = 0;     // the lookup's code when noCard
    bool expired = false;
};

// Every request in order; a mode that is neither sends nothing.
tagBulkAnswer AnswerRequests(const std::vector<tagEnumApplyParam>& requests, TJoinRequestMode mode, TJoinAnswer answer);
