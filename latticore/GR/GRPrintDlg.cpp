/*
 * Builds the grid print dialog, keeps its controls consistent while the user changes them, and
 * turns them into print attributes. The constructor creates the controls; the dialog's init event
 * then fixes stacking and alignment and clears the result. Value changes of the radio buttons and
 * the check box enable, disable, show or hide the edits that belong to the choice. OK reads the
 * controls into a new attribute object, stores it in myPrinterAttr and ends the modal loop, after
 * which the opener fetches it through printerAttr.
 */
#include "GRPrintDlg.h"

#include <cstdlib>

#include "GRPrintAttrs.h"
#include "drovan/controls.h"
#include "drovan/ports.h"
#include "drovan/values.h"
#include "drovan/windows.h"

// Stays 0 until the first registration phase assigns it; handleMessage passes it along when it
// offers an event to the language.
int16_t gGrd_PrinterWindowID = 0;

namespace {

// Language classes of the controls (cwWindowClass identifiers).

template <typename T>
T *stamped(T *control, short id) {
  control->SetTypeID(id);
  return control;
}

QelPixelRect at(cQelWindow *parent, const char *kind, double x, double y, double w, double h) {
  return Qel_ControlGeometry(parent, kind, x, y, w, h);
}

cQelGroupBox *group(cQelWindow *p, double x, double y, double w, double h) {
  QelPixelRect r = at(p, "GroupBox", x, y, w, h);
  return Qel_CreateInstance<cQelGroupBox>(kQelIDGroupBox, p, r.x, r.y, r.width, r.height, 1, 1);
}

cQelRadioButtonBox *radioBox(cQelWindow *p, double x, double y, double w, double h) {
  QelPixelRect r = at(p, "GroupBox", x, y, w, h);
  // The box stacks its buttons in a column.
  return Qel_CreateInstance<cQelRadioButtonBox>(kQelIDRadioBox, p, r.x, r.y, r.width, r.height, 1, 0, 1);
}

cQelRadioButton *radio(cQelRadioButtonBox *box, const char *label, double x, double y, double w,
                       std::int32_t on) {
  QelPixelRect r = at(box, "RadioButton", x, y, w, 1.2);
  auto *b = Qel_CreateInstance<cQelRadioButton>(kQelIDRadioButton, box, r.x, r.y, r.width, r.height, on, 1);
  b->labelSet(label);
  return b;
}

// The edit is created first and disabled afterwards, so a disabled edit still holds its starting
// text.
cQelTextEdit *edit(cQelWindow *p, const char *text, double x, double y, double w, bool enabled) {
  QelPixelRect r = at(p, "TextEdit", x, y, w, 1.4);
  auto *e = Qel_CreateInstance<cQelTextEdit>(kQelIDTextEdit, p, r.x, r.y, r.width, r.height, text, 1, 1, 0);
  if (!enabled)
    e->disable();
  return e;
}

cQelStaticText *label(cQelWindow *p, const char *text, double x, double y, double w, bool right = false) {
  QelPixelRect r = at(p, "StaticText", x, y, w, 1.1);
  auto *t = Qel_CreateInstance<cQelStaticText>(kQelIDStaticText, p, r.x, r.y, r.width, r.height, 1, 0);
  t->labelSet(text);
  if (right)
    t->alignmentSet(2);
  return t;
}

cQelPushButton *button(cQelWindow *p, const char *text, double x, double y) {
  QelPixelRect r = at(p, "PushButton", x, y, 6.5, 1.7);
  auto *b = Qel_CreateInstance<cQelPushButton>(kQelIDPushButton, p, r.x, r.y, r.width, r.height, 1);
  b->labelSet(text);
  return b;
}

void enable(cQelControl *w, bool on) {
  if (on)
    w->enable();
  else
    w->disable();
}

void showAll(std::initializer_list<cQelControl *> ws, bool on) {
  for (cQelControl *w : ws)
    on ? w->show() : w->hide();
}

// The text of an edit as a number; false when it reads as none.
bool number(cQelTextEdit *e, double *value) {
  // On false the target is left untouched, so a caller can store a default first and ignore the
  // result. Text such as "abc" in a margin edit therefore keeps the default.
  char *t = e->text();
  if (!t || !(Qel_IsDouble(t) || Qel_IsInteger(t)))
    return false;
  *value = std::atof(t);
  return true;
}

bool integer(cQelTextEdit *e, std::int32_t *value) {
  // Follows the same contract as number: text that is not an integer leaves the target as it was.
  char *t = e->text();
  if (!t || !Qel_IsInteger(t))
    return false;
  *value = static_cast<std::int32_t>(std::atol(t));
  return true;
}

} // namespace

