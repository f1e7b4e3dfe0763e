// DataEntryWindow: checking and storing the record, and the commands of
// the window (OK, Cancel, Add another, previous and next, assign, model
// record), the editors' context menu and the focus timer.
#include "entry/DataEntryWindow.h"

#include <cassert>
#include <cstring>

#include "base/AppPreferences.h"
#include "base/DictionaryRange.h"
#include "base/TextTools.h"
#include "base/tallyhall.h"
#include "drovan/arrays.h"
#include "drovan/editor.h"
#include "drovan/prefs.h"
#include "drovan/system.h"
#include "entry/CopySelectedFieldsDlg.h"
#include "entry/DataEntryRules.h"
#include "entry/EditorContextMenu.h"
#include "entry/EditorPasteWatch.h"
#include "entry/ImageFieldBrowse.h"
#include "entry/OneFieldDataDialog.h"
#include "entry/SpecialLinkDialog.h"
#include "entry/WarnOnCopyOverwriteDlg.h"
#include "forms/TallyDialog.h"
#include "list/CollectionMaster.h"
#include "model/CollectionUtils.h"
#include "model/VornCollection.h"
#include "model/VornCollectionEntry.h"
#include "system/MediaLaunch.h"
#include "text/FormattedText.h"

namespace {

namespace er = entryrules;

constexpr std::int32_t kCoordsInches = 1;
constexpr std::int32_t kCtrlModifier = 2;

std::string stringOf(const char *s) { return s ? s : ""; }

// An unset preference is false and an untagged number is true unless it is zero. A string counts
// as true whatever it says, even "0", while other tagged values are judged by their payload.
bool prefTrue(const char *name) {
  Any v = Qel_GetUserPreference(name);
  if (v.isNil())
    return false;
  if (!v.isTagged())
    return v.asDouble() != 0;
  if (v.typeCode() == kQelTypeString)
    return true;
  return v.payload() != 0;
}

// An alert through the hook that tests install, else at (x, y) inches.
void alertAt(cQelWindow *parent, const char *message, double x, double y, bool stop) {
  if (stop)
    Tally_StopAlertAt(parent, message, x, y, kCoordsInches);
  else
    Tally_NoteAlertAt(parent, message, x, y, kCoordsInches);
}

} // namespace

// Dividing the window's position by its units per inch gives inches, so the alert opens one inch
// in from the window's corner on both axes.
void DataEntryWindow::windowAlert(const char *message, bool stop) {
  alertAt(this, message, uXPos() / xCoordUnit(kCoordsInches) + 1, uYPos() / yCoordUnit(kCoordsInches) + 1,
          stop);
}

cQelScreenWindow *DataEntryWindow::collectionWindow() { return gDrovan_tallyhall.CollectionWindow; }

namespace {

// Gives null both for a missing collection window and for a window of another class, so callers
// test the result before using it.
CollectionMaster *viewerOf(cQelScreenWindow *w) { return dynamic_cast<CollectionMaster *>(w); }

} // namespace

// ---- Checking and storing -----------------------------------------------------------------

