// The listing and the disassembler.
#include "corelang/listing.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/mem/memcs.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"
#include "lowmem/lowregion.h"

namespace {

// Every listing line goes to the run-time library's console.
void consoleLine(const char *line) { qelrt::consolePrintf("%s%s", line, "\n"); }

// The symbol a code operand names, when it names one: the operand must be
// the address of a live object of the collected memory whose type lies in
// [lowest, highest]. Nothing else is read through it.
cQelSym *symbolAt(uint32_t address, short lowest, short highest) {
  // The conversion only forms a pointer. The type is read after the address has proved to be a
  // live block, so an arbitrary number in the code cannot cause a stray read.
  void *block = lowmem::fromLow32<void>(address);
  if (!address || !Qel_MemCsIsInitialized() || !Qel_IsMemoryBlock(block))
    return nullptr;
  auto *sym = static_cast<cQelSym *>(block);
  short type = sym->typeID();
  // Both bounds are included, and the test depends on the numeric order of the symbol type ids.
  return type >= lowest && type <= highest ? sym : nullptr;
}

const char *nameOf(cQelSym *sym) { return sym ? sym->sym_name : nullptr; }

// Names from the symbol tables.
class SymbolTableNames : public QelListingSymbols {
public:
  int32_t codeLength(const cQelUserProcSym *proc) const override {
    // With -1, the range assertion in Qel_PrintInstruction fails for every offset, so a procedure
    // without code is not decoded.
    return proc && proc->upsym_code ? proc->upsym_codelen : -1;
  }
  const char *localName(const cQelUserProcSym *proc, int16_t offset) const override {
    return nameOf(Qel_FindLocalSymFromOffset(const_cast<cQelUserProcSym *>(proc), offset));
  }
  // The operand of GlobalLvalue_P also addresses procedures, which have no
  // storage of their own: their symbol's name is listed then.
  const char *globalName(uint32_t address) const override {
    if (cQelGlobalSym *global = Qel_FindGlobalSymFromAddress(lowmem::fromLow32<void>(address)))
      return global->sym_name;
    return procName(address);
  }
  const char *procName(uint32_t address) const override {
    return nameOf(symbolAt(address, kQelProcSymID, kQelCppProcSymID));
  }
  const char *symbolName(uint32_t address) const override {
    return nameOf(symbolAt(address, kQelSymID, kQelFieldSymID));
  }
  // Ids above 32767 arrive negative: 40000 comes in as -25536, and the cast makes it 40000 again.
  const char *typeName(int16_t type) const override { return Qel_SymNameString(static_cast<uint16_t>(type)); }
};

const SymbolTableNames kSymbolTables;
// Never null: it starts at the symbol tables and Qel_SetListingSymbols puts them back when given
// null.
const QelListingSymbols *gSymbols = &kSymbolTables;

const char *orUnknown(const char *name) { return name ? name : "???"; }

// Formats one line into a bounded buffer and hands it on.
class LineWriter {
public:
  // Only a reference is kept, so the writer must not outlive the output function it was given.
  explicit LineWriter(const QelListingOut &out) : out_(out) {}
  // The format is argument 2 because the object itself counts as argument 1.
  void operator()(const char *format, ...) __attribute__((format(printf, 2, 3))) {
    char line[kQelListLineBytes];
    va_list args;
    va_start(args, format);
    // A longer line is cut to fit and still ends in a zero. The buffer lives only for this call,
    // so the receiver must copy a line it wants to keep.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out_(line);
  }

private:
  const QelListingOut &out_;
};

// The bytes of a text operand up to its terminating zero, never past its count.
int textLength(const uint8_t *text, int16_t count) {
  // The count must not be negative, since the conversion to size_t would make it huge. With a
  // count of 6 and a zero in the third byte the length is 2.
  const void *zero = std::memchr(text, 0, static_cast<size_t>(count));
  return zero ? static_cast<int>(static_cast<const uint8_t *>(zero) - text) : count;
}

void listTypeLine(LineWriter &line, const QelListingSymbols &symbols, const uint8_t *at) {
  int16_t type = Qel_CodeReadI16(at);
  line("\t%d\t\t\t;type (%.80s)", static_cast<uint16_t>(type), orUnknown(symbols.typeName(type)));
}

// The operand lines of a decoded instruction.
void listOperands(const uint8_t *code, const QelInstruction &inst, const cQelUserProcSym *proc,
                  const QelListingSymbols &symbols, LineWriter &line) {
  // Operand positions count from the start of the code, not of the instruction; a negative second
  // one means there is no second operand.
  const uint8_t *op = code + inst.operandAt[0];
  const uint8_t *op2 = inst.operandAt[1] >= 0 ? code + inst.operandAt[1] : nullptr;
  switch (Qel_InstructionInfo(inst.opcode).operands[0]) {
  case QelOperand::None: return;
  case QelOperand::Long:
  case QelOperand::TypeWord: line("\t%ld\t\t\t;long", static_cast<long>(Qel_CodeReadI32(op))); return;
  case QelOperand::ArgCount: line("\t%ld\t\t\t;arg count", static_cast<long>(Qel_CodeReadI32(op))); return;
  case QelOperand::Double: line("\t%g\t\t\t;double", Qel_CodeReadF64(op)); return;
  case QelOperand::Text: {
    // A two-byte count comes first, then the text. The count is listed as stored, while the text
    // stops at its zero or after 80 characters: a count of 100 with the zero at byte 90 shows 100
    // and 80 characters.
    int16_t count = Qel_CodeReadI16(op);
    int shown = textLength(op + 2, count);
    line("\t%d %.*s\t\t\t;string", count, shown < 80 ? shown : 80, reinterpret_cast<const char *>(op + 2));
    return;
  }
  case QelOperand::FrameOffset: {
    int16_t offset = Qel_CodeReadI16(op);
    line("\t%d\t\t\t;offset (%s)", offset, orUnknown(symbols.localName(proc, offset)));
    return;
  }
  case QelOperand::GlobalAddress: {
    uint32_t address = Qel_CodeReadU32(op);
    line("\t%ld\t\t\t;address (%.80s)", static_cast<long>(address), orUnknown(symbols.globalName(address)));
    return;
  }
  case QelOperand::Procedure: {
    uint32_t address = Qel_CodeReadU32(op);
    line("\t%ld\t\t\t;address (%.80s)", static_cast<long>(address), orUnknown(symbols.procName(address)));
    return;
  }
  case QelOperand::Target:
  case QelOperand::Line: line("\t%d\t\t\t;offset", Qel_CodeReadI16(op)); return;
  case QelOperand::Type:
    listTypeLine(line, symbols, op);
    // Some instructions carry a type alone. Otherwise the second operand is either a four-byte
    // symbol address or a two-byte length, and reading the wrong kind would list neighbouring code
    // bytes.
    if (!op2)
      return;
    if (Qel_InstructionInfo(inst.opcode).operands[1] == QelOperand::Symbol) {
      uint32_t address = Qel_CodeReadU32(op2);
      line("\t%ld\t\t\t;symbol (%.80s)", static_cast<long>(address), orUnknown(symbols.symbolName(address)));
    } else {
      line("\t%d\t\t\t;length", Qel_CodeReadI16(op2));
    }
    return;
  case QelOperand::SparseTable: {
    int16_t count = Qel_CodeReadI16(op);
    line("\t%d\t\t\t;# of entries", count);
    for (int k = 0; k < count; ++k) {
      // After the two-byte count, each entry is a four-byte case value and a two-byte offset, so
      // entry 2 starts 14 bytes into the operand.
      const uint8_t *entry = op + 2 + 6 * k;
      line("\tcase %ld\toffset %d", static_cast<long>(Qel_CodeReadI32(entry)), Qel_CodeReadI16(entry + 4));
    }
    return;
  }
  case QelOperand::JumpTable: {
    int16_t count = Qel_CodeReadI16(op);
    // Held in 64 bits so that base + k cannot overflow near the largest 32-bit value.
    int64_t base = Qel_CodeReadI32(op + 2);
    line("\t%d\t\t\t;# of entries", count);
    line("\t%ld\t\t\t;base value", static_cast<long>(base));
    line("\t%d\t\t\t;default offset", Qel_CodeReadI16(op + 6));
    // The case values are not stored but follow from the base: base 10 with three entries lists
    // cases 10, 11 and 12, whose offsets lie at bytes 8, 10 and 12 of the operand.
    for (int k = 0; k < count; ++k)
      line("\tcase %ld\toffset %d", static_cast<long>(base + k), Qel_CodeReadI16(op + 8 + 2 * k));
    return;
  }
  case QelOperand::TryRecord:
    line("\t%d\t\t\t;offset1", Qel_CodeReadI16(op));
    line("\t%d\t\t\t;offset2", Qel_CodeReadI16(op + 2));
    line("\t%d\t\t\t;try-block type", Qel_CodeReadI16(op + 4));
    return;
  case QelOperand::Length:
  case QelOperand::Symbol:
    // Only ever second operands.
    return;
  }
}

void consoleOut(const char *line) { consoleLine(line); }

} // namespace

