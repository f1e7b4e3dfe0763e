// cQelParaText: layout (styles, widths, line breaks, tabs, heights,
// alignment), drawing, also rotated, and splitting between pages.
#include "boxlab/boxbase.h"
#include "boxlab/interactor.h"
#include "boxlab/linebreak.h"
#include "boxlab/paratext.h"
#include "boxlab/shape.h"
#include "boxlab/styles.h"
#include "boxlab/token.h"
#include "corelang/dbcs.h"
#include "corelang/error.h"
#include "corelang/qelstring.h"
#include "graphics/port.h"
#include "winenv/wwindow.h"

#include <algorithm>
#include <cstring>
#include <string>

// Lays out a paragraph kept as a linked list of tokens, draws it straight or turned, and cuts it
// in two between lines. configureSelf runs the layout passes in a fixed order, and each leaves its
// results in the tokens for the next. redraw takes over the styles, indents and line heights found
// there, so a layout has to come first. Once the list is restored, the passes skip dropped tokens.
// A split copies the whole paragraph and gives each half its own range of line numbers.
std::int16_t gQel_DoVisiTabStops = 0;

namespace {

// Alignments of a paragraph style (cfAlignment).
constexpr std::int32_t kAlignCenter = 4, kAlignRight = 10, kAlignJustified = 15;
// The least usable width of a line: ten points.
constexpr double kLeastLineWidth = 10.0 / 72;
// Width from which a paragraph aligns against its widest line.
constexpr double kAlignAgainstText = 10000;
// The stack of saved absolute styles.
constexpr int kStyleStackSize = 19;

cQelToken *asToken(cQelDoubleList *e) { return static_cast<cQelToken *>(e); }

// The element after e, null at the end; origin does not matter.
cQelDoubleList *after(cQelDoubleList *e) { return e->dl_next->dl_isHeader ? nullptr : e->dl_next; }

// The first token at or after e that the layout does not skip.
cQelToken *live(cQelDoubleList *e) {
  for (; e; e = after(e))
    if (!asToken(e)->Dropped())
      return asToken(e);
  return nullptr;
}

} // namespace

cQelPort *cQelParaText::LayoutPort() const {
  if (!myWindow || myWindow->isDestroyed() || !myWindow->myPort)
    Qel_RuntimeError("Attempt to use ParaText of a destroyed window");
  return myWindow->myPort;
}

bool cQelParaText::LineInRange(std::int32_t line) const {
  return !(myFirstline != 0 && line < myFirstline) && !(myLastline != 0 && line > myLastline);
}

// ---- Layout ------------------------------------------------------------------------------------

void cQelParaText::configureSelf(std::int32_t) {
  // Has to come first: line starts and dropped spaces left by the last layout would otherwise fix
  // the old breaks in place, even at a new line width.
  RestoreUserText();
  ComputeAbsStyles();
  MeasureCharsWidths();
  DetermineLineBreaks();
  ComputeLineHeights();
  // AlignLines may need myTextWidth and then changes the line widths, so the sums are taken both
  // before and after it.
  AddUpLines();
  AlignLines();
  AddUpLines();
  if (myAngle == 0) {
    myShape->myWidth = myTextWidth;
    myShape->myHeight = myTextHeight;
    return;
  }
  // The bounding box of the turned text.
  myShape->myWidth = myTextWidth * angleCos + myTextHeight * angleSin;
  // angleSin and angleCos serve as magnitudes, with the signs left to quadrant, so both terms add.
  // Text 3 wide and 1 high with sine 0.6 and cosine 0.8 takes 2.4 + 0.6 = 3 across and 0.8 + 1.8 =
  // 2.6 down.
  myShape->myHeight = myTextHeight * angleCos + myTextWidth * angleSin;
}

