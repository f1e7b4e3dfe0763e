// The user of DROVAN_INPUT (see winscript.h).
#include "winscript.h"

#include "winchecks.h"
#include "winimpl.h"
#include "wininput.h"
#include "winmenu.h"
#include "winscripttarget.h"
#include "wintext.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <thread>
#include <vector>

namespace dvwin {
namespace {

// What a pointing step names: a control of a window, an entry of a menu
// bar, an item of an open menu; the point is found when the step runs.
enum class Aim { None, Control, Point, MenuBar, MenuItem };

struct Step {
  std::string verb;
  std::string arg; // the rest of the line
  int x = 0, y = 0;
  int line = 0;
  Aim aim = Aim::None;
  std::vector<std::string> words; // the window and caption or point, or the entry
};

class InputScript {
public:
  bool load(const std::string &path);
  void checksSet(unsigned checks) { checks_ = checks; }
  // Runs when the program would wait: the checks of the step done, one
  // step, or a stretch of a sleep.
  bool idle();
  VirtualClock &clock() { return clock_; }
  // A watched caption on the screen now: its picture.
  void presented();

private:
  bool run(const Step &s);
  bool addNamed(Step s, const std::string &path, const std::string &text);
  void aimAt(const Step &s);
  bool sleepStretch();
  bool awaitStretch();
  bool checkStep();
  [[noreturn]] void fail(const char *check, const std::string &detail);
  [[noreturn]] static void missed(const Step &s, const std::string &why);

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::string folder_;
  std::string name_; // of the steps file, without folder and extension
  unsigned checks_ = 0;
  std::size_t checked_ = 0; // steps whose checks passed
  bool repainting_ = false;
  ScreenImage drawn_;
  VirtualClock clock_{1000};
  uint64_t wakeAt_ = 0;
  bool sleeping_ = false;
  // An await step in progress, and when it gives up.
  const Step *awaiting_ = nullptr;
  std::chrono::steady_clock::time_point awaitEnd_;
  int x_ = 0, y_ = 0;
  // Captions awaited, each with the file of its picture.
  std::vector<std::pair<std::string, std::string>> watches_;
};

const struct {
  const char *name;
  UINT vk;
  bool extended;
} kKeys[] = {
    {"Return", VK_RETURN, false},     {"Escape", VK_ESCAPE, false},  {"Tab", VK_TAB, false},
    {"BackSpace", VK_BACK, false},    {"space", VK_SPACE, false},    {"Delete", VK_DELETE, true},
    {"Insert", VK_INSERT, true},      {"Home", VK_HOME, true},       {"End", VK_END, true},
    {"Prior", VK_PRIOR, true},        {"Page_Up", VK_PRIOR, true},   {"Next", VK_NEXT, true},
    {"Page_Down", VK_NEXT, true},     {"Up", VK_UP, true},           {"Down", VK_DOWN, true},
    {"Left", VK_LEFT, true},          {"Right", VK_RIGHT, true},     {"ctrl", VK_CONTROL, false},
    {"Control_L", VK_CONTROL, false}, {"shift", VK_SHIFT, false},    {"Shift_L", VK_SHIFT, false},
    {"alt", VK_MENU, false},          {"Alt_L", VK_MENU, false},     {"period", VK_OEM_PERIOD, false},
    {"comma", VK_OEM_COMMA, false},   {"minus", VK_OEM_MINUS, false}};

// The virtual key of an xdotool key name: the table, F1 to F24, a letter or
// a digit; 0 for none.
UINT keyOf(const std::string &name, bool *extended) {
  *extended = false;
  for (const auto &k : kKeys)
    if (!strcasecmp(name.c_str(), k.name)) {
      *extended = k.extended;
      return k.vk;
    }
  if (name.size() == 1 && isalnum(static_cast<unsigned char>(name[0])))
    return UINT(toupper(static_cast<unsigned char>(name[0])));
  if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
    int n = atoi(name.c_str() + 1);
    if (n >= 1 && n <= 24)
      return UINT(VK_F1 + n - 1);
  }
  return 0;
}

// The combos of a key step, blank-separated as xdotool takes them.
std::vector<std::string> combosOf(const std::string &arg) {
  std::stringstream words(arg);
  std::vector<std::string> combos;
  std::string combo;
  while (words >> combo)
    combos.push_back(combo);
  return combos;
}

bool parseCombo(const std::string &combo, std::vector<UINT> *keys, std::vector<bool> *extended) {
  std::stringstream parts(combo);
  std::string part;
  while (std::getline(parts, part, '+')) {
    bool ext;
    UINT vk = keyOf(part, &ext);
    if (!vk)
      return false;
    keys->push_back(vk);
    extended->push_back(ext);
  }
  return !keys->empty();
}

MouseButton buttonOf(const std::string &n) {
  return n == "3" ? MouseButton::Right : n == "2" ? MouseButton::Middle : MouseButton::Left;
}

bool knownStep(Step &s) {
  if (s.verb == "mousemove")
    return sscanf(s.arg.c_str(), "%d %d", &s.x, &s.y) == 2;
  if (s.verb == "click" && (s.arg == "4" || s.arg == "5"))
    return true; // the wheel, a notch away from the user or towards
  if (s.verb == "click" || s.verb == "mousedown" || s.verb == "mouseup")
    return s.arg == "1" || s.arg == "2" || s.arg == "3";
  if (s.verb == "key") {
    const std::vector<std::string> combos = combosOf(s.arg);
    return !combos.empty() && std::all_of(combos.begin(), combos.end(), [](const std::string &c) {
      std::vector<UINT> keys;
      std::vector<bool> ext;
      return parseCombo(c, &keys, &ext);
    });
  }
  if (s.verb == "keydown" || s.verb == "keyup") {
    std::vector<UINT> keys;
    std::vector<bool> ext;
    return parseCombo(s.arg, &keys, &ext);
  }
  if (s.verb == "sleep")
    return atof(s.arg.c_str()) >= 0 && !s.arg.empty();
  return (s.verb == "type" || s.verb == "picture") && !s.arg.empty();
}

bool InputScript::load(const std::string &path) {
  std::ifstream in(path);
  if (!in) {
    fprintf(stderr, "cannot read the input of DROVAN_INPUT: %s\n", path.c_str());
    return false;
  }
  std::size_t slash = path.rfind('/');
  folder_ = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  name_ = path.substr(folder_.size());
  name_ = name_.substr(0, name_.rfind('.'));
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (!text.empty() && text.back() == '\r')
      text.pop_back();
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text[start] == '#')
      continue;
    Step s;
    s.line = line;
    std::size_t end = text.find_first_of(" \t", start);
    s.verb = text.substr(start, end - start);
    if (end != std::string::npos) {
      std::size_t arg = text.find_first_not_of(" \t", end);
      if (arg != std::string::npos)
        s.arg =
            s.verb == "type" ? text.substr(arg) : text.substr(arg, text.find_last_not_of(" \t") + 1 - arg);
    }
    if (s.verb == "clickon" || s.verb == "moveon" || s.verb == "clickin" || s.verb == "movein" ||
        s.verb == "menu" || s.verb == "watch" || s.verb == "await") {
      if (!addNamed(s, path, text))
        return false;
      continue;
    }
    if (!knownStep(s)) {
      fprintf(stderr, "%s:%d: not a step: %s\n", path.c_str(), line, text.c_str());
      return false;
    }
    steps_.push_back(s);
  }
  return true;
}

