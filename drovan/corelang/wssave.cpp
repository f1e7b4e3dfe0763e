// Writing a workspace file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "corelang/cppdef.h"
#include "corelang/decl.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/errout.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/libload.h"
#include "corelang/members.h"
#include "corelang/messgs.h"
#include "corelang/opcodes.h"
#include "corelang/persist.h"
#include "corelang/runtime.h"
#include "corelang/srcfile.h"
#include "corelang/symbol.h"
#include "corelang/workspace.h"
#include "corelang/wsfile.h"
#include "posix/temporaries.h"

namespace {

// Writes the selected code spaces to a workspace file. Control runs from the public functions to
// Qel_WorkspaceSave, which numbers the symbols, lets a Saver fill a temporary file and then puts
// that file in the target's place. Saver::write fixes the order of the sections; the symbol
// sections build each image with common() and send it through record(). Links between symbols go
// out as persistent ids, so the numbering must come first. Symbol lists carry no counts and close
// with an end record, and the name table goes last, after identifierTables() has asked for the
// name indexes.
template <typename T>
T *first(cQelSym *list) {
  return static_cast<T *>(list);
}
template <typename T>
T *nextOf(T *sym) {
  return static_cast<T *>(sym->sym_next);
}

class Saver {
public:
  Saver(cQelWsWriter &out, cQelSaveState &state) : out_(out), st_(state) {}
  void write();

private:
  void header(int32_t nDeps);
  void record(cQelSym *s, const QelWsImage &image, bool keepComment = true);
  QelWsImage common(cQelSym *s, int32_t length);
  void macros();
  void structures();
  void enumerations();
  void globals();
  void procedure(cQelProcSym *p);
  void procedures(cQelSym *list, bool topList);
  void code(cQelUserProcSym *p);
  void sourceFiles();
  void identifierTables();

