// Registration of zolmutil with the core: phase 1 checks the interface
// signature and obtains the class identifiers, phase 2 declares the
// classes, phase 3 registers their members and the enumeration.
#include <cstddef>
#include <cstdint>

#include "corelang/any.h"
#include "corelang/array.h"
#include "corelang/dictary.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "drovan_signature.h"
#include "drovanutil.h"
#include "winenv/wwindow.h"

int16_t gZolm_WinRegID = 0;
int16_t gZolm_DllCallID = 0;
int16_t gZolm_RegexID = 0;

namespace {

// ---- Entries the language calls ----

cWinReg *WinReg_init(cQelObject *, int32_t topKey) { return Qel_NewForLanguage<cWinReg>(topKey); }
Any WinReg_queryValue(cWinReg *self, char *keyname, char *valname) {
  return self->queryValue(keyname, valname);
}
cQelArray *WinReg_enumKey(cWinReg *self, char *keyname) { return self->enumKey(keyname); }
cQelArray *WinReg_enumValue(cWinReg *self, char *keyname) { return self->enumValue(keyname); }

cDllCall *DllCall_init(cQelObject *, char *dllname) {
  cDllCall *self = Qel_NewForLanguage<cDllCall>();
  if (dllname && *dllname)
    self->loadDll(dllname, 1);
  return self;
}
Any DllCall_dllCall(cDllCall *self, char *fname, int32_t rettype, cQelArray *args) {
  return self->dllCall(fname, rettype, args);
}
Any DllCall_dllCallByAddr(cDllCall *self, int32_t faddr, int32_t rettype, cQelArray *args) {
  return self->dllCallByAddr(faddr, rettype, args);
}
int32_t DllCall_loadDll(cDllCall *self, char *dllname, int32_t useCurrent) {
  return self->loadDll(dllname, useCurrent);
}
int32_t DllCall_unloadDll(cDllCall *self) { return self->unloadDll(); }
char *DllCall_canonName(cDllCall *self, char *dllname) { return self->canonName(dllname); }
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

constexpr uint16_t kWindow = kQelIDWindow;
constexpr uint16_t kScreenWindow = kQelIDScreenWindow;

template <typename F>
const void *entry(F *f) {
  return reinterpret_cast<const void *>(f);
}

constexpr uint16_t kLong = kQelTypeLong;
constexpr uint16_t kString = kQelTypeString;
constexpr uint16_t kAnyType = kQelTypeAny;
constexpr uint16_t kVoid = kQelTypeVoid;
constexpr uint16_t kBoolean = kQelRegTypeBoolean;
constexpr uint16_t kClassType = kQelRegTypeClassType;
constexpr uint16_t kAnyArray1 = 0x4000 | kQelTypeAny;
constexpr uint16_t kAnyArray2 = 0x8000 | kQelTypeAny;
constexpr uint16_t kLongArray2 = 0x8000 | kQelTypeLong;
constexpr int16_t kVarargs = kQelRegVarargsOffset;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define ZOLM_OFFSET(cls, field) static_cast<int16_t>(offsetof(cls, field))

const cQelTypeReg kWinRegTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "cWinReg", nullptr, nullptr, nullptr},
    {kQelRegConstructor, 0, 0, 0, "cWinReg", "cWinReg", entry(&WinReg_init),
     ":Create a Windows registry lookup object"},
    {kQelRegParameter, 0, 0, 0, "topKey", "cWinHKeys", nullptr, nullptr},
    {kQelRegField, 0, ZOLM_OFFSET(cWinReg, myTopKey), kLong, "myTopKey", nullptr, nullptr, nullptr},
    {kQelRegMethod, 0, 0, kAnyType, "queryValue", nullptr, entry(&WinReg_queryValue),
     ":Return the data for key/value pair"},
    {kQelRegParameter, 0, 0, kString, "keyname", nullptr, nullptr, nullptr},
    {kQelRegParameter, 0, 0, kString, "valname", nullptr, nullptr, nullptr},
    {kQelRegMethod, 0, 0, kAnyArray1, "enumKey", nullptr, entry(&WinReg_enumKey),
     ":Return the subkeys of a key"},
    {kQelRegParameter, 0, 0, kString, "keyname", nullptr, nullptr, nullptr},
    {kQelRegMethod, 0, 0, kAnyArray2, "enumValue", nullptr, entry(&WinReg_enumValue),
     ":Return the values and data for a key"},
    {kQelRegParameter, 0, 0, kString, "keyname", nullptr, nullptr, nullptr},
    {kQelRegEndClass, 0, 0, 0, "drovanutil.h", nullptr, nullptr, nullptr},
    {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},
};

