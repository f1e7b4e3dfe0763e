// The language classes of paragraph text and its tokens.
#include "boxlab/boxbase.h"
#include "boxlab/layoutlang.h"
#include "boxlab/paratext.h"
#include "boxlab/token.h"
#include "corelang/dbllist.h"
#include "corelang/langcpp.h"
#include "corelang/objsyms.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "winenv/wwindow.h"

using boxlab::layoutClass;
using boxlab::plain;

namespace {

// cfFormat.
constexpr std::uint16_t kFormat = 57;

// Makes the object for the constructor row of cfParaText. The first argument is ignored, and the
// other five follow the order of the parm rows there.
cQelParaText *paraTextInit(cQelObject *, cQelWindow *window, cQelParaStyle *paraStyle,
                           cQelCharStyle *charStyle, double lineWidth, Any anyData) {
  return Qel_NewForLanguage<cQelParaText>(window, paraStyle, charStyle, lineWidth, anyData);
}

} // namespace

// Registers the fields shared by the tokens. The origin uses the enumeration of tab stop origins,
// so Qel_DefineLayoutEnums must run first or myOrigin is declared as long. Neither this table nor
// those of the other tokens has constructor or method rows: scripts can inspect tokens but get no
// way here to make or change them.
void Qel_FinishTokenSyms() {
  // The identifier must be the one that belongs to the class whose size is passed; nothing ties
  // the two together but this line.
  layoutClass(kQelIDToken, sizeof(cQelToken));
  using namespace dvreg;
  const cQelTypeReg table[] = {
      beginClass("cfToken"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(kQelIDWindow, "myOwner", offsetOf(&cQelToken::myOwner)),
      readOnlyField(boxlab::tabOriginType(), "myOrigin", offsetOf(&cQelToken::myOrigin)),
      end(),
  };
  Qel_TypeReg(table);
}

// A script may read a negative myWidth here: it marks a text whose measuring was put off until
// Width or WiderThan needs it.
void Qel_FinishCharsTokenSyms() {
  using C = cQelCharsToken;
  layoutClass(kQelIDCharsToken, sizeof(C));
  using namespace dvreg;
  const cQelTypeReg table[] = {
      beginClass("cfCharsToken"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(kDouble, "myWidth", offsetOf(&C::myWidth)),
      readOnlyField(kString, "myString", offsetOf(&C::myString)),
      readOnlyField(kBoolean, "mySplittable", offsetOf(&C::mySplittable)),
      end(),
  };
  Qel_TypeReg(table);
}

// Shows the measurements of a line. After an update in token.cpp, myHeight is the sum of
// myLeading, myAscent and myDescent.
void Qel_FinishSoLTokenSyms() {
  using L = cQelSoLToken;
  layoutClass(kQelIDSoLToken, sizeof(L));
  using namespace dvreg;
  const cQelTypeReg table[] = {
      beginClass("cfSoLToken"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(kDouble, "myWidth", offsetOf(&L::myWidth)),
      readOnlyField(kDouble, "myIndent", offsetOf(&L::myIndent)),
      readOnlyField(kDouble, "myHeight", offsetOf(&L::myHeight)),
      readOnlyField(kDouble, "myAscent", offsetOf(&L::myAscent)),
      readOnlyField(kDouble, "myDescent", offsetOf(&L::myDescent)),
      readOnlyField(kDouble, "myLeading", offsetOf(&L::myLeading)),
      end(),
  };
  Qel_TypeReg(table);
}

// Shows how a measured tab is divided: myPreWidth, then myReps copies of myUnitWidth, then
// myPostWidth, which together make up the tab's width. A tab without copies has its whole width in
// myPreWidth.
void Qel_FinishTabTokenSyms() {
  using T = cQelTabToken;
  layoutClass(kQelIDTabToken, sizeof(T));
  using namespace dvreg;
  // The types must match the C++ fields in width: myReps is a 16-bit count, which MeasureTabLeader
  // caps at 32767, while myLength is 32 bits.
  const cQelTypeReg table[] = {
      beginClass("cfTabToken"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(kDouble, "myPreWidth", offsetOf(&T::myPreWidth)),
      readOnlyField(kString, "myLeader", offsetOf(&T::myLeader)),
      readOnlyField(kLong, "myLength", offsetOf(&T::myLength)),
      readOnlyField(kShort, "myReps", offsetOf(&T::myReps)),
      readOnlyField(kDouble, "myUnitWidth", offsetOf(&T::myUnitWidth)),
      readOnlyField(kDouble, "myPostWidth", offsetOf(&T::myPostWidth)),
      end(),
  };
  Qel_TypeReg(table);
}

// Both the requested change and the font it led to can be read. myAbsStyle starts as null, so a
// script must expect nil there.
void Qel_FinishStyleTokenSyms() {
  using T = cQelStyleToken;
  layoutClass(kQelIDStyleToken, sizeof(T));
  using namespace dvreg;
  const cQelTypeReg table[] = {
      beginClass("cfStyleToken"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(kQelIDCharStyle, "myCharStyle", offsetOf(&T::myCharStyle)),
      readOnlyField(kQelIDAbsStyle, "myAbsStyle", offsetOf(&T::myAbsStyle)),
      end(),
  };
  Qel_TypeReg(table);
}

// Despite its name, myAscentPct is a fraction: the token's constructor limits it to the range 0 to
// 1.
void Qel_FinishInteractorTokenSyms() {
  using T = cQelInteractorToken;
  layoutClass(kQelIDInteractorToken, sizeof(T));
  using namespace dvreg;
  const cQelTypeReg table[] = {
      beginClass("cfInteractorToken"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(kDouble, "myWidth", offsetOf(&T::myWidth)),
      readOnlyField(kDouble, "myHeight", offsetOf(&T::myHeight)),
      readOnlyField(kDouble, "myAscentPct", offsetOf(&T::myAscentPct)),
      readOnlyField(kQelIDInteractor, "myElement", offsetOf(&T::myElement)),
      end(),
  };
  Qel_TypeReg(table);
}

// Registers paragraph text, whose fields are read-only; the angle, the folding and the line width
// are changed through angleSet, foldableSet and lineWidthSet, so that the class sees each change.
void Qel_FinishParaTextSyms() {
  using P = cQelParaText;
  layoutClass(kQelIDParaText, sizeof(P));
  using namespace dvreg;
  // Each run of parm rows describes the constructor or method above it, so a new parameter must be
  // added both here and in the C++ signature, in the same place. The default of ascentPct is
  // written as text with its type and puts half of an interactor above the baseline: a height of 2
  // gives 1 above and 1 below. The nil default of anyData lets the constructor be called without
  // initial content.
  const cQelTypeReg table[] = {
      beginClass("cfParaText"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(kQelIDDoubleList, "myHeader", offsetOf(&P::myHeader)),
      readOnlyField(kDouble, "myLineWidth", offsetOf(&P::myLineWidth)),
      readOnlyField(kShort, "myFirstline", offsetOf(&P::myFirstline)),
      readOnlyField(kShort, "myLastline", offsetOf(&P::myLastline)),
      readOnlyField(kBoolean, "myFoldable", offsetOf(&P::myFoldable)),
      readOnlyField(kDouble, "myAngle", offsetOf(&P::myAngle)),
      constructor("cfParaText", entry(&paraTextInit), "Create and initialize an empty ParaText"),
      parm(kQelIDWindow, "owner"),
      parm(kQelIDParaStyle, "paraStyle"),
      parm(kQelIDCharStyle, "charStyle"),
      parm(kDouble, "lineWidth"),
      parm(kAny, "anyData", kNil),
      method(kVoid, "angleSet", plain<&P::angleSet>(), "Set the angle of a ParaText"),
      parm(kDouble, "angle"),
      method(kVoid, "appendAny", plain<&P::appendAny>(), "Convert an any to a string and append it"),
      parm(kAny, "anyData"),
      method(kVoid, "appendCRLF", plain<&P::appendCRLF>(), "Append an end-of-line"),
      method(kVoid, "appendStyle", plain<&P::appendStyle>(), "Transition to a new character style"),
      parm(kQelIDCharStyle, "charStyle"),
      method(kVoid, "appendInteractor", plain<&P::appendInteractor>(), "Append an interactor"),
      parm(kQelIDInteractor, "interactor"),
      parm(kDouble, "ascentPct", {kQelTypeDouble, "0.5"}),
      method(kVoid, "appendTOT", plain<&P::appendTOT>(), "Append a string, an any, and a second string"),
      parm(kString, "pre"),
      parm(kAny, "anyData"),
      parm(kString, "post"),
      method(kVoid, "appendTab", plain<&P::appendTab>(), "Append a tab"),
      method(kVoid, "appendText", plain<&P::appendText>(), "Append a character string"),
      parm(kString, "theText"),
      method(kVoid, "foldableSet", plain<&P::foldableSet>(),
             "Set whether a ParaText should fold to fit the line width"),
      parm(kBoolean, "foldable"),
      method(kVoid, "formatAndAppend", plain<&P::formatAndAppend>(),
             "Apply a format to a value and append it"),
      parm(kFormat, "theFormat"),
      parm(kAny, "theData"),
      method(kBoolean, "isEmpty", plain<&P::isEmpty>(), "Test whether a ParaText is empty"),
      method(kVoid, "lineWidthSet", plain<&P::lineWidthSet>(), "Set the line width"),
      parm(kDouble, "linewidth"),
      end(),
  };
  // The table is a local array built on each call, so types asked for while filling it, such as
  // those of the other classes' identifiers, are fixed by the time it is registered.
  Qel_TypeReg(table);
}
