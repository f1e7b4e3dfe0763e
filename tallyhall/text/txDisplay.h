// What the record display asks of the window it lays text out for: the
// font and its measures, the surface, and the thumbnails. The window's own
// answers come from txWindowDisplay; a document may hand its paragraphs
// another source (fixed measures, for instance).
#ifndef TALLYHALL_TXDISPLAY_H
#define TALLYHALL_TXDISPLAY_H

#include <cstdint>
#include <cstring>

#include "drovan/arrays.h"

class cQelWindow;

class txDisplay {
public:
  virtual ~txDisplay() = default;

  virtual const char *fontFamily() = 0;
  virtual double fontSize() = 0;
  virtual std::int32_t fontStyle() = 0;
  virtual void fontSet(const char *family, double size, std::int32_t style) = 0;
  virtual double fontAscent() = 0;
  virtual double fontDescent() = 0;
  virtual double fontLeading() = 0;
  // Width of count characters of text from first, in the current font.
  virtual double stringWidth(const char *text, std::int32_t first, std::int32_t count) = 0;

  // Width of the drawing surface in user units.
  virtual double width() = 0;
  // A drawing area on the screen, not a printer window.
  virtual bool isScreen() = 0;
  // The window's unit is the inch.
  virtual bool inInches() = 0;
  // Size of one pixel in user units.
  virtual double pixelWidth() = 0;
  virtual double pixelHeight() = 0;
  // Printer pixels per inch over screen pixels per inch.
  virtual double printerToScreen() = 0;

  // The pixel size of the thumbnail stored under name; false when there is
  // none. hasThumbnails: the thumbnail dictionary exists at all.
  virtual bool thumbnailSize(const char *name, std::int32_t *w, std::int32_t *h) = 0;
  virtual bool hasThumbnails() = 0;
  // The media-type table knows the extension (with its "."); false when
  // there is no table.
  virtual bool isMediaExtension(const char *extension) = 0;

  // The left edge of each character of text and the right edge of the
  // last, from start, in the current size and the given text style: here
  // the characters' widths summed.
  virtual cQelArray *measureCharacters(double start, const char *text, std::int32_t style) {
    (void)style;
    auto n = static_cast<std::int32_t>(text ? std::strlen(text) : 0);
    cQelArray *positions = Qel_Array(kQelTypeDouble, n + 1);
    positions->getDouble(0) = start;
    for (std::int32_t i = 0; i < n; ++i)
      positions->getDouble(i + 1) = positions->getDouble(i) + stringWidth(text, i, 1);
    return positions;
  }
};

// The answers of a window and of the application's tables.
class txWindowDisplay : public txDisplay {
public:
  explicit txWindowDisplay(cQelWindow *window) : myWindow(window) {}

  const char *fontFamily() override;
  double fontSize() override;
  std::int32_t fontStyle() override;
  void fontSet(const char *family, double size, std::int32_t style) override;
  double fontAscent() override;
  double fontDescent() override;
  double fontLeading() override;
  double stringWidth(const char *text, std::int32_t first, std::int32_t count) override;
  double width() override;
  bool isScreen() override;
  bool inInches() override;
  double pixelWidth() override;
  double pixelHeight() override;
  double printerToScreen() override;
  bool thumbnailSize(const char *name, std::int32_t *w, std::int32_t *h) override;
  bool hasThumbnails() override;
  bool isMediaExtension(const char *extension) override;
  cQelArray *measureCharacters(double start, const char *text, std::int32_t style) override;

private:
  cQelWindow *myWindow;
};

#endif
