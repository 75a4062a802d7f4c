#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace wav2amr {

// The samples of a RIFF WAVE file that holds exactly what the AMR-NB encoder takes:
// 8000 Hz, one channel, 16-bit little-endian PCM. Every other file is refused with a reason.
class WavReader {
public:
    // Reads the header chunks and stops at the first sample. Returns the empty text on
    // success, otherwise why the file is refused.
    std::string Open(const std::string& path);

    // Up to `count` samples into `out`; fewer only at the end of the data.
    std::size_t Read(std::int16_t* out, std::size_t count);

    std::uint64_t SampleCount() const { return sampleCount_; }

private:
    std::string ReadFormat(std::uint32_t size);
    std::string CheckFormat() const;

    std::ifstream in_;
    std::uint64_t fileSize_ = 0;
    std::uint64_t sampleCount_ = 0;
    std::uint64_t remaining_ = 0;
    bool haveFormat_ = false;
    std::uint16_t formatTag_ = 0;
    std::uint16_t channels_ = 0;
    std::uint32_t sampleRate_ = 0;
    std::uint16_t blockAlign_ = 0;
    std::uint16_t bitsPerSample_ = 0;
    bool pcmSubformat_ = false;
};

}  // namespace wav2amr
