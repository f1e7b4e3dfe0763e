// txDoc: font size, layout with group spacing and pagination, page
// decoration, drawing, the normalised search text and searching with
// wrap-around.
#include "text/txDoc.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/AppPreferences.h"
#include "base/tallyhall.h"
#include "drovan/arrays.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "drovan/windows.h"
#include "model/CollectionUtils.h"
#include "text/txCallback.h"
#include "text/txParagraph.h"
#include "text/txSegment.h"

// Lays out, prints and searches the formatted text of one record, kept as an array of paragraphs.
// After addParagraph the order is initializeSegments, doLayout, draw, because each step builds on
// what the one before left in the window and the paragraphs. A screen layout also builds the
// tables that searchFor reads, and searchStringLocation then places the match. In printing, the
// page number in gDrovan_tallyhall is shared between documents, and myCompactYPos carries the free
// position on the page from one record to the next.
std::int16_t gTally_txDocID = 0;

namespace {

// Lets a missing array count as an empty one, as searchFor needs for its patterns.
std::int32_t count(cQelArray *a) { return a ? a->nElements() : 0; }

bool preferenceIsNumber(Any v) {
  const short t = v.typeCode();
  return t == kQelTypeLong || t == kQelTypeDouble || t == kQelTypeShort;
}

bool reportWizardActive() { return gDrovan_tallyhall.gReportWizardData != nullptr; }

bool same(const char *a, const char *b, bool ignoreCase) { return Qel_CompareStrings(a, b, ignoreCase) == 0; }

// While no hook is set, pageDecoration uses an empty title.
TallyPrintTitleFn gPrintTitle = nullptr;

} // namespace

// The paragraph array starts with no elements rather than as null, so addParagraph can read its
// size at once.
txDoc::txDoc(cQelWindow *window)
    : myDA(window), myParagraphs(Qel_Array(gTally_txParagraphID, 0)), mySearchString(Qel_CopyString("")) {}

txDoc *txDoc::create(cQelWindow *window) {
  auto *d = Qel_CreateInstance<txDoc>(gTally_txDocID, window);
  return d;
}

// ---- Accessors ----------------------------------------------------------------------------

cQelWindow *txDoc::da(std::int32_t dispatch) {
  // The macro count is one more than the arguments after dispatch, as in txCallback. Calls made
  // inside this class pass kTallyVirtual.
  TALLY_CALLUP_OBJECT(cQelWindow, "da", 1);
  return myDA;
}

void txDoc::daSet(std::int32_t dispatch, cQelWindow *window) {
  TALLY_CALLUP_VOID("daSet", 2, window);
  myDA = window;
}

std::int32_t txDoc::numParagraphs(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("numParagraphs", 1);
  return myNumParagraphs;
}

txParagraph *txDoc::paragraph(std::int32_t dispatch, std::int32_t idx) {
  TALLY_CALLUP_OBJECT(txParagraph, "paragraph", 2, idx);
  // Callers rely on null for an index out of range: doLayout asks for the paragraph after the last
  // one, and searchStringLocation asks for -1 when nothing was found.
  if (idx < 0 || idx >= myNumParagraphs)
    return nullptr;
  return static_cast<txParagraph *>(myParagraphs->getPointer(idx));
}

cQelArray *txDoc::allParagraphs(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelArray, "allParagraphs", 1);
  return myParagraphs;
}

double txDoc::maxLabelWidth(std::int32_t dispatch) {
  TALLY_CALLUP_DOUBLE("maxLabelWidth", 1);
  return myMaxLabelWidth;
}

std::int32_t txDoc::doesHangingIndents(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("doesHangingIndents", 1);
  return myDoesHangingIndents;
}

void txDoc::doesHangingIndentsSet(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("doesHangingIndentsSet", 2, flag);
  myDoesHangingIndents = flag;
}

std::int32_t txDoc::doesAlignedText(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("doesAlignedText", 1);
  return myDoesAlignedText;
}

void txDoc::doesAlignedTextSet(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("doesAlignedTextSet", 2, flag);
  myDoesAlignedText = flag;
}

std::int32_t txDoc::showsLabels(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("showsLabels", 1);
  return myShowsLabels;
}

void txDoc::showsLabelsSet(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("showsLabelsSet", 2, flag);
  myShowsLabels = flag;
}

std::int32_t txDoc::numCallbacks(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("numCallbacks", 1);
  return myNumCallbacks;
}

txCallback *txDoc::callback(std::int32_t dispatch, std::int32_t idx) {
  TALLY_CALLUP_OBJECT(txCallback, "callback", 2, idx);
  // This also covers a null array, since the count is set to 0 whenever the array is dropped.
  if (idx < 0 || idx >= myNumCallbacks)
    return nullptr;
  return static_cast<txCallback *>(myCallbacks->getPointer(idx));
}

cQelArray *txDoc::allCallbacks(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelArray, "allCallbacks", 1);
  return myCallbacks;
}

void txDoc::addCallback(std::int32_t dispatch, txCallback *cb) {
  TALLY_CALLUP_VOID("addCallback", 2, cb);
  // The array is made anew on the first call after layoutPass or clearOut has dropped it.
  if (!myCallbacks)
    myCallbacks = Qel_Array(gTally_txCallbackID, 0);
  myCallbacks->adjustSize(1, 0, 0);
  myCallbacks->set(cb, myCallbacks->nElements() - 1);
  myNumCallbacks = myCallbacks->nElements();
}

