// The About dialog on the headless window system: its version line and the
// preferences file it shows and keeps unchanged.
#include <gtest/gtest.h>

#include <string>

#include "corelang/expglob.h"
#include "support/userlibs.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"

namespace {

class About : public testing::Test {
protected:
  static void SetUpTestSuite() {
    home_.load(
        {{LATTICORE_PATH, "latticore.so"}, {ZOLMUTIL_PATH, "zolmutil.so"}, {TALLYHALL_PATH, "tallyhall.so"}});
  }
  static void TearDownTestSuite() { home_.remove(); }
  void SetUp() override {
    gQel->DestroyUserWindows = 0;
    app_ = new cQelApplication("app", 10, 10, 800, 600, 1, 0, 0, nullptr);
    gQel->UserApplication = app_;
  }
  void TearDown() override {
    gQel->UserApplication = nullptr;
    gQel->DestroyUserWindows = 1;
  }
  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }

  static inline TestLibraryHome home_;
  wintest::Harness harness_;
  cQelApplication *app_ = nullptr;
};

TEST_F(About, ShowsTheVersionsAndKeepsThePreferencesPathUnchanged) {
  char *saved = gQel_VTRHome;
  char dir[] = "/data/Prefs";
  gQel_VTRHome = dir;
  EXPECT_EQ(
      run("AboutDialog gA = new AboutDialog(NIL); 0 <: gA.lbl_version.label(); gA.AboutDialog_Initialize();\n"
          "0 <: \"|\" <: gA.lbl_version.label() <: \"|\" <: gA.txt_preferencesFile.text() <: \"|\" <: "
          "gA.mSuppressRecursion;"),
      "Product Version x.x - Collection Version y.y|Product Version 2.1.8 - Collection Version 1.3|"
      "/data/Prefs/prefs.dvl|FALSE");
  // An edit is put back at once.
  EXPECT_EQ(run("gA.txt_preferencesFile.textSet(\"typed\"); gA.txt_preferencesFile_ValueChanged(0);\n"
                "0 <: gA.txt_preferencesFile.text(); gA.destroy();"),
            "/data/Prefs/prefs.dvl");
  char slashed[] = "/data/Prefs/";
  gQel_VTRHome = slashed;
  EXPECT_EQ(run("gA = new AboutDialog(NIL); gA.AboutDialog_Initialize(); 0 <: gA.mPrefsDir; gA.destroy();"),
            "/data/Prefs/prefs.dvl");
  gQel_VTRHome = saved;
}

} // namespace
