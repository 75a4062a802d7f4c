/*
 * Encodes a WAV's samples into an AMR file block by block, so memory use does not grow with the
 * recording. The frames go to a temporary file that is flushed to disk, closed and only then
 * renamed to the wanted path. Errors travel as text, and any failure after the temporary file
 * exists also removes it.
 */
#include "tools/wav2amr/amrwriter.h"

#include "tools/wav2amr/wavreader.h"

#include <opencore-amrnb/interf_enc.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace wav2amr {
namespace {

constexpr int kFrameSamples = 160;
constexpr int kFrameBytes = 32;               // one MR122 frame, header byte included
constexpr unsigned char kFrameHeader = 0x3C;  // mode 7 (12.2 kbit/s), quality bit set
constexpr char kMagic[] = "#!AMR\n";

struct EncoderExit {
    void operator()(void* state) const { Encoder_Interface_exit(state); }
};

struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string WriteFrames(WavReader& wav, std::FILE* out)
{
    // The 0 turns off discontinuous transmission, so silence is coded in full-size frames too and
    // the length check below holds.
    const std::unique_ptr<void, EncoderExit> encoder(Encoder_Interface_init(0));
    if (!encoder)
        return "the AMR encoder could not be set up";
    // sizeof counts the closing zero byte, which must not reach the file: 6 bytes are written.
    if (std::fwrite(kMagic, 1, sizeof kMagic - 1, out) != sizeof kMagic - 1)
        return std::strerror(errno);
    for (;;) {
        // Cleared on each pass, so a short last block ends in silence: 400 samples make 160, 160
        // and 80 plus 80 zeros, three frames.
        short speech[kFrameSamples] = {};
        const std::size_t got = wav.Read(speech, kFrameSamples);
        // Reached when the length is an exact multiple of 160, or when there are no samples at
        // all; the latter leaves only the magic.
        if (got == 0)
            break;
        unsigned char frame[64];
        const int n = Encoder_Interface_Encode(encoder.get(), MR122, speech, frame, 0);
        if (n != kFrameBytes || frame[0] != kFrameHeader)
            return "the AMR encoder gave an unexpected frame";
        if (std::fwrite(frame, 1, kFrameBytes, out) != kFrameBytes)
            return std::strerror(errno);
        if (got < kFrameSamples)
            break;
    }
    // The data must be on disk before the rename, or a crash could leave an incomplete file under
    // the final name.
    if (std::fflush(out) != 0 || ::fsync(fileno(out)) != 0)
        return std::strerror(errno);
    return {};
}

}  // namespace

std::string EncodeToAmrFile(WavReader& wav, const std::string& outPath)
{
    // The same directory means the same file system, which rename needs to replace the target in
    // one step.
    std::string temp = outPath + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return "cannot create " + outPath + ": " + std::strerror(errno);
    // mkstemp makes the file private (0600), as a recording of the user's voice must stay.
    std::string why;
    {
        // From here the stream owns the descriptor; only when fdopen fails must it be closed by
        // hand. The block's end closes the stream before the rename.
        const std::unique_ptr<std::FILE, FileClose> out(::fdopen(fd, "wb"));
        if (!out) {
            why = std::strerror(errno);
            ::close(fd);
        } else {
            why = WriteFrames(wav, out.get());
        }
    }
    if (why.empty() && std::rename(temp.c_str(), outPath.c_str()) != 0)
        why = std::strerror(errno);
    if (!why.empty()) {
        std::remove(temp.c_str());
        return "cannot write " + outPath + ": " + why;
    }
    return {};
}

}  // namespace wav2amr
