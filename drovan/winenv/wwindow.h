// cQelWindow: the base of every native window object of the toolkit.
//
// A window object lives in the collected memory and holds its Win32 window
// in a container; the Win32 window's user-data slot holds the object's
// address, which is how the window procedures find it. The parent/child tree
// of window objects mirrors the Win32 tree. Geometry here is in pixels; the
// user-unit forms that the language calls (uMove and its companions) are in
// wunits.cpp.
#ifndef DROVAN_WINENV_WWINDOW_H
#define DROVAN_WINENV_WWINDOW_H

#include "corelang/any.h"
#include "corelang/object.h"
#include "win32/wintypes.h"

#include <cstdint>

class cQelArray;
class cQelContainer;
class cQelDevice;
class cQelGraphicsContext;
class cQelPoint;
class cQelPort;
class cQelWindowPort;
class cQelRectangle;
class cQelMenuPopup;
class cQelScreenWindow;
class cQelPushButton;

// Type identifiers of the language's window classes the toolkit tests for.
constexpr short kQelIDWindow = 114;       // cwWindow
constexpr short kQelIDScreenWindow = 117; // cwScreenWindow
constexpr short kQelIDControl = 118;      // cwControl
constexpr short kQelIDPushButton = 119;   // cwPushButton
constexpr short kQelIDScrollBar = 122;    // cwScrollBar
constexpr short kQelIDStatusBar = 154;    // cwStatusBar
constexpr short kQelIDToolBar = 155;      // cwToolBar
constexpr short kQelIDMenuItem = 126;     // cwMenuItem
constexpr short kQelIDMenuBar = 130;      // cwMenuBar
constexpr short kQelIDApplication = 138;  // cwApplication
constexpr short kQelIDMenuPopup = 158;    // cwMenuPopup

// Container codes (myContainerCode).
constexpr std::int32_t kQelNotContained = -1;
constexpr std::int32_t kQelContainerScreen = 0;
constexpr std::int32_t kQelContainerControl = 1;
constexpr std::int32_t kQelContainerGroup = 2;

// myKind of a screen window whose client area the program draws.
constexpr std::int32_t kQelLanguageWindowKind = 200;

class cQelWindow : public cQelObject {
public:
  cQelWindow();

  virtual void refDataSet(void *data);
  virtual void *refData();
  virtual void userDataSet(Any data);
  virtual Any userData();
  virtual void destroy();
  virtual std::int32_t xPos();
  virtual std::int32_t yPos();
  virtual std::int32_t wWidth();
  virtual std::int32_t wHeight();
  virtual std::int32_t borderWidth();
  virtual void move(std::int32_t x, std::int32_t y);
  virtual void sizeSet(std::int32_t width, std::int32_t height);
  virtual void configure(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  virtual void borderWidthSet(std::int32_t on);
  virtual void show();
  virtual void hide();
  virtual void addChild(cQelWindow *child);
  virtual void removeChild(cQelWindow *child);
  virtual void handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t param, void *data);
  virtual void handleChar(std::int32_t code, std::int32_t modifiers, std::int32_t isDown);
  // The modal mouse-tracking loop (wdrag.cpp). Pixels; see there.
  virtual std::int32_t doUserDrag(cQelWindow *target, std::int32_t rubberWidth, std::int32_t rubberHeight,
                                  std::int32_t cursor, std::int32_t confine, std::int32_t confineX,
                                  std::int32_t confineY, std::int32_t confineWidth,
                                  std::int32_t confineHeight, cQelWindow **dropWindow, std::int32_t *x,
                                  std::int32_t *y, std::int32_t returnDrawable, std::int32_t onlyButtonDown,
                                  std::int32_t *cursorBits, std::int32_t bitmapSize, std::int32_t corner,
                                  std::int32_t minWidth, std::int32_t minHeight);
  virtual HWND toWindowHandle();
  virtual void windowHandleSet(HWND handle);
  virtual cQelScreenWindow *toScreenWindow();
  virtual LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual HINSTANCE getWIN32Instance();
  virtual void setDefaultButtonChild(cQelPushButton *button);
  virtual void handleWIN32Char(std::int32_t ch, std::int32_t flags);
  virtual std::int32_t processWIN32Traversal(cQelWindow *start, std::int32_t key, std::int32_t modifiers);
  virtual void handleWIN32SysColorChange();
  virtual std::int32_t handleQueryNewPalette(HWND window);
  virtual void handlePaletteReinit();
  virtual void hideCombo();
  virtual HDC deviceContext();
  virtual void addPopupMenu(cQelMenuPopup *menu);
  virtual void removePopupMenu(cQelMenuPopup *menu);

protected:
  virtual void saveHandle();

public:
  // The language's forms in user units (wunits.cpp).
  virtual void uConfigure(double x, double y, double width, double height);
  virtual double height();
  virtual void uMove(double x, double y);
  virtual cQelWindow *parent();
  virtual void uSizeSet(double width, double height);
  virtual double width();
  virtual double uXPos();
  virtual double uYPos();
  virtual void uUserDataSet(Any data);
  virtual Any uUserData();
  virtual void allMouseMotionSet(std::int32_t flag);
  virtual std::int32_t allMouseMotion();
  virtual void cursorShapeSet(std::int32_t shape);
  virtual std::int32_t cursorShape();

