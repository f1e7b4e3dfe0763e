// What the view-dialog tests share: tallyhall loaded as the core loads it,
// an application for the dialogs, the test's language helpers defined once,
// alerts recorded and answered by the test, and modal dialogs answered by a
// script of steps run one per idle turn of the modal loop.
#ifndef TESTS_TALLYHALL_DIALOGS_FIXTURE_H
#define TESTS_TALLYHALL_DIALOGS_FIXTURE_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "corelang/expglob.h"
#include "corelang/prefs.h"
#include "support/userlibs.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"
#include "winenv/wdlg.h"

namespace dialogtest {

// A collection of five fields (Name, Date, Price, Grade, Year: edit
// indexes 0 to 4, all listed and shown in that order) and three records;
// list helpers that print a list's rows and selection.
inline const char *const kHelpers = R"(
VornCollection dtMake() {
  VornCollection c = new VornCollection();
  c.addField(new VornCollectionEntry("Name", kCollectionEntryTypeShortText, 0, 1, 1, 10, FALSE));
  c.addField(new VornCollectionEntry("Date", kCollectionEntryTypeDate, 1, 2, 2, 10, TRUE));
  c.addField(new VornCollectionEntry("Price", kCollectionEntryTypeCurrency, 2, 3, 3, 10, TRUE));
  c.addField(new VornCollectionEntry("Grade", kCollectionEntryTypeShortText, 3, 4, 4, 10, TRUE));
  c.addField(new VornCollectionEntry("Year", kCollectionEntryTypeNumber, 4, 5, 5, 10, TRUE));
  any[*] d = c.data();
  d[0] = new string[*] = {"Amphora", "1990", "10.50", "fine", "1990"};
  d[1] = new string[*] = {"Bronze", "1991", "999.99", "good", "1991"};
  d[2] = new string[*] = {"Coin", "", "x", "fine", "1992"};
  c.setNRecords(3);
  c.setDirty(FALSE);
  return c;
}
string dtRows(cwListBox l) {
  string s = ""; long i; short[*] sel = l.selectedPositions(); long j; boolean on;
  for (i = 0; i < l.nItems(); i++) {
    on = FALSE;
    if (sel != NIL) for (j = 0; j < sel.nElements(); j++) if (sel[j] == i) on = TRUE;
    if (i > 0) s = sprintf("%s,", s);
    if (on) s = sprintf("%s[%s]", s, l.item(i)); else s = sprintf("%s%s", s, l.item(i));
  }
  return s;
}
void dtSelect(cwListBox l, string[*] names) {
  long i;
  l.deselectAllItems();
  for (i = 0; i < names.nElements(); i++) l.selectItem(l.search(names[i], 0), TRUE, TRUE, FALSE);
}
string dtKeys(VornCollection c) {
  string s = ""; long i; CollectionSortKey[*] k = c.sortKey();
  if (k == NIL) return "none";
  for (i = 0; i < k.nElements(); i++) s = sprintf("%s%d%s ", s, k[i].myFieldEditIndex, k[i].myAscending ? "a" : "d");
  return s;
}
string dtFields(VornCollection c) {
  string s = ""; long i; VornCollectionEntry[*] f = c.fields();
  for (i = 0; i < c.nFields(); i++)
    s = sprintf("%s%s:%d/%d ", s, f[i].name(), f[i].listIndex(), f[i].detailIndex());
  return s;
}
)";

using AlertFn = int (*)(char, const char *);

inline std::vector<std::string> gAlerts;
inline int gAnswer = 1;

inline int recordAlert(char kind, const char *message) {
  gAlerts.push_back(std::string(1, kind) + ":" + message);
  return gAnswer;
}

inline AlertFn setAlertHook(AlertFn hook) {
  auto set = reinterpret_cast<AlertFn (*)(AlertFn)>(dlsym(RTLD_DEFAULT, "Tally_SetAlertHook"));
  EXPECT_NE(set, nullptr);
  return set ? set(hook) : nullptr;
}

class DialogTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    if (loaded_)
      return;
    loaded_ = true;
    home_.load(
        {{LATTICORE_PATH, "latticore.so"}, {ZOLMUTIL_PATH, "zolmutil.so"}, {TALLYHALL_PATH, "tallyhall.so"}});
    testing::AddGlobalTestEnvironment(new Home);
  }
  struct Home : testing::Environment {
    void TearDown() override { home_.remove(); }
  };
  void SetUp() override {
    gQel->DestroyUserWindows = 0;
    app_ = new cQelApplication("app", 10, 10, 800, 600, 1, 0, 0, nullptr);
    gQel->UserApplication = app_;
    static bool defined = false;
    if (!defined) {
      defined = true;
      ASSERT_EQ(run(kHelpers), "");
    }
    Qel_SetBooleanPreference(".BatchMode", 1);
    setAlertHook(&recordAlert);
    gAlerts.clear();
    gAnswer = 1;
  }
  void TearDown() override {
    harness_.onIdle({});
    setAlertHook(nullptr);
    gQel->UserApplication = nullptr;
    gQel->DestroyUserWindows = 1;
  }
  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }
  static std::string text(const std::string &expression) { return run("0 <: " + expression + ";"); }

  // Runs the steps one per idle turn of whatever modal loop waits.
  void script(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    step_ = 0;
    harness_.onIdle([this] {
      if (step_ < steps_.size()) {
        steps_[step_++]();
        PostMessage(nullptr, WM_NULL, 0, 0);
        return true;
      }
      if (step_++ == steps_.size() && gQel_ModalDialog) {
        ADD_FAILURE() << "a dialog still waits after the script";
        static_cast<cQelDialogWindow *>(gQel_ModalDialog)->endModal();
        return true;
      }
      return false;
    });
  }
  template <typename T>
  static T *modal() {
    return static_cast<T *>(gQel_ModalDialog);
  }

  static inline TestLibraryHome home_;
  static inline bool loaded_ = false;
  wintest::Harness harness_;
  cQelApplication *app_ = nullptr;
  std::vector<std::function<void()>> steps_;
  std::size_t step_ = 0;
};

} // namespace dialogtest

#endif
