#pragma once

// Numbers one server call in the log. While it lives, every line its thread writes starts with
// the thread's id and the call's number ("[T4321 #17] "), so that a request and its reply pair
// up when several threads log at once. Calls nest (a re-login inside a call); the inner one
// numbers its own lines and the outer one's come back after it.
class TLogCall {
public:
    TLogCall();
    ~TLogCall();
    TLogCall(const TLogCall&) = delete;
    TLogCall& operator=(const TLogCall&) = delete;

    int Number() const { return number_; }
    // The number of the call this thread is in; 0 outside one.
    static int Current();

private:
    int number_;
    int outer_;
};
