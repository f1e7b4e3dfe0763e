// The edit engine's platform functions (Qel_EWEnv*): the only way the engine
// reaches files, the screen, the clipboard and the bell.
//
// The file functions are complete here (stdio; files are binary, line ends
// "\n" written, "\n", "\r\n" and "\r" read). The screen side goes through an
// installable EWEnvPlatform: the edit window installs its own, tests install
// a recording one. With none installed the base class answers: a window of
// no size, no painting, and scroll bars that only remember their values.
#ifndef DROVAN_EDITOR_EWENV_H
#define DROVAN_EDITOR_EWENV_H

#include <cstdint>
#include <cstdio>

class cQelEditWindow;
class cQelWindow;
struct _EWEditDoc;

class EWEnvPlatform {
public:
  virtual ~EWEnvPlatform() = default;

  virtual void getWindowSize(cQelEditWindow *window, std::int32_t *width, std::int32_t *height,
                             std::int16_t *top, std::int16_t *bottom, std::int16_t *left,
                             std::int16_t *right);
  virtual void getFontMetrics(cQelEditWindow *window, std::int16_t *lineHeight, std::int16_t *charWidth,
                              std::int16_t *ascent);
  virtual void paintText(cQelEditWindow *window, std::int32_t x, std::int32_t y, const char *text,
                         const char *styles, std::int16_t length, std::int32_t width, std::int32_t height,
                         std::int32_t invertOffset, std::int32_t invertWidth, std::int16_t ascent);
  // Moves a rectangle's contents; 1 when it scrolled, 0 when the caller must
  // repaint instead.
  virtual std::int32_t scroll(cQelEditWindow *window, std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height, std::int32_t dx, std::int32_t dy);
  virtual void syncCursorState(cQelEditWindow *window, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height);
  virtual void moveCursor(cQelEditWindow *window, std::int32_t x, std::int32_t y);
  virtual void drawCursor(cQelEditWindow *window, std::int16_t state);
  virtual void move(cQelEditWindow *window, std::int32_t x, std::int32_t y);
  virtual void setSize(cQelEditWindow *window, std::int32_t width, std::int32_t height);
  // Sets a bar ('V' or 'H'). The base stores the value in the window's
  // vValue or hValue and, with notify set and a changed value, scrolls the
  // view by the difference: setting a bar is how the engine scrolls.
  virtual void setScrollParams(cQelEditWindow *window, char which, std::int32_t minimum, std::int32_t maximum,
                               std::int32_t value, double proportion, std::int16_t notify);
  virtual void setPageIncrement(cQelEditWindow *window, char which, std::int32_t amount);
  // A copy in the non-collected heap (Qel_EnvAllocPtr) that the caller
  // frees, or null.
  virtual char *getClipboardText(cQelEditWindow *window);
  virtual void copyToClipboard(cQelEditWindow *window, const char *text);
  // Calls the window's dirtyCallback when one is set.
  virtual void setDirtyState(cQelEditWindow *window, std::int16_t state);
  virtual void highlightPos(cQelEditWindow *window, std::int32_t x, std::int32_t y, std::int32_t width,
                            std::int32_t height, std::int16_t state);
  virtual void freeWindow(cQelEditWindow *window);
  virtual void beep();
  // The development environment's hook after the view moved.
  virtual void afterMove(_EWEditDoc *doc);
  // The development environment's consent to the Goto Line dialog; the base
  // allows it.
  virtual std::int16_t gotoAllowed(cQelWindow *parent);
  // The prompt dialog (at 10, 10 in the parent, buttons "OK" and "Cancel",
  // empty default text): the answer in the non-collected heap, or null for
  // Cancel. The base answers Cancel.
  virtual char *promptForText(cQelWindow *parent, const char *message, const char *title);
  // The development environment's split hook; the base does nothing.
  virtual void split(cQelWindow *parent, _EWEditDoc *doc);
};

