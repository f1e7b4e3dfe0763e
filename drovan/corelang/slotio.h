// Reading and writing the 8-byte slots of the language stack and of
// frames, shared by the interpreter and the cells. A slot's value may sit at
// any 4-byte boundary, so every access goes through memcpy; pointers are
// held as 32-bit addresses of the low region.
#ifndef DROVAN_CORELANG_SLOTIO_H
#define DROVAN_CORELANG_SLOTIO_H

#include <cstdint>
#include <cstring>

#include "corelang/exec.h"
#include "corelang/expglob.h"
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
template <typename T = char> inline T *rdP(const char *s) {
  return lowmem::fromLow32<T>(static_cast<uint32_t>(rdL(s)));
}
inline void wrP(char *s, const void *p) { wrL(s, static_cast<int32_t>(lowmem::toLow32(p))); }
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

// ---- Plain frames ----

// The caller that a frame returns to when the frame is as a plain call
// built it and the stack is down to its saved slots; null when the
// general return must do it.
inline cQelProcSym *plainReturnCaller(const char *saved, const char *sp) {
  // A waiting scope-exit notifier needs the general return's check.
  if (gQel_ScopeWatch || sp != saved + (kQelSavedSlots - 1) * kQelSlot || rdL(saved + 5 * kQelSlot) != 1)
    return nullptr;
  return rdP<cQelProcSym>(saved + kQelSlot);
}

// Gives the caller its registers back from the saved slots; returns its PC.
inline int32_t popPlainFrame(const char *saved, cQelProcSym *caller) {
  gQel->Nargs = rdL(saved + 4 * kQelSlot);
  gQel_Code = rdP<uint16_t>(saved + 2 * kQelSlot);
  gQel_Proc = caller;
  gQel_FP = rdP(saved);
  return static_cast<int16_t>(rdL(saved + 3 * kQelSlot));
}

} // namespace qelslot

#endif // DROVAN_CORELANG_SLOTIO_H
