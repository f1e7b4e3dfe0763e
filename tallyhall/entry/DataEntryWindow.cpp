// DataEntryWindow: its controls, the layout of the fields, loading the
// edited record, resizing and scrolling, and the routing of its events.
#include "entry/DataEntryWindow.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "GRDlgCtl.h"
#include "base/AppPreferences.h"
#include "base/tallyhall.h"
#include "drovan/arrays.h"
#include "drovan/editor.h"
#include "drovan/ports.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "entry/DataEntryRules.h"
#include "entry/EditorContextMenu.h"
#include "entry/SpecialLinkDialog.h"
#include "forms/TallyDialog.h"
#include "model/VornCollection.h"
#include "model/VornCollectionEntry.h"
#include "text/FormattedText.h"

// Shows one record of a collection as a scrolling form of labelled controls above a strip of
// command buttons, and turns the contents of the controls back into text to store. The row and the
// mode are set first; the initialise event then works out the next ID, lays out the fields, loads
// the record and runs the resize code once. m_edit_controls, m_data_fields, myKeptValues and
// myKeptShown share one index, the place in the layout, which is not the place in the record.
// Records are loaded through fillKeeping and read back through storedValue, which keeps values too
// long for a one-line editor whole. Events enter through handleMessage.
std::int16_t gTally_DataEntryWindowID = 0;

namespace {

namespace er = entryrules;

// These widths depend on each other: a wide field ends at 9.31 + 35.44 = 44.75 and a right-hand
// field at 32.19 + 12.5 = 44.69, both inside the field area, which is 45.69 wide.
constexpr double kStripHeight = 5.56, kWideWidth = 35.44, kHalfWidth = 12.5, kFieldX = 9.31,
                 kRightLabelX = 23.25, kRightFieldX = 32.19, kLabelWidth = 8.5;
constexpr std::int16_t kSpecialColorItalic = 5;
constexpr std::size_t kOneLineLimit = 256;
constexpr std::int32_t kStyleUnderline = 4;
// The pitch of the field rows: a step of the scroll bar moves one row.
constexpr double kRowHeight = 2;

// A height of 0 is passed on as 0 and not as the converted pixel height; the layout uses it for
// the one-line editors.
cQelEditor *makeEditor(cQelWindow *parent, double x, double y, double width, double height) {
  QelPixelRect r = Qel_ControlGeometry(parent, "Editor", x, y, width, height);
  auto *ed =
      Qel_CreateInstance<cQelEditor>(kQelIDEditor, parent, r.x, r.y, r.width, height == 0 ? 0 : r.height, 1,
                                     12, 0, 4, 0, kSpecialColorItalic, "blue", 0, 1);
  return ed;
}

cQelPushButton *button(cQelWindow *parent, const char *label, double x, double y, double w, double h,
                       bool visible = true) {
  cQelPushButton *b = Grd_PushButton(parent, label, {x, y, w, h});
  if (!visible)
    b->hide();
  return b;
}

// Sized to its caption.
void autoSize(cQelControl *c) { c->autoResizeSet(1); }

std::string stringOf(const char *s) { return s ? s : ""; }

// An unset preference is false. Long and boolean values are true when not zero, and an untagged
// value is read as a double. A tagged value of another type, such as a string, counts as true
// whatever it says.
bool prefTrue(const char *name) {
  Any v = Qel_GetUserPreference(name);
  if (v.isNil())
    return false;
  if (v.isTagged() && (v.typeCode() == kQelTypeLong || v.typeCode() == kQelRegTypeBoolean))
    return v.payload() != 0;
  return !v.isTagged() ? v.asDouble() != 0 : true;
}

} // namespace

// Answers null for a missing array, a row outside it, an empty slot or a slot that holds no array,
// so callers need a single null test before they read a record.
cQelArray *Tally_RecordAt(cQelArray *data, std::int32_t i) {
  if (!data || i < 0 || i >= data->extent(1))
    return nullptr;
  Any v = data->getAny(i);
  if (v.isNil() || !Qel_TypeHasArrayBits(Qel_AnyDynType(v)))
    return nullptr;
  return static_cast<cQelArray *>(v.payloadPointer());
}

// The record is tagged as a one-dimensional string array, which is what lets Tally_RecordAt
// recognise it later. The caller must supply an existing array and a row inside it.
void Tally_SetRecordAt(cQelArray *data, std::int32_t i, cQelArray *record) {
  data->set(Any(Qel_MakeArrayCode(kQelTypeString, 1), static_cast<cQelObject *>(record)), i);
}

// The base class is told to stay hidden, and the window is shown only after buildControls has made
// all its controls.
DataEntryWindow::DataEntryWindow(const char *title, double x, double y, double width, double height,
                                 std::int32_t visible, std::int32_t style, std::int32_t units)
    : cQelProxyScreenWindow(title, x, y, width, height, 0, style, units),
      m_FontFamily(Qel_CopyString("helvetica")) {
  buildControls();
  if (visible)
    show();
}

DataEntryWindow *DataEntryWindow::create(const char *title, double x, double y, double width, double height,
                                         std::int32_t visible, std::int32_t style, std::int32_t units) {
  // As in the constructor, the window is created hidden and shown when it is complete.
  auto *w = Qel_CreateInstance<DataEntryWindow>(gTally_DataEntryWindowID, title, x, y, width, height, 0,
                                                style, units);
  if (visible)
    w->show();
  return w;
}

// Creates the fixed controls; the field controls follow in layoutFields once the collection is
// known. The field area lies inside grp_view and scrolls, while the command strip is a child of
// the window itself and stays in place.
void DataEntryWindow::buildControls() {
  QelPixelRect r = Qel_ControlGeometry(this, "ScrollBar", 45.75, 0, 1.12, 25.81);
  sb_vert =
      Qel_CreateInstance<cQelScrollBar>(kQelIDScrollBar, this, r.x, r.y, r.width, r.height, 0, 0, 100, 1, 0);
  sb_vert->pageIncrementSet(20);
  // The field area scrolls inside a view of the window's part above the
  // command strip, which clips the fields that lie below it. The view
  // stands at the window's origin, so the field area's place in it is its
  // place in the window.
  grp_view = Grd_GroupBox(this, {0, 0, 45.69, 25.81}, 1);
  grp_main = Grd_GroupBox(grp_view, {0, 0, 45.69, 25.81}, 1);
  // This button and pb_Browse stay hidden and disabled. The layout and the resize code use their
  // widths to reserve room for the visible Browse and Test buttons that each image field gets.
  pb_TestImage = button(grp_main, "Test", 32.06, 15.69, 3.69, 1.5, false);
  pb_TestImage->disable();
  hidden_text = Grd_TextEdit(grp_main, {3.31, 3.31, 6.88, 1.5}, 0);
  pb_Browse = button(grp_main, "Browse", 27.88, 15.69, 3.69, 1.5, false);
  pb_Browse->disable();
  // Hidden until layoutFields finds an ID field that can take the next number and moves the button
  // next to it.
  pb_assign = button(grp_main, "Assign next ID #", 27.31, 2.25, 7, 1.62, false);
  autoSize(pb_assign);
  grp_buttons = Grd_GroupBox(this, {0, 25.81, 46.88, kStripHeight}, 1);
  pb_OK = button(grp_buttons, "OK", 1.5, 3.19, 5, 1.62);
  pb_Cancel = button(grp_buttons, "Cancel", 34.38, 3.19, 5, 1.62);
  sep1 = Grd_Separator(grp_buttons, {0, 0, 46.88, 0.12});
  // Occupies the same stretch of the strip as the two stepping buttons below, so one or the other
  // is shown; setForAddingNewRecords makes the switch.
  pb_addAnother = button(grp_buttons, "OK, and Add Another", 16.06, 3.19, 8.75, 1.62, false);
  autoSize(pb_addAnother);
  pb_okPrevious = button(grp_buttons, "<<< OK; go to previous record", 7.81, 3.19, 12.3, 1.62);
  pb_okNext = button(grp_buttons, "OK; go to next record >>>", 21.06, 3.19, 12.3, 1.62);
  pb_Help = button(grp_buttons, "Help", 40.38, 3.19, 5, 1.62);
  cb_StayInSync =
      Tally_CheckBox(grp_buttons, "Keep collection window synchronized", {7.81, 0.88, 15.12, 1.5}, 0);
  autoSize(cb_StayInSync);
  pb_saveModel = button(grp_buttons, "Copy fields ...", 32.38, 0.75, 6, 1.62);
  pb_copyModel = button(grp_buttons, "Paste fields", 39.38, 0.75, 6, 1.62);
}

