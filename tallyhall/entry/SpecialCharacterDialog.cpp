// SpecialCharacterDialog.
#include "entry/SpecialCharacterDialog.h"

#include <string>
#include <vector>

#include "GRRegTable.h"
#include "drovan/registration.h"

// Offers a grid of character buttons, collects the clicked characters in a read-only field and
// passes them on through the clipboard. One table of rows drives both the constructor and the
// runtime registration, which walk it in the same order so that a button's index agrees in both.
// Clicks on character buttons end in SpecialCharacterDialog_Default, which appends the caption;
// the four command buttons have handlers of their own. Insert copies the text and closes, and the
// opener learns from didCancel whether there is something to paste.
std::int16_t gTally_SpecialCharacterDialogID = 0;

namespace {

constexpr std::int16_t kQelIDSeparator = 129;

// One row: its label, where the label stands, the y of its buttons and
// the codes (Windows-1252) from the left.
struct Row {
  // The name under which the label is registered, while label is the text shown. Both are null in
  // a row that carries on the one above it, and must be null together, or the label indexes of the
  // constructor and the registration would drift apart.
  const char *field;
  const char *label;
  // y and buttonY differ where one label serves two rows: "Miscellaneous" stands at 29.88, midway
  // between its buttons at 28.75 and 31.
  double x, y, buttonY;
  std::vector<unsigned char> codes;
};

// Built at the first call and then shared. The order of rows and codes fixes the indexes into
// buttons and labels, so a code put in the middle shifts all later ones.
const std::vector<Row> &rows() {
  static const std::vector<Row> kRows = {
      {"lbl_A", "A", 3.38, 1.88, 1.88, {192, 193, 194, 195, 196, 197, 198}},
      {"lbl_a", "a", 3.38, 4, 4, {224, 225, 226, 227, 228, 229, 230}},
      {"lbl_E", "E", 3.38, 6.38, 6.38, {200, 201, 202, 203}},
      {"lbl_e", "e", 3.38, 8.5, 8.5, {232, 233, 234, 235}},
      {"lbl_I", "I", 3.38, 10.88, 10.88, {204, 205, 206, 207}},
      {"lbl_i", "i", 3.38, 13, 13, {236, 237, 238, 239}},
      {"lbl_O", "O", 3.38, 15.38, 15.38, {210, 211, 212, 213, 214, 216, 140}},
      {"lbl_o", "o", 3.38, 17.5, 17.5, {242, 243, 244, 245, 246, 248, 156}},
      {"lbl_U", "U", 3.38, 19.88, 19.88, {217, 218, 219, 220}},
      {"lbl_u", "u", 3.38, 22, 22, {249, 250, 251, 252}},
      {"lbl_OTHER", "OTHER", 1.75, 24.38, 24.38, {199, 208, 209, 138, 221, 159, 142, 222}},
      {"lbl_other", "other", 2.5, 26.5, 26.5, {231, 240, 241, 154, 253, 255, 158, 254, 223}},
      {"lbl_Misc", "Miscellaneous", 0.69, 29.88, 28.75, {128, 163, 165, 162, 149, 176, 169, 174, 153, 182}},
      {nullptr, nullptr, 0, 0, 31, {188, 189, 190, 178, 179, 161, 191, 181, 171, 187}},
  };
  return kRows;
}

// The left edges of the ten button columns. A row may hold at most ten codes, since the
// constructor indexes this array by the position in the row.
constexpr double kColumns[] = {7.88, 10.06, 12.38, 14.62, 16.88, 19.06, 21.38, 23.62, 25.88, 28.12};

} // namespace

// Gives the code of button i by taking off the row sizes in turn: for i = 8 the first row's 7
// codes leave 1, which is 225 in the second row. An index of 89 or more gives 0; a negative one is
// not allowed.
unsigned char SpecialCharacterDialog::codeOf(int i) {
  for (const Row &r : rows()) {
    if (i < static_cast<int>(r.codes.size()))
      return r.codes[i];
    i -= static_cast<int>(r.codes.size());
  }
  return 0;
}