void cQelParaText::RestoreUserText() {
  for (cQelDoubleList *e = myHeader->GetNext(); e;) {
    cQelDoubleList *next = after(e);
    cQelToken *t = asToken(e);
    // Spaces dropped at an old break become user text again, since the break may now fall
    // elsewhere.
    if (t->SystemAdded())
      t->Unlink();
    else if (t->Dropped())
      t->myOrigin = kQelTokenUser;
    e = next;
  }
  // Pieces the last layout cut from one run of characters become that run
  // again, so that every layout starts from the same list and gives the
  // same lines.
  std::string joined;
  for (cQelDoubleList *e = myHeader->GetNext(); e; e = after(e)) {
    if (e->typeID() != kQelIDCharsToken)
      continue;
    auto *head = static_cast<cQelCharsToken *>(e);
    cQelDoubleList *n = after(e);
    if (!n || n->typeID() != kQelIDCharsToken || !static_cast<cQelCharsToken *>(n)->myJoinsPrevious)
      continue;
    joined = head->myString;
    while (n && n->typeID() == kQelIDCharsToken && static_cast<cQelCharsToken *>(n)->myJoinsPrevious) {
      joined += static_cast<cQelCharsToken *>(n)->myString;
      cQelDoubleList *next = after(n);
      n->Unlink();
      n = next;
    }
    head->myString = Qel_CopyString(joined.c_str());
    head->mySplittable = head->Length() != 1;
  }
}

// Gives each style token a complete style built on the one in force before it. The later passes
// only enter these styles and need no stack.
void cQelParaText::ComputeAbsStyles() {
  // On the machine stack, where the collector sees the saved styles.
  cQelAbsStyle *stack[kStyleStackSize];
  int depth = 0;
  auto push = [&](cQelAbsStyle *style) {
    if (depth >= kStyleStackSize)
      Qel_RuntimeError("Trying to push too many char styles onto stack");
    stack[depth++] = style;
  };
  cQelAbsStyle *base = cQelAbsStyle::create(myWindow);
  if (myCharStyle && myCharStyle->myStackCode == cfStackPop)
    Qel_RuntimeError("Trying to pop empty char style stack");
  if (myCharStyle && myCharStyle->myStackCode == cfStackPush)
    push(base);
  cQelAbsStyle *current = cQelAbsStyle::create(myWindow, base);
  current->ApplyCharStyle(myCharStyle);
  myAbsStyle = current;
  for (cQelDoubleList *e = myHeader->GetNext(); e; e = after(e)) {
    if (e->typeID() != kQelIDStyleToken || asToken(e)->Dropped())
      continue;
    auto *token = static_cast<cQelStyleToken *>(e);
    cQelCharStyle *change = token->myCharStyle;
    // A pop starts from the style saved by the latest open push and applies its own changes to
    // that. With A in force, a push saves A and builds B; the matching pop builds on A again, not
    // on B.
    if (change && change->myStackCode == cfStackPop) {
      if (depth == 0)
        Qel_RuntimeError("Trying to pop empty char style stack");
      current = stack[--depth];
    } else if (change && change->myStackCode == cfStackPush) {
      push(current);
    }
    // A new object each time, because earlier tokens, and perhaps the stack, still hold the
    // previous one.
    current = cQelAbsStyle::create(myWindow, current);
    current->ApplyCharStyle(change);
    token->myAbsStyle = current;
  }
}

// Each run of characters is measured after the style before it is entered. Embedded elements are
// configured here too, as the line breaks need their widths and ComputeLineHeights their heights.
void cQelParaText::MeasureCharsWidths() {
  myAbsStyle->EnterStyle();
  for (cQelToken *t = live(myHeader->GetNext()); t; t = live(after(t))) {
    switch (t->typeID()) {
    case kQelIDStyleToken: static_cast<cQelStyleToken *>(t)->myAbsStyle->EnterStyle(); break;
    case kQelIDCharsToken:
      if (!myWindow || !myWindow->myPort || myWindow->isDestroyed())
        Qel_RuntimeError("Attempt to user ParaText of a destroyed window");
      static_cast<cQelCharsToken *>(t)->Measure(myWindow->myPort);
      break;
    case kQelIDInteractorToken: {
      auto *it = static_cast<cQelInteractorToken *>(t);
      it->myElement->configureSelf(1);
      it->myWidth = it->myElement->myShape->myWidth;
      it->myHeight = it->myElement->myShape->myHeight;
      break;
    }
    default: break;
    }
  }
}

