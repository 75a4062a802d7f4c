// The sound module the program loads on the first notice sound.
#include "core/skin/skinresources.h"

#include <gtest/gtest.h>

#include <QLibrary>
#include <QTest>

namespace {

TEST(SoundModule, LoadsAndPlaysWithoutAnAudioDevice)
{
    QLibrary module(QStringLiteral(TESV_SOUND_MODULE));
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    using PlaySoundEntry = void (*)(const char*);
    auto play = reinterpret_cast<PlaySoundEntry>(module.resolve("TesvPlaySound"));
    ASSERT_NE(play, nullptr);
    InitSkinResources();
    // Twice: the second play reuses the loaded effect. A machine without sound stays silent.
    play("qrc:/skin/IDR_WAVE_MSGNOTICE.wav");
    play("qrc:/skin/IDR_WAVE_MSGNOTICE.wav");
    play("qrc:/skin/no-such-sound.wav");
    QTest::qWait(50);
}

}  // namespace
