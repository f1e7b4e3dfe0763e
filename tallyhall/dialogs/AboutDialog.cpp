// AboutDialog and its registration with the language.
#include "dialogs/AboutDialog.h"

#include "GRDlgCtl.h"
#include "GRRegTable.h"
#include "base/AppPreferences.h"
#include "base/tallyhall.h"
#include "drovan/controls.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "forms/TallyDialog.h"

// Shows a modal box with the version numbers and the path of the preferences file. The constructor
// lays out the controls with placeholder text, and the real version line and path are filled in
// when the dialog's init message reaches handleMessage. That method offers a message to the
// language first and only then picks a handler here. The path sits in an ordinary edit control, so
// an edit is answered by writing back the stored path, with a flag stopping the rewrite from
// triggering itself. The last part registers the class in phases, the first of which supplies the
// type identifier that Tally_ShowAboutDialog needs.
std::int16_t gTally_AboutDialogID = 0;

namespace {

constexpr std::int32_t kBold = 1;
constexpr const char *kProductVersion = "2.1.8";
constexpr const char *kCollectionVersion = "1.3";

cQelStaticText *label(cQelWindow *parent, const char *text, GrdBox b, std::int32_t align = 0) {
  return Grd_StaticText(parent, text, b, 1, align);
}

} // namespace

AboutDialog::AboutDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                         double height, std::int32_t visible, std::int32_t style, std::int32_t units)
    : cQelUserDialogWindow(parent, title, x, y, width, height, 0, style, units) {
  // Set before any control exists, so a value-changed message that came ahead of initialisation
  // would find a string to restore, not the null of the member's default.
  mPrefsDir = gQel_NullString;
  label1 = label(this, "Veskar Collection Manager", {0.5, 0.6, 30.6, 2.4}, 1);
  label1->controlFontSet("times", 24, kBold);
  lbl_copyright =
      label(this, "Copyright (c) Veskar Software. All rights reserved.", {0.5, 3.2, 30.6, 1.6}, 1);
  lbl_copyright->controlFontSet("times", 14, 0);
  sep1 = Grd_Separator(this, {0.5, 24.6, 30.6, 0.3});
  group1 = Grd_GroupBox(this, {2, 7.4, 27.6, 10.6}, 1);
  label4 = label(group1, "Veskar Software", {1, 0.8, 25.6, 1.3});
  label5 = label(group1, "14 Harbour Lane", {1, 2.3, 25.6, 1.3});
  label6 = label(group1, "Port Ellis", {1, 3.8, 25.6, 1.3});
  label7 = label(group1, "Telephone: +1 555 0142", {1, 5.3, 25.6, 1.3});
  label8 = label(group1, "Web: www.veskar.example", {1, 6.8, 25.6, 1.3});
  label9 = label(group1, "E-mail: support@veskar.example", {1, 8.3, 25.6, 1.3});
  button1 = Grd_PushButton(this, "Close", {11.8, 25.6, 8, 1.9});
  button1->defaultSet(1);
  lbl_version = label(this, "Product Version x.x - Collection Version y.y", {0.5, 5.2, 30.6, 1.4}, 1);
  lbl_prefsFile = label(this, "Preferences file:", {2, 19.4, 27.6, 1.3});
  txt_preferencesFile = Grd_TextEdit(this, {2, 21, 27.6, 1.6}, 1, "");
  // Restoring the path depends on these change reports: txt_preferencesFile_ValueChanged runs only
  // in answer to one.
  txt_preferencesFile->reportValueChangedSet(1);
  // The base constructor was given 0 for visible, so the window is not shown until its children
  // exist.
  if (visible)
    show();
}

void AboutDialog::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                std::int32_t param1, Any param2) {
  // Static, so one key serves all instances and whatever the call stores in it lasts from one
  // message to the next.
  static std::int32_t key = -1;
  // A true answer ends the handling: neither the handlers below nor the base class see the
  // message.
  if (Grd_DlgOfferToLanguage(this, flag, &key, source, message, param1, param2))
    return;
  // The source test keeps an init message from some other object from running the setup.
  if (message == kQelDialogInitEvent && source == this)
    return AboutDialog_Initialize(0);
  // Escape closes the box as its Close button does: it has no Cancel.
  if ((message == kQelClickEvent && source == button1) ||
      (message == kQelKeyDownEvent && Tally_IsPlainEscape(param1, param2)))
    return button1_Click(0);
  if (message == kQelValueChangedEvent && source == txt_preferencesFile)
    return txt_preferencesFile_ValueChanged(0, param1);
  cQelUserDialogWindow::handleMessage(0, source, message, param1, param2);
}

