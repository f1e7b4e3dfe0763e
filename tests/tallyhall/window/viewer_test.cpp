// The collection window on a fixture collection: its menu bar and start
// states, the record counter, the list and item details with their keys,
// the auto-save and slide-show timers on the virtual clock, and pictures of
// both views against golden images.
#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "corelang/array.h"
#include "corelang/prefs.h"
#include "tallyhall/tally_hooks.h"
#include "views_fixture.h"
#include "window/CollectionCommands.h"
#include "winenv/wmenu.h"
#include "winenv/wscreenw.h"
#include "winenv/wstatict.h"

namespace {

using C = CollectionCommand;

// The script line that sends window W the menu command ID with VALUE.
std::string menuCommand(const char *w, C id, int value) {
  // The command goes through the window's own message handler rather than straight to the function
  // behind it, so the dispatch is tested too. VALUE becomes the last argument; for a toggle entry
  // the tests pass 1 for on and 0 for off.
  return std::string(w) + ".handleMessage(" + w + ", cwWinMenuCommand, " + std::to_string(idOf(id)) + ", " +
         std::to_string(value) + ");";
}

// The launch hook is a plain function pointer and cannot carry a test's state, so what it sees is
// kept here. SetUp empties the list because it outlives a single test.
std::vector<std::string> gLaunched;
int recordLaunch(const char *const *argv, int) {
  std::string line;
  for (const char *const *a = argv; *a; ++a)
    line += std::string(line.empty() ? "" : " ") + *a;
  gLaunched.push_back(line);
  return 0;
}

// Clicks the link of the record text whose text is `text`.
const char *kClasses = "void cvClick(CollectionViewer w, string text, long mods) {\n"
                       "  txCallback[*] cbs = w.myDoc.allCallbacks(); long i;\n"
                       "  for (i = 0; i < w.myDoc.numCallbacks(); i++) {\n"
                       "    txCallback cb = cbs[i];\n"
                       "    if (cb.text() == text) {\n"
                       "      cwRectangle r = cb.rect();\n"
                       "      w.da_new_MouseDown(new cwPoint(r.x() + 1, r.y() + 1), mods); return;\n"
                       "    }\n"
                       "  }\n"
                       "  0 <: \"no link \" <: text;\n"
                       "}\n";

// Fields: the identifier (edit index 0), title and year; three records, or
// `records` of them.
// `before` runs on the collection before the window is made.
std::string collectionSetup(int records, const char *firstTitle = nullptr, const char *before = "") {
  // The names declared by this script stay known to the interpreter, and the later run() calls
  // depend on them: cvC is the collection, cvA its record array and cvW the window.
  std::string s =
      "VornCollection cvC = new VornCollection();\n"
      "cvC.addField(new VornCollectionEntry(\"Catalogue No\", kCollectionEntryTypePhraseText, 0, 1, "
      "1, 8, FALSE));\n"
      "cvC.addField(new VornCollectionEntry(\"Title\", kCollectionEntryTypeShortText, 1, 2, 2, 20, "
      "FALSE));\n"
      "cvC.addField(new VornCollectionEntry(\"Year\", kCollectionEntryTypeDate, 2, 3, 3, 10, "
      "FALSE));\n"
      "any[*] cvA = cvC.data();\n";
  const char *titles[] = {"Amphora", "Bronze mirror", "Coin of Hadrian"};
  // Record i is built from its index: record 0 is "A-101", "Amphora", "1990" and record 2 is
  // "A-103", "Coin of Hadrian", "1992". The titles repeat after three. A given first title lands
  // inside a script string literal as it is, so quotes and backslashes in it must already be
  // escaped for the script.
  for (int i = 0; i < records; ++i)
    s += "cvA[" + std::to_string(i) + "] = new string[*] = {\"A-" + std::to_string(101 + i) + "\", \"" +
         (i == 0 && firstTitle ? firstTitle : titles[i % 3]) + "\", \"" + std::to_string(1990 + i) + "\"};\n";
  // The records were written straight into the array, so their count is set separately. Then
  // `before` runs ahead of the constructor, which lets a case make the collection read-only in
  // time for the menu's first state.
  s += "cvC.setNRecords(" + std::to_string(records) + ");\n" + before +
       "CollectionViewer cvW = new CollectionViewer(\"Collection\", 0, 0, 50, 24, FALSE, 15, 4);\n"
       "cvW.userDataSet(cvC); cvW.show();\n";
  return s;
}

// Fixture for the window tests. It looks at the window from two sides: run() asks the interpreter
// about script objects such as cvW, while window(), item() and staticText() read the native
// widgets behind them. A test may call open() repeatedly; each call builds a fresh collection and
// window, and the helpers look the window up anew at every use.
class Viewer : public ViewsTest {
protected:
  // Both recorders go in before a test opens its window, so alerts and launches raised from the
  // first event on are caught and can be compared as lists.
  void SetUp() override {
    recordAlerts();
    gLaunched.clear();
    setLauncher(&recordLaunch);
  }
  // The hooks are process-wide, so they are taken out here; a recorder left in place would go on
  // receiving the alerts and launches of whatever test runs next.
  void TearDown() override {
    setAlertHook(nullptr);
    setLauncher(nullptr);
    ViewsTest::TearDown();
  }
  // Starts the helper class and the setup script, then lets pending events run out. Without the
  // settling, menu states and labels could be read before the window has caught up with its new
  // data.
  void open(int records, const char *firstTitle = nullptr, const char *before = "") {
    start(kClasses, collectionSetup(records, firstTitle, before));
    settle();
  }
  // The collection window: the last screen window with the File menu
  // (image windows have none).
  cQelScreenWindow *window() {
    // The walk goes on to the end of the sibling chain and keeps the last match, because a test
    // that calls open() several times may have more than one collection window among the children.
    cQelScreenWindow *found = nullptr;
    for (cQelWindow *c = app_->myFirstChild; c; c = c->myNextSibling) {
      // The container code is checked before the cast, since static_cast takes the type on trust
      // and a wrong one would make the menuBar() call undefined.
      auto *w = c->myContainerCode == kQelContainerScreen ? static_cast<cQelScreenWindow *>(c) : nullptr;
      if (w && w->menuBar() && w->menuBar()->findItem(idOf(C::mFile)))
        found = w;
    }
    // With no File menu found, the last screen window is returned instead. That may be null or a
    // window already destroyed, a difference the close test has to allow for.
    return found ? found : static_cast<cQelScreenWindow *>(lastScreenWindow());
  }
  // An entry of the menu bar, or a dynamic item by its number.
  cQelMenuItem *item(std::int32_t id) {
    // Needs an open window. A null answer means either that the window has no menu bar or that the
    // bar has no entry with this number.
    cQelMenuBar *bar = window()->menuBar();
    return bar ? bar->findItem(id) : nullptr;
  }
  cQelMenuItem *item(C id) { return item(idOf(id)); }
  // Accepts a command or a bare number, because the entries for image windows are numbered from
  // kImageWindowItemBase and have no command of their own. An absent entry reads "(none)", which
  // lets a test check that an item has gone.
  template <class Id>
  std::string label(Id id) {
    cQelMenuItem *i = item(id);
    return i ? i->label() : "(none)";
  }
  // An absent entry counts as disabled. A false answer therefore does not prove that the entry
  // exists; the menu tree test checks presence on its own.
  bool enabled(C id) { return item(id) && item(id)->isEnabled(); }
  // Answers 1 or 0 for a toggle and -1 for anything else. The dynamic_cast of a null item is null
  // as well, so a missing entry and an ordinary, uncheckable one both give -1.
  int checked(C id) {
    auto *t = dynamic_cast<cQelMenuToggle *>(item(id));
    return t ? t->value() : -1;
  }
  // The text of the window's static text whose label contains `part`.
  std::string staticText(const char *part) {
    // Looks at direct children of the window and returns the first match. A null label is read as
    // empty text, because building a std::string from a null pointer is undefined.
    for (cQelWindow *c = window()->myFirstChild; c; c = c->myNextSibling)
      if (auto *t = dynamic_cast<cQelStaticText *>(c)) {
        std::string s = t->label() ? t->label() : "";
        if (s.find(part) != std::string::npos)
          return s;
      }
    return "(none)";
  }
  // The answer counts rows from 0, whereas the grid's selectRows() counts from 1: after
  // selectRows(1, 1) this gives "0". The expectations in the tests below rest on that shift.
  std::string selected() { return run("0 <: cvW.currentlySelectedRow();"); }
};

TEST_F(Viewer, MenuTreeAndStartStates) {
  open(3);
  // The texts are compared with their "&" mnemonics and the key name after the tab. "Go To
  // Catalogue No ..." is built from the collection's first field, so renaming that field in
  // collectionSetup() changes the expected label.
  struct Case {
    C id;
    const char *label;
    bool enabled;
  } cases[] = {
      {C::mFile, "&File", true},
      {C::mFilePrint, "&Print\tCtrl+P", true},
      {C::mFileSave, "Save\tCtrl+S", true}, // a new collection has unsaved changes
      {C::mFileRevert, "Revert", false},
      {C::mFileClose, "C&lose\tCtrl+X", true},
      {C::mEditDeleteSelectedRecord, "Delete Record(s)\tCtrl+W", true},
      {C::mSearchFindAgain, "Find Again\tCtrl+A", false},
      {C::mSearchGoToID, "Go To Catalogue No ...\tCtrl+G", true},
      {C::mViewBacktoPreviousRecord, "Back to Previous Record\tCtrl+B", false},
      {C::mView, "Options", true},
      {C::mViewMatchList, "View Collection &List\tCtrl+L", true},
      {C::mOptionsStartSlideShow, "Start Slide Show", false},
      {C::mViewMediumFont, "M&edium Font", true},
      {C::mWindowsImageWindows, "Image Windows", false},
      {C::mWindowsCloseAllImageWindows, "Close All Image Windows", false},
      {C::mHelpAboutZolmElectronicVersion, "&About the Veskar Collection Manager", true},
      {C::mEditSelectAll, "Select All", false}, // nothing to select in the list yet
      {C::mEditCopy, "Copy\tCtrl+C", false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(label(c.id), c.label) << idOf(c.id);
    EXPECT_EQ(enabled(c.id), c.enabled) << idOf(c.id);
  }
  // Goes through every number between the first and last command, so a command added to that range
  // without a menu entry fails here. The three exceptions are placeholders, whose absence is
  // checked just below.
  for (int id = idOf(kFirstCollectionCommand); id <= idOf(kLastCollectionCommand); ++id) {
    const C c = static_cast<C>(id);
    if (c != C::mSubsetSelectaSubsetDummySubset && c != C::mViewSetFieldSelectionfromProfileDummyProfile &&
        c != C::mWindowsImageWindowsImageWindowsDummy) {
      EXPECT_NE(item(c), nullptr) << id;
    }
  }
  // The placeholders of the dynamic submenus are gone.
  EXPECT_EQ(item(C::mSubsetSelectaSubsetDummySubset), nullptr);
  EXPECT_EQ(item(C::mViewSetFieldSelectionfromProfileDummyProfile), nullptr);
  EXPECT_EQ(item(C::mWindowsImageWindowsImageWindowsDummy), nullptr);
  // The two views behave as a radio pair: one is checked and the other is not, starting with the
  // list.
  EXPECT_EQ(checked(C::mViewMatchList), 1);
  EXPECT_EQ(checked(C::mViewItemDetails), 0);
  // Without ZOLM_RESULTS_SIZE the medium font is checked.
  EXPECT_EQ(checked(C::mViewSmallFont), 0);
  EXPECT_EQ(checked(C::mViewMediumFont), 1);
  EXPECT_EQ(staticText("collection item"), "3 collection items.");
  EXPECT_EQ(run("0 <: cvW.myIDVariableName <: \" \" <: cvW.myCount;"), "Catalogue No 3");
  // An empty answer means the script printed neither a value nor an error, which is how the steps
  // throughout these tests are checked. The grid is drawn explicitly so that the picture taken
  // next shows its rows.
  ASSERT_EQ(run("cvW.myGrid.draw();"), "");
  expectPicture("viewer_list");
}

TEST_F(Viewer, EmptyCollectionDisablesWhatNeedsARecord) {
  open(0);
  EXPECT_EQ(staticText("collection item"), "0 collection items.");
  // These commands all need at least one record to work on, so none may be offered at zero rows.
  // Adding records is the way out of that state and has to stay enabled.
  for (C id : {C::mSearchFind, C::mSearchFindAgain, C::mEditEditRecord, C::mFileExporttoExcel,
               C::mFileExporttoFile, C::mEditEnableMultiRecordDelete})
    EXPECT_FALSE(enabled(id)) << idOf(id);
  EXPECT_TRUE(enabled(C::mEditAddNewRecords));
}

// Every entry's state follows the window's conditions. Each case opens the
// window on its collection (`before` runs on the collection first), plays
// its steps through the window's events (menu commands, keys, buttons),
// reads the entries it names and puts back what it changed (`after`).
// The state function alone: each case changes the conditions of a list of
// three writable records and names the commands whose enabled and checked
// state it decides. Every case also holds the commands the function leaves
// alone (enabled, unchecked).
TEST_F(Viewer, MenuStateFunctionTable) {
  using Cond = CollectionMenuConditions;
  using StateFn = CollectionMenuItemState (*)(CollectionCommand, const Cond &);
  // The function is looked up by its mangled C++ name, which encodes the parameter types: 17 and
  // 24 are the lengths of the two type names, and RK marks a const reference. Renaming either type
  // or changing the signature changes the symbol, and the string has to follow.
  auto state =
      symbol<StateFn>("_Z29Tally_CollectionMenuItemState17CollectionCommandRK24CollectionMenuConditions");
  // A failed lookup must end the test here, since the loop below calls through this pointer.
  ASSERT_NE(state, nullptr);
  struct Want {
    C id;
    bool enabled, checked;
  };
  // The cases show how conditions combine. Save needs unsaved changes. Revert needs those changes
  // together with a file on disk, or the copy kept by this run even when the collection is clean.
  // Read-only overrides both, as the fourth-listed condition set does with dirty and sessionBackup
  // raised together.
  struct Case {
    const char *what;
    void (*change)(Cond &);
    std::vector<Want> wants;
  } cases[] = {
      {"a list of three writable records",
       [](Cond &) {},
       {{C::mFileExporttoExcel, true, false},
        {C::mFileExporttoFile, true, false},
        {C::mFileImportRecordsfromExcel, true, false},
        {C::mFileImportRecordsfromFile, true, false},
        {C::mFileSave, false, false},
        {C::mFileRevert, false, false},
        {C::mEditSelectAll, false, false},
        {C::mEditCopy, false, false},
        {C::mEditEditRecord, true, false},
        {C::mEditAddNewRecords, true, false},
        {C::mEditDeleteSelectedRecord, true, false},
        {C::mEditModifyFieldsorImageDirectory, true, false},
        {C::mEditEnableMultiRecordDelete, true, false},
        {C::mSearchFind, true, false},
        {C::mSearchFindAgain, false, false},
        {C::mViewBacktoPreviousRecord, false, false},
        {C::mSubsetDefineSubset, false, false},
        {C::mViewSort, true, false},
        {C::mViewShowHideColumns, true, false},
        {C::mViewSetFieldSelectionfromProfile, false, false},
        {C::mViewMatchList, true, true},
        {C::mViewItemDetails, true, false},
        {C::mLimitedItemDetails, true, false},
        {C::mOptionsStartSlideShow, false, false},
        {C::mViewSmallFont, true, false},
        {C::mViewMediumFont, true, true},
        {C::mViewLargeFont, true, false},
        {C::mWindowsDataAddingEditingWindow, false, false},
        {C::mWindowsImageWindows, false, false},
        {C::mWindowsCloseAllImageWindows, false, false}}},
      {"no rows",
       [](Cond &c) { c.rows = 0; },
       {{C::mFileExporttoExcel, false, false},
        {C::mFileExporttoFile, false, false},
        {C::mEditEditRecord, false, false},
        {C::mSearchFind, false, false},
        {C::mEditEnableMultiRecordDelete, false, false},
        {C::mFileImportRecordsfromFile, true, false}}},
      {"one row",
       [](Cond &c) { c.rows = 1; },
       {{C::mEditEnableMultiRecordDelete, false, false}, {C::mFileExporttoExcel, true, false}}},
      {"two rows in multi-delete mode",
       [](Cond &c) { c.rows = 2, c.multiDelete = true; },
       {{C::mEditEnableMultiRecordDelete, true, true}}},
      {"read-only with changes",
       [](Cond &c) { c.readOnly = c.dirty = c.sessionBackup = true; },
       {{C::mFileImportRecordsfromExcel, false, false},
        {C::mFileImportRecordsfromFile, false, false},
        {C::mFileSave, false, false},
        {C::mFileRevert, false, false},
        {C::mEditEditRecord, false, false},
        {C::mEditAddNewRecords, false, false},
        {C::mEditDeleteSelectedRecord, false, false},
        {C::mEditModifyFieldsorImageDirectory, false, false},
        {C::mEditEnableMultiRecordDelete, false, false},
        {C::mFileExporttoExcel, true, false},
        {C::mSearchFind, true, false}}},
      {"changes, no file on disk",
       [](Cond &c) { c.dirty = true; },
       {{C::mFileSave, true, false}, {C::mFileRevert, false, false}}},
      {"changes to a file on disk",
       [](Cond &c) { c.dirty = c.fileOnDisk = true; },
       {{C::mFileRevert, true, false}}},
      {"a file on disk, no changes", [](Cond &c) { c.fileOnDisk = true; }, {{C::mFileRevert, false, false}}},
      {"the copy this run kept",
       [](Cond &c) { c.sessionBackup = true; },
       {{C::mFileRevert, true, false}, {C::mFileSave, false, false}}},
      {"item details without a record",
       [](Cond &c) { c.details = true; },
       {{C::mFileExporttoExcel, false, false},
        {C::mFileExporttoFile, false, false},
        {C::mFileImportRecordsfromExcel, false, false},
        {C::mFileImportRecordsfromFile, false, false},
        {C::mEditSelectAll, false, false},
        {C::mEditEditRecord, false, false},
        {C::mEditEnableMultiRecordDelete, false, false},
        {C::mSearchFind, false, false},
        {C::mViewSort, false, false},
        {C::mViewShowHideColumns, false, false},
        {C::mViewMatchList, true, false},
        {C::mViewItemDetails, true, true},
        {C::mOptionsStartSlideShow, true, false}}},
      {"item details showing a record",
       [](Cond &c) { c.details = c.recordShown = true; },
       {{C::mEditSelectAll, true, false},
        {C::mEditCopy, false, false},
        {C::mEditEditRecord, true, false},
        {C::mSearchFind, true, false}}},
      {"item details offering a copy",
       [](Cond &c) { c.details = c.recordShown = c.copyOffered = true; },
       {{C::mEditCopy, true, false}}},
      {"a copy offered in the list", [](Cond &c) { c.copyOffered = true; }, {{C::mEditCopy, false, false}}},
      {"a search to repeat", [](Cond &c) { c.searchString = true; }, {{C::mSearchFindAgain, true, false}}},
      {"a search that missed",
       [](Cond &c) { c.searchString = c.lastFindMissed = true; },
       {{C::mSearchFindAgain, false, false}}},
      {"a search with no rows",
       [](Cond &c) { c.searchString = true, c.rows = 0; },
       {{C::mSearchFindAgain, false, false}}},
      {"records to go back to",
       [](Cond &c) { c.backStack = true; },
       {{C::mViewBacktoPreviousRecord, true, false}}},
      {"subsets and profiles",
       [](Cond &c) { c.subsets = c.profiles = true; },
       {{C::mSubsetDefineSubset, true, false}, {C::mViewSetFieldSelectionfromProfile, true, false}}},
      {"profiles in item details",
       [](Cond &c) { c.profiles = c.details = true; },
       {{C::mViewSetFieldSelectionfromProfile, false, false}}},
      {"limited details, the small font",
       [](Cond &c) { c.limitedDetails = true, c.fontSize = 10; },
       {{C::mLimitedItemDetails, true, true},
        {C::mViewSmallFont, true, true},
        {C::mViewMediumFont, true, false},
        {C::mViewLargeFont, true, false}}},
      {"the large font",
       [](Cond &c) { c.fontSize = 14; },
       {{C::mViewSmallFont, true, false},
        {C::mViewMediumFont, true, false},
        {C::mViewLargeFont, true, true}}},
      {"the entry window and image windows open",
       [](Cond &c) { c.entryWindow = c.imageWindows = true; },
       {{C::mWindowsDataAddingEditingWindow, true, false},
        {C::mWindowsImageWindows, true, false},
        {C::mWindowsCloseAllImageWindows, true, false}}},
  };
  // Commands no condition touches, under conditions that change the others.
  const C untouched[] = {C::mFilePrint,           C::mFileBackup,      C::mFileClose, C::mSearchGoToID,
                         C::mSubsetManageSubsets, C::mViewPreferences, C::mHelp};
  for (const Case &k : cases) {
    // Conditions are built afresh for each case and set to three rows before the change is
    // applied. A case such as "no rows" can thus overwrite the count, and nothing carries over
    // from the case before.
    Cond c;
    c.rows = 3;
    k.change(c);
    // A case names the commands it decides and leaves the rest unchecked, so a new effect of a
    // condition shows up here once an entry for it is added to the table.
    for (const Want &w : k.wants) {
      const CollectionMenuItemState got = state(w.id, c);
      EXPECT_EQ(got.enabled, w.enabled) << k.what << ": enabled of " << idOf(w.id);
      EXPECT_EQ(got.checked, w.checked) << k.what << ": checked of " << idOf(w.id);
    }
    // These commands are held against all the cases, which catches a condition that reaches
    // further than it was meant to.
    for (C id : untouched) {
      const CollectionMenuItemState got = state(id, c);
      EXPECT_TRUE(got.enabled && !got.checked) << k.what << ": " << idOf(id);
    }
  }
}

// The same rules as in the table above, now reached through real events. A failure here with the
// table passing points at how the window gathers its conditions or refreshes its menu, not at the
// rules themselves.
TEST_F(Viewer, MenuStatesFollowTheConditions) {
  // Clearing first makes row 1 the whole selection, whatever the window selected when it opened.
  const std::string first = "cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(1, 1);\n";
  const std::string details = menuCommand("cvW", C::mViewItemDetails, 1);
  const std::string list = menuCommand("cvW", C::mViewMatchList, 1);
  // A new collection starts with unsaved changes, which would keep Save enabled. Cases that expect
  // Save to be off have to clear the flag first.
  const std::string clean = "cvC.setDirty(FALSE);\n";
  // The window hears of the collection's dirty state.
  const std::string heard =
      "gDrovan_tallyhall.CollectionWindow = cvW; gDrovan_tallyhall.CollectionFile = \"\";\n";
  // Undoes `heard`. The global would otherwise still point at this case's window while the next
  // case opens and works with its own.
  const std::string deaf =
      "gDrovan_tallyhall.CollectionWindow = NIL; gDrovan_tallyhall.CollectionFile = \"\";\n";
  using On = std::vector<std::pair<C, bool>>;
  using Marks = std::vector<std::pair<C, int>>;
  // Only the entries listed are compared, and either list may be empty. Order within `steps`
  // matters: Copy is enabled on entering the details of a record, and the press and release at one
  // point in a later case turn it off again while Select All stays on.
  struct Case {
    const char *what;
    int records;
    const char *before;
    std::string steps, after;
    On enabled;
    Marks checked;
  } cases[] = {
      {"the list of three records", 3, "", heard + clean + first, deaf,
       On{{C::mFileExporttoExcel, true},
          {C::mFileImportRecordsfromFile, true},
          {C::mEditEnableMultiRecordDelete, true},
          {C::mEditDeleteSelectedRecord, true},
          {C::mViewSort, true},
          {C::mViewShowHideColumns, true},
          {C::mSearchFind, true},
          {C::mOptionsStartSlideShow, false},
          {C::mEditCopy, false},
          {C::mEditSelectAll, false},
          {C::mFileSave, false},
          {C::mFileRevert, false},
          {C::mViewBacktoPreviousRecord, false},
          {C::mSearchFindAgain, false},
          {C::mWindowsDataAddingEditingWindow, false},
          {C::mWindowsImageWindows, false}},
       Marks{{C::mViewMatchList, 1}, {C::mViewItemDetails, 0}, {C::mEditEnableMultiRecordDelete, 0}}},
      {"a read-only collection with changes",
       3,
       "cvC.setReadOnly(TRUE);",
       heard + "cvC.setDirty(TRUE);\n" + first,
       deaf,
       On{{C::mFileSave, false},
          {C::mFileRevert, false},
          {C::mFileImportRecordsfromExcel, false},
          {C::mFileImportRecordsfromFile, false},
          {C::mEditEditRecord, false},
          {C::mEditAddNewRecords, false},
          {C::mEditEnableMultiRecordDelete, false},
          {C::mEditDeleteSelectedRecord, false},
          {C::mEditModifyFieldsorImageDirectory, false},
          {C::mFileExporttoExcel, true},
          {C::mSearchFind, true},
          {C::mFilePrint, true}},
       {}},
      {"a read-only collection back from item details",
       3,
       "cvC.setReadOnly(TRUE);",
       first + details + list,
       "",
       On{{C::mEditEnableMultiRecordDelete, false},
          {C::mFileImportRecordsfromFile, false},
          {C::mEditEditRecord, false},
          {C::mFileExporttoFile, true}},
       {}},
      {"one record",
       1,
       "",
       first,
       "",
       On{{C::mEditEnableMultiRecordDelete, false},
          {C::mEditDeleteSelectedRecord, true},
          {C::mFileExporttoFile, true},
          {C::mSearchFind, true},
          {C::mEditEditRecord, true}},
       {}},
      {"no record, in item details", 0, "", details, "",
       On{{C::mEditCopy, false},
          {C::mEditSelectAll, false},
          {C::mEditEditRecord, false},
          {C::mSearchFind, false},
          {C::mOptionsStartSlideShow, true},
          {C::mEditAddNewRecords, true}},
       Marks{{C::mViewItemDetails, 1}}},
      {"item details of a record", 3, "", first + details, "",
       On{{C::mEditCopy, true},
          {C::mEditSelectAll, true},
          {C::mEditEditRecord, true},
          {C::mSearchFind, true},
          {C::mOptionsStartSlideShow, true},
          {C::mFileExporttoExcel, false},
          {C::mFileImportRecordsfromExcel, false},
          {C::mEditEnableMultiRecordDelete, false},
          {C::mViewSort, false},
          {C::mViewShowHideColumns, false},
          {C::mViewSetFieldSelectionfromProfile, false},
          {C::mEditDeleteSelectedRecord, true}},
       Marks{{C::mViewMatchList, 0}, {C::mViewItemDetails, 1}}},
      {"a click in the record that selects no text",
       3,
       "",
       first + details +
           "cvW.da_new_MouseDown(new cwPoint(1, 1), 0); cvW.da_new_MouseUp(new cwPoint(1, 1), 0);\n",
       "",
       On{{C::mEditCopy, false}, {C::mEditSelectAll, true}},
       {}},
      {"item details without a selected row",
       3,
       "",
       "cvW.myGrid.unselectAll();\n" + details,
       "",
       On{{C::mEditCopy, false},
          {C::mEditSelectAll, false},
          {C::mEditEditRecord, false},
          {C::mSearchFind, false},
          {C::mSearchFindAgain, false},
          {C::mOptionsStartSlideShow, true}},
       {}},
      {"Enter in the list, then the list again", 3, "",
       first + "cvW.CollectionViewer_KeyDown(13, 0);\n" + list, "",
       On{{C::mEditCopy, false},
          {C::mEditSelectAll, false},
          {C::mOptionsStartSlideShow, false},
          {C::mFileExporttoExcel, true},
          {C::mEditEnableMultiRecordDelete, true},
          {C::mViewSort, true}},
       Marks{{C::mViewMatchList, 1}, {C::mViewItemDetails, 0}}},
      {"the active view cannot be switched off",
       3,
       "",
       first + menuCommand("cvW", C::mViewMatchList, 0),
       "",
       {},
       Marks{{C::mViewMatchList, 1}, {C::mViewItemDetails, 0}}},
      {"unsaved changes without a file",
       3,
       "",
       heard + clean + "cvC.setDirty(TRUE);\n",
       deaf,
       On{{C::mFileSave, true}, {C::mFileRevert, false}},
       {}},
      {"a clean collection kept as it was in this run",
       3,
       "",
       heard +
           "gDrovan_tallyhall.CollectionFile = \"/nowhere/c.xml\"; cDictionary cvB = new cDictionary(1);\n"
           "cvB.insert(\"/nowhere/c.xml\", TRUE); gDrovan_tallyhall.CollectionBackedUp = cvB;\n" +
           clean,
       deaf + "gDrovan_tallyhall.CollectionBackedUp = NIL;\n",
       On{{C::mFileSave, false}, {C::mFileRevert, true}},
       {}},
      {"multi-record delete switched on", 3, "",
       first + menuCommand("cvW", C::mEditEnableMultiRecordDelete, 1), "",
       On{{C::mEditEnableMultiRecordDelete, true}}, Marks{{C::mEditEnableMultiRecordDelete, 1}}},
      {"multi-record delete left for item details", 3, "",
       first + menuCommand("cvW", C::mEditEnableMultiRecordDelete, 1) + details, "",
       On{{C::mEditEnableMultiRecordDelete, false}}, Marks{{C::mEditEnableMultiRecordDelete, 0}}},
      {"a search to repeat, in item details and back in the list",
       3,
       "",
       first + "cvW.mySearchString = \"Amph\";\n" + details + list,
       "",
       On{{C::mSearchFindAgain, true}},
       {}},
      {"the font size in effect cannot be switched off",
       3,
       "",
       menuCommand("cvW", C::mViewMediumFont, 0),
       "",
       {},
       Marks{{C::mViewSmallFont, 0}, {C::mViewMediumFont, 1}, {C::mViewLargeFont, 0}}},
      {"limited item details",
       3,
       "",
       menuCommand("cvW", C::mLimitedItemDetails, 1),
       "gDrovan_tallyhall.LimitedItemDetailsMode = FALSE;\n",
       {},
       Marks{{C::mLimitedItemDetails, 1}}},
      {"the data-entry window open",
       3,
       "",
       first + "cvW.pb_edititem_Click();\n",
       "cvW.myAddingEditingWindow.destroy();\n",
       On{{C::mWindowsDataAddingEditingWindow, true}},
       {}},
  };
  for (const Case &c : cases) {
    // Adds the case's description to any failure inside the loop body; the command number alone
    // would not tell which of the cases went wrong.
    SCOPED_TRACE(c.what);
    // Each case gets its own window and collection, but the interpreter's globals and preferences
    // of the mode, such as LimitedItemDetailsMode, live on. That is why a case has to put those
    // back itself.
    open(c.records, nullptr, c.before);
    ASSERT_EQ(run(c.steps), "");
    for (const auto &[id, on] : c.enabled)
      EXPECT_EQ(enabled(id), on) << idOf(id);
    for (const auto &[id, mark] : c.checked)
      EXPECT_EQ(checked(id), mark) << idOf(id);
    // Runs after the entries have been read, since the clean-up changes the very conditions they
    // depend on. An empty clean-up script is fine and prints nothing.
    ASSERT_EQ(run(c.after), "");
  }
}

// The title's " *" and Save follow the dirty state; without a file on
// disk or a backup of this run there is nothing to revert to.
TEST_F(Viewer, TitleAndSaveFollowTheDirtyState) {
  open(3);
  // The window is registered before the flag is touched so that it hears of the changes. The
  // collection is already dirty by then, so the next step goes through FALSE first to make TRUE a
  // real change.
  ASSERT_EQ(run("gDrovan_tallyhall.CollectionWindow = cvW; gDrovan_tallyhall.CollectionFile = \"\";"), "");
  // A new collection starts dirty.
  ASSERT_EQ(run("cvC.setDirty(FALSE); cvC.setDirty(TRUE);"), "");
  EXPECT_STREQ(window()->wTitle(), "Collection (3 records) *");
  EXPECT_TRUE(enabled(C::mFileSave));
  EXPECT_FALSE(enabled(C::mFileRevert));
  // Reports the same state twice more, once through the collection and once straight to the
  // window. The mark must come from the state and not be appended on each notice, or the title
  // would end in " * *".
  ASSERT_EQ(run("cvC.setDirty(TRUE); cvW.notifyDirtyStateChanged();"), "");
  EXPECT_STREQ(window()->wTitle(), "Collection (3 records) *") << "marked once";
  ASSERT_EQ(run("cvC.setDirty(FALSE);"), "");
  EXPECT_STREQ(window()->wTitle(), "Collection (3 records)");
  EXPECT_FALSE(enabled(C::mFileSave));
  // Lets go of the window before the fixture is torn down, so the global does not outlast it.
  run("gDrovan_tallyhall.CollectionWindow = NIL;");
}

// File / Close of a clean collection asks nothing and lets the window go.
TEST_F(Viewer, CloseLetsTheWindowGo) {
  open(3);
  // The open flag is set to TRUE by hand so that its change to FALSE can be seen as the work of
  // the close command. The clean state matters too: with unsaved changes the close would have
  // something to ask about.
  ASSERT_EQ(run("cvC.setDirty(FALSE); gDrovan_tallyhall.CollectionWindow = cvW;\n"
                "gDrovan_tallyhall.CollectionWindowOpen = TRUE;\n" +
                menuCommand("cvW", C::mFileClose, 0)),
            "");
  EXPECT_TRUE(hasValues(run, {{"gDrovan_tallyhall.CollectionWindowOpen", "FALSE"},
                              {"gDrovan_tallyhall.CollectionWindow == NIL", "1"}}));
  // Either outcome counts as closed: the window may have left the application's list, or may still
  // be found there but be marked as destroyed.
  EXPECT_TRUE(window() == nullptr || window()->isDestroyed());
}

TEST_F(Viewer, ListKeysAndItemDetails) {
  open(3);
  // The string stops before the modifier argument, and each call adds its own: 1 is Shift, 2 is
  // Ctrl and 3 is both together.
  const std::string down = "cvW.CollectionViewer_KeyDown(0xFF0028, ";
  const std::string up = "cvW.CollectionViewer_KeyDown(0xFF0026, ";
  ASSERT_EQ(run("cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(1, 1);"), "");
  EXPECT_EQ(selected(), "0");
  run(down + "1);"); // Shift alone moves one row
  EXPECT_EQ(selected(), "1");
  run(down + "2);"); // Ctrl: to the last
  EXPECT_EQ(selected(), "2");
  // Down on the last row must leave the selection where it is, not wrap to the top as the slide
  // show does.
  run(down + "0);");
  EXPECT_EQ(selected(), "2");
  // Ctrl still means "to the end" with Shift held as well: from row 2 this goes directly to row 0,
  // not to row 1.
  run(up + "3);");
  EXPECT_EQ(selected(), "0");
  run("cvW.CollectionViewer_KeyDown(0xFF0023, 0);"); // End
  EXPECT_EQ(selected(), "2");
  run("cvW.CollectionViewer_KeyDown(0xFF0024, 0);"); // Home
  EXPECT_EQ(selected(), "0");
  // Enter shows the record; End and Home step to the last and first.
  run("cvW.CollectionViewer_KeyDown(13, 0);");
  // Entering the details also turns on motion events for the record display, which it needs to
  // follow the pointer over the text. Leaving them turns the events off again, as checked further
  // down.
  EXPECT_EQ(run("0 <: cvW.inItemDetailMode() <: \" \" <: cvW.da_new.allMouseMotion();"), "TRUE TRUE");
  EXPECT_EQ(checked(C::mViewItemDetails), 1);
  EXPECT_EQ(checked(C::mViewMatchList), 0);
  EXPECT_EQ(staticText("Item"), "Item 1 of 3");
  expectPicture("viewer_details");
  // The same key that moved the selection in the list now changes the record shown. The grid's
  // selection and the counter have to agree, so both are read.
  run("cvW.CollectionViewer_KeyDown(0xFF0023, 0);");
  EXPECT_EQ(selected(), "2");
  EXPECT_EQ(staticText("Item"), "Item 3 of 3");
  run("cvW.CollectionViewer_KeyDown(0xFF0024, 0);");
  EXPECT_EQ(selected(), "0");
  // "View Collection List" goes back to the list on the same record.
  ASSERT_EQ(run(menuCommand("cvW", C::mViewMatchList, 0)), "");
  // The command was sent with the value 0 and still switched the view, so the list command acts by
  // being chosen and not by the toggle value that comes with it. Row 0 is kept through the change.
  EXPECT_EQ(run("0 <: cvW.inItemDetailMode() <: \" \" <: cvW.currentlySelectedRow();"), "FALSE 0");
  EXPECT_EQ(run("0 <: cvW.da_new.allMouseMotion();"), "FALSE");
  EXPECT_EQ(checked(C::mViewMatchList), 1);
  EXPECT_EQ(checked(C::mViewItemDetails), 0);
  EXPECT_EQ(staticText("collection item"), "3 collection items.");
}

TEST_F(Viewer, AutosaveDefersUnderTheDataWindow) {
  // The interval has to be set before the window is made and can be removed straight after. The
  // window keeps its own copy, as the 5 read below shows, and other tests do not inherit the
  // preference.
  Qel_SetStringPreference("ZOLM_AUTOSAVE_INTERVAL", "5");
  open(3);
  Qel_DeletePreference("ZOLM_AUTOSAVE_INTERVAL");
  EXPECT_EQ(run("0 <: cvW.autosaveInEffect() <: \" \" <: cvW.myTimerInterval;"), "TRUE 5");
  // The edit flag is raised directly, without a data-entry window, and the collection is made
  // dirty so that there is something to save when the timer fires.
  ASSERT_EQ(run("cvW.myInEditDialog = TRUE; cvC.setDirty(TRUE);"), "");
  // Five minutes are 300000 ms. The virtual clock stops one second short, where nothing may be
  // pending yet, and the further 1000 ms reach the limit exactly.
  harness_.advance(299000);
  settle();
  EXPECT_EQ(run("0 <: cvW.myAutosavePending;"), "FALSE");
  harness_.advance(1000);
  settle();
  // With the edit flag up, the timer notes the save as pending instead of carrying it out, and
  // auto-save stays in effect for later.
  EXPECT_EQ(run("0 <: cvW.myAutosavePending <: \" \" <: cvW.autosaveInEffect();"), "TRUE TRUE");
  run("cvW.myInEditDialog = FALSE;");
}

TEST_F(Viewer, AutosaveOffForZeroOrNegative) {
  // Zero, a negative number and text that is no number all switch auto-save off. The window reads
  // the preference as it opens, so each value needs a new one.
  for (const char *value : {"0", "-5", "soon"}) {
    Qel_SetStringPreference("ZOLM_AUTOSAVE_INTERVAL", value);
    open(1);
    EXPECT_EQ(run("0 <: cvW.autosaveInEffect();"), "FALSE") << value;
  }
  Qel_DeletePreference("ZOLM_AUTOSAVE_INTERVAL");
}

TEST_F(Viewer, SlideshowWrapsAndKeepsASingleRow) {
  open(3);
  // Grid row 3 is the last of three, so the next slide has to wrap to row 0. The timer handler is
  // called directly, which leaves the clock out of this test.
  ASSERT_EQ(run("cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(3, 3);"), "");
  run("cvW.CollectionViewer_Timer(\"slideshow\");");
  EXPECT_EQ(selected(), "0");
  run("cvW.CollectionViewer_Timer(\"slideshow\");");
  EXPECT_EQ(selected(), "1");
  // The handler goes by the timer's name, so a tick from a different timer must not advance the
  // slides.
  run("cvW.CollectionViewer_Timer(\"other\");");
  EXPECT_EQ(selected(), "1");

  open(1);
  ASSERT_EQ(run("cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(1, 1);"), "");
  run("cvW.CollectionViewer_Timer(\"slideshow\");");
  EXPECT_EQ(selected(), "0");
  // Moving from the single row back to itself has to leave one selected region, neither an empty
  // selection nor the same row added twice.
  EXPECT_EQ(run("0 <: cvW.myGrid.selectedRegions().nElements();"), "1");
}

TEST_F(Viewer, ImagePathsAgainstTheImageFolder) {
  open(1);
  // Folder and reference pass through two string literals, so their backslashes are doubled twice:
  // four in this source become two in the script and one in the value. The expected path is
  // compared with printed output and is escaped just once, for C++.
  struct Case {
    const char *folder, *reference, *path;
  } cases[] = {
      {"D:\\\\coll\\\\img", "photos/a.jpg", "D:\\coll\\img\\photos/a.jpg"},
      {"D:/coll/img/", "\\\\photos/a.jpg", "D:/coll/img/photos/a.jpg"},
      {"/srv/img", "/home/u/a.jpg", "/home/u/a.jpg"},
      {"/srv/img", "a.jpg", "/srv/img/a.jpg"},
      {"/srv/img", "https://x.org/a.jpg", "https://x.org/a.jpg"},
      {"", "a.jpg", ""},
  };
  // The folder is set and the path printed in one script, so each row is judged against its own
  // folder. An empty folder with a relative name gives empty text here, where the rule function
  // itself answers with no value.
  for (const Case &c : cases)
    EXPECT_EQ(run(std::string("cvC.setURLBasePath(\"") + c.folder + "\"); 0 <: cvW.makeFullImagePath(\"" +
                  c.reference + "\", FALSE, FALSE);"),
              c.path)
        << c.reference;
  // No thumbnail of a web address.
  EXPECT_EQ(run("0 <: cvW.makeFullImagePath(\"https://x.org/a.jpg\", FALSE, TRUE);"), "");
}

// The 51st thumbnail evicts the one used longest ago; a use refreshes one.
TEST_F(Viewer, ThumbnailCacheKeepsFifty) {
  namespace fs = std::filesystem;
  // The process number keeps test runs going on side by side out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("tallyhall_viewer_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // One more picture than the cache holds is needed to force an eviction. They must be real files,
  // because a thumbnail that cannot be found gives an empty path and would not fill a place.
  for (int i = 0; i < 51; ++i) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 20);
    cairo_surface_write_to_png(s, (dir / ("p" + std::to_string(i) + ".png")).c_str());
    cairo_surface_destroy(s);
  }
  open(1);
  ASSERT_EQ(run("cvC.setURLBasePath(\"" + dir.string() + "\");"), "");
  // Asking for the full path with the thumbnail flag set also loads the picture into the cache.
  // The order of these calls is the order of age, with p0 the oldest after the loop.
  for (int i = 0; i < 50; ++i)
    ASSERT_EQ(run("0 <: cvW.makeFullImagePath(\"p" + std::to_string(i) + ".png\", FALSE, TRUE);"),
              (dir / ("p" + std::to_string(i) + ".png")).string());
  run("cvW.makeFullImagePath(\"p0.png\", FALSE, TRUE);"); // p0 used again: p1 is now the oldest
  run("cvW.makeFullImagePath(\"p50.png\", FALSE, TRUE);");
  // Thumbnails are filed under their full path, so the lookup has to build the same text that
  // makeFullImagePath() returned and not use the bare name.
  auto cached = [&](int i) {
    return run("cDictionary cvT = gDrovan_tallyhall.ThumbnailImages; 0 <: cvT.entryExists(\"" +
               (dir / ("p" + std::to_string(i) + ".png")).string() + "\");");
  };
  EXPECT_EQ(cached(0), "TRUE");
  EXPECT_EQ(cached(1), "FALSE");
  EXPECT_EQ(cached(50), "TRUE");
  // The new picture took the place of p1, so the count stays at the limit of 50 and does not grow
  // to 51.
  EXPECT_EQ(run("cDictionary cvT = gDrovan_tallyhall.ThumbnailImages; 0 <: cvT.size();"), "50");
  EXPECT_EQ(run("0 <: cvW.makeFullImagePath(\"missing.png\", FALSE, TRUE);"), "");
  fs::remove_all(dir);
}

