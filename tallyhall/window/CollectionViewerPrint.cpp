// Printing commands of the collection window: the list or the record shown,
// the details of every shown record, and the index pages of the printed
// report (the report itself is PrintedReport).
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

#include "GRPrintAttrs.h"
#include "base/DictionaryRange.h"
#include "drovan/errors.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "drovan/windows.h"
#include "forms/TallyDialog.h"
#include "list/CollectionSummaryGrid.h"
#include "list/KTTabPages.h"
#include "model/CollectionUtils.h"
#include "model/VornCollection.h"
#include "model/VornCollectionEntry.h"
#include "print/PrintSupport.h"
#include "text/TextFormat.h"
#include "text/txDisplay.h"
#include "text/txDoc.h"
#include "window/CollectionViewer.h"
#include "window/PrintedReport.h"

namespace {

constexpr std::int32_t kPlain = 0, kBold = 1, kBoldUnderlined = 5;

// Constructing a std::string from a null pointer is undefined, so names and preferences that may
// be missing pass through here and read as empty.
std::string textOf(const char *s) { return s ? s : ""; }

// Measures in the font the window has at that moment, so the font has to be set before the call.
double widthOf(cQelWindow *w, const std::string &s) {
  return w->stringWidth(s.c_str(), 0, static_cast<std::int32_t>(s.size()));
}

// Here y is the baseline of the text, not its top.
void drawAt(cQelWindow *w, const std::string &s, double x, double y, bool opaque = false) {
  w->moveTo(x, y);
  w->drawString(s.c_str(), opaque ? 1 : 0);
}

// A window without tabs counts as showing the list. The active tab is told by its tag, so the
// order of the tabs does not matter.
bool onListTab(CollectionViewer &v) {
  if (!v.myTabs)
    return true;
  return textOf(v.myTabs->tabIndexToTag(kTallyVirtual, v.myTabs->activeTab(kTallyVirtual))) == "list";
}

// The record document on a printer window for the length of one print;
// the screen gets it back however the print ends.
class DocOnPrinter {
public:
  // The document's screen window is read before the printer takes its place, because the
  // initializers run ahead of the body. The document must not be null.
  DocOnPrinter(txDoc *doc, cQelWindow *printer) : doc_(doc), screen_(doc->da(kTallyVirtual)) {
    doc_->daSet(kTallyVirtual, printer);
  }
  // Compact mode is switched off here as well, so that a compact print does not carry over to the
  // screen.
  ~DocOnPrinter() {
    doc_->setForCompactPrinting(kTallyVirtual, 0);
    doc_->daSet(kTallyVirtual, screen_);
  }
  // A copy's destructor would put the screen back while the original is still printing.
  DocOnPrinter(const DocOnPrinter &) = delete;
  DocOnPrinter &operator=(const DocOnPrinter &) = delete;

private:
  txDoc *doc_;
  cQelWindow *screen_;
};

// ---- Index pages ----

struct IndexLine {
  std::string value;
  // The value's sort component, as the list sorts by the field.
  std::string order;
  // Stays 0 when the key carries no "^".
  std::int32_t entry = 0;
  std::string id;
};

// A stored field value as it reads in print: the markup codes gone,
// pictures left out.
std::string shownText(const std::string &raw, cQelWindow *win) {
  txWindowDisplay display(win);
  std::string out;
  for (const txMarkupRun &run : Tx_ParseMarkup(raw, display)) {
    if (run.thumbnail)
      continue;
    // A line break in the field becomes one space, since the index gives a value a single line:
    // "Red" and "Blue" on two lines read "Red Blue". A break before the first text adds nothing.
    if (run.beginsNewLine && !out.empty())
      out += ' ';
    out += run.text;
  }
  return out;
}

// The lines of an index: the value and entry number from each key (split
// at its last "^"), ordered by value as the list sorts by the field
// (without regard to case, accented letters beside their plain ones,
// numbers and dates by their worth) and then by entry number as a number,
// so that entry 3 comes before entry 12.
std::vector<IndexLine> indexLines(cQelDictionary *dict, cQelWindow *win, VornCollection *coll,
                                  VornCollectionEntry *field) {
  const std::int32_t type = field->type(kTallyVirtual);
  // The values are sorted as numeric IDs only when the collection's IDs are numeric and this field
  // is the ID number itself.
  const bool numericID = coll && coll->idsAreNumeric(kTallyVirtual) && field->isIDNumber(kTallyVirtual);
  std::vector<IndexLine> lines;
  for (cQelDictionaryElement *e : Tally_Entries(dict)) {
    const std::string key = textOf(e->name());
    // "Smith^12" gives the value "Smith" and entry 12, and "A^B^7" gives "A^B" and 7. Without a
    // "^", substr runs to the end and the whole key is the value.
    const std::size_t caret = key.rfind('^');
    IndexLine line;
    const std::string raw = key.substr(0, caret);
    line.value = shownText(raw, win);
    // Built from the stored value, markup included, not from the text shown.
    line.order = CollectionSortComponent(raw.c_str(), type, numericID, true);
    if (caret != std::string::npos)
      line.entry = static_cast<std::int32_t>(std::strtol(key.c_str() + caret + 1, nullptr, 10));
    Any id = e->value();
    line.id = id.isNil() ? "" : textOf(Qel_AnyToString(id, 0));
    lines.push_back(std::move(line));
  }
  // Values with the same sort component are told apart by their shown text, ignoring case, before
  // the entry number decides. Lines equal in all three keep the order the dictionary gave them.
  std::stable_sort(lines.begin(), lines.end(), [](const IndexLine &a, const IndexLine &b) {
    if (a.order != b.order)
      return a.order < b.order;
    const int byValue = strcasecmp(a.value.c_str(), b.value.c_str());
    return byValue != 0 ? byValue < 0 : a.entry < b.entry;
  });
  return lines;
}

// A value cut to the width: to an estimate of the characters that fit,
// then word by word, and character by character when one word is still too
// wide; "..." marks the cut.
std::string fitted(cQelWindow *w, std::string value, double room) {
  const double full = widthOf(w, value);
  if (full <= room)
    return value;
  // The estimate saves measuring a long text again for each word dropped. With room 2, a full
  // width of 8 and 100 characters, it keeps 2 / 8 * 100 + 20 = 45; the extra 20 allow for narrow
  // letters.
  const auto n = static_cast<std::size_t>(room / full * static_cast<double>(value.size()) + 20);
  if (n < value.size())
    value.resize(n);
  // The first pass drops the last word without measuring it, as the estimate may have cut that
  // word in the middle. The loop also ends when no space is left, or just a leading one.
  do {
    const std::size_t space = value.rfind(' ');
    if (space == std::string::npos || space < 1)
      break;
    value.resize(space);
  } while (widthOf(w, value + "...") > room);
  // Does its work when a single long word remains. If not even one character fits beside the dots,
  // the result is "..." alone.
  while (!value.empty() && widthOf(w, value + "...") > room)
    value.pop_back();
  return value + "...";
}

// What every index page of one field shares.
struct IndexPage {
  cQelPrinterWindow *win;
  std::string family, idName, fieldName, footerTitle;
  // entryRight is the right edge of the entry-number column and entryWidth the width of its bold
  // heading. Both must be worked out before header() is called, which places the headings by them.
  double size, pageWidth, pageHeight, entryRight, entryWidth;
  bool includeID;

