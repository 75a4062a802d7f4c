#include "shell/mainwindow/noticesound.h"

#include "core/skin/skinresources.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QUrl>

namespace {

NoticeSoundPlayer& Player()
{
    static NoticeSoundPlayer player;
    return player;
}

// One effect for the program's life: loading the sound again for every notice would delay it.
void PlayResource()
{
    static QSoundEffect* effect = nullptr;
    if (!effect) {
        InitSkinResources();
        effect = new QSoundEffect(QCoreApplication::instance());
        effect->setSource(QUrl(QStringLiteral("qrc:/skin/IDR_WAVE_MSGNOTICE.wav")));
    }
    effect->play();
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
