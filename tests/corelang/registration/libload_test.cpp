// Loading compiled libraries and running their phases.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "corelang/builtins.h"
#include "corelang/coreimage.h"
#include "corelang/env/envutils.h"
#include "corelang/expglob.h"
#include "corelang/libload.h"
#include "corelang/mem/memcs.h"
#include "corelang/symbol.h"
#include "corelang/symname.h"
#include "drovan_signature.h"
#include "regtest.h"

namespace fs = std::filesystem;

namespace {

// Loads small test libraries and checks what they leave behind in the symbol tables, the
// code-space table and the process. Most loads run inside captured, which collects both output
// streams. regLog then tells which registration phases ran and in what order, a letter for the
// entry and a digit for the phase. A successful load keeps its symbols and code space, while a
// failed one must drop both and unmap the library. The UserLibraries fixture supplies a temporary
// home directory, so that whole folders can be loaded.
struct Output {
  std::string out, err;
};

// Calls may not be nested, since Google Test allows one capture of a stream at a time. Both
// captures are closed before the caller checks anything, so failure messages are not swallowed.
template <typename F>
Output captured(F &&body) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  body();
  Output o;
  o.out = testing::internal::GetCapturedStdout();
  o.err = testing::internal::GetCapturedStderr();
  return o;
}

bool loaded(const std::string &path) {
  void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  // A successful query adds a reference to the library. Without giving it back, the check itself
  // would keep the library mapped.
  if (h)
    dlclose(h);
  return h != nullptr;
}

TEST(LibLoad, TheBuildsSignatureIsTheCores) { EXPECT_EQ(DROVAN_SIGNATURE, gQel_BaseSignature); }

TEST(LibLoad, PhasesRunNewestFirstAndRegisterTheLibrary) {
  std::string path = regLibPath("good");
  int16_t before = gQel_CodeSpace;
  int16_t result = 0;
  captured([&] { result = Qel_LoadLibrary(path.c_str()); });
  EXPECT_EQ(result, 1);
  // Phase 1 finishes for both entries before phase 2 starts, and within each phase B, registered
  // after A, goes first.
  EXPECT_EQ(regLog(), "B1 A1 B2 A2 B3 A3 ");
  // The library's code space is current only while it loads; afterwards new symbols must again go
  // to the space that was current before.
  EXPECT_EQ(gQel_CodeSpace, before);
  EXPECT_EQ(gQel_DLLCount, 1);
  // The lists must be empty again, or the next load would run this library's entries a second
  // time.
  EXPECT_EQ(gQel_Phase0, nullptr);
  EXPECT_EQ(gQel_Phase2, nullptr);

  int16_t number = 0;
  ASSERT_EQ(Qel_LocateCodeSpace(path.c_str(), &number), kQelCodeSpaceLibrary);
  EXPECT_NE(Qel_CodeSpaceEntry(number)->module, nullptr);

  cQelSym *s = Qel_StructSymLookup("cRegWidget");
  ASSERT_NE(s, nullptr);
  auto *cls = static_cast<cQelStructSym *>(s);
  // Identifiers below 160 are kept for the built-in types and classes.
  EXPECT_GE(cls->dsym_type, 160);
  EXPECT_EQ(gQel_ObjectSymbols[cls->dsym_type], cls);
  EXPECT_EQ(cls->sym_codespace, number);
  EXPECT_STREQ(cls->sym_doccomment, "A widget for tests");
  EXPECT_EQ(Qel_FieldSymLookup(cls, "myCount")->sym_datatype, kQelTypeLong);
  EXPECT_EQ(Qel_FieldSymLookup(cls, "myWeight")->fsym_access, 1);
  EXPECT_EQ(Qel_FieldSymLookup(cls, "myChild")->sym_datatype, kQelTypeObject);
  cQelProcSym *scaled = Qel_MethodLookup(cls, "scaled");
  ASSERT_NE(scaled, nullptr);
  EXPECT_TRUE(scaled->psym_flags & kQelProcVirtual);
  // The count takes in "this" but not the result, so 3 means two declared parameters, one of them
  // with a default.
  EXPECT_EQ(scaled->psym_nparams, 3);
  EXPECT_EQ(scaled->psym_ndefaults, 1);
  EXPECT_EQ(scaled->sym_codespace, number);

  cQelCppProcSym *twice = Qel_CppProcSymLookup("RegTwice");
  ASSERT_NE(twice, nullptr);
  // The symbol stores an untyped address, so this cast has to match the function's real signature.
  // The call shows that the address leads to working code: 21 gives 42.
  auto *call = reinterpret_cast<int32_t (*)(int32_t)>(twice->cpsym_function);
  EXPECT_EQ(call(21), 42);
  cQelGlobalSym *counter = Qel_GlobalSymLookup("RegCounter");
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(*static_cast<int32_t *>(counter->gsym_address), 7);
  EXPECT_STREQ(counter->sym_extname, "gRegCounter");
  EXPECT_NE(Qel_EnumeratorSymLookup("RegDark"), nullptr);
  // A library may be unloaded: its names and descriptions are copies.
  EXPECT_TRUE(Qel_IsMemoryBlock(cls->sym_name));
  EXPECT_TRUE(Qel_IsMemoryBlock(cls->sym_doccomment));
  EXPECT_TRUE(Qel_IsMemoryBlock(scaled->sym_name));
  EXPECT_TRUE(Qel_IsMemoryBlock(scaled->sym_doccomment));

  // Loading the same path again warns and changes nothing.
  Output again = captured([&] { result = Qel_LoadLibrary(path.c_str()); });
  EXPECT_EQ(result, 0);
  EXPECT_NE((again.out + again.err).find("is already loaded"), std::string::npos);
  EXPECT_EQ(gQel_DLLCount, 1);
}

