// A compiled library as the loader sees one, built in several variants:
//   REGLIB_GOOD     two modules registering phases from static initialisers;
//                   the second declares a class with members and a function
//   REGLIB_BADSIG   built against another interface signature
//   REGLIB_FAIL1    its first phase raises
//   REGLIB_FAIL3    its third phase raises after registering members,
//                   some of them on a class of the core
//   REGLIB_EXPORTS  registers nothing from initialisers, exports numbered
//                   entries 1 and 3 and Qel_UserRegistration
// Each callback appends a word to the environment variable REGLIB_LOG, which
// outlives the library when it is unloaded.
#include <cstddef>
#include <cstdlib>
#include <string>

#include "corelang/error.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/object.h"
#include "drovan_signature.h"

#ifndef REGLIB_PREFIX
// One set of phase callbacks is compiled, chosen by the REGLIB_ macro that is defined. In the
// variants with static initialisers, loading the library hands callbacks to Qel_RegisterPhases in
// groups of three; the loader decides when they run. Where a variant registers a class, phase one
// reserves its type id, phase two makes the class under that id, and phase three, if it uses
// tables, adds members and enumerations. The id passes between phases in a file-scope variable, so
// phase one has to run before phase two.
#define REGLIB_PREFIX "Reg"
#endif

namespace {

// Reads the variable, appends and writes it back, so the words stand in call order: "A1 " followed
// by B1 becomes "A1 B1 ". An unset variable counts as empty.
void log(const char *word) {
  const char *old = std::getenv("REGLIB_LOG");
  std::string text = old ? old : "";
  text += word;
  text += ' ';
  // setenv copies the text, so the local string may go, and the final 1 makes it replace the
  // earlier value.
  setenv("REGLIB_LOG", text.c_str(), 1);
}

#if defined(REGLIB_GOOD)

class Widget : public cQelObject {
public:
  int32_t count = 0;
  double weight = 0;
  cQelObject *child = nullptr;
};

// Set by b1 and read by b2; zero until phase one has run.
int16_t gWidgetID = 0;
int32_t gRegCounter = 7;

int32_t Widget_count(Widget *self) { return self->count; }
// Takes an extra leading int16_t, which it ignores, because it is registered as a virtual method.
// With count 5, by 2 and the registered default offset of -1 it returns 9.
int32_t Widget_scaled(int16_t, Widget *self, int32_t by, int32_t offset) { return self->count * by + offset; }
int32_t RegTwice(int32_t x) { return 2 * x; }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Order carries meaning: members belong to the class opened above them, and a parameter to the
// procedure before it. The prefix is pasted in as a literal, so "Reg" gives cRegWidget. The 42 is
// a number carried in a pointer slot, not an address.
const cQelTypeReg kTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "c" REGLIB_PREFIX "Widget", nullptr, nullptr, nullptr},
    {kQelRegField, 0, static_cast<int16_t>(offsetof(Widget, count)), kQelTypeLong, "myCount", nullptr,
     nullptr, nullptr},
    {kQelRegReadOnlyField, 0, static_cast<int16_t>(offsetof(Widget, weight)), kQelTypeDouble, "myWeight",
     nullptr, nullptr, nullptr},
    {kQelRegField, 0, static_cast<int16_t>(offsetof(Widget, child)), 0, "myChild", "cObject", nullptr,
     nullptr},
    {kQelRegMethod, 4, 0, kQelTypeLong, "count", nullptr, reinterpret_cast<const void *>(&Widget_count),
     "Number of parts"},
    {kQelRegVirtualMethod, 4, 0, kQelTypeLong, "scaled", nullptr,
     reinterpret_cast<const void *>(&Widget_scaled), "Scaled number of parts"},
    {kQelRegParameter, 0, 0, kQelTypeLong, "by", nullptr, nullptr, nullptr},
    {kQelRegParameter, 0, kQelTypeLong, kQelTypeLong, "offset", nullptr, "-1", nullptr},
    {kQelRegEndClass, 0, 0, 0, "reglib.h", reinterpret_cast<const char *>(42), nullptr, nullptr},
    {kQelRegFunction, 4, 0, kQelTypeLong, REGLIB_PREFIX "Twice", nullptr,
     reinterpret_cast<const void *>(&RegTwice), "Twice the argument"},
    {kQelRegParameter, 0, 0, kQelTypeLong, "x", nullptr, nullptr, nullptr},
    {kQelRegGlobal, 0, 0, kQelTypeLong, REGLIB_PREFIX "Counter", nullptr, &gRegCounter, "gRegCounter"},
    {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},
};
#pragma GCC diagnostic pop