  void font(double points, std::int32_t style) const { win->fontSet(family.c_str(), points, style); }

  // The column headings; answers the baseline of the first line.
  double header() const {
    font(size, kBoldUnderlined);
    // The same sum as valueRoom in printReportIndex: the entry heading, a gap as wide as "XX" and
    // the left margin of 0.75 come off the column's right edge. Change both together, or heading
    // and values will differ in width.
    const double valueRoom = entryRight - entryWidth - widthOf(win, "XX") - 0.75;
    std::string name = fieldName;
    const double nameWidth = widthOf(win, name);
    // The trailing spaces carry the underline across the value column. With a room of 3, a name 1
    // wide and a space of 0.05, 40 spaces are added.
    if (nameWidth < valueRoom)
      name.append(static_cast<std::size_t>((valueRoom - nameWidth) / widthOf(win, " ")), ' ');
    drawAt(win, name, 0.75, 1.0);
    drawAt(win, "Entry #", entryRight - entryWidth, 1.0, true);
    if (includeID)
      drawAt(win, idName, pageWidth - 0.75 - widthOf(win, idName), 1.0, true);
    // Worked out while the heading font is still set. The plain font is set afterwards, and the
    // lines that follow header() are drawn in it.
    const double first = win->fontAscent() + 1.0 + win->fontDescent() + win->fontLeading() + 0.1;
    font(size, kPlain);
    return first;
  }

