// Registration of a compiled library with the core, and the one notation in
// which every area and library writes its registration tables.
//
// A library's modules hand three phase callbacks to Qel_RegisterPhases from
// their static initialisers. Phase 1 checks the interface signature
// (Qel_CheckVersion with DROVAN_SIGNATURE from "drovan_signature.h") and
// obtains class identifiers by name (Qel_FindOrAddObjectType); phase 2
// declares each class with its base and instance size (Qel_MakeID); phase 3
// registers members from tables (Qel_TypeReg, Qel_EnumTypeReg).
//
// A table is an array of entries made by the functions of dvreg, ended by
// end() (endClass() of a class table ends with it):
//
//   using namespace dvreg;
//   const cQelTypeReg kPointTable[] = {
//       beginClass("grdPoint"),
//       constructor("grdPoint", entry(&Point_init), "Create a new grdPoint."),
//       parm(kLong, "col"),
//       protectedField(kPoint, "myPoint", offsetOf(&grdPoint::myPoint)),
//       virtualMethod(kLong, "col", thunk<&grdPoint::col>(), "Return the column."),
//       virtualMethod(kVoid, "moveTo", thunk<&grdPoint::moveTo>(), nullptr),
//       parm(kLong, "col"),
//       parm(kLong, "row", {kQelTypeLong, "1"}),
//       endClass("GRPoint.h"),
//       end(),
//   };
//
// A type is an identifier (kLong, kWindow ...) or the name of a class or
// enumeration ("grdPoint"), with arrayOf() for one-dimensional arrays; a
// parameter's default is its type code and its text, read when the table
// is registered (enumDefault names the enumeration of an enumerator;
// kNilOfType is NIL of the parameter's own type).
// externalName() and addFlags() apply to the class, procedure, field or
// global before them; docGroup() gives the procedures that follow their
// documentation group. An entry is a function of the receiver and the
// arguments: entry() of a free function, thunk() of a member that takes the
// dispatch flag, dispatched() and guarded() of a member always called
// through the virtual table (guarded with a check of the receiver first).
#ifndef DROVAN_PUBLIC_REGISTRATION_H
#define DROVAN_PUBLIC_REGISTRATION_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "drovan/errors.h"
#include "drovan/values.h"

// Symbols are the core's own; a library holds them only by pointer.
class cQelProcSym;
class cQelStructSym;
class cQelSym;

// ---- Phases -------------------------------------------------------------------------------

using QelPhaseCallback = void (*)();

// Hands a module's three phase callbacks to the core; called from a static
// initialiser, while the library loads with its code space current.
int32_t Qel_RegisterPhases(QelPhaseCallback first, QelPhaseCallback second, QelPhaseCallback third);
// Phase 1: refuses the library when it was built against another set of
// built-in names than the core's (DROVAN_SIGNATURE).
void Qel_CheckVersion(int32_t signature);

// ---- Class identifiers --------------------------------------------------------------------

// The identifier of the class named; with create set, a new one is reserved
// for a class not yet known (otherwise 1).
int16_t Qel_FindOrAddObjectType(const char *name, int16_t create);
// Declares the class of identifier id with its base and instance size; the
// description is its documentation, prefix goes before its name.
cQelStructSym *Qel_MakeID(const char *name, int16_t id, int16_t superID, int32_t size,
                          const char *description, int16_t group, const char *prefix);

// ---- Registration tables ------------------------------------------------------------------

// Kinds of cQelTypeReg entries.
enum : int16_t {
  kQelRegEnd = 0,
  kQelRegFunction = 3,
  kQelRegMethod = 4,
  kQelRegVirtualMethod = 5,
  kQelRegConstructor = 6,
  kQelRegBeginClass = 7,
  kQelRegField = 8,
  kQelRegReadOnlyField = 9,
  kQelRegProtectedField = 10,
  kQelRegEndClass = 11,
  kQelRegGlobal = 12,
  kQelRegVarargsOffset = 10, // kinds 13..16 are 3..6 with a variable argument list
  kQelRegParameter = 17,
  kQelRegExternalName = 18, // the native name (name) of the last symbol
  kQelRegAddFlags = 19,     // flag bits (low) added to the last symbol
  kQelRegDocGroup = 20,     // documentation group (low) of the procedures that follow without one
};

// Options of a function, method or constructor entry (its low word).
inline constexpr int16_t kQelRegProcStatic = 1; // a function that is a static method of the current class

// Options of a global entry (its low word).
inline constexpr int16_t kQelRegGlobalReadOnly = 1;
inline constexpr int16_t kQelRegGlobalProcVisible = 2;

// Codes of a parameter's default beyond the type codes: an enumerator of
// cBoolean, an enumerator of the enumeration named by the entry's text, and
// NIL typed as the parameter (whose type may be known only at registration).
inline constexpr int16_t kQelRegDefaultBoolean = -1;
inline constexpr int16_t kQelRegDefaultEnum = -2;
inline constexpr int16_t kQelRegDefaultTypedNil = -3;

