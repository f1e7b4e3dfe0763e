// Registration of the core's built-in vocabulary. The order of every call is
// part of the interface signature that compiled libraries are built
// against, so entries are added in the documented order only.
#include "corelang/builtins.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "corelang/any.h"
#include "corelang/array.h"
#include "corelang/cmdline.h"
#include "corelang/context.h"
#include "corelang/dbllist.h"
#include "corelang/dictary.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/langexec.h"
#include "corelang/langmain.h"
#include "corelang/languser.h"
#include "corelang/libload.h"
#include "corelang/listing.h"
#include "corelang/mathbi.h"
#include "corelang/mem/memcs.h"
#include "corelang/messgs.h"
#include "corelang/misc.h"
#include "corelang/numtext.h"
#include "corelang/object.h"
#include "corelang/objsyms.h"
#include "corelang/oscmd.h"
#include "corelang/prefs.h"
#include "corelang/procsym.h"
#include "corelang/profile.h"
#include "corelang/qelsprintf.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "corelang/tree.h"
#include "corelang/typewords.h"
#include "corelang/upper.h"
#include "corelang/workspace.h"
#include "drovan/registration.h"
#include "lowmem/lowregion.h"

namespace {

// Documentation group of the builtin functions.
constexpr int16_t kDocBuiltins = 3;

using namespace qeltype;
constexpr uint16_t kStringArray = 0x4000 | kQelTypeString;
constexpr uint16_t kLongArray = static_cast<uint16_t>(kQelLongArray1);
constexpr uint16_t kCharArray = static_cast<uint16_t>(kQelCharArray1);
constexpr uint16_t kDoubleArray = 0x4000 | kQelTypeDouble;
constexpr uint16_t kDictionary = kQelIDDictionary;
constexpr uint16_t kDataSym = kQelDataSymID;
constexpr uint16_t kException = kQelTypeException;

// Enumeration types exist only once Qel_DefineCoreEnums has run.
uint16_t booleanType() { return static_cast<uint16_t>(gQel_BooleanID); }
uint16_t classType() { return static_cast<uint16_t>(gQel_ClassTypeID); }
uint16_t returnStatusType() { return static_cast<uint16_t>(gQel_ReturnStatusID); }

Any boolean(int32_t value) { return Qel_EnumToAnyVar(value, booleanType()); }
Any text(const char *s) { return Any(static_cast<const char *>(Qel_CopyString(s))); }
Any nilOf(uint16_t type) { return Any::tagged(static_cast<short>(type), 0); }

template <typename F>
void *entry(F *f) {
  return reinterpret_cast<void *>(f);
}

// One builtin function under construction: parameters go on in order.
class Builtin {
public:
  Builtin(const char *name, uint16_t type, void *address, const char *description, const char *externalName,
          int16_t group = kDocBuiltins)
      : mProc(Qel_AddCppFunction(name, type, address)) {
    mProc->AddDoc(description, group);
    if (externalName)
      Qel_AddCppExternalName(mProc, externalName);
  }
  Builtin &parm(uint16_t type, const char *name) {
    Qel_AddCppParm(mProc, type, name);
    return *this;
  }
  Builtin &parm(uint16_t type, const char *name, Any defaultValue) {
    Qel_AddCppParmWithDefault(mProc, type, defaultValue, name);
    return *this;
  }
  Builtin &varargs() {
    Qel_AddCppVarargs(mProc);
    return *this;
  }
  cQelCppProcSym *proc() const { return mProc; }

private:
  cQelCppProcSym *mProc;
};

// ---- Script globals ---------------------------------------------------------------

void global(const char *name, uint16_t type, void *address, int16_t readOnly, const char *externalName,
            bool procVisible = false) {
  cQelGlobalSym *g = Qel_AddCppGlobal(name, type, address, readOnly);
  if (externalName)
    Qel_AddCppExternalName(g, externalName);
  if (procVisible)
    g->gsym_procvisible = 1;
}

void createGlobals() {
  qelGlobals *q = gQel;
  global("cTraceAll", kLong, &q->TraceAll, 0, "gQel->TraceAll");
  global("cTraceNone", kLong, &q->TraceNone, 0, "gQel->TraceNone");
  global("cShowConsole", kLong, &q->ShowConsole, 0, "gQel->ShowConsole");
  global("cTracePrinter", kShort, &q->TracePrinterCalls, 0, "gQel->TracePrinterCalls");
  global("cTraceOracle", kShort, &q->TraceOracleCalls, 0, "gQel->TraceOracleCalls");
  global("cMemParanoia", kShort, &q->MemParanoia, 0, "gQel->MemParanoia");
  global("cMemCollectPreCheck", kShort, &q->MemCollectPreCheck, 0, "gQel->MemCollectPreCheck");
  global("cMemCollectPostCheck", kShort, &q->MemCollectPostCheck, 0, "gQel->MemCollectPostCheck");
  global("cMemCollectMessages", kShort, &q->MemCollectMessages, 0, "gQel->MemCollectMessages");
  global("cMemSoloAllocMessages", kShort, &q->MemSoloAllocMessages, 0, "gQel->MemSoloAllocMessages");
  global("cLoggingOutput", kShort, &q->LogConsoleOutput, 1, "gQel->LogConsoleOutput");
  global("cConditionResult", kShort, &q->ConditionResult, 0, "gQel->ConditionResult");
  global("cProfilerOn", kShort, &q->ProfilerOn, 0, "gQel->ProfilerOn");
  global("cUserPreferences", kDictionary, &q->Preferences, 1, "gQel->Preferences");
  global("cUseDefaultMessage", kShort, &q->UseDefaultMessage, 0, "gQel->UseDefaultMessage");
  global("cNargs", kLong, &q->Nargs, 1, "gQel->Nargs", true);
  global("cArguments", kStringArray, &q->UserArguments, 1, "gQel->UserArguments", true);
  global("cUserCLSIDOffset", kLong, &q->UserCLSIDOffset, 0, "gQel->UserCLSIDOffset");
  global("cProductVersionNumber", kLong, &q->ProductVersionNumber, 1, "gQel->ProductVersionNumber");
  global("cwCopyToClipboardUnsafe", kLong, &q->CopyToClipboardUnsafe, 0, "gQel->CopyToClipboardUnsafe");
  global("cTracingCalls", kLong, &q->TraceCalls, 1, "gQel->TraceCalls");
  global("cTracingEvents", kShort, &q->TraceEvents, 1, "gQel->TraceEvents");
  global("cMemNoCollect", kShort, &gQel_MemNoCollect, 0, nullptr);
  global("cMemNoClobber", kShort, &gQel_MemNoClobber, 0, nullptr);
  global("cShowLogo", kLong, &gQel_Logo, 0, nullptr);
}

// ---- Builtin functions --------------------------------------------------------------

void createStringFunctions() {
  const uint16_t B = booleanType();
  Builtin("strlen", kLong, entry(&Qel_StringLength), "Return the length in characters of a string",
          "Qel_StringLength")
      .parm(kString, "str");
  Builtin("repeatchar", kString, entry(&Qel_RepeatChar),
          "Return a string containing a number of repetitions of a character", "Qel_RepeatChar")
      .parm(kShort, "charToRepeat")
      .parm(kLong, "nTimes");
  Builtin("sprintf", kString, entry(&Qel_sprintf),
          "Return a string made by filling in variable portions of a template", "Qel_sprintf")
      .parm(kString, "formatStr")
      .varargs();
  Builtin("strfind", kLong, entry(&Qel_StringFind),
          "Return first position in s1 of any of the characters in s2 (-1 if not found)", "Qel_StringFind")
      .parm(kString, "s1")
      .parm(kString, "s2");
  Builtin("strrfind", kLong, entry(&Qel_StringFindRight),
          "Return rightmost occurrence in s1 of any of the characters in s2 (-1 if not found)",
          "Qel_StringFindRight")
      .parm(kString, "s1")
      .parm(kString, "s2");
  Builtin("strcmp", kLong, entry(&Qel_CompareStrings),
          "Compare s1 to s2; return 1 if s1 > s2, 0 if equal, -1 if s1 < s2", "Qel_CompareStrings")
      .parm(kString, "s1")
      .parm(kString, "s2")
      .parm(B, "ignoreCase", boolean(0));
  Builtin("strncmp", kLong, entry(&Qel_StringNCompare),
          "Compare the first nchars characters of s1 to s2; return 1 if s1 > s2, 0 if equal, -1 if s1 < s2",
          "Qel_StringNCompare")
      .parm(kString, "s1")
      .parm(kString, "s2")
      .parm(kLong, "nchars")
      .parm(B, "ignoreCase", boolean(0));
  Builtin("strcpy", kString, entry(&Qel_ExternalStringCopy), "Return a copy of str", "Qel_ExternalStringCopy")
      .parm(kString, "str");
  Builtin("strncpy", kString, entry(&Qel_ExternalStringNCopy),
          "Return a copy of the first nchars characters of str", "Qel_ExternalStringNCopy")
      .parm(kString, "str")
      .parm(kLong, "nchars");
  Builtin("strext", kString, entry(&Qel_StringExt),
          "Return nchars character-long substring of str starting at pos", "Qel_StringExt")
      .parm(kString, "str")
      .parm(kLong, "pos")
      .parm(kLong, "nchars", Any(1000000));
  Builtin("strloc", kLong, entry(&Qel_StringLoc),
          "Return position of the first occurrence of searchstr in str, starting at pos", "Qel_StringLoc")
      .parm(kString, "str")
      .parm(kString, "searchstr")
      .parm(kLong, "pos", Any(0))
      .parm(B, "ignoreCase", boolean(0));
  Builtin("strrloc", kLong, entry(&Qel_StringLocRight),
          "Return position of the first occurrence of searchstr in str, starting at right",
          "Qel_StringLocRight")
      .parm(kString, "str")
      .parm(kString, "searchstr")
      .parm(B, "ignoreCase", boolean(0));
  Builtin("printf", kVoid, entry(&Qel_Printf),
          "Output a string made by filling in variable portions of a template", "Qel_Printf")
      .parm(kString, "formatStr")
      .varargs();
  Builtin("cArrayCat", kString, entry(&Qel_ArrayCat), "Concatenate multiple arguments into a string",
          "Qel_ArrayCat")
      .varargs();
  Builtin("cArrayCatSep", kString, entry(&Qel_ArrayCatSep),
          "Concatenate multiple arguments and insert separators into a string", "Qel_ArrayCatSep")
      .parm(kString, "separator")
      .varargs();
  Builtin("cToUpper", kString, entry(&Qel_ToUpper), "Return a copy of str converted to upper case",
          "Qel_ToUpper")
      .parm(kString, "str");
  Builtin("cToLower", kString, entry(&Qel_ToLower), "Return a copy of str converted to lower case",
          "Qel_ToLower")
      .parm(kString, "str");
  Builtin("cTrimString", kString, entry(&Qel_TrimString),
          "Trim whitespace from beginning and/or end of a string", "Qel_TrimString")
      .parm(kString, "str")
      .parm(kString, "whitespace", text(" \t"))
      .parm(B, "trimStart", boolean(1))
      .parm(B, "trimEnd", boolean(1));
  Builtin("cInitCap", kString, entry(&Qel_cInitCap),
          "Capitalize the first letter of the first word or all words in a string", "Qel_cInitCap")
      .parm(kString, "str")
      .parm(B, "firstOnly", boolean(1))
      .parm(kString, "whitespace", text(" \t"));
  Builtin("cReplaceString", kString, entry(&Qel_ReplaceString),
          "Replace all occurences of matched sub-string", "Qel_ReplaceString")
      .parm(kString, "str")
      .parm(kString, "match")
      .parm(kString, "replace")
      .parm(B, "ignoreCase", boolean(0));
  Builtin("cPrettyPrint", kString, entry(&Qel_PrettyPrint),
          "Return a string with all lines less than the specified width", "Qel_PrettyPrint")
      .parm(kString, "str")
      .parm(kLong, "width", Any(80))
      .parm(kLong, "errorPos", Any(-1))
      .parm(kString, "errorString", text("*"))
      .parm(B, "removeNewLines", boolean(0))
      .parm(B, "removeLeadingWhiteSpace", boolean(0))
      .parm(kString, "separators", text(" \t,.-:;\n"));
  Builtin("cC2S", kString, entry(&Qel_C2S), "Convert a single character to a one-character string", "Qel_C2S")
      .parm(kShort, "character");
  Builtin("cEscapeChars", kString, entry(&Qel_EscapeChars),
          "Precede special characters in s1 with escape character", "Qel_EscapeChars")
      .parm(kString, "s1")
      .parm(kString, "special_chars")
      .parm(kShort, "escape_char");
}

void createLanguageFunctions() {
  const uint16_t B = booleanType(), T = classType();
  Builtin("cExecOSCommand", kLong, entry(&Qel_RunSystem), "Run an operating system command", "Qel_RunSystem")
      .parm(kString, "commandStr");
  Builtin("cGetContext", kStringArray, entry(&Qel_GetRuntimeContext), "Return the current call stack context",
          "Qel_GetRuntimeContext")
      .parm(B, "verbose", boolean(0));
  Builtin("cGetTime", kLong, entry(&Qel_GetTime), "Return the time in seconds", "Qel_GetTime");
  Builtin("cDebugger", kVoid, entry(&Qel_BreakPoint), "Call the debugger, as if from a breakpoint",
          "Qel_BreakPoint");
  Builtin("cCompileProc", kProc, entry(&Qel_CompileProc), "Compile an anonymous procedure", "Qel_CompileProc")
      .parm(kString, "sourceStr");
  Builtin("cCompileString", kException, entry(&Qel_CompileString),
          "Call the compiler with the source set to a character string", "Qel_CompileString")
      .parm(kString, "sourceStr");
  Builtin("cCreateObject", kObject, entry(&Qel_CreateRuntimeObject), "Create an object of specified type",
          "Qel_CreateRuntimeObject")
      .parm(kAnyT, "typeName")
      .varargs();
  Builtin("cCallProcedure", kAnyT, entry(&Qel_CallProcByName), "Call a procedure by name",
          "Qel_CallProcByName")
      .parm(kString, "procName")
      .varargs();
  Builtin("cCreateArray", kAnyT, entry(&Qel_CreateRuntimeArray), "Create an array of specified object types",
          "Qel_CreateRuntimeArray")
      .parm(kAnyT, "typeName")
      .varargs();
  Builtin("cFlush", kVoid, entry(&Qel_ConsoleFlush), "Flush buffered console output", "Qel_ConsoleFlush");
  Builtin("cDelay", kVoid, entry(&Qel_EnvDelay), "Suspend execution for specified duration (60ths second)",
          "Qel_EnvDelay")
      .parm(kLong, "duration");
  Builtin("cWait", kVoid, entry(&Qel_EnvWait),
          "Wait for termination of asynchronous drawing specified duration (60ths second)", "Qel_EnvWait")
      .parm(kLong, "duration");
  Builtin("cIsInteger", B, entry(&Qel_IsInteger), "Determine if string represents an integer constant",
          "Qel_IsInteger")
      .parm(kString, "str");
  Builtin("cIsDouble", B, entry(&Qel_IsDouble), "Determine if string represents a double constant",
          "Qel_IsDouble")
      .parm(kString, "str");
  Builtin("cFullPrecision", kString, entry(&Qel_bestPrec), "Return full precision representatoin of a double",
          "Qel_bestPrec")
      .parm(kDouble, "x");
  Builtin("cGetMetaData", kDataSym, entry(&Qel_GetMetaData), "Get the ciDataSym for a data value",
          "Qel_GetMetaData")
      .parm(kAnyT, "expression");
  Builtin("cBeep", kVoid, entry(&Qel_Beep), "Ring bell", "Qel_Beep")
      .parm(kShort, "duration", Any(static_cast<short>(1)));
  Builtin("cIsKindOf", B, entry(&Qel_IsKindOf), "Test if a type belongs to a subclass of a second type",
          "Qel_IsKindOf")
      .parm(T, "structType")
      .parm(T, "possibleAncestorType");
  Builtin("cTypeName", kString, entry(&Qel_TypeName),
          "Return a string containing the name of a type specified by a type id", "Qel_TypeName")
      .parm(T, "structType");
  Builtin("cCheck", kVoid, entry(&Qel_CheckIt), "Utility function to check values in test programs",
          "Qel_CheckIt")
      .parm(kString, "routineName")
      .parm(kLong, "testNumber")
      .parm(kLong, "testValue");
  Builtin("cProcDump", kVoid, entry(&Qel_PrintUserProc), "Utility function to output procedure compiled code",
          "Qel_PrintUserProc")
      .parm(kString, "procname");
  Builtin("cError", kVoid, entry(&Qel_UserError), "Signal an error from a user language procedure",
          "Qel_UserError")
      .parm(kString, "message")
      .varargs();
  Builtin("cAssert", kVoid, entry(&Qel_UserAssert), "Error procedure called from assert macro",
          "Qel_UserAssert")
      .parm(kString, "filename")
      .parm(kShort, "linenumber");
  Builtin("exit", kVoid, entry(&Qel_UserExit), "Exit from application to operating system", "Qel_UserExit")
      .parm(kLong, "statcode", Any(0));
  Builtin("getenv", kString, entry(&Qel_Getenv), "Get value of an environment variable", "Qel_Getenv")
      .parm(kString, "varname");
}

void createMemoryFunctions() {
  Builtin("cCollect", kVoid, entry(&Qel_DoCollect), "Perform an immediate garbage collection",
          "Qel_DoCollect");
  Builtin("cMemTypeInfo", kVoid, entry(&Qel_cMemTypeInfo), "Print garbage collector type info",
          "Qel_cMemTypeInfo")
      .parm(kLongArray, "countArr", nilOf(kLongArray))
      .parm(kLongArray, "sizeArr", nilOf(kLongArray));
  Builtin("cMemZeroStats", kVoid, entry(&Qel_cMemZeroStats), "Zero memory usage statistics",
          "Qel_cMemZeroStats");
  Builtin("cMemPrintStats", kVoid, entry(&Qel_cMemPrintStats), "Print out memory usage statistics",
          "Qel_cMemPrintStats");
  Builtin("cMemSelfCheck", kVoid, entry(&Qel_cMemSelfCheck), "Perform an internal check of the memory system",
          "Qel_cMemSelfCheck");
  Builtin("cMemNumCollect", kLong, entry(&Qel_cMemNumCollect),
          "Return the total number of garbage-collections", "Qel_cMemNumCollect");
  Builtin("cMemProtected", kLong, entry(&Qel_cMemProtected),
          "Return whether the argument is protected from garbage collection", "Qel_cMemProtected")
      .parm(kLong, "ptr");
  Builtin("cMemAllocated", kDoubleArray, entry(&Qel_cMemAllocated), "Return memory allocation statistics",
          "Qel_cMemAllocated")
      .parm(kDoubleArray, "memArr", nilOf(kDoubleArray));
}

void createPreferenceFunctions() {
  const uint16_t B = booleanType();
  Builtin("cLoadWorkspace", B, entry(&Qel_UserLoadWorkspace), "Load the workspace from a file",
          "Qel_UserLoadWorkspace")
      .parm(kString, "infileName")
      .parm(B, "silent", boolean(0))
      .parm(B, "do_init", boolean(1));
  Builtin("cSaveWorkspace", B, entry(&Qel_UserSaveWorkspace), "Save current workspace in a file",
          "Qel_UserSaveWorkspace")
      .parm(kString, "outfileName")
      .parm(B, "silent", boolean(0));
  Builtin("cInitWorkspace", kVoid, entry(&Qel_UserInitWorkspace), "Reinitialize the workspace",
          "Qel_UserInitWorkspace")
      .parm(B, "silent", boolean(0));
  Builtin("cPrefsDir", kString, entry(&Qel_PrefsDir), "Return location of preference file", "Qel_PrefsDir");
  Builtin("cSavePrefs", kVoid, entry(&Qel_SavePreferences), "Save user preferences to disk",
          "Qel_SavePreferences");
  Builtin("cSetPref", kVoid, entry(&Qel_SetPreference), "Specify a user preference setting",
          "Qel_SetPreference")
      .parm(kString, "preferenceName")
      .parm(kAnyT, "preferenceValue");
  Builtin("cGetPref", kAnyT, entry(&Qel_GetUserPreference), "Retrieve a user preference setting",
          "Qel_GetUserPreference")
      .parm(kString, "preferenceName");
  Builtin("cDeletePref", kVoid, entry(&Qel_DeletePreference),
          "Remove an entry from the preferences dictionary", "Qel_DeletePreference")
      .parm(kString, "preferenceName");
  Builtin("cProfile", kVoid, entry(&Qel_Profile), "Start or stop profiling", "Qel_Profile")
      .parm(B, "start_profiling");
  Builtin("cProfileClearStats", kVoid, entry(&Qel_ProfileClearStats), "Clear the previous stats",
          "Qel_ProfileClearStats");
  Builtin("cProfilePrintStats", kVoid, entry(&Qel_ProfilePrintStats), "Print the stats collected so far",
          "Qel_ProfilePrintStats")
      .parm(B, "do_sorted", boolean(1));
  Builtin("cUserGetMessage", kString, entry(&Qel_UserGetMessage), "Get string from a message file",
          "Qel_UserGetMessage")
      .parm(kShort, "msgset")
      .parm(kShort, "msgno")
      .parm(kString, "defmsg", text(""));
  Builtin("cStartLog", kVoid, entry(&Qel_StartConsoleLog), "Send console output to log file",
          "Qel_StartConsoleLog")
      .parm(kString, "filename", text("console.log"))
      .parm(B, "closeIfOpen", boolean(0));
  Builtin("cEndLog", kVoid, entry(&Qel_EndConsoleLog), "Stop logging console output", "Qel_EndConsoleLog");
}

// Up to cGetFilenames; the self-test entries follow it.
void createLibraryFunctions() {
  const uint16_t B = booleanType();
  Builtin("cLoadLibrary", returnStatusType(), entry(&Qel_LoadLibraries), "Load named dynamic libraries",
          "Qel_LoadLibraries")
      .varargs();
  Builtin("cUnloadCodeSpaces", returnStatusType(), entry(&Qel_UnloadLibraries),
          "Unload named libraries and workspaces", "Qel_UnloadLibraries")
      .varargs();
  Builtin("cListCodeSpaces", kStringArray, entry(&Qel_ListCodeSpaces), "Return code space names and types",
          "Qel_ListCodeSpaces")
      .parm(static_cast<uint16_t>(0x4000 | B), "ret_types", nilOf(static_cast<uint16_t>(0x4000 | B)));
  Builtin("cSetWorkingDirectory", kVoid, entry(&Qel_SetWorkingDirectory),
          "Set current directory for file operations", "Qel_SetWorkingDirectory")
      .parm(kString, "pathname");
  Builtin("cGetWorkingDirectory", kString, entry(&Qel_GetWorkingDirectory),
          "Retrieve current directory for file operations", "Qel_GetWorkingDirectory");
  Builtin("cGetFilenames", kStringArray, entry(&Qel_GetFilenames),
          "Get names of files in the current working directory", "Qel_GetFilenames")
      .parm(B, "normal_names", boolean(1))
      .parm(B, "dir_names", boolean(0));
}

// The windowing toolkit answers whether a program runs.
std::int32_t findCmd(const char *name, std::int32_t matchCase, std::int32_t exactMatch) {
  return Qel_Upper().findCmd(name, matchCase, exactMatch);
}

void createSystemFunctions() {
  const uint16_t B = booleanType();
  Builtin("cFindCmd", kLong, entry(&findCmd), "Check whether the command is running", "Qel_FindCmd")
      .parm(kString, "cmdname")
      .parm(B, "matchCase", boolean(1))
      .parm(B, "exactMatch", boolean(1));
  Builtin("cdOdbcInterfacePresent", B, entry(&Qel_OdbcInterfacePresent),
          "Return whether Odbc interface is available", "Qel_OdbcInterfacePresent", 17);
  Builtin("cIpcInterfacePresent", B, entry(&Qel_IpcInterfacePresent),
          "Return whether Ipc interface is available", "Qel_IpcInterfacePresent", 18);
  Builtin("cVersion", kString, entry(&Qel_Version), "Return Drovan version information", "Qel_Version");
  Builtin("cDrovandoubleToIBMdouble", kCharArray, entry(&Qel_ToIBMdouble),
          "Return an 8-byte array representing the given double in IBM370 format", "Qel_ToIBMdouble")
      .parm(kDouble, "value");
  Builtin toObject("cLongToObject", kObject, entry(&Qel_LongToObject), "Cast a long to an object", nullptr);
  toObject.parm(kLong, "ptr");
  Qel_AddCppAddFlag(toObject.proc(), 4);
  Builtin("getpid", kLong, entry(&Qel_GetPid), "Return process ID", "Qel_GetPid");
  Builtin("cTraceEvents", B, entry(&Qel_LogEvents), "Start/stop tracing events", "Qel_LogEvents")
      .parm(B, "onoff");
  Builtin("cTraceCalls", B, entry(&Qel_TraceCalls), "Start/stop tracing calls", "Qel_TraceCalls")
      .parm(B, "onoff");
  Builtin("cPrintStack", kVoid, entry(&qelrt::printStack), "Print stack trace to console", "Qel_PrintStack");
}

// ---- Native-call self-test entries ------------------------------------------------------
//
// One function for every pair of return type and parameter list, so that a
// program can check the bridge into native code: the results are fixed, and
// the void ones leave a value derived from their arguments in cTestRetval.

double gTestRetval = 0;

template <typename R>
R testResult(int digit) {
  if constexpr (std::is_same_v<R, char>)
    return 'A';
  else if constexpr (std::is_integral_v<R>)
    return static_cast<R>(digit == 4 ? 65 : 5000);
  else
    return static_cast<R>(digit == 4 ? 65.0 : 53.2);
}

template <typename R, int Digit, typename... P>
R testFunction(P...) {
  return testResult<R>(Digit);
}

void testVoid0() { gTestRetval = 123.0; }
void testVoid1(int16_t s) { gTestRetval = 2.0 * s; }
void testVoid2(int32_t l) { gTestRetval = 2.0 * l; }
void testVoid3(double d) { gTestRetval = 2.0 * d; }
void testVoid4(char c) { gTestRetval = static_cast<signed char>(c); }
void testVoid5(float f) { gTestRetval = 2.0 * static_cast<double>(f); }
void testVoid6(int16_t s, int32_t l, char c, double d, float f) {
  gTestRetval = s + l + static_cast<signed char>(c) + d + static_cast<double>(f);
}
void testVoid7(int16_t s, int32_t l, double d) { gTestRetval = s + l + d; }

struct TestParm {
  uint16_t type;
  const char *name;
};

// The parameter lists, by the digit that ends each function's name.
const std::vector<TestParm> kTestParms[8] = {
    {},
    {{kShort, "shortarg"}},
    {{kLong, "longarg"}},
    {{kDouble, "doublearg"}},
    {{kQelTypeChar, "chararg"}},
    {{kQelTypeFloat, "floatarg"}},
    {{kShort, "shortarg"},
     {kLong, "longarg"},
     {kQelTypeChar, "chararg"},
     {kDouble, "doublearg"},
     {kQelTypeFloat, "floatarg"}},
    {{kShort, "shortarg"}, {kLong, "longarg"}, {kDouble, "doublearg"}},
};

template <typename R>
std::vector<void *> testFamily() {
  return {entry(&testFunction<R, 0>),
          entry(&testFunction<R, 1, int16_t>),
          entry(&testFunction<R, 2, int32_t>),
          entry(&testFunction<R, 3, double>),
          entry(&testFunction<R, 4, char>),
          entry(&testFunction<R, 5, float>),
          entry(&testFunction<R, 6, int16_t, int32_t, char, double, float>),
          entry(&testFunction<R, 7, int16_t, int32_t, double>)};
}

} // namespace

