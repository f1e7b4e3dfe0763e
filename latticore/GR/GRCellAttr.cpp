// grdCellAttr: attribute chains, recording, copying and drawing a cell.
#include "GRCellAttr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "GRBitMapCtl.h"
#include "GRColAttr.h"
#include "GRColor.h"
#include "GRDrawArea.h"
#include "GRFont.h"
#include "GRGridFormatter.h"
#include "drovan/arrays.h"
#include "drovan/ports.h"
#include "drovan/registration.h"
#include "drovan/values.h"
#include "drovan/windows.h"

namespace {

// Holds the appearance and editing attributes of a grid cell and draws the cell with them. An
// attribute sits in a one-element array that may be absent, and a read of an absent one normally
// goes on to the default set, so a value is inherited until a setter gives the cell its own. The
// attribute setters share one helper that creates the array and, while recording is on, marks the
// attribute's bit; copying uses these marks together with a comparison of values. Drawing has two
// stages: the first settles colours, font and the text or picture, the second places, wraps and
// clips it.
constexpr const char *kSource = "GR/GRCellAttr";
// Type identifiers of the language's text-edit and combo-box classes.
constexpr std::int32_t kTextEditClassID = 123;
constexpr std::int32_t kComboBoxClassID = 149;

// The cast is unchecked: it is right only while T matches the element type the slot was created
// with.
template <typename T>
T *heldObject(cQelArray *a) {
  return static_cast<T *>(a->getPointer(0));
}

// The type identifier of the in-cell bitmap editor's class, 0 while no
// such class is registered.
std::int32_t bitmapControlClassID() { return Qel_EnumSymToID("bitmapControlType", 0); }

// The null test comes first because isEqual needs an object to be called on; two null colours
// count as the same.
bool sameColor(cvmColor *a, cvmColor *b) { return a ? a->isEqual(kGrdVirtual, b) != 0 : b == nullptr; }

} // namespace

// There are two kinds of set. With a column, the slots stay null and the column's default set
// answers the reads. Without one there is nothing to inherit from, so every slot must be created
// here: a getter that finds its slot missing goes straight to myDefaultCellAttr. A new attribute
// therefore needs its slot added in this part too.
grdCellAttr::grdCellAttr(grdColAttr *colAttr)
    : myEditCtlType(nullptr), myEditCtlData(nullptr), myForeColor(nullptr), myBackColor(nullptr),
      myFont(nullptr), myAllowEdit(nullptr), myDefaultValue(nullptr), myTextAlign(nullptr),
      myGridFormatter(nullptr), myAttrChanged(0), myCellModified(nullptr), myDefaultCellAttr(nullptr),
      myRecordingChanges(nullptr) {
  if (colAttr) {
    myDefaultCellAttr = colAttr->defaultCellAttr(kGrdVirtual);
    return;
  }
  myEditCtlType = Qel_Array(kQelTypeLong, 1);
  myEditCtlData = Qel_Array(kQelTypeAny, 1);
  myForeColor = Qel_Array(gGrd_ColorID, 1);
  myBackColor = Qel_Array(gGrd_ColorID, 1);
  myFont = Qel_Array(gGrd_FontID, 1);
  myAllowEdit = Qel_Array(kQelTypeLong, 1);
  myAllowEdit->getLong(0) = 1;
  myCellModified = Qel_Array(kQelTypeLong, 1);
  myCellModified->getLong(0) = 1;
  myDefaultValue = Qel_Array(kQelTypeString, 1);
  myDefaultValue->set(gQel_NullString, 0);
  myTextAlign = Qel_Array(kQelTypeLong, 1);
  myGridFormatter = Qel_Array(gGrd_FormatterID, 1);
  myGridFormatter->set(grdCellFormatter::create(kGrdUnknown), 0);
  // Sets made with a column have no flag of their own at first; they reach this one through their
  // default set, or share it after a copy.
  myRecordingChanges = Qel_Array(kQelTypeLong, 1);
}

grdCellAttr *grdCellAttr::create(grdColAttr *colAttr) {
  auto *a = Qel_CreateInstance<grdCellAttr>(gGrd_CellAttrID, colAttr);
  return a;
}

// The first write creates the slot and so ends inheritance for that attribute. The slot comes by
// reference because the member itself has to be filled. The bit is marked on each write while
// recording is on, even if the value turns out the same, and the caller then stores the value in
// element 0.
cQelArray *grdCellAttr::hold(cQelArray *&slot, short elementType, std::int32_t bit) {
  if (!slot)
    slot = Qel_Array(elementType, 1);
  if (recordingChanges(kGrdVirtual))
    attrChangedAdd(kGrdVirtual, bit);
  return slot;
}

