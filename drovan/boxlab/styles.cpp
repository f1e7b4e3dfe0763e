// Character, absolute and paragraph styles, tab stops, the layout
// enumerations and the standard styles.
#include "boxlab/styles.h"

#include "boxlab/boxbase.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/qelstring.h"
#include "graphics/port.h"
#include "winenv/wwindow.h"

// Turns character styles into a concrete font and keeps the tab stops of paragraphs. An absolute
// style starts from a default or a source, takes character styles one after another through
// ApplyCharStyle, and hands font, size and style bits to the window's port in EnterStyle. The
// values set in this constructor make a character style that changes nothing when applied.
// Qel_MakeStandardStyles stores the defaults in gQel, where the constructor of cQelText picks them
// up, so a text made earlier gets whatever gQel held then.
cQelCharStyle::cQelCharStyle()
    : myFontName(nullptr), myAbsSize(kQelStyleUnsetSize), mySizeIncrement(0), mySizeMultiplier(1.0),
      myAbsStyle(kQelStyleUnset), myStyleAdd(0), myStyleRemove(0), myStyleInvert(0), myStackCode(cfStackNone),
      mySuperSubCode(cfNeitherSuperSub) {}

cQelCharStyle *cQelCharStyle::create() { return Qel_NewLayout<cQelCharStyle>(kQelIDCharStyle); }

// ---- cQelAbsStyle -----------------------------------------------------------------------------

cQelAbsStyle::cQelAbsStyle(cQelWindow *window, cQelAbsStyle *source)
    : myWindow(window), myFontName(Qel_CopyString("times")), mySize(12), myStyle(0), myVOffset(0) {
  // Without a source the style stays at 12 point times with no style bits and no offset.
  if (!source)
    return;
  // Shares the source's string rather than copying it: to change the font, replace the pointer and
  // leave the characters alone.
  myFontName = source->myFontName;
  mySize = source->mySize;
  myStyle = source->myStyle;
  myVOffset = source->myVOffset;
  // A window given by the caller wins; the source's window only fills a gap.
  if (!myWindow)
    myWindow = source->myWindow;
}

cQelAbsStyle *cQelAbsStyle::create(cQelWindow *window, cQelAbsStyle *source) {
  return Qel_NewLayout<cQelAbsStyle>(kQelIDAbsStyle, window, source);
}

void cQelAbsStyle::applyCharStyle(cQelCharStyle *style) { ApplyCharStyle(style); }

// The strict entry for language code: it raises an error where EnterStyle would quietly do
// nothing. The null test must stay first, since the other two read the window.
void cQelAbsStyle::enterStyle() {
  if (!myWindow)
    Qel_RuntimeError("Attempt to enter style with a NIL window");
  if (myWindow->isDestroyed())
    Qel_RuntimeError("Attempt to enter style with destroyed window");
  if (!myWindow->myPort)
    Qel_RuntimeError("Attempt to enter style with non-drawing window");
  EnterStyle();
}

// Changes this style in place, so successive calls build on each other: two styles with multiplier
// 0.5 take 12 points to 6 and then to 3. A null style changes nothing.
void cQelAbsStyle::ApplyCharStyle(cQelCharStyle *cs) {
  if (!cs)
    return;
  // The superscript offset needs the size from before the change. Going from 12 to 8 points moves
  // the offset by -4/72 inch, which is upward; a subscript at 8 points adds 8 * 2/3 / 72, about
  // 0.074 inch, downward.
  const double old = mySize;
  if (cs->myFontName)
    myFontName = cs->myFontName;
  // An absolute size overrides the relative fields. Otherwise the multiplier comes before the
  // increment: 12 points with 0.5 and 1 gives 7.
  if (cs->myAbsSize != kQelStyleUnsetSize)
    mySize = cs->myAbsSize;
  else
    mySize = mySize * cs->mySizeMultiplier + cs->mySizeIncrement;
  // The bits are inverted, then added, then removed, so a bit in both add and remove ends up
  // clear. Style 3 with invert 1, add 4 and remove 2 goes to 2, then 6, then 4.
  if (cs->myAbsStyle != kQelStyleUnset)
    myStyle = cs->myAbsStyle;
  else
    myStyle = ((myStyle ^ cs->myStyleInvert) | cs->myStyleAdd) & ~cs->myStyleRemove;
  // Offsets are in inches; sizes in points.
  if (cs->mySuperSubCode == cfSuperscript)
    myVOffset -= (old - mySize) / 72;
  else if (cs->mySuperSubCode == cfSubscript)
    myVOffset += mySize * 2 / 3 / 72;
}

// The vertical offset is not passed to the port; whoever draws must add it to the position.
void cQelAbsStyle::EnterStyle() {
  if (myWindow && myWindow->myPort)
    myWindow->myPort->SetFont(myFontName, mySize, myStyle);
}

// ---- cQelTabStop ------------------------------------------------------------------------------

