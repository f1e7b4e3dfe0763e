// CollectionBackupDlg, the Backup command and their registration.
#include "backup/CollectionBackupDlg.h"

#include <algorithm>
#include <string>

#include "GRDlgCtl.h"
#include "GRRegTable.h"
#include "base/AppPreferences.h"
#include "drovan/controls.h"
#include "drovan/files.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "exchange/CollectionCreate.h"
#include "forms/TallyDialog.h"
#include "model/VornCollection.h"
#include "system/CollectionLinks.h"

// Zero until phase1 stores the registered type number here. phase2 describes the type under it and
// Tally_BackupCommand creates the dialog by it, so the phases have to run before the command.
std::int16_t gTally_CollectionBackupDlgID = 0;

namespace {

constexpr std::int32_t kCoordsInches = 1;
// Holds the last parent folder that passed the checks in pb_ok_Click, written with "/". A
// cancelled dialog leaves it as it was.
constexpr const char *kHomePref = "ZOLM_COLLECTION_BACKUP_HOME";

std::string text(const char *s) { return s ? s : ""; }

std::string replaced(std::string s, char from, char to) {
  std::replace(s.begin(), s.end(), from, to);
  return s;
}

} // namespace

// Passes 0 to the base in the place of visible and calls show() itself at the end, so the window
// is not shown before its controls exist. The header and folder texts given here are placeholders
// that CollectionBackupDlg_Initialize replaces.
CollectionBackupDlg::CollectionBackupDlg(cQelScreenWindow *parent, const char *title, double x, double y,
                                         double width, double height, std::int32_t visible,
                                         std::int32_t style, std::int32_t units)
    : cQelUserDialogWindow(parent, title, x, y, width, height, 0, style, units) {
  myCollectionName = gQel_NullString;
  lbl_header = Grd_StaticText(this, "Backup for collection 'xxx'", {0.5, 0.5, 31.2, 1.4}, 1, 1);
  // A name longer than the line is shortened with "...", the header kept
  // to its one line.
  HWND header = lbl_header->toWindowHandle();
  // The present style is read and the new bit added to it; writing SS_ENDELLIPSIS alone would
  // clear the style bits the control was made with.
  SetWindowLongPtr(header, GWL_STYLE, GetWindowLongPtr(header, GWL_STYLE) | SS_ENDELLIPSIS);
  lbl_backup = Grd_StaticText(
      this, "Specify the parent directory where the backup will be placed:", {1, 2.3, 30, 1.3}, 1, 0);
  txt_backupDir = Grd_TextEdit(this, {1, 3.8, 21.5, 1.6}, 1, "");
  pb_browse = Grd_PushButton(this, "Browse ...", {23.2, 3.7, 8, 1.8});
  lbl_note1 =
      Grd_StaticText(this, "(Note: A separate folder will be created in the above directory for the backup.",
                     {1, 5.8, 30.6, 1.3}, 1, 0);
  lbl_note2 =
      Grd_StaticText(this, "The folder name will identify the collection and the date/time of the backup.)",
                     {1, 7.1, 30.6, 1.3}, 1, 0);
  // The two radio buttons have this box as their parent, so their positions count from its corner
  // and not from the dialog's.
  rbox1 = Grd_RadioBox(this, {1, 8.8, 30.2, 4.4}, 1, 1);
  rb_fileOnly =
      Grd_RadioButton(rbox1, "Back up just the collection file (but not the image/audio/video files).",
                      {0.6, 0.5, 29, 1.5}, 1);
  rb_fileAndImages = Grd_RadioButton(
      rbox1, "Back up the collection file and all the image/audio/video files.", {0.6, 2.3, 29, 1.5}, 0);
  sep1 = Grd_Separator(this, {0.5, 13.9, 31.2, 0.3});
  pb_ok = Grd_PushButton(this, "OK", {8.5, 15, 7, 1.9});
  pb_Cancel = Grd_PushButton(this, "Cancel", {16.7, 15, 7, 1.9});
  // Return in the folder's box backs up, as OK does.
  pb_ok->defaultSet(1);
  if (visible)
    show();
}

