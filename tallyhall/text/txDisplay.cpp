// txWindowDisplay: a window answers from its own font and surface and the
// application's tables.
#include "text/txDisplay.h"

#include <cstring>

#include "base/tallyhall.h"
#include "drovan/arrays.h"
#include "drovan/files.h"
#include "drovan/ports.h"
#include "drovan/values.h"
#include "drovan/windows.h"
#include "system/MediaLaunch.h"

// Answers the layout's questions about font, surface, thumbnails and media types for a real
// window. Font and surface calls go on to myWindow, which must not be null, while the thumbnail
// and media answers come from application-wide tables that may be absent. fontSet changes the
// window's own font, so measures taken afterwards depend on it.
const char *txWindowDisplay::fontFamily() { return myWindow->fontFamily(); }
double txWindowDisplay::fontSize() { return myWindow->fontSize(); }
std::int32_t txWindowDisplay::fontStyle() { return myWindow->fontStyle(); }
void txWindowDisplay::fontSet(const char *family, double size, std::int32_t style) {
  myWindow->fontSet(family, size, style);
}
double txWindowDisplay::fontAscent() { return myWindow->fontAscent(); }
double txWindowDisplay::fontDescent() { return myWindow->fontDescent(); }
double txWindowDisplay::fontLeading() { return myWindow->fontLeading(); }
double txWindowDisplay::stringWidth(const char *text, std::int32_t first, std::int32_t count) {
  return myWindow->stringWidth(text, first, count);
}
double txWindowDisplay::width() { return myWindow->width(); }
bool txWindowDisplay::isScreen() { return !myWindow->isPrinter(); }
bool txWindowDisplay::inInches() { return myWindow->coordUnits() == 1; }
double txWindowDisplay::pixelWidth() { return myWindow->xCoordUnit(0); }
double txWindowDisplay::pixelHeight() { return myWindow->yCoordUnit(0); }

// The result is 1.0 when a device is missing or the screen has no positive resolution, which also
// prevents a division by zero. With 600 and 96 pixels per inch it is 6.25.
double txWindowDisplay::printerToScreen() {
  auto *printer = static_cast<cQelDevice *>(gQel->Printer);
  auto *screen = static_cast<cQelDevice *>(gQel->Screen);
  if (!printer || !screen || screen->XInchesToPixels() <= 0)
    return 1.0;
  return printer->XInchesToPixels() / screen->XInchesToPixels();
}

// An empty dictionary still counts. The markup reader uses this to tell a name missing from the
// dictionary, which gets no key, from having no dictionary, where the text becomes a record jump.
bool txWindowDisplay::hasThumbnails() { return gDrovan_tallyhall.ThumbnailImages != nullptr; }

// *w and *h are written only on success, so the caller's values stand when the result is false.
bool txWindowDisplay::thumbnailSize(const char *name, std::int32_t *w, std::int32_t *h) {
  cQelDictionary *images = gDrovan_tallyhall.ThumbnailImages;
  if (!images || !name || !images->EntryExists(name))
    return false;
  Any value = images->Lookup(name);
  if (value.isNil() || !value.isTagged() || !value.payloadPointer())
    return false;
  auto *image = static_cast<cQelImage *>(value.payloadPointer());
  *w = image->Width();
  *h = image->Height();
  return true;
}

bool txWindowDisplay::isMediaExtension(const char *extension) {
  cQelDictionary *types = GetMediaTypes();
  return types && extension && types->EntryExists(extension);
}

// Replaces the summed widths of the base class with the window's own measuring. Null text is
// measured as an empty string.
cQelArray *txWindowDisplay::measureCharacters(double start, const char *text, std::int32_t style) {
  return MeasureCharacters(myWindow, start, const_cast<char *>(text ? text : ""), style);
}
