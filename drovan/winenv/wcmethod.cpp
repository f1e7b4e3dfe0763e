// The members the language's control classes call: texts as new strings
// (the shared empty string for none), arrays of the language, list
// positions checked with the language's messages, and the sizes of scroll
// bars and separators in user units. They make no destroyed test of their
// own: the entries refuse a destroyed control first.
#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/qelstring.h"
#include "winenv/wcombobx.h"
#include "winenv/wscroll.h"
#include "winenv/wstatict.h"
#include "winenv/wtexted.h"
#include "winenv/wunits.h"

#include <string>
#include <vector>

namespace {

char *copyOrEmpty(const char *text) { return text && *text ? Qel_CopyString(text) : gQel_NullString; }

void noSuchPosition() { Qel_RuntimeError("Position does not exist in list"); }

// Positions from 0 to count - 1; with `end`, count itself as well.
void checkPosition(cQelListBox *list, std::int32_t position, bool end = false) {
  std::int32_t n = list->nItems();
  if (position < 0 || position > n || (position == n && !end))
    noSuchPosition();
}

// The length along the line of a bar or separator; the other dimension
// keeps its pixels and its argument is ignored.
struct Sized {
  std::int32_t width, height;
};
Sized alongLine(cQelWindow *w, bool upright, double width, double height, const QelUnitFactors &f) {
  double taken = upright ? height : width;
  if (taken <= 0)
    Qel_RuntimeError("Dimensions must be greater than zero");
  if (upright)
    return {w->wWidth(), Qel_UnitsToPixels(height, f.y)};
  return {Qel_UnitsToPixels(width, f.x), w->wHeight()};
}

void configureAlongLine(cQelWindow *w, bool upright, double x, double y, double width, double height) {
  QelUnitFactors f = Qel_ReferenceFactors(w);
  std::int32_t px = Qel_UnitsToPixels(x, f.x), py = Qel_UnitsToPixels(y, f.y);
  Sized s = alongLine(w, upright, width, height, f);
  w->configure(px, py, s.width, s.height);
}

void sizeAlongLine(cQelWindow *w, bool upright, double width, double height) {
  QelUnitFactors f = Qel_ReferenceFactors(w);
  Sized s = alongLine(w, upright, width, height, f);
  w->sizeSet(s.width, s.height);
}

const char *stringOrEmpty(cQelArray *items, std::int32_t i) {
  const char *s = items->getString(i);
  return s ? s : "";
}

} // namespace

// ---- cQelControl ----

char *cQelControl::uLabel() { return copyOrEmpty(label()); }
char *cQelControl::uControlFontFamily() { return copyOrEmpty(controlFontFamily()); }
char *cQelControl::uControlColor() { return copyOrEmpty(controlColor()); }

cQelArray *cQelControl::uBitmap() {
  std::int32_t size = 0;
  std::int32_t *bits = bitmap(&size);
  if (size == 0)
    return nullptr;
  QEL_ASSERT(size == 16 || size == 32, "wcmethod", 1);
  std::int32_t n = size == 16 ? 8 : 32;
  cQelArray *a = Qel_Array(kQelTypeLong, n);
  for (std::int32_t i = 0; i < n; ++i)
    a->set(static_cast<int>(bits[i]), i);
  return a;
}

void cQelControl::uBitmapSet(cQelArray *bits, const char *source) {
  if (!source)
    source = "";
  if (!bits) {
    // The source names a bitmap to load.
    bitmapSet(nullptr, 32, source);
    return;
  }
  std::int32_t n = bits->nElements();
  if (n != 8 && n != 32)
    Qel_RuntimeError("bitmapSet requires an array of 8 or 32 longs");
  std::vector<std::int32_t> words(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i)
    words[static_cast<std::size_t>(i)] = bits->getLong(i);
  bitmapSet(words.data(), n == 8 ? 16 : 32, source);
}

// ---- Static text, scroll bar, separator ----

void cQelStaticText::uAlignmentSet(std::int32_t code) {
  if (code < 0 || code > 2)
    Qel_RuntimeError("Invalid alignment code (%ld) passed to alignmentSet", static_cast<long>(code));
  alignmentSet(code);
}

std::int32_t cQelStaticText::uAlignment() {
  std::int32_t code = alignment();
  QEL_ASSERT(code >= 0 && code <= 2, "wcmethod", 2);
  return code;
}

std::int16_t cQelScrollBar::uPageIncrement() { return static_cast<std::int16_t>(pageIncrement()); }
void cQelScrollBar::uPageIncrementSet(std::int16_t step) { pageIncrementSet(step); }

void cQelScrollBar::uConfigure(double x, double y, double width, double height) {
  configureAlongLine(this, orientation() == 0, x, y, width, height);
}

void cQelScrollBar::uSizeSet(double width, double height) {
  sizeAlongLine(this, orientation() == 0, width, height);
}

// A horizontal line takes the new width, a vertical one the new height.
void cQelSeparator::uConfigure(double x, double y, double width, double height) {
  configureAlongLine(this, myVertical != 0, x, y, width, height);
}

void cQelSeparator::uSizeSet(double width, double height) {
  sizeAlongLine(this, myVertical != 0, width, height);
}

// ---- Text edit ----

char *cQelTextEdit::uText() { return copyOrEmpty(text()); }
char *cQelTextEdit::uSelectedText() { return copyOrEmpty(selectedText()); }

