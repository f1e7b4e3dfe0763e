// CreateImageDirectoryDialog.
#include "exchange/ImageDirectoryDialog.h"

#include <sys/stat.h>

#include "GRRegTable.h"
#include "base/AppPreferences.h"
#include "drovan/registration.h"
#include "model/VornCollection.h"
#include "system/MediaLaunch.h"

// Lets the user name a collection's image directory, an existing one or a new one, and stores it
// with setURLBasePath. The initialize event settles mParentDir, the collection file's folder with
// forward slashes, and its length mParentDirLen; the other handlers use both to turn full paths
// into relative ones and back, so it has to come first. Two radio buttons switch the halves of the
// dialog, and OK checks the active half. A successful check and a removal both go through store,
// which writes the path and finishes. The visible texts are state too: handlers read them back and
// compare them with the placeholders below.
std::int16_t gTally_CreateImageDirectoryDialogID = 0;

namespace {

// A placeholder for no choice yet. Handlers compare field and label texts with it, so it must not
// be spelled out a second time elsewhere.
constexpr const char *kNotSpecified = "(not yet specified)";
// Stands in the parent label for the collection file's folder itself; the code replaces it by
// parentDir() where a real path is needed.
constexpr const char *kCollectionDir = "[collection file directory]";
// Used for red, green and blue alike, which gives a neutral grey.
constexpr double kGrey = 0.7529;

// What a path names: 0 nothing, 1 a file, 2 a directory.
int pathKind(const std::string &path) {
  struct stat st;
  // A stat that fails for any reason, a denied access included, counts as nothing there, just like
  // an empty path.
  if (path.empty() || stat(Tally_LocalPath(path).c_str(), &st) != 0)
    return 0;
  // stat follows symbolic links, so a link to a directory gives 2. Whatever is not a directory
  // gives 1, even a device.
  return S_ISDIR(st.st_mode) ? 2 : 1;
}

// Tests for a letter and a colon at the start, so "C:/Pics" passes and "/Pics" or "Pics" does not.
// The size test comes first because it guards p[1].
bool hasDrive(const std::string &p) {
  return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// A null label text becomes an empty string, since a std::string must not be built from a null
// pointer.
std::string labelOf(cQelStaticText *label) {
  const char *text = label->label();
  return text ? text : "";
}

// Changes the colour alone; enabling or disabling the label is left to the caller.
void greyIf(cQelStaticText *label, bool grey) {
  double level = grey ? kGrey : 0;
  label->controlColorRGBSet(level, level, level);
}

} // namespace

// Builds both halves with the existing one active, and shows the window last, the base having
// received 0 in the place of visible. What depends on the collection is filled in later by
// CreateImageDirectoryDialog_Initialize.
CreateImageDirectoryDialog::CreateImageDirectoryDialog(cQelScreenWindow *parent, const char *title, double x,
                                                       double y, double width, double height,
                                                       std::int32_t visible, std::int32_t style,
                                                       std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units), mParentDir(gQel_NullString) {
  grp_existing = Grd_GroupBox(this, {1.0, 9.2, 36.0, 7.2}, 1);
  // The inner group leaves the radio row of grp_existing outside it. Coordinates count from the
  // enclosing group, here and for the controls inside.
  grp_disableExisting = Grd_GroupBox(grp_existing, {0.5, 2.0, 35.0, 5.0}, 1);
  pb_browse1 = Grd_PushButton(grp_disableExisting, "Browse...", {0.5, 0.4, 8.0, 1.8});
  lbl_dir = Grd_StaticText(grp_disableExisting, "Directory:", {9.0, 0.6, 7.0, 1.2}, 1, 0);
  txt_dirSpecified = Grd_TextEdit(grp_disableExisting, {16.0, 0.4, 18.5, 1.6}, 1, kNotSpecified);
  // Asks the field to report edits, so that pb_convert can follow what is typed; new_dirName has
  // no such handler and is not asked.
  txt_dirSpecified->reportValueChangedSet(1);
  pb_convert = Grd_PushButton(grp_disableExisting, "Specify directory location relative to collection file",
                              {0.5, 2.6, 34.0, 1.8});
  pb_convert->disable();
  // Each half has a radio box of its own, and a box does not clear a button in another one. So
  // each box also holds a hidden dummy button that takes the selection while the other half is
  // active. At the start rb_existing and rb_new_dummy are the selected ones.
  rbox_existing = Grd_RadioBox(grp_existing, {0.5, 0.2, 35.0, 1.7}, 0, 1);
  rb_existing = Grd_RadioButton(rbox_existing, "Specify an existing directory", {0.4, 0.2, 24.0, 1.3}, 1);
  rb_existing_dummy = Grd_RadioButton(rbox_existing, "dummy", {25.0, 0.2, 6.0, 1.3}, 0);
  rb_existing_dummy->hide();
  rb_existing_dummy->disable();
  grp_new = Grd_GroupBox(this, {1.0, 16.8, 36.0, 9.4}, 1);
  grp_disableNew = Grd_GroupBox(grp_new, {0.5, 2.0, 35.0, 7.2}, 1);
  pb_browse2 = Grd_PushButton(grp_disableNew, "Browse...", {0.5, 0.4, 8.0, 1.8});
  // The controls of the new half start disabled, in step with rb_new being off;
  // rb_new_ValueChanged enables them.
  pb_browse2->disable();
  lbl_parentDir = Grd_StaticText(grp_disableNew, "Parent directory:", {9.0, 0.6, 10.5, 1.2}, 1, 0);
  lbl_parentDirSpecified = Grd_StaticText(grp_disableNew, kCollectionDir, {19.5, 0.6, 15.0, 1.2}, 1, 0);
  lbl_newDirName = Grd_StaticText(grp_disableNew, "New directory name:", {0.5, 2.8, 13.0, 1.2}, 1, 0);
  for (cQelStaticText *label : {lbl_parentDir, lbl_parentDirSpecified, lbl_newDirName}) {
    label->disable();
    greyIf(label, true);
  }
  new_dirName = Grd_TextEdit(grp_disableNew, {14.0, 2.6, 20.5, 1.6}, 1, "Images");
  new_dirName->disable();
  cb_new = Tally_CheckBox(grp_disableNew, "Specify parent directory location relative to collection file",
                          {0.5, 4.8, 34.0, 1.4}, 1);
  cb_new->disable();
  rbox_new = Grd_RadioBox(grp_new, {0.5, 0.2, 35.0, 1.7}, 0, 1);
  rb_new = Grd_RadioButton(rbox_new, "Create a new directory", {0.4, 0.2, 24.0, 1.3}, 0);
  rb_new_dummy = Grd_RadioButton(rbox_new, "dummy", {25.0, 0.2, 6.0, 1.3}, 1);
  rb_new_dummy->hide();
  rb_new_dummy->disable();
  lbl_title = Grd_StaticText(this, "Specify Image Directory", {1.0, 0.5, 36.0, 1.6}, 1, 1);
  lbl_title->controlFontSet("times", 14, 0);
  pb_ok = Grd_PushButton(this, "OK", {8.0, 30.0, 9.0, 1.9});
  pb_cancel = Grd_PushButton(this, "Cancel", {21.0, 30.0, 9.0, 1.9});
  const char *headings[] = {
      "The recommended configuration is to have the Image Directory be a folder located in the same",
      "directory as your collection file.  This will make your collection and its images more portable,",
      "should you wish to move them at some point to a different location or to a different computer.",
      "This is only a recommendation, not a requirement. You can put the Image Directory wherever",
      "you want. You can also omit specifying an Image Directory. See the User's Guide for full details."};
  // Pairs the five texts with their members by position. The last line starts at 2.4 + 1.3 * 4 =
  // 7.6 and ends at 8.8, above the group at 9.2.
  cQelStaticText **lines[] = {&lbl_heading1, &lbl_heading2, &lbl_heading3, &lbl_heading4, &lbl_heading5};
  for (int i = 0; i < 5; ++i)
    *lines[i] = Grd_StaticText(this, headings[i], {1.0, 2.4 + 1.3 * i, 36.0, 1.2}, 1, 0);
  pb_removeImageDir = Grd_PushButton(this, "Remove Image Directory specification", {1.0, 26.7, 24.0, 1.8});
  lbl_currentHeading = Grd_StaticText(this, "Current setting:", {1.0, 28.6, 10.0, 1.2}, 1, 0);
  lbl_currentHeading->controlFontSet("helvetica", 10, 0);
  // Stays as it is unless Initialize finds a stored path.
  lbl_current = Grd_StaticText(this, "Image Directory not yet specified.", {11.0, 28.6, 26.0, 1.2}, 1, 0);
  if (visible)
    show();
}

CreateImageDirectoryDialog *CreateImageDirectoryDialog::create(cQelScreenWindow *parent, const char *title,
                                                               double x, double y, double width,
                                                               double height, std::int32_t visible,
                                                               std::int32_t style, std::int32_t units) {
  // Creation goes by class ID, so phase1 must have run before.
  auto *d = Qel_CreateInstance<CreateImageDirectoryDialog>(gTally_CreateImageDirectoryDialogID, parent, title,
                                                           x, y, width, height, visible, style, units);
  return d;
}

// Answers true when a handler of this class took the message and false when it is left to others.
// In the returns, the comma operator runs the void handler first and then yields true.
bool CreateImageDirectoryDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1,
                                               Any) {
  constexpr std::int32_t V = kTallyVirtual;
  if (message == kQelDialogInitEvent && source == this)
    return CreateImageDirectoryDialog_Initialize(V), true;
  // A value change from any other control ends here with false and is not tried as a click.
  if (message == kQelValueChangedEvent) {
    if (source == txt_dirSpecified)
      return txt_dirSpecified_ValueChanged(V, param1), true;
    if (source == rb_existing)
      return rb_existing_ValueChanged(V, param1), true;
    if (source == cb_new)
      return cb_new_ValueChanged(V, param1), true;
    if (source == rb_new)
      return rb_new_ValueChanged(V, param1), true;
    return false;
  }
  if (message != kQelClickEvent)
    return false;
  struct Handler {
    cQelPushButton *button;
    void (CreateImageDirectoryDialog::*run)(std::int32_t);
  };
  // Built anew in each call because it holds the button pointers of this one object. A new button
  // needs a row here, or its clicks go unhandled.
  const Handler handlers[] = {{pb_browse1, &CreateImageDirectoryDialog::pb_browse1_Click},
                              {pb_convert, &CreateImageDirectoryDialog::pb_convert_Click},
                              {pb_browse2, &CreateImageDirectoryDialog::pb_browse2_Click},
                              {pb_ok, &CreateImageDirectoryDialog::pb_ok_Click},
                              {pb_cancel, &CreateImageDirectoryDialog::pb_cancel_Click},
                              {pb_removeImageDir, &CreateImageDirectoryDialog::pb_removeImageDir_Click}};
  for (const Handler &h : handlers)
    if (source == h.button)
      return (this->*h.run)(V), true;
  return false;
}

