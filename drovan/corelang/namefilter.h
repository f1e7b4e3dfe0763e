// The names ever given to the globals and the procedures, native and of the
// language, kept hashed so that a name that none of them has is known
// without walking their lists. A library's registration asks this for each
// name it registers; only a name that may be in use is looked up.
#ifndef DROVAN_CORELANG_NAMEFILTER_H
#define DROVAN_CORELANG_NAMEFILTER_H

// Remembers a name (of a global or a procedure appended to its list).
void Qel_NameFilterAdd(const char *name);
// False when no global or procedure was ever given the name; true when one
// may have it (a symbol since deleted, or another name of the same hash,
// still answers true: the lists decide).
bool Qel_NameFilterMayHave(const char *name);
// Forgets every name (the symbol tables are reset).
void Qel_NameFilterClear();

#endif
