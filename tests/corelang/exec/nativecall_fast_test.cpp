// The native call bridge for shapes called without libffi (every argument
// and the result in integer registers) and at the edges where the bridge
// falls back to libffi: argument order, widening, narrow results, and a
// signature that changes between calls.
#include "corelang/langcpp.h"
#include "execfix.h"

using namespace execfix;

namespace {

constexpr uint16_t kLong = kQelTypeLong;

int32_t digits6(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
  return a + 10 * b + 100 * c + 1000 * d + 10000 * e + 100000 * f;
}
// With the dispatch flag: seven machine arguments, past the integer registers.
int32_t digits6Flagged(int32_t flag, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
  return flag * 1000000 + digits6(a, b, c, d, e, f);
}
int32_t shortTimesTen(int16_t h) { return h * 10; }
int16_t negativeShort() { return -2; }
int32_t anyPlusLong(Any a, int32_t l) { return Qel_AnyToLong(a.getAny()) + l; }
int32_t gSeen;
void remember(int32_t x) { gSeen = x; }
cQelObject *gObject;
cQelObject *identity(cQelObject *o) { return o; }
int32_t isSame(cQelObject *o) { return o == gObject ? 1 : 0; }
int32_t one(int32_t a) { return a; }
int32_t two(int32_t a, int32_t b) { return a - b; }
// Sees its argument as the whole word: a long arrives widened from 32 bits,
// an Any with its tag in the upper half.
int32_t upperHalfSet(uint64_t w) { return (w >> 32) != 0 ? 1 : 0; }

// A procedure that calls q with the given long constants and returns its
// result converted to long by `convert` (0 for none).
cQelUserProcSym *caller(cQelProcSym *q, std::vector<int32_t> args, uint16_t convert = 0,
                        bool anyFirst = false) {
  cQelUserProcSym *p = proc("fastCaller", kLong, {});
  CodeAsm a;
  a.op(Lvalue_P).i16(0).op(Constant_L).i32(static_cast<int32_t>(addr(q)));
  for (size_t i = 0; i < args.size(); ++i) {
    a.op(Constant_L).i32(args[i]);
    if (i == 0 && anyFirst)
      a.op(L_Convert_A);
  }
  a.op(X_CppCall_X).i32(static_cast<int32_t>(args.size())).op(X_CallEnd_X);
  if (convert)
    a.op(convert);
  a.op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  return p;
}

cQelCppProcSym *native(const char *name, uint16_t ret, void *fn, std::vector<uint16_t> params) {
  cQelCppProcSym *q = Qel_AddCppFunction(name, ret, fn);
  char pname[] = "a";
  for (uint16_t t : params) {
    Qel_AddCppParm(q, t, pname);
    ++pname[0];
  }
  return q;
}

int32_t run(cQelUserProcSym *p) {
  Outcome o = call(p);
  EXPECT_EQ(o.status, 0) << o.error;
  return o.l;
}

TEST(NativeCallFast, SixArgumentsArriveInDeclarationOrder) {
  cQelCppProcSym *q = native("fastDigits6", kLong, reinterpret_cast<void *>(&digits6),
                             {kLong, kLong, kLong, kLong, kLong, kLong});
  EXPECT_EQ(run(caller(q, {1, 2, 3, 4, 5, 6})), 654321);
  // Negative values stay negative across the widening.
  EXPECT_EQ(run(caller(q, {-1, 0, 0, 0, 0, 0})), -1);
  // The flag makes a seventh machine argument: the libffi path, same order.
  cQelCppProcSym *f = native("fastDigits6Flagged", kLong, reinterpret_cast<void *>(&digits6Flagged),
                             {kLong, kLong, kLong, kLong, kLong, kLong});
  f->psym_flags |= kQelProcVirtual;
  EXPECT_EQ(run(caller(f, {1, 2, 3, 4, 5, 6})), 1654321);
}

TEST(NativeCallFast, NarrowAnyAndPointerShapes) {
  cQelCppProcSym *h =
      native("fastShortTimesTen", kLong, reinterpret_cast<void *>(&shortTimesTen), {kQelTypeShort});
  cQelUserProcSym *p = proc("shortCaller", kLong, {});
  CodeAsm a;
  a.op(Lvalue_P).i16(0).op(Constant_L).i32(static_cast<int32_t>(addr(h)));
  a.op(Constant_L).i32(-7).op(L_Convert_H).op(X_CppCall_X).i32(1).op(X_CallEnd_X);
  a.op(L_P_Store_L).op(X_Pop).op(X_UserReturn_X);
  setCode(p, a);
  EXPECT_EQ(run(p), -70);

  cQelCppProcSym *n =
      native("fastNegativeShort", kQelTypeShort, reinterpret_cast<void *>(&negativeShort), {});
  EXPECT_EQ(run(caller(n, {}, H_Convert_L)), -2) << "a short result is its own two bytes";

  cQelCppProcSym *an =
      native("fastAnyPlusLong", kLong, reinterpret_cast<void *>(&anyPlusLong), {kQelTypeAny, kLong});
  EXPECT_EQ(run(caller(an, {40, 2}, 0, true)), 42);

  cQelCppProcSym *v = native("fastRemember", kQelTypeVoid, reinterpret_cast<void *>(&remember), {kLong});
  gSeen = 0;
  run(caller(v, {99}));
  EXPECT_EQ(gSeen, 99);

  gObject = new cQelObject();
  keep(gObject);
  int16_t id = Qel_FindOrAddObjectType("cFastProbe", 1);
  Qel_MakeID("cFastProbe", id, kQelTypeObject, static_cast<int32_t>(sizeof(cQelObject)), "", 0, "");
  cQelCppProcSym *same =
      native("fastIsSame", kLong, reinterpret_cast<void *>(&isSame), {static_cast<uint16_t>(id)});
  cQelCppProcSym *ident = native("fastIdentity", static_cast<uint16_t>(id),
                                 reinterpret_cast<void *>(&identity), {static_cast<uint16_t>(id)});
  int32_t low = static_cast<int32_t>(addr(gObject));
  EXPECT_EQ(run(caller(same, {low})), 1) << "a pointer argument is the object itself";
  EXPECT_EQ(run(caller(ident, {low})), low) << "a pointer result goes back to its low form";
}

TEST(NativeCallFast, ChangedSignatureIsPreparedAgain) {
  cQelCppProcSym *q = native("fastChanging", kLong, reinterpret_cast<void *>(&one), {kLong});
  EXPECT_EQ(run(caller(q, {5})), 5);
  Qel_AddCppParm(q, kLong, "b");
  q->cpsym_function = reinterpret_cast<void *>(&two);
  EXPECT_EQ(run(caller(q, {5, 3})), 2);
  // Same function and count, another parameter type: the Any arrives whole.
  cQelCppProcSym *u = native("fastUpperHalf", kLong, reinterpret_cast<void *>(&upperHalfSet), {kLong});
  EXPECT_EQ(run(caller(u, {5})), 0);
  u->psym_ptypes[1] = kQelTypeAny;
  EXPECT_EQ(run(caller(u, {5}, 0, true)), 1);
}

} // namespace
