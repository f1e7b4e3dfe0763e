// cQelWenvDevice: what every device drawn through GDI shares (a device
// context, the factor that turns points into font heights, palette
// capabilities), and the process-wide font cache through which every font
// of the system is made and released.
#ifndef DROVAN_WDEV_WDEVICE_H
#define DROVAN_WDEV_WDEVICE_H

#include "graphics/device.h"
#include "win32/wintypes.h"

#include <cstdint>

class cQelContainer;

// One entry of the font cache (non-collected heap, newest first).
struct fontCacheEntry {
  std::int32_t height;
  std::int32_t style;
  char *family;
  HFONT font;
  std::int32_t count;
  fontCacheEntry *next;
};

class cQelWenvDevice : public cQelDevice {
public:
  cQelWenvDevice();

  HDC myDCGet() const;
  void myDCSet(HDC hdc);
  void doSetup();
  int hasPalette() const { return myPaletteSize != 0 && myNumReserved < myPaletteSize; }

  // A font of `points` at `factor` pixels per point, shared through the
  // cache; *status is cSuccess or cFailure. Release it with DeleteFont.
  static HFONT GetFont(const char *family, double points, double factor, std::int32_t style,
                       std::int32_t *status);
  static void DeleteFont(HFONT font);
  static fontCacheEntry *addFontEntry(std::int32_t height, std::int32_t style, const char *family,
                                      HFONT font);

  double myFontFactor = 0;
  std::int32_t myPaletteSize = 0;
  std::int32_t myNumColors = 0;
  std::int32_t myNumReserved = 0;
  cQelContainer *myDC = nullptr;
};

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
