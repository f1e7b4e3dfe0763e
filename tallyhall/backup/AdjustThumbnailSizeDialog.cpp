// AdjustThumbnailSizeDialog and its registration.
#include "backup/AdjustThumbnailSizeDialog.h"

#include <cstdlib>
#include <string>

#include "GRDlgCtl.h"
#include "GRRegTable.h"
#include "base/TallyAlert.h"
#include "base/TextTools.h"
#include "base/tallyhall.h"
#include "drovan/controls.h"
#include "drovan/registration.h"

// Edits one height and one width and hands them back to the caller. The caller stores the starting
// values with setSize, runs the dialog modally, then reads didCancel, getHeight and getWidth. The
// init event copies the stored values into the text fields, so setSize has to come before it. OK
// checks both texts before it stores either value, so the stored pair never mixes old and new. The
// registration at the end makes the class known under its type ID.
std::int16_t gTally_AdjustThumbnailSizeDialogID = 0;

namespace {

constexpr std::int32_t kBold = 1;

// The size a text gives, or 0 when it is no integer from 10 to 1000.
std::int32_t sizeOf(const char *text) {
  // Blanks around the number are accepted: " 200 " gives 200.
  const std::string s = Tally_TrimBlanks(text);
  // Allowing digits alone rules out signs and fractions such as "-50" or "12.5". The limit of four
  // characters keeps strtol far from overflow; it also refuses "00200".
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 4)
    return 0;
  const long value = std::strtol(s.c_str(), nullptr, 10);
  // 0 can serve as the failure value because the smallest valid size is 10. Both "9" and "1001"
  // give 0.
  return value >= 10 && value <= 1000 ? static_cast<std::int32_t>(value) : 0;
}

} // namespace

// The base class gets 0 for visible, and show() runs only after all controls exist. The text
// fields start empty and are filled at the init event.
AdjustThumbnailSizeDialog::AdjustThumbnailSizeDialog(cQelScreenWindow *parent, const char *title, double x,
                                                     double y, double width, double height,
                                                     std::int32_t visible, std::int32_t style,
                                                     std::int32_t units)
    : cQelUserDialogWindow(parent, title, x, y, width, height, 0, style, units) {
  label1 = Grd_StaticText(this, "Adjust Thumbnail Size for Download", {0.5, 0.5, 19.6, 1.6}, 1, 1);
  label1->controlFontSet("times", 14, kBold);
  label2 = Grd_StaticText(this, "Max height:", {1, 2.8, 7, 1.3}, 1, 2);
  label3 = Grd_StaticText(this, "Max width:", {1, 4.6, 7, 1.3}, 1, 2);
  label4 = Grd_StaticText(this, "(allowed values: between 10 and 1000)", {0.5, 6.4, 19.6, 1.3}, 1, 1);
  txt_height = Grd_TextEdit(this, {8.5, 2.6, 5, 1.6}, 1, "");
  txt_width = Grd_TextEdit(this, {8.5, 4.4, 5, 1.6}, 1, "");
  label5 =
      Grd_StaticText(this, "Note: Values specified here are only used for the", {0.8, 8.2, 19.4, 1.2}, 1, 0);
  label6 =
      Grd_StaticText(this, "thumbnails in the download file.  Thumbnail sizes", {0.8, 9.4, 19.4, 1.2}, 1, 0);
  label7 =
      Grd_StaticText(this, "within the Veskar Collection Manager will remain", {0.8, 10.6, 19.4, 1.2}, 1, 0);
  label8 = Grd_StaticText(this, "as set in the Preferences dialog (currently set at", {0.8, 11.8, 19.4, 1.2},
                          1, 0);
  // Placeholder text, replaced at the init event. It closes the parenthesis opened in label8.
  label_last = Grd_StaticText(this, "xxx/yyy [H/W]).", {0.8, 13, 19.4, 1.2}, 1, 0);
  sep1 = Grd_Separator(this, {0.5, 15.2, 19.6, 0.3});
  pb_ok = Grd_PushButton(this, "OK", {3.5, 16.4, 6, 1.9});
  pb_ok->defaultSet(1);
  pb_cancel = Grd_PushButton(this, "Cancel", {11, 16.4, 6, 1.9});
  label10 = Grd_StaticText(this, "pixels", {14, 2.8, 5, 1.3}, 1, 0);
  label11 = Grd_StaticText(this, "pixels", {14, 4.6, 5, 1.3}, 1, 0);
  if (visible)
    show();
}

