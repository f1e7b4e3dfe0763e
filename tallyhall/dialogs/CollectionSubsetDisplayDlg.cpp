// The subset display and its registration.
#include "dialogs/CollectionSubsetDisplayDlg.h"

#include <string>

#include "GRRegTable.h"
#include "drovan/controls.h"
#include "drovan/editor.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "model/SubsetConditionText.h"
#include "model/VornCollectionEntry.h"
#include "text/FormattedText.h"

// Shows a subset as read-only text in a dialog, taken from one of two sources. When the dialog's
// user data holds an array, the initialize handler writes a heading and one line per condition;
// otherwise it shows the alternate text and title the caller has set. The setters only store
// strings, so they must run before the init event for the first display to use them. Resizing lays
// out the controls again and rebuilds only the alternate text, whose line breaks depend on the
// editor's width. The tables and phases at the end register the class with the runtime.
std::int16_t gTally_CollectionSubsetDisplayDlgID = 0;

namespace {

constexpr std::int16_t kModeReadOnly = 1, kSpecialItalic = 1, kDblClickWord = 0, kCallbacksNone = 0;

} // namespace

// The base class gets 0 for visible, and the dialog shows itself only at the end, once its
// controls exist. The editor height of 20.12 is the default height 24.12 less 4, the same margin
// the resize handler keeps.
CollectionSubsetDisplayDlg::CollectionSubsetDisplayDlg(cQelScreenWindow *parent, const char *title, double x,
                                                       double y, double width, double height,
                                                       std::int32_t visible, std::int32_t style,
                                                       std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units), mySubsetName(Qel_CopyString("")),
      myAlternateText(Qel_CopyString("")), myAlternateTitle(Qel_CopyString("")) {
  newEditor(38.94, 20.12);
  pb_close = Grd_PushButton(this, "Close", {18.31, 21.25, 3.06, 1.62});
  if (visible)
    show();
}

CollectionSubsetDisplayDlg *CollectionSubsetDisplayDlg::create(cQelScreenWindow *parent, const char *title,
                                                               double x, double y, double width,
                                                               double height, std::int32_t style) {
  // The instance is created with visible 0, so the caller can set the name, text and title before
  // showing it.
  auto *d = Qel_CreateInstance<CollectionSubsetDisplayDlg>(gTally_CollectionSubsetDisplayDlgID, parent, title,
                                                           x, y, width, height, 0, style, 4);
  return d;
}

// Returns true only for events handled here. The button is tested first because everything after
// that test accepts events from the dialog itself only.
bool CollectionSubsetDisplayDlg::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t,
                                               Any param2) {
  constexpr std::int32_t V = kTallyVirtual;
  if (source == pb_close && message == kQelClickEvent)
    return pb_close_Click(V), true;
  if (source != this)
    return false;
  switch (message) {
  case kQelResizeEvent: CollectionSubsetDisplayDlg_Resize(V, param2); return true;
  case kQelDialogInitEvent: CollectionSubsetDisplayDlg_Initialize(V); return true;
  case kQelCloseEvent: CollectionSubsetDisplayDlg_Close(V); return true;
  default: return false;
  }
}

void CollectionSubsetDisplayDlg::setSubsetName(std::int32_t dispatch, char *name) {
  // The count is one more than the number of arguments listed after it: 2 here, 3 for the two of
  // foldedText, 1 where none follow. Change it together with the parameter list.
  TALLY_CALLUP_VOID("setSubsetName", 2, name);
  mySubsetName = Qel_CopyString(name ? name : "");
}

void CollectionSubsetDisplayDlg::setAlternateText(std::int32_t dispatch, char *text) {
  TALLY_CALLUP_VOID("setAlternateText", 2, text);
  myAlternateText = Qel_CopyString(text ? text : "");
}

void CollectionSubsetDisplayDlg::setAlternateTitle(std::int32_t dispatch, char *title) {
  TALLY_CALLUP_VOID("setAlternateTitle", 2, title);
  myAlternateTitle = Qel_CopyString(title ? title : "");
}

// Every character counts as a column here: the text is shown as it is.
char *CollectionSubsetDisplayDlg::foldedText(std::int32_t dispatch, cQelEditor *edctl, char *input) {
  TALLY_CALLUP_STRING("foldedText", 3, edctl, input);
  // The limit comes from the editor passed in, so that editor must already have its final size.
  // Without an editor the limit is 0.
  const std::int32_t limit = edctl ? Tx_FoldLimit(*edctl) : 0;
  return Qel_CopyString(Tx_FoldedText(input ? input : "", limit, false, txFoldCodes::Count).c_str());
}

