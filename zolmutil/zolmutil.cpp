// Registration of zolmutil with the core: phase 1 checks the interface
// signature and obtains the class identifiers, phase 2 declares the
// classes, phase 3 registers their members and the enumeration.
#include <cstddef>
#include <cstdint>

#include "drovan/arrays.h"
#include "drovan/registration.h"
#include "drovan/values.h"
#include "drovan/windows.h"
#include "drovan_signature.h"
#include "drovanutil.h"

// The identifiers have external linkage, as drovanutil.h declares them for native code. phase1
// fills them and phase2 reads them, so they stay 0 until phase1 has run.
int16_t gZolm_WinRegID = 0;
int16_t gZolm_DllCallID = 0;
int16_t gZolm_RegexID = 0;

namespace {

// ---- Entries the language calls ----

cWinReg *WinReg_init(cQelObject *, int32_t topKey) { return Qel_NewForLanguage<cWinReg>(topKey); }
// These entries are plain functions that take the object as their first parameter, and the tables
// below register their addresses. Each calls the virtual method, so an override in a subclass is
// the one that runs.
Any WinReg_queryValue(cWinReg *self, char *keyname, char *valname) {
  return self->queryValue(keyname, valname);
}
cQelArray *WinReg_enumKey(cWinReg *self, char *keyname) { return self->enumKey(keyname); }
cQelArray *WinReg_enumValue(cWinReg *self, char *keyname) { return self->enumValue(keyname); }

// The first parameter is not used. A load that fails raises no error here: the object comes back
// with mHlib 0, and a later dllCall on it reports a runtime error.
cDllCall *DllCall_init(cQelObject *, char *dllname) {
  cDllCall *self = Qel_NewForLanguage<cDllCall>();
  // The 1 takes a library that is already in the process as it is, without freeing it later. With
  // an empty name nothing is loaded, and the program can call loadDll itself.
  if (dllname && *dllname)
    self->loadDll(dllname, 1);
  return self;
}
// args has no parm row in kDllCallTable; the varargs mark on the method stands for it. A null
// array counts as no arguments.
Any DllCall_dllCall(cDllCall *self, char *fname, int32_t rettype, cQelArray *args) {
  return self->dllCall(fname, rettype, args);
}
// faddr is normally a number that funcLookup returned. It is turned back into an address and
// refused unless that lies in loaded code.
Any DllCall_dllCallByAddr(cDllCall *self, int32_t faddr, int32_t rettype, cQelArray *args) {
  return self->dllCallByAddr(faddr, rettype, args);
}
// If the object already holds a library, a nonzero useCurrent returns 1 at once without looking at
// dllname. With 0 the held library is unloaded first, and if that fails the result is 0 and the
// old one stays.
int32_t DllCall_loadDll(cDllCall *self, char *dllname, int32_t useCurrent) {
  return self->loadDll(dllname, useCurrent);
}
// Also drops the table of looked-up functions. If dlclose fails, the result is 0 and the object
// keeps its state.
int32_t DllCall_unloadDll(cDllCall *self) { return self->unloadDll(); }
// Needs no loaded library: "lib\x.dll" gives "lib/x.so", and other endings stay as they are.
char *DllCall_canonName(cDllCall *self, char *dllname) { return self->canonName(dllname); }
// A number that was found is kept in mResFuncs for the next lookup; a name that was not found is
// searched again each time.
int32_t DllCall_funcLookup(cDllCall *self, char *fname) { return self->funcLookup(fname); }

cRegex *Regex_init(cQelObject *) { return Qel_NewForLanguage<cRegex>(); }
int32_t Regex_compileRE(cRegex *self, char *expr, int32_t matchCase) {
  return self->compileRE(expr, matchCase);
}
cQelArray *Regex_matchRE(cRegex *self, char *pat) { return self->matchRE(pat); }
void Regex_freeRE(cRegex *self) { self->freeRE(); }
char *Regex_errorMsgRE(cRegex *self) { return self->errorMsgRE(); }
int32_t Regex_errorCodeRE(cRegex *self) { return self->errorCodeRE(); }

// ---- Tables ----

using namespace dvreg;

// As constexpr these must be known at compile time, unlike the gZolm_ identifiers, which exist
// only once phase1 has run.
constexpr Type kWindow = kQelIDWindow;
constexpr Type kScreenWindow = kQelIDScreenWindow;

// Each parm row belongs to the constructor or method above it, in the order of the entry's
// parameters after the object, so a changed entry needs its rows changed too. rptError and
// regToAny have no rows and stay native only. myTopKey is writable, and as every read takes it
// afresh, a new value redirects the reads that follow.
const cQelTypeReg kWinRegTable[] = {
    beginClass("cWinReg"),
    constructor("cWinReg", entry(&WinReg_init), ":Create a Windows registry lookup object"),
    parm("cWinHKeys", "topKey"),
    field(kLong, "myTopKey", offsetOf(&cWinReg::myTopKey)),
    method(kAny, "queryValue", entry(&WinReg_queryValue), ":Return the data for key/value pair"),
    parm(kString, "keyname"),
    parm(kString, "valname"),
    method(arrayOf(kAny), "enumKey", entry(&WinReg_enumKey), ":Return the subkeys of a key"),
    parm(kString, "keyname"),
    method(arrayOf(kAny, 2), "enumValue", entry(&WinReg_enumValue), ":Return the values and data for a key"),
    parm(kString, "keyname"),
    endClass("drovanutil.h"),
    end(),
};

// The fields are the program's to read (and write): the handle is a number
// of this layer's module table, never an address, so a written one names
// no module or another object's, which the calls and unloadDll check.
const cQelTypeReg kDllCallTable[] = {
    beginClass("cDllCall"),
    constructor("cDllCall", entry(&DllCall_init)),
    parm(kString, "dllname", kEmptyString),
    field(kString, "mDllName", offsetOf(&cDllCall::mDllName)),
    field(kLong, "mHlib", offsetOf(&cDllCall::mHlib)),
    field(kQelIDDictionary, "mResFuncs", offsetOf(&cDllCall::mResFuncs)),
    field(kBoolean, "mNeedsFree", offsetOf(&cDllCall::mNeedsFree)),
    varargs(method(kAny, "dllCall", entry(&DllCall_dllCall), "Call a function of the library by name")),
    parm(kString, "fname"),
    parm(kClassType, "rettype"),
    varargs(method(kAny, "dllCallByAddr", entry(&DllCall_dllCallByAddr),
                   "Call a function of the library by its entry")),
    parm(kLong, "faddr"),
    parm(kClassType, "rettype"),
    method(kBoolean, "loadDll", entry(&DllCall_loadDll), "Load a library"),
    parm(kString, "dllname"),
    parm(kBoolean, "useCurrent"),
    method(kBoolean, "unloadDll", entry(&DllCall_unloadDll), "Unload the library"),
    method(kString, "canonName", entry(&DllCall_canonName), "Return the name a library is loaded by"),
    parm(kString, "dllname"),
    method(kLong, "funcLookup", entry(&DllCall_funcLookup),
           "Return the entry of a function of the library, 0 when it has none"),
    parm(kString, "fname"),
    endClass("drovanutil.h"),
    end(),
};

// The fields are read-only, unlike those of cDllCall, because mCompExp and mMatchArr hold
// addresses of memory this object owns. matchCase defaults to 1, so case is folded only when the
// program passes 0.
const cQelTypeReg kRegexTable[] = {
    beginClass("cRegex"),
    constructor("cRegex", entry(&Regex_init)),
    readOnlyField(kLong, "mCompExp", offsetOf(&cRegex::mCompExp)),
    readOnlyField(kLong, "mMatchArr", offsetOf(&cRegex::mMatchArr)),
    readOnlyField(kLong, "mRetCode", offsetOf(&cRegex::mRetCode)),
    method(kBoolean, "compileRE", entry(&Regex_compileRE), "Compile an extended regular expression"),
    parm(kString, "expr"),
    parm(kBoolean, "matchCase", {kQelTypeLong, "1"}),
    method(arrayOf(kLong, 2), "matchRE", entry(&Regex_matchRE),
           "Return the offsets of the match and its subexpressions, or NIL"),
    parm(kString, "pat"),
    method(kVoid, "freeRE", entry(&Regex_freeRE), "Release the compiled expression"),
    method(kString, "errorMsgRE", entry(&Regex_errorMsgRE),
           "Return the text of the last compile or match code"),
    method(kLong, "errorCodeRE", entry(&Regex_errorCodeRE), "Return the code of the last compile or match"),
    endClass("drovanutil.h"),
    end(),
};

// These functions belong to no class, so the table has no class rows and registers the extern "C"
// functions directly, without wrappers. handleType defaults to zero, which asks for the handle of
// the window itself.
const cQelTypeReg kWindowHandleTable[] = {
    function(kWindow, "cwHandleToWindow", entry(&cwHandleToWindow),
             "Return the window object of a window handle, or NIL"),
    parm(kLong, "h"),
    function(kLong, "cwWindowToHandle", entry(&cwWindowToHandle),
             "Return the handle of a window (1: of a screen window's frame), 0 when none"),
    parm(kWindow, "w"),
    parm(kLong, "handleType", kLongZero),
    function(kWindow, "cwForegroundWindow", entry(&cwForegroundWindow),
             "Return the window object of the foreground window, or NIL"),
    function(kScreenWindow, "cwFocusWindow", entry(&cwFocusWindow),
             "Return the screen window holding the keyboard focus, or NIL"),
    end(),
};

// The cast makes the constants fit the language's longs: 0x80000000 becomes -2147483648. topHandle
// undoes this when a key is opened.
const cQelEnumTypeReg kEnumTable[] = {
    enumeration("cWinHKeys", "The registry's top keys"),
    enumerator("cHKEY_CLASSES_ROOT", static_cast<int32_t>(cHKEY_CLASSES_ROOT)),
    enumerator("cHKEY_CURRENT_USER", static_cast<int32_t>(cHKEY_CURRENT_USER)),
    enumerator("cHKEY_LOCAL_MACHINE", static_cast<int32_t>(cHKEY_LOCAL_MACHINE)),
    enumerator("cHKEY_USERS", static_cast<int32_t>(cHKEY_USERS)),
    enumerator("cHKEY_PERFORMANCE_DATA", static_cast<int32_t>(cHKEY_PERFORMANCE_DATA)),
    enumerator("cHKEY_CURRENT_CONFIG", static_cast<int32_t>(cHKEY_CURRENT_CONFIG)),
    enumerator("cHKEY_DYN_DATA", static_cast<int32_t>(cHKEY_DYN_DATA)),
    enumEnd(),
};

// ---- Phases ----

void phase1() {
  // The signature check comes before anything is added to the core's types.
  Qel_CheckVersion(DROVAN_SIGNATURE);
  gZolm_WinRegID = Qel_FindOrAddObjectType("cWinReg", 1);
  gZolm_DllCallID = Qel_FindOrAddObjectType("cDllCall", 1);
  gZolm_RegexID = Qel_FindOrAddObjectType("cRegex", 1);
}

// Needs the identifiers from phase1. The base given here, kQelTypeObject, has to agree with the
// C++ base class, and sizeof follows by itself when a field is added.
void phase2() {
  Qel_MakeID("WinReg", gZolm_WinRegID, kQelTypeObject, sizeof(cWinReg), "Windows registry lookup", 0, "c");
  Qel_MakeID("DllCall", gZolm_DllCallID, kQelTypeObject, sizeof(cDllCall),
             "Calls of shared library functions", 0, "c");
  Qel_MakeID("Regex", gZolm_RegexID, kQelTypeObject, sizeof(cRegex), "POSIX extended regular expression", 0,
             "c");
}

void phase3() {
  // The enumeration goes first, so the name cWinHKeys is registered before the constructor row of
  // kWinRegTable refers to it.
  Qel_EnumTypeReg(kEnumTable);
  Qel_TypeReg(kWinRegTable);
  Qel_TypeReg(kDllCallTable);
  Qel_TypeReg(kRegexTable);
  Qel_TypeReg(kWindowHandleTable);
}

// The initializer runs when the library is loaded, which is how the phases reach the core without
// a call from outside. It stands last because variables of one source file are initialized in
// order, so the tables above are ready by then.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
