// What the grid's compiled dialogs share. The controls are made as the
// language's control classes make theirs: geometry from user units, then
// the language class stamped on the native object.
#include "GRDlgCtl.h"

#include "GRGoToDlg.h"
#include "GRSortDlg.h"
#include "GRVisColsDlg.h"
#include "drovan/arrays.h"
#include "drovan/controls.h"
#include "drovan/registration.h"
#include "drovan/values.h"
#include "drovan/windows.h"

// Builds the controls of the grid's dialogs, routes the dialogs' events and registers three dialog
// classes with the language. Most builders turn a box in user units into pixels for the given
// parent, create the control and then set what the constructor call leaves out. Events go to the
// language first, then to the dialog's dispatchEvent, then to the base window. The three type
// numbers are 0 until Grd_DialogsPhase1 fills them, and Grd_DialogsPhase2 reads them, so the
// phases must run in that order.
int16_t gGrd_ColsVisibleDlgID = 0;
int16_t gGrd_SortDlgID = 0;
int16_t gGrd_GoToDlgID = 0;

namespace {

// The language classes of the controls.
constexpr short kRadioButtonBoxID = 135;

// The kind string tells Qel_ControlGeometry which sort of control is being measured, so it has to
// suit the control that the caller then creates.
QelPixelRect pixels(cQelWindow *parent, const char *kind, GrdBox b) {
  return Qel_ControlGeometry(parent, kind, b.x, b.y, b.width, b.height);
}

} // namespace

cQelPushButton *Grd_PushButton(cQelWindow *parent, const char *label, GrdBox b) {
  QelPixelRect r = pixels(parent, "PushButton", b);
  auto *w = Qel_CreateInstance<cQelPushButton>(kQelIDPushButton, parent, r.x, r.y, r.width, r.height, 1);
  w->labelSet(label);
  return w;
}

cQelGroupBox *Grd_GroupBox(cQelWindow *parent, GrdBox b, std::int32_t visible) {
  QelPixelRect r = pixels(parent, "GroupBox", b);
  auto *w = Qel_CreateInstance<cQelGroupBox>(kQelIDGroupBox, parent, r.x, r.y, r.width, r.height, 1, visible,
                                             kQelGroupBoxKind);
  return w;
}

cQelStaticText *Grd_StaticText(cQelWindow *parent, const char *label, GrdBox b, std::int32_t visible,
                               std::int32_t alignment, std::int32_t autoResize) {
  QelPixelRect r = pixels(parent, "StaticText", b);
  auto *w =
      Qel_CreateInstance<cQelStaticText>(kQelIDStaticText, parent, r.x, r.y, r.width, r.height, visible, 0);
  // Set before the label, so that the resize setting is already in force when the text arrives.
  w->autoResizeSet(autoResize);
  w->labelSet(label);
  // An alignment of 0 leaves the control as it was created, so 0 means "not given" and cannot be
  // used to force an alignment.
  if (alignment)
    w->uAlignmentSet(alignment);
  return w;
}

cQelComboBox *Grd_ComboBox(cQelWindow *parent, GrdBox b, std::int32_t editable, std::int32_t visible,
                           const char *contents) {
  QelPixelRect r = pixels(parent, "ComboBox", b);
  auto *w = Qel_CreateInstance<cQelComboBox>(kQelIDComboBox, parent, r.x, r.y, r.width, r.height, visible,
                                             editable);
  // Null leaves the list as created, while an empty string is still passed on to uContentsSet.
  if (contents)
    w->uContentsSet(contents);
  return w;
}

cQelScrollBar *Grd_ScrollBar(cQelWindow *parent, GrdBox b, std::int32_t value, std::int32_t min,
                             std::int32_t max, std::int32_t page) {
  QelPixelRect r = pixels(parent, "ScrollBar", b);
  auto *w = Qel_CreateInstance<cQelScrollBar>(kQelIDScrollBar, parent, r.x, r.y, r.width, r.height, value,
                                              min, max, 1, 1);
  // The create call passes fixed ones after the range, so the caller's page size takes effect only
  // through this call.
  w->pageIncrementSet(page);
  return w;
}