bool integer(const std::string &word, int *value) {
  char *end = nullptr;
  long v = strtol(word.c_str(), &end, 10);
  *value = int(v);
  return !word.empty() && *end == '\0';
}

// The steps are UTF-8, as xdotool's are; the titles and captions they name
// are the code page's, as the windows hold them. The first `count` words
// are converted (a watch's picture file stays as named); false when one
// has a character the code page lacks, which no caption could match.
bool toCodePage(std::vector<std::string> *words, std::size_t count) {
  for (std::size_t i = 0; i < count && i < words->size(); ++i) {
    int refused = 0;
    std::string converted = utf8ToCp1252((*words)[i], &refused);
    if (refused)
      return false;
    (*words)[i] = std::move(converted);
  }
  return true;
}

// A step naming what it points at becomes a pointing step and, but for
// moveon, a left click there:
//   clickon WINDOW CAPTION   the control with the caption in the window
//   moveon WINDOW CAPTION    the same without the click
//   clickin WINDOW X Y       the point of the window's client area
//   movein WINDOW X Y        the same without the click
//   menu ENTRY [ITEM...]     the menu bar's entry, then each item in turn;
//                            an empty ENTRY clicks items of the open menu
bool InputScript::addNamed(Step s, const std::string &path, const std::string &text) {
  std::vector<std::string> words;
  bool menu = s.verb == "menu";
  bool point = s.verb == "clickin" || s.verb == "movein";
  if (!splitScriptWords(s.arg, &words) || (menu ? words.empty() : words.size() != (point ? 3u : 2u)) ||
      (point && !(integer(words[1], &s.x) && integer(words[2], &s.y)))) {
    fprintf(stderr, "%s:%d: not a step: %s\n", path.c_str(), s.line, text.c_str());
    return false;
  }
  if (!toCodePage(&words, s.verb == "watch" ? 1 : words.size())) {
    fprintf(stderr, "%s:%d: a caption with a character outside Windows-1252: %s\n", path.c_str(), s.line,
            text.c_str());
    return false;
  }
  if (s.verb == "watch" || s.verb == "await") {
    s.words = words;
    steps_.push_back(s);
    return true;
  }
  Step click;
  click.verb = "click";
  click.arg = "1";
  click.line = s.line;
  if (!menu) {
    s.aim = point ? Aim::Point : Aim::Control;
    s.words = words;
    steps_.push_back(s);
    if (s.verb == "clickon" || s.verb == "clickin")
      steps_.push_back(click);
    return true;
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i == 0 && words[0].empty())
      continue; // the items of the menu open now
    s.aim = i == 0 ? Aim::MenuBar : Aim::MenuItem;
    s.words = {words[i]};
    steps_.push_back(s);
    steps_.push_back(click);
  }
  return true;
}

