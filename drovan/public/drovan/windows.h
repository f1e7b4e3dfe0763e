// The language's windows for compiled libraries: the native classes behind
// cwScreenWindow, cwApplication, cwDialogWindow, cwDrawingArea and
// cwPrinterWindow, which a library subclasses, and the hand-over of a
// window event to a language override. They are built on the toolkit's
// windows and controls (drovan/toolkit.h, drovan/controls.h), which this
// header brings too.
#ifndef DROVAN_PUBLIC_WINDOWS_H
#define DROVAN_PUBLIC_WINDOWS_H

#include <cstdint>
#include <utility>

#include "drovan/controls.h"
#include "drovan/events.h"
#include "drovan/toolkit.h"
#include "drovan/values.h"

class cQelPoint;
class cQelRectangle;

// ---- Top-level windows --------------------------------------------------------------------
//
// The language's top-level windows. cQelLanguageWindow turns the toolkit's
// handler calls of a top-level window into handleMessage events and offers
// each to the nearest language override before the native handling runs;
// the screen window, the dialog window and the application are built on
// it. cQelProxyScreenWindow is the native class behind cwScreenWindow.

// Base is cQelScreenWindow, cQelDialogWindow or cQelApplication; ClassID
// is the language class whose handleMessage an override replaces.
template <class Base, short ClassID>
class cQelLanguageWindow : public Base {
public:
  template <typename... A>
  explicit cQelLanguageWindow(A &&...args) : Base(std::forward<A>(args)...) {}

  void show() override;
  void handleChildNotify(cQelWindow *source, std::int32_t message, std::int32_t param1, void *data) override;
  void handleChar(std::int32_t key, std::int32_t modifiers, std::int32_t isDown) override;
  std::int32_t close() override;
  void handleActivate(std::int32_t active) override;
  void handleMenuCommand(cQelScreenWindow *window, cQelObject *menu, cQelMenuItem *item,
                         std::int32_t identifier, std::int32_t state) override;
  void handleMenuPopup(cQelScreenWindow *window, cQelObject *menu, std::int32_t identifier) override;
  void handleContentResize(std::int32_t width, std::int32_t height) override;
  void handleContentRedraw(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void handleMouseDown(std::int32_t x, std::int32_t y, std::int32_t modifiers) override;
  void handleMouseUp(std::int32_t x, std::int32_t y, std::int32_t modifiers) override;
  void handleMouseMotion(std::int32_t x, std::int32_t y, std::int32_t modifiers) override;
  void handleMouseDoubleClick(std::int32_t x, std::int32_t y, std::int32_t modifiers) override;
  void handleTimer(Any userData) override;
  // Flag non-zero: a language override, when the object's class has one,
  // gets the event; otherwise (and with flag 0) the native handling runs.
  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;

  // The window's point (moved by every mouse event) and rectangle.
  cQelPoint *myPoint = nullptr;
  cQelRectangle *myRectangle = nullptr;
  // Set while the window's cwWinClose is being sent.
  std::int32_t myClosing = 0;

protected:
  // Sends an event through the virtual handleMessage with the flag 1.
  void send(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) {
    this->handleMessage(1, source, message, param1, param2);
  }
  void mouseMessageHelper(std::int32_t message, std::int32_t x, std::int32_t y, std::int32_t modifiers);
  // The port in units (0 to 4) over the client area, the point and the
  // rectangle; width and height are in those units.
  void makePort(double width, double height, std::int32_t units);
};

// The method-name number of handleMessage in each of the classes, found on
// the first event.
template <class Base, short ClassID>
struct QelHandleMessageKey {
  static inline std::int32_t key = -1;
};

class cQelProxyScreenWindow : public cQelLanguageWindow<cQelScreenWindow, 117> {
public:
  // User units (cwWindowCoords 0 to 4); see cQelScreenWindow's language form.
  cQelProxyScreenWindow(const char *title, double x, double y, double width, double height,
                        std::int32_t visible, std::int32_t style, std::int32_t units);
  // For native callers: the exact native size, stamped 117.
  static cQelProxyScreenWindow *create(const char *title, double x, double y, double width, double height,
                                       std::int32_t visible, std::int32_t style, std::int32_t units);
};

// ---- The application ----------------------------------------------------------------------
//
// cQelUserApplication: the native class behind cwApplication, the
// application window whose handler calls become handleMessage events, with
// the language's message loop.

class cQelUserApplication : public cQelLanguageWindow<cQelApplication, kQelIDApplication> {
public:
  // Destroys the previous application window and becomes cwCurrentApplication;
  // takes no input until shown or its loop runs.
  cQelUserApplication(const char *title, double x, double y, double width, double height,
                      std::int32_t visible, std::int32_t style, std::int32_t units);
  static cQelUserApplication *create(const char *title, double x, double y, double width, double height,
                                     std::int32_t visible, std::int32_t style, std::int32_t units);

