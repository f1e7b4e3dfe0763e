// cQelUserDialogWindow: the native class behind cwDialogWindow, a dialog
// window with a port in user units whose handler calls become
// handleMessage events, and whose modal loop keeps the message-loop level.
#ifndef DROVAN_UI_UDIALOG_H
#define DROVAN_UI_UDIALOG_H

#include "ui/uscreenw.h"
#include "winenv/wdlg.h"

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
};

#endif
