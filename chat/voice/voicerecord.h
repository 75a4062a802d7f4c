#pragma once
#include "chat/voice/voicewav.h"
#include "core/winmsg/winmsg.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

class IVoiceInput;
class TVoicePcmConverter;

// What a filled recording buffer message (winmsg::voicerec::WM_VOICE_BUFFER) carries: its own
// copy of the buffer's samples, so a message still queued after the recorder is gone is safe.
// The message's wParam is the serial of the recorder that sent it.
using VoiceBuffer = std::vector<qint16>;

// Records the default sound input as 8 kHz mono 16-bit into a WAV file that is complete after
// every buffer of 1024 samples, and posts each buffer to the notification window. A device that
// will not record that format records its own, converted here. Lives on the main thread.
class TVoiceRecord final {
public:
    static constexpr int kBufferBytes = 2048;

    TVoiceRecord(QString path, WinId window);
    ~TVoiceRecord();
    TVoiceRecord(const TVoiceRecord&) = delete;
    TVoiceRecord& operator=(const TVoiceRecord&) = delete;

    // 1 ready; 0 when there is no input device.
    int Open();
    // 0 when recording has started into a new WAV file; 1 when the device does not start
    // (the file is then untouched) or the file cannot be made.
    int Start();
    // Ends the recording; buffers that arrive afterwards are dropped.
    void Stop();

    qint64 Total() const { return writer_.Total(); }
    // Sent as wParam with every buffer message; unique in the program's run.
    quint64 Serial() const { return serial_; }

private:
    void Take(QByteArrayView samples);
    void Flush();

    QString path_;
    WinId window_;
    quint64 serial_;
    bool stopping_ = false;
    std::unique_ptr<IVoiceInput> input_;
    std::unique_ptr<TVoicePcmConverter> converter_;
    QByteArray filling_;
    TVoiceWavWriter writer_;
};
