// GoToRowColDlg, and the grid's scrollToDlg that opens it.
#include "GRGoToDlg.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>

#include "GRDlgCtl.h"
#include "GRGrid.h"
#include "GRRegTable.h"
#include "GRScrollpane.h"
#include "drovan/arrays.h"
#include "drovan/controls.h"
#include "drovan/registration.h"
#include "drovan/values.h"
#include "drovan/windows.h"

namespace {

// Asks for a column label and a row in a modal dialog and scrolls the grid there. scrollToDlg
// fills the dialog, runs it, reads the answers, destroys it and then scrolls. myCol and myRow
// first take the defaults, but the initialise event resets them to an empty label and -1, which
// stand for cancelled; the defaults stay visible in the controls, and OK reads its answers from
// there.
constexpr std::int32_t kCoordsInches = 1;

// The row a text names, or 0 when it is no integer above 0. Qel_IsInteger
// takes C's forms (octal, hexadecimal); a value past 32 bits is refused
// rather than wrapped into some other row.
std::int32_t rowOf(const char *text) {
  if (!Qel_IsInteger(text))
    return 0;
  // strtoll sets errno on a range error but does not clear it on success, so an old ERANGE would
  // make a good row be refused.
  errno = 0;
  // Base 0 follows the prefix: "12" gives 12, "010" gives 8 and "0x10" gives 16.
  long long value = std::strtoll(text, nullptr, 0);
  // Checked while still 64 bits wide: 2147483647 passes and 2147483648 is refused. Refusing 0
  // keeps that value free to mean no row.
  if (errno == ERANGE || value < 1 || value > INT32_MAX)
    return 0;
  return static_cast<std::int32_t>(value);
}

} // namespace

// The base window is made with visible 0 and shown at the end if asked, so the controls are not
// seen being added one by one.
GoToRowColDlg::GoToRowColDlg(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                             double height, std::int32_t visible, std::int32_t style, std::int32_t units)
    : cQelUserDialogWindow(parent, title, x, y, width, height, 0, style, units) {
  myCol = gQel_NullString;
  myRow = 0;
  // One line: "Column:", the combo box, "Row:", the row field; below it
  // OK and Cancel in a frame of their own.
  group1 = Grd_GroupBox(this, {0.6, 0.2, 31.5, 2.7}, 1);
  label2 = Grd_StaticText(this, "Row:", {19.6, 1.05, 4.5, 1.1}, 1, 0);
  label3 = Grd_StaticText(this, "Column:", {1.4, 1.05, 7, 1.1}, 1, 0);
  rowNumber = Grd_TextEdit(this, {24.2, 0.85, 7, 1.5}, 1, "1");
  group2 = Grd_GroupBox(this, {7.1, 3.05, 18.5, 2.6}, 1);
  okButton = Grd_PushButton(this, "OK", {8, 3.45, 8, 1.8});
  cancelButton = Grd_PushButton(this, "Cancel", {16.8, 3.45, 8, 1.8});
  colGoto = Grd_ComboBox(this, {8.4, 0.85, 10.6, 1.5}, 0, 1);
  // An empty entry for a dialog used without colsSet, which deletes it along with the rest.
  colGoto->appendItem("");
  okButton->defaultSet(1);
  if (visible)
    show();
}

GoToRowColDlg *GoToRowColDlg::create(cQelScreenWindow *parent, const char *title, double x, double y,
                                     double width, double height, std::int32_t visible, std::int32_t style,
                                     std::int32_t units) {
  auto *d = Qel_CreateInstance<GoToRowColDlg>(gGrd_GoToDlgID, parent, title, x, y, width, height, visible,
                                              style, units);
  return d;
}

void GoToRowColDlg::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                  std::int32_t param1, Any param2) {
  // Static, so all dialogs of this class share one key; it is passed by address so that the call
  // can update it.
  static std::int32_t key = -1;
  // Comes first so that a language override can take the event; the native handlers below then do
  // not run.
  if (Grd_DlgOfferToLanguage(this, flag, &key, source, message, param1, param2))
    return;
  if (message == kQelClickEvent && source == okButton)
    return okButton_Click(kGrdVirtual);
  if (message == kQelClickEvent && source == cancelButton)
    return cancelButton_Click(kGrdVirtual);
  if (message == kQelDialogInitEvent && source == this)
    return GoToRowColDlg_Initialize(kGrdVirtual);
  cQelUserDialogWindow::handleMessage(0, source, message, param1, param2);
}

