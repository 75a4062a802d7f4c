#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

// The sample layout of PCM audio as a device or a WAV file holds it.
struct VoicePcmFormat {
    enum class Sample { UInt8, Int16, Int32, Float };
    int sampleRate = 8000;
    int channels = 1;
    Sample sample = Sample::Int16;

    int BytesPerSample() const { return sample == Sample::UInt8 ? 1 : sample == Sample::Int16 ? 2 : 4; }
    int BytesPerFrame() const { return channels * BytesPerSample(); }
    bool operator==(const VoicePcmFormat&) const = default;
};

// What the recorder writes and the AMR decoder gives: 8000 Hz, mono, 16-bit.
inline constexpr VoicePcmFormat kVoiceFormat{};

// The 48-byte header of a voice WAV file holding `dataBytes` of 8 kHz mono 16-bit samples:
// a 20-byte "fmt " chunk (the 18-byte wave format record and two zero bytes) and the
// "data" chunk header.
QByteArray VoiceWavHeader(quint32 dataBytes);
inline constexpr int kVoiceWavHeaderSize = 48;

// Writes a voice WAV file piece by piece. After every Append the file on disk is a complete
// WAV file of everything appended so far: the samples go to the end and only the two size
// fields are written again, so a long recording costs no more per buffer than a short one.
class TVoiceWavWriter {
public:
    // Creates (or empties) `path` as a WAV file of no samples; false when it cannot be written.
    bool Create(const QString& path);
    // False when the samples or the sizes could not be written.
    bool Append(const char* samples, qsizetype bytes);
    qint64 Total() const { return total_; }
    void Close() { file_.close(); }

private:
    QFile file_;
    qint64 total_ = 0;
};

// The samples of a PCM WAV file and their layout.
struct VoiceWav {
    VoicePcmFormat format;
    QByteArray samples;
};

// Reads a PCM WAV file (8, 16 or 32-bit integer or 32-bit float samples, one or two
// channels; a "fmt " chunk of 16 bytes or more, as ours of 20). Nothing when the file is
// missing, larger than `limit` bytes or no such WAV file. A data chunk longer than the file
// gives the samples the file holds.
std::optional<VoiceWav> ReadVoiceWav(const QString& path, qint64 limit = 64 * 1024 * 1024);
