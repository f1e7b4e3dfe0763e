// The control window and the application's start.
#include "app/AppWindow.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GRDlgCtl.h"
#include "app/CollectionSelectDialog.h"
#include "backup/BackupRestore.h"
#include "base/AppPreferences.h"
#include "base/DictionaryRange.h"
#include "drovan/arrays.h"
#include "drovan/callup.h"
#include "drovan/errors.h"
#include "drovan/ports.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "exchange/CollectionCreate.h"
#include "exchange/DefineCollectionDialog.h"
#include "exchange/ImageDirectoryDialog.h"
#include "exchange/ModifyFieldsDialog.h"
#include "exchange/NewCollectionTypeDialog.h"
#include "exchange/SelectTemplateDialog.h"
#include "forms/TallyDialog.h"
#include "model/CollectionRunBackup.h"
#include "model/VornCollection.h"
#include "system/CollectionLinks.h"
#include "system/MediaLaunch.h"
#include "window/CollectionViewer.h"

// Runs the control window, from which the user creates, chooses, modifies, restores and shows
// collections, and the start and end of the application around it. appmain prepares preferences
// and the collection list, then makes the window and runs its message loop; handleMessage sends
// each click to its handler. The handlers share the current path, the list of name and path pairs
// and the CM_COLLECTION preferences, which have to change together. One collection window at a
// time is tracked in the globals, and operations that replace or modify its collection close it
// first, saving or dropping its changes.
std::int16_t gTally_VornCollectionManagerID = 0;

namespace {

// This key holds "name|path" of the current collection. It lacks the final underscore of
// kListPrefix, so loops that test keys for that prefix pass over it and see just the numbered
// entries.
constexpr const char *kCurrentKey = "CM_COLLECTION";
constexpr const char *kListPrefix = "CM_COLLECTION_";
constexpr const char *kNoCollection = "[No collection selected.]";
constexpr const char *kNoneDefined =
    "No collection defined. Use 'Create New Collection' or\n\n'Manage Collections "
    "/ Select Current Collection' to create or identify a collection.";
// The publisher's help, used when no local help folder is found.
constexpr const char *kOnlineHelp = "https://help.veskar.example/collection-manager/";

tallyhall_struct &globals() { return gDrovan_tallyhall; }

// A null path reads as an empty string, which the handlers take to mean that no collection is
// current.
std::string current() { return globals().CollectionFile ? globals().CollectionFile : ""; }

// The global holds a bare pointer, so it gets a copy of its own instead of the buffer of a string
// that may soon be gone.
void setCurrent(const std::string &path) { globals().CollectionFile = Qel_CopyString(path.c_str()); }

int pathKind(const std::string &path, bool *readOnly = nullptr) { return Tally_PathKind(path, readOnly); }

// A collection's path is often longer than its label: the label shows it
// shortened in its middle, as desktop programs show paths, keeping the name
// and the file name; its text stays the whole "name (path)".
void showPathShortened(cQelStaticText *label) {
  HWND h = label->toWindowHandle();
  // The present style is read first and the new bit added to it; writing the bit alone would clear
  // the label's other styles.
  SetWindowLongPtr(h, GWL_STYLE, GetWindowLongPtr(h, GWL_STYLE) | SS_PATHELLIPSIS);
}

// Gives entry i of the list as its pair, or null for a nil or untagged element. The list itself
// must exist, which callers ensure by staying below listSize().
cQelArray *listPair(std::int32_t i) {
  Any element = globals().CollectionList->getAny(i);
  if (element.isNil() || !element.isTagged())
    return nullptr;
  return static_cast<cQelArray *>(element.payloadPointer());
}

// Index 0 is the name and 1 the path. A missing pair, a short one or a null string all give "", so
// callers can compare without checks.
std::string pairText(cQelArray *pair, std::int32_t i) {
  const char *s = pair && pair->nElements() > i ? pair->getString(i) : nullptr;
  return s ? s : "";
}

// A null list counts as empty, which keeps the loops from reaching listPair without a list.
std::int32_t listSize() { return globals().CollectionList ? globals().CollectionList->nElements() : 0; }

// The first CM_COLLECTION_<n> whose path is the path; empty when none.
std::string keyForPath(const std::string &path) {
  for (const auto &[key, value] : Tally_PrefEntries()) {
    TallyCollectionEntry words;
    // The stored path is trimmed and put in slash form before the comparison, but the one asked
    // for is compared as it comes, so callers must pass it in slash form.
    if (key.rfind(kListPrefix, 0) == 0 && Tally_SplitEntryWords(value.c_str(), words) &&
        Tally_SlashPath(Tally_TrimBlanks(words.path)) == path)
      return key;
  }
  return {};
}

bool windowAlive(cQelScreenWindow *w) { return w && !w->isDestroyed(); }

// The clean-up before a save drops the subsets with a condition that no
// longer fits the fields (one naming a deleted field, or a relation the
// field's new type does not take): the user is told which, as they are
// gone from the file.
void tellDroppedSubsets(cQelWindow *parent, const std::vector<std::string> &before,
                        const std::vector<std::string> &after) {
  // Collects the names found before but not after, each quoted and separated by commas: with "Old"
  // and "Rare" lost, the text is 'Old', 'Rare' and n is 2, which selects the plural message.
  std::string names;
  int n = 0;
  for (const std::string &name : before)
    if (std::find(after.begin(), after.end(), name) == after.end())
      names += (n++ ? ", '" : "'") + name + "'";
  if (n == 0)
    return;
  const std::string message =
      n == 1
          ? "The subset " + names +
                " was removed: one of its conditions names a deleted field or no longer fits its field."
          : "The subsets " + names +
                " were removed: each has a condition that names a deleted field or no longer fits its field.";
  Tally_NoteAlert(parent, message.c_str());
}

} // namespace

// Answers 0 when the path is empty or nothing is found, 2 for a directory and 1 for anything else.
// readOnly is written only when something is found, so callers must give it a starting value.
int Tally_PathKind(const std::string &path, bool *readOnly) {
  struct stat st;
  std::string local = Tally_LocalPath(path);
  if (path.empty() || stat(local.c_str(), &st) != 0)
    return 0;
  if (readOnly)
    *readOnly = access(local.c_str(), W_OK) != 0;
  return S_ISDIR(st.st_mode) ? 2 : 1;
}

// ---- Saving ----

