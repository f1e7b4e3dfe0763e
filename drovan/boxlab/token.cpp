// The tokens of paragraph text.
#include "boxlab/token.h"

#include "boxlab/interactor.h"
#include "boxlab/shape.h"
#include "boxlab/styles.h"
#include "corelang/dbcs.h"
#include "corelang/error.h"
#include "corelang/qelstring.h"
#include "graphics/port.h"
#include "winenv/wwindow.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The port a token measures and draws with. Only a destroyed window
// raises unless the port is required.
cQelPort *tokenPort(cQelWindow *owner, const char *kind, bool required = true) {
  // Tested before the port is read, and even when the port is optional, so drawing into a
  // destroyed window raises an error while a window without a port is merely skipped.
  if (owner && owner->isDestroyed())
    Qel_RuntimeError("Attempt to use a Token with a destroyed window");
  cQelPort *port = owner ? owner->myPort : nullptr;
  if (!port && required)
    Qel_RuntimeError("Attempt to operate on %s without a drawing window", kind);
  return port;
}

// Compares against the ASCII digits directly, so the result does not depend on the locale or on
// the sign of char.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Deferred widths are negative; a measured width never is.
constexpr double kUnmeasured = -1;
// Prefixes of a long deferred text measured before the whole.
constexpr std::int32_t kFirstProbe = 16;

} // namespace

double Qel_MeasureText(cQelPort *port, const char *text, std::int32_t first, std::int32_t count) {
  if (count <= 0)
    return 0;
  // The port walks the whole text it is given; hand it only the piece.
  thread_local std::string piece;
  // The buffer is kept between calls, one per thread, so repeated measuring seldom allocates. The
  // count is in bytes, and the copy ends in the terminator that c_str supplies.
  piece.assign(text + first, static_cast<std::size_t>(count));
  return port->StringWidth(piece.c_str(), 0, count);
}

// ---- cQelToken ---------------------------------------------------------------------------------

cQelToken::cQelToken(cQelWindow *owner, std::int32_t origin)
    : cQelDoubleList(0), myOwner(owner), myOrigin(origin) {}

// ---- cQelCharsToken ----------------------------------------------------------------------------

cQelCharsToken::cQelCharsToken(cQelWindow *owner, std::int32_t origin, const char *text, std::int32_t length)
    : cQelToken(owner, origin), myWidth(0), myString(Qel_NCopyString(text, length)), mySplittable(1),
      myJoinsPrevious(0) {
  // Set once the string exists: a token of length 1 has nowhere to be cut.
  mySplittable = Length() != 1;
}

// The new token has width 0, which counts as measured. The caller must call Measure or store a
// negative width, or Width will go on answering 0.
cQelCharsToken *cQelCharsToken::create(cQelWindow *owner, std::int32_t origin, const char *text,
                                       std::int32_t length) {
  auto *t = new cQelCharsToken(owner, origin, text, length);
  t->SetTypeID(kQelIDCharsToken);
  return t;
}

// Gives the copy its own string and turns a null one into an empty one, since the other methods
// read myString without a test.
void cQelCharsToken::CopyParts() {
  cQelToken::CopyParts();
  myString = Qel_CopyString(myString ? myString : "");
}

std::int32_t cQelCharsToken::Length() const { return static_cast<std::int32_t>(kstrlen(myString)); }

// Judges by the first character alone. An empty string is neither white nor a dot, because its
// terminator is what gets compared.
bool cQelCharsToken::IsWhite() const { return myString[0] == ' '; }
bool cQelCharsToken::StartsWithDot() const { return myString[0] == '.'; }

// The second byte of a double-byte character can have the value of a digit, so the trail byte test
// is needed as well. The test of n keeps an empty string from reading before its start.
bool cQelCharsToken::EndsOnDigit() const {
  auto n = static_cast<std::int32_t>(std::strlen(myString));
  return n > 0 && isDigit(myString[n - 1]) && !Qel_KanjiTrailByte(myString, n - 1);
}

// Uses the font the port has at the moment, so the token's style must be entered first.
void cQelCharsToken::Measure(cQelPort *port) {
  myWidth = Qel_MeasureText(port, myString, 0, static_cast<std::int32_t>(std::strlen(myString)));
}

