// The word-code interpreter: registers, frames, calls, try levels and the
// reports of errors that reach a level.
//
// The language stack is 20000 bytes of 8-byte slots growing upwards;
// gQel_SP addresses the top slot. A frame of a word-code procedure is its
// return slot (gQel_FP), one slot per parameter, its locals, then six saved
// slots (frame pointer, procedure, code, PC, Nargs, native-entry marker).
// Pointers in slots are 32-bit addresses of the low region.
#ifndef DROVAN_CORELANG_EXEC_H
#define DROVAN_CORELANG_EXEC_H

#include <cstdint>

#include "corelang/any.h"
#include "corelang/object.h"
#include "corelang/qellimits.h"

class cQelProcSym;
class cQelUserProcSym;
class cQelCppProcSym;
class cQelObject;
class cQelException;

// The constructor stack gQel_NewDataStack is declared with cQelObject.
constexpr int kQelNewDataDepth = kQelNewDataStackSize;

// Slots and frames.
constexpr int kQelSlot = 8;
// The saved slots of a frame, in order from the first, which lies at
// gQel_FP + psym_ralbytes.
enum QelSavedSlot { kQelSavedFP, kQelSavedProc, kQelSavedCode, kQelSavedPC, kQelSavedNargs, kQelSavedMarker };
constexpr int kQelSavedSlots = 6;

extern int32_t gQel_InstCounter;
// An instruction budget for running untrusted code (the fuzz targets): the
// instructions still allowed, or below 0 (the default) for no limit. Polls
// count it down; once it is spent, every poll raises "Instruction limit
// reached" (so within about one poll interval).
extern int64_t gQel_InstBudget;
extern char *gQel_DebuggerOutFP;
extern int16_t gQel_DebuggerFlags;
extern int16_t gQel_BreakPointsEnabled;
extern int16_t gQel_InDebugger;
extern int16_t gQel_ExecutingCondition;
extern int16_t gQel_DoInstTrace;
extern int16_t gQel_DoFrameTrace;
extern int32_t gQel_CurrentTickCount;
extern int16_t gQel_HasStats;
// A user stop noticed by a poll, raised at the next statement or call end.
extern int16_t gQel_StopPending;

// Runs word code from gQel_PC in the current frame. (0, 0, 0, 0) is a
// procedure level; a try level passes its region, handler and end offsets
// and 1 for a finally block. Returns null, or the frame whose `return` an
// enclosing level must complete.
char *Qel_ExecCode(int16_t start, int16_t handler, int16_t end, int16_t finallyLevel);
// One of the call instructions 101, 104, 226, 227; non-zero when the
// debugger asked to stop.
int16_t Qel_ExecCall(int16_t opcode);
void Qel_ExecCompleteFrame(cQelUserProcSym *proc, int16_t nargs, int16_t marker, int16_t packedArgs);
int16_t Qel_ExecAllocateLocals(cQelUserProcSym *proc, int16_t nargs);
void Qel_ExecAddDefaultParams(cQelProcSym *proc, int16_t nargs);
void Qel_ExecAddVarargs(cQelProcSym *proc, int16_t nargs);
void Qel_ExecCoerceToType(cQelProcSym *proc, int16_t nargs, int16_t convertArrays);
void Qel_ExecUserReturn();
// The top slot read as proc's return type, as an Any.
double Qel_ExecRetvalToAny(cQelProcSym *proc);
int16_t Qel_FullyConstructedType(cQelObject *obj);
void Qel_ExecTraceCall(cQelProcSym *from, cQelProcSym *to, int calling, int16_t pc);

// Pushes one slot, raising "Ran out of stack space" rather than writing
// past the stack; returns the new top.
char *Qel_ExecPush();
// Raises "Ran out of stack space" unless n more slots fit.
void Qel_ExecCheckRoom(int32_t n);

// The poll that falls due while cells run, with the registers of the
// instruction before which the word code polls in their globals; false
// when the word code must go on from there (the run is no longer quiet).
bool Qel_ExecCellPoll();

// The interpreter's entries for calls of procedure symbols from native code.
void Qel_InstallCallEntries();

#endif
