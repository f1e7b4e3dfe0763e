// Deleting compiled context: all of the user's, or what chosen code spaces
// defined (before a workspace is read again, or replaces everything).
#include <cstring>

#include "corelang/anydeps.h"
#include "corelang/builtins.h"
#include "corelang/compiler.h"
#include "corelang/cppdef.h"
#include "corelang/decl.h"
#include "corelang/error.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/mem/memcs.h"
#include "corelang/members.h"
#include "corelang/messgs.h"
#include "corelang/objsyms.h"
#include "corelang/olesrv.h"
#include "corelang/prefs.h"
#include "corelang/runtime.h"
#include "corelang/srcfile.h"
#include "corelang/symbol.h"
#include "corelang/symsupp.h"
#include "corelang/workspace.h"
#include "corelang/wsnotify.h"

namespace {

// The range is half open: an address at base + kQelLangGlobalsBytes is outside. With no area
// allocated the answer is false for every global.
bool inGlobalsArea(const cQelGlobalSym *g) {
  const char *p = static_cast<const char *>(g->gsym_address);
  return gQel_LangGlobals && p >= gQel_LangGlobals && p < gQel_LangGlobals + kQelLangGlobalsBytes;
}

// These three procedure symbols are held by globals of the running system, so both kinds of
// deletion must spare them.
bool pseudo(const cQelSym *p) {
  return p == gQel_TopLevelProc || p == gQel_DebugLevelProc || p == gQel_CompileStringProc;
}

// Removes the symbols of a list for which drop is true; typed ones leave
// the type table too.
template <typename F>
void dropWhere(cQelSym **head, bool typed, F drop) {
  // The link and the type number are read before Qel_SymDelete, which takes the symbol off the
  // list.
  for (cQelSym *s = *head; s;) {
    cQelSym *next = s->sym_next;
    if (drop(s)) {
      uint16_t id = typed ? static_cast<cQelDataSym *>(s)->dsym_type : 0;
      Qel_SymDelete(head, s);
      // The slot is cleared only while it still holds this symbol; one that another symbol has
      // taken over stays.
      if (typed && id < kQelTypeTableSize && gQel_ObjectSymbols[id] == s)
        gQel_ObjectSymbols[id] = nullptr;
    }
    s = next;
  }
}

// Enumerations go with their enumerators, which are hashed by name.
template <typename F>
void dropEnums(F drop) {
  // The enumerators go in a first pass, while their enumeration can still be reached from the
  // list; dropWhere then removes the enumerations themselves with the same test.
  for (cQelSym *s = *Qel_EnumSymsHead(); s; s = s->sym_next) {
    if (!drop(s))
      continue;
    auto *e = static_cast<cQelEnumSym *>(s);
    // Qel_SymDelete updates the head it is given, so deleting the first value until the head is
    // null empties the chain.
    cQelSym **values = reinterpret_cast<cQelSym **>(&e->esym_values);
    while (*values)
      Qel_SymDelete(values, *values);
  }
  dropWhere(Qel_EnumSymsHead(), true, drop);
}

// Cuts the links between a file, its source entries and their procedures in both directions, so
// that an entry or procedure still held elsewhere does not lead back to the deleted file.
void unlinkSourceFile(cQelSrcFile *file) {
  for (cQelSrcProc *sp = file->sf_procs; sp;) {
    auto *next = static_cast<cQelSrcProc *>(sp->sym_next);
    // The procedure may point to a different source entry by now, and that link must stay.
    if (sp->sp_proc && sp->sp_proc->upsym_srcproc == sp)
      sp->sp_proc->upsym_srcproc = nullptr;
    sp->sp_file = nullptr;
    sp->sp_proc = nullptr;
    sp->sp_class = nullptr;
    sp->sym_next = nullptr;
    sp = next;
  }
  file->sf_procs = nullptr;
  file->closef();
}

// Runs after the macros have been removed, since it defines the predefined and standard ones
// again. It also restarts the collector's statistics and marks the browser's data as changed.
void afterDeletion() {
  Qel_CppPreDefines();
  Qel_CppStandardDefines();
  gQel_GcTimesInvoked = 0;
  gQel_GcTotalTicks = 0;
  gQel_HasStats = 0;
  gQel_BrowserDataChanged = 1;
}

} // namespace

