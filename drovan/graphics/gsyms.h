// What the registration of the graphics classes shares, and the drawing
// enumerations (cwGCAttrs, cwTextStyle, cwPenMode, cwNamedSymbol,
// cwWindowCoords) that their members take.
#ifndef DROVAN_GRAPHICS_GSYMS_H
#define DROVAN_GRAPHICS_GSYMS_H

#include <cstddef>
#include <cstdint>

class cQelStructSym;

// Documentation group of the graphics classes.
constexpr std::int16_t kQelGraphicsDocGroup = 10;

// The class symbol of a built-in graphics class, sized for its native
// object so that its fields can be registered.
cQelStructSym *Qel_GraphicsClass(std::int16_t id, std::size_t nativeSize);
// Defines the drawing enumerations once; later calls do nothing.
void Qel_DefineGraphicsEnums();
// Their type identifiers (0 until defined).
extern std::int16_t gQel_GCAttrsID;
extern std::int16_t gQel_TextStyleID;
extern std::int16_t gQel_PenModeID;
extern std::int16_t gQel_NamedSymbolID;
extern std::int16_t gQel_WindowCoordsID;

#endif
