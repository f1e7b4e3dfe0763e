// Drawing for compiled libraries: the ports that draw through the window
// layer's device contexts, and the screen and printer devices. Points,
// rectangles, graphics contexts and the abstract port are in
// drovan/graphics.h; the window layer's handles in drovan/platform.h.
#ifndef DROVAN_PUBLIC_PORTS_H
#define DROVAN_PUBLIC_PORTS_H

#include <cstdint>
#include <functional>

#include "drovan/graphics.h"
#include "drovan/platform.h"

class cQelContainer;
class cQelScreenWindow;
class cQelWenvDevice;
class cQelWindow;

// ---- Devices drawn through the window layer -----------------------------------------------
//
// cQelWenvDevice: what every device drawn through GDI shares (a device
// context, the factor that turns points into font heights, palette
// capabilities), and the process-wide font cache through which every font
// of the system is made and released.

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

// ---- Ports --------------------------------------------------------------------------------
//
// cQelWenvPort: the drawing port over a GDI device context. Attribute
// setters only mark what changed; FlushAttributes turns the marked state
// into the font, pen, brush, raster operation and clip region of the
// context before anything is drawn. cQelWindowPort draws on a window's
// client area through the window's own context.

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

// ---- The screen ---------------------------------------------------------------------------
//
// cQelScreen: the display device (the language's cwCurrentScreen), whose
// metrics the "ScreenWidth", "ScreenHeight" and "AdjustFontMode"
// preferences can override.

constexpr short kQelTypeScreen = 146;

class cQelScreen : public cQelWenvDevice {
public:
  cQelScreen();
  static cQelScreen *create();

  std::int32_t Depth() override;
  std::int32_t Class() override;
  std::int32_t IsPostScript() override { return 0; }
  // The character unit is measured on its first use.
  double XScale(int unit) override;
  double YScale(int unit) override;
  virtual void Destroy();

  void SetScreenMetrics();
  // The colour dialog over `window`: 0 for Cancel, and with `useInitial`
  // also for OK on the unchanged colour; otherwise the levels (0 to 1) are
  // set and the answer is non-zero. The two texts are not used.
  std::int32_t PickColor(cQelScreenWindow *window, const char *, const char *, double *red, double *green,
                         double *blue, std::int32_t useInitial);
  HBRUSH wndBkBrushGet() const;
  void wndBkBrushSet(HBRUSH brush);

  cQelContainer *myBkBrush = nullptr;
  // The font whose height is the character unit while it is not measured
  // yet; null once it is.
  cQelContainer *myCharacterFont = nullptr;

private:
  void measureCharacters();
};

// The screen of the process (made on first use).
cQelScreen *Qel_CurrentScreen();

// ---- The printer --------------------------------------------------------------------------
//
// cQelPrinter: the printer device (cwPrinter, 147) over a printer device
// context of the window layer: a printer by name, the default printer, or
// the "Metafile" pseudo-printer that writes each page to a metafile file.
// It measures the page so that ports drawing on it work in true inches,
// runs the print and print-setup dialogs, and hands the chosen page range
// and orientation to the printing ports through the preferences
// "PrintRange" and "PrintOrientation".

constexpr short kQelTypePrinter = 147;

// Error codes of PrinterError (others: the dialog's extended error).
enum : std::int32_t { kQelPrinterOK = 0, kQelPrinterCancelled = 1, kQelPrinterNoDC = 2 };

class cQelPrinter : public cQelWenvDevice {
public:
  // `device` is "name;port;driver", each part possibly absent; null or empty
  // makes the default printer. The printer is measured, then its context
  // closed; the default printer's name and settings come at its first
  // dialog or print.
  explicit cQelPrinter(const char *device);
  static cQelPrinter *create(const char *device);
  // The default printer (the language's cwCurrentPrinter).
  static cQelPrinter *createDefault();

  std::int32_t Depth() override;
  std::int32_t Class() override;
  std::int32_t IsPostScript() override;
  void setAsCurrent() override;
  virtual void Destroy();

  // A device context for the printer, measured; null (with myError set)
  // when there is none. Raises "Printer not available" when a named
  // printer has none.
  HDC createPrinterDC();
  void Close();
  // The print dialog (the metafile dialog for the pseudo-printer), or with
  // `setupOnly` the print-setup dialog: 1 when a printer context is ready.
  short JobDialog(int setupOnly);
  short StyleDialog() { return JobDialog(1); }
  // Whether the printer was found and measured (the last attempt to get
  // its context, at creation or in a dialog, that did not fail).
  short PrinterOpened() { return static_cast<short>(myOpened); }
  short PrinterError() { return static_cast<short>(myError); }

  bool isMetafile() const { return myIsMetafile != 0; }
  HGLOBAL myDevModeGet() const;
  HGLOBAL myDevNamesGet() const;

  char *myPrinterName = nullptr;
  char *myPortName = nullptr;
  char *myDriverName = nullptr;
  std::int32_t myError = 0;
  std::int16_t myOrientation = 1;
  std::int16_t myColor = 1;
  std::int32_t myIsMetafile = 0;
  cQelContainer *myDevMode = nullptr;
  cQelContainer *myDevNames = nullptr;
  std::int32_t myOpened = 0;

private:
  void measureDefault();
  void takeDefaultSettings();
  void initFromWIN32DC();
  void myDevModeSet(HGLOBAL block);
  void myDevNamesSet(HGLOBAL block);
  short metafileJobDialog();
  void readRange(const char *range, WORD *low, WORD *high);
};

// The current printer (gQel's), or null.
cQelPrinter *Qel_CurrentPrinter();

#endif
