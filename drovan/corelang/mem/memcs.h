// The collected memory: public interface.
//
// A non-moving mark-and-sweep heap for every object, string, array body and
// block of word code the language sees. Small requests (up to 1020 bytes) are
// carved from fixed-size Areas grouped in two Rings by size class; larger ones
// become Solos with a raw allocation each. Nothing is freed by hand: the
// collector marks conservatively from the registered roots, the machine stack
// and the interpreter's stacks, and sweeps the rest.
//
// Every block lives in the low region, so its address fits in 32 bits and can
// be stored in an Any payload. One thread uses all of this.
#ifndef DROVAN_CORELANG_MEM_MEMCS_H
#define DROVAN_CORELANG_MEM_MEMCS_H

#include <cstdint>

#include "drovan/system.h"

class cQelObject;
class cQelArray;

// ---- Exported state ------------------------------------------------------

// Failed requests since start-up or since the limit was last raised.
extern int16_t gQel_OutOfMemCounter;
// Bytes-in-use measure: 0 bytes in live blocks (default), 1 raw bytes.
extern int32_t gQel_MemAllocType;
// Why the running collection started: 0 user call, 1 Area allocation,
// 2 Solo allocation, 3 failed allocation.
extern int16_t gQel_MemGCSource;
// Keep the type census while marking (preference MemoryDebug).
extern int16_t gQel_MemDebug;
// Script switches cMemNoCollect and cMemNoClobber: suppress collections;
// fill only the first word of freed payloads.
extern int16_t gQel_MemNoCollect;
extern int16_t gQel_MemNoClobber;
// Collections and their ticks while the profiler is on.
extern int32_t gQel_GcTimesInvoked;
extern int32_t gQel_GcTotalTicks;

// ---- Set-up --------------------------------------------------------------

// One-time set-up: hard limit of raw bytes, the threshold that plans the
// initial Areas (threshold / 16000 of them), and the initial (soft) limit.
void Qel_MemCsInit(unsigned hard, unsigned threshold, unsigned initial);
// Records the base of the machine stack for conservative scanning.
void Qel_MemCsSetStackBase(void *base);
// True once Qel_MemCsInit ran and until Qel_MemCsRelease.
int Qel_MemCsIsInitialized();

// ---- Allocation (every block zero-filled) --------------------------------

cQelObject *Qel_MemObjectAlloc(unsigned size, int isObject, int pointerFree);
char *Qel_MemStringAlloc(unsigned length);
// A string block whose `length` bytes the caller writes at once, before
// anything else allocates (the rest of the block is zero): a long string
// made by copying is then not cleared first.
char *Qel_MemStringAllocForFill(unsigned length);
// Body of an array; pointer-free for the numeric element types 10 to 14.
void *Qel_MemArrayAlloc(unsigned length, int16_t elementType);
// Grows a one-dimensional body in place when the byte length stays within
// the same 4-byte words; otherwise a new body the caller fills and installs.
void *Qel_MemArrayRealloc(cQelArray *array, unsigned length, int16_t elementType);
void *Qel_MemQELCodeAlloc(unsigned size);
// Byte copy of a block, with the same pointer-free mark and no object mark.
cQelObject *Qel_MemObjectClone(cQelObject *object);

// Guarded forms used inside the core.
void *Qel_MemCsAllocate(unsigned size, int pointerFree, int zeroFill);
int Qel_MemCsIsBlock(void *address);
void *Qel_MemCsBlockCopy(void *block);

// Raw memory from the low region, also for bookkeeping outside the heap.
void *Qel_MemEnvAlloc(unsigned size, int16_t zeroFill, int16_t mayFail);
void Qel_MemEnvFree(void *memory, unsigned size);

// A prompt that asks for a higher limit when memory runs out in place of the
// windowing classes' prompt dialog (null restores it); false means Cancel.
void Qel_MemSetLimitPrompt(bool (*prompt)(const char *message, const char *defaultAnswer, char *answer,
                                          unsigned answerSize));

// The MemoryLimit preference: the memory it must leave room for (the larger
// of the collect limit and the raw bytes in use), and a new hard limit, which
// also unblocks growth.
uint32_t Qel_MemCsCommitted();
void Qel_MemCsSetHardLimit(unsigned hard);
uint32_t Qel_MemCsHardLimit();

// ---- Roots and collection -------------------------------------------------
//
// Qel_MemRegisterRoot, Qel_IsMemoryBlock, Qel_MemCsBlockSize and
// Qel_MemCsIsAtomic are the public interface's (drovan/system.h).

// The same charged to the core (code space 0), whichever library asks first:
// no unloading drops it.
void Qel_MemRegisterCoreRoot(void *start, unsigned length);
void Qel_MemCsRegisterRoot(void *start, unsigned length);
// Drops every root of a code space (1 to 64).
void Qel_MemUnRegisterRoot(int codeSpace);
void Qel_MemCsUnRegisterRoot(int codeSpace);

// A table that refers to blocks without keeping them alive (no root): once a
// collection has marked, before its sweep frees anything, each hook gets the
// test of whether a block survives and drops the entries that do not. At the
// release every block dies. At most four hooks; adding one twice adds it once.
using QelMemWeakHook = void (*)(int (*survives)(const void *block));
void Qel_MemAddWeakHook(QelMemWeakHook hook);

// One collection; with a probe, only counts the references to that block.
void Qel_MemCollect(char *probe);
void Qel_MemCsCollect();
// The collection entry every caller uses.
void Qel_OutermostCollect();
// References to the block at the address that a full trace finds.
int32_t Qel_MemProtected(int32_t address);

// ---- Checks, statistics, log ----------------------------------------------

void Qel_MemSelfCheck();   // heap check when MemParanoia is set
void Qel_MemCsSelfCheck(); // heap check always
void Qel_MemCsPrintStats();
void Qel_MemCsZeroStats();
int32_t Qel_MemCsNumCollect();
void Qel_MemTypeInfo(cQelArray *counts, cQelArray *bytes);
cQelArray *Qel_MemAllocated(cQelArray *values);

// Shutdown, in two steps: the heap check runs where the exit sequence checks
// memory; the release (sweep everything, release every Area and Solo and the
// bookkeeping, then verify that no raw memory is left) must come last, after
// windows and devices that may still point into the heap are gone. Both do
// nothing unless MemParanoia is set.
void Qel_MemCsShutdown();
void Qel_MemCsRelease();

// The memory log: printf-like, written to the console.
void Qel_MemLog(const char *format, ...) __attribute__((format(printf, 1, 2)));

#endif
