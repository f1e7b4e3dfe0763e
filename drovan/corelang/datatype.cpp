// Data-type services: storage sizes, kind-of, and the dynamic type of a value.
#include "corelang/datatype.h"

#include "corelang/array.h"
#include "corelang/compdeps.h"
#include "corelang/langprin.h"
#include "corelang/lex.h"
#include "corelang/symbol.h"

#include <cstdio>
#include <cstring>

// Answers questions about 16-bit type codes, whose low 14 bits are a type id and whose top two
// bits hold an array's dimensionality, and prints values with their types. Qel_Inspect gets the
// type to show beside the declared one from Qel_DynamicType. It and Qel_PrintPoppedStackElement
// append the value through appendValue inside Qel_Protect, and both leave the interrupt counter at
// 0.
int16_t gQel_ConsoleInterruptCount = 0;

int16_t Qel_SizeOfDatatype(uint16_t typeCode) {
  int id = typeCode & 0x3FFF;
  QEL_ASSERT(id != 0 && id < kQelTypeTableSize, "datatype", 17);
  // The array bits win over the element type: char alone takes 1 byte, but char with 0x4000 set
  // takes 4.
  if (typeCode & 0xC000)
    return 4;
  if (Qel_IsEnumeration(id))
    return 4;
  switch (id) {
  case kQelTypeChar: return 1;
  case kQelTypeShort: return 2;
  case kQelTypeDouble:
  case kQelTypeAny: return 8;
  default: return 4;
  }
}

int16_t Qel_IDIsKindOfID(uint16_t a, uint16_t b) {
  int ida = a & 0x3FFF;
  QEL_ASSERT(ida >= 1 && ida <= kQelTypeTableSize, "datatype", 58);
  if (a == b)
    return 1;
  int idb = b & 0x3FFF;
  // Arrays are related only at equal dimensionality and only when both element types are classes;
  // the superclass walk below then decides on the elements. Arrays of other types match only an
  // identical code, caught above.
  if ((a | b) & 0xC000) {
    if ((a & 0xC000) != (b & 0xC000))
      return 0;
    if (ida < kQelTypeObject || idb < kQelTypeObject || !Qel_IsClassSym(ida) || !Qel_IsClassSym(idb))
      return 0;
  }
  if (ida == kQelTypeAny)
    return 0;
  if (!Qel_IsClassSym(ida))
    return 0;
  for (auto *cls = static_cast<cQelStructSym *>(gQel_ObjectSymbols[ida]); cls; cls = cls->ssym_super)
    if (cls->dsym_type == idb)
      return 1;
  return 0;
}

uint16_t Qel_DynamicType(Any value, uint16_t declared) {
  uint16_t own = static_cast<uint16_t>(value.typeCode());
  int id = own & 0x3FFF;
  // These values carry their full type in their own code, so the payload must not be read as an
  // object pointer.
  if (id <= 29 || Qel_IsEnumeration(id))
    return own;
  // A null object has no class to look up, so the declared type stands in.
  auto *object = static_cast<cQelObject *>(value.payloadPointer());
  if (!object)
    return declared;
  int objectID = Qel_GetObjectID(object);
  QEL_ASSERT(objectID >= 10 && (objectID < gQel_NextObjID ||
                                (objectID > gQel_NextStructID && objectID < kQelTypeTableSize)),
             "datatype", 128);
  if (objectID != kQelTypeArray)
    return static_cast<uint16_t>(objectID);
  // Rebuilds a full code from the array itself: element id 40 with 2 dimensions gives 40 | 0x8000,
  // that is 0x8028.
  auto *array = static_cast<cQelArray *>(object);
  return static_cast<uint16_t>((array->GetArrayType() & 0x3FFF) | (array->GetArrayDimensionality() << 14));
}

namespace {

void appendValue(Any value) {
  bool quoted = value.isTagged() && value.typeCode() == kQelTypeString;
  if (quoted)
    Qel_AppendString("\"");
  Qel_AppendAny(value);
  if (quoted)
    Qel_AppendString("\"");
}

} // namespace

void Qel_Inspect(Any value, uint16_t declared, cQelSym *sym) {
  gQel_ConsoleInterruptCount = 100;
  cQelException *interrupted = Qel_Protect([&] {
    if (sym) {
      short kind = sym->typeID();
      if (kind == kQelGlobalSymID)
        Qel_AppendString("(global) ");
      else if (kind == kQelUserProcSymID || kind == kQelCppProcSymID)
        Qel_AppendString("(procedure) ");
      else
        QEL_ASSERT(kind == kQelLocalSymID, "datatype", 168);
      Qel_AppendString(sym->SymName());
    } else {
      Qel_AppendString("[expression]");
    }
    Qel_AppendString(" ");
    char *declaredName = Qel_SymNameString(declared);
    Qel_AppendString(declaredName ? declaredName : "");
    Qel_AppendString(":");
    char *dynamicName = Qel_SymNameString(Qel_DynamicType(value, declared));
    Qel_AppendString(dynamicName ? dynamicName : "");
    Qel_AppendString(" ");
    appendValue(value);
    Qel_AppendString("\n");
  });
  if (interrupted)
    Qel_AppendString("\n<Interrupt>\n");
  gQel_ConsoleInterruptCount = 0;
}

void Qel_PrintPoppedStackElement(const void *slot, uint16_t type) {
  if (gQel_LexIncludeDepth != 0)
    return;
  gQel_ConsoleInterruptCount = 0;
  cQelException *interrupted = Qel_Protect([&] {
    Any value = Any::fromDouble(Qel_RuntimeAny(slot, static_cast<short>(type)));
    gQel_ExpandAppends = 0;
    appendValue(value);
    gQel_ExpandAppends = 1;
    Qel_AppendString("\n");
  });
  // An interrupt can skip the line that turns gQel_ExpandAppends back on, so it is restored here
  // before more text is appended.
  if (interrupted) {
    gQel_ExpandAppends = 1;
    Qel_AppendString("\n<Interrupt>\n");
  }
  gQel_ConsoleInterruptCount = 0;
}
