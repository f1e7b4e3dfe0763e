// Reading and writing the 8-byte slots of the language stack and of
// frames, shared by the interpreter and the cells. A slot's value may sit at
// any 4-byte boundary, so every access goes through memcpy; pointers are
// held as 32-bit addresses of the low region.
#ifndef DROVAN_CORELANG_SLOTIO_H
#define DROVAN_CORELANG_SLOTIO_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "corelang/any.h"
#include "corelang/datatype.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/procsym.h"
#include "corelang/scopenotify.h"
#include "lowmem/lowregion.h"

namespace qelslot {

inline int32_t rdL(const char *s) {
  int32_t v;
  std::memcpy(&v, s, 4);
  return v;
}
inline void wrL(char *s, int32_t v) { std::memcpy(s, &v, 4); }
inline double rdD(const char *s) {
  double v;
  std::memcpy(&v, s, 8);
  return v;
}
inline void wrD(char *s, double v) { std::memcpy(s, &v, 8); }
inline float rdF(const char *s) {
  float v;
  std::memcpy(&v, s, 4);
  return v;
}
inline void wrF(char *s, float v) { std::memcpy(s, &v, 4); }
template <typename T = char>
inline T *rdP(const char *s) {
  return lowmem::fromLow32<T>(static_cast<uint32_t>(rdL(s)));
}
inline void wrP(char *s, const void *p) { wrL(s, static_cast<int32_t>(lowmem::toLow32(p))); }
// A register of the interpreter (frame, procedure, code) saved in a frame.
// It addresses the low region by construction (the language stack, a
// symbol, a code block, or a value read back from a slot), so it is not
// tested again as wrP tests a new payload: on the path of every call in
// every engine, the test cost 3% of a call-bound program.
inline void wrReg(char *s, const void *p) { wrL(s, static_cast<int32_t>(reinterpret_cast<uintptr_t>(p))); }
// An element reference ends in a marker of -1 to -3 (-4 kept for safety).
inline bool isMarkerWord(uint32_t w) { return w >= 0xFFFFFFFCu; }
inline bool isMarker(const char *s) { return isMarkerWord(static_cast<uint32_t>(rdL(s))); }
inline int32_t wrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// The quotient and remainder of longs, for a divisor that is not zero (each
// engine raises its own error for zero): the one quotient that overflows
// wraps, and its remainder is 0 where C's would trap.
inline int32_t longQuotient(int32_t a, int32_t b) { return b == -1 ? wrapSub(0, a) : a / b; }
inline int32_t longRemainder(int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }
// The remainder by a constant divisor of magnitude ub, with one
// multiplication by its reciprocal (remainderReciprocal) in place of a
// division: exact for every 32-bit dividend (Lemire, "Faster remainder by
// direct computation"). The sign is the dividend's, as in C.
inline uint64_t remainderReciprocal(uint32_t ub) { return UINT64_MAX / ub + 1; }
inline int32_t remainderBy(int32_t a, uint32_t ub, uint64_t reciprocal) {
  uint32_t ua = a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a);
  auto r = static_cast<uint32_t>((static_cast<unsigned __int128>(reciprocal * ua) * ub) >> 64);
  return a < 0 ? static_cast<int32_t>(0u - r) : static_cast<int32_t>(r);
}

// ---- Frames ----
// Every engine builds and removes a frame with these, so that its layout
// (exec.h) is written down once.

inline char *savedSlot(char *saved, QelSavedSlot which) { return saved + which * kQelSlot; }
inline const char *savedSlot(const char *saved, QelSavedSlot which) { return saved + which * kQelSlot; }

// Whether a frame for nlocals locals and the saved slots fits above sp, on
// the stack from base to top, and the frames are not nested too deep.
inline bool frameFits(const char *sp, int32_t nlocals, const char *base, const char *top) {
  return gQel_FP - base <= kQelStackFrameLimit &&
         sp + static_cast<std::ptrdiff_t>(nlocals + kQelSavedSlots) * kQelSlot <= top;
}

// The slot a local of the type starts with: an Any holds NIL, a string the
// empty string, anything else zero.
inline uint64_t initialSlot(uint16_t type) {
  uint64_t slot = 0;
  if (type == static_cast<uint16_t>(kQelTypeAny)) {
    double d = Any::tagged(kQelTypeUnknown, 0).getAny();
    std::memcpy(&slot, &d, sizeof slot);
  } else if (type == static_cast<uint16_t>(kQelTypeString)) {
    uint32_t p = lowmem::toLow32(gQel_NullString);
    std::memcpy(&slot, &p, sizeof p);
  }
  return slot;
}