void cQelParaText::DetermineLineBreaks() {
  myAbsStyle->EnterStyle();
  cQelParaStyle *ps = myParaStyle;
  const double usable = myLineWidth - ps->myLeftIndent - ps->myRightIndent;
  // The negated comparison also rejects a NaN. A line of 3 with indents of 1.5 and 1.4 leaves 0.1,
  // less than ten points (about 0.139), and raises the error.
  if (!(usable >= kLeastLineWidth))
    Qel_RuntimeError("Inadequate line width (%g) for ParaText", usable);
  cQelSoLToken *line = nullptr;
  std::int32_t lines = 0, tabs = 0;
  bool atLineStart = true;
  for (cQelToken *t = live(myHeader->GetNext()); t; t = live(after(t))) {
    const short type = t->typeID();
    if (!line && type != kQelIDSoLToken)
      Qel_Assert("ptextshw", 480); // the list starts with a line start
    switch (type) {
    case kQelIDSoLToken:
      // The right indent joins a line's width only when the line closes, here or after the loop.
      // Until then spaceLeft subtracts it separately, so it is not counted twice.
      if (line)
        line->myWidth += ps->myRightIndent;
      line = static_cast<cQelSoLToken *>(t);
      line->myIndent = ++lines == 1 ? ps->myFirstIndent : ps->myLeftIndent;
      line->myWidth = line->myIndent;
      tabs = 0;
      atLineStart = true;
      break;
    case kQelIDCharsToken: {
      auto *chars = static_cast<cQelCharsToken *>(t);
      const double spaceLeft = myLineWidth - ps->myRightIndent - line->myWidth;
      cQelPort *port = LayoutPort();
      if (myFoldable && chars->mySplittable && chars->WiderThan(port, spaceLeft)) {
        // The walk goes on from the element before where it resumes.
        cQelDoubleList *resume = InsertLineBreak(line, chars, spaceLeft, atLineStart);
        // The next step then lands on the piece that fits, which still has to be added to this
        // line, or on the new line start. An element to back up to exists, as the list opens with
        // a line start.
        t = asToken(resume->dl_previous);
        if (t->dl_isHeader)
          Qel_Assert("ptextshw", 520);
        continue;
      }
      line->myWidth += chars->Width(port);
      atLineStart = false;
      break;
    }
    case kQelIDTabToken:
      // The third tab of a line takes the third stop, even if the text has already passed it.
      MeasureTab(line, static_cast<cQelTabToken *>(t), ++tabs);
      atLineStart = false;
      break;
    case kQelIDStyleToken: static_cast<cQelStyleToken *>(t)->myAbsStyle->EnterStyle(); break;
    case kQelIDInteractorToken: line->myWidth += static_cast<cQelInteractorToken *>(t)->myWidth; break;
    default: Qel_RuntimeError("Bad token type %d found in ParaText::DetermineLineBreaks", type);
    }
  }
  if (line)
    line->myWidth += ps->myRightIndent;
}

// Returns the element to look at next. After a cut, the new line start follows the fitting piece;
// otherwise it goes before the whole token, which is then tried again with atLineStart set.
cQelDoubleList *cQelParaText::InsertLineBreak(cQelSoLToken *, cQelCharsToken *token, double spaceLeft,
                                              bool atLineStart) {
  cQelSoLToken *start = cQelSoLToken::create(myWindow, kQelTokenSystem);
  if (cQelCharsToken *piece = SplitNextToken(token, spaceLeft, atLineStart)) {
    piece->InsertAfter(start);
    return piece;
  }
  token->InsertBefore(start);
  return start;
}

// Cuts a token into the part that stays, the spaces at the break and the rest, or returns null to
// move it down whole. "one two" cut at 3 gives "one", one dropped space and "two".
cQelCharsToken *cQelParaText::SplitNextToken(cQelCharsToken *token, double spaceLeft, bool atLineStart) {
  cQelPort *port = LayoutPort();
  const char *text = token->myString;
  auto widthBefore = [port, text](std::int32_t offset) { return Qel_MeasureText(port, text, 0, offset); };
  std::int32_t q = linebreak::LastFittingBreak(text, spaceLeft, widthBefore);
  // A break at 0 keeps no text on the line and counts only if there is a leading space to drop.
  // With no usable break, a word already at the line start must be cut inside, or it would be
  // moved down again and again.
  if (q < 0 || (q == 0 && text[0] != ' ')) {
    if (!atLineStart)
      return nullptr;
    q = linebreak::LastFittingBoundary(text, spaceLeft, widthBefore);
  }
  const auto n = static_cast<std::int32_t>(std::strlen(text));
  // The token was too wide: a cut at its end would bring the same token
  // back, line after line.
  QEL_ASSERT(q < n, "ptextshw", 560);
  // Spaces at the break are dropped, not deleted: they take no width on either line, yet
  // RestoreUserText can bring them back.
  std::int32_t spaces = 0;
  while (q + spaces < n && text[q + spaces] == ' ')
    ++spaces;
  // The rest is looked at next, on the new line: its width can wait.
  return token->SplitAndMeasureCharsToken(kQelTokenUser, q, kQelTokenDropped, spaces, kQelTokenUser,
                                          n - q - spaces, true);
}