VornCollection *DataEntryWindow::collection() { return Tally_CollectionOf(uUserData()); }

// Indices run up to m_n_edit_controls, which layoutFields sets when it ends. An index outside that
// range gives null.
cQelControl *DataEntryWindow::control(std::int32_t i) {
  if (!m_edit_controls || i < 0 || i >= m_n_edit_controls)
    return nullptr;
  return static_cast<cQelControl *>(m_edit_controls->getPointer(i));
}

// The array is sized for all fields of the collection, so slots from m_n_edit_controls on have no
// field. Loops should stop at m_n_edit_controls, not at the end of this array.
VornCollectionEntry *DataEntryWindow::field(std::int32_t i) {
  if (!m_data_fields || i < 0 || i >= m_data_fields->nElements())
    return nullptr;
  return static_cast<VornCollectionEntry *>(m_data_fields->getPointer(i));
}

std::int32_t DataEntryWindow::indexOfControl(cQelObject *c) {
  for (std::int32_t i = 0; i < m_n_edit_controls; ++i)
    if (control(i) == c)
      return i;
  return -1;
}

// The one place that maps a control to the way its text is read and written. Null and any other
// class of control give None, which the text methods treat as nothing to do.
DataEntryWindow::Kind DataEntryWindow::kindOf(cQelControl *c) {
  if (!c)
    return Kind::None;
  if (dynamic_cast<cQelEditor *>(c))
    return Kind::Editor;
  if (dynamic_cast<cQelComboBox *>(c))
    return Kind::ComboBox;
  if (dynamic_cast<cQelTextEdit *>(c))
    return Kind::TextEdit;
  return Kind::None;
}

// ---- Events -------------------------------------------------------------------------------

void DataEntryWindow::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                    std::int32_t param1, Any param2) {
  // Kept between calls because the language hook is given its address each time. When the hook
  // answers true the event is finished and nothing below runs.
  static std::int32_t key = -1;
  if (Qel_OfferEventToLanguage(this, flag, kQelIDScreenWindow, &key, source, message, param1, param2))
    return;
  constexpr std::int32_t V = kTallyVirtual;
  // Gives null when the event carries no object; the resize handler then falls back to the
  // window's own size.
  auto rect = [&param2]() -> cQelRectangle * {
    return param2.isTagged() && !param2.isNil() ? static_cast<cQelRectangle *>(param2.payloadPointer())
                                                : nullptr;
  };
  if (source == sb_vert && (message == kQelScrollEvent || message == kQelScrollDragEvent)) {
    message == kQelScrollEvent ? sb_vert_Scroll(V, param1) : sb_vert_ScrollDrag(V, param1);
    return;
  }
  if (message == kQelClickEvent) {
    struct Handler {
      cQelPushButton *button;
      void (DataEntryWindow::*run)(std::int32_t);
    };
    // Built anew for each click because the button pointers belong to this window; a static table
    // would keep those of the first window.
    const Handler handlers[] = {{pb_assign, &DataEntryWindow::pb_assign_Click},
                                {pb_OK, &DataEntryWindow::pb_OK_Click},
                                {pb_Cancel, &DataEntryWindow::pb_Cancel_Click},
                                {pb_addAnother, &DataEntryWindow::pb_addAnother_Click},
                                {pb_okPrevious, &DataEntryWindow::pb_okPrevious_Click},
                                {pb_okNext, &DataEntryWindow::pb_okNext_Click},
                                {pb_Help, &DataEntryWindow::pb_Help_Click},
                                {pb_saveModel, &DataEntryWindow::pb_saveModel_Click},
                                {pb_copyModel, &DataEntryWindow::pb_copyModel_Click}};
    // A click on a button that is not listed, such as the Browse or Test button of an image field,
    // falls through to DataEntryWindow_Default below.
    for (const Handler &h : handlers)
      if (source == h.button)
        return (this->*h.run)(V);
  }
  if (source == cb_StayInSync && message == kQelValueChangedEvent)
    return cb_StayInSync_ValueChanged(V, param1);
  if (source == this) {
    switch (message) {
    case kQelDialogInitEvent: return DataEntryWindow_Initialize(V);
    case kQelResizeEvent: return DataEntryWindow_Resize(V, rect());
    case kQelTimerEvent: return DataEntryWindow_Timer(V, param2);
    case kQelCloseEvent: return DataEntryWindow_Close(V);
    case kQelUpdateEvent: DataEntryWindow_Update(V, rect()); break; // the window still draws itself
    default: break;
    }
  }
  // A nonzero answer from the default handler ends the event. Update events bypass it and go
  // straight to the base class, which draws the window.
  if (message != kQelUpdateEvent && DataEntryWindow_Default(V, source, message, param1, param2))
    return;
  cQelProxyScreenWindow::handleMessage(0, source, message, param1, param2);
}

// ---- Initialisation -----------------------------------------------------------------------

void DataEntryWindow::setEditRow(std::int32_t dispatch, std::int32_t rownum) {
  TALLY_CALLUP_VOID("setEditRow", 2, rownum);
  // Held one higher until the initialise handler takes the 1 off again: row 4 is stored as 5 and
  // becomes 4 on opening. The method must therefore be called before the window is initialised,
  // and editRow answers the raised number until then.
  m_edit_row = rownum + 1;
}