// Has an effect if called before the initialize event: Initialize converts the slashes and
// measures the length. A later call would leave mParentDirLen at the length of the former folder.
void CreateImageDirectoryDialog::setParentDir(std::int32_t dispatch, char *directory) {
  TALLY_CALLUP_VOID("setParentDir", 2, directory);
  mParentDir = directory ? directory : gQel_NullString;
}

std::string CreateImageDirectoryDialog::shownParent() { return labelOf(lbl_parentDirSpecified); }

void CreateImageDirectoryDialog::showParent(const std::string &text) {
  lbl_parentDirSpecified->labelSet(text.c_str());
}

// Gives the full path used to look at the disk. With the collection in "C:/Data", "Images" becomes
// "C:/Data/Images" and "D:/Pics" stays as it is. Expects forward slashes, so callers pass the path
// through Tally_SlashPath first.
std::string CreateImageDirectoryDialog::resolve(const std::string &path) {
  if (path.empty())
    return {};
  // A path from the root and a path with a drive are whole already.
  if (path[0] == '/' || hasDrive(path))
    return path;
  // A relative path means nothing without a collection folder; the empty result makes
  // okExistingDirectory refuse the path.
  if (parentDir().empty())
    return {};
  return parentDir() + "/" + path;
}

// Settles the collection folder, shows the stored setting and then prepares a proposal, in that
// order, since both later steps resolve paths against the folder.
void CreateImageDirectoryDialog::CreateImageDirectoryDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CreateImageDirectoryDialog_Initialize", 1);
  constexpr std::int32_t V = kTallyVirtual;
  VornCollection *mc = collection();
  std::string parent = parentDir();
  // A folder given through setParentDir wins; otherwise it is cut from the collection's file name.
  // Both separators are searched, so "C:\Data\coins" gives "C:\Data". A name without a separator
  // leaves the folder empty.
  if (parent.empty()) {
    std::string file = mc->filename(V);
    std::size_t cut = file.find_last_of("/\\");
    if (cut != std::string::npos)
      parent = file.substr(0, cut);
  }
  // From here on the folder has forward slashes and the length belongs to exactly this text:
  // "C:/Data" gives 7. The substr calls of the other handlers rely on that.
  parent = Tally_SlashPath(parent);
  mParentDir = Qel_CopyString(parent.c_str());
  mParentDirLen = static_cast<std::int32_t>(parent.size());
  if (parent.empty())
    showParent(kNotSpecified);
  std::string current = mc->URLBasePath(V);
  // Without a stored path there is nothing to remove, so the button is hidden.
  if (current.empty()) {
    pb_removeImageDir->hide();
  } else {
    txt_dirSpecified->textSet(current.c_str());
    // Called directly to bring pb_convert in line with the new text, without relying on textSet to
    // send an event.
    txt_dirSpecified_ValueChanged(V, 0);
    lbl_current->labelSet(current.c_str());
  }
  grp_disableExisting->raise();
  grp_disableNew->raise();
  if (!parent.empty())
    showParent(kCollectionDir);
  if (pathKind(parent + "/Images")) {
    // Looks for the first free name, where files and directories both count as taken: with
    // "Images" and "Images1" present it proposes "Images2". The loop has no upper bound and ends
    // at the first gap.
    for (int n = 1;; ++n) {
      std::string name = "Images" + std::to_string(n);
      if (!pathKind(parent + "/" + name)) {
        new_dirName->textSet(name.c_str());
        break;
      }
    }
  }
  // Nothing is stored yet but the folder is known: an "Images" directory already there is offered
  // as the existing choice, otherwise the dialog switches to making a new one. Focus goes to OK
  // because the proposal can be accepted at once.
  if (current.empty() && !parent.empty()) {
    if (pathKind(parent + "/Images") == 2) {
      txt_dirSpecified->textSet("Images");
    } else {
      showParent(kCollectionDir);
      rb_new->valueSet(1);
      // The handler is called directly, as setting the button alone would not switch the controls
      // of the two halves.
      rb_new_ValueChanged(V, 1);
    }
    pb_ok->focusSet();
    return;
  }
  // A stored path that does not lead to a directory is replaced in the field by the placeholder,
  // so that OK asks for a choice. lbl_current goes on showing what is stored.
  if (!current.empty() && !parent.empty() && pathKind(resolve(Tally_SlashPath(current))) != 2)
    txt_dirSpecified->textSet(kNotSpecified);
  pb_browse1->focusSet();
}

