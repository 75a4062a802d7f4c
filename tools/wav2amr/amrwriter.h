#pragma once
#include <string>

namespace wav2amr {

class WavReader;

// Encodes every sample of `wav` as AMR-NB 12.2 kbit/s frames of 20 ms (160 samples; the last
// one filled up with silence) into the AMR storage format ("#!AMR\n" and one 32-byte frame per
// 20 ms). The file appears at `outPath` only when it is complete: it is written beside it under
// a temporary name and renamed at the end. Returns the empty text on success, otherwise why not.
std::string EncodeToAmrFile(WavReader& wav, const std::string& outPath);

}  // namespace wav2amr
