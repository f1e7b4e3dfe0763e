// The listing of word code: the instruction lines, the tables, names from
// the symbol tables, and malformed code.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codeasm.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/listing.h"
#include "corelang/procsym.h"
#include "corelang/symbol.h"
#include "lowmem/lowregion.h"

namespace {

// Names as the symbol tables would give them.
class FakeSymbols : public QelListingSymbols {
public:
  // Code length reported for every procedure, the null one included. Qel_PrintInstruction takes no
  // length of its own, so a test that calls it sets this to the size of its block first; the
  // listing tests pass the size directly and leave it at -1.
  int32_t length = -1;
  int32_t codeLength(const cQelUserProcSym *) const override { return length; }
  const char *localName(const cQelUserProcSym *, int16_t offset) const override {
    return offset == 8 ? "x" : nullptr;
  }
  // The match is on the exact address: 0x20000 is gCount, while 0x20008, eight bytes further, has
  // no name.
  const char *globalName(uint32_t address) const override { return address == 0x20000 ? "gCount" : nullptr; }
  const char *procName(uint32_t address) const override { return address == 0x30000 ? "drawAll" : nullptr; }
  const char *symbolName(uint32_t address) const override { return address == 0x40000 ? "total" : nullptr; }
  const char *typeName(int16_t type) const override {
    switch (static_cast<uint16_t>(type)) {
    case 12: return "long";
    case 0x400C: return "long[*]";
    case 40: return "cFile";
    default: return nullptr;
    }
  }
};

// Collects the listing as one string per line. The callback's text is copied into a std::string at
// once, so nothing depends on the buffer after the call. The result of Qel_ListCode is dropped
// here; a test that cares about success passes its own problem and looks at the status.
std::vector<std::string> listAll(const CodeAsm &a, const QelListingSymbols &symbols,
                                 QelCodeProblem *problem = nullptr) {
  std::vector<std::string> lines;
  QelCodeProblem local;
  Qel_ListCode(
      a.data(), a.size(), nullptr, symbols, [&](const char *l) { lines.push_back(l); },
      problem ? problem : &local);
  return lines;
}

using Lines = std::vector<std::string>;

// x += 2.5 on a long local x, as the generator emits it.
TEST(Listing, CompoundAssignmentOfADoubleToALong) {
  // The version word takes bytes 0 to 3, so the first instruction lies at 4. Each offset in the
  // expected lines is the sum of the sizes before it: Constant_D at 14 has a 2-byte opcode and an
  // 8-byte double, which puts the next instruction at 24.
  CodeAsm a;
  a.op(X_Statement_X).i16(3);
  a.op(Lvalue_P).i16(8);
  a.op(P_PushRvalue_L_P);
  a.op(Constant_D).f64(2.5);
  a.op(X_L_Convert_X_D);
  a.op(D_D_Add_D);
  a.op(D_Convert_L);
  a.op(L_P_Store_L);
  a.op(X_Pop);
  FakeSymbols symbols;
  QelCodeProblem problem;
  EXPECT_EQ(listAll(a, symbols, &problem),
            (Lines{"Code:", "Procedure Version Number = 101", "4\tX_Statement_X (108)", "\t3\t\t\t;offset",
                   "8\tLvalue_P (14)", "\t8\t\t\t;offset (x)", "12\tP_PushRvalue_L_P (22)",
                   "14\tConstant_D (7)", "\t2.5\t\t\t;double", "24\tX_L_Convert_X_D (12)",
                   "26\tD_D_Add_D (49)", "28\tD_Convert_L (11)", "30\tL_P_Store_L (28)", "32\tX_Pop (9)"}));
  EXPECT_EQ(problem.status, QelCodeStatus::Ok);
}

// One instruction for each kind of operand, with both outcomes of a name lookup. The offsets noted
// beside the instructions must agree with the expected lines, so inserting or resizing an
// instruction shifts all that follow it.
TEST(Listing, OperandsWithTheirNames) {
  CodeAsm a;
  a.op(Constant_L).i32(-7);                // 4
  a.op(Constant_T).i32(0x400C);            // 10
  // Four characters give a count of (4 + 2) & ~1 = 6: the text, its zero and one byte of padding.
  // The listing prints that stored count, not the text length, and the next instruction starts at
  // 16 + 2 + 2 + 6 = 26.
  a.op(Constant_S).text("abcd");           // 16
  a.op(GlobalLvalue_P).i32(0x20000);       // 26
  a.op(GlobalLvalue_P).i32(0x20008);       // 32
  a.op(X_X_ProcUnder_X_P).i32(0x30000);    // 38
  a.op(Alloc_P).i16(40).i16(96);           // 44
  a.op(X_InitArray_P).i16(0x400C).i16(3);  // 50
  a.op(X_Inspectvar).i16(12).i32(0x40000); // 56
  a.op(X_VirtualCall_X).i32(2);            // 64
  a.op(A_Convert_P).i16(77);               // 70
  a.op(X_Try_X).i16(90).i16(92).i16(2);    // 74
  a.op(Lvalue_P).i16(24);                  // 82
  a.op(L_OrJump_1Q).i16(4);                // 86
  FakeSymbols symbols;
  EXPECT_EQ(listAll(a, symbols), (Lines{"Code:",
                                        "Procedure Version Number = 101",
                                        "4\tConstant_L (6)",
                                        "\t-7\t\t\t;long",
                                        "10\tConstant_T (243)",
                                        "\t16396\t\t\t;long",
                                        "16\tConstant_S (8)",
                                        "\t6 abcd\t\t\t;string",
                                        "26\tGlobalLvalue_P (45)",
                                        "\t131072\t\t\t;address (gCount)",
                                        "32\tGlobalLvalue_P (45)",
                                        "\t131080\t\t\t;address (?\?\?)",
                                        "38\tX_X_ProcUnder_X_P (232)",
                                        "\t196608\t\t\t;address (drawAll)",
                                        "44\tAlloc_P (95)",
                                        "\t40\t\t\t;type (cFile)",
                                        "\t96\t\t\t;length",
                                        "50\tX_InitArray_P (241)",
                                        "\t16396\t\t\t;type (long[*])",
                                        "\t3\t\t\t;length",
                                        "56\tX_Inspectvar (107)",
                                        "\t12\t\t\t;type (long)",
                                        "\t262144\t\t\t;symbol (total)",
                                        "64\tX_VirtualCall_X (226)",
                                        "\t2\t\t\t;arg count",
                                        "70\tA_Convert_P (120)",
                                        "\t77\t\t\t;type (?\?\?)",
                                        "74\tX_Try_X (233)",
                                        "\t90\t\t\t;offset1",
                                        "\t92\t\t\t;offset2",
                                        "\t2\t\t\t;try-block type",
                                        "82\tLvalue_P (14)",
                                        "\t24\t\t\t;offset (?\?\?)",
                                        "86\tL_OrJump_1Q (86)",
                                        "\t4\t\t\t;offset"}));
}

TEST(Listing, SparseSwitchListsEveryCaseThenGoesOn) {
  CodeAsm a;
  a.op(L_SparseSwitch).i16(3);                       // 4
  // Each entry is a 4-byte case value and a 2-byte offset, so three of them fill 18 bytes from 8
  // on. The values are unordered and one is negative: the listing must keep the stored order and
  // the sign.
  a.i32(1).i16(40).i32(100).i16(42).i32(-5).i16(44); //   8 .. 26
  a.op(X_Jump_X).i16(46);                            // 26: the default
  a.op(X_UserReturn_X);                              // 30
  FakeSymbols symbols;
  EXPECT_EQ(listAll(a, symbols), (Lines{"Code:", "Procedure Version Number = 101", "4\tL_SparseSwitch (204)",
                                        "\t3\t\t\t;# of entries", "\tcase 1\toffset 40",
                                        "\tcase 100\toffset 42", "\tcase -5\toffset 44", "26\tX_Jump_X (94)",
                                        "\t46\t\t\t;offset", "30\tX_UserReturn_X (102)"}));
}

TEST(Listing, JumpTableListsCasesFromItsBase) {
  CodeAsm a;
  // Operands in order: the number of targets, the base value, the default offset, then the
  // targets. Case values are not stored but counted up from the base, so base 1 with four targets
  // lists cases 1 to 4. Case 3 goes to 30, the same offset as the default, and is still listed.
  a.op(L_JumpSwitch).i16(4).i32(1).i16(30).i16(20).i16(22).i16(30).i16(24); // 4
  a.op(X_Nop_X);                                                            // 22
  FakeSymbols symbols;
  EXPECT_EQ(
      listAll(a, symbols),
      (Lines{"Code:", "Procedure Version Number = 101", "4\tL_JumpSwitch (205)", "\t4\t\t\t;# of entries",
             "\t1\t\t\t;base value", "\t30\t\t\t;default offset", "\tcase 1\toffset 20",
             "\tcase 2\toffset 22", "\tcase 3\toffset 30", "\tcase 4\toffset 24", "22\tX_Nop_X (1)"}));
}

// Texts print at most 80 characters and never past their count, zero or not.
TEST(Listing, TextsAreBounded) {
  // The stored count is (120 + 2) & ~1 = 122. It is printed whole and also decides where the next
  // instruction starts (4 + 2 + 2 + 122 = 130), although only 80 characters of the text appear.
  std::string longText(120, 'q');
  CodeAsm a;
  a.op(Constant_S).text(longText);
  // The bytes straight after the text are the opcode of X_Nop_X, so a listing that looked for a
  // terminating zero would run on into them. The instruction takes 8 bytes from 130, which puts
  // the last one at 138.
  a.op(Constant_S).i16(4).i32(0x64636261); // "abcd" with no zero inside its count
  a.op(X_Nop_X);
  // The base class serves as the symbol source that knows no names.
  std::vector<std::string> lines = listAll(a, QelListingSymbols());
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[3], "\t122 " + std::string(80, 'q') + "\t\t\t;string");
  EXPECT_EQ(lines[5], "\t4 abcd\t\t\t;string");
  EXPECT_EQ(lines[6], "138\tX_Nop_X (1)");
}

