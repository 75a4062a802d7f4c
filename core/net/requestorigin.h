#pragma once

// Who asked for the requests the calling thread sends, for the pace of the requests that repeat
// a failure (service/base/requestpace.h): what the user started goes at once, what the program
// sends by itself waits its turn.
enum class RequestOrigin {
    User,           // a click behind a wait box, the login window: never held back
    Background,     // work the program started by itself: a repeat of a failure waits its turn
    BackgroundNow,  // a thread that must not wait (the message connection's reader, whose pushes
                    // would wait behind it): a repeat whose turn has not come is not sent
};

// The origin a scope of the calling thread set; without one, User on the main thread (its
// requests are the user's: the program's own work runs on workers) and Background on any other.
RequestOrigin CurrentRequestOrigin();

// Sets the calling thread's origin while it lives; scopes nest.
class TRequestOriginScope {
public:
    explicit TRequestOriginScope(RequestOrigin origin);
    ~TRequestOriginScope();
    TRequestOriginScope(const TRequestOriginScope&) = delete;
    TRequestOriginScope& operator=(const TRequestOriginScope&) = delete;

private:
    friend RequestOrigin CurrentRequestOrigin();
    RequestOrigin origin_;
    const TRequestOriginScope* outer_;
};
