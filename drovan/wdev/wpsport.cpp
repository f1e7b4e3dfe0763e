/*
 * Gives filled shapes a halftone screen on PostScript printers by wrapping the inherited drawing
 * in raw PostScript sent through GDI escapes. Each override passes its base-class drawing to one
 * helper, which runs it plain and then again under the screen.
 */
#include "wdev/wpsport.h"

#include "win32/winprint.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// The escape buffer: a 16-bit count, the text, a newline and a zero.
constexpr std::size_t kEscapeBuffer = 1024;
} // namespace

template <class Draw>
void cQelPostScriptPort::screened(Draw draw) {
  // Drawn before anything is sent, so a refused command still leaves the shape on the page.
  draw();
  char command[512];
  // The procedure computes 1 - (x*x + y*y), giving round dots. Density 60.7 and angle 45.2 are
  // sent as 60 and 45.
  std::snprintf(command, sizeof command, "gsave %d %d {dup mul exch dup mul add 1.0 exch sub} setscreen ",
                static_cast<int>(std::trunc(myHalftoneDensity)),
                static_cast<int>(std::trunc(myHalftoneAngle)));
  if (!SendPostScript(command))
    return;
  draw();
  SendPostScript("grestore");
}

void cQelPostScriptPort::DrawRectFilled(double x, double y, double width, double height) {
  // The class name in the call matters: without it the override would call itself endlessly.
  screened([&] { cQelPrinterPort::DrawRectFilled(x, y, width, height); });
}

void cQelPostScriptPort::DrawCircleFilled(double x, double y, double radius) {
  screened([&] { cQelPrinterPort::DrawCircleFilled(x, y, radius); });
}

void cQelPostScriptPort::DrawOvalFilled(double x, double y, double width, double height) {
  screened([&] { cQelPrinterPort::DrawOvalFilled(x, y, width, height); });
}

void cQelPostScriptPort::DrawPolyFilled(short count, const double *vertices) {
  screened([&] { cQelPrinterPort::DrawPolyFilled(count, vertices); });
}

void cQelPostScriptPort::DrawSymPointsFilled(short count, const double *shape, double diameter, short originX,
                                             short originY) {
  screened([&] { cQelPrinterPort::DrawSymPointsFilled(count, shape, diameter, originX, originY); });
}

std::int32_t cQelPostScriptPort::SendPostScript(const char *text) {
  std::size_t length = text ? std::strlen(text) : 0;
  if (length == 0)
    return 1;
  // Longer text does not fit the buffer; only short fixed commands are sent.
  if (length > kEscapeBuffer - 4)
    return 0;
  char buffer[kEscapeBuffer];
  // The count covers the text and newline but not the zero: "grestore" has 8 characters and counts
  // 9. The longest text, 1020, fills the buffer exactly.
  auto count = static_cast<std::uint16_t>(length + 1);
  std::memcpy(buffer, &count, 2);
  std::memcpy(buffer + 2, text, length);
  buffer[2 + length] = '\n';
  buffer[3 + length] = '\0';
  // The second escape is tried only when this one returns 0, so the text is not sent twice.
  if (Escape(myDC, PASSTHROUGH, 0, buffer, nullptr))
    return 1;
  return Escape(myDC, POSTSCRIPT_PASSTHROUGH, 0, buffer, nullptr) ? 1 : 0;
}

cQelPostScriptPort *Qel_NewPostScriptPort(cQelPrinter *printer, std::int32_t units) {
  return new cQelPostScriptPort(printer, units);
}
