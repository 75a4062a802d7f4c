#include "shell/mainwindow/noticesound.h"

#include "core/base/log.h"
#include "core/skin/skinresources.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

using PlaySoundEntry = void (*)(const char* url);

NoticeSoundPlayer& Player()
{
    static NoticeSoundPlayer player;
    return player;
}

// The sound module beside the program, else the installed one; null (logged once) when
// neither loads: the program then stays silent.
PlaySoundEntry SoundModule()
{
    static const PlaySoundEntry entry = []() -> PlaySoundEntry {
        for (const QString& folder : {QCoreApplication::applicationDirPath(), QStringLiteral(TESV_MODULE_DIR)}) {
            QLibrary module(folder + QStringLiteral("/libtesvsound"));
            if (auto play = reinterpret_cast<PlaySoundEntry>(module.resolve("TesvPlaySound")))
                return play;
        }
        WriteLog(QStringLiteral("PlayNoticeSound: no sound module"));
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