std::int32_t DataEntryWindow::updateOneRecord(std::int32_t dispatch) {
  // Returns 1 only once the fields are in the record and 0 when nothing was stored. OK, Add
  // another and stepRecord all stop on 0, which keeps the user's entries on screen.
  TALLY_CALLUP_LONG("updateOneRecord", 1);
  constexpr std::int32_t V = kTallyVirtual;
  VornCollection *coll = collection();
  if (!coll)
    return 0;
  // The whole check runs before the first write, so an illegal date in the last field cannot leave
  // a record half updated. Blank numbers and dates pass, since an empty field is allowed.
  if (prefTrue("ZOLM_CHECK_DATA_ENTRY_VALS")) {
    for (std::int32_t i = 0; i < m_n_edit_controls; ++i) {
      const std::int32_t type = field(i)->type(V);
      if (type != kCollectionEntryTypeNumber && type != kCollectionEntryTypeDate)
        continue;
      cQelControl *c = control(i);
      const std::string text = Tally_TrimBlanks(textOf(c));
      if (text.empty())
        continue;
      const bool ok = type == kCollectionEntryTypeNumber ? !parseNumber(text.c_str()).isNil()
                                                         : parseDate(text.c_str()) != 0;
      if (ok)
        continue;
      const char *format = type == kCollectionEntryTypeNumber ? "Illegal numeric value for '%s'"
                                                              : "Illegal date value for '%s'";
      alertAt(this, Tally_Format(format, stringOf(field(i)->name(V))).c_str(),
              uXPos() / xCoordUnit(kCoordsInches) + 0.3, uYPos() / yCoordUnit(kCoordsInches) + 0.3, false);
      // The offending field gets the focus, with its text selected if it is a text edit, and the
      // loop ends there. Only the first illegal value is reported for each attempt.
      if (auto *t = dynamic_cast<cQelTextEdit *>(c))
        Tally_SelectField(t);
      else
        c->focusSet();
      return 0;
    }
  }
  const std::int32_t row = m_edit_row;
  const std::int32_t n = coll->nRecords(V);
  // A row outside the records (and one past them) stores nothing; the
  // commands must not go on as if it had been stored, so the user is told.
  if (row < 0 || row > n) {
    windowAlert(er::kRowOutsideRecords, true);
    return 0;
  }
  cQelArray *data = coll->data(V);
  assert(data && "a collection without its records array");
  // A row equal to the count appends: with 10 records the rows are 0 to 9, and storing at row 10
  // raises the count to 11 before the record itself is made.
  if (row == n)
    coll->setNRecords(V, n + 1);
  const std::int32_t nFields = coll->nFields(V);
  cQelArray *record = Tally_RecordAt(data, row);
  // A missing or empty record is replaced by one of full width, filled with empty strings, so the
  // columns no control writes to also hold a string.
  if (!record || record->nElements() == 0) {
    record = Qel_Array(kQelTypeString, nFields);
    for (std::int32_t k = 0; k < nFields; ++k)
      record->set("", k);
    Tally_SetRecordAt(data, row, record);
  }
  for (std::int32_t i = 0; i < m_n_edit_controls; ++i) {
    VornCollectionEntry *f = field(i);
    const std::string value = storedValue(i);
    // The control's position i and the record's column are different numberings; editIndex maps
    // one to the other, so the write must not use i directly.
    record->set(value.c_str(), f->editIndex(V));
    // The first character decides, as when the file is read: "17A" keeps
    // the IDs numeric, "-4" does not.
    if (!value.empty() && coll->idsAreNumeric(V) && f->isIDNumber(V) && (value[0] < '0' || value[0] > '9'))
      coll->setIDsAreNumeric(V, 0);
  }
  return 1;
}

// True means the caller must stop, and the user has already been told. One filled control is
// enough to pass; the ID number counts like the others.
bool DataEntryWindow::refuseBlank() {
  for (std::int32_t i = 0; i < m_n_edit_controls; ++i)
    if (!isEmptyControl(control(i)))
      return false;
  windowAlert("All fields blank. Enter some data, or click Cancel.", true);
  return true;
}

// ---- Ending the window --------------------------------------------------------------------

void DataEntryWindow::writeGeometry() {
  // Restoring first makes the numbers below describe the normal window and not the maximized one.
  // The array order is x, y, width, height.
  if (isMaximized())
    restore();
  cQelArray *config = Qel_Array(kQelTypeDouble, 4);
  config->set(uXPos(), 0);
  config->set(uYPos(), 1);
  config->set(width(), 2);
  config->set(height(), 3);
  gDrovan_tallyhall.DataEntryDialogConfig = config;
}

