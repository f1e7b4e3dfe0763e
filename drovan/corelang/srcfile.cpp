// Source files, line tables and breakpoints.
#include "corelang/srcfile.h"

#include "corelang/cellcode.h"
#include "corelang/compiler.h"
#include "corelang/decl.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/langexec.h"
#include "corelang/langmain.h"
#include "corelang/lex.h"
#include "corelang/lexsaved.h"
#include "corelang/mem/memcs.h"
#include "corelang/members.h"
#include "corelang/opcodes.h"
#include "corelang/procsym.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"
#include "lowmem/lowregion.h"

#include <cstring>

// Keeps the debugger's picture of compiled source in three linked forms: file records,
// per-procedure line tables, and a list of breakpoints remembered by name. Qel_SrcRecordProc fills
// the first two after a compile. A breakpoint change then runs through setbreakatoffset, which
// updates the table entry, patches the statement mark in the word code and passes the change to
// cQelBreakPt::modbreak. Because recompiling replaces a procedure's record, restoreBPs uses the
// remembered names and indexes to set the breakpoints on the new one. Conditions are compiled with
// the global compiler state saved and put back around them.
cQelSym *gQel_SrcFiles = nullptr;
cQelBreakPt *gQel_BPList = nullptr;
QelConditionEditor gQel_ConditionEditor = nullptr;

namespace {

// The lists live in static memory, where only registered roots keep what
// they point at alive. They belong to the core whoever fills them first.
void registerRoots() {
  static bool done = false;
  // While the memory core is not initialized, done stays false, so a later call tries again; once
  // done, further calls do nothing.
  if (done || !Qel_MemCsIsInitialized())
    return;
  done = true;
  Qel_MemRegisterCoreRoot(&gQel_SrcFiles, sizeof gQel_SrcFiles);
  Qel_MemRegisterCoreRoot(&gQel_BPList, sizeof gQel_BPList);
}

// Null and empty text both give the one shared empty string without allocating, so fields filled
// through here are never null because their source was.
char *copyText(const char *text) { return text && *text ? Qel_CopyString(text) : gQel_NullString; }

const char *orEmpty(const char *text) { return text ? text : ""; }

// Null and empty count as the same text, so a plain procedure matches whether its class name is
// missing or "".
bool sameText(const char *a, const char *b) { return std::strcmp(orEmpty(a), orEmpty(b)) == 0; }

// The word-code procedure of a name: a method of the named class when the
// class name is not empty, else a plain procedure.
cQelUserProcSym *lookupProc(const char *procName, const char *className) {
  if (!procName)
    return nullptr;
  cQelSym *found = nullptr;
  if (className && *className) {
    cQelSym *cls = Qel_StructSymLookup(className);
    // An unknown class ends the search here: a method name never falls back to a plain procedure
    // of the same name.
    if (!cls || cls->typeID() != kQelStructSymID)
      return nullptr;
    for (cQelSym *m = Qel_ClassMethods(static_cast<cQelStructSym *>(cls)); m && !found; m = m->sym_next)
      if (m->sym_name && std::strcmp(m->sym_name, procName) == 0)
        found = m;
  } else {
    found = Qel_UserProcSymLookup(procName);
  }
  // The type is checked before the cast because a symbol found by name may be of another kind.
  if (!found || found->typeID() != kQelUserProcSymID)
    return nullptr;
  return static_cast<cQelUserProcSym *>(found);
}

const char *className(cQelSrcProc *record) {
  return record->sp_class && record->sp_class->sym_name ? record->sp_class->sym_name : "";
}

const char *procName(cQelSrcProc *record) {
  // The procedure's present name wins; the name stored in the record serves only when the
  // procedure or its name is missing.
  if (record->sp_proc && record->sp_proc->sym_name)
    return record->sp_proc->sym_name;
  return orEmpty(record->sym_name);
}

// The text after the last "/" or backslash.
const char *baseName(const char *path) {
  // "src/main.x" gives "main.x", a path without separators comes back whole, and one that ends in
  // a separator gives "". The path must not be null.
  const char *base = path;
  for (const char *p = path; *p; ++p)
    if (*p == '/' || *p == '\\')
      base = p + 1;
  return base;
}

// The condition text that goes with a condition procedure.
const char *conditionText(cQelUserProcSym *condproc, const char *text) {
  // The text compiled into the procedure takes precedence over the caller's, since
  // compile_condition stores the source of a condition in sym_doccomment.
  if (condproc && condproc->sym_doccomment)
    return condproc->sym_doccomment;
  return orEmpty(text);
}

// Both opcodes are accepted because a mark that already holds a breakpoint may be patched again.
bool isMark(int16_t word) { return word == X_Statement_X || word == X_Breakpoint_X; }

} // namespace

