// cQelScreenWindow: a top-level window of the toolkit. A frame (the shell,
// class "RORAREVEVAD") holds a client area ("DROVANCLIENT", or
// "DROVANUCLIENT" for a language window), optional scroll bars, a menu bar,
// a status bar and a tool bar. Inside an MDI application a screen window
// can be an MDI child of the application's MDI client. The window
// procedures are in wscreenproc.cpp, keyboard traversal in wtravers.cpp.
#ifndef DROVAN_WINENV_WSCREENW_H
#define DROVAN_WINENV_WSCREENW_H

#include "winenv/wwindow.h"

class cQelApplication;
class cQelControl;
class cQelMenuBar;
class cQelMenuItem;
class cQelStatusBar;
class cQelToolBar;
class cQelScrollBar;
class cQelDoubleList;
class cQelTimer;
class cQelArray;

// cwWindowStyle bits.
constexpr std::int32_t kQelWinCanResize = 1;
constexpr std::int32_t kQelWinCanClose = 2;
constexpr std::int32_t kQelWinCanZoom = 4;
constexpr std::int32_t kQelWinHasTitle = 8;
constexpr std::int32_t kQelWinHasHScroll = 16;
constexpr std::int32_t kQelWinHasVScroll = 32;
constexpr std::int32_t kQelWinIsMDIMember = 256;

// cwMDIMenu commands.
constexpr std::int32_t kQelMDITileHorizontal = 16385;
constexpr std::int32_t kQelMDITileVertical = 16386;
constexpr std::int32_t kQelMDICascade = 16387;
constexpr std::int32_t kQelMDIArrangeIcons = 16388;
constexpr std::int32_t kQelMDICloseAll = 16389;
constexpr std::int32_t kQelMDICancelCloseAll = 16390;

// Identifiers of the MDI client and of its first child.
constexpr int kQelMDIClientID = 3244;
constexpr UINT kQelMDIFirstChildID = 16640;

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

// ---- Library state the procedures share ----
// The dialog whose modal loop runs, or null.
extern cQelScreenWindow *gQel_ModalDialog;
// Set while a modal dialog of the layer runs (alerts, file and print dialogs).
extern std::int32_t gQel_ModalDialogFlag;
// Set while a combo box list is dropped down.
extern std::int32_t gQel_ComboDroppedDown;
// Set by the MDI "cancel close all" command.
extern std::int32_t gQel_CancelCloseAll;

// A bar of the window's frame (wscroll.cpp): a scroll-bar control in the
// shell along the client area's right (vertical) or bottom edge, range
// 0..99, that the window records as its own.
cQelScrollBar *Qel_ScrollBar(cQelWindow *parent, std::int32_t vertical);

// A window shown with no control chosen for the keyboard gives it to its
// first editor or text field (shown, enabled, not read-only), so that what
// is typed right away is not lost; null when it has none and keeps the
// keys itself.
cQelControl *Qel_wFirstTextControl(cQelScreenWindow *window);

#endif
