// Where the scripted user of DROVAN_INPUT points when a step names what a
// user sees instead of a screen point: a control by its caption in a
// window by its title, an entry of a menu bar, an item of an open menu.
// The point is found when the step runs, so a step still hits its control
// after the layout changed; the click itself is ordinary mouse input.
#ifndef WIN32_WINSCRIPTTARGET_H
#define WIN32_WINSCRIPTTARGET_H

#include "win32/wintypes.h"

#include <string>
#include <vector>

namespace dvwin {

// Splits the words of a step: blank-separated, a word in double quotes
// may hold blanks (and \" or \\). False for an unclosed quote.
bool splitScriptWords(const std::string &text, std::vector<std::string> *words);

// The centre of the visible part of the first control (in z-order, depth
// first) of the visible top-level window titled `window` whose caption is
// `caption`. A title ending in "*" matches every title that starts with
// the rest. Captions compare without their "&" marks. False, with the
// reason, when there is no such window or control, or when another
// window covers that point.
bool controlPoint(const std::string &window, const std::string &caption, POINT *at, std::string *why);

// A point in the client area of the visible top-level window titled
// `window` (as for controlPoint), on the screen; false, with the reason,
// when there is no such window.
bool windowPoint(const std::string &window, POINT inClient, POINT *at, std::string *why);

// Whether a shown window or control has the caption.
bool captionShown(const std::string &caption);

// The centre of the entry `entry` of the menu bar of the topmost visible
// window whose menu bar has one.
bool menuBarPoint(const std::string &entry, POINT *at, std::string *why);

// The centre of the item `item` of the menus open now, the innermost
// first.
bool openMenuItemPoint(const std::string &item, POINT *at, std::string *why);

} // namespace dvwin

#endif
