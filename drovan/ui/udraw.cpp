// The drawing operations of a window in user units: each member applies the
// drawing check, checks its arguments, and hands the call to one operation
// of the window's port, which draws with the current attributes.
#include "corelang/array.h"
#include "corelang/dbcs.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/qelstring.h"
#include "corelang/symbol.h"
#include "graphics/port.h"
#include "ui/uwmethod.h"
#include "wdev/wport.h"
#include "win32/win32.h"
#include "winenv/wwindow.h"

#include <cstring>
#include <limits>
#include <vector>

namespace {

using W = cQelWindow;

// Points per port call of a polyline; each piece repeats the last point of
// the one before, so the line stays connected.
constexpr std::int32_t kPiecePoints = 250;
// Port calls take their point count as a short, so 32767 is the most one call can carry. drawPoly
// and drawPolyFilled compare with this before they cast.
constexpr std::int32_t kMaxPortCount = std::numeric_limits<short>::max();

// A NIL text becomes the shared empty string, so the port operations and the length functions get
// a real pointer.
const char *text(const char *s) { return s ? s : gQel_NullString; }

// Zero is accepted for both sizes; only negative values are refused.
void checkSize(double width, double height) {
  if (width < 0)
    Qel_RuntimeError("Width must be greater than zero");
  if (height < 0)
    Qel_RuntimeError("Height must be greater than zero");
}

// An operation on a box of the window: a negative size is refused before
// the port is given it.
void inBox(W *window, void (cQelPort::*operation)(double, double, double, double), double x, double y,
           double width, double height) {
  // The window is checked before the sizes, so a window that cannot be drawn on is reported first
  // even when the size is wrong too.
  cQelPort *p = Qel_DrawingPort(window);
  checkSize(width, height);
  (p->*operation)(x, y, width, height);
}

// A negative radius or diameter is refused in the drawing operation's own
// words.
void checkRadius(double radius, const char *operation) {
  if (radius < 0)
    Qel_RuntimeError("%s radius must be greater than zero", operation);
}

// Here too zero passes. The operation text becomes the start of the error message.
void checkDiameter(double diameter, const char *operation) {
  if (diameter < 0)
    Qel_RuntimeError("%s must have a diameter greater than zero", operation);
}

// Views the array body as x, y pairs: vertex i is at [2 * i] and [2 * i + 1]. Call it only after
// Qel_CheckVertexArray has confirmed doubles and a second extent of 2.
const double *points(cQelArray *a) { return reinterpret_cast<const double *>(a->body()); }

// Takes counts beyond the short range, since no single piece exceeds kPiecePoints and the casts
// stay exact.
void drawPolyline(cQelPort *p, std::int32_t count, const double *v) {
  if (count <= kPiecePoints) {
    p->DrawLines(static_cast<short>(count), v);
    return;
  }
  // The step is 249, one less than a piece, which makes neighbours share a point. 600 points go
  // out as 0 to 249, 249 to 498 and 498 to 599. Stopping before count - 1 avoids a last piece of
  // one point: 499 points need just two pieces.
  for (std::int32_t first = 0; first < count - 1; first += kPiecePoints - 1) {
    std::int32_t n = count - first < kPiecePoints ? count - first : kPiecePoints;
    p->DrawLines(static_cast<short>(n), v + 2 * first);
  }
}

// A filled polygon of more points than a port call counts: a GDI port fills
// it whole on its context; another port gets a fan of pieces from the first
// point (exact for polygons that do not cross themselves).
void fillLongPolygon(cQelPort *p, std::int32_t count, const double *v) {
  // Both conditions are needed: a GDI port that has no device context at the moment falls through
  // to the fan.
  if (auto *gdi = dynamic_cast<cQelWenvPort *>(p); gdi && gdi->myDCGet()) {
    // Polygon below draws straight on the context and bypasses the port's own drawing calls, so
    // the port's attributes are flushed to it first.
    gdi->FlushAttributes();
    std::vector<POINT> pts(static_cast<std::size_t>(count));
    // GDI wants whole device coordinates, so each user point is converted by the port and its
    // fraction is cut off by the cast.
    for (std::int32_t i = 0; i < count; ++i)
      pts[static_cast<std::size_t>(i)] = POINT{static_cast<LONG>(p->UserXToPortX(v[2 * i])),
                                               static_cast<LONG>(p->UserYToPortY(v[2 * i + 1]))};
    HDC dc = gdi->myDCGet();
    // Polygon also strokes the outline with the selected pen; the null pen leaves the fill alone.
    // The previous pen goes back afterwards because the context belongs to the port.
    HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, pts.data(), count);
    SelectObject(dc, old);
    return;
  }
  // Room for 251 points: slot 0 keeps the polygon's first vertex for every piece, and the loop
  // overwrites only what follows it.
  std::vector<double> piece(2 * static_cast<std::size_t>(kPiecePoints + 1));
  piece[0] = v[0];
  piece[1] = v[1];
  // Pieces share an edge from the first vertex: points 1 to 250, then 250 to 499, and so on, each
  // sent with vertex 0 in front. The bound leaves at least two points for the last piece, which
  // with vertex 0 make a triangle.
  for (std::int32_t first = 1; first < count - 1; first += kPiecePoints - 1) {
    std::int32_t n = count - first < kPiecePoints ? count - first : kPiecePoints;
    std::memcpy(&piece[2], v + 2 * first, sizeof(double) * 2 * static_cast<std::size_t>(n));
    p->DrawPolyFilled(static_cast<short>(n + 1), piece.data());
  }
}

} // namespace