  // Drawing attributes and drawing in user units on the window's own port
  // (ui/udrawattr.cpp, ui/udraw.cpp); dragging (ui/udrag.cpp).
  std::int32_t colorSet(const char *name);
  char *color();
  std::int32_t colorRGBSet(double red, double green, double blue);
  double redLevel();
  double greenLevel();
  double blueLevel();
  std::int32_t colorHSVSet(double hue, double saturation, double value);
  double colorHue();
  double colorSaturation();
  double colorValue();
  std::int32_t grayLevelSet(double gray);
  double grayLevel();
  std::int32_t halftoneAngleSet(double degrees);
  std::int32_t halftoneDensitySet(double density);
  double halftoneAngle();
  double halftoneDensity();
  std::int32_t lineWidthSet(double width);
  double lineWidth();
  std::int32_t symbolLineWidthSet(double width);
  double symbolLineWidth();
  std::int32_t lineTypeSet(short type);
  short lineType();
  std::int32_t dashPatternSet(cQelArray *dashes);
  cQelArray *dashPattern();
  std::int32_t fillTypeSet(short type);
  short fillType();
  std::int32_t drawingModeSet(std::int32_t mode);
  std::int32_t drawingMode();
  std::int32_t fontSet(const char *family, double size, std::int32_t style);
  char *fontFamily();
  double fontSize();
  std::int32_t fontStyle();
  double fontAscent();
  double fontDescent();
  double fontLeading();
  double fontMaxWidth();
  std::int32_t queryFont(const char *family, double size, std::int32_t style);
  std::int32_t queryColor(const char *name);
  std::int32_t clipRectSet(double x, double y, double width, double height);
  std::int32_t clipStatusSet(std::int32_t on);
  std::int32_t clipStatus();
  double clipX();
  double clipY();
  double clipWidth();
  double clipHeight();
  std::int32_t xScaleSet(double scale);
  std::int32_t yScaleSet(double scale);
  double xScale();
  double yScale();
  std::int32_t viewOriginSet(double x, double y);
  double xOrigin();
  double yOrigin();
  std::int32_t coordUnits();
  double xCoordUnit(std::int32_t units);
  double yCoordUnit(std::int32_t units);
  void loadGC(cQelGraphicsContext *context, std::int32_t mask);
  std::int32_t setFromGC(cQelGraphicsContext *context, std::int32_t mask);
  cQelDevice *device();
  std::int32_t isPrinter();
  std::int32_t isDrawable();

  void drawLine(double x1, double y1, double x2, double y2);
  void drawLineTo(double x, double y);
  void drawLineRelative(double dx, double dy);
  void drawLines(cQelArray *vertices);
  void drawRectangle(double x, double y, double width, double height);
  void drawRectangleFilled(double x, double y, double width, double height);
  void drawOval(double x, double y, double width, double height);
  void drawOvalFilled(double x, double y, double width, double height);
  void drawCircle(double x, double y, double radius);
  void drawCircleFilled(double x, double y, double radius);
  void drawArc(double x, double y, double radius, double angle1, double angle2, std::int32_t drawPieLines);
  void drawArcFilled(double x, double y, double radius, double angle1, double angle2);
  void drawPoly(cQelArray *vertices);
  void drawPolyFilled(cQelArray *vertices);
  void drawSym(cQelArray *shape, double diameter);
  void drawSymFilled(cQelArray *shape, double diameter);
  void drawSymByName(std::int32_t code, double diameter);
  void drawSymByNameFilled(std::int32_t code, double diameter);
  void drawString(const char *text, std::int32_t clearBackground);
  void drawStringRotated(const char *text, double degrees, std::int32_t clearBackground);
  void drawText(const char *text, double x, double y, double width, double height,
                std::int32_t clearBackground);
  void drawImage(double x, double y, cQelArray *bits, double expand, std::int32_t clearBackground);
  void erase();
  void eraseRectangle(double x, double y, double width, double height);
  void invalidateRectangle(double x, double y, double width, double height);
  void copyRectangle(double sourceX, double sourceY, double width, double height, double destX, double destY);
  void moveTo(double x, double y);
  void moveRelative(double dx, double dy);
  double xDrawPos();
  double yDrawPos();
  double stringWidth(const char *text, std::int32_t firstPos, std::int32_t count);

