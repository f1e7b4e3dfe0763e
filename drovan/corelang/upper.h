// The areas above the core as the core sees them: the windowing layers that
// start-up, shutdown, the error display, the automation server and a few
// built-ins call, and the class library's date-times, Oracle layer and
// editor. The core never names those areas: the top of the library installs
// their entries (Qel_InstallUpper) when it is loaded. Until then, and for
// every entry a table leaves null, the core's plain forms serve: nothing is
// shown or prompted (the text goes to the console), nothing is interrupted,
// and there is no screen or application object.
#ifndef DROVAN_CORELANG_UPPER_H
#define DROVAN_CORELANG_UPPER_H

#include <cstdint>

#include "corelang/any.h"

class cQelObject;

struct QelUpper {
  // ---- Start-up ----
  // The screen device object (gQel->Screen).
  cQelObject *(*userScreen)();
  // The folder the file dialogs start in.
  void (*setPath)(const char *folder);
  void (*initUserWindowing)();

  // ---- Shutdown ----
  void (*destroyUserWindows)();
  void (*cleanupDevices)();
  void (*freeDefaultControlFont)();

  // ---- Prompts, alerts and the user's interrupt ----
  // The text entered, or null when cancelled.
  char *(*promptForText)(cQelObject *parent, short x, short y, char *title, char *message, char *okLabel,
                         char *cancelLabel, char *defaultText);
  // The error display's alerts, shown while the program has windows up and
  // the run is not in batch mode: each answers 0 when it showed nothing (and
  // the text goes to the console instead). The warning answers the button
  // chosen, 1 to 3.
  std::int32_t (*showErrorAlert)(std::int16_t x, std::int16_t y, const char *text);
  std::int32_t (*showFatalAlert)(const char *text);
  std::int32_t (*showWarningAlert)(const char *text, const char *first, const char *second,
                                   const char *third);
  // The folder the file dialogs start in follows the working directory.
  void (*setUserFileDialogPath)(char *path);
  // Polls the window system for the user's interrupt (non-zero:
  // interrupted); clears one that is pending.
  int (*checkInterrupt)(int poll);
  void (*clearInterrupt)();

  // ---- The automation server ----
  // The language's current application object (cwCurrentApplication), or null.
  cQelObject *(*currentApplication)();
  // Brings the application window's windows to the front.
  void (*raiseApplicationWindows)();
  // One event step of the application window; false when there is none.
  bool (*applicationEventStep)();
  // With windows on, has serve called every 50 ms from the message loop;
  // null stops.
  void (*pollAutomation)(bool (*serve)());
  void *(*getCursor)();
  void (*setCursor)(void *cursor);

  // ---- The class library ----
  // Date-time value of a cDateTime object (its sort key).
  double (*dateTimeValue)(cQelObject *dateTime);
  // Whether the Oracle layer uses the 16-bit interface.
  std::int32_t (*oracle16Bit)();
  // The preference KeyBindings, for the text editor.
  void (*setKeyBindings)(Any value);

  // ---- Built-ins ----
  // cFindCmd: whether a program of that name runs; -1 where the window
  // system cannot tell.
  std::int32_t (*findCmd)(const char *name, std::int32_t matchCase, std::int32_t exactMatch);
};

// Takes the table's non-null entries.
void Qel_InstallUpper(const QelUpper &upper);
// The entries in force.
const QelUpper &Qel_Upper();

#endif