// Measures a deferred token once and keeps the result. The font must therefore be right on the
// first call, since later calls do not measure again.
double cQelCharsToken::Width(cQelPort *port) {
  if (myWidth < 0)
    Measure(port);
  return myWidth;
}

// Answers without measuring a long text in full where it can. For 100 bytes it tries prefixes of
// 16, 32 and 64, then the whole. When a prefix settles it, the token stays deferred. A width equal
// to the limit is not wider.
bool cQelCharsToken::WiderThan(cQelPort *port, double limit) {
  if (myWidth >= 0)
    return myWidth > limit;
  // Widths of prefixes only grow: a prefix too wide settles it. Cutting
  // inside a double-byte character would measure nonsense.
  auto n = static_cast<std::int32_t>(std::strlen(myString));
  if (!gQel_KanjiMode)
    for (std::int32_t probe = kFirstProbe; probe < n; probe *= 2)
      if (Qel_MeasureText(port, myString, 0, probe) > limit)
        return true;
  // No prefix was too wide, so the full width is measured and kept, and the next call takes the
  // short way out.
  Measure(port);
  return myWidth > limit;
}

// Replaces this token in its list by up to three pieces, each with its own origin, and returns the
// first. Lengths are in bytes and a zero length makes no piece: "abcdef" cut as 2, 0, 4 becomes
// "ab" and "cdef".
cQelCharsToken *cQelCharsToken::SplitAndMeasureCharsToken(std::int32_t origin1, std::int32_t length1,
                                                          std::int32_t origin2, std::int32_t length2,
                                                          std::int32_t origin3, std::int32_t length3,
                                                          bool deferLast) {
  auto n = static_cast<std::int32_t>(std::strlen(myString));
  // The lengths must cover the string exactly. Together with a string that is not empty, this
  // ensures that the loop makes a piece and earliest is set.
  QEL_ASSERT(length1 + length2 + length3 == n, "token", 361);
  QEL_ASSERT(n > 0, "token", 362);
  cQelPort *port = tokenPort(myOwner, "cfCharsToken");
  const std::int32_t origins[3] = {origin1, origin2, origin3};
  const std::int32_t lengths[3] = {length1, length2, length3};
  const std::int32_t starts[3] = {0, length1, length1 + length2};
  cQelCharsToken *earliest = nullptr;
  bool last = true;
  // Runs backwards because each piece goes directly behind this token: inserting the last one
  // first leaves them in text order.
  for (int i = 2; i >= 0; --i) {
    if (lengths[i] == 0)
      continue;
    cQelCharsToken *piece = create(myOwner, origins[i], myString + starts[i], lengths[i]);
    // Only the last piece that has any text may stay unmeasured. With lengths 3, 4, 0 that is the
    // second one, which suits a long remainder that may be cut again.
    if (last && deferLast)
      piece->myWidth = kUnmeasured;
    else
      piece->Measure(port);
    last = false;
    piece->myJoinsPrevious = 1;
    InsertAfter(piece);
    earliest = piece;
  }
  // The first piece continues whatever this token continued.
  earliest->myJoinsPrevious = myJoinsPrevious;
  // Comes after the loop, since this token marks the place of insertion. The caller must go on
  // from the returned piece, as this token is no longer in the list.
  Unlink();
  return earliest;
}

// ---- cQelSoLToken ------------------------------------------------------------------------------

cQelSoLToken::cQelSoLToken(cQelWindow *owner, std::int32_t origin)
    : cQelToken(owner, origin), myWidth(0), myIndent(0), myHeight(0), myAscent(0), myDescent(0),
      myLeading(0) {}

cQelSoLToken *cQelSoLToken::create(cQelWindow *owner, std::int32_t origin) {
  auto *t = new cQelSoLToken(owner, origin);
  t->SetTypeID(kQelIDSoLToken);
  return t;
}

// Lets a line be measured afresh, since the updates only ever raise these values. myHeight is left
// as it is until the next update sums them again.
void cQelSoLToken::ClearHeights() { myAscent = myDescent = myLeading = 0; }