// ---- cQelSrcFile ------------------------------------------------------------------------

cQelSrcFile::cQelSrcFile(const char *name, int16_t volume) : cQelSym(name, 0), sf_volume(volume) {
  updateModDate();
}

void cQelSrcFile::CopyParts() {
  cQelSym::CopyParts();
  // If both objects kept the stream, closing one would leave the other with a dangling FILE
  // pointer.
  sf_stream = nullptr; // the stream stays with the original
  // At this point sf_procs still leads to the original's records. Each one is copied, pointed back
  // at this file and appended through tail, which keeps the order; an empty list gives null.
  cQelSym *copies = nullptr;
  cQelSym **tail = &copies;
  for (cQelSym *p = sf_procs; p; p = p->sym_next) {
    auto *copy = static_cast<cQelSrcProc *>(Qel_CopyObject(p));
    copy->sp_file = this;
    copy->sym_next = nullptr;
    *tail = copy;
    tail = &copy->sym_next;
  }
  sf_procs = static_cast<cQelSrcProc *>(copies);
}

FILE *cQelSrcFile::openf() {
  if (sf_stream)
    return sf_stream;
  int16_t unused = 0;
  int32_t time = 0;
  // The modification time is read before the file is opened, and sf_modtime keeps the new value
  // even if fopen then fails.
  if (!sym_name || Qel_EnvFileInfo(sym_name, 0, &unused, &time, 0) != 0)
    return nullptr;
  sf_modtime = time;
  sf_stream = std::fopen(sym_name, "r");
  return sf_stream;
}

void cQelSrcFile::closef() {
  if (!sf_stream)
    return;
  std::fclose(sf_stream);
  sf_stream = nullptr;
}

cQelSrcProc *cQelSrcFile::findproc_byname(const char *name, cQelStructSym *cls) {
  if (name && *name) {
    // Through the list's index: a file of many procedures records each.
    auto ofClass = [](const cQelSym *s, const void *c) {
      // The class must be the identical symbol, so a method and a plain procedure with the same
      // name stay distinct.
      return static_cast<const cQelSrcProc *>(s)->sp_class == c;
    };
    return static_cast<cQelSrcProc *>(Qel_SymLookupIf(procsHead(), name, ofClass, cls));
  }
  // Without a name there is nothing to look up in the index, so the list is walked for a record
  // that has no name either.
  for (cQelSym *p = sf_procs; p; p = p->sym_next) {
    auto *record = static_cast<cQelSrcProc *>(p);
    if (record->sp_class == cls && sameText(record->sym_name, name))
      return record;
  }
  return nullptr;
}

cQelSrcProc *cQelSrcFile::findproc_byline(int16_t line, int16_t nearest) {
  cQelSrcProc *after = nullptr;
  for (cQelSym *p = sf_procs; p; p = p->sym_next) {
    auto *record = static_cast<cQelSrcProc *>(p);
    int32_t first = record->sp_firstline;
    if (line >= first && line < first + record->sp_nlines)
      return record;
    if (first > line && (!after || first < after->sp_firstline))
      after = record;
  }
  return nearest ? after : nullptr;
}

int16_t cQelSrcFile::isvalid() {
  // An unknown file time proves nothing stale, so the file counts as valid.
  if (sf_modtime == 0)
    return 1;
  for (cQelSym *p = sf_procs; p; p = p->sym_next)
    if (!static_cast<cQelSrcProc *>(p)->isvalid(sf_modtime))
      return 0;
  return 1;
}

void cQelSrcFile::updateModDate() {
  int16_t unused = 0;
  int32_t time = 0;
  // When the file cannot be examined, the earlier time is kept rather than reset to 0.
  if (sym_name && Qel_EnvFileInfo(sym_name, 0, &unused, &time, 0) == 0)
    sf_modtime = time;
}

void cQelSrcFile::remove_bkpts() {
  for (cQelSym *p = sf_procs; p; p = p->sym_next)
    static_cast<cQelSrcProc *>(p)->remove_bkpts();
}