// Images on a portable drive ("-TD<letter>=<mount point>"), named by the
// drive's letter in the image folder or in the reference, are read below
// the mount point: as thumbnails and in an image window.
TEST_F(Viewer, ImagesOnAPortableDriveAreReadBelowItsMountPoint) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tallyhall_viewer_td" + std::to_string(getpid()));
  fs::create_directories(dir / "img");
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 20);
  cairo_surface_write_to_png(surface, (dir / "img" / "a.png").c_str());
  cairo_surface_destroy(surface);
  // Makes drive letter Q stand for the temporary folder. With it, "Q:\img" and "a.png" become the
  // "img/a.png" below that folder, with the separators turned to match.
  std::string argument = "-TDQ=" + dir.string();
  char *argv[] = {argument.data(), nullptr};
  // The arguments are put in place just for the call that reads them and removed afterwards. The
  // mapping it sets up is what the rest of the test relies on.
  gQel->UserArguments = Qel_StringsToArray(argv);
  ASSERT_EQ(run("0 <: processThumbDrive();"), "1");
  gQel->UserArguments = nullptr;
  open(3);
  const std::string path = (dir / "img" / "a.png").string();
  ASSERT_EQ(run("gDrovan_tallyhall.CollectionWindow = cvW; cvC.setURLBasePath(\"Q:\\\\img\");"), "");
  // The result is the path below the mount point and not the one with the drive letter. The cache
  // entry checked next is filed under that translated path as well.
  EXPECT_EQ(run("0 <: cvW.makeFullImagePath(\"a.png\", FALSE, TRUE);"), path);
  EXPECT_EQ(
      run("cDictionary cvT = gDrovan_tallyhall.ThumbnailImages; 0 <: cvT.entryExists(\"" + path + "\");"),
      "TRUE");
  // Here the drive letter stands in the reference itself, so the image folder plays no part in
  // finding the picture.
  EXPECT_EQ(run("0 <: cvW.showAnImage(\"Q:\\\\img\\\\a.png\");"), "1");
  // A folder from the drive's root, for a collection file read below the
  // mount point.
  ASSERT_EQ(
      run("cvC.setFilename(\"" + (dir / "coll" / "c.xml").string() + "\"); cvC.setURLBasePath(\"\\\\img\");"),
      "");
  // "\img" names no drive. The collection's file name lies below the mount point, and that is what
  // ties the folder to the same drive and leads to the same path as before.
  EXPECT_EQ(run("0 <: cvW.makeFullImagePath(\"a.png\", FALSE, FALSE);"), path);
  settle();
  // Image windows are numbered from 1, so the first one opened has the item just above the base.
  // Its label is the translated path.
  EXPECT_EQ(label(kImageWindowItemBase + 1), path);
  EXPECT_EQ(gAlerts, std::vector<std::string>{});
  run("gDrovan_tallyhall.CollectionWindow = NIL;");
  fs::remove_all(dir);
}