// The core's own names and descriptions are its registration tables' text,
// not copies, and stay the shared names through collections.
TEST(LibLoad, TheCoresTextIsNotCopied) {
  cQelCppProcSym *collect = Qel_CppProcSymLookup("cCollect");
  ASSERT_NE(collect, nullptr);
  EXPECT_TRUE(Qel_InCoreImage(collect->sym_name));
  EXPECT_FALSE(Qel_IsMemoryBlock(collect->sym_name));
  EXPECT_TRUE(Qel_InCoreImage(collect->sym_doccomment));
  EXPECT_STREQ(collect->sym_doccomment, "Perform an immediate garbage collection");
  // The array holds the same characters at another address, so the next check shows that
  // Qel_InCoreImage judges where a text lies and not what it says.
  char copy[16] = "cCollect";
  EXPECT_FALSE(Qel_InCoreImage(copy));
  int32_t names = Qel_SharedNameCount();
  Qel_DoCollect();
  Qel_DoCollect();
  // This compares addresses: asking for the name by equal text must still give the registration
  // table's own pointer after two collections.
  EXPECT_EQ(Qel_SharedName(copy), collect->sym_name);
  // Up to about a tenth of the names may go in the collections: of 1000, at least 900 must remain.
  EXPECT_GE(Qel_SharedNameCount(), names * 9 / 10) << "the core's names stay in the table";
}

TEST(LibLoad, AWrongSignatureIsRefusedAndUnloaded) {
  std::string path = regLibPath("badsig");
  // The result starts at the opposite of what is expected, so a load that never assigned it could
  // not pass.
  int16_t result = 1;
  Output o = captured([&] { result = Qel_LoadLibrary(path.c_str()); });
  EXPECT_EQ(result, 0);
  char expected[400];
  // The library's number is the build's signature with the bits of 0x5A5A flipped. An exclusive or
  // with a nonzero value always changes the number, so the two can never agree.
  std::snprintf(expected, sizeof expected,
                "Failure to load library %s:\nDrovan has version %d but the shared library has version %d.\n"
                "Rebuild the shared library or set preference LibErrorsOK to ignore this error.\n",
                path.c_str(), static_cast<int>(gQel_BaseSignature),
                static_cast<int>(DROVAN_SIGNATURE ^ 0x5A5A));
  EXPECT_NE(o.err.find(expected), std::string::npos) << o.err;
  // The first phase still runs, and the refusal then keeps phases 2 and 3 from starting.
  EXPECT_EQ(regLog(), "S1 ");
  EXPECT_EQ(Qel_LocateCodeSpace(path.c_str(), nullptr), 0);
  EXPECT_FALSE(loaded(path));
  // This notice goes to standard output, while the reason for the failure went to standard error.
  EXPECT_NE(o.out.find("Library " + path + " unloaded due to name conflict errors\n"), std::string::npos)
      << o.out;
}