// ---- Listing lines ------------------------------------------------------------

void Qel_ListLine(const char *format, ...) {
  char line[kQelListLineBytes];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  consoleLine(line);
}

void Qel_ListLineNoEcho(const char *format, ...) {
  // The line is formatted and then dropped, so nothing is shown; the arguments must still match
  // the format.
  char line[kQelListLineBytes];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
}

void Qel_ListPartialLine(const char *begin, const char *end) {
  // The end is exclusive and the text needs no terminating zero. This goes to stderr, not to the
  // console, and a null or empty range still gives a line end.
  if (begin && end > begin)
    std::fwrite(begin, 1, static_cast<size_t>(end - begin), stderr);
  std::fputc('\n', stderr);
}

void Qel_OpenListingFile() {}
void Qel_CloseListingFile() {}

// ---- Symbols --------------------------------------------------------------------

int32_t QelListingSymbols::codeLength(const cQelUserProcSym *) const { return -1; }
const char *QelListingSymbols::localName(const cQelUserProcSym *, int16_t) const { return nullptr; }
const char *QelListingSymbols::globalName(uint32_t) const { return nullptr; }
const char *QelListingSymbols::procName(uint32_t) const { return nullptr; }
const char *QelListingSymbols::symbolName(uint32_t) const { return nullptr; }
const char *QelListingSymbols::typeName(int16_t) const { return nullptr; }

