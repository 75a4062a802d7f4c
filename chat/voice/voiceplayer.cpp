/*
 * Holds one output and the window that started it. Play replaces the running clip, and the clip's
 * end is reported by a posted message rather than a direct call. window_ also decides whether an
 * end still counts.
 */
#include "chat/voice/voiceplayer.h"

#include "chat/voice/voicedevices.h"
#include "chat/voice/voicewav.h"
#include "core/base/log.h"
#include "core/winmsg/winmsgids.h"

TVoicePlayer::TVoicePlayer() = default;

TVoicePlayer::~TVoicePlayer() = default;

bool TVoicePlayer::Play(const QString& wavPath, WinId window)
{
    Stop();
    std::optional<VoiceWav> wav = ReadVoiceWav(wavPath);
    if (!wav) {
        WriteLog(QStringLiteral("voice: %1 is no WAV file to play").arg(wavPath));
        return false;
    }
    output_ = VoiceDevices().NewOutput();
    const bool started = output_->Start(wav->format, std::move(wav->samples), [this, window] {
        // Stop has cleared window_, or another window has taken over: such an end is not reported.
        if (window_ != window)
            return;
        window_ = 0;
        PostWinMessage(window, winmsg::voicerec::MM_MCINOTIFY, 1, 0);
    });
    if (!started) {
        output_.reset();
        return false;
    }
    window_ = window;
    return true;
}

void TVoicePlayer::Stop()
{
    window_ = 0;
    if (output_)
        output_->Stop();
    output_.reset();
}

TVoicePlayer& VoicePlayer()
{
    static TVoicePlayer player;
    return player;
}