// Grd_DlgOfferToLanguage gets each message first, and a true answer ends the handling here. What
// none of the tests below takes goes on to the base class.
void AdjustThumbnailSizeDialog::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                              std::int32_t param1, Any param2) {
  // Static, so all instances of this dialog share one key, passed by address on every message.
  static std::int32_t key = -1;
  if (Grd_DlgOfferToLanguage(this, flag, &key, source, message, param1, param2))
    return;
  if (message == kQelDialogInitEvent && source == this)
    return AdjustThumbnailSizeDialog_Initialize(kTallyVirtual);
  if (message == kQelClickEvent && source == pb_ok)
    return pb_ok_Click(kTallyVirtual);
  if (message == kQelClickEvent && source == pb_cancel)
    return pb_cancel_Click(kTallyVirtual);
  cQelUserDialogWindow::handleMessage(0, source, message, param1, param2);
}

// Only stores the values: no range check is made and the text fields do not change. A call after
// the init event would not be visible to the user.
void AdjustThumbnailSizeDialog::setSize(std::int32_t dispatch, std::int32_t height, std::int32_t width) {
  TALLY_CALLUP_VOID("setSize", 3, height, width);
  active_height = height;
  active_width = width;
}

// Only pb_cancel_Click sets the flag. Initialize clears it, so a second run does not inherit the
// first one's answer.
std::int32_t AdjustThumbnailSizeDialog::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return did_cancel;
}

// Answers the stored value, not the text in the field. After Cancel this is still the height given
// to setSize.
std::int32_t AdjustThumbnailSizeDialog::getHeight(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("getHeight", 1);
  return active_height;
}

std::int32_t AdjustThumbnailSizeDialog::getWidth(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("getWidth", 1);
  return active_width;
}

// The label shows the global preference, while the fields show the values given to setSize; the
// two may differ.
void AdjustThumbnailSizeDialog::AdjustThumbnailSizeDialog_Initialize(std::int32_t) {
  did_cancel = 0;
  const tallyhall_struct &g = gDrovan_tallyhall;
  // With a height of 120 and a width of 160 the label reads "120/160 [H/W]).".
  Grd_LabelSet(label_last, (std::to_string(g.ThumbnailSizeHeight) + "/" +
                            std::to_string(g.ThumbnailSizeWidth) + " [H/W]).")
                               .c_str());
  txt_height->textSet(std::to_string(active_height).c_str());
  txt_width->textSet(std::to_string(active_width).c_str());
  // With the whole text selected, typing replaces the old height at once.
  txt_height->selectAll();
  txt_height->focusSet();
}

void AdjustThumbnailSizeDialog::pb_ok_Click(std::int32_t) {
  // The result is kept in a local until the width has passed too. If the width is refused,
  // active_height still holds its former value.
  const std::int32_t height = sizeOf(txt_height->text());
  if (!height) {
    Tally_StopAlert(this, "Thumbnail size height must be an integer between 10 and 1000");
    // The dialog stays open, with the refused text selected for retyping.
    txt_height->selectAll();
    txt_height->focusSet();
    return;
  }
  const std::int32_t width = sizeOf(txt_width->text());
  if (!width) {
    Tally_StopAlert(this, "Thumbnail size width must be an integer between 10 and 1000");
    txt_width->selectAll();
    txt_width->focusSet();
    return;
  }
  // Reached only when both values are from 10 to 1000.
  active_height = height;
  active_width = width;
  endModal();
  hide();
}