void Qel_CreateTestEntries() {
  Qel_AddCppGlobal("cTestRetval", kDouble, &gTestRetval, 0);
  struct Family {
    const char *name;
    uint16_t type;
    std::vector<void *> functions;
  };
  const Family families[] = {
      {"void",
       kVoid,
       {entry(&testVoid0), entry(&testVoid1), entry(&testVoid2), entry(&testVoid3), entry(&testVoid4),
        entry(&testVoid5), entry(&testVoid6), entry(&testVoid7)}},
      {"char", kQelTypeChar, testFamily<char>()},
      {"short", kShort, testFamily<int16_t>()},
      {"long", kLong, testFamily<int32_t>()},
      {"float", kQelTypeFloat, testFamily<float>()},
      {"double", kDouble, testFamily<double>()},
  };
  for (const Family &f : families) {
    for (int digit = 0; digit < 8; ++digit) {
      std::string name = std::string("z_cpp_") + f.name + "f" + std::to_string(digit);
      cQelCppProcSym *proc =
          Qel_AddCppFunction(name.c_str(), f.type, f.functions[static_cast<std::size_t>(digit)]);
      for (const TestParm &p : kTestParms[digit])
        Qel_AddCppParm(proc, p.type, p.name);
      Qel_AddCppAddFlag(proc, 4);
    }
  }
}