double txDoc::spacing(std::int32_t dispatch) {
  TALLY_CALLUP_DOUBLE("spacing", 1);
  return mySpacing;
}

std::int32_t txDoc::currentPage(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("currentPage", 1);
  return myCurrentPage;
}

void txDoc::setCurrentPage(std::int32_t dispatch, std::int32_t page) {
  TALLY_CALLUP_VOID("setCurrentPage", 2, page);
  myCurrentPage = page;
}

txSegment *txDoc::compactLastThumbnail(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(txSegment, "compactLastThumbnail", 1);
  return myCompactLastThumbnail;
}

void txDoc::setCompactLastThumbnail(std::int32_t dispatch, txSegment *thumbnail) {
  TALLY_CALLUP_VOID("setCompactLastThumbnail", 2, thumbnail);
  myCompactLastThumbnail = thumbnail;
}

std::int32_t txDoc::forPrinting(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("forPrinting", 1);
  return myForPrinting;
}

std::int32_t txDoc::forCompactPrinting(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("forCompactPrinting", 1);
  return myCompactPrinting;
}

// Turning compact printing on puts the next record at 1.0, the top position. Turning it off leaves
// myCompactYPos alone, as layoutPass does not read it then. Both clear the last-page mark.
void txDoc::setForCompactPrinting(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("setForCompactPrinting", 2, flag);
  myCompactPrinting = flag;
  myLastCompactPage = 0;
  if (flag)
    myCompactYPos = 1.0;
}

// Has to be set before the last record is drawn, because draw reads it to finish the page however
// much room is left. It must also follow setForCompactPrinting, which clears it.
void txDoc::setLastCompactPage(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("setLastCompactPage", 2, flag);
  myLastCompactPage = flag;
}

std::int32_t txDoc::centerThumbnails(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("centerThumbnails", 1);
  return myCenterThumbnails;
}

void txDoc::addParagraph(std::int32_t dispatch, char *label, char *rawtext, std::int32_t paraLevel,
                         cQelArray *explicitCallbacks, char *callbackLabel) {
  TALLY_CALLUP_VOID("addParagraph", 6, label, rawtext, paraLevel, explicitCallbacks, callbackLabel);
  txParagraph *p = txParagraph::create(this, label, rawtext, paraLevel, explicitCallbacks, callbackLabel);
  // The array grows by one only when it is full. The paragraph goes to the index of the old count,
  // which is then raised.
  if (myNumParagraphs >= myParagraphs->nElements())
    myParagraphs->adjustSize(1, 0, 0);
  myParagraphs->set(p, myNumParagraphs++);
}

// A new array is made instead of emptying the old one, so an array handed out by allParagraphs is
// not changed. Labels are switched on again, while the compact printing state and the search
// tables stay as they are.
void txDoc::clearOut(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("clearOut", 1);
  myParagraphs = Qel_Array(gTally_txParagraphID, 0);
  myNumParagraphs = 0;
  myCallbacks = nullptr;
  myNumCallbacks = 0;
  myShowsLabels = 1;
}

// Looks at the last paragraph alone, whereas draw takes the lowest bottom of all paragraphs.
double txDoc::bottomYPos(std::int32_t dispatch) {
  TALLY_CALLUP_DOUBLE("bottomYPos", 1);
  if (myNumParagraphs == 0)
    return 0;
  txParagraph *last = paragraph(kTallyVirtual, myNumParagraphs - 1);
  return last->yPos(kTallyVirtual) + last->height(kTallyVirtual);
}

// Depends on the font the window has at the moment, so the size must be applied first. Without a
// window the result is 0.
double txDoc::lineHeight(std::int32_t dispatch) {
  TALLY_CALLUP_DOUBLE("lineHeight", 1);
  cQelWindow *w = da(kTallyVirtual);
  return w ? w->fontAscent() + w->fontDescent() + w->fontLeading() : 0;
}

// ---- Font ---------------------------------------------------------------------------------

double txDoc::baseFontSize(bool withReport) {
  // A preference of 12 gives 12 in print and 14 on screen. 16 is out of range and counts as 10,
  // which gives 10 and 12. The result depends on myForPrinting, so that must be set first.
  Any pref = Qel_GetUserPreference("ZOLM_RESULTS_SIZE");
  double size = 12;
  if (preferenceIsNumber(pref)) {
    size = pref.toDouble();
    if (size < 10 || size > 14)
      size = 10;
  }
  if (!myForPrinting)
    size += 2;
  // A report size from 10 to 14 replaces the result, so it does not get the extra 2 on screen.
  const std::int32_t report = gDrovan_tallyhall.gReportFontSize;
  if (withReport && reportWizardActive() && report >= 10 && report <= 14)
    size = report;
  return size;
}

// Family and style are read back from the window, so that only the size changes.
void txDoc::applyFontSize(double size) {
  cQelWindow *w = da(kTallyVirtual);
  if (w)
    w->fontSet(w->fontFamily(), size, w->fontStyle());
}

void txDoc::initializeSegments(std::int32_t dispatch, std::int32_t forPrinting) {
  TALLY_CALLUP_VOID("initializeSegments", 2, forPrinting);
  // baseFontSize reads this flag, so it is stored before the font is set, and the font is set
  // before the paragraphs report their label widths.
  myForPrinting = forPrinting;
  applyFontSize(baseFontSize(true));
  // Starts from 0 so that narrower labels can bring the maximum down again.
  myMaxLabelWidth = 0;
  for (std::int32_t i = 0; i < myNumParagraphs; ++i)
    myMaxLabelWidth =
        std::max(myMaxLabelWidth, paragraph(kTallyVirtual, i)->initializeSegments(kTallyVirtual));
}

