// The code-space table.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/libload.h"
#include "corelang/symbol.h"
#include "regtest.h"

namespace {

// Follows code spaces through registration, lookup, dependency tracking and removal. Beginning a
// registration returns a number above zero and makes that space current in gQel_CodeSpace; ending
// it brings the earlier one back. Classes made in between belong to the current space. Each entry
// keeps a mask of the spaces it depends on, with space n at bit n - 1. The last tests fill the
// table and check that a further space, or a library needing one, is refused.
TEST(CodeSpace, CoreEntryAndLibraryEntries) {
  EXPECT_EQ(Qel_LocateCodeSpace("_qel_", nullptr), kQelCodeSpaceCore);
  int16_t saved = gQel_CodeSpace;
  int16_t n = Qel_BeginCodeSpaceRegistration("/libs/One.so", kQelCodeSpaceLibrary);
  ASSERT_GE(n, 1);
  EXPECT_EQ(gQel_CodeSpace, n);
  Qel_EndCodeSpaceRegistration();
  EXPECT_EQ(gQel_CodeSpace, saved);
  int16_t found = 0;
  // Lookup ignores case, while the stored name keeps the spelling it was registered with.
  EXPECT_EQ(Qel_LocateCodeSpace("/LIBS/one.so", &found), kQelCodeSpaceLibrary);
  EXPECT_EQ(found, n);
  EXPECT_STREQ(Qel_CodeSpaceName(n), "/libs/One.so");

  // The same name again is refused, and nothing becomes current.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(Qel_BeginCodeSpaceRegistration("/libs/One.so", kQelCodeSpaceLibrary), 0);
  // The two streams are joined, so the check holds whichever of them carries the warning.
  std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("CodeSpace '/libs/One.so' is already loaded"), std::string::npos) << said;
  EXPECT_EQ(gQel_CodeSpace, saved);

  cQelArray *isLibrary = Qel_Array(kQelTypeLong, 0);
  cQelArray *names = Qel_ListCodeSpaces(isLibrary);
  // The count is exact, so this test needs a process in which no other library has been
  // registered. The list runs from newest to oldest, with the core last.
  ASSERT_EQ(names->nElements(), 2); // this one and the core
  EXPECT_STREQ(names->getString(0), "/libs/One.so");
  EXPECT_EQ(isLibrary->getLong(0), 1);
  EXPECT_EQ(isLibrary->getLong(1), 0);

  Qel_CSDepsAdd(kQelCoreCodeSpace, n);
  // For n = 1 the mask is 1, for n = 2 it is 2. The 1 has the mask's own type because a plain int
  // could not be shifted far enough for 64 spaces.
  EXPECT_EQ(Qel_CodeSpaceEntry(kQelCoreCodeSpace)->deps, CSDeps{1} << (n - 1));
  Qel_DeleteCodeSpaceRegistration("/libs/One.so");
  EXPECT_EQ(Qel_LocateCodeSpace("/libs/One.so", nullptr), 0);
  // Removal also clears the bit in other entries' masks; otherwise they would go on naming a space
  // that is gone.
  EXPECT_EQ(Qel_CodeSpaceEntry(kQelCoreCodeSpace)->deps, 0u);
  // Qel_Protect returns the exception its body raised, or null. Deleting an unknown name raises
  // one, whereas registering a name twice only warns and returns 0.
  cQelException *e = Qel_Protect([] { Qel_DeleteCodeSpaceRegistration("/libs/One.so"); });
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetText(), "CodeSpace '/libs/One.so' not loaded");
  // Number 65 lies just past the limit of 64.
  EXPECT_NE(Qel_Protect([] { Qel_CodeSpaceName(65); }), nullptr);
}

TEST(CodeSpace, ASubclassOfAnotherLibrarysClassIsADependency) {
  int16_t base = Qel_BeginCodeSpaceRegistration("/libs/Base.so", kQelCodeSpaceLibrary);
  ASSERT_GE(base, 1);
  int16_t baseID = Qel_FindOrAddObjectType("cDepBase", 1);
  Qel_MakeID("DepBase", baseID, 30, 40, "", 4, "c");
  Qel_EndCodeSpaceRegistration();
  int16_t user = Qel_BeginCodeSpaceRegistration("/libs/User.so", kQelCodeSpaceLibrary);
  ASSERT_GE(user, 1);
  int16_t userID = Qel_FindOrAddObjectType("cDepUser", 1);
  // The superclass belongs to the other space, and making the subclass is enough to record the
  // dependency; Qel_CSDepsAdd is not called here.
  cQelStructSym *cls = Qel_MakeID("DepUser", userID, baseID, 48, "", 4, "c");
  Qel_EndCodeSpaceRegistration();
  EXPECT_EQ(cls->sym_codespace, user);
  EXPECT_EQ(Qel_CodeSpaceEntry(user)->deps, CSDeps{1} << (base - 1));
  // The dependency runs one way, from the subclass's library to the base's.
  EXPECT_EQ(Qel_CodeSpaceEntry(base)->deps, 0u);
}

TEST(CodeSpace, A65thIsRefusedWithAWarning) {
  int16_t saved = gQel_CodeSpace;
  EXPECT_EQ(fillCodeSpaces(), kQelMaxLoadedCodeSpaces);
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(Qel_BeginCodeSpaceRegistration("/nowhere/one-too-many", kQelCodeSpaceLibrary), 0);
  std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Maximum number of codespaces (64) already loaded"), std::string::npos) << said;
  EXPECT_EQ(gQel_CodeSpace, saved);
  EXPECT_EQ(Qel_LocateCodeSpace("/nowhere/one-too-many", nullptr), 0);
}

// A library that finds no free code space must not load at all: what it
// registered would be charged to whichever code space happened to be current.
TEST(CodeSpace, ALibraryWithoutACodeSpaceIsNotLoaded) {
  fillCodeSpaces();
  std::string path = regLibPath("good");
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(Qel_LoadLibrary(path.c_str()), 0);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  // RTLD_NOLOAD opens nothing new and returns null for an object that is not in the process, so
  // this shows that the library was not left mapped.
  EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  // The empty log shows that none of the library's phases ran.
  EXPECT_EQ(regLog(), "");
  EXPECT_EQ(Qel_StructSymLookup("cRegWidget"), nullptr);
  EXPECT_EQ(gQel_Phase0, nullptr);
  EXPECT_EQ(gQel_DLLCount, 0);
}

} // namespace