bool Tally_SaveCollectionFile(VornCollection *mc, cQelWindow *parent,
                              const std::vector<std::string> *subsetsBefore) {
  // The target is the current path, not a file name kept in the collection, so mc must be the
  // current collection. The copy of the old file has to be made before the save replaces it.
  std::string path = current();
  // The file of the start of the run is kept once, as a copy under ".bak".
  const RunBackupResult kept = Tally_KeepRunBackup(path, Tally_MountedPath(path));
  mc->sanitizeProfiles(kTallyVirtual);
  // A caller whose own dialog has already dropped subsets passes the names from before it;
  // otherwise they are taken here, just ahead of the clean-up. Taken any later, the lost names
  // could not be told.
  const std::vector<std::string> subsets =
      subsetsBefore ? *subsetsBefore : Tally_DictionaryNames(mc->subsets(kTallyVirtual));
  mc->sanitizeSubsets(kTallyVirtual);
  tellDroppedSubsets(parent, subsets, Tally_DictionaryNames(mc->subsets(kTallyVirtual)));
  mc->sanitizePicklists(kTallyVirtual, 0);
  // The file is replaced by the save, which writes beside it first: a
  // failed save leaves the previous file and the collection unsaved.
  if (mc->saveAsXML(kTallyVirtual, Qel_CopyString(Tally_MountedPath(path).c_str()), 1, 0, nullptr)) {
    // A failed backup copy does not stop the save. It is reported once the file is written, and
    // the result is still true.
    if (kept == RunBackupResult::kFailed) {
      Tally_StopAlert(parent, Tally_RunBackupFailure(path).c_str());
      Tally_RunBackupFailureTold(path);
    }
    return true;
  }
  // The dirty flag is not touched by this function itself on either outcome; modifyCollection sets
  // it from the result.
  Tally_StopAlert(parent,
                  Tally_Format("The collection could not be saved to %s; it remains unsaved.", path).c_str());
  return false;
}

// ---- The control window ----

VornCollectionManager::VornCollectionManager(const char *appname, double x, double y, double width,
                                             double height, std::int32_t visible, std::int32_t style,
                                             std::int32_t units)
    : CollectionManagerBase(appname, x, y, width, height, 0, style, units) {
  // The base class was given 0 for visible, so the controls are placed in a hidden window and
  // appear together when it is shown.
  sep1 = Grd_Separator(this, {0, 3.1, width, 0.3});
  pb_exit = Grd_PushButton(this, "Exit", {1.0, 0.6, 8.0, 1.9});
  pb_showCollection = Grd_PushButton(this, "Show Collection ...", {1.0, 4.0, 19.5, 1.9});
  // Showing and modifying need a current collection, so both buttons start disabled and are
  // enabled when one is found, chosen, created or restored.
  pb_showCollection->disable();
  pb_create = Grd_PushButton(this, "Create New Collection ...", {22.0, 4.0, 20.0, 1.9});
  pb_manage =
      Grd_PushButton(this, "Manage Collections / Select Current Collection ...", {1.0, 6.6, 41.0, 1.9});
  pb_modifyFields = Grd_PushButton(this, "Modify Fields or Image Directory ...", {1.0, 9.2, 30.0, 1.9});
  pb_modifyFields->disable();
  pb_help = Grd_PushButton(this, "Help ...", {33.0, 9.2, 9.0, 1.9});
  label1 = Grd_StaticText(this, "Current collection: ", {10.0, 0.9, 12.0, 1.3}, 1, 0);
  lbl_currentCollection = Grd_StaticText(this, kNoCollection, {22.0, 0.9, 20.5, 1.3}, 1, 0);
  showPathShortened(lbl_currentCollection);
  pb_restoreCollection =
      Grd_PushButton(this, "Restore or Copy a Collection from Backup ...", {1.0, 11.8, 41.0, 1.9});
  if (visible)
    show();
}

VornCollectionManager *VornCollectionManager::create(const char *appname, double x, double y, double width,
                                                     double height, std::int32_t visible, std::int32_t style,
                                                     std::int32_t units) {
  // Passes 0 for visible whatever the caller asked, and shows the window only once the finished
  // object has been returned.
  auto *w = Qel_CreateInstance<VornCollectionManager>(gTally_VornCollectionManagerID, appname, x, y, width,
                                                      height, 0, style, units);
  if (visible)
    w->show();
  return w;
}

void VornCollectionManager::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                          std::int32_t param1, Any param2) {
  using Key = QelHandleMessageKey<cQelApplication, kQelIDApplication>;
  // A language program gets the event first; when it takes it, none of the handling below happens.
  if (Qel_OfferEventToLanguage(this, flag, kQelIDApplication, &Key::key, source, message, param1, param2))
    return;
  // The test of the source keeps close and init events of other objects from ending or starting
  // this window's work.
  if (message == kQelCloseEvent && source == this)
    return VornCollectionManager_Close();
  if (message == kQelDialogInitEvent && source == this)
    return VornCollectionManager_Initialize();
  if (message == kQelClickEvent) {
    struct Handler {
      cQelPushButton *button;
      void (VornCollectionManager::*run)();
    };
    // Pairs each button with its handler. A new button needs a row here as well as its field and
    // its rows in the registration table, or its clicks just fall through to the base class.
    const Handler handlers[] = {{pb_exit, &VornCollectionManager::pb_exit_Click},
                                {pb_showCollection, &VornCollectionManager::pb_showCollection_Click},
                                {pb_create, &VornCollectionManager::pb_create_Click},
                                {pb_manage, &VornCollectionManager::pb_manage_Click},
                                {pb_modifyFields, &VornCollectionManager::pb_modifyFields_Click},
                                {pb_help, &VornCollectionManager::pb_help_Click},
                                {pb_restoreCollection, &VornCollectionManager::pb_restoreCollection_Click}};
    for (const Handler &h : handlers)
      if (source == h.button)
        return (this->*h.run)();
  }
  // The language has already been offered this event above, so the base class gets the flag 0 and
  // not the caller's.
  cQelUserApplication::handleMessage(0, source, message, param1, param2);
}

void VornCollectionManager::VornCollectionManager_Initialize() {
  // Without a current collection the focus goes to the create button, and the show and modify
  // buttons stay disabled.
  if (current().empty())
    return pb_create->focusSet();
  TallyCollectionEntry words;
  // A preference that does not split into name and path leaves the label and buttons as the
  // constructor made them, and nothing is opened.
  if (!Tally_SplitEntryWords(Tally_PrefText(kCurrentKey).c_str(), words))
    return;
  lbl_currentCollection->labelSet((words.name + " (" + words.path + ")").c_str());
  pb_showCollection->enable();
  pb_modifyFields->enable();
  // The current collection is opened at once, as if the user had pressed the show button.
  pb_showCollection_Click();
}

// Ends the loop without destroying the window: appmain then offers the save, and enters the loop
// again with this same window when the save fails.
void VornCollectionManager::VornCollectionManager_Close() { endMessageLoop(); }

void VornCollectionManager::pb_exit_Click() { endMessageLoop(); }

void VornCollectionManager::pb_help_Click() {
  // Both values that findHelp can store end in a slash, so the page name is appended directly.
  LaunchURL(Qel_CopyString((std::string(globals().BaseDirectory) + "CM_main.html").c_str()), nullptr);
}