// The record indexes around a row, in display order; a record that no
// row shows answers -2.
TEST_F(Viewer, RowsAndRecordsOfTheSelection) {
  open(3);
  ASSERT_EQ(run("cvW.myGrid.unselectAll();"), "");
  // The grid still counts its three rows, while -1 says that none of them is selected.
  EXPECT_EQ(run("0 <: cvW.gridRowCount() <: \" \" <: cvW.currentlySelectedOrigRow();"), "3 -1");
  ASSERT_EQ(run("cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(2, 2);"), "");
  EXPECT_EQ(run("0 <: cvW.currentlySelectedOrigRow();"), "1");
  // The second number asks for the previous record when it is 1 and for the next when it is 0. The
  // answer -1 means the record is shown but has no neighbour on that side, as for 0 backwards and
  // 2 forwards; -2 means no row shows it, as for 7.
  struct Case {
    int orig, previous;
    const char *answer;
  } cases[] = {{0, 0, "1"}, {0, 1, "-1"}, {1, 1, "0"}, {2, 0, "-1"}, {7, 0, "-2"}};
  for (const Case &c : cases)
    EXPECT_EQ(run("0 <: cvW.getAdjacentOrigRow(" + std::to_string(c.orig) + ", " +
                  std::to_string(c.previous) + ");"),
              c.answer)
        << c.orig << " " << c.previous;
  // A subset that leaves record 2 out.
  ASSERT_EQ(run("cvW.myData.adjustSize(-1); cvW.myCount = 2;"), "");
  // With two rows left, record 2 is no longer shown and gives -2. Record 1 has become the last
  // row, so its next neighbour is now -1 where it was 2 before.
  EXPECT_EQ(run("0 <: cvW.getAdjacentOrigRow(2, FALSE) <: \" \" <: cvW.getAdjacentOrigRow(1, FALSE);"),
            "-2 -1");
}