// ---- cQelSrcProc: queries ------------------------------------------------------------------

cQelSrcProc::cQelSrcProc(const char *name, int16_t entries) : cQelSym(name, 0), sp_nentries(entries) {
  // The table lies directly behind the object, so the object must be allocated with extra room, as
  // Qel_NewSrcProc does. A plain new would make this loop write past the end; the loop includes
  // index entries, the closing entry.
  SrcpMap *table = map();
  for (int16_t i = 0; i <= entries; ++i)
    table[i] = SrcpMap{0, 0, nullptr, gQel_NullString};
}

int16_t cQelSrcProc::indexOfLine(int16_t line) {
  SrcpMap *table = map();
  // Only an exact line matches, and when several entries share a line the first one wins.
  for (int16_t i = 0; i < sp_nentries; ++i)
    if (table[i].line == line)
      return i;
  return -1;
}

uint8_t *cQelSrcProc::code() {
  // Null here means there is no word code to patch; the callers that change breakpoints then
  // update just the table.
  if (!sp_proc || !sp_proc->upsym_code)
    return nullptr;
  return static_cast<uint8_t *>(sp_proc->upsym_code);
}

int16_t cQelSrcProc::nxtline(int16_t line, int16_t *kind) {
  if (sp_nentries <= 0 || line >= sp_firstline + sp_nlines)
    return -1;
  SrcpMap *table = map();
  for (int16_t i = 0; i < sp_nentries; ++i) {
    const SrcpMap &e = table[i];
    // The first entry that is not before the line is taken as the nearest, which relies on the
    // table being in ascending line order.
    if (e.line < line)
      continue;
    if (kind) {
      bool condition = e.condproc != nullptr;
      // For a mark at offset 40, the words 40 and 41 (plain and stop mark) give 0, -40 gives 1 or
      // 2, and -41 gives 3 or 4, the higher number of each pair meaning that a condition procedure
      // is attached.
      if (e.code >= 0)
        *kind = 0;
      else if (!(e.code & 1))
        *kind = condition ? 2 : 1;
      else
        *kind = condition ? 4 : 3;
    }
    return e.line;
  }
  return -1;
}

int16_t cQelSrcProc::linetopc(int16_t line) {
  SrcpMap *table = map();
  if (sp_nentries <= 0 || line < table[0].line || line >= sp_firstline + sp_nlines)
    return -1;
  int16_t found = -1;
  for (int16_t i = 0; i < sp_nentries && table[i].line <= line; ++i)
    found = Qel_SrcpOffset(table[i].code);
  return found;
}

int16_t cQelSrcProc::pctoline(int16_t pc) {
  SrcpMap *table = map();
  if (sp_nentries <= 0 || pc < Qel_SrcpOffset(table[0].code))
    return -1;
  // The entry with the greatest offset not beyond pc.
  int16_t line = -1, best = -1;
  for (int16_t i = 0; i < sp_nentries; ++i) {
    int16_t offset = Qel_SrcpOffset(table[i].code);
    if (offset <= pc && offset >= best) {
      best = offset;
      line = table[i].line;
    }
  }
  return line;
}

int16_t cQelSrcProc::isvalid(int32_t time) {
  int32_t compiled = sp_proc ? sp_proc->upsym_timestamp : 0;
  // A time stamp of 0 means unknown and counts as valid. A procedure stamped 100 is stale against
  // a file time of 200, but not against 100.
  return compiled != 0 && compiled < time ? 0 : 1;
}

int16_t cQelSrcProc::tstbreak(int16_t line) {
  int16_t i = indexOfLine(line);
  if (i < 0)
    return -1;
  int16_t w = map()[i].code;
  if (w >= 0)
    return (w & 1) ? 2 : 0;
  return (w & 1) ? 3 : 1;
}

// ---- cQelSrcProc: changing breakpoints ---------------------------------------------------------

int16_t cQelSrcProc::setbreak(int16_t line, int16_t kind, cQelUserProcSym *condproc) {
  if (line < sp_firstline || line >= sp_firstline + sp_nlines)
    return 0;
  int16_t i = indexOfLine(line);
  if (i < 0)
    return 0;
  // No text is passed on: a condition's text comes from condproc, where compile_condition left it.
  return setbreakatoffset(i, kind, condproc, gQel_NullString);
}

