#include "graphics/gsyms.h"

#include "corelang/error.h"
#include "corelang/langcpp.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "corelang/symsupp.h"

#include <initializer_list>

std::int16_t gQel_GCAttrsID = 0;
std::int16_t gQel_TextStyleID = 0;
std::int16_t gQel_PenModeID = 0;
std::int16_t gQel_NamedSymbolID = 0;
std::int16_t gQel_WindowCoordsID = 0;

cQelStructSym *Qel_GraphicsClass(std::int16_t id, std::size_t nativeSize) {
  cQelStructSym *cls = Qel_FindStructSymFromStructType(static_cast<std::uint16_t>(id));
  QEL_ASSERT(cls, "gsyms", 20);
  // The class table gives the root object's size; the native object is larger.
  if (cls->ssym_fieldbytes < static_cast<std::int32_t>(nativeSize))
    cls->ssym_fieldbytes = static_cast<std::int16_t>(nativeSize);
  return cls;
}

cQelCppProcSym *Qel_GraphicsMethod(cQelStructSym *cls, const char *name, std::uint16_t type, void *entry,
                                   const char *description) {
  cQelCppProcSym *proc = Qel_AddCppMethod(cls, name, type, entry);
  proc->AddDoc(description, kQelGraphicsDocGroup);
  return proc;
}

cQelCppProcSym *Qel_GraphicsInit(cQelStructSym *cls, void *entry, const char *description) {
  cQelCppProcSym *proc = Qel_AddCppInitMethod(cls, entry);
  proc->AddDoc(description, kQelGraphicsDocGroup);
  return proc;
}

namespace {

struct Enumerator {
  const char *name;
  std::int32_t value;
};

// The windowing layer registers these enumerations before the graphics
// classes; a second registration would make a second enumeration of the
// same name. Registered here only where no window layer runs.
std::int16_t enumeration(const char *name, const char *description,
                         std::initializer_list<Enumerator> values) {
  cQelSym *existing = Qel_EnumSymLookup(name);
  if (existing && existing->sym_datatype == kQelEnumSymID)
    return static_cast<std::int16_t>(static_cast<cQelEnumSym *>(existing)->dsym_type & kQelIDMask);
  cQelEnumSym *e = Qel_AddCppEnum(name, Qel_SymAllocateEnumID());
  e->AddDoc(description, kQelGraphicsDocGroup);
  for (const Enumerator &v : values)
    Qel_AddCppEnumerator(e, v.name, v.value);
  return static_cast<std::int16_t>(e->dsym_type & kQelIDMask);
}

} // namespace

void Qel_DefineGraphicsEnums() {
  if (gQel_GCAttrsID)
    return;
  gQel_GCAttrsID = enumeration("cwGCAttrs", "Attributes for cwGraphicsContexts",
                               {{"cwAllAttributes", -1},
                                {"cwFontFamily", 1},
                                {"cwFontSize", 2},
                                {"cwFontStyle", 4},
                                {"cwRGBColor", 8},
                                {"cwGrayLevel", 16},
                                {"cwHalftoneAngle", 32},
                                {"cwHalftoneDensity", 64},
                                {"cwLineWidth", 128},
                                {"cwDrawingMode", 256},
                                {"cwLineType", 512},
                                {"cwDashPattern", 1024},
                                {"cwClip", 2048},
                                {"cwFillType", 4096},
                                {"cwFillPattern", 8192},
                                {"cwSymbolLineWidth", 16384}});
  gQel_TextStyleID = enumeration("cwTextStyle", "Styles for text drawing",
                                 {{"cwStyleNormal", 0},
                                  {"cwStyleBold", 1},
                                  {"cwStyleItalic", 2},
                                  {"cwStyleBoldItalic", 3},
                                  {"cwStyleUnderline", 4},
                                  {"cwStyleOutline", 8},
                                  {"cwStyleShadow", 16},
                                  {"cwStyleCondense", 32},
                                  {"cwStyleExtend", 64},
                                  {"cwStyleVertical", 128}});
  gQel_PenModeID = enumeration("cwPenMode", "Logical mode for graphics drawing",
                               {{"cwPenModeCopy", 0},
                                {"cwPenModeXor", 1},
                                {"cwPenModeOr", 2},
                                {"cwPenModeAnd", 3},
                                {"cwPenModeCopyInverted", 4},
                                {"cwPenModeXorInverted", 5},
                                {"cwPenModeOrInverted", 6},
                                {"cwPenModeAndInverted", 7},
                                {"cwPenModeInvert", 8}});
  gQel_NamedSymbolID = enumeration("cwNamedSymbol", "Named symbol types",
                                   {{"cwSymbolSquare", 0},
                                    {"cwSymbolUpTriangle", 1},
                                    {"cwSymbolDownTriangle", 2},
                                    {"cwSymbolCircle", 3},
                                    {"cwSymbolDefault", 3},
                                    {"cwSymbolPoint", 4}});
  gQel_WindowCoordsID = enumeration("cwWindowCoords", "Coordinate units",
                                    {{"cwCoordsInherited", -1},
                                     {"cwCoordsPixels", 0},
                                     {"cwCoordsInches", 1},
                                     {"cwCoordsCentimeters", 2},
                                     {"cwCoordsPoints", 3},
                                     {"cwCoordsCharacters", 4}});
}