SpecialCharacterDialog::SpecialCharacterDialog(cQelScreenWindow *parent, const char *title, double x,
                                               double y, double width, double height, std::int32_t visible,
                                               std::int32_t style, std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units) {
  labels[0] = Grd_StaticText(this, "Base Character", {1.12, 0.12, 8, 1}, 1, 0);
  sep1 = Grd_Separator(this, {1.12, 1.31, 5.69, 0.12});
  // Both counters run on over all rows. Labels start at 1 because labels[0] is the "Base
  // Character" heading.
  int b = 0, l = 1;
  for (const Row &r : rows()) {
    if (r.label) {
      // A label reaches to the first column of buttons: "Miscellaneous" in
      // its 14 points is wider than the six characters the others need.
      const double wide = kColumns[0] - 0.19 - r.x;
      // The width comes to 7.88 - 0.19 - 0.69 = 7 for "Miscellaneous" and to 4.31 for a label at
      // 3.38.
      cQelStaticText *label = Grd_StaticText(this, r.label, {r.x, r.y, wide, 1.5}, 1, 0);
      label->controlFontSet("times", 14, 0);
      labels[l++] = label;
    }
    for (std::size_t c = 0; c < r.codes.size(); ++c) {
      // The caption is the single Windows-1252 byte with its end mark. The click handler takes the
      // character from this caption, so it must stay exactly one byte long.
      const char caption[2] = {static_cast<char>(r.codes[c]), 0};
      cQelPushButton *button = Grd_PushButton(this, caption, {kColumns[c], r.buttonY, 1.56, 1.56});
      button->controlFontSet("times", 14, 0);
      buttons[b++] = button;
    }
  }
  sep2 = Grd_Separator(this, {30.38, 0, 0.12, 34.5});
  txt = Grd_TextEdit(this, {31.5, 2.25, 10.88, 1.5}, 1);
  pb_clear = Grd_PushButton(this, "Clear", {31.5, 5.5, 10.88, 1.62});
  pb_insert = Grd_PushButton(this, "Insert (and close)", {31.5, 9, 10.88, 1.62});
  pb_copy = Grd_PushButton(this, "Copy to clipboard", {31.5, 12.5, 10.88, 1.62});
  pb_cancel = Grd_PushButton(this, "Cancel", {31.5, 31, 10.88, 1.62});
  // Insert and Copy are usable only while the field holds text: a character click enables them and
  // Clear disables them again.
  pb_insert->disable();
  pb_copy->disable();
  defaultButtonSet(pb_insert);
  if (visible)
    show();
}

SpecialCharacterDialog *SpecialCharacterDialog::create(cQelScreenWindow *parent, const char *title, double x,
                                                       double y, double width, double height,
                                                       std::int32_t visible, std::int32_t style,
                                                       std::int32_t units) {
  // The constructor gets 0 for visible, and the window is shown below when the object is complete.
  auto *d = Qel_CreateInstance<SpecialCharacterDialog>(gTally_SpecialCharacterDialogID, parent, title, x, y,
                                                       width, height, 0, style, units);
  if (visible)
    d->show();
  return d;
}

// The command buttons are matched by pointer first; a click on a character button matches none of
// them and falls through to the default handler at the end.
bool SpecialCharacterDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1,
                                           Any param2) {
  constexpr std::int32_t V = kTallyVirtual;
  if (message == kQelClickEvent) {
    if (source == pb_cancel)
      return pb_cancel_Click(V), true;
    if (source == pb_insert)
      return pb_insert_Click(V), true;
    if (source == pb_clear)
      return pb_clear_Click(V), true;
    if (source == pb_copy)
      return pb_copy_Click(V), true;
  }
  if (message == kQelDialogInitEvent && source == this)
    return SpecialCharacterDialog_Initialize(V), true;
  // Closing by the frame is a Cancel: the opener must not paste.
  if (message == kQelCloseEvent && source == this)
    return pb_cancel_Click(V), true;
  return SpecialCharacterDialog_Default(V, source, message, param1, param2) != 0;
}

