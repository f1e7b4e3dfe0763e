// cQelDialogWindow: a popup screen window owned by another, with a modal
// loop of its own. While the loop runs the dialog is gQel_ModalDialog and
// the other windows of the program get only paint and timer messages (a
// click on them beeps), unless they are modeless. Modal loops nest.
#ifndef DROVAN_WINENV_WDLG_H
#define DROVAN_WINENV_WDLG_H

#include "winenv/wscreenw.h"

constexpr short kQelIDDialogWindow = 137; // cwDialogWindow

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

#endif