void DataEntryWindow::setForAddingNewRecords(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("setForAddingNewRecords", 1);
  // Must be set before the window is initialised, since computeNextID works out a number only in
  // this mode and the title depends on it too.
  m_ForAddingMode = 1;
  pb_addAnother->show();
  pb_okPrevious->hide();
  pb_okNext->hide();
  cb_StayInSync->hide();
}

void DataEntryWindow::setForOneRecordOnly(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("setForOneRecordOnly", 2, flag);
  // Only the flag is set here; the initialise handler hides pb_addAnother later, after
  // setForAddingNewRecords may have shown it.
  m_ForOneRecordOnly = flag;
}

std::int32_t DataEntryWindow::forAdding(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("forAdding", 1);
  return m_ForAddingMode;
}

std::int32_t DataEntryWindow::editRow(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("editRow", 1);
  return m_edit_row;
}

void DataEntryWindow::insertFormattedText(std::int32_t dispatch, cQelEditor *edctl, char *txt) {
  TALLY_CALLUP_VOID("insertFormattedText", 3, edctl, txt);
  Tally_InsertFormattedHeapText(edctl, txt);
}

char *DataEntryWindow::foldedText(std::int32_t dispatch, cQelEditor *edctl, char *input,
                                  std::int32_t forSpecialPaste) {
  TALLY_CALLUP_STRING("foldedText", 4, edctl, input, forSpecialPaste);
  // Without an editor to measure, the text is folded at 60.
  const std::int32_t limit = edctl ? Tx_FoldLimit(*edctl) : 60;
  return Qel_CopyString(Tx_FoldedText(stringOf(input), limit, forSpecialPaste != 0).c_str());
}

char *DataEntryWindow::unfoldedText(std::int32_t dispatch, char *input) {
  TALLY_CALLUP_STRING("unfoldedText", 2, input);
  return Tally_UnfoldedHeapText(input);
}

std::int32_t DataEntryWindow::collectionRecordCount() {
  VornCollection *coll = collection();
  return coll ? coll->nRecords(kTallyVirtual) : 0;
}

// Leaves m_nextIDNumber at -1, meaning that no number can be offered, unless records are being
// added and the collection's IDs are numeric.
void DataEntryWindow::computeNextID(VornCollection *coll) {
  constexpr std::int32_t V = kTallyVirtual;
  m_nextIDNumber = -1;
  if (!m_ForAddingMode || !coll->idsAreNumeric(V))
    return;
  std::vector<std::string> ids;
  cQelArray *data = coll->data(V);
  const std::int32_t n = coll->nRecords(V);
  for (std::int32_t r = 0; r < n; ++r) {
    cQelArray *record = Tally_RecordAt(data, r);
    // The ID is the first element of a record. A missing or empty record adds a blank, which
    // nextID skips, but it still counts as a record: a collection holding nothing but blanks gets
    // no next ID, whereas one without records starts at 1.
    ids.push_back(record && record->nElements() > 0 ? stringOf(record->getString(0)) : "");
  }
  er::NextID next = er::nextID(ids);
  m_nextIDNumber = next.value;
  if (next.overflow)
    windowAlert(er::kNextIDOverflow);
}

// The order of the steps matters. The next ID and the highlight flag are needed by layoutFields,
// the controls must exist before a record is loaded, and the closing resize refills editors from
// what has been loaded.
void DataEntryWindow::DataEntryWindow_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("DataEntryWindow_Initialize", 1);
  constexpr std::int32_t V = kTallyVirtual;
  tallyhall_struct &g = gDrovan_tallyhall;
  myBackupXDictionary = Tally_CopyDictionary(g.ExtendedInformationTable);
  myBackupPDictionary = Tally_CopyDictionary(g.WebPatterns);
  m_FontFamily = Qel_CopyString("helvetica");
  m_FontSize = 10;
  m_initialized = 0;
  VornCollection *coll = collection();
  // Shown by a program that forgot the user data: the program's error, not
  // the application's end.
  if (!coll)
    Qel_UserError("The data-entry window was shown without its collection as user data.", nullptr);
  m_highlightCopyableFields = prefTrue("ZOLM_HIGHLIGHT_COPYABLE_FIELDS");
  // Must come before layoutFields, which gives the ID field an assign button only if a next number
  // is known.
  computeNextID(coll);
  // Both groups get the height above the strip before the layout, because layoutFields compares
  // the height of the fields with it. At the default height that is 31.5 - 5.56 = 25.94.
  grp_main->uSizeSet(grp_main->width(), height() - kStripHeight);
  grp_view->uSizeSet(grp_view->width(), height() - kStripHeight);
  layoutFields(coll);
  // Takes off the 1 that setEditRow added, so from here on m_edit_row is a plain index from 0.
  m_edit_row -= 1;
  // Without a single control there is nothing to load or focus, so the window tells the user, ends
  // and skips the rest.
  if (m_n_edit_controls == 0) {
    windowAlert(er::kNoFieldShown, true);
    endWindow(m_ForAddingMode, 1, false);
    return;
  }

  const std::int32_t n = coll->nRecords(V);
  // A row outside the records, such as one just past the last when adding, loads nothing and
  // leaves the fields empty.
  if (m_edit_row >= 0 && m_edit_row < n)
    loadRecord(m_edit_row);
  if (cQelControl *first = control(0)) {
    first->focusSet();
    m_last_textedit_control = first;
  }
  if (m_ForAddingMode)
    wTitleSet("Add Data");
  else
    cb_StayInSync->valueSet(g.DataEntrySynchronize ? 1 : 0);
  if (m_ForOneRecordOnly)
    pb_addAnother->hide();
  // Without a model record there is nothing to paste.
  if (!coll->modelValues(V))
    pb_copyModel->disable();
  defaultButtonSet(pb_OK);
  cQelRectangle *now = cQelRectangle::create(uXPos(), uYPos(), width(), height());
  // Called directly with the current size, so that the strip, the image buttons and the scroll bar
  // are placed by the same code as in a real resize. It must follow loadRecord, because it
  // rewrites the wide editors from their stored values.
  DataEntryWindow_Resize(V, now);
  cQelControl *first = control(0);
  addTimer(250, first ? Any(first->typeID(), first) : Any());
}

