#pragma once

// Whether the last text post (HttpPostText) of the calling thread went out whole and no
// complete answer came back: the service may have acted on it, so its outcome is unknown.
// Every transport sets it; false after a post that was answered or never left.
bool LastPostUnanswered();
void SetLastPostUnanswered(bool unanswered);
