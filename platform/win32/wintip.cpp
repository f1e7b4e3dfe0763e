// The "tooltips_class32" class. A relayed move over a tool starts the
// initial delay; when it ends with the pointer still over the tool, the tip
// shows the tool's text below the pointer until a press, a move off the
// tool, or the automatic pop delay. A pressed tool shows no tip again until
// the pointer has left it. Moves are relayed only by the tools themselves,
// so while a tool is current or pressed the tip looks every tenth of a
// second whether the pointer is still on it.
#include "wintip.h"

#include "win32.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace dvwin {
namespace {

struct Tool {
  HWND owner = nullptr;
  HWND window = nullptr;
  std::string text;
  bool callback = false;
};

struct Tip {
  std::vector<Tool> tools;
  HWND current = nullptr; // the tool window the pointer is over
  HWND pressed = nullptr; // a tool clicked, which the pointer has not left yet
  UINT initial = 500, autopop = 5000;
};

constexpr UINT_PTR kShowTimer = 1, kPopTimer = 2, kLeaveTimer = 3;
constexpr UINT kLeavePeriod = 100;

std::map<HWND, Tip> &tips() {
  static std::map<HWND, Tip> m;
  return m;
}

Tool *find(Tip &t, HWND window) {
  for (Tool &tool : t.tools)
    if (tool.window == window)
      return &tool;
  return nullptr;
}

std::string textOf(HWND tip, const Tool &tool) {
  if (!tool.callback)
    return tool.text;
  NMTTDISPINFO info{};
  info.hdr.hwndFrom = tip;
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(tool.window);
  info.hdr.code = TTN_NEEDTEXT;
  info.uFlags = TTF_IDISHWND;
  SendMessage(tool.owner, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
  if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK)
    return info.lpszText;
  return info.szText;
}

void pop(HWND tip) {
  Tip &t = tips()[tip];
  KillTimer(tip, kShowTimer);
  KillTimer(tip, kPopTimer);
  t.current = nullptr;
  if (IsWindowVisible(tip))
    ShowWindow(tip, SW_HIDE);
}

// The window under the pointer, by the tip's own answer, so that a
// procedure in front of it can find windows that WindowFromPoint passes over.
HWND underPointer(HWND tip) {
  POINT p;
  GetCursorPos(&p);
  return reinterpret_cast<HWND>(SendMessage(tip, TTM_WINDOWFROMPOINT, 0, reinterpret_cast<LPARAM>(&p)));
}

void watchLeave(HWND tip) { SetTimer(tip, kLeaveTimer, kLeavePeriod, nullptr); }

void checkLeave(HWND tip) {
  Tip &t = tips()[tip];
  HWND under = underPointer(tip);
  if (t.pressed && under != t.pressed)
    t.pressed = nullptr;
  if (t.current && under != t.current)
    pop(tip);
  if (!t.current && !t.pressed)
    KillTimer(tip, kLeaveTimer);
}

void show(HWND tip) {
  Tip &t = tips()[tip];
  KillTimer(tip, kShowTimer);
  Tool *tool = find(t, t.current);
  POINT p;
  GetCursorPos(&p);
  HWND under = underPointer(tip);
  if (!tool || under != tool->window) {
    pop(tip);
    return;
  }
  std::string text = textOf(tip, *tool);
  if (text.empty())
    return;
  SetWindowText(tip, text.c_str());
  HDC dc = GetDC(tip);
  SIZE sz{};
  GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &sz);
  ReleaseDC(tip, dc);
  SetWindowPos(tip, HWND_TOPMOST, p.x, p.y + 20, sz.cx + 8, sz.cy + 4, SWP_NOACTIVATE);
  ShowWindow(tip, SW_SHOWNOACTIVATE);
  NMHDR hdr{tip, reinterpret_cast<UINT_PTR>(tool->window), TTN_SHOW};
  SendMessage(tool->owner, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
  SetTimer(tip, kPopTimer, t.autopop, nullptr);
}

void relay(HWND tip, const MSG *m) {
  Tip &t = tips()[tip];
  if (!m)
    return;
  if (m->message != WM_MOUSEMOVE) {
    pop(tip);
    if (find(t, m->hwnd)) {
      t.pressed = m->hwnd;
      watchLeave(tip);
    }
    return;
  }
  if (!find(t, m->hwnd)) {
    pop(tip);
    t.pressed = nullptr;
    return;
  }
  if (t.current == m->hwnd || t.pressed == m->hwnd)
    return;
  pop(tip);
  t.pressed = nullptr;
  t.current = m->hwnd;
  SetTimer(tip, kShowTimer, t.initial, nullptr);
  watchLeave(tip);
}

void paint(HWND tip) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(tip, &ps);
  RECT rc;
  GetClientRect(tip, &rc);
  HBRUSH bg = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
  FillRect(dc, &rc, bg);
  DeleteObject(bg);
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_INFOTEXT));
  FrameRect(dc, &rc, frame);
  DeleteObject(frame);
  int n = GetWindowTextLength(tip);
  std::string text(size_t(n) + 1, '\0');
  GetWindowText(tip, text.data(), n + 1);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  TextOut(dc, 4, 2, text.c_str(), n);
  EndPaint(tip, &ps);
}

