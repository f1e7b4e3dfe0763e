// The window toolkit's side of the devices' system dialogs (wdev/wdlghooks.h):
// their owners, and the application made insensitive while one runs.
#include "winenv/wdevdlg.h"

#include "corelang/expglob.h"
#include "winenv/wappl.h"
#include "winenv/wmfdlg.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

namespace {

// The application made insensitive around a dialog, sensitive again
// however the dialog ends.
class InsensitiveApplication {
public:
  InsensitiveApplication(cQelApplication *app, cQelScreenWindow *window) : app_(app) {
    if (!app_)
      return;
    app_->handleWIN32ActivateWindow(nullptr);
    app_->insensitiveSet();
    if (window && window != app_)
      window->sensitiveSet();
  }
  ~InsensitiveApplication() {
    if (app_)
      app_->sensitiveSet();
  }
  InsensitiveApplication(const InsensitiveApplication &) = delete;
  InsensitiveApplication &operator=(const InsensitiveApplication &) = delete;

private:
  cQelApplication *app_;
};

} // namespace

BOOL Qel_wChooseColour(cQelScreenWindow *window, CHOOSECOLOR *cc) {
  // Without a window the dialog belongs to the current application.
  if (!window)
    window = static_cast<cQelApplication *>(gQel->UserApplication);
  cc->hwndOwner = window ? window->toShellWindowHandle() : nullptr;
  cc->hInstance = window ? window->getWIN32Instance() : nullptr;
  InsensitiveApplication during(window ? window->myApplication : nullptr, window);
  return ChooseColor(cc);
}

HWND Qel_wPrintDialogOwner() {
  cQelScreenWindow *parent = Qel_wGetFrontWindow();
  if (!parent)
    parent = static_cast<cQelScreenWindow *>(gQel->UserApplication);
  return parent ? parent->toShellWindowHandle() : nullptr;
}

std::int32_t Qel_wMarkModalDialog(std::int32_t running) {
  std::int32_t was = gQel_ModalDialogFlag;
  gQel_ModalDialogFlag = running;
  return was;
}

char *Qel_wMetafileJobDialog(char *base, std::int32_t *first, std::int32_t *last) {
  cQelScreenWindow *parent = Qel_wGetValidDialogParent();
  cQelMetafileDialog *dialog =
      Qel_NewMetafileDialog(parent, "Metafile Print Dialog", parent->xPos() + 40, parent->yPos() + 40, 0, 0);
  dialog->myBaseName = base;
  dialog->myFirstPage = 1;
  dialog->myLastPage = 32000;
  dialog->doModal();
  char *chosen = dialog->myBaseName;
  if (dialog->myResult) {
    *first = dialog->myFirstPage;
    *last = dialog->myLastPage < *first ? *first : dialog->myLastPage;
  }
  dialog->destroy();
  return chosen;
}