// Type identifiers of the type word that stand for built-in enumerations.
inline constexpr uint16_t kQelRegTypeByName = 0;
inline constexpr uint16_t kQelRegTypeBoolean = 3;
inline constexpr uint16_t kQelRegTypeClassType = 4;
inline constexpr uint16_t kQelRegTypeReturnStatus = 5;
inline constexpr uint16_t kQelRegTypeMajorExcept = 6;
inline constexpr uint16_t kQelRegTypeMinorExcept = 7;

// One entry of a library's registration table; a table ends with kind 0.
struct cQelTypeReg {
  int16_t kind;
  int16_t group; // documentation group of the description
  int16_t low;   // options (3-6, 12, 13-16), field offset (8-10), default's code (17), flags (19), group (20)
  uint16_t type; // identifier | array dimension bits
  const char *name;  // required
  const char *aux;   // type name when the identifier is 0; line number (kind 11)
  const void *entry; // function, global address (12), default text (17)
  const char *text;  // description (3-6, 13-16); external name (12); default's enumeration (17)
};

// One entry of an enumeration table; a table ends with kind 0.
struct cQelEnumTypeReg {
  int16_t kind; // 1 enumeration, 2 enumerator, 3 an enumeration already registered, by name
  int16_t group;
  const char *name;
  const char *description; // kind 1
  int32_t value;           // kind 2
};

void Qel_TypeReg(const cQelTypeReg *table);
void Qel_EnumTypeReg(const cQelEnumTypeReg *table);

// ---- Lookups ------------------------------------------------------------------------------

// The class, struct, enumeration or enumerator of that name; null when
// there is none.
cQelSym *Qel_StructSymLookup(const char *name);
// The procedure of that name, native or of the language; null when none.
cQelProcSym *Qel_ProcSymLookup(const char *name);
// The type identifier a name stands for: of a class, struct or enumeration,
// or the value of an enumerator (a class's own in cClassType, "grdGridType",
// is its identifier); 0 when the name is unknown.
int16_t Qel_EnumSymToID(const char *name, int16_t ignored);

namespace dvreg {

// ---- Types --------------------------------------------------------------------------------

// The type of an entry: a type word (identifier and dimension bits), or a
// class or enumeration named, which the core looks up when it registers.
struct Type {
  std::uint16_t word;
  const char *name = nullptr;
  constexpr Type(std::uint16_t w) : word(w) {}
  constexpr Type(const char *typeName) : word(kQelRegTypeByName), name(typeName) {}
  constexpr Type(std::uint16_t w, const char *typeName) : word(w), name(typeName) {}
};

inline constexpr Type kVoid{kQelTypeVoid};
inline constexpr Type kChar{kQelTypeChar};
inline constexpr Type kShort{kQelTypeShort};
inline constexpr Type kLong{kQelTypeLong};
inline constexpr Type kFloat{kQelTypeFloat};
inline constexpr Type kDouble{kQelTypeDouble};
inline constexpr Type kAny{kQelTypeAny};
inline constexpr Type kString{kQelTypeString};
inline constexpr Type kBoolean{kQelRegTypeBoolean};
inline constexpr Type kClassType{kQelRegTypeClassType};
inline constexpr Type kReturnStatus{kQelRegTypeReturnStatus};
inline constexpr Type kMajorExcept{kQelRegTypeMajorExcept};
inline constexpr Type kMinorExcept{kQelRegTypeMinorExcept};

// An array of the type with one to three dimensions.
constexpr Type arrayOf(Type element, int dimensions = 1) {
  return Type(static_cast<std::uint16_t>((dimensions << 14) | element.word), element.name);
}
// A one-dimensional array of any type.
inline constexpr Type kArray{std::uint16_t{0x4000}};
// No type (the begin and end of a class).
inline constexpr Type kNoType{std::uint16_t{0}};

// A parameter's default value: the type code it is read as (kQelTypeLong
// "%ld", kQelTypeDouble "%lg", kQelTypeString a copy, kQelTypeUnknown NIL;
// kQelRegDefaultBoolean and kQelRegDefaultEnum an enumerator of cBoolean or
// of the enumeration named) and its text.
struct Default {
  std::int16_t code;
  const char *text;
  const char *enumeration = nullptr;
};
inline constexpr Default kNil{kQelTypeUnknown, "NIL"};
// NIL typed as the class of identifier id.
constexpr Default nilOf(std::int16_t id) { return {id, "NIL"}; }
// NIL typed as the parameter itself (an array of an enumeration, say,
// whose identifier exists only once the enumeration is registered).
inline constexpr Default kNilOfType{kQelRegDefaultTypedNil, "NIL"};
inline constexpr Default kFalse{kQelTypeLong, "0"};
inline constexpr Default kTrue{kQelTypeLong, "1"};
inline constexpr Default kEmptyString{kQelTypeString, ""};
// Zero of each number type, the commonest default.
inline constexpr Default kShortZero{kQelTypeShort, "0"};
inline constexpr Default kLongZero{kQelTypeLong, "0"};
inline constexpr Default kDoubleZero{kQelTypeDouble, "0"};
// cBoolean's own FALSE and TRUE.
inline constexpr Default kBooleanFalse{kQelRegDefaultBoolean, "0"};
inline constexpr Default kBooleanTrue{kQelRegDefaultBoolean, "1"};

namespace detail {
// The decimal text of V, in static storage.
template <std::int32_t V>
struct NumberText {
  static constexpr int kSize = 12;
  static constexpr std::array<char, kSize> make() {
    std::array<char, kSize> out{};
    char digits[kSize] = {};
    std::int64_t v = V < 0 ? -static_cast<std::int64_t>(V) : V;
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v);
    int at = 0;
    if (V < 0)
      out[at++] = '-';
    while (n)
      out[at++] = digits[--n];
    return out;
  }
  static constexpr std::array<char, kSize> text = make();
};
} // namespace detail

