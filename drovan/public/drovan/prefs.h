// Preferences: the named values of "prefs.dvl", read and set by name. The
// core keeps its own preferences in step with native variables
// (corelang/prefs.h); every other name lives only in the store.
#ifndef DROVAN_PUBLIC_PREFS_H
#define DROVAN_PUBLIC_PREFS_H

#include <cstdint>
#include <string>

#include "drovan/values.h"

// A null name means the empty name. A handler's error leaves the dictionary
// as it was.
void Qel_SetPreference(const char *name, Any value);
void Qel_SetBooleanPreference(const char *name, int32_t value);
void Qel_SetStringPreference(const char *name, const char *text);
void Qel_SetNumericPreference(const char *name, double value);
// The stored Any untouched, as its bytes in a double; NIL when unset.
double Qel_GetPreference(const char *name);
// The stored value in the table's type, or the table's default when unset
// (the builtin cGetPref).
Any Qel_GetUserPreference(const char *name);
int32_t Qel_GetBooleanPreference(const char *name);
char *Qel_GetStringPreference(const char *name);
double Qel_GetNumericPreference(const char *name);
// Removes the name and restores a core preference's default.
void Qel_DeletePreference(const char *name);
// Writes the store to "prefs.dvl": to a temporary file beside it, renamed
// into place, so that a failed write never loses the old file. A file that
// was there at start-up but could not be read, or that this user may not
// write, is never replaced; one the reading did not take as written is
// kept beside itself by the first save that goes through, and by no other.
void Qel_SavePreferences();

// What the last Qel_SavePreferences did besides writing: why it wrote
// nothing (the system's reason; empty when it went through), and the path
// under which it kept the file it replaced (empty when it kept none).
struct QelPreferencesSave {
  std::string failure;
  std::string keptAs;
};
const QelPreferencesSave &Qel_LastPreferencesSave();

// Where the preferences file lives.
char *Qel_PrefsDir();

#endif