// Widens the line to fit the port's current font, so it is called with each style entered in turn.
// An ascent of 0.15 and a descent of 0.05 raised by an offset of -0.05 give 0.20 and 0. Automatic
// spacing of 0.2 then gives a leading of 0.04 and a height of 0.24. The first line also gets the
// space before the paragraph.
void cQelSoLToken::UpdateHeights(std::int32_t line, double vOffset, std::int32_t autoSpacing,
                                 double autoPercent, double beforeSpacing, double lineSpacing) {
  cQelPort *port = tokenPort(myOwner, "cfSoLToken");
  const double a = port->FontAscent() - vOffset;
  const double d = vOffset + port->FontDescent();
  const double l = (line == 1 ? beforeSpacing : 0) + (autoSpacing ? autoPercent * (a + d) : lineSpacing);
  // The three maxima are separate, because the highest ascent and the deepest descent on a line
  // may come from different fonts.
  myAscent = std::fmax(myAscent, a);
  myDescent = std::fmax(myDescent, d);
  myLeading = std::fmax(myLeading, l);
  myHeight = myLeading + myAscent + myDescent;
}

void cQelSoLToken::UpdateInteractorHeights(double height, double ascentPct) {
  myAscent = std::fmax(myAscent, ascentPct * height);
  myDescent = std::fmax(myDescent, height - ascentPct * height);
  myHeight = myLeading + myAscent + myDescent;
}

// ---- cQelTabToken ------------------------------------------------------------------------------

cQelTabToken::cQelTabToken(cQelWindow *owner, std::int32_t origin)
    : cQelToken(owner, origin), myPreWidth(0), myLeader(nullptr), myLength(0), myReps(0), myUnitWidth(0),
      myPostWidth(0) {}

cQelTabToken *cQelTabToken::create(cQelWindow *owner, std::int32_t origin) {
  auto *t = new cQelTabToken(owner, origin);
  t->SetTypeID(kQelIDTabToken);
  return t;
}

void cQelTabToken::CopyParts() {
  cQelToken::CopyParts();
  if (myLeader)
    myLeader = Qel_CopyString(myLeader);
}

// Makes the tab a bare advance. With no copies to draw, the drawing methods just move by the
// width.
void cQelTabToken::SetPlain(double width) {
  myPreWidth = width;
  myPostWidth = myUnitWidth = 0;
  myReps = 0;
  myLength = 0;
  myLeader = nullptr;
}

// Fits as many whole copies of the leader as the tab can hold; start is measured from the
// paragraph's edge. Take a unit of 0.1, start 0.53, width 0.5 and a gap of 0.025. The copies stand
// on multiples 6 to 9, so there are 4, with 0.07 before them and 0.03 after, which adds up to the
// width.
void cQelTabToken::MeasureTabLeader(const char *leader, double start, double width) {
  // Clears the result of an earlier measurement, which would otherwise survive when no copy fits
  // this time.
  SetPlain(0);
  if (leader && *leader) {
    cQelPort *port = tokenPort(myOwner, "cfTabToken");
    myLeader = Qel_CopyString(leader);
    myLength = static_cast<std::int32_t>(kstrlen(myLeader));
    myUnitWidth = Qel_MeasureText(port, myLeader, 0, static_cast<std::int32_t>(std::strlen(myLeader)));
    // A leader without width would make the divisions below meaningless.
    if (myUnitWidth != 0) {
      const double unit = myUnitWidth;
      // Keeps the copies off the neighbouring text at both ends by a quarter of a unit, but by at
      // least a little over one pixel.
      const double gap = std::fmax(unit / 4, 1.1 / port->myXPixelsPerUnit);
      // Copies stand on the multiples of the unit from the paragraph's
      // edge, so that leaders on different lines line up. The tolerance
      // keeps a copy that lands exactly on a bound.
      constexpr double kSlack = 1e-9;
      const double first = std::ceil((start + gap) / unit - kSlack);
      const double last = std::floor((start + width - gap - unit) / unit + kSlack);
      if (last >= first) {
        // The count is held in 16 bits, hence the cap; any room left over goes into myPostWidth.
        myReps = static_cast<std::int16_t>(std::fmin(last - first + 1, 32767));
        myPreWidth = first * unit - start;
        myPostWidth = width - myReps * unit - myPreWidth;
        return;
      }
    }
  }
  // No copy fits: the tab is a plain advance.
  myPreWidth = width;
}

