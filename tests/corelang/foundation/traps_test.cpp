// The trap chain: delivery, nesting, the abort rule and the raise functions.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/procsym.h"
#include "corelang/symbol.h"

namespace {

// Records its destruction, to show that a raise unwinds native frames.
struct Guard {
  // Points at the test's own vector, which must outlive each guard because the destructor writes
  // to it.
  std::vector<std::string> *log;
  std::string name;
  ~Guard() { log->push_back(name); }
};

TEST(Traps, NullExceptionDeliversTheSharedGenericOne) {
  cQelException *first = Qel_Protect([] { Qel_Throw(nullptr, 0); });
  cQelException *second = Qel_Protect([] { Qel_Throw(nullptr, 0); });
  ASSERT_NE(first, nullptr);
  // The same object is delivered both times, so a change made to it by one catcher would be
  // visible to the next.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->GetMajor(), 2);
  EXPECT_EQ(first->GetMinor(), 0);
  EXPECT_STREQ(first->GetText(), "Generic exception");
}

TEST(Traps, NestedTrapsUnwindInOrderRunningDestructors) {
  std::vector<std::string> log;
  // The chain head is remembered here to prove at the end that two nested traps and a rethrow
  // leave it as it was.
  _jmpbuf_block *before = gQel_JmpbufBlockPtr;
  cQelException *outer = Qel_Protect([&] {
    Guard a{&log, "outer frame"};
    cQelException *inner = Qel_Protect([&] {
      Guard b{&log, "inner frame"};
      // The raise does not return: it destroys b on the way out, and the inner Qel_Protect hands
      // the exception back as its result. That is why "inner frame" is logged before "inner
      // caught".
      Qel_RuntimeError("first %d", 1);
    });
    log.push_back(std::string("inner caught: ") + inner->GetText());
    Guard c{&log, "rethrowing frame"};
    // The same exception goes on to the outer trap. Locals are destroyed in reverse order, so c
    // logs "rethrowing frame" before a logs "outer frame".
    Qel_Throw(inner, 0);
  });
  ASSERT_NE(outer, nullptr);
  EXPECT_STREQ(outer->GetText(), "first 1");
  std::vector<std::string> expected{"inner frame", "inner caught: first 1", "rethrowing frame",
                                    "outer frame"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(gQel_JmpbufBlockPtr, before) << "the chain head must be restored";
}

TEST(Traps, ProtectedBodyThatFinishesReturnsNullAndRestoresTheChain) {
  _jmpbuf_block *before = gQel_JmpbufBlockPtr;
  _jmpbuf_block *inside = nullptr;
  _jmpbuf_block *insideNext = nullptr;
  int32_t insideFlag = -1;
  EXPECT_EQ(Qel_Protect([&] {
              // While the body runs, the head of the chain is the block that Qel_Protect added.
              // Its next field leads to the earlier head, and its tryFlag is 0 because no second
              // argument was given.
              inside = gQel_JmpbufBlockPtr;
              insideNext = inside->next;
              insideFlag = inside->tryFlag;
            }),
            nullptr);
  EXPECT_NE(inside, before);
  EXPECT_EQ(insideNext, before);
  EXPECT_EQ(insideFlag, 0);
  EXPECT_EQ(gQel_JmpbufBlockPtr, before);
}

// Chain (native trap, language try, language try): which one catches.
struct AbortCase {
  int16_t abort;
  const char *expected;
};

// Runs the same raise through three nested traps, once with the abort flag set and once without.
// The outermost is a native trap; the two inside it are language tries.
class AbortRule : public testing::TestWithParam<AbortCase> {};

TEST_P(AbortRule, DecidesWhichTrapReceives) {
  std::string caughtBy;
  gQel_Abort = GetParam().abort;
  cQelException *native = Qel_Protect([&] {
    // The last argument 1 makes this a language try. During an abort both tries are passed over,
    // so the assignments after them never run and only the native trap gets the exception.
    cQelException *outerTry = Qel_Protect(
        [&] {
          cQelException *innerTry = Qel_Protect([] { Qel_RuntimeError("stop"); }, 1);
          // Without an abort the innermost try catches. The bodies around it then finish normally,
          // so outerTry and native stay null and do not overwrite caughtBy.
          if (innerTry)
            caughtBy = "inner try";
        },
        1);
    if (outerTry)
      caughtBy = "outer try";
  });
  if (native)
    caughtBy = "native trap";
  // Reset before the expectations, since the flag is global and would otherwise change how later
  // raises are delivered.
  gQel_Abort = 0;
  EXPECT_EQ(caughtBy, GetParam().expected);
  if (GetParam().abort) {
    EXPECT_EQ(native->WasReported(), 3) << "a raise during an abort is marked";
  }
}

INSTANTIATE_TEST_SUITE_P(Traps, AbortRule,
                         testing::Values(AbortCase{1, "native trap"}, AbortCase{0, "inner try"}),
                         [](const testing::TestParamInfo<AbortCase> &info) {
                           // Gives the two cases readable test names. GoogleTest wants such names
                           // to be unique and made of letters, digits or underscores.
                           return info.param.abort ? "Aborting" : "NotAborting";
                         });

TEST(Traps, PopExcBufChecksCountChainAndTryFlag) {
  _jmpbuf_block *before = gQel_JmpbufBlockPtr;
  // Count 0 changes nothing.
  Qel_Protect([] { Qel_PopExcBuf(0, 1); });
  EXPECT_EQ(gQel_JmpbufBlockPtr, before);

  struct Case {
    int32_t count;
    int32_t check;
    const char *text;
  } cases[] = {{-1, 0, "Assert failed in error line 862"}, {1, 1, "Assert failed in error line 867"}};
  // A count of -1 is refused outright. A count of 1 with the check on fails because the head of
  // the chain is the native block of Qel_Protect, whose tryFlag is 0.
  for (const Case &c : cases) {
    cQelException *e = Qel_Protect([&] { Qel_PopExcBuf(c.count, c.check); });
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->GetText(), c.text);
  }

  // A language try block is popped by hand, as the interpreter does.
  QelTrap outer;
  {
    QelTrap tryBlock(1);
    // Here the head is a block made with flag 1, so the same call passes and leaves the outer trap
    // as the head. The destructor of tryBlock later runs with its block already off the chain.
    Qel_PopExcBuf(1, 1);
    EXPECT_EQ(gQel_JmpbufBlockPtr, outer.Block());
  }
}

TEST(Traps, UserTryActiveSeesTryBlocksAndHandlerDepth) {
  EXPECT_EQ(Qel_UserTryActive(), 0);
  {
    QelTrap tryBlock(1);
    // The native trap now lies on top of the try, so the answer 1 shows that the search looks
    // further than the head of the chain.
    QelTrap native;
    EXPECT_EQ(Qel_UserTryActive(), 1);
  }
  // The handler depth alone is enough for the answer 1, even with no try block on the chain. It is
  // global and is put back to 0 afterwards.
  gQel_ErrorTrapDepth = 1;
  EXPECT_EQ(Qel_UserTryActive(), 1);
  gQel_ErrorTrapDepth = 0;
}

TEST(Raises, CodesAndTextsOfTheRaiseFunctions) {
  // Each row holds a raise and the codes and text it must deliver. In these rows the minor code is
  // the major code times 1000000. The null file name in the Qel_UserAssert row prints as nothing,
  // which leaves two spaces in the expected text.
  struct Case {
    std::function<void()> raise;
    int32_t major;
    int32_t minor;
    std::string text;
  } cases[] = {
      {[] { Qel_RuntimeError("bad %s", "value"); }, 2, 2000000, "bad value"},
      {[] { Qel_Assert("somefile", 42); }, 2, 2000000, "Assert failed in somefile line 42"},
      {[] { Qel_UserAssert(nullptr, 7); }, 2, 2000000, "Assert Failure: file  line 7"},
      {[] { Qel_NIY("frobnicate"); }, 2, 2000000, "Not implemented yet: frobnicate"},
      {[] { Qel_SubclassResponsibility("draw"); }, 2, 2000000, "Abstract method draw called"},
      {[] { Qel_AbstractMethod(nullptr, "size"); }, 2, 2000000, "Abstract method size called"},
      {[] { Qel_Interrupt(); }, 3, 3000000, "<User Interrupt>\n"},
  };
  for (auto &c : cases) {
    cQelException *e = Qel_Protect(c.raise);
    ASSERT_NE(e, nullptr) << c.text;
    EXPECT_EQ(e->GetMajor(), c.major) << c.text;
    EXPECT_EQ(e->GetMinor(), c.minor) << c.text;
    EXPECT_EQ(std::string(e->GetText()), c.text);
    EXPECT_STREQ(e->GetContext(), "");
    EXPECT_EQ(e->WasReported(), 0);
  }
}

TEST(Raises, RuntimeErrorSetsVirtualDispatchAndKeepsAtMost1024Characters) {
  // The flag starts at 1, so it has to be cleared first for the change made by the raise to be
  // seen.
  gQel->VirtualDispatch = 0;
  std::string huge(6000, 'x');
  cQelException *e = Qel_Protect([&] { Qel_RuntimeError("%s", huge.c_str()); });
  EXPECT_EQ(gQel->VirtualDispatch, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->GetText()).size(), 1024u);
}