// Creates a label and a control for each shown field, working downwards with y as the top of the
// current row. Wide fields take a whole row and half-row fields pair up left and right. At the end
// either the scroll bar is set up for the overflow or the window is shortened to fit.
void DataEntryWindow::layoutFields(VornCollection *coll) {
  constexpr std::int32_t V = kTallyVirtual;
  cQelArray *fields = coll->fields(V);
  const std::int32_t nf = coll->nFields(V);
  std::vector<VornCollectionEntry *> order;
  for (std::int32_t i = 0; i < nf && fields && i < fields->nElements(); ++i)
    order.push_back(static_cast<VornCollectionEntry *>(fields->getPointer(i)));
  // Laid out in detail order; the collection's own list stays as it is.
  std::stable_sort(order.begin(), order.end(), [](VornCollectionEntry *a, VornCollectionEntry *b) {
    // Fields with equal m_DetailIndex keep the order they have in the collection, because the sort
    // is stable.
    return a->m_DetailIndex < b->m_DetailIndex;
  });
  // Sized for the case that every field is shown. Hidden and undefined fields take no slot, so
  // fewer may be used.
  m_data_fields = Qel_Array(gTally_VornCollectionEntryID, nf);
  m_edit_controls = Qel_Array(kQelIDControl, nf);
  // An image field adds two buttons, hence two slots for each field.
  m_special_buttons = Qel_Array(kQelIDControl, 2 * nf);
  m_strict_combobox = Qel_Array(kQelTypeLong, nf);
  myLabelDictionary = Qel_Dictionary(0);
  cQelDictionary *model = coll->modelValues(V);

  const bool smallFont = prefTrue("ZOLM_SmallFont");
  const double longHeight = er::longTextHeight(smallFont, Tally_PrefText("ZOLM_LONG_TEXT_EDIT_LINES"));
  const double longBase = er::longTextBase(smallFont);
  double y = 0;
  // False means that the left half of the row at y is taken and the right half is free. Two
  // half-row fields starting at y = 0 share that row and leave y at 2.
  bool rowComplete = true;
  std::int32_t index = 0, specials = 0;
  auto label = [&](const std::string &name, const std::string &text, double x, double ly) {
    cQelStaticText *l = Grd_StaticText(grp_main, text.c_str(), {x, ly, kLabelWidth, 1}, 1, 2);
    // A label is underlined when highlighting is on and the model record has an entry under the
    // field's name.
    const bool underline = m_highlightCopyableFields && model && model->entryExists(name.c_str());
    l->controlFontSet(m_FontFamily, m_FontSize, underline ? kStyleUnderline : 0);
    myLabelDictionary->insert(name.c_str(), Any(l->typeID(), l));
  };
  auto courier = [](cQelControl *c) { c->controlFontSet("Courier", 10, c->controlFontStyle()); };
  // Closes a row whose right half is still free, so that the next field starts on a new row at the
  // left.
  auto completeRow = [&] {
    if (!rowComplete)
      y += 2;
    rowComplete = true;
  };

  for (VornCollectionEntry *f : order) {
    // A skipped field does not advance index, which is why control numbers differ from field
    // numbers in the collection.
    if (f->hidden(V))
      continue;
    const std::int32_t type = f->type(V);
    if (type == kCollectionEntryTypeUndefined)
      continue;
    const std::string name = stringOf(f->name(V));
    cQelControl *c = nullptr;
    if (type == kCollectionEntryTypeShortText || type == kCollectionEntryTypeImage) {
      completeRow();
      label(name, name + ":", 0.38, y + 0.2);
      if (type == kCollectionEntryTypeShortText) {
        c = makeEditor(grp_main, kFieldX, y, kWideWidth, 0);
      } else {
        // With both buttons 3.69 wide this leaves 35.44 - 7.38 - 0.5 = 27.56 for the file name.
        const double w = kWideWidth - pb_TestImage->width() - pb_Browse->width() - 0.5;
        cQelTextEdit *t = Grd_TextEdit(grp_main, {kFieldX, y, w, 1.5}, 1);
        courier(t);
        c = t;
        cQelPushButton *browse = button(grp_main, "Browse", kFieldX + w + 0.5, y, 1, 0);
        autoSize(browse);
        cQelPushButton *test = button(grp_main, "Test", browse->uXPos() + browse->width() + 0.5, y, 1, 0);
        autoSize(test);
        for (cQelPushButton *b : {browse, test}) {
          // Each button remembers its text control, and the pair is stored as Browse followed by
          // Test. The resize handler relies on both facts to find and move the buttons of a field.
          b->uUserDataSet(Any(t->typeID(), t));
          m_special_buttons->set(static_cast<cQelObject *>(b), specials++);
        }
      }
      y += 2;
    } else if (type == kCollectionEntryTypeLongText) {
      completeRow();
      // Centres the label on the text part. At the default height in the normal font that is (6.94
      // - 1.4) / 2 = 2.77 below the top of the editor.
      label(name, name + ":", 0.38, y + (longHeight - longBase) / 2);
      c = makeEditor(grp_main, kFieldX, y, kWideWidth, longHeight);
      y += longHeight + 0.5;
      rowComplete = true;
    } else {
      const std::string text = er::halfRowLabel(name, type, coll->units(V), coll->currency(V)) + ":";
      CollectionPicklist *pick = nullptr;
      if (type == kCollectionEntryTypePhraseText) {
        // A picklist that is missing or has no values is treated as none, so the field gets a free
        // editor and not an empty list.
        char *key = f->picklist(V);
        pick = key && *key ? coll->picklist(V, key) : nullptr;
        if (pick && (!pick->myValues || pick->myValues->nElements() == 0))
          pick = nullptr;
      }
      // The assign button is offered only for the ID field, only with a known next number, and not
      // when the value comes from a picklist.
      const bool assignable = f->isIDNumber(V) && m_nextIDNumber != -1 && !pick;
      if (assignable) {
        // The field is forced into the left half because the button takes the right half of the
        // same row.
        completeRow();
        pb_assign->labelSet(Tally_Format("Assign next '%s' value", name).c_str());
        autoSize(pb_assign);
        pb_assign->show();
        pb_assign->uMove(22.31, y);
      }
      // Read after the assignable case may have closed the row, so an assignable field always
      // comes out on the left.
      const bool left = rowComplete;
      const double lx = left ? 0.38 : kRightLabelX, cx = left ? kFieldX : kRightFieldX;
      label(name, text, lx, y + 0.2);
      if (pick) {
        cQelComboBox *combo = Grd_ComboBox(grp_main, {cx, y, kHalfWidth, 1.5}, pick->myStrict ? 0 : 1, 1);
        // The blank first item lets the user choose no value, even from a strict list.
        combo->appendItem("");
        for (std::int32_t k = 0; k < pick->myValues->nElements(); ++k)
          combo->appendItem(pick->myValues->getString(k));
        courier(combo);
        // Remembered per control so that fillControl can refuse values that are not in a strict
        // list.
        m_strict_combobox->getLong(index) = pick->myStrict ? 1 : 0;
        c = combo;
      } else if (type == kCollectionEntryTypePhraseText && !assignable) {
        c = makeEditor(grp_main, cx, y, kHalfWidth, 0);
      } else {
        cQelTextEdit *t = Grd_TextEdit(grp_main, {cx, y, kHalfWidth, 1.5}, 1);
        courier(t);
        c = t;
      }
      // The button fills the right half, so the row is complete. An ordinary left field leaves it
      // open, and a right field closes it.
      if (assignable) {
        y += 2;
        rowComplete = true;
      } else if (left) {
        rowComplete = false;
      } else {
        y += 2;
        rowComplete = true;
      }
    }
    if (f->isIDNumber(V))
      m_IDNumber_control = c;
    // The field and its control go into the same slot; field(i) and control(i) depend on it
    // throughout.
    m_data_fields->set(static_cast<cQelObject *>(f), index);
    m_edit_controls->set(static_cast<cQelObject *>(c), index);
    ++index;
  }
  // Set only now, so control() does not answer for a half-built layout.
  m_n_edit_controls = index;
  // At least one slot is made even when no field is shown. An empty string in a slot means that no
  // longer value is being kept for that control.
  myKeptValues = Qel_Array(kQelTypeString, std::max(index, 1));
  myKeptShown = Qel_Array(kQelTypeString, std::max(index, 1));
  for (std::int32_t k = 0; k < index; ++k) {
    myKeptValues->set("", k);
    myKeptShown->set("", k);
  }
  m_edit_controls->contract(index - 1, -1, -1);
  m_special_buttons->contract(specials - 1, -1, -1);
  // A last row with only its left half filled still takes a full row.
  if (!rowComplete)
    y += 2;

  const double h = grp_main->height();
  grp_main->uSizeSet(grp_main->width(), y);
  m_total_control_height = y;
  // Compares the height needed with the height available. If y is 10 and h is 25.94, the strip
  // moves up by 15.94 and the window becomes that much shorter, so no empty space is left between
  // the fields and the strip.
  if (y > h) {
    calibrateScrolling(y - h, h);
  } else {
    grp_buttons->uMove(grp_buttons->uXPos(), grp_buttons->uYPos() - (h - y));
    uSizeSet(width(), height() - (h - y));
    sb_vert->disable();
  }
  grp_buttons->raise();
}