// Returns the number of vertices. A 5 by 2 array of doubles gives 5, while a 2 by 5 array is
// refused because its second extent is not 2. NIL is refused with the same message, and name only
// fills in that message.
std::int32_t Qel_CheckVertexArray(cQelArray *a, const char *name) {
  if (!a || a->mDimensionality != 2 || a->mElementType != kQelTypeDouble || a->extent(2) != 2)
    Qel_RuntimeError("%s requires a two-dimensional array of %s", name,
                     Qel_TypeNameFromID(kQelTypeDouble, 0));
  return a->extent(1);
}

void W::drawLine(double x1, double y1, double x2, double y2) {
  Qel_DrawingPort(this)->DrawLine(x1, y1, x2, y2);
}
// The line starts at the current position, which the port keeps; moveTo and moveRelative change it
// and xDrawPos and yDrawPos read it.
void W::drawLineTo(double x, double y) { Qel_DrawingPort(this)->DrawLineTo(x, y); }
void W::drawLineRelative(double dx, double dy) { Qel_DrawingPort(this)->DrawLineRelative(dx, dy); }

void W::drawLines(cQelArray *vertices) {
  cQelPort *p = Qel_DrawingPort(this);
  std::int32_t n = Qel_CheckVertexArray(vertices, "DrawLines");
  drawPolyline(p, n, points(vertices));
}

void W::drawRectangle(double x, double y, double width, double height) {
  inBox(this, &cQelPort::DrawRect, x, y, width, height);
}

void W::drawRectangleFilled(double x, double y, double width, double height) {
  inBox(this, &cQelPort::DrawRectFilled, x, y, width, height);
}

void W::drawOval(double x, double y, double width, double height) {
  inBox(this, &cQelPort::DrawOval, x, y, width, height);
}

void W::drawOvalFilled(double x, double y, double width, double height) {
  inBox(this, &cQelPort::DrawOvalFilled, x, y, width, height);
}

void W::drawCircle(double x, double y, double radius) {
  cQelPort *p = Qel_DrawingPort(this);
  checkRadius(radius, "Draw circle");
  p->DrawCircle(x, y, radius);
}

void W::drawCircleFilled(double x, double y, double radius) {
  cQelPort *p = Qel_DrawingPort(this);
  checkRadius(radius, "Draw circle filled");
  p->DrawCircleFilled(x, y, radius);
}

// Only the radius is checked; the angles and the pie-line choice go to the port as given.
void W::drawArc(double x, double y, double radius, double angle1, double angle2, std::int32_t drawPieLines) {
  cQelPort *p = Qel_DrawingPort(this);
  checkRadius(radius, "Draw arc");
  p->DrawArc(x, y, radius, angle1, angle2, drawPieLines);
}

void W::drawArcFilled(double x, double y, double radius, double angle1, double angle2) {
  cQelPort *p = Qel_DrawingPort(this);
  checkRadius(radius, "Draw arc");
  p->DrawArcFilled(x, y, radius, angle1, angle2);
}

// An outline of more points than a port call counts goes as a polyline in
// pieces, closed by a last line back to the first point.
void W::drawPoly(cQelArray *vertices) {
  cQelPort *p = Qel_DrawingPort(this);
  std::int32_t n = Qel_CheckVertexArray(vertices, "DrawPoly");
  const double *v = points(vertices);
  if (n <= kMaxPortCount) {
    p->DrawPoly(static_cast<short>(n), v);
    return;
  }
  drawPolyline(p, n, v);
  // The polyline leaves the outline open. For 40000 points this joins v[79998], v[79999] to v[0],
  // v[1].
  p->DrawLine(v[2 * (n - 1)], v[2 * (n - 1) + 1], v[0], v[1]);
}

// Without the split a count of 40000 would turn into -25536 when cast to short.
void W::drawPolyFilled(cQelArray *vertices) {
  cQelPort *p = Qel_DrawingPort(this);
  std::int32_t n = Qel_CheckVertexArray(vertices, "DrawPolyFilled");
  if (n <= kMaxPortCount)
    p->DrawPolyFilled(static_cast<short>(n), points(vertices));
  else
    fillLongPolygon(p, n, points(vertices));
}

// The count goes to DrawSym without a cast to short, so long shapes need no splitting here.
void W::drawSym(cQelArray *shape, double diameter) {
  cQelPort *p = Qel_DrawingPort(this);
  std::int32_t n = Qel_CheckVertexArray(shape, "DrawSym");
  checkDiameter(diameter, "Draw symbol");
  p->DrawSym(n, points(shape), diameter);
}

