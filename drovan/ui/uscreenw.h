// The language's top-level windows. cQelLanguageWindow turns the toolkit's
// handler calls of a top-level window into handleMessage events and offers
// each to the nearest language override before the native handling runs;
// the screen window, the dialog window and the application are built on
// it. cQelProxyScreenWindow is the native class behind cwScreenWindow.
#ifndef DROVAN_UI_USCREENW_H
#define DROVAN_UI_USCREENW_H

#include "winenv/wscreenw.h"

#include <utility>

class cQelPoint;
class cQelRectangle;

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

#endif
