#pragma once
#include <QByteArray>
#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <vector>

namespace wavtest {

struct WavShape {
    quint16 formatTag = 1;
    quint16 channels = 1;
    quint32 rate = 8000;
    quint16 bits = 16;
    quint16 blockAlign = 0;  // 0: channels x bits / 8, as it should be
};

inline void PutLe16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

inline void PutLe32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// A two-tone test signal (440 Hz and 1 kHz), as loud as ordinary speech.
inline std::vector<qint16> Tone(int samples, int rate = 8000)
{
    std::vector<qint16> s(samples);
    const double pi = std::acos(-1.0);
    for (int i = 0; i < samples; ++i)
        s[i] =
            static_cast<qint16>(6000 * std::sin(2 * pi * 440 * i / rate) + 4000 * std::sin(2 * pi * 1000 * i / rate));
    return s;
}

// A canonical RIFF WAVE file of `shape` whose data chunk holds `data`.
inline QByteArray WavFile(const QByteArray& data, const WavShape& shape = {})
{
    QByteArray b("RIFF");
    PutLe32(b, 4 + 8 + 16 + 8 + data.size());
    b.append("WAVEfmt ");
    PutLe32(b, 16);
    PutLe16(b, shape.formatTag);
    PutLe16(b, shape.channels);
    PutLe32(b, shape.rate);
    const quint16 block = shape.blockAlign ? shape.blockAlign : shape.channels * shape.bits / 8;
    PutLe32(b, shape.rate * block);
    PutLe16(b, block);
    PutLe16(b, shape.bits);
    b.append("data");
    PutLe32(b, data.size());
    return b + data;
}

inline QByteArray Pcm16(const std::vector<qint16>& samples)
{
    QByteArray b;
    for (qint16 v : samples)
        PutLe16(b, static_cast<quint16>(v));
    return b;
}

}  // namespace wavtest