// ---- Layout -------------------------------------------------------------------------------

// One pass over the paragraphs from the top of the record.
bool txDoc::layoutPass(bool compact) {
  // doLayout can run this pass twice, so the regions and the thumbnail of the earlier position are
  // dropped first.
  myCompactLastThumbnail = nullptr;
  myCallbacks = nullptr;
  myNumCallbacks = 0;
  double y = 0;
  if (myForPrinting)
    y = myCompactPrinting ? myCompactYPos : 1.0;
  // One array is made for the pass and handed to each paragraph in turn. Slot 0 holds the compact
  // flag and slot 2 the starting position, while slots 1 and 3 start at zero.
  cQelArray *compactInfo = Qel_Array(kQelTypeAny, 4);
  compactInfo->set(Any(compact ? 1 : 0), 0);
  compactInfo->set(Any(0), 1);
  compactInfo->set(Any(y), 2);
  compactInfo->set(Any(0.0), 3);
  std::int32_t lastLevel = -1;
  bool sawLevel = false;
  for (std::int32_t i = 0; i < myNumParagraphs; ++i) {
    txParagraph *p = paragraph(kTallyVirtual, i);
    const std::int32_t level = p->paraLevel(kTallyVirtual);
    // The gap goes between groups of levels. A negative level gets no gap and leaves lastLevel
    // alone: for levels 0, 0, -1, 1 only the last paragraph is moved down. sawLevel keeps the
    // first group from getting a gap at the top.
    if (sawLevel && !compact && level >= 0 && level != lastLevel)
      y += mySpacing;
    // Tells the paragraph whether the very next one has a different, non-negative level. It
    // compares neighbours, not lastLevel, and stays false for the last paragraph.
    bool followOn = false;
    if (i + 1 < myNumParagraphs) {
      const std::int32_t next = paragraph(kTallyVirtual, i + 1)->paraLevel(kTallyVirtual);
      followOn = next >= 0 && next != level;
    }
    // The returned position is where the next paragraph starts, so the paragraphs must be laid out
    // in order.
    y = p->doLayout(kTallyVirtual, y, followOn ? 1 : 0, compactInfo);
    if (level >= 0) {
      lastLevel = level;
      sawLevel = true;
    }
  }
  return true;
}

void txDoc::doLayout(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("doLayout", 1);
  cQelWindow *w = da(kTallyVirtual);
  if (!w)
    return;
  // The report wizard forces the compact layout whatever the preference says, and a compact layout
  // does not centre thumbnails.
  const bool compact = Qel_GetBooleanPreference("ZOLM_COMPRESSED_LAYOUT") || reportWizardActive();
  myCenterThumbnails =
      !compact && !gDrovan_tallyhall.NoImageThumbnails && Qel_GetBooleanPreference("ZOLM_CENTER_THUMBNAILS");
  // Measured in the current font, so initializeSegments must have run, and needed by layoutPass,
  // so it is set before the loop.
  mySpacing = lineHeight(kTallyVirtual) * 0.33;
  // Runs at most twice. A compact record that began below 1.0 and ran past its page comes round
  // again, and as it then starts at 1.0 the second round ends at the test below.
  for (;;) {
    const double startedAt = myCompactYPos;
    layoutPass(compact);
    if (!myForPrinting) {
      // A print layout does not come here and leaves the search tables as they were.
      searchTables();
      for (std::int32_t i = 0; i < myNumParagraphs; ++i) {
        txParagraph *p = paragraph(kTallyVirtual, i);
        // The last paragraph gets null as its neighbour.
        p->fixBackgroundRectangles(kTallyVirtual, paragraph(kTallyVirtual, i + 1));
        p->centerThumbnails(kTallyVirtual);
      }
      return;
    }
    // One line is kept free at the foot: a height of 11 with lines of 0.2 leaves 10.8.
    const double pageHeight = w->height() - lineHeight(kTallyVirtual);
    // Counting starts again in each round, so 2 or more after the loop means that the record did
    // not fit on its first page.
    myCurrentPage = 1;
    double adjust = 0;
    for (std::int32_t i = 0; i < myNumParagraphs; ++i) {
      txParagraph *p = paragraph(kTallyVirtual, i);
      // What one paragraph returns is passed to the next, so this loop has to keep the paragraph
      // order too.
      adjust = p->paginate(kTallyVirtual, pageHeight, adjust);
      p->centerThumbnails(kTallyVirtual);
    }
    // Three cases end here: ordinary printing, a record that fits, and a record that began at the
    // top, for which a new page would give no more room.
    if (!myCompactPrinting || myCurrentPage < 2 || startedAt <= 1.0)
      return;
    // The record goes whole onto a new page.
    myCompactYPos = 1.0;
    // The page being left is decorated with its own number before the number is raised.
    pageDecoration();
    ++gDrovan_tallyhall.PrintingPageNumber;
    // No new page is opened when only the first is wanted. draw then returns early, once the
    // number has reached 2.
    if (gDrovan_tallyhall.gPrintFirstReportPageOnly)
      return;
    if (auto *printer = dynamic_cast<cQelPrinterWindow *>(w)) {
      printer->closePage();
      printer->openPage();
    }
  }
}

// ---- Drawing ------------------------------------------------------------------------------