// The geometry is read and the viewer told while the window still exists. destroy() comes last, so
// callers must not use the window's members after this returns.
void DataEntryWindow::endWindow(std::int32_t forAdding, std::int32_t didCancel, bool keepGeometry) {
  if (keepGeometry)
    writeGeometry();
  if (CollectionMaster *cv = viewerOf(collectionWindow()))
    cv->markEndOfEditWindow(kTallyVirtual, forAdding, didCancel, 0);
  destroy();
}

// Puts both link tables back to the backups, which is how Cancel drops changes made to them while
// the window was open. Copies are installed, leaving the backups themselves out of the globals.
void DataEntryWindow::restoreLinkTables() {
  tallyhall_struct &g = gDrovan_tallyhall;
  g.ExtendedInformationTable = Tally_CopyDictionary(myBackupXDictionary);
  g.WebPatterns = Tally_CopyDictionary(myBackupPDictionary);
}

// The blank check comes first, so updateOneRecord never runs on an empty form. If either refuses,
// the window stays as it is and endWindow is not reached.
void DataEntryWindow::pb_OK_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_OK_Click", 1);
  constexpr std::int32_t V = kTallyVirtual;
  if (refuseBlank() || !updateOneRecord(V))
    return;
  if (m_ForAddingMode) {
    // The viewer is handed the row that updateOneRecord has just written, so this must follow the
    // store.
    if (CollectionMaster *cv = viewerOf(collectionWindow()))
      cv->doRealAddingWork(V, m_edit_row);
  } else {
    gDrovan_tallyhall.DataEntrySynchronize = cb_StayInSync->value();
  }
  endWindow(m_ForAddingMode, 0);
}

// Closing takes the same path as OK: it stores the record, with the same checks, and does not
// discard what was typed.
void DataEntryWindow::DataEntryWindow_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("DataEntryWindow_Close", 1);
  pb_OK_Click(kTallyVirtual);
}

// Only the entries now in the controls are dropped, as updateOneRecord is not called. Records
// already stored by Add another or by stepping to a neighbour are left in place.
void DataEntryWindow::pb_Cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel_Click", 1);
  if (!m_ForAddingMode)
    gDrovan_tallyhall.DataEntrySynchronize = cb_StayInSync->value();
  // Must come before endWindow, which destroys the window that holds the backups.
  restoreLinkTables();
  endWindow(m_ForAddingMode, 1);
}

void DataEntryWindow::pb_addAnother_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_addAnother_Click", 1);
  constexpr std::int32_t V = kTallyVirtual;
  if (refuseBlank() || !updateOneRecord(V))
    return;
  if (CollectionMaster *cv = viewerOf(collectionWindow()))
    cv->doRealAddingWork(V, m_edit_row);
  // Rows run on: after row 10 is stored as the eleventh record, the next is row 11, again the
  // append position that updateOneRecord accepts.
  m_edit_row += 1;
  for (std::int32_t i = 0; i < m_n_edit_controls; ++i) {
    cQelControl *c = control(i);
    // The ID typed by the user is read here because clearControl below empties it. It goes into
    // working out the next number together with the current suggestion; -1 means there is none to
    // offer, and Assign is then hidden.
    if (c == m_IDNumber_control && m_nextIDNumber != -1) {
      er::NextID next = er::nextIDAfter(m_nextIDNumber, Tally_TrimBlanks(textOf(c)));
      m_nextIDNumber = next.value;
      if (next.value == -1)
        pb_assign->hide();
      if (next.overflow)
        windowAlert(er::kNextIDOverflow);
    }
    clearControl(i);
  }
  // The field area and the scroll bar are separate, so both are reset; moving one alone would
  // leave the bar showing a wrong position.
  grp_main->uMove(grp_main->uXPos(), 0);
  sb_vert->valueSet(0);
  if (cQelControl *first = control(0))
    first->focusSet();
  defaultButtonSet(pb_addAnother);
}