  void footer() const {
    font(size - 2, kPlain);
    // The footer's two lines lie on either side of pageHeight - 0.3: the print stamp and page
    // number above it, the title below.
    const double baseline = pageHeight - 0.3 - win->fontDescent();
    drawAt(win, Tally_PrintStamp(), 1.0, baseline);
    const std::string page = "Page " + std::to_string(gDrovan_tallyhall.PrintingPageNumber);
    drawAt(win, page, pageWidth - 1.0 - widthOf(win, page), baseline);
    const double below = pageHeight - 0.3 + win->fontAscent() + win->fontLeading();
    drawAt(win, footerTitle, (pageWidth - widthOf(win, footerTitle)) / 2, below);
    font(size, kPlain);
    // The footer also ends the page: it moves the shared page number on and closes the page. It
    // must therefore come once for an opened page, after the last line drawn there.
    ++gDrovan_tallyhall.PrintingPageNumber;
    win->closePage();
  }
};

} // namespace

// ---- Print: the list, or the record shown ----

void CollectionViewer::mFilePrint_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mFilePrint_MenuCommand", 2, value);
  if (myCount < 1)
    return Tally_NoteAlert(this, "No records shown; nothing to print.");
  if (!Tally_PrinterAvailable(this))
    return;
  // Cleared before the dialog opens, so that no page range set for another print is picked up.
  Qel_DeletePreference("PrintRange");
  if (!Tally_PrintJobDialog())
    return;
  gDrovan_tallyhall.PrintingPageNumber = 1;
  if (onListTab(*this)) {
    grdPrintAttr *attr = grdPrintAttr::create();
    attr->myLeftMargin = attr->myRightMargin = attr->myTopMargin = attr->myBottomMargin = 0.5;
    attr->myFooter = Qel_CopyString((Tally_PrintStamp() + "       Page %PAGE").c_str());
    Tally_PrintRun(this, [&] { myGrid->printGrid(kTallyVirtual, this, attr); });
    return;
  }
  stopSlideshow(kTallyVirtual, 1);
  if (!myDoc)
    return;
  cQelPrinterWindow *printer = Tally_OpenPrinterWindow(this);
  if (!printer)
    return;
  // Qel_Protect hands an error back as a value, so the printer window can be ended before the
  // error is thrown on.
  cQelException *error = Qel_Protect([&] {
    printer->openPage();
    {
      // The inner block ends the printer's hold on the document. The segments and layout after it
      // must wait for that, since they are made for the screen again.
      DocOnPrinter onPrinter(myDoc, printer);
      myDoc->initializeSegments(kTallyVirtual, 1);
      myDoc->doLayout(kTallyVirtual);
      myDoc->draw(kTallyVirtual);
    }
    myDoc->initializeSegments(kTallyVirtual, 0);
    myDoc->doLayout(kTallyVirtual);
    markCallbacks(kTallyVirtual);
    printer->closePage();
    Tally_PrintDelay();
  });
  Tally_EndPrinterWindow(printer);
  if (error)
    Qel_Throw(error, 0);
}

// ---- Print details of every shown record ----

