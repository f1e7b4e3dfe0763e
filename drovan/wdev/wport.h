// cQelWenvPort: the drawing port over a GDI device context. Attribute
// setters only mark what changed; FlushAttributes turns the marked state
// into the font, pen, brush, raster operation and clip region of the
// context before anything is drawn. cQelWindowPort draws on a window's
// client area through the window's own context.
#ifndef DROVAN_WDEV_WPORT_H
#define DROVAN_WDEV_WPORT_H

#include "graphics/port.h"
#include "win32/wintypes.h"

#include <functional>

class cQelWenvDevice;
class cQelWindow;

class cQelWenvPort : public cQelPort {
public:
  cQelWenvPort(double x, double y, double width, double height, cQelDevice *device, std::int32_t units);

  std::int32_t SetFont(const char *family, double points, std::int32_t style) override;
  std::int32_t QueryFont(const char *family, double points, std::int32_t style) override;
  std::int32_t SetUsePrivateColorCell(std::int32_t on) override;
  double FontAscent() override;
  double FontDescent() override;
  double FontMaxWidth() override;
  double FontLeading() override;

  void DrawLineTo(double x, double y) override;
  void DrawLineRelative(double dx, double dy) override;
  void DrawLine(double x1, double y1, double x2, double y2) override;
  void DrawLines(short count, const double *vertices) override;
  void DrawRect(double x, double y, double width, double height) override;
  void DrawRectFilled(double x, double y, double width, double height) override;
  void DrawCircle(double x, double y, double radius) override;
  void DrawCircleFilled(double x, double y, double radius) override;
  void DrawOval(double x, double y, double width, double height) override;
  void DrawOvalFilled(double x, double y, double width, double height) override;
  void DrawArc(double x, double y, double radius, double angle1, double angle2,
               std::int32_t drawPieLines) override;
  void DrawArcFilled(double x, double y, double radius, double angle1, double angle2) override;
  void DrawPoly(short count, const double *vertices) override;
  void DrawPolyFilled(short count, const double *vertices) override;
  void DrawSymByName(std::int32_t symbol, double diameter) override;
  void DrawSym(std::int32_t count, const double *shape, double diameter) override;
  void DrawSymByNameFilled(std::int32_t symbol, double diameter) override;
  void DrawSymFilled(std::int32_t count, const double *shape, double diameter) override;
  void DrawString(const char *text, std::int32_t clearBackground) override;
  void DrawStringRotated(const char *text, double degrees, std::int32_t clearBackground) override;
  void DrawTextString(const char *text, double x, double y, double width, double height,
                      std::int32_t clearBackground) override;
  void DrawImage(double x, double y, const std::int32_t *bits, short size, double expand,
                 std::int32_t clearBackground) override;
  void MoveToXY(double x, double y) override;
  void MoveRelative(double dx, double dy) override;
  double XPosition() override;
  double YPosition() override;
  void *DeviceContext() override { return myDC; }
  double StringWidth(const char *text, std::int32_t firstPos, std::int32_t charCount) override;
  void Erase() override;
  void EraseRectangle(double x, double y, double width, double height) override;
  void InvalidateRect(double x, double y, double width, double height) override;
  void CopyRect(double sourceX, double sourceY, double width, double height, double destX,
                double destY) override;
  void Destroy() override;

  virtual void DrawSymPoints(short count, const double *shape, double diameter, short originX, short originY);
  virtual void DrawSymPointsFilled(short count, const double *shape, double diameter, short originX,
                                   short originY);
  virtual void ResetBackground();
  virtual void SetPaletteBrush(COLORREF color);
  virtual UINT PaletteIndexForColor(HPALETTE palette, COLORREF color);
  virtual void DrawArcOrPie(double x, double y, double radius, double start, double end, std::int32_t closed,
                            std::int32_t filled);
  virtual short SymbolClipTest(double x, double y, double clipSize, short *suspendClip);
  virtual void InitContext();

  void FlushAttributes() override;

  HDC myDCGet() const { return myDC; }
  void myDCSet(HDC hdc) { myDC = hdc; }
  HPALETTE myPaletteGet() const { return myPalette; }
  void myPaletteSet(HPALETTE palette) { myPalette = palette; }
  HBRUSH myBkBrushGet() const { return myBkBrush; }
  void myBkBrushSet(HBRUSH brush) { myBkBrush = brush; }

