// Members of native classes, made when first asked for. A registration
// table's methods, constructors and fields are kept as compact entries
// outside the collected memory and made, in table order, the first time
// anything reads the class's member lists: most classes are never named by
// a given program, and their symbols were most of an empty run's memory.
//
// Whatever is numbered in registration order is numbered when the table is
// registered (method numbers, the interface signature), so the numbers do
// not depend on which class is first read. Read a class's members only
// through Qel_ClassMethods, Qel_ClassFields and Qel_ClassConstructor (or
// make them first with Qel_MakeMembers).
#ifndef DROVAN_CORELANG_MEMBERS_H
#define DROVAN_CORELANG_MEMBERS_H

#include <cstddef>
#include <cstdint>

#include "corelang/sym.h"

// One waiting entry: a member, a parameter or an annotation of one, with its
// type resolved and its documentation group settled at registration.
struct QelPendingMember {
  const char *name;
  const void *entry;
  const char *text;
  uint16_t type;
  int16_t low;
  int16_t group;
  int16_t kind;
};

// Keeps entries for cls, charged to the code space.
void Qel_DeferMembers(cQelStructSym *cls, const QelPendingMember *entries, std::size_t count,
                      int16_t codeSpace);

// Non-zero for the identifiers of classes with members waiting.
extern unsigned char gQel_MembersPending[];
extern int32_t gQel_ClassesPending;

void Qel_MakeOwnMembers(cQelStructSym *cls);

// Makes the waiting members of cls and of its superclasses.
inline void Qel_MakeMembers(cQelStructSym *cls) {
  if (!gQel_ClassesPending)
    return;
  for (; cls; cls = cls->ssym_super)
    if (gQel_MembersPending[cls->dsym_type & 0x3FFF])
      Qel_MakeOwnMembers(cls);
}
// Makes every class's: for what walks all symbols (saving, persistent
// identifiers, a program reading the lists as fields).
void Qel_MakeAllMembers();

inline cQelProcSym *Qel_ClassMethods(cQelStructSym *cls) {
  Qel_MakeMembers(cls);
  return cls->ssym_methods;
}
inline cQelFieldSym *Qel_ClassFields(cQelStructSym *cls) {
  Qel_MakeMembers(cls);
  return cls->ssym_fields;
}
inline cQelProcSym *Qel_ClassConstructor(cQelStructSym *cls) {
  Qel_MakeMembers(cls);
  return cls->ssym_constructor;
}

// Whether a table entry of that kind is a constructor (with or without a
// variable argument list).
bool Qel_IsConstructorEntry(int16_t kind);
// Whether a constructor of cls waits among its members.
bool Qel_ConstructorWaits(cQelStructSym *cls);

// Forgets what waits for cls (a class deleted or sent back to a forward
// declaration), or what a code space being unloaded left for any class.
void Qel_DropPendingMembers(cQelStructSym *cls);
void Qel_DropPendingMembersOf(int16_t codeSpace);

// Makes the entries as Qel_TypeReg would have (corelang/langcpp.cpp).
void Qel_TypeRegMembers(cQelStructSym *cls, const QelPendingMember *entries, std::size_t count);

#endif
