// The toolkit's windows for compiled libraries: cQelWindow, the base of
// every window and control, the top-level screen window, the application
// window, the dialog window with its modal loop, the alert and the menus,
// with the few toolkit services a library calls. The controls are in
// drovan/controls.h; the language's windows built on these in
// drovan/windows.h.
#ifndef DROVAN_PUBLIC_TOOLKIT_H
#define DROVAN_PUBLIC_TOOLKIT_H

#include <cstdint>

#include "drovan/platform.h"
#include "drovan/values.h"

class cQelApplication;
class cQelArray;
class cQelContainer;
class cQelControl;
class cQelDevice;
class cQelDialogWindow;
class cQelDoubleList;
class cQelGraphicsContext;
class cQelMenu;
class cQelMenuBar;
class cQelMenuItem;
class cQelMenuPopup;
class cQelPoint;
class cQelPort;
class cQelPushButton;
class cQelRectangle;
class cQelScreenWindow;
class cQelScrollBar;
class cQelStaticText;
class cQelStatusBar;
class cQelTimer;
class cQelToolBar;
class cQelToolButton;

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
constexpr short kQelIDDialogWindow = 137; // cwDialogWindow

// ---- Windows ------------------------------------------------------------------------------
//
// cQelWindow: the base of every native window object of the toolkit.
// A window object lives in the collected memory and holds its Win32 window
// in a container; the Win32 window's user-data slot holds the object's
// address, which is how the window procedures find it. The parent/child tree
// of window objects mirrors the Win32 tree. Geometry here is in pixels; the
// user-unit forms that the language calls (uMove and its companions) are in
// wunits.cpp.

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

// The drawing port of a window that is alive and has one, else null.
cQelPort *Qel_ActiveWindowPort(cQelWindow *window);

// Raises "Attempt to call method of destroyed window" for a destroyed window.
void Qel_CheckWindowAlive(cQelWindow *window);

// ---- Screen windows -----------------------------------------------------------------------
//
// cQelScreenWindow: a top-level window of the toolkit. A frame (the shell,
// class "RORAREVEVAD") holds a client area ("DROVANCLIENT", or
// "DROVANUCLIENT" for a language window), optional scroll bars, a menu bar,
// a status bar and a tool bar. Inside an MDI application a screen window
// can be an MDI child of the application's MDI client. The window
// procedures are in wscreenproc.cpp, keyboard traversal in wtravers.cpp.

class cQelScreenWindow : public cQelWindow {
public:
  cQelScreenWindow();
  // In pixels: the wanted client area; flag 1 for a window whose client
  // area the program draws.
  cQelScreenWindow(cQelApplication *application, cQelWindow *parent, const char *title, std::int32_t x,
                   std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t visible,
                   std::int32_t flag, std::int32_t style);
  // The language form: user units (cwWindowCoords 0 to 4), -1.0 for defaults.
  cQelScreenWindow(const char *title, double x, double y, double width, double height, std::int32_t visible,
                   std::int32_t style, std::int32_t units);