// A default that is the enumerator of value V of the enumeration named.
template <std::int32_t V>
constexpr Default enumDefault(const char *enumeration) {
  return {kQelRegDefaultEnum, detail::NumberText<V>::text.data(), enumeration};
}
// A long default given by a named constant.
template <std::int32_t V>
constexpr Default longDefault() {
  return {kQelTypeLong, detail::NumberText<V>::text.data()};
}

// ---- Entries ------------------------------------------------------------------------------

// The address of a function for an entry.
template <typename F>
const void *entry(F *f) {
  return reinterpret_cast<const void *>(f);
}

// The entry of a member function whose first parameter is the dispatch
// flag: a free function taking the flag, then the object.
template <auto M>
struct Thunk;
template <typename C, typename R, typename... A, R (C::*M)(std::int32_t, A...)>
struct Thunk<M> {
  static R call(std::int32_t dispatch, C *self, A... args) { return (self->*M)(dispatch, args...); }
};
template <auto M>
const void *thunk() {
  return entry(&Thunk<M>::call);
}

// The entry of a member function that is always called through the
// virtual table, whatever the binding of the call: the dispatch word is
// consumed, then the member runs. With Check (a function of the receiver),
// the receiver is first handed to it, which raises the language's error
// when the object may no longer be used (a destroyed window).
template <auto M, auto Check, typename = decltype(M)>
struct Dispatched;
template <auto M, auto Check, typename C, typename R, typename... A>
struct Dispatched<M, Check, R (C::*)(A...)> {
  static R call(C *self, A... args) {
    if constexpr (!std::is_same_v<decltype(Check), std::nullptr_t>)
      Check(self);
    gQel->VirtualDispatch = 1;
    return (self->*M)(args...);
  }
  // For a cBoolean result: the native answer may be any flag bit.
  static std::int32_t truth(C *self, A... args) { return call(self, args...) ? 1 : 0; }
};
template <auto M>
const void *dispatched() {
  return entry(&Dispatched<M, nullptr>::call);
}
template <auto M, auto Check>
const void *guarded() {
  return entry(&Dispatched<M, Check>::call);
}
template <auto M, auto Check>
const void *guardedBoolean() {
  return entry(&Dispatched<M, Check>::truth);
}

// Byte offset of a field in its native class (any layout).
template <typename C, typename M>
std::int16_t offsetOf(M C::*member) {
  alignas(C) static unsigned char probe[sizeof(C)];
  const C *object = reinterpret_cast<const C *>(probe);
  return static_cast<std::int16_t>(reinterpret_cast<const unsigned char *>(&(object->*member)) - probe);
}

// A dynamically bound call reaches an entry with whatever receiver the
// program had; NIL is refused before it is dereferenced.
template <typename T>
T *receiver(T *self, const char *method) {
  if (!self)
    Qel_RuntimeError("Attempt to access method \"%.40s\" of a NIL object", method);
  return self;
}