// The answer counts once the dialog has closed, as Insert sets it to 0 and Cancel or the frame to
// 1.
std::int32_t SpecialCharacterDialog::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return did_cancel;
}

void SpecialCharacterDialog::SpecialCharacterDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("SpecialCharacterDialog_Initialize", 1);
  // The user cannot type here, so the text grows by button clicks alone; textSet in the handlers
  // still changes it.
  txt->readOnlySet(1);
}

std::int32_t SpecialCharacterDialog::SpecialCharacterDialog_Default(std::int32_t dispatch, cQelObject *source,
                                                                    std::int32_t message, std::int32_t param1,
                                                                    Any param2) {
  TALLY_CALLUP_LONG("SpecialCharacterDialog_Default", 5, source, message, param1, param2);
  // The cast gives null when the source is no push button, so other controls are turned away here.
  auto *button = dynamic_cast<cQelPushButton *>(static_cast<cQelObject *>(source));
  if (message != kQelClickEvent || !button)
    return 0;
  const char *caption = button->label();
  // The length of the caption tells a character button from a command such as "Clear", so the 89
  // buttons need no comparison one by one.
  if (!caption || std::char_traits<char>::length(caption) != 1)
    return 0;
  const char *shown = txt->text();
  // The new character goes at the end, whatever the caret's position; a null text counts as empty.
  std::string text = (shown ? shown : "") + std::string(caption);
  txt->textSet(text.c_str());
  pb_insert->enable();
  pb_copy->enable();
  // The focus moves from the character button to Insert, which has just been enabled.
  pb_insert->focusSet();
  return 1;
}

void SpecialCharacterDialog::copyToClipboard() {
  // copyText takes the selection, so the whole field is selected first. This replaces what the
  // clipboard held.
  txt->selectAll();
  txt->copyText();
}

void SpecialCharacterDialog::pb_clear_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_clear_Click", 1);
  txt->textSet("");
  pb_insert->disable();
  pb_copy->disable();
}

void SpecialCharacterDialog::pb_copy_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_copy_Click", 1);
  copyToClipboard();
  std::int32_t start = 0, end = 0;
  txt->selectionPos(&start, &end);
  // The copy leaves the whole text selected; this collapses the selection to a point behind its
  // end.
  txt->selectionPosSet(end + 1, end + 1);
}

// The clipboard is how the characters reach the opener, so the copy comes before finish ends the
// dialog.
void SpecialCharacterDialog::pb_insert_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_insert_Click", 1);
  copyToClipboard();
  did_cancel = 0;
  finish();
}

// Does not touch the clipboard: characters put there earlier with Copy stay on it.
void SpecialCharacterDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  did_cancel = 1;
  finish();
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = SpecialCharacterDialog;