Tool toolFrom(const TOOLINFO *ti) {
  Tool tool;
  tool.owner = ti->hwnd;
  tool.window = (ti->uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(ti->uId) : ti->hwnd;
  tool.callback = ti->lpszText == LPSTR_TEXTCALLBACK;
  if (!tool.callback && ti->lpszText)
    tool.text = ti->lpszText;
  return tool;
}

} // namespace

LRESULT CALLBACK toolTipProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_NCDESTROY: tips().erase(h); break;
  case WM_CREATE: tips()[h]; return 0;
  case WM_PAINT: paint(h); return 0;
  case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
  case WM_TIMER:
    if (wp == kShowTimer)
      show(h);
    else if (wp == kPopTimer)
      pop(h);
    else if (wp == kLeaveTimer)
      checkLeave(h);
    return 0;
  case TTM_ADDTOOL: {
    auto *ti = reinterpret_cast<const TOOLINFO *>(lp);
    if (!ti || !ti->hwnd)
      return FALSE;
    Tip &t = tips()[h];
    Tool tool = toolFrom(ti);
    if (find(t, tool.window))
      return FALSE;
    t.tools.push_back(tool);
    return TRUE;
  }
  case TTM_DELTOOL:
  case TTM_UPDATETIPTEXT: {
    auto *ti = reinterpret_cast<const TOOLINFO *>(lp);
    if (!ti)
      return 0;
    Tip &t = tips()[h];
    Tool tool = toolFrom(ti);
    for (auto it = t.tools.begin(); it != t.tools.end(); ++it) {
      if (it->window != tool.window)
        continue;
      if (msg == TTM_DELTOOL) {
        if (t.current == tool.window)
          pop(h);
        t.tools.erase(it);
      } else {
        it->text = tool.text;
        it->callback = tool.callback;
      }
      break;
    }
    return 0;
  }
  case TTM_GETTEXT: {
    auto *ti = reinterpret_cast<TOOLINFO *>(lp);
    if (!ti || !ti->lpszText)
      return 0;
    Tool *tool = find(tips()[h], toolFrom(ti).window);
    std::string text = tool ? textOf(h, *tool) : "";
    // The caller's buffer holds 80 bytes, as in Win32.
    size_t n = std::min<size_t>(text.size(), 79);
    memcpy(ti->lpszText, text.data(), n);
    ti->lpszText[n] = 0;
    return 0;
  }
  case TTM_GETTOOLCOUNT: return LRESULT(tips()[h].tools.size());
  case TTM_RELAYEVENT: relay(h, reinterpret_cast<const MSG *>(lp)); return 0;
  case TTM_POP:
    // The owner starts over (a tool bar when the pointer goes to another of
    // its buttons): a press no longer holds the tip back.
    pop(h);
    tips()[h].pressed = nullptr;
    return 0;
  case TTM_SETDELAYTIME: {
    Tip &t = tips()[h];
    int ms = short(LOWORD(lp));
    if (wp == TTDT_INITIAL)
      t.initial = UINT(ms < 0 ? 500 : ms);
    if (wp == TTDT_AUTOPOP)
      t.autopop = UINT(ms < 0 ? 5000 : ms);
    if (wp == TTDT_AUTOMATIC) {
      t.initial = UINT(ms < 0 ? 500 : ms);
      t.autopop = t.initial * 10;
    }
    return 0;
  }
  case TTM_WINDOWFROMPOINT: {
    auto *p = reinterpret_cast<const POINT *>(lp);
    return p ? reinterpret_cast<LRESULT>(WindowFromPoint(*p)) : 0;
  }
  }
  return DefWindowProc(h, msg, wp, lp);
}

} // namespace dvwin
