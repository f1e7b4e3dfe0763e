// Timers: WM_TIMER is made when a message is retrieved and a timer is due,
// as Win32 does, so a killed timer never fires again and a late one fires
// once. The clock may be virtual.
#include "winimpl.h"

namespace dvwin {
namespace {

constexpr UINT kMinElapse = 10;
constexpr UINT kMaxElapse = 0x7FFFFFFF;

Timer *find(HWND hwnd, UINT_PTR id) {
  for (auto &t : st().timers)
    if (t.hwnd == hwnd && t.id == id)
      return &t;
  return nullptr;
}

bool timerMatches(const Timer &t, HWND filter) {
  if (!filter)
    return true;
  if (filter == reinterpret_cast<HWND>(-1))
    return t.hwnd == nullptr;
  return t.hwnd == filter || IsChild(filter, t.hwnd);
}

} // namespace

void killWindowTimers(HWND hwnd) {
  auto &v = st().timers;
  for (auto it = v.begin(); it != v.end();)
    it = it->hwnd == hwnd ? v.erase(it) : it + 1;
}

bool nextTimerDue(uint64_t *due) {
  bool any = false;
  for (auto &t : st().timers)
    if (!any || t.due < *due) {
      *due = t.due;
      any = true;
    }
  return any;
}

bool takeDueTimer(HWND filter, bool remove, MSG *out) {
  State &s = st();
  uint64_t now = nowMs();
  Timer *best = nullptr;
  for (auto &t : s.timers) {
    if (t.due > now || !timerMatches(t, filter))
      continue;
    if (!best || t.due < best->due || (t.due == best->due && t.serial < best->serial))
      best = &t;
  }
  if (!best)
    return false;
  *out = MSG{};
  out->hwnd = best->hwnd;
  out->message = WM_TIMER;
  out->wParam = best->id;
  out->lParam = reinterpret_cast<LPARAM>(best->proc);
  out->time = DWORD(now);
  out->pt = s.cursorPos;
  if (remove) {
    // The next expiry counts from its due time when the loop kept up, and
    // from now when it fell behind (Win32 never queues a backlog).
    uint64_t next = best->due + best->elapse;
    best->due = next > now ? next : now + best->elapse;
  }
  return true;
}

} // namespace dvwin

using namespace dvwin;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  State &s = st();
  if (hwnd && !fromHandle(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (elapse < kMinElapse)
    elapse = kMinElapse;
  if (elapse > kMaxElapse)
    elapse = kMaxElapse;
  if (!hwnd && (id == 0 || !find(nullptr, id)))
    id = s.nextThreadTimerId++;
  Timer *t = find(hwnd, id);
  if (!t) {
    s.timers.push_back(Timer{});
    t = &s.timers.back();
    t->hwnd = hwnd;
    t->id = id;
  }
  t->elapse = elapse;
  t->proc = proc;
  t->due = nowMs() + elapse;
  t->serial = ++s.timerSerial;
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto &v = st().timers;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->hwnd == hwnd && it->id == id) {
      v.erase(it);
      return TRUE;
    }
  return FALSE;
}
