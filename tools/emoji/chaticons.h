#pragma once
#include <QString>

// Draws the chat view's icons into `folder` (ends in '/'): picture and voice-clip placeholders,
// the voice clip states, the sending spinner and the sent / failed marks. False when a file
// cannot be written.
bool WriteChatIcons(const QString& folder);