  // ---- operations of cQelWindow ----
  void destroy() override;
  void move(std::int32_t x, std::int32_t y) override;
  void sizeSet(std::int32_t width, std::int32_t height) override;
  void show() override;
  void hide() override;
  void removeChild(cQelWindow *child) override;
  void handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t param, void *data) override;
  cQelScreenWindow *toScreenWindow() override { return this; }
  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  HINSTANCE getWIN32Instance() override;
  void setDefaultButtonChild(cQelPushButton *button) override;
  void handleWIN32Char(std::int32_t, std::int32_t) override {}
  std::int32_t processWIN32Traversal(cQelWindow *start, std::int32_t key, std::int32_t modifiers) override;
  void allMouseMotionSet(std::int32_t flag) override { myAllMouseMotion = flag; }
  void cursorShapeSet(std::int32_t shape) override { myCursorShape = shape; }

  // ---- its own ----
  virtual void raiseWindow();
  virtual std::int32_t shellWidth();
  virtual std::int32_t shellHeight();
  virtual cQelControl *focus();
  virtual void focusSet(cQelControl *control);
  virtual char *wTitle();
  virtual void wTitleSet(const char *title);
  virtual void realize() {}
  virtual void select();
  virtual void bringToFront() { show(); }
  virtual void modelessSet(std::int32_t flag) { myModeless = flag; }
  virtual void sensitiveSet();
  virtual void insensitiveSet();
  virtual std::int32_t isSensitive() { return mySensitive; }
  virtual void traversalSet(std::int32_t on) { myTraversal = on; }
  virtual std::int32_t traversal() { return myTraversal; }
  virtual void traversalOrderSet(cQelArray *controls);
  virtual void defaultButtonSet(cQelPushButton *button);
  virtual void topmostSet(std::int32_t on);
  virtual void iconify();
  virtual void restore();
  virtual void maximize();
  virtual std::int32_t isMaximized();
  virtual std::int32_t isIconified();
  virtual cQelMenuBar *menuBar() { return myMenuBar; }
  virtual cQelScrollBar *hScrollBar() { return myHScrollBar; }
  virtual cQelScrollBar *vScrollBar() { return myVScrollBar; }
  virtual void controlSettingsSave();
  virtual void controlSettingsRestore();
  virtual std::int32_t winTypeForHelp(HMENU menu);
  virtual std::int32_t close() { return 1; }
  virtual void handleActivate(std::int32_t) {}
  virtual std::int32_t testMenuCommand(std::int32_t id);
  virtual void handleMenuCommand(cQelScreenWindow *window, cQelObject *menu, cQelMenuItem *item,
                                 std::int32_t a, std::int32_t b);
  virtual void handleMenuPopup(cQelScreenWindow *window, cQelObject *menu, std::int32_t a);
  virtual void handleContentResize(std::int32_t, std::int32_t) {}
  virtual void handleContentRedraw(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
  virtual void handleMouseDown(std::int32_t, std::int32_t, std::int32_t) {}
  virtual void handleMouseUp(std::int32_t, std::int32_t, std::int32_t) {}
  virtual void handleMouseMotion(std::int32_t, std::int32_t, std::int32_t) {}
  virtual void handleMouseDoubleClick(std::int32_t, std::int32_t, std::int32_t) {}
  virtual void handleTimer(Any) {}
  // One-shot timers (wtimer.cpp): the Win32 identifier of the primed timer;
  // deleteTimer(0) cancels every timer of the window.
  virtual std::int32_t addTimer(std::int32_t milliseconds, Any value);
  virtual std::int32_t addTimer(std::int32_t milliseconds);
  virtual void deleteTimer(std::int32_t id);
  // The timer of the window with WM_TIMER's event number, or null.
  virtual cQelTimer *timerFromWIN32ID(std::int32_t number);
  virtual void handleVScroll(std::int32_t value);
  virtual void handleHScroll(std::int32_t value);
  virtual void backingStoreSet(std::int32_t) {}
  virtual cQelArray *backgroundColorRGB();
  virtual std::int32_t backgroundColorRGBSet(double red, double green, double blue);
  virtual void handleWIN32SystemMenuPopup(HMENU menu);
  virtual void KeepOnScreen(std::int32_t *x, std::int32_t *y);
  virtual void removeWIN32Accelerator(cQelMenuItem *item);
  virtual void addWIN32Accelerator(char ch, cQelMenuItem *item);
  virtual cQelMenuItem *getWIN32AcceleratorItem(char ch, std::int32_t modifiers);
  virtual void doMakeTopmost(std::int32_t on);
  virtual void adjustClientSize();

protected:
  virtual void initWIN32ClientArea(std::int32_t width, std::int32_t height);
  virtual std::int32_t getWIN32ScrollFlags();

public:
  // The language forms (wunits.cpp).
  virtual char *uTitle();
  virtual void uTitleSet(const char *title);
  virtual double uShellWidth();
  virtual double uShellHeight();
  // The native default of the language's message handler.
  virtual void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                             Any param2);

  HWND toShellWindowHandle();
  void shellWindowSet(HWND shell);
  HMENU myWindowMenuHandleGet();
  void myWindowMenuHandleSet(HMENU menu);
  std::int32_t doUserTraversal(cQelWindow *start, std::int32_t forward);
  std::int32_t traversalListLength() { return myTraversalLength; }
  cQelControl **traversalList() { return myTraversalList; }

  // Lays the client area and the bars out in a client of the given size.
  void layOutClient(std::int32_t width, std::int32_t height);
  // The client procedure's side of a message (wscreenproc.cpp).
  LRESULT handleClientMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // The shared palette realised in the working area; the entries changed.
  UINT realizeSharedPalette(bool again);
  // The colours of a child control (WM_CTLCOLOR...).
  LRESULT controlColors(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // True when a running modal dialog keeps this window from the user.
  bool blockedByModalDialog();
  // Default processing of the shell: plain, MDI child or MDI frame.
  LRESULT defaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam);
  bool isMDIChild();