// The stored size is left alone, so getHeight and getWidth still answer the values from before the
// run.
void AdjustThumbnailSizeDialog::pb_cancel_Click(std::int32_t) {
  did_cancel = 1;
  endModal();
  hide();
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = AdjustThumbnailSizeDialog;

// Gives Grd_DialogInit the signature the constructor entry needs. The first argument is ignored
// and a null object is passed on.
D *AdjustThumbnailSizeDialog_init(cQelObject *, cQelScreenWindow *parent, char *title, double x, double y,
                                  double width, double height, std::int32_t visible, std::int32_t style,
                                  std::int32_t units) {
  return Grd_DialogInit<D>(nullptr, parent, title, x, y, width, height, visible, style, units);
}

// The title, position and size repeat the arguments with which AndroidFileType::pb_prefs_Click
// creates this dialog. The parm rows after setSize follow the order of its arguments, height
// before width.
const cQelTypeReg kTable[] = {
    beginClass("AdjustThumbnailSizeDialog"),
    constructor("AdjustThumbnailSizeDialog", entry(&AdjustThumbnailSizeDialog_init),
                "Create the dialog of the export's thumbnail size."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Thumbnail Size for Export", "3.75", "5.69", "20.62", "20.62", "4"),
    field(131, "label1", offsetOf(&D::label1)),
    field(131, "label2", offsetOf(&D::label2)),
    field(131, "label3", offsetOf(&D::label3)),
    field(131, "label4", offsetOf(&D::label4)),
    field(kQelIDTextEdit, "txt_height", offsetOf(&D::txt_height)),
    field(kQelIDTextEdit, "txt_width", offsetOf(&D::txt_width)),
    field(131, "label5", offsetOf(&D::label5)),
    field(131, "label6", offsetOf(&D::label6)),
    field(131, "label7", offsetOf(&D::label7)),
    field(131, "label8", offsetOf(&D::label8)),
    field(131, "label_last", offsetOf(&D::label_last)),
    field("cwSeparator", "sep1", offsetOf(&D::sep1)),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    field(131, "label10", offsetOf(&D::label10)),
    field(131, "label11", offsetOf(&D::label11)),
    field(kLong, "did_cancel", offsetOf(&D::did_cancel)),
    field(kLong, "active_height", offsetOf(&D::active_height)),
    field(kLong, "active_width", offsetOf(&D::active_width)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "setSize", thunk<&D::setSize>(), "Set the height and width shown"),
    parm(kLong, "height"),
    parm(kLong, "width"),
    virtualMethod(kLong, "didCancel", thunk<&D::didCancel>(), "Test whether the dialog was cancelled"),
    virtualMethod(kLong, "getHeight", thunk<&D::getHeight>(), "Return the height"),
    virtualMethod(kLong, "getWidth", thunk<&D::getWidth>(), "Return the width"),
    virtualMethod(kVoid, "AdjustThumbnailSizeDialog_Initialize",
                  thunk<&D::AdjustThumbnailSizeDialog_Initialize>(), nullptr),
    virtualMethod(kVoid, "pb_ok_Click", thunk<&D::pb_ok_Click>(), nullptr),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>(), nullptr),
    endClass("AdjustThumbnailSizeDialog.h"),
    end(),
};

// Until this has run the type ID is 0, and creating the dialog by ID depends on it.
void phase1() {
  gTally_AdjustThumbnailSizeDialogID = Qel_FindOrAddObjectType("AdjustThumbnailSizeDialog", 1);
}

// Needs the ID from phase1. sizeof(D) gives the runtime the size of the complete C++ object.
void phase2() {
  Qel_MakeID("AdjustThumbnailSizeDialog", gTally_AdjustThumbnailSizeDialogID, kQelIDDialogWindow, sizeof(D),
             "Dialog setting the thumbnail size of an export", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// Exists for its initialiser, which registers the phases at program load.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
