/*
 * Walks the chunks of a RIFF file up to its data chunk, then hands out the samples in blocks. Open
 * must succeed before Read: it checks the format, counts the samples and leaves the stream at the
 * first one. Declared sizes are compared with the real file size before they are used, so a
 * cut-off recording is refused instead of being read short.
 */
#include "tools/wav2amr/wavreader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace wav2amr {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// The tail of every WAVEFORMATEXTENSIBLE sub-format GUID; its first two bytes are the format tag.
constexpr std::array<unsigned char, 14> kGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                     0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Putting the bytes together by hand gives the same result on any host byte order.
std::uint16_t Le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t Le32(const unsigned char* p)
{
    // Each byte is widened before the shift, as a top byte of 128 or more would overflow a signed
    // int. The bytes 40 1F 00 00 give 0x1F40 = 8000.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
        | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

std::string WavReader::Open(const std::string& path)
{
    // Opening at the end lets tellg() give the file's size.
    in_.open(path, std::ios::binary | std::ios::ate);
    if (!in_)
        return "cannot be read";
    fileSize_ = static_cast<std::uint64_t>(in_.tellg());
    in_.seekg(0);

    unsigned char riff[12];
    if (!in_.read(reinterpret_cast<char*>(riff), sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0
        || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return "is not a WAV file";

    // `pos` is the offset of the next unread header or body. With 64 bits, adding a 32-bit chunk
    // size cannot wrap around and slip past the size checks.
    std::uint64_t pos = sizeof riff;
    for (;;) {
        unsigned char head[8];
        if (!in_.read(reinterpret_cast<char*>(head), sizeof head))
            return haveFormat_ ? "is truncated: it has no data chunk" : "is truncated: it has no format chunk";
        pos += sizeof head;
        const std::uint32_t size = Le32(head + 4);
        if (pos + size > fileSize_)
            return "is truncated";
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (std::string why = ReadFormat(size); !why.empty())
                return why;
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat_)
                return "has its data before its format chunk";
            // This must come before the division below: it guarantees a block align of 2, where an
            // unchecked header could hold 0.
            if (std::string why = CheckFormat(); !why.empty())
                return why;
            if (size % blockAlign_ != 0)
                return "is truncated: its data ends inside a sample";
            // The stream now stands at the first sample. 32000 bytes give 16000 samples, two
            // seconds.
            sampleCount_ = remaining_ = size / blockAlign_;
            return {};
        }
        // Chunks are padded to an even size.
        const std::uint64_t next = pos + size + (size & 1u);
        if (next > fileSize_)
            return "is truncated";
        // The seek is absolute, so it does not matter how much of the chunk was read.
        in_.seekg(static_cast<std::streamoff>(next));
        pos = next;
    }
}

std::string WavReader::ReadFormat(std::uint32_t size)
{
    if (size < 16)
        return "has a damaged format chunk";
    // Reads at most the 40 bytes of the extensible layout. A plain chunk has only 16 or 18, and
    // the zeros stand in for the rest.
    unsigned char f[40] = {};
    const std::uint32_t take = size < sizeof f ? size : sizeof f;
    if (!in_.read(reinterpret_cast<char*>(f), take))
        return "is truncated";
    formatTag_ = Le16(f);
    channels_ = Le16(f + 2);
    sampleRate_ = Le32(f + 4);
    blockAlign_ = Le16(f + 12);
    bitsPerSample_ = Le16(f + 14);
    // An extensible header names its real format in the sub-format GUID at byte 24: two bytes of
    // tag, then the fixed tail up to byte 40. All 40 bytes must be there, and the extension must
    // claim at least 22.
    pcmSubformat_ = take >= 40 && Le16(f + 16) >= 22 && Le16(f + 24) == kFormatPcm
        && std::memcmp(f + 26, kGuidTail.data(), kGuidTail.size()) == 0;
    haveFormat_ = true;
    in_.seekg(static_cast<std::streamoff>(size - take + (size & 1u)), std::ios::cur);
    return {};
}

// Reports the first mismatch only. It runs when the data chunk is found, after the fields have
// been filled in.
std::string WavReader::CheckFormat() const
{
    const bool pcm = formatTag_ == kFormatPcm || (formatTag_ == kFormatExtensible && pcmSubformat_);
    if (!pcm)
        return "is not PCM (format tag " + std::to_string(formatTag_) + ")";
    if (channels_ != 1)
        return "has " + std::to_string(channels_) + " channels; only mono is accepted";
    if (sampleRate_ != 8000)
        return "is sampled at " + std::to_string(sampleRate_) + " Hz; only 8000 Hz is accepted";
    if (bitsPerSample_ != 16)
        return "has " + std::to_string(bitsPerSample_) + "-bit samples; only 16-bit is accepted";
    if (blockAlign_ != 2)
        return "has a block align of " + std::to_string(blockAlign_) + " bytes; 16-bit mono needs 2";
    return {};
}

std::size_t WavReader::Read(std::int16_t* out, std::size_t count)
{
    // Stops at the end of the data chunk, so chunks that follow it are never taken for sound.
    if (count > remaining_)
        count = static_cast<std::size_t>(remaining_);
    // Holds 160 samples; a larger request is served in several rounds.
    unsigned char buf[2 * 160];
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = std::min<std::size_t>(count - done, sizeof buf / 2);
        // A failed read drops its whole piece, and only the samples converted before it are
        // counted.
        if (!in_.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(2 * n)))
            break;
        for (std::size_t i = 0; i < n; ++i)
            out[done + i] = static_cast<std::int16_t>(Le16(buf + 2 * i));
        done += n;
    }
    remaining_ -= done;
    return done;
}

}  // namespace wav2amr