// Addresses of the upper half of the low region print as the unsigned
// 32-bit values they are.
TEST(Listing, HighAddressesPrintUnsigned) {
  CodeAsm a;
  // The cast is needed because i32 takes a signed value; printed as signed, the address would come
  // out as -268435456.
  a.op(GlobalLvalue_P).i32(static_cast<int32_t>(0xF0000000u));
  std::vector<std::string> lines = listAll(a, QelListingSymbols());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "\t4026531840\t\t\t;address (?\?\?)");
}

// Malformed code lists what comes before it and is reported where it
// begins; nothing past the block is read.
TEST(Listing, MalformedCodeIsReportedNotReadPast) {
  // The offset is where the bad instruction begins, not where the bytes run out. The line count
  // includes the two heading lines, the title and the version, and one line for each good X_Nop_X
  // before the bad instruction.
  struct Case {
    CodeAsm code;
    QelCodeStatus status;
    int32_t offset;
    size_t lines;
  };
  std::vector<Case> cases;
  {
    CodeAsm a;
    a.op(X_Nop_X).op(Constant_D).i32(0); // double cut short
    cases.push_back({a, QelCodeStatus::Truncated, 6, 3});
  }
  {
    CodeAsm a;
    // Two entries need 12 bytes after the count and only 6 are there. Nothing of the switch is
    // listed, not even its complete first entry: the four lines are the two headings and the two
    // X_Nop_X.
    a.op(X_Nop_X).op(X_Nop_X).op(L_SparseSwitch).i16(2).i32(1).i16(4); // one entry of two
    cases.push_back({a, QelCodeStatus::Truncated, 8, 4});
  }
  {
    CodeAsm a;
    a.op(L_JumpSwitch).i16(3).i32(0).i16(4).i16(4); // two targets short
    cases.push_back({a, QelCodeStatus::Truncated, 4, 2});
  }
  {
    CodeAsm a;
    a.op(Constant_S).i16(40).i32(0x64636261); // text count past the end
    cases.push_back({a, QelCodeStatus::Truncated, 4, 2});
  }
  {
    CodeAsm a;
    a.op(X_Nop_X).op(999);
    cases.push_back({a, QelCodeStatus::BadOpcode, 6, 3});
  }
  {
    CodeAsm a;
    a.op(X_Nop_X);
    // The block is now 7 bytes long, which leaves a single byte at offset 6. That is reported as a
    // bad offset, not as a truncated instruction, since there is no whole opcode to name.
    a.bytes.push_back(1); // half an opcode
    cases.push_back({a, QelCodeStatus::BadOffset, 6, 3});
  }
  for (const Case &c : cases) {
    // The copy ends at an inaccessible page, so reading even one byte too many crashes the test
    // instead of passing unnoticed.
    GuardedCopy block(c.code.data(), c.code.bytes.size());
    std::vector<std::string> lines;
    QelCodeProblem problem;
    EXPECT_FALSE(Qel_ListCode(
        block.data(), c.code.size(), nullptr, QelListingSymbols(), [&](const char *l) { lines.push_back(l); },
        &problem));
    EXPECT_EQ(problem.status, c.status);
    EXPECT_EQ(problem.offset, c.offset);
    EXPECT_EQ(lines.size(), c.lines);

    QelCodeStatus status;
    lines.clear();
    // The same fault seen through the single-instruction call: it returns length 0, sets the
    // status and emits no line. An instruction is therefore checked whole before its opcode line
    // goes out, which is what keeps the line counts above exact.
    EXPECT_EQ(Qel_ListInstruction(
                  block.data(), c.code.size(), c.offset, nullptr, QelListingSymbols(),
                  [&](const char *l) { lines.push_back(l); }, &status),
              0);
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(lines.empty());
  }

  // Not even the version word.
  CodeAsm a;
  // Two of the four version bytes. The title line still comes out, but no version line, and the
  // problem is flagged through badLength.
  GuardedCopy block(a.data(), 2);
  std::vector<std::string> lines;
  QelCodeProblem problem;
  EXPECT_FALSE(Qel_ListCode(
      block.data(), 2, nullptr, QelListingSymbols(), [&](const char *l) { lines.push_back(l); }, &problem));
  EXPECT_TRUE(problem.badLength);
  EXPECT_EQ(lines, (Lines{"Code:"}));
}

