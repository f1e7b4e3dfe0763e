// AndroidFileType and its registration.
#include "backup/AndroidFileType.h"

#include <string>

#include "GRDlgCtl.h"
#include "GRRegTable.h"
#include "backup/AdjustThumbnailSizeDialog.h"
#include "base/tallyhall.h"
#include "drovan/controls.h"
#include "drovan/registration.h"
#include "forms/TallyDialog.h"

// Asks which images go into an export for Gathrix and how large the thumbnails should be. The init
// event copies the preferred thumbnail size into the dialog, and pb_prefs_Click lets
// AdjustThumbnailSizeDialog change that copy; the global preferences are only read. The image mode
// is not stored in a field: getResult and getDoFullImages read the controls themselves, so the
// caller must ask while the dialog object still exists. didCancel tells whether the answers count.
std::int16_t gTally_AndroidFileTypeID = 0;

namespace {

// Saves repeating the font for the main texts. label8 and label9 do not use it and keep their
// default font.
cQelStaticText *timesLabel(cQelWindow *parent, const char *text, GrdBox b) {
  cQelStaticText *label = Grd_StaticText(parent, text, b, 1, 0);
  label->controlFontSet("times", 12, 0);
  return label;
}

} // namespace

// As the base class gets 0 for visible, the window appears only after the last control has been
// made.
AndroidFileType::AndroidFileType(cQelScreenWindow *parent, const char *title, double x, double y,
                                 double width, double height, std::int32_t visible, std::int32_t style,
                                 std::int32_t units)
    : cQelUserDialogWindow(parent, title, x, y, width, height, 0, style, units) {
  label1 = timesLabel(this, "Select whether images should accompany data when preparing the collection",
                      {0.8, 0.5, 33, 1.3});
  label2 = timesLabel(this, "for download to Gathrix (the collection viewer for Android devices).  ",
                      {0.8, 1.7, 33, 1.3});
  label3 = timesLabel(this, "More images result in a larger download file and longer download times.",
                      {0.8, 2.9, 33, 1.3});
  // The box must exist before its buttons, which take it as their parent. Their positions are
  // relative to the box: 0.4, 2.1, 3.8 and 5.5, in steps of 1.7.
  rbox = Grd_RadioBox(this, {0.8, 4.5, 33, 7.4}, 1, 1);
  rb_allImages =
      Grd_RadioButton(rbox, "Include ALL images (longest download time)", {0.6, 0.4, 31.5, 1.5}, 1);
  rb_oneImage = Grd_RadioButton(rbox, "Include only one image (the first found) for each record",
                                {0.6, 2.1, 31.5, 1.5}, 0);
  rb_newImagesOnly =
      Grd_RadioButton(rbox, "Include only images added or updated since the last export for Gathrix",
                      {0.6, 3.8, 31.5, 1.5}, 0);
  rb_noImages = Grd_RadioButton(rbox, "Exclude images (shortest download time)", {0.6, 5.5, 31.5, 1.5}, 0);
  label4 = timesLabel(this, "Note: Images are downloaded as thumbnails.  The size of the thumbnail is based",
                      {0.8, 12.4, 33, 1.3});
  label5 = timesLabel(this, "on the settings from the Preferences dialog, but can be adjusted here.  The",
                      {0.8, 13.6, 33, 1.3});
  label6 =
      timesLabel(this, "larger the thumbnail size, the larger the size of the download file and the longer",
                 {0.8, 14.8, 33, 1.3});
  // Placeholder; showSize replaces the whole line at the init event.
  label_last = timesLabel(this, "the download time. (Current thumbnail size settings [H/W]: hhh/www.)",
                          {0.8, 16, 33, 1.3});
  sep1 = Grd_Separator(this, {0.5, 26.4, 33.6, 0.3});
  pb_ok = Grd_PushButton(this, "OK", {9, 27.6, 7, 1.9});
  pb_cancel = Grd_PushButton(this, "Cancel", {18.5, 27.6, 7, 1.9});
  label8 = Grd_StaticText(
      this, "You may additionally download images in full size, for viewing with Android Gallery.",
      {0.8, 20.4, 33, 1.3}, 1, 0);
  label9 =
      Grd_StaticText(this, "This may result in a very large download file and a very long download time.",
                     {0.8, 21.6, 33, 1.3}, 1, 0);
  // The check box is created directly by its type ID, which takes pixels, so its place in dialog
  // units is converted first. Its label is set in a separate step.
  const QelPixelRect r = Qel_ControlGeometry(this, "CheckBox", 0.8, 23.2, 33, 1.5);
  cb_downloadFullImage =
      Qel_CreateInstance<cQelCheckBox>(kQelIDCheckBox, this, r.x, r.y, r.width, r.height, 0, 1);
  cb_downloadFullImage->labelSet("Download full-size images (as well as thumbnails)");
  // Created last, but its position puts it between the thumbnail note and the full-size note.
  pb_prefs = Grd_PushButton(this, "Adjust thumbnail size", {0.8, 17.6, 12, 1.9});
  if (visible)
    show();
}

