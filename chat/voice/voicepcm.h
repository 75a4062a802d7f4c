#pragma once
#include "chat/voice/voicewav.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// Turns the samples of a device that will not record 8 kHz mono 16-bit into that format:
// channels are averaged, the rate is changed by linear interpolation between neighbouring
// samples. Input comes in pieces of any length; what a piece leaves over (part of a frame, the
// samples the next output lies between) waits for the next one.
class TVoicePcmConverter {
public:
    explicit TVoicePcmConverter(const VoicePcmFormat& from);

    // The 8 kHz mono 16-bit samples (little-endian bytes) that `bytes` completes.
    QByteArray Convert(QByteArrayView bytes);

private:
    float Mono(const char* frame) const;

    VoicePcmFormat from_;
    double step_;
    double position_ = 0;  // of the next output, in input samples from pending_'s first
    std::vector<float> pending_;
    QByteArray partial_;
};