TEST_F(Viewer, SynchronizeSelectsTheRecordInEitherView) {
  open(3);
  // The search mark is set first so that its clearing can be seen: going to a record from outside
  // ends the run of searches.
  ASSERT_EQ(run("cvW.setLastWasSearch(TRUE); cvW.synchronizeToItem(2);"), "");
  EXPECT_EQ(run("0 <: cvW.currentlySelectedRow() <: \" \" <: cvW.myLastWasSearch;"), "2 FALSE");
  run(menuCommand("cvW", C::mViewItemDetails, 0));
  // In the details, the record display has to move along with the selection, so the counter is
  // read as well as the row.
  ASSERT_EQ(run("cvW.synchronizeToItem(0);"), "");
  EXPECT_EQ(selected(), "0");
  EXPECT_EQ(staticText("Item"), "Item 1 of 3");
  ASSERT_EQ(run("cvW.synchronizeToItem(9);"), "") << "no row shows record 9";
  // An unknown record leaves the selection as it was and raises no error, so a caller need not
  // check first whether the record is in the current subset.
  EXPECT_EQ(selected(), "0");
}

// A command refused under the data-entry window names the request and
// the window's mode; a window destroyed meanwhile is forgotten.
TEST_F(Viewer, EditWindowRefusesAndForgetsADestroyedWindow) {
  open(3);
  // With no data-entry window the request passes. It must also raise no alert, since the list
  // compared below holds a single one.
  EXPECT_EQ(run("0 <: cvW.editWindowActive(\"revert\");"), "FALSE");
  // The flag and the window are assigned directly, so any screen window can take the role of the
  // data-entry window. Its title supplies no part of the alert's wording, which says "Edit Data"
  // while the title says "Enter/Edit Data".
  ASSERT_EQ(run("cwScreenWindow cvE = new cwScreenWindow(\"Enter/Edit Data\", 1, 1, 20, 10, FALSE, 15, 4);\n"
                "cvW.myInEditDialog = TRUE; cvW.myAddingEditingWindow = cvE;"),
            "");
  // The word passed in is used twice in the alert, once for what cannot be done and once for what
  // to try again.
  EXPECT_TRUE(
      hasValues(run, {{"cvW.editWindowActive(\"revert\")", "TRUE"}, {"cvW.editWindowOpen() == cvE", "1"}}));
  EXPECT_EQ(gAlerts, (std::vector<std::string>{"n:Cannot revert while the Edit Data window is open.\n\nClose "
                                               "the Edit Data window and re-try the revert request."}));
  ASSERT_EQ(run("cvE.destroy();"), "");
  // After the destroy, the same request passes. The flag and the window pointer read as cleared,
  // so a window closed by other means cannot block commands for good.
  EXPECT_TRUE(hasValues(run, {{"cvW.editWindowActive(\"revert\")", "FALSE"},
                              {"cvW.myInEditDialog", "FALSE"},
                              {"cvW.myAddingEditingWindow == NIL", "1"}}));
}