TEST(LibLoad, LibErrorsOKAcceptsAnotherSignature) {
  gQel_LibErrorsOK = 1;
  std::string path = regLibPath("badsig");
  int16_t result = 0;
  captured([&] { result = Qel_LoadLibrary(path.c_str()); });
  // The preference is global, so it is cleared before the checks and cannot change how later loads
  // in this process behave.
  gQel_LibErrorsOK = 0;
  EXPECT_EQ(result, 1);
  EXPECT_EQ(regLog(), "S1 S2 S3 ");
  EXPECT_NE(Qel_StructSymLookup("cSigWidget"), nullptr);
}

TEST(LibLoad, AFailingFirstPhaseSkipsTheRestAndDropsWhatItRegistered) {
  std::string path = regLibPath("fail1");
  int16_t result = 1;
  Output o = captured([&] { result = Qel_LoadLibrary(path.c_str()); });
  EXPECT_EQ(result, 0);
  EXPECT_NE(o.err.find("Failure to load library " + path + ":\nwidget refused"), std::string::npos) << o.err;
  EXPECT_EQ(regLog(), "F1 ");
  // The class may have been registered before the phase failed, so the failure has to take it out
  // again along with the code space.
  EXPECT_EQ(Qel_StructSymLookup("cFailWidget"), nullptr);
  EXPECT_EQ(Qel_LocateCodeSpace(path.c_str(), nullptr), 0);
  EXPECT_FALSE(loaded(path));
}

TEST(LibLoad, ALateFailureDropsEverythingTheLibraryRegistered) {
  std::string path = regLibPath("fail3");
  // The core's root class is fetched because lateMethod is looked up on it: members the library
  // adds to a class it does not own must go too.
  cQelStructSym *object = static_cast<cQelStructSym *>(gQel_ObjectSymbols[kQelTypeObject]);
  int16_t result = 1;
  Output o = captured([&] { result = Qel_LoadLibrary(path.c_str()); });
  EXPECT_EQ(result, 0);
  EXPECT_NE(o.err.find("Failure to load library " + path + ":\nlate refusal"), std::string::npos) << o.err;
  EXPECT_EQ(regLog(), "L1 L2 L3 ");
  // Collecting before the lookups means that a table still leading to a dropped symbol would meet
  // reclaimed storage, not an intact leftover.
  Qel_MemCsCollect();
  EXPECT_EQ(Qel_StructSymLookup("cLateWidget"), nullptr);
  EXPECT_EQ(Qel_MethodLookup(object, "lateMethod"), nullptr);
  EXPECT_EQ(Qel_CppProcSymLookup("LateFunction"), nullptr);
  EXPECT_EQ(Qel_EnumeratorSymLookup("LateGrey"), nullptr);
  EXPECT_EQ(Qel_KnownNameLookup("LateShade"), nullptr);
  EXPECT_FALSE(loaded(path));
  // The names are free again for a library that loads properly.
  Qel_AddCppFunction("LateFunction", kQelTypeLong, nullptr);
}

TEST(LibLoad, ExportedEntriesWhenInitialisersRegisterNothing) {
  std::string path = regLibPath("exports");
  int16_t result = 0;
  captured([&] { result = Qel_LoadLibrary(path.c_str()); });
  EXPECT_EQ(result, 1);
  // Entry 2 is missing, so entry 3 is never asked for; the user
  // registration is the oldest third-phase entry.
  EXPECT_EQ(regLog(), "E1 E2 E3 U ");
}

TEST(LibLoad, ADllNameLoadsTheSharedObject) {
  std::string path = regLibPath("exports");
  // Cutting three characters removes ".so", so "exports.so" becomes "exports.dll".
  std::string dll = path.substr(0, path.size() - 3) + ".dll";
  int16_t result = 0;
  captured([&] { result = Qel_LoadLibrary(dll.c_str()); });
  EXPECT_EQ(result, 1);
  // The code space is entered under the path of the file really loaded, not under the .dll name
  // that was asked for.
  EXPECT_EQ(Qel_LocateCodeSpace(path.c_str(), nullptr), kQelCodeSpaceLibrary);
}

