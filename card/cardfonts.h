#pragma once

// Maps the card fonts that stored cards name ("微软雅黑", "宋体") to Noto Sans CJK SC.
// Safe to call more than once; call it before the first card is painted.
void InstallCardFontSubstitutes();