// ---- Tabs --------------------------------------------------------------------------------------

void cQelParaText::MeasureTab(cQelSoLToken *line, cQelTabToken *tab, std::int32_t n) {
  cQelTabStop *stop = myParaStyle->GetTabStop(n);
  const double x = line->myWidth;
  double width = kQelMinTabWidth;
  if (stop) {
    const double p = stop->GetPosition(myLineWidth);
    // Each width brings the text after the tab to the stop at p. With x = 1.2, p = 2 and 0.5 of
    // text following, a left stop gives 0.8, a right one 0.3 and a centred one 0.55.
    switch (stop->myTabStopType) {
    case cfTabStopLeft: width = p - x; break;
    case cfTabStopRight: width = p - WidthToNextTab(tab) - x; break;
    case cfTabStopCenter: width = p - WidthToNextTab(tab) / 2 - x; break;
    case cfTabStopDecimal: width = p - WidthToDecimalPoint(tab) - x; break;
    default: Qel_Assert("ptextshw", 651);
    }
    // When the line is already past the stop, or the text is too wide for it, the width would come
    // out negative and pull the line back over itself.
    if (width < kQelMinTabWidth)
      width = kQelMinTabWidth;
  }
  if (stop && width > kQelMinTabWidth)
    tab->MeasureTabLeader(stop->myLeader, x, width);
  else
    tab->SetPlain(width);
  line->myWidth += width;
}

// Looks ahead of the line breaking, so automatic breaks further on are not in the list yet; only a
// tab or an existing line start ends the sum.
double cQelParaText::WidthToNextTab(cQelTabToken *tab) {
  double sum = 0;
  for (cQelToken *t = live(after(tab)); t; t = live(after(t))) {
    const short type = t->typeID();
    if (type == kQelIDTabToken || type == kQelIDSoLToken)
      break;
    if (type == kQelIDCharsToken)
      sum += static_cast<cQelCharsToken *>(t)->Width(LayoutPort());
    else if (type == kQelIDInteractorToken)
      sum += static_cast<cQelInteractorToken *>(t)->myWidth;
  }
  return sum;
}

// Adds up what stands before the decimal point. It may cut tokens that DetermineLineBreaks has yet
// to reach, and that walk then meets the pieces: "12.50" becomes "12" and ".50", and only "12"
// counts.
double cQelParaText::WidthToDecimalPoint(cQelTabToken *tab) {
  double sum = 0;
  for (cQelToken *t = live(after(tab)); t; t = live(after(t))) {
    const short type = t->typeID();
    if (type == kQelIDStyleToken)
      continue;
    if (type == kQelIDInteractorToken) {
      sum += static_cast<cQelInteractorToken *>(t)->myWidth;
      continue;
    }
    if (type != kQelIDCharsToken)
      break;
    cQelCharsToken *piece = MaybeSplitOnDecimalPoint(static_cast<cQelCharsToken *>(t));
    if (piece->StartsWithDot())
      break;
    sum += piece->Width(LayoutPort());
    // A number without a point ends the sum after its digits, so whole numbers line up with the
    // digits left of a point.
    if (piece->EndsOnDigit())
      break;
    // Going on from the piece makes its remainder next: for "abc.5" the sum takes "abc" and then
    // stops at ".5".
    t = piece;
  }
  return sum;
}