// The handles and the module's bookkeeping are read-only to programs: a
// written handle would make the object use arbitrary memory.
const cQelTypeReg kDllCallTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "cDllCall", nullptr, nullptr, nullptr},
    {kQelRegConstructor, 0, 0, 0, "cDllCall", "cDllCall", entry(&DllCall_init), nullptr},
    {kQelRegParameter, 0, kQelTypeString, kString, "dllname", nullptr, "", nullptr},
    {kQelRegReadOnlyField, 0, ZOLM_OFFSET(cDllCall, mDllName), kString, "mDllName", nullptr, nullptr,
     nullptr},
    {kQelRegReadOnlyField, 0, ZOLM_OFFSET(cDllCall, mHlib), kLong, "mHlib", nullptr, nullptr, nullptr},
    {kQelRegReadOnlyField, 0, ZOLM_OFFSET(cDllCall, mResFuncs), kQelIDDictionary, "mResFuncs", nullptr,
     nullptr, nullptr},
    {kQelRegReadOnlyField, 0, ZOLM_OFFSET(cDllCall, mNeedsFree), kBoolean, "mNeedsFree", nullptr, nullptr,
     nullptr},
    {kQelRegMethod + kVarargs, 0, 0, kAnyType, "dllCall", nullptr, entry(&DllCall_dllCall),
     "Call a function of the library by name"},
    {kQelRegParameter, 0, 0, kString, "fname", nullptr, nullptr, nullptr},
    {kQelRegParameter, 0, 0, kClassType, "rettype", nullptr, nullptr, nullptr},
    {kQelRegMethod + kVarargs, 0, 0, kAnyType, "dllCallByAddr", nullptr, entry(&DllCall_dllCallByAddr),
     "Call a function of the library by its entry"},
    {kQelRegParameter, 0, 0, kLong, "faddr", nullptr, nullptr, nullptr},
    {kQelRegParameter, 0, 0, kClassType, "rettype", nullptr, nullptr, nullptr},
    {kQelRegMethod, 0, 0, kBoolean, "loadDll", nullptr, entry(&DllCall_loadDll), "Load a library"},
    {kQelRegParameter, 0, 0, kString, "dllname", nullptr, nullptr, nullptr},
    {kQelRegParameter, 0, 0, kBoolean, "useCurrent", nullptr, nullptr, nullptr},
    {kQelRegMethod, 0, 0, kBoolean, "unloadDll", nullptr, entry(&DllCall_unloadDll), "Unload the library"},
    {kQelRegMethod, 0, 0, kString, "canonName", nullptr, entry(&DllCall_canonName),
     "Return the name a library is loaded by"},
    {kQelRegParameter, 0, 0, kString, "dllname", nullptr, nullptr, nullptr},
    {kQelRegMethod, 0, 0, kLong, "funcLookup", nullptr, entry(&DllCall_funcLookup),
     "Return the entry of a function of the library, 0 when it has none"},
    {kQelRegParameter, 0, 0, kString, "fname", nullptr, nullptr, nullptr},
    {kQelRegEndClass, 0, 0, 0, "drovanutil.h", nullptr, nullptr, nullptr},
    {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},
};

const cQelTypeReg kRegexTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "cRegex", nullptr, nullptr, nullptr},
    {kQelRegConstructor, 0, 0, 0, "cRegex", "cRegex", entry(&Regex_init), nullptr},
    {kQelRegReadOnlyField, 0, ZOLM_OFFSET(cRegex, mCompExp), kLong, "mCompExp", nullptr, nullptr, nullptr},
    {kQelRegReadOnlyField, 0, ZOLM_OFFSET(cRegex, mMatchArr), kLong, "mMatchArr", nullptr, nullptr, nullptr},
    {kQelRegReadOnlyField, 0, ZOLM_OFFSET(cRegex, mRetCode), kLong, "mRetCode", nullptr, nullptr, nullptr},
    {kQelRegMethod, 0, 0, kBoolean, "compileRE", nullptr, entry(&Regex_compileRE),
     "Compile an extended regular expression"},
    {kQelRegParameter, 0, 0, kString, "expr", nullptr, nullptr, nullptr},
    {kQelRegParameter, 0, kQelTypeLong, kBoolean, "matchCase", nullptr, "1", nullptr},
    {kQelRegMethod, 0, 0, kLongArray2, "matchRE", nullptr, entry(&Regex_matchRE),
     "Return the offsets of the match and its subexpressions, or NIL"},
    {kQelRegParameter, 0, 0, kString, "pat", nullptr, nullptr, nullptr},
    {kQelRegMethod, 0, 0, kVoid, "freeRE", nullptr, entry(&Regex_freeRE), "Release the compiled expression"},
    {kQelRegMethod, 0, 0, kString, "errorMsgRE", nullptr, entry(&Regex_errorMsgRE),
     "Return the text of the last compile or match code"},
    {kQelRegMethod, 0, 0, kLong, "errorCodeRE", nullptr, entry(&Regex_errorCodeRE),
     "Return the code of the last compile or match"},
    {kQelRegEndClass, 0, 0, 0, "drovanutil.h", nullptr, nullptr, nullptr},
    {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},
};