TEST_F(Viewer, SearchCriteriaNeedALanguageBody) {
  open(1);
  // A script error comes back as part of run()'s output. The message is searched for and not
  // compared whole because it carries further text, and it names CollectionMaster although the
  // call was made on the viewer.
  EXPECT_NE(run("cvW.setSearchCriteria(new any[*] = {1});")
                .find("Call to unimplemented method CollectionMaster::setSearchCriteria"),
            std::string::npos);
}

// A table that matches every field and no identifier imports without a
// question, keeps the selected record selected and tells the count.
TEST_F(Viewer, CleanImportAddsRowsAndKeepsTheSelection) {
  open(3);
  ASSERT_EQ(run("cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(2, 2);"), "");
  // The first row holds the headings, which are matched to the fields without regard to case:
  // "title" and "YEAR" find Title and Year. The identifier " A-901 " has blanks around it to show
  // that they are removed.
  ASSERT_EQ(run("any[*,*] cvImport = new any[3, 3];\n"
                "cvImport[0,0] = \"Catalogue No\"; cvImport[0,1] = \"title\"; cvImport[0,2] = \"YEAR\";\n"
                "cvImport[1,0] = \"A-900\"; cvImport[1,1] = \"Urn\"; cvImport[1,2] = \"1901\";\n"
                "cvImport[2,0] = \" A-901 \"; cvImport[2,1] = \"Lamp\"; cvImport[2,2] = \"1902\";\n"
                "cvW.processImport(cvImport, \"file\", FALSE);"),
            "");
  EXPECT_EQ(gAlerts, std::vector<std::string>{"n:2 records successfully imported."});
  // Three records and two imported rows make five. The selection is checked by record index, which
  // is 1 for grid row 2, and the import leaves the collection with unsaved changes.
  EXPECT_EQ(
      run("0 <: cvW.gridRowCount() <: \" \" <: cvW.currentlySelectedOrigRow() <: \" \" <: cvC.isDirty();"),
      "5 1 TRUE");
  // Index 4 is the second imported record, placed after the three that were there, and its
  // identifier has lost its blanks.
  EXPECT_EQ(run("any[*] cvA = cvC.data(); string[*] cvR = cvA[4]; 0 <: cvR[0];"), "A-901");
}