protected:
  void doMainSetup(cQelApplication *application, cQelWindow *parent, const char *title, std::int32_t x,
                   std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t visible,
                   std::int32_t flag, std::int32_t style);
  static void registerWIN32Classes(HINSTANCE instance);

private:
  void routeCommand(WPARAM wParam, LPARAM lParam, LRESULT *answer);
  void destroyMDIChild();

public:
  std::int32_t mySensitive = 0;
  std::int32_t myTraversal = 0;
  std::int32_t myControlsSaved = 0;
  std::int32_t myMenuInUse = 0;
  std::int32_t myClosable = 0;
  std::int32_t myIsMDI = 0;
  cQelContainer *myShellWindow = nullptr;
  cQelContainer *myWindowMenuHandle = nullptr;
  std::int32_t myTraversalLength = 0;
  cQelControl **myTraversalList = nullptr;
  cQelScreenWindow *myZOrderNext = nullptr;
  cQelControl *myFocusChild = nullptr;
  cQelPushButton *myCurrentDefaultButton = nullptr;
  cQelPushButton *myDefaultButton = nullptr;
  cQelApplication *myApplication = nullptr;
  cQelMenuBar *myMenuBar = nullptr;
  cQelStatusBar *myStatusBar = nullptr;
  cQelToolBar *myToolBar = nullptr;
  cQelScrollBar *myVScrollBar = nullptr;
  cQelScrollBar *myHScrollBar = nullptr;
  cQelDoubleList *myTimers = nullptr;
  cQelMenuItem **myLetterAccelerators = nullptr;
  cQelMenuItem **myDigitAccelerators = nullptr;
  std::int32_t myButtonsDown = 0;
  std::int32_t myModeless = 0;
  // The scroll bars the window was made with (16 horizontal, 32 vertical).
  std::int32_t myScrollFlags = 0;
  std::int32_t myStyle = 0;
};

// ---- The application window ---------------------------------------------------------------
//
// cQelApplication: the application window. What the screen windows need of
// it: the instance, the MDI frame with its MDI client, the switching of the
// frame's bars to the active child, and the topmost list. The event step
// completes it.

class cQelApplication : public cQelScreenWindow {
public:
  // mdi non-zero makes an MDI frame whose working area is an MDI client.
  cQelApplication(const char *title, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  std::int32_t visible, std::int32_t style, std::int32_t mdi, HINSTANCE instance);

  // The language form: the current application is destroyed first; units
  // are cwWindowCoords 0 to 4; a size of 0 takes the default; style 256
  // makes an MDI frame. Ends sensitive.
  cQelApplication(const char *title, double x, double y, double width, double height, std::int32_t visible,
                  std::int32_t style, std::int32_t units);

  HINSTANCE hInstanceGet() { return myInstance; }
  // Null clears the held instance.
  void hInstanceSet(HINSTANCE instance) { myInstance = instance; }
  std::int32_t isMDIApplication() { return myMDI; }
  HWND mdiClientHandle() { return myMDI ? toWindowHandle() : nullptr; }
  // The MDI child that is active now, or null.
  cQelScreenWindow *activeMDIChild();

  virtual void handleWIN32ActivateApp(WPARAM active);
  // A window became active: the frame shows its bars (MDI).
  virtual void handleWIN32ActivateWindow(cQelScreenWindow *window);
  void addTopmost(cQelScreenWindow *window);
  void removeTopmost(cQelScreenWindow *window);