TEST(Raises, UserErrorKeeps500Characters) {
  std::string text(600, 'u');
  cQelException *e = Qel_Protect([&] { Qel_UserError(text.c_str(), nullptr); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->GetText()), std::string(500, 'u'));
  EXPECT_EQ(e->GetMajor(), 2);

  // A null text is accepted and gives an empty string instead of a null one.
  cQelException *empty = Qel_Protect([] { Qel_UserError(nullptr, nullptr); });
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty->GetText(), "");
}

TEST(Raises, CompileErrorCarriesItsContext) {
  cQelException *e = Qel_Protect([] { Qel_CompileError("unexpected %s", "token"); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetMajor(), 1);
  EXPECT_EQ(e->GetMinor(), 1000000);
  EXPECT_STREQ(e->GetText(), "unexpected token");
  // Searching backwards from position 0 can only match at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(std::string(e->GetContext()).rfind("Reading input from", 0), 0u) << e->GetContext();
}

TEST(Raises, CompileErrorNamesTheProcedureBeingDefined) {
  gQel_ProcNowDefining = Qel_NewUserProcSym("halfDone", 2);
  cQelException *e = Qel_Protect([] { Qel_CompileError("missing ;"); });
  // Cleared as soon as the exception is caught, before an assertion can leave the test; otherwise
  // later compile errors would name halfDone too.
  gQel_ProcNowDefining = nullptr;
  ASSERT_NE(e, nullptr);
  EXPECT_NE(std::string(e->GetContext()).find("\nCompiling procedure halfDone\n"), std::string::npos)
      << e->GetContext();
}

TEST(Raises, AbortWithAFlagIsAnAssertion) {
  gQel_Abort = 1;
  // The flag 1 conflicts with the running abort, so the null exception is not delivered as the
  // generic one: an assertion arrives in its place.
  cQelException *e = Qel_Protect([] { Qel_Throw(nullptr, 1); });
  gQel_Abort = 0;
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetText(), "Assert failed in error line 825");
}

