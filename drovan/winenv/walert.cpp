// Alerts on dialog template 800, the yes-or-no and three-way questions,
// and the status box.
#include "winenv/walert.h"

#include "corelang/cmdline.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/langmain.h"
#include "corelang/wrapper.h"
#include "win32/win32.h"
#include "win32/winbutton.h"
#include "win32/windlg.h"
#include "win32/winstatic.h"
#include "winenv/wappl.h"
#include "winenv/wstatict.h"
#include "winenv/wutils.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace {

constexpr int kTemplate = 800;
constexpr int kMessageId = 801;
constexpr int kThirdId = 803;

// Shared by every alert of the process: the button-face brush (made on the
// first colour request, deleted at WM_DESTROY) and the dialog font.
HBRUSH gFaceBrush = nullptr;
HFONT gDialogFont = nullptr;

// The question about to run ignores Escape; its box is known while it
// shows.
bool gNextIgnoresEscape = false;
std::set<HWND> gIgnoringEscape;

// Null until initAlert has stored the pointer. Messages such as WM_SETFONT arrive before that, so
// callers test the result.
cQelAlert *alertOf(HWND dlg) { return reinterpret_cast<cQelAlert *>(GetWindowLongPtr(dlg, GWLP_USERDATA)); }

// An empty string counts as no text, the same as null. setTexts and chooseButtons rely on this: a
// null text means keep the template's caption or hide the button.
char *copyOrNone(const char *text) { return text && *text ? Qel_EnvStrDup(text) : nullptr; }

void release(char *&text) {
  if (text)
    Qel_EnvFreePtr(text);
  text = nullptr;
}

cQelScreenWindow *dialogParent(cQelScreenWindow *parent) {
  if (!parent || !parent->myVisible)
    return Qel_wGetValidDialogParent();
  return parent;
}

// GetWindowRect answers in screen coordinates, but MoveWindow places a child in its parent's
// client coordinates. The RECT is mapped as two points.
RECT rectInParent(HWND h, HWND parent) {
  RECT r;
  GetWindowRect(h, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&r), 2);
  return r;
}

SIZE textExtent(HDC dc, const char *text, std::size_t length) {
  SIZE size{0, 0};
  GetTextExtentPoint32(dc, text, static_cast<int>(length), &size);
  return size;
}

// The size the message needs in control 801: each line measured, an empty
// one as "Y"; a line wider than the limit counts as wrapped over the
// estimated number of lines.
SIZE measureMessage(HWND text, const char *message) {
  HDC dc = GetDC(text);
  HGDIOBJ old = gDialogFont ? SelectObject(dc, gDialogFont) : nullptr;
  const long limit = static_cast<long>(Qel_wScreenWidth() * 0.6);
  long widest = 0, total = 0;
  const char *line = message;
  while (true) {
    const char *end = std::strchr(line, '\n');
    std::size_t length = end ? static_cast<std::size_t>(end - line) : std::strlen(line);
    if (length && line[length - 1] == '\r')
      length--;
    SIZE size = length ? textExtent(dc, line, length) : textExtent(dc, "Y", 1);
    long height = size.cy;
    if (size.cx > widest) {
      widest = size.cx;
      // widest never exceeds limit, so each line over the limit gets here, even after an earlier
      // one did. On a screen 1000 wide the limit is 600; a line of 1300 gives 1300 / 540 + 1 =
      // 3.4, so 3 lines, and its height is counted three times.
      if (size.cx > limit) {
        long lines = static_cast<long>(size.cx / (limit * 0.9) + 1);
        widest = limit;
        height *= lines;
      }
    }
    total += height;
    if (!end)
      break;
    line = end + 1;
  }
  if (old)
    SelectObject(dc, old);
  ReleaseDC(text, dc);
  return SIZE{static_cast<LONG>(widest), static_cast<LONG>(total)};
}

// Control 801 grows to the message; the dialog grows by as much.
void fitMessage(HWND dlg, const cQelAlert *alert) {
  HWND text = GetDlgItem(dlg, kMessageId);
  SIZE need = measureMessage(text, alert->myMessage ? alert->myMessage : "");
  RECT r = rectInParent(text, dlg);
  long width = r.right - r.left, height = r.bottom - r.top;
  if (width >= need.cx && height >= need.cy)
    return;
  // Each direction grows on its own: a control of 200 by 40 that needs 260 by 30 gives dx 60 and
  // dy 0.
  long dx = need.cx > width ? need.cx - width : 0;
  long dy = need.cy > height ? need.cy - height : 0;
  MoveWindow(text, r.left, r.top, static_cast<int>(width + dx), static_cast<int>(height + dy), TRUE);
  RECT frame;
  GetWindowRect(dlg, &frame);
  MoveWindow(dlg, alert->myX, alert->myY, static_cast<int>(frame.right - frame.left + dx),
             static_cast<int>(frame.bottom - frame.top + dy), TRUE);
}

