#pragma once
#include "core/winmsg/winmsg.h"

#include <QString>

#include <memory>

class IVoiceOutput;

// Plays voice WAV files on the default sound output, one at a time for the whole program: the
// recording dialog and the chat boxes share it. When a clip has been played to its end,
// winmsg::voicerec::MM_MCINOTIFY with wParam 1 ("ended normally") is posted to the window
// that started it. Main thread only.
class TVoicePlayer final {
public:
    TVoicePlayer();
    ~TVoicePlayer();

    // Stops what plays and plays `wavPath`. False when the file is no WAV file we can play or
    // no output device plays it; nothing plays then.
    bool Play(const QString& wavPath, WinId window);
    // Silences the clip without a notice.
    void Stop();
    // The window whose clip plays now, 0 when nothing plays.
    WinId PlayingFor() const { return window_; }

private:
    std::unique_ptr<IVoiceOutput> output_;
    WinId window_ = 0;
};

// The program's one player.
TVoicePlayer& VoicePlayer();