// Shared by the previous and next buttons: it stores the current record, asks the viewer for the
// neighbouring row and reloads the controls from it. A refusal at any stage leaves the current
// record on screen.
void DataEntryWindow::stepRecord(bool previous) {
  constexpr std::int32_t V = kTallyVirtual;
  if (refuseBlank())
    return;
  // Clicking a button can take the focus from the field being edited. In that case the control
  // last noted by the timer stands in, so the caret can return to the same field in the new
  // record.
  cQelControl *focused = focus();
  if (!focused || dynamic_cast<cQelPushButton *>(focused))
    focused = m_last_textedit_control;
  // Storing comes before the search for a neighbour, so changes are kept even when this turns out
  // to be the first or last record.
  if (!updateOneRecord(V))
    return;
  CollectionMaster *cv = viewerOf(collectionWindow());
  // A row number, -1 for no neighbour, or -2 when the current record has left the active subset.
  // Without a viewer the answer is also -1, and the user gets the same message as at the end of
  // the list.
  const std::int32_t next = cv ? cv->getAdjacentOrigRow(V, m_edit_row, previous ? 1 : 0) : -1;
  if (next == -1) {
    Qel_wBeep(1);
    windowAlert(previous ? "No previous record (this record is the first)."
                         : "No next record (this record is the last).");
    return;
  }
  if (next == -2) {
    Qel_wBeep(1);
    windowAlert(previous
                    ? "Cannot go to previous record, as current record is no longer in the active subset."
                    : "Cannot go to next record, as current record is no longer in the active subset.");
    return;
  }
  m_edit_row = next;
  // A row beyond the records cannot be loaded, so the window ends here. The current record has
  // already been stored by then.
  if (next < 0 || next >= collectionRecordCount()) {
    if (cv)
      cv->markEndOfEditWindow(V, 0, 0, 0);
    destroy();
    return;
  }
  for (std::int32_t i = 0; i < m_n_edit_controls; ++i)
    clearControl(i);
  loadRecord(next);
  if (cv) {
    // The last argument is 1 because the window stays open on another record; the calls made just
    // before destroy() pass 0.
    cv->markEndOfEditWindow(V, 0, 0, 1);
    if (cb_StayInSync->value())
      cv->synchronizeToItem(V, next);
  }
  if (focused)
    focused->focusSet();
  // The button for the same direction becomes the default, so the user can go on stepping the same
  // way.
  defaultButtonSet(previous ? pb_okPrevious : pb_okNext);
}

void DataEntryWindow::pb_okPrevious_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_okPrevious_Click", 1);
  stepRecord(true);
}

void DataEntryWindow::pb_okNext_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_okNext_Click", 1);
  stepRecord(false);
}

// Only switching the box on acts, bringing the viewer to the record being edited at once. Later
// moves are followed in stepRecord, which reads the box itself.
void DataEntryWindow::cb_StayInSync_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("cb_StayInSync_ValueChanged", 2, value);
  if (!value)
    return;
  if (CollectionMaster *cv = viewerOf(collectionWindow()))
    cv->synchronizeToItem(kTallyVirtual, m_edit_row);
}

// Writes the suggested number into the ID control but does not use it up: m_nextIDNumber moves on
// only in pb_addAnother_Click, so pressing this twice gives the same number.
void DataEntryWindow::pb_assign_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_assign_Click", 1);
  if (m_IDNumber_control && m_nextIDNumber != -1)
    setTextOf(m_IDNumber_control, std::to_string(m_nextIDNumber));
}

void DataEntryWindow::pb_Help_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Help_Click", 1);
  // The file name is joined on directly, so BaseDirectory has to end with its own separator.
  std::string url = stringOf(gDrovan_tallyhall.BaseDirectory) + "CM_addingdata.html";
  LaunchURL(url.data(), nullptr);
}

// ---- The model record ---------------------------------------------------------------------

