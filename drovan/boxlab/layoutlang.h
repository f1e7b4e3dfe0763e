// Helpers of the language binding of the page-layout classes.
#ifndef DROVAN_BOXLAB_LAYOUTLANG_H
#define DROVAN_BOXLAB_LAYOUTLANG_H

#include "corelang/expglob.h"
#include "drovan/registration.h"

#include <cstdint>

class cQelStructSym;

namespace boxlab {

// A plain method's entry: the operation through the virtual table (the
// dispatch word is consumed either way; no native subclass replaces these).
template <auto M>
struct Plain;
template <typename C, typename R, typename... A, R (C::*M)(A...)>
struct Plain<M> {
  static R call(C *self, A... args) {
    Qel_StaticallyBound();
    return (dvreg::receiver(self, "method")->*M)(args...);
  }
};
template <auto M>
void *plain() {
  return reinterpret_cast<void *>(&Plain<M>::call);
}

// An overridable method's entry: the dispatch word comes first and is
// handed on as the flag.
template <auto M>
struct Flagged;
template <typename C, typename R, typename... A, R (C::*M)(std::int32_t, A...)>
struct Flagged<M> {
  static R call(std::int32_t dispatch, C *self, A... args) {
    return (dvreg::receiver(self, "method")->*M)(dispatch ? 1 : 0, args...);
  }
};
template <auto M>
void *flagged() {
  return reinterpret_cast<void *>(&Flagged<M>::call);
}

// Class flag 4 of the registration tables: a page-layout class.
inline constexpr std::int16_t kLayoutRegFlag = 4;

// The class as the class table declared it, sized for its native class
// (its table flags it as a layout class).
cQelStructSym *layoutClass(short id, std::size_t size);
// The type of cfAlignment fields (long before it is registered).
std::uint16_t alignmentType();
// The type of cfTabStopOrigin fields (long before it is registered).
std::uint16_t tabOriginType();
// Raises when the language instantiates an abstract class itself.
void refuseAbstract(short id);

} // namespace boxlab

#endif