// The pointer goes to what the step names, as the screen shows it now; a
// step whose target is not there ends the run, since every later step
// would go astray.
void InputScript::aimAt(const Step &s) {
  POINT at{};
  std::string why;
  bool found = s.aim == Aim::Control   ? controlPoint(s.words[0], s.words[1], &at, &why)
               : s.aim == Aim::Point   ? windowPoint(s.words[0], POINT{s.x, s.y}, &at, &why)
               : s.aim == Aim::MenuBar ? menuBarPoint(s.words[0], &at, &why)
                                       : openMenuItemPoint(s.words[0], &at, &why);
  if (!found)
    missed(s, why);
  x_ = at.x;
  y_ = at.y;
  injectMouseMove(x_, y_);
}

// Time passes up to the next timer on the way, so that timers fire in turn.
bool InputScript::sleepStretch() {
  uint64_t due;
  if (nextTimerDue(&due) && due < wakeAt_) {
    clock_.advanceTo(due);
    return true;
  }
  clock_.advanceTo(wakeAt_);
  sleeping_ = false;
  return true;
}

// Real time passes in short stretches until the awaited control shows, and
// the clock keeps pace with it (stopping at each timer on the way), so that
// the program's timers and what it waits for outside (a child process) go
// on as they would on a real display. The clock stops short of a child
// timer while its child runs: on a loaded machine the child may take longer
// than its time, and the outcome would hang on the machine's speed.
bool InputScript::awaitStretch() {
  constexpr uint64_t kStretchMs = 10;
  POINT at{};
  std::string why;
  if (controlPoint(awaiting_->words[0], awaiting_->words[1], &at, &why)) {
    awaiting_ = nullptr;
    return true;
  }
  if (std::chrono::steady_clock::now() > awaitEnd_)
    missed(*awaiting_, why);
  std::this_thread::sleep_for(std::chrono::milliseconds(kStretchMs));
  uint64_t due;
  uint64_t next = clock_.nowMs() + kStretchMs;
  if (nextTimerDue(&due) && due < next)
    next = due;
  if (heldTimerDue(&due) && due <= next)
    next = due - 1;
  clock_.advanceTo(next);
  return true;
}

bool InputScript::idle() {
  if (sleeping_)
    return sleepStretch();
  if (awaiting_)
    return awaitStretch();
  if (checks_ && checked_ < next_)
    return checkStep();
  if (next_ >= steps_.size()) {
    fprintf(stderr, "the program still waits for input after the last step of DROVAN_INPUT\n");
    fflush(nullptr);
    _Exit(1);
  }
  return run(steps_[next_++]);
}

