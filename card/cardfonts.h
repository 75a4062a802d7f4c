#pragma once

// Maps the Windows font names that stored cards and chat texts carry to installed fonts:
// "微软雅黑" and "宋体" to Noto Sans CJK SC, "Tahoma" to Noto Sans (DejaVu Sans where Noto
// Sans is missing). Safe to call more than once; call it before the first text is painted.
void InstallCardFontSubstitutes();
