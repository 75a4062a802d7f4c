/*
 * Resamples in two stages joined by pending_: whole frames become mono floats on the 16-bit scale,
 * then outputs are interpolated at position_, which advances by step_. Leftover bytes, samples and
 * the fraction of position_ carry over, so a cut between pieces causes no jump in the sound.
 */
#include "chat/voice/voicepcm.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

TVoicePcmConverter::TVoicePcmConverter(const VoicePcmFormat& from)
    : from_(from), step_(double(from.sampleRate) / kVoiceFormat.sampleRate)
{}

float TVoicePcmConverter::Mono(const char* frame) const
{
    float sum = 0;
    for (int c = 0; c < from_.channels; ++c) {
        const char* p = frame + c * from_.BytesPerSample();
        switch (from_.sample) {
        // Unsigned 8-bit silence is 128: 128 gives 0, 255 gives 32512.
        case VoicePcmFormat::Sample::UInt8: sum += (static_cast<unsigned char>(*p) - 128) * 256.0f; break;
        case VoicePcmFormat::Sample::Int16: sum += qFromLittleEndian<qint16>(p); break;
        case VoicePcmFormat::Sample::Int32: sum += qFromLittleEndian<qint32>(p) / 65536.0f; break;
        case VoicePcmFormat::Sample::Float: sum += qFromLittleEndian<float>(p) * 32767.0f; break;
        }
    }
    return sum / from_.channels;
}

QByteArray TVoicePcmConverter::Convert(QByteArrayView bytes)
{
    partial_.append(bytes.data(), bytes.size());
    const int frame = from_.BytesPerFrame();
    const qsizetype whole = partial_.size() / frame;
    for (qsizetype i = 0; i < whole; ++i)
        pending_.push_back(Mono(partial_.constData() + i * frame));
    partial_.remove(0, whole * frame);

    QByteArray out;
    // An output needs a sample on either side, so the last one waits even when position_ falls
    // exactly on it.
    while (position_ + 1 < double(pending_.size())) {
        const auto i = static_cast<size_t>(position_);
        const double frac = position_ - double(i);
        const double value = pending_[i] * (1 - frac) + pending_[i + 1] * frac;
        const auto sample = static_cast<qint16>(std::clamp(std::lround(value), -32768L, 32767L));
        char le[2];
        qToLittleEndian(sample, le);
        out.append(le, 2);
        position_ += step_;
    }
    // position_ can pass the end: 10 samples at 48 kHz give outputs at 0 and 6, leave position_ at
    // 12, drop all 10 and start 2 samples into the next piece.
    const auto used = std::min(static_cast<size_t>(position_), pending_.size());
    pending_.erase(pending_.begin(), pending_.begin() + used);
    position_ -= double(used);
    return out;
}
