// The edit engine's platform functions: files here, the rest through the
// installed EWEnvPlatform.
#include "editor/ewenv.h"

#include "corelang/env/envutils.h"
#include "corelang/runtime.h"
#include "editor/ewscroll.h"
#include "editor/ewutils.h"

#include <string>

namespace {

// Reads and writes text files with stdio and passes the screen, clipboard, dialog and bell calls
// to the object gPlatform points at. That pointer starts at the base object and falls back to it
// when null is installed, so the forwarding functions call through it without a check. A file is
// opened, read or written line by line, then closed. The end-of-text flag belongs to no particular
// file: opening or closing one clears it for all, so two files cannot be read in alternation.
EWEnvPlatform gBasePlatform;
EWEnvPlatform *gPlatform = &gBasePlatform;

// The reader's state: set when the end of the file has been returned.
bool gReadAtEnd = false;

} // namespace

// The base object is reported as null, so a caller can later hand the result straight back to
// restore what was there before. Nothing is deleted or copied here: the caller keeps ownership,
// and the object must outlive its time as the installed platform.
EWEnvPlatform *Qel_EWSetEnvPlatform(EWEnvPlatform *platform) {
  EWEnvPlatform *previous = gPlatform == &gBasePlatform ? nullptr : gPlatform;
  gPlatform = platform ? platform : &gBasePlatform;
  return previous;
}

// ---- The base platform ------------------------------------------------------------

void EWEnvPlatform::getWindowSize(cQelEditWindow *window, std::int32_t *width, std::int32_t *height,
                                  std::int16_t *top, std::int16_t *bottom, std::int16_t *left,
                                  std::int16_t *right) {
  *width = window ? window->width : 0;
  *height = window ? window->height : 0;
  *top = *bottom = *left = *right = 0;
}

// Fixed cells give repeatable layout without a real font: 80 columns measure 640 across, and each
// 16-high row has 12 above the baseline.
void EWEnvPlatform::getFontMetrics(cQelEditWindow *, std::int16_t *lineHeight, std::int16_t *charWidth,
                                   std::int16_t *ascent) {
  *lineHeight = 16;
  *charWidth = 8;
  *ascent = 12;
}

void EWEnvPlatform::paintText(cQelEditWindow *, std::int32_t, std::int32_t, const char *, const char *,
                              std::int16_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                              std::int16_t) {}

// Answers 1 although nothing moves, so the caller takes the scroll as done and does not fall back
// to repainting.
std::int32_t EWEnvPlatform::scroll(cQelEditWindow *, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                   std::int32_t, std::int32_t) {
  return 1;
}

void EWEnvPlatform::syncCursorState(cQelEditWindow *, std::int32_t, std::int32_t, std::int32_t,
                                    std::int32_t) {}
void EWEnvPlatform::moveCursor(cQelEditWindow *, std::int32_t, std::int32_t) {}
void EWEnvPlatform::drawCursor(cQelEditWindow *, std::int16_t) {}
void EWEnvPlatform::move(cQelEditWindow *, std::int32_t, std::int32_t) {}
void EWEnvPlatform::setSize(cQelEditWindow *, std::int32_t, std::int32_t) {}

// The window must not be null here. The range and proportion are ignored, so the value is stored
// without clamping.
void EWEnvPlatform::setScrollParams(cQelEditWindow *window, char which, std::int32_t, std::int32_t,
                                    std::int32_t value, double, std::int16_t notify) {
  // Any letter other than 'V' selects the horizontal value.
  std::int32_t &stored = which == 'V' ? window->vValue : window->hValue;
  std::int32_t old = stored;
  // The new value is stored before the view scrolls, so code reached from Qel_EWWinScroll sees the
  // bar at its new place, and setting the same value again from there stops at the comparison.
  // Going from 10 to 14 scrolls by 4, going back by -4.
  stored = value;
  if (notify && value != old)
    Qel_EWWinScroll(window, which, value - old);
}

void EWEnvPlatform::setPageIncrement(cQelEditWindow *, char, std::int32_t) {}
char *EWEnvPlatform::getClipboardText(cQelEditWindow *) { return nullptr; }
void EWEnvPlatform::copyToClipboard(cQelEditWindow *, const char *) {}