void VornCollectionManager::pb_restoreCollection_Click() {
  // The window goes first, so that none is left showing a collection whose file the restore may
  // replace.
  if (!closeWindowFor("Collection window must be closed before restoring a collection.",
                      "restore a collection from backup"))
    return;
  TallyRestored restored;
  if (!Tally_RestoreCollectionFromBackup(this, restored))
    return;
  pb_modifyFields->enable();
  pb_showCollection->enable();
  // The path is read from the globals, so this relies on the restore having made its result the
  // current collection.
  lbl_currentCollection->labelSet((restored.name + " (" + current() + ")").c_str());
  const std::string question = "Collection '" + restored.name + "' " +
                               (restored.copied ? "copied" : "restored") +
                               " and set as the current collection.\n\nShow the collection now?";
  if (Tally_YesOrNo(this, question.c_str(), "Yes", "No"))
    pb_showCollection_Click();
}

void VornCollectionManager::forgetCurrent() {
  tallyhall_struct &g = globals();
  std::string forgotten = current();
  // The index stays put after a removal, because the next pair has moved into its place.
  // Forgetting B in A, B, B, C: at index 1 the first B goes, index 1 then holds the second B,
  // which goes too, and then C, which is passed.
  for (std::int32_t i = 0; i < listSize();) {
    if (pairText(listPair(i), 1) != forgotten) {
      ++i;
      continue;
    }
    // The later pairs move down by one and the array then loses its last slot, which by now holds
    // a duplicate.
    for (std::int32_t j = i; j + 1 < listSize(); ++j)
      g.CollectionList->set(g.CollectionList->getAny(j + 1), j);
    g.CollectionList->adjustSize(-1, 0, 0);
    // Each removed pair takes one preference entry with it, the first still found for the path, so
    // duplicates lose theirs one at a time.
    std::string key = keyForPath(forgotten);
    if (!key.empty())
      Qel_DeletePreference(key.c_str());
  }
  if (listSize() == 0) {
    Qel_DeletePreference(kCurrentKey);
    setCurrent("");
    pb_modifyFields->disable();
    pb_showCollection->disable();
  } else {
    // The first pair left becomes current, and the preference follows in the same "name|path"
    // form, so the next start agrees with the globals.
    cQelArray *first = listPair(0);
    setCurrent(pairText(first, 1));
    Qel_SetStringPreference(kCurrentKey, (pairText(first, 0) + "|" + pairText(first, 1)).c_str());
  }
  SaveZOLMPreferences();
}

bool VornCollectionManager::browseForCurrent(bool &readOnly) {
  tallyhall_struct &g = globals();
  Tally_FirstFileDialogFolder();
  std::string old = current();
  // A file named by the portable drive's letter alone ("Q:c.xml") is
  // proposed by its name: the letter is no part of a name on this system,
  // and the first dialog opens in the mount point.
  const std::string mounted = Tally_MountedPath(old);
  std::size_t cut = mounted.find_last_of("/\\");
  // Keeps what follows the last separator of either kind: "/data/c.xml" proposes "c.xml", and a
  // name without a separator is proposed whole.
  std::string defaultName = cut == std::string::npos ? mounted : mounted.substr(cut + 1);
  std::string chosen = Tally_SlashPath(Tally_GetFile(this, "Locate collection file", "Find Collection File",
                                                     defaultName.c_str(), "(XML files (*.xml)|*.xml"));
  if (chosen.empty())
    return false;
  // This call also fills readOnly for the newly chosen file, which the caller later applies to the
  // opened collection.
  if (pathKind(chosen, &readOnly) == 2) {
    Tally_StopAlert(this,
                    "Selected file is a directory, not a simple file. Collection files are simple files.");
    return false;
  }
  // Nothing changes unless the old path is listed under a key: a move
  // half made would leave the list and the preferences apart.
  std::string key = keyForPath(old);
  if (key.empty())
    Qel_UserAssert("AppWindow", 207);
  TallyCollectionEntry words;
  Tally_SplitEntryWords(Tally_PrefText(key.c_str()).c_str(), words);
  setCurrent(chosen);
  // Entries go by path, so the new place of the file gets one of its own, starting as false.
  g.CollectionBackedUp->insert(Qel_CopyString(chosen.c_str()), Any::tagged(gQel_BooleanID, 0));
  for (std::int32_t i = 0; i < listSize(); ++i) {
    cQelArray *pair = listPair(i);
    if (pairText(pair, 1) == old) {
      // The pair keeps its name and gets the new path; this has to match what is written to the
      // preferences below.
      pair->set(chosen.c_str(), 1);
      break;
    }
  }
  // The name comes from the stored entry, as the chosen file has not been opened yet. If the file
  // bears another name, namesFollowFile corrects it after the opening.
  std::string value = Tally_TrimBlanks(words.name) + "|" + chosen;
  Qel_SetStringPreference(key.c_str(), value.c_str());
  Qel_SetStringPreference(kCurrentKey, value.c_str());
  SaveZOLMPreferences();
  return true;
}

// Brings the listed name in line with the one in the file just opened, in three places: the
// current entry, the numbered entry and the pair in memory. The path identifies the collection
// throughout, so it must be final by then.
void VornCollectionManager::namesFollowFile(VornCollection *mc) {
  std::string name = mc->name(kTallyVirtual);
  std::string path = current();
  // A stored name holding "|" cannot be listed; the listed name stays.
  if (!Tally_NameFitsList(name.c_str()))
    return;
  std::string value = name + "|" + path;
  bool changed = false;
  TallyCollectionEntry entry;
  // The current entry is rewritten only if it names this very path and bears another name, so an
  // entry for another collection is left alone.
  if (Tally_SplitCollectionEntry(Tally_PrefText(kCurrentKey).c_str(), entry) && entry.path == path &&
      entry.name != name) {
    Qel_SetStringPreference(kCurrentKey, value.c_str());
    changed = true;
  }
  for (const auto &[key, stored] : Tally_PrefEntries()) {
    if (key.rfind(kListPrefix, 0) != 0 || !Tally_SplitCollectionEntry(stored.c_str(), entry) ||
        entry.path != path || entry.name == name)
      continue;
    // The first entry with this path and a differing name is rewritten, and the search ends there.
    Qel_SetStringPreference(key.c_str(), value.c_str());
    changed = true;
    break;
  }
  for (std::int32_t i = 0; i < listSize(); ++i) {
    cQelArray *pair = listPair(i);
    if (pairText(pair, 1) == path) {
      pair->set(name.c_str(), 0);
      break;
    }
  }
  // Only a rewritten preference calls for a save; the pair in memory is set in any case and is not
  // counted.
  if (changed)
    SaveZOLMPreferences();
}