TEST(LibLoad, AMissingLibraryFails) {
  int16_t result = 1;
  Output o = captured([&] { result = Qel_LoadLibrary("/nowhere/reg_missing.so"); });
  EXPECT_EQ(result, 0);
  EXPECT_NE(o.err.find("Unable to load /nowhere/reg_missing.so - error"), std::string::npos) << o.err;
  EXPECT_EQ(Qel_LocateCodeSpace("/nowhere/reg_missing.so", nullptr), 0);
  // A null path is answered with 0, like any other failed load.
  EXPECT_EQ(Qel_LoadLibrary(nullptr), 0);
}

// The libs folder of a home directory of its own.
class UserLibraries : public testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array and not
    // a literal.
    char pattern[] = "/tmp/drovan-reg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    // A directory whose name ends like a library's; the folder scan has to pass over it.
    fs::create_directories(home_ / "libs" / "folder.so");
    savedHome_ = gQel_QELHome;
    // The value ends in a slash, and it is allocated because TearDown releases it with
    // Qel_EnvFreePtr.
    gQel_QELHome = Qel_EnvStrDup((home_.string() + "/").c_str());
  }
  void TearDown() override {
    Qel_EnvFreePtr(gQel_QELHome);
    gQel_QELHome = savedHome_;
    std::error_code ec;
    // With an error code, a failed removal is ignored and does not throw out of TearDown.
    fs::remove_all(home_, ec);
  }
  fs::path home_;
  char *savedHome_ = nullptr;
};

TEST_F(UserLibraries, EveryLibraryOfTheFolderLoadsThenThePhasesRun) {
  fs::copy_file(regLibPath("good"), home_ / "libs" / "a_good.so");
  fs::copy_file(regLibPath("fail1"), home_ / "libs" / "b_fail.so");
  std::FILE *f = std::fopen((home_ / "libs" / "notes.txt").c_str(), "w");
  std::fclose(f);
  Output o = captured([] { Qel_EnvLoadUserLibraries(); });
  std::string a = (home_ / "libs" / "a_good.so").string();
  std::string b = (home_ / "libs" / "b_fail.so").string();
  EXPECT_NE(o.out.find("Loading user library " + a + "...succeeded.\n"), std::string::npos) << o.out;
  // The failing library is also reported as succeeded, because this line speaks of the opening;
  // its first phase runs only after the whole folder has been opened.
  EXPECT_NE(o.out.find("Loading user library " + b + "...succeeded.\n"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("notes.txt"), std::string::npos);
  EXPECT_EQ(o.out.find("folder.so"), std::string::npos);
  // The failing library is counted too. In the log its F1 comes first, as it was opened last, and
  // no F2 or F3 follows, while the good library goes through all its phases.
  EXPECT_EQ(gQel_DLLCount, 2);
  // One run of the phases for both: newest first within each phase.
  EXPECT_EQ(regLog(), "F1 B1 A1 B2 A2 B3 A3 ");
  EXPECT_NE(o.err.find("Failure to load library " + b), std::string::npos);
  EXPECT_NE(Qel_StructSymLookup("cRegWidget"), nullptr);
  EXPECT_EQ(Qel_LocateCodeSpace(b.c_str(), nullptr), 0);
}

TEST_F(UserLibraries, NoHomeOrNoFolderDoesNothing) {
  fs::remove_all(home_ / "libs");
  Output o = captured([] { Qel_EnvLoadUserLibraries(); });
  EXPECT_EQ(o.out, "");
  char *home = gQel_QELHome;
  gQel_QELHome = nullptr;
  captured([] { Qel_EnvLoadUserLibraries(); });
  // The saved pointer is put back before the check, since TearDown releases whatever gQel_QELHome
  // holds at that time.
  gQel_QELHome = home;
  EXPECT_EQ(gQel_DLLCount, 0);
}

} // namespace
