// The built-in class table: the basic types and the native classes of the
// core under their fixed type identifiers (30 to 159), declared at start-up
// before any member is registered, then filled by each class's owner.
#ifndef DROVAN_CORELANG_OBJSYMS_H
#define DROVAN_CORELANG_OBJSYMS_H

#include <cstdint>

// One row of the class table.
struct QelBuiltinClass {
  const char *name; // without the family prefix
  int16_t id;
  int16_t superID; // 0 for the root
  int32_t size;    // instance size of the native class; kQelInheritSize: the superclass's
  const char *description;
  int16_t group; // documentation group
  const char *prefix;
};

// A class whose native implementation is not in this library yet takes its
// superclass's size, so that nothing can be registered past it.
inline constexpr int32_t kQelInheritSize = -1;
// A class whose native implementation lives above the core (the windowing
// classes that the language may subclass): its owner gives the size.
inline constexpr int32_t kQelOwnerSize = -2;
// The native instance sizes of such classes (by type identifier), which the
// top of the library installs before start-up.
void Qel_InstallOwnerClassSizes(int32_t (*sizeOf)(int16_t id));

// The rows in declaration order, and their count (112).
extern const QelBuiltinClass gQel_BuiltinClasses[];
extern const int gQel_BuiltinClassCount;

void Qel_MakeObjectSyms();
void Qel_MakeClassSyms();
void Qel_FinishObjectSyms();
void Qel_FinishClassSyms();

// One step of the built-in member registration: a class's owner registers
// its members (or an area its enumerations). The owners live in the areas
// above the core, so the core does not name them: the top of the library,
// which knows every area, installs the steps in the order
// Qel_FinishClassSyms runs them, before start-up.
using QelRegistrationStep = void (*)();
void Qel_InstallClassRegistrations(const QelRegistrationStep *steps, int count);

// The core's own steps.
void Qel_FinishObjectClassSyms();
void Qel_FinishDoubleListSyms();
void Qel_FinishAnyListSyms();
void Qel_FinishTreeSyms();
void Qel_FinishObjectTreeSyms();
void Qel_FinishTreeIteratorSyms();
void Qel_FinishDictionarySyms();
void Qel_FinishDictionaryElementSyms();
void Qel_FinishArraySyms();
// The globals cfDefaultCS and cfDefaultPS, after their classes' members.
void Qel_DefineDefaultCharStyleGlobal();
void Qel_DefineDefaultParaStyleGlobal();
// Native classes the language sees that no area registers yet.
void Qel_FinishUserObjectSyms();

// The symbol classes ciSym .. ciCppProcSym: members and as-string procedures.
void Qel_FinishSymbolClassSyms();

#endif