  std::int32_t testMenuCommand(std::int32_t) override { return 0; }
  void handleMenuCommand(cQelScreenWindow *, cQelObject *, cQelMenuItem *, std::int32_t,
                         std::int32_t) override {}
  void handleMenuPopup(cQelScreenWindow *, cQelObject *, std::int32_t) override {}
  HINSTANCE getWIN32Instance() override { return myInstance; }
  // A close of the application itself while it is sensitive ends every
  // message loop (the level drops to 0); the rest is the screen window's.
  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;
  void destroy() override;
  // The whole application at once; the Except forms leave one window as
  // it is (for SetInsensitiveExcept of the application also the shell).
  void sensitiveSet() override;
  void insensitiveSet() override;
  std::int32_t isSensitive() override { return myAllSensitive; }
  virtual void SetSensitiveExcept(cQelScreenWindow *window);
  virtual void SetInsensitiveExcept(cQelScreenWindow *window);
  // Destroys every screen window of the application but itself.
  virtual void destroyChildWindows();
  // 1 when the topmost MDI child is shown maximized.
  virtual std::int32_t isChildMaximized();
  // Not supported on this system (an internal assertion).
  virtual void DeferSelectWindow(cQelScreenWindow *window);
  // Remembers the z-order of the application's visible screen windows
  // (bottom-most first), and raises them again in that order; the last
  // one raised is selected. The window must be null.
  virtual void saveWIN32ZOrder(cQelScreenWindow *window);
  virtual void restoreWIN32ZOrder(cQelScreenWindow *window);
  // The show flags of the bars; the current bar is shown or hidden.
  virtual void showStatusBar(std::int32_t on);
  virtual void showToolBar(std::int32_t on);

  // One turn of the message loop (wevent.cpp): held timers first, then one
  // message with the MDI and menu accelerators and the interrupt key, then
  // the deferred window events.
  virtual void doOneEvent();
  // Delivers the first held timer expiry in slot order; 0 when there is none
  // or delivery is held (debugger, error dialog).
  virtual std::int16_t doOneTimerEvent();
  virtual std::int32_t isWaitingTimerEvent();

  HINSTANCE myInstance = nullptr;
  std::int32_t myMDI = 0;
  // 1 when the application and its windows were last made sensitive.
  std::int32_t myAllSensitive = 0;
  cQelStatusBar *myOwnStatusBar = nullptr;
  cQelToolBar *myOwnToolBar = nullptr;
  std::int32_t myShowStatusBar = 1;
  std::int32_t myShowToolBar = 1;
  cQelMenuBar *myOwnMenuBar = nullptr;
  cQelScreenWindow *myFirstTopmost = nullptr;
  // Head of the saved z-order list, null when none.
  cQelScreenWindow *mySavedZOrder = nullptr;
};

// ---- Dialog windows -----------------------------------------------------------------------
//
// cQelDialogWindow: a popup screen window owned by another, with a modal
// loop of its own. While the loop runs the dialog is gQel_ModalDialog and
// the other windows of the program get only paint and timer messages (a
// click on them beeps), unless they are modeless. Modal loops nest.

class cQelDialogWindow : public cQelScreenWindow {
public:
  cQelDialogWindow();
  // In pixels: the client size; flag 1 for a dialog whose client area the
  // program draws. A null parent is chosen by Qel_wGetValidDialogParent.
  cQelDialogWindow(cQelScreenWindow *parent, const char *title, std::int32_t x, std::int32_t y,
                   std::int32_t width, std::int32_t height, std::int32_t visible, std::int32_t flag,
                   std::int32_t style);

  // The language form: user units (cwWindowCoords 0 to 4); a null parent
  // is the application, made when there is none.
  cQelDialogWindow(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                   double height, std::int32_t visible, std::int32_t style, std::int32_t units);

  virtual void doModal();
  virtual void endModal() { myModalDone = 1; }
  virtual cQelControl *lastControl() { return myLastControl; }

  void hide() override;
  std::int32_t close() override {
    endModal();
    return 1;
  }
  void handleActivate(std::int32_t) override {}
  // The native handling of the language's dialog events: a button click
  // or a close ends the modal loop, a menu command goes on to the
  // application, a right click on a control reaches the control.
  // Escape, down and without modifiers, presses the dialog's Cancel button.
  void handleChar(std::int32_t code, std::int32_t modifiers, std::int32_t isDown) override;
  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;

