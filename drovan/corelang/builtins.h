// The core's built-in vocabulary as the language sees it: the script
// globals over switches of the global record, the builtin functions with
// their parameters, defaults and descriptions, the core enumerations, and
// the members of the core classes whose owners left registration to us
// (cException, the lists, trees and dictionaries).
//
// Everything here runs once at start-up with code space 0 current, so each
// name and type folds into the interface signature: the order of the
// registrations is part of the interface and must not change.
#ifndef DROVAN_CORELANG_BUILTINS_H
#define DROVAN_CORELANG_BUILTINS_H

#include <cstdint>

class cQelArray;

// cClassType, before the class table (its classes add their enumerators).
void Qel_CreateGlobalEnums();
// cBoolean, cReturnStatus, cMajExceptCode, cMinExceptCode, cEditingStyle
// (from the class table, before any member is registered).
void Qel_DefineCoreEnums();
// The globals, the mathematical entries, then the builtin functions.
void Qel_CreateCppEntries();
// The table of mathbi, in its order.
void Qel_CreateCppMathEntries();
// The functions z_cpp_<type>f<digit> and the global cTestRetval, with which a
// program checks calls into native code for every return and parameter type.
void Qel_CreateTestEntries();

// ---- Thin builtins over the memory instruments and the debugger ---------------

void Qel_DoCollect();
void Qel_cMemTypeInfo(cQelArray *countArr, cQelArray *sizeArr);
void Qel_cMemZeroStats();
void Qel_cMemPrintStats();
void Qel_cMemSelfCheck();
std::int32_t Qel_cMemNumCollect();
cQelArray *Qel_cMemAllocated(cQelArray *memArr);
// The builtin cLoadLibrary: loads every library named by the arguments
// (strings or one-dimensional string arrays), then runs their phases;
// cSuccess, or a run-time error after undoing the loads of this call.
std::int32_t Qel_LoadLibraries(cQelArray *args);
// cUnloadCodeSpaces: unloads the named libraries; cSuccess or cFailure.
std::int32_t Qel_UnloadLibraries(cQelArray *args);
// Asks the interpreter for the debugger at its next poll when the
// debugger is in use; nothing otherwise.
void Qel_BreakPoint();

#endif
