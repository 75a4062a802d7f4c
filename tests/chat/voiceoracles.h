/*
 * Reads audio files back through outside programs, so that tests can compare what was written with
 * what independent readers see. Three readers reduce a WAV file to a WavFacts; when their program
 * fails they give the default one, which a comparison with the expected facts then reports. The
 * remaining helpers give raw samples or a packet count, and a correlation for signals that are
 * alike but not equal bit for bit. No state is kept between calls.
 */
#pragma once
#include "tests/common/testsupport.h"

#include <QString>
#include <QtEndian>

#include <cmath>
#include <vector>

namespace voicetest {

// What an outside reader makes of a WAV file: rate, channels, bits and sample frames.
struct WavFacts {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    // The default is -1 because 0 is a real answer: a recording just started has no frames yet.
    qint64 frames = -1;
    bool operator==(const WavFacts&) const = default;
};

// GoogleTest prints both sides of a failed EXPECT_EQ through this operator.
inline std::ostream& operator<<(std::ostream& os, const WavFacts& f)
{
    return os << f.rate << " Hz, " << f.channels << " ch, " << f.bits << " bit, " << f.frames << " frames";
}

// Takes one line such as "8000 1 16 1024". The fields must be parted by single blanks, since a
// double blank would add an empty fifth part and give the default facts.
inline WavFacts FactsOf(const QByteArray& line)
{
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() != 4)
        return {};
    return {parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toLongLong()};
}

// Python's wave module.
inline WavFacts PythonWave(const QString& path)
{
    const auto r = testsupport::Run(
        testsupport::Python3(),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, wave\n"
                        "w = wave.open(sys.argv[1])\n"
                        "print(w.getframerate(), w.getnchannels(), 8 * w.getsampwidth(), w.getnframes())"),
         path});
    return r.exitCode == 0 ? FactsOf(r.out) : WavFacts{};
}

// SoX's soxi.
inline WavFacts Soxi(const QString& path)
{
    QByteArray line;
    // The options run in the order FactsOf expects: rate, channels, bits, samples per channel.
    for (const char* option : {"-r", "-c", "-b", "-s"}) {
        const auto r = testsupport::Run(QStringLiteral("soxi"), {QString::fromLatin1(option), path});
        if (r.exitCode != 0)
            return {};
        line += r.out.trimmed() + ' ';
    }
    return FactsOf(line);
}

// FFmpeg: the stream's layout by ffprobe, the frames by decoding everything.
inline WavFacts Ffprobe(const QString& path)
{
    const auto probe = testsupport::Run(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("a:0"),
         QStringLiteral("-show_entries"), QStringLiteral("stream=sample_rate,channels,bits_per_sample"),
         QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), path});
    const QList<QByteArray> v = probe.out.trimmed().split('\n');
    // Exactly three lines are wanted; a file without an audio stream prints fewer.
    if (probe.exitCode != 0 || v.size() != 3)
        return {};
    const auto pcm = testsupport::Run(QStringLiteral("ffmpeg"),
                                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                       QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
    if (pcm.exitCode != 0)
        return {};
    // Two bytes a sample, then one sample a channel: 2048 bytes of mono are 1024 frames. The lower
    // bound of 1 avoids a division by zero when the channel count is not a number.
    return {v[0].toInt(), v[1].toInt(), v[2].toInt(), pcm.out.size() / 2 / std::max(1, v[1].toInt())};
}

// FFmpeg's own decoding of any audio file as 8 kHz mono 16-bit samples.
inline std::vector<qint16> FfmpegSamples(const QString& path)
{
    const auto r =
        testsupport::Run(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                          QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"), QStringLiteral("1"),
                          QStringLiteral("-ar"), QStringLiteral("8000"), QStringLiteral("-")});
    std::vector<qint16> s(size_t(r.out.size() / 2));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = qFromLittleEndian<qint16>(r.out.constData() + 2 * i);
    return s;
}

// The frames FFmpeg's AMR reader finds in a clip (its own frame size table).
inline int FfprobePackets(const QString& path)
{
    const auto r = testsupport::Run(QStringLiteral("ffprobe"),
                                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
                                     QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_packets"),
                                     QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    return r.exitCode == 0 ? r.out.trimmed().toInt() : -1;
}

// The samples of our own voice WAV file (after its 48-byte header).
inline std::vector<qint16> OurSamples(const QString& path)
{
    const QByteArray b = testsupport::ReadFile(path);
    // A file shorter than the header gives no samples; without the clamp the negative length would
    // become a huge size_t.
    std::vector<qint16> s(size_t(std::max<qsizetype>(0, b.size() - 48) / 2));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = qFromLittleEndian<qint16>(b.constData() + 48 + 2 * i);
    return s;
}

// Pearson correlation of two signals over their common length.
inline double Correlation(const std::vector<qint16>& a, const std::vector<qint16>& b)
{
    const size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    // With no common samples the means are NaN, but the second loop does not run either, so the
    // result is 0.
    ma /= double(n);
    mb /= double(n);
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    // A constant signal has no variance, so it gives 0 instead of a division by zero.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

}  // namespace voicetest