  // Whether the dialog's modal loop is running, or one it interrupted is.
  bool inModalChain();

protected:
  virtual void doPreModal();
  virtual void doPostModal();
  // One step of the modal loop; see wdlg.cpp.
  virtual void doOneEvent();
  std::int32_t getWIN32ScrollFlags() override { return 0; }

private:
  void doMainSetup(cQelScreenWindow *parent, const char *title, std::int32_t x, std::int32_t y,
                   std::int32_t width, std::int32_t height, std::int32_t visible, std::int32_t flag,
                   std::int32_t style);
  // A message the modal loop keeps from the window it is for.
  bool isOutside(const MSG &msg);

public:
  std::int32_t myModalDone = 0;
  cQelControl *myLastControl = nullptr;
  cQelDialogWindow *myPreviousModal = nullptr;
  cQelScreenWindow *myOwnerWindow = nullptr;
  HWND myPreviousFocus = nullptr;
};

// ---- Alerts -------------------------------------------------------------------------------
//
// cQelAlert: the toolkit's modal message box on the host's dialog template
// 800 (message in static 801, buttons IDOK, IDCANCEL and 803): an icon by
// alert type, the message wrapped to at most 60% of the screen width and
// one to three buttons.

// cwAlertType.
constexpr std::int32_t kQelAlertError = 0;
constexpr std::int32_t kQelAlertWarning = 1;
constexpr std::int32_t kQelAlertQuestion = 2;
constexpr std::int32_t kQelAlertInformation = 3;

class cQelAlert : public cQelDialogWindow {
public:
  cQelAlert(cQelScreenWindow *parent, const char *title, std::int32_t x, std::int32_t y, std::int32_t type,
            const char *message, const char *firstText, const char *secondText, std::int32_t shown);

  void destroy() override;
  std::int32_t close() override;
  // Runs the box; myResult becomes 1 (first button), 0 (second) or 2
  // (third). A box that cannot be made is fatal: "Couldn't create alert".
  void doModal() override;
  // 1 the first button, 0 the second, 2 the third.
  virtual void defaultSet(std::int32_t button);

  void alertIconSet(HICON icon);
  HICON alertIconGet();
  // Sets a third button; none or empty: no third button.
  void thirdTextSet(const char *text);

  std::int32_t myX = 0, myY = 0;
  std::int32_t myAlertType = 0;
  std::int32_t myResult = 0;
  std::int32_t myDefaultButton = 1;
  // Set by the three-way alert: a button without a text is left out.
  std::int32_t myThreeWay = 0;
  char *myMessage = nullptr;
  char *myFirstText = nullptr;
  char *mySecondText = nullptr;
  char *myThirdText = nullptr;
  char *myTitle = nullptr;
  cQelContainer *myIcon = nullptr;

private:
  void releaseTexts();
};

cQelAlert *Qel_Alert(cQelScreenWindow *parent, const char *title, std::int32_t x, std::int32_t y,
                     std::int32_t type, const char *message, const char *firstText, const char *secondText,
                     std::int32_t shown);

// ---- Menus --------------------------------------------------------------------------------
//
// Items, toggles, separators, menus and submenus, the menu bar of a screen
// window with its accelerators, and context menus shown at a point of a
// window. Each object mirrors one entry of a Win32 menu and keeps what the
// Win32 menu lacks: the item list, the positions and the command
// identifiers. Items made from the language are numbered: their command
// identifier is 0x3000 plus the number, held as a signed 16-bit value.

// The identifier of item number 0 (the menu bar's About item).
constexpr std::int32_t kQelMenuIDBase = 0x3000;
// The identifier of a bar's MDI Window menu (number cwMDIWindowMenu).
constexpr std::int32_t kQelWindowMenuID = 0x7000;

// Type identifiers of the menu classes.
constexpr short kQelIDMenuToggle = 127;
constexpr short kQelIDMenuSeparator = 128;
constexpr short kQelIDMenu = 129;

class cQelMenuItem : public cQelObject {
public:
  cQelMenuItem() { SetTypeID(kQelIDMenuItem); }
  // The language form: the identifier is 0x3000 plus the number.
  cQelMenuItem(const char *label, std::int16_t number, cQelMenu *parent, const char *accel,
               std::int16_t mnemonic, std::int32_t enabled);
  static cQelMenuItem *create(const char *label, std::int16_t number, cQelMenu *parent, const char *accel,
                              std::int16_t mnemonic, std::int32_t enabled);

