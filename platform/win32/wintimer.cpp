// Timers: WM_TIMER is made when a message is retrieved and a timer is due,
// as Win32 does, so a killed timer never fires again and a late one fires
// once. The clock may be virtual.
#include "winimpl.h"

#include <sys/wait.h>

#include <cerrno>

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

// Whether the child has not ended yet; one that ended is left to be reaped
// by its watcher, and one reaped already no longer runs.
bool stillRuns(pid_t child) {
  siginfo_t info{};
  int r;
  do
    r = waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT);
  while (r < 0 && errno == EINTR);
  return r == 0 && info.si_pid == 0;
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

bool heldTimerDue(uint64_t *due) {
  bool any = false;
  for (auto &t : st().timers)
    if (t.child && (!any || t.due < *due) && stillRuns(t.child)) {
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
  t->child = 0;
  return id ? id : 1;
}

UINT_PTR SetChildTimer(pid_t child, UINT elapse, TIMERPROC proc) {
  UINT_PTR id = SetTimer(nullptr, 0, elapse, proc);
  if (Timer *t = id ? find(nullptr, id) : nullptr)
    t->child = child;
  return id;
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