void EWEnvPlatform::setDirtyState(cQelEditWindow *window, std::int16_t state) {
  if (window && window->dirtyCallback)
    window->dirtyCallback(window->dirtyData, window, state);
}

void EWEnvPlatform::highlightPos(cQelEditWindow *, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                 std::int16_t) {}
void EWEnvPlatform::freeWindow(cQelEditWindow *) {}
void EWEnvPlatform::beep() { Qel_Beep(1); }
void EWEnvPlatform::afterMove(_EWEditDoc *) {}
std::int16_t EWEnvPlatform::gotoAllowed(cQelWindow *) { return 1; }
char *EWEnvPlatform::promptForText(cQelWindow *, const char *, const char *) { return nullptr; }
void EWEnvPlatform::split(cQelWindow *, _EWEditDoc *) {}

// ---- Files -------------------------------------------------------------------------

std::FILE *Qel_EWEnvOpen(const char *name, std::int16_t, const char *mode) {
  // Binary both ways: reading sees every line end, writing stores "\n".
  bool reading = mode && mode[0] == 'r';
  // Only the first letter of the mode counts, so "r+" still opens for reading only, and a null
  // mode opens for writing, which empties an existing file.
  std::FILE *file = Qel_Core_fopen(name, reading ? "rb" : "wb");
  if (file)
    gReadAtEnd = false;
  return file;
}

std::int32_t Qel_EWEnvClose(cQelEditWindow *, std::int16_t, std::FILE *file) {
  gReadAtEnd = false;
  if (!file)
    return 1;
  // Buffered output may reach the disk only at the close, so after writing, this result matters as
  // much as those of the writes.
  return Qel_Core_fclose(file) == 0 ? 1 : 0;
}

// Measures by seeking to the end and back, so it needs a seekable file. A result of 0 can also
// mean a failure or a size above INT32_MAX, not just an empty file.
std::int32_t Qel_EWEnvFileSize(std::FILE *file) {
  if (!file)
    return 0;
  long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
    return 0;
  long size = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  if (size < 0 || size > INT32_MAX)
    return 0;
  return static_cast<std::int32_t>(size);
}

// The buffer needs room for maximum bytes and gets no terminating NUL; the count is the only
// length. For "a\nb" the calls return 2, 1, -1; for "a\n" they return 2, 0, -1; an empty file
// gives 0, then -1.
std::int32_t Qel_EWEnvReadLine(std::FILE *file, char *buffer, std::int32_t maximum, std::int16_t) {
  if (!file || gReadAtEnd)
    return -1;
  std::int32_t n = 0;
  // With maximum 4, "abcd\n" comes as "abcd" and then "\n" alone, so callers must look at the last
  // byte to know whether the line is finished. A maximum of 0 returns 0 without advancing.
  while (n < maximum) {
    int c = getc_unlocked(file);
    if (c == EOF) {
      gReadAtEnd = true;
      return n;
    }
    if (c == '\r') {
      // One byte of lookahead tells CR LF from a lone CR. Any other byte is pushed back for the
      // next call, so "\r\r" counts as two line ends. EOF is not pushed back; the next call meets
      // it again and returns the last, empty line.
      int next = getc_unlocked(file);
      if (next != '\n' && next != EOF)
        ungetc(next, file);
      c = '\n';
    }
    if (c == '\n') {
      buffer[n++] = '\n';
      return n;
    }
    buffer[n++] = static_cast<char>(c);
  }
  return n;
}

// Adds no line end of its own; the text must already contain it. A length of 0 succeeds, and a
// short write returns 0.
std::int32_t Qel_EWEnvWriteLine(std::FILE *file, const char *text, std::int32_t length,
                                std::int16_t tabWidth) {
  if (!file || length < 0)
    return 0;
  std::string converted;
  if (tabWidth != 8) {
    Qel_RetabifyAppend(text, length, tabWidth, 8, converted);
    // From here text points into converted, which is why that string is declared outside the
    // block: it must live until fwrite. The length is taken again because changing tab widths can
    // change the byte count.
    text = converted.data();
    length = static_cast<std::int32_t>(converted.size());
  }
  return std::fwrite(text, 1, static_cast<std::size_t>(length), file) == static_cast<std::size_t>(length) ? 1
                                                                                                          : 0;
}