TallyPrintTitleFn Tally_SetPrintTitleHook(TallyPrintTitleFn hook) {
  // The old hook is returned so that a caller can put it back afterwards.
  TallyPrintTitleFn previous = gPrintTitle;
  gPrintTitle = hook;
  return previous;
}

// Writes the time and the page number at the foot and, in compact printing, the title. It prints
// PrintingPageNumber as it stands, so callers raise the number only afterwards. The base size is
// set again at the end, because later layout and drawing measure with the window's font.
void txDoc::pageDecoration() {
  cQelWindow *w = da(kTallyVirtual);
  const double base = baseFontSize(true);
  // The smaller font is set before anything is measured, as the descent and the widths below
  // depend on it.
  w->fontSet(w->fontFamily(), base - 2, 0);
  const double pageWidth = w->width(), pageHeight = w->height();
  const double baseline = pageHeight - 0.3 - w->fontDescent();
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%d-%b-%Y %H:%M", std::localtime(&now));
  for (char *c = stamp; *c; ++c)
    *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  w->moveTo(1.0, baseline);
  w->drawString(stamp, 0);
  const std::string page = "Page " + std::to_string(gDrovan_tallyhall.PrintingPageNumber);
  // Aligned right to a margin of 1.0: a label 0.6 wide on a page 8.5 wide starts at 6.9.
  w->moveTo(pageWidth - 1.0 - w->stringWidth(page.c_str(), 0, static_cast<std::int32_t>(page.size())),
            baseline);
  w->drawString(page.c_str(), 0);
  if (myCompactPrinting) {
    const std::string title = gPrintTitle ? gPrintTitle() : std::string();
    const auto n = static_cast<std::int32_t>(title.size());
    // The title is centred one line height below the stamp, as its baseline lies lower by descent,
    // ascent and leading together.
    w->moveTo((pageWidth - w->stringWidth(title.c_str(), 0, n)) / 2,
              pageHeight - 0.3 + w->fontAscent() + w->fontLeading());
    w->drawString(title.c_str(), 0);
    if (gDrovan_tallyhall.PrintingPageNumber == 1) {
      // Page 1 also gets the title at the top in a larger font, so the width is measured again
      // after the change.
      w->fontSet(w->fontFamily(), base + 2, 1);
      w->moveTo((pageWidth - w->stringWidth(title.c_str(), 0, n)) / 2, 0.5);
      w->drawString(title.c_str(), 0);
    }
  }
  w->fontSet(w->fontFamily(), base, w->fontStyle());
}

// Keeps the order used in doLayout: decorate, raise the number, close, open. A window that is not
// a printer window has no page to turn and gets only the first two steps.
void txDoc::finishPage() {
  pageDecoration();
  ++gDrovan_tallyhall.PrintingPageNumber;
  if (auto *printer = dynamic_cast<cQelPrinterWindow *>(da(kTallyVirtual))) {
    printer->closePage();
    printer->openPage();
  }
}

void txDoc::draw(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("draw", 1);
  cQelWindow *w = da(kTallyVirtual);
  if (!w)
    return;
  myCurrentPage = 1;
  applyFontSize(baseFontSize(true));
  // With only the first page wanted, records that come after the number has reached 2 draw
  // nothing.
  if (gDrovan_tallyhall.gPrintFirstReportPageOnly && gDrovan_tallyhall.PrintingPageNumber >= 2)
    return;
  // Entry numbers belong to printed reports, and a number of 0 or less switches them off. The
  // number is raised as it is used, so the next record printed gets the next one.
  if (myForPrinting && reportWizardActive() && gDrovan_tallyhall.gReportEntryNumber > 0 &&
      myNumParagraphs > 0) {
    const std::string entry = "[" + std::to_string(gDrovan_tallyhall.gReportEntryNumber++) + "]";
    const double y = paragraph(kTallyVirtual, 0)->yPos(kTallyVirtual) + w->fontAscent();
    // The entry number ends at 0.75 on the first line's baseline: with a width of 0.3 it starts at
    // 0.45.
    w->moveTo(0.75 - w->stringWidth(entry.c_str(), 0, static_cast<std::int32_t>(entry.size())), y);
    w->drawString(entry.c_str(), 0);
  }
  for (std::int32_t i = 0; i < myNumParagraphs; ++i)
    paragraph(kTallyVirtual, i)->draw(kTallyVirtual);
  if (!myForPrinting)
    return;
  const double pageWidth = w->width(), pageHeight = w->height();
  if (myCompactPrinting && !myLastCompactPage) {
    // The lowest bottom counts, as an earlier paragraph may reach further down than the last.
    double bottom = 0;
    for (std::int32_t i = 0; i < myNumParagraphs; ++i)
      bottom = std::max(bottom, paragraph(kTallyVirtual, i)->bottomYPos(kTallyVirtual));
    // The page stays open while there is room for another record. With a page height of 11 the
    // limit is 9.5: a bottom of 6.0 puts the line at 6.1 and the next record at 6.2, while a
    // bottom of 9.6 finishes the page.
    if (bottom < pageHeight - 1.5) {
      // The line width is saved and put back so that later lines keep theirs.
      const double width = w->lineWidth();
      w->lineWidthSet(0.02);
      w->drawLine(1.0, bottom + 0.1, pageWidth - 1.0, bottom + 0.1);
      w->lineWidthSet(width);
      myCompactYPos = bottom + 0.2;
      return;
    }
  }
  // Reached in ordinary printing, after the last compact record, or when a compact page has too
  // little room left.
  pageDecoration();
  ++gDrovan_tallyhall.PrintingPageNumber;
  // Ordinary printing does not close the page here, so turning it is left to the caller.
  if (!myCompactPrinting)
    return;
  myCompactYPos = 1.0;
  // After the last record the page is neither closed nor followed by another here.
  if (myLastCompactPage)
    return;
  if (auto *printer = dynamic_cast<cQelPrinterWindow *>(w)) {
    printer->closePage();
    if (!gDrovan_tallyhall.gPrintFirstReportPageOnly)
      printer->openPage();
  }
}

