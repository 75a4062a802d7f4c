#pragma once
#include <QString>

// The service's support account, which greets a user without conversations. Read from
// config.ini, section SETTINGS: SUPPORTUSERID, SUPPORTCARDID and SUPPORTCOMPANY; a missing or
// empty key gives the built-in value.
struct TSupportAccount {
    QString peerId;
    QString cardId;
    QString company;

    static constexpr const char* kDefaultPeerId = "5f0c3a9e-2b71-4d8e-9c46-7a1e0b3d5f28";
    static constexpr const char* kDefaultCardId = "a83d6e14-9f2c-4b07-8e5a-3c1d7f9b2e60";
    static constexpr const char* kDefaultCompany = "蓝苇笺客户服务中心";

    static TSupportAccount Configured();
};