void DataEntryWindow::loadRecord(std::int32_t row) {
  constexpr std::int32_t V = kTallyVirtual;
  VornCollection *coll = collection();
  cQelArray *data = coll->data(V);
  cQelArray *record = Tally_RecordAt(data, row);
  if (!record)
    return;
  std::vector<std::string> cut;
  for (std::int32_t i = 0; i < m_n_edit_controls; ++i) {
    // The place of the value in the record comes from the field and not from the layout index i. A
    // record too short to hold the field leaves the control untouched.
    const std::int32_t e = field(i)->editIndex(V);
    if (e < 0 || e >= record->nElements())
      continue;
    const std::string value = stringOf(record->getString(e));
    // Names of values that do not fit are collected here, so the user gets one message for the
    // whole record and not one for each field.
    if (!value.empty() && !fillKeeping(i, value, true))
      cut.push_back(stringOf(field(i)->name(V)));
  }
  tellKept(cut);
  // The title shows the first element of the record, which is its ID, and goes without it when it
  // is blank.
  const std::string id = record->nElements() > 0 ? stringOf(record->getString(0)) : "";
  wTitleSet(id.empty() ? "Edit Data" : ("Edit Data: (" + id + ")").c_str());
}

// ---- Controls' texts ----------------------------------------------------------------------

std::string DataEntryWindow::textOf(cQelControl *c) {
  switch (kindOf(c)) {
  case Kind::Editor: {
    // The editor hands over a buffer that must be released here, so the text is copied into a
    // string first.
    char *t = static_cast<cQelEditor *>(c)->formattedText();
    std::string s = stringOf(t);
    Qel_EnvFreePtr(t);
    return s;
  }
  case Kind::ComboBox: return stringOf(static_cast<cQelComboBox *>(c)->text());
  case Kind::TextEdit: return stringOf(static_cast<cQelTextEdit *>(c)->text());
  case Kind::None: return {};
  }
  return {};
}

void DataEntryWindow::setTextOf(cQelControl *c, const std::string &text) {
  switch (kindOf(c)) {
  case Kind::Editor: setEditorText(static_cast<cQelEditor *>(c), text, false); break;
  case Kind::ComboBox: static_cast<cQelComboBox *>(c)->textSet(text.c_str()); break;
  case Kind::TextEdit: static_cast<cQelTextEdit *>(c)->textSet(text.c_str()); break;
  case Kind::None: break;
  }
}

// Replaces the whole text. Folding is for long-text fields, where the lines are broken to the
// editor's present width; other texts go in as they are.
void DataEntryWindow::setEditorText(cQelEditor *ed, const std::string &value, bool fold) {
  ed->deleteAll();
  if (!value.empty()) {
    std::string text = fold ? Tx_FoldedText(value, Tx_FoldLimit(*ed)) : value;
    insertFormattedText(kTallyVirtual, ed, const_cast<char *>(text.c_str()));
  }
  ed->cursorSet(1, 1, 1);
  // Clears the undo state, so that an undo by the user cannot take back the filling itself.
  ed->resetUndoState();
}

void DataEntryWindow::fillControl(std::int32_t i, const std::string &value, bool strictFallback) {
  cQelControl *c = control(i);
  const bool longText = field(i)->type(kTallyVirtual) == kCollectionEntryTypeLongText;
  switch (kindOf(c)) {
  case Kind::Editor: setEditorText(static_cast<cQelEditor *>(c), value, longText); break;
  case Kind::ComboBox: {
    auto *combo = static_cast<cQelComboBox *>(c);
    // A strict list does not accept a value it does not contain. With strictFallback the box is
    // emptied; without it the box keeps what it had.
    if (m_strict_combobox->getLong(i) && !value.empty() && combo->search(value.c_str(), 0) < 0) {
      if (strictFallback)
        combo->textSet("");
      break;
    }
    combo->textSet(value.c_str());
    break;
  }
  case Kind::TextEdit: static_cast<cQelTextEdit *>(c)->textSet(value.c_str()); break;
  case Kind::None: break;
  }
}

bool DataEntryWindow::fillKeeping(std::int32_t i, const std::string &value, bool strictFallback) {
  // The old kept value must go before the control is filled, because the check further down calls
  // storedValue, which would otherwise take it into account.
  myKeptValues->set("", i);
  myKeptShown->set("", i);
  fillControl(i, value, strictFallback);
  cQelControl *c = control(i);
  // Only a one-line editor has a limit (a row of 256 characters); what it
  // shows of a longer value is not the value.
  if (kindOf(c) != Kind::Editor || field(i)->type(kTallyVirtual) == kCollectionEntryTypeLongText ||
      value.size() <= kOneLineLimit || storedValue(i) == value)
    return true;
  // Remembers the full value together with what the editor shows of it. If 300 characters were
  // loaded and the editor shows 256, storedValue answers all 300 as long as the shown text is
  // unchanged. The false result tells the caller to name the field to the user.
  myKeptValues->set(value.c_str(), i);
  myKeptShown->set(textOf(c).c_str(), i);
  return false;
}

void DataEntryWindow::tellKept(const std::vector<std::string> &names) {
  if (names.empty())
    return;
  std::string list;
  // Two names come out as 'Title', 'Notes', each in its own quotes.
  for (const std::string &name : names)
    list += (list.empty() ? "'" : ", '") + name + "'";
  windowAlert(Tally_Format(names.size() == 1 ? er::kKeptValue : er::kKeptValues, list).c_str());
}

void DataEntryWindow::clearControl(std::int32_t i) {
  // The kept value is dropped along with the text, so a cleared field cannot bring its old value
  // back.
  myKeptValues->set("", i);
  myKeptShown->set("", i);
  cQelControl *c = control(i);
  if (kindOf(c) == Kind::Editor)
    return setEditorText(static_cast<cQelEditor *>(c), "", false);
  setTextOf(c, "");
}

