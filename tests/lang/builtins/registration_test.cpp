// The built-in vocabulary as start-up registers it: the enumerations once
// each, the script globals and the builtin functions in their order, with
// the parameters, defaults and flags the language relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "corelang/any.h"
#include "corelang/array.h"
#include "corelang/builtins.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/mathbi.h"
#include "corelang/procsym.h"
#include "corelang/qelstring.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"

namespace {

// The type codes of string arrays: the 0x4000 bit marks one dimension and 0x8000 marks two. The
// second constant needs the cast because 0x8000 is beyond the positive range of a short.
constexpr short kStringArray = 0x4000 | kQelTypeString;
constexpr short kStringArray2 = static_cast<short>(0x8000 | kQelTypeString);

// Copies the linked list into a vector in list order. The head is passed by address, and the
// symbols still belong to the registry.
std::vector<cQelSym *> listOf(cQelSym **head) {
  std::vector<cQelSym *> out;
  for (cQelSym *s = *head; s; s = s->sym_next)
    out.push_back(s);
  return out;
}

// Returns every match and not just the first, so that a test can tell a name registered twice from
// one registered once. Symbols without a name are skipped.
std::vector<cQelSym *> named(cQelSym **head, const char *name) {
  std::vector<cQelSym *> out;
  for (cQelSym *s : listOf(head))
    if (s->sym_name && std::strcmp(s->sym_name, name) == 0)
      out.push_back(s);
  return out;
}

cQelCppProcSym *function(const char *name) {
  std::vector<cQelSym *> found = named(Qel_CppProcSymsHead(), name);
  // A name registered twice gives null just as a missing one does, so the callers' ASSERT_NE
  // covers both.
  return found.size() == 1 ? static_cast<cQelCppProcSym *>(found[0]) : nullptr;
}

// Positions of the names in the list, in list order; -1 for a missing one.
std::vector<int> positions(cQelSym **head, const std::vector<std::string> &names) {
  std::vector<cQelSym *> all = listOf(head);
  std::vector<int> at;
  for (const std::string &n : names) {
    int found = -1;
    // The search does not stop at a match, so for a name that occurs twice the later position
    // counts.
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i]->sym_name && n == all[i]->sym_name)
        found = static_cast<int>(i);
    at.push_back(found);
  }
  return at;
}

// Checks relative order and nothing more: other symbols may stand between the names, so a new
// registration does not break the tests. A missing name is reported by itself and can also fail
// the comparison with the name before it.
void expectInOrder(cQelSym **head, const std::vector<std::string> &names) {
  std::vector<int> at = positions(head, names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_GE(at[i], 0) << names[i] << " is not registered";
    if (i > 0) {
      EXPECT_LT(at[i - 1], at[i]) << names[i - 1] << " should come before " << names[i];
    }
  }
}

// The pairs come in the order of the enumerator list, so comparing them with an expected vector
// checks the order as well as the names and values.
std::vector<std::pair<std::string, int32_t>> enumerators(const cQelEnumSym *e) {
  std::vector<std::pair<std::string, int32_t>> out;
  for (cQelSym *s = e->esym_values; s; s = s->sym_next)
    out.emplace_back(s->sym_name, static_cast<cQelEnumeratorSym *>(s)->ensym_value);
  return out;
}