// Replaces the whole list; NIL leaves it empty, as Grd_Strings gives no strings for it.
void GoToRowColDlg::colsSet(std::int32_t dispatch, cQelArray *cols) {
  GRD_CALLUP_VOID("colsSet", 2, cols);
  colGoto->deleteItems(0, colGoto->nItems());
  for (const std::string &label : Grd_Strings(cols))
    colGoto->appendItem(label.c_str());
}

void GoToRowColDlg::defColSet(std::int32_t dispatch, char *col) {
  GRD_CALLUP_VOID("defColSet", 2, col);
  myCol = col ? col : gQel_NullString;
  colGoto->textSet(myCol);
}

void GoToRowColDlg::defRowSet(std::int32_t dispatch, std::int32_t row) {
  GRD_CALLUP_VOID("defRowSet", 2, row);
  myRow = row;
  // The temporary string lives until the end of this statement, so its text is valid throughout
  // the call.
  rowNumber->textSet(std::to_string(row).c_str());
}

char *GoToRowColDlg::colGet(std::int32_t dispatch) {
  GRD_CALLUP_STRING("colGet", 1);
  return myCol;
}

std::int32_t GoToRowColDlg::rowGet(std::int32_t dispatch) {
  GRD_CALLUP_LONG("rowGet", 1);
  return myRow;
}

// The pair scrollToDlg takes as cancelled. OK cannot produce it, since rowOf yields 0 or a row
// above 0 and 0 is refused.
void GoToRowColDlg::clearAnswers() {
  myCol = gQel_NullString;
  myRow = -1;
}

// Ends the modal run and hides the window but does not destroy it, because scrollToDlg still has
// to read the answers.
void GoToRowColDlg::finish() {
  endModal();
  hide();
}

// Drops the defaults from the fields but not from the controls, so a dialog closed without OK
// reports no answer.
void GoToRowColDlg::GoToRowColDlg_Initialize(std::int32_t dispatch) {
  GRD_CALLUP_VOID("GoToRowColDlg_Initialize", 1);
  clearAnswers();
}

void GoToRowColDlg::okButton_Click(std::int32_t dispatch) {
  GRD_CALLUP_VOID("okButton_Click", 1);
  // A row such as "0" or "abc" gives 0: the alert appears, the answers stay unset and the dialog
  // stays open for another try. The column is not checked here, as an empty one is allowed.
  if (std::int32_t row = rowOf(rowNumber->text())) {
    myCol = colGoto->text();
    myRow = row;
    return finish();
  }
  cwStopAlert(static_cast<cQelScreenWindow *>(parent()), "Row must be a number greater than 0", "OK", 1, 1,
              kCoordsInches);
}

void GoToRowColDlg::cancelButton_Click(std::int32_t dispatch) {
  GRD_CALLUP_VOID("cancelButton_Click", 1);
  clearAnswers();
  finish();
}

// ---- The grid's go-to ----