void DataEntryWindow::setLabelFonts(cQelDictionary *model) {
  // Sets the font of every label, so it both adds and removes underlining. A null model, or
  // highlighting switched off, leaves all labels plain.
  constexpr std::int32_t kUnderline = 4;
  for (cQelDictionaryElement *e : Tally_Entries(myLabelDictionary)) {
    // The cast is unchecked: the values of myLabelDictionary must be pointers to controls, with
    // the field names as keys.
    auto *label = static_cast<cQelControl *>(e->value().payloadPointer());
    const bool underline = m_highlightCopyableFields && model && model->entryExists(e->name());
    label->controlFontSet(m_FontFamily, m_FontSize, underline ? kUnderline : 0);
  }
}

void DataEntryWindow::pb_saveModel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_saveModel_Click", 1);
  constexpr std::int32_t V = kTallyVirtual;
  std::vector<std::string> names;
  // Only fields with something in them are offered, and ID numbers are left out, so copying the
  // model cannot give two records the same ID.
  for (std::int32_t i = 0; i < m_n_edit_controls; ++i)
    if (!field(i)->isIDNumber(V) && !isEmptyControl(control(i)))
      names.push_back(stringOf(field(i)->name(V)));
  if (names.empty()) {
    Tally_NoteAlert(this, "All fields are blank. No model data can be saved.");
    return;
  }
  cQelArray *offered = Qel_Array(kQelTypeString, static_cast<std::int32_t>(names.size()));
  for (std::size_t k = 0; k < names.size(); ++k)
    offered->set(names[k].c_str(), static_cast<std::int32_t>(k));
  auto *dlg = CopySelectedFieldsDlg::create(this, "Select Fields to Copy", 0, 0, 24.12, 32, 0, 10, 4);
  // The dialog gets the offered names through its user data, which therefore has to be set before
  // runModal.
  dlg->uUserDataSet(Any(offered->typeID(), offered));
  dlg->centreOn(this, true);
  cQelArray *selected = nullptr;
  dlg->runModal([&] {
    selected = dlg->getSelectedFields(V);
    m_highlightCopyableFields = prefTrue("ZOLM_HIGHLIGHT_COPYABLE_FIELDS");
  });
  // With no selection array the earlier model stays as it was, although the highlight preference
  // has already been read again.
  if (!selected)
    return;
  cQelDictionary *model = Qel_Dictionary(0);
  for (std::int32_t k = 0; k < selected->nElements(); ++k) {
    const std::string name = stringOf(selected->getString(k));
    // Values come from the controls as they stand now, in the form storedValue gives for a record,
    // and not from the last stored record.
    for (std::int32_t i = 0; i < m_n_edit_controls; ++i)
      if (stringOf(field(i)->name(V)) == name && !isEmptyControl(control(i)))
        model->insert(name.c_str(), Any(Qel_CopyString(storedValue(i).c_str())));
  }
  VornCollection *coll = collection();
  // An empty selection clears the model: null is stored, highlighting goes off, the copy button is
  // disabled and the labels lose their underline.
  const bool none = model->size() == 0;
  coll->setModelValues(V, none ? nullptr : model);
  // Each saved model turns the overwrite warning on again, even if the user had asked for no
  // further warnings.
  coll->setWarnOnCopyOverwrite(V, 1);
  coll->setHighlightCopiedFields(V, none ? 0 : m_highlightCopyableFields);
  Tally_EnableIf(pb_copyModel, !none);
  setLabelFonts(none ? nullptr : model);
}