namespace {

// ---- Enumerations ---------------------------------------------------------------------

struct Enumerator {
  const char *name;
  int32_t value;
};

cQelEnumSym *enumeration(const char *name, const char *description, int16_t group,
                         std::initializer_list<Enumerator> values) {
  cQelEnumSym *e = Qel_AddCppEnum(name, Qel_SymAllocateEnumID());
  e->AddDoc(description, group);
  for (const Enumerator &v : values)
    Qel_AddCppEnumerator(e, v.name, v.value);
  return e;
}

int16_t idOf(const cQelEnumSym *e) { return static_cast<int16_t>(e->dsym_type & kQelIDMask); }

} // namespace

void Qel_CreateGlobalEnums() {
  cQelEnumSym *types = enumeration("cClassType", "Types of classes and simple datatypes", 2, {});
  gQel_ClassTypeID = idOf(types);
  gQel_TypeEnum = types;
}

void Qel_DefineCoreEnums() {
  gQel_BooleanID =
      idOf(enumeration("cBoolean", "Boolean enumeration", kDocBuiltins, {{"FALSE", 0}, {"TRUE", 1}}));
  gQel_ReturnStatusID = idOf(enumeration("cReturnStatus", "Return status code", kDocBuiltins,
                                         {{"cSuccess", 1}, {"cFailure", 0}, {"cAlmostSuccess", 2}}));
  gQel_MajorExceptID = idOf(enumeration("cMajExceptCode", "Major codes for exceptions", kDocBuiltins,
                                        {{"cMajExNone", cMajExNone},
                                         {"cMajExCompile", cMajExCompile},
                                         {"cMajExRuntime", cMajExRuntime},
                                         {"cMajExInterrupt", cMajExInterrupt},
                                         {"cMajExUser", cMajExUser}}));
  gQel_MinorExceptID = idOf(enumeration("cMinExceptCode", "Minor codes for exceptions", kDocBuiltins,
                                        {{"cMinExUndefined", cMinExUndefined},
                                         {"cMinExCompile", cMinExCompile},
                                         {"cMinExRuntime", cMinExRuntime},
                                         {"cMinExInterrupt", cMinExInterrupt},
                                         {"cMinExUser", cMinExUser}}));
  enumeration("cEditingStyle", "Editor keyboard bindings", kDocBuiltins,
              {{"cDefaultEditing", 0}, {"cEmacsEditing", 1}, {"cPenEditing", 2}, {"cPrivateEditing", 3}});
}

