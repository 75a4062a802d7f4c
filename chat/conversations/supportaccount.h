#pragma once
#include <QString>

// The service's support account, which greets a user without conversations, as the settings
// name it (TSettings::SupportUserId and the two beside it; each has a built-in value).
struct TSupportAccount {
    QString peerId;
    QString cardId;
    QString company;

    static TSupportAccount Configured();
};
