// cQelGlue and its horizontal, vertical and two-way forms.
#include "boxlab/glue.h"

#include "boxlab/boxbase.h"
#include "boxlab/shape.h"
#include "corelang/override.h"
#include "graphics/port.h"

#include <algorithm>

namespace {
// Thickness of the band that shows glue, in user units.
constexpr double kVisiBand = 0.1;
} // namespace

// The base class would reset the shape's width and height to myDefWidth and myDefHeight, 1.0 each
// by default, and so lose the natural size the constructors set.
void cQelGlue::configureSelf(std::int32_t flag) {
  // Glue keeps the shape it was made with, unless a language method says
  // otherwise.
  static mVCLookup cache;
  if (cQelUserProcSym *over = Qel_LanguageMethodOf(flag, this, "configureSelf", &cache))
    Qel_VoidCallUp(this, over, nullptr, 1);
}

// An empty Any is the same answer the base class gives for a miss. No language method is looked up
// here, whatever the flag.
Any cQelGlue::detectHit(std::int32_t, cQelPoint *) { return Any(); }

void cQelGlue::redraw(std::int32_t, double left, double bottom, double right, double top) {
  cQelPort *port = GetPort();
  if (!gQel_DoVisiGlue || !port)
    return;
  // Y grows downward, so the height is bottom - top: left 10, top 20, right 40, bottom 26 gives
  // Outline(port, 10, 20, 30, 6).
  Outline(port, left, top, right - left, bottom - top);
}

void cQelGlue::Outline(cQelPort *port, double x, double y, double w, double h) { port->DrawRect(x, y, w, h); }

cQelHGlue::cQelHGlue(cQelWindow *window, double natural, double shrink, double stretch) : cQelGlue(window) {
  // The height is naturally 0 but may shrink or stretch without limit, so horizontal glue asks for
  // no height of its own.
  myShape->SetShape(natural, shrink, stretch, 0, kQelLayoutUnlimited, kQelLayoutUnlimited);
}

cQelHGlue *cQelHGlue::create(cQelWindow *window, double natural, double shrink, double stretch) {
  return Qel_NewLayout<cQelHGlue>(kQelIDHGlue, window, natural, shrink, stretch);
}

void cQelHGlue::Outline(cQelPort *port, double x, double y, double w, double h) {
  // The cap keeps the band inside a very low rectangle. With h = 6 it is 0.1 thick and starts at y
  // + 2.95; with h = 0.04 it fills the height.
  const double t = std::min(kVisiBand, h);
  port->DrawRect(x, y + (h - t) / 2, w, t);
}

cQelVGlue::cQelVGlue(cQelWindow *window, double natural, double shrink, double stretch) : cQelGlue(window) {
  myShape->SetShape(0, kQelLayoutUnlimited, kQelLayoutUnlimited, natural, shrink, stretch);
}

cQelVGlue *cQelVGlue::create(cQelWindow *window, double natural, double shrink, double stretch) {
  return Qel_NewLayout<cQelVGlue>(kQelIDVGlue, window, natural, shrink, stretch);
}

void cQelVGlue::Outline(cQelPort *port, double x, double y, double w, double h) {
  // The same centring as in cQelHGlue, turned on its side: w = 6 puts the band at x + 2.95.
  const double t = std::min(kVisiBand, w);
  port->DrawRect(x + (w - t) / 2, y, t, h);
}

cQelHVGlue::cQelHVGlue(cQelWindow *window, double hnat, double hshrink, double hstretch, double vnat,
                       double vshrink, double vstretch)
    : cQelGlue(window) {
  myShape->SetShape(hnat, hshrink, hstretch, vnat, vshrink, vstretch);
}

cQelHVGlue *cQelHVGlue::create(cQelWindow *window, double hnat, double hshrink, double hstretch, double vnat,
                               double vshrink, double vstretch) {
  return Qel_NewLayout<cQelHVGlue>(kQelIDHVGlue, window, hnat, hshrink, hstretch, vnat, vshrink, vstretch);
}