int16_t cQelSrcProc::setbreakatoffset(int16_t index, int16_t kind, cQelUserProcSym *condproc,
                                      const char *condtext) {
  // The index counts table entries and is not a code offset, whatever the method's name suggests.
  if (index < 0 || index >= sp_nentries)
    return 0;
  SrcpMap &e = map()[index];
  const int16_t w = e.code;
  const int16_t o = Qel_SrcpOffset(w);
  if (kind == kQelBreakSwitch) {
    // Switching only flips the state, so the entry's own condition replaces whatever the caller
    // passed.
    condproc = e.condproc;
    condtext = e.condtext;
  }
  switch (kind) {
  case kQelBreakClear:
    // The bare even offset, without sign or low bit, is the plain state.
    e.code = o;
    e.condproc = nullptr;
    e.condtext = gQel_NullString;
    break;
  case kQelBreakEnable:
    e.code = static_cast<int16_t>(-o);
    e.condproc = condproc;
    e.condtext = copyText(conditionText(condproc, condtext));
    break;
  case kQelBreakStopMark:
    // A stop mark does not displace a breakpoint, enabled or disabled; the refusal leaves the
    // table, the code and the list as they were.
    if (w < 0)
      return 0;
    e.code = static_cast<int16_t>(o + 1);
    e.condproc = nullptr;
    e.condtext = gQel_NullString;
    break;
  case kQelBreakDisable:
  case kQelBreakSwitch:
    if (w >= 0) {
      // A plain line becomes disabled, a stop mark enabled, both at the
      // same offset (the complement of a stop mark's word would name the
      // next word of the code).
      e.code = static_cast<int16_t>((w & 1) ? -o : -o - 1);
      e.condproc = condproc;
      e.condtext = copyText(conditionText(condproc, condtext));
    } else if (!(w & 1)) {
      // Enabled becomes disabled: -40 turns into -41. Both name offset 40, because Qel_SrcpOffset
      // takes the magnitude and drops its low bit. The entry's condition is left alone.
      e.code = static_cast<int16_t>(w - 1);
    } else if (kind == kQelBreakSwitch) {
      // Disabled becomes enabled again: -41 turns into -40. With kQelBreakDisable an already
      // disabled entry keeps its word.
      e.code = static_cast<int16_t>(w + 1);
    }
    break;
  default: Qel_Assert("srcfile", 1);
  }
  int32_t stamp = 0;
  if (uint8_t *words = code()) {
    // An instruction here is an opcode word and an operand word, 4 bytes in all. Both must lie
    // inside the code, and the opcode must be a known mark, before anything is overwritten.
    QEL_ASSERT(o >= kQelCodeHeaderBytes && o + 4 <= sp_proc->upsym_codelen, "srcfile", 2);
    QEL_ASSERT(isMark(Qel_CodeReadI16(words + o)), "srcfile", 3);
    bool plain = kind == kQelBreakClear;
    // A disabled breakpoint also stays a breakpoint instruction in the code; only the sign and low
    // bit of the table word tell it from an enabled one. The operand carries the table index, or
    // -1 for a plain or stop mark.
    bool indexed = kind == kQelBreakEnable || kind == kQelBreakDisable || kind == kQelBreakSwitch;
    Qel_CodeWriteI16(words + o, plain ? X_Statement_X : X_Breakpoint_X);
    Qel_CodeWriteI16(words + o + 2, indexed ? index : static_cast<int16_t>(-1));
    Qel_CellCodeChanged(); // translations of this code are stale
    // The stamp identifies the compiled state that the condition belongs to; restoreBPs and
    // toggleBPs compare it later. It stays 0 when there is no code.
    stamp = sp_proc->CompInfo();
  }
  // The remembered list is touched last, so the refusals above never reach it.
  cQelBreakPt::modbreak(this, index, kind, condproc, stamp, conditionText(condproc, condtext));
  return 1;
}