cQelCharsToken *cQelParaText::MaybeSplitOnDecimalPoint(cQelCharsToken *token) {
  const char *s = token->myString;
  bool afterDigit = false;
  std::int32_t at = -1;
  for (std::int32_t i = 0; s[i];) {
    const char c = s[i];
    // A double-byte character is stepped over whole, as its second byte is no character of its
    // own. A lead byte at the very end counts as one, so i cannot jump past the terminator.
    if (gQel_KanjiMode && Qel_KanjiLeadByte(s, i)) {
      afterDigit = false;
      i += s[i + 1] ? 2 : 1;
      continue;
    }
    const bool digit = c >= '0' && c <= '9';
    // A comma does not end a number: "1,234.5" is cut at 5, before the point, and "12 pcs" at 2,
    // after the digits.
    if (c == '.' || (afterDigit && !digit && c != ',')) {
      at = i;
      break;
    }
    afterDigit = digit;
    ++i;
  }
  // A cut at 0 would leave an empty first piece, and -1 means no place was found.
  if (at <= 0)
    return token;
  const auto n = static_cast<std::int32_t>(std::strlen(s));
  return token->SplitAndMeasureCharsToken(kQelTokenUser, at, 0, 0, kQelTokenUser, n - at);
}

// ---- Heights, alignment and size ---------------------------------------------------------------

void cQelParaText::ComputeLineHeights() {
  cQelParaStyle *ps = myParaStyle;
  myAbsStyle->EnterStyle();
  double v = myAbsStyle->myVOffset;
  cQelSoLToken *line = nullptr;
  std::int32_t k = 0;
  // Runs at each line start and again at each style change, so a line takes account of all the
  // styles used on it, including the one carried over from the line before.
  auto update = [&] {
    line->UpdateHeights(k, v, ps->myAutoSpacing, ps->myAutoPercent, ps->myBeforeSpacing, ps->myLineSpacing);
  };
  for (cQelToken *t = live(myHeader->GetNext()); t; t = live(after(t))) {
    const short type = t->typeID();
    switch (type) {
    case kQelIDSoLToken:
      line = static_cast<cQelSoLToken *>(t);
      line->ClearHeights();
      ++k;
      update();
      break;
    case kQelIDStyleToken: {
      cQelAbsStyle *style = static_cast<cQelStyleToken *>(t)->myAbsStyle;
      style->EnterStyle();
      v = style->myVOffset;
      if (line)
        update();
      break;
    }
    case kQelIDInteractorToken: {
      auto *it = static_cast<cQelInteractorToken *>(t);
      if (line)
        line->UpdateInteractorHeights(it->myHeight, it->myAscentPct);
      break;
    }
    case kQelIDCharsToken:
    case kQelIDTabToken: break;
    default: Qel_RuntimeError("Bad token type %d found in ParaText::ComputeLineHeights", type);
    }
  }
  // The space after the paragraph goes to the last line of the list, in both fields, because
  // redraw works with the descent and AddUpLines with the height.
  if (line) {
    line->myDescent += ps->myAfterSpacing;
    line->myHeight += ps->myAfterSpacing;
  }
}

// Counts only lines in range, so each half of a split paragraph takes up just the size of its own
// lines.
void cQelParaText::AddUpLines() {
  myTextWidth = myTextHeight = 0;
  std::int32_t n = 0;
  for (cQelToken *t = live(myHeader->GetNext()); t; t = live(after(t))) {
    if (t->typeID() != kQelIDSoLToken || !LineInRange(++n))
      continue;
    auto *line = static_cast<cQelSoLToken *>(t);
    myTextHeight += line->myHeight;
    if (line->myWidth > myTextWidth)
      myTextWidth = line->myWidth;
  }
}

void cQelParaText::AlignLines() {
  // At a line width of 10000 or more the widest line is the measure, or centred text would land
  // far to the right. In a width of 5, a line of 3 has a slack of 2 and moves by 1 when centred,
  // by 2 when set right.
  const double width = myLineWidth >= kAlignAgainstText ? myTextWidth : myLineWidth;
  const std::int32_t alignment = myParaStyle->myAlignment;
  for (cQelToken *t = live(myHeader->GetNext()); t; t = live(after(t))) {
    if (t->typeID() != kQelIDSoLToken)
      continue;
    auto *line = static_cast<cQelSoLToken *>(t);
    const double slack = width - line->myWidth;
    double offset = 0;
    if (alignment == kAlignCenter)
      offset = slack / 2;
    else if (alignment == kAlignRight)
      offset = slack;
    else if (alignment != cfAlignLeft && alignment != kAlignJustified)
      Qel_Assert("ptextshw", 920);
    // The shift counts in the width too, which still runs from the left edge. DetermineLineBreaks
    // sets both fields afresh, so shifts do not pile up over layouts.
    line->myWidth += offset;
    line->myIndent += offset;
  }
}

