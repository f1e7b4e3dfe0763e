// Invariants of the headless display that the scripted user (winscript.h)
// checks after each step when DROVAN_CHECKS names them: a comma list of
// "repaint", "input" and "captions", or "all".
//
//   repaint   the screen as drawn equals the screen drawn again from
//             scratch, every window invalidated and repainted
//   input     a key typed would reach the focused control of the active
//             window, or that window itself
//   captions  every button, check box, radio button, group box, label and
//             menu-bar entry whose caption the layer draws is as wide as
//             its caption in its own font (a wrapping label as high as its
//             wrapped lines; a label that shortens its text with "..."
//             always fits)
//
// A failed check is one line on standard error beginning "Check failed:"
// and ends the process with status 1.
#ifndef WIN32_WINCHECKS_H
#define WIN32_WINCHECKS_H

#include "win32/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dvwin {

enum CheckBits : unsigned { kCheckRepaint = 1, kCheckInput = 2, kCheckCaptions = 4 };

// The checks a DROVAN_CHECKS text names; false with the word it does not
// know in *error.
bool parseChecks(const std::string &text, unsigned *checks, std::string *error);

// The screen as it shows now: every visible top-level window on the desktop
// colour, 32-bit pixels row by row.
struct ScreenImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  bool writePng(const std::string &path) const;
};
ScreenImage captureScreen();

// Invalidates every window, frames and children included, so that the
// next paints draw the whole screen again.
void invalidateEverything();

// The first difference of two captures, as the rectangle around every
// differing pixel and the title of the top-level window under its centre;
// false when they are equal.
bool screenDifference(const ScreenImage &drawn, const ScreenImage &redrawn, std::string *detail);

// Whether a key typed now would reach the focused control of the active
// window or the window itself; else why not.
bool keysReachAWindow(std::string *detail);

// Whether every caption the layer draws fits its control; else the first
// that does not, named.
bool captionsFit(std::string *detail);

} // namespace dvwin

#endif
