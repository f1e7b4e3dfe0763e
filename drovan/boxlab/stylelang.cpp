// The language classes of the styles and tab stops, and the layout
// enumerations.
#include "boxlab/boxbase.h"
#include "boxlab/layoutlang.h"
#include "boxlab/styles.h"
#include "corelang/dbllist.h"
#include "corelang/langcpp.h"
#include "corelang/objsyms.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "graphics/gsyms.h"
#include "winenv/wwindow.h"

using boxlab::layoutClass;
using boxlab::plain;
using formats::entry;
using formats::offsetOf;

namespace {

// Identifiers of the layout enumerations, in their order of allocation.
std::int16_t gStackCodeID, gSuperSubID, gAlignmentID, gTabOriginID, gTabKindID, gTabFromID;

struct Enumerator {
  const char *name;
  std::int32_t value;
};

std::int16_t enumeration(const char *name, const char *doc, std::initializer_list<Enumerator> values) {
  cQelEnumSym *e = Qel_AddCppEnum(name, Qel_SymAllocateEnumID());
  e->AddDoc(doc, 0);
  for (const Enumerator &v : values)
    Qel_AddCppEnumerator(e, v.name, v.value);
  return static_cast<std::int16_t>(e->dsym_type & kQelIDMask);
}

// An enumeration's type, or long before it is registered.
std::uint16_t enumType(std::int16_t id) { return static_cast<std::uint16_t>(id ? id : kQelTypeLong); }

constexpr std::uint16_t D = kQelTypeDouble, S = kQelTypeString;

void field(cQelStructSym *cls, const char *name, std::uint16_t type, std::int16_t offset, bool readOnly) {
  Qel_AddCppField(cls, name, type, offset, readOnly ? 1 : 0);
}

cQelCharStyle *charStyleInit(cQelObject *) { return Qel_NewForLanguage<cQelCharStyle>(); }
cQelAbsStyle *absStyleInit(cQelObject *, cQelWindow *window, cQelAbsStyle *source) {
  return Qel_NewForLanguage<cQelAbsStyle>(window, source);
}
cQelParaStyle *paraStyleInit(cQelObject *) { return Qel_NewForLanguage<cQelParaStyle>(); }
cQelTabStop *tabStopInit(cQelObject *, std::int32_t kind, std::int32_t from, double position, char *leader) {
  return Qel_NewForLanguage<cQelTabStop>(cfTabStopUserOK, kind, from, position, leader);
}

void init(cQelStructSym *cls, void *address, std::initializer_list<formats::Parm> parms, const char *doc) {
  cQelCppProcSym *proc = Qel_AddCppInitMethod(cls, address);
  formats::addParms(proc, parms);
  proc->AddDoc(doc, 0);
}

} // namespace

void Qel_DefineLayoutEnums() {
  gStackCodeID = enumeration("cfStyleStackCode", "Character style push-pop codes",
                             {{"cfStackNone", 1}, {"cfStackPush", 2}, {"cfStackPop", 3}});
  gSuperSubID = enumeration("cfSuperSubScriptCode", "Character style superscript-subscirpt codes",
                            {{"cfNeitherSuperSub", 1}, {"cfSuperscript", 2}, {"cfSubscript", 3}});
  gAlignmentID = enumeration("cfAlignment", "Interactor alignment codes",
                             {{"cfAlignTopLeft", 0},
                              {"cfAlignTopCenter", 1},
                              {"cfAlignTopRight", 2},
                              {"cfAlignCenterLeft", 3},
                              {"cfAlignCenter", 4},
                              {"cfAlignCenterRight", 5},
                              {"cfAlignBottomLeft", 6},
                              {"cfAlignBottomCenter", 7},
                              {"cfAlignBottomRight", 8},
                              {"cfAlignLeft", 9},
                              {"cfAlignRight", 10},
                              {"cfAlignTop", 11},
                              {"cfAlignBottom", 12},
                              {"cfAlignHorizCenter", 13},
                              {"cfAlignVertCenter", 14},
                              {"cfAlignJustified", 15}});
  gTabOriginID = enumeration("cfTabStopOrigin", "cfTabStop Origin codes",
                             {{"cfTabStopUserOK", 1}, {"cfTabStopUserDrop", 2}, {"cfTabStopSystemOK", 3}});
  gTabKindID = enumeration(
      "cfTabStopKind", "cfTabStop Type codes",
      {{"cfTabStopLeft", 1}, {"cfTabStopRight", 2}, {"cfTabStopCenter", 3}, {"cfTabStopDecimal", 4}});
  gTabFromID = enumeration("cfTabStopFrom", "cfTabStop From codes",
                           {{"cfTabStopFromLeft", 1}, {"cfTabStopFromRight", 2}, {"cfTabStopFromCenter", 3}});
}

std::uint16_t boxlab::alignmentType() { return enumType(gAlignmentID); }
std::uint16_t boxlab::tabOriginType() { return enumType(gTabOriginID); }