  // The window whose client area a window port draws on.
  HWND myHWND = nullptr;
  cQelWindow *myWindow = nullptr;

protected:
  cQelWenvDevice *wdevice() const;
  int px(double x) const { return static_cast<int>(UserXToPortX(x)); }
  int py(double y) const { return static_cast<int>(UserYToPortY(y)); }
  double userX(int pixel) const { return (pixel - myXPixelOffset) * myXUnitsPerPixel + myXOrigin; }
  double userY(int pixel) const { return (pixel - myYPixelOffset) * myYUnitsPerPixel + myYOrigin; }
  RECT box(double x, double y, double width, double height) const;
  COLORREF currentColor() const;
  int penPixels() const;
  // The stock pen style (PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT) nearest
  // the dash pattern, for one-pixel pens that cannot take a pattern.
  int stockDashStyle() const;
  void makeBackgroundBrush(int sysColor);
  // The kind of the window's class, read once: it decides background colours.
  enum class WindowClass { None, Other, DrawArea, EditWindow, MDIFrame };
  WindowClass windowClass();
  int backgroundColorIndex();
  // A named symbol at the current position; `enlargeTriangles` makes the
  // clip test allow for a triangle's points.
  void drawSymbol(std::int32_t symbol, double diameter, bool filled, bool enlargeTriangles = true);
  // The lines of a text box: `text` broken into lines that fit between
  // left and right (measured on `measure`), each handed to `draw` with its
  // start and baseline while the baseline lies above the bottom.
  using BoxLine = std::function<void(int x, int baseline, const char *line, int length)>;
  void forEachBoxLine(HDC measure, const char *text, const RECT &box, const BoxLine &draw);

  // The dash pattern set aside (and the line width replaced, when one is
  // given) for the length of a symbol; both come back however it ends.
  class SymbolPen {
  public:
    SymbolPen(cQelWenvPort &port, const double *width);
    ~SymbolPen();
    SymbolPen(const SymbolPen &) = delete;
    SymbolPen &operator=(const SymbolPen &) = delete;

  private:
    cQelWenvPort &myPort;
    double myWidth;
    bool myWidthSet;
    double *myDash;
    std::int32_t myDashCount;
  };
  // Clipping switched off for the length of a symbol whose centre is inside
  // the clip rectangle but whose extent is not.
  class ClipSuspension {
  public:
    ClipSuspension(cQelWenvPort &port, bool suspend);
    ~ClipSuspension();
    ClipSuspension(const ClipSuspension &) = delete;
    ClipSuspension &operator=(const ClipSuspension &) = delete;

  private:
    cQelWenvPort &myPort;
    bool mySuspended;
  };
  // The monochrome bitmap of an image (rows of `size` bits, set bits ink).
  static HBITMAP imageBitmap(const std::int32_t *bits, short size);

  HDC myDC = nullptr;
  HFONT myFont = nullptr;
  HPEN myPen = nullptr;
  HBRUSH myBrush = nullptr;
  HBRUSH myBkBrush = nullptr;
  HPALETTE myPalette = nullptr;
  WindowClass myWindowClass = WindowClass::None;
  // Filled arcs keep the pen (a metafile records the outline) instead of
  // the null pen.
  bool myOutlinesFilledArcs = false;
};

class cQelWindowPort : public cQelWenvPort {
public:
  cQelWindowPort(double x, double y, double width, double height, cQelDevice *device, HWND window,
                 std::int32_t units);
  void Destroy() override;
  virtual void PixelSizeSet(double width, double height);
};

// The same on a bare window handle (no window object).
cQelWindowPort *Qel_NewWindowPortOnHandle(double x, double y, double width, double height, cQelDevice *device,
                                          HWND window, std::int32_t units);

// The process-wide palette of the GDI ports, made on first use.
HPALETTE Qel_wSharedPalette();
// The same, null while it has not been made.
HPALETTE Qel_wSharedPaletteIfMade();
void Qel_wReinitPalette();
void Qel_wDeleteSharedPalette();

#endif