// Links of the record text: web keys only with a web scheme, patterned
// links from WebPatterns, further information in its pane, and record
// jumps that remember the record left.
TEST_F(Viewer, LinksOfTheRecordText) {
  // The first record's title carries all the links. Each is written as a kind between percent
  // signs, a key, a semicolon, the text shown and a closing "%%": W for a web address, P for a
  // pattern, X for further information and R for a record.
  open(3, "%W%HTTPS://x.org/a;Site%% %W%javascript:alert(1);Script%% %W%www.x.org;Bare%% "
          "%P%museum:12|b;Both%% %P%short:12|b;Short%% %X%note1;More%% %X%none;Nothing%% %R%A-103;Jump%%");
  // The tables are filled before the details are shown. "museum" has places for two words and
  // "short" for one, so the same words "12|b" succeed with the first and fail with the second.
  ASSERT_EQ(run("cDictionary cvP = new cDictionary(1); cvP.insert(\"museum\", \"https://m.org/$1/$2\");\n"
                "cvP.insert(\"short\", \"https://m.org/$1\"); gDrovan_tallyhall.WebPatterns = cvP;\n"
                "cDictionary cvX = new cDictionary(1); cvX.insert(\"note1\", \"Struck at Rome\");\n"
                "gDrovan_tallyhall.ExtendedInformationTable = cvX;\n"
                "cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(1, 1);\n" +
                menuCommand("cvW", C::mViewItemDetails, 0)),
            "");
  // The five links are clicked in order, and each leads to either a launch or an alert. Two reach
  // the browser and three are refused, which makes the two lists below complete.
  for (const char *link : {"Site", "Script", "Bare", "Both", "Short"})
    ASSERT_EQ(run(std::string("cvClick(cvW, \"") + link + "\", 0);"), "") << link;
  EXPECT_EQ(gLaunched, (std::vector<std::string>{"xdg-open HTTPS://x.org/a", "xdg-open https://m.org/12/b"}));
  EXPECT_EQ(gAlerts, (std::vector<std::string>{"n:Illegal format for URL (javascript:alert(1)).",
                                               "n:Illegal format for URL (www.x.org).",
                                               "n:Cannot create URL from pattern (short:12|b)."}));
  ASSERT_EQ(run("cvClick(cvW, \"More\", 0);"), "");
  EXPECT_EQ(run("0 <: cvW.myExtradoc.asText() <: \" \" <: cvW.grp_da_extrainfo.isVisible();"),
            "Struck at Rome\n TRUE");
  // An unknown key is answered in the pane itself and not by an alert, and the text replaces what
  // the link before had shown.
  ASSERT_EQ(run("cvClick(cvW, \"Nothing\", 0);"), "");
  EXPECT_EQ(run("0 <: cvW.myExtradoc.asText();"), "Further information not found.\n");
  ASSERT_EQ(run("cvClick(cvW, \"Jump\", 0);"), "");
  EXPECT_EQ(selected(), "2");
  EXPECT_EQ(staticText("Item"), "Item 3 of 3");
  // The index points at the top entry, so 0 means one record is remembered, and the stack holds
  // its identifier, not its row number.
  EXPECT_EQ(run("0 <: cvW.myBackupStackIndex <: \" \" <: cvW.myBackupStack[0];"), "0 A-101");
  EXPECT_TRUE(enabled(C::mViewBacktoPreviousRecord));
}