// The default set is used without a null test, so a set that lacks this slot must have one. The
// other inheriting getters rest on the same rule.
std::int32_t grdCellAttr::editType(std::int32_t dispatch) {
  GRD_CALLUP_LONG("editType", 1);
  if (myEditCtlType)
    return myEditCtlType->getLong(0);
  return myDefaultCellAttr->editType(kGrdVirtual);
}

// Takes an editor kind or the type identifier of an editor class: 149 is stored as
// kGrdComboBoxType, 123 as kGrdTextEditType. The bitmap editor's identifier is not a constant and
// has to be looked up, which is done only for numbers above its kind. Any other number is stored
// unchanged.
void grdCellAttr::editTypeSet(std::int32_t dispatch, std::int32_t editType) {
  GRD_CALLUP_VOID("editTypeSet", 2, editType);
  // The editor's class stands for its kind.
  if (editType == kComboBoxClassID)
    editType = kGrdComboBoxType;
  else if (editType == kTextEditClassID)
    editType = kGrdTextEditType;
  else if (editType > kGrdBitmapControlType && editType == bitmapControlClassID())
    editType = kGrdBitmapControlType;
  hold(myEditCtlType, kQelTypeLong, kCellAttrEditCtl)->getLong(0) = editType;
}

// Inheritance depends on the slot, not on the colour in it: a slot that holds null is the cell's
// own value and hides the inherited colour. The background and the font work the same way.
cvmColor *grdCellAttr::foreColor(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(cvmColor, "foreColor", 1);
  if (myForeColor)
    return heldObject<cvmColor>(myForeColor);
  return myDefaultCellAttr->foreColor(kGrdVirtual);
}

void grdCellAttr::foreColorSet(std::int32_t dispatch, cvmColor *color) {
  GRD_CALLUP_VOID("foreColorSet", 2, color);
  hold(myForeColor, gGrd_ColorID, kCellAttrForeColor)->set(color, 0);
}

cvmColor *grdCellAttr::backColor(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(cvmColor, "backColor", 1);
  if (myBackColor)
    return heldObject<cvmColor>(myBackColor);
  return myDefaultCellAttr->backColor(kGrdVirtual);
}

void grdCellAttr::backColorSet(std::int32_t dispatch, cvmColor *color) {
  GRD_CALLUP_VOID("backColorSet", 2, color);
  hold(myBackColor, gGrd_ColorID, kCellAttrBackColor)->set(color, 0);
}

grdCellFormatter *grdCellAttr::gridFormatter(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdCellFormatter, "gridFormatter", 1);
  if (myGridFormatter)
    return heldObject<grdCellFormatter>(myGridFormatter);
  return myDefaultCellAttr->gridFormatter(kGrdVirtual);
}

// Text cells need a real formatter, as drawCell calls it without a null test. A set made without a
// column starts with one of kind kGrdUnknown.
void grdCellAttr::gridFormatterSet(std::int32_t dispatch, grdCellFormatter *formatter) {
  GRD_CALLUP_VOID("gridFormatterSet", 2, formatter);
  hold(myGridFormatter, gGrd_FormatterID, kCellAttrFormatter)->set(formatter, 0);
}

grdFont *grdCellAttr::font(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdFont, "font", 1);
  if (myFont)
    return heldObject<grdFont>(myFont);
  return myDefaultCellAttr->font(kGrdVirtual);
}

void grdCellAttr::fontSet(std::int32_t dispatch, grdFont *font) {
  GRD_CALLUP_VOID("fontSet", 2, font);
  hold(myFont, gGrd_FontID, kCellAttrFont)->set(font, 0);
}

std::int32_t grdCellAttr::allowEdit(std::int32_t dispatch) {
  GRD_CALLUP_LONG("allowEdit", 1);
  if (myAllowEdit)
    return myAllowEdit->getLong(0);
  return myDefaultCellAttr->allowEdit(kGrdVirtual);
}

void grdCellAttr::allowEditSet(std::int32_t dispatch, std::int32_t allowEdit) {
  GRD_CALLUP_VOID("allowEditSet", 2, allowEdit);
  hold(myAllowEdit, kQelTypeLong, kCellAttrAllowEdit)->getLong(0) = allowEdit;
}