void Qel_CreateCppMathEntries() {
  for (int i = 0; i < gQel_MathEntryCount; ++i) {
    const QelMathEntry &m = gQel_MathEntries[i];
    Builtin b(m.name, static_cast<uint16_t>(m.resultType), reinterpret_cast<void *>(m.function),
              m.description, m.externalName);
    for (int p = 0; p < m.parameterCount; ++p)
      b.parm(static_cast<uint16_t>(m.parameterTypes[p]), m.parameterNames[p]);
  }
}

void Qel_CreateCppEntries() {
  createGlobals();
  Qel_CreateCppMathEntries();
  createStringFunctions();
  createLanguageFunctions();
  createMemoryFunctions();
  createPreferenceFunctions();
  createLibraryFunctions();
  Qel_CreateTestEntries();
  createSystemFunctions();
}

// ---- Thin builtins ----------------------------------------------------------------------

void Qel_DoCollect() { Qel_OutermostCollect(); }
void Qel_cMemTypeInfo(cQelArray *countArr, cQelArray *sizeArr) { Qel_MemTypeInfo(countArr, sizeArr); }
void Qel_cMemZeroStats() { Qel_MemCsZeroStats(); }
void Qel_cMemPrintStats() { Qel_MemCsPrintStats(); }
void Qel_cMemSelfCheck() { Qel_MemCsSelfCheck(); }
std::int32_t Qel_cMemNumCollect() { return Qel_MemCsNumCollect(); }
cQelArray *Qel_cMemAllocated(cQelArray *memArr) { return Qel_MemAllocated(memArr); }

