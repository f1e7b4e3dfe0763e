// The invariants of the headless display (see winchecks.h).
#include "winchecks.h"
#include "winscript.h"

#include "win32.h"
#include "winbutton.h"
#include "winimpl.h"
#include "winstatic.h"

#include <cairo.h>

#include <cassert>
#include <cstdio>
#include <sstream>
#include <strings.h>

namespace dvwin {
namespace {

// Judges the state of the headless screen and its windows for a caller that wants a yes or no and
// a reason. parseChecks turns a comma list into check bits. For the repaint check, captures from
// captureScreen taken before and after invalidateEverything go to screenDifference, which reports
// the rectangle where they disagree. keysReachAWindow follows the active and focused handles in
// the shared state, and captionsFit walks the shown top-level windows and their visible
// descendants, measuring text in the control's own font. Both stop at the first failure and put
// one sentence about it in *detail.
bool showing(Window *t) { return t->surface && (t->style & WS_VISIBLE) && !(t->style & WS_MINIMIZE); }

// An untitled window is named by its class, so messages never show an empty name; that case needs
// w->cls to be set.
std::string titleOf(Window *w) { return w->text.empty() ? w->cls->name : w->text; }

// The caption as DrawText shows it: "&x" underlines x, "&&" is "&".
std::string withoutPrefix(const std::string &text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skips the '&' and copies the next character whatever it is, which is how "&&" leaves one
    // "&". A lone '&' at the very end has nothing to mark and is kept: "Save && E&xit&" becomes
    // "Save & Exit&".
    if (text[i] == '&' && i + 1 < text.size())
      ++i;
    out += text[i];
  }
  return out;
}

// A disabled ancestor blocks input to its children as well, so the whole parent chain counts. The
// walk stops short of the desktop.
bool disabledOnTheWay(Window *w) {
  for (; w && !w->isDesktop(); w = w->parent)
    if (w->style & WS_DISABLED)
      return true;
  return false;
}

// A window counts as inside itself, so focus on the active window passes in keysReachAWindow.
bool inside(Window *w, Window *top) {
  for (; w; w = w->parent)
    if (w == top)
      return true;
  return false;
}

// ---- Captions ----

// Measures text in a control's own font, as its paint selects it.
class ControlText {
public:
  explicit ControlText(HWND h) : h_(h), dc_(GetDC(h)) {
    auto font = reinterpret_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0));
    // A null answer to WM_GETFONT means the control uses the default font, which a fresh DC
    // already has selected; old_ then stays null and nothing is restored.
    old_ = font ? SelectObject(dc_, font) : nullptr;
  }
  // The control's font belongs to the control, so it has to leave the DC before the DC is given
  // back.
  ~ControlText() {
    if (old_)
      SelectObject(dc_, old_);
    ReleaseDC(h_, dc_);
  }
  // A copy would release the same DC a second time, hence no copying.
  ControlText(const ControlText &) = delete;
  ControlText &operator=(const ControlText &) = delete;

  int width(const std::string &text) const {
    SIZE size{};
    GetTextExtentPoint32(dc_, text.c_str(), int(text.size()), &size);
    return size.cx;
  }
  // The lines DrawText makes of the text at the width.
  RECT wrapped(const std::string &text, int width, UINT format) const {
    // DT_CALCRECT draws nothing and only resizes r: the height grows from 0 with the lines, and
    // the width can pass the given one when a single word is too long to break.
    RECT r{0, 0, width, 0};
    DrawText(dc_, text.c_str(), int(text.size()), &r, format | DT_CALCRECT);
    return r;
  }

private:
  HWND h_;
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

std::string cutCaption(Window *w, const std::string &kind, const std::string &caption, int room, int needed) {
  std::ostringstream out;
  out << kind << " \"" << caption << "\" in '" << titleOf(topLevelOf(w)) << "' is " << room
      << " pixels wide, its caption " << needed;
  return out.str();
}

// The room a button's caption has beside its frame or mark.
bool buttonCaptionFits(Window *w, std::string *detail) {
  UINT kind = UINT(w->style & BS_TYPEMASK);
  // Owner-drawn, icon and bitmap buttons have no caption drawn by the layer, so there is nothing
  // to measure.
  if (kind == BS_OWNERDRAW || (w->style & (BS_BITMAP | BS_ICON)) || w->text.empty())
    return true;
  int width = w->client.right - w->client.left;
  std::string caption = withoutPrefix(w->text);
  // The temporary ControlText gives its DC back at the end of this statement.
  int needed = ControlText(w->handle).width(caption);
  const char *name = "button";
  // A button 60 pixels wide has room for 56, so a caption of 58 is reported as cut. The group box
  // and the marked buttons below replace this with larger deductions.
  int room = width - 4; // inside the frame and its edge
  if (kind == BS_GROUPBOX) {
    name = "group box";
    room = width - 10;
  } else if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE) {
    name = "check box";
    room = width - 17;
  } else if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) {
    name = "radio button";
    room = width - 17;
  }
  if (needed <= room)
    return true;
  *detail = cutCaption(w, name, caption, room, needed);
  return false;
}