// Pushes proc's locals with their first values above sp (the top slot);
// returns the new top. The room was checked.
inline char *pushLocals(char *sp, const cQelUserProcSym *proc) {
  cQelSym *entry = proc->psym_argsandlocals;
  for (int i = 0; entry && i <= proc->psym_nparams; ++i)
    entry = entry->sym_next;
  for (int32_t i = 0; i < proc->upsym_nlocals; ++i) {
    sp += kQelSlot;
    uint64_t slot = initialSlot(entry ? entry->sym_datatype : 0);
    std::memcpy(sp, &slot, kQelSlot);
    if (entry)
      entry = entry->sym_next;
  }
  return sp;
}

// The caller's registers that a frame's saved slots keep, and the PC to
// return to.
struct SavedRegs {
  char *fp;
  cQelProcSym *proc;
  uint16_t *code;
  int32_t pc;
  int32_t nargs;
};

// Pushes regs above sp as the saved slots, with the marker (1 for a call
// from word code, 0 from native code); returns the new top. The room was
// checked.
[[gnu::always_inline]] inline char *pushSavedRegs(char *sp, const SavedRegs &regs, int32_t marker) {
  char *saved = sp + kQelSlot;
  wrReg(savedSlot(saved, kQelSavedFP), regs.fp);
  wrReg(savedSlot(saved, kQelSavedProc), regs.proc);
  wrReg(savedSlot(saved, kQelSavedCode), regs.code);
  wrL(savedSlot(saved, kQelSavedPC), regs.pc);
  wrL(savedSlot(saved, kQelSavedNargs), regs.nargs);
  wrL(savedSlot(saved, kQelSavedMarker), marker);
  return sp + kQelSavedSlots * kQelSlot;
}

// The registers the saved slots at saved keep.
[[gnu::always_inline]] inline SavedRegs savedRegs(const char *saved) {
  return SavedRegs{rdP(savedSlot(saved, kQelSavedFP)), rdP<cQelProcSym>(savedSlot(saved, kQelSavedProc)),
                   rdP<uint16_t>(savedSlot(saved, kQelSavedCode)),
                   static_cast<int16_t>(rdL(savedSlot(saved, kQelSavedPC))),
                   rdL(savedSlot(saved, kQelSavedNargs))};
}

// Pushes the caller's registers, in their globals, above sp as the saved
// slots, with the PC to return to and the marker.
inline char *pushSaved(char *sp, int32_t returnPC, int32_t marker) {
  return pushSavedRegs(sp, SavedRegs{gQel_FP, gQel_Proc, gQel_Code, returnPC, gQel->Nargs}, marker);
}

// Makes the frame at frame, with nargs arguments, proc's: the registers
// now name it.
inline void enterFrame(char *frame, cQelUserProcSym *proc, int32_t nargs) {
  gQel_FP = frame;
  gQel_Proc = proc;
  gQel_Code = static_cast<uint16_t *>(proc->upsym_code);
  gQel->Nargs = nargs;
}

// The frame of a plain call from word code (no defaults, no variable
// arguments; frameFits held): the procedure's slot is cleared, the ninit
// locals' first values are copied from init above sp (a caller that has no
// copy of them pushed them with pushLocals), the saved slots follow and the
// registers name the frame. Returns the new top.
inline char *buildPlainFrame(char *sp, char *frame, cQelUserProcSym *callee, int32_t nargs, int32_t returnPC,
                             const uint64_t *init, int32_t ninit) {
  std::memset(frame, 0, kQelSlot);
  if (ninit) {
    std::memcpy(sp + kQelSlot, init, static_cast<std::size_t>(ninit) * kQelSlot);
    sp += static_cast<std::ptrdiff_t>(ninit) * kQelSlot;
  }
  sp = pushSaved(sp, returnPC, 1);
  enterFrame(frame, callee, nargs);
  return sp;
}

// Whether a frame, with its saved slots at saved, is as a plain call from
// word code built it and the stack is down to those slots, so that a plain
// return may remove it; else the general return must.
[[gnu::always_inline]] inline bool plainReturn(const char *saved, const char *sp) {
  // A waiting scope-exit notifier needs the general return's check.
  return !gQel_ScopeWatch && sp == saved + (kQelSavedSlots - 1) * kQelSlot &&
         rdL(savedSlot(saved, kQelSavedMarker)) == 1;
}

// The caller that a frame returns to when a plain return may remove it;
// null when the general return must.
inline cQelProcSym *plainReturnCaller(const char *saved, const char *sp) {
  if (!plainReturn(saved, sp))
    return nullptr;
  return rdP<cQelProcSym>(savedSlot(saved, kQelSavedProc));
}

// Gives the caller its registers back from the saved slots; returns its PC.
inline int32_t popPlainFrame(const char *saved, cQelProcSym *caller) {
  SavedRegs regs = savedRegs(saved);
  gQel->Nargs = regs.nargs;
  gQel_Code = regs.code;
  gQel_Proc = caller;
  gQel_FP = regs.fp;
  return regs.pc;
}

} // namespace qelslot

#endif // DROVAN_CORELANG_SLOTIO_H
