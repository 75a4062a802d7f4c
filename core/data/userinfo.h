#pragma once
#include "records/accountrecords.h"

#include <QString>
#include <mutex>

// The logged-in account: set when a login succeeds, cleared at logout, read by the
// local stores and the message connection from any thread. Readers get a copy.
class TUserInfo {
public:
    tagLoginParam Get() const
    {
        std::lock_guard lock(mutex_);
        return info_;
    }
    QString UserId() const
    {
        std::lock_guard lock(mutex_);
        return info_.userid;
    }
    // The password is never kept here.
    void Set(tagLoginParam info)
    {
        info.password.clear();
        std::lock_guard lock(mutex_);
        info_ = std::move(info);
    }
    void Clear() { Set(tagLoginParam{}); }

private:
    mutable std::mutex mutex_;
    tagLoginParam info_;
};

inline TUserInfo g_UserInfo;