void txDoc::updateHighlighting(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("updateHighlighting", 1);
  applyFontSize(baseFontSize(false));
  for (std::int32_t i = 0; i < myNumParagraphs; ++i)
    paragraph(kTallyVirtual, i)->updateHighlighting(kTallyVirtual);
}

// ---- Text ---------------------------------------------------------------------------------

char *txDoc::asText(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("asText", 1);
  std::string text;
  for (std::int32_t i = 0; i < myNumParagraphs; ++i) {
    const char *t = paragraph(kTallyVirtual, i)->asText(kTallyVirtual);
    // Each non-empty paragraph is closed with a line feed, so the result ends in one too. Empty
    // paragraphs leave no blank line.
    if (t && *t)
      (text += t) += '\n';
  }
  return Qel_CopyString(text.c_str());
}

std::int32_t txDoc::hasSelectedText(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("hasSelectedText", 1);
  for (std::int32_t i = 0; i < myNumParagraphs; ++i)
    if (paragraph(kTallyVirtual, i)->hasSelectedText(kTallyVirtual))
      return 1;
  return 0;
}

// Line feeds go only between selected pieces, and the whole is trimmed. searchFor compares this
// result with its patterns to learn whether the last match is still selected.
char *txDoc::getSelectedText(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("getSelectedText", 1);
  std::string text;
  for (std::int32_t i = 0; i < myNumParagraphs; ++i) {
    const char *t = paragraph(kTallyVirtual, i)->getSelectedText(kTallyVirtual);
    if (!t || !*t)
      continue;
    if (!text.empty())
      text += '\n';
    text += t;
  }
  return Qel_CopyString(Tally_TrimBlanks(text).c_str());
}

std::int32_t txDoc::hasExtrainfoLinks(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("hasExtrainfoLinks", 1);
  // Only the opening code is looked for, in either case, so "%x%" counts even where no whole link
  // follows.
  for (std::int32_t i = 0; i < myNumParagraphs; ++i)
    if (Qel_StringLoc(paragraph(kTallyVirtual, i)->rawText(kTallyVirtual), "%X%", 0, 1) >= 0)
      return 1;
  return 0;
}

// Reduces a text to the characters kept for searching, with one space for each run of dropped
// characters between kept ones. If offsets is given, it receives the index in the original for
// each character of the result. Suppose "-" is dropped: "a--b" becomes "a b" with offsets 0, 2 and
// 3, so the space points to the last dropped character of its run. A null text counts as empty.
char *txDoc::cleanVersion(std::int32_t dispatch, char *origVersion, cQelArray *offsets) {
  TALLY_CALLUP_STRING("cleanVersion", 3, origVersion, offsets);
  const char *s = origVersion ? origVersion : "";
  std::string out;
  std::vector<std::int32_t> from;
  std::int32_t lastSeparator = -1;
  for (std::int32_t i = 0; s[i]; ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    // The test below sees the converted character. One byte gives at most one character, which
    // keeps the offsets in step.
    if (c > 127)
      c = static_cast<unsigned char>(SevenBitConvert(c));
    if (!Tally_KeptInSevenBit(c)) {
      lastSeparator = i;
      continue;
    }
    // The space is written only once a kept character follows, so separators at either end of the
    // text leave nothing behind.
    if (lastSeparator >= 0 && !out.empty()) {
      out += ' ';
      from.push_back(lastSeparator);
    }
    lastSeparator = -1;
    out += static_cast<char>(c);
    from.push_back(i);
  }
  if (offsets) {
    const auto n = static_cast<std::int32_t>(from.size());
    // adjustSize takes a difference, so an array used before grows or shrinks to exactly one entry
    // for each character.
    offsets->adjustSize(n - offsets->nElements(), 0, 0);
    for (std::int32_t i = 0; i < n; ++i)
      offsets->getLong(i) = from[static_cast<std::size_t>(i)];
  }
  return Qel_CopyString(out.c_str());
}

// ---- Searching ----------------------------------------------------------------------------

void txDoc::searchTables() {
  // Builds three arrays with one entry for each paragraph: the text as it is, its reduced form,
  // and the offsets that lead from the reduced form back to the text. They reflect the paragraphs
  // at the time of the layout, so changed text needs a new screen layout before it can be found.
  mySearchableStrings = Qel_Array(kQelTypeString, myNumParagraphs);
  myCleanSearchableStrings = Qel_Array(kQelTypeString, myNumParagraphs);
  myCleanSearchableOffsets = Qel_Array(kQelTypeAny, myNumParagraphs);
  for (std::int32_t i = 0; i < myNumParagraphs; ++i) {
    char *text = paragraph(kTallyVirtual, i)->searchableString(kTallyVirtual);
    cQelArray *offsets = Qel_Array(kQelTypeLong, 0);
    mySearchableStrings->set(text ? text : "", i);
    myCleanSearchableStrings->set(cleanVersion(kTallyVirtual, text, offsets), i);
    myCleanSearchableOffsets->set(Any(nullptr, 0x4000, offsets), i);
  }
}