void setTexts(HWND dlg, const cQelAlert *alert) {
  SetDlgItemText(dlg, kMessageId, alert->myMessage ? alert->myMessage : "");
  if (alert->myFirstText)
    SetDlgItemText(dlg, IDOK, alert->myFirstText);
  if (alert->mySecondText)
    SetDlgItemText(dlg, IDCANCEL, alert->mySecondText);
  if (alert->myThirdText)
    SetDlgItemText(dlg, kThirdId, alert->myThirdText);
  if (alert->myTitle)
    SetWindowText(dlg, alert->myTitle);
}

// Which buttons show, and the default among them.
void chooseButtons(HWND dlg, cQelAlert *alert) {
  // Only a three-way alert drops its first or second button for want of a text; elsewhere a null
  // text leaves the template's caption.
  if (alert->myThreeWay) {
    if (!alert->myFirstText)
      ShowWindow(GetDlgItem(dlg, IDOK), SW_HIDE);
    if (!alert->mySecondText)
      ShowWindow(GetDlgItem(dlg, IDCANCEL), SW_HIDE);
  }
  if (alert->myThirdText) {
    // Without the system menu there is no close box, which would send IDCANCEL and so answer with
    // the second button.
    SetWindowLongPtr(dlg, GWL_STYLE, GetWindowLongPtr(dlg, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_SYSMENU));
    // Equal captions would offer one choice twice, so the second button is hidden. If it was the
    // default, the first takes over; a default on the third stays.
    if (alert->mySecondText && std::strcmp(alert->myThirdText, alert->mySecondText) == 0) {
      ShowWindow(GetDlgItem(dlg, IDCANCEL), SW_HIDE);
      if (alert->myDefaultButton != 2)
        alert->myDefaultButton = 1;
    }
    return;
  }
  if (alert->myAlertType == kQelAlertError || alert->myAlertType == kQelAlertInformation) {
    ShowWindow(GetDlgItem(dlg, IDCANCEL), SW_HIDE);
    alert->myDefaultButton = 1;
  }
  ShowWindow(GetDlgItem(dlg, kThirdId), SW_HIDE);
}

void focusDefault(HWND dlg, const cQelAlert *alert) {
  // myDefaultButton uses the numbers alertProc gives to EndDialog: 0 second, 1 first, 2 third. Any
  // other value falls to the first.
  int id = alert->myDefaultButton == 0 ? IDCANCEL : alert->myDefaultButton == 2 ? kThirdId : IDOK;
  HWND button = GetDlgItem(dlg, id);
  SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  SetFocus(button);
}

