// The edit engine under test: a view of a fixed size over a new document,
// with a recording stand-in for the platform functions.
#ifndef DROVAN_TESTS_EDITOR_FIXTURE_H
#define DROVAN_TESTS_EDITOR_FIXTURE_H

#include <gtest/gtest.h>

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "editor/ewedit.h"
#include "editor/ewenv.h"
#include "editor/ewmgmt.h"
#include "editor/ewscroll.h"
#include "editor/ewundo.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace edtest {

// Records every screen call as a line of text; keeps a clipboard.
class Recorder : public EWEnvPlatform {
public:
  // Lines stay in call order, and nothing in the recorder clears them. A test clears the vector
  // just before the action it measures, so that the expected lists hold that action alone.
  std::vector<std::string> calls;
  std::string clipboard;
  // Keeps "no clipboard" apart from "empty clipboard": getClipboardText returns null only while
  // this is false, and an empty text still gives a one-byte string.
  bool hasClipboard = false;
  int beeps = 0;
  int dirtyReports = 0;
  // What scroll() reports back. With 1 the engine repaints just the uncovered strip; a test sets 0
  // to make it repaint the whole view.
  std::int32_t scrollResult = 1;
  // The metrics behind the pixel figures in the tests: 640 pixels are 80 columns and 160 pixels
  // are 10 rows. Changing one changes the expected strings.
  std::int16_t lineHeight = 16, charWidth = 8, ascent = 12;

  // The implicit object is argument 1 of a member function, so the format attribute counts the
  // format as 2 and the variadic arguments from 3. A line longer than 511 characters is cut, not
  // overrun.
  void log(const char *format, ...) __attribute__((format(printf, 2, 3))) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    calls.emplace_back(buffer);
  }
  // The calls whose text starts with the prefix.
  std::vector<std::string> only(const std::string &prefix) const {
    // rfind with position 0 can match only at the start, which makes it a prefix test. "cursor at"
    // therefore picks the moves and leaves out "cursor 0" and "cursor 1". The order of the calls
    // is kept.
    std::vector<std::string> out;
    for (const auto &c : calls)
      if (c.rfind(prefix, 0) == 0)
        out.push_back(c);
    return out;
  }

  void getFontMetrics(cQelEditWindow *, std::int16_t *lh, std::int16_t *cw, std::int16_t *as) override {
    *lh = lineHeight;
    *cw = charWidth;
    *as = ascent;
  }
  void paintText(cQelEditWindow *, std::int32_t x, std::int32_t y, const char *text, const char *,
                 std::int16_t length, std::int32_t width, std::int32_t height, std::int32_t invertOffset,
                 std::int32_t invertWidth, std::int16_t) override {
    // The text is cut by its length and not by a terminator. The temporary string lives until the
    // end of the whole statement, so its pointer stays valid during the call.
    log("paint %d,%d w%d h%d inv%d+%d \"%s\"", x, y, width, height, invertOffset, invertWidth,
        std::string(text, static_cast<std::size_t>(length)).c_str());
  }
  std::int32_t scroll(cQelEditWindow *, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t height, std::int32_t dx, std::int32_t dy) override {
    log("scroll %d,%d %dx%d by %d,%d", x, y, width, height, dx, dy);
    return scrollResult;
  }
  void moveCursor(cQelEditWindow *, std::int32_t x, std::int32_t y) override { log("cursor at %d,%d", x, y); }
  void drawCursor(cQelEditWindow *, std::int16_t state) override { log("cursor %d", state); }
  void setScrollParams(cQelEditWindow *w, char which, std::int32_t minimum, std::int32_t maximum,
                       std::int32_t value, double proportion, std::int16_t notify) override {
    log("bar %c %d..%d = %d p%.4f n%d", which, minimum, maximum, value, proportion, notify);
    // Recording comes on top of the base behaviour and does not replace it, so whatever the base
    // class does with the values still happens under test.
    EWEnvPlatform::setScrollParams(w, which, minimum, maximum, value, proportion, notify);
  }
  void setPageIncrement(cQelEditWindow *, char which, std::int32_t amount) override {
    log("page %c %d", which, amount);
  }
  char *getClipboardText(cQelEditWindow *) override {
    if (!hasClipboard)
      return nullptr;
    // Each call hands out its own block from the engine's allocator, with one byte more for the
    // terminator. Later changes to the clipboard do not reach a text already given out.
    auto *copy = static_cast<char *>(Qel_EnvAllocPtr(clipboard.size() + 1, 0));
    std::memcpy(copy, clipboard.c_str(), clipboard.size() + 1);
    return copy;
  }
  void copyToClipboard(cQelEditWindow *, const char *text) override {
    clipboard = text;
    hasClipboard = true;
  }
  void setDirtyState(cQelEditWindow *w, std::int16_t state) override {
    ++dirtyReports;
    EWEnvPlatform::setDirtyState(w, state);
  }
  void beep() override { ++beeps; }
};

// Only good for comparing with null. No object lives at this address, so nothing may read through
// the pointer.
inline cQelScrollBar *barSentinel() {
  // The engine only asks whether a view has a bar; the platform owns it.
  return reinterpret_cast<cQelScrollBar *>(static_cast<std::uintptr_t>(16));
}

