// Dependency sets and persistent identifiers.
#include <gtest/gtest.h>

#include <string>

#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/langexec.h"
#include "corelang/persist.h"
#include "corelang/symbol.h"
#include "corelang/workspace.h"

namespace {

// Checks the bit sets that record code space dependencies and the persistent identifiers that
// replace symbols in a save. raised runs a body under Qel_Protect and gives the text of what it
// raised. Identifiers need a save state in gQel_SaveState and a call of Qel_NumberSymbols first;
// name indices are then handed out in order of first use, so the order of the calls fixes the
// numbers expected.
std::string raised(void (*body)()) {
  cQelException *e = Qel_Protect(body);
  return e ? e->GetText() : "<nothing>";
}

TEST(DependencySets, BitsAndBadIndices) {
  CSDeps deps = 0;
  // Indices count from 1, so index n is bit n - 1: 33 sets bit 32 and 64 sets bit 63. 0 and 65
  // fall outside and raise.
  Qel_CSDepSet(deps, 33);
  EXPECT_EQ(deps, CSDeps{1} << 32) << "bit 0 of the second word";
  EXPECT_EQ(Qel_CSDepTest(deps, 33), 1);
  EXPECT_EQ(Qel_CSDepTest(deps, 64), 0);
  Qel_CSDepSet(deps, 64);
  EXPECT_EQ(Qel_CSDepTest(deps, 64), 1);
  Qel_CSDepClear(deps, 33);
  EXPECT_EQ(deps, CSDeps{1} << 63);
  EXPECT_EQ(raised([] {
              CSDeps d = 0;
              Qel_CSDepSet(d, 0);
            }),
            "Internal error - bad code space index 0");
  EXPECT_EQ(raised([] {
              CSDeps d = 0;
              Qel_CSDepSet(d, 65);
            }),
            "Internal error - bad code space index 65");
}

TEST(PersistentIDs, NamesReplaceNumbers) {
  std::string text = "class Shape { Shape(); void draw(); };\nShape::Shape() {}\nvoid Shape::draw() {}\n"
                     "void persistOne() {}\nvoid persistTwo() { persistOne(); }\n";
  ASSERT_EQ(Qel_CompileString(text.data()), nullptr);
  auto *shape = static_cast<cQelStructSym *>(Qel_StructSymLookup("Shape"));
  ASSERT_NE(shape, nullptr);
  cQelProcSym *draw = Qel_MethodLookup(shape, "draw");
  ASSERT_NE(draw, nullptr);
  {
    cQelSaveState state(nullptr);
    // The state lives only in this block, so the global pointer is cleared before the block ends.
    gQel_SaveState = &state;
    Qel_NumberSymbols();
    EXPECT_EQ(Qel_PidKind(draw->sym_persistid), kQelPidUserMethod);
    int32_t id = Qel_PersistentID(draw);
    EXPECT_EQ(Qel_PidKind(id), kQelPidUserMethod);
    EXPECT_EQ(Qel_PidLow(id), 1) << "the first name entered gets index 1";
    // The high part is the index of the class name: Shape::draw entered draw as 1 and Shape as 2,
    // which leaves 3 for persistOne below.
    EXPECT_EQ(Qel_PidHigh(id), 2);
    EXPECT_EQ(Qel_PersistentIDName(id), "Shape::draw");
    EXPECT_EQ(Qel_SymFromPersistentID(id), draw);
    // Two references to one name share its index.
    cQelSym *one = Qel_UserProcSymLookup("persistOne");
    int32_t a = Qel_PersistentID(one);
    EXPECT_EQ(Qel_PersistentID(one), a);
    EXPECT_EQ(Qel_PidKind(a), kQelPidUserProc);
    EXPECT_EQ(Qel_PidLow(a), 3);
    EXPECT_EQ(Qel_SymFromPersistentID(a), one);
    EXPECT_EQ(Qel_PersistentID(nullptr), 0);
    EXPECT_EQ(Qel_PersistentID(shape), Qel_MakePid(kQelPidUserStruct, 0, 2))
        << "a class reuses its name's index";
    gQel_SaveState = nullptr;
  }
  Qel_UserInitWorkspace(1);
  EXPECT_EQ(Qel_StructSymLookup("Shape"), nullptr);
  EXPECT_EQ(Qel_UserProcSymLookup("persistTwo"), nullptr);
}

} // namespace