// Makes the existing half active and greys out the other; rb_new_ValueChanged is its mirror image.
void CreateImageDirectoryDialog::rb_existing_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_existing_ValueChanged", 2, value);
  // Being switched off is ignored. Clearing the button of the other half therefore cannot bounce
  // back and forth between the two handlers.
  if (!value)
    return;
  rb_new->valueSet(0);
  // Selecting the hidden dummy leaves rb_new visibly off while its box still has a selected
  // button.
  rb_new_dummy->valueSet(1);
  pb_browse1->enable();
  txt_dirSpecified->enable();
  // Whether pb_convert is usable depends on the text, so it is worked out again and not just
  // enabled.
  txt_dirSpecified_ValueChanged(kTallyVirtual, 0);
  greyIf(lbl_dir, false);
  pb_browse2->disable();
  new_dirName->disable();
  cb_new->disable();
  for (cQelStaticText *label : {lbl_parentDir, lbl_parentDirSpecified, lbl_newDirName})
    greyIf(label, true);
}

void CreateImageDirectoryDialog::rb_new_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_new_ValueChanged", 2, value);
  if (!value)
    return;
  rb_existing->valueSet(0);
  rb_existing_dummy->valueSet(1);
  pb_browse1->disable();
  // Disabled outright; rb_existing_ValueChanged works out its state again on the way back.
  pb_convert->disable();
  txt_dirSpecified->disable();
  greyIf(lbl_dir, true);
  pb_browse2->enable();
  new_dirName->enable();
  for (cQelStaticText *label : {lbl_parentDir, lbl_parentDirSpecified, lbl_newDirName}) {
    label->enable();
    greyIf(label, false);
  }
  std::string shown = shownParent();
  // Without a collection folder there is nothing a path could be relative to, so the length is
  // tested first and cb_new stays disabled.
  bool relative = mParentDirLen > 0 && (shown == kCollectionDir || !hasDrive(shown) ||
                                        Tally_SameText(shown, parentDir(), mParentDirLen));
  Tally_EnableIf(cb_new, relative);
}