// Symbols, files, macros and registrations are all unlinked before the collection, so that it can
// reclaim what only they held.
void Qel_DeleteQelContext() {
  ++gQel_SymtabVersion;
  // Globals whose address lies outside the language's area are kept.
  dropWhere(Qel_GlobalSymsHead(), false,
            [](cQelSym *g) { return inGlobalsArea(static_cast<cQelGlobalSym *>(g)); });
  // Allocation can start again at the base only because every global in the area was dropped just
  // above.
  gQel_GlobalAddress = gQel_LangGlobals;
  gQel_FreeGlobalSyms = nullptr; // the whole area is free again
  Qel_NotifyWorkspaceList(1);
  dropWhere(Qel_UserProcSymsHead(), false, [](cQelSym *p) { return !pseudo(p); });
  dropWhere(Qel_StructSymsHead(), true,
            [](cQelSym *s) { return Qel_IsSourceClass(static_cast<cQelStructSym *>(s)->dsym_type); });
  // Built-in enumerations and gQel_TypeEnum survive.
  dropEnums([](cQelSym *e) { return !static_cast<cQelEnumSym *>(e)->esym_builtin && e != gQel_TypeEnum; });
  // unlinkSourceFile clears the links of the file's entries but not the file's own sym_next, so
  // the walk can go on from it.
  for (cQelSym *f = gQel_SrcFiles; f; f = f->sym_next)
    unlinkSourceFile(static_cast<cQelSrcFile *>(f));
  gQel_SrcFiles = nullptr;
  Qel_CppFreeMacros();
  Qel_DropMessgTable();
  for (int16_t i = 1; i <= kQelCodeSpaceCount; ++i) {
    CodeSpace *cs = Qel_CodeSpaceEntry(i);
    if (cs && cs->name && (cs->kind == kQelCodeSpaceWorkspace || cs->kind == kQelCodeSpaceCore)) {
      // The name is copied so that the call does not read it from the entry it is removing.
      std::string name = cs->name;
      Qel_DeleteCodeSpaceRegistration(name.c_str());
    }
  }
  Qel_OutermostCollect();
  gQel_ProcNowDefining = nullptr;
  gQel_StructNowDefining = nullptr;
  afterDeletion();
}

// selection is indexed by code space number, from 0 to kQelCodeSpaceCount. Without full, source
// files, macros and message sets stay and procedures are taken from the Cpp list; without collect,
// the dropped symbols wait for a later collection.
void Qel_DeleteCodeSpaceContext(const int16_t *selection, int16_t full, int16_t collect) {
  ++gQel_SymtabVersion;
  // The bounds come first because the number indexes selection; a symbol with a number outside
  // them is never selected.
  auto selected = [selection](cQelSym *s) {
    return s->sym_codespace >= 0 && s->sym_codespace <= kQelCodeSpaceCount &&
           selection[s->sym_codespace] != 0;
  };
  dropWhere(Qel_GlobalSymsHead(), false, [&](cQelSym *g) {
    if (!selected(g))
      return false;
    // A full deletion expects each selected global to lie in the language's area.
    QEL_ASSERT(!full || inGlobalsArea(static_cast<cQelGlobalSym *>(g)), "wscontext", 1);
    return true;
  });
  dropWhere(full ? Qel_UserProcSymsHead() : Qel_CppProcSymsHead(), false,
            [&](cQelSym *p) { return selected(p) && !pseudo(p); });
  // A class of another code space built on one of the top level's goes
  // back to a forward declaration.
  if (selection[kQelCoreCodeSpace]) {
    // Must come before the classes are dropped, since it reads the code space of each superclass.
    // Selected classes are skipped because they are about to go themselves.
    for (cQelSym *s = *Qel_StructSymsHead(); s; s = s->sym_next) {
      auto *c = static_cast<cQelStructSym *>(s);
      if (selected(c) || !c->ssym_super || c->ssym_super->sym_codespace != kQelCoreCodeSpace)
        continue;
      Qel_DropPendingMembers(c);
      c->ssym_super = nullptr;
      c->sym_userdata = nullptr;
      c->ssym_fields = nullptr;
      c->ssym_methods = nullptr;
      c->ssym_constructor = nullptr;
      c->ssym_viewer = nullptr;
      c->dsym_forward = 1;
    }
  }
  dropWhere(Qel_StructSymsHead(), true, selected);
  dropEnums(selected);
  if (full) {
    // link points at the pointer that leads to the current file, so the head needs no special
    // case. After a removal it stays put, and the file that moved up is tested next.
    for (cQelSym **link = &gQel_SrcFiles; *link;) {
      cQelSym *f = *link;
      if (selected(f)) {
        unlinkSourceFile(static_cast<cQelSrcFile *>(f));
        *link = f->sym_next;
        f->sym_next = nullptr;
      } else {
        link = &f->sym_next;
      }
    }
    Qel_CppDeleteCodeSpaceMacros(selection);
    if (gQel_MessgTable)
      gQel_MessgTable->DeleteCodeSpaceSets(selection);
  }
  for (int16_t i = 1; i <= kQelCodeSpaceCount; ++i) {
    CodeSpace *cs = Qel_CodeSpaceEntry(i);
    if (selection[i] && cs && cs->name) {
      std::string name = cs->name;
      Qel_DeleteCodeSpaceRegistration(name.c_str());
    }
  }
  if (collect)
    Qel_OutermostCollect();
  afterDeletion();
  if (selection[kQelCoreCodeSpace])
    Qel_NotifyWorkspaceList(4);
}

// silent suppresses only the message; the context is deleted either way.
void Qel_UserInitWorkspace(int32_t silent) {
  Qel_DeleteQelContext();
  if (!silent)
    qelrt::consolePrintf("\n<<<Workspace Initialized>>>\n");
}