void cQelSrcProc::remove_bkpts() {
  SrcpMap *table = map();
  uint8_t *words = code();
  for (int16_t i = 0; i < sp_nentries; ++i) {
    SrcpMap &e = table[i];
    // Plain entries are skipped; stop marks are cleared along with enabled and disabled
    // breakpoints.
    if (e.code >= 0 && !(e.code & 1))
      continue;
    int16_t o = Qel_SrcpOffset(e.code);
    // The change is not passed to modbreak, so gQel_BPList still remembers these breakpoints and
    // restoreBPs can set them again.
    e.code = o;
    e.condproc = nullptr;
    e.condtext = gQel_NullString;
    if (!words)
      continue;
    QEL_ASSERT(o >= kQelCodeHeaderBytes && o + 4 <= sp_proc->upsym_codelen, "srcfile", 4);
    QEL_ASSERT(isMark(Qel_CodeReadI16(words + o)), "srcfile", 5);
    Qel_CodeWriteI16(words + o, X_Statement_X);
    Qel_CodeWriteI16(words + o + 2, -1);
    Qel_CellCodeChanged();
  }
}

// ---- cQelSrcProc: conditions ----------------------------------------------------------------

namespace {

// Everything a condition compile changes, put back however it ends.
class ConditionCompileScope {
public:
  // The globals are read before compile_condition overwrites them, so the scope must be
  // constructed ahead of the first change.
  ConditionCompileScope()
      : proc_(gQel_CompileStringProc), yvalueSym_(gQel_CompileStringYValue.sym),
        semiGlobal_(gQel_SemiGlobalProc), compiling_(gQel_CompilingCondition),
        inConsole_(gQel_InDebugConsole) {
    Qel_ContextSave(&context_);
  }
  ~ConditionCompileScope() {
    gQel_CompileStringProc = proc_;
    gQel_CompileStringYValue.sym = yvalueSym_;
    gQel_SemiGlobalProc = semiGlobal_;
    gQel_CompilingCondition = compiling_;
    gQel_InDebugConsole = inConsole_;
    Qel_ContextRestore(&context_);
  }
  ConditionCompileScope(const ConditionCompileScope &) = delete;
  ConditionCompileScope &operator=(const ConditionCompileScope &) = delete;

private:
  Context context_;
  // As a member it is destroyed after the destructor's body, so the globals and the context are
  // put back before the saved lexer state goes.
  QelLexSaved lexer_;
  cQelUserProcSym *proc_;
  cQelSym *yvalueSym_;
  cQelUserProcSym *semiGlobal_;
  int16_t compiling_;
  int16_t inConsole_;
};

// A block of the environment's heap freed on every path.
class EnvBuffer {
public:
  explicit EnvBuffer(std::size_t size) : block_(static_cast<char *>(Qel_EnvAllocPtr(size, 1))) {}
  ~EnvBuffer() { Qel_EnvFreePtr(block_); }
  // A copy would free the same block a second time.
  EnvBuffer(const EnvBuffer &) = delete;
  EnvBuffer &operator=(const EnvBuffer &) = delete;
  char *get() const { return block_; }

private:
  char *block_;
};

} // namespace

int16_t cQelSrcProc::compile_condition(cQelUserProcSym *condproc, const char *text) {
  if (!condproc)
    return 0;
  const char *body = orEmpty(text);
  // The fixed part of the statement takes 31 characters and the terminator one more. The text "i >
  // 3" adds 5, which makes 36 characters in a block of 37.
  std::size_t size = std::strlen(body) + 32;
  EnvBuffer buffer(size);
  if (!buffer.get())
    return 0;
  std::snprintf(buffer.get(), size, "::cConditionResult = (short)(%s);", body);
  int16_t result = 0;
  {
    // The scope closes before buffer does, so the lexer never outlives the text it reads from.
    // Closing it also restores the compiler before the result is examined.
    ConditionCompileScope scope;
    Qel_LexInit(3, nullptr, buffer.get());
    condproc->Reinit();
    gQel_CompileStringProc = condproc;
    gQel_CompileStringYValue.sym = condproc;
    // The procedure being debugged is made the semi-global one, so that the condition can name its
    // locals.
    gQel_SemiGlobalProc = sp_proc;
    gQel_CompilingCondition = 1;
    gQel_InDebugConsole = 0;
    result = Qel_CompileTrappingErrors();
  }
  if (result != 0)
    return 0;
  // The text is recorded only after a successful compile, as the user's expression without the
  // assignment wrapped around it. The breakpoint code reads it back through conditionText.
  condproc->sym_doccomment = Qel_CopyString(body);
  return 1;
}

