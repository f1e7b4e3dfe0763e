// Registration helpers shared by the graphics classes, and the drawing
// enumerations (cwGCAttrs, cwTextStyle, cwPenMode, cwNamedSymbol,
// cwWindowCoords) that their members take.
#ifndef DROVAN_GRAPHICS_GSYMS_H
#define DROVAN_GRAPHICS_GSYMS_H

#include <cstddef>
#include <cstdint>

class cQelCppProcSym;
class cQelStructSym;

// Documentation group of the graphics classes.
constexpr std::int16_t kQelGraphicsDocGroup = 10;

// The class symbol of a built-in graphics class, sized for its native
// object so that its fields can be registered.
cQelStructSym *Qel_GraphicsClass(std::int16_t id, std::size_t nativeSize);
cQelCppProcSym *Qel_GraphicsMethod(cQelStructSym *cls, const char *name, std::uint16_t type, void *entry,
                                   const char *description);
cQelCppProcSym *Qel_GraphicsInit(cQelStructSym *cls, void *entry, const char *description);
// Byte offset of a field in its native class.
template <typename C, typename M>
std::int16_t Qel_FieldOffset(M C::*member) {
  alignas(C) static unsigned char probe[sizeof(C)];
  const C *object = reinterpret_cast<const C *>(probe);
  return static_cast<std::int16_t>(reinterpret_cast<const unsigned char *>(&(object->*member)) - probe);
}
template <typename F>
void *Qel_Entry(F *fn) {
  return reinterpret_cast<void *>(fn);
}

// Defines the drawing enumerations once; later calls do nothing.
void Qel_DefineGraphicsEnums();
// Their type identifiers (0 until defined).
extern std::int16_t gQel_GCAttrsID;
extern std::int16_t gQel_TextStyleID;
extern std::int16_t gQel_PenModeID;
extern std::int16_t gQel_NamedSymbolID;
extern std::int16_t gQel_WindowCoordsID;

#endif