// Random blocks: the listing stops at the first malformed instruction and
// never reads past the end, whatever the bytes.
TEST(Listing, RandomBlocksNeverReadPastTheEnd) {
  // The fixed seed gives the same 2000 blocks on every run, so a failing round can be reproduced.
  std::mt19937 random(1214);
  for (int round = 0; round < 2000; ++round) {
    CodeAsm a = randomCode(random);
    GuardedCopy block(a.data(), a.bytes.size());
    size_t count = 0;
    QelCodeProblem problem;
    bool ok = Qel_ListCode(
        block.data(), a.size(), nullptr, QelListingSymbols(),
        [&](const char *line) {
          ++count;
          // Strictly less, so that the terminating zero fits into kQelListLineBytes as well.
          EXPECT_LT(std::strlen(line), size_t(kQelListLineBytes));
        },
        &problem);
    EXPECT_EQ(ok, problem.status == QelCodeStatus::Ok);
    // The title and the version line appear even when the first instruction is malformed, because
    // randomCode always starts with a complete version word.
    EXPECT_GE(count, 2u);
  }
}

// ---- Console printing ------------------------------------------------------------------

class PrintInstruction : public testing::Test {
protected:
  // The listing keeps a pointer to this member rather than a copy: the tests set symbols.length
  // after this call and it takes effect. TearDown must therefore clear the pointer before the
  // fixture is destroyed.
  void SetUp() override { Qel_SetListingSymbols(&symbols); }
  void TearDown() override { Qel_SetListingSymbols(nullptr); }
  FakeSymbols symbols;
};

