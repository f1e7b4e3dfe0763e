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
#include "tallyhall/modal_script.h"
#include "tallyhall/tally_hooks.h"
#include "tallyhall/windows_fixture.h"
#include "ui/uevents.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"
#include "winenv/wdlg.h"

namespace dialogtest {

// A collection of five fields (Name, Date, Price, Grade, Year: edit
// indexes 0 to 4, all listed and shown in that order) and three records;
// list helpers that print a list's rows and selection.
inline const char *const kHelpers = R"(
// Reverts are recorded, not done.
class dtColl : VornCollection {
  public: string reverted; dtColl();
  void performRevert(cBoolean deep_revert);
  void setOrigSize(double x, double y, double w, double h);
};
dtColl::dtColl() : VornCollection() { reverted = ""; }
void dtColl::performRevert(cBoolean deep_revert) { reverted = deep_revert ? "session" : "save"; }
void dtColl::setOrigSize(double x, double y, double w, double h) { m_OrigViewerSize = new cwRectangle(x, y, w, h); }
VornCollection dtFill(VornCollection c) {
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
VornCollection dtMake() { return dtFill(new VornCollection()); }
void dtPrices(VornCollection c, string a, string b, string x) {
  any[*] d = c.data(); string[*] r;
  r = d[0]; r[2] = a; r = d[1]; r[2] = b; r = d[2]; r[2] = x;
}
string dtRows(cwListBox l) {
  string s = ""; long i; short[*] sel = l.selectedPositions(); long j; cBoolean on;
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
CollectionStaticSubsetData dtCond(long and, string field, string relation, string match) {
  CollectionStaticSubsetData c = new CollectionStaticSubsetData();
  c.myPrecededByAND = and; c.myFieldName = field; c.myRelation = relation[0]; c.myMatchString = match;
  return c;
}
// Two subsets: "Empty years" ('Year' IS EMPTY, AND any field CONTAINS gold)
// and "Fine" ('Grade' IS fine).
void dtSubsets(VornCollection c) {
  cDictionary d = new cDictionary(FALSE);
  CollectionStaticSubsetData[*] a = new CollectionStaticSubsetData[2];
  a[0] = dtCond(TRUE, "Year", "-", ""); a[1] = dtCond(TRUE, "", "=", "gold");
  d.insert("Empty years", a);
  CollectionStaticSubsetData[*] b = new CollectionStaticSubsetData[1];
  b[0] = dtCond(TRUE, "Grade", "E", "fine");
  d.insert("Fine", b);
  c.setSubsets(d);
  c.setDirty(FALSE);
}
string dtSubset(VornCollection c, string name) {
  string s = ""; long i; CollectionStaticSubsetData[*] a = c.subset(name);
  if (a == NIL) return "none";
  for (i = 0; i < a.nElements(); i++)
    s = sprintf("%s%s%s%c%s;", s, a[i].myPrecededByAND ? "&" : "|", a[i].myFieldName, a[i].myRelation, a[i].myMatchString);
  return s;
}
string dtFields(VornCollection c) {
  string s = ""; long i; VornCollectionEntry[*] f = c.fields();
  for (i = 0; i < c.nFields(); i++)
    s = sprintf("%s%s:%d/%d ", s, f[i].name(), f[i].listIndex(), f[i].detailIndex());
  return s;
}
)";

// What the launcher was last given, word by word.
inline std::vector<std::string> gLaunched;

// Installed by SetUp in place of the real launcher, so a launch is recorded and no program is
// started. The list is cleared first, so a test sees the words of the latest launch alone, not a
// running log. Returning 0 ends each call the same way, and the second argument is ignored.
inline int recordLaunch(const char *const *argv, int) {
  gLaunched.clear();
  // The array has no count and must end in a null pointer. Each word is copied into a string, so
  // the record stays valid after the caller frees its array; an array holding just the null leaves
  // the list empty.
  for (; *argv; ++argv)
    gLaunched.emplace_back(*argv);
  return 0;
}

class DialogTest : public testing::Test {
protected:
  // Googletest calls this once before the first test of each suite. A load that printed "failed"
  // is reported with its full text, but EXPECT lets the tests go on.
  static void SetUpTestSuite() {
    const std::string printed = loadTallyhallOnce();
    EXPECT_EQ(printed.find("failed"), std::string::npos) << printed;
  }
  // Runs before each test. If the helpers print anything, the ASSERT returns early: the hooks
  // below are not installed and the test body is skipped, though TearDown still runs.
  void SetUp() override {
    app_ = openTestApplication();
    ASSERT_EQ(runOnce(kHelpers), "");
    Qel_SetBooleanPreference(".BatchMode", 1);
    setAlertHook(&recordAlert);
    setLauncher(&recordLaunch);
    // The records are globals that outlive the fixture object, so without this reset a test would
    // see alerts and launches of the one before it. A test that needs another answer sets gAnswer
    // after this point.
    gAlerts.clear();
    gLaunched.clear();
    gAnswer = 1;
  }
  // The idle turn comes first, while the application is open and the recorders are still
  // installed, so work left pending by the test can't reach an alert or launcher after they are
  // removed.
  void TearDown() override {
    harness_.onIdle({});
    setAlertHook(nullptr);
    setLauncher(nullptr);
    closeTestApplication();
  }
  // Language globals last from one call to the next within a test: the chooser tests create gS in
  // one run and send it messages in later ones. Callers compare the result with "" to check that a
  // statement ran without printing.
  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }
  // Turns an expression into a printing statement, so text("dtKeys(gC)") runs "0 <: dtKeys(gC);"
  // and returns the key as text. Pass the expression without its own semicolon.
  static std::string text(const std::string &expression) { return run("0 <: " + expression + ";"); }

  void settle() { settleEvents(harness_); }
  // The cast is unchecked, so call this just when the newest window is known to be a
  // cQelScreenWindow; a null result stays null.
  cQelScreenWindow *lastScreenWindow() { return static_cast<cQelScreenWindow *>(lastScreenWindowOf(app_)); }

  // Must stay declared above script, which is constructed from it: members are built in
  // declaration order and destroyed in reverse.
  wintest::Harness harness_;
  // Null until SetUp opens the application.
  cQelApplication *app_ = nullptr;
  ModalScript script{harness_};
};

} // namespace dialogtest

#endif
