/*
 * Prepares what the graphics classes need before they are registered: room for the native object
 * in the class symbol, and the enumerations their methods refer to. Qel_DefineGraphicsEnums passes
 * each table to defineOnce, which adopts an enumeration already known by that name or registers
 * it, and keeps the resulting identifiers in the gQel_ globals.
 */
#include "graphics/gsyms.h"

#include "corelang/error.h"
#include "corelang/langcpp.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "corelang/symsupp.h"
#include "drovan/registration.h"

// 0 means not yet defined; Qel_DefineGraphicsEnums fills these in.
std::int16_t gQel_GCAttrsID = 0;
std::int16_t gQel_TextStyleID = 0;
std::int16_t gQel_PenModeID = 0;
std::int16_t gQel_NamedSymbolID = 0;
std::int16_t gQel_WindowCoordsID = 0;

// The size is only ever raised, so a class already large enough is left alone. It is stored in 16
// bits, so nativeSize must not exceed 32767. The id is widened as unsigned to keep its upper bit
// from becoming a sign.
cQelStructSym *Qel_GraphicsClass(std::int16_t id, std::size_t nativeSize) {
  cQelStructSym *cls = Qel_FindStructSymFromStructType(static_cast<std::uint16_t>(id));
  QEL_ASSERT(cls, "gsyms", 20);
  // The class table gives the root object's size; the native object is larger.
  if (cls->ssym_fieldbytes < static_cast<std::int32_t>(nativeSize))
    cls->ssym_fieldbytes = static_cast<std::int16_t>(nativeSize);
  return cls;
}

namespace {

using namespace dvreg;

// The identifier of the enumeration named, 0 when there is none.
std::int16_t enumerationID(const char *name) {
  // The name may belong to another kind of symbol, so the kind is tested before the downcast.
  cQelSym *existing = Qel_EnumSymLookup(name);
  if (!existing || existing->sym_datatype != kQelEnumSymID)
    return 0;
  return static_cast<std::int16_t>(static_cast<cQelEnumSym *>(existing)->dsym_type & kQelIDMask);
}

// The windowing layer registers these enumerations before the graphics
// classes; a second registration would make a second enumeration of the
// same name. Registered here only where no window layer runs.
std::int16_t defineOnce(const cQelEnumTypeReg *table) {
  if (std::int16_t id = enumerationID(table->name))
    return id;
  // Registration hands back no identifier here, so it is looked up again by name.
  Qel_EnumTypeReg(table);
  return enumerationID(table->name);
}

constexpr std::int16_t kGroup = kQelGraphicsDocGroup;

// Each attribute is one bit, so they combine by OR: size and style give 2 | 4 = 6. The value -1
// has all bits set.
const cQelEnumTypeReg kGCAttrs[] = {
    enumeration("cwGCAttrs", "Attributes for cwGraphicsContexts", kGroup),
    enumerator("cwAllAttributes", -1),
    enumerator("cwFontFamily", 1),
    enumerator("cwFontSize", 2),
    enumerator("cwFontStyle", 4),
    enumerator("cwRGBColor", 8),
    enumerator("cwGrayLevel", 16),
    enumerator("cwHalftoneAngle", 32),
    enumerator("cwHalftoneDensity", 64),
    enumerator("cwLineWidth", 128),
    enumerator("cwDrawingMode", 256),
    enumerator("cwLineType", 512),
    enumerator("cwDashPattern", 1024),
    enumerator("cwClip", 2048),
    enumerator("cwFillType", 4096),
    enumerator("cwFillPattern", 8192),
    enumerator("cwSymbolLineWidth", 16384),
    enumEnd(),
};

// Bold and italic are bits, so 1 | 2 = 3 is the bold italic entry itself; the later styles are
// further bits.
const cQelEnumTypeReg kTextStyle[] = {
    enumeration("cwTextStyle", "Styles for text drawing", kGroup),
    enumerator("cwStyleNormal", 0),
    enumerator("cwStyleBold", 1),
    enumerator("cwStyleItalic", 2),
    enumerator("cwStyleBoldItalic", 3),
    enumerator("cwStyleUnderline", 4),
    enumerator("cwStyleOutline", 8),
    enumerator("cwStyleShadow", 16),
    enumerator("cwStyleCondense", 32),
    enumerator("cwStyleExtend", 64),
    enumerator("cwStyleVertical", 128),
    enumEnd(),
};

// The inverted form of each of the first four modes is its value plus 4, as Xor 1 gives
// XorInverted 5.
const cQelEnumTypeReg kPenMode[] = {
    enumeration("cwPenMode", "Logical mode for graphics drawing", kGroup),
    enumerator("cwPenModeCopy", 0),
    enumerator("cwPenModeXor", 1),
    enumerator("cwPenModeOr", 2),
    enumerator("cwPenModeAnd", 3),
    enumerator("cwPenModeCopyInverted", 4),
    enumerator("cwPenModeXorInverted", 5),
    enumerator("cwPenModeOrInverted", 6),
    enumerator("cwPenModeAndInverted", 7),
    enumerator("cwPenModeInvert", 8),
    enumEnd(),
};

// Circle and default deliberately share the value 3, so the value alone cannot tell them apart.
const cQelEnumTypeReg kNamedSymbol[] = {
    enumeration("cwNamedSymbol", "Named symbol types", kGroup),
    enumerator("cwSymbolSquare", 0),
    enumerator("cwSymbolUpTriangle", 1),
    enumerator("cwSymbolDownTriangle", 2),
    enumerator("cwSymbolCircle", 3),
    enumerator("cwSymbolDefault", 3),
    enumerator("cwSymbolPoint", 4),
    enumEnd(),
};

const cQelEnumTypeReg kWindowCoords[] = {
    enumeration("cwWindowCoords", "Coordinate units", kGroup),
    enumerator("cwCoordsInherited", -1),
    enumerator("cwCoordsPixels", 0),
    enumerator("cwCoordsInches", 1),
    enumerator("cwCoordsCentimeters", 2),
    enumerator("cwCoordsPoints", 3),
    enumerator("cwCoordsCharacters", 4),
    enumEnd(),
};

} // namespace

void Qel_DefineGraphicsEnums() {
  // The first identifier stands for all five, so later calls return at once.
  if (gQel_GCAttrsID)
    return;
  gQel_GCAttrsID = defineOnce(kGCAttrs);
  gQel_TextStyleID = defineOnce(kTextStyle);
  gQel_PenModeID = defineOnce(kPenMode);
  gQel_NamedSymbolID = defineOnce(kNamedSymbol);
  gQel_WindowCoordsID = defineOnce(kWindowCoords);
}
