#pragma once
#include <functional>

// How a font update ended.
enum class FontUpdateResult {
    Done,
    NoConfiguration,  // no font server known and none could be asked for: nothing was fetched
    NoFontFolder,     // the font folder could not be made: the run stopped there
};

// Called after each missing font with its 1-based position and the number of missing fonts.
using FontUpdateProgress = std::function<void(int position, int count)>;

// Brings the card designer's fonts up to date with the font server: registers the fonts
// already downloaded, adds the server's fonts to the font table, downloads every known font
// this computer lacks into the font folder and refreshes g_InstalledFonts. The font server is
// the configuration's fonturl; the configuration is asked for (and kept) when none is kept
// yet. Main thread only; never throws.
FontUpdateResult UpdateServerFonts(const FontUpdateProgress& progress);