bool DataEntryWindow::isEmptyControl(cQelControl *c) {
  if (kindOf(c) == Kind::Editor) {
    auto *ed = static_cast<cQelEditor *>(c);
    // An editor counts as empty only without a single character, so blanks in it are content. In
    // the other controls blanks alone count as empty.
    return ed->nLines() <= 1 && ed->lineLength(1) == 0;
  }
  return Tally_TrimBlanks(textOf(c)).empty();
}

// The counterpart of fillKeeping: gives the text as it should go into the record. An unchanged
// field with a kept value gives that value untrimmed, long text is unfolded first, and everything
// else is just trimmed.
std::string DataEntryWindow::storedValue(std::int32_t i) {
  cQelControl *c = control(i);
  std::string text = textOf(c);
  const std::string kept = stringOf(myKeptValues->getString(i));
  // The comparison uses the raw text of the control, as fillKeeping recorded it. One changed
  // character is enough to make the shown text the value.
  if (!kept.empty() && text == stringOf(myKeptShown->getString(i)))
    return kept;
  if (kindOf(c) != Kind::Editor)
    return Tally_TrimBlanks(text);
  if (field(i)->type(kTallyVirtual) == kCollectionEntryTypeLongText)
    return Tally_TrimBlanks(Tx_UnfoldedText(text));
  // Line breaks at either end are trimmed here as well, since the field is a single line.
  return Tally_TrimBlanks(text, " \t\n");
}

// ---- Resize, scroll, first update -----------------------------------------------------------

void DataEntryWindow::DataEntryWindow_Resize(std::int32_t dispatch, cQelRectangle *rect) {
  TALLY_CALLUP_VOID("DataEntryWindow_Resize", 2, rect);
  constexpr std::int32_t V = kTallyVirtual;
  const double W = rect ? rect->width() : width(), H = rect ? rect->height() : height();
  // Keeps the strip at the bottom at full width. The positions that follow are taken from the
  // right edge, and at the default width of 46.88 they give the built ones, for instance 46.88 -
  // 12.5 = 34.38 for Cancel.
  grp_buttons->uConfigure(0, H - kStripHeight, W, kStripHeight);
  pb_Cancel->uMove(W - 12.5, pb_Cancel->uYPos());
  pb_Help->uMove(W - 6.5, pb_Help->uYPos());
  pb_saveModel->uMove(W - 14.5, pb_saveModel->uYPos());
  pb_copyModel->uMove(W - 7.5, pb_copyModel->uYPos());
  // Centres the button between the right edge of OK at 6.5 and the left edge of Cancel. At the
  // default width that is (34.38 - 6.5 - 8.75) / 2 + 6.5, about 16.06.
  pb_addAnother->uMove(((pb_Cancel->uXPos() - 6.5) - pb_addAnother->width()) / 2 + 6.5,
                       pb_addAnother->uYPos());
  // The two stepping buttons share what OK and Cancel leave.
  const double gap = (W - 6.5 - 12.5 - pb_okPrevious->width() - pb_okNext->width()) / 3;
  pb_okPrevious->uMove(gap + 6.5, pb_okPrevious->uYPos());
  pb_okNext->uMove(pb_okPrevious->uXPos() + pb_okPrevious->width() + gap, pb_okNext->uYPos());
  cb_StayInSync->uMove(pb_okPrevious->uXPos(), cb_StayInSync->uYPos());
  // Leaves 1.19 at the right for the scroll bar. The field area keeps its own height, which may
  // exceed that of the view.
  grp_main->uSizeSet(W - 1.19, grp_main->height());
  grp_view->uSizeSet(W - 1.19, H - kStripHeight);
  sb_vert->uConfigure(W - 1.13, 0, sb_vert->width(), grp_buttons->uYPos());
  sep1->uSizeSet(grp_buttons->width(), sep1->height());

  // Width beyond the default goes to the wide fields, and a narrower window does not shrink them.
  // A window 56.88 wide gives 45.44.
  const double E = W > 46.88 ? kWideWidth + (W - 46.88) : kWideWidth;
  for (std::int32_t i = 0; i < m_n_edit_controls; ++i) {
    cQelControl *c = control(i);
    const std::int32_t type = field(i)->type(V);
    if (type == kCollectionEntryTypeImage) {
      c->uSizeSet(E - (pb_TestImage->width() + pb_Browse->width() + 1), c->height());
      const double edge = kFieldX + E;
      for (std::int32_t k = 0; k + 1 < m_special_buttons->nElements(); k += 2) {
        auto *browse = static_cast<cQelControl *>(m_special_buttons->getPointer(k));
        auto *test = static_cast<cQelControl *>(m_special_buttons->getPointer(k + 1));
        // Finds the pair of buttons that belongs to this text control through the user data set in
        // layoutFields.
        if (browse->uUserData().payloadPointer() != c)
          continue;
        // Test is set against the right edge of the wide fields. Browse is then placed from that
        // same edge, using the width of the hidden Test button.
        test->uMove(edge - test->width(), test->uYPos());
        browse->uMove(edge - pb_TestImage->width() - 0.5 - browse->width(), browse->uYPos());
      }
    } else if (type == kCollectionEntryTypeShortText || type == kCollectionEntryTypeLongText) {
      c->uSizeSet(E, c->height());
      if (kindOf(c) == Kind::Editor)
        setEditorText(static_cast<cQelEditor *>(c), storedValue(i), type == kCollectionEntryTypeLongText);
    }
  }
  // A tenth of a unit covers the rounding of both heights to pixels.
  if (grp_buttons->uYPos() + 0.1 >= m_total_control_height) {
    // The bar and the field area both return to the top after a resize, so the bar's value and the
    // offset of the fields agree again.
    sb_vert->valueSet(0);
    sb_vert->disable();
  } else {
    calibrateScrolling(m_total_control_height - grp_buttons->uYPos(), grp_buttons->uYPos());
    sb_vert->enable();
    sb_vert->valueSet(0);
  }
  grp_main->uMove(grp_main->uXPos(), 0);
}

// A step of the bar is a field row, so that an arrow moves one row, a
// wheel notch (three steps) three and the trough a page of the rows shown;
// a hundredth of the overflow, as the bar once stepped, is a pixel or two.
void DataEntryWindow::calibrateScrolling(double overflow, double shown) {
  // With 40 units of fields and 25.94 in view the overflow is 14.06, which makes 7.03 rows and so
  // 8 steps. The 0.001 keeps a rounding remnant from adding a step that moves nothing visible.
  const auto steps = static_cast<std::int32_t>(std::ceil(overflow / kRowHeight - 0.001));
  const std::int32_t max = std::max(steps, 1);
  const auto page = static_cast<std::int32_t>(shown / kRowHeight) - 1;
  m_scroll_unit_y_equiv = kRowHeight;
  sb_vert->scrollMaxSet(max);
  // A page is one row less than the rows shown, so one row stays in view as a guide. max is at
  // least 1, which keeps the bounds of the clamp in order.
  sb_vert->pageIncrementSet(std::clamp(page, 1, max));
}