void VornCollectionManager::openCollectionWindow(VornCollection *mc) {
  tallyhall_struct &g = globals();
  // The collection window's class comes with its own module; without it
  // the collection is read but not shown.
  if (!Qel_StructSymLookup("CollectionViewer"))
    return;
  // Slot 0 takes the title and slots 1 to 4 the box; the last three follow the order visible,
  // style, units of the control window's constructor.
  cQelArray *args = Qel_Array(kQelTypeAny, 8);
  args->set(Any(static_cast<const char *>(Qel_CopyString("Collection"))), 0);
  // Used when the collection stores no window size: position 2, 5 and a size of 60 by 35.
  double box[4] = {2, 5, 60, 35};
  if (cQelRectangle *r = mc->viewerSize(kTallyVirtual))
    box[0] = r->x(), box[1] = r->y(), box[2] = r->width(), box[3] = r->height();
  // A stored size too small for the window's views, its menu bar and the
  // counter beside its buttons opens at the least size that holds them,
  // which then counts as the stored one: opening alone changes nothing to
  // save.
  constexpr double kLeastWidth = CollectionViewer::kLeastWidth, kLeastHeight = CollectionViewer::kLeastHeight;
  box[2] = std::max(box[2], kLeastWidth);
  box[3] = std::max(box[3], kLeastHeight);
  for (cQelRectangle *r : {mc->viewerSize(kTallyVirtual), mc->origViewerSize(kTallyVirtual)})
    if (r)
      r->sizeSet(std::max(r->width(), kLeastWidth), std::max(r->height(), kLeastHeight));
  for (int i = 0; i < 4; ++i)
    args->set(Any(box[i]), i + 1);
  args->set(Any(0), 5);
  args->set(Any(15), 6);
  args->set(Any(4), 7);
  auto *viewer = static_cast<cQelScreenWindow *>(
      Qel_CreateRuntimeObject(Any(static_cast<const char *>(Qel_CopyString("CollectionViewer"))), args));
  // Stored before the remaining steps, so that the caller can find and destroy the window if one
  // of them fails. CollectionWindowOpen is set last, once the window is really shown.
  g.CollectionWindow = viewer;
  // The window finds its collection through its user data, so this has to be in place before
  // show() can set off any handler.
  viewer->uUserDataSet(Tally_CollectionAny(mc));
  viewer->show();
  g.CollectionWindowOpen = 1;
}

void VornCollectionManager::pb_showCollection_Click() {
  tallyhall_struct &g = globals();
  if (current().empty())
    return Tally_NoteAlert(this, kNoneDefined);
  // A collection window that was closed on its own can leave its pointer behind; it is dropped
  // here, and the open flag with it, so that a new window can be made.
  if (g.CollectionWindow && g.CollectionWindow->isDestroyed())
    g.CollectionWindow = nullptr;
  if (!g.CollectionWindow)
    g.CollectionWindowOpen = 0;
  // With a window already open, that one is brought up and the file is not read again, which keeps
  // unsaved changes in view.
  if (g.CollectionWindowOpen) {
    if (g.CollectionWindow->isIconified())
      g.CollectionWindow->restore();
    else
      g.CollectionWindow->bringToFront();
    return g.CollectionWindow->select();
  }
  bool readOnly = false;
  // Both a missing file (0) and a directory (2) lead to the question, since only 1 can be opened.
  if (pathKind(current(), &readOnly) != 1) {
    std::int32_t answer = Tally_ThreeWay(
        this,
        Tally_Format("Collection file (%s) not found. Browse to locate the collection file?", current())
            .c_str(),
        "Browse for file", "Forget this collection", "Cancel");
    // The answers are numbered in the order of the buttons: 1 browses, 2 forgets the entry, 3
    // cancels. Forgetting ends the request, and the collection that becomes current is not opened.
    if (answer == 3)
      return;
    if (answer == 2)
      return forgetCurrent();
    if (!browseForCurrent(readOnly))
      return;
  }
  // From here current() names a file found or chosen, and a failed read returns before any window
  // global is changed.
  VornCollection *mc = VornCollection::create(0);
  if (!mc->open(kTallyVirtual, Qel_CopyString(Tally_MountedPath(current()).c_str()), 0))
    return Tally_StopAlert(this, Tally_Format("Could not read collection file (%s)!", current()).c_str());
  // Carries the file's write protection over to the collection, where modifyCollection checks it
  // before changing anything.
  if (readOnly)
    mc->setReadOnly(kTallyVirtual, 1);
  // Comes after the opening, because the name is read from the file's contents, and before the
  // window is built.
  namesFollowFile(mc);
  // A collection whose window cannot be built, whatever its file holds,
  // never stops the application (at the start it would end it before any
  // window is usable): the control window stays, and says why.
  cQelException *failed = Qel_Protect([&] { openCollectionWindow(mc); });
  if (!failed)
    return;
  // The window may have been created before the failure, so it is destroyed with its thumbnails.
  // Clearing the two globals then lets the next click try afresh.
  if (windowAlive(g.CollectionWindow)) {
    CleanUpThumbnails();
    g.CollectionWindow->destroy();
  }
  g.CollectionWindow = nullptr;
  g.CollectionWindowOpen = 0;
  // The exception may carry no text, in which case the message ends after its first part.
  const char *why = failed->GetText();
  Tally_StopAlert(this, ("The collection file (" + current() +
                         ") was read, but its window could not be shown:\n\n" + (why ? why : ""))
                            .c_str());
}

// ---- Creating, choosing and modifying collections ----

namespace {

// The open collection window, or null.
CollectionViewer *openViewer() {
  tallyhall_struct &g = globals();
  cQelScreenWindow *w = g.CollectionWindow;
  // The cast below is unchecked, so the open flag, the window's life and its type are all tested
  // first. Callers take null to mean that there is no window to close.
  if (!g.CollectionWindowOpen || !windowAlive(w) || !Qel_IsKindOf(w->typeID(), gTally_CollectionViewerID))
    return nullptr;
  return static_cast<CollectionViewer *>(w);
}

// Reads back what openCollectionWindow stored as the window's user data.
VornCollection *collectionOf(CollectionViewer *v) { return Tally_CollectionOf(v->uUserData()); }

// The window's own check for an open data-entry window, which shows its
// note.
bool dataEntryOpen(CollectionViewer *v, const char *request) {
  return v->editWindowActive(kTallyVirtual, const_cast<char *>(request)) != 0;
}

bool dirtyWithoutAutosave(CollectionViewer *v) {
  VornCollection *mc = collectionOf(v);
  // Changes under autosave do not count here: the callers then skip the question about saving, and
  // closing saves them unasked.
  return mc && mc->isDirty(kTallyVirtual) && !v->autosaveInEffect(kTallyVirtual);
}

// The window saves its collection; false when it stays unsaved, so that
// the window is not closed over the user's changes.
bool saveInWindow(CollectionViewer *v) {
  // Success is read from the dirty flag after the save and not from a return value. A window
  // without a collection has nothing to lose and counts as saved.
  v->saveCollection(kTallyVirtual, 0);
  VornCollection *mc = collectionOf(v);
  return !mc || !mc->isDirty(kTallyVirtual);
}

// The window gone, with its thumbnails and image windows.
void dismiss(CollectionViewer *v) {
  // The thumbnails and image windows go while the viewer still exists, since the second clean-up
  // is a call on it. The globals are cleared last, so that openViewer finds nothing afterwards.
  CleanUpThumbnails();
  v->cleanUpImageWindows(kTallyVirtual);
  v->destroy();
  globals().CollectionWindowOpen = 0;
  globals().CollectionWindow = nullptr;
}

// The path of a known collection's entry, and its name; false when the
// list has none with exactly that path.
bool listedName(const std::string &path, std::string &name) {
  for (std::int32_t i = 0; i < listSize(); ++i) {
    cQelArray *pair = listPair(i);
    if (pairText(pair, 1) == path) {
      name = pairText(pair, 0);
      return true;
    }
  }
  return false;
}

} // namespace