std::int32_t grdCellAttr::cellModified(std::int32_t dispatch) {
  GRD_CALLUP_LONG("cellModified", 1);
  // Whether a cell was modified is its own: it is never inherited.
  return myCellModified ? myCellModified->getLong(0) : 0;
}

void grdCellAttr::cellModifiedSet(std::int32_t dispatch, std::int32_t isModified) {
  GRD_CALLUP_VOID("cellModifiedSet", 2, isModified);
  hold(myCellModified, kQelTypeLong, kCellAttrCellModified)->getLong(0) = isModified;
}

Any grdCellAttr::editControlData(std::int32_t dispatch) {
  GRD_CALLUP_ANY("editControlData", 1);
  if (myEditCtlData)
    return myEditCtlData->getAny(0);
  return myDefaultCellAttr->editControlData(kGrdVirtual);
}

void grdCellAttr::editControlDataSet(std::int32_t dispatch, Any data) {
  GRD_CALLUP_VOID("editControlDataSet", 2, data);
  hold(myEditCtlData, kQelTypeAny, kCellAttrEditCtlData)->set(data, 0);
}

char *grdCellAttr::defaultValue(std::int32_t dispatch) {
  GRD_CALLUP_STRING("defaultValue", 1);
  if (myDefaultValue)
    return myDefaultValue->getString(0);
  return myDefaultCellAttr->defaultValue(kGrdVirtual);
}

void grdCellAttr::defaultValueSet(std::int32_t dispatch, char *value) {
  GRD_CALLUP_VOID("defaultValueSet", 2, value);
  hold(myDefaultValue, kQelTypeString, kCellAttrDefValue)->set(value ? value : gQel_NullString, 0);
}

std::int32_t grdCellAttr::textAlign(std::int32_t dispatch) {
  GRD_CALLUP_LONG("textAlign", 1);
  if (myTextAlign)
    return myTextAlign->getLong(0);
  return myDefaultCellAttr->textAlign(kGrdVirtual);
}

void grdCellAttr::textAlignSet(std::int32_t dispatch, std::int32_t alignType) {
  GRD_CALLUP_VOID("textAlignSet", 2, alignType);
  hold(myTextAlign, kQelTypeLong, kCellAttrTextAlign)->getLong(0) = alignType;
}

// Climbs to the nearest set that has a flag and answers 0 if there is none. hold asks this on each
// write, so a switch takes effect from the next setter call.
std::int32_t grdCellAttr::recordingChanges(std::int32_t dispatch) {
  GRD_CALLUP_LONG("recordingChanges", 1);
  if (myRecordingChanges)
    return myRecordingChanges->getLong(0);
  return myDefaultCellAttr ? myDefaultCellAttr->recordingChanges(kGrdVirtual) : 0;
}

// The inherited flag is shared, so switching it through one cell starts or stops recording for the
// other sets that read it. With neither a flag nor a default set the call does nothing.
void grdCellAttr::recordingChangesSet(std::int32_t dispatch, std::int32_t recording) {
  GRD_CALLUP_VOID("recordingChangesSet", 2, recording);
  // A set without a flag of its own switches the one it inherits.
  if (myRecordingChanges)
    myRecordingChanges->getLong(0) = recording;
  else if (myDefaultCellAttr)
    myDefaultCellAttr->recordingChangesSet(kGrdVirtual, recording);
}

// A negative attrChanged means this set's own marks; otherwise the mask given is tested. The
// answer is the common bits, not 0 or 1: attr 4 against mask 6 gives 4, attr 1 against it gives 0.
std::int32_t grdCellAttr::hasAttrChanged(std::int32_t dispatch, std::int32_t attr, std::int32_t attrChanged) {
  GRD_CALLUP_LONG("hasAttrChanged", 3, attr, attrChanged);
  return attr & (attrChanged < 0 ? myAttrChanged : attrChanged);
}

std::int32_t grdCellAttr::attrsChanged(std::int32_t dispatch) {
  GRD_CALLUP_LONG("attrsChanged", 1);
  return myAttrChanged;
}

void grdCellAttr::attrChangedAdd(std::int32_t dispatch, std::int32_t attr) {
  GRD_CALLUP_VOID("attrChangedAdd", 2, attr);
  myAttrChanged |= attr;
}