void Qel_BreakPoint() {
  if (gQel_UseDebugger)
    gQel_DebuggerFlags = static_cast<int16_t>(gQel_DebuggerFlags | 1);
}

// ---- Members of the core classes ----------------------------------------------------------
//
// Method entries follow the dispatch protocol: a dynamically bound call goes
// through the virtual table, so that language overrides apply; a statically
// bound one (an inherited call from a language subclass) sets the dispatch
// word back to 1 and runs the native class's own operation.

namespace {

using dvreg::offsetOf;
using dvreg::receiver;

cQelStructSym *classOf(int16_t id, const char *source) {
  cQelStructSym *cls = Qel_FindStructSymFromStructType(static_cast<uint16_t>(id));
  if (!cls)
    Qel_Assert(source, __LINE__);
  return cls;
}

cQelCppProcSym *method(cQelStructSym *cls, const char *name, uint16_t type, void *address,
                       const char *description) {
  cQelCppProcSym *proc = Qel_AddCppMethod(cls, name, type, address);
  proc->AddDoc(description, 0);
  return proc;
}

cQelCppProcSym *initialiser(cQelStructSym *cls, void *address, const char *description) {
  cQelCppProcSym *proc = Qel_AddCppInitMethod(cls, address);
  proc->AddDoc(description, 0);
  return proc;
}

// ---- cException ----

cQelException *exceptionInit(cQelObject *, int32_t major, int32_t minor, const char *text) {
  auto *e = Qel_NewForLanguage<cQelException>(cMajExRuntime, cMinExRuntime, nullptr);
  e->SetCodes(major, minor);
  if (text && *text)
    e->SetText(text);
  return e;
}

cQelException *dispatched(cQelException *e, const char *method) {
  gQel->VirtualDispatch = 1;
  return receiver(e, method);
}

char *exceptionContext(cQelException *e) { return dispatched(e, "context")->context(); }
void exceptionContextSet(cQelException *e, const char *s) { dispatched(e, "contextSet")->contextSet(s); }
int32_t exceptionMajor(cQelException *e) { return dispatched(e, "majorCode")->majorCode(); }
void exceptionMajorSet(cQelException *e, int32_t v) { dispatched(e, "majorCodeSet")->majorCodeSet(v); }
int32_t exceptionMinor(cQelException *e) { return dispatched(e, "minorCode")->minorCode(); }
void exceptionMinorSet(cQelException *e, int32_t v) { dispatched(e, "minorCodeSet")->minorCodeSet(v); }
char *exceptionText(cQelException *e) { return dispatched(e, "text")->text(); }
void exceptionTextSet(cQelException *e, const char *s) { dispatched(e, "textSet")->textSet(s); }
Any exceptionUserData(cQelException *e) { return dispatched(e, "userData")->userData(); }
void exceptionUserDataSet(cQelException *e, Any v) { dispatched(e, "userDataSet")->userDataSet(v); }

// ---- ciDoubleList, ciAnyList ----

// A language "new" of a plain list makes a header; a subclass that brings
// fields of its own makes an element.
cQelDoubleList *doubleListInit(cQelObject *) {
  const _constructor_data &top = gQel_NewDataStack[gQel_NewDataDepth];
  return Qel_NewForLanguage<cQelDoubleList>(static_cast<short>(top.size == 0 ? 1 : 0));
}

cQelAnyList *anyListInit(cQelObject *, Any value) { return Qel_NewForLanguage<cQelAnyList>(value); }

// ---- cTree, cObjectTree, cTreeIterator ----

cQelTree *treeInit(cQelObject *) { return Qel_NewForLanguage<cQelTree>(); }

cQelObjectTree *objectTreeInit(cQelObject *, const char *name, Any value) {
  return Qel_NewForLanguage<cQelObjectTree>(name, value);
}

cQelObjectTree *objectTreeDelete(cQelObjectTree *t, const char *name) {
  return DVREG_CALL(cQelObjectTree, t, deleteEntry, name);
}
cQelObjectTree *objectTreeInsert(cQelObjectTree *t, const char *name, Any value, int32_t overwrite) {
  receiver(t, "insertEntry");
  return Qel_StaticallyBound() ? t->cQelObjectTree::insertEntry(name, value, overwrite)
                               : t->insertEntry(name, value, overwrite);
}
Any objectTreeLookup(cQelObjectTree *t, const char *name) {
  return DVREG_CALL(cQelObjectTree, t, lookup, name);
}
char *objectTreeName(cQelObjectTree *t) { return DVREG_CALL(cQelObjectTree, t, name); }
Any objectTreeValue(cQelObjectTree *t) { return DVREG_CALL(cQelObjectTree, t, value); }

cQelTreeIterator *treeIteratorInit(cQelObject *, cQelTree *tree) {
  return Qel_NewForLanguage<cQelTreeIterator>(tree);
}
cQelTree *treeIteratorNext(cQelTreeIterator *i) { return DVREG_CALL(cQelTreeIterator, i, next); }

// ---- cDictionary, cDictionaryElement ----

cQelDictionary *dictionaryInit(cQelObject *, int32_t caseSensitive) {
  return Qel_NewForLanguage<cQelDictionary>(static_cast<short>(caseSensitive == 0 ? 1 : 0));
}

using Dict = cQelDictionary;
int32_t dictCaseSensitive(Dict *d) { return DVREG_CALL(Dict, d, caseSensitive); }
int32_t dictEntryExists(Dict *d, const char *name) { return DVREG_CALL(Dict, d, entryExists, name); }
cQelDictionaryElement *dictFirst(Dict *d, cQelTreeIterator *i) { return DVREG_CALL(Dict, d, first, i); }
void dictInsert(Dict *d, const char *name, Any value) { DVREG_CALL(Dict, d, insert, name, value); }
void dictInsertNew(Dict *d, const char *name, Any value) { DVREG_CALL(Dict, d, insertNew, name, value); }
cQelTreeIterator *dictIter(Dict *d) { return DVREG_CALL(Dict, d, iter); }
Any dictLookup(Dict *d, const char *name) { return DVREG_CALL(Dict, d, lookup, name); }
cQelDictionaryElement *dictNext(Dict *d, cQelTreeIterator *i) { return DVREG_CALL(Dict, d, next, i); }
void dictRemove(Dict *d, const char *name) { DVREG_CALL(Dict, d, remove, name); }
int32_t dictSize(Dict *d) { return DVREG_CALL(Dict, d, size); }

char *elementName(cQelDictionaryElement *e) { return DVREG_CALL(cQelDictionaryElement, e, name); }
Any elementValue(cQelDictionaryElement *e) { return DVREG_CALL(cQelDictionaryElement, e, value); }

} // namespace