// Enables pb_convert when the text is a full path that begins with the collection folder. The
// result depends on the field and not on value, which is why the other methods can call it with 0.
void CreateImageDirectoryDialog::txt_dirSpecified_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("txt_dirSpecified_ValueChanged", 2, value);
  std::string text = Tally_SlashPath(Tally_FieldText(txt_dirSpecified));
  // A bare root does not count: "C:/" has 3 characters and fails, "C:/D" has 4 and passes. The
  // size test also guards text[2].
  bool absolute = text.size() > 3 && hasDrive(text) && text[2] == '/';
  // Without drive letters, a path from the root is absolute as well.
  absolute = absolute || (text.size() > 1 && text[0] == '/');
  // The length is tested first, as an empty folder would leave nothing to compare.
  Tally_EnableIf(pb_convert,
                 mParentDirLen > 0 && absolute && Tally_SameText(text, parentDir(), mParentDirLen));
}

void CreateImageDirectoryDialog::pb_convert_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_convert_Click", 1);
  // Converted again here, because the field may still hold backslashes, and the length was
  // measured on a folder with forward slashes.
  std::string text = Tally_SlashPath(Tally_FieldText(txt_dirSpecified));
  // For a longer path, the folder and the slash after it are cut off: with "C:/Data" of length 7,
  // "C:/Data/Pics" becomes substr(8), "Pics". "C:/Data/" has 8 characters, which is not more than
  // 7 + 1, and stays unchanged.
  if (Tally_SameText(text, parentDir()))
    txt_dirSpecified->textSet(kCollectionDir);
  else if (text.size() > static_cast<std::size_t>(mParentDirLen) + 1)
    txt_dirSpecified->textSet(text.substr(mParentDirLen + 1).c_str());
  // The field now holds the converted text, so there is nothing left to convert.
  pb_convert->disable();
}