TEST_F(PrintInstruction, PrintsToTheConsoleAndReturnsTheLength) {
  CodeAsm a;
  a.op(X_Statement_X).i16(12).op(Constant_L).i32(42).op(X_Pop);
  symbols.length = a.size();
  std::vector<uint8_t> code = a.bytes;
  testing::internal::CaptureStdout();
  // The return value is the size of the instruction in bytes, so adding it to the offset gives the
  // next one: 4 + 4 = 8, and 8 + 6 = 14 for X_Pop.
  int16_t first = Qel_PrintInstruction(nullptr, reinterpret_cast<char *>(code.data()), 4);
  int16_t second = Qel_PrintInstruction(nullptr, reinterpret_cast<char *>(code.data()), 8);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(first, 4);
  EXPECT_EQ(second, 6);
  EXPECT_EQ(out, "4\tX_Statement_X (108)\n\t12\t\t\t;offset\n8\tConstant_L (6)\n\t42\t\t\t;long\n");

  testing::internal::CaptureStdout();
  Qel_PrintCode(nullptr, reinterpret_cast<char *>(code.data()), a.size());
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Code:\nProcedure Version Number = 101\n4\tX_Statement_X (108)\n"
                 "\t12\t\t\t;offset\n8\tConstant_L (6)\n\t42\t\t\t;long\n14\tX_Pop (9)\n");

  testing::internal::CaptureStdout();
  // Null code of length 0 is accepted: the title is printed and no check fails, unlike the block
  // with half a version word above.
  Qel_PrintCode(nullptr, nullptr, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Code:\n");
}