// The first column is the kind of row: 1 opens an enumeration, 2 adds an enumerator to it and 0
// ends the table.
const cQelEnumTypeReg kEnums[] = {
    {1, 4, REGLIB_PREFIX "Shade", "Shades of widgets", 0},
    {2, 0, REGLIB_PREFIX "Light", nullptr, 1},
    {2, 0, REGLIB_PREFIX "Dark", nullptr, 2},
    {0, 0, nullptr, nullptr, 0},
};

void a1() { log("A1"); }
void a2() { log("A2"); }
void a3() { log("A3"); }
void b1() {
  log("B1");
  // Checked before the id is reserved, so a refusal here leaves no type id from this module.
  Qel_CheckVersion(DROVAN_SIGNATURE);
  gWidgetID = Qel_FindOrAddObjectType("c" REGLIB_PREFIX "Widget", 1);
}
void b2() {
  log("B2");
  // The prefix "c" is passed apart from the name; together they must spell the name reserved in b1
  // and opened in kTable.
  Qel_MakeID(REGLIB_PREFIX "Widget", gWidgetID, 30, sizeof(Widget), "A widget for tests", 4, "c");
}
void b3() {
  log("B3");
  Qel_TypeReg(kTable);
  Qel_EnumTypeReg(kEnums);
}
// Initialisers in one source file run in order of definition, so the a callbacks are registered
// before the b ones.
const int gA = Qel_RegisterPhases(a1, a2, a3);
const int gB = Qel_RegisterPhases(b1, b2, b3);

#elif defined(REGLIB_BADSIG)

void p1() {
  log("S1");
  // XOR with a nonzero constant flips some bits, so the value differs from DROVAN_SIGNATURE
  // whatever that is.
  Qel_CheckVersion(static_cast<int32_t>(DROVAN_SIGNATURE ^ 0x5A5A));
}
void p2() {
  log("S2");
  Qel_MakeID("SigWidget", Qel_FindOrAddObjectType("cSigWidget", 1), 30, sizeof(cQelObject), "", 4, "c");
}
void p3() { log("S3"); }
const int gP = Qel_RegisterPhases(p1, p2, p3);

#elif defined(REGLIB_FAIL1)

int16_t gFailID = 0;
void p1() {
  log("F1");
  gFailID = Qel_FindOrAddObjectType("cFailWidget", 1);
  // Raised after the id is reserved, so the failure leaves a type id whose class has not been
  // made.
  Qel_RuntimeError("widget refused");
}
void p2() { log("F2"); }
void p3() { log("F3"); }
const int gP = Qel_RegisterPhases(p1, p2, p3);

#elif defined(REGLIB_FAIL3)

int32_t Late(cQelObject *) { return 3; }
int16_t gLateID = 0;
// Opens cObject, a class this library does not make, so the method is attached to a class that
// exists without the library.
const cQelTypeReg kTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "cObject", nullptr, nullptr, nullptr},
    {kQelRegMethod, 0, 0, kQelTypeLong, "lateMethod", nullptr, reinterpret_cast<const void *>(&Late),
     nullptr},
    {kQelRegEndClass, 0, 0, 0, "late.h", nullptr, nullptr, nullptr},
    {kQelRegFunction, 0, 0, kQelTypeLong, "LateFunction", nullptr, reinterpret_cast<const void *>(&Late),
     nullptr},
    {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},
};
const cQelEnumTypeReg kEnums[] = {
    {1, 0, "LateShade", nullptr, 0},
    {2, 0, "LateGrey", nullptr, 5},
    {0, 0, nullptr, nullptr, 0},
};
void p1() {
  log("L1");
  Qel_CheckVersion(DROVAN_SIGNATURE);
  gLateID = Qel_FindOrAddObjectType("cLateWidget", 1);
}
void p2() {
  log("L2");
  Qel_MakeID("LateWidget", gLateID, 30, sizeof(cQelObject), "", 4, "c");
}
void p3() {
  log("L3");
  Qel_TypeReg(kTable);
  Qel_EnumTypeReg(kEnums);
  // Raised last, when the method, the function and the enumeration are already registered.
  Qel_RuntimeError("late refusal");
}
const int gP = Qel_RegisterPhases(p1, p2, p3);

#elif defined(REGLIB_EXPORTS)

void e1() { log("E1"); }
void e2() { log("E2"); }
void e3() { log("E3"); }

#endif

} // namespace

#if defined(REGLIB_EXPORTS)
// C linkage keeps the name unmangled, so it can be found by its plain spelling. The e callbacks
// are registered only when this entry is called.
extern "C" void Qel_RegisterPhases_1() { Qel_RegisterPhases(e1, e2, e3); }
// There is no entry 2, so X3 in the log shows that the gap did not stop the search for numbered
// entries.
extern "C" void Qel_RegisterPhases_3() { log("X3"); }
extern "C" void Qel_UserRegistration() { log("U"); }
#endif