// ---- Drawing -----------------------------------------------------------------------------------

void cQelParaText::ComputeAngleOffsets(double dx, double dy, double *x, double *y) const {
  // Turns an offset along and down the text into one on the port, where y grows downwards. In
  // quadrant 1 with sine 0.6 and cosine 0.8, a step of 1 along the line goes 0.8 right and 0.6 up.
  const double s = angleSin, c = angleCos;
  if (myAngle == 0) {
    *x = dx;
    *y = dy;
    return;
  }
  switch (quadrant) {
  case 1:
    *x = dx * c + dy * s;
    *y = -dx * s + dy * c;
    return;
  case 2:
    *x = -dx * c + dy * s;
    *y = -dx * s - dy * c;
    return;
  case 3:
    *x = -dx * c - dy * s;
    *y = dx * s - dy * c;
    return;
  case 4:
    *x = dx * c - dy * s;
    *y = dx * s + dy * c;
    return;
  default: Qel_Assert("ptextshw", 1165);
  }
}

void cQelParaText::redraw(std::int32_t, double left, double bottom, double right, double top) {
  if (!myWindow)
    Qel_Assert("ptextshw", 980);
  cQelPort *port = LayoutPort();
  if (!myAbsStyle)
    Qel_Assert("ptextshw", 1031);
  if (gQel_DoVisiTabStops)
    DrawTabStops(port, left, bottom, right, top);
  const double h = bottom - top, s = angleSin, c = angleCos;
  double ox = left, oy = top;
  if (myAngle != 0) {
    switch (quadrant) {
    case 1: oy = bottom - h * c; break;
    case 2:
      ox = right - h * s;
      oy = bottom;
      break;
    case 3:
      ox = right;
      oy = top + h * c;
      break;
    case 4: ox = left + h * s; break;
    default: Qel_Assert("ptextshw", 1165);
    }
  }
  double ux, uy;
  // The direction of one unit along the line, for the leaders of turned tabs.
  ComputeAngleOffsets(1000, 0, &ux, &uy);
  ux /= 1000;
  uy /= 1000;
  myAbsStyle->EnterStyle();
  // v is the vertical offset in force, y the baseline of the current line and e the descent of the
  // last line drawn.
  double v = myAbsStyle->myVOffset, y = 0, e = 0;
  std::int32_t n = 0;
  bool inRange = false;
  for (cQelToken *t = live(myHeader->GetNext()); t; t = live(after(t))) {
    const short type = t->typeID();
    switch (type) {
    case kQelIDSoLToken: {
      auto *line = static_cast<cQelSoLToken *>(t);
      inRange = LineInRange(++n);
      // Lines out of range leave y and e alone, so the first line shown starts at the top whatever
      // its number.
      if (!inRange)
        break;
      // From baseline to baseline: a last descent of 0.05, a leading of 0.02 and an ascent of 0.15
      // move down by 0.22.
      y += e + line->myLeading + line->myAscent;
      double dx, dy;
      ComputeAngleOffsets(myHIndent + line->myIndent, y + v, &dx, &dy);
      port->MoveToXY(ox + dx, oy + dy);
      e = line->myDescent;
      break;
    }
    case kQelIDCharsToken:
      if (!inRange)
        break;
      if (myAngle == 0)
        port->DrawString(static_cast<cQelCharsToken *>(t)->myString, 0);
      else
        port->DrawStringRotated(static_cast<cQelCharsToken *>(t)->myString, myAngle, 0);
      break;
    case kQelIDTabToken:
      if (!inRange)
        break;
      if (myAngle == 0)
        static_cast<cQelTabToken *>(t)->DrawTabLeader();
      else
        static_cast<cQelTabToken *>(t)->DrawRotatedTabLeader(myAngle, ux, uy);
      break;
    case kQelIDStyleToken: {
      cQelAbsStyle *style = static_cast<cQelStyleToken *>(t)->myAbsStyle;
      // Done on lines out of range as well, since the first line shown may depend on a style set
      // before it.
      style->EnterStyle();
      if (style->myVOffset != v) {
        double dx, dy;
        ComputeAngleOffsets(0, style->myVOffset - v, &dx, &dy);
        port->MoveRelative(dx, dy);
        v = style->myVOffset;
      }
      break;
    }
    case kQelIDInteractorToken: {
      if (!inRange)
        break;
      auto *it = static_cast<cQelInteractorToken *>(t);
      // Drawing the element may move the pen, so the text goes on from this saved position plus
      // the element's width.
      const double x0 = port->XPosition(), y0 = port->YPosition();
      it->PlaceElement(x0, y0);
      it->myElement->Draw();
      double dx, dy;
      ComputeAngleOffsets(it->myWidth, 0, &dx, &dy);
      port->MoveToXY(x0 + dx, y0 + dy);
      break;
    }
    default: Qel_RuntimeError("Bad token type %d found in ParaText::redraw", type);
    }
  }
}