cQelRadioButtonBox *Grd_RadioBox(cQelWindow *parent, GrdBox b, std::int32_t vertical, std::int32_t visible) {
  // A radio button box is measured as a "GroupBox", though it is created under its own class
  // number.
  QelPixelRect r = pixels(parent, "GroupBox", b);
  auto *w = Qel_CreateInstance<cQelRadioButtonBox>(kRadioButtonBoxID, parent, r.x, r.y, r.width, r.height,
                                                   vertical ? 1 : 0, 1, visible);
  return w;
}

// The box is the parent for both the geometry and the creation, so it must exist first and b is
// worked out against it, not against the dialog.
cQelRadioButton *Grd_RadioButton(cQelRadioButtonBox *box, const char *label, GrdBox b, std::int32_t on) {
  QelPixelRect r = pixels(box, "RadioButton", b);
  auto *w = Qel_CreateInstance<cQelRadioButton>(kQelIDRadioButton, box, r.x, r.y, r.width, r.height, on, 1);
  w->labelSet(label);
  return w;
}

cQelSeparator *Grd_Separator(cQelWindow *parent, GrdBox b) {
  QelPixelRect r = pixels(parent, "Separator", b);
  auto *w = Qel_CreateInstance<cQelSeparator>(kQelIDSeparator, parent, r.x, r.y, r.width, r.height, 0, 1);
  return w;
}

cQelTextEdit *Grd_TextEdit(cQelWindow *parent, GrdBox b, std::int32_t visible, const char *text) {
  QelPixelRect r = pixels(parent, "TextEdit", b);
  cQelTextEdit *w = Qel_TextEdit(parent, r.x, r.y, r.width, r.height, text, 1, visible);
  // Qel_TextEdit is not given a class number, unlike Qel_CreateInstance in the other builders, so
  // the number is put on the object here.
  w->SetTypeID(kQelIDTextEdit);
  return w;
}

cQelListBox *Grd_ListBox(cQelWindow *parent, GrdBox b, bool multiple) {
  QelPixelRect r = pixels(parent, "ListBox", b);
  // The flag is inverted on the way: a list with multiple selection passes 0 and one with single
  // selection passes 1.
  return Qel_ListBox(parent, r.x, r.y, r.width, r.height, multiple ? 0 : 1, 1);
}

cQelUserDrawingArea *Grd_DrawingArea(cQelWindow *parent, GrdBox b) {
  // Passes the box on in user units, without going through pixels, because create takes the
  // caller's coordinates itself.
  return cQelUserDrawingArea::create(parent, b.x, b.y, b.width, b.height, 1, -1);
}

char *Grd_LevelText(double level) { return Qel_DoubleToString(level); }

// The cast is unchecked, so the window must be a cQelControl and must not be null.
void Grd_LabelSet(cQelWindow *label, const char *text) { static_cast<cQelControl *>(label)->labelSet(text); }

void Grd_ShowIf(cQelWindow *w, bool shown) {
  if (shown)
    w->show();
  else
    w->hide();
}

// A null window reads as 0, which the caller cannot tell from a control whose value is 0.
std::int32_t Grd_Value(cQelWindow *w) { return w ? static_cast<cQelControl *>(w)->value() : 0; }

bool Grd_DlgOfferToLanguage(cQelUserDialogWindow *dlg, std::int32_t flag, std::int32_t *key,
                            cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) {
  return Qel_OfferEventToLanguage(dlg, flag, kQelIDDialogWindow, key, source, message, param1, param2);
}

