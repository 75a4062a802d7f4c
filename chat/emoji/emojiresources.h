#pragma once

// Registers the chat's built-in resources: the emoji dictionary (":/data/emoji.xml") and the
// emoji pictures of the skin (":/skin/IDP_PNG_EMOTIONPNG1.png" ... and the tab pictures). The
// resource objects sit in a static library, so they are linked and registered only through
// this call. Idempotent and thread-safe.
void InitEmojiResources();