std::int16_t cQelTextEdit::uSelectStart() {
  std::int32_t start = 0, end = 0;
  selectionPos(&start, &end);
  return static_cast<std::int16_t>(start);
}

std::int16_t cQelTextEdit::uSelectEnd() {
  std::int32_t start = 0, end = 0;
  selectionPos(&start, &end);
  return static_cast<std::int16_t>(end);
}

// ---- List box (and combo box) ----

void cQelListBox::uChangeItem(std::int16_t position, const char *text) {
  checkPosition(this, position);
  itemTextSet(text ? text : "", position);
}

// Every item whole, each followed by a line feed.
char *cQelListBox::uContents() {
  std::int32_t n = nItems();
  if (n <= 0)
    return gQel_NullString;
  std::string all;
  for (std::int32_t i = 0; i < n; ++i) {
    all += itemText(i);
    all += '\n';
  }
  return Qel_NCopyString(all.c_str(), static_cast<std::int32_t>(all.size()));
}

// A position before the first item is refused like one past the end; a
// count reaching past the end is cut, and one below 1 deletes nothing.
void cQelListBox::uDeleteItems(std::int16_t position, std::int16_t count) {
  std::int32_t n = nItems();
  if (position < 0 || (position >= n && !(position == 0 && n == 0)))
    Qel_RuntimeError("Attempt to delete items past end of list");
  std::int32_t k = count;
  if (k > n - position)
    k = n - position;
  if (k <= 0)
    return;
  deleteItems(position, k);
}

void cQelListBox::uSelectItem(std::int16_t position, std::int32_t on, std::int32_t extend,
                              std::int32_t scroll) {
  checkPosition(this, position);
  selectItem(position, on, extend, scroll);
}

void cQelListBox::uInsertItem(std::int16_t position, const char *text) {
  checkPosition(this, position, true);
  insertItem(text ? text : "", position);
}

void cQelListBox::uInsertItems(std::int16_t position, cQelArray *items) {
  if (!items)
    return;
  checkPosition(this, position, true);
  std::int32_t n = items->nElements();
  for (std::int32_t i = 0; i < n; ++i)
    insertItem(stringOrEmpty(items, i), position + i);
}

std::int16_t cQelListBox::uLocateItem(double y, std::int32_t after) {
  QelUnitFactors f = Qel_ReferenceFactors(this);
  return static_cast<std::int16_t>(locateItem(Qel_UnitsToPixels(y, f.y), after));
}

char *cQelListBox::uItem(std::int16_t position) {
  if (nItems() <= 0)
    return gQel_NullString;
  // The control checks the position: below 0 reads the first item, past
  // the end is an error. The item is read whole.
  item(position, nullptr, 0);
  return copyOrEmpty(itemText(position < 0 ? 0 : position));
}

cQelArray *cQelListBox::uItems() {
  std::int32_t n = nItems();
  cQelArray *a = Qel_Array(kQelTypeString, n);
  for (std::int32_t i = 0; i < n; ++i)
    a->set(static_cast<const char *>(itemText(i)), i);
  return a;
}

void cQelListBox::uItemsSet(cQelArray *items) {
  std::int32_t n = items ? items->nElements() : 0;
  std::vector<const char *> texts;
  for (std::int32_t i = 0; i < n; ++i)
    texts.push_back(stringOrEmpty(items, i));
  fillList(texts.data(), n);
}

std::int32_t cQelListBox::uPosVisible(std::int16_t position) {
  std::int32_t top = topPos();
  return position >= top && position <= top + nVisibleItems() - 1 ? 1 : 0;
}

void cQelListBox::uScrollTo(std::int16_t position) {
  checkPosition(this, position);
  scrollTo(position);
}

std::int16_t cQelListBox::uSearch(const char *text, std::int16_t start) {
  checkPosition(this, start);
  return static_cast<std::int16_t>(search(text ? text : "", start));
}

namespace {

// The selected positions, ascending; the toolkit's list is released.
std::vector<std::int32_t> selection(cQelListBox *list) {
  std::int32_t *positions = nullptr, count = 0;
  std::vector<std::int32_t> out;
  if (!list->selectedPositions(&positions, &count))
    return out;
  out.assign(positions, positions + count);
  if (count != 0)
    list->freeSelectedPositionsList(positions, count);
  return out;
}

} // namespace

cQelArray *cQelListBox::uSelectedItems() {
  std::vector<std::int32_t> positions = selection(this);
  auto n = static_cast<std::int32_t>(positions.size());
  cQelArray *a = Qel_Array(kQelTypeString, n);
  for (std::int32_t i = 0; i < n; ++i)
    a->set(static_cast<const char *>(itemText(positions[static_cast<std::size_t>(i)])), i);
  return a;
}

cQelArray *cQelListBox::uSelectedPositions() {
  std::vector<std::int32_t> positions = selection(this);
  auto n = static_cast<std::int32_t>(positions.size());
  cQelArray *a = Qel_Array(kQelTypeShort, n);
  for (std::int32_t i = 0; i < n; ++i)
    a->set(static_cast<short>(positions[static_cast<std::size_t>(i)]), i);
  return a;
}

char *cQelComboBox::uText() { return copyOrEmpty(text()); }

void cQelComboBox::uTextSet(const char *value) {
  if (!value)
    value = "";
  if (readOnly() && search(value, 0) == -1)
    Qel_RuntimeError("Attempt to set read-only ComboBox text to value not in list");
  textSet(value);
}