// Runs the directory chooser from start and gives the chosen path with forward slashes, or an
// empty string when nothing was chosen, which callers take as no change.
std::string CreateImageDirectoryDialog::choosePath(const std::string &start, const char *title) {
  // The remembered path is not held by this dialog but set through static calls, so it is copied
  // now and put back afterwards.
  char *remembered = cQelUserDialogWindow::cwGetFileDialogPath();
  std::string saved = remembered ? remembered : "";
  cQelUserDialogWindow::cwSetFileDialogPath(start.c_str());
  Any chosen = cQelUserDialogWindow::cwSelectPath(this, title, 1, 1, 1);
  // Restored before the result is looked at, so that a cancelled choice leaves the path as it was
  // too.
  cQelUserDialogWindow::cwSetFileDialogPath(saved.c_str());
  if (chosen.isNil())
    return {};
  const char *path = Qel_AnyToString(chosen, 0);
  return Tally_SlashPath(path ? path : "");
}

void CreateImageDirectoryDialog::pb_browse1_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_browse1_Click", 1);
  std::string text = Tally_FieldText(txt_dirSpecified);
  // The placeholders are tested first, since they would otherwise pass for relative names. A full
  // path is the start itself, and a relative one is joined to the collection folder.
  std::string start = text == kNotSpecified || text == kCollectionDir       ? parentDir()
                      : hasDrive(text) || (!text.empty() && text[0] == '/') ? text
                                                                            : parentDir() + "/" + text;
  std::string chosen = choosePath(start, "Select Image Directory");
  if (chosen.empty())
    return;
  txt_dirSpecified->textSet(chosen.c_str());
  // Brings pb_convert in line with the chosen path.
  txt_dirSpecified_ValueChanged(kTallyVirtual, 0);
}

