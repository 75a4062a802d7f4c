#pragma once

// Whether the last text post (HttpPostText) of the calling thread went out whole and no
// complete answer came back: the service may have acted on it, so its outcome is unknown.
// Every transport sets it; false after a post that was answered or never left.
bool LastPostUnanswered();
void SetLastPostUnanswered(bool unanswered);

// The HTTP status of the complete answer to the last text post of the calling thread; 0 when
// none came (no connection, a transfer cut or refused). Tells a service that answered with an
// error (a 5xx or 404 page) from a network that failed. Every transport sets it.
int LastPostStatus();
void SetLastPostStatus(int status);

// Whether the answer to the last text post of the calling thread was refused for passing the
// caller's cap: the service answered, with more than the request may take. Tells an answer too
// large from a network that failed. Every transport sets it.
bool LastPostTooLarge();
void SetLastPostTooLarge(bool tooLarge);