void Qel_FinishAbsStyleSyms() {
  using A = cQelAbsStyle;
  cQelStructSym *cls = layoutClass(kQelIDAbsStyle, sizeof(A));
  field(cls, "myFontName", S, offsetOf(&A::myFontName), true);
  field(cls, "mySize", D, offsetOf(&A::mySize), true);
  field(cls, "myStyle", enumType(gQel_TextStyleID), offsetOf(&A::myStyle), true);
  field(cls, "myVOffset", D, offsetOf(&A::myVOffset), true);
  init(cls, entry(&absStyleInit),
       {{kQelIDWindow, "associatedWindow"}, {kQelIDAbsStyle, "sourceAbsStyle", true, Any()}},
       "Create absolute character style with default values");
  formats::addMethods(cls, {
                               {"applyCharStyle",
                                kQelTypeVoid,
                                plain<&A::applyCharStyle>(),
                                "Adjust absolute character style by applying character style",
                                {{kQelIDCharStyle, "styleToApply"}}},
                               {"enterStyle", kQelTypeVoid, plain<&A::enterStyle>(),
                                "Perform subsequent output with absolute character style"},
                           });
}

void Qel_FinishCharStyleSyms() {
  using C = cQelCharStyle;
  cQelStructSym *cls = layoutClass(kQelIDCharStyle, sizeof(C));
  const std::uint16_t bits = enumType(gQel_TextStyleID);
  field(cls, "myFontName", S, offsetOf(&C::myFontName), false);
  field(cls, "myAbsSize", D, offsetOf(&C::myAbsSize), false);
  field(cls, "mySizeIncrement", D, offsetOf(&C::mySizeIncrement), false);
  field(cls, "mySizeMultiplier", D, offsetOf(&C::mySizeMultiplier), false);
  field(cls, "myAbsStyle", bits, offsetOf(&C::myAbsStyle), false);
  field(cls, "myStyleAdd", bits, offsetOf(&C::myStyleAdd), false);
  field(cls, "myStyleRemove", bits, offsetOf(&C::myStyleRemove), false);
  field(cls, "myStyleInvert", bits, offsetOf(&C::myStyleInvert), false);
  field(cls, "myStackCode", enumType(gStackCodeID), offsetOf(&C::myStackCode), false);
  field(cls, "mySuperSubCode", enumType(gSuperSubID), offsetOf(&C::mySuperSubCode), false);
  init(cls, entry(&charStyleInit), {}, "Create character style with default values");
}

void Qel_FinishParaStyleSyms() {
  using P = cQelParaStyle;
  cQelStructSym *cls = layoutClass(kQelIDParaStyle, sizeof(P));
  const std::uint16_t boolean = formats::booleanType();
  field(cls, "myLeftIndent", D, offsetOf(&P::myLeftIndent), false);
  field(cls, "myRightIndent", D, offsetOf(&P::myRightIndent), false);
  field(cls, "myFirstIndent", D, offsetOf(&P::myFirstIndent), false);
  field(cls, "myLineSpacing", D, offsetOf(&P::myLineSpacing), false);
  field(cls, "myBeforeSpacing", D, offsetOf(&P::myBeforeSpacing), false);
  field(cls, "myAfterSpacing", D, offsetOf(&P::myAfterSpacing), false);
  field(cls, "myAlignment", enumType(gAlignmentID), offsetOf(&P::myAlignment), false);
  field(cls, "myAutoSpacing", boolean, offsetOf(&P::myAutoSpacing), false);
  field(cls, "myAutoPercent", D, offsetOf(&P::myAutoPercent), false);
  field(cls, "myKeepTogether", boolean, offsetOf(&P::myKeepTogether), false);
  field(cls, "myHeader", kQelIDDoubleList, offsetOf(&P::myHeader), true);
  init(cls, entry(&paraStyleInit), {}, "Create and initialize a ParaStyle");
  formats::addMethods(cls, {
                               {"appendTabStop",
                                kQelTypeVoid,
                                plain<&P::appendTabStop>(),
                                "Add a new TabStop to a ParaStyle",
                                {{kQelIDTabStop, "tabStop"}}},
                               {"getTabStop",
                                kQelIDTabStop,
                                plain<&P::getTabStop>(),
                                "Return the Nth TabStop",
                                {{kQelTypeShort, "index"}}},
                           });
}

void Qel_FinishTabStopSyms() {
  using T = cQelTabStop;
  cQelStructSym *cls = layoutClass(kQelIDTabStop, sizeof(T));
  field(cls, "myTabStopType", enumType(gTabKindID), offsetOf(&T::myTabStopType), true);
  field(cls, "myOrigin", enumType(gTabOriginID), offsetOf(&T::myOrigin), true);
  field(cls, "myFrom", enumType(gTabFromID), offsetOf(&T::myFrom), true);
  field(cls, "myPosition", D, offsetOf(&T::myPosition), true);
  field(cls, "myLeader", S, offsetOf(&T::myLeader), true);
  init(cls, entry(&tabStopInit),
       {{enumType(gTabKindID), "tstype"},
        {enumType(gTabFromID), "from"},
        {D, "position"},
        {S, "leader", true, Any(gQel_NullString)}},
       "Initialize a TabStop with a type and position");
  formats::addMethods(
      cls, {
               {"compareDouble", D, plain<&T::compareDouble>(), "Return TabStop position as a double"},
               {"systemAdded", formats::booleanType(), plain<&T::systemAdded>(),
                "Test if a TabStop was added by system"},
               {"position",
                D,
                plain<&T::position>(),
                "Return absolute position of a TabStop, given line width",
                {{D, "linewidth"}}},
           });
}
