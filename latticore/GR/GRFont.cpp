// grdFont: font values and their application to a window's drawing port.
#include "GRFont.h"

#include "drovan/ports.h"
#include "drovan/registration.h"
#include "drovan/values.h"
#include "drovan/windows.h"

// Keeps a font as family, size and style and applies it to a window through a drawing port.
// Grd_WindowPort climbs the myParent chain from the window to the first one with an active port,
// and Grd_WindowFontSet gives that port the three values; a null window or a chain without a port
// ends in cFailure. The methods of grdFont read the values through the virtual accessors, not the
// fields, so an override of an accessor also affects applying, comparing and copying.
cQelPort *Grd_WindowPort(cQelWindow *window) {
  if (!window)
    return nullptr;
  if (window->isDestroyed())
    Qel_RuntimeError("Attempt to call method of destroyed window");
  // A window without a port draws in the units of its nearest ancestor
  // with one.
  for (cQelWindow *w = window; w; w = w->myParent)
    if (cQelPort *port = Qel_ActiveWindowPort(w))
      return port;
  return nullptr;
}

std::int32_t Grd_WindowFontSet(cQelWindow *window, const char *family, double size, std::int32_t style) {
  cQelPort *port = Grd_WindowPort(window);
  return port ? port->SetFont(family, size, style) : cFailure;
}

// The family pointer is stored, not its characters. Null is replaced here and in fontFamilySet, so
// comparing and applying get a string.
grdFont::grdFont(char *family, double size, std::int32_t style)
    : myFamily(family ? family : gQel_NullString), mySize(size), myStyle(style) {}

grdFont *grdFont::create(char *family, double size, std::int32_t style) {
  auto *f = Qel_CreateInstance<grdFont>(gGrd_FontID, family, size, style);
  return f;
}

std::int32_t grdFont::fontSet(std::int32_t dispatch, cQelWindow *window) {
  GRD_CALLUP_LONG("fontSet", 2, window);
  return Grd_WindowFontSet(window, fontFamily(kGrdVirtual), fontSize(kGrdVirtual), fontStyle(kGrdVirtual));
}

char *grdFont::fontFamily(std::int32_t dispatch) {
  GRD_CALLUP_STRING("fontFamily", 1);
  return myFamily;
}

// Like the other setters, this changes the value alone; a window shows it after the next fontSet.
void grdFont::fontFamilySet(std::int32_t dispatch, char *value) {
  GRD_CALLUP_VOID("fontFamilySet", 2, value);
  myFamily = value ? value : gQel_NullString;
}

double grdFont::fontSize(std::int32_t dispatch) {
  GRD_CALLUP_DOUBLE("fontSize", 1);
  return mySize;
}

void grdFont::fontSizeSet(std::int32_t dispatch, double value) {
  GRD_CALLUP_VOID("fontSizeSet", 2, value);
  mySize = value;
}

std::int32_t grdFont::fontStyle(std::int32_t dispatch) {
  GRD_CALLUP_LONG("fontStyle", 1);
  return myStyle;
}

void grdFont::fontStyleSet(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("fontStyleSet", 2, value);
  myStyle = value;
}

// Sizes are compared without tolerance, so 10 and 10.01 are different fonts. The answer 0 for null
// lets a caller with no earlier font treat the new one as changed.
std::int32_t grdFont::isEqual(std::int32_t dispatch, grdFont *font) {
  GRD_CALLUP_LONG("isEqual", 2, font);
  if (!font)
    return 0;
  return Qel_StringCompare(fontFamily(kGrdVirtual), font->fontFamily(kGrdVirtual)) == 0 &&
         fontSize(kGrdVirtual) == font->fontSize(kGrdVirtual) &&
         fontStyle(kGrdVirtual) == font->fontStyle(kGrdVirtual);
}

// Builds a separate object from the accessors' values, so later setter calls on the copy leave
// this font as it was.
grdFont *grdFont::copy(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdFont, "copy", 1);
  return create(fontFamily(kGrdVirtual), fontSize(kGrdVirtual), fontStyle(kGrdVirtual));
}
