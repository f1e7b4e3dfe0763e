// cQelWenvDevice, what every device drawn through GDI shares, is declared
// in drovan/ports.h, which the compiled libraries use as well; here is the
// process-wide font cache through which every font of the system is made
// and released.
#ifndef DROVAN_WDEV_WDEVICE_H
#define DROVAN_WDEV_WDEVICE_H

#include "drovan/ports.h"
#include "graphics/device.h"
#include "win32/wintypes.h"

#include <cstdint>

// The head of the font cache (for the tests and the exit clean-up).
fontCacheEntry *Qel_wFontCache();
// Deletes every cached font and frees the cache, whatever the counts.
void Qel_wFreeFontCache();

// Makes a font of `height` pixels (negative: character height) for the
// cwTextStyle bits and the portable family, rotated by `angle` degrees.
HFONT Qel_wCreateFont(std::int32_t height, std::int32_t style, const char *family, double angle);
// The Windows face of a portable family ("courier", "times", "helvetica" and
// their Windows names; a leading "@" kept) and its pitch-and-family code;
// false, with no face and code 0, for any other family.
bool Qel_FontFamilyInfo(const char *family, char *face, int faceSize, int *code);

#endif