// Fills copyTo when it is given, and colAttr is then unused; otherwise a new set for colAttr is
// made. The values compared are the effective ones, after inheritance on both sides, so an
// attribute that already agrees and has no mark gets no slot in the target.
grdCellAttr *grdCellAttr::copy(std::int32_t dispatch, grdColAttr *colAttr, grdCellAttr *copyTo) {
  GRD_CALLUP_OBJECT(grdCellAttr, "copy", 3, colAttr, copyTo);
  grdCellAttr *to = copyTo ? copyTo : create(colAttr);
  // Both sets now hold the same flag array, so switching recording through one acts on the other.
  // This comes before the setters below because they ask the target's flag whether to mark their
  // bits.
  to->myRecordingChanges = myRecordingChanges;
  // A mark in this set forces the copy even when the values agree. A cell that was given the same
  // colour as its column thus keeps that colour in the copy if the column's changes later.
  auto wanted = [&](std::int32_t bit, bool differs) {
    return hasAttrChanged(kGrdVirtual, bit, -1) || differs;
  };

  std::int32_t kind = editType(kGrdVirtual);
  if (wanted(kCellAttrEditCtl, kind != to->editType(kGrdVirtual)))
    to->editTypeSet(kGrdVirtual, kind);
  Any data = editControlData(kGrdVirtual);
  if (wanted(kCellAttrEditCtlData, data.isNotEqual(to->editControlData(kGrdVirtual))))
    to->editControlDataSet(kGrdVirtual, data);
  cvmColor *fore = foreColor(kGrdVirtual);
  if (wanted(kCellAttrForeColor, !sameColor(fore, to->foreColor(kGrdVirtual))))
    to->foreColorSet(kGrdVirtual, fore);
  cvmColor *back = backColor(kGrdVirtual);
  if (wanted(kCellAttrBackColor, !sameColor(back, to->backColor(kGrdVirtual))))
    to->backColorSet(kGrdVirtual, back);
  grdFont *f = font(kGrdVirtual);
  grdFont *toFont = to->font(kGrdVirtual);
  // Two missing fonts count as equal; isEqual is called only when this set has a font.
  bool fontDiffers = f ? !f->isEqual(kGrdVirtual, toFont) : toFont != nullptr;
  if (wanted(kCellAttrFont, fontDiffers))
    to->fontSet(kGrdVirtual, f);
  char *text = defaultValue(kGrdVirtual);
  if (wanted(kCellAttrDefValue, Qel_StringCompare(text, to->defaultValue(kGrdVirtual)) != 0))
    to->defaultValueSet(kGrdVirtual, text);
  std::int32_t align = textAlign(kGrdVirtual);
  if (wanted(kCellAttrTextAlign, align != to->textAlign(kGrdVirtual)))
    to->textAlignSet(kGrdVirtual, align);
  grdCellFormatter *formatter = gridFormatter(kGrdVirtual);
  // A null formatter is passed over, so the target keeps the one it has or inherits.
  if (formatter &&
      wanted(kCellAttrFormatter, !formatter->isEqual(kGrdVirtual, to->gridFormatter(kGrdVirtual))))
    to->gridFormatterSet(kGrdVirtual, formatter);
  return to;
}

namespace {

// A cell is at most a few hundred characters wide: of a longer text only
// its start is formatted and drawn. The value itself stays whole.
constexpr std::size_t kShownBytes = 2048;

// Data that is not a string, a null string and a text of up to 2048 bytes come back as they are. A
// text of 3000 bytes gives a new string of its first 2048; the limit counts bytes, not characters.
Any shownPart(Any cellData) {
  if (cellData.typeID(1) != kQelTypeString)
    return cellData;
  const char *text = cellData.getString();
  if (!text || std::strlen(text) <= kShownBytes)
    return cellData;
  return Any(Qel_NewString(text, kShownBytes));
}

} // namespace