const cQelTypeReg kWindowHandleTable[] = {
    {kQelRegFunction, 0, 0, kWindow, "cwHandleToWindow", nullptr, entry(&cwHandleToWindow),
     "Return the window object of a window handle, or NIL"},
    {kQelRegParameter, 0, 0, kLong, "h", nullptr, nullptr, nullptr},
    {kQelRegFunction, 0, 0, kLong, "cwWindowToHandle", nullptr, entry(&cwWindowToHandle),
     "Return the handle of a window (1: of a screen window's frame), 0 when none"},
    {kQelRegParameter, 0, 0, kWindow, "w", nullptr, nullptr, nullptr},
    {kQelRegParameter, 0, kQelTypeLong, kLong, "handleType", nullptr, "0", nullptr},
    {kQelRegFunction, 0, 0, kWindow, "cwForegroundWindow", nullptr, entry(&cwForegroundWindow),
     "Return the window object of the foreground window, or NIL"},
    {kQelRegFunction, 0, 0, kScreenWindow, "cwFocusWindow", nullptr, entry(&cwFocusWindow),
     "Return the screen window holding the keyboard focus, or NIL"},
    {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},
};

#undef ZOLM_OFFSET
#pragma GCC diagnostic pop

const cQelEnumTypeReg kEnumTable[] = {
    {1, 0, "cWinHKeys", "The registry's top keys", 0},
    {2, 0, "cHKEY_CLASSES_ROOT", nullptr, static_cast<int32_t>(cHKEY_CLASSES_ROOT)},
    {2, 0, "cHKEY_CURRENT_USER", nullptr, static_cast<int32_t>(cHKEY_CURRENT_USER)},
    {2, 0, "cHKEY_LOCAL_MACHINE", nullptr, static_cast<int32_t>(cHKEY_LOCAL_MACHINE)},
    {2, 0, "cHKEY_USERS", nullptr, static_cast<int32_t>(cHKEY_USERS)},
    {2, 0, "cHKEY_PERFORMANCE_DATA", nullptr, static_cast<int32_t>(cHKEY_PERFORMANCE_DATA)},
    {2, 0, "cHKEY_CURRENT_CONFIG", nullptr, static_cast<int32_t>(cHKEY_CURRENT_CONFIG)},
    {2, 0, "cHKEY_DYN_DATA", nullptr, static_cast<int32_t>(cHKEY_DYN_DATA)},
    {0, 0, nullptr, nullptr, 0},
};

// ---- Phases ----

void phase1() {
  Qel_CheckVersion(DROVAN_SIGNATURE);
  gZolm_WinRegID = Qel_FindOrAddObjectType("cWinReg", 1);
  gZolm_DllCallID = Qel_FindOrAddObjectType("cDllCall", 1);
  gZolm_RegexID = Qel_FindOrAddObjectType("cRegex", 1);
}

void phase2() {
  Qel_MakeID("WinReg", gZolm_WinRegID, kQelTypeObject, sizeof(cWinReg), "Windows registry lookup", 0, "c");
  Qel_MakeID("DllCall", gZolm_DllCallID, kQelTypeObject, sizeof(cDllCall),
             "Calls of shared library functions", 0, "c");
  Qel_MakeID("Regex", gZolm_RegexID, kQelTypeObject, sizeof(cRegex), "POSIX extended regular expression", 0,
             "c");
}

void phase3() {
  Qel_EnumTypeReg(kEnumTable);
  Qel_TypeReg(kWinRegTable);
  Qel_TypeReg(kDllCallTable);
  Qel_TypeReg(kRegexTable);
  Qel_TypeReg(kWindowHandleTable);
}

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
