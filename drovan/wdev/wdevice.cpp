/*
 * Keeps a device context together with its colour and palette figures, and lends out fonts from
 * one linked list shared by the whole process. GetFont looks for an entry with the same height,
 * style and family, and otherwise has Qel_wCreateFont make one. A successful GetFont is to be
 * matched by one DeleteFont, which gives the reference back. Since the list holds a reference too,
 * fonts then stay until Qel_wFreeFontCache deletes them, which belongs at the end, when nothing
 * uses them.
 */
#include "wdev/wdevice.h"

#include "corelang/dbcs.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/wrapper.h"
#include "graphics/port.h"
#include "win32/gdi.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

fontCacheEntry *gFontCache = nullptr;

char *envCopy(const char *text) {
  std::size_t n = std::strlen(text) + 1;
  auto *copy = static_cast<char *>(Qel_EnvAllocPtr(n, 0));
  std::memcpy(copy, text, n);
  return copy;
}

} // namespace

cQelWenvDevice::cQelWenvDevice() {
  for (int i = 0; i < kQelUnitCount; ++i)
    myXUnitPixels[i] = myYUnitPixels[i] = 0;
}

HDC cQelWenvDevice::myDCGet() const { return myDC ? static_cast<HDC>(myDC->getVoid()) : nullptr; }

// A null handle drops the container and leaves the palette figures as they were; any other handle
// is stored and its capabilities are read at once by doSetup.
void cQelWenvDevice::myDCSet(HDC hdc) {
  if (!hdc) {
    myDC = nullptr;
    return;
  }
  if (myDC)
    myDC->set(static_cast<void *>(hdc));
  else
    myDC = Qel_Container(static_cast<void *>(hdc));
  doSetup();
}

void cQelWenvDevice::doSetup() {
  HDC hdc = myDCGet();
  // SIZEPALETTE and NUMRESERVED mean something only for a device that reports RC_PALETTE, so they
  // are asked for in that case alone.
  if (GetDeviceCaps(hdc, RASTERCAPS) & RC_PALETTE) {
    myPaletteSize = GetDeviceCaps(hdc, SIZEPALETTE);
    myNumReserved = GetDeviceCaps(hdc, NUMRESERVED);
  } else {
    myPaletteSize = 0;
  }
  myNumColors = GetDeviceCaps(hdc, NUMCOLORS);
}

// ---- Font cache ---------------------------------------------------------------------------

fontCacheEntry *Qel_wFontCache() { return gFontCache; }

fontCacheEntry *cQelWenvDevice::addFontEntry(std::int32_t height, std::int32_t style, const char *family,
                                             HFONT font) {
  QEL_ASSERT(family && *family, "wdevice", 180);
  auto *e = static_cast<fontCacheEntry *>(Qel_EnvAllocPtr(sizeof(fontCacheEntry), 1));
  e->height = height;
  e->style = style;
  // The entry owns this copy of the name, so the caller's string may go; whoever unlinks the entry
  // frees it.
  e->family = envCopy(family);
  e->font = font;
  e->count = 1;
  e->next = gFontCache;
  gFontCache = e;
  return e;
}

HFONT cQelWenvDevice::GetFont(const char *family, double points, double factor, std::int32_t style,
                              std::int32_t *status) {
  if (!family || !*family) {
    *status = cFailure;
    return nullptr;
  }
  // The fraction is cut off before the search: 10 points at a factor of 1.35 give 13, so sizes
  // that come to the same whole height share one font.
  auto height = static_cast<std::int32_t>(points * factor);
  for (fontCacheEntry *e = gFontCache; e; e = e->next) {
    if (e->height == height && e->style == style && strcasecmp(e->family, family) == 0) {
      ++e->count;
      *status = cSuccess;
      return e->font;
    }
  }
  HFONT font = Qel_wCreateFont(height, style, family, 0);
  if (!font) {
    *status = cFailure;
    return nullptr;
  }
  // The cache keeps a reference of its own, so the font outlives its users.
  addFontEntry(height, style, family, font)->count = 2;
  *status = cSuccess;
  return font;
}