// Moves relative to the pen, so the pen must stand at the start of the tab. Nothing moves it
// between the copies, so the loop counts on DrawString to advance it.
void cQelTabToken::DrawTabLeader() {
  cQelPort *port = tokenPort(myOwner, "cfTabToken", false);
  if (!port)
    return;
  port->MoveRelative(myPreWidth, 0);
  for (int i = 0; i < myReps; ++i)
    port->DrawString(myLeader, 1);
  port->MoveRelative(myPostWidth, 0);
}

// The vector (ux, uy) is the direction of the line and must agree with the angle. With 1 and 0 the
// moves are those of DrawTabLeader.
void cQelTabToken::DrawRotatedTabLeader(double angle, double ux, double uy) {
  cQelPort *port = tokenPort(myOwner, "cfTabToken", false);
  if (!port)
    return;
  port->MoveRelative(myPreWidth * ux, myPreWidth * uy);
  for (int i = 0; i < myReps; ++i)
    port->DrawStringRotated(myLeader, angle, 1);
  port->MoveRelative(myPostWidth * ux, myPostWidth * uy);
}

// ---- cQelStyleToken ----------------------------------------------------------------------------

cQelStyleToken::cQelStyleToken(cQelWindow *owner, std::int32_t origin, cQelCharStyle *style)
    : cQelToken(owner, origin), myCharStyle(style), myAbsStyle(nullptr) {}

// Keeps the given style without copying it. The absolute style is null until someone sets it.
cQelStyleToken *cQelStyleToken::create(cQelWindow *owner, std::int32_t origin, cQelCharStyle *style) {
  auto *t = new cQelStyleToken(owner, origin, style);
  t->SetTypeID(kQelIDStyleToken);
  return t;
}

// The copy gets its own styles, so that changing one in the copied text leaves the original as it
// was.
void cQelStyleToken::CopyParts() {
  cQelToken::CopyParts();
  if (myCharStyle)
    myCharStyle = static_cast<cQelCharStyle *>(myCharStyle->Copy());
  if (myAbsStyle)
    myAbsStyle = static_cast<cQelAbsStyle *>(myAbsStyle->Copy());
}

// ---- cQelInteractorToken -----------------------------------------------------------------------

cQelInteractorToken::cQelInteractorToken(cQelWindow *owner, std::int32_t origin, cQelInteractor *element,
                                         double ascentPct)
    : cQelToken(owner, origin), myWidth(0), myHeight(0), myAscentPct(std::fmin(std::fmax(ascentPct, 0), 1)),
      myElement(element) {}

// The ascent fraction is limited to 0 to 1, so 1.3 becomes 1. This keeps the element's share above
// and below the baseline from turning negative.
cQelInteractorToken *cQelInteractorToken::create(cQelWindow *owner, std::int32_t origin,
                                                 cQelInteractor *element, double ascentPct) {
  auto *t = new cQelInteractorToken(owner, origin, element, ascentPct);
  t->SetTypeID(kQelIDInteractorToken);
  return t;
}

// The element must be copied too: PlaceElement moves it, and two paragraphs sharing one would pull
// it between their positions.
void cQelInteractorToken::CopyParts() {
  cQelToken::CopyParts();
  if (myElement)
    myElement = static_cast<cQelInteractor *>(myElement->Copy());
}

// Puts the element on the baseline y with its left edge at x. For y = 5, a height of 2 and a
// fraction of 0.25, the top is at 4.5 and the bottom at 6.5. The token needs an element, and its
// width and height, zero at first, must be set beforehand.
void cQelInteractorToken::PlaceElement(double x, double y) {
  const double top = y - myAscentPct * myHeight;
  myElement->SetEdges(x, top + myHeight, x + myWidth, top);
  // Comes after SetEdges, because a resize such as that of cQelText works from the new width and
  // height.
  myElement->resize(1);
}