void VornCollectionManager::openNewCollection() {
  // With exactly one collection in the list the new one is the first, so the show button may still
  // be disabled from the start.
  if (listSize() == 1)
    pb_showCollection->enable();
  pb_modifyFields->enable();
  std::string name;
  // The label is renewed only when the current path is in the list, so the collection has to be
  // listed before this method is called.
  if (listedName(current(), name))
    lbl_currentCollection->labelSet((name + " (" + current() + ")").c_str());
  pb_showCollection_Click();
}

bool VornCollectionManager::closeWindowFor(const char *question, const char *request) {
  // Returns true when no collection window stands in the way any more, and false when the caller
  // must drop its request: an open data-entry window, a cancel or a failed save.
  CollectionViewer *v = openViewer();
  if (!v)
    return true;
  if (dataEntryOpen(v, request))
    return false;
  bool save = true;
  // With nothing unsaved, or with autosave, the user is asked only about closing and save stays
  // true, so changes held under autosave are still written.
  if (!dirtyWithoutAutosave(v)) {
    if (!Tally_YesOrNo(this, question, "Close collection window and proceed", "Cancel"))
      return false;
  } else {
    std::int32_t answer =
        Tally_ThreeWay(this, question, "Save changes and close", "Close, without saving changes", "Cancel");
    if (answer == 3)
      return false;
    // Answer 1 saves and answer 2 closes without saving; 3 has already returned.
    save = answer == 1;
  }
  // A save that leaves the collection dirty keeps the window open, so the changes are not lost
  // with it.
  if (save && !saveInWindow(v))
    return false;
  dismiss(v);
  return true;
}

void VornCollectionManager::pb_create_Click() {
  if (!closeWindowFor("Collection window must be closed before creating a new collection.",
                      "create new collection"))
    return;
  auto *kind = NewCollectionTypeDialog::create(this);
  kind->centreOn(this, true);
  // Starts as cancelled, so that a dialog ending without a choice creates nothing.
  std::int32_t choice = NewCollectionTypeDialog::kCancelled;
  kind->runModal([&] { choice = kind->returnValue(kTallyVirtual); });
  if (choice == NewCollectionTypeDialog::kCancelled)
    return;
  if (choice == NewCollectionTypeDialog::kFromExcel || choice == NewCollectionTypeDialog::kFromFile) {
    bool excel = choice == NewCollectionTypeDialog::kFromExcel;
    Tally_FirstFileDialogFolder();
    std::string path =
        excel ? Tally_GetFile(this, "Excel file", "Create collection from Excel", "",
                              "(Excel files (*.xls;*.xlsx)|*.xls;*.xlsx")
              : Tally_GetFile(this, "Tab-delimited ASCII file", "Import from ASCII File", "", "");
    // No path means that the file dialog was cancelled.
    if (path.empty())
      return;
    char *chosen = Qel_CopyString(Tally_SlashPath(path).c_str());
    return excel ? CreateCollectionFromSpreadsheet(this, chosen)
                 : CreateCollectionFromAsciiFile(this, chosen);
  }
  // Any other choice starts from a template; leaving that dialog without one gives an empty name
  // and ends the request.
  auto *templates = SelectTemplateDialog::create(this);
  Tally_CentreOn(templates, this, true);
  std::string name;
  Tally_RunModal(templates, [&] { name = templates->templateName(kTallyVirtual); });
  if (!name.empty())
    createFromTemplate(name);
}

void VornCollectionManager::createFromTemplate(const std::string &templateName) {
  // The steps run from the definition through the file name and the image directory to the save.
  // The collection is listed and opened only after the save has succeeded, so a cancelled or
  // failed creation adds no entry.
  VornCollection *mc = CreateDefaultCollection(Qel_CopyString(templateName.c_str()));
  auto *define = DefineCollection::create(nullptr);
  define->uUserDataSet(Tally_CollectionAny(mc));
  define->runModal([] {});
  // The name is read back after the dialog has worked on the collection; an empty one gives the
  // creation up.
  std::string name = mc->name(kTallyVirtual);
  if (name.empty())
    return;
  std::string path = Tally_AskCollectionFile(this, Tally_CollectionFileName(name));
  if (path.empty())
    return;
  // Keeps the final slash: "/data/c.xml" gives "/data/". Without a slash, find_last_of gives npos,
  // and npos + 1 is 0, so the folder is empty.
  std::string folder = path.substr(0, path.find_last_of('/') + 1);
  std::string images = Tally_SlashPath(mc->URLBasePath(kTallyVirtual));
  if (!images.empty()) {
    // An image directory below the collection's own folder is stored relative to it: with "/data/"
    // as the folder, "/data/pics/" becomes "pics/". One elsewhere keeps its full path.
    if (!folder.empty() && Tally_SameText(images, folder, static_cast<std::int32_t>(folder.size())))
      mc->setURLBasePath(kTallyVirtual, Qel_CopyString(images.substr(folder.size()).c_str()));
  } else if (Tally_YesOrNo(
                 this,
                 "The image directory for the new collection has not been defined.\n\nWould you like "
                 "to specify an image directory now?\n\n\n(You can specify an image directory later, "
                 "and you can also\n\nhave a collection without specifying an image directory.)",
                 "Yes, please", "Not now, thanks", true)) {
    auto *d = CreateImageDirectoryDialog::create(this);
    // Passes the folder without its final slash. For an empty folder the length wraps to the
    // largest value, and substr then still gives an empty string.
    d->setParentDir(kTallyVirtual, Qel_CopyString(folder.substr(0, folder.size() - 1).c_str()));
    d->uUserDataSet(Tally_CollectionAny(mc));
    Tally_CentreOn(d, this, true);
    d->runModal([] {});
  }
  mc->setFilename(kTallyVirtual, Qel_CopyString(path.c_str()));
  if (!mc->saveAsXML(kTallyVirtual, Qel_CopyString(Tally_MountedPath(path).c_str()), 1, 0, nullptr))
    return Tally_StopAlert(this, Tally_Format("The collection could not be saved to %s.", path).c_str());
  // The file now holds everything, so the collection is marked unchanged.
  mc->setDirty(kTallyVirtual, 0);
  // Must precede openNewCollection, which looks the current path up in the list for its label and
  // then shows it.
  Tally_ListNewCollection(name, path);
  openNewCollection();
}