// The visible buttons on one row near the bottom, each as wide as its text
// needs (plus 20) or as it is, spread evenly.
void layOutButtons(HWND dlg) {
  HWND buttons[3];
  long widths[3];
  int n = 0;
  long total = 0;
  for (int id : {IDOK, IDCANCEL, kThirdId}) {
    HWND b = GetDlgItem(dlg, id);
    // The alert itself is not shown yet: the button's own style says
    // whether it shows.
    if (!b || !(GetWindowLongPtr(b, GWL_STYLE) & WS_VISIBLE))
      continue;
    char text[256];
    int length = GetWindowText(b, text, sizeof text);
    HDC dc = GetDC(b);
    HGDIOBJ old = gDialogFont ? SelectObject(dc, gDialogFont) : nullptr;
    SIZE size = textExtent(dc, text, static_cast<std::size_t>(length));
    if (old)
      SelectObject(dc, old);
    ReleaseDC(b, dc);
    RECT r = rectInParent(b, dlg);
    buttons[n] = b;
    // A button never gets narrower: a text of 50 asks for 70, so a button of 80 stays 80, while a
    // text of 90 widens it to 110.
    widths[n] = std::max<long>(size.cx + 20, r.right - r.left);
    total += widths[n++];
  }
  if (!n)
    return;
  RECT frame;
  GetWindowRect(dlg, &frame);
  long dialogWidth = frame.right - frame.left, dialogHeight = frame.bottom - frame.top;
  // Three buttons of 80 need 4 * 10 + 240 = 280. A dialog 250 wide is widened to that, with gap
  // 10; one 400 wide keeps its size with gap 160 / 4 = 40, and the buttons start at 37, 157 and
  // 277.
  long needed = (n + 1) * 10 + total;
  long gap = 10;
  if (dialogWidth < needed)
    SetWindowPos(dlg, nullptr, 0, 0, static_cast<int>(needed), static_cast<int>(dialogHeight),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  else
    gap = (dialogWidth - total) / (n + 1);
  RECT first = rectInParent(buttons[0], dlg);
  long h = first.bottom - first.top;
  long x = gap - 3, y = dialogHeight - 3 * h;
  for (int i = 0; i < n; i++) {
    MoveWindow(buttons[i], static_cast<int>(x), static_cast<int>(y), static_cast<int>(widths[i]),
               static_cast<int>(h), TRUE);
    x += gap + widths[i];
  }
}

BOOL initAlert(HWND dlg, cQelAlert *alert) {
  SetWindowLongPtr(dlg, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(alert));
  // The flag is used up by the first box that comes up, so an alert opened while the question
  // shows does not inherit it.
  if (gNextIgnoresEscape && !alert->myThirdText)
    gIgnoringEscape.insert(dlg);
  gNextIgnoresEscape = false;
  // The order matters: chooseButtons sets the visible styles that layOutButtons reads and may
  // change the default that focusDefault applies. layOutButtons also measures the captions from
  // setTexts and starts from the width fitMessage has left.
  fitMessage(dlg, alert);
  setTexts(dlg, alert);
  chooseButtons(dlg, alert);
  focusDefault(dlg, alert);
  layOutButtons(dlg);
  RECT frame;
  GetWindowRect(dlg, &frame);
  // fitMessage moves the dialog only when it has to grow, so the position is set here in any case,
  // with the size reached so far.
  MoveWindow(dlg, alert->myX, alert->myY, frame.right - frame.left, frame.bottom - frame.top, TRUE);
  ShowWindow(dlg, SW_SHOW);
  SetForegroundWindow(dlg);
  return FALSE; // the focus is set
}

// Escape presses the Cancel button (IDCANCEL) of every dialog, but in an
// alert with a third button the second is "No" and the third the cancel
// choice: there Escape must not throw work away by answering No.
bool escapeChoosesThird(HWND dlg) {
  const cQelAlert *alert = alertOf(dlg);
  return alert && alert->myThirdText && (GetKeyState(VK_ESCAPE) & 0x8000);
}

// A yes-or-no question has no cancel choice at all: Escape answers
// nothing, as the desktop's two-button question ignores it.
bool escapeIgnored(HWND dlg) { return gIgnoringEscape.count(dlg) && (GetKeyState(VK_ESCAPE) & 0x8000); }

INT_PTR CALLBACK alertProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG: return initAlert(dlg, reinterpret_cast<cQelAlert *>(lp));
  case WM_COMMAND:
    // The value given to EndDialog becomes myResult: 1 first button, 0 second, 2 third. A click on
    // the second button and Escape both arrive as IDCANCEL, so the state of the key tells them
    // apart. An ignored Escape still counts as handled and the box stays open.
    switch (LOWORD(wp)) {
    case IDOK: EndDialog(dlg, 1); return TRUE;
    case IDCANCEL:
      if (!escapeIgnored(dlg))
        EndDialog(dlg, escapeChoosesThird(dlg) ? 2 : 0);
      return TRUE;
    case kThirdId: EndDialog(dlg, 2); return TRUE;
    default: return FALSE;
    }
  case WM_CTLCOLORBTN:
  case WM_CTLCOLORDLG:
  case WM_CTLCOLORSTATIC:
    if (!gFaceBrush)
      gFaceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_BTNFACE));
    // For the colour messages the return value is the brush itself, not a handled flag. The brush
    // must outlive the call, so it is kept until WM_DESTROY.
    return reinterpret_cast<INT_PTR>(gFaceBrush);
  case WM_PAINT: {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dlg, &ps);
    if (cQelAlert *alert = alertOf(dlg))
      if (HICON icon = alert->alertIconGet())
        DrawIcon(dc, 11, 18, icon);
    EndPaint(dlg, &ps);
    return TRUE;
  }
  // Comes before WM_INITDIALOG, so the font is known when initAlert measures texts.
  case WM_SETFONT: gDialogFont = reinterpret_cast<HFONT>(wp); return FALSE;
  case WM_ACTIVATE:
    if (cQelAlert *alert = alertOf(dlg))
      if (alert->myApplication)
        alert->myApplication->handleWIN32ActivateWindow(alert);
    return FALSE;
  case WM_DESTROY:
    // Windows may reuse the handle for a later window, which must not inherit the entry.
    gIgnoringEscape.erase(dlg);
    if (gFaceBrush)
      DeleteObject(gFaceBrush);
    gFaceBrush = nullptr;
    return FALSE;
  default: return FALSE;
  }
}

} // namespace