// The background is filled first, since it would cover a text or picture drawn before it. After
// that a missing foreground ends the work, so such a cell shows its background alone.
void grdCellAttr::drawCell(std::int32_t dispatch, grdDrawingArea *displayArea, cQelRectangle *cellRect,
                           Any cellData, cvmColor *fore, cvmColor *back, grdFont *cellFont) {
  GRD_CALLUP_VOID("drawCell", 7, displayArea, cellRect, cellData, fore, back, cellFont);
  cQelWindow *window = displayArea->da(kGrdVirtual);
  // The colours and font given win; the attribute's own stand in for NIL
  // (the selection and the modified colour come in this way).
  cvmColor *backC = back ? back : backColor(kGrdVirtual);
  // Without a background colour nothing is filled, and what was there before stays visible.
  if (backC) {
    displayArea->grdDAColorSet(kGrdVirtual, backC);
    if (cQelPort *port = Grd_WindowPort(window))
      port->DrawRectFilled(cellRect->x(), cellRect->y(), cellRect->width(), cellRect->height());
  }
  cvmColor *foreC = fore ? fore : foreColor(kGrdVirtual);
  grdFont *f = cellFont ? cellFont : font(kGrdVirtual);
  // On paper the cell fonts grow with the print scale.
  cQelPort *port = Grd_WindowPort(window);
  double ratio = displayArea->ratioValue(kGrdVirtual);
  // The scaled font is a new object, so the attribute's font keeps its size for the screen: size
  // 10 at ratio 1.5 prints at 15.
  if (f && port && port->myDevice && port->myDevice->myIsPrinter && ratio != 1.0)
    f = grdFont::create(f->fontFamily(kGrdVirtual), f->fontSize(kGrdVirtual) * ratio,
                        f->fontStyle(kGrdVirtual));
  // Comes before the picture test, so an empty picture cell takes its index from the default value
  // as well.
  if (cellData.isNil())
    cellData = Any(defaultValue(kGrdVirtual));
  if (!foreC)
    return;
  Any data = editControlData(kGrdVirtual);
  // A bitmapLibrary as the edit control's data makes this a picture cell, with its value as the
  // index. In a library of check boxes "1" shows the ticked box, and a text that is no integer
  // counts as 0, the empty box. A number outside the library raises in bitmapGet.
  if (!data.isNil() && Qel_AnyDynType(data) == gGrd_BitmapLibraryID) {
    displayArea->grdDAColorSet(kGrdVirtual, foreC);
    auto *library = static_cast<bitmapLibrary *>(data.payloadPointer());
    char *text = cellData.toString();
    std::int32_t index = Qel_IsInteger(text) ? Qel_StringToLong(text) : 0;
    cQelArray *bits = library->bitmapGet(kGrdVirtual, index, 0);
    drawCellData(kGrdVirtual, displayArea, cellRect, Any(nullptr, 0x4000, bits), gGrd_BitmapLibraryID,
                 textAlign(kGrdVirtual));
    return;
  }
  // Only text needs a font, so this test stands after the picture branch, and a picture cell
  // without a font is still drawn.
  if (!f || cellData.isNil())
    return;
  displayArea->grdDAColorSet(kGrdVirtual, foreC);
  displayArea->grdDAFontSet(kGrdVirtual, f);
  char *text = gridFormatter(kGrdVirtual)->format(kGrdVirtual, shownPart(cellData), 10000);
  drawCellData(kGrdVirtual, displayArea, cellRect, Any(text), kQelTypeString, textAlign(kGrdVirtual));
}

namespace {

double widthOf(cQelPort *port, const std::string &text) {
  return port->StringWidth(text.c_str(), 0, static_cast<std::int32_t>(text.size()));
}

// Breaks the text into at most maxLines lines that fit the width, at the
// last space that lets the part before it fit; a word wider than the
// width stands alone.
std::vector<std::string> wrapLines(cQelPort *port, std::string rest, double w, int maxLines) {
  std::vector<std::string> lines;
  // What is left once maxLines is reached is not drawn.
  while (!rest.empty() && static_cast<int>(lines.size()) < maxLines) {
    // The 3 is the margin that drawCellData keeps for text: in a width of 50 a text of 47 fits,
    // one of 48 does not.
    if (widthOf(port, rest) + 3 <= w) {
      lines.push_back(rest);
      break;
    }
    std::string::size_type cut = std::string::npos;
    // Tries the spaces from the left, keeps the last one whose part before it fits, and stops at
    // the first that does not. If there is room for "one two" but not for "one two three", the cut
    // is at position 7.
    for (auto space = rest.find(' '); space != std::string::npos; space = rest.find(' ', space + 1)) {
      if (widthOf(port, rest.substr(0, space)) + 3 > w)
        break;
      cut = space;
    }
    if (cut == std::string::npos) {
      lines.push_back(rest);
      break;
    }
    lines.push_back(rest.substr(0, cut));
    // The space at the cut is dropped, so the next line starts with the word after it. The rest
    // gets shorter by at least one character even when the cut is at 0, which makes the loop end.
    rest = rest.substr(cut + 1);
  }
  return lines;
}

} // namespace