// Malformed code and offsets outside the code fail the internal check,
// which raises a run-time error.
TEST_F(PrintInstruction, MalformedCodeFailsTheInternalCheck) {
  CodeAsm a;
  a.op(X_Nop_X).op(Constant_L).i16(1); // the long cut short
  std::vector<uint8_t> code = a.bytes;
  char *text = reinterpret_cast<char *>(code.data());
  symbols.length = a.size();
  // In order: the instruction cut short, an offset before the code, the end of the code exactly (4
  // + 2 + 4 = 10), and an odd offset inside the X_Nop_X opcode.
  for (int16_t offset : {int16_t(6), int16_t(-2), int16_t(10), int16_t(5)}) {
    testing::internal::CaptureStdout();
    // Qel_Protect stays inside the capture. It returns the raised exception instead of letting it
    // leave the test, so the capture is always ended; GoogleTest allows only one stdout capture at
    // a time.
    cQelException *e = Qel_Protect([&] { Qel_PrintInstruction(nullptr, text, offset); });
    testing::internal::GetCapturedStdout();
    EXPECT_NE(e, nullptr) << offset;
  }
  testing::internal::CaptureStdout();
  cQelException *e = Qel_Protect([&] { Qel_PrintCode(nullptr, text, a.size()); });
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetMajor(), 2);
  // rfind with position 0 tests for a prefix. The message goes on with a line number of the
  // listing source, which must not be fixed here.
  EXPECT_EQ(std::string(e->GetText()).rfind("Assert failed in listing line ", 0), 0u) << e->GetText();
  EXPECT_EQ(out.rfind("Code:\nProcedure Version Number = 101\n4\tX_Nop_X (1)\n", 0), 0u) << out;

  // Without a procedure there is no code length to trust.
  Qel_SetListingSymbols(nullptr);
  testing::internal::CaptureStdout();
  e = Qel_Protect([&] { Qel_PrintInstruction(nullptr, text, 4); });
  testing::internal::GetCapturedStdout();
  EXPECT_NE(e, nullptr);
}

