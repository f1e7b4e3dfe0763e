// cProcDump of procedures compiled from source: the instruction sequences
// the generator lays out, the switch tables it chooses, and its limits.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langexec.h"
#include "corelang/runtime.h"
#include "corelang/symsupp.h"

namespace {

// Compiles short source texts inside the test process and checks the listings, results and error
// texts that come back. Each text goes through run, which clears both debugger switches and
// returns what was printed. A procedure's listing is then cut down to instruction names and
// compared with the expected statement, followed by the return. What one run compiles stays
// defined, so a later run can call it. The symbol-table test uses run only to declare things and
// captures the listing itself.
std::string run(std::string text, std::string *error = nullptr) {
  gQel_UseDebugger = 0;
  gQel_CompileWithDebugger = 0;
  testing::internal::CaptureStdout();
  // The text was taken by value, so data() hands the compiler a writable, zero-terminated buffer
  // that belongs to this call alone.
  cQelException *e = Qel_CompileString(text.data());
  // Output still buffered by the run time has to reach standard output before the capture ends, or
  // it would be missing from the result.
  qelrt::consoleFlush();
  std::string out = testing::internal::GetCapturedStdout();
  // No exception and an exception without text both give "", so a caller can compare with the
  // empty string to see that no error was reported.
  if (error)
    *error = e && e->GetText() ? e->GetText() : "";
  return out;
}

// The instruction names of a listing: the lines "offset<TAB>name (number)".
std::vector<std::string> instructions(const std::string &listing) {
  std::vector<std::string> names;
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    auto tab = line.find('\t');
    // A line is kept only if one or more digits stand before its first tab. Rows of a switch table
    // begin with the tab, so they drop out here and never count as instructions.
    if (tab == 0 || tab == std::string::npos || line.find_first_not_of("0123456789") != tab)
      continue;
    // For "12<TAB>One_L (7)" the tab is at 2 and " (" at 8, so 8 - 2 - 1 = 5 characters are taken:
    // "One_L".
    names.push_back(line.substr(tab + 1, line.find(" (") - tab - 1));
  }
  return names;
}

// The listing of a one-line procedure: the statement's instructions, then
// the return (a text compiled from a string may mark the end as a statement).
void expectStatementThenReturn(const std::string &listing, const std::vector<std::string> &statement) {
  std::vector<std::string> names = instructions(listing);
  // This must stop the helper, since the iterator range below would run past the end of a shorter
  // list. It leaves only the helper, not the test that called it.
  ASSERT_GE(names.size(), statement.size() + 1) << listing;
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + statement.size()), statement) << listing;
  std::vector<std::string> tail(names.begin() + statement.size(), names.end());
  // A tail of one is the bare return; a tail of two must be the statement marker and then the
  // return. Anything longer fails below.
  if (tail.size() == 2) {
    EXPECT_EQ(tail[0], "X_Statement_X") << listing;
  }
  EXPECT_LE(tail.size(), 2u) << listing;
  EXPECT_EQ(names.back(), "X_UserReturn_X") << listing;
}

TEST(ProcDump, CompoundAssignmentOfADoubleToALong) {
  std::string out = run("void dumpAddHalf(long x) { x += 2.5; }\ncProcDump(\"dumpAddHalf\");");
  EXPECT_NE(out.find("Code:\nProcedure Version Number = 101\n"), std::string::npos) << out;
  // The sum is formed in double and converted back to a long just before the store. Converting 2.5
  // to a long first would lose the half.
  std::vector<std::string> expected = {"X_Statement_X", "Lvalue_P",        "P_PushRvalue_L_P",
                                       "Constant_D",    "X_L_Convert_X_D", "D_D_Add_D",
                                       "D_Convert_L",   "L_P_Store_L",     "X_Pop"};
  expectStatementThenReturn(out, expected);
}

TEST(ProcDump, AMethodCalledThroughAnObjectTakesTheVirtualCall) {
  std::string out = run("class cDumpK { cDumpK(); void f(long a); };\n"
                        "cDumpK::cDumpK() {}\n"
                        "void cDumpK::f(long a) {}\n"
                        "void dumpCall(cDumpK o) { o->f(1); }\n"
                        "cProcDump(\"dumpCall\");");
  // dumpCall is only listed, never run, so no cDumpK object has to exist.
  std::vector<std::string> expected = {"X_Statement_X",     "Lvalue_P", "P_PushRvalue_P_P",
                                       "X_X_ProcUnder_X_P", "One_L",    "X_VirtualCall_X",
                                       "X_CallEnd_X",       "X_Pop"};
  expectStatementThenReturn(out, expected);
}