grdPrinterWindow::grdPrinterWindow(cQelScreenWindow *parent, const char *title, double x, double y,
                                   double width, double height, std::int32_t visible, std::int32_t style,
                                   std::int32_t units)
    : cQelUserDialogWindow(parent, title, x, y, width, height, 0, style, units) {
  addControls();
  if (visible)
    show();
}

void grdPrinterWindow::addControls() {
  cQelWindow *d = this;
  group1 = group(d, 1, 1, 27.5, 5.3);
  rowSelecter = radioBox(d, 2, 1.9, 9, 3.8);
  allRows = radio(rowSelecter, "All ", 0, 0, 8.5, 1);
  fromToRow = radio(rowSelecter, "From Row", 0, 1.9, 8.5, 0);
  fromRow = edit(d, "1", 11.5, 3.7, 4, false);
  label2 = label(d, "To Row", 16.2, 3.9, 5.5);
  toRow = edit(d, "1", 22, 3.7, 4, false);
  Rows = label(d, "Rows:", 1.8, 0.5, 5);
  group2 = group(d, 1, 7.2, 27.5, 8.3);
  // The page and fit-into edits start disabled because "All" is the button switched on at
  // creation, just as the row edits do for "All " rows.
  fitIntoFromPage = edit(d, "1", 11.5, 11.3, 2.6, false);
  fitIntoByPage = edit(d, "1", 21.8, 11.3, 2.6, false);
  numPages = radioBox(d, 2, 8.1, 9, 5.4);
  allPages = radio(numPages, "All", 0, 0, 8.5, 1);
  fromPageToPage = radio(numPages, "From", 0, 1.8, 8.5, 0);
  fitIntoPages = radio(numPages, "Fit Into ", 0, 3.6, 8.5, 0);
  pagesWideLabel = label(d, "Pages Wide By", 14.3, 11.5, 7.3);
  fromPage = edit(d, "1", 11.5, 9.5, 3.5, false);
  toPage = edit(d, "1", 18.5, 9.5, 3.5, false);
  toPageLabel = label(d, "To", 15.5, 9.7, 2.5);
  highLabel = label(d, "High", 24.7, 11.5, 3.3);
  Pages = label(d, "Pages:", 1.8, 6.7, 5.5);
  QelPixelRect wrap = at(d, "CheckBox", 2.2, 13.8, 24, 1.2);
  multColRows =
      Qel_CreateInstance<cQelCheckBox>(kQelIDCheckBox, d, wrap.x, wrap.y, wrap.width, wrap.height, 0, 1);
  multColRows->labelSet("Wrap Columns to One Page");
  okButton = button(d, "OK", 30, 11.2);
  cancelButton = button(d, "Cancel", 37.2, 11.2);
  group3 = group(d, 29.5, 1, 14.3, 8.6);
  // The starting text of the margins equals the 0.5 that okButton_Click falls back on; keep the
  // two in step.
  leftMargin = edit(d, ".5", 37, 2, 5, true);
  label4 = label(d, "Left:", 30, 2.2, 6.5, true);
  label4_1 = label(d, "Right:", 30, 3.9, 6.5, true);
  rightMargin = edit(d, ".5", 37, 3.7, 5, true);
  label4_2 = label(d, "Top:", 30, 5.6, 6.5, true);
  topMargin = edit(d, ".5", 37, 5.4, 5, true);
  bottomMargin = edit(d, ".5", 37, 7.1, 5, true);
  label4_3 = label(d, "Bottom:", 30, 7.3, 6.5, true);
  Margins = label(d, "Margins (in inches):", 30.3, 0.5, 13.5);
  group4 = group(d, 1, 16.6, 42.8, 4.8);
  label3_1 = label(d, "Header:", 1.8, 17.7, 6, true);
  pageHeader = edit(d, "", 8.3, 17.5, 20, true);
  label3 = label(d, "Footer:", 1.8, 19.5, 6, true);
  pageFooter = edit(d, "", 8.3, 19.3, 20, true);
  label11 = label(d, "(Use %PAGE for page numbers)", 28.8, 18.6, 14.8);
  label15 = label(d, "Page Headers and Footers:", 1.8, 16.1, 17);
  QelPixelRect sep = at(d, "Separator", 1, 15.9, 42.8, 0.1);
  bottom_sep =
      Qel_CreateInstance<cQelSeparator>(kQelIDSeparator, d, sep.x, sep.y, sep.width, sep.height, 0, 1);
}

