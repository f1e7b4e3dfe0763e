// Names of symbols: each distinct name has one collected copy, shared by the
// symbols and method numbers that bear it (a name in the core's read-only
// image is not copied: it is its own shared copy). Nothing changes a name in place,
// so the sharing shows only in a count of references (Qel_MemProtected).
// The table keeps no name alive: a collection drops the names nothing holds.
#ifndef DROVAN_CORELANG_SYMNAME_H
#define DROVAN_CORELANG_SYMNAME_H

#include <cstdint>

// The shared copy of a name; the empty name is gQel_NullString, as any empty
// copy is.
char *Qel_SharedName(const char *name);
// The same for a name whose Qel_NameHash (corelang/namehash.h) is known.
char *Qel_SharedNameHashed(const char *name, uint32_t hash);
// Distinct names in the table.
int32_t Qel_SharedNameCount();

#endif
