// Entry points of subsystems that start-up, shutdown and the error paths call
// before those subsystems exist. Each is defined weakly in pending.cpp, doing
// nothing; the subsystem's own definition replaces it when it is linked in,
// and its weak twin there is deleted in the same change (Build.WeakTwins
// fails while both are in the library). pending.cpp also holds the stand-ins
// declared in their owners' headers.
#ifndef DROVAN_CORELANG_PENDING_H
#define DROVAN_CORELANG_PENDING_H

#include <cstddef>
#include <cstdint>

// Registration, the class table and the library loader are linked in.
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/objsyms.h"
// The compiler's checks are linked in.
#include "corelang/langchk.h"
// The preferences store is linked in.
#include "corelang/prefs.h"
// The built-in vocabulary is linked in.
#include "corelang/builtins.h"
#include "corelang/symsupp.h"

class cQelObject;
class cQelScreenWindow;

// ---- Hooks the error paths use to describe where the system is -------------------

struct QelProcInfo {
  bool running;          // a language procedure is running (gQel_Proc)
  bool hasSource;        // it has source information (for the debugger)
  const char *className; // "" unless it is a method
  const char *name;
};
// The running procedure, from the interpreter and the symbols.
QelProcInfo Qel_RunningProcInfo();
// "\nCompiling procedure %s\n" and its kin for what is being defined (the
// warning form without the leading line end); empty when nothing is.
void Qel_CompileDefiningContext(char *buffer, std::size_t size, int forWarning);

// ---- Start-up, in the order start-up calls them ---------------------------------------

// Qel_Init's "Top Level" and "Debug Level" procedures, their parser values
// and the compiler object (made by the compiler).
void Qel_InitTopLevel();
cQelObject *Qel_UserScreen();
void Qel_wSetPath(const char *folder);
void Qel_InitUserWindowing();
// Tells the workspace notifier list of an event (2: shutdown).
void Qel_NotifyWorkspaceList(int16_t event);

// ---- Shutdown ---------------------------------------------------------------------------

void Qel_DestroyUserWindows();
int32_t Qel_OleStopServer();
void Qel_wCleanupDevices();
void Qel_wFreeDefaultControlFont();

extern int16_t gQel_runOleServer;

// ---- The windowing classes ----------------------------------------------------------------

// The prompt dialog: the text entered, or null when cancelled (always null
// without windows).
char *Qel_PromptForText(cQelObject *parent, short x, short y, char *title, char *message, char *okLabel,
                        char *cancelLabel, char *defaultText);
// The error display's alerts (the windowing layer's), shown while the
// program has windows up and the run is not in batch mode: each answers 0
// when it showed nothing (and the text goes to the console instead). The
// warning answers the button chosen, 1 to 3.
int32_t Qel_ShowErrorAlert(int16_t x, int16_t y, const char *text);
int32_t Qel_ShowFatalAlert(const char *text);
int32_t Qel_ShowWarningAlert(const char *text, const char *first, const char *second, const char *third);
// The bitmap editor: edits 16 by 16 or 32 by 32 cells (*size 16 or 32; 0
// for a new icon) from the packed words (or none) and answers the edited
// words, or null when cancelled.
std::int32_t *Qel_EditBitmap(cQelScreenWindow *owner, std::int32_t *bits, std::int32_t *size);
// The folder the file dialogs start in follows the working directory.
void Qel_SetUserFileDialogPath(char *path);
// Polls the window system for the user's interrupt (non-zero: interrupted);
// clears one that is pending.
int Qel_wCheckInterrupt(int poll);
void Qel_wClearInterrupt();

#endif