char *Qel_wAlertMessageCopy(const char *message) {
  if (!message)
    return nullptr;
  char *copy = Qel_EnvStrDup(message);
  // The test reads message, not copy: in copy the first newline of a run is already a blank, and
  // the second would then be replaced too. Writing \n for a newline, a\nb\n\nc becomes a b \nc.
  for (std::size_t i = 0; message[i]; i++)
    if (message[i] == '\n' && (i == 0 || message[i - 1] != '\n'))
      copy[i] = ' ';
  return copy;
}

cQelAlert::cQelAlert(cQelScreenWindow *parent, const char *title, std::int32_t x, std::int32_t y,
                     std::int32_t type, const char *message, const char *firstText, const char *secondText,
                     std::int32_t shown) {
  parent = dialogParent(parent);
  // A negative coordinate leaves the place open: the alert goes 20 in from the parent's corner, so
  // a parent at 300 gives 320.
  myX = x < 0 ? parent->xPos() + 20 : x;
  myY = y < 0 ? parent->yPos() + 20 : y;
  myAlertType = type;
  myVisible = shown;
  myParent = parent;
  myApplication = parent->myApplication;
  myMessage = Qel_wAlertMessageCopy(message ? message : "");
  myTitle = copyOrNone(title);
  myFirstText = copyOrNone(firstText);
  mySecondText = copyOrNone(secondText);
  myDefaultButton = 1;
  static const LPCSTR icons[] = {IDI_ERROR, IDI_WARNING, IDI_QUESTION, IDI_INFORMATION};
  // type indexes the table above, so it is checked before the lookup, and the order of the icons
  // is tied to the numbers of the alert types.
  if (type < 0 || type > 3)
    Qel_Assert("walert", 136);
  alertIconSet(LoadIcon(nullptr, icons[type]));
}

void cQelAlert::releaseTexts() {
  release(myMessage);
  release(myFirstText);
  release(mySecondText);
  release(myThirdText);
  release(myTitle);
}

void cQelAlert::destroy() {
  endModal();
  releaseTexts();
  myDestroyed = 1;
}

std::int32_t cQelAlert::close() {
  myResult = 0;
  endModal();
  return 1;
}

// Takes 0, 1 or 2 for the second, first or third button, not the 1 to 3 of Qel_wThreeWayAlert.
void cQelAlert::defaultSet(std::int32_t button) { myDefaultButton = button; }

void cQelAlert::alertIconSet(HICON icon) { myIcon = Qel_Container(static_cast<void *>(icon)); }

HICON cQelAlert::alertIconGet() { return myIcon ? static_cast<HICON>(myIcon->getVoid()) : nullptr; }

void cQelAlert::thirdTextSet(const char *text) {
  release(myThirdText);
  myThirdText = copyOrNone(text);
}

void cQelAlert::doModal() {
  // Checked before the box runs, so that the error does not leave a
  // half-made dialog behind.
  if (myDefaultButton == 2 && !myThirdText)
    Qel_Assert("walert", 405);
  cQelScreenWindow *parent = static_cast<cQelScreenWindow *>(myParent);
  cQelApplication *app = myApplication;
  // Remembered because SetInsensitiveExcept clears myAllSensitive. An application that was already
  // insensitive, as under an outer modal box, is left so when this one closes.
  bool wasSensitive = app && app->myAllSensitive;
  if (app) {
    app->handleWIN32ActivateWindow(this);
    // The parent is left out because DialogBoxParam disables its owner itself and enables it again
    // at the end.
    if (wasSensitive)
      app->SetInsensitiveExcept(parent);
  }
  Qel_wReleaseCapture();
  gQel_ModalDialogFlag = 1;
  HINSTANCE instance = app ? app->hInstanceGet() : nullptr;
  INT_PTR result = DialogBoxParam(instance, MAKEINTRESOURCE(kTemplate), parent->toShellWindowHandle(),
                                  alertProc, reinterpret_cast<LPARAM>(this));
  gQel_ModalDialogFlag = 0;
  if (wasSensitive)
    app->SetSensitiveExcept(nullptr);
  // The answer outlives the texts. An alert serves for one run, as a second would find its texts
  // gone.
  releaseTexts();
  // No answer may stand in for a question nobody was asked.
  if (result == -1)
    Qel_Fatal("Couldn't create alert");
  myResult = static_cast<std::int32_t>(result);
}

cQelAlert *Qel_Alert(cQelScreenWindow *parent, const char *title, std::int32_t x, std::int32_t y,
                     std::int32_t type, const char *message, const char *firstText, const char *secondText,
                     std::int32_t shown) {
  return new cQelAlert(parent, title, x, y, type, message, firstText, secondText, shown);
}