TEST(RaisesDeathTest, RaiseWithoutATrapIsFatal) {
  // The chain head is cleared in the child process only, so the traps of the test process are
  // untouched.
  EXPECT_EXIT(
      {
        gQel_JmpbufBlockPtr = nullptr;
        Qel_Throw(nullptr, 0);
      },
      testing::ExitedWithCode(1), "Fatal error: Unhandled exception\n");
}

TEST(RaisesDeathTest, FatalErrorWithoutWindowsGoesToStandardErrorWithStatus1) {
  EXPECT_EXIT(Qel_Fatal("disk %s", "gone"), testing::ExitedWithCode(1), "Fatal error: disk gone\n");
  EXPECT_EXIT(Qel_MemAssert("memgc", 12), testing::ExitedWithCode(1),
              "Fatal error: Memory assert failed in memgc line 12\n");
}

TEST(RaisesDeathTest, PointerAssertIsFatalOnlyStandAlone) {
  // In stand-alone mode the call ends the process, so it needs a child. With the mode off it
  // returns, which is why the second call can run in the test process itself.
  EXPECT_EXIT(Qel_PointerAssert("obj", 3), testing::ExitedWithCode(1),
              "Fatal error: PointerAssert failed in obj line 3");
  gQel_Standalone = 0;
  Qel_PointerAssert("obj", 3); // only reported
  gQel_Standalone = 1;
}

TEST(RaisesDeathTest, SegmentationFaultEndsWithAClearMessage) {
  // The pointer target is volatile so that the compiler keeps the store and the fault really
  // happens. The installed handler turns the signal into a normal exit with status 1.
  EXPECT_EXIT(
      {
        Qel_EnvInstallSignals();
        volatile int *nowhere = nullptr;
        *nowhere = 1;
      },
      testing::ExitedWithCode(1), "Fatal error: Address exception error");
}

TEST(RaisesDeathTest, WithoutTheHandlerAFaultHasTheDefaultAction) {
  // With the handlers removed the signal itself ends the child, so the test looks for SIGSEGV and
  // not for an exit code.
  EXPECT_EXIT(
      {
        Qel_EnvRestoreSignals();
        volatile int *nowhere = nullptr;
        *nowhere = 1;
      },
      testing::KilledBySignal(SIGSEGV), "");
}

TEST(RaisesDeathTest, AFormattedFatalTextIsCutAtTheBuffer) {
  std::string huge(10000, 'f');
  // The newline straight after 4095 letters proves that no further one got through: 4096 bytes
  // hold them and the terminator. The "Fatal error: " prefix is not counted in that limit.
  EXPECT_EXIT(Qel_Fatal("%s", huge.c_str()), testing::ExitedWithCode(1), "Fatal error: f{4095}\n");
}

} // namespace