void CreateImageDirectoryDialog::pb_browse2_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_browse2_Click", 1);
  std::string shown = shownParent();
  std::string start = parentDir();
  // With the box enabled and ticked the label holds a path relative to the collection folder,
  // which must be joined to it to give the chooser a real start; otherwise the label is used as it
  // stands.
  if (shown != kNotSpecified && shown != kCollectionDir)
    start = cb_new->isEnabled() && cb_new->value() ? parentDir() + "/" + shown : shown;
  std::string chosen = choosePath(start, "Parent of Image Directory");
  if (chosen.empty())
    return;
  // With no collection folder the choice is shown in full and cb_new is left alone.
  if (mParentDirLen == 0)
    return showParent(chosen);
  bool ticked = cb_new->value() != 0;
  // The collection folder itself is shown as the placeholder when the box is ticked, because its
  // relative path would be empty.
  if (Tally_SameText(chosen, parentDir())) {
    cb_new->enable();
    return showParent(ticked ? kCollectionDir : chosen);
  }
  // With "C:/Data" as the folder and the box ticked, "C:/Data/Pics/Old" is shown as substr(8),
  // "Pics/Old"; unticked, it is shown in full. The size test keeps substr within the text.
  if (Tally_SameText(chosen, parentDir(), mParentDirLen) && chosen.size() > parentDir().size()) {
    cb_new->enable();
    return showParent(ticked ? chosen.substr(mParentDirLen + 1) : chosen);
  }
  showParent(chosen);
  // The tick itself is kept while the box is disabled, which is why okNewDirectory tests
  // isEnabled() as well as value().
  cb_new->disable();
}

// Rewrites the parent label between its relative and its full form, so that label and box agree
// when okNewDirectory reads both.
void CreateImageDirectoryDialog::cb_new_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("cb_new_ValueChanged", 2, value);
  std::string shown = shownParent();
  if (value) {
    if (Tally_SameText(shown, parentDir()))
      return showParent(kCollectionDir);
    // With "C:/Data" as the folder, "C:/Data/Pics" has 12 characters, more than 7 + 1, and becomes
    // "Pics".
    if (shown.size() > static_cast<std::size_t>(mParentDirLen) + 1)
      showParent(shown.substr(mParentDirLen + 1));
    return;
  }
  // The way back: the placeholder becomes "C:/Data", and "Pics" becomes "C:/Data/Pics".
  showParent(shown == kCollectionDir ? parentDir() : parentDir() + "/" + shown);
}

// Writes the setting and finishes the dialog, so it must come after all checks. An empty string
// means no image directory.
void CreateImageDirectoryDialog::store(const std::string &directory) {
  collection()->setURLBasePath(kTallyVirtual, Qel_CopyString(directory.c_str()));
  finish();
}

// Checks the new half, makes the directory if needed and stores it. Each false return comes before
// store, so the dialog stays open for a correction.
bool CreateImageDirectoryDialog::okNewDirectory() {
  std::string parent = shownParent();
  if (parent == kNotSpecified) {
    Tally_NoteAlert(this, "The existing parent directory has not yet been specified.\n\nClick 'Browse' to "
                          "select the desired parent directory.");
    return false;
  }
  std::string name = Tally_FieldText(new_dirName);
  if (name.empty()) {
    Tally_NoteAlert(this, "A new directory name must be specified.");
    Tally_SelectField(new_dirName);
    return false;
  }
  // The name is known to be non-empty here, so relative[0] below is valid. The placeholder is
  // dropped and not joined, as it is no path.
  std::string relative = Tally_SlashPath(parent == kCollectionDir ? name : parent + "/" + name);
  // A disabled box may still be ticked, so both are asked.
  bool underCollection = cb_new->isEnabled() && cb_new->value();
  std::string target = relative;
  // Two forms are needed: for "Images" in the collection folder "C:/Data", target is
  // "C:/Data/Images", used on the disk, while relative stays "Images".
  if (underCollection && relative[0] != '/' && !hasDrive(relative))
    target = parentDir() + "/" + relative;
  int kind = pathKind(target);
  if (kind == 1) {
    Tally_NoteAlert(this,
                    Tally_Format("The specified name (%s) is already in use as a filename in that parent "
                                 "directory.\n\nPlease specify a different name.",
                                 name)
                        .c_str());
    return false;
  }
  // An existing directory may be used if the user agrees; it then skips the mkdir below, which
  // runs for kind 0 alone.
  if (kind == 2 &&
      !Tally_YesOrNo(this,
                     Tally_Format("The directory '%s' already exists in the specified parent "
                                  "directory.\n\nUse this existing directory as your image directory?",
                                  name)
                         .c_str(),
                     "Yes", "No"))
    return false;
  // A directory that could not be made is no image directory.
  if (kind == 0 && mkdir(Tally_LocalPath(target).c_str(), 0777) != 0) {
    // mkdir makes the last level only, so a parent that does not exist ends here as well.
    Tally_StopAlert(this, Tally_Format("The directory (%s) could not be created.", target).c_str());
    return false;
  }
  // The short form is stored under the collection folder, so the setting still holds when both are
  // moved together. Without the box the two strings are equal.
  store(underCollection ? relative : target);
  return true;
}

