// The preferences store: one dictionary of named settings (gQel->Preferences)
// that lives for the whole run, filled from "prefs.dvl" at start-up and
// written back on request.
//
// Fifty-six names are the core's own: for each, the store keeps a native
// variable in step with the dictionary, or calls a handler that checks and
// applies the value. Every other name lives only in the dictionary. Names
// compare exactly (case-sensitive).
#ifndef DROVAN_CORELANG_PREFS_H
#define DROVAN_CORELANG_PREFS_H

#include <cstdint>
#include <cstdio>

#include "corelang/any.h"
#include "drovan/prefs.h"

// ---- The table of core preferences ---------------------------------------------

// How a core preference is kept.
enum : int16_t {
  kQelPrefInt8 = 1,
  kQelPrefInt16 = 2,
  kQelPrefInt32 = 3,
  kQelPrefBool8 = 4,
  kQelPrefBool16 = 5,
  kQelPrefBool32 = 6,
  kQelPrefFloat = 7,
  kQelPrefDouble = 8,
  kQelPrefString = 9,
  kQelPrefHandler = 10,
};

using QelPrefHandler = void (*)(Any value);

struct PrefEntry {
  const char *name;     // null ends the table
  void *target;         // the variable, or for kind 10 the handler
  int16_t kind;         // kQelPref...
  const char *typeName; // how Qel_GetUserPreference reports it; null: as stored
  int32_t defaultValue; // reported while unset, restored on delete
};

constexpr int kQelPrefCount = 56;
extern const PrefEntry gQel_PrefTable[kQelPrefCount + 1];

// The first entry of that name, or null.
const PrefEntry *Qel_FindPrefEntry(const char *name);

// ---- Variables the store keeps (their owners read them) ----------------------------

extern int16_t gQel_KeyboardEditingStyle;
extern int16_t gQel_IndentWidth;
extern int16_t gQel_SrcWinHeight;
extern int16_t gQel_SrcWinWidth;
// -1 until the file has been read.
extern int16_t gQel_SrcWinPointSize;
extern int16_t gQel_ControlFontSize;
extern int16_t gQel_SrcWinUseBold;
extern int16_t gQel_SrcWinSpecialItalic;
extern int16_t gQel_SrcWinSpecialBold;
extern char *gQel_SrcWinSpecialColor;
extern int16_t gQel_ConfirmSaveFile;
extern int16_t gQel_AlignToGrid;
extern int16_t gQel_ResizeToGrid;
extern int16_t gQel_ShowGrid;
extern int16_t gQel_DefaultCoordinates;
extern double gQel_GridSpacing;
extern double gQel_DefaultLineWidth;
extern int16_t gQel_DefaultAutoResize;
// Starts true although its default is false.
extern int16_t gQel_ExtrudeOK;
extern char *gQel_CheckInCmd;
extern char *gQel_CheckOutCmd;
extern int16_t gQel_PrinterIsPostscript;
extern int16_t gQel_EmacsMeta;
extern int16_t gQel_WrapMultiLineTextEdits;
extern int32_t gQel_AdjustFontMode;
extern int16_t gQel_Interruptible;
extern int16_t gQel_OracleDatesAsDateTimes;
extern int16_t gQel_InterruptChar;
extern int16_t gQel_CheckVirtualCalls;
extern int16_t gQel_OracleArraysOK;
extern char *gQel_CenturyMethod;
extern int16_t gQel_CenturyOrigin;
// Set by the handlers.
extern int32_t gQel_OracleLongBufferDefaultSize;
extern int16_t gQel_HighlightConsoleInput;

// ---- Start-up --------------------------------------------------------------------

// Setting, reading, deleting and saving by name (Qel_SetPreference ...) are
// the public interface's (drovan/prefs.h).

// Fills the store from "prefs.dvl" (start-up).
void Qel_InitUserPreferences();

// Reads statements from an open file into the store (the reading of
// Qel_InitUserPreferences without the file's opening and the font sizes).
// Answers how many it did not read as written: statements it could not
// split, whose value it could not take, or holding a NUL; a call left
// without its ";" before lines with text (read from its own line when that
// holds all of it, the lines after it as their own statements); a name
// given again (its later value holds). Blank lines are none.
int Qel_ReadPreferencesFrom(std::FILE *file);

// ---- Handlers of kind 10 ------------------------------------------------------------

void Qel_PrefSetLocale(Any value);
void Qel_PrefSetMemoryLimit(Any value);
void Qel_PrefSetOracleLongLength(Any value);
void Qel_PrefSetUnderlineInput(Any value);
void Qel_PrefSetUseDefaultMessage(Any value);
void Qel_PrefSetUseOracle8OCI(Any value);
void Qel_PrefSetNoDeprecatedSymbols(Any value);

#endif