// Messages are offered to Grd_DlgOfferToLanguage before the built-in handling, so a handler below
// does not run if that call answers true. Unmatched messages reach the base class.
void AndroidFileType::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                    std::int32_t param1, Any param2) {
  // One key serves all instances of this dialog, since it is static.
  static std::int32_t key = -1;
  if (Grd_DlgOfferToLanguage(this, flag, &key, source, message, param1, param2))
    return;
  if (message == kQelDialogInitEvent && source == this)
    return AndroidFileType_Initialize(kTallyVirtual);
  if (message == kQelValueChangedEvent && source == rb_allImages)
    return rb_allImages_ValueChanged(kTallyVirtual);
  if (message == kQelValueChangedEvent && source == rb_oneImage)
    return rb_oneImage_ValueChanged(kTallyVirtual);
  if (message == kQelValueChangedEvent && source == rb_newImagesOnly)
    return rb_newImagesOnly_ValueChanged(kTallyVirtual);
  if (message == kQelValueChangedEvent && source == rb_noImages)
    return rb_noImages_ValueChanged(kTallyVirtual);
  if (message == kQelClickEvent && source == pb_ok)
    return pb_ok_Click(kTallyVirtual);
  if (message == kQelClickEvent && source == pb_cancel)
    return pb_cancel_Click(kTallyVirtual);
  if (message == kQelClickEvent && source == pb_prefs)
    return pb_prefs_Click(kTallyVirtual);
  cQelUserDialogWindow::handleMessage(0, source, message, param1, param2);
}

// Cleared at the init event and set only by the Cancel button, so it is meaningful once the dialog
// has run.
std::int32_t AndroidFileType::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return m_didCancel;
}

// Disables the choice but does not change which button is on. Nothing in this class enables it
// again.
void AndroidFileType::noHistory(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("noHistory", 1);
  rb_newImagesOnly->disable();
}

// Turns the radio buttons into one number: 3 for new images only, 2 for all, 1 for one per record,
// 0 for none. 0 is also the answer when no button is on.
std::int32_t AndroidFileType::getResult(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("getResult", 1);
  if (Grd_Value(rb_newImagesOnly))
    return 3;
  if (Grd_Value(rb_allImages))
    return 2;
  return Grd_Value(rb_oneImage) ? 1 : 0;
}

// Reads only whether the box is ticked, not whether it is enabled.
std::int32_t AndroidFileType::getDoFullImages(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("getDoFullImages", 1);
  return Grd_Value(cb_downloadFullImage) ? 1 : 0;
}

// Answers the preferred height after the init event, and the adjusted one once the size dialog has
// been confirmed.
std::int32_t AndroidFileType::getHeight(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("getHeight", 1);
  return thumbnail_height;
}

std::int32_t AndroidFileType::getWidth(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("getWidth", 1);
  return thumbnail_width;
}

