// Window handles for programs (see winhandle.h).
#include "winhandle.h"

#include <map>
#include <vector>

#include "drovan/values.h"
#include "drovan/windows.h"

namespace {

std::vector<HWND> gHandles; // number - 1 -> handle
std::map<HWND, int32_t> gNumbers;

bool isKindOf(cQelWindow *w, short type) {
  short id = w->typeID();
  return id >= kQelTypeObject && id < kQelTypeTableSize &&
         Qel_IDIsKindOfID(static_cast<uint16_t>(id), static_cast<uint16_t>(type));
}

// The window object of a handle of this thread, or null.
cQelWindow *windowOf(HWND hwnd) {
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
  if (!hwnd)
    return 0;
  auto it = gNumbers.find(hwnd);
  if (it != gNumbers.end())
    return it->second;
  gHandles.push_back(hwnd);
  auto number = static_cast<int32_t>(gHandles.size());
  gNumbers[hwnd] = number;
  return number;
}

HWND Zolm_NumberHandle(int32_t number) {
  if (number < 1 || static_cast<std::size_t>(number) > gHandles.size())
    return nullptr;
  return gHandles[static_cast<std::size_t>(number - 1)];
}

cQelWindow *cwHandleToWindow(int32_t h) { return windowOf(Zolm_NumberHandle(h)); }

int32_t cwWindowToHandle(cQelWindow *w, int32_t handleType) {
  if (!w)
    return 0;
  if (handleType == 1)
    return isKindOf(w, kQelIDScreenWindow)
               ? Zolm_HandleNumber(static_cast<cQelScreenWindow *>(w)->toShellWindowHandle())
               : 0;
  return Zolm_HandleNumber(w->toWindowHandle());
}

cQelWindow *cwForegroundWindow() { return withLanguageClass(windowOf(GetForegroundWindow())); }

cQelScreenWindow *cwFocusWindow() {
  cQelWindow *w = withLanguageClass(windowOf(GetFocus()));
  while (w && !isKindOf(w, kQelIDScreenWindow))
    w = w->myParent;
  return static_cast<cQelScreenWindow *>(w);
}