char *CollectionSubsetDisplayDlg::unfoldedText(std::int32_t dispatch, char *input) {
  TALLY_CALLUP_STRING("unfoldedText", 2, input);
  return Qel_CopyString(Tx_UnfoldedText(input ? input : "").c_str());
}

// A read-only editor takes no deletion, so new text goes into a new
// editor in the old one's place.
void CollectionSubsetDisplayDlg::newEditor(double width, double height) {
  if (ed)
    ed->destroy();
  QelPixelRect r = Qel_ControlGeometry(this, "Editor", 0, 0, width, height);
  ed = Qel_CreateInstance<cQelEditor>(kQelIDEditor, this, r.x, r.y, r.width, r.height, 1, 12, 0, 4,
                                      kModeReadOnly, kSpecialItalic, "red", kDblClickWord, kCallbacksNone);
}

// Returns the array held in the user data, or null when the data is nil, untagged or of a type
// without array bits. Null is what makes the callers choose the alternate text. The type is
// checked before the payload is cast, since the cast itself checks nothing.
cQelArray *CollectionSubsetDisplayDlg::conditions() {
  Any data = uUserData();
  if (data.isNil() || !data.isTagged() || !Qel_TypeHasArrayBits(data.typeCode()))
    return nullptr;
  return static_cast<cQelArray *>(data.payloadPointer());
}

void CollectionSubsetDisplayDlg::showText() {
  // Each display starts again from the stored text with its folds undone, so breaks made for an
  // earlier width don't pile up.
  char *unfolded = unfoldedText(kTallyVirtual, myAlternateText);
  // Both sizes are read from the old editor before newEditor destroys it. The replacement must
  // exist before the next line, which folds to its width.
  newEditor(ed->width(), ed->height());
  ed->insertText(foldedText(kTallyVirtual, ed, unfolded));
}

void CollectionSubsetDisplayDlg::CollectionSubsetDisplayDlg_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionSubsetDisplayDlg_Initialize", 1);
  cQelArray *live = conditions();
  if (!live) {
    showText();
    wTitleSet(myAlternateTitle);
    ed->setUpperLeftPosition(1, 1);
    return;
  }
  std::string text =
      "Subset '" + std::string(mySubsetName ? mySubsetName : "") + "' currently in effect:\n\n";
  for (std::int32_t i = 0, n = live->nElements(); i < n; ++i) {
    auto *c = static_cast<CollectionSubsetData *>(live->getPointer(i));
    if (!c)
      continue;
    // A condition without a field applies to any field: its name is empty and its relation word
    // comes from the AnyField row. Otherwise the field's type picks the row in which myRelation is
    // looked up.
    const std::string field = c->myField ? c->myField->name(kTallyVirtual) : "";
    const RelationRow row =
        c->myField ? Tally_RelationRowOfType(c->myField->type(kTallyVirtual)) : RelationRow::AnyField;
    // The first argument marks the opening condition; the second carries the joining word of later
    // ones, true for AND and false for OR.
    text +=
        Tally_ConditionText(i == 0, c->myPrecededByAND != 0, field, Tally_RelationWord(row, c->myRelation),
                            c->myMatchString ? c->myMatchString : "") +
        "\n";
  }
  ed->insertText(text.c_str());
  ed->setUpperLeftPosition(1, 1);
}

void CollectionSubsetDisplayDlg::CollectionSubsetDisplayDlg_Resize(std::int32_t dispatch, Any rect) {
  TALLY_CALLUP_VOID("CollectionSubsetDisplayDlg_Resize", 2, rect);
  const double w = width(), h = height();
  // The height never drops below 1: a dialog 24.12 high gives 20.12, while one 4.5 high would give
  // 0.5 and gets 1. This must precede showText, which copies the editor's size to its replacement.
  ed->uSizeSet(w, h - 4 > 1 ? h - 4 : 1);
  // Centres the button and keeps its top 2.87 above the bottom edge, so a height of 24.12 puts it
  // at 21.25, where the constructor placed it.
  pb_close->uConfigure((w - pb_close->width()) / 2, h - 2.87, pb_close->width(), pb_close->height());
  // Condition lines are inserted without folding, so they can stay in the resized editor.
  if (!conditions())
    showText();
}

