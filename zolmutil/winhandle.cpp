// Window handles for programs (see winhandle.h).
#include "winhandle.h"

#include <cassert>
#include <cstdint>

#include "drovan/values.h"
#include "drovan/windows.h"

namespace {

// The range test stands before the class test because the cast to uint16_t would turn an
// identifier of -1 into 65535; out of range means false.
bool isKindOf(cQelWindow *w, short type) {
  short id = w->typeID();
  return id >= kQelTypeObject && id < kQelTypeTableSize &&
         Qel_IDIsKindOfID(static_cast<uint16_t>(id), static_cast<uint16_t>(type));
}

// The window object of a handle of this thread, or null.
cQelWindow *windowOf(HWND hwnd) {
  // IsWindow comes before the thread test, so a number that names no window ends here, as does a
  // window of another thread.
  if (!hwnd || !IsWindow(hwnd) || GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId())
    return nullptr;
  return Qel_wWindowObject(hwnd);
}

// Internal windows (no language class) stand for their parents.
cQelWindow *withLanguageClass(cQelWindow *w) {
  while (w && w->typeID() == kQelTypeInternal)
    w = w->myParent;
  return w;
}

} // namespace

int32_t Zolm_HandleNumber(HWND hwnd) {
  auto value = reinterpret_cast<uintptr_t>(hwnd);
  assert(value <= 0x7FFFFFFFu && "window handles fit a long");
  return static_cast<int32_t>(value);
}

HWND Zolm_NumberHandle(int32_t number) {
  return number > 0 ? reinterpret_cast<HWND>(static_cast<uintptr_t>(number)) : nullptr;
}

cQelWindow *cwHandleToWindow(int32_t h) { return windowOf(Zolm_NumberHandle(h)); }

int32_t cwWindowToHandle(cQelWindow *w, int32_t handleType) {
  if (!w)
    return 0;
  // The static_cast checks nothing at run time, so the kind test has to come first.
  if (handleType == 1)
    return isKindOf(w, kQelIDScreenWindow)
               ? Zolm_HandleNumber(static_cast<cQelScreenWindow *>(w)->toShellWindowHandle())
               : 0;
  return Zolm_HandleNumber(w->toWindowHandle());
}

cQelWindow *cwForegroundWindow() { return withLanguageClass(windowOf(GetForegroundWindow())); }

cQelScreenWindow *cwFocusWindow() {
  cQelWindow *w = withLanguageClass(windowOf(GetFocus()));
  // Climbs from the focused window through its parents and stops at a screen window or at null, so
  // the cast below needs no test of its own.
  while (w && !isKindOf(w, kQelIDScreenWindow))
    w = w->myParent;
  return static_cast<cQelScreenWindow *>(w);
}