void VornCollectionManager::pb_manage_Click() {
  // The viewer is fetched before the dialog opens and kept, as it decides later both what to close
  // and whether to show the new collection.
  CollectionViewer *v = openViewer();
  if (v && dataEntryOpen(v, "switch to a different collection"))
    return;
  auto *d = CollectionSelectDialog::create(this);
  std::string selected;
  // Starts at 1, so the globals and preferences below change only if the dialog reports that it
  // was not cancelled.
  std::int32_t cancelled = 1;
  d->runModal([&] {
    cancelled = d->didCancel(kTallyVirtual);
    selected = d->getSelectedFile(kTallyVirtual);
  });
  if (cancelled)
    return;
  std::string name;
  // A selected path that the list does not hold has no name to store, so the request ends with a
  // beep.
  if (!selected.empty() && !listedName(selected, name))
    return Qel_Beep(1);
  // The dialog wrote the list anew without CM_COLLECTION; whatever stays
  // current is named there again, so that it is current at the next start.
  if ((!selected.empty() && selected == current()) || !closeWindowToSwitch(v))
    return keepCurrent();
  // An empty selection means that no collection is current: the label and buttons return to their
  // starting state and the preference goes.
  if (selected.empty()) {
    lbl_currentCollection->labelSet(kNoCollection);
    pb_showCollection->disable();
    pb_modifyFields->disable();
    Qel_DeletePreference(kCurrentKey);
  } else {
    lbl_currentCollection->labelSet((name + " (" + selected + ")").c_str());
    pb_showCollection->enable();
    pb_modifyFields->enable();
    Qel_SetStringPreference(kCurrentKey, (name + "|" + selected).c_str());
  }
  // The path changes only after the old window is closed. Tally_SaveCollectionFile writes to the
  // current path, so an earlier change would point a save of the old collection at the new file.
  setCurrent(selected);
  SaveZOLMPreferences();
  // The new collection is shown at once only if a window was open before; otherwise it is just
  // made current.
  if (v && !selected.empty())
    pb_showCollection_Click();
}

bool VornCollectionManager::closeWindowToSwitch(CollectionViewer *v) {
  if (!v)
    return true;
  bool save = true;
  // Unlike closeWindowFor, this asks nothing when there are no unsaved changes outside autosave.
  // The data-entry check is the caller's, made before the selection dialog.
  if (dirtyWithoutAutosave(v)) {
    std::int32_t answer = Tally_ThreeWay(this, "Save changes before closing current collection window?",
                                         "Save changes and close", "Close without saving changes", "Cancel");
    if (answer == 3)
      return false;
    save = answer == 1;
  }
  if (save && !saveInWindow(v))
    return false;
  dismiss(v);
  return true;
}

void VornCollectionManager::keepCurrent() {
  std::string name;
  // The name has to come from the list. A collection no longer listed gets no entry, as there
  // would be no name to write.
  if (listedName(current(), name)) {
    Qel_SetStringPreference(kCurrentKey, (name + "|" + current()).c_str());
    SaveZOLMPreferences();
  }
}

void VornCollectionManager::modifyCollection(std::int32_t dispatch, VornCollection *mc,
                                             std::int32_t saveOnCancel) {
  TALLY_CALLUP_VOID("modifyCollection", 3, mc, saveOnCancel);
  // Tested after the call-up, so a language override has to make this check itself.
  if (mc->isReadOnly(kTallyVirtual))
    return Tally_StopAlert(this, "Can't modify this collection; it is read-only.");
  auto *d = ModifyFieldsDialog::create(this);
  std::int32_t cancelled = 0;
  d->uUserDataSet(Tally_CollectionAny(mc));
  d->centreOn(this, true);
  // The dialog's OK drops the subsets on the fields it deleted; the save
  // tells them with those its clean-up drops.
  const std::vector<std::string> subsets = Tally_DictionaryNames(mc->subsets(kTallyVirtual));
  d->runModal([&] { cancelled = d->didCancel(kTallyVirtual); });
  // A cancelled dialog normally leaves the file alone. With saveOnCancel the collection still
  // holds changes from a window already closed, which would be lost without this save.
  if (cancelled && !saveOnCancel)
    return;
  // The flag follows the result of the save, so that a collection whose file could not be written
  // still counts as changed.
  if (Tally_SaveCollectionFile(mc, this, &subsets))
    mc->setDirty(kTallyVirtual, 0);
  else
    mc->setDirty(kTallyVirtual, 1);
}

void VornCollectionManager::pb_modifyFields_Click() {
  if (current().empty())
    return Tally_NoteAlert(this, kNoneDefined);
  // An open window holds the collection in memory, possibly with changes that the file lacks, so
  // that one is modified and the file is not read again.
  if (CollectionViewer *v = openViewer())
    return modifyInWindow(v);
  bool readOnly = false;
  int kind = pathKind(current(), &readOnly);
  if (kind == 0)
    return Tally_StopAlert(
        this, Tally_Format("Can't modify collection file (%s): file not found!", current()).c_str());
  if (kind == 2)
    return Tally_StopAlert(
        this, Tally_Format("Can't modify collection file (%s);\n\nfile is a directory, not a simple file!",
                           current())
                  .c_str());
  if (readOnly)
    return Tally_StopAlert(
        this, Tally_Format("Can't modify this collection file (%s); it is read-only.", current()).c_str());
  // Read from the file for this one operation. It has no unsaved changes, so the 0 passed below
  // lets a cancel leave the file as it is.
  VornCollection *mc = VornCollection::create(0);
  if (!mc->open(kTallyVirtual, Qel_CopyString(Tally_MountedPath(current()).c_str()), 0))
    return Tally_StopAlert(this, Tally_Format("Could not read collection file (%s)!", current()).c_str());
  modifyCollection(kTallyVirtual, mc, 0);
}

void VornCollectionManager::modifyInWindow(CollectionViewer *v) {
  VornCollection *mc = collectionOf(v);
  if (!mc || dataEntryOpen(v, "modify fields"))
    return;
  std::int32_t saveOnCancel = 1;
  if (!dirtyWithoutAutosave(v)) {
    if (!Tally_YesOrNo(this, "Collection window must be closed before modifying collection attributes.",
                       "Close collection window and proceed", "Cancel"))
      return;
    // Here the collection is unchanged or its changes are under autosave; only the second case
    // gives a nonzero value and needs a save after a cancel. When the user agreed to the save in
    // the other branch, the value stays 1.
    saveOnCancel = mc->isDirty(kTallyVirtual);
  } else if (!Tally_YesOrNo(
                 this,
                 "Collection must be saved and collection window closed before modifying collection "
                 "attributes.",
                 "Save collection, close window and proceed", "Cancel")) {
    return;
  }
  // The window goes without a save of its own: modifyCollection writes the changes later. The
  // collection is used after the window's end, so it must not depend on it.
  dismiss(v);
  modifyCollection(kTallyVirtual, mc, saveOnCancel);
}

// ---- The start sequence ----

