// The parameter symbols of native procedures, made when first asked for.
// A registered procedure keeps the names of its return value, receiver and
// parameters in a compact list outside the collected memory; the local
// symbols are made from it the first time anything reads its
// argument-and-local list. Most never are, and those symbols were most of
// the collected memory an empty run holds.
#ifndef DROVAN_CORELANG_PARMSYMS_H
#define DROVAN_CORELANG_PARMSYMS_H

#include <cstdint>

class cQelCppProcSym;
class cQelProcSym;

// Records the parameter of that frame offset for its symbol to be made
// later; false when proc's list is already made (the caller makes it now).
bool Qel_DeferParameterSym(cQelCppProcSym *proc, const char *name, int16_t offset);
// Makes proc's deferred parameter symbols, in order; nothing for a
// procedure of the language or one with none waiting.
void Qel_MakeParameterSyms(cQelProcSym *proc);
// Makes every registered procedure's: a program that reads the list as a
// field may reach any of them.
void Qel_MakeAllParameterSyms();

#endif
