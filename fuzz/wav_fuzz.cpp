// Recordings handed to wav2amr. The reader takes only 8 kHz mono 16-bit PCM; anything else is
// refused with a reason, and an accepted file yields exactly the samples its header announces
// or fewer when it is cut short, never more.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/wav2amr/wavreader.h"

namespace {
// The reader takes a path, as the tool does: one file per process.
const std::string& ScratchPath()
{
    static const std::string path = "/tmp/wav_fuzz_" + std::to_string(::getpid()) + ".wav";
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = ScratchPath();
    // Registered after the path exists, so it runs before the path is destroyed.
    static const bool removedAtExit = std::atexit([] { std::remove(ScratchPath().c_str()); }) == 0;
    (void)removedAtExit;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        abort();
    std::fclose(f);

    wav2amr::WavReader wav;
    if (!wav.Open(path).empty())
        return 0;
    std::vector<std::int16_t> frame(160);
    std::uint64_t total = 0;
    for (std::size_t n; (n = wav.Read(frame.data(), frame.size())) > 0;) {
        total += n;
        if (n > frame.size() || total > wav.SampleCount() || total * 2 > size)
            abort();
    }
    return 0;
}