// A string literal, which callers must not free or modify.
const char *Qel_EWEnvGetSepStr(std::int16_t) { return "\n"; }

// ---- Forwarding --------------------------------------------------------------------

void Qel_EWEnvGetWindowSize(cQelEditWindow *w, std::int32_t *width, std::int32_t *height, std::int16_t *top,
                            std::int16_t *bottom, std::int16_t *left, std::int16_t *right) {
  gPlatform->getWindowSize(w, width, height, top, bottom, left, right);
}
void Qel_EWEnvGetFontMetrics(cQelEditWindow *w, std::int16_t *lineHeight, std::int16_t *charWidth,
                             std::int16_t *ascent) {
  gPlatform->getFontMetrics(w, lineHeight, charWidth, ascent);
}
void Qel_EWEnvPaintText(cQelEditWindow *w, std::int32_t x, std::int32_t y, const char *text,
                        const char *styles, std::int16_t length, std::int32_t width, std::int32_t height,
                        std::int32_t invertOffset, std::int32_t invertWidth, std::int16_t ascent) {
  gPlatform->paintText(w, x, y, text, styles, length, width, height, invertOffset, invertWidth, ascent);
}
std::int32_t Qel_EWEnvScroll(cQelEditWindow *w, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t dx, std::int32_t dy) {
  // The result goes back unchanged, since a 0 obliges the caller to repaint.
  return gPlatform->scroll(w, x, y, width, height, dx, dy);
}
void Qel_EWEnvSyncCursorState(cQelEditWindow *w, std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height) {
  gPlatform->syncCursorState(w, x, y, width, height);
}
void Qel_EWEnvMoveCursor(cQelEditWindow *w, std::int32_t x, std::int32_t y) {
  gPlatform->moveCursor(w, x, y);
}
void Qel_EWEnvDrawCursor(cQelEditWindow *w, std::int16_t state) { gPlatform->drawCursor(w, state); }
void Qel_EWEnvMove(cQelEditWindow *w, std::int32_t x, std::int32_t y) { gPlatform->move(w, x, y); }
void Qel_EWEnvSetSize(cQelEditWindow *w, std::int32_t width, std::int32_t height) {
  gPlatform->setSize(w, width, height);
}
void Qel_EWEnvSetScrollParams(cQelEditWindow *w, char which, std::int32_t minimum, std::int32_t maximum,
                              std::int32_t value, double proportion, std::int16_t notify) {
  // With notify set, this can re-enter the engine and scroll the view before it returns.
  gPlatform->setScrollParams(w, which, minimum, maximum, value, proportion, notify);
}
void Qel_EWEnvSetPageIncrement(cQelEditWindow *w, char which, std::int32_t amount) {
  gPlatform->setPageIncrement(w, which, amount);
}
char *Qel_EWEnvGetClipboardText(cQelEditWindow *w) { return gPlatform->getClipboardText(w); }
void Qel_EWEnvCopyToClipboard(cQelEditWindow *w, const char *text) { gPlatform->copyToClipboard(w, text); }
void Qel_EWEnvSetDirtyState(cQelEditWindow *w, std::int16_t state) { gPlatform->setDirtyState(w, state); }
void Qel_EWEnvHighlightPos(cQelEditWindow *w, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::int16_t state) {
  gPlatform->highlightPos(w, x, y, width, height, state);
}
void Qel_EWEnvFreeWindow(cQelEditWindow *w) { gPlatform->freeWindow(w); }
void Qel_EWEnvBeep() { gPlatform->beep(); }
void Qel_EWEnvAfterMove(_EWEditDoc *doc) { gPlatform->afterMove(doc); }

std::int16_t Qel_EWEnvGotoAllowed(cQelWindow *parent) { return gPlatform->gotoAllowed(parent); }
char *Qel_EWEnvPromptForText(cQelWindow *parent, const char *message, const char *title) {
  // Null means Cancel, so callers must test for it separately from an empty answer.
  return gPlatform->promptForText(parent, message, title);
}
void Qel_EWEnvSplit(cQelWindow *parent, _EWEditDoc *doc) { gPlatform->split(parent, doc); }
