// The compiler's checks: the instruction table at start-up, the code-size
// limit, the return-value check, the active-procedure test, the trace hooks
// and cCheck.
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/langchk.h"
#include "corelang/langmain.h"
#include "corelang/opcodes.h"
#include "corelang/procsym.h"
#include "corelang/symbol.h"
#include "lowmem/lowregion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Runs the body under Qel_Protect and returns the text of the exception it raised. No exception
// and an exception without text both come back as an empty string.
std::string raised(const std::function<void()> &body) {
  cQelException *e = Qel_Protect([&] { body(); });
  return e && e->GetText() ? e->GetText() : "";
}

TEST(InitialChecks, TheInstructionTableHoldsExactly256Names) {
  EXPECT_EQ(raised([] { Qel_InitialChecks(); }), "");
  // A table one name short, or one without its terminating null, fails.
  const char *saved = gQel_InstructionNames[100];
  // The table is global, so the saved pointer goes back before the result is examined; a hole left
  // here would spoil later checks of the table.
  gQel_InstructionNames[100] = nullptr;
  std::string shortTable = raised([] { Qel_InitialChecks(); });
  gQel_InstructionNames[100] = saved;
  EXPECT_NE(shortTable.find("langchk"), std::string::npos) << shortTable;
  // The slot at kQelOpcodeCount lies just past the last name and holds the terminating null.
  // Filling it leaves the table without its end.
  gQel_InstructionNames[kQelOpcodeCount] = "extra";
  std::string longTable = raised([] { Qel_InitialChecks(); });
  gQel_InstructionNames[kQelOpcodeCount] = nullptr;
  EXPECT_NE(longTable.find("langchk"), std::string::npos) << longTable;
}

class CodeSpace : public testing::Test {
protected:
  // Qel_CodeSpaceCheck takes only the byte count; the procedure named in the message, the start of
  // its code and the position within it come from these globals.
  void SetUp() override {
    proc_ = Qel_NewUserProcSym("big", kQelTypeVoid);
    gQel_ProcNowDefining = proc_;
    gQel_Code = reinterpret_cast<uint16_t *>(gQel_LangCode);
  }
  void TearDown() override {
    gQel_ProcNowDefining = nullptr;
    gQel_StructForMethod = nullptr;
    gQel_Code = nullptr;
    gQel_PC = 0;
  }
  cQelUserProcSym *proc_ = nullptr;
};

TEST_F(CodeSpace, TheByteThatReaches32KFails) {
  struct Case {
    int16_t pc, n;
    bool fits;
  } cases[] = {{4, 2, true},      {32766, 1, true},  {32765, 2, true},
               {32766, 2, false}, {32767, 1, false}, {0, 32767, true}};
  for (const Case &c : cases) {
    // Position plus count may be at most 32767: 32766 + 1 fits, while 32766 + 2 and 32767 + 1 both
    // give 32768 and fail. That sum no longer fits an int16_t, so it has to be compared in a wider
    // type.
    gQel_PC = c.pc;
    std::string error = raised([&] { Qel_CodeSpaceCheck(c.n); });
    EXPECT_EQ(error, c.fits ? "" : "Procedure big too long; maximum code space exceeded")
        << c.pc << "+" << c.n;
  }
  // Code placed further into the buffer has that much less room.
  gQel_Code = reinterpret_cast<uint16_t *>(gQel_LangCode + 100);
  // 100 + 32666 + 2 is 32768, one over the limit, although 32666 + 2 alone would fit.
  gQel_PC = 32666;
  EXPECT_NE(raised([] { Qel_CodeSpaceCheck(2); }), "");
}

TEST_F(CodeSpace, MethodsAreNamedWithTheirClass) {
  cQelStructSym *cls = Qel_NewStructSym("cBig", 950, nullptr);
  gQel_StructForMethod = cls;
  gQel_PC = 32767;
  EXPECT_EQ(raised([] { Qel_CodeSpaceCheck(2); }), "Method cBig::big too long; maximum code space exceeded");
}

