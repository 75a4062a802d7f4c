#include "shell/mainwindow/noticesound.h"

#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/skin/skinresources.h"

#include <QLibrary>

namespace {

using PlaySoundEntry = void (*)(const char* url);

NoticeSoundPlayer& Player()
{
    static NoticeSoundPlayer player;
    return player;
}

// The sound module of the program's module folder; null (logged once) when it does not load:
// the program then stays silent.
PlaySoundEntry SoundModule()
{
    static const PlaySoundEntry entry = []() -> PlaySoundEntry {
        QLibrary module(ProgramModuleFolder() + QStringLiteral("libtesvsound"));
        if (auto play = reinterpret_cast<PlaySoundEntry>(module.resolve("TesvPlaySound")))
            return play;
        WriteLog(QStringLiteral("PlayNoticeSound: no sound module: ") + module.errorString());
        return nullptr;
    }();
    return entry;
}

void PlayResource()
{
    InitSkinResources();
    if (PlaySoundEntry play = SoundModule())
        play("qrc:/skin/IDR_WAVE_MSGNOTICE.wav");
}

}  // namespace

void SetNoticeSoundPlayer(NoticeSoundPlayer player)
{
    Player() = std::move(player);
}

void PlayNoticeSound()
{
    if (Player())
        Player()();
    else
        PlayResource();
}
