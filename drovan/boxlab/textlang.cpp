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
using formats::entry;
using formats::offsetOf;

namespace {

constexpr std::uint16_t D = kQelTypeDouble, S = kQelTypeString, V = kQelTypeVoid, A = kQelTypeAny;
// cfFormat.
constexpr std::uint16_t kFormat = 57;

void field(cQelStructSym *cls, const char *name, std::uint16_t type, std::int16_t offset) {
  Qel_AddCppField(cls, name, type, offset, 1);
}

cQelParaText *paraTextInit(cQelObject *, cQelWindow *window, cQelParaStyle *paraStyle,
                           cQelCharStyle *charStyle, double lineWidth, Any anyData) {
  return Qel_NewForLanguage<cQelParaText>(window, paraStyle, charStyle, lineWidth, anyData);
}

} // namespace

void Qel_FinishTokenSyms() {
  cQelStructSym *cls = layoutClass(kQelIDToken, sizeof(cQelToken));
  field(cls, "myOwner", kQelIDWindow, offsetOf(&cQelToken::myOwner));
  field(cls, "myOrigin", boxlab::tabOriginType(), offsetOf(&cQelToken::myOrigin));
}

void Qel_FinishCharsTokenSyms() {
  using C = cQelCharsToken;
  cQelStructSym *cls = layoutClass(kQelIDCharsToken, sizeof(C));
  field(cls, "myWidth", D, offsetOf(&C::myWidth));
  field(cls, "myString", S, offsetOf(&C::myString));
  field(cls, "mySplittable", formats::booleanType(), offsetOf(&C::mySplittable));
}

void Qel_FinishSoLTokenSyms() {
  using L = cQelSoLToken;
  cQelStructSym *cls = layoutClass(kQelIDSoLToken, sizeof(L));
  field(cls, "myWidth", D, offsetOf(&L::myWidth));
  field(cls, "myIndent", D, offsetOf(&L::myIndent));
  field(cls, "myHeight", D, offsetOf(&L::myHeight));
  field(cls, "myAscent", D, offsetOf(&L::myAscent));
  field(cls, "myDescent", D, offsetOf(&L::myDescent));
  field(cls, "myLeading", D, offsetOf(&L::myLeading));
}

void Qel_FinishTabTokenSyms() {
  using T = cQelTabToken;
  cQelStructSym *cls = layoutClass(kQelIDTabToken, sizeof(T));
  field(cls, "myPreWidth", D, offsetOf(&T::myPreWidth));
  field(cls, "myLeader", S, offsetOf(&T::myLeader));
  field(cls, "myLength", kQelTypeLong, offsetOf(&T::myLength));
  field(cls, "myReps", kQelTypeShort, offsetOf(&T::myReps));
  field(cls, "myUnitWidth", D, offsetOf(&T::myUnitWidth));
  field(cls, "myPostWidth", D, offsetOf(&T::myPostWidth));
}

void Qel_FinishStyleTokenSyms() {
  using T = cQelStyleToken;
  cQelStructSym *cls = layoutClass(kQelIDStyleToken, sizeof(T));
  field(cls, "myCharStyle", kQelIDCharStyle, offsetOf(&T::myCharStyle));
  field(cls, "myAbsStyle", kQelIDAbsStyle, offsetOf(&T::myAbsStyle));
}

void Qel_FinishInteractorTokenSyms() {
  using T = cQelInteractorToken;
  cQelStructSym *cls = layoutClass(kQelIDInteractorToken, sizeof(T));
  field(cls, "myWidth", D, offsetOf(&T::myWidth));
  field(cls, "myHeight", D, offsetOf(&T::myHeight));
  field(cls, "myAscentPct", D, offsetOf(&T::myAscentPct));
  field(cls, "myElement", kQelIDInteractor, offsetOf(&T::myElement));
}

void Qel_FinishParaTextSyms() {
  using P = cQelParaText;
  cQelStructSym *cls = layoutClass(kQelIDParaText, sizeof(P));
  const std::uint16_t boolean = formats::booleanType();
  field(cls, "myHeader", kQelIDDoubleList, offsetOf(&P::myHeader));
  field(cls, "myLineWidth", D, offsetOf(&P::myLineWidth));
  field(cls, "myFirstline", kQelTypeShort, offsetOf(&P::myFirstline));
  field(cls, "myLastline", kQelTypeShort, offsetOf(&P::myLastline));
  field(cls, "myFoldable", boolean, offsetOf(&P::myFoldable));
  field(cls, "myAngle", D, offsetOf(&P::myAngle));
  cQelCppProcSym *init = Qel_AddCppInitMethod(cls, entry(&paraTextInit));
  formats::addParms(init, {{kQelIDWindow, "owner"},
                           {kQelIDParaStyle, "paraStyle"},
                           {kQelIDCharStyle, "charStyle"},
                           {D, "lineWidth"},
                           {A, "anyData", true, Any()}});
  init->AddDoc("Create and initialize an empty ParaText", 0);
  formats::addMethods(
      cls, {
               {"angleSet", V, plain<&P::angleSet>(), "Set the angle of a ParaText", {{D, "angle"}}},
               {"appendAny",
                V,
                plain<&P::appendAny>(),
                "Convert an any to a string and append it",
                {{A, "anyData"}}},
               {"appendCRLF", V, plain<&P::appendCRLF>(), "Append an end-of-line"},
               {"appendStyle",
                V,
                plain<&P::appendStyle>(),
                "Transition to a new character style",
                {{kQelIDCharStyle, "charStyle"}}},
               {"appendInteractor",
                V,
                plain<&P::appendInteractor>(),
                "Append an interactor",
                {{kQelIDInteractor, "interactor"}, {D, "ascentPct", true, Any(0.5)}}},
               {"appendTOT",
                V,
                plain<&P::appendTOT>(),
                "Append a string, an any, and a second string",
                {{S, "pre"}, {A, "anyData"}, {S, "post"}}},
               {"appendTab", V, plain<&P::appendTab>(), "Append a tab"},
               {"appendText", V, plain<&P::appendText>(), "Append a character string", {{S, "theText"}}},
               {"foldableSet",
                V,
                plain<&P::foldableSet>(),
                "Set whether a ParaText should fold to fit the line width",
                {{boolean, "foldable"}}},
               {"formatAndAppend",
                V,
                plain<&P::formatAndAppend>(),
                "Apply a format to a value and append it",
                {{kFormat, "theFormat"}, {A, "theData"}}},
               {"isEmpty", boolean, plain<&P::isEmpty>(), "Test whether a ParaText is empty"},
               {"lineWidthSet", V, plain<&P::lineWidthSet>(), "Set the line width", {{D, "linewidth"}}},
           });
}