void grdPrinterWindow::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                     std::int32_t param1, Any param2) {
  // Being static, this one key serves all instances of the dialog and keeps its value between
  // events.
  static std::int32_t key = -1;
  // A true answer ends the event here: neither the handlers below nor the base class see it.
  if (Qel_OfferEventToLanguage(this, flag, gGrd_PrinterWindowID, &key, source, message, param1, param2))
    return;
  // Events are told apart by comparing the source with the control pointers. A matched event
  // returns at once; a value change or click from another control falls through to the base class
  // at the end.
  if (message == kQelValueChangedEvent) {
    if (source == allRows)
      return allRows_ValueChanged(param1);
    if (source == fromToRow)
      return fromToRow_ValueChanged(param1);
    if (source == allPages)
      return allPages_ValueChanged(param1);
    if (source == fromPageToPage)
      return fromPageToPage_ValueChanged(param1);
    if (source == fitIntoPages)
      return fitIntoPages_ValueChanged(param1);
    if (source == multColRows)
      return multColRows_ValueChanged(param1);
  } else if (message == kQelClickEvent) {
    if (source == okButton)
      return okButton_Click();
    if (source == cancelButton)
      return cancelButton_Click();
  } else if (message == kQelDialogInitEvent && source == this) {
    // The init event counts only when the dialog itself is the source; one from another object
    // goes to the base class.
    return grdPrinterWindow_Initialize();
  }
  // The base class gets flag 0, not the flag that came in.
  cQelUserDialogWindow::handleMessage(0, source, message, param1, param2);
}

grdPrintAttr *grdPrinterWindow::printerAttr(std::int32_t) { return myPrinterAttr; }

void grdPrinterWindow::grdPrinterWindow_Initialize() {
  rowSelecter->lower();
  numPages->lower();
  // The captions overlap the frames of their group boxes and must lie in front. "Rows:" runs from
  // y 0.5 to 1.6 by the layout numbers, while its group's top edge is at 1.
  Rows->raise();
  Margins->raise();
  Pages->raise();
  // Clearing the result here means that a later Cancel leaves printerAttr null, even if an earlier
  // OK had stored attributes.
  myPrinterAttr = nullptr;
  // The edits of a page line share the centre line of its button.
  auto centre = [&](cQelRadioButton *b) { return numPages->uYPos() + b->uYPos() + b->height() / 2; };
  // A button's position is relative to its box, so the box's y is added. By the layout numbers the
  // "From" line centres on 8.1 + 1.8 + 0.6 = 10.5, and an edit 1.4 high moves to y 9.8.
  double c1 = centre(fromPageToPage), c2 = centre(fitIntoPages);
  for (cQelWindow *w : {static_cast<cQelWindow *>(fromPage), static_cast<cQelWindow *>(toPageLabel),
                        static_cast<cQelWindow *>(toPage)})
    w->uMove(w->uXPos(), c1 - w->height() / 2);
  for (cQelWindow *w : {static_cast<cQelWindow *>(fitIntoFromPage), static_cast<cQelWindow *>(pagesWideLabel),
                        static_cast<cQelWindow *>(fitIntoByPage), static_cast<cQelWindow *>(highLabel)})
    w->uMove(w->uXPos(), c2 - w->height() / 2);
}

void grdPrinterWindow::allRows_ValueChanged(std::int32_t state) {
  // A button that reports being switched off is ignored. The one switched on sets the whole state,
  // so the order of the two reports does not matter; the other radio handlers work the same way.
  if (!state)
    return;
  fromRow->disable();
  toRow->disable();
}

void grdPrinterWindow::fromToRow_ValueChanged(std::int32_t state) {
  if (!state)
    return;
  fromRow->enable();
  toRow->enable();
}