// Start-up has already registered everything when the test runs. The ids are therefore read from
// the globals here, not written down as numbers, and each must lead to the same symbol through the
// list of enumerations and through gQel_ObjectSymbols.
TEST(BuiltinRegistration, CoreEnumerationsExistOnceWithTheirValues) {
  struct Case {
    const char *name;
    int16_t id;
    std::vector<std::pair<std::string, int32_t>> values;
  };
  const Case cases[] = {
      {"cBoolean", gQel_BooleanID, {{"FALSE", 0}, {"TRUE", 1}}},
      {"cReturnStatus", gQel_ReturnStatusID, {{"cSuccess", 1}, {"cFailure", 0}, {"cAlmostSuccess", 2}}},
      {"cMajExceptCode",
       gQel_MajorExceptID,
       {{"cMajExNone", 0},
        {"cMajExCompile", 1},
        {"cMajExRuntime", 2},
        {"cMajExInterrupt", 3},
        {"cMajExUser", 5}}},
      {"cMinExceptCode",
       gQel_MinorExceptID,
       {{"cMinExUndefined", 0},
        {"cMinExCompile", 1000000},
        {"cMinExRuntime", 2000000},
        {"cMinExInterrupt", 3000000},
        {"cMinExUser", 5000000}}},
  };
  for (const Case &c : cases) {
    std::vector<cQelSym *> found = named(Qel_EnumSymsHead(), c.name);
    ASSERT_EQ(found.size(), 1u) << c.name;
    auto *e = static_cast<cQelEnumSym *>(found[0]);
    // The ids are signed 16-bit values and dsym_type is unsigned, so the id is converted before
    // the comparison.
    EXPECT_EQ(e->dsym_type, static_cast<uint16_t>(c.id)) << c.name;
    EXPECT_EQ(gQel_ObjectSymbols[c.id], e) << c.name;
    EXPECT_EQ(enumerators(e), c.values) << c.name;
  }
  ASSERT_EQ(named(Qel_EnumSymsHead(), "cEditingStyle").size(), 1u);
  // The type enumeration comes first and gets an enumerator per class.
  ASSERT_EQ(named(Qel_EnumSymsHead(), "cClassType").size(), 1u);
  ASSERT_NE(gQel_TypeEnum, nullptr);
  EXPECT_EQ(gQel_TypeEnum->dsym_type, static_cast<uint16_t>(gQel_ClassTypeID));
  // The smaller id shows that the type enumeration was registered before the first of the core
  // ones.
  EXPECT_LT(gQel_ClassTypeID, gQel_BooleanID);
  bool hasArray = false;
  // The array type stands in for the classes in general; the full set of enumerators is not pinned
  // down here.
  for (auto &[name, value] : enumerators(gQel_TypeEnum))
    hasArray = hasArray || value == kQelTypeArray;
  EXPECT_TRUE(hasArray);
}

TEST(BuiltinRegistration, ScriptGlobalsInOrderWithTheirAccess) {
  expectInOrder(Qel_GlobalSymsHead(), {"cTraceAll",
                                       "cTraceNone",
                                       "cShowConsole",
                                       "cTracePrinter",
                                       "cTraceOracle",
                                       "cMemParanoia",
                                       "cMemCollectPreCheck",
                                       "cMemCollectPostCheck",
                                       "cMemCollectMessages",
                                       "cMemSoloAllocMessages",
                                       "cLoggingOutput",
                                       "cConditionResult",
                                       "cProfilerOn",
                                       "cUserPreferences",
                                       "cUseDefaultMessage",
                                       "cNargs",
                                       "cArguments",
                                       "cUserCLSIDOffset",
                                       "cProductVersionNumber",
                                       "cwCopyToClipboardUnsafe",
                                       "cTracingCalls",
                                       "cTracingEvents",
                                       "cMemNoCollect",
                                       "cMemNoClobber",
                                       "cShowLogo"});
  // As with function above, the symbol is returned just when the name occurs exactly once.
  auto global = [](const char *name) {
    std::vector<cQelSym *> found = named(Qel_GlobalSymsHead(), name);
    return found.size() == 1 ? static_cast<cQelGlobalSym *>(found[0]) : nullptr;
  };
  cQelGlobalSym *args = global("cArguments");
  ASSERT_NE(args, nullptr);
  // The 0x4000 bit is the one kStringArray uses too, so the global is a one-dimensional array,
  // with 0x15 as the type code of its elements.
  EXPECT_EQ(args->sym_datatype, 0x4015);
  // The symbol points at the field of gQel itself, so a script sees whatever the program has
  // stored there at that moment.
  EXPECT_EQ(args->gsym_address, static_cast<void *>(&gQel->UserArguments));
  EXPECT_TRUE(args->gsym_readonly);
  EXPECT_TRUE(args->gsym_procvisible);
  EXPECT_STREQ(args->sym_extname, "gQel->UserArguments");
  cQelGlobalSym *trace = global("cTraceAll");
  ASSERT_NE(trace, nullptr);
  EXPECT_FALSE(trace->gsym_readonly);
  EXPECT_FALSE(trace->gsym_procvisible);
  cQelGlobalSym *noCollect = global("cMemNoCollect");
  ASSERT_NE(noCollect, nullptr);
  // A global may lack an external name. It is then null and not an empty string, so code that uses
  // sym_extname has to check it.
  EXPECT_EQ(noCollect->sym_extname, nullptr);
}