// Out of tests, names come from the symbol tables; an operand that names
// no symbol lists as unknown without being read through.
TEST(ListingSymbolTables, NamesComeFromTheSymbols) {
  cQelUserProcSym *proc = Qel_NewUserProcSym("tally", 12);
  // Code operands hold addresses in 32 bits, so the symbol's address has to be narrowed before it
  // can be assembled into the block.
  uint32_t procAddress = lowmem::toLow32(proc);
  CodeAsm a;
  a.op(X_X_ProcUnder_X_P).i32(static_cast<int32_t>(procAddress));    // 4
  a.op(GlobalLvalue_P).i32(static_cast<int32_t>(procAddress));       // 10
  a.op(X_X_ProcUnder_X_P).i32(0x1000);                               // 16
  a.op(X_Inspectvar).i16(12).i32(static_cast<int32_t>(procAddress)); // 22
  a.op(Lvalue_P).i16(16);                                            // 30
  std::vector<uint8_t> code = a.bytes;
  // The procedure only borrows the vector's storage. It is detached again at the end of the test,
  // so that the symbol is not left pointing at freed bytes.
  proc->upsym_code = code.data();
  proc->upsym_codelen = static_cast<int16_t>(a.size());
  char *text = reinterpret_cast<char *>(code.data());
  testing::internal::CaptureStdout();
  // The step is the returned length, which takes the loop through 4, 10, 16, 22 and 30 to the end
  // at 34.
  for (int16_t at = 4; at < a.size();)
    at = static_cast<int16_t>(at + Qel_PrintInstruction(proc, text, at));
  std::string out = testing::internal::GetCapturedStdout();
  std::string p = std::to_string(procAddress);
  EXPECT_EQ(out, "4\tX_X_ProcUnder_X_P (232)\n\t" + p + "\t\t\t;address (tally)\n" +
                     "10\tGlobalLvalue_P (45)\n\t" + p + "\t\t\t;address (tally)\n" +
                     "16\tX_X_ProcUnder_X_P (232)\n\t4096\t\t\t;address (?\?\?)\n" +
                     "22\tX_Inspectvar (107)\n\t12\t\t\t;type (long)\n\t" + p + "\t\t\t;symbol (?\?\?)\n" +
                     "30\tLvalue_P (14)\n\t16\t\t\t;offset (?\?\?)\n");
  proc->upsym_code = nullptr;
}

// ---- Procedures and frames ----------------------------------------------------------------

TEST(ProcDump, NamesThatFindNothingAreListed) {
  cQelUserProcSym *proc = Qel_NewUserProcSym("dumpMe", 12);
  // Qel_PrintUserProc finds procedures by name in this global list, so the symbol has to be linked
  // in for the last call and is unlinked before the output is judged.
  Qel_SymAppend(Qel_UserProcSymsHead(), proc);
  testing::internal::CaptureStdout();
  Qel_PrintUserProc("noSuchClass::draw");
  Qel_PrintUserProc("dumpMe::draw"); // a procedure is no class
  Qel_PrintUserProc("noSuchProc");
  // A null name is reported like an empty one, hence the two spaces in the expected line.
  Qel_PrintUserProc(nullptr);
  Qel_PrintUserProc("dumpMe");
  std::string out = testing::internal::GetCapturedStdout();
  Qel_SymDelete(Qel_UserProcSymsHead(), proc);
  EXPECT_EQ(out.rfind("User class noSuchClass not defined\n"
                      "User class dumpMe not defined\n"
                      "User procedure noSuchProc not defined\n"
                      "User procedure  not defined\n",
                      0),
            0u)
      << out;
  EXPECT_NE(out.find("dumpMe"), std::string::npos);
  EXPECT_NE(out.find("Code:"), std::string::npos) << out;
}