TEST(VoidCheck, AReturnWithoutValueNeedsAVoidProcedure) {
  for (uint16_t type : {kQelTypeVoid, kQelTypeLong}) {
    cQelUserProcSym *p = Qel_NewUserProcSym("f", type);
    // The check expects a local of this name in the procedure. g below has none, and that raises
    // an error naming langchk even though g is void.
    cQelLocalSym *result = Qel_NewLocalSym("-Return Value-", type, 0);
    Qel_SymAppend(reinterpret_cast<cQelSym **>(&p->psym_argsandlocals), result);
    gQel_ProcNowDefining = p;
    std::string error = raised([] { Qel_VoidCheck(); });
    if (type == kQelTypeVoid)
      EXPECT_EQ(error, "");
    else
      EXPECT_EQ(error.rfind("Return value required for procedure declared as returning ", 0), 0u) << error;
  }
  // Without its return local the procedure is inconsistent.
  gQel_ProcNowDefining = Qel_NewUserProcSym("g", kQelTypeVoid);
  EXPECT_NE(raised([] { Qel_VoidCheck(); }).find("langchk"), std::string::npos);
  gQel_ProcNowDefining = nullptr;
  EXPECT_NE(raised([] { Qel_VoidCheck(); }).find("langchk"), std::string::npos);
}

// Frames laid out as the interpreter lays them out: slots, then the saved
// frame pointer and procedure of the caller.
TEST(NowIn, WalksTheWholeCallChain) {
  cQelUserProcSym *outer = Qel_NewUserProcSym("outer", kQelTypeVoid);
  cQelUserProcSym *inner = Qel_NewUserProcSym("inner", kQelTypeVoid);
  cQelUserProcSym *idle = Qel_NewUserProcSym("idle", kQelTypeVoid);
  outer->psym_ralbytes = 16;
  inner->psym_ralbytes = 24;
  char *outerFrame = gQel_LangStack + 64;
  // The inner frame starts right after the outer one: 16 bytes of slots plus the saved slots that
  // follow them.
  char *innerFrame = outerFrame + outer->psym_ralbytes + kQelSavedSlots * kQelSlot;
  auto put = [](char *slot, const void *p) {
    std::memset(slot, 0, kQelSlot);
    uint32_t v = p ? lowmem::toLow32(p) : 0;
    std::memcpy(slot, &v, sizeof v);
  };
  put(outerFrame + outer->psym_ralbytes, nullptr);            // no caller frame
  put(outerFrame + outer->psym_ralbytes + kQelSlot, nullptr); // no caller
  put(innerFrame + inner->psym_ralbytes, outerFrame);
  put(innerFrame + inner->psym_ralbytes + kQelSlot, outer);
  cQelProcSym *savedProc = gQel_Proc;
  char *savedFP = gQel_FP;
  // The walk starts at gQel_Proc and gQel_FP, then follows the pair saved psym_ralbytes into each
  // frame. outer is found only through inner's saved pair.
  gQel_Proc = inner;
  gQel_FP = innerFrame;
  EXPECT_EQ(Qel_NowIn(inner), 1);
  EXPECT_EQ(Qel_NowIn(outer), 1);
  EXPECT_EQ(Qel_NowIn(idle), 0);
  EXPECT_EQ(Qel_NowIn(nullptr), 0);
  // Without a current procedure the answer is 0, even though gQel_FP still points at a frame that
  // leads to outer.
  gQel_Proc = nullptr;
  EXPECT_EQ(Qel_NowIn(outer), 0);
  gQel_Proc = savedProc;
  gQel_FP = savedFP;
}

TEST(TraceHooks, CountWhatRan) {
  int32_t before = gQel_CheckCount;
  Qel_TopLevelCheck();
  Qel_BetweenStatementCheck();
  gQel_DoTraceChecks = 1;
  Qel_TopLevelCheck();
  gQel_DoTraceChecks = 0;
  // Two top-level checks and one between statements make 3; a call counts once whether
  // gQel_DoTraceChecks is on or off.
  EXPECT_EQ(gQel_CheckCount, before + 3);
}

TEST(CheckIt, AFailedCheckWarnsAndGoesOn) {
  // The last argument is the checked value: 0 fails, 1 passes. Neither raises an exception, and
  // the routine name may be null.
  EXPECT_EQ(raised([] { Qel_CheckIt("routine", 3, 0); }), "");
  EXPECT_EQ(raised([] { Qel_CheckIt(nullptr, 4, 0); }), "");
  EXPECT_EQ(raised([] { Qel_CheckIt("routine", 5, 1); }), "");
}

} // namespace