// A method entry's call of its native operation: NIL is refused; a
// statically bound call (an inherited call from a language subclass) runs
// the class's own operation, any other goes through the virtual table.
// Qel_StaticallyBound comes with "drovan/values.h".
#define DVREG_CALL(Class, self, name, ...)                                                                   \
  (::dvreg::receiver(self, #name),                                                                           \
   Qel_StaticallyBound() ? (self)->Class::name(__VA_ARGS__) : (self)->name(__VA_ARGS__))

namespace detail {
constexpr cQelTypeReg make(std::int16_t kind, std::int16_t low, Type type, const char *name,
                           const void *address = nullptr, const char *text = nullptr) {
  return {kind, 0, low, type.word, name, type.name, address, text};
}
} // namespace detail

// The class named becomes current; its members follow.
constexpr cQelTypeReg beginClass(const char *name) {
  return detail::make(kQelRegBeginClass, 0, kNoType, name);
}
// The end of the current class, with the header that declares it.
constexpr cQelTypeReg endClass(const char *header) {
  return detail::make(kQelRegEndClass, 0, kNoType, header);
}
// The end of a table.
constexpr cQelTypeReg end() { return {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr}; }

// The allocation routine of the current class (named by cls).
constexpr cQelTypeReg constructor(const char *cls, const void *address, const char *text = nullptr) {
  return detail::make(kQelRegConstructor, 0, Type(0, cls), cls, address, text);
}
constexpr cQelTypeReg function(Type result, const char *name, const void *address,
                               const char *text = nullptr) {
  return detail::make(kQelRegFunction, 0, result, name, address, text);
}
constexpr cQelTypeReg method(Type result, const char *name, const void *address, const char *text = nullptr) {
  return detail::make(kQelRegMethod, 0, result, name, address, text);
}
// A method that receives the dispatch flag first and may forward to a
// language override.
constexpr cQelTypeReg virtualMethod(Type result, const char *name, const void *address,
                                    const char *text = nullptr) {
  return detail::make(kQelRegVirtualMethod, 0, result, name, address, text);
}
// A function that is also a static method of the current class.
constexpr cQelTypeReg staticMethod(Type result, const char *name, const void *address,
                                   const char *text = nullptr) {
  return detail::make(kQelRegFunction, kQelRegProcStatic, result, name, address, text);
}
// The documentation group of the descriptions of the procedures that
// follow in the table (those not given one with inGroup).
constexpr cQelTypeReg docGroup(std::int16_t group) {
  return {kQelRegDocGroup, 0, group, 0, nullptr, nullptr, nullptr, nullptr};
}
// The native name of the last class, procedure, field or global.
constexpr cQelTypeReg externalName(const char *name) {
  return detail::make(kQelRegExternalName, 0, kNoType, name);
}
// Flag bits added to the last class, procedure, field or global.
inline constexpr std::int16_t kDeprecated = 4;
constexpr cQelTypeReg addFlags(std::int16_t bits) {
  return {kQelRegAddFlags, 0, bits, 0, nullptr, nullptr, nullptr, nullptr};
}

// The function, method or constructor takes a variable argument list after
// the parameters that follow it (an externalName, addFlags or docGroup
// among them does not end them).
constexpr cQelTypeReg varargs(cQelTypeReg procedure) {
  procedure.kind = static_cast<std::int16_t>(procedure.kind + kQelRegVarargsOffset);
  return procedure;
}
// The entry's description belongs to the documentation group.
constexpr cQelTypeReg inGroup(cQelTypeReg e, std::int16_t group) {
  e.group = group;
  return e;
}

// A parameter of the last function or method.
constexpr cQelTypeReg parm(Type type, const char *name) {
  return detail::make(kQelRegParameter, 0, type, name);
}
constexpr cQelTypeReg parm(Type type, const char *name, Default value) {
  return detail::make(kQelRegParameter, value.code, type, name, value.text, value.enumeration);
}

constexpr cQelTypeReg field(Type type, const char *name, std::int16_t offset) {
  return detail::make(kQelRegField, offset, type, name);
}
constexpr cQelTypeReg readOnlyField(Type type, const char *name, std::int16_t offset) {
  return detail::make(kQelRegReadOnlyField, offset, type, name);
}
constexpr cQelTypeReg protectedField(Type type, const char *name, std::int16_t offset) {
  return detail::make(kQelRegProtectedField, offset, type, name);
}

// A global at address; external is its native expression. options are
// kQelRegGlobalReadOnly and kQelRegGlobalProcVisible.
constexpr cQelTypeReg global(Type type, const char *name, const void *address, const char *external = nullptr,
                             std::int16_t options = 0) {
  return detail::make(kQelRegGlobal, options, type, name, address, external);
}

// ---- Enumerations -------------------------------------------------------------------------

constexpr cQelEnumTypeReg enumeration(const char *name, const char *description = nullptr,
                                      std::int16_t group = 0) {
  return {1, group, name, description, 0};
}
constexpr cQelEnumTypeReg enumerator(const char *name, std::int32_t value) {
  return {2, 0, name, nullptr, value};
}
// The enumeration named, registered before, takes the enumerators that follow.
constexpr cQelEnumTypeReg moreOf(const char *name) { return {3, 0, name, nullptr, 0}; }
constexpr cQelEnumTypeReg enumEnd() { return {0, 0, nullptr, nullptr, 0}; }

} // namespace dvreg

#endif