cQelUserProcSym *cQelSrcProc::supply_condition(int16_t line) {
  int16_t i = indexOfLine(line);
  if (i < 0)
    return nullptr;
  SrcpMap &e = map()[i];
  // A line without a condition gets a fresh procedure for the editor to work on. It is not stored
  // in the table here; the caller has to pass the returned procedure to setbreak.
  cQelUserProcSym *condproc = e.condproc ? e.condproc : Qel_NewUserProcSym("_Qel_Condition", kQelTypeVoid);
  char *text = e.condproc && e.condproc->sym_doccomment ? e.condproc->sym_doccomment : e.condtext;
  if (!text)
    text = gQel_NullString;
  if (gQel_ConditionEditor)
    return gQel_ConditionEditor(condproc, text, this);
  // The library's own notice takes the three words; it chooses nothing.
  qelrt::sourceFileNotice(static_cast<int32_t>(lowmem::toLow32(condproc)),
                          static_cast<int32_t>(lowmem::toLow32(text)),
                          static_cast<int32_t>(lowmem::toLow32(this)));
  return nullptr;
}

// ---- cQelSrcProc: moving the execution point -----------------------------------------------

int32_t cQelSrcProc::setPC(int16_t line) {
  uint8_t *words = code();
  // Only the procedure that is executing now can be moved, since gQel_PC is an offset into its
  // code.
  if (!sp_proc || gQel_Proc != sp_proc || sp_nentries <= 0 || !words)
    return 0;
  // Being on the wanted line already counts as success, and the execution point stays where it is,
  // even in the middle of the line.
  int16_t current = pctoline(gQel_PC);
  if (current == line)
    return 1;
  int16_t from = indexOfLine(current);
  int16_t to = indexOfLine(line);
  if (from < 0 || to < 0)
    return 0;
  // The marks between the two lines are scanned in table order whichever way the move goes, so one
  // set of counts serves forward and backward moves.
  int16_t first = from < to ? from : to;
  int16_t last = from < to ? to : from;
  SrcpMap *table = map();
  int32_t entered = 0, closedBodies = 0, closedHandlers = 0;
  for (int16_t i = first; i <= last; ++i) {
    int16_t o = Qel_SrcpOffset(table[i].code);
    QEL_ASSERT(o >= kQelCodeHeaderBytes && o + 4 <= sp_proc->upsym_codelen, "srcfile", 6);
    QEL_ASSERT(isMark(Qel_CodeReadI16(words + o)), "srcfile", 7);
    // The instruction after the mark is tested for the start of a try. The last mark is left out
    // because a try that begins there is not crossed by the move.
    if (i != last && o + 6 <= sp_proc->upsym_codelen && Qel_CodeReadI16(words + o + 4) == X_Try_X)
      ++entered;
    if (i != first) {
      // The word just before a mark shows what ended there: the body of a try, or its handlers.
      // The first mark is left out because whatever ended before it lies outside the range.
      int16_t before = Qel_CodeReadI16(words + o - 2);
      if (before == X_ClearTry_X || before == X_P_StoreError_X)
        ++closedBodies;
      else if (before == X_MaybeThrowCurrent_X || before == X_ThrowCurrent_X)
        ++closedHandlers;
    }
    // More ends than starts at any point means the range began inside a try block, so the move
    // would cross its border.
    if (closedBodies > entered || closedHandlers > entered)
      return 0;
  }
  // Every try started in the range must also have ended in it. Passing a whole try with its
  // handler counts 1, 1 and 1 and is allowed; stopping inside the body counts 1, 0 and 0 and is
  // refused.
  if (entered != closedBodies || entered != closedHandlers)
    return 0;
  // The new position lies behind the mark's 4 bytes, so the mark itself is not executed: for a
  // mark at offset 40 the execution point becomes 44.
  gQel_PC = static_cast<int16_t>(Qel_SrcpOffset(table[to].code) + 4);
  return 1;
}

int16_t cQelSrcProc::fileLineFromStmtLine(const char *procName, const char *className, int16_t index,
                                          char **fileName) {
  cQelUserProcSym *proc = lookupProc(procName, className);
  if (fileName)
    *fileName = gQel_NullString;
  if (!proc)
    return 0;
  cQelSrcProc *record = proc->upsym_srcproc;
  if (fileName && record && record->sp_file && record->sp_file->sym_name)
    *fileName = Qel_CopyString(baseName(record->sp_file->sym_name));
  if (!record || index < 0 || index >= record->sp_nentries)
    return 0;
  return record->map()[index].line;
}

// ---- cQelBreakPt ----------------------------------------------------------------------------