void DataEntryWindow::pb_copyModel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_copyModel_Click", 1);
  constexpr std::int32_t V = kTallyVirtual;
  VornCollection *coll = collection();
  cQelDictionary *model = coll->modelValues(V);
  if (!model) {
    pb_copyModel->disable();
    return;
  }
  // Only a model field whose control already holds something counts as an overwrite; filling blank
  // controls needs no warning.
  bool overwrites = false;
  for (std::int32_t i = 0; i < m_n_edit_controls; ++i)
    if (model->entryExists(field(i)->name(V)) && !isEmptyControl(control(i)))
      overwrites = true;
  if (overwrites && coll->warnOnCopyOverwrite(V)) {
    auto *warn = WarnOnCopyOverwrite::create(this, "Overwriting existing data", 0, 0, 29.75, 10.25, 0, 10, 4);
    warn->centreOn(this, true);
    bool cancelled = false;
    warn->runModal([&] {
      cancelled = warn->didCancel(V) != 0;
      // The wish for no further warnings is kept only if the user went ahead. Cancel changes
      // neither the fields nor this setting.
      if (!cancelled && warn->noFurtherWarnings(V))
        coll->setWarnOnCopyOverwrite(V, 0);
    });
    if (cancelled)
      return;
  }
  std::vector<std::string> cut;
  for (std::int32_t i = 0; i < m_n_edit_controls; ++i) {
    const char *name = field(i)->name(V);
    if (!model->entryExists(name))
      continue;
    const char *value = Qel_AnyToString(model->lookup(name), 0);
    // Fields for which fillKeeping returns false are collected by name, so the user hears of them
    // together after the loop and not one by one.
    if (!fillKeeping(i, stringOf(value), false))
      cut.push_back(stringOf(name));
  }
  tellKept(cut);
}

void DataEntryWindow::handleBrowseTestButton(std::int32_t dispatch, cQelTextEdit *ed_ctl, char *label) {
  TALLY_CALLUP_VOID("handleBrowseTestButton", 3, ed_ctl, label);
  Tally_BrowseTestButton(this, ed_ctl, collection(), label);
}

// ---- Context menu, pop-up editor and the focus timer ---------------------------------------

std::string DataEntryWindow::fieldTextForMenu(cQelEditor *ed, std::int32_t i) {
  // LongText is unfolded, so line breaks made only to fit the editor's width do not reach the
  // pop-up editor or a re-wrap. Other fields keep their inner lines and lose only blanks, tabs and
  // newlines at the ends.
  std::string text = textOf(ed);
  if (field(i)->type(kTallyVirtual) == kCollectionEntryTypeLongText)
    return Tally_TrimBlanks(Tx_UnfoldedText(text));
  return Tally_TrimBlanks(text, " \t\n");
}

std::int32_t DataEntryWindow::DataEntryWindow_Default(std::int32_t dispatch, cQelObject *source,
                                                      std::int32_t message, std::int32_t param1, Any param2) {
  TALLY_CALLUP_LONG("DataEntryWindow_Default", 5, source, message, param1, param2);
  // A browse or test button carries its text edit in its user data. A click on anything else
  // yields a null field and returns 0, meaning not handled here.
  if (message == kQelClickEvent) {
    auto *button = dynamic_cast<cQelPushButton *>(source);
    Any data = button ? button->uUserData() : Any();
    auto *field = data.isTagged() && !data.isNil()
                      ? dynamic_cast<cQelTextEdit *>(static_cast<cQelObject *>(data.payloadPointer()))
                      : nullptr;
    if (!field)
      return 0;
    handleBrowseTestButton(kTallyVirtual, field, Qel_CopyString(stringOf(button->label()).c_str()));
    return 1;
  }
  if (message != kQelRightMouseEvent && message != kQelMouseDoubleClickEvent)
    return 0;
  // Right and double clicks matter only on a multi-line editor that belongs to one of the record's
  // fields.
  const std::int32_t i = indexOfControl(source);
  auto *ed = dynamic_cast<cQelEditor *>(source);
  if (i < 0 || !ed)
    return 0;
  if (message == kQelRightMouseEvent) {
    runContextMenu(ed, i, param2);
    return 1;
  }
  // Ctrl+double-click opens the larger editor: the event's long holds the
  // modifiers, its value the text clicked.
  if (param1 != kCtrlModifier)
    return 0;
  runPopupEditor(ed, i);
  return 1;
}