  virtual void labelSet(const char *text);
  // A new string of the Win32 entry's text (at most 255 characters).
  virtual char *label();
  virtual char *uLabel();
  // A new copy of the creation label, or null.
  virtual char *GetOrigLabel();
  virtual void enable();
  virtual void disable();
  virtual void destroy();
  virtual void SetEnabled(std::int32_t flag);
  virtual std::int32_t isEnabled();
  virtual void refDataSet(void *data) { myRefData = data; }
  virtual void *refData() { return myRefData; }
  virtual void handleActivate(std::int32_t value);
  // The value handleActivate is given after a pick: 0 for plain items.
  virtual std::int32_t handleWIN32Pick() { return 0; }
  virtual cQelMenuBar *toMenuBar();

  cQelMenuItem *prevItem() { return myPrev; }
  cQelMenuItem *nextItem() { return myNext; }
  cQelMenu *parentMenu() { return myParent; }
  // The program's identifier: the command identifier less 0x3000.
  std::int16_t itemId() { return static_cast<std::int16_t>(myID - kQelMenuIDBase); }
  bool isNumbered() const { return static_cast<std::int16_t>(myID) >= kQelMenuIDBase; }

  // Shared steps of adding an entry: the fields, the Win32 entry, the
  // parent's list and (for items) the accelerator key.
  void initEntry(std::int32_t id, std::int16_t type, cQelMenu *parent);
  void appendToParent(UINT flags, UINT_PTR idOrPopup, const char *text);
  void enterAccelerator(const char *keyText, const char *accel);

  std::int16_t myDestroyed = 0;
  void *myRefData = nullptr;
  std::int32_t myID = 0;
  std::int16_t myType = 0;
  cQelMenu *myParent = nullptr;
  void *myUserData = nullptr;
  char *myCreationLabel = nullptr;
  cQelMenuItem *myNext = nullptr;
  cQelMenuItem *myPrev = nullptr;
  std::int32_t myPosition = 0;
};

class cQelMenuToggle : public cQelMenuItem {
public:
  cQelMenuToggle() { SetTypeID(kQelIDMenuToggle); }
  cQelMenuToggle(const char *label, std::int16_t number, cQelMenu *parent, const char *accel,
                 std::int16_t mnemonic, std::int32_t checked, std::int32_t enabled);
  static cQelMenuToggle *create(const char *label, std::int16_t number, cQelMenu *parent, const char *accel,
                                std::int16_t mnemonic, std::int32_t checked, std::int32_t enabled);
  void labelSet(const char *text) override;
  std::int32_t handleWIN32Pick() override;
  virtual void valueSet(std::int32_t flag);
  virtual std::int32_t value();

  cQelToolButton *myToolButton = nullptr;
};

class cQelMenuSeparator : public cQelMenuItem {
public:
  cQelMenuSeparator() { SetTypeID(kQelIDMenuSeparator); }
  cQelMenuSeparator(std::int16_t number, cQelMenu *parent);
  static cQelMenuSeparator *create(std::int16_t number, cQelMenu *parent);
};

class cQelMenu : public cQelMenuItem {
public:
  cQelMenu() { SetTypeID(kQelIDMenu); }
  // The language form of a submenu (no shared menu).
  cQelMenu(const char *label, std::int16_t number, cQelMenu *parent, std::int16_t mnemonic,
           std::int32_t enabled);
  static cQelMenu *create(const char *label, std::int16_t number, cQelMenu *parent, std::int16_t mnemonic,
                          std::int32_t enabled);

  virtual void handleItemActivate(cQelMenuItem *item, std::int32_t value);
  virtual void HandlePopup();
  virtual void HandleSubmenuPopup(cQelMenu *menu);
  virtual cQelMenuItem *ItemFromID(std::int32_t id);
  virtual cQelMenuItem *findItem(std::int32_t number);
  virtual void addItem(cQelMenuItem *item);
  virtual void insertItem(cQelMenuItem *item);
  virtual void removeItem(cQelMenuItem *item);
  virtual void deleteWIN32Menu();

