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

namespace {

// Identifiers of the layout enumerations, in their order of allocation.
std::int16_t gStackCodeID, gSuperSubID, gAlignmentID, gTabOriginID, gTabKindID, gTabFromID;

// The identifier of a layout enumeration once registered.
std::int16_t enumID(const char *name) {
  // Reads the identifier out of the symbol found under this name, with the mask dropping the other
  // bits of dsym_type. The lookup result is used directly, so the name must already be registered
  // and be spelled as in the table of Qel_DefineLayoutEnums.
  return static_cast<std::int16_t>(static_cast<cQelDataSym *>(Qel_EnumSymLookup(name))->dsym_type &
                                   kQelIDMask);
}

// An enumeration's type, or long before it is registered.
std::uint16_t enumType(std::int16_t id) { return static_cast<std::uint16_t>(id ? id : kQelTypeLong); }

// The language calls these init functions with an object as first argument, which they ignore.
// They return a newly made object instead, and the later arguments match the parm rows of the
// constructor in order.
cQelCharStyle *charStyleInit(cQelObject *) { return Qel_NewForLanguage<cQelCharStyle>(); }
// The source may be null: the parm row gives it a nil default, and the constructor of cQelAbsStyle
// then keeps its own starting font.
cQelAbsStyle *absStyleInit(cQelObject *, cQelWindow *window, cQelAbsStyle *source) {
  return Qel_NewForLanguage<cQelAbsStyle>(window, source);
}
cQelParaStyle *paraStyleInit(cQelObject *) { return Qel_NewForLanguage<cQelParaStyle>(); }
// The origin is not a parameter in the language: a stop made there starts as cfTabStopUserOK, for
// which systemAdded answers 0.
cQelTabStop *tabStopInit(cQelObject *, std::int32_t kind, std::int32_t from, double position, char *leader) {
  return Qel_NewForLanguage<cQelTabStop>(cfTabStopUserOK, kind, from, position, leader);
}

} // namespace

// Registers the six enumerations in one table and then looks each one up by name to keep its
// identifier. Run it before the Finish functions here and before Qel_FinishTokenSyms: they ask for
// these types while building their tables, and a table built earlier would declare its fields as
// plain long.
void Qel_DefineLayoutEnums() {
  using namespace dvreg;
  // Each enumeration row opens a group that takes the enumerator rows up to the next one, so
  // values may repeat between groups. The values are written by hand and must agree with the enum
  // in styles.h, where cfAlignLeft is 9 as well. Alignments 0 to 8 must keep their order, because
  // cQelText::resize computes column and row from them: code 5 gives column 2 and row 1.
  const cQelEnumTypeReg table[] = {
      enumeration("cfStyleStackCode", "Character style push-pop codes"),
      enumerator("cfStackNone", 1),
      enumerator("cfStackPush", 2),
      enumerator("cfStackPop", 3),
      enumeration("cfSuperSubScriptCode", "Character style superscript-subscirpt codes"),
      enumerator("cfNeitherSuperSub", 1),
      enumerator("cfSuperscript", 2),
      enumerator("cfSubscript", 3),
      enumeration("cfAlignment", "Interactor alignment codes"),
      enumerator("cfAlignTopLeft", 0),
      enumerator("cfAlignTopCenter", 1),
      enumerator("cfAlignTopRight", 2),
      enumerator("cfAlignCenterLeft", 3),
      enumerator("cfAlignCenter", 4),
      enumerator("cfAlignCenterRight", 5),
      enumerator("cfAlignBottomLeft", 6),
      enumerator("cfAlignBottomCenter", 7),
      enumerator("cfAlignBottomRight", 8),
      enumerator("cfAlignLeft", 9),
      enumerator("cfAlignRight", 10),
      enumerator("cfAlignTop", 11),
      enumerator("cfAlignBottom", 12),
      enumerator("cfAlignHorizCenter", 13),
      enumerator("cfAlignVertCenter", 14),
      enumerator("cfAlignJustified", 15),
      enumeration("cfTabStopOrigin", "cfTabStop Origin codes"),
      enumerator("cfTabStopUserOK", 1),
      enumerator("cfTabStopUserDrop", 2),
      enumerator("cfTabStopSystemOK", 3),
      enumeration("cfTabStopKind", "cfTabStop Type codes"),
      enumerator("cfTabStopLeft", 1),
      enumerator("cfTabStopRight", 2),
      enumerator("cfTabStopCenter", 3),
      enumerator("cfTabStopDecimal", 4),
      enumeration("cfTabStopFrom", "cfTabStop From codes"),
      enumerator("cfTabStopFromLeft", 1),
      enumerator("cfTabStopFromRight", 2),
      enumerator("cfTabStopFromCenter", 3),
      enumEnd(),
  };
  // Registration has to come before the lookups below, which find the enumerations by name.
  Qel_EnumTypeReg(table);
  // These variables are zero until assigned here, and enumType takes zero to mean not yet
  // registered.
  gStackCodeID = enumID("cfStyleStackCode");
  gSuperSubID = enumID("cfSuperSubScriptCode");
  gAlignmentID = enumID("cfAlignment");
  gTabOriginID = enumID("cfTabStopOrigin");
  gTabKindID = enumID("cfTabStopKind");
  gTabFromID = enumID("cfTabStopFrom");
}

