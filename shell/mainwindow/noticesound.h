#pragma once
#include <functional>

// Plays the notice sound "IDR_WAVE_MSGNOTICE" without waiting for it. The program's player
// is the sound module (a QSoundEffect over the skin resource); tests install one that records.
using NoticeSoundPlayer = std::function<void()>;

// Main thread only; an empty player restores the program's.
void SetNoticeSoundPlayer(NoticeSoundPlayer player);
void PlayNoticeSound();
