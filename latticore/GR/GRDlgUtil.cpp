// What the grid library's dialogs share.
#include "GRDlgUtil.h"

#include "GRGoToDlg.h"
#include "GRSortDlg.h"
#include "GRVisColsDlg.h"
#include "corelang/array.h"
#include "corelang/langcpp.h"
#include "ui/ucontrol.h"
#include "ui/udialog.h"
#include "ui/uutils.h"
#include "winenv/wcombobx.h"
#include "winenv/wgroupb.h"
#include "winenv/wlistbx.h"
#include "winenv/wpushb.h"
#include "winenv/wstatict.h"
#include "winenv/wtexted.h"

// Makes dialog controls, copies texts between lists, arrays and vectors, and registers the three
// dialog classes. Each control maker takes one path: Qel_ControlGeometry turns the dialog's units
// into a pixel rectangle for the named kind of control, and the matching factory builds the
// control from it. The three identifiers are shared state: phase 1 fills them, phase 2 passes them
// on, and phase 3 hands over to the dialogs' own registration, so the phases run in that order.
int16_t gGrd_ColsVisibleDlgID = 0;
int16_t gGrd_SortDlgID = 0;
int16_t gGrd_GoToDlgID = 0;

namespace {

// Stamped on the controls after they are made. The go-to dialog's table registers its static text
// and group box fields under the same two numbers, so a change here has to be made there too.
constexpr short kStaticTextID = 131, kGroupBoxID = 134;

} // namespace

cQelPushButton *Grd_DlgButton(cQelWindow *dlg, const char *label, double x, double y, double width, double height) {
  QelPixelRect r = Qel_ControlGeometry(dlg, "PushButton", x, y, width, height);
  cQelPushButton *b = Qel_PushButton(dlg, r.x, r.y, r.width, r.height, 1);
  b->labelSet(label);
  return b;
}

cQelStaticText *Grd_DlgLabel(cQelWindow *dlg, const char *text, double x, double y, double width, double height) {
  QelPixelRect r = Qel_ControlGeometry(dlg, "StaticText", x, y, width, height);
  cQelStaticText *t = Qel_StaticText(dlg, r.x, r.y, r.width, r.height, 1, 0);
  t->SetTypeID(kStaticTextID);
  t->labelSet(text);
  return t;
}

cQelGroupBox *Grd_DlgGroup(cQelWindow *dlg, double x, double y, double width, double height) {
  QelPixelRect r = Qel_ControlGeometry(dlg, "GroupBox", x, y, width, height);
  cQelGroupBox *g = Qel_GroupBox(dlg, r.x, r.y, r.width, r.height, 1, 1);
  g->SetTypeID(kGroupBoxID);
  return g;
}

cQelListBox *Grd_DlgList(cQelWindow *dlg, bool multiple, double x, double y, double width, double height) {
  QelPixelRect r = Qel_ControlGeometry(dlg, "ListBox", x, y, width, height);
  // The factory's flag runs opposite to `multiple`: true passes 0 and false passes 1.
  return Qel_ListBox(dlg, r.x, r.y, r.width, r.height, multiple ? 0 : 1, 1);
}

cQelTextEdit *Grd_DlgTextEdit(cQelWindow *dlg, const char *text, double x, double y, double width, double height) {
  QelPixelRect r = Qel_ControlGeometry(dlg, "TextEdit", x, y, width, height);
  return Qel_TextEdit(dlg, r.x, r.y, r.width, r.height, text, 1, 1);
}

cQelComboBox *Grd_DlgComboBox(cQelWindow *dlg, double x, double y, double width, double height) {
  QelPixelRect r = Qel_ControlGeometry(dlg, "ComboBox", x, y, width, height);
  return Qel_ComboBox(dlg, r.x, r.y, r.width, r.height, 1, 0);
}

bool Grd_DlgOfferToLanguage(cQelUserDialogWindow *dlg, std::int32_t flag, std::int32_t *key, cQelObject *source,
                            std::int32_t message, std::int32_t param1, Any param2) {
  return Qel_OfferEventToLanguage(dlg, flag, kQelIDDialogWindow, key, source, message, param1, param2);
}

std::vector<std::string> Grd_ListItems(cQelListBox *list) {
  std::vector<std::string> items;
  // The count is read once, before the loop. The texts are copied into strings, so the result
  // outlives later changes to the list.
  for (std::int32_t i = 0, n = list->nItems(); i < n; ++i)
    items.emplace_back(list->itemText(i));
  return items;
}

std::vector<std::int32_t> Grd_ListSelection(cQelListBox *list) {
  std::int32_t *positions = nullptr;
  std::int32_t count = 0;
  if (!list->selectedPositions(&positions, &count))
    return {};
  // Copied before the buffer goes back to the list, as the positions may not be read after that.
  std::vector<std::int32_t> out(positions, positions + count);
  list->freeSelectedPositionsList(positions, count);
  return out;
}

std::vector<std::string> Grd_Strings(cQelArray *array) {
  std::vector<std::string> out;
  // top1() is the highest index, not a count: with three strings it is 2 and the loop visits 0, 1
  // and 2. The test of `array` makes NIL give an empty vector.
  for (std::int32_t i = 0; array && i <= array->top1(); ++i) {
    const char *s = array->getString(i);
    // A null element becomes an empty string, since a std::string cannot be built from null and
    // skipping it would shift the later positions.
    out.emplace_back(s ? s : "");
  }
  return out;
}

cQelArray *Grd_StringArray(const std::vector<std::string> &strings) {
  // Sized up front and filled by index, so position i is the same in both; an empty vector asks
  // for an array of 0 elements.
  cQelArray *a = Qel_Array(kQelTypeString, static_cast<std::int32_t>(strings.size()));
  for (std::size_t i = 0; i < strings.size(); ++i)
    a->set(strings[i].c_str(), static_cast<std::int32_t>(i));
  return a;
}

// Has to run before GoToRowColDlg::create as well, which makes its dialog with the identifier set
// here.
void Grd_DialogsPhase1() {
  gGrd_ColsVisibleDlgID = Qel_FindOrAddObjectType("grdColsVisibleDlg", 1);
  gGrd_GoToDlgID = Qel_FindOrAddObjectType("GoToRowColDlg", 1);
  gGrd_SortDlgID = Qel_FindOrAddObjectType("grdSortDlg", 1);
}

// The class names repeat those of phase 1 and have to stay the same. The sizes are those of the
// C++ classes, so this file must be rebuilt when one of them gains a member.
void Grd_DialogsPhase2() {
  Qel_MakeID("grdColsVisibleDlg", gGrd_ColsVisibleDlgID, kQelIDDialogWindow, sizeof(grdColsVisibleDlg),
             "Dialog choosing the visible columns of a grid", 0, "");
  Qel_MakeID("GoToRowColDlg", gGrd_GoToDlgID, kQelIDDialogWindow, sizeof(GoToRowColDlg),
             "Dialog asking for a grid cell to scroll to", 0, "");
  Qel_MakeID("grdSortDlg", gGrd_SortDlgID, kQelIDDialogWindow, sizeof(grdSortDlg),
             "Dialog composing the sort order of a grid", 0, "");
}

void Grd_DialogsPhase3() {
  Grd_RegisterColsVisibleDlg();
  Grd_RegisterGoToDlg();
  Grd_RegisterSortDlg();
}