bool InputScript::run(const Step &s) {
  if (s.aim != Aim::None) {
    aimAt(s);
  } else if (s.verb == "mousemove") {
    x_ = s.x;
    y_ = s.y;
    injectMouseMove(x_, y_);
  } else if (s.verb == "click" && (s.arg == "4" || s.arg == "5")) {
    injectMouseWheel(s.arg == "4" ? WHEEL_DELTA : -WHEEL_DELTA, x_, y_);
  } else if (s.verb == "click") {
    injectMouseButton(buttonOf(s.arg), true, x_, y_);
    injectMouseButton(buttonOf(s.arg), false, x_, y_);
  } else if (s.verb == "mousedown" || s.verb == "mouseup") {
    injectMouseButton(buttonOf(s.arg), s.verb == "mousedown", x_, y_);
  } else if (s.verb == "key") {
    // Several combos all go in before the program takes any: a user
    // typing on while it is busy.
    for (const std::string &combo : combosOf(s.arg)) {
      std::vector<UINT> keys;
      std::vector<bool> ext;
      parseCombo(combo, &keys, &ext);
      for (std::size_t i = 0; i < keys.size(); ++i)
        injectKey(keys[i], true, ext[i]);
      for (std::size_t i = keys.size(); i-- > 0;)
        injectKey(keys[i], false, ext[i]);
    }
  } else if (s.verb == "keydown" || s.verb == "keyup") {
    std::vector<UINT> keys;
    std::vector<bool> ext;
    parseCombo(s.arg, &keys, &ext);
    for (std::size_t i = 0; i < keys.size(); ++i)
      injectKey(keys[i], s.verb == "keydown", ext[i]);
  } else if (s.verb == "type") {
    injectText(s.arg);
  } else if (s.verb == "sleep") {
    wakeAt_ = clock_.nowMs() + uint64_t(atof(s.arg.c_str()) * 1000 + 0.5);
    sleeping_ = true;
    return sleepStretch();
  } else if (s.verb == "await") {
    awaiting_ = &s;
    awaitEnd_ = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    return awaitStretch();
  } else if (s.verb == "watch") {
    watches_.emplace_back(s.words[0], s.words[1][0] == '/' ? s.words[1] : folder_ + s.words[1]);
    presented();
  } else if (s.verb == "picture") {
    std::string file = s.arg[0] == '/' ? s.arg : folder_ + s.arg;
    Backend &b = winBackend();
    if (!writeScreenPng(RECT{0, 0, b.screenWidth(), b.screenHeight()}, file))
      fprintf(stderr, "DROVAN_INPUT line %d: cannot write %s\n", s.line, file.c_str());
  }
  return true;
}

void InputScript::presented() {
  for (auto w = watches_.begin(); w != watches_.end();) {
    if (!captionShown(w->first)) {
      ++w;
      continue;
    }
    Backend &b = winBackend();
    if (!writeScreenPng(RECT{0, 0, b.screenWidth(), b.screenHeight()}, w->second))
      fprintf(stderr, "DROVAN_INPUT: cannot write %s\n", w->second.c_str());
    w = watches_.erase(w);
  }
}

// The step just done is checked once the program has finished with it.
// The repaint check takes two turns: the screen as drawn is kept and
// every window invalidated; once the program has painted again, the two
// must be equal.
bool InputScript::checkStep() {
  std::string detail;
  // The menu loop (a menu open, or the bar's entry still selected after
  // Escape) holds the program, where the language's own drawing waits
  // until the loop ends: the screen is compared once it has.
  // So does a drag with the mouse captured: its feedback (an outline drawn
  // with XOR) belongs to the drag, not to the windows, until the release.
  bool repaint = (checks_ & kCheckRepaint) && !menuLoopRunning() && !GetCapture();
  if (repaint && !repainting_) {
    drawn_ = captureScreen();
    invalidateEverything();
    repainting_ = true;
    return true;
  }
  if (repainting_) {
    repainting_ = false;
    ScreenImage redrawn = captureScreen();
    if (screenDifference(drawn_, redrawn, &detail)) {
      std::string base = folder_ + name_ + ".step" + std::to_string(next_);
      drawn_.writePng(base + ".drawn.png");
      redrawn.writePng(base + ".redrawn.png");
      fail("repaint", detail + "; the two are " + base + ".drawn.png and " + base + ".redrawn.png");
    }
  }
  if ((checks_ & kCheckInput) && !keysReachAWindow(&detail))
    fail("input", detail);
  if ((checks_ & kCheckCaptions) && !captionsFit(&detail))
    fail("captions", detail);
  checked_ = next_;
  return true;
}

