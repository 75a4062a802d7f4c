// wav2amr INPUT.wav OUTPUT.amr
// Converts a recorded voice message (8000 Hz mono 16-bit PCM WAV) to AMR-NB 12.2 kbit/s in the
// AMR storage format. Exit status: 0 done, 1 input refused, 2 wrong arguments, 3 output failed.
// Outside data: none
#include "tools/wav2amr/amrwriter.h"
#include "tools/wav2amr/wavreader.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: wav2amr INPUT.wav OUTPUT.amr\n");
        return 2;
    }
    wav2amr::WavReader wav;
    if (const std::string why = wav.Open(argv[1]); !why.empty()) {
        std::fprintf(stderr, "wav2amr: %s %s\n", argv[1], why.c_str());
        return 1;
    }
    if (const std::string why = wav2amr::EncodeToAmrFile(wav, argv[2]); !why.empty()) {
        std::fprintf(stderr, "wav2amr: %s\n", why.c_str());
        return 3;
    }
    return 0;
}