void Qel_FinishExceptionSyms() {
  cQelStructSym *cls = classOf(kQelTypeException, "builtins");
  const auto major = static_cast<uint16_t>(gQel_MajorExceptID),
             minor = static_cast<uint16_t>(gQel_MinorExceptID);
  Qel_AddCppField(cls, "myMajorCode", major, offsetOf(&cQelException::myMajorCode), 1);
  Qel_AddCppField(cls, "myMinorCode", minor, offsetOf(&cQelException::myMinorCode), 1);
  Qel_AddCppField(cls, "myText", kString, offsetOf(&cQelException::myText), 1);
  Qel_AddCppField(cls, "myContext", kString, offsetOf(&cQelException::myContext), 1);
  Qel_AddCppField(cls, "myUserData", kAnyT, offsetOf(&cQelException::myUserData), 1);
  cQelCppProcSym *init = initialiser(cls, entry(&exceptionInit), "Create and initialize an exception");
  Qel_AddCppParmWithDefault(init, major, Qel_EnumToAnyVar(cMajExRuntime, major), "majorCode");
  Qel_AddCppParmWithDefault(init, minor, Qel_EnumToAnyVar(cMinExRuntime, minor), "minorCode");
  Qel_AddCppParmWithDefault(init, kString, Any(static_cast<const char *>(gQel_NullString)), "text");

  method(cls, "context", kString, entry(&exceptionContext), "Get exception context");
  Qel_AddCppParm(method(cls, "contextSet", kVoid, entry(&exceptionContextSet), "Set exception context"),
                 kString, "contextDescription");
  method(cls, "majorCode", major, entry(&exceptionMajor), "Get exception major code");
  Qel_AddCppParm(method(cls, "majorCodeSet", kVoid, entry(&exceptionMajorSet), "Set major exception code"),
                 major, "majorCode");
  method(cls, "minorCode", minor, entry(&exceptionMinor), "Get exception minor code");
  Qel_AddCppParm(method(cls, "minorCodeSet", kVoid, entry(&exceptionMinorSet), "Set minor exception code"),
                 minor, "minorCode");
  method(cls, "text", kString, entry(&exceptionText), "Get exception text");
  Qel_AddCppParm(method(cls, "textSet", kVoid, entry(&exceptionTextSet), "Set exception text"), kString,
                 "textDescription");
  method(cls, "userData", kAnyT, entry(&exceptionUserData), "Get userdata");
  Qel_AddCppParm(method(cls, "userDataSet", kVoid, entry(&exceptionUserDataSet), "Set userdata"), kAnyT,
                 "userdata");
  Qel_AddCppAddFlag(cls, 16);
}