// The last step shows the last row at the bottom, however little of a row
// it has left to move.
void DataEntryWindow::scrollFieldsTo(std::int32_t value) {
  // Worked out afresh from the strip's present position, and never below zero, so fields that fit
  // are not moved. In the example above step 8 would be 16 units but stops at 14.06.
  const double overflow = std::max(m_total_control_height - grp_buttons->uYPos(), 0.0);
  grp_main->uMove(grp_main->uXPos(), -std::min(value * m_scroll_unit_y_equiv, overflow));
}

void DataEntryWindow::sb_vert_Scroll(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("sb_vert_Scroll", 2, value);
  scrollFieldsTo(value);
}

void DataEntryWindow::sb_vert_ScrollDrag(std::int32_t dispatch, std::int32_t value) {
  // Follows the bar while it is being dragged, with the same limit as a finished scroll.
  TALLY_CALLUP_VOID("sb_vert_ScrollDrag", 2, value);
  scrollFieldsTo(value);
}

void DataEntryWindow::DataEntryWindow_Update(std::int32_t dispatch, cQelRectangle *rect) {
  TALLY_CALLUP_VOID("DataEntryWindow_Update", 2, rect);
  // The saved position is applied on the first update only. The flag is set before the move, so
  // updates that the move causes do not start it again.
  if (m_initialized)
    return;
  m_initialized = 1;
  cQelArray *config = gDrovan_tallyhall.DataEntryDialogConfig;
  // Without a saved configuration of exactly four entries the window stays where it was opened.
  if (!config || config->nElements() != 4)
    return;
  // Only the first two entries, the position, are used here. If 100 was asked for and the window
  // stands at 104, it is moved to 2 * 100 - 104 = 96, and the same offset of 4 brings it to 100.
  const double x = config->getDouble(0), y = config->getDouble(1);
  // The frame added its offset to the requested position; take it back.
  if (uXPos() != x || uYPos() != y)
    uMove(2 * x - uXPos(), 2 * y - uYPos());
}

// ---- Registration -------------------------------------------------------------------------

