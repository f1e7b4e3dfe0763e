// A user library in the home directory's libs folder, loaded at start-up and
// used from compiled text: its function, its class with a field and methods,
// the dispatch flag of its virtual method, and a language override of that
// method reached from native code through a call-up.
#include <gtest/gtest.h>

#include <string>

#include "corelang/libload.h"
#include "support/userlibs.h"

namespace {

class UserLibrary : public testing::Test {
protected:
  static void SetUpTestSuite() { loadOutput_ = home_.load({{USELIB_PATH, "uselib.so"}}); }
  static void TearDownTestSuite() { home_.remove(); }
  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }

  static inline TestLibraryHome home_;
  static inline std::string loadOutput_;
};

TEST_F(UserLibrary, LoadsFromTheLibsFolder) {
  EXPECT_NE(loadOutput_.find("Loading user library " + (home_.path() / "libs" / "uselib.so").string() +
                             "...succeeded."),
            std::string::npos)
      << loadOutput_;
  EXPECT_EQ(gQel_DLLCount, 1);
}

TEST_F(UserLibrary, FunctionAndClassAreUsableFromCompiledText) {
  EXPECT_EQ(run("0 <: UseTwice(21) <: \"\\n\";"), "42\n");
  EXPECT_EQ(
      run("cUseWidget gUseW = new cUseWidget();\n"
          "gUseW.myCount = 5;\n"
          "0 <: gUseW.count() <: \" \" <: gUseW.scaled(3) <: \" \" <: UseAskScaled(gUseW, 4) <: \"\\n\";"),
      "5 15 20\n");
}

TEST_F(UserLibrary, GlobalsAreReachableFromCompiledText) {
  // The library is linked to load below 4 GiB, where word code can name its
  // globals by their 32-bit addresses.
  EXPECT_EQ(run("UseTotal = UseTotal + 2;\n0 <: UseTotal <: \"\\n\";"), "42\n");
}

TEST_F(UserLibrary, DispatchFlagIsZeroForStaticAndOneForDynamicCalls) {
  EXPECT_EQ(run("cUseWidget gUseD = new cUseWidget();\n"
                "gUseD.scaled(1); 0 <: UseLastFlag() <: \"\\n\";\n"
                "gUseD->cUseWidget::scaled(1); 0 <: UseLastFlag() <: \"\\n\";"),
            "1\n0\n");
}

TEST_F(UserLibrary, LanguageOverrideIsReachedThroughACallUp) {
  // Native code calls the virtual method of a language subclass: the call
  // goes up to the override, whose inherited call comes back down with
  // flag 0 and so runs the native body instead of looping.
  // The translator's virtual switch is on by default, so the override is
  // virtual like the native method it overrides.
  std::string out = run("class cUseMine : cUseWidget { cUseMine(); long scaled(long by); };\n"
                        "cUseMine::cUseMine() : cUseWidget() {}\n"
                        "long cUseMine::scaled(long by) { return 1000 + cUseWidget::scaled(by); }\n"
                        "cUseMine gUseM = new cUseMine();\n"
                        "gUseM.myCount = 3;\n"
                        "0 <: UseAskScaled(gUseM, 2) <: \" \" <: UseLastFlag() <: \"\\n\";\n"
                        "0 <: gUseM.scaled(2) <: \"\\n\";");
  EXPECT_EQ(out, "1006 0\n1006\n");
}

} // namespace