// Only the text kinds of static control are measured; any other kind passes. Unwrapped labels are
// tested by width alone, wrapped ones by width and then by height.
bool labelCaptionFits(Window *w, std::string *detail) {
  UINT kind = UINT(w->style & SS_TYPEMASK);
  bool wraps = kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT;
  if (!(wraps || kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP) || w->text.empty())
    return true;
  if (w->style & SS_ELLIPSISMASK)
    return true; // shortened with "..." on purpose, not cut
  // A vertically centred label is drawn as a single line even if its kind would wrap, so its width
  // decides.
  if (w->style & SS_CENTERIMAGE)
    wraps = false;
  int width = w->client.right - w->client.left, height = w->client.bottom - w->client.top;
  std::string caption = (w->style & SS_NOPREFIX) ? w->text : withoutPrefix(w->text);
  ControlText text(w->handle);
  if (!wraps) {
    int needed = text.width(caption);
    if (needed <= width)
      return true;
    *detail = cutCaption(w, "label", caption, width, needed);
    return false;
  }
  // The raw text goes in here because DrawText handles '&' itself; passing the stripped caption
  // would strip twice and turn "&&" into nothing. The stripped form serves the message only.
  RECT lines =
      text.wrapped(w->text, width, DT_WORDBREAK | DT_EXPANDTABS | (w->style & SS_NOPREFIX ? DT_NOPREFIX : 0));
  // Wrapping cannot help a word wider than the label, so this is reported as a width problem
  // before the height is looked at.
  if (lines.right - lines.left > width) {
    *detail = cutCaption(w, "label", caption, width, int(lines.right - lines.left));
    return false;
  }
  if (lines.bottom - lines.top <= height)
    return true;
  std::ostringstream out;
  out << "label \"" << caption << "\" in '" << titleOf(topLevelOf(w)) << "' is " << height
      << " pixels high, its wrapped caption " << (lines.bottom - lines.top);
  *detail = out.str();
  return false;
}

bool menuBarFits(Window *top, std::string *detail) {
  // For a top-level window the id field holds the menu handle, not a control number.
  HMENU bar = reinterpret_cast<HMENU>(top->id);
  if (!menuBand(top) || !IsMenu(bar))
    return true;
  RECT frame{};
  GetWindowRect(top->handle, &frame);
  int n = GetMenuItemCount(bar);
  for (int i = 0; i < n; ++i) {
    RECT item{};
    // Both rectangles are in screen coordinates, so the right edges compare directly: an item
    // ending at 412 in a window ending at 400 is 12 pixels beyond. Items without a rectangle are
    // skipped.
    if (!GetMenuItemRect(top->handle, bar, UINT(i), &item) || item.right <= frame.right)
      continue;
    char text[256] = {};
    GetMenuString(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
    std::ostringstream out;
    out << "menu item \"" << withoutPrefix(text) << "\" of '" << titleOf(top) << "' ends "
        << (item.right - frame.right) << " pixels beyond the window";
    *detail = out.str();
    return false;
  }
  return true;
}

// Goes depth first and stops at the first cut caption. A hidden child is skipped with everything
// below it, since none of that is on the screen.
bool captionsFitBelow(Window *w, std::string *detail) {
  for (Window *c : w->children) {
    if (!(c->style & WS_VISIBLE))
      continue;
    // The key is the class name in lower case, so "Button" and "BUTTON" both match.
    const std::string &cls = c->cls->key;
    if (cls == "button" && !buttonCaptionFits(c, detail))
      return false;
    if (cls == "static" && !labelCaptionFits(c, detail))
      return false;
    if (!captionsFitBelow(c, detail))
      return false;
  }
  return true;
}

} // namespace

// Case and blanks around a word do not matter, and empty words are ignored, so an empty text or a
// trailing comma is accepted. On an unknown word, *checks still holds the bits of the words before
// it.
bool parseChecks(const std::string &text, unsigned *checks, std::string *error) {
  *checks = 0;
  std::stringstream words(text);
  std::string word;
  while (std::getline(words, word, ',')) {
    std::size_t a = word.find_first_not_of(" \t"), b = word.find_last_not_of(" \t");
    // For " input " a is 1 and b is 5, giving a length of 5. A blank word has no such positions
    // and becomes empty.
    word = a == std::string::npos ? std::string() : word.substr(a, b + 1 - a);
    if (word.empty())
      continue;
    if (!strcasecmp(word.c_str(), "all"))
      *checks |= kCheckRepaint | kCheckInput | kCheckCaptions;
    else if (!strcasecmp(word.c_str(), "repaint"))
      *checks |= kCheckRepaint;
    else if (!strcasecmp(word.c_str(), "input"))
      *checks |= kCheckInput;
    else if (!strcasecmp(word.c_str(), "captions"))
      *checks |= kCheckCaptions;
    else {
      *error = word;
      return false;
    }
  }
  return true;
}