void Qel_SetListingSymbols(const QelListingSymbols *symbols) {
  // The pointer is kept, so the object must live until another one is set or null brings the
  // tables back.
  gSymbols = symbols ? symbols : &kSymbolTables;
}

const QelListingSymbols &Qel_ListingSymbols() { return *gSymbols; }

// ---- Disassembly ----------------------------------------------------------------

int32_t Qel_ListInstruction(const uint8_t *code, int32_t codeLength, int32_t offset,
                            const cQelUserProcSym *proc, const QelListingSymbols &symbols,
                            const QelListingOut &out, QelCodeStatus *status) {
  QelInstruction inst;
  // Decoding comes before any output, so a bad instruction lists nothing. The status is stored for
  // good and bad code alike.
  QelCodeStatus decoded = Qel_DecodeInstruction(code, codeLength, offset, &inst);
  if (status)
    *status = decoded;
  if (decoded != QelCodeStatus::Ok)
    return 0;
  LineWriter line(out);
  // The opcode indexes the name table here, which is why a failed decoding has to return first.
  line("%d\t%s (%d)", offset, gQel_InstructionNames[inst.opcode], inst.opcode);
  listOperands(code, inst, proc, symbols, line);
  return inst.length;
}

bool Qel_ListCode(const uint8_t *code, int32_t codeLength, const cQelUserProcSym *proc,
                  const QelListingSymbols &symbols, const QelListingOut &out, QelCodeProblem *problem) {
  QelCodeProblem local;
  // The local one takes over when the caller passes null, so that the code below can record
  // problems without testing.
  QelCodeProblem &p = problem ? *problem : local;
  p = QelCodeProblem{};
  LineWriter line(out);
  line("Code:");
  // Code too short for its header is refused before the version number is read from it; the
  // heading has been listed by then.
  if (codeLength < kQelCodeHeaderBytes) {
    p.badLength = true;
    return false;
  }
  line("Procedure Version Number = %ld", static_cast<long>(Qel_CodeReadI32(code)));
  for (int32_t at = kQelCodeHeaderBytes; at < codeLength;) {
    int32_t length = Qel_ListInstruction(code, codeLength, at, proc, symbols, out, &p.status);
    // A length of 0 means the decoding failed. Without this return the position would stay put and
    // the loop would never end.
    if (length == 0) {
      p.offset = at;
      return false;
    }
    at += length;
  }
  return true;
}

int16_t Qel_PrintInstruction(cQelUserProcSym *proc, char *code, int16_t offset) {
  const QelListingSymbols &symbols = Qel_ListingSymbols();
  // The length comes from the current symbol source, not from the caller, so code must be the code
  // of proc as that source knows it.
  int32_t codeLength = symbols.codeLength(proc);
  QEL_ASSERT(code && offset >= 0 && offset < codeLength, "listing", __LINE__);
  QelCodeStatus status;
  int32_t length = Qel_ListInstruction(reinterpret_cast<const uint8_t *>(code), codeLength, offset, proc,
                                       symbols, consoleOut, &status);
  QEL_ASSERT(status == QelCodeStatus::Ok, "listing", __LINE__);
  return static_cast<int16_t>(length);
}

