#pragma once

// Maps the Windows font names that stored cards and chat texts carry to installed fonts:
// "微软雅黑" and "宋体" to Noto Sans CJK SC, "Tahoma" to Noto Sans (DejaVu Sans where Noto
// Sans is missing). Where the locale has no Han forms of its own, Chinese text in Tahoma and
// in the application's font falls back to Noto Sans CJK SC too. Safe to call more than once;
// call it once the application exists and before the first text is painted.
void InstallCardFontSubstitutes();
