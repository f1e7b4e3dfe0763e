// A user driven from outside the process, for the headless display: the
// file named by DROVAN_INPUT lists what the user does, one step a line in
// xdotool's words, so that the same file can drive a real display too:
//
//   mousemove X Y       the pointer to a screen point
//   click N             press and release button N (1 left, 2 middle, 3 right;
//                       4 and 5 turn the wheel a notch up or down)
//   mousedown N         press button N; mouseup N releases it
//   key COMBO...        a key, with modifiers: "Return", "ctrl+q", "shift+Tab";
//                       several ("Tab Return") all go in before the program
//                       takes any, as when it is busy while the user types
//   keydown COMBO       the keys pressed and held (a modifier held over clicks);
//                       keyup COMBO releases them
//   type TEXT           the rest of the line, typed
//   sleep SECONDS       time passing (the clock is virtual: nothing waits)
//   picture FILE        the screen as PNG (a relative name beside the input file)
//
// and, pointing at what the user sees rather than at a point (words with
// blanks in double quotes; the point is found when the step runs, and the
// run ends with status 1 when it is not on the screen):
//
//   clickon WINDOW CAPTION  a left click on the control with the caption in
//                           the window with the title ("Title*": any title
//                           starting with Title)
//   moveon WINDOW CAPTION   the pointer to that control
//   clickin WINDOW X Y      a left click at the point of the window's client
//                           area (what has no caption: a tab, a grid cell)
//   movein WINDOW X Y       the pointer to that point
//   menu ENTRY [ITEM...]    a click on the menu bar's entry, then on each
//                           item in turn: menu "File" "Backup..."; with
//                           the entry "" an item of the menu open now
//   await WINDOW CAPTION    wait (in real time, the clock keeping pace) until
//                           the control shows, for what the program does
//                           when something outside it ends (a program it
//                           started: the clock stops short of its child
//                           timer while it runs); after 30 seconds the run
//                           ends with status 1 (not an xdotool word)
//   watch CAPTION FILE      from here on, the first time the screen shows a
//                           window or control with the caption, it is written
//                           as PNG, also while the program works without
//                           waiting for input (behind a progress box)
//
// The file is UTF-8, as xdotool's are: typed text, titles and captions are
// taken to Windows-1252, the system's text ("É" names the button "É"); a
// title or caption the code page cannot hold is refused as an unknown step.
// Lines starting with "#" are skipped. Each step runs when the program
// would wait for input; when the steps are spent and it still waits, it
// ends with status 1 and says so.
#ifndef WIN32_WINSCRIPT_H
#define WIN32_WINSCRIPT_H

#include "win32/wintypes.h"

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace dvwin {

// Reads the steps and takes the clock and the idle hook; false (with a
// message on standard error) when the file cannot be read or a step is
// unknown.
bool startInputScript(const std::string &path);

// The headless display calls it when it shows what was drawn: a watched
// caption's picture is taken then.
void scriptScreenPresented();

// Types text (UTF-8) as key presses (letters, digits, space, punctuation),
// with Shift for capitals; other characters go as characters of the code
// page.
void injectText(const std::string &text);

// What the screen shows in the area (every visible top-level window,
// bottom to top, on the desktop colour) as a new RGB24 surface the caller
// destroys; null for an empty area.
cairo_surface_t *composeScreen(const RECT &area);

// Writes what the screen shows in the area (every visible top-level
// window, bottom to top, on the desktop colour) as PNG.
bool writeScreenPng(const RECT &area, const std::string &path);

} // namespace dvwin

#endif
