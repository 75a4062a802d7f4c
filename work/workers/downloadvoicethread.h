#pragma once
#include "core/winmsg/winmsgids.h"
#include "core/winmsg/workerthread.h"
#include "work/workers/loadgeneration.h"

#include <QString>

#include <functional>

// What the chat box gets when a voice message of its history has arrived (message
// kVoiceDownloadedMsg, this record as payload): it puts the voice icon, which plays
// `amrPath`, and the length text "%2d″" of `seconds` in place of the placeholder.
struct tagDownloadedVoice {
    QString resid;
    int position = 0;
    int length = 0;
    int seconds = 0;
    QString amrPath;  // chatvoice/<id>.amr; the playable chatvoice/<id>.wav beside it
};

// Converts an AMR-NB file to a WAV file (the chat's player needs WAV); the frame count, 0 on
// failure. The chat installs its converter at start-up; without one no WAV is made.
using AmrToWavConverter = std::function<int(const QString& amrPath, const QString& wavPath)>;
void SetAmrToWavConverter(AmrToWavConverter converter);

// Downloads one voice message (start it with StartDownload) into g_DataFolder + "chatvoice/"
// under the file name of its resource id, makes its WAV, records the path in the attachment
// table and tells the chat box unless its history was reloaded meanwhile. A failed download
// stores nothing and leaves any earlier file intact.
class TDownloadVoiceThread final : public WorkerThread {
public:
    TDownloadVoiceThread(WinId chatBox, QString resid, int position, int length, int seconds, LoadTicket ticket = {});

protected:
    void Execute() override;

private:
    WinId chatBox_;
    QString resid_;
    int position_;
    int length_;
    int seconds_;
    LoadTicket ticket_;
};