void grdGrid::scrollToDlg(std::int32_t dispatch, char *defaultCol, std::int32_t defaultRow) {
  GRD_CALLUP_VOID("scrollToDlg", 3, defaultCol, defaultRow);
  // The dialog offers columns by label and the answer is looked up by label, so the grid must have
  // label heads.
  if (colHeadType(kGrdVirtual) != kHeadLabel)
    Qel_UserAssert("GR/GRGrid", 902);
  if (!defaultCol || !*defaultCol)
    defaultCol = colLabel(kGrdVirtual, firstColDisplayed(kGrdVirtual));
  // Just -1 asks for the first displayed row; other values are shown as given.
  if (defaultRow == -1)
    defaultRow = firstRowDisplayed(kGrdVirtual);
  auto *dlg = GoToRowColDlg::create(static_cast<cQelScreenWindow *>(myScreenWindowParent));
  // Declared outside the try block because they are used after the dialog is destroyed.
  char *col = nullptr;
  std::int32_t row = -1;
  try {
    dlg->colsSet(kGrdVirtual, visibleColsByLabel(kGrdVirtual, 1));
    dlg->defColSet(kGrdVirtual, defaultCol);
    dlg->defRowSet(kGrdVirtual, defaultRow);
    dlg->doModal();
    col = dlg->colGet(kGrdVirtual);
    row = dlg->rowGet(kGrdVirtual);
  } catch (...) {
    // Destroys the dialog before passing the exception on, as the normal destroy below would be
    // skipped.
    dlg->destroy();
    throw;
  }
  dlg->destroy();
  bool noColumn = !col || !*col;
  // Cancel gives an empty label and -1 and ends here. An empty label with row 12 goes on and
  // scrolls the rows alone; a label found at column 3 with row 12 scrolls to both.
  if (noColumn && row == -1)
    return;
  // A label no column has (the empty one among them) leaves the columns
  // where they are: there is no column 0 or -1 to scroll to.
  std::int32_t c = noColumn ? -1 : findColByLabel(kGrdVirtual, col);
  if (c < 1)
    return scrollToRow(kGrdVirtual, row);
  scrollTo(kGrdVirtual, c, row);
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = GoToRowColDlg;

// Rows are read in order: parm rows belong to the constructor or method row above them, so a new
// argument needs its parm row in the matching place. The class name has to equal the one used in
// phases 1 and 2. Field names are plain strings here and do not follow a renamed member.
const cQelTypeReg kGoToDlgTable[] = {
    beginClass("GoToRowColDlg"),
    constructor("GoToRowColDlg", entry(&Grd_DialogInit<GoToRowColDlg>), "Create the go-to dialog of a grid."),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Go To:", "17.92", "18.23", "32.69", "5.92", "4"),
    field(134, "group1", offsetOf(&D::group1)),
    field(131, "label2", offsetOf(&D::label2)),
    field(131, "label3", offsetOf(&D::label3)),
    field(kQelIDTextEdit, "rowNumber", offsetOf(&D::rowNumber)),
    field(134, "group2", offsetOf(&D::group2)),
    field(kQelIDPushButton, "okButton", offsetOf(&D::okButton)),
    field(kQelIDPushButton, "cancelButton", offsetOf(&D::cancelButton)),
    field(kQelIDComboBox, "colGoto", offsetOf(&D::colGoto)),
    field(kString, "myCol", offsetOf(&D::myCol)),
    field(kLong, "myRow", offsetOf(&D::myRow)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<GoToRowColDlg>),
    virtualMethod(kVoid, "colsSet", thunk<&D::colsSet>(), "Set the column labels to choose from."),
    parm(arrayOf(kString), "cols"),
    virtualMethod(kVoid, "defColSet", thunk<&D::defColSet>(), "Set the column shown first."),
    parm(kString, "col"),
    virtualMethod(kVoid, "defRowSet", thunk<&D::defRowSet>(), "Set the row shown first."),
    parm(kLong, "row"),
    virtualMethod(kString, "colGet", thunk<&D::colGet>(),
                  "Return the chosen column label, empty when cancelled."),
    virtualMethod(kLong, "rowGet", thunk<&D::rowGet>(), "Return the chosen row, -1 when cancelled."),
    virtualMethod(kVoid, "GoToRowColDlg_Initialize", thunk<&D::GoToRowColDlg_Initialize>(), nullptr),
    virtualMethod(kVoid, "okButton_Click", thunk<&D::okButton_Click>(), nullptr),
    virtualMethod(kVoid, "cancelButton_Click", thunk<&D::cancelButton_Click>(), nullptr),
    endClass("GRGoToDlg.h"),
    end(),
};

} // namespace

// Called from phase 3, when the earlier phases have given the class its identifier and size.
void Grd_RegisterGoToDlg() { Qel_TypeReg(kGoToDlgTable); }