// `type` decides how `text` is read: with the bitmap library's identifier its payload is the
// picture's array, otherwise it is turned into a string. startY is the top of a picture but the
// baseline of a text.
void grdCellAttr::drawCellData(std::int32_t dispatch, grdDrawingArea *displayArea, cQelRectangle *cellRect,
                               Any text, std::int32_t type, std::int32_t alignment) {
  GRD_CALLUP_VOID("drawCellData", 6, displayArea, cellRect, text, type, alignment);
  if (text.isNil())
    return;
  cQelPort *port = Grd_WindowPort(displayArea->da(kGrdVirtual));
  if (!port)
    return;
  double x = cellRect->x(), y = cellRect->y(), w = cellRect->width(), h = cellRect->height();
  bool bitmap = type == gGrd_BitmapLibraryID;
  double startY = y, vOffset = 0, margin = 0, textWidth = 0, lineH = 0;
  std::vector<std::string> lines;
  cQelArray *bits = nullptr;
  std::int32_t size = 0;
  std::string whole;
  if (bitmap) {
    bits = static_cast<cQelArray *>(text.payloadPointer());
    std::int32_t n = bits ? bits->nElements() : 0;
    // The lengths are those of square pictures at 32 pixels a long: 8 longs hold 256 pixels (16 by
    // 16), 32 hold 1024 and 128 hold 4096. A null picture or another length gives 0 and raises.
    size = n == 8 ? 16 : n == 32 ? 32 : n == 128 ? 64 : 0;
    if (!size)
      Qel_UserAssert(kSource, 553);
    textWidth = size * port->PixelWidth();
  } else {
    whole = text.toString();
    lineH = port->FontAscent() + port->FontDescent();
    startY = y + port->FontAscent();
    vOffset = (h - lineH) / 2;
    margin = 3;
    textWidth = widthOf(port, whole);
    // Wraps only when the text is too wide for one line and the cell has the height for at least
    // two.
    if (h >= 2.1 * lineH && textWidth + 3 > w) {
      // With a line height of 10 and a cell height of 21 this is (21 - 1) / 10 = 2 lines. The
      // small addition keeps a quotient that rounding left just under a whole number from losing a
      // line.
      int maxLines = static_cast<int>((h - 0.1 * lineH) / lineH + 0.001);
      lines = wrapLines(port, whole, w, maxLines);
      // From here on an empty list means that the text is drawn whole on one line, so a result of
      // a single line is cleared.
      if (lines.size() > 1)
        vOffset = (h - static_cast<double>(lines.size()) * lineH) / 2;
      else
        lines.clear();
    }
  }
  // Keeps at least 1 from the top: a line height of 10 in a cell of 8 gives an offset of -1, which
  // would start the text above the cell.
  startY += vOffset > 1 ? vOffset : 1;
  double startX = x;
  switch (alignment) {
  case kGrdAlignLeft: startX = x + margin; break;
  // A text wider than the cell starts at the margin, so its beginning stays readable: 60 in a
  // width of 40 would give -10, and 3 is taken. Pictures have a margin of 0.
  case kGrdAlignCenter: startX = x + std::max(margin, (w - textWidth) / 2); break;
  case kGrdAlignRight: startX = x + w - textWidth - margin; break;
  default: Qel_UserAssert(kSource, 579);
  }
  // Clipping keeps a long text out of the neighbouring cells. It is switched on after the
  // alignment test, because a raise there would leave the port clipped.
  port->SetClipRect(x, y, w, h);
  port->SetClipStatus(1);
  port->MoveToXY(startX, startY);
  if (bitmap) {
    // A white background takes the picture with its white; elsewhere only
    // the set bits are drawn, in the current colour.
    cvmColor *back = backColor(kGrdVirtual);
    bool white = back && Qel_CompareStrings(back->modeGet(kGrdVirtual), const_cast<char *>("name"), 1) == 0 &&
                 Qel_CompareStrings(back->colorNameGet(kGrdVirtual), const_cast<char *>("white"), 1) == 0;
    port->DrawImage(startX + w / 2, startY + h / 2, &bits->getLong(0), static_cast<short>(size), 1.0, white);
  } else if (!lines.empty()) {
    for (const std::string &line : lines) {
      port->DrawString(line.c_str(), 0);
      startY += lineH;
      port->MoveToXY(startX, startY);
    }
  } else {
    port->DrawString(whole.c_str(), 0);
  }
  // The port keeps its clip state, so without this later drawing would be cut to this cell's
  // rectangle.
  port->SetClipStatus(0);
}