cQelBreakPt::cQelBreakPt(const char *procName, const char *className, int16_t index, int16_t state,
                         const char *condText, cQelUserProcSym *condProc, int32_t stamp, short isHeader,
                         cQelSrcProc *srcProc)
    : cQelDoubleList(isHeader), bp_state(state), bp_index(index), bp_procname(copyText(procName)),
      bp_classname(copyText(className)), bp_condtext(copyText(condText)), bp_stamp(stamp),
      bp_filename(gQel_NullString), bp_condproc(condProc) {
  // The line is looked up once by name and kept. The list header has no procedure name, so its
  // line stays 0.
  if (procName)
    bp_line = cQelSrcProc::fileLineFromStmtLine(procName, orEmpty(className), index, nullptr);
  if (srcProc && srcProc->sp_file && srcProc->sp_file->sym_name)
    bp_filename = Qel_CopyString(srcProc->sp_file->sym_name);
}

cQelBreakPt *Qel_BPListHeader() {
  if (!gQel_BPList) {
    // The root is registered before the header is stored, so that the list is kept alive from its
    // first element on.
    registerRoots();
    gQel_BPList = new cQelBreakPt(nullptr, nullptr, -1, 0, nullptr, nullptr, 0, 1, nullptr);
  }
  return gQel_BPList;
}

cQelBreakPt *cQelBreakPt::modbreak(cQelSrcProc *srcProc, int16_t index, int16_t kind,
                                   cQelUserProcSym *condProc, int32_t stamp, const char *text) {
  const char *proc = procName(srcProc);
  const char *cls = className(srcProc);
  cQelBreakPt *header = Qel_BPListHeader();
  for (cQelDoubleList *e = header->GetNext(); e; e = e->GetNext()) {
    auto *bp = static_cast<cQelBreakPt *>(e);
    // Elements are matched by names and index rather than by record pointer, because a recompile
    // replaces the record.
    if (bp->bp_index != index || !sameText(bp->bp_procname, proc) || !sameText(bp->bp_classname, cls))
      continue;
    if (kind == kQelBreakClear) {
      // The element is only unlinked, and it is returned so that the caller can still read it.
      // Clearing a breakpoint that is not in the list returns null.
      bp->Unlink();
      return bp;
    }
    if (kind == kQelBreakSwitch) {
      bp->bp_state = bp->bp_state == kQelBreakDisable ? kQelBreakEnable : kQelBreakDisable;
      return bp;
    }
    bp->bp_state = kind;
    // The text is copied before the old pointer is overwritten, which matters because toggleBPs
    // passes this element's own text.
    bp->bp_condtext = copyText(text);
    bp->bp_condproc = condProc;
    return bp;
  }
  if (kind == kQelBreakClear)
    return nullptr;
  // A switch with nothing remembered starts out as disabled, as if an enabled breakpoint had been
  // flipped.
  int16_t state = kind == kQelBreakSwitch ? kQelBreakDisable : kind;
  auto *bp = new cQelBreakPt(proc, cls, index, state, text, condProc, stamp, 0, srcProc);
  // Inserting before the header puts the element at the end of the list, which keeps creation
  // order.
  header->InsertBefore(bp);
  return bp;
}

void cQelBreakPt::restoreBPs() {
  cQelBreakPt *old = gQel_BPList;
  // The list is detached first, so setbreakatoffset builds a new one through modbreak while the
  // old one is being walked. Breakpoints whose procedure or record is gone are not carried over.
  gQel_BPList = nullptr;
  if (!old)
    return;
  cQelDoubleList *e = old->GetNext();
  while (e) {
    auto *bp = static_cast<cQelBreakPt *>(e);
    e = e->GetNext();
    cQelUserProcSym *proc = lookupProc(bp->bp_procname, bp->bp_classname);
    cQelSrcProc *record = proc ? proc->upsym_srcproc : nullptr;
    if (!record)
      continue;
    cQelUserProcSym *condproc = bp->bp_condproc;
    const char *text = bp->bp_condtext;
    // A different stamp means the procedure was compiled again, so the condition is compiled anew
    // against it. If that fails, the breakpoint is kept but loses its condition.
    if (condproc && proc->CompInfo() != bp->bp_stamp && !record->compile_condition(condproc, text)) {
      condproc = nullptr;
      text = gQel_NullString;
    }
    record->setbreakatoffset(bp->bp_index, bp->bp_state, condproc, text);
  }
}

