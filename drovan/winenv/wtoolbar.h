// The status bar and the tool bar of a screen window, both placed in the
// window's shell. A tool button's click reports a menu command (110) with
// the button's number to the window; a tool button with the command of a
// menu toggle follows the toggle's state both ways. In an MDI application
// the frame shows copies of the active child's bars that share their
// Win32 windows.
#ifndef DROVAN_WINENV_WTOOLBAR_H
#define DROVAN_WINENV_WTOOLBAR_H

#include "corelang/wrapper.h"
#include "winenv/wwindow.h"

class cQelMenuToggle;
class cQelToolButton;

constexpr short kQelIDToolButton = 156;
constexpr short kQelIDToolSeparator = 157;

// cwTBStyles and cwTBCommand.
constexpr std::int32_t kQelTBStyleCheck = 2;
constexpr std::int32_t kQelTBStyleToggleMenu = 0x8000;
constexpr std::int32_t kQelToolBarCommand = 0x80000;

class cQelStatusBar : public cQelWindow {
public:
  cQelStatusBar() { SetTypeID(kQelIDStatusBar); }
  cQelStatusBar(cQelScreenWindow *window, const char *text, std::int32_t shown);
  static cQelStatusBar *create(cQelScreenWindow *window, const char *text, std::int32_t shown);
  // Its window forgets it and makes room.
  void destroy() override;
  void show() override;
  void hide() override;
  void messageSet(const char *text);
  // Shows again the text of part 0.
  void defaultMessageSet();
  char *message() { return myMessage; }

  char *myMessage = nullptr;
  // The window whose bar it is (the frame shows copies of a child's bar).
  cQelScreenWindow *myOwner = nullptr;
};

class cQelToolBar : public cQelWindow {
public:
  cQelToolBar() { SetTypeID(kQelIDToolBar); }
  cQelToolBar(cQelScreenWindow *window, std::int32_t shown);
  static cQelToolBar *create(cQelScreenWindow *window, std::int32_t shown);
  // Destroys its buttons; its window forgets it and makes room.
  void destroy() override;
  void show() override;
  void hide() override;
  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  virtual void addItem(cQelToolButton *button);
  virtual void removeItem(cQelToolButton *button);
  virtual std::int32_t armMessages() { return myArmMessages; }
  virtual void armMessagesSet(std::int32_t flag) { myArmMessages = flag; }

  void bmSizeSet(std::int32_t width, std::int32_t height);
  void buttonSizeSet(std::int32_t width, std::int32_t height);
  // A tool button with the command identifier was clicked.
  void handleItemActivate(std::int32_t id);
  const char *tipTextGet(std::int32_t id);
  cQelToolButton *buttonGet(std::int32_t id);

  std::int32_t myArmMessages = 0;
  std::int32_t myPressedID = -1;
  cQelToolButton *myFirstButton = nullptr;
  cQelToolButton *myLastButton = nullptr;
  // The window whose bar it is (the frame shows copies of a child's bar).
  cQelScreenWindow *myOwner = nullptr;
};

class cQelToolButton : public cQelObject {
public:
  cQelToolButton(cQelToolBar *bar, const char *tip, std::int16_t number, const char *path, std::int32_t style,
                 std::int32_t state);
  static cQelToolButton *create(cQelToolBar *bar, const char *tip, std::int16_t number, const char *path,
                                std::int32_t style, std::int32_t state);
  virtual void tipSet(const char *text);
  virtual char *tip() { return myTip; }
  virtual void enable();
  virtual void disable();
  virtual void destroy();
  virtual void hide();
  virtual void show();
  virtual void check(std::int32_t flag);
  virtual std::int32_t isEnabled();
  virtual std::int32_t isChecked();
  virtual cQelToolBar *toToolBar() { return myToolBar; }
  virtual void bitmapSet(const char *path);

  HBITMAP hBitmapGet() { return myBitmap ? static_cast<HBITMAP>(myBitmap->getVoid()) : nullptr; }
  void hBitmapSet(HBITMAP bitmap) {
    myBitmap = bitmap ? Qel_Container(static_cast<void *>(bitmap)) : nullptr;
  }
  std::int16_t itemId() { return static_cast<std::int16_t>(myID); }

  std::int32_t myID = 0;
  std::int16_t myStyle = 0;
  cQelToolBar *myToolBar = nullptr;
  char *myTip = nullptr;
  cQelToolButton *myNext = nullptr;
  cQelToolButton *myPrev = nullptr;
  cQelMenuToggle *myToggle = nullptr;
  cQelContainer *myBitmap = nullptr;
  // Set by destroy: the button has left its bar.
  std::int16_t myDestroyed = 0;
};

class cQelToolSeparator : public cQelObject {
public:
  explicit cQelToolSeparator(cQelToolBar *bar);
  static cQelToolSeparator *create(cQelToolBar *bar);
  virtual cQelToolBar *toToolBar() { return myToolBar; }

  cQelToolBar *myToolBar = nullptr;
};

// An MDI child became active: the frame shows copies of its status and
// tool bars, or its own bars for the bars the child lacks, and lays itself
// out again when either changed.
void Qel_wShowChildBarsInFrame(cQelApplication *app, cQelScreenWindow *child);

#endif