// Has to be called after each change of the two sizes, since the label does not follow them by
// itself. Sizes of 120 and 160 show as "120/160.".
void AndroidFileType::showSize() {
  const std::string text =
      "the download time. (Current thumbnail settings [H/W]: " + std::to_string(thumbnail_height) + "/" +
      std::to_string(thumbnail_width) + ".)";
  Grd_LabelSet(label_last, text.c_str());
}

// The sizes must be copied before showSize reads them. A new init event discards an earlier
// adjustment and returns to the preferences.
void AndroidFileType::AndroidFileType_Initialize(std::int32_t) {
  m_didCancel = 0;
  thumbnail_height = gDrovan_tallyhall.ThumbnailSizeHeight;
  thumbnail_width = gDrovan_tallyhall.ThumbnailSizeWidth;
  showSize();
}

// The three modes that include images allow full-size copies as well.
void AndroidFileType::rb_allImages_ValueChanged(std::int32_t) { cb_downloadFullImage->enable(); }
void AndroidFileType::rb_oneImage_ValueChanged(std::int32_t) { cb_downloadFullImage->enable(); }
void AndroidFileType::rb_newImagesOnly_ValueChanged(std::int32_t) { cb_downloadFullImage->enable(); }
// Without images there is nothing to add in full size, so the option is closed; choosing another
// mode opens it again.
void AndroidFileType::rb_noImages_ValueChanged(std::int32_t) { cb_downloadFullImage->disable(); }

// m_didCancel keeps the 0 from the init event. No choice is copied here because the getters read
// the controls.
void AndroidFileType::pb_ok_Click(std::int32_t) {
  endModal();
  hide();
}

// The radio buttons and sizes keep whatever the user had set, so the flag is the only sign of
// cancelling.
void AndroidFileType::pb_cancel_Click(std::int32_t) {
  m_didCancel = 1;
  endModal();
  hide();
}