namespace {

// The constructor used when the window is created from the language. A null title becomes an empty
// one, and the window is shown only after it is complete.
DataEntryWindow *Entry_init(cQelObject *, char *title, double x, double y, double width, double height,
                            std::int32_t visible, std::int32_t style, std::int32_t units) {
  auto *w = Qel_NewForLanguage<DataEntryWindow>(title ? title : "", x, y, width, height, 0, style, units);
  if (visible)
    w->show();
  return w;
}

void Entry_handleMessage(std::int32_t flag, DataEntryWindow *self, cQelObject *source, std::int32_t message,
                         std::int32_t param1, Any param2) {
  // The receiver is resolved from self before the call, and flag is passed on unchanged because
  // handleMessage hands it to the language hook.
  dvreg::receiver(self, "handleMessage")->handleMessage(flag, source, message, param1, param2);
}

using namespace dvreg;
using D = DataEntryWindow;
// These wrap numeric type IDs so that the table below can use them as parameter and field types.
const Type kWindow{static_cast<std::uint16_t>(kQelIDWindow)};
const Type kControl{static_cast<std::uint16_t>(kQelIDControl)};
const Type kEditor{static_cast<std::uint16_t>(kQelIDEditor)};
const Type kTextEdit{static_cast<std::uint16_t>(kQelIDTextEdit)};
const Type kDictionary{static_cast<std::uint16_t>(kQelIDDictionary)};

// The entries depend on their order: each parm line describes the constructor or method entry
// before it, in the order of the arguments. Members are found through their offsets and known by
// the strings given here, so a member added to the class is not visible to the language until it
// is listed. The default width of 46.88 is also the width from which the resize code starts to
// widen fields.
const cQelTypeReg kEntryTable[] = {
    beginClass("DataEntryWindow"),
    constructor("DataEntryWindow", entry(&Entry_init), "Create the window adding or editing records."),
    parm(kString, "title", {kQelTypeString, "Enter/Edit Data"}),
    parm(kDouble, "x", {kQelTypeDouble, "1.12"}),
    parm(kDouble, "y", {kQelTypeDouble, "3.38"}),
    parm(kDouble, "width", {kQelTypeDouble, "46.88"}),
    parm(kDouble, "height", {kQelTypeDouble, "31.5"}),
    parm(kLong, "visible", kFalse),
    parm("cwWindowStyle", "windowstyles", {kQelTypeLong, "15"}),
    parm("cwWindowCoords", "coordinates", {kQelTypeLong, "4"}),
    field(kQelIDScrollBar, "sb_vert", offsetOf(&D::sb_vert)),
    field(kQelIDGroupBox, "grp_main", offsetOf(&D::grp_main)),
    protectedField(kQelIDGroupBox, "grp_view", offsetOf(&D::grp_view)),
    field(kQelIDPushButton, "pb_TestImage", offsetOf(&D::pb_TestImage)),
    field(kQelIDTextEdit, "hidden_text", offsetOf(&D::hidden_text)),
    field(kQelIDPushButton, "pb_Browse", offsetOf(&D::pb_Browse)),
    field(kQelIDPushButton, "pb_assign", offsetOf(&D::pb_assign)),
    field(kQelIDGroupBox, "grp_buttons", offsetOf(&D::grp_buttons)),
    field(kQelIDPushButton, "pb_OK", offsetOf(&D::pb_OK)),
    field(kQelIDPushButton, "pb_Cancel", offsetOf(&D::pb_Cancel)),
    field(kQelIDSeparator, "sep1", offsetOf(&D::sep1)),
    field(kQelIDPushButton, "pb_addAnother", offsetOf(&D::pb_addAnother)),
    field(kQelIDPushButton, "pb_okPrevious", offsetOf(&D::pb_okPrevious)),
    field(kQelIDPushButton, "pb_okNext", offsetOf(&D::pb_okNext)),
    field(kQelIDPushButton, "pb_Help", offsetOf(&D::pb_Help)),
    field(kQelIDCheckBox, "cb_StayInSync", offsetOf(&D::cb_StayInSync)),
    field(kQelIDPushButton, "pb_saveModel", offsetOf(&D::pb_saveModel)),
    field(kQelIDPushButton, "pb_copyModel", offsetOf(&D::pb_copyModel)),
    field(arrayOf("VornCollectionEntry"), "m_data_fields", offsetOf(&D::m_data_fields)),
    field(arrayOf(kControl), "m_edit_controls", offsetOf(&D::m_edit_controls)),
    field(arrayOf(kLong), "m_strict_combobox", offsetOf(&D::m_strict_combobox)),
    field(arrayOf(kControl), "m_special_buttons", offsetOf(&D::m_special_buttons)),
    field(kControl, "m_last_focus_control", offsetOf(&D::m_last_focus_control)),
    field(kControl, "m_last_textedit_control", offsetOf(&D::m_last_textedit_control)),
    field(kControl, "m_IDNumber_control", offsetOf(&D::m_IDNumber_control)),
    field(kLong, "m_focus_editor_nlines", offsetOf(&D::m_focus_editor_nlines)),
    field(kLong, "m_focus_editor_lastlinelen", offsetOf(&D::m_focus_editor_lastlinelen)),
    field(kLong, "m_n_edit_controls", offsetOf(&D::m_n_edit_controls)),
    field(kDouble, "m_scroll_unit_y_equiv", offsetOf(&D::m_scroll_unit_y_equiv)),
    field(kDouble, "m_total_control_height", offsetOf(&D::m_total_control_height)),
    field(kLong, "m_edit_row", offsetOf(&D::m_edit_row)),
    field(kLong, "m_nextIDNumber", offsetOf(&D::m_nextIDNumber)),
    field(kBoolean, "m_ForAddingMode", offsetOf(&D::m_ForAddingMode)),
    field(kBoolean, "m_ForOneRecordOnly", offsetOf(&D::m_ForOneRecordOnly)),
    field(kEditor, "m_deferred_editor", offsetOf(&D::m_deferred_editor)),
    field(kLong, "m_deferred_editor_x", offsetOf(&D::m_deferred_editor_x)),
    field(kLong, "m_deferred_editor_y", offsetOf(&D::m_deferred_editor_y)),
    field(kString, "m_FontFamily", offsetOf(&D::m_FontFamily)),
    field(kDouble, "m_FontSize", offsetOf(&D::m_FontSize)),
    field(kBoolean, "m_initialized", offsetOf(&D::m_initialized)),
    field(kBoolean, "m_highlightCopyableFields", offsetOf(&D::m_highlightCopyableFields)),
    field(kDictionary, "myBackupXDictionary", offsetOf(&D::myBackupXDictionary)),
    field(kDictionary, "myBackupPDictionary", offsetOf(&D::myBackupPDictionary)),
    field(kDictionary, "myLabelDictionary", offsetOf(&D::myLabelDictionary)),
    protectedField(arrayOf(kString), "myKeptValues", offsetOf(&D::myKeptValues)),
    protectedField(arrayOf(kString), "myKeptShown", offsetOf(&D::myKeptShown)),
    virtualMethod(kVoid, "handleMessage", entry(&Entry_handleMessage), "Window event handler."),
    parm(kWindow, "source"),
    parm("cwWindowMessage", "message"),
    parm(kLong, "param1"),
    parm(kAny, "param2"),
    virtualMethod(kVoid, "setEditRow", thunk<&D::setEditRow>(), "The collection row to edit (or to add at)."),
    parm(kLong, "rownum"),
    virtualMethod(kVoid, "setForAddingNewRecords", thunk<&D::setForAddingNewRecords>(), "Add records."),
    virtualMethod(kVoid, "setForOneRecordOnly", thunk<&D::setForOneRecordOnly>(), "Add exactly one record."),
    parm(kBoolean, "flag"),
    virtualMethod(kLong, "updateOneRecord", thunk<&D::updateOneRecord>(), "Check and store the fields."),
    virtualMethod(kBoolean, "forAdding", thunk<&D::forAdding>(), "The window adds records."),
    virtualMethod(kLong, "editRow", thunk<&D::editRow>(), "The row edited."),
    virtualMethod(kVoid, "insertFormattedText", thunk<&D::insertFormattedText>(),
                  "Insert coded text with its styles."),
    parm(kEditor, "edctl"),
    parm(kString, "txt"),
    virtualMethod(kString, "foldedText", thunk<&D::foldedText>(), "Text folded to the editor's width."),
    parm(kEditor, "edctl"),
    parm(kString, "input"),
    parm(kBoolean, "for_special_paste", kFalse),
    virtualMethod(kString, "unfoldedText", thunk<&D::unfoldedText>(), "Folded text in its stored form."),
    parm(kString, "input"),
    virtualMethod(kVoid, "handleBrowseTestButton", thunk<&D::handleBrowseTestButton>(),
                  "Browse for or test the files of an image field."),
    parm(kTextEdit, "ed_ctl"),
    parm(kString, "label"),
    virtualMethod(kVoid, "DataEntryWindow_Initialize", thunk<&D::DataEntryWindow_Initialize>()),
    virtualMethod(kVoid, "DataEntryWindow_Resize", thunk<&D::DataEntryWindow_Resize>()),
    parm("cwRectangle", "rect"),
    virtualMethod(kLong, "DataEntryWindow_Default", thunk<&D::DataEntryWindow_Default>()),
    parm(kWindow, "source"),
    parm("cwWindowMessage", "message"),
    parm(kLong, "param1"),
    parm(kAny, "param2"),
    virtualMethod(kVoid, "DataEntryWindow_Timer", thunk<&D::DataEntryWindow_Timer>()),
    parm(kAny, "value"),
    virtualMethod(kVoid, "DataEntryWindow_Close", thunk<&D::DataEntryWindow_Close>()),
    virtualMethod(kVoid, "DataEntryWindow_Update", thunk<&D::DataEntryWindow_Update>()),
    parm("cwRectangle", "rect"),
    virtualMethod(kVoid, "sb_vert_Scroll", thunk<&D::sb_vert_Scroll>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "sb_vert_ScrollDrag", thunk<&D::sb_vert_ScrollDrag>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_assign_Click", thunk<&D::pb_assign_Click>()),
    virtualMethod(kVoid, "pb_OK_Click", thunk<&D::pb_OK_Click>()),
    virtualMethod(kVoid, "pb_Cancel_Click", thunk<&D::pb_Cancel_Click>()),
    virtualMethod(kVoid, "pb_addAnother_Click", thunk<&D::pb_addAnother_Click>()),
    virtualMethod(kVoid, "pb_okPrevious_Click", thunk<&D::pb_okPrevious_Click>()),
    virtualMethod(kVoid, "pb_okNext_Click", thunk<&D::pb_okNext_Click>()),
    virtualMethod(kVoid, "pb_Help_Click", thunk<&D::pb_Help_Click>()),
    virtualMethod(kVoid, "cb_StayInSync_ValueChanged", thunk<&D::cb_StayInSync_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_saveModel_Click", thunk<&D::pb_saveModel_Click>()),
    virtualMethod(kVoid, "pb_copyModel_Click", thunk<&D::pb_copyModel_Click>()),
    endClass("DataEntryWindow.h"),
    end(),
};

// Obtains the type ID first, since phase2 needs it to describe the class and create() uses it to
// make instances.
void phase1() { gTally_DataEntryWindowID = Qel_FindOrAddObjectType("DataEntryWindow", 1); }

void phase2() {
  Qel_MakeID("DataEntryWindow", gTally_DataEntryWindowID, kQelIDScreenWindow, sizeof(DataEntryWindow),
             "The window adding or editing records of a collection", 0, "");
}

void phase3() { Qel_TypeReg(kEntryTable); }

// Registers the phases during static initialisation, so no other code has to call them by name.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