namespace {

// The local help folder beside the libraries, when it holds the main page.
void findHelp() {
  tallyhall_struct &g = globals();
  // The online address is set first and stays unless a local folder passes both tests, so
  // BaseDirectory has a value on each return.
  g.BaseDirectory = Qel_CopyString(kOnlineHelp);
  const char *home = gQel_QELHome;
  if (!home || !*home)
    return;
  std::string folder = Tally_SlashPath(home);
  // Adds the slash only when it is missing, so "/opt/qel" and "/opt/qel/" both lead to
  // "/opt/qel/help".
  if (folder.back() != '/')
    folder += '/';
  folder += "help";
  if (pathKind(folder) == 2 && pathKind(folder + "/CM_main.html") == 1)
    g.BaseDirectory = Qel_CopyString((folder + "/").c_str());
}

void resetWindowGlobals() {
  // Runs on each pass of appmain's loop before the control window is made, so a new one does not
  // start with ranges or measures left from the one before.
  tallyhall_struct &g = globals();
  g.DefaultGridRowHeight = 0.0;
  g.MeasurementStandards = nullptr;
  g.HighlightRangeLow = nullptr;
  g.HighlightRangeHigh = nullptr;
  g.SetFileDialogDirectory = 0;
}

// The open collection window's collection saved when the user asks; false
// when a wanted save failed, so that the application stays open.
bool closeCollectionWindow(VornCollectionManager *control) {
  tallyhall_struct &g = globals();
  if (!g.CollectionWindowOpen)
    return true;
  if (windowAlive(g.CollectionWindow)) {
    constexpr std::int32_t V = kTallyVirtual;
    VornCollection *mc = Tally_CollectionOf(g.CollectionWindow->uUserData());
    // Gives null for a window of another class. Data entry, autosave and image windows are then
    // left out, and the rest of the closing still works.
    auto *viewer = dynamic_cast<CollectionViewer *>(g.CollectionWindow);
    // A data-entry window's values count as changes: they are stored
    // before the save, or the window goes without them when told so.
    cQelScreenWindow *editing = viewer ? viewer->editWindowOpen(V) : nullptr;
    if (mc && (mc->isDirty(V) || editing)) {
      const bool autosave = viewer && viewer->autosaveInEffect(V);
      if (autosave || Tally_YesOrNo(control, "Save changes to collection before exiting?", "Yes", "No")) {
        // The window's values are stored as its OK stores them, unchecked.
        if (editing) {
          // The OK handler reads this preference, so it is removed for the call and put back
          // afterwards. Qel_Protect catches an error from the handler, so the preference is
          // restored before the error is thrown on.
          const bool checking = Qel_GetBooleanPreference("ZOLM_CHECK_DATA_ENTRY_VALS") != 0;
          if (checking)
            Qel_DeletePreference("ZOLM_CHECK_DATA_ENTRY_VALS");
          cQelException *e = Qel_Protect([&] {
            Qel_CallMethodByName(editing, const_cast<char *>("pb_OK_Click"), Qel_Array(kQelTypeAny, 0));
          });
          if (checking)
            Qel_SetBooleanPreference("ZOLM_CHECK_DATA_ENTRY_VALS", 1);
          if (e)
            Qel_Throw(e, 0);
        }
        // Asked anew, because storing the window's values may have changed the collection only
        // now. On a failed save the collection window is left standing.
        if (mc->isDirty(V) && !Tally_SaveCollectionFile(mc, control))
          return false;
      } else if (editing) {
        // The user declined to save, so the data-entry window goes together with the values typed
        // into it.
        editing->destroy();
      }
    }
    CleanUpThumbnails();
    if (viewer)
      viewer->cleanUpImageWindows(V);
    g.CollectionWindow->destroy();
  }
  // Reached also when the window was already destroyed, so that a stale open flag does not
  // survive; the two tables start empty for the next pass.
  g.CollectionWindowOpen = 0;
  g.CollectionWindow = nullptr;
  g.ExtendedInformationTable = Qel_Dictionary(0);
  g.WebPatterns = Qel_Dictionary(0);
  return true;
}

// The double returned by the runtime is taken as a bit pattern and read as an Any; it is not
// converted as a number.
Any prefValue(const char *key) { return Any::fromBits(Any::fromDouble(Qel_GetPreference(key)).bits()); }

// A remembered value that counts as false is taken as not set: the preference is deleted, not
// written back as an empty value.
void restorePref(const char *key, Any remembered) {
  if (Qel_AnyToLogical(Qel_AnyBits(remembered)))
    Qel_SetPreference(key, remembered);
  else
    Qel_DeletePreference(key);
}

// The font preferences of the user, kept in the store while a run has
// changed them for its session: a run that ends without its exit (a
// crash) leaves them there, and the next start puts them back.
constexpr const char *kSessionFonts = "CM_SESSION_FONTS";

// Writes "-" for a value that is not set, so both halves of the stored pair have text: a mode of 1
// without a size becomes "1|-".
std::string sessionText(Any remembered) {
  if (!Qel_AnyToLogical(Qel_AnyBits(remembered)))
    return "-";
  const char *s = Qel_AnyToString(remembered, 0);
  return s && *s ? s : "-";
}

Any sessionValue(const std::string &text) {
  if (text.empty() || text == "-")
    return Any();
  char *end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str())
    return Any();
  // Whole numbers come back as int and others as double: "12" gives 12 and "9.5" gives 9.5. An
  // empty text, "-" or one that does not start with a number has already returned an unset value.
  if (value == static_cast<int>(value))
    return Any(static_cast<int>(value));
  return Any(value);
}

void recoverSessionFonts() {
  const std::string left = Tally_PrefText(kSessionFonts);
  // An ordinary exit deletes this preference, so without a bar there is nothing to put back.
  // "1|9.5" splits into the mode "1" and the size "9.5".
  const auto bar = left.find('|');
  if (bar == std::string::npos)
    return;
  restorePref("AdjustFontMode", sessionValue(left.substr(0, bar)));
  restorePref("ControlFontSize", sessionValue(left.substr(bar + 1)));
  // Removed after both values are back, so that a run broken off in between can still repeat the
  // recovery.
  Qel_DeletePreference(kSessionFonts);
}

void rememberSessionFonts(Any adjustFontMode, Any controlFontSize) {
  Qel_SetStringPreference(kSessionFonts,
                          (sessionText(adjustFontMode) + "|" + sessionText(controlFontSize)).c_str());
}

// The message loop, entered again after an error that a handler raised;
// false when the control window is gone and must be made anew.
bool runLoop(VornCollectionManager *control) {
  for (;;) {
    // An error caught here ends one run of the loop, not the application: with the window still
    // alive the loop starts again, and a normal return gives true.
    cQelException *e = Qel_Protect([&] { control->doMessageLoop(); });
    if (!e)
      return true;
    if (control->isDestroyed())
      return false;
  }
}

} // namespace