ScreenImage captureScreen() {
  Backend &b = winBackend();
  ScreenImage image;
  image.width = b.screenWidth();
  image.height = b.screenHeight();
  cairo_surface_t *out = composeScreen(RECT{0, 0, image.width, image.height});
  assert(out && "the screen has no area");
  image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
  const unsigned char *data = cairo_image_surface_get_data(out);
  // The stride is in bytes and may exceed four times the width, so rows are located by it and not
  // by the width.
  int stride = cairo_image_surface_get_stride(out);
  for (int y = 0; y < image.height; ++y) {
    const auto *row = reinterpret_cast<const uint32_t *>(data + std::size_t(y) * std::size_t(stride));
    // The top byte is not part of the colour; masking it off keeps equal-looking pixels equal in
    // screenDifference.
    for (int x = 0; x < image.width; ++x)
      image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] = row[x] & 0xFFFFFF;
  }
  cairo_surface_destroy(out);
  return image;
}

bool ScreenImage::writePng(const std::string &path) const {
  cairo_surface_t *out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // Cairo wants a flush before the pixel memory is touched directly, and mark_dirty afterwards so
  // that it notices the change.
  cairo_surface_flush(out);
  unsigned char *data = cairo_image_surface_get_data(out);
  int stride = cairo_image_surface_get_stride(out);
  for (int y = 0; y < height; ++y) {
    auto *row = reinterpret_cast<uint32_t *>(data + std::size_t(y) * std::size_t(stride));
    for (int x = 0; x < width; ++x)
      row[x] = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
  }
  cairo_surface_mark_dirty(out);
  bool ok = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(out);
  return ok;
}

// This only marks the windows. The paints must run before a second capture is worth comparing.
void invalidateEverything() {
  for (Window *t : st().desktop->children)
    if (t->style & WS_VISIBLE)
      RedrawWindow(t->handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

bool screenDifference(const ScreenImage &drawn, const ScreenImage &redrawn, std::string *detail) {
  if (drawn.width != redrawn.width || drawn.height != redrawn.height)
    return true;
  // The box starts inside out, so the first differing pixel sets all four sides. Right and bottom
  // are exclusive: one pixel at (5, 7) gives 5, 7, 6, 8, a 1 x 1 box. If right is still -1, no
  // pixel differed.
  RECT box{drawn.width, drawn.height, -1, -1};
  for (int y = 0; y < drawn.height; ++y)
    for (int x = 0; x < drawn.width; ++x) {
      std::size_t i = std::size_t(y) * std::size_t(drawn.width) + std::size_t(x);
      if (drawn.pixels[i] == redrawn.pixels[i])
        continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  if (box.right < 0)
    return false;
  std::string where = "the desktop";
  POINT centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  for (Window *t : st().desktop->children) { // topmost first
    RECT r{};
    if (!showing(t) || !GetWindowRect(t->handle, &r) || !ptIn(r, centre.x, centre.y))
      continue;
    where = "'" + titleOf(t) + "'";
    break;
  }
  std::ostringstream out;
  out << "the screen drawn again differs in " << (box.right - box.left) << " x " << (box.bottom - box.top)
      << " pixels at (" << box.left << ", " << box.top << ") in " << where;
  *detail = out.str();
  return true;
}

// The tests run from the active window down to the focus, each relying on the one before, so the
// message names the outermost cause.
bool keysReachAWindow(std::string *detail) {
  State &s = st();
  bool anyShown = false;
  for (Window *t : s.desktop->children)
    anyShown = anyShown || showing(t);
  if (!anyShown)
    return true; // nothing on the screen takes keys
  // A handle that no longer resolves to a window is treated the same as having none.
  Window *active = s.active ? fromHandle(s.active) : nullptr;
  if (!active || !showing(active)) {
    *detail = active ? "the active window '" + titleOf(active) + "' is not shown" : "no window is active";
    return false;
  }
  if (disabledOnTheWay(active)) {
    *detail = "the active window '" + titleOf(active) + "' is disabled";
    return false;
  }
  Window *focus = s.focus ? fromHandle(s.focus) : nullptr;
  if (!focus) {
    *detail = "no window has the keyboard focus in the active window '" + titleOf(active) + "'";
    return false;
  }
  std::string named = "'" + titleOf(focus) + "' (" + focus->cls->name + ")";
  if (!inside(focus, active)) {
    *detail = "the focus " + named + " is not in the active window '" + titleOf(active) + "'";
    return false;
  }
  if (!reallyVisible(focus)) {
    *detail = "the focus " + named + " is hidden";
    return false;
  }
  if (disabledOnTheWay(focus)) {
    *detail = "the focus " + named + " is disabled";
    return false;
  }
  return true;
}

bool captionsFit(std::string *detail) {
  *detail = cutMenuItem();
  if (!detail->empty())
    return false;
  for (Window *t : st().desktop->children) {
    if (!showing(t))
      continue;
    if (!menuBarFits(t, detail) || !captionsFitBelow(t, detail))
      return false;
  }
  return true;
}

} // namespace dvwin