  HMENU menuHandleGet();
  void menuHandleSet(HMENU menu);
  HMENU menuHandle() { return menuHandleGet(); }
  cQelMenuItem *firstItem() { return myFirst; }
  std::int32_t nItems() { return myItemCount; }
  // The Win32 menu that holds this menu's entries (the shared one's).
  HMENU entriesHandle();
  // Whether this submenu is its bar's MDI Window menu.
  bool isWindowMenu() const { return static_cast<std::int16_t>(myID) == kQelWindowMenuID; }

  cQelContainer *myMenuHandle = nullptr;
  std::int32_t myItemCount = 0;
  cQelMenuItem *myFirst = nullptr;
  cQelMenuItem *myLast = nullptr;
  cQelMenu *mySharedMenu = nullptr;
};

class cQelMenuBar : public cQelMenu {
public:
  cQelMenuBar() { SetTypeID(kQelIDMenuBar); }
  // The full bar: it replaces the window's earlier bar and, in an MDI
  // application, is shown by the frame while its window is active.
  explicit cQelMenuBar(cQelScreenWindow *window);
  static cQelMenuBar *create(cQelScreenWindow *window);

  void handleItemActivate(cQelMenuItem *item, std::int32_t value) override;
  void HandleSubmenuPopup(cQelMenu *menu) override;
  void addItem(cQelMenuItem *item) override;
  void insertItem(cQelMenuItem *item) override;
  void removeItem(cQelMenuItem *item) override;

  virtual cQelMenuItem *AboutItem() { return nullptr; }
  // The number of the plain item or toggle whose creation label is the
  // name, or the default.
  virtual std::int32_t nameToId(const char *name, std::int32_t defaultId);
  virtual void handleWIN32MBarActivate(std::int32_t flag);
  virtual void handleWIN32ItemSelect(std::int32_t position, std::int32_t flags, LPARAM menu);
  virtual void handleWIN32ItemActivate(std::int32_t id);
  virtual void handleWIN32MenuPopup(HMENU menu, std::int32_t index, std::int32_t system);
  virtual void handleWIN32Destroy();
  // Gives a key its chance as an accelerator of the bar; non-zero when an
  // item has it (the event step then does not dispatch the key).
  virtual std::int32_t translateWIN32Accelerator(WPARAM key, std::int32_t modifiers);

  cQelMenu *menuFromPos(cQelMenu *menu, HMENU handle, std::int32_t position);
  cQelMenuItem *findWIN32ItemFromID(std::int32_t id);

  // The shared set-up; plain bars skip the MDI and replacement steps.
  void setUp(cQelScreenWindow *window, bool full);

  std::int16_t myWord = 0;
  // The window whose menu bar it is.
  cQelScreenWindow *myOwner = nullptr;
};

// A context menu of a window, shown at a point with trackPopupMenu.
class cQelMenuPopup : public cQelMenu {
public:
  cQelMenuPopup() { SetTypeID(kQelIDMenuPopup); }
  explicit cQelMenuPopup(cQelWindow *window);
  static cQelMenuPopup *create(cQelWindow *window);
  // Called when the window it belongs to goes away.
  virtual void handleWIN32Destroy();
  // Shows the menu at (x, y) in the window's user units; the chosen
  // number, -12288 (identifier 0) when nothing was chosen.
  virtual std::int32_t trackPopupMenu(double x, double y);

  cQelWindow *myWindow = nullptr;
  cQelMenuPopup *myNextPopup = nullptr;
  cQelMenuPopup *myPrevPopup = nullptr;
};

// The native factories take the identifier itself.
cQelMenuItem *Qel_MenuItem(cQelMenu *parent, const char *label, std::int32_t id, const char *keyText,
                           const char *accel, std::int16_t mnemonic, std::int32_t enabled);
cQelMenuSeparator *Qel_MenuSeparator(cQelMenu *parent, std::int32_t id);
// A plain bar: no MDI switching, no replacement, no About item.
cQelMenuBar *Qel_MenuBar(cQelScreenWindow *window);

// ---- Services -----------------------------------------------------------------------------

// The screen's size in pixels.
std::int32_t Qel_wScreenWidth();
std::int32_t Qel_wScreenHeight();
void Qel_wBeep(std::int32_t count);
// Delivers the waiting paint messages and the deferred window events.
void Qel_wUpdateDisplay();

#endif