void cQelWenvDevice::DeleteFont(HFONT font) {
  fontCacheEntry **link = &gFontCache;
  while (*link && (*link)->font != font)
    link = &(*link)->next;
  fontCacheEntry *e = *link;
  // A font that is not in the list is left alone. After a first GetFont the count is 2, so one
  // DeleteFont brings it to 1 and the font stays cached.
  if (!e || --e->count > 0)
    return;
  *link = e->next;
  DeleteObject(e->font);
  Qel_EnvFreePtr(e->family);
  Qel_EnvFreePtr(e);
}

void Qel_wFreeFontCache() {
  while (fontCacheEntry *e = gFontCache) {
    gFontCache = e->next;
    DeleteObject(e->font);
    Qel_EnvFreePtr(e->family);
    Qel_EnvFreePtr(e);
  }
}

// ---- Font creation ------------------------------------------------------------------------

bool Qel_FontFamilyInfo(const char *family, char *face, int faceSize, int *code) {
  const char *name = family ? family : "";
  bool vertical = *name == '@';
  if (vertical)
    ++name;
  static const struct {
    const char *a, *b, *face;
    int code;
  } kFaces[] = {{"courier", "courier new", "Courier New", FF_MODERN},
                {"times", "times new roman", "Times New Roman", FF_ROMAN},
                {"helvetica", "arial", "Arial", FF_SWISS}};
  for (const auto &f : kFaces) {
    if (strcasecmp(name, f.a) == 0 || strcasecmp(name, f.b) == 0) {
      std::snprintf(face, static_cast<std::size_t>(faceSize), "%s%s", vertical ? "@" : "", f.face);
      *code = f.code;
      return true;
    }
  }
  if (faceSize > 0)
    face[0] = '\0';
  *code = 0;
  return false;
}

HFONT Qel_wCreateFont(std::int32_t height, std::int32_t style, const char *family, double angle) {
  int weight = (style & cwStyleBold) ? FW_BOLD : FW_NORMAL;
  DWORD italic = (style & cwStyleItalic) ? 1 : 0;
  DWORD underline = (style & cwStyleUnderline) ? 1 : 0;
  char name[LF_FACESIZE * 2];
  std::snprintf(name, sizeof name, "%s", family ? family : "");
  char face[LF_FACESIZE] = "";
  int code = 0;
  DWORD charSet = ANSI_CHARSET;
  bool haveFace = false;
  // Symbol skips the face table and the vertical prefix, and goes to CreateFont under its own name
  // with its own character set.
  if (strcasecmp(name, "symbol") == 0) {
    charSet = SYMBOL_CHARSET;
  } else {
    if (gQel_KanjiMode) {
      charSet = SHIFTJIS_CHARSET;
      if ((style & cwStyleVertical) && name[0] != '@') {
        std::memmove(name + 1, name, std::strlen(name) + 1);
        name[0] = '@';
        name[sizeof name - 1] = '\0';
      }
    }
    haveFace = Qel_FontFamilyInfo(name, face, sizeof face, &code);
  }
  int orientation = name[0] == '@' ? 2700 : 0;
  // Both angles are in tenths of a degree, and only whole degrees count: 30.7 gives 300, and a
  // vertical face adds 2700 to make 3000.
  int escapement = static_cast<int>(std::trunc(angle)) * 10 + orientation;
  auto make = [&](const char *faceName) {
    return CreateFont(height, 0, escapement, orientation, weight, italic, underline, 0, charSet,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, static_cast<DWORD>(code | 4),
                      faceName);
  };
  // A known family is tried under its Windows face first; if that fails, or the family is unknown,
  // the name itself is used.
  HFONT font = haveFace ? make(face) : nullptr;
  if (!font)
    font = make(name);
  return font;
}