void cQelBreakPt::toggleBPs(int16_t enable) {
  if (!gQel_BPList)
    return;
  int16_t from = enable ? kQelBreakDisable : kQelBreakEnable;
  // Disabling goes through the switch kind, which keeps the condition in the table entry and in
  // the list. Only enabled elements are selected, so the flip can only disable them.
  int16_t kind = enable ? kQelBreakEnable : kQelBreakSwitch;
  // A change may unlink nothing here (kinds 1 and 4 keep the element), so
  // the walk can follow the list as it is.
  for (cQelDoubleList *e = gQel_BPList->GetNext(); e; e = e->GetNext()) {
    auto *bp = static_cast<cQelBreakPt *>(e);
    if (bp->bp_state != from)
      continue;
    cQelUserProcSym *proc = lookupProc(bp->bp_procname, bp->bp_classname);
    cQelSrcProc *record = proc ? proc->upsym_srcproc : nullptr;
    if (!record)
      continue;
    // A condition compiled for another state of the procedure is not attached again; its text
    // still goes along.
    cQelUserProcSym *condproc = proc->CompInfo() == bp->bp_stamp ? bp->bp_condproc : nullptr;
    record->setbreakatoffset(bp->bp_index, kind, condproc, bp->bp_condtext);
  }
}

// ---- Factories and the record of a compiled procedure ------------------------------------------

cQelSrcFile *Qel_NewSrcFile(const char *name, int16_t volume) {
  registerRoots();
  auto *file = new cQelSrcFile(name, volume);
  file->SetTypeID(kQelTypeInternal);
  return file;
}

cQelSrcProc *Qel_NewSrcProc(const char *name, int16_t entries) {
  if (entries < 0)
    entries = 0;
  // Ten entries get room for eleven: the closing entry is allocated but not counted in
  // sp_nentries.
  std::size_t extra = sizeof(SrcpMap) * (static_cast<std::size_t>(entries) + 1);
  auto *record = new (extra) cQelSrcProc(name, entries);
  record->SetTypeID(kQelTypeInternal);
  return record;
}

cQelSrcProc *Qel_SrcRecordProc(cQelUserProcSym *proc, cQelStructSym *cls, const char *fileName,
                               int16_t volume, int16_t lastLine) {
  int16_t n = gQel_SrcMapEntries;
  if (!proc || !fileName || !gQel_SrcLineMap || n <= 0)
    return nullptr;
  if (n > kQelSrcLineMapEntries)
    n = kQelSrcLineMapEntries;
  registerRoots();
  cQelSrcFile *file = nullptr;
  for (cQelSym *f = gQel_SrcFiles; f && !file; f = f->sym_next)
    if (f->sym_name && std::strcmp(f->sym_name, fileName) == 0)
      file = static_cast<cQelSrcFile *>(f);
  if (!file) {
    file = Qel_NewSrcFile(fileName, volume);
    Qel_SymAppend(&gQel_SrcFiles, file);
  }
  // The old record of the same name and class goes before the new one is appended, as a lookup
  // could otherwise still find the outdated table.
  if (cQelSrcProc *old = file->findproc_byname(proc->sym_name, cls))
    Qel_SymDelete(file->procsHead(), old);
  cQelSrcProc *record = Qel_NewSrcProc(proc->sym_name, n);
  record->sp_file = file;
  record->sp_proc = proc;
  record->sp_class = cls;
  // The compiler's table has the 12-byte entries of the line map: the line
  // and the code word.
  SrcpMap *table = record->map();
  for (int16_t i = 0; i < n; ++i) {
    const auto *entry = reinterpret_cast<const uint8_t *>(gQel_SrcLineMap) + i * kQelSrcLineMapEntryBytes;
    table[i].line = Qel_CodeReadI16(entry);
    table[i].code = Qel_CodeReadI16(entry + 2);
  }
  record->sp_firstline = table[0].line;
  int32_t lines = static_cast<int32_t>(lastLine) - table[0].line + 1;
  record->sp_nlines = static_cast<int16_t>(lines > 0 ? lines : 1);
  proc->upsym_srcproc = record;
  // The procedure takes the time held in the file record, so isvalid reports it as current until a
  // later reading finds the file newer.
  proc->upsym_timestamp = file->sf_modtime;
  Qel_SymAppend(file->procsHead(), record);
  return record;
}