// The table names the 89 buttons b_<code> row by row, each row's label
// before its buttons.
const cQelTypeReg *table() {
  // The table holds bare pointers into names, so both vectors are static and live on after the
  // return. A filled table is handed out again without being rebuilt.
  static std::vector<std::string> names;
  static std::vector<cQelTypeReg> t;
  if (!t.empty())
    return t.data();
  // Needed for correctness, not for speed: if names had to grow, its strings would move and the
  // pointers already stored in the table would dangle. kButtons must therefore be no less than the
  // number of codes.
  names.reserve(D::kButtons);
  t.push_back(beginClass("SpecialCharacterDialog"));
  t.push_back(constructor("SpecialCharacterDialog", entry(&Grd_DialogInit<D>),
                          "Create the dialog of special characters."));
  t.push_back(parm("cwScreenWindow", "parent", kNil));
  for (const cQelTypeReg &p :
       {GRD_DIALOG_PARMS("Insert Special Characters", "7.25", "4.12", "43.94", "34.5", "4")})
    t.push_back(p);
  // The array members are registered one by one, as the array's offset plus the pointer size times
  // the index. The sums are narrowed to 16 bits and must fit in them.
  const auto labelsAt = offsetOf(&D::labels), buttonsAt = offsetOf(&D::buttons);
  const auto ptr = static_cast<std::int16_t>(sizeof(void *));
  t.push_back(field(kQelIDStaticText, "label1", labelsAt));
  t.push_back(field(kQelIDSeparator, "sep1", offsetOf(&D::sep1)));
  int b = 0, l = 1;
  // Repeats the constructor's walk, so "lbl_A" lands on labels[1], "b_192" on buttons[0] and
  // "b_224", after a first row of 7, on buttons[7].
  for (const Row &r : rows()) {
    if (r.field)
      t.push_back(field(kQelIDStaticText, r.field, static_cast<std::int16_t>(labelsAt + ptr * l++)));
    for (unsigned char code : r.codes) {
      names.push_back("b_" + std::to_string(code));
      t.push_back(
          field(kQelIDPushButton, names.back().c_str(), static_cast<std::int16_t>(buttonsAt + ptr * b++)));
    }
  }
  t.push_back(field(kQelIDSeparator, "sep2", offsetOf(&D::sep2)));
  t.push_back(field(kQelIDTextEdit, "txt", offsetOf(&D::txt)));
  t.push_back(field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)));
  t.push_back(field(kQelIDPushButton, "pb_insert", offsetOf(&D::pb_insert)));
  t.push_back(field(kQelIDPushButton, "pb_clear", offsetOf(&D::pb_clear)));
  t.push_back(field(kQelIDPushButton, "pb_copy", offsetOf(&D::pb_copy)));
  t.push_back(field(kLong, "did_cancel", offsetOf(&D::did_cancel)));
  for (const cQelTypeReg &e : {GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>)})
    t.push_back(e);
  t.push_back(virtualMethod(kLong, "didCancel", thunk<&D::didCancel>(), "The dialog was cancelled."));
  t.push_back(virtualMethod(kVoid, "SpecialCharacterDialog_Initialize",
                            thunk<&D::SpecialCharacterDialog_Initialize>()));
  t.push_back(
      virtualMethod(kLong, "SpecialCharacterDialog_Default", thunk<&D::SpecialCharacterDialog_Default>()));
  t.push_back(parm(kQelIDWindow, "w"));
  t.push_back(parm("cwWindowMessage", "message"));
  t.push_back(parm(kLong, "param1"));
  t.push_back(parm(kAny, "param2"));
  t.push_back(virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>()));
  t.push_back(virtualMethod(kVoid, "pb_insert_Click", thunk<&D::pb_insert_Click>()));
  t.push_back(virtualMethod(kVoid, "pb_clear_Click", thunk<&D::pb_clear_Click>()));
  t.push_back(virtualMethod(kVoid, "pb_copy_Click", thunk<&D::pb_copy_Click>()));
  t.push_back(endClass("SpecialCharacterDialog.h"));
  t.push_back(end());
  // Nothing may be added to the vector after this, since the caller keeps a pointer into it.
  return t.data();
}

void phase1() { gTally_SpecialCharacterDialogID = Qel_FindOrAddObjectType("SpecialCharacterDialog", 1); }

// Runs after phase1, whose type ID it uses; phase3 then builds the table and registers it.
void phase2() {
  Qel_MakeID("SpecialCharacterDialog", gTally_SpecialCharacterDialogID, kQelIDDialogWindow, sizeof(D),
             "Dialog of special characters for the clipboard", 0, "");
}

void phase3() { Qel_TypeReg(table()); }

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
