#include "core/skin/skinresources.h"

#include <QtGlobal>

#include <mutex>

static void InitSkin()
{
    Q_INIT_RESOURCE(skin);
}

void InitSkinResources()
{
    static std::once_flag once;
    std::call_once(once, InitSkin);
}