void CollectionViewer::mFilePrintDetailsforAllEntries_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mFilePrintDetailsforAllEntries_MenuCommand", 2, value);
  if (myCount < 1)
    return Tally_NoteAlert(this, "No records shown; nothing to print.");
  const std::int32_t n = myData ? myData->nElements() : 0;
  if (n == 0 || !Tally_PrinterAvailable(this))
    return;
  const bool compact = Qel_GetBooleanPreference("ZOLM_COMPRESSED_PRINTOUT") != 0;
  // A range such as "1", tab, "12" is offered only for several records printed on pages of their
  // own. A single record or a compact print starts without one.
  if (n < 2 || compact)
    Qel_DeletePreference("PrintRange");
  else
    Qel_SetStringPreference("PrintRange", ("1\t" + std::to_string(n)).c_str());
  if (!Tally_PrintJobDialog())
    return;
  std::int32_t first = 1, last = n;
  // Read once and then removed, so that the range does not carry over to a later print.
  const std::string range = textOf(Qel_GetStringPreference("PrintRange"));
  Qel_DeletePreference("PrintRange");
  std::istringstream words(range);
  std::string a, b;
  words >> a >> b;
  // A bound that is missing, no integer or out of range falls back to the first or last record.
  // With 10 records, "3 7" prints 3 to 7, "12 7" prints 1 to 7, and "4 2" prints 4 to 10.
  if (!a.empty() && Qel_IsInteger(a.c_str())) {
    first = static_cast<std::int32_t>(std::strtol(a.c_str(), nullptr, 10));
    if (first < 1 || first > n)
      first = 1;
  }
  if (!b.empty() && Qel_IsInteger(b.c_str())) {
    last = static_cast<std::int32_t>(std::strtol(b.c_str(), nullptr, 10));
    if (last < first || last > n)
      last = n;
  }
  // Remembered because the print reuses the window's one document; the selected record is put back
  // into it afterwards.
  const std::int32_t selected = currentlySelectedRow(kTallyVirtual);
  if (!onListTab(*this))
    stopSlideshow(kTallyVirtual, 1);
  // DocOnPrinter needs a document, and there may be none until a record has been shown.
  // updateOneEntry makes it, with the first row standing in when nothing is selected.
  if (!myDoc)
    updateOneEntry(kTallyVirtual, std::max(selected, 0), 0);
  Qel_wUpdateDisplay();
  const std::int32_t count = last - first + 1;
  cQelPrinterWindow *printer = Tally_OpenPrinterWindow(this);
  if (!printer) {
    if (selected != -1)
      updateOneEntry(kTallyVirtual, selected, 0);
    return;
  }
  printer->uUserDataSet(uUserData());
  cQelException *error = Qel_Protect([&] {
    DocOnPrinter onPrinter(myDoc, printer);
    gDrovan_tallyhall.PrintingPageNumber = 1;
    if (count > 1)
      Tally_PrintProgressOpen(this, count);
    // A compact print opens its page once, before the loop, and closes it after the last record.
    // Otherwise the loop opens and closes a page for each record.
    if (compact) {
      myDoc->setForCompactPrinting(kTallyVirtual, 1);
      printer->openPage();
    }
    for (std::int32_t r = first; r <= last; ++r) {
      if (count > 1)
        Tally_PrintProgressStep(r - first + 1, count);
      // Has to be set before updateOneEntry, which draws the record.
      if (compact && r == last)
        myDoc->setLastCompactPage(kTallyVirtual, 1);
      if (!compact)
        printer->openPage();
      // The range counts from 1 and rows count from 0, hence r - 1. The final 1 makes
      // updateOneEntry draw the document and leave the window's controls alone.
      updateOneEntry(kTallyVirtual, r - 1, 1);
      if (!compact)
        printer->closePage();
    }
    if (compact)
      printer->closePage();
    Tally_PrintDelay();
    Tally_EndPrinterWindow(printer);
  });
  Tally_PrintProgressClose();
  Tally_EndPrinterWindow(printer);
  if (selected != -1)
    updateOneEntry(kTallyVirtual, selected, 0);
  // Thrown on last, when the progress display is closed and the selected record is back on the
  // screen.
  if (error)
    Qel_Throw(error, 0);
}

// ---- The printed report ----

void CollectionViewer::mFileGeneratePrintedReportwithwizard_MenuCommand(std::int32_t dispatch,
                                                                        std::int32_t value) {
  TALLY_CALLUP_VOID("mFileGeneratePrintedReportwithwizard_MenuCommand", 2, value);
  PrintedReport report(*this);
  report.run();
}

