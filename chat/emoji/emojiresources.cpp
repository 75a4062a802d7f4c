/*
 * Registers two resource sets under one once-flag; concurrent callers wait.
 */
#include "chat/emoji/emojiresources.h"

#include <QtGlobal>

#include <mutex>

// At global scope because Q_INIT_RESOURCE cannot be used inside a namespace.
static void InitEmoji()
{
    Q_INIT_RESOURCE(emoji);
    Q_INIT_RESOURCE(emojiart);
}

void InitEmojiResources()
{
    static std::once_flag once;
    std::call_once(once, InitEmoji);
}