  cQelWsWriter &out_;
  cQelSaveState &st_;
  CSDeps deps_ = 0;
};

// Fills the part that all symbol images share, up to offset 47; callers put their own fields at 48
// and above.
QelWsImage Saver::common(cQelSym *s, int32_t length) {
  QelWsImage im(length);
  im.i16(24, s->sym_docgroup);
  im.i16(26, s->sym_flags);
  im.i32(28, s->sym_persistid);
  im.i16(32, s->sym_datatype);
  im.i16(34, s->sym_codespace);
  // User data and the native name are addresses of this run: written 0.
  im.i32(44, s->sym_compinfo);
  return im;
}

// Writes header, image, name and comment in that order. A missing name counts as empty; one above
// kQelWsMaxName fails the assertion, while a long comment is merely cut.
void Saver::record(cQelSym *s, const QelWsImage &image, bool keepComment) {
  const char *name = s->sym_name ? s->sym_name : "";
  std::size_t nameLength = std::strlen(name);
  QEL_ASSERT(nameLength <= static_cast<std::size_t>(kQelWsMaxName), "wssave", 1);
  const char *comment = keepComment && s->sym_doccomment ? s->sym_doccomment : "";
  std::size_t commentLength = std::strlen(comment);
  if (commentLength > static_cast<std::size_t>(kQelWsMaxComment))
    commentLength = kQelWsMaxComment;
  out_.recordHeader(s->sym_persistid, image.size(), static_cast<int32_t>(nameLength),
                    static_cast<int32_t>(commentLength));
  out_.bytes(image.data(), static_cast<std::size_t>(image.size()));
  out_.padded(name, nameLength);
  if (commentLength)
    out_.padded(comment, commentLength);
}

// Five 32-bit values, then eight 16-bit ones, without tags, so order and width are the format. The
// dependency count is among them, so write() collects that list first.
void Saver::header(int32_t nDeps) {
  out_.u32(kQelWsMagic);
  out_.i32(gQel->ProductVersionNumber);
  out_.i32(gQel_CodeVersionNumber);
  out_.i32(gQel_BaseSignature);
  out_.i32(gQel_Signature);
  out_.i16(kQelWsPlatform);
  out_.i16(kQelTypeTableSize);
  out_.i16(kQelFirstLibraryID - 1);
  out_.i16(gQel_NextObjID);
  out_.i16(gQel_NextStructID);
  out_.i16(gQel_NextEnumID);
  out_.i16(gQel_UseDebugger);
  out_.i16(nDeps);
}

// Each bucket gets an end record even when nothing in it was selected, so the bucket a record
// belongs to follows from the number of end records before it.
void Saver::macros() {
  for (int32_t b = 0; b < QEL_CPP_BUCKETS; ++b) {
    int32_t position = 0;
    for (QelMacro *m = Qel_CppMacroBucket(b); m; m = m->next) {
      if (!st_.selected(m->codespace))
        continue;
      std::size_t nameLength = std::strlen(m->name);
      std::size_t bodyLength = m->body ? std::strlen(m->body) : 0;
      // 14 bytes of fixed fields, the name and one byte more. The name AB gives 17, which the
      // record header states, while the image is rounded up to 18 so that an even number of bytes
      // is written.
      int32_t imageLength = static_cast<int32_t>(15 + nameLength);
      // In place of a persistent id a macro gets 0xF0000000 plus its position among the selected
      // macros of the bucket: the first is 0xF0000001.
      out_.recordHeader(static_cast<int32_t>(0xF0000000u + static_cast<uint32_t>(++position)), imageLength,
                        static_cast<int32_t>(bodyLength), 0);
      QelWsImage im(imageLength + (imageLength & 1));
      // Tells a macro without a body from one with an empty body; both have a body length of 0.
      im.i32(4, m->body ? 1 : 0);
      im.i16(8, m->hash);
      im.i16(10, m->kind);
      im.i16(12, m->codespace);
      im.raw(14, m->name, nameLength);
      out_.bytes(im.data(), static_cast<std::size_t>(im.size()));
      if (m->body)
        out_.padded(m->body, bodyLength);
    }
    out_.endRecord();
  }
}

// Each class is followed by its fields, an end record, and its methods with an end record of their
// own. Fields go with their class untested, while procedures() tests the code space of each
// method.
void Saver::structures() {
  for (auto *c = first<cQelStructSym>(*Qel_StructSymsHead()); c; c = nextOf(c)) {
    if (!st_.selected(c->sym_codespace))
      continue;
    QelWsImage im = common(c, kQelWsStructImage);
    im.i16(48, c->dsym_type);
    im.i16(50, c->dsym_forward);
    im.i16(56, c->ssym_fieldbytes);
    im.i32(64, Qel_PersistentID(c->ssym_super));
    im.i32(68, Qel_PersistentID(Qel_ClassConstructor(c)));
    im.i16(72, c->ssym_isclass);
    im.i16(74, c->ssym_access);
    // Only the inherit marker survives, as -1; a real address is written 0, as null is. The viewer
    // below is treated alike.
    im.i32(76, c->ssym_asstringproc == kQelInherit ? -1 : 0);
    im.i32(80, static_cast<void *>(c->ssym_viewer) == kQelInherit ? -1 : 0);
    record(c, im);
    for (auto *f = first<cQelFieldSym>(Qel_ClassFields(c)); f; f = nextOf(f)) {
      QelWsImage fi = common(f, kQelWsFieldImage);
      fi.i16(48, f->fsym_offset);
      fi.i16(50, f->fsym_access);
      fi.i16(52, f->fsym_owner);
      record(f, fi);
    }
    out_.endRecord();
    procedures(Qel_ClassMethods(c), false);
  }
  out_.endRecord();
}

void Saver::enumerations() {
  for (auto *e = first<cQelEnumSym>(*Qel_EnumSymsHead()); e; e = nextOf(e)) {
    if (!st_.selected(e->sym_codespace) || e == gQel_TypeEnum)
      continue;
    QelWsImage im = common(e, kQelWsEnumImage);
    im.i16(48, e->dsym_type);
    im.i16(50, e->dsym_forward);
    record(e, im);
    for (auto *v = first<cQelEnumeratorSym>(e->esym_values); v; v = nextOf(v)) {
      QelWsImage vi = common(v, kQelWsEnumeratorImage);
      vi.i32(48, v->ensym_value);
      record(v, vi);
    }
    out_.endRecord();
  }
  out_.endRecord();
}

// Each global is its record, then eight bytes of value whatever the type, then a length and text
// if the value is a string that is not null.
void Saver::globals() {
  for (auto *g = first<cQelGlobalSym>(*Qel_GlobalSymsHead()); g; g = nextOf(g)) {
    if (!st_.selected(g->sym_codespace))
      continue;
    char *slot = static_cast<char *>(g->gsym_address);
    // Eight bytes are read whatever the type, so the whole slot has to lie inside the globals
    // block.
    QEL_ASSERT(slot >= gQel_LangGlobals && slot + 8 <= gQel_LangGlobals + kQelLangGlobalsBytes, "wssave", 2);
    QelWsImage im = common(g, kQelWsGlobalImage);
    im.i16(52, g->gsym_readonly);
    im.i16(54, g->gsym_procvisible);
    record(g, im);
    uint16_t type = g->sym_datatype;
    uint8_t storage[8];
    std::memcpy(storage, slot, 8);
    const char *text = nullptr;
    if (type == kQelTypeString) {
      // A null string writes 0 and no text; an empty one writes 1 and a text of length 0.
      text = *reinterpret_cast<char **>(slot);
      // The reference itself means nothing to another run: 1 marks text.
      std::memset(storage, 0, 8);
      storage[0] = text ? 1 : 0;
    } else if (type == kQelTypeAny) {
      Any value;
      std::memcpy(&value, slot, 8);
      if (value.isTagged() && value.typeCode() == kQelTypeString) {
        text = static_cast<const char *>(value.payloadPointer());
        // With the address cleared, the value bytes cannot tell null from empty, so both are
        // followed by an empty text.
        if (!text)
          text = "";
        value = Any::tagged(kQelTypeString, 0); // the text follows; its address means nothing elsewhere
        std::memcpy(storage, &value, 8);
      } else if (value.isTagged() && !Qel_WsPlainValueType(static_cast<uint16_t>(value.typeCode()))) {
        // Keeps the type and clears the payload. Untagged values and plain types skip this and go
        // out bit for bit.
        value = Any::tagged(value.typeCode(), 0);
        std::memcpy(storage, &value, 8);
      }
    } else if (!Qel_WsPlainValueType(type)) {
      std::memset(storage, 0, 8);
    }
    out_.bytes(storage, 8);
    if (text) {
      std::size_t n = std::strlen(text);
      QEL_ASSERT(n <= 0x7FFF, "wssave", 3);
      out_.i16(static_cast<int32_t>(n));
      out_.padded(text, n);
    }
  }
  out_.endRecord();
}

// Works on a copy, in which breakpoints are undone and addresses become persistent ids; the
// procedure in memory keeps its code as it is. upsym_code must not be null.
void Saver::code(cQelUserProcSym *p) {
  int32_t length = p->upsym_codelen;
  QEL_ASSERT(p->upsym_code, "wssave", 4);
  std::vector<uint8_t> c(static_cast<const uint8_t *>(p->upsym_code),
                         static_cast<const uint8_t *>(p->upsym_code) + length);
  for (int32_t at = kQelCodeHeaderBytes; at < length;) {
    QelInstruction ins;
    QEL_ASSERT(Qel_DecodeInstruction(c.data(), length, at, &ins) == QelCodeStatus::Ok, "wssave", 5);
    // The file gets an ordinary statement where a breakpoint is set. ins still holds the decoded
    // opcode, so the operands below are looked up under the breakpoint opcode.
    if (ins.opcode == X_Breakpoint_X)
      Qel_CodeWriteI16(&c[static_cast<std::size_t>(at)], static_cast<int16_t>(X_Statement_X));
    for (int32_t k = 0; k < 2; ++k) {
      QelOperand kind = Qel_InstructionInfo(ins.opcode).operands[k];
      if (kind != QelOperand::GlobalAddress && kind != QelOperand::Procedure && kind != QelOperand::Symbol)
        continue;
      uint8_t *operand = &c[static_cast<std::size_t>(ins.operandAt[k])];
      // Operands hold addresses in 32 bits. The id written back takes the same four bytes, so no
      // offset in the code moves.
      void *address = reinterpret_cast<void *>(static_cast<uintptr_t>(Qel_CodeReadU32(operand)));
      cQelSym *sym = nullptr;
      // A global operand may be the address of a slot, which is looked up. If no global is found,
      // the operand is taken as a pointer to the symbol itself, as for the other two kinds.
      if (kind == QelOperand::GlobalAddress)
        sym = Qel_FindGlobalSymFromAddress(address);
      if (!sym) {
        sym = static_cast<cQelSym *>(address);
        QEL_ASSERT(sym && sym->sym_persistid != 0, "wssave", 6);
      }
      Qel_CodeWriteI32(operand, Qel_PersistentID(sym));
    }
    at += ins.length;
  }
  out_.bytes(c.data(), c.size());
}

// Writes the record, the default texts, the code and the locals in that order, then an end record.
void Saver::procedure(cQelProcSym *proc) {
  QEL_ASSERT(proc->typeID() == kQelUserProcSymID, "wssave", 7);
  auto *p = static_cast<cQelUserProcSym *>(proc);
  QelWsImage im = common(p, kQelWsProcImage);
  im.i16(48, p->psym_nparams);
  for (int32_t k = 0; k <= QEL_MAX_PARAMS; ++k)
    im.i16(50 + 2 * k, p->psym_ptypes[k]);
  // Slots firstDefault to last carry the defaults. With 4 parameters, varargs and 2 defaults, last
  // is 3 and firstDefault is 2; without defaults firstDefault is last + 1 and the range is empty.
  int32_t last = p->psym_nparams - ((p->psym_flags & kQelProcVarArgs) ? 1 : 0);
  int32_t firstDefault = last - p->psym_ndefaults + 1;
  std::vector<const char *> texts;
  for (int32_t k = 0; k <= QEL_MAX_PARAMS; ++k) {
    Any d = p->psym_defaults[k];
    if (d.isTagged() && d.typeCode() == kQelTypeString) {
      // The text follows the record; the reference means nothing elsewhere.
      if (k >= firstDefault && k <= last && k >= 1) {
        const char *t = static_cast<const char *>(d.payloadPointer());
        texts.push_back(t ? t : "");
      }
      d = Any::tagged(kQelTypeString, 0);
    } else if (d.isTagged() && Qel_TypeIdentifier(d.typeCode()) >= kQelTypeInternal &&
               !Qel_IsEnumeration(Qel_TypeIdentifier(d.typeCode()))) {
      d = Any::tagged(d.typeCode(), 0); // NIL of an object or array type
    }
    uint64_t bits = d.bits();
    im.i32(88 + 8 * k, static_cast<int32_t>(bits));
    im.i32(92 + 8 * k, static_cast<int32_t>(bits >> 32));
  }
  im.i16(220, p->psym_ralbytes);
  // Bits 0x80 and 0x100 are cleared in the file only; the symbol keeps them.
  im.i16(222, p->psym_flags & ~0x180);
  im.i16(224, p->psym_ndefaults);
  im.i16(226, p->psym_methodcode);
  im.i16(232, p->upsym_nlocals);
  // A length without code would announce bytes that are not there to write.
  QEL_ASSERT(p->upsym_codelen == 0 || p->upsym_code, "wssave", 8);
  im.i16(234, p->upsym_code ? p->upsym_codelen : 0);
  im.i32(244, p->upsym_timestamp);
  im.i32(248, p->upsym_calls);
  im.i32(252, p->upsym_ticks);
  record(p, im);
  for (const char *t : texts) {
    std::size_t n = std::strlen(t);
    if (n > static_cast<std::size_t>(kQelWsMaxDefaultText))
      n = kQelWsMaxDefaultText;
    out_.i16(static_cast<int32_t>(n));
    out_.padded(t, n);
  }
  if (p->upsym_code && p->upsym_codelen > 0)
    code(p);
  for (auto *l = first<cQelLocalSym>(p->psym_argsandlocals); l; l = nextOf(l)) {
    QelWsImage li = common(l, kQelWsLocalImage);
    li.i16(48, l->lsym_offset);
    record(l, li);
  }
  out_.endRecord();
}

// The end record is written for an empty list too. topList marks the main procedure list, from
// which three procedures are left out by address.
void Saver::procedures(cQelSym *list, bool topList) {
  for (auto *p = first<cQelProcSym>(list); p; p = nextOf(p)) {
    if (!st_.selected(p->sym_codespace))
      continue;
    if (topList && (p == gQel_TopLevelProc || p == gQel_DebugLevelProc || p == gQel_CompileStringProc))
      continue;
    procedure(p);
  }
  out_.endRecord();
}

void Saver::sourceFiles() {
  for (auto *f = first<cQelSrcFile>(gQel_SrcFiles); f; f = nextOf(f)) {
    if (!st_.selected(f->sym_codespace))
      continue;
    QelWsImage im = common(f, kQelWsSrcFileImage);
    im.i16(56, f->sf_volume);
    im.i32(60, f->sf_modtime);
    record(f, im);
    for (auto *sp = first<cQelSrcProc>(f->sf_procs); sp; sp = nextOf(sp)) {
      if (!sp->sp_proc)
        continue;
      int32_t n = sp->sp_nentries;
      // The loop below writes n + 1 map entries, 0 to n, while room for n is added here, so
      // kQelWsSrcProcImage has to include one entry.
      QelWsImage si = common(sp, kQelWsSrcProcImage + kQelWsSrcMapEntry * n);
      si.i32(52, Qel_PersistentID(sp->sp_proc));
      si.i32(56, Qel_PersistentID(sp->sp_class));
      si.i16(60, sp->sp_firstline);
      si.i16(62, sp->sp_nlines);
      si.i16(64, static_cast<int16_t>(n));
      const SrcpMap *map = sp->map();
      for (int32_t k = 0; k <= n; ++k) {
        si.i16(68 + kQelWsSrcMapEntry * k, map[k].line);
        si.i16(70 + kQelWsSrcMapEntry * k, map[k].code);
      }
      record(sp, si);
    }
    out_.endRecord();
  }
  out_.endRecord();
}

// For each id in three ranges, writes the index of its symbol's name, or -1 if it has no symbol or
// its code space is not a dependency. No ids or counts go out, so position alone gives the id.
void Saver::identifierTables() {
  auto named = [&](int32_t id) -> int32_t {
    cQelSym *s = gQel_ObjectSymbols[id];
    if (!s || s->sym_codespace < 1 || s->sym_codespace > kQelMaxLoadedCodeSpaces ||
        !Qel_CSDepTest(deps_, s->sym_codespace))
      return -1;
    return st_.nameIndex(s->sym_name);
  };
  for (int32_t id = kQelFirstLibraryID; id < gQel_NextObjID; ++id)
    out_.i16(named(id));
  // Struct ids in use lie above gQel_NextStructID, so this range starts at the counter, where the
  // other two end at theirs.
  for (int32_t id = gQel_NextStructID + 1; id <= kQelFirstSourceID; ++id)
    out_.i16(named(id));
  for (int32_t id = gQel_LastBuiltInEnumID + 1; id < gQel_NextEnumID; ++id)
    out_.i16(named(id));
}

void Saver::write() {
  for (int32_t i = 1; i <= kQelCodeSpaceCount; ++i)
    if (st_.selected(i))
      if (CodeSpace *cs = Qel_CodeSpaceEntry(i))
        deps_ |= cs->deps;
  std::vector<int32_t> depList;
  for (int32_t i = 1; i <= kQelMaxLoadedCodeSpaces; ++i) {
    if (st_.selected(i))
      continue;
    if (Qel_CSDepTest(deps_, i))
      depList.push_back(i);
  }
  header(static_cast<int32_t>(depList.size()));
  // Holds six bytes for the count and position of the name table, which are filled in after the
  // seek below.
  long tableRef = out_.tell();
  out_.i16(0);
  out_.i32(0);
  for (int32_t i : depList) {
    const char *name = Qel_CodeSpaceName(static_cast<int16_t>(i));
    QEL_ASSERT(name, "wssave", 9);
    std::size_t n = std::strlen(name);
    QEL_ASSERT(n <= 0x7FFF, "wssave", 10);
    out_.i16(static_cast<int32_t>(n));
    out_.padded(name, n);
  }
  long headEnd = out_.tell();
  macros();
  structures();
  enumerations();
  globals();
  procedures(*Qel_UserProcSymsHead(), true);
  sourceFiles();
  // Steps back over the end record that sourceFiles() wrote last, to where it starts.
  long lastEnd = out_.tell() - kQelWsRecordHeaderBytes;
  identifierTables();
  if (gQel_MessgTable)
    gQel_MessgTable->SaveMessages(out_, st_.selection);
  else
    out_.i16(-1);
  out_.u32(kQelWsEndMagic);
  long tableAt = out_.tell();
  for (std::size_t k = 1; k < st_.names.size(); ++k) {
    const std::string &name = st_.names[k];
    QEL_ASSERT(name.size() <= 0x7FFF, "wssave", 11);
    out_.i16(static_cast<int32_t>(k));
    out_.i16(static_cast<int32_t>(name.size()));
    out_.padded(name.data(), name.size());
  }
  out_.seek(tableRef);
  out_.i16(static_cast<int32_t>(st_.names.size() - 1));
  out_.i32(static_cast<int32_t>(tableAt));
  out_.fileSum(headEnd, lastEnd);
}

// Reports a failure: raised, or printed and shown.
void report(bool raise, const char *format, const char *path) {
  char text[256];
  std::snprintf(text, sizeof text, format, path);
  if (raise)
    Qel_RuntimeError("%s", text);
  qelrt::errorPrintf("%s\n", text);
  if (gQel_DisplayErrors)
    qelrt::showError(text);
}

// Clears gQel_SaveState however the save ends.
struct SaveStateScope {
  // Scopes must not nest: the end of one sets null and not the earlier state.
  explicit SaveStateScope(const int16_t *selection) : state(selection) { gQel_SaveState = &state; }
  ~SaveStateScope() { gQel_SaveState = nullptr; }
  cQelSaveState state;
};

} // namespace

