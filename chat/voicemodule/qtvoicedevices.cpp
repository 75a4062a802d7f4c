// The system's default sound input and output through Qt Multimedia, in a module of their own:
// the program loads it when the first clip is recorded or played, so Qt Multimedia and the sound
// server's libraries cost nothing at start-up.
#include "chat/voice/voicedevices.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QMediaDevices>

#include <mutex>

namespace {

// The module's log lines go through this pointer, which the entry function sets; they are dropped
// while it is null.
void (*g_log)(const QString&) = nullptr;

void WriteLog(const QString& line)
{
    if (g_log)
        g_log(line);
}

// A computer without sound stays without it: said once, not at every clip.
void LogNoSoundDevice()
{
    static std::once_flag once;
    std::call_once(once, [] { WriteLog(QStringLiteral("voice: no sound device")); });
}

QAudioFormat ToQt(const VoicePcmFormat& f)
{
    QAudioFormat q;
    q.setSampleRate(f.sampleRate);
    q.setChannelCount(f.channels);
    switch (f.sample) {
    case VoicePcmFormat::Sample::UInt8: q.setSampleFormat(QAudioFormat::UInt8); break;
    case VoicePcmFormat::Sample::Int16: q.setSampleFormat(QAudioFormat::Int16); break;
    case VoicePcmFormat::Sample::Int32: q.setSampleFormat(QAudioFormat::Int32); break;
    case VoicePcmFormat::Sample::Float: q.setSampleFormat(QAudioFormat::Float); break;
    }
    return q;
}

// Refuses a sample type that VoicePcmFormat lacks, and a zero rate or channel count:
// TVoicePcmConverter divides by the channels, and a zero rate would keep its position from
// advancing.
std::optional<VoicePcmFormat> FromQt(const QAudioFormat& q)
{
    VoicePcmFormat f{q.sampleRate(), q.channelCount(), VoicePcmFormat::Sample::Int16};
    switch (q.sampleFormat()) {
    case QAudioFormat::UInt8: f.sample = VoicePcmFormat::Sample::UInt8; break;
    case QAudioFormat::Int16: break;
    case QAudioFormat::Int32: f.sample = VoicePcmFormat::Sample::Int32; break;
    case QAudioFormat::Float: f.sample = VoicePcmFormat::Sample::Float; break;
    default: return std::nullopt;
    }
    if (f.sampleRate <= 0 || f.channels <= 0)
        return std::nullopt;
    return f;
}

// Records in pull mode: the source offers a QIODevice that signals when bytes are ready. Open has
// to succeed before Start, as it chooses the format and makes source_.
class QtVoiceInput final : public IVoiceInput {
public:
    ~QtVoiceInput() override { Stop(); }

    bool Open(VoicePcmFormat& format) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            LogNoSoundDevice();
            return false;
        }
        QAudioFormat wanted = ToQt(kVoiceFormat);
        if (!device.isFormatSupported(wanted))
            wanted = device.preferredFormat();
        // Checked before the source is made, so a preferred format without a match here fails Open
        // and leaves `format` untouched.
        const auto chosen = FromQt(wanted);
        if (!chosen) {
            WriteLog(QStringLiteral("voice: the input device records no format we read"));
            return false;
        }
        format = *chosen;
        source_ = std::make_unique<QAudioSource>(device, wanted);
        return true;
    }

    bool Start(std::function<void(QByteArrayView)> samples) override
    {
        if (!source_)
            return false;
        QIODevice* io = source_->start();
        // A returned QIODevice alone does not prove a start; the source's error is checked too,
        // and the source is stopped in either case.
        if (!io || source_->error() != QAudio::NoError) {
            WriteLog(QStringLiteral("voice: the input device cannot start (%1)").arg(int(source_->error())));
            source_->stop();
            return false;
        }
        // The io object is also the connection's context, so the connection ends with it.
        QObject::connect(io, &QIODevice::readyRead, io, [io, samples = std::move(samples)] {
            const QByteArray piece = io->readAll();
            if (!piece.isEmpty())
                samples(piece);
        });
        io_ = io;
        return true;
    }

    // Disconnecting comes first: a readyRead raised while the source stops would otherwise still
    // reach the callback. io_ belongs to source_, so it is cleared and not deleted.
    void Stop() override
    {
        if (io_)
            QObject::disconnect(io_, nullptr, nullptr, nullptr);
        io_ = nullptr;
        if (source_)
            source_->stop();
    }

private:
    std::unique_ptr<QAudioSource> source_;
    QIODevice* io_ = nullptr;
};

class QtVoiceOutput final : public IVoiceOutput {
public:
    ~QtVoiceOutput() override { Stop(); }

    bool Start(const VoicePcmFormat& format, QByteArray samples, std::function<void()> drained) override
    {
        Stop();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        const QAudioFormat qt = ToQt(format);
        if (device.isNull()) {
            LogNoSoundDevice();
            return false;
        }
        // Playback has no converter: a layout the device does not take fails here.
        if (!device.isFormatSupported(qt)) {
            WriteLog(QStringLiteral("voice: the output device plays no %1 Hz").arg(format.sampleRate));
            return false;
        }
        // QBuffer does not accept new data while open, hence the close. The sink reads from
        // buffer_ as it plays, so the samples are kept in this object.
        buffer_.close();
        buffer_.setData(std::move(samples));
        buffer_.open(QIODevice::ReadOnly);
        sink_ = std::make_unique<QAudioSink>(device, qt);
        // Idle with the whole buffer read is the end of the clip; idle earlier is a late device.
        QObject::connect(sink_.get(), &QAudioSink::stateChanged, sink_.get(),
                         [this, drained = std::move(drained)](QAudio::State state) {
                             if (state == QAudio::IdleState && buffer_.atEnd()) {
                                 // Stop disconnects this lambda, and its captures may go with it,
                                 // so the callback is copied to the stack first. When it runs,
                                 // sink_ is already empty, and nothing of this object is used
                                 // after it.
                                 const auto done = drained;
                                 Stop();
                                 done();
                             }
                         });
        sink_->start(&buffer_);
        // An underrun only means the sink has no more bytes for now, which a very short clip can
        // cause early; it does not count as a failed start.
        if (sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError) {
            WriteLog(QStringLiteral("voice: the output device cannot start (%1)").arg(int(sink_->error())));
            Stop();
            return false;
        }
        return true;
    }

    void Stop() override
    {
        if (!sink_)
            return;
        // sink_ is emptied before stopping, so a nested Stop returns at once. The disconnect keeps
        // the state change caused by stop() from being taken for the clip's end.
        auto sink = std::move(sink_);
        QObject::disconnect(sink.get(), nullptr, nullptr, nullptr);
        sink->stop();
        // The sink may be inside its own signal: it goes when control is back in the loop.
        sink.release()->deleteLater();
    }

private:
    std::unique_ptr<QAudioSink> sink_;
    QBuffer buffer_;
};

class TQtVoiceDevices final : public IVoiceDevices {
public:
    std::unique_ptr<IVoiceInput> NewInput() override { return std::make_unique<QtVoiceInput>(); }
    std::unique_ptr<IVoiceOutput> NewOutput() override { return std::make_unique<QtVoiceOutput>(); }
};

}  // namespace

// The devices for the program's life; `log` (may be null) takes the lines worth a log entry.
extern "C" __attribute__((visibility("default"))) IVoiceDevices* TesvVoiceDevices(void (*log)(const QString&))
{
    g_log = log;
    // Made on the first call and shared by later ones; the caller gets a pointer it does not own.
    static TQtVoiceDevices devices;
    return &devices;
}