TEST(BuiltinRegistration, MathEntriesThenFunctionsInOrder) {
  std::vector<std::string> order;
  // The mathematical functions are taken from the table itself, so reordering the table moves the
  // expected order along with it. The count at the end of the test is what notices an entry added
  // or removed.
  for (int i = 0; i < gQel_MathEntryCount; ++i)
    order.push_back(gQel_MathEntries[i].name);
  for (const char *n :
       {"strlen",     "repeatchar",      "sprintf",       "strfind",  "strrfind",      "strcmp",
        "strncmp",    "strcpy",          "strncpy",       "strext",   "strloc",        "strrloc",
        "printf",     "cArrayCat",       "cArrayCatSep",  "cToUpper", "cToLower",      "cTrimString",
        "cInitCap",   "cReplaceString",  "cPrettyPrint",  "cC2S",     "cEscapeChars",  "cExecOSCommand",
        "cGetTime",   "cCompileString",  "getenv",        "cCollect", "cMemAllocated", "cPrefsDir",
        "cEndLog",    "cListCodeSpaces", "cGetFilenames", "cVersion", "cLongToObject", "getpid",
        "cPrintStack"})
    order.push_back(n);
  expectInOrder(Qel_CppProcSymsHead(), order);
  EXPECT_EQ(gQel_MathEntryCount, 24);
}

TEST(BuiltinRegistration, ParametersDefaultsAndFlags) {
  cQelCppProcSym *trim = function("cTrimString");
  ASSERT_NE(trim, nullptr);
  ASSERT_EQ(trim->psym_nparams, 4);
  // psym_defaults is indexed by parameter, not by default: with three defaults for four parameters
  // the first is required, and entries 1 to 3 hold the values.
  EXPECT_EQ(trim->psym_ndefaults, 3);
  EXPECT_EQ(trim->psym_ptypes[3], static_cast<uint16_t>(gQel_BooleanID));
  EXPECT_STREQ(static_cast<const char *>(trim->psym_defaults[2].payloadPointer()), " \t");
  // The default is typed as cBoolean and not as a plain integer, with a payload of 1 for TRUE.
  EXPECT_EQ(trim->psym_defaults[3].typeCode(), gQel_BooleanID);
  EXPECT_EQ(trim->psym_defaults[3].payload(), 1u);
  EXPECT_STREQ(trim->sym_doccomment, "Trim whitespace from beginning and/or end of a string");
  EXPECT_STREQ(trim->sym_extname, "Qel_TrimString");

  cQelCppProcSym *strext = function("strext");
  ASSERT_NE(strext, nullptr);
  EXPECT_EQ(strext->psym_defaults[3].payload(), 1000000u);

  cQelCppProcSym *printfProc = function("printf");
  ASSERT_NE(printfProc, nullptr);
  EXPECT_TRUE(printfProc->psym_flags & kQelProcVarArgs);
  // The variable tail counts as one parameter, however many values a call passes in it.
  EXPECT_EQ(printfProc->psym_nparams, 2); // the format and the variable tail

  cQelCppProcSym *toObject = function("cLongToObject");
  ASSERT_NE(toObject, nullptr);
  EXPECT_TRUE(toObject->sym_flags & 4);
  EXPECT_EQ(toObject->sym_extname, nullptr);

  cQelCppProcSym *odbc = function("cdOdbcInterfacePresent");
  ASSERT_NE(odbc, nullptr);
  EXPECT_EQ(odbc->sym_docgroup, 17);
}

// cLoadLibrary's arguments: the values of a call's variable tail.
cQelArray *arguments(std::initializer_list<Any> values) {
  // The element type is Any, so one list can mix strings, numbers and whole arrays, as the calls
  // below need.
  cQelArray *a = Qel_Array(kQelTypeAny, static_cast<int32_t>(values.size()));
  int32_t i = 0;
  for (Any v : values)
    a->set(v, i++);
  return a;
}