// The language stack as the interpreter leaves it: an outer frame entered
// from native code, and the running frame that word code called.
class Frames : public testing::Test {
protected:
  void SetUp() override {
    // The initialisers follow the member order of saved_, so the two must change together.
    saved_ = {gQel_Proc, gQel_FP, gQel_SP, gQel_Code, gQel_PC};
    // The frames built below reach to 64 + 72 + 80 = 216 bytes plus one slot, well within the
    // cleared part. Everything not set explicitly reads as zero, including the saved slots of the
    // outer frame, with which the expected listing ends.
    std::memset(gQel_LangStack, 0, 512);
    outer = makeProc("outer", {"outer", "a"});
    inner = makeProc("inner", {"inner", "n", "i"});
    outerFP = gQel_LangStack + 64;
    innerFP = outerFP + 16 + 48 + 8; // arguments, saved slots, one temporary
    // A frame is its arguments and locals in 8-byte slots, then six saved slots, then temporaries.
    // The inner one has three entries, so its saved slots start at 24. They describe the caller:
    // its frame pointer, procedure, code, program counter, argument count and marker. The running
    // frame's own values are in the globals set further down.
    char *savedInner = innerFP + 24;
    put32(savedInner, lowmem::toLow32(outerFP));
    put32(savedInner + 8, lowmem::toLow32(outer));
    put32(savedInner + 16, 0x5000);
    put32(savedInner + 24, 14);
    put32(savedInner + 32, 1);
    put32(savedInner + 40, 0); // the outer frame was entered from native code
    double d = 2.5;
    std::memcpy(innerFP + 8, &d, sizeof d);
    gQel_Proc = inner;
    gQel_FP = innerFP;
    // The stack pointer addresses the last used slot, not the first free one: the temporaries lie
    // at 72 and 80, and the pointer is innerFP + 80.
    gQel_SP = innerFP + 24 + 48 + 8; // two temporaries
    // The code addresses are only numbers to be printed: 0x6000 appears as 24576 and the saved
    // 0x5000 as 20480.
    gQel_Code = reinterpret_cast<uint16_t *>(uintptr_t(0x6000));
    gQel_PC = 30;
    gQel->Nargs = 2;
  }
  void TearDown() override {
    gQel_Proc = saved_.proc;
    gQel_FP = saved_.fp;
    gQel_SP = saved_.sp;
    gQel_Code = saved_.code;
    gQel_PC = saved_.pc;
  }
  static void put32(char *slot, uint32_t v) { std::memcpy(slot, &v, sizeof v); }
  // Gives each entry a long slot, 8 bytes apart from offset 0, the first one carrying the
  // procedure's own name. The total goes into psym_ralbytes, 24 for three entries, which must
  // agree with the place where SetUp puts the saved slots.
  static cQelUserProcSym *makeProc(const char *name, std::vector<const char *> entries) {
    cQelUserProcSym *proc = Qel_NewUserProcSym(name, 12);
    int16_t offset = 0;
    for (const char *entry : entries) {
      Qel_SymAppend(reinterpret_cast<cQelSym **>(&proc->psym_argsandlocals),
                    Qel_NewLocalSym(entry, 12, offset));
      offset = static_cast<int16_t>(offset + 8);
    }
    proc->psym_ralbytes = offset;
    return proc;
  }
  // Splits at newlines and drops them. The text must end in a newline, as the captured listings
  // do; empty text gives no lines.
  static std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find('\n', start);
      out.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return out;
  }
  // Cuts a slot line down to its type and name. The 19 skipped characters are the 3 of " d:", the
  // 15 of the number field and one space, so this depends on the slot format and its field width.
  static std::string label(const std::string &line) { return line.substr(line.find(" d:") + 19); }
  struct {
    cQelProcSym *proc;
    char *fp, *sp;
    uint16_t *code;
    int16_t pc;
  } saved_;
  cQelUserProcSym *outer = nullptr, *inner = nullptr;
  char *outerFP = nullptr, *innerFP = nullptr;
};

TEST_F(Frames, EveryFrameNewestFirst) {
  testing::internal::CaptureStdout();
  Qel_PrintAllFrames();
  std::vector<std::string> out = lines(testing::internal::GetCapturedStdout());
  // For each frame: two heading lines, the arguments and locals, six saved slots, the temporaries
  // and a rule. That is 14 lines for inner and 12 for outer, so outer starts at index 14.
  ASSERT_EQ(out.size(), 2u + 3 + 6 + 2 + 1 + 2u + 2 + 6 + 1 + 1) << out.size();
  EXPECT_EQ(out[0], "Frame: proc=inner fp=" + std::to_string(uintptr_t(innerFP)) +
                        " sp=" + std::to_string(uintptr_t(innerFP + 80)) + " code=24576 pc=30");
  EXPECT_EQ(out[1], "Frame:  nargs=2 fromul=1");
  EXPECT_EQ(out[2].rfind("0:" + std::to_string(uintptr_t(innerFP)) + "(0x", 0), 0u) << out[2];
  EXPECT_EQ(label(out[2]), "long inner");
  // Every slot is shown both as a long and as a double. The low four bytes of 2.5 are zero, so n
  // reads 0 as a long.
  EXPECT_NE(out[3].find("fp+  8)          0 d:            2.5 long n"), std::string::npos) << out[3];
  EXPECT_EQ(label(out[4]), "long i");
  EXPECT_EQ(label(out[5]), "char* saved fp");
  EXPECT_EQ(label(out[10]), "long saved CppMarker");
  EXPECT_EQ(label(out[11]), "unknown temporary");
  EXPECT_EQ(label(out[12]), "unknown temporary");
  EXPECT_EQ(out[13], std::string(46, '-'));
  EXPECT_EQ(out[14], "Frame: proc=outer fp=" + std::to_string(uintptr_t(outerFP)) +
                         " sp=" + std::to_string(uintptr_t(innerFP - 8)) + " code=20480 pc=14");
  EXPECT_EQ(out[15], "Frame:  nargs=1 fromul=0");
  EXPECT_EQ(label(out[16]), "long outer");
  EXPECT_EQ(label(out[23]), "long saved CppMarker");
  EXPECT_EQ(label(out[24]), "unknown temporary");
  EXPECT_EQ(out[25], std::string(46, '-'));
}