// Installs the platform (null: the base behaviour); returns the previous one.
EWEnvPlatform *Qel_EWSetEnvPlatform(EWEnvPlatform *platform);

// ---- Files -------------------------------------------------------------------------

// Mode "r" reads, anything else writes; the qualifier is ignored. Resets the
// line reader. Null when the file cannot be opened.
std::FILE *Qel_EWEnvOpen(const char *name, std::int16_t qualifier, const char *mode);
// 1 when the close succeeded (or there was no file).
std::int32_t Qel_EWEnvClose(cQelEditWindow *window, std::int16_t writing, std::FILE *file);
// The file's size (the read position kept), 0 for no file or on failure.
std::int32_t Qel_EWEnvFileSize(std::FILE *file);
// The next piece of the current line, at most maximum bytes. A line end (LF,
// CR LF or a lone CR) is returned as one "\n" at the end of the piece. A
// line longer than maximum comes in pieces of maximum bytes without a line
// end. NUL bytes are ordinary characters. After a final line end one more,
// empty, line is read; then -1. The tab width is the caller's business.
std::int32_t Qel_EWEnvReadLine(std::FILE *file, char *buffer, std::int32_t maximum, std::int16_t tabWidth);
// Writes length bytes, tabs converted from the tab width to 8 columns; 1 on
// success.
std::int32_t Qel_EWEnvWriteLine(std::FILE *file, const char *text, std::int32_t length,
                                std::int16_t tabWidth);
const char *Qel_EWEnvGetSepStr(std::int16_t flag);

// ---- Screen, clipboard, bell (through the installed platform) -------------------

void Qel_EWEnvGetWindowSize(cQelEditWindow *window, std::int32_t *width, std::int32_t *height,
                            std::int16_t *top, std::int16_t *bottom, std::int16_t *left, std::int16_t *right);
void Qel_EWEnvGetFontMetrics(cQelEditWindow *window, std::int16_t *lineHeight, std::int16_t *charWidth,
                             std::int16_t *ascent);
void Qel_EWEnvPaintText(cQelEditWindow *window, std::int32_t x, std::int32_t y, const char *text,
                        const char *styles, std::int16_t length, std::int32_t width, std::int32_t height,
                        std::int32_t invertOffset, std::int32_t invertWidth, std::int16_t ascent);
std::int32_t Qel_EWEnvScroll(cQelEditWindow *window, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t dx, std::int32_t dy);
void Qel_EWEnvSyncCursorState(cQelEditWindow *window, std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height);
void Qel_EWEnvMoveCursor(cQelEditWindow *window, std::int32_t x, std::int32_t y);
void Qel_EWEnvDrawCursor(cQelEditWindow *window, std::int16_t state);
void Qel_EWEnvMove(cQelEditWindow *window, std::int32_t x, std::int32_t y);
void Qel_EWEnvSetSize(cQelEditWindow *window, std::int32_t width, std::int32_t height);
void Qel_EWEnvSetScrollParams(cQelEditWindow *window, char which, std::int32_t minimum, std::int32_t maximum,
                              std::int32_t value, double proportion, std::int16_t notify);
void Qel_EWEnvSetPageIncrement(cQelEditWindow *window, char which, std::int32_t amount);
char *Qel_EWEnvGetClipboardText(cQelEditWindow *window);
void Qel_EWEnvCopyToClipboard(cQelEditWindow *window, const char *text);
void Qel_EWEnvSetDirtyState(cQelEditWindow *window, std::int16_t state);
void Qel_EWEnvHighlightPos(cQelEditWindow *window, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::int16_t state);
void Qel_EWEnvFreeWindow(cQelEditWindow *window);
void Qel_EWEnvBeep();
void Qel_EWEnvAfterMove(_EWEditDoc *doc);
std::int16_t Qel_EWEnvGotoAllowed(cQelWindow *parent);
char *Qel_EWEnvPromptForText(cQelWindow *parent, const char *message, const char *title);
void Qel_EWEnvSplit(cQelWindow *parent, _EWEditDoc *doc);

#endif
