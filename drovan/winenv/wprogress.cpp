// The progress box.
#include "winenv/wprogress.h"

#include "winenv/wappl.h"
#include "winenv/wpushb.h"
#include "winenv/wstatict.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::int32_t kBoxWidth = 520;

} // namespace

cQelProgressBox::cQelProgressBox(cQelScreenWindow *parent, std::int32_t x, std::int32_t y,
                                 const char *message, std::int32_t bar, std::int32_t abortButton,
                                 const char *abortLabel, std::int32_t showNow)
    : cQelDialogWindow(parent, nullptr, x, y, kBoxWidth, 100, 0, 0, 0) {
  myMessage = message;
  myAbortLabel = abortLabel;
  myHasBar = bar ? 1 : 0;
  myHasAbortButton = abortButton ? 1 : 0;
  myMessageControl = Qel_StaticText(this, 20, 10, 480, 20, 1, 0);
  myMessageControl->labelSet(message ? message : "");
  // row is the lower edge of the message, or of the bar, which spans 50 to 70. A button adds 48:
  // with both, row is 80, the button sits at 90, height is 128 and the window is made 148 high.
  std::int32_t row = 40;
  if (myHasBar)
    row = 80;
  std::int32_t height = row;
  if (myHasAbortButton) {
    myAbortButton = Qel_PushButton(this, 230, row + 10, 60, 24, 1);
    myAbortButton->labelSet(abortLabel ? abortLabel : "");
    height = row + 48;
  }
  MoveWindow(toShellWindowHandle(), x, y, kBoxWidth, height + 20, TRUE);
  myAborted = 0;
  // This also drains the message queue, so handlers of other windows can run before the
  // constructor returns. The controls and the aborted flag must be set up by now.
  percentSet(0);
  if (showNow)
    show();
}

// Draws straight to the client area instead of invalidating it, so progress shows at once while
// the caller keeps the thread busy.
void cQelProgressBox::drawBar(std::int32_t percent) {
  HWND client = toWindowHandle();
  // A repaint still pending from before would wipe the bar just drawn.
  UpdateWindow(client);
  HDC dc = GetDC(client);
  paintBar(dc, percent);
  ReleaseDC(client, dc);
}

// The area passed in is ignored: the whole bar is painted again from myPercent.
void cQelProgressBox::handleContentRedraw(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
  if (!myHasBar || myDestroyed)
    return;
  HWND client = toWindowHandle();
  HDC dc = GetDC(client);
  paintBar(dc, myPercent);
  ReleaseDC(client, dc);
}

void cQelProgressBox::paintBar(HDC dc, std::int32_t percent) {
  std::int32_t right = myBarLeft + myBarWidth, bottom = myBarTop + myBarHeight;
  // With the default bar, 25 percent gives 20 + 480 * 25 / 100 = 140: black from 20 to 140, an
  // outlined box from 140 to 500. At 0 nothing is filled, and at 100 no box is left to outline.
  std::int32_t edge = myBarLeft + myBarWidth * percent / 100;
  if (edge > myBarLeft) {
    RECT filled{myBarLeft, myBarTop, edge, bottom};
    FillRect(dc, &filled, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  if (edge < right)
    Rectangle(dc, edge, myBarTop, right, bottom);
  char text[16];
  std::snprintf(text, sizeof text, "%d%%", static_cast<int>(percent));
  // With centred alignment the x given to TextOut is the middle of the text. The old alignment is
  // put back before the caller releases the device context.
  UINT oldAlign = SetTextAlign(dc, TA_CENTER);
  TextOut(dc, myBarLeft + myBarWidth / 2, myBarTop + 1, text, static_cast<int>(std::strlen(text)));
  SetTextAlign(dc, oldAlign);
}

std::int32_t cQelProgressBox::percentSet(std::int32_t percent) {
  if (myHasBar && !myDestroyed) {
    drawBar(percent);
    // Stored only after drawing: a repaint forced inside drawBar still shows the old value, and
    // the new bar then goes over it.
    myPercent = percent;
  } else {
    myPercent = 0;
  }
  // The queue is drained before the flag is read, so an abort click already waiting is dispatched
  // to handleChildNotify and counts in this very answer.
  abortPressed();
  return myAborted;
}

std::int32_t cQelProgressBox::messageSet(const char *text) {
  if (!myDestroyed)
    myMessageControl->labelSet(text ? text : "");
  abortPressed();
  return myAborted;
}

std::int32_t cQelProgressBox::wasAborted() {
  abortPressed();
  return myAborted;
}

void cQelProgressBox::abortPressed() {
  MSG msg;
  // The null window takes messages for every window of this thread, and the loop runs until none
  // is left. Code calling percentSet, messageSet or wasAborted must therefore expect other
  // handlers to run in the middle of its work.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

void cQelProgressBox::handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t param,
                                        void *data) {
  // Only records the click. The box stays up until the running operation sees the flag in an
  // update's answer and stops by itself.
  if (message == kQelClickEvent && myAbortButton && child == myAbortButton) {
    myAborted = 1;
    return;
  }
  cQelScreenWindow::handleChildNotify(child, message, param, data);
}

void cQelProgressBox::show() {
  if (myApplication) {
    myApplication->handleWIN32ActivateWindow(this);
    myApplication->SetInsensitiveExcept(this);
  }
  cQelScreenWindow::show();
}

void cQelProgressBox::destroy() {
  if (myApplication)
    myApplication->SetSensitiveExcept(this);
  cQelScreenWindow::destroy();
}

// Closing the box counts as an abort. The object is still used after destroy, and later updates
// see myDestroyed, skip the drawing and go on answering 1.
std::int32_t cQelProgressBox::close() {
  destroy();
  myAborted = 1;
  return 1;
}

cQelProgressBox *Qel_NewProgressBox(cQelScreenWindow *parent, std::int32_t x, std::int32_t y,
                                    const char *message, std::int32_t bar, std::int32_t abortButton,
                                    const char *abortLabel, std::int32_t showNow) {
  return new cQelProgressBox(parent, x, y, message, bar, abortButton, abortLabel, showNow);
}