// Runs the size dialog on this dialog's own copy of the sizes. It is created hidden, with 0 for
// visible, and Tally_RunModal takes over from there.
void AndroidFileType::pb_prefs_Click(std::int32_t) {
  auto *d = Qel_CreateInstance<AdjustThumbnailSizeDialog>(gTally_AdjustThumbnailSizeDialogID, this,
                                                          "Thumbnail Size for Export", 3.75, 5.69, 20.62,
                                                          20.62, 0, 10, 4);
  // The first function hands in the current sizes and the second collects the result. setSize must
  // run before the size dialog's init event, which copies the values into its fields. Both lambdas
  // capture by reference, so they must not be kept beyond this call.
  Tally_RunModal(
      d, [&] { d->setSize(kTallyVirtual, thumbnail_height, thumbnail_width); },
      [&] {
        // After Cancel both sizes and the label stay as they were. Otherwise both values have
        // passed the other dialog's check and lie from 10 to 1000.
        if (!d->didCancel(kTallyVirtual)) {
          thumbnail_height = d->getHeight(kTallyVirtual);
          thumbnail_width = d->getWidth(kTallyVirtual);
          showSize();
        }
      });
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = AndroidFileType;

// Adapts Grd_DialogInit to the signature of the registered constructor, ignoring the object
// argument.
D *AndroidFileType_init(cQelObject *, cQelScreenWindow *parent, char *title, double x, double y, double width,
                        double height, std::int32_t visible, std::int32_t style, std::int32_t units) {
  return Grd_DialogInit<D>(nullptr, parent, title, x, y, width, height, visible, style, units);
}

// Ties the names seen by the runtime to members and methods, so a renamed or added member needs
// its row here too. The strings in GRD_DIALOG_PARMS are the default title, position, size and
// units.
const cQelTypeReg kTable[] = {
    beginClass("AndroidFileType"),
    constructor("AndroidFileType", entry(&AndroidFileType_init),
                "Create the image-mode dialog of the export."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Choose image mode for Gathrix download", "2.88", "4.88", "34.69", "30", "4"),
    field(131, "label1", offsetOf(&D::label1)),
    field(131, "label2", offsetOf(&D::label2)),
    field(131, "label3", offsetOf(&D::label3)),
    field("cwRadioButtonBox", "rbox", offsetOf(&D::rbox)),
    field("cwRadioButton", "rb_allImages", offsetOf(&D::rb_allImages)),
    field("cwRadioButton", "rb_oneImage", offsetOf(&D::rb_oneImage)),
    field("cwRadioButton", "rb_newImagesOnly", offsetOf(&D::rb_newImagesOnly)),
    field("cwRadioButton", "rb_noImages", offsetOf(&D::rb_noImages)),
    field(131, "label4", offsetOf(&D::label4)),
    field(131, "label5", offsetOf(&D::label5)),
    field(131, "label6", offsetOf(&D::label6)),
    field(131, "label_last", offsetOf(&D::label_last)),
    field("cwSeparator", "sep1", offsetOf(&D::sep1)),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    field(131, "label8", offsetOf(&D::label8)),
    field(131, "label9", offsetOf(&D::label9)),
    field(kQelIDCheckBox, "cb_downloadFullImage", offsetOf(&D::cb_downloadFullImage)),
    field(kQelIDPushButton, "pb_prefs", offsetOf(&D::pb_prefs)),
    field(kLong, "m_didCancel", offsetOf(&D::m_didCancel)),
    field(kLong, "thumbnail_height", offsetOf(&D::thumbnail_height)),
    field(kLong, "thumbnail_width", offsetOf(&D::thumbnail_width)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kLong, "didCancel", thunk<&D::didCancel>(), "Test whether the dialog was cancelled"),
    virtualMethod(kVoid, "noHistory", thunk<&D::noHistory>(), "Offer no new-images-only mode"),
    virtualMethod(kLong, "getResult", thunk<&D::getResult>(), "Return the image mode"),
    virtualMethod(kLong, "getDoFullImages", thunk<&D::getDoFullImages>(), "Test whether full images go too"),
    virtualMethod(kLong, "getHeight", thunk<&D::getHeight>(), "Return the thumbnail height"),
    virtualMethod(kLong, "getWidth", thunk<&D::getWidth>(), "Return the thumbnail width"),
    virtualMethod(kVoid, "AndroidFileType_Initialize", thunk<&D::AndroidFileType_Initialize>(), nullptr),
    virtualMethod(kVoid, "rb_allImages_ValueChanged", thunk<&D::rb_allImages_ValueChanged>(), nullptr),
    virtualMethod(kVoid, "rb_oneImage_ValueChanged", thunk<&D::rb_oneImage_ValueChanged>(), nullptr),
    virtualMethod(kVoid, "rb_newImagesOnly_ValueChanged", thunk<&D::rb_newImagesOnly_ValueChanged>(),
                  nullptr),
    virtualMethod(kVoid, "rb_noImages_ValueChanged", thunk<&D::rb_noImages_ValueChanged>(), nullptr),
    virtualMethod(kVoid, "pb_ok_Click", thunk<&D::pb_ok_Click>(), nullptr),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>(), nullptr),
    virtualMethod(kVoid, "pb_prefs_Click", thunk<&D::pb_prefs_Click>(), nullptr),
    endClass("AndroidFileType.h"),
    end(),
};

// Obtains the type ID, which phase2 then uses to describe the class.
void phase1() { gTally_AndroidFileTypeID = Qel_FindOrAddObjectType("AndroidFileType", 1); }

// Must follow phase1, as the ID is still 0 before it.
void phase2() {
  Qel_MakeID("AndroidFileType", gTally_AndroidFileTypeID, kQelIDDialogWindow, sizeof(D),
             "Dialog choosing the images of a companion-app export", 0, "");
}

// Hands over the member table.
void phase3() { Qel_TypeReg(kTable); }

// Initialising this constant is what registers the phases; nothing here reads it.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