// The key is a static of the template instance, so the dialogs derived from this class share one
// slot. When the language takes the event, dispatchEvent is never called. Otherwise a false from
// dispatchEvent hands the event to the base class with flag 0 in place of the flag received.
void grdCompiledDialog::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                      std::int32_t param1, Any param2) {
  using Key = QelHandleMessageKey<cQelDialogWindow, kQelIDDialogWindow>;
  if (Grd_DlgOfferToLanguage(this, flag, &Key::key, source, message, param1, param2))
    return;
  if (!dispatchEvent(source, message, param1, param2))
    cQelUserDialogWindow::handleMessage(0, source, message, param1, param2);
}

std::vector<std::string> Grd_ListItems(cQelListBox *list) {
  std::vector<std::string> items;
  for (std::int32_t i = 0, n = list->nItems(); i < n; ++i)
    items.emplace_back(list->itemText(i));
  return items;
}

// The positions are copied into the vector before the list's own array is given back, so the
// result stays valid afterwards. When selectedPositions reports failure, the result is empty and
// nothing is freed.
std::vector<std::int32_t> Grd_ListSelection(cQelListBox *list) {
  std::int32_t *positions = nullptr;
  std::int32_t count = 0;
  if (!list->selectedPositions(&positions, &count))
    return {};
  std::vector<std::int32_t> out(positions, positions + count);
  list->freeSelectedPositionsList(positions, count);
  return out;
}

std::vector<std::string> Grd_Strings(cQelArray *array) {
  std::vector<std::string> out;
  // top1 is the last index, not the count, hence the <=: a top1 of 2 yields three strings. A null
  // array yields an empty vector.
  for (std::int32_t i = 0; array && i <= array->top1(); ++i) {
    const char *s = array->getString(i);
    // A null element becomes an empty string and is not skipped, so positions in the vector still
    // match the array's indexes.
    out.emplace_back(s ? s : "");
  }
  return out;
}

// The reverse of Grd_Strings, filling from index 0: three strings ask for an array of 3 and set
// indexes 0 to 2.
cQelArray *Grd_StringArray(const std::vector<std::string> &strings) {
  cQelArray *a = Qel_Array(kQelTypeString, static_cast<std::int32_t>(strings.size()));
  for (std::size_t i = 0; i < strings.size(); ++i)
    a->set(strings[i].c_str(), static_cast<std::int32_t>(i));
  return a;
}

// Only finds or adds the names and keeps their numbers, so that all three numbers exist before a
// class is described.
void Grd_DialogsPhase1() {
  gGrd_ColsVisibleDlgID = Qel_FindOrAddObjectType("grdColsVisibleDlg", 1);
  gGrd_GoToDlgID = Qel_FindOrAddObjectType("GoToRowColDlg", 1);
  gGrd_SortDlgID = Qel_FindOrAddObjectType("grdSortDlg", 1);
}

// Each class is described under kQelIDDialogWindow with the size of its C++ type, so the three
// dialog headers must be included here. The names must match those of the first phase, where the
// numbers came from.
void Grd_DialogsPhase2() {
  Qel_MakeID("grdColsVisibleDlg", gGrd_ColsVisibleDlgID, kQelIDDialogWindow, sizeof(grdColsVisibleDlg),
             "Dialog choosing the visible columns of a grid", 0, "");
  Qel_MakeID("GoToRowColDlg", gGrd_GoToDlgID, kQelIDDialogWindow, sizeof(GoToRowColDlg),
             "Dialog asking for a grid cell to scroll to", 0, "");
  Qel_MakeID("grdSortDlg", gGrd_SortDlgID, kQelIDDialogWindow, sizeof(grdSortDlg),
             "Dialog composing the sort order of a grid", 0, "");
}

// Leaves the rest to each dialog's own registration function, so a new dialog needs an entry in
// all three phases.
void Grd_DialogsPhase3() {
  Grd_RegisterColsVisibleDlg();
  Grd_RegisterGoToDlg();
  Grd_RegisterSortDlg();
}