// A saved frame pointer that leaves the stack, or points upward, stops the
// walk with an internal check instead of reading through it.
TEST_F(Frames, CorruptChainsFailTheInternalCheck) {
  // 0x10 lies outside the language stack. The other value lies within it but above the inner
  // frame, while a caller's frame must lie below the one it called; accepting it could keep the
  // walk from ever ending.
  for (uint32_t bad : {uint32_t(0x10), lowmem::toLow32(innerFP + 8)}) {
    put32(innerFP + 24, bad);
    testing::internal::CaptureStdout();
    cQelException *e = Qel_Protect([] { Qel_PrintAllFrames(); });
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(e, nullptr) << bad;
    EXPECT_EQ(out.find("proc=outer"), std::string::npos);
  }
  // A frame pointer outside the stack is refused before any slot is read.
  testing::internal::CaptureStdout();
  // Sixteen bytes before the end of the stack there is no room for the 24 bytes of entries and 48
  // of saved slots that inner needs.
  cQelException *e =
      Qel_Protect([&] { Qel_PrintFrame(inner, gQel_LangStack + kQelLangStackBytes - 16, gQel_SP); });
  testing::internal::GetCapturedStdout();
  EXPECT_NE(e, nullptr);
}

TEST(ListLine, LinesAreCutAt255Characters) {
  std::string wide(600, 'w');
  testing::internal::CaptureStdout();
  Qel_ListLine("%s", wide.c_str());
  // Adds nothing to the captured output, so the wide line stands alone.
  Qel_ListLineNoEcho("%s", "dropped");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, std::string(255, 'w') + "\n");

  testing::internal::CaptureStderr();
  const char *text = "partial line here";
  // The end pointer is exclusive: seven characters give "partial". An empty range still writes its
  // newline, and both go to stderr rather than stdout.
  Qel_ListPartialLine(text, text + 7);
  Qel_ListPartialLine(text, text);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "partial\n\n");
}

TEST(ListLine, SlotShowsLongDoubleAndNames) {
  alignas(8) char frame[24] = {};
  double d = 2.5;
  int32_t l = -3;
  std::memcpy(frame + 8, &d, sizeof d);
  std::memcpy(frame + 16, &l, sizeof l);
  // The long fills only half of its slot; the rest stays zero from the initialiser. The expected
  // double is read back from the same eight bytes, because the slot printer shows that view too,
  // whatever the type name says.
  double second;
  std::memcpy(&second, frame + 16, sizeof second);
  testing::internal::CaptureStdout();
  // The second argument is a slot index, not a byte offset: slot 1 is at fp + 8 and slot 2 at fp +
  // 16.
  Qel_PrintSlot(frame, 1, "double", "ratio");
  Qel_PrintSlot(frame, 2, "long", "count");
  std::string out = testing::internal::GetCapturedStdout();
  char want[512];
  std::snprintf(want, sizeof want,
                "1:%ld(0x%lx fp+  8) %10ld d:%15g double ratio\n"
                "2:%ld(0x%lx fp+ 16) %10ld d:%15g long count\n",
                long(reinterpret_cast<uintptr_t>(frame + 8)),
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(frame + 8)), 0L, 2.5,
                long(reinterpret_cast<uintptr_t>(frame + 16)),
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(frame + 16)), -3L, second);
  EXPECT_EQ(out, want);
}

} // namespace