// Lets code outside this file name the enumerations without seeing their variables. The answer is
// worked out at each call, so it changes from long to the real type once the enumerations are
// defined.
std::uint16_t boxlab::alignmentType() { return enumType(gAlignmentID); }
std::uint16_t boxlab::tabOriginType() { return enumType(gTabOriginID); }

// Registers the absolute style with read-only fields, so language code alters a style through
// applyCharStyle, which keeps size, style bits and offset in step.
void Qel_FinishAbsStyleSyms() {
  using A = cQelAbsStyle;
  // The size is taken from the C++ class, so it follows along when a field is added to styles.h.
  layoutClass(kQelIDAbsStyle, sizeof(A));
  using namespace dvreg;
  // Offsets come from member pointers and survive a reordering of the class, but the quoted names
  // are what language code uses. The parm rows belong to the constructor or method row above them.
  // Here associatedWindow and sourceAbsStyle are the second and third arguments of absStyleInit,
  // whose first has no row.
  const cQelTypeReg table[] = {
      beginClass("cfAbsStyle"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(kString, "myFontName", offsetOf(&A::myFontName)),
      readOnlyField(kDouble, "mySize", offsetOf(&A::mySize)),
      readOnlyField(enumType(gQel_TextStyleID), "myStyle", offsetOf(&A::myStyle)),
      readOnlyField(kDouble, "myVOffset", offsetOf(&A::myVOffset)),
      constructor("cfAbsStyle", entry(&absStyleInit), "Create absolute character style with default values"),
      parm(kQelIDWindow, "associatedWindow"),
      parm(kQelIDAbsStyle, "sourceAbsStyle", kNil),
      method(kVoid, "applyCharStyle", plain<&A::applyCharStyle>(),
             "Adjust absolute character style by applying character style"),
      parm(kQelIDCharStyle, "styleToApply"),
      method(kVoid, "enterStyle", plain<&A::enterStyle>(),
             "Perform subsequent output with absolute character style"),
      end(),
  };
  Qel_TypeReg(table);
}

// Unlike the absolute style, these fields can be assigned from the language. The constructor takes
// no parameters, so a script makes a style that changes nothing and then sets just the fields it
// wants.
void Qel_FinishCharStyleSyms() {
  using C = cQelCharStyle;
  layoutClass(kQelIDCharStyle, sizeof(C));
  // The four style-bit fields share one type, which falls back to long if the text style
  // enumeration has no identifier yet.
  const std::uint16_t bits = enumType(gQel_TextStyleID);
  using namespace dvreg;
  const cQelTypeReg table[] = {
      beginClass("cfCharStyle"),
      addFlags(boxlab::kLayoutRegFlag),
      field(kString, "myFontName", offsetOf(&C::myFontName)),
      field(kDouble, "myAbsSize", offsetOf(&C::myAbsSize)),
      field(kDouble, "mySizeIncrement", offsetOf(&C::mySizeIncrement)),
      field(kDouble, "mySizeMultiplier", offsetOf(&C::mySizeMultiplier)),
      field(bits, "myAbsStyle", offsetOf(&C::myAbsStyle)),
      field(bits, "myStyleAdd", offsetOf(&C::myStyleAdd)),
      field(bits, "myStyleRemove", offsetOf(&C::myStyleRemove)),
      field(bits, "myStyleInvert", offsetOf(&C::myStyleInvert)),
      field(enumType(gStackCodeID), "myStackCode", offsetOf(&C::myStackCode)),
      field(enumType(gSuperSubID), "mySuperSubCode", offsetOf(&C::mySuperSubCode)),
      constructor("cfCharStyle", entry(&charStyleInit), "Create character style with default values"),
      end(),
  };
  Qel_TypeReg(table);
}

// The list header is read-only, so that a script cannot replace it and leave AppendTabStop without
// a proper list; stops are added and fetched through the two methods.
void Qel_FinishParaStyleSyms() {
  using P = cQelParaStyle;
  layoutClass(kQelIDParaStyle, sizeof(P));
  using namespace dvreg;
  // The declared types must match the C++ ones in width: index is kShort because getTabStop takes
  // a 16-bit integer, which it then widens for GetTabStop.
  const cQelTypeReg table[] = {
      beginClass("cfParaStyle"),
      addFlags(boxlab::kLayoutRegFlag),
      field(kDouble, "myLeftIndent", offsetOf(&P::myLeftIndent)),
      field(kDouble, "myRightIndent", offsetOf(&P::myRightIndent)),
      field(kDouble, "myFirstIndent", offsetOf(&P::myFirstIndent)),
      field(kDouble, "myLineSpacing", offsetOf(&P::myLineSpacing)),
      field(kDouble, "myBeforeSpacing", offsetOf(&P::myBeforeSpacing)),
      field(kDouble, "myAfterSpacing", offsetOf(&P::myAfterSpacing)),
      field(enumType(gAlignmentID), "myAlignment", offsetOf(&P::myAlignment)),
      field(kBoolean, "myAutoSpacing", offsetOf(&P::myAutoSpacing)),
      field(kDouble, "myAutoPercent", offsetOf(&P::myAutoPercent)),
      field(kBoolean, "myKeepTogether", offsetOf(&P::myKeepTogether)),
      readOnlyField(kQelIDDoubleList, "myHeader", offsetOf(&P::myHeader)),
      constructor("cfParaStyle", entry(&paraStyleInit), "Create and initialize a ParaStyle"),
      method(kVoid, "appendTabStop", plain<&P::appendTabStop>(), "Add a new TabStop to a ParaStyle"),
      parm(kQelIDTabStop, "tabStop"),
      method(kQelIDTabStop, "getTabStop", plain<&P::getTabStop>(), "Return the Nth TabStop"),
      parm(kShort, "index"),
      end(),
  };
  Qel_TypeReg(table);
}

// Registers the tab stop, whose fields are fixed once the constructor has run, as far as the
// language is concerned.
void Qel_FinishTabStopSyms() {
  using T = cQelTabStop;
  layoutClass(kQelIDTabStop, sizeof(T));
  using namespace dvreg;
  // The lower-case virtual methods are the ones registered; systemAdded returns a 32-bit 0 or 1
  // for the kBoolean result. The method position needs the line width because stops set from the
  // right or the centre have no place without it.
  const cQelTypeReg table[] = {
      beginClass("cfTabStop"),
      addFlags(boxlab::kLayoutRegFlag),
      readOnlyField(enumType(gTabKindID), "myTabStopType", offsetOf(&T::myTabStopType)),
      readOnlyField(enumType(gTabOriginID), "myOrigin", offsetOf(&T::myOrigin)),
      readOnlyField(enumType(gTabFromID), "myFrom", offsetOf(&T::myFrom)),
      readOnlyField(kDouble, "myPosition", offsetOf(&T::myPosition)),
      readOnlyField(kString, "myLeader", offsetOf(&T::myLeader)),
      constructor("cfTabStop", entry(&tabStopInit), "Initialize a TabStop with a type and position"),
      parm(enumType(gTabKindID), "tstype"),
      parm(enumType(gTabFromID), "from"),
      parm(kDouble, "position"),
      parm(kString, "leader", kEmptyString),
      method(kDouble, "compareDouble", plain<&T::compareDouble>(), "Return TabStop position as a double"),
      method(kBoolean, "systemAdded", plain<&T::systemAdded>(), "Test if a TabStop was added by system"),
      method(kDouble, "position", plain<&T::position>(),
             "Return absolute position of a TabStop, given line width"),
      parm(kDouble, "linewidth"),
      end(),
  };
  Qel_TypeReg(table);
}
