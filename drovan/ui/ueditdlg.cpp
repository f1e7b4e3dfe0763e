// The editor dialog of the language.
#include "ui/ueditdlg.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/qelstring.h"
#include "editor/ewctl.h"
#include "editor/ewscroll.h"
#include "winenv/wpushb.h"
#include "winenv/wstatict.h"
#include "winenv/wwindow.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t kResizeCloseTitle = 11; // cwWinCanResize | cwWinCanClose | cwWinHasTitle

bool isEmpty(const char *s) { return !s || !*s; }

// Rounds by adding a half and cutting off the fraction: 1 unit at 37.8 pixels gives 38.3 and so
// 38.
std::int32_t toPixels(double value, double factor) {
  return static_cast<std::int32_t>(std::trunc(value * factor + 0.5));
}

// Makes a button that sizes itself to its label, so auto-resize is switched on before the label is
// set; the layout later measures the result. A null or empty label gives the fallback.
cQelPushButton *button(cQelWindow *parent, const char *label, const char *fallback) {
  cQelPushButton *b = Qel_PushButton(parent, 0, 0, -1, -1, 1);
  b->autoResizeSet(1);
  b->labelSet(isEmpty(label) ? fallback : label);
  return b;
}

} // namespace

cQelUserEditorDialog::cQelUserEditorDialog(cQelScreenWindow *parent, const char *title, std::int32_t x,
                                           std::int32_t y, std::int32_t width, std::int32_t height)
    : cQelUserDialogWindow(parent, title, x, y, width, height, 0, kResizeCloseTitle, 0) {
  SetTypeID(kQelIDDialogWindow);
}

// Ends the modal loop on OK, Cancel or a close, and passes other messages to the base class. The
// outcome is stored before endModal, as Qel_EditorDialog reads it once the loop has ended.
void cQelUserEditorDialog::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                         std::int32_t param1, Any param2) {
  bool ok = message == kQelClickEvent && source == okButton;
  if (ok || (message == kQelClickEvent && source == cancelButton) || message == kQelCloseEvent) {
    accepted = ok;
    if (ok) {
      // text() hands over a heap block, so it is copied into answer and then freed here.
      char *text = editor->text();
      answer = text;
      Qel_EnvFreePtr(text);
    }
    endModal();
    return;
  }
  cQelUserDialogWindow::handleMessage(flag, source, message, param1, param2);
}

Any Qel_EditorDialog(cQelScreenWindow *parent, const char *prompt, const char *initialText, std::int32_t rows,
                     std::int32_t columns, const char *title, const char *okstr, const char *cancelstr,
                     double x, double y, std::int32_t units) {
  if (rows < 1 || columns < 1)
    Qel_RuntimeError("Illegal negative or zero row/column size value");
  if (units < 0 || units > 4)
    Qel_RuntimeError("Illegal cwWindowCoords value (%ld)", static_cast<long>(units));
  double fx = 1, fy = 1;
  Qel_wScreenPixelsPerUnit(units, &fx, &fy);
  const char *caption = title ? title : "";
  // The size is provisional; the real one depends on measurements of the child controls and is set
  // further down.
  auto *d =
      new cQelUserEditorDialog(Qel_DialogParent(parent), caption, toPixels(x, fx), toPixels(y, fy), 500, 250);
  if (*caption)
    d->wTitleSet(caption);
  // Both stay 0 without a prompt, which puts the editor at the top.
  std::int32_t promptHeight = 0, promptWidth = 0;
  if (!isEmpty(prompt)) {
    d->prompt = Qel_StaticText(d, 0, 0, 50, 20, 1, 0);
    d->prompt->autoResizeSet(1);
    d->prompt->labelSet(prompt);
    promptHeight = d->prompt->wHeight();
    promptWidth = d->prompt->wWidth();
  }
  d->editor = Qel_Editor(d, 0, promptHeight, 490, 200);
  d->okButton = button(d, okstr, "OK");
  d->cancelButton = button(d, cancelstr, "Cancel");

  cQelEditWindow *view = d->editor->editWindow;
  std::int32_t barW = GetSystemMetrics(SM_CXVSCROLL), barH = GetSystemMetrics(SM_CYHSCROLL);
  std::int32_t screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  std::int32_t buttonH = d->okButton->wHeight();
  // With 60 columns of 8 pixels, a margin of 4 and a scroll bar of 17, the width is 480 + 4 + 17 =
  // 501.
  std::int32_t width = columns * view->charWidth + view->leftMargin + barW;
  std::int32_t height = rows * view->lineHeight + view->topMargin + barH;
  if (width < 1 || width > screenW - 20)
    width = screenW - 20;
  // The prompt, the buttons and 20 pixels of spacing must fit as well. On a 768 pixel screen with
  // a prompt of 16 and buttons of 24, the editor gets at most 768 - 20 - 16 - 24 - 20 = 688.
  if (height < 0 || height + promptHeight + buttonH + 20 > screenH - 20)
    height = screenH - 20 - promptHeight - buttonH - 20;

  // Both buttons take the wider one's width. Auto-resize goes off first so that the labels no
  // longer decide the size.
  std::int32_t buttonW = std::max(d->okButton->wWidth(), d->cancelButton->wWidth());
  for (cQelPushButton *b : {d->okButton, d->cancelButton}) {
    b->autoResizeSet(0);
    b->sizeSet(buttonW, buttonH);
  }
  // The 30 is a gap of 10 left of, between and right of the buttons. With buttons of 75 the
  // minimum is 180: OK spans 10 to 85 and Cancel starts at 95.
  std::int32_t dialogW = std::max({width, promptWidth, 2 * buttonW + 30});
  d->sizeSet(dialogW + 1, promptHeight + height + buttonH + 21);
  d->editor->sizeSet(width, height);
  std::int32_t buttonY = promptHeight + height + 10;
  d->okButton->move(10, buttonY);
  d->cancelButton->move(dialogW - buttonW - 10, buttonY);

  if (!isEmpty(initialText)) {
    d->editor->insertText(initialText);
    // Puts the cursor at the start of the inserted text.
    d->editor->cursorSet(1, 1, 1);
  }
  try {
    d->doModal();
  } catch (...) {
    // An error raised inside the loop must not leave the dialog open, so it is destroyed before
    // the error travels on.
    d->destroy();
    throw;
  }
  // The results are members of the dialog, so they are copied out before destroy.
  bool accepted = d->accepted;
  std::string answer = d->answer;
  d->destroy();
  if (!accepted)
    return Any();
  return Any(static_cast<const char *>(Qel_CopyString(answer.c_str())));
}