// Routes events to the handlers by message and source together. Grd_DlgOfferToLanguage gets each
// one first, and what it takes never reaches the tests below; what matches no test goes on to the
// base class.
void CollectionBackupDlg::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                        std::int32_t param1, Any param2) {
  // One value shared by all instances and kept between calls; the offer below gets its address and
  // can change it.
  static std::int32_t key = -1;
  if (Grd_DlgOfferToLanguage(this, flag, &key, source, message, param1, param2))
    return;
  if (message == kQelDialogInitEvent && source == this)
    return CollectionBackupDlg_Initialize(kTallyVirtual);
  if (message == kQelCloseEvent && source == this)
    return CollectionBackupDlg_Close(kTallyVirtual);
  if (message == kQelClickEvent && source == pb_browse)
    return pb_browse_Click(kTallyVirtual);
  if (message == kQelClickEvent && source == pb_ok)
    return pb_ok_Click(kTallyVirtual);
  if (message == kQelClickEvent && source == pb_Cancel)
    return pb_Cancel_Click(kTallyVirtual);
  cQelUserDialogWindow::handleMessage(0, source, message, param1, param2);
}

// Keeps the pointer, not a copy, so the name must stay alive until CollectionBackupDlg_Initialize
// has put it in the header. A name set after that does not change the header.
void CollectionBackupDlg::setCollectionName(std::int32_t dispatch, char *name) {
  TALLY_CALLUP_VOID("setCollectionName", 2, name);
  myCollectionName = name ? name : gQel_NullString;
}

// Ask this before includeImages and baseDir: those two read the controls whether the user accepted
// or not.
std::int32_t CollectionBackupDlg::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return myDidCancel;
}

// Reads the radio button at the moment of the call, so it has to be asked while the dialog's
// controls still exist.
std::int32_t CollectionBackupDlg::includeImages(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("includeImages", 1);
  return Grd_Value(rb_fileAndImages) ? 1 : 0;
}

// Returns a fresh copy of what is in the box, trimmed and with "/" throughout: " D:\Backups "
// gives "D:/Backups".
char *CollectionBackupDlg::baseDir(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("baseDir", 1);
  return Qel_CopyString(replaced(Tally_TrimBlanks(text(txt_backupDir->text())), '\\', '/').c_str());
}

