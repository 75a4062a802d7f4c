// The sound module the program loads on the first notice sound.
#include "core/skin/skinresources.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QLibrary>
#include <QTest>

namespace {

TEST(SoundModule, LoadsAndPlaysWithoutAnAudioDevice)
{
    QLibrary module(testsupport::BinaryPath(QStringLiteral(TESV_SOUND_MODULE)));
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    using PlaySoundEntry = void (*)(const char*);
    auto play = reinterpret_cast<PlaySoundEntry>(module.resolve("TesvPlaySound"));
    ASSERT_NE(play, nullptr);
    InitSkinResources();
    // Twice: the second play reuses the loaded effect. A machine without sound stays silent.
    play("qrc:/skin/IDR_WAVE_MSGNOTICE.wav");
    play("qrc:/skin/IDR_WAVE_MSGNOTICE.wav");
    play("qrc:/skin/no-such-sound.wav");
    // The effects load on Qt's own thread. Each ends loaded or failed, and none is still
    // loading when the test ends: one that is would be cut off by the exit half-made.
    // The module does not link this test to Qt Multimedia, so the effects are read by name.
    const auto loaded = [] {
        QList<int> status;
        for (QObject* child : QCoreApplication::instance()->children()) {
            if (qstrcmp(child->metaObject()->className(), "QSoundEffect") == 0)
                status << child->property("status").toInt();
        }
        return status;
    };
    constexpr int kReady = 2, kError = 3;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<int> status = loaded();
            return status.size() == 2 && std::ranges::all_of(status, [](int s) { return s >= kReady; });
        },
        30000))
        << "still loading";
    EXPECT_EQ(loaded().count(kReady), 1) << "the skin's sound loads";
    EXPECT_EQ(loaded().count(kError), 1) << "a missing sound fails without a hang";
}

}  // namespace