void cQelParaText::DrawTabStops(cQelPort *port, double left, double bottom, double right, double top) {
  const double x0 = left + myHIndent;
  auto rule = [&](double x) {
    port->MoveToXY(x, bottom);
    port->DrawLineTo(x, top);
  };
  cQelParaStyle *ps = myParaStyle;
  // Slightly more than one pixel, which makes the indent rules thicker than the tab stops: 0.011
  // at 100 pixels per unit.
  const double pixel = 1.1 / port->myXPixelsPerUnit;
  for (double offset : {ps->myLeftIndent, ps->myRightIndent, ps->myFirstIndent}) {
    if (x0 + offset >= right)
      continue;
    rule(x0 + offset);
    rule(x0 + offset + pixel);
  }
  for (std::int32_t i = 1; cQelTabStop *stop = ps->GetTabStop(i); ++i) {
    const double x = x0 + stop->GetPosition(myLineWidth);
    if (x >= right)
      break;
    rule(x);
  }
}

// ---- Page splitting ----------------------------------------------------------------------------

std::int32_t cQelParaText::LastWhollyVisibleLine(double spaceLeft) {
  double sum = 0;
  std::int32_t n = 0;
  for (cQelToken *t = live(myHeader->GetNext()); t; t = live(after(t))) {
    if (t->typeID() != kQelIDSoLToken || !LineInRange(++n))
      continue;
    sum += static_cast<cQelSoLToken *>(t)->myHeight;
    if (sum >= spaceLeft)
      return n - 1;
  }
  return n;
}

std::int32_t cQelParaText::CountLines() {
  std::int32_t n = 0, inRange = 0;
  for (cQelToken *t = live(myHeader->GetNext()); t; t = live(after(t)))
    if (t->typeID() == kQelIDSoLToken && LineInRange(++n))
      ++inRange;
  return inRange;
}

cQelInteractor *cQelParaText::TryToSplit(double spaceLeft) {
  const std::int32_t n = LastWhollyVisibleLine(spaceLeft);
  if (myParaStyle->myKeepTogether || n == 0)
    return nullptr;
  // No line of the range fits (the paragraph moves whole), or every one
  // does (nothing needs splitting).
  std::int32_t total = 0;
  // Lines out of range count too, as an open myLastline stands for the last line of the paragraph.
  for (cQelToken *t = live(myHeader->GetNext()); t; t = live(after(t)))
    total += t->typeID() == kQelIDSoLToken;
  const std::int32_t first = myFirstline ? myFirstline : 1;
  const std::int32_t last = myLastline ? std::min<std::int32_t>(myLastline, total) : total;
  if (n < first || n >= last)
    return nullptr;
  const std::int32_t before = CountLines();
  // Copied before myLastline moves, so the copy keeps the old end. Of 10 lines with n = 4, this
  // paragraph keeps 1 to 4 and the copy shows 5 to 10; cutting the copy at 7 gives 5 to 7 and 8 to
  // 10.
  auto *rest = static_cast<cQelParaText *>(Copy());
  QEL_ASSERT(!(myLastline != 0 && n >= myLastline), "ptextshw", 46);
  myLastline = static_cast<std::int16_t>(n);
  rest->myFirstline = static_cast<std::int16_t>(n + 1);
  const std::int32_t kept = CountLines(), moved = rest->CountLines();
  QEL_ASSERT(kept > 0, "ptextshw", 54);
  QEL_ASSERT(moved > 0, "ptextshw", 58);
  QEL_ASSERT(kept + moved == before, "ptextshw", 60);
  // This paragraph's myTextHeight and myShape still describe the old range until configureSelf
  // runs again.
  return rest;
}