void appmain() {
  tallyhall_struct &g = globals();
  // Without windows there is no control window to run; a program loaded
  // beside the application (-nw -tr) runs on its own. Started for itself,
  // the application has not done its job: the status says so.
  if (!gQel->WindowsEnabled) {
    std::fprintf(stderr, "The collection manager needs windows; it does not run with -nw.\n");
    if (Qel_RunningAsApplication())
      Qel_Exit(1);
    return;
  }
  // Has to come before the collection list is read, because it moves the stored collection paths
  // to the drive given at the start.
  processThumbDrive();
  Qel_SetBooleanPreference(".FastStrings", 1);
  // Must precede the reading of the two font preferences. Otherwise the values changed by a
  // broken-off run would be remembered as the user's own.
  recoverSessionFonts();
  Any adjustFontMode = prefValue("AdjustFontMode");
  Any controlFontSize = prefValue("ControlFontSize");
  // Stored before the loop changes the fonts, so that the user's values are already on record if
  // the run breaks off.
  rememberSessionFonts(adjustFontMode, controlFontSize);
  Tally_ReadCollectionList();
  findHelp();
  for (;;) {
    // Character units follow the control font just set.
    if (Tally_SetFontPreferences(Qel_wScreenHeight()))
      Qel_CurrentScreen()->SetScreenMetrics();
    resetWindowGlobals();
    VornCollectionManager *control = VornCollectionManager::create();
    control->show();
    // Showing the control window may already have opened the current collection. On a first pass
    // the control window is then iconified behind it.
    if (g.CollectionWindow && !g.ReLoop) {
      control->iconify();
      g.OneWindowMode = 1;
    }
    bool alive = runLoop(control);
    // A failed save keeps the application open, with the collection unsaved.
    while (alive && !control->isDestroyed() && !closeCollectionWindow(control))
      alive = runLoop(control);
    // The control window was lost through an error, so a new one is made without the questions and
    // clean-up of an exit.
    if (!alive)
      continue;
    if (!control->isDestroyed())
      control->destroy();
    // With ReLoop set, the pass starts over with new font settings and a new control window;
    // otherwise the application ends.
    if (!g.ReLoop)
      break;
  }
  // The fonts go back to the user's values, then their record is deleted and the preferences
  // saved, so that the next start finds nothing to recover.
  restorePref("AdjustFontMode", adjustFontMode);
  restorePref("ControlFontSize", controlFontSize);
  Qel_DeletePreference(kSessionFonts);
  SaveZOLMPreferences();
}

// ---- Registration ----

namespace {

using namespace dvreg;
using W = VornCollectionManager;

// Turns a member function into a plain function taking the object, one for each handler, because
// the table rows need such an address.
template <void (W::*M)()>
void handler(W *self) {
  (receiver(self, "handler")->*M)();
}

W *construct(cQelObject *, char *appname, double x, double y, double width, double height,
             std::int32_t visible, std::int32_t style, std::int32_t units) {
  // Like create(), passes 0 for visible and shows the window only after it has been built.
  auto *w = Qel_NewForLanguage<W>(appname, x, y, width, height, 0, style, units);
  if (visible)
    w->show();
  return w;
}

void handleMessageEntry(std::int32_t flag, W *self, cQelObject *source, std::int32_t message,
                        std::int32_t param1, Any param2) {
  // Language code can still hold a window that is gone, so its life is checked before the event is
  // handled.
  Qel_CheckWindowAlive(self);
  self->handleMessage(flag, source, message, param1, param2);
}

// The parm rows after a constructor or method describe its arguments in order, so those of the
// constructor must match construct(). The rows near the end publish free functions; appmain is
// reached from the language as "main".
const cQelTypeReg kTable[] = {
    beginClass("VornCollectionManager"),
    constructor("VornCollectionManager", entry(&construct), "Create the control window."),
    parm(kString, "appname", {kQelTypeString, "Veskar Collection Manager - Control Window"}),
    parm(kDouble, "x", {kQelTypeDouble, "3.69"}),
    parm(kDouble, "y", {kQelTypeDouble, "6.62"}),
    parm(kDouble, "width", {kQelTypeDouble, "43"}),
    parm(kDouble, "height", {kQelTypeDouble, "16.62"}),
    parm(kBoolean, "visible", kFalse),
    parm("cwWindowStyle", "windowstyles", {kQelTypeLong, "10"}),
    parm("cwWindowCoords", "coordinates", {kQelTypeLong, "4"}),
    field(124, "sep1", offsetOf(&W::sep1)),
    field(kQelIDPushButton, "pb_exit", offsetOf(&W::pb_exit)),
    field(kQelIDPushButton, "pb_showCollection", offsetOf(&W::pb_showCollection)),
    field(kQelIDPushButton, "pb_create", offsetOf(&W::pb_create)),
    field(kQelIDPushButton, "pb_manage", offsetOf(&W::pb_manage)),
    field(kQelIDPushButton, "pb_modifyFields", offsetOf(&W::pb_modifyFields)),
    field(kQelIDPushButton, "pb_help", offsetOf(&W::pb_help)),
    field(131, "label1", offsetOf(&W::label1)),
    field(131, "lbl_currentCollection", offsetOf(&W::lbl_currentCollection)),
    field(kQelIDPushButton, "pb_restoreCollection", offsetOf(&W::pb_restoreCollection)),
    virtualMethod(kVoid, "handleMessage", entry(&handleMessageEntry)),
    parm(kQelIDWindow, "w"),
    parm("cwWindowMessage", "message"),
    parm(kLong, "param1"),
    parm(kAny, "param2"),
    virtualMethod(kVoid, "modifyCollection", thunk<&W::modifyCollection>(),
                  "Change a collection's fields and save it."),
    parm("VornCollection", "mc"),
    parm(kBoolean, "saveOnCancel"),
    method(kVoid, "VornCollectionManager_Close", entry(&handler<&W::VornCollectionManager_Close>)),
    method(kVoid, "VornCollectionManager_Initialize", entry(&handler<&W::VornCollectionManager_Initialize>)),
    method(kVoid, "pb_exit_Click", entry(&handler<&W::pb_exit_Click>)),
    method(kVoid, "pb_showCollection_Click", entry(&handler<&W::pb_showCollection_Click>)),
    method(kVoid, "pb_create_Click", entry(&handler<&W::pb_create_Click>)),
    method(kVoid, "pb_manage_Click", entry(&handler<&W::pb_manage_Click>)),
    method(kVoid, "pb_modifyFields_Click", entry(&handler<&W::pb_modifyFields_Click>)),
    method(kVoid, "pb_help_Click", entry(&handler<&W::pb_help_Click>)),
    method(kVoid, "pb_restoreCollection_Click", entry(&handler<&W::pb_restoreCollection_Click>)),
    endClass("AppWindow.h"),
    function(kVoid, "main", entry(&appmain), "Run the collection manager."),
    function(kLong, "processThumbDrive", entry(&processThumbDrive),
             "Move the collection paths to the drive of a \"-TD\" argument."),
    function(kVoid, "SaveZOLMPreferences", entry(&SaveZOLMPreferences), "Save the preferences."),
    end(),
};

// The ID has to exist before the second phase describes the class under it and before create()
// makes a window with it.
void phase1() { gTally_VornCollectionManagerID = Qel_FindOrAddObjectType("VornCollectionManager", 1); }

void phase2() {
  Qel_MakeID("VornCollectionManager", gTally_VornCollectionManagerID, kQelIDApplication, sizeof(W),
             "The collection manager's control window", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// Its initialisation hands the three phases to the runtime in the order in which they build on
// each other.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
