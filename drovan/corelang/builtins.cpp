// Registration of the core's built-in vocabulary. The order of every entry is
// part of the interface signature that compiled libraries are built
// against, so entries are added in the documented order only.
#include "corelang/builtins.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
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
#include "corelang/upper.h"
#include "corelang/workspace.h"
#include "drovan/registration.h"
#include "lowmem/lowregion.h"

namespace {

using namespace dvreg;

// Documentation group of the builtin functions.
constexpr int16_t kDocBuiltins = 3;

// These type codes are compile-time constants, so the registration tables can use them without
// looking up a symbol first. The array types are built from their element type by arrayOf.
constexpr Type kProc{kQelTypeProc};
constexpr Type kObject{kQelTypeObject};
constexpr Type kException{kQelTypeException};
constexpr Type kDictionary{kQelIDDictionary};
constexpr Type kDataSym{kQelDataSymID};
// libraryNames compares an argument's type code with this word to accept a one-dimensional string
// array, so it serves as a runtime test as well as a table entry.
constexpr Type kStringArray = arrayOf(kString);
constexpr Type kLongArray = arrayOf(kLong);
constexpr Type kCharArray = arrayOf(kChar);
constexpr Type kDoubleArray = arrayOf(kDouble);

// The default character set is a space and a tab. The newline is not in it, unlike the separators
// of cPrettyPrint, which list their own set. A Default pairs a type code with the value written as
// text.
constexpr Default kBlanks{kQelTypeString, " \t"};

// ---- Script globals ---------------------------------------------------------------

constexpr int16_t kReadOnly = kQelRegGlobalReadOnly;
// Read-only, and visible inside procedures too.
constexpr int16_t kProcReadOnly = kQelRegGlobalReadOnly | kQelRegGlobalProcVisible;

// Each entry ties a script name to the address of a C++ variable, so scripts and the core share
// one storage and nothing is copied between them. The addresses are taken when the table is built:
// gQel must already point at the struct that stays in use. The last three variables live outside
// that struct and are registered without an expression text. Type and address are given side by
// side, so a change to a field's C++ type calls for a look at its entry here.
void createGlobals() {
  qelGlobals *q = gQel;
  const cQelTypeReg table[] = {
      global(kLong, "cTraceAll", &q->TraceAll, "gQel->TraceAll"),
      global(kLong, "cTraceNone", &q->TraceNone, "gQel->TraceNone"),
      global(kLong, "cShowConsole", &q->ShowConsole, "gQel->ShowConsole"),
      global(kShort, "cTracePrinter", &q->TracePrinterCalls, "gQel->TracePrinterCalls"),
      global(kShort, "cTraceOracle", &q->TraceOracleCalls, "gQel->TraceOracleCalls"),
      global(kShort, "cMemParanoia", &q->MemParanoia, "gQel->MemParanoia"),
      global(kShort, "cMemCollectPreCheck", &q->MemCollectPreCheck, "gQel->MemCollectPreCheck"),
      global(kShort, "cMemCollectPostCheck", &q->MemCollectPostCheck, "gQel->MemCollectPostCheck"),
      global(kShort, "cMemCollectMessages", &q->MemCollectMessages, "gQel->MemCollectMessages"),
      global(kShort, "cMemSoloAllocMessages", &q->MemSoloAllocMessages, "gQel->MemSoloAllocMessages"),
      global(kShort, "cLoggingOutput", &q->LogConsoleOutput, "gQel->LogConsoleOutput", kReadOnly),
      global(kShort, "cConditionResult", &q->ConditionResult, "gQel->ConditionResult"),
      global(kShort, "cProfilerOn", &q->ProfilerOn, "gQel->ProfilerOn"),
      global(kDictionary, "cUserPreferences", &q->Preferences, "gQel->Preferences", kReadOnly),
      global(kShort, "cUseDefaultMessage", &q->UseDefaultMessage, "gQel->UseDefaultMessage"),
      global(kLong, "cNargs", &q->Nargs, "gQel->Nargs", kProcReadOnly),
      global(kStringArray, "cArguments", &q->UserArguments, "gQel->UserArguments", kProcReadOnly),
      global(kLong, "cUserCLSIDOffset", &q->UserCLSIDOffset, "gQel->UserCLSIDOffset"),
      global(kLong, "cProductVersionNumber", &q->ProductVersionNumber, "gQel->ProductVersionNumber",
             kReadOnly),
      global(kLong, "cwCopyToClipboardUnsafe", &q->CopyToClipboardUnsafe, "gQel->CopyToClipboardUnsafe"),
      global(kLong, "cTracingCalls", &q->TraceCalls, "gQel->TraceCalls", kReadOnly),
      global(kShort, "cTracingEvents", &q->TraceEvents, "gQel->TraceEvents", kReadOnly),
      global(kShort, "cMemNoCollect", &gQel_MemNoCollect),
      global(kShort, "cMemNoClobber", &gQel_MemNoClobber),
      global(kLong, "cShowLogo", &gQel_Logo),
      end(),
  };
  // Qel_TypeReg receives only a pointer and no count, so the end() entry is what stops it. A table
  // without it would be read past its last element.
  Qel_TypeReg(table);
}

// ---- Builtin functions --------------------------------------------------------------

void createStringFunctions() {
  // Position carries the meaning here: an externalName or parm entry names no function and belongs
  // to the function entry before it. An entry put in the wrong place would describe the
  // neighbouring function. Parameters must stand in the order of the C++ signature. A varargs
  // function lists just its fixed leading parameters, so sprintf has one and cArrayCat none. Where
  // strext is called without nchars, it gets 1000000, in effect the rest of the string from pos
  // for strings shorter than that.
  const cQelTypeReg table[] = {
      docGroup(kDocBuiltins),
      function(kLong, "strlen", entry(&Qel_StringLength), "Return the length in characters of a string"),
      externalName("Qel_StringLength"),
      parm(kString, "str"),
      function(kString, "repeatchar", entry(&Qel_RepeatChar),
               "Return a string containing a number of repetitions of a character"),
      externalName("Qel_RepeatChar"),
      parm(kShort, "charToRepeat"),
      parm(kLong, "nTimes"),
      varargs(function(kString, "sprintf", entry(&Qel_sprintf),
                       "Return a string made by filling in variable portions of a template")),
      externalName("Qel_sprintf"),
      parm(kString, "formatStr"),
      function(kLong, "strfind", entry(&Qel_StringFind),
               "Return first position in s1 of any of the characters in s2 (-1 if not found)"),
      externalName("Qel_StringFind"),
      parm(kString, "s1"),
      parm(kString, "s2"),
      function(kLong, "strrfind", entry(&Qel_StringFindRight),
               "Return rightmost occurrence in s1 of any of the characters in s2 (-1 if not found)"),
      externalName("Qel_StringFindRight"),
      parm(kString, "s1"),
      parm(kString, "s2"),
      function(kLong, "strcmp", entry(&Qel_CompareStrings),
               "Compare s1 to s2; return 1 if s1 > s2, 0 if equal, -1 if s1 < s2"),
      externalName("Qel_CompareStrings"),
      parm(kString, "s1"),
      parm(kString, "s2"),
      parm(kBoolean, "ignoreCase", kBooleanFalse),
      function(
          kLong, "strncmp", entry(&Qel_StringNCompare),
          "Compare the first nchars characters of s1 to s2; return 1 if s1 > s2, 0 if equal, -1 if s1 < s2"),
      externalName("Qel_StringNCompare"),
      parm(kString, "s1"),
      parm(kString, "s2"),
      parm(kLong, "nchars"),
      parm(kBoolean, "ignoreCase", kBooleanFalse),
      function(kString, "strcpy", entry(&Qel_ExternalStringCopy), "Return a copy of str"),
      externalName("Qel_ExternalStringCopy"),
      parm(kString, "str"),
      function(kString, "strncpy", entry(&Qel_ExternalStringNCopy),
               "Return a copy of the first nchars characters of str"),
      externalName("Qel_ExternalStringNCopy"),
      parm(kString, "str"),
      parm(kLong, "nchars"),
      function(kString, "strext", entry(&Qel_StringExt),
               "Return nchars character-long substring of str starting at pos"),
      externalName("Qel_StringExt"),
      parm(kString, "str"),
      parm(kLong, "pos"),
      parm(kLong, "nchars", longDefault<1000000>()),
      function(kLong, "strloc", entry(&Qel_StringLoc),
               "Return position of the first occurrence of searchstr in str, starting at pos"),
      externalName("Qel_StringLoc"),
      parm(kString, "str"),
      parm(kString, "searchstr"),
      parm(kLong, "pos", kLongZero),
      parm(kBoolean, "ignoreCase", kBooleanFalse),
      function(kLong, "strrloc", entry(&Qel_StringLocRight),
               "Return position of the first occurrence of searchstr in str, starting at right"),
      externalName("Qel_StringLocRight"),
      parm(kString, "str"),
      parm(kString, "searchstr"),
      parm(kBoolean, "ignoreCase", kBooleanFalse),
      varargs(function(kVoid, "printf", entry(&Qel_Printf),
                       "Output a string made by filling in variable portions of a template")),
      externalName("Qel_Printf"),
      parm(kString, "formatStr"),
      varargs(function(kString, "cArrayCat", entry(&Qel_ArrayCat),
                       "Concatenate multiple arguments into a string")),
      externalName("Qel_ArrayCat"),
      varargs(function(kString, "cArrayCatSep", entry(&Qel_ArrayCatSep),
                       "Concatenate multiple arguments and insert separators into a string")),
      externalName("Qel_ArrayCatSep"),
      parm(kString, "separator"),
      function(kString, "cToUpper", entry(&Qel_ToUpper), "Return a copy of str converted to upper case"),
      externalName("Qel_ToUpper"),
      parm(kString, "str"),
      function(kString, "cToLower", entry(&Qel_ToLower), "Return a copy of str converted to lower case"),
      externalName("Qel_ToLower"),
      parm(kString, "str"),
      function(kString, "cTrimString", entry(&Qel_TrimString),
               "Trim whitespace from beginning and/or end of a string"),
      externalName("Qel_TrimString"),
      parm(kString, "str"),
      parm(kString, "whitespace", kBlanks),
      parm(kBoolean, "trimStart", kBooleanTrue),
      parm(kBoolean, "trimEnd", kBooleanTrue),
      function(kString, "cInitCap", entry(&Qel_cInitCap),
               "Capitalize the first letter of the first word or all words in a string"),
      externalName("Qel_cInitCap"),
      parm(kString, "str"),
      parm(kBoolean, "firstOnly", kBooleanTrue),
      parm(kString, "whitespace", kBlanks),
      function(kString, "cReplaceString", entry(&Qel_ReplaceString),
               "Replace all occurences of matched sub-string"),
      externalName("Qel_ReplaceString"),
      parm(kString, "str"),
      parm(kString, "match"),
      parm(kString, "replace"),
      parm(kBoolean, "ignoreCase", kBooleanFalse),
      function(kString, "cPrettyPrint", entry(&Qel_PrettyPrint),
               "Return a string with all lines less than the specified width"),
      externalName("Qel_PrettyPrint"),
      parm(kString, "str"),
      parm(kLong, "width", longDefault<80>()),
      parm(kLong, "errorPos", longDefault<-1>()),
      parm(kString, "errorString", {kQelTypeString, "*"}),
      parm(kBoolean, "removeNewLines", kBooleanFalse),
      parm(kBoolean, "removeLeadingWhiteSpace", kBooleanFalse),
      parm(kString, "separators", {kQelTypeString, " \t,.-:;\n"}),
      function(kString, "cC2S", entry(&Qel_C2S), "Convert a single character to a one-character string"),
      externalName("Qel_C2S"),
      parm(kShort, "character"),
      function(kString, "cEscapeChars", entry(&Qel_EscapeChars),
               "Precede special characters in s1 with escape character"),
      externalName("Qel_EscapeChars"),
      parm(kString, "s1"),
      parm(kString, "special_chars"),
      parm(kShort, "escape_char"),
      end(),
  };
  Qel_TypeReg(table);
}

// These entries cover the running language itself: compiling, calling by name, creating objects
// and arrays, waiting, type queries and errors. cCompileProc yields a procedure, while
// cCompileString yields an exception object, so its caller learns the outcome from the returned
// value.
void createLanguageFunctions() {
  // Parameters declared kAny, such as typeName, take a value of whatever type the script passes,
  // and the C++ function has to examine it. Durations of cDelay and cWait count sixtieths of a
  // second, so 120 asks for two seconds. The default of cBeep shows the general form of a default:
  // the type code kQelTypeShort with the text "1".
  const cQelTypeReg table[] = {
      docGroup(kDocBuiltins),
      function(kLong, "cExecOSCommand", entry(&Qel_RunSystem), "Run an operating system command"),
      externalName("Qel_RunSystem"),
      parm(kString, "commandStr"),
      function(kStringArray, "cGetContext", entry(&Qel_GetRuntimeContext),
               "Return the current call stack context"),
      externalName("Qel_GetRuntimeContext"),
      parm(kBoolean, "verbose", kBooleanFalse),
      function(kLong, "cGetTime", entry(&Qel_GetTime), "Return the time in seconds"),
      externalName("Qel_GetTime"),
      function(kVoid, "cDebugger", entry(&Qel_BreakPoint), "Call the debugger, as if from a breakpoint"),
      externalName("Qel_BreakPoint"),
      function(kProc, "cCompileProc", entry(&Qel_CompileProc), "Compile an anonymous procedure"),
      externalName("Qel_CompileProc"),
      parm(kString, "sourceStr"),
      function(kException, "cCompileString", entry(&Qel_CompileString),
               "Call the compiler with the source set to a character string"),
      externalName("Qel_CompileString"),
      parm(kString, "sourceStr"),
      varargs(function(kObject, "cCreateObject", entry(&Qel_CreateRuntimeObject),
                       "Create an object of specified type")),
      externalName("Qel_CreateRuntimeObject"),
      parm(kAny, "typeName"),
      varargs(function(kAny, "cCallProcedure", entry(&Qel_CallProcByName), "Call a procedure by name")),
      externalName("Qel_CallProcByName"),
      parm(kString, "procName"),
      varargs(function(kAny, "cCreateArray", entry(&Qel_CreateRuntimeArray),
                       "Create an array of specified object types")),
      externalName("Qel_CreateRuntimeArray"),
      parm(kAny, "typeName"),
      function(kVoid, "cFlush", entry(&Qel_ConsoleFlush), "Flush buffered console output"),
      externalName("Qel_ConsoleFlush"),
      function(kVoid, "cDelay", entry(&Qel_EnvDelay),
               "Suspend execution for specified duration (60ths second)"),
      externalName("Qel_EnvDelay"),
      parm(kLong, "duration"),
      function(kVoid, "cWait", entry(&Qel_EnvWait),
               "Wait for termination of asynchronous drawing specified duration (60ths second)"),
      externalName("Qel_EnvWait"),
      parm(kLong, "duration"),
      function(kBoolean, "cIsInteger", entry(&Qel_IsInteger),
               "Determine if string represents an integer constant"),
      externalName("Qel_IsInteger"),
      parm(kString, "str"),
      function(kBoolean, "cIsDouble", entry(&Qel_IsDouble),
               "Determine if string represents a double constant"),
      externalName("Qel_IsDouble"),
      parm(kString, "str"),
      function(kString, "cFullPrecision", entry(&Qel_bestPrec),
               "Return full precision representatoin of a double"),
      externalName("Qel_bestPrec"),
      parm(kDouble, "x"),
      function(kDataSym, "cGetMetaData", entry(&Qel_GetMetaData), "Get the ciDataSym for a data value"),
      externalName("Qel_GetMetaData"),
      parm(kAny, "expression"),
      function(kVoid, "cBeep", entry(&Qel_Beep), "Ring bell"),
      externalName("Qel_Beep"),
      parm(kShort, "duration", {kQelTypeShort, "1"}),
      function(kBoolean, "cIsKindOf", entry(&Qel_IsKindOf),
               "Test if a type belongs to a subclass of a second type"),
      externalName("Qel_IsKindOf"),
      parm(kClassType, "structType"),
      parm(kClassType, "possibleAncestorType"),
      function(kString, "cTypeName", entry(&Qel_TypeName),
               "Return a string containing the name of a type specified by a type id"),
      externalName("Qel_TypeName"),
      parm(kClassType, "structType"),
      function(kVoid, "cCheck", entry(&Qel_CheckIt), "Utility function to check values in test programs"),
      externalName("Qel_CheckIt"),
      parm(kString, "routineName"),
      parm(kLong, "testNumber"),
      parm(kLong, "testValue"),
      function(kVoid, "cProcDump", entry(&Qel_PrintUserProc),
               "Utility function to output procedure compiled code"),
      externalName("Qel_PrintUserProc"),
      parm(kString, "procname"),
      varargs(
          function(kVoid, "cError", entry(&Qel_UserError), "Signal an error from a user language procedure")),
      externalName("Qel_UserError"),
      parm(kString, "message"),
      function(kVoid, "cAssert", entry(&Qel_UserAssert), "Error procedure called from assert macro"),
      externalName("Qel_UserAssert"),
      parm(kString, "filename"),
      parm(kShort, "linenumber"),
      function(kVoid, "exit", entry(&Qel_UserExit), "Exit from application to operating system"),
      externalName("Qel_UserExit"),
      parm(kLong, "statcode", kLongZero),
      function(kString, "getenv", entry(&Qel_Getenv), "Get value of an environment variable"),
      externalName("Qel_Getenv"),
      parm(kString, "varname"),
      end(),
  };
  Qel_TypeReg(table);
}

// The cMem entries for statistics and checks lead to the thin wrappers further down, which forward
// to the memory system. cMemProtected takes its address as a long, which works because collected
// objects live below 4 GiB and so have 32-bit addresses.
void createMemoryFunctions() {
  // The array parameters default to a typed nil, so a script may leave them out. The C++ side then
  // receives a nil array and the wrappers pass it on as it is.
  const cQelTypeReg table[] = {
      docGroup(kDocBuiltins),
      function(kVoid, "cCollect", entry(&Qel_DoCollect), "Perform an immediate garbage collection"),
      externalName("Qel_DoCollect"),
      function(kVoid, "cMemTypeInfo", entry(&Qel_cMemTypeInfo), "Print garbage collector type info"),
      externalName("Qel_cMemTypeInfo"),
      parm(kLongArray, "countArr", kNilOfType),
      parm(kLongArray, "sizeArr", kNilOfType),
      function(kVoid, "cMemZeroStats", entry(&Qel_cMemZeroStats), "Zero memory usage statistics"),
      externalName("Qel_cMemZeroStats"),
      function(kVoid, "cMemPrintStats", entry(&Qel_cMemPrintStats), "Print out memory usage statistics"),
      externalName("Qel_cMemPrintStats"),
      function(kVoid, "cMemSelfCheck", entry(&Qel_cMemSelfCheck),
               "Perform an internal check of the memory system"),
      externalName("Qel_cMemSelfCheck"),
      function(kLong, "cMemNumCollect", entry(&Qel_cMemNumCollect),
               "Return the total number of garbage-collections"),
      externalName("Qel_cMemNumCollect"),
      function(kLong, "cMemProtected", entry(&Qel_cMemProtected),
               "Return whether the argument is protected from garbage collection"),
      externalName("Qel_cMemProtected"),
      parm(kLong, "ptr"),
      function(kDoubleArray, "cMemAllocated", entry(&Qel_cMemAllocated),
               "Return memory allocation statistics"),
      externalName("Qel_cMemAllocated"),
      parm(kDoubleArray, "memArr", kNilOfType),
      end(),
  };
  Qel_TypeReg(table);
}

// Besides preferences, this table registers workspace loading and saving, the profiler, message
// files and the console log. Their place between the memory and the library functions is fixed by
// Qel_CreateCppEntries.
void createPreferenceFunctions() {
  // The defaults decide what a short call does: cLoadWorkspace with a file name alone is not
  // silent and has do_init on, cProfilePrintStats sorts, and cStartLog without arguments uses
  // console.log and leaves closeIfOpen off. Changing one of them changes scripts that rely on the
  // short form.
  const cQelTypeReg table[] = {
      docGroup(kDocBuiltins),
      function(kBoolean, "cLoadWorkspace", entry(&Qel_UserLoadWorkspace), "Load the workspace from a file"),
      externalName("Qel_UserLoadWorkspace"),
      parm(kString, "infileName"),
      parm(kBoolean, "silent", kBooleanFalse),
      parm(kBoolean, "do_init", kBooleanTrue),
      function(kBoolean, "cSaveWorkspace", entry(&Qel_UserSaveWorkspace), "Save current workspace in a file"),
      externalName("Qel_UserSaveWorkspace"),
      parm(kString, "outfileName"),
      parm(kBoolean, "silent", kBooleanFalse),
      function(kVoid, "cInitWorkspace", entry(&Qel_UserInitWorkspace), "Reinitialize the workspace"),
      externalName("Qel_UserInitWorkspace"),
      parm(kBoolean, "silent", kBooleanFalse),
      function(kString, "cPrefsDir", entry(&Qel_PrefsDir), "Return location of preference file"),
      externalName("Qel_PrefsDir"),
      function(kVoid, "cSavePrefs", entry(&Qel_SavePreferences), "Save user preferences to disk"),
      externalName("Qel_SavePreferences"),
      function(kVoid, "cSetPref", entry(&Qel_SetPreference), "Specify a user preference setting"),
      externalName("Qel_SetPreference"),
      parm(kString, "preferenceName"),
      parm(kAny, "preferenceValue"),
      function(kAny, "cGetPref", entry(&Qel_GetUserPreference), "Retrieve a user preference setting"),
      externalName("Qel_GetUserPreference"),
      parm(kString, "preferenceName"),
      function(kVoid, "cDeletePref", entry(&Qel_DeletePreference),
               "Remove an entry from the preferences dictionary"),
      externalName("Qel_DeletePreference"),
      parm(kString, "preferenceName"),
      function(kVoid, "cProfile", entry(&Qel_Profile), "Start or stop profiling"),
      externalName("Qel_Profile"),
      parm(kBoolean, "start_profiling"),
      function(kVoid, "cProfileClearStats", entry(&Qel_ProfileClearStats), "Clear the previous stats"),
      externalName("Qel_ProfileClearStats"),
      function(kVoid, "cProfilePrintStats", entry(&Qel_ProfilePrintStats),
               "Print the stats collected so far"),
      externalName("Qel_ProfilePrintStats"),
      parm(kBoolean, "do_sorted", kBooleanTrue),
      function(kString, "cUserGetMessage", entry(&Qel_UserGetMessage), "Get string from a message file"),
      externalName("Qel_UserGetMessage"),
      parm(kShort, "msgset"),
      parm(kShort, "msgno"),
      parm(kString, "defmsg", kEmptyString),
      function(kVoid, "cStartLog", entry(&Qel_StartConsoleLog), "Send console output to log file"),
      externalName("Qel_StartConsoleLog"),
      parm(kString, "filename", {kQelTypeString, "console.log"}),
      parm(kBoolean, "closeIfOpen", kBooleanFalse),
      function(kVoid, "cEndLog", entry(&Qel_EndConsoleLog), "Stop logging console output"),
      externalName("Qel_EndConsoleLog"),
      end(),
  };
  Qel_TypeReg(table);
}

// Up to cGetFilenames; the self-test entries follow it.
void createLibraryFunctions() {
  // cLoadLibrary and cUnloadCodeSpaces have no fixed parameters, so all their arguments arrive
  // packed in the single cQelArray that Qel_LoadLibraries and Qel_UnloadLibraries take.
  // cListCodeSpaces returns the names and takes an optional Boolean array for the second result,
  // nil when the caller does not want it.
  const cQelTypeReg table[] = {
      docGroup(kDocBuiltins),
      varargs(
          function(kReturnStatus, "cLoadLibrary", entry(&Qel_LoadLibraries), "Load named dynamic libraries")),
      externalName("Qel_LoadLibraries"),
      varargs(function(kReturnStatus, "cUnloadCodeSpaces", entry(&Qel_UnloadLibraries),
                       "Unload named libraries and workspaces")),
      externalName("Qel_UnloadLibraries"),
      function(kStringArray, "cListCodeSpaces", entry(&Qel_ListCodeSpaces),
               "Return code space names and types"),
      externalName("Qel_ListCodeSpaces"),
      parm(arrayOf(kBoolean), "ret_types", kNilOfType),
      function(kVoid, "cSetWorkingDirectory", entry(&Qel_SetWorkingDirectory),
               "Set current directory for file operations"),
      externalName("Qel_SetWorkingDirectory"),
      parm(kString, "pathname"),
      function(kString, "cGetWorkingDirectory", entry(&Qel_GetWorkingDirectory),
               "Retrieve current directory for file operations"),
      externalName("Qel_GetWorkingDirectory"),
      function(kStringArray, "cGetFilenames", entry(&Qel_GetFilenames),
               "Get names of files in the current working directory"),
      externalName("Qel_GetFilenames"),
      parm(kBoolean, "normal_names", kBooleanTrue),
      parm(kBoolean, "dir_names", kBooleanFalse),
      end(),
  };
  Qel_TypeReg(table);
}

// The windowing toolkit answers whether a program runs.
std::int32_t findCmd(const char *name, std::int32_t matchCase, std::int32_t exactMatch) {
  // The call goes through the object that Qel_Upper returns, which keeps the core free of a direct
  // dependency on the toolkit. This function has internal linkage; the name Qel_FindCmd exists in
  // the table as text.
  return Qel_Upper().findCmd(name, matchCase, exactMatch);
}

// These entries form a table of their own because the self-test entries have to come between them
// and the library functions. Merging the two tables would move every entry registered here.
void createSystemFunctions() {
  // inGroup gives the two interface queries a documentation group of their own, 17 and 18, in
  // place of the one set by docGroup at the top. addFlags works like parm and applies to the entry
  // before it, which here marks cLongToObject as deprecated.
  const cQelTypeReg table[] = {
      docGroup(kDocBuiltins),
      function(kLong, "cFindCmd", entry(&findCmd), "Check whether the command is running"),
      externalName("Qel_FindCmd"),
      parm(kString, "cmdname"),
      parm(kBoolean, "matchCase", kBooleanTrue),
      parm(kBoolean, "exactMatch", kBooleanTrue),
      inGroup(function(kBoolean, "cdOdbcInterfacePresent", entry(&Qel_OdbcInterfacePresent),
                       "Return whether Odbc interface is available"),
              17),
      externalName("Qel_OdbcInterfacePresent"),
      inGroup(function(kBoolean, "cIpcInterfacePresent", entry(&Qel_IpcInterfacePresent),
                       "Return whether Ipc interface is available"),
              18),
      externalName("Qel_IpcInterfacePresent"),
      function(kString, "cVersion", entry(&Qel_Version), "Return Drovan version information"),
      externalName("Qel_Version"),
      function(kCharArray, "cDrovandoubleToIBMdouble", entry(&Qel_ToIBMdouble),
               "Return an 8-byte array representing the given double in IBM370 format"),
      externalName("Qel_ToIBMdouble"),
      parm(kDouble, "value"),
      function(kObject, "cLongToObject", entry(&Qel_LongToObject), "Cast a long to an object"),
      addFlags(kDeprecated),
      parm(kLong, "ptr"),
      function(kLong, "getpid", entry(&Qel_GetPid), "Return process ID"),
      externalName("Qel_GetPid"),
      function(kBoolean, "cTraceEvents", entry(&Qel_LogEvents), "Start/stop tracing events"),
      externalName("Qel_LogEvents"),
      parm(kBoolean, "onoff"),
      function(kBoolean, "cTraceCalls", entry(&Qel_TraceCalls), "Start/stop tracing calls"),
      externalName("Qel_TraceCalls"),
      parm(kBoolean, "onoff"),
      function(kVoid, "cPrintStack", entry(&qelrt::printStack), "Print stack trace to console"),
      externalName("Qel_PrintStack"),
      end(),
  };
  // The table is a local array, so registration has to finish with it during this call.
  Qel_TypeReg(table);
}

// ---- Native-call self-test entries ------------------------------------------------------
//
// One function for every pair of return type and parameter list, so that a
// program can check the bridge into native code: the results are fixed, and
// the void ones leave a value derived from their arguments in cTestRetval.

double gTestRetval = 0;

// The result depends on the return type R and on the digit of the parameter list. Digit 4, the
// list with a single char, gives 65 in each numeric type, the code of 'A'; other digits give 5000
// for integers and 53.2 for floating types. So short with digit 4 returns 65 and short with digit
// 1 returns 5000. For float the value is 53.2 rounded to single precision, which does not compare
// equal to the double 53.2.
template <typename R>
R testResult(int digit) {
  // char must be tested first, because it is an integral type too. In the second branch it would
  // be cast from 5000, which does not fit: the low byte is 136, not a readable character.
  if constexpr (std::is_same_v<R, char>)
    return 'A';
  else if constexpr (std::is_integral_v<R>)
    return static_cast<R>(digit == 4 ? 65 : 5000);
  else
    return static_cast<R>(digit == 4 ? 65.0 : 53.2);
}

// The parameters are unnamed and ignored; they exist so that each instantiation has a real native
// signature to be called through. A wrongly passed argument therefore does not show in the result
// of these functions, which check the return path. The void functions below are the ones that
// check the arguments.
template <typename R, int Digit, typename... P>
R testFunction(P...) {
  return testResult<R>(Digit);
}

// With no argument to derive a value from, this one stores a constant, which still proves that the
// call arrived. A program reads the result through the global cTestRetval, and the next void call
// overwrites it.
void testVoid0() { gTestRetval = 123.0; }
// Doubling the argument tells a value that was really passed from one merely left in place: 21
// gives 42.0.
void testVoid1(int16_t s) { gTestRetval = 2.0 * s; }
// The factor 2.0 makes this a double multiplication, so a large argument cannot overflow:
// 2000000000 gives 4000000000.0.
void testVoid2(int32_t l) { gTestRetval = 2.0 * l; }
void testVoid3(double d) { gTestRetval = 2.0 * d; }
// Whether plain char is signed differs between platforms. The cast fixes it, so the byte 0xFF
// gives -1.0 everywhere and not 255.0 on some.
void testVoid4(char c) { gTestRetval = static_cast<signed char>(c); }
void testVoid5(float f) { gTestRetval = 2.0 * static_cast<double>(f); }
// The mixed list puts integer and floating arguments in alternation, so an argument passed in the
// wrong place or width changes the sum. With 1, 2, 'A', 0.5 and 0.25 the result is 1 + 2 + 65 +
// 0.5 + 0.25 = 68.75. The first three are added as integers before the double joins, so their sum
// has to fit in 32 bits.
void testVoid6(int16_t s, int32_t l, char c, double d, float f) {
  gTestRetval = s + l + static_cast<signed char>(c) + d + static_cast<double>(f);
}
// This list has integers first and a double last. As above, s + l is an integer addition and must
// stay within 32 bits: 1, 2 and 0.5 give 3.5.
void testVoid7(int16_t s, int32_t l, double d) { gTestRetval = s + l + d; }

// One parameter of a self-test function as the script sees it. The name is a string literal in
// kTestParms, so the pointer stays valid for the whole run.
struct TestParm {
  Type type;
  const char *name;
};

// The parameter lists, by the digit that ends each function's name.
const std::vector<TestParm> kTestParms[8] = {
    {},
    {{kShort, "shortarg"}},
    {{kLong, "longarg"}},
    {{kDouble, "doublearg"}},
    {{kChar, "chararg"}},
    {{kFloat, "floatarg"}},
    {{kShort, "shortarg"},
     {kLong, "longarg"},
     {kChar, "chararg"},
     {kDouble, "doublearg"},
     {kFloat, "floatarg"}},
    {{kShort, "shortarg"}, {kLong, "longarg"}, {kDouble, "doublearg"}},
};

// Collects the eight instantiations for one return type, with the position in the vector equal to
// the digit. The C++ parameter types here must agree with the row of the same index in kTestParms.
// No compiler check ties the two together: entry erases the signature, and with a mismatch the
// bridge would pass arguments the function does not expect.
template <typename R>
std::vector<const void *> testFamily() {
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

// Registers six return types times eight parameter lists, 48 functions, in one table built at run
// time. Each function takes a function entry and a flags entry, plus its parameters: the eight
// lists hold 13 parameters in all. The table thus has 1 + 96 + 78 + 1 = 176 entries, counting the
// global in front and the end mark.
void Qel_CreateTestEntries() {
  // One return type with its eight functions. The loop below indexes functions with 0 to 7 without
  // a check, so each family must supply all eight, in digit order.
  struct Family {
    const char *name;
    Type type;
    std::vector<const void *> functions;
  };
  // The void family is listed by hand because its functions differ in what they compute, while the
  // others come from one template. The order of the families is the order of registration.
  const Family families[] = {
      {"void",
       kVoid,
       {entry(&testVoid0), entry(&testVoid1), entry(&testVoid2), entry(&testVoid3), entry(&testVoid4),
        entry(&testVoid5), entry(&testVoid6), entry(&testVoid7)}},
      {"char", kChar, testFamily<char>()},
      {"short", kShort, testFamily<int16_t>()},
      {"long", kLong, testFamily<int32_t>()},
      {"float", kFloat, testFamily<float>()},
      {"double", kDouble, testFamily<double>()},
  };
  // The names z_cpp_<type>f<digit> live until the table is registered.
  std::vector<std::string> names;
  // The global comes first, so that cTestRetval takes its place in the order before the functions
  // that write it.
  std::vector<cQelTypeReg> table = {global(kDouble, "cTestRetval", &gTestRetval)};
  // The table keeps pointers into these strings. Without the reservation, a growing vector would
  // move its strings, and short names stored inside the string object would leave the earlier
  // pointers dangling. The factor 8 must follow the number of parameter lists, or the reservation
  // becomes too small.
  names.reserve(std::size(families) * 8);
  // The outer loop goes by return type and the inner one by digit, so all eight void functions are
  // registered before the first char one. Swapping the loops would change the position of nearly
  // every entry.
  for (const Family &f : families) {
    for (std::size_t digit = 0; digit < 8; ++digit) {
      // For the family "short" and digit 3 this makes z_cpp_shortf3, which takes one double and
      // returns a short.
      names.push_back(std::string("z_cpp_") + f.name + "f" + std::to_string(digit));
      // names.back() is the string just added, and its buffer stays where it is thanks to the
      // reservation above. These entries have no description.
      table.push_back(function(f.type, names.back().c_str(), f.functions[digit]));
      table.push_back(addFlags(kDeprecated));
      // The row for digit 0 is empty, so the function gets no parm entries and takes no arguments.
      for (const TestParm &p : kTestParms[digit])
        table.push_back(parm(p.type, p.name));
    }
  }
  table.push_back(end());
  // Both vectors are destroyed on return. Qel_TypeReg must have taken over what it needs from the
  // entries and from the names before then.
  Qel_TypeReg(table.data());
}

// ---- Enumerations ---------------------------------------------------------------------

namespace {

// Finds an enumeration that has already been registered. A name that is unknown, or that belongs
// to another kind of symbol, fails the assertion; the kind has to be tested because the
// static_cast below it checks nothing.
cQelEnumSym *enumerationNamed(const char *name) {
  cQelSym *s = Qel_EnumSymLookup(name);
  QEL_ASSERT(s && s->typeID() == kQelEnumSymID, "builtins", __LINE__);
  return static_cast<cQelEnumSym *>(s);
}

// The symbol's type word is masked down to the id bits before it is narrowed to 16 bits, so other
// bits in dsym_type do not reach the stored id.
int16_t idOf(const char *enumeration) {
  return static_cast<int16_t>(enumerationNamed(enumeration)->dsym_type & kQelIDMask);
}

} // namespace

// Registers cClassType without a single enumerator and records its symbol and its id in globals.
// The enumeration is thus known by symbol and by id while it is still empty.
void Qel_CreateGlobalEnums() {
  const cQelEnumTypeReg table[] = {
      enumeration("cClassType", "Types of classes and simple datatypes", 2),
      enumEnd(),
  };
  Qel_EnumTypeReg(table);
  // Both lookups depend on the registration just above. Placed before it, they would fail the
  // assertion in enumerationNamed.
  gQel_TypeEnum = enumerationNamed("cClassType");
  gQel_ClassTypeID = idOf("cClassType");
}

// An enumerator entry belongs to the enumeration entry before it, in the same way as parameters
// follow their function. Several enumerations share the one table, and enumEnd closes it.
void Qel_DefineCoreEnums() {
  // In cReturnStatus failure is 0 and both kinds of success are nonzero, so a script can test a
  // status as a truth value. The constants kSuccess and kFailure used by the library loader repeat
  // the values 1 and 0 and have to stay in step with this table. The exception codes take their
  // values from the C++ enumerators, so the two sides cannot drift apart.
  const cQelEnumTypeReg table[] = {
      enumeration("cBoolean", "Boolean enumeration", kDocBuiltins),
      enumerator("FALSE", 0),
      enumerator("TRUE", 1),
      enumeration("cReturnStatus", "Return status code", kDocBuiltins),
      enumerator("cSuccess", 1),
      enumerator("cFailure", 0),
      enumerator("cAlmostSuccess", 2),
      enumeration("cMajExceptCode", "Major codes for exceptions", kDocBuiltins),
      enumerator("cMajExNone", cMajExNone),
      enumerator("cMajExCompile", cMajExCompile),
      enumerator("cMajExRuntime", cMajExRuntime),
      enumerator("cMajExInterrupt", cMajExInterrupt),
      enumerator("cMajExUser", cMajExUser),
      enumeration("cMinExceptCode", "Minor codes for exceptions", kDocBuiltins),
      enumerator("cMinExUndefined", cMinExUndefined),
      enumerator("cMinExCompile", cMinExCompile),
      enumerator("cMinExRuntime", cMinExRuntime),
      enumerator("cMinExInterrupt", cMinExInterrupt),
      enumerator("cMinExUser", cMinExUser),
      enumeration("cEditingStyle", "Editor keyboard bindings", kDocBuiltins),
      enumerator("cDefaultEditing", 0),
      enumerator("cEmacsEditing", 1),
      enumerator("cPenEditing", 2),
      enumerator("cPrivateEditing", 3),
      enumEnd(),
  };
  Qel_EnumTypeReg(table);
  // The ids are read back after registration because the symbols exist only from then on. Each
  // global is filled by name, so a renamed enumeration needs the same change here.
  gQel_BooleanID = idOf("cBoolean");
  gQel_ReturnStatusID = idOf("cReturnStatus");
  gQel_MajorExceptID = idOf("cMajExceptCode");
  gQel_MinorExceptID = idOf("cMinExceptCode");
}

// The math functions are described by the array gQel_MathEntries, and this loop translates each
// description into the entry form used by the tables above. A function added to that array is
// registered without a change here, at its position in the array.
void Qel_CreateCppMathEntries() {
  std::vector<cQelTypeReg> table = {docGroup(kDocBuiltins)};
  for (int i = 0; i < gQel_MathEntryCount; ++i) {
    const QelMathEntry &m = gQel_MathEntries[i];
    // Type is built from an unsigned 16-bit word, so the stored code is converted first and keeps
    // its low 16 bits unchanged.
    const Type result(static_cast<uint16_t>(m.resultType));
    // The cast drops the C++ signature of the function. From here on, the types in the entry
    // describe how to call it, so resultType and parameterTypes must agree with the real function.
    table.push_back(function(result, m.name, reinterpret_cast<const void *>(m.function), m.description));
    // A null external name means that the entry is left out altogether, and the function is known
    // by its script name alone.
    if (m.externalName)
      table.push_back(externalName(m.externalName));
    // Types and names are parallel arrays, both of which must hold at least parameterCount
    // elements. The parameters get no defaults, so a script has to supply each of them. A count of
    // 0 adds nothing.
    for (int p = 0; p < m.parameterCount; ++p)
      table.push_back(parm(static_cast<uint16_t>(m.parameterTypes[p]), m.parameterNames[p]));
  }
  table.push_back(end());
  Qel_TypeReg(table.data());
}

// The sequence of these calls fixes the position of every builtin, so a call moved up or down
// shifts all entries between its old and its new place. The self-test entries stand between the
// library and the system functions for this reason. The enumerations are not registered here but
// by Qel_CreateGlobalEnums and Qel_DefineCoreEnums.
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
// Either array is nil when the script leaves it out. The wrapper makes no test and hands both on.
void Qel_cMemTypeInfo(cQelArray *countArr, cQelArray *sizeArr) { Qel_MemTypeInfo(countArr, sizeArr); }
void Qel_cMemZeroStats() { Qel_MemCsZeroStats(); }
void Qel_cMemPrintStats() { Qel_MemCsPrintStats(); }
void Qel_cMemSelfCheck() { Qel_MemCsSelfCheck(); }
std::int32_t Qel_cMemNumCollect() { return Qel_MemCsNumCollect(); }
// The result is whatever the memory system returns, with memArr passed on even when it is nil, its
// registered default.
cQelArray *Qel_cMemAllocated(cQelArray *memArr) { return Qel_MemAllocated(memArr); }

void Qel_BreakPoint() {
  // The call does not stop by itself: it sets the lowest flag bit and returns. The other bits are
  // kept, so flags of 4 become 5, and a second call changes nothing. With no debugger in use the
  // call has no effect, and a program may leave it in place. The cast is needed because the OR is
  // computed as int.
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

// ---- cException ----

cQelException *exceptionInit(cQelObject *, int32_t major, int32_t minor, const char *text) {
  // The exception is created with the general runtime codes and no text, and SetCodes then puts in
  // the codes the script passed. The unnamed first argument is not used, since the new object
  // comes from Qel_NewForLanguage.
  auto *e = Qel_NewForLanguage<cQelException>(cMajExRuntime, cMinExRuntime, nullptr);
  e->SetCodes(major, minor);
  // The registered default of text is the empty string, so null and empty both count as no text
  // given. SetText is skipped then, and the exception keeps the state that the constructor gave it
  // for a null text.
  if (text && *text)
    e->SetText(text);
  return e;
}

// Sets the dispatch word to 1 before anything else, so that exception members are called through
// the virtual table in every case, unlike the members of trees and dictionaries, which also honour
// static binding. The result of receiver is the object the accessors call, and the method name is
// passed along to it.
cQelException *virtualCall(cQelException *e, const char *method) {
  gQel->VirtualDispatch = 1;
  return receiver(e, method);
}

// The string goes to receiver alone; the C++ call after it decides which method runs. The two have
// to be kept alike by hand in this and the following accessors.
char *exceptionContext(cQelException *e) { return virtualCall(e, "context")->context(); }
void exceptionContextSet(cQelException *e, const char *s) { virtualCall(e, "contextSet")->contextSet(s); }
// The code travels as a 32-bit integer here, while the registration declares it with the
// enumeration's type, so a script sees it as a cMajExceptCode.
int32_t exceptionMajor(cQelException *e) { return virtualCall(e, "majorCode")->majorCode(); }
void exceptionMajorSet(cQelException *e, int32_t v) { virtualCall(e, "majorCodeSet")->majorCodeSet(v); }
int32_t exceptionMinor(cQelException *e) { return virtualCall(e, "minorCode")->minorCode(); }
void exceptionMinorSet(cQelException *e, int32_t v) { virtualCall(e, "minorCodeSet")->minorCodeSet(v); }
char *exceptionText(cQelException *e) { return virtualCall(e, "text")->text(); }
void exceptionTextSet(cQelException *e, const char *s) { virtualCall(e, "textSet")->textSet(s); }
// User data is a value of any type and is returned by value, together with its type, so the script
// can tell what it holds.
Any exceptionUserData(cQelException *e) { return virtualCall(e, "userData")->userData(); }
void exceptionUserDataSet(cQelException *e, Any v) { virtualCall(e, "userDataSet")->userDataSet(v); }

// ---- ciDoubleList, ciAnyList ----

// A language "new" of a plain list makes a header; a subclass that brings
// fields of its own makes an element.
cQelDoubleList *doubleListInit(cQelObject *) {
  // The top of the new-data stack describes the language "new" now in progress, so this function
  // is meaningful only when called from one. A size of 0 means no added fields and gives a header
  // flag of 1; a subclass with, say, 8 bytes of fields gives 0. The size is read before
  // Qel_NewForLanguage is entered, so what that call does to the stack cannot affect the flag.
  const _constructor_data &top = gQel_NewDataStack[gQel_NewDataDepth];
  return Qel_NewForLanguage<cQelDoubleList>(static_cast<short>(top.size == 0 ? 1 : 0));
}

// Like the other initializers here, it leaves its object argument unnamed and returns the object
// that Qel_NewForLanguage makes. The argument has to stay in the signature, because the values
// from the script come after it.
cQelAnyList *anyListInit(cQelObject *, Any value) { return Qel_NewForLanguage<cQelAnyList>(value); }

// ---- cTree, cObjectTree, cTreeIterator ----

cQelTree *treeInit(cQelObject *) { return Qel_NewForLanguage<cQelTree>(); }

// The name and the value go straight to the constructor, with no check for a nil name at this
// level.
cQelObjectTree *objectTreeInit(cQelObject *, const char *name, Any value) {
  return Qel_NewForLanguage<cQelObjectTree>(name, value);
}

// DVREG_CALL is given the class as well as the object, because a statically bound call has to name
// the class whose operation is to run. The result is a tree node, which the script receives as a
// cObjectTree.
cQelObjectTree *objectTreeDelete(cQelObjectTree *t, const char *name) {
  return DVREG_CALL(cQelObjectTree, t, deleteEntry, name);
}
cQelObjectTree *objectTreeInsert(cQelObjectTree *t, const char *name, Any value, int32_t overwrite) {
  // receiver is called for its effect on the call and its result is not used; it must come before
  // the test of the binding, as in the other members.
  receiver(t, "insertEntry");
  // This is the dispatch protocol written out. The qualified name in the first branch bypasses the
  // virtual table. Without it, a language override that calls the inherited insertEntry would be
  // dispatched to itself again and never end.
  return Qel_StaticallyBound() ? t->cQelObjectTree::insertEntry(name, value, overwrite)
                               : t->insertEntry(name, value, overwrite);
}
Any objectTreeLookup(cQelObjectTree *t, const char *name) {
  return DVREG_CALL(cQelObjectTree, t, lookup, name);
}
char *objectTreeName(cQelObjectTree *t) { return DVREG_CALL(cQelObjectTree, t, name); }
Any objectTreeValue(cQelObjectTree *t) { return DVREG_CALL(cQelObjectTree, t, value); }

// The iterator is made for the tree it is given. Although the parameter is a plain cTree, an
// object tree is accepted wherever it derives from that class.
cQelTreeIterator *treeIteratorInit(cQelObject *, cQelTree *tree) {
  return Qel_NewForLanguage<cQelTreeIterator>(tree);
}
// Returns the next node as a cTree, so a script that walks an object tree gets the general type
// from this method.
cQelTree *treeIteratorNext(cQelTreeIterator *i) { return DVREG_CALL(cQelTreeIterator, i, next); }

// ---- cDictionary, cDictionaryElement ----

cQelDictionary *dictionaryInit(cQelObject *, int32_t caseSensitive) {
  // The script's flag and the constructor's have opposite senses, hence the inversion:
  // caseSensitive 1, the default, becomes 0, and 0 becomes 1. Any nonzero value counts as
  // case-sensitive.
  return Qel_NewForLanguage<cQelDictionary>(static_cast<short>(caseSensitive == 0 ? 1 : 0));
}

using Dict = cQelDictionary;
// Yes-or-no answers are returned as 32-bit integers and declared as cBoolean in the registration.
int32_t dictCaseSensitive(Dict *d) { return DVREG_CALL(Dict, d, caseSensitive); }
int32_t dictEntryExists(Dict *d, const char *name) { return DVREG_CALL(Dict, d, entryExists, name); }
// The iterator is optional for scripts and arrives as nil when omitted; this wrapper and dictNext
// pass it on without a test.
cQelDictionaryElement *dictFirst(Dict *d, cQelTreeIterator *i) { return DVREG_CALL(Dict, d, first, i); }
void dictInsert(Dict *d, const char *name, Any value) { DVREG_CALL(Dict, d, insert, name, value); }
// Differs from insert when the name is already present: insert replaces the value, insertNew is
// documented to leave the dictionary as it is. Neither reports which case occurred.
void dictInsertNew(Dict *d, const char *name, Any value) { DVREG_CALL(Dict, d, insertNew, name, value); }
cQelTreeIterator *dictIter(Dict *d) { return DVREG_CALL(Dict, d, iter); }
Any dictLookup(Dict *d, const char *name) { return DVREG_CALL(Dict, d, lookup, name); }
cQelDictionaryElement *dictNext(Dict *d, cQelTreeIterator *i) { return DVREG_CALL(Dict, d, next, i); }
void dictRemove(Dict *d, const char *name) { DVREG_CALL(Dict, d, remove, name); }
int32_t dictSize(Dict *d) { return DVREG_CALL(Dict, d, size); }

// An element gives access to its name and value through these two calls, and its fields are
// registered as protected, so a script outside the class has to go through them.
char *elementName(cQelDictionaryElement *e) { return DVREG_CALL(cQelDictionaryElement, e, name); }
Any elementValue(cQelDictionaryElement *e) { return DVREG_CALL(cQelDictionaryElement, e, value); }

} // namespace

// Describes the members of cException to the language. The fields are read-only for scripts, so
// changes go through the Set methods and therefore through any override of them. The constructor's
// defaults refer by name to the two exception enumerations that Qel_DefineCoreEnums registers. A
// new exception without arguments has both runtime codes and no text.
void Qel_FinishExceptionSyms() {
  // Each offset is taken from the C++ class itself, so a reordered class stays correct here. The
  // type in each entry must still be kept in agreement with the member. The parameters of the
  // constructor leave out the object argument that exceptionInit takes first.
  const cQelTypeReg table[] = {
      beginClass("cException"),
      addFlags(16),
      readOnlyField(kMajorExcept, "myMajorCode", offsetOf(&cQelException::myMajorCode)),
      readOnlyField(kMinorExcept, "myMinorCode", offsetOf(&cQelException::myMinorCode)),
      readOnlyField(kString, "myText", offsetOf(&cQelException::myText)),
      readOnlyField(kString, "myContext", offsetOf(&cQelException::myContext)),
      readOnlyField(kAny, "myUserData", offsetOf(&cQelException::myUserData)),
      constructor("cException", entry(&exceptionInit), "Create and initialize an exception"),
      parm(kMajorExcept, "majorCode", enumDefault<cMajExRuntime>("cMajExceptCode")),
      parm(kMinorExcept, "minorCode", enumDefault<cMinExRuntime>("cMinExceptCode")),
      parm(kString, "text", kEmptyString),
      method(kString, "context", entry(&exceptionContext), "Get exception context"),
      method(kVoid, "contextSet", entry(&exceptionContextSet), "Set exception context"),
      parm(kString, "contextDescription"),
      method(kMajorExcept, "majorCode", entry(&exceptionMajor), "Get exception major code"),
      method(kVoid, "majorCodeSet", entry(&exceptionMajorSet), "Set major exception code"),
      parm(kMajorExcept, "majorCode"),
      method(kMinorExcept, "minorCode", entry(&exceptionMinor), "Get exception minor code"),
      method(kVoid, "minorCodeSet", entry(&exceptionMinorSet), "Set minor exception code"),
      parm(kMinorExcept, "minorCode"),
      method(kString, "text", entry(&exceptionText), "Get exception text"),
      method(kVoid, "textSet", entry(&exceptionTextSet), "Set exception text"),
      parm(kString, "textDescription"),
      method(kAny, "userData", entry(&exceptionUserData), "Get userdata"),
      method(kVoid, "userDataSet", entry(&exceptionUserDataSet), "Set userdata"),
      parm(kAny, "userdata"),
      end(),
  };
  Qel_TypeReg(table);
}

// The methods lead directly to the Qel_DoubleList functions, without wrappers in this namespace.
// The constructor declares no parameters: doubleListInit decides between header and element from
// the size of the object being created.
void Qel_FinishDoubleListSyms() {
  // The class refers to itself in its links, parameters and results, so its type is made once from
  // the class id.
  const Type list{kQelIDDoubleList};
  const cQelTypeReg table[] = {
      beginClass("ciDoubleList"),
      readOnlyField(kShort, "myIsHeader", offsetOf(&cQelDoubleList::dl_isHeader)),
      readOnlyField(list, "myPrevious", offsetOf(&cQelDoubleList::dl_previous)),
      readOnlyField(list, "myNext", offsetOf(&cQelDoubleList::dl_next)),
      constructor("ciDoubleList", entry(&doubleListInit), "Initialize doubly-linked-list"),
      method(kVoid, "insertAfter", entry(&Qel_DoubleList_insertAfter),
             "Insert argument after current (this) member of doubly-linked-list"),
      parm(list, "afterItem"),
      method(kVoid, "insertBefore", entry(&Qel_DoubleList_insertBefore),
             "Insert argument before current (this) member of doubly-linked-list"),
      parm(list, "beforeItem"),
      method(kBoolean, "isHeader", entry(&Qel_DoubleList_isHeader), "Return whether entry is head of list"),
      method(list, "next", entry(&Qel_DoubleList_next), "Return next member of doubly-linked-list"),
      method(list, "previous", entry(&Qel_DoubleList_previous),
             "Return previous member of doubly-linked-list"),
      method(list, "unlink", entry(&Qel_DoubleList_unlink), "Remove current member of doubly-linked-list"),
      end(),
  };
  Qel_TypeReg(table);
}

// myValue is registered as a plain field, so a script may assign to it directly, where the list
// links and tree links are read-only. The externalName that follows applies to the field and gives
// its C++ member name.
void Qel_FinishAnyListSyms() {
  const cQelTypeReg table[] = {
      beginClass("ciAnyList"),
      field(kAny, "myValue", offsetOf(&cQelAnyList::al_value)),
      externalName("al_value"),
      constructor("ciAnyList", entry(&anyListInit), "Initialize AnyList with value"),
      parm(kAny, "anyvalue"),
      method(kAny, "value", entry(&Qel_AnyList_value), "Get value from AnyList item"),
      end(),
  };
  Qel_TypeReg(table);
}

// The three links can be read but not set by scripts, which keeps a script from breaking the
// structure of a tree. A plain node has no registered methods besides its constructor.
void Qel_FinishTreeSyms() {
  const Type tree{kQelIDTree};
  const cQelTypeReg table[] = {
      beginClass("cTree"),
      readOnlyField(tree, "myLeft", offsetOf(&cQelTree::t_left)),
      readOnlyField(tree, "myRight", offsetOf(&cQelTree::t_right)),
      readOnlyField(tree, "myUp", offsetOf(&cQelTree::t_up)),
      constructor("cTree", entry(&treeInit), "Create and initialize a Tree node"),
      end(),
  };
  Qel_TypeReg(table);
}

// Name and value are read-only fields with methods of the same meaning beside them. The methods
// can be overridden in a language subclass, whereas reading a field goes to the stored member.
void Qel_FinishObjectTreeSyms() {
  const Type objectTree{kQelIDObjectTree};
  // overwrite defaults to TRUE, so inserting a name a second time replaces its value unless the
  // script asks otherwise. The flag reaches objectTreeInsert as an integer.
  const cQelTypeReg table[] = {
      beginClass("cObjectTree"),
      readOnlyField(kString, "myName", offsetOf(&cQelObjectTree::ot_name)),
      readOnlyField(kAny, "myValue", offsetOf(&cQelObjectTree::ot_value)),
      constructor("cObjectTree", entry(&objectTreeInit), "Create an ObjectTree node with a name and a value"),
      parm(kString, "name"),
      parm(kAny, "value"),
      method(objectTree, "deleteEntry", entry(&objectTreeDelete),
             "Delete a name and its corresponding value from an ObjectTree"),
      parm(kString, "name"),
      method(objectTree, "insertEntry", entry(&objectTreeInsert),
             "Insert a name:value pair into an ObjectTree"),
      parm(kString, "name"),
      parm(kAny, "value"),
      parm(kBoolean, "overwrite", kBooleanTrue),
      method(kAny, "lookup", entry(&objectTreeLookup), "Lookup a name in an ObjectTree, returning the value"),
      parm(kString, "name"),
      method(kString, "name", entry(&objectTreeName), "Get name from object tree element"),
      method(kAny, "value", entry(&objectTreeValue), "Get value from object tree element"),
      end(),
  };
  Qel_TypeReg(table);
}

// The script names differ from the C++ members they are bound to: myDirection reads ti_state and
// myTree reads ti_current. Someone searching for the script name in the class will not find it.
void Qel_FinishTreeIteratorSyms() {
  const cQelTypeReg table[] = {
      beginClass("cTreeIterator"),
      readOnlyField(kShort, "myDirection", offsetOf(&cQelTreeIterator::ti_state)),
      readOnlyField(kQelIDObjectTree, "myTree", offsetOf(&cQelTreeIterator::ti_current)),
      constructor("cTreeIterator", entry(&treeIteratorInit), "Create and initialize a Tree Iterator"),
      parm(kQelIDTree, "tree"),
      method(kQelIDTree, "next", entry(&treeIteratorNext), "Get next tree node"),
      end(),
  };
  Qel_TypeReg(table);
}

// The dictionary shows no fields, so scripts can reach its contents through methods alone. first
// and next return cDictionaryElement objects, as the registered type and the C++ wrappers agree,
// and the name and value are then read from the element.
void Qel_FinishDictionarySyms() {
  const Type element{kQelIDDictionaryElement}, iterator{kQelIDTreeIterator};
  // A missing iterator is a typed nil for both first and next. The methods insert and insertNew
  // return nothing, so a script that needs to know whether a name was there asks entryExists
  // beforehand.
  const cQelTypeReg table[] = {
      beginClass("cDictionary"),
      constructor("cDictionary", entry(&dictionaryInit), "Create an empty Dictionary"),
      parm(kBoolean, "caseSensitive", kBooleanTrue),
      method(kBoolean, "caseSensitive", entry(&dictCaseSensitive),
             "Return whether dictionary lookup is case-sensitive"),
      method(kBoolean, "entryExists", entry(&dictEntryExists), "Return whether a named entry exists"),
      parm(kString, "name"),
      method(element, "first", entry(&dictFirst),
             "Return first name and corresponding value (as ObjectTree)"),
      parm(iterator, "opt_iter", kNilOfType),
      method(kVoid, "insert", entry(&dictInsert),
             "Insert or replace name and corresponding value in Dictionary"),
      parm(kString, "name"),
      parm(kAny, "value"),
      method(kVoid, "insertNew", entry(&dictInsertNew),
             "If name not already in dictionary, insert name and corresponding value"),
      parm(kString, "name"),
      parm(kAny, "value"),
      method(iterator, "iter", entry(&dictIter), "Return a new iterator for this dictionary"),
      method(kAny, "lookup", entry(&dictLookup),
             "Return value in Dictionary corresponding to name, or unknown-type any if not found"),
      parm(kString, "name"),
      method(element, "next", entry(&dictNext), "Return next name and corresponding value (as ObjectTree)"),
      parm(iterator, "opt_iter", kNilOfType),
      method(kVoid, "remove", entry(&dictRemove), "Remove name and corresponding value from Dictionary"),
      parm(kString, "name"),
      method(kLong, "size", entry(&dictSize), "Return number of entries in Dictionary"),
      end(),
  };
  Qel_TypeReg(table);
}

// No constructor is registered for elements: a script obtains them from first and next of a
// dictionary. Both fields are protected, and the two methods are the public way to read them.
void Qel_FinishDictionaryElementSyms() {
  const cQelTypeReg table[] = {
      beginClass("cDictionaryElement"),
      protectedField(kString, "del_name", offsetOf(&cQelDictionaryElement::del_name)),
      protectedField(kAny, "del_value", offsetOf(&cQelDictionaryElement::del_value)),
      method(kString, "name", entry(&elementName), "Return name of dictionary element"),
      method(kAny, "value", entry(&elementValue), "Return value of dictionary element"),
      end(),
  };
  Qel_TypeReg(table);
}

// ---- Loading libraries ------------------------------------------------------------------

namespace {

// The same value as cSuccess in cReturnStatus, since the functions below are registered with that
// return type.
constexpr int32_t kSuccess = 1;

// A nil string has a null payload and becomes an empty string, so the callers can build a
// std::string from the result without a test. The pointer is borrowed from the value, and
// libraryNames copies the text at once.
const char *stringPayload(Any value) {
  const char *s = static_cast<const char *>(value.payloadPointer());
  return s ? s : "";
}

// The names of the arguments, as written, in argument and element order.
std::vector<std::string> libraryNames(cQelArray *args) {
  std::vector<std::string> names;
  // A nil argument array, or one without a body, counts as no arguments and leads to an empty list
  // rather than an error. Dimensions are numbered from 1, while elements are numbered from 0.
  const int32_t n = args && args->body() ? args->extent(1) : 0;
  for (int32_t i = 0; i < n; ++i) {
    // A call with "a" and then an array of "b" and "c" yields the names a, b, c: arrays are
    // flattened in place, one level deep.
    Any a = args->getAny(i);
    const short type = a.typeCode();
    // An argument without array bits is a single value and must be a string. The code after the
    // error message relies on Qel_RuntimeError not returning, as the payload would otherwise be
    // read as text whatever its type.
    if (!Qel_TypeHasArrayBits(type)) {
      if (type != kQelTypeString)
        Qel_RuntimeError("Non-string argument passed to cLoadLibary");
      names.emplace_back(stringPayload(a));
      continue;
    }
    // The type code is a signed short. The cast brings the constant to the same form; an unsigned
    // word with its top bit set would otherwise compare as a positive number with a negative one
    // and never match.
    if (type != static_cast<short>(kStringArray.word))
      Qel_RuntimeError("Only 1-dimensional string arrays may be passed to cLoadLibary");
    auto *array = static_cast<cQelArray *>(a.payloadPointer());
    // A nil or empty string array is accepted and contributes no names.
    const int32_t count = array && array->body() ? array->extent(1) : 0;
    for (int32_t e = 0; e < count; ++e) {
      uint32_t bits;
      // String elements are stored as 32-bit low addresses, not as native pointers, so they are
      // copied out as an integer and widened by fromLow32. memcpy makes no assumption about
      // alignment. The step is the array's own element size: with 4 bytes, element 2 starts at
      // byte 8.
      std::memcpy(&bits, array->body() + e * array->elementSize(), sizeof bits);
      // A nil element still takes its place in the list, as an empty name.
      const char *name = lowmem::fromLow32<const char>(bits);
      names.emplace_back(name ? name : "");
    }
  }
  return names;
}

// Clears the callbacks but leaves the entries linked, so the list keeps its shape and no memory is
// freed here. A null callback marks an entry with nothing left to run. Entries of other code
// spaces are untouched.
void forgetPendingPhases(_cppRegProcList *list, int16_t codeSpace) {
  for (; list; list = list->next)
    if (list->codeSpace == codeSpace)
      list->callback = nullptr;
}

// Undoes a load whose phases have not run: its pending callbacks would
// otherwise run later in a module that is gone.
void undoLoad(const std::string &fullPath) {
  int16_t number = 0;
  // A library that is not registered has nothing to undo. Otherwise this call supplies the number
  // by which the phase entries are found.
  if (!Qel_LocateCodeSpace(fullPath.c_str(), &number))
    return;
  // The callbacks are cleared in all three phase lists before the module is unloaded, since their
  // addresses point into it.
  forgetPendingPhases(gQel_Phase0, number);
  forgetPendingPhases(gQel_Phase1, number);
  forgetPendingPhases(gQel_Phase2, number);
  // If the unload fails and the name is still registered, the registration is removed on its own.
  // Left in place, it would make a later cLoadLibrary skip the library as already loaded. The null
  // argument asks only whether the name is known.
  if (!Qel_UnloadFailedLibrary(number) && Qel_LocateCodeSpace(fullPath.c_str(), nullptr))
    Qel_DeleteCodeSpaceRegistration(fullPath.c_str());
}

} // namespace

// Loads all the named libraries or none of the new ones. The libraries are loaded one after
// another with their initialization held back; a failure takes back those loaded by this call, and
// only full success leads to the initialization phases.
std::int32_t Qel_LoadLibraries(cQelArray *args) {
  std::vector<std::string> names = libraryNames(args);
  std::vector<std::string> loaded; // full paths, in load order
  for (const std::string &name : names) {
    // When no full path can be formed, the name is used as written and the loader gets to decide
    // about it.
    char *full = Qel_EnvFullPathName(name.c_str());
    std::string fullPath = full ? full : name;
    // A library that is already registered is skipped and not added to loaded, so a later failure
    // in the same call does not unload it.
    if (Qel_LocateCodeSpace(fullPath.c_str(), nullptr))
      continue;
    if (Qel_EnvLoadLibrary(fullPath.c_str())) {
      loaded.push_back(fullPath);
      continue;
    }
    // The undoing runs backwards, so a library that builds on one loaded before it is removed
    // first.
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
      undoLoad(*it);
    // The message shows the name as the script wrote it, not the full path. The error is raised
    // after the cleanup because control does not come back to finish it.
    Qel_RuntimeError("Failed to load library: %s", name.c_str());
  }
  // Only libraries that this call really loaded are counted: of three names with one already
  // present, the count rises by 2. It is raised after the loop, so a failed call leaves it
  // unchanged.
  gQel_DLLCount = static_cast<int16_t>(gQel_DLLCount + loaded.size());
  // The phases run once, after the last library is in. Until then the callbacks are merely
  // pending, which is what allows undoLoad to cancel them.
  if (!loaded.empty())
    Qel_DoPhaseInitialization();
  return kSuccess;
}

// Works in three steps: resolve every name to a number, check the dependencies, then unload. The
// first two steps change nothing, so an unknown name or a dependent library stops the call with
// everything still loaded. Workspaces are removed last, in one call.
std::int32_t Qel_UnloadLibraries(cQelArray *args) {
  constexpr int32_t kFailure = 0;
  // Until the initial load is complete, a problem in the first two steps is reported by the return
  // value; afterwards it raises a runtime error in the language.
  const bool starting = !gQel_InitialLoadComplete;
  // The named code spaces, by number; each must be one of the 64 loaded.
  std::vector<int16_t> numbers;
  const int32_t count = args && args->body() ? args->extent(1) : 0;
  for (int32_t i = 0; i < count; ++i) {
    Any arg = args->getAny(i);
    // Unlike cLoadLibrary, which accepts strings and string arrays, each argument is converted to
    // text here. A conversion that gives null is treated as an empty name.
    char *text = Qel_AnyToString(arg, 0);
    std::string name = text ? text : "";
    // An empty name is not expanded to a path and goes to the lookup as it is. A name that cannot
    // be expanded also keeps its written form.
    if (!name.empty()) {
      char *full = Qel_EnvFullPathName(name.c_str());
      if (full)
        name = full;
    }
    int16_t number = 0;
    // The number has to lie from 1 to kQelMaxLoadedCodeSpaces, because number - 1 is used below as
    // a bit position in the dependency mask. Past the error the code relies on Qel_RuntimeError
    // not returning; otherwise an invalid number would be stored.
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
      // A dependent that is itself named in this call is no obstacle, as it goes too. Two
      // libraries of which one needs the other can thus be unloaded together, in either order of
      // naming.
      bool named = std::find(numbers.begin(), numbers.end(), other) != numbers.end();
      // Bit number - 1 of deps stands for code space number: a mask of 5 has bits 0 and 2 set and
      // means a dependency on 1 and 3. The shifted 1 is of type CSDeps, since a plain int would be
      // too narrow for the higher numbers. Empty and unnamed slots are passed over.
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
  // Goes through the libraries alone and continues after a failure, so one library that cannot be
  // unloaded does not keep the others in place. The failure shows in the return value.
  for (int16_t number : numbers) {
    CodeSpace *cs = Qel_CodeSpaceEntry(number);
    if (cs->kind != kQelCodeSpaceLibrary)
      continue; // a workspace needs no unloading
    // Pending phases are cancelled first, as in undoLoad, because the callbacks lie in the module
    // about to go.
    forgetPendingPhases(gQel_Phase0, number);
    forgetPendingPhases(gQel_Phase1, number);
    forgetPendingPhases(gQel_Phase2, number);
    // The count falls only when the module has really gone, which keeps it in balance with the
    // increase in Qel_LoadLibraries.
    if (Qel_UnloadFailedLibrary(number))
      --gQel_DLLCount;
    else
      ok = false;
  }
  // A workspace's symbols go with it, and its registration.
  int16_t workspaces[kQelCodeSpaceCount + 1] = {};
  // Remembers whether a workspace was marked, so that the removal below is not called with an
  // empty selection.
  bool anyWorkspace = false;
  for (int16_t number : numbers) {
    CodeSpace *cs = Qel_CodeSpaceEntry(number);
    // Workspaces are removed only if every library went. After a failed unload they stay, even
    // though they were named in the call.
    if (ok && cs->name && cs->kind == kQelCodeSpaceWorkspace) {
      // The array is indexed by code space number, which starts at 1, and is therefore one element
      // larger than the number of code spaces. Element 0 stays unused.
      workspaces[number] = 1;
      anyWorkspace = true;
    }
  }
  if (anyWorkspace)
    Qel_DeleteCodeSpaceContext(workspaces, 1, 0);
  // The collection comes after the symbols and roots are gone, so objects that only they kept
  // alive can be freed now. It also runs when a library failed to unload, or when no names were
  // given.
  Qel_OutermostCollect();
  return ok ? kSuccess : kFailure;
}