void Qel_FinishDoubleListSyms() {
  cQelStructSym *cls = classOf(kQelIDDoubleList, "builtins");
  Qel_AddCppField(cls, "myIsHeader", kShort, offsetOf(&cQelDoubleList::dl_isHeader), 1);
  Qel_AddCppField(cls, "myPrevious", kQelIDDoubleList, offsetOf(&cQelDoubleList::dl_previous), 1);
  Qel_AddCppField(cls, "myNext", kQelIDDoubleList, offsetOf(&cQelDoubleList::dl_next), 1);
  initialiser(cls, entry(&doubleListInit), "Initialize doubly-linked-list");
  Qel_AddCppParm(method(cls, "insertAfter", kVoid, entry(&Qel_DoubleList_insertAfter),
                        "Insert argument after current (this) member of doubly-linked-list"),
                 kQelIDDoubleList, "afterItem");
  Qel_AddCppParm(method(cls, "insertBefore", kVoid, entry(&Qel_DoubleList_insertBefore),
                        "Insert argument before current (this) member of doubly-linked-list"),
                 kQelIDDoubleList, "beforeItem");
  method(cls, "isHeader", booleanType(), entry(&Qel_DoubleList_isHeader),
         "Return whether entry is head of list");
  method(cls, "next", kQelIDDoubleList, entry(&Qel_DoubleList_next),
         "Return next member of doubly-linked-list");
  method(cls, "previous", kQelIDDoubleList, entry(&Qel_DoubleList_previous),
         "Return previous member of doubly-linked-list");
  method(cls, "unlink", kQelIDDoubleList, entry(&Qel_DoubleList_unlink),
         "Remove current member of doubly-linked-list");
}

void Qel_FinishAnyListSyms() {
  cQelStructSym *cls = classOf(kQelIDAnyList, "builtins");
  cQelFieldSym *value = Qel_AddCppField(cls, "myValue", kAnyT, offsetOf(&cQelAnyList::al_value), 0);
  Qel_AddCppExternalName(value, "al_value");
  Qel_AddCppParm(initialiser(cls, entry(&anyListInit), "Initialize AnyList with value"), kAnyT, "anyvalue");
  method(cls, "value", kAnyT, entry(&Qel_AnyList_value), "Get value from AnyList item");
}

void Qel_FinishTreeSyms() {
  cQelStructSym *cls = classOf(kQelIDTree, "builtins");
  Qel_AddCppField(cls, "myLeft", kQelIDTree, offsetOf(&cQelTree::t_left), 1);
  Qel_AddCppField(cls, "myRight", kQelIDTree, offsetOf(&cQelTree::t_right), 1);
  Qel_AddCppField(cls, "myUp", kQelIDTree, offsetOf(&cQelTree::t_up), 1);
  initialiser(cls, entry(&treeInit), "Create and initialize a Tree node");
}

void Qel_FinishObjectTreeSyms() {
  cQelStructSym *cls = classOf(kQelIDObjectTree, "builtins");
  Qel_AddCppField(cls, "myName", kString, offsetOf(&cQelObjectTree::ot_name), 1);
  Qel_AddCppField(cls, "myValue", kAnyT, offsetOf(&cQelObjectTree::ot_value), 1);
  cQelCppProcSym *init =
      initialiser(cls, entry(&objectTreeInit), "Create an ObjectTree node with a name and a value");
  Qel_AddCppParm(init, kString, "name");
  Qel_AddCppParm(init, kAnyT, "value");
  Qel_AddCppParm(method(cls, "deleteEntry", kQelIDObjectTree, entry(&objectTreeDelete),
                        "Delete a name and its corresponding value from an ObjectTree"),
                 kString, "name");
  cQelCppProcSym *insert = method(cls, "insertEntry", kQelIDObjectTree, entry(&objectTreeInsert),
                                  "Insert a name:value pair into an ObjectTree");
  Qel_AddCppParm(insert, kString, "name");
  Qel_AddCppParm(insert, kAnyT, "value");
  Qel_AddCppParmWithDefault(insert, booleanType(), boolean(1), "overwrite");
  Qel_AddCppParm(method(cls, "lookup", kAnyT, entry(&objectTreeLookup),
                        "Lookup a name in an ObjectTree, returning the value"),
                 kString, "name");
  method(cls, "name", kString, entry(&objectTreeName), "Get name from object tree element");
  method(cls, "value", kAnyT, entry(&objectTreeValue), "Get value from object tree element");
}

void Qel_FinishTreeIteratorSyms() {
  cQelStructSym *cls = classOf(kQelIDTreeIterator, "builtins");
  Qel_AddCppField(cls, "myDirection", kShort, offsetOf(&cQelTreeIterator::ti_state), 1);
  Qel_AddCppField(cls, "myTree", kQelIDObjectTree, offsetOf(&cQelTreeIterator::ti_current), 1);
  Qel_AddCppParm(initialiser(cls, entry(&treeIteratorInit), "Create and initialize a Tree Iterator"),
                 kQelIDTree, "tree");
  method(cls, "next", kQelIDTree, entry(&treeIteratorNext), "Get next tree node");
}

void Qel_FinishDictionarySyms() {
  cQelStructSym *cls = classOf(kQelIDDictionary, "builtins");
  const uint16_t B = booleanType(), E = kQelIDDictionaryElement, I = kQelIDTreeIterator;
  Qel_AddCppParmWithDefault(initialiser(cls, entry(&dictionaryInit), "Create an empty Dictionary"), B,
                            boolean(1), "caseSensitive");
  method(cls, "caseSensitive", B, entry(&dictCaseSensitive),
         "Return whether dictionary lookup is case-sensitive");
  Qel_AddCppParm(
      method(cls, "entryExists", B, entry(&dictEntryExists), "Return whether a named entry exists"), kString,
      "name");
  Qel_AddCppParmWithDefault(
      method(cls, "first", E, entry(&dictFirst), "Return first name and corresponding value (as ObjectTree)"),
      I, nilOf(I), "opt_iter");
  cQelCppProcSym *insert = method(cls, "insert", kVoid, entry(&dictInsert),
                                  "Insert or replace name and corresponding value in Dictionary");
  Qel_AddCppParm(insert, kString, "name");
  Qel_AddCppParm(insert, kAnyT, "value");
  cQelCppProcSym *insertNew =
      method(cls, "insertNew", kVoid, entry(&dictInsertNew),
             "If name not already in dictionary, insert name and corresponding value");
  Qel_AddCppParm(insertNew, kString, "name");
  Qel_AddCppParm(insertNew, kAnyT, "value");
  method(cls, "iter", I, entry(&dictIter), "Return a new iterator for this dictionary");
  Qel_AddCppParm(method(cls, "lookup", kAnyT, entry(&dictLookup),
                        "Return value in Dictionary corresponding to name, or unknown-type any if not found"),
                 kString, "name");
  Qel_AddCppParmWithDefault(
      method(cls, "next", E, entry(&dictNext), "Return next name and corresponding value (as ObjectTree)"), I,
      nilOf(I), "opt_iter");
  Qel_AddCppParm(
      method(cls, "remove", kVoid, entry(&dictRemove), "Remove name and corresponding value from Dictionary"),
      kString, "name");
  method(cls, "size", kLong, entry(&dictSize), "Return number of entries in Dictionary");
}

