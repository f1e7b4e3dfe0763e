// Points of the scripted user named by what the screen shows (see
// winscripttarget.h).
#include "winscripttarget.h"

#include "winimpl.h"
#include "winmenu.h"

namespace dvwin {
namespace {

// A caption as the user reads it: "&" marks dropped ("&&" is one "&"),
// an accelerator after a tab left out.
std::string shown(const std::string &caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size() && caption[i] != '\t'; ++i) {
    // The character after a mark is copied without being looked at, which is how "&&" yields one
    // "&": "Save && E&xit" reads "Save & Exit". A single "&" at the very end has nothing to mark
    // and is kept.
    if (caption[i] == '&' && i + 1 < caption.size())
      ++i;
    out += caption[i];
  }
  return out;
}

// For "Title*" only the first five characters are compared; a title shorter than that fails, and
// "*" alone matches even an empty title. Titles are compared as stored, with any "&" in them.
bool titleMatches(const std::string &pattern, const std::string &title) {
  if (!pattern.empty() && pattern.back() == '*')
    return title.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return title == pattern;
}

POINT centre(const RECT &r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The first visible window of the tree below `w` (z-order, depth first)
// with the caption.
Window *findCaption(Window *w, const std::string &caption) {
  for (Window *c : w->children) {
    // A hidden window hides what is inside it, so its whole subtree is passed over even where the
    // children have WS_VISIBLE set.
    if (!(c->style & WS_VISIBLE))
      continue;
    // A control clipped away entirely is no match, but the search goes on below and beside it, so
    // a later control with the same caption can still be found.
    if (shown(c->text) == caption && !rectEmpty(visibleSurfaceRect(c, false)))
      return c;
    if (Window *found = findCaption(c, caption))
      return found;
  }
  return nullptr;
}

// What the step could have named instead, for its failure message: the
// shown captions below `w`, or the titles of the shown windows.
void listCaptions(Window *w, std::string *out) {
  for (Window *c : w->children) {
    if (!(c->style & WS_VISIBLE))
      continue;
    if (!c->text.empty())
      *out += (out->empty() ? "" : ", ") + ("\"" + shown(c->text) + "\"");
    listCaptions(c, out);
  }
}

std::string shownTitles() {
  std::string out;
  for (Window *t : st().desktop->children)
    if ((t->style & WS_VISIBLE) && !(t->style & WS_MINIMIZE))
      out += (out.empty() ? "" : ", ") + ("\"" + t->text + "\"");
  return out;
}

// Both directions count: the window hit may be a child inside the control, or an ancestor when hit
// testing passes through the control. Siblings are unrelated, so one lying on top is reported as
// covering it.
bool related(Window *a, Window *b) {
  for (Window *p = a; p; p = p->parent)
    if (p == b)
      return true;
  for (Window *p = b; p; p = p->parent)
    if (p == a)
      return true;
  return false;
}

} // namespace

bool splitScriptWords(const std::string &text, std::vector<std::string> *words) {
  std::size_t i = 0;
  for (;;) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
      ++i;
    if (i >= text.size())
      return true;
    std::string word;
    // A quote opens a quoted word only at the start of a word; in a"b it is an ordinary character.
    if (text[i] != '"') {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t')
        word += text[i++];
      words->push_back(word);
      continue;
    }
    for (++i;; ++i) {
      if (i >= text.size())
        return false;
      if (text[i] == '"')
        break;
      if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\'))
        ++i;
      word += text[i];
    }
    ++i;
    // An empty pair of quotes gives an empty word instead of nothing, which the menu step needs
    // for its entry "".
    words->push_back(word);
  }
}

// Top-level titles are compared here as the user reads them, without "&" marks, and "*" has no
// special meaning, unlike in titleMatches.
bool captionShown(const std::string &caption) {
  for (Window *t : st().desktop->children)
    if ((t->style & WS_VISIBLE) && !(t->style & WS_MINIMIZE) &&
        (shown(t->text) == caption || findCaption(t, caption)))
      return true;
  return false;
}

namespace {

// The topmost shown top-level window with the title.
Window *shownWindow(const std::string &window, std::string *why) {
  for (Window *t : st().desktop->children) // topmost first
    if ((t->style & WS_VISIBLE) && !(t->style & WS_MINIMIZE) && titleMatches(window, t->text))
      return t;
  *why = "no window \"" + window + "\" is shown (the windows: " + shownTitles() + ")";
  return nullptr;
}

} // namespace

bool windowPoint(const std::string &window, POINT inClient, POINT *at, std::string *why) {
  Window *top = shownWindow(window, why);
  if (!top)
    return false;
  // The offset is added as it is: a point outside the client area or under another window still
  // succeeds.
  POINT o = clientOriginOnScreen(top);
  *at = POINT{o.x + inClient.x, o.y + inClient.y};
  return true;
}

bool controlPoint(const std::string &window, const std::string &caption, POINT *at, std::string *why) {
  Window *top = shownWindow(window, why);
  if (!top)
    return false;
  Window *control = findCaption(top, caption);
  if (!control) {
    std::string captions;
    listCaptions(top, &captions);
    *why = "the window \"" + top->text + "\" shows no \"" + caption + "\" (it shows " + captions + ")";
    return false;
  }
  // The visible part in the backing surface, whose origin on the screen
  // is the client origin above the menu band.
  POINT o = clientOriginOnScreen(top);
  // With the client origin at y 140 and a menu band of 20, the surface starts at y 120, so a
  // control 30 down in it is at y 150 on the screen.
  RECT r = rectOffset(visibleSurfaceRect(control, false), o.x, o.y - menuBand(top));
  *at = centre(r);
  // Only the centre is tested: a control partly covered elsewhere can still be clicked.
  Window *hit = fromHandle(WindowFromPoint(*at));
  if (!hit || !related(hit, control)) {
    *why = "\"" + caption + "\" of \"" + top->text + "\" is covered by \"" + (hit ? hit->text : "") + "\"";
    return false;
  }
  return true;
}

bool menuBarPoint(const std::string &entry, POINT *at, std::string *why) {
  for (Window *t : st().desktop->children) {
    HMENU bar = GetMenu(t->handle);
    // A window whose menu takes up no band has no entry to point at, so the search moves on to the
    // next one down.
    if (!(t->style & WS_VISIBLE) || (t->style & WS_MINIMIZE) || !bar || !menuBand(t))
      continue;
    for (int i = 0, n = GetMenuItemCount(bar); i < n; ++i) {
      char text[256];
      GetMenuString(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
      RECT r;
      if (shown(text) != entry || !GetMenuItemRect(t->handle, bar, UINT(i), &r))
        continue;
      *at = centre(r);
      // The first window with the entry decides. If another top-level window lies over that point
      // the step fails, and windows further down are not tried.
      Window *hit = fromHandle(WindowFromPoint(*at));
      if (hit && topLevelOf(hit) == t)
        return true;
      *why = "the menu bar's \"" + entry + "\" is covered by \"" + (hit ? topLevelOf(hit)->text : "") + "\"";
      return false;
    }
  }
  *why = "no menu bar shows \"" + entry + "\"";
  return false;
}

bool openMenuItemPoint(const std::string &item, POINT *at, std::string *why) {
  RECT r;
  std::string labels;
  if (!openMenuItemRect(item, &r, &labels)) {
    *why = menuOpen() ? "the open menus have no \"" + item + "\" (the last holds " + labels + ")"
                      : "no menu is open for \"" + item + "\"";
    return false;
  }
  *at = centre(r);
  return true;
}

} // namespace dvwin