// A step whose window or control is not there ends the run. The reason
// quotes the windows' texts, in the code page; the step's own line is
// UTF-8, and so is what the run prints.
void InputScript::missed(const Step &s, const std::string &why) {
  fflush(nullptr);
  fprintf(stderr, "DROVAN_INPUT line %d: %s %s: %s\n", s.line, s.verb.c_str(), s.arg.c_str(),
          cp1252ToUtf8(why).c_str());
  fflush(stderr);
  _Exit(1);
}

void InputScript::fail(const char *check, const std::string &detail) {
  const Step &s = steps_[next_ - 1];
  fflush(nullptr);
  fprintf(stderr, "Check failed: step %zu (line %d: %s %s): %s: %s\n", next_, s.line, s.verb.c_str(),
          s.arg.c_str(), check, detail.c_str());
  fflush(stderr);
  _Exit(1);
}

InputScript *gScript = nullptr;

} // namespace

bool startInputScript(const std::string &path) {
  auto *script = new InputScript;
  unsigned checks = 0;
  std::string unknown;
  const char *named = getenv("DROVAN_CHECKS");
  if (named && !parseChecks(named, &checks, &unknown)) {
    fprintf(stderr, "DROVAN_CHECKS: no such check: %s (repaint, input, captions or all)\n", unknown.c_str());
    delete script;
    return false;
  }
  if (!script->load(path)) {
    delete script;
    return false;
  }
  script->checksSet(checks);
  delete gScript;
  gScript = script;
  winSetClock(&gScript->clock());
  winSetIdleHook([](void *) { return gScript->idle(); }, nullptr);
  return true;
}

void scriptScreenPresented() {
  if (gScript)
    gScript->presented();
}

void injectText(const std::string &text) {
  // The steps are UTF-8, as xdotool's are; the characters typed are the
  // code page's, as the display's text input gives them.
  for (unsigned char c : utf8ToCp1252(text)) {
    UINT vk = 0;
    bool shift = false;
    if (c >= 'a' && c <= 'z')
      vk = c - 'a' + 'A';
    else if (c >= 'A' && c <= 'Z')
      vk = c, shift = true;
    else if (c >= '0' && c <= '9')
      vk = c;
    else if (c == ' ')
      vk = VK_SPACE;
    else if (c == '\r' || c == '\n')
      vk = VK_RETURN;
    else if (c == '\t')
      vk = VK_TAB;
    else if (c == '.')
      vk = VK_OEM_PERIOD;
    else if (c == ',')
      vk = VK_OEM_COMMA;
    else if (c == '-')
      vk = VK_OEM_MINUS;
    else {
      injectChar(c);
      continue;
    }
    if (shift)
      injectKey(VK_SHIFT, true);
    injectKey(vk, true);
    injectKey(vk, false);
    if (shift)
      injectKey(VK_SHIFT, false);
  }
}

cairo_surface_t *composeScreen(const RECT &area) {
  int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0)
    return nullptr;
  cairo_surface_t *out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t *cr = cairo_create(out);
  COLORREF bg = GetSysColor(COLOR_BACKGROUND);
  cairo_set_source_rgb(cr, GetRValue(bg) / 255.0, GetGValue(bg) / 255.0, GetBValue(bg) / 255.0);
  cairo_paint(cr);
  const auto &tops = st().desktop->children; // topmost first
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window *t = *it;
    if (!t->surface || !(t->style & WS_VISIBLE) || (t->style & WS_MINIMIZE))
      continue;
    POINT o = clientOriginOnScreen(t);
    cairo_surface_flush(t->surface);
    cairo_set_source_surface(cr, t->surface, o.x - area.left, o.y - menuBand(t) - area.top);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(out);
  return out;
}

bool writeScreenPng(const RECT &area, const std::string &path) {
  cairo_surface_t *out = composeScreen(area);
  if (!out)
    return false;
  bool ok = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(out);
  return ok;
}

} // namespace dvwin