// Checks the existing half; like okNewDirectory it returns false before anything is stored, and
// the dialog stays open.
bool CreateImageDirectoryDialog::okExistingDirectory() {
  std::string text = Tally_FieldText(txt_dirSpecified);
  if (text == kNotSpecified) {
    Tally_NoteAlert(this,
                    "The existing directory has not yet been specified.\n\nClick 'Browse' to select the "
                    "desired directory.");
    return false;
  }
  if (text.empty()) {
    Tally_NoteAlert(this, "No existing directory has been specified.\n\nClick 'Browse' to select the desired "
                          "directory.");
    return false;
  }
  // rfind from position 0 matches at the start of the text or not at all. Such an address is
  // stored without a look at the disk, as resolve and pathKind handle file paths.
  if (text.rfind("http://", 0) == 0) {
    store(Tally_SlashPath(text));
    return true;
  }
  text = Tally_SlashPath(text);
  // full serves the checks alone; text keeps the form the user gave.
  std::string full = resolve(text);
  if (full.empty()) {
    Tally_NoteAlert(this, "The specified directory path is illegal; please respecify.\n\nClick 'Browse' to "
                          "select the desired directory.");
    return false;
  }
  int kind = pathKind(full);
  if (kind == 1) {
    Tally_NoteAlert(this, Tally_Format("The specified name (%s) is already in use as a non-directory "
                                       "filename.\n\nClick 'Browse' to select an existing directory.",
                                       text)
                              .c_str());
    return false;
  }
  if (kind == 0) {
    Tally_NoteAlert(this, "The specified directory does not exists; please respecify\n\nClick 'Browse' to "
                          "select the desired directory.");
    return false;
  }
  // Stores the text and not full, so a relative path stays relative to the collection file.
  store(text);
  return true;
}

void CreateImageDirectoryDialog::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  // The returned values are not needed: success has already finished the dialog inside store, and
  // failure has already told the user.
  if (rb_existing->value())
    okExistingDirectory();
  else
    okNewDirectory();
}

void CreateImageDirectoryDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  // Finishes without store, so the collection's setting stays as it was.
  finish();
}

void CreateImageDirectoryDialog::pb_removeImageDir_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_removeImageDir_Click", 1);
  // Storing an empty path is the removal: the next Initialize reads it as no setting and hides
  // this button.
  if (Tally_YesOrNo(
          this,
          "Warning: Removing the Image Directory specification means\n\nthat all image links must be "
          "specified by full path names.",
          "OK", "Cancel"))
    store("");
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = CreateImageDirectoryDialog;

