// A message log that test window procedures write to.
#pragma once

#include "win32/testharness.h"

#include <algorithm>
#include <string>
#include <vector>

namespace wintest {

struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

inline std::vector<Logged> &log() {
  static std::vector<Logged> l;
  return l;
}

inline LRESULT CALLBACK loggingProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  log().push_back({h, m, wp, lp});
  return DefWindowProc(h, m, wp, lp);
}

// The messages of `hwnd` (all windows when null) among `interesting`, in order.
inline std::vector<UINT> messagesOf(HWND hwnd, const std::vector<UINT> &interesting) {
  std::vector<UINT> out;
  for (auto &l : log())
    if ((!hwnd || l.hwnd == hwnd) &&
        std::find(interesting.begin(), interesting.end(), l.msg) != interesting.end())
      out.push_back(l.msg);
  return out;
}

inline int countOf(HWND hwnd, UINT msg) {
  int n = 0;
  for (auto &l : log())
    if (l.hwnd == hwnd && l.msg == msg)
      ++n;
  return n;
}

} // namespace wintest