// The back stack keeps the records left by the first ten jumps.
TEST_F(Viewer, TenJumpsAreRemembered) {
  open(3, "%R%A-102;Jump%%");
  ASSERT_EQ(run("cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(1, 1);\n" +
                menuCommand("cvW", C::mViewItemDetails, 0)),
            "");
  for (int i = 0; i < 11; ++i) {
    // Returning to record 0 by synchronizeToItem() leaves the back stack alone, so each round adds
    // the jump and nothing else.
    ASSERT_EQ(run("cvW.synchronizeToItem(0); cvClick(cvW, \"Jump\", 0);"), "");
    EXPECT_EQ(selected(), "1");
  }
  // Eleven jumps were made, but the top index is 9: the stack holds ten entries, numbered 0 to 9,
  // and the last jump still moved the selection without being stored.
  EXPECT_EQ(run("0 <: cvW.myBackupStackIndex;"), "9");
}

// ZOLM_RESULTS_SIZE: 10 to 14 counts (the details two points larger),
// only 10 and 14 pick their toggles.
TEST_F(Viewer, ResultsSizeSetsFontsAndToggles) {
  struct Case {
    const char *set;
    const char *size;
    C toggle;
  } cases[] = {{"14", "16", C::mViewLargeFont},
               {"12", "14", C::mViewMediumFont},
               {"10", "12", C::mViewSmallFont},
               {"20", "12", C::mViewMediumFont}};
  for (const Case &c : cases) {
    // The preference is stored as a number and not as text, and it is set before the window opens
    // because the fonts are chosen then.
    Qel_SetPreference("ZOLM_RESULTS_SIZE", Any(static_cast<std::int32_t>(std::stoi(c.set))));
    open(1);
    // A size of 14 gives details at 16. The 20 lies outside the range and falls back to details at
    // 12 with the medium font checked.
    EXPECT_EQ(run("0 <: cvW.da_new.fontSize();"), c.size) << c.set;
    EXPECT_EQ(checked(c.toggle), 1) << c.set;
  }
  // The same 14 stored as text is not taken: the details come out at 12 and the medium font is
  // checked, as for a value out of range.
  Qel_SetStringPreference("ZOLM_RESULTS_SIZE", "14");
  open(1);
  EXPECT_EQ(run("0 <: cvW.da_new.fontSize();"), "12");
  EXPECT_EQ(checked(C::mViewMediumFont), 1);
  Qel_DeletePreference("ZOLM_RESULTS_SIZE");
}

// A click on a tab switches the view as the view commands do.
TEST_F(Viewer, TheTabsSwitchTheView) {
  open(3);
  // Tabs are numbered from 0, with the list first and the details second. Switching by tab has to
  // bring the counter and the menu along, exactly as the commands do.
  ASSERT_EQ(run("cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(2, 2); cvW.myTabs.activeTabSet(1);"), "");
  EXPECT_EQ(staticText("Item"), "Item 2 of 3");
  EXPECT_EQ(checked(C::mViewItemDetails), 1);
  EXPECT_FALSE(enabled(C::mFileExporttoExcel));
  // The record display follows the pointer only while it is shown.
  EXPECT_EQ(run("0 <: cvW.da_new.allMouseMotion();"), "TRUE");
  ASSERT_EQ(run("cvW.myTabs.activeTabSet(0);"), "");
  EXPECT_EQ(run("0 <: cvW.da_new.allMouseMotion();"), "FALSE");
  EXPECT_EQ(staticText("collection item"), "3 collection items.");
  EXPECT_TRUE(enabled(C::mFileExporttoExcel));
  // With no row selected, the details have no record to show, so the counter is gone and Find is
  // off.
  ASSERT_EQ(run("cvW.myGrid.unselectAll(); cvW.myTabs.activeTabSet(1);"), "");
  EXPECT_EQ(staticText("Item"), "(none)");
  EXPECT_FALSE(enabled(C::mSearchFind));
}

// The exchange commands: a text file imported, and the template written
// with the definitions and no records.
TEST_F(Viewer, ImportFromFileAndTemplate) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tallyhall_viewer_x" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    // The inner block closes the file before the import reads it, so that the text has left the
    // stream's buffer.
    std::FILE *f = std::fopen((dir / "in.txt").c_str(), "w");
    // The format is one heading line and one record, with tabs between the fields and a carriage
    // return before each line end. The return must not end up in the last field.
    std::fputs("Catalogue No\tTitle\tYear\r\nB-1\tLamp\t1901\r\n", f);
    std::fclose(f);
  }
  // The file hook is a plain function pointer, so its lambda may not capture anything; a static
  // variable is the one kind of local it can still read. The value is assigned on a line of its
  // own because a static's initial value is set just once.
  static std::string chosen;
  chosen = (dir / "in.txt").string();
  using FileFn = const char *(*)(const char *);
  // Found by its plain name among the loaded libraries, which works for a function with C linkage.
  // The cast supplies the type that dlsym cannot know.
  auto setFile = reinterpret_cast<FileFn (*)(FileFn)>(dlsym(RTLD_DEFAULT, "Tally_SetFileHook"));
  ASSERT_NE(setFile, nullptr);
  // Answers the file question of both commands below. The pointer it returns stays valid until
  // `chosen` is given its next value.
  setFile([](const char *) { return chosen.c_str(); });
  open(3);
  ASSERT_EQ(run(menuCommand("cvW", C::mFileImportRecordsfromFile, 0)), "");
  EXPECT_EQ(gAlerts, std::vector<std::string>{"n:1 records successfully imported."});
  EXPECT_EQ(run("0 <: cvW.gridRowCount();"), "4");
  chosen = (dir / "t.xml").string();
  ASSERT_EQ(run(menuCommand("cvW", C::mFileExportCollectionTemplate, 0)), "");
  ASSERT_TRUE(fs::exists(dir / "t.xml"));
  std::FILE *f = std::fopen((dir / "t.xml").c_str(), "r");
  std::string xml;
  // The character is kept in an int because EOF lies outside the range of a byte; in a plain char
  // it could be mistaken for one.
  for (int ch; (ch = std::fgetc(f)) != EOF;)
    xml += static_cast<char>(ch);
  std::fclose(f);
  EXPECT_NE(xml.find("Catalogue No"), std::string::npos);
  // The record just imported is in the collection, so its absence from the template shows that
  // records are left out and not that there were none.
  EXPECT_EQ(xml.find("Lamp"), std::string::npos);
  setFile(nullptr);
  fs::remove_all(dir);
}