void DataEntryWindow::runContextMenu(cQelEditor *ed, std::int32_t i, Any point) {
  const bool longText = field(i)->type(kTallyVirtual) == kCollectionEntryTypeLongText;
  double x = 0, y = 0;
  Tally_EditorMenuPoint(this, *ed, point, &x, &y);
  // The fields stand in the scrolled field area.
  y += grp_main->uYPos();
  const std::int32_t chosen = Tally_RunEditorMenu(
      this, *ed, x, y,
      {.jumpLinkStyle = true, .specialLink = true, .rewrap = longText, .popupEditor = longText});
  // The cases are the commands Tally_EditorMenuAction leaves to its caller. A menu closed without
  // a choice gives 0, which reaches the default and does nothing.
  switch (chosen) {
  case kEdMenuRewrap: setEditorText(ed, fieldTextForMenu(ed, i), true); return;
  case kEdMenuPopupEditor: runPopupEditor(ed, i); return;
  case kEdMenuSpecialLink: runSpecialLink(ed, i); return;
  default: Tally_EditorMenuAction(this, *ed, chosen); return;
  }
}

void DataEntryWindow::runSpecialLink(cQelEditor *ed, std::int32_t i) {
  // The selection arrives on the heap, so it is copied into a string and released before any early
  // return.
  char *selected = ed->selection();
  std::string selection = stringOf(selected);
  Qel_EnvFreePtr(selected);
  if (selection.empty()) {
    Qel_wBeep(1);
    return;
  }
  auto *dlg = SpecialLinkPatternDialog::create(this);
  dlg->uUserDataSet(uUserData());
  dlg->setInitialText(kTallyVirtual, Qel_CopyString(Tx_UnfoldedText(selection).c_str()));
  std::string link;
  dlg->runModal([&] { link = stringOf(dlg->getResult(kTallyVirtual)); });
  if (link.empty())
    return;
  std::int32_t at[4];
  ed->selectionPos(at);
  const bool backwards = at[2] < at[0] || (at[2] == at[0] && at[3] < at[1]);
  const std::int32_t startLine = backwards ? at[2] : at[0], startCol = backwards ? at[3] : at[1];
  // The start is kept as a character index because setEditorText below can break the lines
  // elsewhere, which would make a line and column stale.
  const std::int32_t start = ed->posToCharIndex(startLine, startCol);
  ed->deleteSelection();
  ed->insertText(link.c_str());
  // The whole text rebuilt with its styles, the new link selected.
  setEditorText(ed, fieldTextForMenu(ed, i), field(i)->type(kTallyVirtual) == kCollectionEntryTypeLongText);
  std::int32_t l1 = 0, c1 = 0, l2 = 0, c2 = 0;
  ed->charIndexToPos(start, &l1, &c1);
  ed->charIndexToPos(start + static_cast<std::int32_t>(link.size()), &l2, &c2);
  ed->selectionSet(l1, c1, l2, c2, 1);
}

void DataEntryWindow::runPopupEditor(cQelEditor *ed, std::int32_t i) {
  auto *dlg = OneFieldDataDialog::create(this, "Edit Text");
  dlg->textSet(kTallyVirtual, Qel_CopyString(fieldTextForMenu(ed, i).c_str()));
  dlg->wTitleSet(Tally_Format("Edit '%s'", stringOf(field(i)->name(kTallyVirtual))).c_str());
  dlg->uUserDataSet(uUserData());
  std::string edited;
  // Starting as cancelled means the field's text is replaced only if the dialog reports that it
  // was accepted.
  bool cancelled = true;
  dlg->runModal([&] {
    cancelled = dlg->didCancel(kTallyVirtual) != 0;
    edited = stringOf(dlg->textGet(kTallyVirtual));
  });
  if (!cancelled)
    setEditorText(ed, edited, true);
}