void CollectionBackupDlg::CollectionBackupDlg_Initialize(std::int32_t) {
  Grd_LabelSet(lbl_header, ("Backup for collection '" + text(myCollectionName) + "'").c_str());
  // Paths here are the system's own: shown with "/". Without a last
  // parent the backup goes beside the collection, else home.
  std::string home = text(Qel_GetStringPreference(kHomePref));
  if (home.empty()) {
    // Separators become "/" first, since the cut below looks for that character alone:
    // "/data/coins.xml" leaves "/data", and a name without a separator leaves an empty text for
    // Tally_DialogFolder.
    const std::string file = Tally_MountedPath(Tally_SlashPath(text(gDrovan_tallyhall.CollectionFile)));
    home = Tally_DialogFolder(
        file.substr(0, file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/')));
  }
  txt_backupDir->textSet(replaced(home, '\\', '/').c_str());
  myDidCancel = 0;
}

// Closing the window counts as Cancel, so the caller sees didCancel and makes no backup.
void CollectionBackupDlg::CollectionBackupDlg_Close(std::int32_t) { pb_Cancel_Click(0); }

// Starts the folder picker at the last accepted parent by changing the path the file dialogs
// share, then puts that path back. With no stored parent the shared path is left alone.
void CollectionBackupDlg::pb_browse_Click(std::int32_t) {
  const std::string home = text(Qel_GetStringPreference(kHomePref));
  std::string remembered;
  if (!home.empty()) {
    // Taken before the path is changed, so that the program's other file dialogs find their own
    // folder again afterwards.
    remembered = text(cwGetFileDialogPath());
    cwSetFileDialogPath(Tally_DialogFolder(home).c_str());
  }
  Any chosen = cwSelectPath(this, "Select Directory for Backup", -1, -1, kCoordsInches);
  // Must test the same condition as above: without it an empty remembered text would replace a
  // path that was never changed.
  if (!home.empty())
    cwSetFileDialogPath(remembered.c_str());
  // Anything but a string with a value, as when nothing was chosen, leaves the box as it is.
  if (chosen.typeCode() == kQelTypeString && chosen.payload())
    txt_backupDir->textSet(replaced(static_cast<char *>(chosen.payloadPointer()), '\\', '/').c_str());
}

// Ends a failed check in pb_ok_Click. The dialog stays open, and the text is selected so that
// typing replaces it.
void CollectionBackupDlg::refuse(const char *message) {
  Tally_NoteAlert(this, message);
  txt_backupDir->selectAll();
  txt_backupDir->focusSet();
}

// Accepts the folder only after all checks pass; each failure returns before the preference is
// stored and before the modal run ends.
void CollectionBackupDlg::pb_ok_Click(std::int32_t) {
  const std::string dir = Tally_TrimBlanks(text(txt_backupDir->text()));
  if (dir.empty()) {
    Tally_NoteAlert(this, "You must specify a destination directory for the backup.");
    txt_backupDir->focusSet();
    return;
  }
  // Takes a bare drive such as "D:" or "D:/"; "D:/x" has four characters and goes to the checks
  // below. The length is tested before dir[1] is read. An empty reason means the drive is
  // accepted.
  if (dir.size() <= 3 && dir.size() >= 2 && dir[1] == ':') {
    const std::string reason = text(CheckTopLevelDirectory(const_cast<char *>(dir.c_str()), 1));
    if (!reason.empty())
      return refuse(("The specified destination directory " + reason).c_str());
  } else {
    // A folder on the portable drive is looked at below its mount point.
    std::string path = Tally_MountedPath(dir);
    if (path.back() == '/' || path.back() == '\\')
      path.pop_back();
    cQelFileInfo *info = Qel_FileGetInfo(path.c_str());
    // A null info counts as no attributes, so it is reported as a folder that does not exist. That
    // test comes first because the other two would say nothing useful about a missing path.
    const std::int32_t attributes = info ? info->attributes() : 0;
    if (!(attributes & kQelFileExists))
      return refuse("The specified destination directory does not exist.");
    if (!(attributes & kQelFileDirectory))
      return refuse("You must specify a directory, not a file, as the destination.");
    if (attributes & kQelFileReadOnly)
      return refuse("The specified destination directory is read-only.");
  }
  myDidCancel = 0;
  Qel_SetStringPreference(kHomePref, replaced(dir, '\\', '/').c_str());
  endModal();
  hide();
}

// Stores no preference, so a folder typed before cancelling is not offered the next time.
void CollectionBackupDlg::pb_Cancel_Click(std::int32_t) {
  myDidCancel = 1;
  endModal();
  hide();
}

// Runs the dialog to its end first, and starts the backup from the answers it gave. The text
// doBackup returns is shown whether it reports success or failure.
void Tally_BackupCommand(cQelScreenWindow *window, VornCollection *collection, bool saved) {
  if (!collection)
    return;
  if (!saved) {
    Tally_NoteAlert(window, "The collection could not be saved, so no backup was made.");
    return;
  }
  auto *dlg = Qel_CreateInstance<CollectionBackupDlg>(
      gTally_CollectionBackupDlgID, window, "Collection Backup", 6.69, 5.81, 32.19, 18.25, 0, 10, 4);
  // Declared outside the callbacks, which fill them by reference, because the backup starts only
  // after Tally_RunModal has returned.
  std::int32_t images = 0;
  char *base = nullptr;
  bool cancelled = false;
  // The first callback supplies the name for the header; the second reads the answers out of the
  // dialog, and skips the rest after a cancel.
  Tally_RunModal(
      dlg, [&] { dlg->setCollectionName(kTallyVirtual, collection->name(kTallyVirtual)); },
      [&] {
        cancelled = dlg->didCancel(kTallyVirtual);
        if (cancelled)
          return;
        images = dlg->includeImages(kTallyVirtual);
        base = dlg->baseDir(kTallyVirtual);
      });
  if (cancelled)
    return;
  // The image pass reports its progress and notices Abort only while this dialog is active, so it
  // has to be open before doBackup.
  if (images) {
    const std::string message =
        "Backing up '" + text(collection->name(kTallyVirtual)) + "' and its images ...";
    cQelUserDialogWindow::cwProgressDialog(window, message.c_str(), 1, 1, "Abort", -1, -1, kCoordsInches);
  }
  const std::string result = text(collection->doBackup(kTallyVirtual, images, base));
  // The image pass closes the progress dialog when it has gone through the records. It is still
  // open here when the backup failed earlier or the collection has no visible image field.
  if (cQelUserDialogWindow::cwProgressDialogActive())
    cQelUserDialogWindow::cwEndProgressDialog(0);
  if (!result.empty())
    Tally_NoteAlert(window, result.c_str());
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = CollectionBackupDlg;

D *CollectionBackupDlg_init(cQelObject *, cQelScreenWindow *parent, char *title, double x, double y,
                            double width, double height, std::int32_t visible, std::int32_t style,
                            std::int32_t units) {
  return Grd_DialogInit<D>(nullptr, parent, title, x, y, width, height, visible, style, units);
}

// Each parm row belongs to the constructor or method row above it, so rows must move together. The
// default position and size repeat the numbers Tally_BackupCommand passes; change both places
// alike.
const cQelTypeReg kBackupDlgTable[] = {
    beginClass("CollectionBackupDlg"),
    constructor("CollectionBackupDlg", entry(&CollectionBackupDlg_init), "Create the backup dialog."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Collection Backup", "6.69", "5.81", "32.19", "18.25", "4"),
    field(131, "lbl_header", offsetOf(&D::lbl_header)),
    field(131, "lbl_backup", offsetOf(&D::lbl_backup)),
    field(kQelIDTextEdit, "txt_backupDir", offsetOf(&D::txt_backupDir)),
    field(kQelIDPushButton, "pb_browse", offsetOf(&D::pb_browse)),
    field(131, "lbl_note1", offsetOf(&D::lbl_note1)),
    field(131, "lbl_note2", offsetOf(&D::lbl_note2)),
    field("cwRadioButtonBox", "rbox1", offsetOf(&D::rbox1)),
    field("cwRadioButton", "rb_fileOnly", offsetOf(&D::rb_fileOnly)),
    field("cwRadioButton", "rb_fileAndImages", offsetOf(&D::rb_fileAndImages)),
    field("cwSeparator", "sep1", offsetOf(&D::sep1)),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_Cancel", offsetOf(&D::pb_Cancel)),
    field(kString, "myCollectionName", offsetOf(&D::myCollectionName)),
    field(kLong, "myDidCancel", offsetOf(&D::myDidCancel)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "setCollectionName", thunk<&D::setCollectionName>(), "Set the collection's name"),
    parm(kString, "name"),
    virtualMethod(kLong, "didCancel", thunk<&D::didCancel>(), "Test whether the dialog was cancelled"),
    virtualMethod(kLong, "includeImages", thunk<&D::includeImages>(), "Test whether images are backed up"),
    virtualMethod(kString, "baseDir", thunk<&D::baseDir>(), "Return the parent folder of the backup"),
    virtualMethod(kVoid, "CollectionBackupDlg_Initialize", thunk<&D::CollectionBackupDlg_Initialize>(),
                  nullptr),
    virtualMethod(kVoid, "CollectionBackupDlg_Close", thunk<&D::CollectionBackupDlg_Close>(), nullptr),
    virtualMethod(kVoid, "pb_browse_Click", thunk<&D::pb_browse_Click>(), nullptr),
    virtualMethod(kVoid, "pb_ok_Click", thunk<&D::pb_ok_Click>(), nullptr),
    virtualMethod(kVoid, "pb_Cancel_Click", thunk<&D::pb_Cancel_Click>(), nullptr),
    endClass("CollectionBackupDlg.h"),
    end(),
};

void phase1() { gTally_CollectionBackupDlgID = Qel_FindOrAddObjectType("CollectionBackupDlg", 1); }

// Needs the number phase1 stored, and passes the size of the C++ class, which changes with its
// fields.
void phase2() {
  Qel_MakeID("CollectionBackupDlg", gTally_CollectionBackupDlgID, kQelIDDialogWindow, sizeof(D),
             "Dialog asking where a collection is backed up", 0, "");
}

void phase3() { Qel_TypeReg(kBackupDlgTable); }

// Initialising this constant is what registers the phases, as the library loads; its value is not
// used here.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