void CollectionViewer::printReportIndex(std::int32_t dispatch, cQelPrinterWindow *win, char *id_field_name,
                                        VornCollectionEntry *indexField, cQelDictionary *indexDictionary,
                                        std::int32_t includeIDField) {
  TALLY_CALLUP_VOID("printReportIndex", 6, win, id_field_name, indexField, indexDictionary, includeIDField);
  if (!win || !indexField || !indexDictionary)
    return;
  // The values follow the order of the members. The two zeros are entryRight and entryWidth, which
  // can be worked out only after the text has been measured.
  IndexPage page{win,
                 textOf(win->fontFamily()),
                 textOf(id_field_name),
                 textOf(indexField->name(kTallyVirtual)),
                 "",
                 static_cast<double>(gDrovan_tallyhall.gReportFontSize),
                 win->width(),
                 win->height(),
                 0,
                 0,
                 includeIDField != 0};
  VornCollection *coll = collection();
  page.footerTitle = textOf(coll ? coll->name(kTallyVirtual) : nullptr);
  // Gives a title such as "Coins (Subset: Silver)".
  if (myCurrentSubset && *myCurrentSubset)
    page.footerTitle += std::string(" (Subset: ") + myCurrentSubset + ")";
  const std::vector<IndexLine> lines = indexLines(indexDictionary, win, coll, indexField);

  // The headings are measured in bold because header() draws them so; the IDs are measured in
  // plain type further down. The ID column takes the wider of its heading and its longest ID.
  page.font(page.size, kBold);
  page.entryWidth = widthOf(win, "Entry #");
  const double xx = widthOf(win, "XX");
  double idColumn = widthOf(win, page.idName);
  page.font(page.size, kPlain);
  if (page.includeID) {
    for (const IndexLine &line : lines)
      if (!line.id.empty())
        idColumn = std::max(idColumn, widthOf(win, line.id));
    // With a page 8 wide, an ID column of 1 and an "XX" of 0.2, the entry numbers end at 8 - (1 +
    // 0.75 + 0.2) = 6.05. Without the ID column they end at the right margin, 7.25.
    page.entryRight = page.pageWidth - (idColumn + 0.75 + xx);
  } else {
    page.entryRight = page.pageWidth - 0.75;
  }
  const double valueRoom = page.entryRight - page.entryWidth - xx - 0.75;

  win->openPage();
  page.font(page.size + 2, kBold);
  const std::string title = "Index by '" + page.fieldName + "'";
  drawAt(win, title, (page.pageWidth - widthOf(win, title)) / 2, 0.5);
  double baseline = page.header();
  // Taken after header(), which leaves the plain font set; measured earlier, it would follow the
  // larger bold type of the title.
  const double lineHeight = win->fontAscent() + win->fontDescent() + win->fontLeading();
  std::int32_t shaded = 0;
  for (const IndexLine &line : lines) {
    // With a page 11 high and a descent of 0.05, a line whose baseline lies beyond 9.95 goes to a
    // new page, which keeps the bottom free for the footer. The shading count starts again there,
    // so the first line under the headings is unshaded.
    if (page.pageHeight - (win->fontDescent() + 1.0) < baseline) {
      page.footer();
      win->openPage();
      baseline = page.header();
      shaded = 0;
    }
    if (++shaded % 2 == 0) {
      win->grayLevelSet(0.95);
      win->drawRectangleFilled(0.75, baseline - win->fontAscent(), page.pageWidth - 1.5, lineHeight);
      // The gray was meant for the band alone; the text drawn over it needs black again.
      win->colorSet("black");
    }
    drawAt(win, fitted(win, line.value, valueRoom), 0.75, baseline);
    const std::string entry = std::to_string(line.entry);
    drawAt(win, entry, page.entryRight - widthOf(win, entry), baseline);
    if (page.includeID)
      drawAt(win, line.id, page.pageWidth - 0.75 - widthOf(win, line.id), baseline);
    baseline += lineHeight;
  }
  // Ends the last page. An empty dictionary still gives one page, with title, headings and footer.
  page.footer();
}

// ---- Registration of the printing commands ----

namespace {

using namespace dvreg;
using CV = CollectionViewer;

// The parm entries belong to the method entry above them and follow the order of its arguments
// after dispatch. A changed signature has to be changed here too.
const cQelTypeReg kPrintTable[] = {
    beginClass("CollectionViewer"),
    virtualMethod(kVoid, "mFilePrint_MenuCommand", thunk<&CV::mFilePrint_MenuCommand>(),
                  "Print the list, or the record shown."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mFilePrintDetailsforAllEntries_MenuCommand",
                  thunk<&CV::mFilePrintDetailsforAllEntries_MenuCommand>(),
                  "Print the details of every shown record."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mFileGeneratePrintedReportwithwizard_MenuCommand",
                  thunk<&CV::mFileGeneratePrintedReportwithwizard_MenuCommand>(),
                  "Print a report chosen in the wizard."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "printReportIndex", thunk<&CV::printReportIndex>(),
                  "Print the index pages of one index field."),
    parm("cwPrinterWindow", "win"),
    parm(kString, "id_field_name"),
    parm("VornCollectionEntry", "indexField"),
    parm(kTallyIDDictionary, "indexDictionary"),
    parm(kLong, "includeIDField"),
    end(),
};

void phase1() {}
void phase2() {}
void phase3() { Qel_TypeReg(kPrintTable); }

// The initializer runs with the program's other static objects, so the table is handed over for
// registration without a call from the window's code.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