void CollectionSubsetDisplayDlg::CollectionSubsetDisplayDlg_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionSubsetDisplayDlg_Close", 1);
  finish();
}

void CollectionSubsetDisplayDlg::pb_close_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_close_Click", 1);
  finish();
}

namespace {

using namespace dvreg;
using D = CollectionSubsetDisplayDlg;

// Each parm row belongs to the constructor or method row above it and follows the C++ parameter
// order, leaving out dispatch. Fields are registered by offset, so a row's type must match the
// member's declared type.
const cQelTypeReg kDialogTable[] = {
    beginClass("CollectionSubsetDisplayDlg"),
    constructor("CollectionSubsetDisplayDlg", entry(&Grd_DialogInit<D>), "Create the subset display"),
    parm("cwScreenWindow", "parent", kNil),
    dvreg::parm(dvreg::kString, "title", {kQelTypeString, "Subset Definition"}),
    dvreg::parm(dvreg::kDouble, "x", {kQelTypeDouble, "2.19"}),
    dvreg::parm(dvreg::kDouble, "y", {kQelTypeDouble, "3.12"}),
    dvreg::parm(dvreg::kDouble, "width", {kQelTypeDouble, "38.94"}),
    dvreg::parm(dvreg::kDouble, "height", {kQelTypeDouble, "24.12"}),
    dvreg::parm(dvreg::kBoolean, "visible", dvreg::kFalse),
    dvreg::parm("cwWindowStyle", "windowstyles", {kQelTypeLong, "11"}),
    dvreg::parm("cwWindowCoords", "coordinates", {kQelTypeLong, "4"}),
    field(kQelIDEditor, "ed", offsetOf(&D::ed)),
    field(kQelIDPushButton, "pb_close", offsetOf(&D::pb_close)),
    field(kString, "mySubsetName", offsetOf(&D::mySubsetName)),
    field(kString, "myAlternateText", offsetOf(&D::myAlternateText)),
    field(kString, "myAlternateTitle", offsetOf(&D::myAlternateTitle)),
    virtualMethod(kVoid, "setSubsetName", thunk<&D::setSubsetName>(), "The name in the heading"),
    parm(kString, "name"),
    virtualMethod(kVoid, "setAlternateText", thunk<&D::setAlternateText>(), "The text to show"),
    parm(kString, "text"),
    virtualMethod(kVoid, "setAlternateTitle", thunk<&D::setAlternateTitle>(), "The title of the text"),
    parm(kString, "title"),
    virtualMethod(kString, "foldedText", thunk<&D::foldedText>(), "Text folded to the editor's width"),
    parm(kQelIDEditor, "edctl"),
    parm(kString, "input"),
    virtualMethod(kString, "unfoldedText", thunk<&D::unfoldedText>(), "Folded text back to its stored form"),
    parm(kString, "input"),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "CollectionSubsetDisplayDlg_Resize", thunk<&D::CollectionSubsetDisplayDlg_Resize>(),
                  nullptr),
    parm(kAny, "rect"),
    virtualMethod(kVoid, "CollectionSubsetDisplayDlg_Initialize",
                  thunk<&D::CollectionSubsetDisplayDlg_Initialize>(), nullptr),
    virtualMethod(kVoid, "CollectionSubsetDisplayDlg_Close", thunk<&D::CollectionSubsetDisplayDlg_Close>(),
                  nullptr),
    virtualMethod(kVoid, "pb_close_Click", thunk<&D::pb_close_Click>(), nullptr),
    endClass("CollectionSubsetDisplayDlg.h"),
    end(),
};

// Stores the type id that phase2 and create both pass on, so it has to run before either.
void phase1() {
  gTally_CollectionSubsetDisplayDlgID = Qel_FindOrAddObjectType("CollectionSubsetDisplayDlg", 1);
}

void phase2() {
  Qel_MakeID("CollectionSubsetDisplayDlg", gTally_CollectionSubsetDisplayDlgID, kQelIDDialogWindow, sizeof(D),
             "The subset display", 0, "");
}

void phase3() { Qel_TypeReg(kDialogTable); }

// The initializer exists for its call, which hands over the three phases during static
// initialization.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