void Qel_wRunQuestion(cQelAlert *alert) {
  gNextIgnoresEscape = true;
  alert->doModal();
  // initAlert normally clears the flag; doing it here too keeps it from reaching a later alert.
  gNextIgnoresEscape = false;
}

std::int32_t Qel_wYesOrNo(cQelScreenWindow *parent, const char *title, std::int32_t dx, std::int32_t dy,
                          const char *message) {
  // Looked up here as well as in the constructor, because dx and dy count from the parent's
  // position. The constructor takes a sum below 0 as a place left open.
  parent = dialogParent(parent);
  cQelAlert *alert = Qel_Alert(parent, title, parent->xPos() + dx, parent->yPos() + dy, kQelAlertQuestion,
                               message, nullptr, "No", 1);
  Qel_wRunQuestion(alert);
  std::int32_t result = alert->myResult == 1 ? 1 : 0;
  alert->destroy();
  return result;
}

std::int32_t Qel_wThreeWayAlert(cQelScreenWindow *parent, const char *title, std::int32_t x, std::int32_t y,
                                const char *message, std::int32_t type, const char *firstText,
                                const char *secondText, const char *thirdText, std::int32_t defaultButton) {
  parent = dialogParent(parent);
  cQelAlert *alert = Qel_Alert(parent, title, x, y, type, message, firstText, secondText, 0);
  alert->thirdTextSet(thirdText);
  alert->myThreeWay = 1;
  // Needs thirdTextSet to have run. A default on a missing third button would fail the check in
  // doModal, so it moves to the first.
  if (!alert->myThirdText && defaultButton == 3)
    defaultButton = 1;
  // Callers count the buttons 1, 2, 3 where the alert has 1, 0, 2. A default of 3 is stored as 2,
  // and the switch below turns an answer of 2 back into 3.
  alert->defaultSet(defaultButton == 2 ? 0 : defaultButton == 3 ? 2 : 1);
  alert->myClosable = 0;
  alert->doModal();
  std::int32_t result = alert->myResult;
  alert->destroy();
  switch (result) {
  case 0: return 2;
  case 2: return 3;
  case 1: return 1;
  default: return kQelAlertFailed;
  }
}

// ---- Status box ----

cQelStatusBox::cQelStatusBox(cQelScreenWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, const char *message, std::int32_t shown)
    : cQelDialogWindow(parent, nullptr, x, y, width, height, shown, 0, 0) {
  doMakeTopmost(1);
  bool splash = (!message || !*message) && gQel_SplashFile && *gQel_SplashFile;
  HPALETTE palette = nullptr;
  HBITMAP bitmap = splash ? Qel_wLoadBitmapFile(gQel_SplashFile, &palette) : nullptr;
  BITMAP bm{};
  // Also the way out when the splash cannot be loaded or measured: a text label, 20 in from each
  // side and centred in height. In a box 100 high it runs from 30 to 70.
  if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) {
    myText = Qel_StaticText(this, 20, height / 2 - 20, width - 40, 40, 1, 1);
    myText->labelSet(message ? message : "");
    return;
  }
  // With a bitmap the box takes the bitmap's size and is centred on the screen further down, so
  // the caller's place and size no longer count.
  sizeSet(bm.bmWidth, bm.bmHeight);
  myText = Qel_StaticText(this, 0, 0, bm.bmWidth, bm.bmHeight, 1, 0);
  // The label shows the bitmap as its face.
  HWND face = myText->toWindowHandle();
  // The type of a static control is a number in the low style bits, not a set of flags, so the old
  // one is cleared before SS_BITMAP goes in. STM_SETIMAGE needs that type to take a bitmap.
  SetWindowLongPtr(face, GWL_STYLE,
                   (GetWindowLongPtr(face, GWL_STYLE) & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | SS_BITMAP);
  SendMessage(face, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  myShowsBitmap = 1;
  SetWindowPos(toShellWindowHandle(), gQel_NoTop ? HWND_NOTOPMOST : HWND_TOPMOST,
               (Qel_wScreenWidth() - bm.bmWidth) / 2, (Qel_wScreenHeight() - bm.bmHeight) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE);
}

void cQelStatusBox::messageSet(const char *text) {
  if (myText && !myShowsBitmap)
    myText->labelSet(text ? text : "");
}

cQelStatusBox *Qel_StatusBox(cQelScreenWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, const char *message, std::int32_t shown) {
  return new cQelStatusBox(parent, x, y, width, height, message, shown);
}