void W::drawSymFilled(cQelArray *shape, double diameter) {
  cQelPort *p = Qel_DrawingPort(this);
  std::int32_t n = Qel_CheckVertexArray(shape, "DrawSymFilled");
  checkDiameter(diameter, "Draw symbol filled");
  p->DrawSymFilled(n, points(shape), diameter);
}

namespace {
// Both end codes are legal, and so is every value between them.
void checkSymbolCode(std::int32_t code) {
  if (code < cwSymbolSquare || code > cwSymbolPoint)
    Qel_RuntimeError("%ld is not a legal symbol code", static_cast<long>(code));
}
} // namespace

void W::drawSymByName(std::int32_t code, double diameter) {
  cQelPort *p = Qel_DrawingPort(this);
  checkSymbolCode(code);
  checkDiameter(diameter, "Draw symbol by name");
  p->DrawSymByName(code, diameter);
}

void W::drawSymByNameFilled(std::int32_t code, double diameter) {
  cQelPort *p = Qel_DrawingPort(this);
  checkSymbolCode(code);
  checkDiameter(diameter, "Draw symbol by name filled");
  p->DrawSymByNameFilled(code, diameter);
}

void W::drawString(const char *s, std::int32_t clearBackground) {
  Qel_DrawingPort(this)->DrawString(text(s), clearBackground);
}

void W::drawStringRotated(const char *s, double degrees, std::int32_t clearBackground) {
  Qel_DrawingPort(this)->DrawStringRotated(text(s), degrees, clearBackground);
}

// The language's entry checks the sizes; native callers draw whatever they give.
void W::drawText(const char *s, double x, double y, double width, double height,
                 std::int32_t clearBackground) {
  Qel_DrawingPort(this)->DrawTextString(text(s), x, y, width, height, clearBackground);
}

void W::drawImage(double x, double y, cQelArray *bits, double expand, std::int32_t clearBackground) {
  cQelPort *p = Qel_DrawingPort(this);
  // NIL and arrays of another element type count as 0 longs, so they end in the same error as a
  // wrong length.
  std::int32_t n = bits && bits->mElementType == kQelTypeLong ? bits->extent(1) : 0;
  if (n != 8 && n != 32)
    Qel_RuntimeError("drawImage requires an array of 8 or 32 longs");
  // The side follows from the bit count: 8 longs hold 256 bits, a 16 by 16 image, and 32 longs
  // hold 1024 bits, 32 by 32.
  p->DrawImage(x, y, reinterpret_cast<const std::int32_t *>(bits->body()),
               static_cast<short>(n == 8 ? 16 : 32), expand, clearBackground);
}

void W::erase() { Qel_DrawingPort(this)->Erase(); }

void W::eraseRectangle(double x, double y, double width, double height) {
  inBox(this, &cQelPort::EraseRectangle, x, y, width, height);
}

void W::invalidateRectangle(double x, double y, double width, double height) {
  inBox(this, &cQelPort::InvalidateRect, x, y, width, height);
}

// One size check covers source and destination, since both share the width and height.
void W::copyRectangle(double sourceX, double sourceY, double width, double height, double destX,
                      double destY) {
  cQelPort *p = Qel_DrawingPort(this);
  checkSize(width, height);
  p->CopyRect(sourceX, sourceY, width, height, destX, destY);
}

void W::moveTo(double x, double y) { Qel_DrawingPort(this)->MoveToXY(x, y); }
void W::moveRelative(double dx, double dy) { Qel_DrawingPort(this)->MoveRelative(dx, dy); }
double W::xDrawPos() { return Qel_DrawingPort(this)->XPosition(); }
double W::yDrawPos() { return Qel_DrawingPort(this)->YPosition(); }

// Measures count characters from the zero-based firstPos. Negative arguments are errors, but a
// range running past the end is shortened, and a start at or beyond the end gives 0.
double W::stringWidth(const char *s, std::int32_t firstPos, std::int32_t count) {
  cQelPort *p = Qel_DrawingPort(this);
  if (firstPos < 0)
    Qel_RuntimeError("stringWidth first position must be greater than or equal to zero");
  if (count < 0)
    Qel_RuntimeError("stringWidth count must not be less than 0");
  s = text(s);
  auto length = static_cast<std::int32_t>(kstrlen(s));
  if (firstPos >= length || count == 0)
    return 0.0;
  // Subtracting keeps a huge count from overflowing, as firstPos + count could. With length 10,
  // firstPos 7 and count 5, the count becomes 3.
  if (count > length - firstPos)
    count = length - firstPos;
  // Character positions become byte offsets for the port. In a string of one single-byte character
  // followed by two double-byte ones, firstPos 1 and count 1 select bytes 1 and 2, so firstPos
  // stays 1 and count becomes 2.
  if (gQel_KanjiMode) {
    const char *first = Qel_FindNthChar(s, firstPos);
    const char *end = Qel_FindNthChar(first, count);
    // With no end position found, the range runs to the terminating zero.
    if (!end)
      end = first + std::strlen(first);
    firstPos = static_cast<std::int32_t>(first - s);
    count = static_cast<std::int32_t>(end - first);
  }
  return p->StringWidth(s, firstPos, count);
}