std::string loadError(cQelArray *args) {
  // Returns the text of the error, or "" when the call succeeded, which keeps each check below to
  // a single comparison.
  cQelException *e = Qel_Protect([&] { Qel_LoadLibraries(args); });
  return e ? e->GetText() : "";
}

// The steps build on each other: rejected arguments, a call that fails halfway, a load that stays,
// a repeated load, an unload, a refused unload and a new load. Each one relies on the state the
// step before it left behind.
TEST(BuiltinRegistration, LoadLibraryUndoesTheWholeCallOnAFailure) {
  const std::string good = std::string(REGLIB_DIR) + "/reg_good.so";
  const std::string missing = std::string(REGLIB_DIR) + "/no_such_library.so";
  char *goodText = Qel_CopyString(good.c_str()), *missingText = Qel_CopyString(missing.c_str());

  EXPECT_EQ(loadError(arguments({Any(12)})), "Non-string argument passed to cLoadLibary");
  // The array has two dimensions of one element each, so it is refused for its shape, not for its
  // element type.
  EXPECT_EQ(loadError(arguments({Any(kStringArray2, Qel_Array(kQelTypeString, 1, 1))})),
            "Only 1-dimensional string arrays may be passed to cLoadLibary");
  // An empty list is no error: there is nothing to load and the call succeeds.
  EXPECT_EQ(Qel_LoadLibraries(arguments({})), 1);

  // A failure names the library as written and leaves nothing of the call.
  cQelArray *both = Qel_Array(kQelTypeString, 2);
  // The library that exists goes first, so it has been dealt with by the time the missing one
  // fails and there is something to undo. In the other order the test would prove little.
  both->set(Any(static_cast<const char *>(goodText)), 0);
  both->set(Any(static_cast<const char *>(missingText)), 1);
  // The count is compared with this starting value and not with 0, so the test also holds when
  // libraries are already loaded.
  const int16_t before = gQel_DLLCount;
  // Whatever the failing load prints is captured and dropped, so it does not clutter the test
  // output.
  testing::internal::CaptureStdout();
  std::string error = loadError(arguments({Any(kStringArray, both)}));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(error, "Failed to load library: " + missing);
  // Qel_LocateCodeSpace returns 0 for a library that is not loaded. Together with the unchanged
  // count this shows that the good library was taken out again.
  EXPECT_EQ(Qel_LocateCodeSpace(good.c_str(), nullptr), 0);
  EXPECT_EQ(gQel_DLLCount, before);
  EXPECT_EQ(Qel_DoPhaseInitialization(), 1); // nothing of the undone library is left to run

  // Loaded alone it stays; a second call skips it.
  EXPECT_EQ(Qel_LoadLibraries(arguments({Any(static_cast<const char *>(goodText))})), 1);
  EXPECT_NE(Qel_LocateCodeSpace(good.c_str(), nullptr), 0);
  EXPECT_EQ(gQel_DLLCount, before + 1);
  EXPECT_EQ(Qel_LoadLibraries(arguments({Any(static_cast<const char *>(goodText))})), 1);
  // The repeated call reports success, but the count stays at before + 1, so the library was not
  // entered a second time.
  EXPECT_EQ(gQel_DLLCount, before + 1);

  // Unloaded, nothing of it stays registered; a second unload is refused.
  EXPECT_EQ(Qel_UnloadLibraries(arguments({Any(static_cast<const char *>(goodText))})), 1);
  EXPECT_EQ(Qel_LocateCodeSpace(good.c_str(), nullptr), 0);
  // One unload is enough although the load was called twice; calls that skipped the library do not
  // add up.
  EXPECT_EQ(gQel_DLLCount, before);
  cQelException *e =
      Qel_Protect([&] { Qel_UnloadLibraries(arguments({Any(static_cast<const char *>(goodText))})); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->GetText()), "CodeSpace '" + good + "' is not loaded");
  // And it loads again.
  EXPECT_EQ(Qel_LoadLibraries(arguments({Any(static_cast<const char *>(goodText))})), 1);
  // The library is left loaded when the test ends, so tests that run later in the same process
  // will find it registered.
  EXPECT_NE(Qel_LocateCodeSpace(good.c_str(), nullptr), 0);
}

} // namespace