cQelArray *txDoc::offsetsOf(std::int32_t p) {
  // Undoes the wrapping done in searchTables, which stores each offsets array inside an Any.
  return static_cast<cQelArray *>(myCleanSearchableOffsets->getAny(p).payloadPointer());
}

const char *txDoc::searchText(std::int32_t p, bool strict) {
  cQelArray *table = strict ? mySearchableStrings : myCleanSearchableStrings;
  // Only the upper end is tested, so p must not be negative. A missing table or string reads as
  // empty text.
  const char *t = table && p < table->nElements() ? table->getString(p) : nullptr;
  return t ? t : "";
}

void txDoc::resetSearch() {
  // With -1 in both places the next searchFor starts at the first paragraph, and
  // searchStringLocation returns null.
  mySearchString = Qel_CopyString("");
  myLastParagraphSearchFound = -1;
  myLastParagraphSearchFoundOffset = -1;
}

// Finds the next match of any pattern and returns 1, or resets the search and returns 0. Repeated
// calls step from match to match while the last one stays selected, and otherwise start at the
// top. Strict search reads the text as it is, the other kind the reduced text. Patterns are not
// reduced here, so for the second kind they must already have the form cleanVersion gives. The
// match is stored as offset and length in the unreduced text in both cases.
std::int32_t txDoc::searchFor(std::int32_t dispatch, cQelArray *patterns, std::int32_t ignoreCase,
                              std::int32_t strictSearch) {
  TALLY_CALLUP_LONG("searchFor", 4, patterns, ignoreCase, strictSearch);
  const bool strict = strictSearch != 0, icase = ignoreCase != 0;
  const std::int32_t nPatterns = count(patterns);
  if (!mySearchableStrings || nPatterns == 0) {
    resetSearch();
    return 0;
  }
  auto pattern = [&](std::int32_t k) {
    const char *p = patterns->getString(k);
    return p ? p : "";
  };
  // Continuing from the last match while it is still selected.
  std::int32_t startParagraph = 0, startOffset = 0;
  bool continued = false;
  const std::int32_t last = myLastParagraphSearchFound;
  if (last >= 0 && last < myNumParagraphs) {
    char *selected = getSelectedText(kTallyVirtual);
    if (!strict)
      selected = cleanVersion(kTallyVirtual, selected, nullptr);
    // The stored offset and length refer to the unreduced text, so the strict table is read in
    // both modes and the piece is reduced afterwards if needed.
    const std::string atMatch =
        std::string(searchText(last, true))
            .substr(static_cast<std::size_t>(std::max(0, myLastParagraphSearchFoundOffset)),
                    static_cast<std::size_t>(std::max(0, myDisplayedSearchTextLength)));
    char *matched = strict ? Qel_CopyString(atMatch.c_str())
                           : cleanVersion(kTallyVirtual, const_cast<char *>(atMatch.c_str()), nullptr);
    // The selection must equal one of the patterns, and the pattern found last must still be asked
    // for and still stand at its place. Different patterns of the list may meet the two
    // conditions.
    bool selectedIsPattern = false, stillHolds = false;
    for (std::int32_t k = 0; k < nPatterns; ++k) {
      selectedIsPattern = selectedIsPattern || same(selected, pattern(k), icase);
      stillHolds =
          stillHolds || (same(pattern(k), mySearchString, icase) && same(pattern(k), matched, icase));
    }
    if (selectedIsPattern && stillHolds) {
      continued = true;
      startParagraph = last;
      // Going on one character later, not after the whole match, also finds overlapping matches:
      // "aa" in "aaa" is found at 0 and then at 1.
      startOffset = myLastParagraphSearchFoundOffset + 1;
      if (!strict) {
        // Turns the stored offset back into an index of the reduced text. With offsets 0, 2, 3 and
        // a last match at 3, the loop stops at index 2 and the search goes on from 3.
        cQelArray *offsets = offsetsOf(last);
        std::int32_t i = 0;
        while (i < count(offsets) && offsets->getLong(i) < myLastParagraphSearchFoundOffset)
          ++i;
        startOffset = i + 1;
      }
    }
  }
  // The first round runs from the starting point to the last paragraph. The second, from the top,
  // follows only a continued search. It covers the old match too, so a sole match is found again.
  for (int round = 0; round < 2; ++round) {
    for (std::int32_t p = startParagraph; p < myNumParagraphs; ++p) {
      const char *text = searchText(p, strict);
      // The offset applies only to the paragraph where the search starts; later ones are read from
      // their beginning.
      const std::int32_t from = p == startParagraph ? startOffset : 0;
      std::int32_t best = -1, bestPattern = -1;
      // The length test stops the search from starting beyond the end of the text.
      for (std::int32_t k = 0; k < nPatterns && from <= static_cast<std::int32_t>(std::strlen(text)); ++k) {
        const std::int32_t at = *pattern(k) ? Qel_StringLoc(text, pattern(k), from, icase) : -1;
        // The earliest place wins, and at the same place the pattern listed first. Empty patterns
        // are passed over.
        if (at >= 0 && (best < 0 || at < best)) {
          best = at;
          bestPattern = k;
        }
      }
      if (best < 0)
        continue;
      const auto length = static_cast<std::int32_t>(std::strlen(pattern(bestPattern)));
      mySearchString = Qel_CopyString(pattern(bestPattern));
      myLastParagraphSearchFound = p;
      if (strict) {
        myLastParagraphSearchFoundOffset = best;
        myDisplayedSearchTextLength = length;
      } else {
        cQelArray *offsets = offsetsOf(p);
        // Both ends are mapped through the offsets, so dropped characters inside the match are
        // counted. "a b" found in the reduced form of "a--b" runs from offset 0 to 3, a length of
        // 4.
        myLastParagraphSearchFoundOffset = offsets->getLong(best);
        myDisplayedSearchTextLength =
            offsets->getLong(best + length - 1) - myLastParagraphSearchFoundOffset + 1;
      }
      return 1;
    }
    if (!continued)
      break;
    // Wrapped round: once more from the first paragraph.
    continued = false;
    startParagraph = 0;
    startOffset = 0;
  }
  resetSearch();
  return 0;
}