  void show() override;

  // Runs event steps until endMessageLoop or a close of the application.
  // An error of a handler ends the loop and is passed on, with the level
  // one lower than inside the loop.
  void doMessageLoop();
  void doSubMessageLoop(std::int32_t nested);
  void endMessageLoop();
};

// The application whose outermost message loop runs; null outside it.
extern cQelUserApplication *gQel_CurrentAppl;

// ---- Dialogs ------------------------------------------------------------------------------
//
// cQelUserDialogWindow: the native class behind cwDialogWindow, a dialog
// window with a port in user units whose handler calls become
// handleMessage events, and whose modal loop keeps the message-loop level.

class cQelUserDialogWindow : public cQelLanguageWindow<cQelDialogWindow, kQelIDDialogWindow> {
public:
  // A null parent takes the application (made when there is none) as owner.
  cQelUserDialogWindow(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                       double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static cQelUserDialogWindow *create(cQelScreenWindow *parent, const char *title, double x, double y,
                                      double width, double height, std::int32_t visible, std::int32_t style,
                                      std::int32_t units);

  // A dialog reports its cwWinDialogInit from doModal, not from show.
  void show() override { cQelDialogWindow::show(); }
  // The owner window, not the window-tree parent.
  cQelWindow *parent() override;
  // The modal loop; an error of a handler ends it with the dialog hidden,
  // the level as before and the error passed on.
  void doModal() override;

  // ---- The standard dialogs of the language (positions in user units) ----
  // With the preference ".BatchMode" the alerts, the prompt and the
  // choosers answer at once with their default, showing nothing.
  static std::int32_t cwStopAlert(cQelScreenWindow *parent, const char *message, const char *okstr, double x,
                                  double y, std::int32_t units);
  static std::int32_t cwNoteAlert(cQelScreenWindow *parent, const char *message, const char *okstr, double x,
                                  double y, std::int32_t units);
  static std::int32_t cwCautionAlert(cQelScreenWindow *parent, const char *message, const char *okstr,
                                     const char *cancelstr, std::int32_t okIsDefault, double x, double y,
                                     std::int32_t units);
  static std::int32_t cwYesOrNo(cQelScreenWindow *parent, const char *message, const char *yesstr,
                                const char *nostr, std::int32_t okIsDefault, double x, double y,
                                std::int32_t units);
  // The text, or NIL when cancelled.
  static Any cwPromptDialog(cQelScreenWindow *parent, const char *prompt, const char *title,
                            const char *okstr, const char *cancelstr, const char *defaultText, double x,
                            double y, std::int32_t units);
  // 1, 2 or 3 for the yes, no and cancel texts; an empty text leaves its
  // button out.
  static std::int32_t cwThreeWayDialog(cQelScreenWindow *parent, const char *message, const char *yesstr,
                                       const char *nostr, const char *cancelstr, std::int32_t defButton,
                                       std::int32_t alertType, double x, double y, std::int32_t units);
  // The chosen path, or NIL.
  static Any cwGetFile(cQelScreenWindow *parent, const char *prompt, const char *title,
                       const char *defaultName, const char *filterString, double x, double y,
                       std::int32_t units);
  static Any cwPutFile(cQelScreenWindow *parent, const char *prompt, const char *title,
                       const char *defaultName, const char *filterString, double x, double y,
                       std::int32_t units, std::int32_t overwritePrompt, const char *defaultExtension);
  static Any cwSelectPath(cQelScreenWindow *parent, const char *title, double x, double y,
                          std::int32_t units);
  // The edited bits (8 or 32 longs), or null when cancelled.
  static cQelArray *cwEditIcon(cQelScreenWindow *parent, cQelArray *bits, std::int32_t consolePrint);
  // One progress box for the process; a new one replaces the current one
  // and remembers it, one level deep, for cwEndProgressDialog.
  static void cwProgressDialog(cQelScreenWindow *parent, const char *message, std::int32_t hasBar,
                               std::int32_t hasButton, const char *abortText, double x, double y,
                               std::int32_t units);
  static std::int32_t cwUpdateProgressPercent(std::int32_t percentage);
  static std::int32_t cwUpdateProgressMessage(const char *message);
  static std::int32_t cwProgressAborted();
  static void cwEndProgressDialog(std::int32_t restorePrevious);
  static std::int32_t cwProgressDialogActive();
  static void cwSetFileDialogPath(const char *pathname);
  static char *cwGetFileDialogPath();
};

// ---- Drawing areas ------------------------------------------------------------------------
//
// cQelUserDrawingArea: the native class behind cwDrawingArea, a drawing
// area with a port in user units whose paint and mouse events become
// handleMessage events; without a language override they go on to the
// handleMessage of the area's top-level window.

constexpr short kQelIDDrawingArea = 132; // cwDrawingArea

class cQelUserDrawingArea : public cQelDrawingArea {
public:
  // User units (cwWindowCoords, -1 those of the parent's top-level window).
  cQelUserDrawingArea(cQelWindow *parent, double x, double y, double width, double height,
                      std::int32_t visible, std::int32_t units);
  static cQelUserDrawingArea *create(cQelWindow *parent, double x, double y, double width, double height,
                                     std::int32_t visible, std::int32_t units);

