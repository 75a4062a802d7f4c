#pragma once
#include "chat/voice/voicedevices.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

namespace voicetest {

// Sound devices for machines without any: the test feeds the input and ends the output.
// Installed for the life of the object.
class FakeVoiceDevices final : public IVoiceDevices {
public:
    bool haveInput = true;
    bool inputStarts = true;
    VoicePcmFormat inputFormat;  // what the "device" records
    bool haveOutput = true;

    // The input that records now (null when none).
    std::function<void(QByteArrayView)> feed;
    int inputsOpened = 0;
    int inputsStopped = 0;

    // The output that plays now.
    std::function<void()> drain;
    VoicePcmFormat played;
    QByteArray playedSamples;
    int outputsStopped = 0;

    FakeVoiceDevices() { SetVoiceDevices(this); }
    ~FakeVoiceDevices() override { SetVoiceDevices(nullptr); }
    FakeVoiceDevices(const FakeVoiceDevices&) = delete;
    FakeVoiceDevices& operator=(const FakeVoiceDevices&) = delete;

    // Feeds `samples` (8 kHz mono 16-bit when the input format is left alone).
    void Feed(const std::vector<qint16>& samples)
    {
        if (feed)
            feed(QByteArrayView(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * 2)));
    }

    std::unique_ptr<IVoiceInput> NewInput() override { return std::make_unique<Input>(*this); }
    std::unique_ptr<IVoiceOutput> NewOutput() override { return std::make_unique<Output>(*this); }

private:
    struct Input final : IVoiceInput {
        FakeVoiceDevices& d;
        explicit Input(FakeVoiceDevices& devices) : d(devices) {}
        bool Open(VoicePcmFormat& format) override
        {
            if (!d.haveInput)
                return false;
            ++d.inputsOpened;
            format = d.inputFormat;
            return true;
        }
        bool Start(std::function<void(QByteArrayView)> samples) override
        {
            if (!d.inputStarts)
                return false;
            d.feed = std::move(samples);
            return true;
        }
        void Stop() override
        {
            if (d.feed)
                ++d.inputsStopped;
            d.feed = nullptr;
        }
    };
    struct Output final : IVoiceOutput {
        FakeVoiceDevices& d;
        explicit Output(FakeVoiceDevices& devices) : d(devices) {}
        bool Start(const VoicePcmFormat& format, QByteArray samples, std::function<void()> drained) override
        {
            if (!d.haveOutput)
                return false;
            d.played = format;
            d.playedSamples = std::move(samples);
            d.drain = std::move(drained);
            return true;
        }
        void Stop() override
        {
            if (d.drain)
                ++d.outputsStopped;
            d.drain = nullptr;
        }
    };
};

}  // namespace voicetest
