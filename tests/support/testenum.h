// Enumerations made by tests that need one the core does not have.
#ifndef DROVAN_TESTS_SUPPORT_TESTENUM_H
#define DROVAN_TESTS_SUPPORT_TESTENUM_H

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "corelang/expglob.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"

using TestEnumValues = std::initializer_list<std::pair<const char *, std::int32_t>>;

// A new enumeration with its values, under a fresh identifier in the class
// table; the caller decides whether it joins the list of enumerations.
inline cQelEnumSym *NewTestEnum(const char *name, TestEnumValues values) {
  std::int16_t id = Qel_SymAllocateEnumID();
  cQelEnumSym *e = Qel_NewEnumSym(name, id);
  gQel_ObjectSymbols[id] = e;
  for (auto &[n, v] : values) {
    cQelEnumeratorSym *en = Qel_NewEnumeratorSym(n, v);
    en->ensym_owner = e;
    Qel_SymAppend(reinterpret_cast<cQelSym **>(&e->esym_values), en);
  }
  return e;
}

// The same, entered in the list of enumerations that lookups search.
inline cQelEnumSym *MakeTestEnum(const char *name, TestEnumValues values) {
  cQelEnumSym *e = NewTestEnum(name, values);
  Qel_SymAppend(Qel_EnumSymsHead(), e);
  return e;
}

#endif