bool Qel_WorkspaceSave(const char *path, bool raise, const int16_t *selection) {
  const char *given = path ? path : "";
  // A temporary file beside the target, renamed into place once complete:
  // a failed save never destroys the workspace saved before.
  // Through a link the target is saved; a device, pipe or folder is never
  // replaced by a file, and a file saved before keeps its mode.
  std::string target = given[0] ? Qel_EnvFinalTarget(Qel_EnvSystemPath(given)) : std::string();
  struct stat old;
  bool exists = !target.empty() && stat(target.c_str(), &old) == 0;
  std::string temp;
  const bool replaceable = !target.empty() && (!exists || S_ISREG(old.st_mode));
  // The temporary is marked and held as the other replacements' are, so
  // that the next save takes away what a killed one left.
  if (replaceable)
    posixfile::removeLeftovers({target});
  FILE *file = replaceable ? posixfile::openTemporary(target, temp) : nullptr;
  if (!file) {
    report(raise, "Failed to open save file %.80s for write", given);
    return false;
  }
  cQelException *failure = nullptr;
  {
    SaveStateScope scope(selection);
    Qel_NumberSymbols();
    // Catches an error raised while writing, so that the temporary file is still dealt with below.
    failure = Qel_Protect([&] {
      cQelWsWriter out(file);
      Saver(out, scope.state).write();
      out.finish();
    });
  }
  // A file saved before keeps its mode; a new one takes the mode an
  // ordinary create would give it.
  const mode_t mode = exists ? old.st_mode & 07777 : posixfile::createMode();
  // Nothing here closes the file or removes the temporary, so a failed save goes through this call
  // too, with !failure passed as false.
  if (!posixfile::commitTemporary(file, temp, target, mode, !failure)) {
    report(raise, "Write failure (disk full?) for file %.80s", given);
    return false;
  }
  return true;
}

void Qel_SaveWorkspace(const char *path) { Qel_WorkspaceSave(path, false, nullptr); }

void Qel_SaveApplication(const char *path, const int16_t *selection) {
  Qel_WorkspaceSave(path, false, selection);
}

// Errors are raised here, so the result needs no test and the message appears only after a save
// that worked.
int32_t Qel_UserSaveWorkspace(const char *path, int32_t silent) {
  Qel_WorkspaceSave(path ? path : "", true, nullptr);
  if (!silent)
    qelrt::consolePrintf("\n<<<Workspace Saved>>>\n");
  return 1;
}