// The list grid follows the window's size; the close box is File / Close.
TEST_F(Viewer, TheGridWidensAndTheCloseBoxCloses) {
  open(3);
  // Setting the size does not by itself count as the resize event here, so the handler is called
  // as the second step and lays out the grid.
  ASSERT_EQ(run("cvW.sizeSet(60, 30); cvW.CollectionViewer_Resize();"), "");
  auto number = [&](const char *expression) {
    return std::stod(run(std::string("0 <: ") + expression + ";"));
  };
  EXPECT_GT(number("cvW.width()"), 59);
  // The grid keeps fixed margins, 0.75 in width and 3.25 in height, so it takes up the whole gain
  // when the window grows. The tolerance leaves room for rounding in the sizes.
  EXPECT_NEAR(number("cvW.myGrid.width()"), number("cvW.width()") - 0.75, 0.1);
  EXPECT_NEAR(number("cvW.myGrid.height()"), number("cvW.height()") - 3.25, 0.1);
  // The close message has to lead to the same result as the menu command, so the globals are
  // prepared as in the test of File / Close.
  ASSERT_EQ(run("cvC.setDirty(FALSE); gDrovan_tallyhall.CollectionWindow = cvW;\n"
                "gDrovan_tallyhall.CollectionWindowOpen = TRUE;\n"
                "cvW.handleMessage(cvW, cwWinClose, 0, 0);"),
            "");
  EXPECT_EQ(run("0 <: gDrovan_tallyhall.CollectionWindowOpen;"), "FALSE");
}

// An image opens in a window of its own, listed under "Image Windows";
// the same image again raises that window; closing it removes the item.
TEST_F(Viewer, ImageWindowsAndTheirItems) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tallyhall_viewer_i" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The picture is made much larger than a window would show, so that the viewer has to prepare a
  // reduced version beside the full one.
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1200, 800);
  cairo_surface_write_to_png(surface, (dir / "big.png").c_str());
  cairo_surface_destroy(surface);
  const std::string path = (dir / "big.png").string();
  open(3);
  ASSERT_EQ(run("gDrovan_tallyhall.CollectionWindow = cvW; cvC.setURLBasePath(\"" + dir.string() + "\");"),
            "");
  EXPECT_EQ(run("0 <: cvW.showAnImage(\"big.png\");"), "1");
  settle();
  EXPECT_EQ(label(kImageWindowItemBase + 1), path);
  EXPECT_TRUE(enabled(C::mWindowsImageWindows));
  EXPECT_TRUE(enabled(C::mWindowsCloseAllImageWindows));
  // The second request succeeds again, but the counter stays at 1, which shows that the open
  // window was reused and no second one was made.
  EXPECT_EQ(run("0 <: cvW.showAnImage(\"big.png\") <: \" \" <: cvW.myImageWindowCounter;"), "1 1");
  // Windows are looked up by the picture's full path. The picture keeps its width of 1200 and
  // starts out reduced, to less than 600 wide. The name cvV stays known to the interpreter and is
  // used again to close the window.
  EXPECT_EQ(
      run("CollectionImageViewer cvV = cvW.myImageWindows.lookup(\"" + path +
          "\");\n0 <: cvV.mFullWidth <: \" \" <: cvV.mShowingFull <: \" \" <: (cvV.mSmallWidth < 600);"),
      "1200 FALSE 1");
  ASSERT_EQ(run("cvV.pb_close_Click();"), "");
  // With its only window closed, the item disappears and the submenu is disabled again, so no
  // entry is left pointing to a destroyed window.
  EXPECT_EQ(label(kImageWindowItemBase + 1), "(none)");
  EXPECT_FALSE(enabled(C::mWindowsImageWindows));
  EXPECT_EQ(run("0 <: cvW.showAnImage(\"missing.png\");"), "0");
  ASSERT_FALSE(gAlerts.empty());
  // Just part of the alert is compared, as the message goes on to name more than the file.
  EXPECT_NE(gAlerts.back().find("File 'missing.png' not found in the image directory"), std::string::npos);
  run("gDrovan_tallyhall.CollectionWindow = NIL;");
  fs::remove_all(dir);
}

} // namespace

// Next and previous step through the rows, beep at either end and forget
// the back stack; the title names the record shown; the thumbnail button
// switches the strip and its caption.
TEST_F(Viewer, NextPreviousTitleAndThumbnailButton) {
  open(3);
  // The collection is made clean so that the titles compared below carry no " *", and the Enter
  // key shows the first record.
  ASSERT_EQ(run("cvC.setDirty(FALSE); cvW.myGrid.unselectAll(); cvW.myGrid.selectRows(1, 1); "
                "cvW.CollectionViewer_KeyDown(13, 0);"),
            "");
  EXPECT_STREQ(window()->wTitle(), "Collection (3 records)   [Catalogue No = A-101]");
  run("cvW.pb_nextitem_Click(); cvW.pb_nextitem_Click();");
  EXPECT_EQ(selected(), "2");
  EXPECT_EQ(staticText("Item"), "Item 3 of 3");
  // Arriving at the last row disables Next and turns the direction to backwards. Coming back to
  // the first row does the reverse, as the second pair of values further down shows.
  EXPECT_EQ(run("0 <: cvW.pb_nextitem.isEnabled() <: \" \" <: cvW.myGoForwards;"), "FALSE FALSE");
  EXPECT_STREQ(window()->wTitle(), "Collection (3 records)   [Catalogue No = A-103]");
  // The handler is called directly although its button is disabled, so it has to check for the end
  // by itself.
  run("cvW.pb_nextitem_Click();"); // at the end: a beep, nothing moves
  EXPECT_EQ(selected(), "2");
  run("cvW.pb_previtem_Click(); cvW.pb_previtem_Click();");
  EXPECT_EQ(selected(), "0");
  EXPECT_EQ(run("0 <: cvW.pb_previtem.isEnabled() <: \" \" <: cvW.myGoForwards;"), "FALSE TRUE");
  // An index of -1 is the empty stack, since the first entry has index 0.
  EXPECT_EQ(run("0 <: cvW.myBackupStackIndex;"), "-1");
  ASSERT_EQ(run(menuCommand("cvW", C::mViewMatchList, 0)), "");
  EXPECT_STREQ(window()->wTitle(), "Collection (3 records)");
  // The button's label names what the next click will do, so "Hide Pix" goes with the strip being
  // on.
  run("cvW.pb_pixOnOff_Click();");
  EXPECT_EQ(run("0 <: cvW.pb_pixOnOff.label() <: \" \" <: cvW.m_thumbnailBannerOn;"), "Hide Pix 1");
  run("cvW.pb_pixOnOff_Click();");
  EXPECT_EQ(run("0 <: cvW.pb_pixOnOff.label() <: \" \" <: cvW.m_thumbnailBannerOn;"), "Show Pix 0");
}

// A language subclass of the window gets its events through the window's
// handlers, the unhandled ones through CollectionViewer_Default.
TEST_F(Viewer, ALanguageSubclassTakesItsEvents) {
  open(1);
  // The override compares the message with 110, the number under which the menu command arrives,
  // and counts command 4999, which the window does not handle itself. It then passes everything on
  // to the base method, so the window's own default treatment still takes place.
  ASSERT_EQ(run("class cvSub : CollectionViewer { public: cvSub(); long CollectionViewer_Default(cwWindow w, "
                "long m, "
                "long p1, any p2); long seen; };\n"
                "cvSub::cvSub() : CollectionViewer(\"Sub\", 0, 0, 50, 24, FALSE, 15, 4) { }\n"
                "long cvSub::CollectionViewer_Default(cwWindow w, long m, long p1, any p2) {\n"
                "  if (m == 110 && p1 == 4999) seen = seen + 1;\n"
                "  return CollectionViewer::CollectionViewer_Default(w, m, p1, p2); }\n"
                "cvSub cvS = new cvSub(); cvS.userDataSet(cvC); cvS.show();\n"
                "cvS.handleMessage(cvS, cwWinMenuCommand, 4999, 0);"),
            "");
  // Exactly one count shows that the event reached the override and was not delivered twice along
  // the way.
  EXPECT_EQ(run("0 <: cvS.seen;"), "1");
  run("cvS.destroy();");
}

// The sort line names each key's field with its direction.
TEST_F(Viewer, TheSortLineFollowsTheSortKey) {
  open(3);
  EXPECT_EQ(run("0 <: cvW.lbl_sort.label();"), "No sorting in effect.");
  // The keys name fields by edit index, where 2 is Year and 1 is Title. The label follows the
  // order of the array and not that of the fields, so Year comes first.
  ASSERT_EQ(run("CollectionSortKey[*] cvK = new CollectionSortKey[2];\n"
                "cvK[0] = new CollectionSortKey(); cvK[0].myFieldEditIndex = 2; cvK[0].myAscending = FALSE;\n"
                "cvK[1] = new CollectionSortKey(); cvK[1].myFieldEditIndex = 1; cvK[1].myAscending = TRUE;\n"
                "cvC.setSortKey(cvK); cvW.updateSortLabel();"),
            "");
  EXPECT_EQ(run("0 <: cvW.lbl_sort.label();"), "Sorted by: Year (DESC); Title (ASC)");
}