TEST(ProcDump, DenseCasesGetAJumpTableAndSparseOnesASparseTable) {
  std::string dense = run("long dumpDense(long v) { switch (v) { case 1: return 10; case 2: return 20;"
                          " case 3: return 30; default: return 0; } }\ncProcDump(\"dumpDense\");");
  // Labels 1 to 3 lie side by side, so the table needs only its base value 1 and three entries.
  // Labels 1 and 100 below get two entries that each carry their own label.
  EXPECT_NE(dense.find("L_JumpSwitch (205)\n\t3\t\t\t;# of entries\n\t1\t\t\t;base value\n"),
            std::string::npos)
      << dense;
  std::string sparse = run("long dumpSparse(long v) { switch (v) { case 1: return 10; case 100: return 20; }"
                           " return 0; }\ncProcDump(\"dumpSparse\");");
  EXPECT_NE(sparse.find("L_SparseSwitch (204)\n\t2\t\t\t;# of entries\n"), std::string::npos) << sparse;
  EXPECT_NE(sparse.find("\tcase 100\toffset "), std::string::npos) << sparse;
  // Both procedures come from the earlier runs. The calls give 20, then 0 by the default, then 20,
  // which print together as "20020".
  EXPECT_EQ(run("0 <: dumpDense(2) <: dumpDense(7) <: dumpSparse(100) <: \"\\n\";"), "20020\n");
}

// A for loop pushes its break target first, a while loop its continue
// target; ten levels are allowed.
std::string nestedLoops(const char *loop, int depth) {
  std::string text = "void dumpNested() { long i;";
  for (int d = 0; d < depth; ++d)
    text += loop;
  // Each loop text ends in an open brace, so depth closing braces match them and the last one
  // closes the procedure.
  return text + std::string(depth, '}') + " }";
}

TEST(ProcDump, TheEleventhNestedLoopIsRefused) {
  std::string error;
  run(nestedLoops(" for (i = 0; i < 1; i++) {", 11), &error);
  EXPECT_EQ(error, "Too many nested break environments");
  run(nestedLoops(" while (i) {", 11), &error);
  EXPECT_EQ(error, "Too many nested continue environments");
  // Ten levels must pass even after two refused texts, so levels counted before a refusal may not
  // carry over into the next compilation.
  run(nestedLoops(" for (i = 0; i < 1; i++) {", 10), &error);
  EXPECT_EQ(error, "");
}

TEST(SymbolTables, StartUpListingShowsDeclarationsUnderTheirHeadings) {
  run("class cListedShape { long sides; long area(); };\n"
      "long cListedShape::area() { return 0; }\n"
      "enum eListedColour { kListedRed, kListedBlue };\n"
      "long gListedCount;\n"
      "void listedProc(long n) { gListedCount = n; }\n");
  testing::internal::CaptureStdout();
  Qel_ListSymbolTables();
  qelrt::consoleFlush();
  std::string out = testing::internal::GetCapturedStdout();
  const char *headings[] = {
      "\nGlobal Symbols------------------------\n", "\nStruct Symbols------------------------\n",
      "\nEnum Symbols------------------------\n", "\nUser Proc Symbols------------------------\n",
      "\nCpp Proc Symbols------------------------\n"};
  size_t at[5];
  for (int i = 0; i < 5; ++i) {
    at[i] = out.find(headings[i]);
    // The position is used as a start for substr below, which throws if it is npos.
    ASSERT_NE(at[i], std::string::npos) << headings[i];
    if (i) {
      EXPECT_LT(at[i - 1], at[i]);
    }
  }
  // A section runs from its own heading to the next one, the last to the end of the listing, so a
  // name listed under a wrong heading is not found.
  auto section = [&](int i) { return out.substr(at[i], (i < 4 ? at[i + 1] : out.size()) - at[i]); };
  EXPECT_NE(section(0).find("gListedCount"), std::string::npos);
  EXPECT_NE(section(1).find("cListedShape"), std::string::npos);
  EXPECT_NE(section(2).find("eListedColour"), std::string::npos);
  EXPECT_NE(section(3).find("listedProc"), std::string::npos);
  EXPECT_NE(section(4).find("printf"), std::string::npos);
}

} // namespace
