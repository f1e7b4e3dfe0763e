// zolmutil: the utility library of the language. It reads the registry
// (cWinReg), calls functions of shared libraries by name (cDllCall),
// matches POSIX regular expressions (cRegex) and converts between window
// objects and window handles (winhandle.h). It is a compiled library: the
// core loads it from its home directory's libs folder, and its registration
// phases make the classes known to the language, which uses them with no
// declaration of its own. Native code that links against it uses the
// classes below; their methods take no leading call-up flag.
#ifndef ZOLMUTIL_DROVANUTIL_H
#define ZOLMUTIL_DROVANUTIL_H

#include <cstdint>

#include "cregex.h"
#include "dllcall.h"
#include "winhandle.h"
#include "winreg.h"

// Type identifiers of the classes, given by the core when the library
// registers (0 before that).
extern int16_t gZolm_WinRegID;
extern int16_t gZolm_DllCallID;
extern int16_t gZolm_RegexID;

#endif
