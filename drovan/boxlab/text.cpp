// cQelText and cQelLineText.
#include "boxlab/text.h"

#include "boxlab/boxbase.h"
#include "boxlab/shape.h"
#include "boxlab/styles.h"
#include "corelang/dbcs.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/qelstring.h"
#include "graphics/port.h"
#include "winenv/wwindow.h"

// Measures text in its resolved font and places it inside the interactor's rectangle. For a line
// of text, configureSelf builds the absolute style, measures the string and stores the result in
// the shape; resize then turns the spare room into indents, and redraw uses both to find the
// baseline. A new text has a rigid shape of zero size until it is measured, and it shares the
// default styles of gQel until it is copied.
cQelText::cQelText(cQelWindow *window)
    : cQelInteractor(window), myParaStyle(static_cast<cQelParaStyle *>(gQel->DefaultParaStyle)),
      myCharStyle(static_cast<cQelCharStyle *>(gQel->DefaultCharStyle)), myAbsStyle(nullptr), myAlign(0),
      myTextWidth(0), myTextHeight(0), myHIndent(0), myVIndent(0) {
  myShape->Rigid(0, 0, 0, 0);
}

// The copy gets styles of its own, so that changing them leaves the original text alone; null
// styles stay null.
void cQelText::CopyParts() {
  cQelInteractor::CopyParts();
  if (myParaStyle)
    myParaStyle = static_cast<cQelParaStyle *>(myParaStyle->Copy());
  if (myCharStyle)
    myCharStyle = static_cast<cQelCharStyle *>(myCharStyle->Copy());
  if (myAbsStyle)
    myAbsStyle = static_cast<cQelAbsStyle *>(myAbsStyle->Copy());
}

void cQelText::resize(std::int32_t) {
  // The arithmetic below works for the nine grid codes only, not for cfAlignLeft (9) and above.
  if (myAlign < 0 || myAlign > 8)
    Qel_Assert("text", 216);
  // Columns of the alignment codes: left, centre, right; rows: top,
  // centre, bottom.
  const double dw = myWidth - myTextWidth, dh = myHeight - myTextHeight;
  // With 6 units spare across, 2 down and code 5, the column is 2 and the row 1, giving indents of
  // 6 and 1. The brackets keep the remainder and quotient in integers. Text larger than the
  // rectangle gets negative indents.
  myHIndent = dw * (myAlign % 3) / 2;
  myVIndent = dh * (myAlign / 3) / 2;
}

// A null text becomes an empty one. The length is taken from the copied string, so myContents must
// stay declared before myLength.
cQelLineText::cQelLineText(cQelWindow *window, const char *text)
    : cQelText(window), myContents(Qel_CopyString(text ? text : "")),
      myLength(static_cast<std::int32_t>(kstrlen(myContents))), myAscent(0), myDescent(0), myLeading(0) {
  // Refused at once, as a window's parts are: a destroyed window would
  // fail only when the text is first measured or drawn.
  if (window)
    Qel_CheckWindowAlive(window);
}

cQelLineText *cQelLineText::create(cQelWindow *window, const char *text) {
  return Qel_NewLayout<cQelLineText>(kQelIDLineText, window, text);
}

// Starts from a fresh absolute style each time, so relative sizes in the character style do not
// pile up when it runs again. Without a port the old measurements stay.
void cQelLineText::configureSelf(std::int32_t) {
  if (myWindow && myWindow->isDestroyed())
    Qel_RuntimeError("Attempt to use Text in a destroyed window");
  cQelPort *port = GetPort();
  if (!port)
    return;
  cQelAbsStyle *style = cQelAbsStyle::create(myWindow);
  style->ApplyCharStyle(myCharStyle);
  myAbsStyle = style;
  // The port measures in its current font, so the style must be entered before the four calls
  // below.
  style->EnterStyle();
  myTextWidth = port->StringWidth(myContents, 0, myLength);
  myLeading = port->FontLeading();
  myAscent = port->FontAscent();
  myDescent = port->FontDescent();
  myTextHeight = myLeading + myAscent + myDescent;
  myShape->myWidth = myTextWidth;
  myShape->myHeight = myTextHeight;
}

void cQelLineText::redraw(std::int32_t, double left, double, double, double top) {
  if (myWindow && myWindow->isDestroyed())
    Qel_RuntimeError("Attempt to use Text in a destroyed window");
  cQelPort *port = GetPort();
  if (!port)
    return;
  // A text never measured has no style to draw in: measure it now.
  if (!myAbsStyle)
    configureSelf(1);
  // Other drawing may have changed the port's font since the text was measured.
  myAbsStyle->EnterStyle();
  // The pen goes to the baseline, which lies below the top by indent, leading and ascent.
  port->MoveToXY(left + myHIndent, top + myVIndent + myAscent + myLeading);
  port->DrawString(myContents, 1);
}