void Qel_PrintCode(cQelUserProcSym *proc, char *code, int32_t codeLength) {
  if (!code || codeLength == 0) {
    Qel_ListLine("Code:"); // a prototype: no code yet
    return;
  }
  QelCodeProblem problem;
  // The lines before a bad instruction are already on the console when the assertion below fails,
  // which shows how far the code could be read.
  bool ok = Qel_ListCode(reinterpret_cast<const uint8_t *>(code), codeLength, proc, Qel_ListingSymbols(),
                         consoleOut, &problem);
  QEL_ASSERT(ok, "listing", __LINE__);
}

void Qel_PrintSlot(char *fp, int16_t index, const char *typeName, const char *label) {
  // A slot takes 8 bytes, so index 3 lies at fp+24. Its type is not interpreted: the first four
  // bytes are shown as a long and all eight as a double, copied out by memcpy to avoid alignment
  // and aliasing trouble.
  char *slot = fp + 8 * index;
  int32_t asLong;
  double asDouble;
  std::memcpy(&asLong, slot, sizeof asLong);
  std::memcpy(&asDouble, slot, sizeof asDouble);
  uintptr_t address = reinterpret_cast<uintptr_t>(slot);
  Qel_ListLine("%d:%ld(0x%lx fp+%3d) %10ld d:%15g %.40s %.40s", index, static_cast<long>(address),
               static_cast<unsigned long>(address), index * 8, static_cast<long>(asLong), asDouble,
               orUnknown(typeName), orUnknown(label));
}

// ---- Procedures and frames ------------------------------------------------------

void Qel_PrintUserProc(const char *name) {
  std::string whole = name ? name : "";
  // The split is at the first "::", so "A::B::c" asks for method "B::c" of class "A". Without one
  // the whole name is a procedure.
  size_t colons = whole.find("::");
  if (colons == std::string::npos) {
    cQelUserProcSym *proc = Qel_UserProcSymLookup(whole.c_str());
    if (!proc) {
      Qel_ListLine("User procedure %.80s not defined", whole.c_str());
      return;
    }
    proc->PrintDetails();
    return;
  }
  std::string className = whole.substr(0, colons);
  std::string methodName = whole.substr(colons + 2);
  cQelSym *sym = Qel_StructSymLookup(className.c_str());
  // The lookup returns the general symbol type, so the kind is checked before the cast.
  auto *cls = sym && sym->typeID() == kQelStructSymID ? static_cast<cQelStructSym *>(sym) : nullptr;
  // A class that exists but is not a source class gets the same message as a missing one.
  if (!cls || !Qel_IsSourceClass(cls->dsym_type)) {
    Qel_ListLine("User class %.80s not defined", className.c_str());
    return;
  }
  cQelProcSym *method = Qel_MethodLookup(cls, methodName.c_str());
  // Only user procedures can be listed this way; a method of another kind is reported as not
  // defined, and the cast below depends on this test.
  if (!method || method->typeID() != kQelUserProcSymID) {
    Qel_ListLine("User method %.80s not defined", methodName.c_str());
    return;
  }
  static_cast<cQelUserProcSym *>(method)->PrintDetails();
}

void Qel_PrintAllUserProcs() {
  for (cQelSym *sym = *Qel_UserProcSymsHead(); sym; sym = sym->sym_next) {
    QEL_ASSERT(sym->typeID() == kQelUserProcSymID, "listing", __LINE__);
    static_cast<cQelUserProcSym *>(sym)->PrintDetails();
  }
}

namespace {

constexpr int kSlot = 8;
constexpr int kSavedSlots = 6;

// The saved slots after the arguments and locals, as they print.
const char *const kSavedTypes[kSavedSlots] = {"char*", "cQelProc*", "char*", "long", "long", "long"};
// The order is the layout of the saved slots. Qel_PrintAllFrames reads them by position, from the
// saved fp at 0 to the saved CppMarker at 5, so the two must change together.
const char *const kSavedLabels[kSavedSlots] = {"saved fp", "saved proc",  "saved code",
                                               "saved pc", "saved nargs", "saved CppMarker"};

bool inLangStack(const char *p) {
  // The end is exclusive, and without a language stack no address counts as inside.
  return gQel_LangStack && p >= gQel_LangStack && p < gQel_LangStack + kQelLangStackBytes;
}

int32_t slotLong(const char *slot) {
  int32_t value;
  // Reads only the first four bytes of the slot; the other four are ignored.
  std::memcpy(&value, slot, sizeof value);
  return value;
}

template <typename T>
T *slotPointer(const char *slot) {
  // Pointers are kept in slots as 32-bit addresses. Going through uint32_t keeps one at or above
  // 0x80000000 from being sign-extended.
  return lowmem::fromLow32<T>(static_cast<uint32_t>(slotLong(slot)));
}

long asLong(const void *p) { return static_cast<long>(reinterpret_cast<uintptr_t>(p)); }

} // namespace