void grdPrinterWindow::allPages_ValueChanged(std::int32_t state) {
  if (!state)
    return;
  // Hiding alone would leave the edits enabled, so they are disabled as well; the labels between
  // them are only hidden.
  for (cQelControl *w : {fitIntoFromPage, fitIntoByPage, fromPage, toPage})
    w->disable();
  showAll({fromPage, toPageLabel, toPage, fitIntoFromPage, pagesWideLabel, fitIntoByPage, highLabel}, false);
}

void grdPrinterWindow::fromPageToPage_ValueChanged(std::int32_t state) {
  if (!state)
    return;
  fromPage->enable();
  toPage->enable();
  fitIntoFromPage->disable();
  fitIntoByPage->disable();
  showAll({fromPage, toPageLabel, toPage}, true);
  showAll({fitIntoFromPage, pagesWideLabel, fitIntoByPage, highLabel}, false);
}

void grdPrinterWindow::fitIntoPages_ValueChanged(std::int32_t state) {
  if (!state)
    return;
  // With wrapping on, the width is fixed at one page, so that edit appears but stays disabled;
  // only the height can be typed.
  enable(fitIntoFromPage, !multColRows->value());
  fitIntoByPage->enable();
  fromPage->disable();
  toPage->disable();
  showAll({fromPage, toPageLabel, toPage}, false);
  showAll({fitIntoFromPage, pagesWideLabel, fitIntoByPage, highLabel}, true);
}

void grdPrinterWindow::multColRows_ValueChanged(std::int32_t state) {
  if (state) {
    // The forced "1" stays in the edit when wrapping is switched off again; the earlier text is
    // not restored.
    fitIntoFromPage->textSet("1");
    fitIntoFromPage->disable();
  } else if (fitIntoPages->value()) {
    // Re-enabled only while "Fit Into" is chosen, because under the other two choices this edit is
    // hidden and has to stay disabled.
    fitIntoFromPage->enable();
  }
}

void grdPrinterWindow::okButton_Click() {
  // The printer is made on first need and kept in the shared gQel, so a later OK finds it there.
  if (!gQel->Printer)
    gQel->Printer = Qel_UserPrinter();
  cQelPrinter *printer = Qel_CurrentPrinter();
  // Without a printer, or when the job dialog answers zero, this dialog stays open and no
  // attributes are stored.
  if (!printer || !printer->JobDialog(0))
    return;
  grdPrintAttr *a = grdPrintAttr::create();
  // Set before the reads because number leaves its target alone when the text is not numeric.
  a->myLeftMargin = a->myRightMargin = a->myTopMargin = a->myBottomMargin = 0.5;
  number(leftMargin, &a->myLeftMargin);
  number(rightMargin, &a->myRightMargin);
  number(topMargin, &a->myTopMargin);
  number(bottomMargin, &a->myBottomMargin);
  // The range is read only when it was chosen. With "From" and the texts 2 and 5 the attributes
  // get 2 and 5; otherwise they keep the class defaults 1 and 0.
  if (fromPageToPage->value()) {
    integer(fromPage, &a->myPageBegin);
    integer(toPage, &a->myPageEnd);
  }
  if (fitIntoPages->value()) {
    // With wrapping on, myFitIntoX keeps its default 0 although the edit shows "1"; the layout is
    // then carried by myMultColRows.
    if (!multColRows->value())
      integer(fitIntoFromPage, &a->myFitIntoX);
    integer(fitIntoByPage, &a->myFitIntoY);
  }
  if (fromToRow->value()) {
    integer(fromRow, &a->myRowBegin);
    integer(toRow, &a->myRowEnd);
  }
  a->myHeader = Qel_CopyString(pageHeader->text());
  a->myFooter = Qel_CopyString(pageFooter->text());
  a->myMultColRows = multColRows->value() ? 1 : 0;
  // The dialog is hidden and the display brought up to date before the modal loop ends, so it is
  // off the screen when the opener goes on.
  hide();
  Qel_wUpdateDisplay();
  // Stored before endModal, so the opener finds the result once the loop has returned.
  myPrinterAttr = a;
  endModal();
}

// Touches no attributes: the pointer is still null from the init event, which tells the opener
// that nothing is to be printed.
void grdPrinterWindow::cancelButton_Click() { endModal(); }