  cQelWindow *doDrag(cQelPoint *point, Any cursor, double width, double height, cQelRectangle *confine,
                     std::int32_t returnDrawable, std::int32_t onlyButtonDown, std::int32_t warpToPoint);
  cQelWindow *doDrag(cQelPoint *point);
  cQelWindow *doDragDrop(cQelPoint *point, Any cursor, double width, double height, cQelWindow *target,
                         std::int32_t returnDrawable, std::int32_t onlyButtonDown, std::int32_t warpToPoint);
  cQelWindow *doDragDrop(cQelPoint *point);
  cQelWindow *doResizeDrag(cQelPoint *point, std::int32_t corner, Any cursor, std::int32_t confineToWindow,
                           double fixedWidth, double fixedHeight, double minimumWidth, double minimumHeight,
                           double maximumWidth, double maximumHeight, std::int32_t onlyButtonDown);
  cQelWindow *doResizeDrag(cQelPoint *point, std::int32_t corner);

  // Plain text through the clipboard: line ends become CR LF; 1 on success.
  std::int32_t copyToCB(const char *text);
  // A copy in the non-collected heap that the caller frees, or null.
  char *getFromCB();

  // Whether the window was destroyed (by destroy or by Windows).
  bool isDestroyed() const { return myDestroyed != 0; }

  cQelContainer *myWindowHandle;
  std::int32_t myDestroyed;
  void *myRefData;
  std::int32_t myVisible;
  std::int32_t myContainerCode;
  std::int32_t myHasBorder;
  Any myUserData;
  std::int32_t mySysColorNotify;
  std::int32_t myAllMouseMotion;
  std::int32_t myCursorShape;
  cQelWindow *myParent;
  cQelWindow *myFirstChild;
  cQelWindow *myLastChild;
  cQelMenuPopup *myFirstPopupMenu;
  cQelMenuPopup *myLastPopupMenu;
  cQelWindow *myNextSibling;
  cQelWindow *myPrevSibling;
  cQelPort *myPort;
  std::int32_t myKind;
};

// The window object a Win32 window of the toolkit carries, or null.
cQelWindow *Qel_wWindowObject(HWND hwnd);

// What the toolkit asks of a window's drawing port; the graphics layer
// defines these (they do nothing until it is linked in).
void Qel_wPortDestroy(cQelPort *port);
HDC Qel_wPortDC(cQelPort *port);
void Qel_wPortResized(cQelPort *port, double width, double height);
void Qel_wPortSysColorChange(cQelPort *port);
// The background brush of the port (null without one) and its replacement.
HBRUSH Qel_wPortBackgroundBrush(cQelPort *port);
void Qel_wPortBackgroundBrushSet(cQelPort *port, HBRUSH brush);
// The palette the ports share (null when the display has none).
HPALETTE Qel_wSharedPalette();
// A window port on the client area of `window` in the given units (the
// window's own device context, held for the port's life). The screen
// window, dialog, drawing area and application constructors make their
// ports with it.
cQelWindowPort *Qel_NewWindowPort(double x, double y, double width, double height, cQelDevice *device,
                                  cQelWindow *window, std::int32_t units);
// The drawing port of a window that is alive and has one, else null.
cQelPort *Qel_ActiveWindowPort(cQelWindow *window);
// The device context of a window object, else null (images draw through it).
HDC Qel_wWindowDC(cQelObject *object);
// Pixels per unit of cwWindowCoords units (0 to 4) on the screen.
void Qel_wScreenPixelsPerUnit(std::int32_t units, double *x, double *y);
// Pixels per unit of the port's units on the screen; 0 when unknown.
std::int32_t Qel_wPortPixelsPerUnit(cQelPort *port, double *x, double *y);

#endif