void Qel_FinishDictionaryElementSyms() {
  cQelStructSym *cls = classOf(kQelIDDictionaryElement, "builtins");
  Qel_AddCppProtectedField(cls, "del_name", kString, offsetOf(&cQelDictionaryElement::del_name));
  Qel_AddCppProtectedField(cls, "del_value", kAnyT, offsetOf(&cQelDictionaryElement::del_value));
  method(cls, "name", kString, entry(&elementName), "Return name of dictionary element");
  method(cls, "value", kAnyT, entry(&elementValue), "Return value of dictionary element");
}

// ---- Loading libraries ------------------------------------------------------------------

namespace {

constexpr int32_t kSuccess = 1;

const char *stringPayload(Any value) {
  const char *s = static_cast<const char *>(value.payloadPointer());
  return s ? s : "";
}

// The names of the arguments, as written, in argument and element order.
std::vector<std::string> libraryNames(cQelArray *args) {
  std::vector<std::string> names;
  const int32_t n = args && args->body() ? args->extent(1) : 0;
  for (int32_t i = 0; i < n; ++i) {
    Any a = args->getAny(i);
    const short type = a.typeCode();
    if (!Qel_TypeHasArrayBits(type)) {
      if (type != kQelTypeString)
        Qel_RuntimeError("Non-string argument passed to cLoadLibary");
      names.emplace_back(stringPayload(a));
      continue;
    }
    if (type != static_cast<short>(kStringArray))
      Qel_RuntimeError("Only 1-dimensional string arrays may be passed to cLoadLibary");
    auto *array = static_cast<cQelArray *>(a.payloadPointer());
    const int32_t count = array && array->body() ? array->extent(1) : 0;
    for (int32_t e = 0; e < count; ++e) {
      uint32_t bits;
      std::memcpy(&bits, array->body() + e * array->elementSize(), sizeof bits);
      const char *name = lowmem::fromLow32<const char>(bits);
      names.emplace_back(name ? name : "");
    }
  }
  return names;
}

void forgetPendingPhases(_cppRegProcList *list, int16_t codeSpace) {
  for (; list; list = list->next)
    if (list->codeSpace == codeSpace)
      list->callback = nullptr;
}

// Undoes a load whose phases have not run: its pending callbacks would
// otherwise run later in a module that is gone.
void undoLoad(const std::string &fullPath) {
  int16_t number = 0;
  if (!Qel_LocateCodeSpace(fullPath.c_str(), &number))
    return;
  forgetPendingPhases(gQel_Phase0, number);
  forgetPendingPhases(gQel_Phase1, number);
  forgetPendingPhases(gQel_Phase2, number);
  if (!Qel_UnloadFailedLibrary(number) && Qel_LocateCodeSpace(fullPath.c_str(), nullptr))
    Qel_DeleteCodeSpaceRegistration(fullPath.c_str());
}

} // namespace

std::int32_t Qel_LoadLibraries(cQelArray *args) {
  std::vector<std::string> names = libraryNames(args);
  std::vector<std::string> loaded; // full paths, in load order
  for (const std::string &name : names) {
    char *full = Qel_EnvFullPathName(name.c_str());
    std::string fullPath = full ? full : name;
    if (Qel_LocateCodeSpace(fullPath.c_str(), nullptr))
      continue;
    if (Qel_EnvLoadLibrary(fullPath.c_str())) {
      loaded.push_back(fullPath);
      continue;
    }
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
      undoLoad(*it);
    Qel_RuntimeError("Failed to load library: %s", name.c_str());
  }
  gQel_DLLCount = static_cast<int16_t>(gQel_DLLCount + loaded.size());
  if (!loaded.empty())
    Qel_DoPhaseInitialization();
  return kSuccess;
}

std::int32_t Qel_UnloadLibraries(cQelArray *args) {
  constexpr int32_t kFailure = 0;
  const bool starting = !gQel_InitialLoadComplete;
  // The named code spaces, by number; each must be one of the 64 loaded.
  std::vector<int16_t> numbers;
  const int32_t count = args && args->body() ? args->extent(1) : 0;
  for (int32_t i = 0; i < count; ++i) {
    Any arg = args->getAny(i);
    char *text = Qel_AnyToString(arg, 0);
    std::string name = text ? text : "";
    if (!name.empty()) {
      char *full = Qel_EnvFullPathName(name.c_str());
      if (full)
        name = full;
    }
    int16_t number = 0;
    if (!Qel_LocateCodeSpace(name.c_str(), &number) || number < 1 || number > kQelMaxLoadedCodeSpaces) {
      if (starting)
        return kFailure;
      Qel_RuntimeError("CodeSpace '%s' is not loaded", name.c_str());
    }
    numbers.push_back(number);
  }
  // Nothing left loaded may depend on what goes.
  for (int16_t number : numbers) {
    for (int16_t other = 1; other <= kQelMaxLoadedCodeSpaces; ++other) {
      CodeSpace *cs = Qel_CodeSpaceEntry(other);
      bool named = std::find(numbers.begin(), numbers.end(), other) != numbers.end();
      if (!cs || !cs->name || named || !(cs->deps & (CSDeps(1) << (number - 1))))
        continue;
      if (starting)
        return kFailure;
      Qel_RuntimeError("Can't unload CodeSpace '%s';\n%s '%s' depends on it", Qel_CodeSpaceName(number),
                       cs->kind == kQelCodeSpaceWorkspace ? "workspace" : "library", cs->name);
    }
  }
  // Each library's symbols, roots and module go, and its registration.
  bool ok = true;
  for (int16_t number : numbers) {
    CodeSpace *cs = Qel_CodeSpaceEntry(number);
    if (cs->kind != kQelCodeSpaceLibrary)
      continue; // a workspace needs no unloading
    forgetPendingPhases(gQel_Phase0, number);
    forgetPendingPhases(gQel_Phase1, number);
    forgetPendingPhases(gQel_Phase2, number);
    if (Qel_UnloadFailedLibrary(number))
      --gQel_DLLCount;
    else
      ok = false;
  }
  // A workspace's symbols go with it, and its registration.
  int16_t workspaces[kQelCodeSpaceCount + 1] = {};
  bool anyWorkspace = false;
  for (int16_t number : numbers) {
    CodeSpace *cs = Qel_CodeSpaceEntry(number);
    if (ok && cs->name && cs->kind == kQelCodeSpaceWorkspace) {
      workspaces[number] = 1;
      anyWorkspace = true;
    }
  }
  if (anyWorkspace)
    Qel_DeleteCodeSpaceContext(workspaces, 1, 0);
  Qel_OutermostCollect();
  return ok ? kSuccess : kFailure;
}