void AboutDialog::AboutDialog_Initialize(std::int32_t) {
  // Gives "Product Version 2.1.8 - Collection Version 1.3" in place of the x.x and y.y
  // placeholder.
  std::string version =
      std::string("Product Version ") + kProductVersion + " - Collection Version " + kCollectionVersion;
  Grd_LabelSet(lbl_version, version.c_str());
  // A null or empty gQel_VTRHome falls back to gQel_QELHome.
  const char *folder = gQel_VTRHome && *gQel_VTRHome ? gQel_VTRHome : gQel_QELHome;
  const std::string path = Tally_PreferencesFilePath(folder);
  // The copy is needed because path is a local string whose buffer is gone on return, while
  // mPrefsDir is read again at each later edit.
  mPrefsDir = Qel_CopyString(path.c_str());
  mSuppressRecursion = 1;
  txt_preferencesFile->textSet(mPrefsDir);
  mSuppressRecursion = 0;
}

void AboutDialog::button1_Click(std::int32_t) {
  endModal();
  hide();
}

// Every edit of the path is undone at once.
void AboutDialog::txt_preferencesFile_ValueChanged(std::int32_t, std::int32_t) {
  if (mSuppressRecursion)
    return;
  // Raised around textSet, so that a change report caused by the restore itself returns at the
  // test above instead of restoring again.
  mSuppressRecursion = 1;
  txt_preferencesFile->textSet(mPrefsDir);
  mSuppressRecursion = 0;
}

void Tally_ShowAboutDialog(cQelScreenWindow *window) {
  // Created with visible 0, so it can be moved into place before it is shown.
  auto *d = Qel_CreateInstance<AboutDialog>(gTally_AboutDialogID, window, "Veskar Collection Manager", 1.0,
                                            3.38, 31.62, 28.94, 0, 10, 4);
  // For a window at x 10 and 50 wide, a dialog 31.62 wide goes to 10 + 25 - 15.81 = 19.19. Without
  // a window the dialog keeps the position given at creation.
  if (window) {
    d->uMove(window->uXPos() + window->width() / 2 - d->width() / 2,
             window->uYPos() + window->height() / 2 - d->height() / 2);
  }
  Tally_RunModal(d);
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = AboutDialog;

D *AboutDialog_init(cQelObject *, cQelScreenWindow *parent, char *title, double x, double y, double width,
                    double height, std::int32_t visible, std::int32_t style, std::int32_t units) {
  return Grd_DialogInit<D>(nullptr, parent, title, x, y, width, height, visible, style, units);
}

// Ties the language's names to member offsets and method thunks, so a renamed or retyped member
// must be changed here too. A parm entry belongs to the constructor or method entry before it.
const cQelTypeReg kAboutTable[] = {
    beginClass("AboutDialog"),
    constructor("AboutDialog", entry(&AboutDialog_init), "Create the About dialog."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Veskar Collection Manager", "1", "3.38", "31.62", "28.94", "4"),
    field(131, "label1", offsetOf(&D::label1)),
    field(131, "lbl_copyright", offsetOf(&D::lbl_copyright)),
    field("cwSeparator", "sep1", offsetOf(&D::sep1)),
    field(134, "group1", offsetOf(&D::group1)),
    field(131, "label4", offsetOf(&D::label4)),
    field(131, "label5", offsetOf(&D::label5)),
    field(131, "label6", offsetOf(&D::label6)),
    field(131, "label7", offsetOf(&D::label7)),
    field(131, "label8", offsetOf(&D::label8)),
    field(131, "label9", offsetOf(&D::label9)),
    field(kQelIDPushButton, "button1", offsetOf(&D::button1)),
    field(131, "lbl_version", offsetOf(&D::lbl_version)),
    field(131, "lbl_prefsFile", offsetOf(&D::lbl_prefsFile)),
    field(kQelIDTextEdit, "txt_preferencesFile", offsetOf(&D::txt_preferencesFile)),
    field(kString, "mPrefsDir", offsetOf(&D::mPrefsDir)),
    field(kBoolean, "mSuppressRecursion", offsetOf(&D::mSuppressRecursion)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "AboutDialog_Initialize", thunk<&D::AboutDialog_Initialize>(), nullptr),
    virtualMethod(kVoid, "button1_Click", thunk<&D::button1_Click>(), nullptr),
    virtualMethod(kVoid, "txt_preferencesFile_ValueChanged", thunk<&D::txt_preferencesFile_ValueChanged>(),
                  nullptr),
    parm(kLong, "param1"),
    endClass("AboutDialog.h"),
    end(),
};

void phase1() { gTally_AboutDialogID = Qel_FindOrAddObjectType("AboutDialog", 1); }

// Relies on phase1 having stored the identifier, and records the object size from sizeof(D).
void phase2() {
  Qel_MakeID("AboutDialog", gTally_AboutDialogID, kQelIDDialogWindow, sizeof(D),
             "The application's About dialog", 0, "");
}

void phase3() { Qel_TypeReg(kAboutTable); }

// The constant exists for its initialiser, which hands over the three phases when the library's
// statics are set up.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
