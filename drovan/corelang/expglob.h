// The process globals of the core; the global record gQel and the globals
// the compiled libraries share are declared in drovan/values.h.
#ifndef DROVAN_CORELANG_EXPGLOB_H
#define DROVAN_CORELANG_EXPGLOB_H

#include <cstdint>

#include "corelang/object.h"

class cQelSym;

// ---- Shared process globals -------------------------------------------------

// Class and struct symbols by type identifier (kQelTypeTableSize entries).
extern cQelSym **gQel_ObjectSymbols;

// Identifier allocation: classes up from 160, structs down from 999,
// enumerations up from 1000.
extern int16_t gQel_NextObjID;
extern int16_t gQel_NextStructID;
extern int16_t gQel_NextEnumID;
extern int16_t gQel_LastBuiltInEnumID;

// Type identifiers of built-in enumerations (2 = void until registered;
// cBoolean's is public).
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

#endif
