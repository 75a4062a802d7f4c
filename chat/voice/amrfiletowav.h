#pragma once
#include <QString>

// Bytes of one stored AMR-NB frame, its header byte included, by the frame type in bits 3-6
// of that byte: the speech modes 4.75 to 12.2 kbit/s (types 0-7), the comfort-noise frame
// (8) and, with no speech bytes, the types that carry no AMR speech (9-14) and NO_DATA (15).
int AmrFrameSize(unsigned char header);

// Decodes the AMR-NB file `amrPath` ("#!AMR\n" and frames) into the 8 kHz mono 16-bit WAV
// file `wavPath` with the AMR codec bound at start-up, every frame by its own type, 160
// samples each; a truncated last frame ends the clip. Returns the number of decoded frames:
// 0 when the AMR file cannot be read, lacks the magic, holds no whole frame, the codec is not
// loaded or the WAV file cannot be written (an existing WAV file is then left as it was); a
// file of the magic alone gives one frame of silence.
int AmrFileToWav(const QString& amrPath, const QString& wavPath);