// A parm entry belongs to the method before it, so the handlers that take a value are each
// followed by one. The offsets tie the names to the members, and a changed member or signature has
// to be followed here.
const cQelTypeReg kTable[] = {
    beginClass("CreateImageDirectoryDialog"),
    constructor("CreateImageDirectoryDialog", entry(&Grd_DialogInit<D>),
                "Create the dialog naming a collection's image directory."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Specify Image Directory", "4.75", "6.19", "38.0", "32.5", "4"),
    field(134, "grp_existing", offsetOf(&D::grp_existing)),
    field(134, "grp_disableExisting", offsetOf(&D::grp_disableExisting)),
    field(kQelIDPushButton, "pb_browse1", offsetOf(&D::pb_browse1)),
    field(131, "lbl_dir", offsetOf(&D::lbl_dir)),
    field(kQelIDTextEdit, "txt_dirSpecified", offsetOf(&D::txt_dirSpecified)),
    field(kQelIDPushButton, "pb_convert", offsetOf(&D::pb_convert)),
    field(135, "rbox_existing", offsetOf(&D::rbox_existing)),
    field(121, "rb_existing", offsetOf(&D::rb_existing)),
    field(121, "rb_existing_dummy", offsetOf(&D::rb_existing_dummy)),
    field(134, "grp_new", offsetOf(&D::grp_new)),
    field(134, "grp_disableNew", offsetOf(&D::grp_disableNew)),
    field(kQelIDPushButton, "pb_browse2", offsetOf(&D::pb_browse2)),
    field(131, "lbl_parentDir", offsetOf(&D::lbl_parentDir)),
    field(131, "lbl_parentDirSpecified", offsetOf(&D::lbl_parentDirSpecified)),
    field(131, "lbl_newDirName", offsetOf(&D::lbl_newDirName)),
    field(kQelIDTextEdit, "new_dirName", offsetOf(&D::new_dirName)),
    field(120, "cb_new", offsetOf(&D::cb_new)),
    field(135, "rbox_new", offsetOf(&D::rbox_new)),
    field(121, "rb_new", offsetOf(&D::rb_new)),
    field(121, "rb_new_dummy", offsetOf(&D::rb_new_dummy)),
    field(131, "lbl_title", offsetOf(&D::lbl_title)),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    field(131, "lbl_heading1", offsetOf(&D::lbl_heading1)),
    field(131, "lbl_heading2", offsetOf(&D::lbl_heading2)),
    field(131, "lbl_heading3", offsetOf(&D::lbl_heading3)),
    field(131, "lbl_heading4", offsetOf(&D::lbl_heading4)),
    field(131, "lbl_heading5", offsetOf(&D::lbl_heading5)),
    field(kQelIDPushButton, "pb_removeImageDir", offsetOf(&D::pb_removeImageDir)),
    field(131, "lbl_currentHeading", offsetOf(&D::lbl_currentHeading)),
    field(131, "lbl_current", offsetOf(&D::lbl_current)),
    field(kString, "mParentDir", offsetOf(&D::mParentDir)),
    field(kLong, "mParentDirLen", offsetOf(&D::mParentDirLen)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "setParentDir", thunk<&D::setParentDir>(), "The folder of the collection file."),
    parm(kString, "directory"),
    virtualMethod(kVoid, "CreateImageDirectoryDialog_Initialize",
                  thunk<&D::CreateImageDirectoryDialog_Initialize>()),
    virtualMethod(kVoid, "pb_browse1_Click", thunk<&D::pb_browse1_Click>()),
    virtualMethod(kVoid, "txt_dirSpecified_ValueChanged", thunk<&D::txt_dirSpecified_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_convert_Click", thunk<&D::pb_convert_Click>()),
    virtualMethod(kVoid, "rb_existing_ValueChanged", thunk<&D::rb_existing_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_browse2_Click", thunk<&D::pb_browse2_Click>()),
    virtualMethod(kVoid, "cb_new_ValueChanged", thunk<&D::cb_new_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "rb_new_ValueChanged", thunk<&D::rb_new_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_ok_Click", thunk<&D::pb_ok_Click>()),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>()),
    virtualMethod(kVoid, "pb_removeImageDir_Click", thunk<&D::pb_removeImageDir_Click>()),
    endClass("ImageDirectoryDialog.h"),
    end(),
};

void phase1() {
  gTally_CreateImageDirectoryDialogID = Qel_FindOrAddObjectType("CreateImageDirectoryDialog", 1);
}

void phase2() {
  // Uses the ID from phase1, which create needs as well.
  Qel_MakeID("CreateImageDirectoryDialog", gTally_CreateImageDirectoryDialogID, kQelIDDialogWindow, sizeof(D),
             "Dialog naming the image directory of a collection", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// Its initializer registers the phases; the value itself is not read here.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