void DataEntryWindow::trackPaste(cQelEditor *ed, std::int32_t i) {
  // Only LongText is refolded; other editors keep a pasted line as it is.
  if (field(i)->type(kTallyVirtual) == kCollectionEntryTypeLongText)
    Tally_PasteWatchTick(*ed, hidden_text, &m_focus_editor_nlines, &m_focus_editor_lastlinelen);
  else
    Tally_PasteWatchRecord(*ed, &m_focus_editor_nlines, &m_focus_editor_lastlinelen);
}

void DataEntryWindow::DataEntryWindow_Timer(std::int32_t dispatch, Any value) {
  TALLY_CALLUP_VOID("DataEntryWindow_Timer", 2, value);
  // Both ways out set the timer again, or the watch would end. The focused control travels as the
  // timer's value and comes back on the next tick as the previous one; with no focus it is nil.
  cQelControl *f = focus();
  if (!f) {
    addTimer(250, Any());
    return;
  }
  // stepRecord falls back on this control when a button has taken the focus.
  if (kindOf(f) != Kind::None)
    m_last_textedit_control = f;
  cQelObject *previous =
      value.isTagged() && !value.isNil() ? static_cast<cQelObject *>(value.payloadPointer()) : nullptr;
  // Scrolling happens only on the tick after the focus moves to another field, so a user who
  // scrolls away from the focused field is not pulled back.
  if (f != previous && !dynamic_cast<cQelPushButton *>(f) && indexOfControl(f) >= 0) {
    const double top = f->uYPos(), bottom = top + f->height();
    const double b = grp_buttons->uYPos(), g = grp_main->uYPos();
    bool moved = false;
    // With the button row at 20, the area at 0 and 50 high, and a field from 25 to 27, the area
    // moves to -7 and the field ends at 20. The limit of -30 keeps the area's end from rising
    // above the buttons.
    if (bottom > b - g) {
      grp_main->uMove(grp_main->uXPos(), std::max(b - f->height() - top, -(grp_main->height() - b)));
      moved = true;
    } else if (top < -g) {
      // The opposite case: with the area at -7, a field at 3 lies above the visible part, so the
      // area moves to -3. It never goes below 0, its top position.
      grp_main->uMove(grp_main->uXPos(), std::min(-top, 0.0));
      moved = true;
    }
    // The bar follows the area, rounded to the nearest step: -7 with a unit of 2 gives 4. The test
    // also prevents a division by zero.
    if (moved && m_scroll_unit_y_equiv > 0)
      sb_vert->valueSet(static_cast<std::int32_t>(-grp_main->uYPos() / m_scroll_unit_y_equiv + 0.5));
    auto *editor = dynamic_cast<cQelEditor *>(f);
    if (editor && editor->nLines() <= 1 && editor->lineLength(1) == 0) {
      // An empty editor takes the caret and the insertion style at once
      // when something has been typed into it: an "x" in and out again.
      // Only one with nothing in it: with a first line left empty by what
      // was typed before the tick (Return, then text), the "x" went in at
      // the caret and the line break went out instead.
      editor->insertText("x");
      editor->selectionSet(1, 1, 1, 2, 1);
      editor->deleteSelection();
    }
    // Moving the fields leaves the editor's caret and selection where they
    // are, so nothing is put back a tick later: that put the caret back
    // behind what was typed meanwhile, and undid the selection Tab makes.
  }
  auto *ed = dynamic_cast<cQelEditor *>(f);
  // A newly focused editor only has its size recorded; comparing starts on the next tick.
  // Otherwise the text it already held would be measured against the previous editor's figures and
  // could pass for a paste.
  if (f != m_last_focus_control) {
    m_last_focus_control = ed;
    if (ed)
      Tally_PasteWatchRecord(*ed, &m_focus_editor_nlines, &m_focus_editor_lastlinelen);
  } else if (ed) {
    const std::int32_t i = indexOfControl(ed);
    if (i >= 0)
      trackPaste(ed, i);
  }
  addTimer(250, Any(f->typeID(), f));
}
