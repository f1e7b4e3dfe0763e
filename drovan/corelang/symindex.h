// Indexes by name beside long symbol lists. A list stays what it is (its
// order is what listings, workspaces and messages follow); a list that a
// lookup had to walk far gets an index of its symbols by name, so that
// defining the 20,000th procedure does not compare its name with the
// 19,999 before it. An index answers exactly as a walk from the head
// would: the first symbol of that name in list order.
//
// The lists change through Qel_SymAppend and Qel_SymDelete, which keep the
// index of their list in step. A list cut or started by hand is seen by its
// ends: an index holds only while the list still starts with its first
// symbol and its last symbol is still last; otherwise it is built again.
// A collection that frees the first or the last symbol of an indexed list
// drops its index (the collector does not move blocks).
#ifndef DROVAN_CORELANG_SYMINDEX_H
#define DROVAN_CORELANG_SYMINDEX_H

#include "corelang/sym.h"

// The first symbol of the list with the name, or null; null names never
// match. Indexes the list when the walk was long.
cQelSym *Qel_SymIndexFind(cQelSym **list, const char *name);

// The same, among the symbols of that name for which match is true.
cQelSym *Qel_SymIndexFindIf(cQelSym **list, const char *name, bool (*match)(const cQelSym *, const void *),
                            const void *data);

// Where a symbol appended to the list goes (the last symbol's link, or the
// head of an empty list), when the list has an index that holds; else null.
cQelSym **Qel_SymIndexTail(cQelSym **list);
// The symbol was just appended to the list, at the link Qel_SymIndexTail
// gave.
void Qel_SymIndexAppended(cQelSym **list, cQelSym *sym);
// The symbol is about to be unlinked from the list; prev is the symbol
// before it (null for the first).
void Qel_SymIndexRemoving(cQelSym **list, cQelSym *prev, cQelSym *sym);

// Forgets every index (the lists were emptied or replaced).
void Qel_SymIndexClear();

// Whether the list has an index that holds and agrees with a walk of the
// list (for tests).
bool Qel_SymIndexChecks(cQelSym **list);
bool Qel_SymIndexHas(cQelSym **list);

#endif