void Qel_PrintFrame(cQelUserProcSym *proc, char *fp, char *sp) {
  // The entries are counted first, so that the whole fixed part of the frame can be checked
  // against the stack before any slot is read. With three arguments and locals, slots 0 to 2 are
  // theirs, 3 to 8 are the saved ones and temporaries start at 9.
  int entries = 0;
  for (cQelSym *entry = proc->psym_argsandlocals; entry; entry = entry->sym_next)
    ++entries;
  // Nothing outside the language stack is read as a slot.
  QEL_ASSERT(inLangStack(fp) && inLangStack(fp + kSlot * (entries + kSavedSlots) - 1), "listing", __LINE__);
  int16_t index = 0;
  for (cQelSym *entry = proc->psym_argsandlocals; entry; entry = entry->sym_next, ++index) {
    auto *local = static_cast<cQelLocalSym *>(entry);
    // The symbol list must be in slot order with no gaps, since the slots are printed by index.
    QEL_ASSERT(local->lsym_offset == kSlot * index, "listing", __LINE__);
    Qel_PrintSlot(fp, index, Qel_SymNameString(local->sym_datatype), local->sym_name);
  }
  // Qel_PrintAllFrames finds the saved slots through psym_ralbytes, so it has to equal the bytes
  // of the arguments and locals.
  QEL_ASSERT(proc->psym_ralbytes == kSlot * index, "listing", __LINE__);
  for (int k = 0; k < kSavedSlots; ++k, ++index)
    Qel_PrintSlot(fp, index, kSavedTypes[k], kSavedLabels[k]);
  // sp names the last slot in use, so that slot is printed too. The stack test covers the slot's
  // last byte and stops the loop when sp is wrong.
  for (; fp + kSlot * index <= sp && inLangStack(fp + kSlot * index + kSlot - 1); ++index)
    Qel_PrintSlot(fp, index, "unknown", "temporary");
}

void Qel_PrintAllFrames() {
  // The newest frame is described by the interpreter's globals; each older one comes from the
  // slots saved in the frame above it. The walk ends at a null saved procedure.
  cQelProcSym *proc = gQel_Proc;
  char *fp = gQel_FP;
  char *sp = gQel_SP;
  void *code = gQel_Code;
  int32_t pc = gQel_PC;
  int32_t nargs = gQel ? gQel->Nargs : 0;
  int32_t marker = 1;
  while (proc) {
    // Printed before the assertion below, so that a frame of an unexpected kind is still
    // identified on the console.
    Qel_ListLine("Frame: proc=%.60s fp=%ld sp=%ld code=%ld pc=%d", proc->sym_name, asLong(fp), asLong(sp),
                 asLong(code), pc);
    Qel_ListLine("Frame:  nargs=%d fromul=%d", nargs, marker);
    QEL_ASSERT(proc->typeID() == kQelUserProcSymID, "listing", __LINE__);
    auto *user = static_cast<cQelUserProcSym *>(proc);
    Qel_PrintFrame(user, fp, sp);
    Qel_ListLine("%s", std::string(46, '-').c_str());

    // Read only after Qel_PrintFrame, which has asserted that the saved slots lie inside the stack
    // and that psym_ralbytes leads to them.
    const char *saved = fp + user->psym_ralbytes;
    // Kept apart from fp, which is still needed to derive the older sp and to check the direction
    // of the chain.
    char *older = slotPointer<char>(saved);
    code = slotPointer<void>(saved + 2 * kSlot);
    pc = slotLong(saved + 3 * kSlot);
    proc = slotPointer<cQelProcSym>(saved + kSlot);
    nargs = slotLong(saved + 4 * kSlot);
    marker = slotLong(saved + 5 * kSlot);
    // The older frame's last slot lies directly below this frame: with fp at 800 its sp is 792.
    sp = fp - kSlot;
    // Older frames lie lower on the stack; a chain that does not is corrupt.
    QEL_ASSERT(!proc || (inLangStack(older) && older < fp), "listing", __LINE__);
    // Each step goes strictly lower, as just asserted, so the walk cannot circle through a damaged
    // chain.
    fp = older;
  }
}