cQelTabStop::cQelTabStop(std::int32_t origin, std::int32_t kind, std::int32_t from, double position,
                         const char *leader)
    : cQelDoubleList(0), myTabStopType(kind), myOrigin(origin), myFrom(from), myPosition(position),
      myLeader(leader ? Qel_CopyString(leader) : nullptr) {}

cQelTabStop *cQelTabStop::create(std::int32_t kind, std::int32_t from, double position, const char *leader) {
  return create(cfTabStopUserOK, kind, from, position, leader);
}

// Origin, kind and from are all plain integers, so the compiler will not notice a swapped pair.
// This form takes the origin first; the shorter one supplies cfTabStopUserOK.
cQelTabStop *cQelTabStop::create(std::int32_t origin, std::int32_t kind, std::int32_t from, double position,
                                 const char *leader) {
  return Qel_NewLayout<cQelTabStop>(kQelIDTabStop, origin, kind, from, position, leader);
}

double cQelTabStop::CompareDouble() { return myPosition; }
bool cQelTabStop::SystemAdded() { return myOrigin == cfTabStopSystemOK; }

// Turns the stored offset into a distance from the left edge of the line. With a line width of 6,
// a stop at -1 from the right lands at 5 and one at 0.5 from the centre at 3.5. Stops from the
// right therefore need a negative position to lie within the line.
double cQelTabStop::GetPosition(double lineWidth) {
  switch (myFrom) {
  case cfTabStopFromLeft: return myPosition;
  case cfTabStopFromRight: return lineWidth + myPosition;
  case cfTabStopFromCenter: return lineWidth / 2 + myPosition;
  default: Qel_Assert("tabstop", 237);
  }
}

double cQelTabStop::compareDouble() { return myPosition; }
std::int32_t cQelTabStop::systemAdded() { return SystemAdded() ? 1 : 0; }
double cQelTabStop::position(double lineWidth) { return GetPosition(lineWidth); }

// ---- cQelParaStyle ----------------------------------------------------------------------------

cQelParaStyle::cQelParaStyle()
    : myLeftIndent(0), myRightIndent(0), myFirstIndent(0), myLineSpacing(0), myBeforeSpacing(0),
      myAfterSpacing(0), myAlignment(cfAlignLeft), myAutoSpacing(1), myAutoPercent(0.2), myKeepTogether(1),
      myHeader(Qel_DoubleListHeader()) {}

cQelParaStyle *cQelParaStyle::create() { return Qel_NewLayout<cQelParaStyle>(kQelIDParaStyle); }

// Gives the copy its own list of stops; with a shared header, a stop appended to one style would
// show up in the other.
void cQelParaStyle::CopyParts() {
  cQelObject::CopyParts();
  if (myHeader)
    myHeader = myHeader->CopyList();
}

void cQelParaStyle::appendTabStop(cQelTabStop *tab) { AppendTabStop(tab); }
cQelTabStop *cQelParaStyle::getTabStop(std::int16_t index) { return GetTabStop(index); }

// Inserting before the header puts the stop at the end of the list. Stops keep the order of the
// calls and are not sorted by position here.
void cQelParaStyle::AppendTabStop(cQelTabStop *tab) {
  if (!tab)
    Qel_RuntimeError("Attempt to insert NIL in DoubleList list");
  myHeader->InsertBefore(tab);
}

// For n = 3 the loop steps twice from the first stop. It ends early when GetNext returns null,
// which is how an index past the end gives null.
cQelTabStop *cQelParaStyle::GetTabStop(std::int32_t n) {
  if (n < 1)
    return nullptr;
  cQelDoubleList *e = myHeader->GetNext();
  for (std::int32_t i = 1; e && i < n; ++i)
    e = e->GetNext();
  // The cast is unchecked, so the list must hold nothing but tab stops.
  return static_cast<cQelTabStop *>(e);
}

// ---- The standard styles ----------------------------------------------------------------------

void Qel_MakeStandardStyles() {
  cQelParaStyle *ps = cQelParaStyle::create();
  ps->AppendTabStop(cQelTabStop::create(cfTabStopLeft, cfTabStopFromLeft, 0.5, nullptr));
  ps->AppendTabStop(cQelTabStop::create(cfTabStopRight, cfTabStopFromLeft, 1.6, "."));
  ps->AppendTabStop(cQelTabStop::create(cfTabStopCenter, cfTabStopFromLeft, 2.2, "_"));
  // Texts keep this pointer without copying it, so a later change to the object reaches each text
  // that still shares it.
  gQel->DefaultParaStyle = ps;
  cQelCharStyle *cs = cQelCharStyle::create();
  cs->myFontName = Qel_CopyString("times");
  // Size and style bits are set as absolute values, so applying the default style gives 12 points
  // and no style bits whatever came before.
  cs->myAbsSize = 12;
  cs->myAbsStyle = 0;
  gQel->DefaultCharStyle = cs;
}