  // Posts cwWinUpdate with the area in user units to the deferred queue.
  void handleRedraw(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void handleMouseDown(std::int32_t x, std::int32_t y, std::int32_t modifiers) override;
  void handleMouseUp(std::int32_t x, std::int32_t y, std::int32_t modifiers) override;
  void handleMouseMotion(std::int32_t x, std::int32_t y, std::int32_t modifiers) override;
  void handleMouseDoubleClick(std::int32_t x, std::int32_t y, std::int32_t modifiers) override;
  // Only the queued cwWinUpdate comes back here.
  void handleChildNotify(cQelWindow *source, std::int32_t message, std::int32_t param1, void *data) override;
  // Flag non-zero: a language override gets the event when the object's
  // class has one; otherwise the native handling passes it on to the
  // top-level window.
  virtual void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                             Any param2);
  // cSuccess or cFailure.
  virtual std::int32_t singleColorCellSet(std::int32_t onoff);

protected:
  void mouseMessageHelper(std::int32_t message, std::int32_t x, std::int32_t y, std::int32_t modifiers);
};

// ---- Printer windows ----------------------------------------------------------------------
//
// cQelPrinterWindow: a window without a screen window whose drawing port
// prints on the current printer (cwPrinterWindow). Creating it starts a
// document, openPage and closePage bracket each page, destroy ends the
// document and cancel aborts it.

constexpr short kQelIDPrinterWindow = 148; // cwPrinterWindow

class cQelPagedPort;

class cQelPrinterWindow : public cQelWindow {
public:
  cQelPrinterWindow(std::int32_t coordinateUnits, std::int32_t openDocument);
  static cQelPrinterWindow *create(std::int32_t coordinateUnits, std::int32_t openDocument);

  void destroy() override;
  std::int32_t xPos() override { return 0; }
  std::int32_t yPos() override { return 0; }
  std::int32_t wWidth() override;
  std::int32_t wHeight() override;
  std::int32_t borderWidth() override { return 0; }
  // A page does not move, resize, frame or hide.
  void move(std::int32_t, std::int32_t) override {}
  void sizeSet(std::int32_t, std::int32_t) override {}
  void borderWidthSet(std::int32_t) override {}
  void show() override {}
  void hide() override {}
  cQelScreenWindow *toScreenWindow() override { return nullptr; }
  void uConfigure(double x, double y, double width, double height) override;
  double height() override;
  void uMove(double x, double y) override;
  void uSizeSet(double width, double height) override;
  double width() override;
  double uXPos() override;
  double uYPos() override;

  virtual void openPage();
  virtual void closePage();
  virtual void cancel();

  bool documentOpen() const { return myDocumentOpen != 0; }

private:
  cQelPagedPort *pagedPort() const;
  void pixelsPerUnit(double *x, double *y) const;

  std::int32_t myDocumentOpen = 0;
};

// ---- Events, controls and devices ---------------------------------------------------------

// The language part of handleMessage: offers the event to the nearest
// language override of handleMessage in the receiver's class (the search
// rule of Qel_FindLanguageOverride, keyed on the method's number in the
// class classID, cached in *key). Answers true when the event is done with:
// the receiver is destroyed, the source is an internal object, or the
// override ran. An error of the override propagates with the interpreter
// context restored.
bool Qel_OfferEventToLanguage(cQelWindow *receiver, std::int32_t flag, std::int16_t classID,
                              std::int32_t *key, cQelObject *source, std::int32_t message,
                              std::int32_t param1, Any param2);

// The pixel rectangle of a new control in its parent, after the parent
// check of Qel_CheckControlParent with the class name (without prefix).
struct QelPixelRect {
  std::int32_t x, y, width, height;
};
QelPixelRect Qel_ControlGeometry(cQelWindow *parent, const char *className, double x, double y, double width,
                                 double height);

// The device of the default printer, stamped cwPrinter; the printer window
// and the start-up of the language's windowing store it in cwCurrentPrinter.
cQelObject *Qel_UserPrinter();

#endif
