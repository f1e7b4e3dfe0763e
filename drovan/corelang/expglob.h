// The global state record gQel and the process globals shared across the core
// and the compiled libraries.
#ifndef DROVAN_CORELANG_EXPGLOB_H
#define DROVAN_CORELANG_EXPGLOB_H

#include <cstdint>

#include "corelang/object.h"

class cQelArray;
class cQelSym;
class cQelProcSym;

// The one record of process state that the language, the native code and the
// compiled libraries share. The twelve pointer fields together with the
// pointer word before them and the one after them form one collector root.
class qelGlobals : public cQelObject {
public:
  qelGlobals();
  qelGlobals(const qelGlobals &other) = default;
  qelGlobals &operator=(const qelGlobals &other) = default;

  // Returns gQel; an assertion when it is missing.
  static qelGlobals *getBase();

  // ---- root block: 14 pointer words ----
  void *RootFirst = nullptr; // closes the root block below
  cQelObject *CppProcSyms = nullptr;
  cQelObject *DefaultCharStyle = nullptr;
  cQelObject *DefaultParaStyle = nullptr;
  cQelObject *EnumSyms = nullptr;
  cQelObject *GlobalSyms = nullptr;
  cQelObject *Preferences = nullptr;
  cQelObject *Printer = nullptr;
  cQelObject *Screen = nullptr;
  cQelObject *StructSyms = nullptr;
  cQelObject *UserApplication = nullptr;
  cQelArray *UserArguments = nullptr;
  cQelObject *UserProcSyms = nullptr;
  void *RootLast = nullptr; // closes the root block above

  int32_t UserCLSIDOffset = 0;
  int16_t ConditionResult = 0;
  int32_t CopyToClipboardUnsafe = 0;
  int32_t DestroyUserWindows = 1;
  int16_t LogConsoleOutput = 0;
  int16_t MemCollectMessages = 1;
  int16_t MemSoloAllocMessages = 1;
  int16_t MemCollectPostCheck = 1;
  int16_t MemCollectPreCheck = 1;
  int16_t MemParanoia = 1;
  int32_t Nargs = 0;
  int32_t ProductVersionNumber = 201;
  int16_t ProfilerOn = 0;
  int32_t ShowConsole = 1;
  int32_t TraceAll = 0;
  int32_t TraceCalls = 0;
  int16_t TraceEvents = 0;
  int32_t TraceNone = 0;
  int16_t TraceOracleCalls = 0;
  int16_t TracePrinterCalls = 0;
  int16_t UseDefaultMessage = 1;
  int16_t UseOracle8OCI = 1;
  int16_t WindowsEnabled = 1;
  // 1 for a dynamically bound native call, 0 for a statically bound one.
  int16_t VirtualDispatch = 1;

  // Start and length of the root block.
  void *RootBlockStart() { return &RootFirst; }
  static constexpr unsigned kRootBlockBytes = 14 * sizeof(void *);
};

// Never null while the library is loaded.
extern qelGlobals *gQel;

// For a method entry of a native class: true when the call is statically
// bound (the native class's own operation runs), false when it goes through
// the virtual table. The dispatch word is 1 again afterwards either way.
inline bool Qel_StaticallyBound() {
  if (gQel->VirtualDispatch)
    return false;
  gQel->VirtualDispatch = 1;
  return true;
}

// ---- Shared process globals -------------------------------------------------

// The shared empty collected string; never modified.
extern char *gQel_NullString;
// Class and struct symbols by type identifier (kQelTypeTableSize entries).
extern cQelSym **gQel_ObjectSymbols;

// Identifier allocation: classes up from 160, structs down from 999,
// enumerations up from 1000.
extern int16_t gQel_NextObjID;
extern int16_t gQel_NextStructID;
extern int16_t gQel_NextEnumID;
extern int16_t gQel_LastBuiltInEnumID;

// Type identifiers of built-in enumerations (2 = void until registered).
extern int16_t gQel_BooleanID;
extern int16_t gQel_ClassTypeID;
extern int16_t gQel_ReturnStatusID;
extern int16_t gQel_MajorExceptID;
extern int16_t gQel_MinorExceptID;

// Code space current for registration, roots and loading.
extern int16_t gQel_CodeSpace;

// Interpreter registers.
extern cQelProcSym *gQel_Proc;
extern uint16_t *gQel_Code;
extern int16_t gQel_PC;
extern char *gQel_SP;
extern char *gQel_FP;

// Instructions between polls for a user stop.
extern int32_t gQel_InstLimit;

// Debugger switches.
extern int16_t gQel_UseDebugger;
extern int16_t gQel_CompileWithDebugger;
extern int16_t gQel_TrapSystemErrors;
extern int16_t gQel_TrapUserErrors;

// Whether errors, warnings and status messages are shown.
extern int16_t gQel_DisplayErrors;
extern int16_t gQel_DisplayWarnings;
extern int16_t gQel_DisplayStatusMsgs;

// Stand-alone run: pointer asserts are fatal.
extern int16_t gQel_Standalone;
// Input kind of the lexer: 1 console, 2 file, 3 string.
extern int16_t gQel_LexSource;

// Start-up and exit state.
extern int16_t gQel_InitialLoadComplete;
extern int16_t gQel_InitializationComplete;
extern int16_t gQel_StillGoing;

// Nesting of object creation for language subclasses.
extern int16_t gQel_NewDataDepth;

// Home directory and preferences directory (non-collected copies).
extern char *gQel_QELHome;
extern char *gQel_VTRHome;

#endif
