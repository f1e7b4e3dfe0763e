// A native procedure's parameter symbols are made when its list is first
// read, and then read as if they had been made at registration.
#include <gtest/gtest.h>

#include <string>

#include "corelang/langcpp.h"
#include "corelang/object.h"
#include "corelang/parmsyms.h"
#include "corelang/symbol.h"
#include "drovan/registration.h"

namespace {

int32_t dummy(int32_t x) { return x; }
const void *fn() { return reinterpret_cast<const void *>(&dummy); }

// "name:type:offset" of each entry of the list, without making it.
std::string entries(cQelSym *list) {
  std::string out;
  for (cQelSym *s = list; s; s = s->sym_next)
    out += std::string(out.empty() ? "" : " ") + s->sym_name + ":" + std::to_string(s->sym_datatype) + ":" +
           std::to_string(static_cast<cQelLocalSym *>(s)->lsym_offset);
  return out;
}

std::string entry(const char *name, int type, int offset) {
  return std::string(name) + ":" + std::to_string(type) + ":" + std::to_string(offset);
}
std::string ret(int type) { return entry(gQel_CppReturnString, type, 0); }

cQelStructSym *freshClass(const char *name) {
  int16_t id = Qel_FindOrAddObjectType(name, 1);
  return Qel_MakeID(name + 1, id, 30, 64, "for tests", 4, "c");
}

TEST(ParameterSyms, MadeInOrderWhenTheListIsFirstRead) {
  cQelStructSym *cls = freshClass("cPsHolder");
  const cQelTypeReg table[] = {
      {kQelRegBeginClass, 0, 0, 0, "cPsHolder", nullptr, nullptr, nullptr},
      {kQelRegMethod + kQelRegVarargsOffset, 0, 0, kQelTypeLong, "psPlace", nullptr, fn(), nullptr},
      {kQelRegParameter, 0, 0, kQelTypeDouble, "row", nullptr, nullptr, nullptr},
      {kQelRegParameter, 0, 0, kQelTypeString, "", nullptr, nullptr, nullptr}, // no name, no symbol
      {kQelRegParameter, 0, kQelTypeLong, kQelTypeLong, "width", nullptr, "3", nullptr},
      {kQelRegEndClass, 0, 0, 0, "ps.h", nullptr, nullptr, nullptr},
      {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},
  };
  Qel_TypeReg(table);
  cQelProcSym *p = Qel_MethodLookup(cls, "psPlace");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->psym_argsandlocals, nullptr) << "made before anything asked";
  EXPECT_EQ(p->psym_nparams, 5);
  std::string want = ret(kQelTypeLong) + " " + entry("this", cls->dsym_type, 8) + " " +
                     entry("row", kQelTypeDouble, 16) + " " + entry("width", kQelTypeLong, 32) + " " +
                     entry("varargs", 0x4000 | kQelTypeAny, 40);
  EXPECT_EQ(entries(p->argsAndLocals()), want);
  for (cQelSym *s = p->psym_argsandlocals; s; s = s->sym_next) {
    EXPECT_EQ(s->typeID(), kQelLocalSymID);
    EXPECT_EQ(s->sym_codespace, p->sym_codespace);
  }
  EXPECT_EQ(entries(p->argsAndLocals()), want) << "made once";
}

TEST(ParameterSyms, AParameterAddedLaterKeepsItsPlace) {
  cQelCppProcSym *early = Qel_AddCppFunction("psEarly", kQelTypeVoid, const_cast<void *>(fn()));
  Qel_AddCppParm(early, kQelTypeLong, "a");
  // Another procedure's names are written in between: the first one's run
  // moves rather than mixing with them.
  cQelCppProcSym *other = Qel_AddCppFunction("psOther", kQelTypeVoid, const_cast<void *>(fn()));
  Qel_AddCppParm(other, kQelTypeLong, "x");
  Qel_AddCppParm(early, kQelTypeLong, "b");
  EXPECT_EQ(entries(early->argsAndLocals()),
            ret(kQelTypeVoid) + " " + entry("a", kQelTypeLong, 8) + " " + entry("b", kQelTypeLong, 16));
  // Once made, a new parameter's symbol is made at once, at the end.
  Qel_AddCppParm(early, kQelTypeDouble, "c");
  EXPECT_EQ(entries(early->psym_argsandlocals), ret(kQelTypeVoid) + " " + entry("a", kQelTypeLong, 8) + " " +
                                                    entry("b", kQelTypeLong, 16) + " " +
                                                    entry("c", kQelTypeDouble, 24));
  EXPECT_EQ(entries(other->argsAndLocals()), ret(kQelTypeVoid) + " " + entry("x", kQelTypeLong, 8));
}

TEST(ParameterSyms, ACopyAndAFieldReadSeeTheList) {
  cQelCppProcSym *p = Qel_AddCppFunction("psCopied", kQelTypeVoid, const_cast<void *>(fn()));
  Qel_AddCppParm(p, kQelTypeLong, "n");
  auto *copy = static_cast<cQelProcSym *>(Qel_CopyObject(p));
  ASSERT_NE(copy, nullptr);
  std::string want = ret(kQelTypeVoid) + " " + entry("n", kQelTypeLong, 8);
  EXPECT_EQ(entries(copy->psym_argsandlocals), want);
  Qel_AddCppParm(p, kQelTypeLong, "m"); // the original's run still grows alone
  EXPECT_EQ(entries(copy->psym_argsandlocals), want);

  cQelCppProcSym *q = Qel_AddCppFunction("psFieldRead", kQelTypeVoid, const_cast<void *>(fn()));
  Qel_AddCppParm(q, kQelTypeLong, "k");
  // Looking up the list's field (a program about to read it by offset)
  // makes every procedure's.
  ASSERT_NE(Qel_FieldSymLookup(Qel_IDToStructSym(kQelCppProcSymID), "myArgsAndLocals"), nullptr);
  EXPECT_EQ(entries(q->psym_argsandlocals), ret(kQelTypeVoid) + " " + entry("k", kQelTypeLong, 8));
  EXPECT_EQ(entries(p->psym_argsandlocals),
            ret(kQelTypeVoid) + " " + entry("n", kQelTypeLong, 8) + " " + entry("m", kQelTypeLong, 16));
}

} // namespace
