#include "chat/voice/voicerecord.h"

#include "chat/voice/voicedevices.h"
#include "chat/voice/voicepcm.h"
#include "core/base/log.h"
#include "core/winmsg/winmsgids.h"

#include <QtEndian>

#include <atomic>

namespace {

std::atomic<quint64> g_serial{0};

}  // namespace

TVoiceRecord::TVoiceRecord(QString path, WinId window) : path_(std::move(path)), window_(window), serial_(++g_serial)
{}

TVoiceRecord::~TVoiceRecord()
{
    Stop();
}

int TVoiceRecord::Open()
{
    Stop();
    input_ = VoiceDevices().NewInput();
    VoicePcmFormat format;
    if (!input_->Open(format)) {
        input_.reset();
        return 0;
    }
    converter_ = format == kVoiceFormat ? nullptr : std::make_unique<TVoicePcmConverter>(format);
    filling_.clear();
    stopping_ = false;
    return 1;
}

int TVoiceRecord::Start()
{
    if (!input_ || stopping_)
        return 1;
    if (!input_->Start([this](QByteArrayView samples) { Take(samples); }))
        return 1;
    // Made only now: a device that does not start leaves an earlier recording as it was.
    // Samples arrive from the event loop, so none comes before the file is there.
    if (!writer_.Create(path_)) {
        WriteLog(QStringLiteral("voice: cannot write %1").arg(path_));
        Stop();
        return 1;
    }
    return 0;
}

void TVoiceRecord::Stop()
{
    stopping_ = true;
    if (input_)
        input_->Stop();
    input_.reset();
    writer_.Close();
}

void TVoiceRecord::Take(QByteArrayView samples)
{
    if (stopping_)
        return;
    if (converter_)
        filling_.append(converter_->Convert(samples));
    else
        filling_.append(samples.data(), samples.size());
    while (!stopping_ && filling_.size() >= kBufferBytes)
        Flush();
}

void TVoiceRecord::Flush()
{
    const char* bytes = filling_.constData();
    VoiceBuffer buffer(kBufferBytes / 2);
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = qFromLittleEndian<qint16>(bytes + 2 * i);
    PostWinMessage(window_, winmsg::voicerec::WM_VOICE_BUFFER, qintptr(serial_), 0, WinPayload::Of(std::move(buffer)));
    const bool written = writer_.Append(bytes, kBufferBytes);
    filling_.remove(0, kBufferBytes);
    if (!written) {
        WriteLog(QStringLiteral("voice: cannot write %1; recording stopped").arg(path_));
        // Called from the input's own delivery: it is silenced now and freed by Stop.
        stopping_ = true;
        input_->Stop();
    }
}