// A test calls open() before it touches view or doc; both are null until then. One that builds its
// view by hand has to store it in view, because TearDown frees what it finds there.
class EditorTest : public ::testing::Test {
protected:
  Recorder rec;
  cQelEditWindow *view = nullptr;
  _EWEditDoc *doc = nullptr;
  std::string path;

  // The recorder goes in before any view exists, since setting up a view's geometry already calls
  // the platform.
  void SetUp() override { Qel_EWSetEnvPlatform(&rec); }
  // The view is freed while the recorder is still installed, so that any platform call made on the
  // way out still has a live target. Only then is the recorder, a member about to die, taken out.
  void TearDown() override {
    if (view)
      Qel_EWFreeWindow(view, 1);
    Qel_EWSetEnvPlatform(nullptr);
    if (!path.empty())
      std::remove(path.c_str());
  }

  // A view of width x height pixels with both bars and the tab width.
  void open(std::int16_t tabWidth = 8, std::int32_t width = 640, std::int32_t height = 160,
            bool bars = true) {
    view = new cQelEditWindow;
    view->tabWidth = tabWidth;
    view->width = width;
    view->height = height;
    view->scrollFlag = bars ? 1 : 0;
    if (bars) {
      view->verticalBar = barSentinel();
      view->horizontalBar = barSentinel();
    }
    doc = Qel_EWNewDoc(view);
    view->document = doc;
    // Runs after the size, the bars and the document are set, because the rows, columns and bar
    // ranges are worked out from them. The calls it makes are then dropped, so each test starts
    // with an empty log.
    Qel_EWWinSetupGeometry(view);
    rec.calls.clear();
  }

  // The file is made on first use and its name kept, so that load, save and readFile work on the
  // same file and TearDown has one to remove.
  std::string tempPath() {
    if (path.empty()) {
      // mkstemp writes the generated name over the X characters, so this must be a writable array
      // and not a pointer to a literal.
      char name[] = "/tmp/edtestXXXXXX";
      int fd = mkstemp(name);
      close(fd);
      path = name;
    }
    return path;
  }
  void writeFile(const std::string &bytes) {
    // Binary mode keeps the line ends byte for byte, and truncation leaves nothing of a longer
    // earlier text. The stream closes on return, which flushes the bytes before the engine reads
    // them.
    std::ofstream out(tempPath(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string readFile() {
    std::ifstream in(tempPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Reads the bytes as the document's file.
  void load(const std::string &bytes) {
    writeFile(bytes);
    // The file has to be written before its name is assigned and read. A test may load again on
    // the same document to put a new text in place of the first.
    Qel_EWDocAssignFilename(doc, tempPath().c_str(), 0);
    Qel_EWDocReadFile(doc);
  }
  std::string save() {
    // A failed save is reported but does not stop the helper, which then returns whatever the file
    // holds.
    EXPECT_EQ(Qel_EWDocSaveFile(doc, nullptr, 0, 1), 1);
    return readFile();
  }
  // The stored rows, the current-line buffer written back first.
  std::vector<std::string> rows() {
    Qel_EWUpdateCurrentLine(doc);
    std::vector<std::string> out;
    // A text that ends in a line break has an empty last row: "top\n" gives "top" and "".
    for (std::int32_t r = 0; r < doc->lineCount; ++r) {
      EWLine *l = doc->lines[r];
      out.emplace_back(l->text, static_cast<std::size_t>(l->length));
    }
    return out;
  }
  // Goes in one character at a time, as from a keyboard, so each one passes through the undo
  // record. A line break is a command of its own and not a character to insert.
  void type(const std::string &text) {
    for (char c : text) {
      if (c == '\n')
        Qel_EWEndLine(doc, 1);
      else
        Qel_EWDocInsertChar(doc, c, 0);
    }
  }
  // What the backspace command does.
  void backspace() {
    // The undo record is told first, while the text is still unchanged. With a selection only the
    // selection goes, and no further character to its left.
    Qel_EWUndoDeleteChar(doc);
    if (Qel_EWHasSelection(doc))
      Qel_EWDeleteSelection(doc, 1);
    else
      Qel_EWDeleteLeft(doc);
  }
  // The cursor position comes first and the mark second. Giving both the same position leaves a
  // bare cursor, which is how tests place it through Qel_EWSetSelection.
  void select(std::int32_t r, std::int16_t c, std::int32_t mr, std::int16_t mc) {
    Qel_EWSetSelection(doc, r, c, mr, mc, 1);
  }
  std::string selection() {
    // The engine returns an allocated block; it is copied and then given back to the engine's
    // allocator.
    char *t = Qel_EWGetNormalizedSelection(doc, 1);
    std::string s(t);
    Qel_EnvFreePtr(t);
    return s;
  }
};

// Whether the call raised (an assertion of the engine).
template <typename F>
bool raises(F &&call) {
  // Qel_Protect returns null when the call ran through, and something else when it raised. The
  // inner lambda drops any result of the call.
  return Qel_Protect([&] { call(); }) != nullptr;
}

inline std::string tabs(int n) { return std::string(static_cast<std::size_t>(n), '\t'); }

} // namespace edtest

#endif