cQelArray *txDoc::searchStringLocation(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelArray, "searchStringLocation", 1);
  // Offset and length count in the paragraph's unreduced text, even after a search that was not
  // strict.
  txParagraph *p = paragraph(kTallyVirtual, myLastParagraphSearchFound);
  if (!p || myLastParagraphSearchFoundOffset < 0)
    return nullptr;
  return p->searchStringLocation(kTallyVirtual, myLastParagraphSearchFoundOffset,
                                 myDisplayedSearchTextLength);
}

// ---- Registration -------------------------------------------------------------------------

namespace {

txDoc *Doc_init(cQelObject *, cQelWindow *window) { return Qel_NewForLanguage<txDoc>(window); }

using namespace dvreg;
using D = txDoc;
const Type kWindow{static_cast<std::uint16_t>(kQelIDWindow)};

// As in the txCallback table, parms belong to the entry above them and keep the order of the C++
// parameters. Offsets and thunks come from the class, but names and types are written by hand, so
// a changed field or signature must be changed here too.
const cQelTypeReg kDocTable[] = {
    beginClass("txDoc"),
    constructor("txDoc", entry(&Doc_init), "Create the formatted text of a record."),
    parm(kWindow, "da"),
    protectedField(kWindow, "myDA", offsetOf(&D::myDA)),
    protectedField(arrayOf("txParagraph"), "myParagraphs", offsetOf(&D::myParagraphs)),
    protectedField(kLong, "myNumParagraphs", offsetOf(&D::myNumParagraphs)),
    protectedField(kDouble, "myMaxLabelWidth", offsetOf(&D::myMaxLabelWidth)),
    protectedField(arrayOf("txCallback"), "myCallbacks", offsetOf(&D::myCallbacks)),
    protectedField(kLong, "myNumCallbacks", offsetOf(&D::myNumCallbacks)),
    protectedField(kLong, "myDoesHangingIndents", offsetOf(&D::myDoesHangingIndents)),
    protectedField(kLong, "myDoesAlignedText", offsetOf(&D::myDoesAlignedText)),
    protectedField(kLong, "myShowsLabels", offsetOf(&D::myShowsLabels)),
    protectedField(kLong, "myForPrinting", offsetOf(&D::myForPrinting)),
    protectedField(kLong, "myCompactPrinting", offsetOf(&D::myCompactPrinting)),
    protectedField(kDouble, "myCompactYPos", offsetOf(&D::myCompactYPos)),
    protectedField(kLong, "myLastCompactPage", offsetOf(&D::myLastCompactPage)),
    protectedField(kDouble, "mySpacing", offsetOf(&D::mySpacing)),
    protectedField(kLong, "myCurrentPage", offsetOf(&D::myCurrentPage)),
    protectedField(arrayOf(kString), "mySearchableStrings", offsetOf(&D::mySearchableStrings)),
    protectedField(arrayOf(kString), "myCleanSearchableStrings", offsetOf(&D::myCleanSearchableStrings)),
    // Arrays of long: offsets are not cut to 16 bits.
    protectedField(arrayOf(kAny), "myCleanSearchableOffsets", offsetOf(&D::myCleanSearchableOffsets)),
    protectedField(kString, "mySearchString", offsetOf(&D::mySearchString)),
    protectedField(kLong, "myLastParagraphSearchFound", offsetOf(&D::myLastParagraphSearchFound)),
    protectedField(kLong, "myLastParagraphSearchFoundOffset", offsetOf(&D::myLastParagraphSearchFoundOffset)),
    protectedField(kLong, "myDisplayedSearchTextLength", offsetOf(&D::myDisplayedSearchTextLength)),
    protectedField("txSegment", "myCompactLastThumbnail", offsetOf(&D::myCompactLastThumbnail)),
    protectedField(kLong, "myCenterThumbnails", offsetOf(&D::myCenterThumbnails)),
    virtualMethod(kVoid, "addParagraph", thunk<&D::addParagraph>(), "Append a paragraph."),
    parm(kString, "label"),
    parm(kString, "rawtext"),
    parm(kLong, "para_level"),
    parm(arrayOf(kString), "explicitCallbacks"),
    parm(kString, "callback_label"),
    virtualMethod(kWindow, "da", thunk<&D::da>(), "The window drawn into."),
    virtualMethod(kVoid, "daSet", thunk<&D::daSet>(), "Set the window drawn into."),
    parm(kWindow, "da"),
    virtualMethod(kLong, "numParagraphs", thunk<&D::numParagraphs>(), "The number of paragraphs."),
    virtualMethod("txParagraph", "paragraph", thunk<&D::paragraph>(), "The paragraph at idx."),
    parm(kLong, "idx"),
    virtualMethod(arrayOf("txParagraph"), "allParagraphs", thunk<&D::allParagraphs>(), "The paragraphs."),
    virtualMethod(kDouble, "maxLabelWidth", thunk<&D::maxLabelWidth>(), "The widest label."),
    virtualMethod(kLong, "doesHangingIndents", thunk<&D::doesHangingIndents>(), "Whether lines hang."),
    virtualMethod(kVoid, "doesHangingIndentsSet", thunk<&D::doesHangingIndentsSet>(), "Set hanging indents."),
    parm(kLong, "flag"),
    virtualMethod(kLong, "doesAlignedText", thunk<&D::doesAlignedText>(), "Whether texts are aligned."),
    virtualMethod(kVoid, "doesAlignedTextSet", thunk<&D::doesAlignedTextSet>(), "Set aligned texts."),
    parm(kLong, "flag"),
    virtualMethod(kLong, "showsLabels", thunk<&D::showsLabels>(), "Whether labels are shown."),
    virtualMethod(kVoid, "showsLabelsSet", thunk<&D::showsLabelsSet>(), "Set whether labels are shown."),
    parm(kLong, "flag"),
    virtualMethod(kLong, "numCallbacks", thunk<&D::numCallbacks>(), "The number of clickable regions."),
    virtualMethod("txCallback", "callback", thunk<&D::callback>(), "The clickable region at idx."),
    parm(kLong, "idx"),
    virtualMethod(arrayOf("txCallback"), "allCallbacks", thunk<&D::allCallbacks>(), "The clickable regions."),
    virtualMethod(kVoid, "addCallback", thunk<&D::addCallback>(), "Append a clickable region."),
    parm("txCallback", "cb"),
    virtualMethod(kDouble, "bottomYPos", thunk<&D::bottomYPos>(), "The bottom of the last paragraph."),
    virtualMethod(kDouble, "spacing", thunk<&D::spacing>(), "The group spacing."),
    virtualMethod(kDouble, "lineHeight", thunk<&D::lineHeight>(), "The height of a line."),
    virtualMethod(kLong, "currentPage", thunk<&D::currentPage>(), "The page being printed."),
    virtualMethod("txSegment", "compactLastThumbnail", thunk<&D::compactLastThumbnail>(),
                  "The thumbnail text flows beside."),
    virtualMethod(kVoid, "initializeSegments", thunk<&D::initializeSegments>(),
                  "Set the font and read the markup."),
    parm(kLong, "forPrinting"),
    virtualMethod(kVoid, "doLayout", thunk<&D::doLayout>(), "Lay the paragraphs out."),
    virtualMethod(kString, "cleanVersion", thunk<&D::cleanVersion>(), "The text reduced for searching."),
    parm(kString, "orig_version"),
    parm(arrayOf(kLong), "offsets"),
    virtualMethod(kVoid, "clearOut", thunk<&D::clearOut>(), "Empty the document."),
    virtualMethod(kVoid, "draw", thunk<&D::draw>(), "Draw the document."),
    virtualMethod(kVoid, "updateHighlighting", thunk<&D::updateHighlighting>(), "Repaint the highlight."),
    virtualMethod(kString, "asText", thunk<&D::asText>(), "The document as text."),
    virtualMethod(kLong, "hasSelectedText", thunk<&D::hasSelectedText>(), "Whether text is selected."),
    virtualMethod(kString, "getSelectedText", thunk<&D::getSelectedText>(), "The selected text."),
    virtualMethod(kLong, "hasExtrainfoLinks", thunk<&D::hasExtrainfoLinks>(),
                  "Whether a paragraph links to extended information."),
    virtualMethod(kLong, "forPrinting", thunk<&D::forPrinting>(), "Whether laid out for printing."),
    virtualMethod(kLong, "forCompactPrinting", thunk<&D::forCompactPrinting>(), "Whether printed compactly."),
    virtualMethod(kVoid, "setCurrentPage", thunk<&D::setCurrentPage>(), "Set the page being printed."),
    parm(kLong, "page"),
    virtualMethod(kVoid, "setForCompactPrinting", thunk<&D::setForCompactPrinting>(),
                  "Print records compactly."),
    parm(kLong, "flag"),
    virtualMethod(kVoid, "setLastCompactPage", thunk<&D::setLastCompactPage>(), "Mark the last record."),
    parm(kLong, "flag"),
    virtualMethod(kVoid, "setCompactLastThumbnail", thunk<&D::setCompactLastThumbnail>(),
                  "Set the thumbnail text flows beside."),
    parm("txSegment", "thumbnail"),
    virtualMethod(kLong, "centerThumbnails", thunk<&D::centerThumbnails>(),
                  "Whether thumbnails are centred."),
    virtualMethod(kLong, "searchFor", thunk<&D::searchFor>(), "Find the next match."),
    parm(arrayOf(kString), "patterns"),
    parm(kLong, "ignoreCase"),
    parm(kLong, "strictSearch"),
    virtualMethod(arrayOf(kQelTypePoint), "searchStringLocation", thunk<&D::searchStringLocation>(),
                  "The two points that span the last match."),
    endClass("txDoc.h"),
    end(),
};

// create stamps documents with this ID and phase2 reads it, so this phase has to run first.
void phase1() { gTally_txDocID = Qel_FindOrAddObjectType("txDoc", 1); }

void phase2() {
  Qel_MakeID("txDoc", gTally_txDocID, kQelTypeObject, sizeof(txDoc), "Formatted text of a record", 0, "");
}

void phase3() { Qel_TypeReg(kDocTable); }

// The initialiser makes the call that hands over the phases, as in txCallback.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
