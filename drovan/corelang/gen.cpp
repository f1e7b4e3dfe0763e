// The code generator: emission into the code buffer, values and operators.
#include "corelang/gen.h"

#include "corelang/any.h"
#include "corelang/compdeps.h"
#include "corelang/datatype.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/gencvt.h"
#include "corelang/langmain.h"
#include "corelang/lex.h"
#include "corelang/listing.h"
#include "corelang/numtext.h"
#include "corelang/opcodes.h"
#include "corelang/symbol.h"

#include <cstring>

// Asks for a statement marker without emitting one. The next Qel_GenInst or long constant clears
// the flag and writes the marker first, so a statement that produces no code leaves no marker.
int16_t gQel_StatementPending = 0;
int16_t gQel_SawReturnStatement = 0;
int16_t gQel_ChainingInitializers = 0;
int16_t gQel_DoGenTrace = 0;
int16_t gQel_CallTop = 0;
int16_t gQel_ArrayInitDepth = 0;
// The extra slot makes kQelMaxArrayInitDepth itself a valid index, here and in the element counts
// below.
uint16_t gQel_ArrayType[kQelMaxArrayInitDepth + 1] = {};
int16_t gQel_ArrayElementCount[kQelMaxArrayInitDepth + 1] = {};

// State the generator reads that the declarations, the source-file records
// and the interpreter share.
cQelStructSym *gQel_StructForMethod = nullptr;
cQelLocalSym *gQel_CurrentThis = nullptr;
cQelUserProcSym *gQel_TopLevelProc = nullptr;
cQelUserProcSym *gQel_DebugLevelProc = nullptr;
cQelUserProcSym *gQel_SemiGlobalProc = nullptr;
char *gQel_SemiGlobalFP = nullptr;
int16_t gQel_CompilingCondition = 0;
int16_t gQel_SrcValidDepth = 0;
// Line of the last marker written; -1 keeps the first line from looking like a repeat.
int16_t gQel_SrcLastLineSeen = -1;
int16_t gQel_SrcMapEntries = 0;

namespace {

// The top two bits of a type word hold the number of array dimensions, 0 to 3, and the bits under
// kQelIDMask name the element type. For 0x8000 | id, the shift by 14 in Qel_GenElementReference
// gives 2 dimensions.
constexpr uint16_t kDims = 0xC000;
// Stride of one line map record. Qel_GenStatement fills the first four bytes: the line number at 0
// and the code offset at 2.
constexpr int kLineMapEntryBytes = 12;

// gQel_PC counts bytes while gQel_Code points to 16-bit words, so the cast must come before the
// addition; adding to the word pointer would double the offset.
uint8_t *codeAt(int32_t offset) { return reinterpret_cast<uint8_t *>(gQel_Code) + offset; }

bool tracing() {
  if (!gQel)
    return gQel_DoGenTrace != 0;
  // TraceAll wins over TraceNone, and TraceNone wins over gQel_DoGenTrace. Before the global
  // record is available the switch alone decides.
  return gQel->TraceAll || (!gQel->TraceNone && gQel_DoGenTrace);
}

// The sum is narrowed to 16 bits, so writers call Qel_CodeSpaceCheck for the same number of bytes
// before they store and advance.
void advance(int32_t bytes) { gQel_PC = static_cast<int16_t>(gQel_PC + bytes); }

const char *typeName(uint16_t type) {
  const char *name = Qel_SymNameString(type);
  return name ? name : "";
}

// Accepts null because computed values, such as the result of Qel_GenExpressionYValue, carry no
// symbol.
void markRead(cQelSym *sym) {
  if (sym)
    sym->sym_flags |= kQelSymFlagRead;
}

// The debugger console addresses a local of the stopped procedure absolutely.
bool semiGlobalLocals() {
  return gQel_InDebugConsole && gQel_SemiGlobalProc && gQel_SemiGlobalFP && gQel_BlockDepth == 1;
}

void genLocalAddress(int16_t offset, const char *comment) {
  // With a stopped procedure the frame is already known, so its saved frame pointer plus the
  // offset is a fixed address that can be written into the code. Otherwise the instruction carries
  // just the offset, which is applied to the frame of the running procedure.
  if (semiGlobalLocals())
    Qel_GenInstAddress(GlobalLvalue_P, Qel_CodeAddress(gQel_SemiGlobalFP + offset), comment);
  else
    Qel_GenInstOffset(Lvalue_P, offset, comment);
}

// Statements typed at the console or the debugger, and breakpoint conditions,
// may see every field.
bool privilegedStatement() {
  // The test of gQel_ProcNowDefining for null matters: without it, no current procedure would
  // compare equal to an unset gQel_TopLevelProc or gQel_DebugLevelProc and grant access to private
  // fields.
  return gQel_BlockDepth == 1 || gQel_InDebugConsole || gQel_CompilingCondition ||
         (gQel_ProcNowDefining &&
          (gQel_ProcNowDefining == gQel_TopLevelProc || gQel_ProcNowDefining == gQel_DebugLevelProc));
}

// How a value is held in memory, which picks the load, store and increment opcodes. Enumerations
// share Long; strings, procedures, structs and arrays share Pointer. None covers types that have
// no loadable value, such as void and unknown.
enum class Slot { Char, Short, Long, Float, Double, Any, Pointer, None };

Slot slotOf(uint16_t type) {
  switch (type) {
  case kQelTypeChar: return Slot::Char;
  case kQelTypeShort: return Slot::Short;
  case kQelTypeLong: return Slot::Long;
  case kQelTypeFloat: return Slot::Float;
  case kQelTypeDouble: return Slot::Double;
  case kQelTypeAny: return Slot::Any;
  default: break;
  }
  if (Qel_GenIsEnum(type))
    return Slot::Long;
  if (Qel_GenIsPointer(type))
    return Slot::Pointer;
  return Slot::None;
}

// Integer promotion: char and short to long, float to double, in place.
uint16_t promoteTop(uint16_t type) {
  // An enumeration already sits in a long slot, so it is relabelled without emitting an
  // instruction. Types outside the four handled here, such as Any, strings and pointers, come back
  // unchanged.
  if (Qel_GenIsEnum(type))
    return kQelTypeLong;
  if (type == kQelTypeChar || type == kQelTypeShort) {
    Qel_GenConvertTop(type, kQelTypeLong, 0);
    return kQelTypeLong;
  }
  if (type == kQelTypeFloat) {
    Qel_GenConvertTop(type, kQelTypeDouble, 0);
    return kQelTypeDouble;
  }
  return type;
}

bool isNumeric(uint16_t type) {
  return Qel_GenIsInteger(type) || type == kQelTypeFloat || type == kQelTypeDouble;
}

// The left operand was pushed first and lies under the right one, so it needs the Under form.
// Neither conversion changes the order of the two values on the stack.
void convertBoth(uint16_t left, uint16_t right, uint16_t to) {
  Qel_GenConvertUnder(left, to, 0);
  Qel_GenConvertTop(right, to, 0);
}

} // namespace

// ---- Type classes ------------------------------------------------------------------

bool Qel_GenIsEnum(uint16_t type) { return !(type & kDims) && Qel_IsEnumeration(type); }

// Enumerations count as integers here, so callers that need the exact type must test Qel_GenIsEnum
// first.
bool Qel_GenIsInteger(uint16_t type) {
  return type == kQelTypeChar || type == kQelTypeShort || type == kQelTypeLong || Qel_GenIsEnum(type);
}

bool Qel_GenIsStruct(uint16_t type) {
  // The dimension bits are tested first, so an array of structs is not itself a struct;
  // Qel_GenIsPointer still accepts it through its own kDims test.
  return !(type & kDims) && type >= kQelTypeObject && Qel_IsClassSym(type);
}

bool Qel_GenIsPointer(uint16_t type) {
  // Strings are pointers too. Code that treats strings separately, such as Qel_GenUnary and
  // Qel_GenBoolean, must therefore test for a string before calling this.
  return type == kQelTypeString || type == kQelTypeProc || type == kQelTypeInternal || (type & kDims) ||
         Qel_GenIsStruct(type);
}

// Falls back to long while the enumeration of types is not yet registered.
uint16_t Qel_GenTypeEnumType() { return gQel_TypeEnum ? gQel_TypeEnum->dsym_type : kQelTypeLong; }

uint32_t Qel_CodeAddress(const void *address) {
  // Word code holds 32-bit addresses: what it names must lie in the low region.
  auto value = reinterpret_cast<uintptr_t>(address);
  // An address operand has four bytes. 0xFFFFFFFF still fits, while 0x100000000 would be cut to 0
  // by the cast below and name the wrong object.
  QEL_ASSERT(value <= 0xFFFFFFFFu, "gen", 6);
  return static_cast<uint32_t>(value);
}

// ---- Emission ----------------------------------------------------------------------

static void writeWord(uint16_t word) {
  // The order is fixed: check for room, write at gQel_PC, then advance. gQel_PC thus stays at the
  // first free byte, which the tracing and the returned offsets rely on.
  Qel_CodeSpaceCheck(2);
  Qel_CodeWriteI16(codeAt(gQel_PC), static_cast<int16_t>(word));
  advance(2);
}

static void writeLong(uint32_t value) {
  Qel_CodeSpaceCheck(4);
  Qel_CodeWriteU32(codeAt(gQel_PC), value);
  advance(4);
}

static void emitOpcode(uint16_t opcode, const char *comment) {
  // Lists the opcode before writing it, so the printed offset is that of the instruction itself.
  // This level ignores gQel_StatementPending, which lets Qel_GenStatement emit its own marker
  // through it.
  if (tracing())
    Qel_ListLine("Gen:%d\t%s (%d) %.60s", gQel_PC, gQel_InstructionNames[opcode], opcode,
                 comment ? comment : "");
  writeWord(opcode);
}

int16_t Qel_GenInst(uint16_t opcode, const char *comment) {
  // A deferred statement marker has to precede the first instruction of its statement. The flag is
  // cleared even if Qel_GenStatement then decides to write nothing.
  if (gQel_StatementPending) {
    gQel_StatementPending = 0;
    Qel_GenStatement();
  }
  emitOpcode(opcode, comment);
  // The result is the offset just past the opcode, not its start. An opcode written at 10 returns
  // 12, which is where its operand begins.
  return gQel_PC;
}

// The operand writers do not look at the pending statement, so they must directly follow their
// opcode; anything emitted between the two would be read as the operand.
void Qel_GenOffsetOperand(int16_t value) {
  if (tracing())
    Qel_ListLine("Gen:%d\toffset %d", gQel_PC, value);
  writeWord(static_cast<uint16_t>(value));
}

void Qel_GenTypeOperand(uint16_t type) {
  if (tracing())
    Qel_ListLine("Gen:%d\ttype %d", gQel_PC, type);
  writeWord(type);
}

void Qel_GenAddressOperand(uint32_t address) {
  if (tracing())
    Qel_ListLine("Gen:%d\taddress %ld", gQel_PC, static_cast<long>(address));
  writeLong(address);
}

void Qel_GenIntOperand(int32_t value) {
  if (tracing())
    Qel_ListLine("Gen:%d\tint %ld", gQel_PC, static_cast<long>(value));
  writeLong(static_cast<uint32_t>(value));
}

void Qel_GenArgCountOperand(int32_t count) {
  if (tracing())
    Qel_ListLine("Gen:%d\targ count %ld", gQel_PC, static_cast<long>(count));
  writeLong(static_cast<uint32_t>(count));
}

int16_t Qel_GenInstOffset(uint16_t opcode, int16_t operand, const char *comment) {
  Qel_GenInst(opcode, comment);
  Qel_GenOffsetOperand(operand);
  // Offset behind the whole instruction: with the opcode at 10, the 2-byte operand ends at 14. The
  // address form returns 16, because its operand has 4 bytes.
  return gQel_PC;
}

int16_t Qel_GenInstType(uint16_t opcode, uint16_t type, const char *comment) {
  Qel_GenInst(opcode, comment);
  Qel_GenTypeOperand(type);
  return gQel_PC;
}

int16_t Qel_GenInstAddress(uint16_t opcode, uint32_t address, const char *comment) {
  Qel_GenInst(opcode, comment);
  Qel_GenAddressOperand(address);
  return gQel_PC;
}

void Qel_GenStatement() {
  // Inside a source file a marker is written just once for a run of statements on the same line,
  // and just when the line map belongs to the current include depth. At depth 0 this test does not
  // apply, so repeated lines do get markers.
  if (gQel_LexIncludeDepth >= 1 &&
      (gQel_SrcValidDepth != gQel_LexIncludeDepth || gQel_LexLineNumber == gQel_SrcLastLineSeen))
    return;
  // With the line map full no marker is emitted either, so inside a mapped file a marker in the
  // code has its map entry.
  if (gQel_SrcMapEntries >= kQelSrcLineMapEntries)
    return;
  if (gQel_SrcValidDepth > 0 && gQel_SrcLineMap) {
    // Entries are addressed by bytes: entry 3 starts at 3 * 12 = 36. The PC is stored before the
    // marker is emitted, so the entry points at the marker's opcode.
    uint8_t *entry = reinterpret_cast<uint8_t *>(gQel_SrcLineMap) + gQel_SrcMapEntries * kLineMapEntryBytes;
    Qel_CodeWriteI16(entry, gQel_LexLineNumber);
    Qel_CodeWriteI16(entry + 2, gQel_PC);
    ++gQel_SrcMapEntries;
  }
  // Uses emitOpcode because Qel_GenInst is the caller of this function and would look at the
  // pending flag again.
  emitOpcode(X_Statement_X, "--------------------");
  Qel_GenOffsetOperand(gQel_LexLineNumber);
  gQel_SrcLastLineSeen = gQel_LexLineNumber;
}

// ---- Constants -------------------------------------------------------------------------

// Where the last constant instruction began (a case label takes it back out).
static int16_t gLastConstantAt = 0;

// Follows long constants and the Constant_T form of enumerators in Qel_GenConstant. Doubles,
// strings and NIL leave the earlier value in place, so it is meaningful right after an integer or
// enumerator constant.
int16_t Qel_GenLastConstantStart() { return gLastConstantAt; }

static void genLongConstant(int32_t value) {
  // The pending marker is flushed here, before the start is recorded. If it were left to
  // Qel_GenInst, gLastConstantAt would point at the marker, and taking the constant back out would
  // remove the marker with it.
  if (gQel_StatementPending) {
    gQel_StatementPending = 0;
    Qel_GenStatement();
  }
  gLastConstantAt = gQel_PC;
  // Zero and one have opcodes without an operand, taking 2 bytes where Constant_L takes 2 + 4 = 6.
  // Code that removes a constant must therefore go by its recorded start and not by a fixed
  // length.
  if (value == 0) {
    Qel_GenInst(Zero_L, "constant");
  } else if (value == 1) {
    Qel_GenInst(One_L, "constant");
  } else {
    Qel_GenInst(Constant_L, "constant");
    Qel_GenIntOperand(value);
  }
}

// Parses a long constant as the lexer hands it over: sign, then hex, octal
// or decimal digits. Overflow is checked after every digit.
static int32_t parseLong(const char *text) {
  const char *p = text;
  bool negative = *p == '-';
  if (negative)
    ++p;
  // The prefix chooses the base. A lone "0" is taken as octal, and since the zero is not skipped
  // it is read as a digit and gives 0; "017" gives 1 * 8 + 7 = 15.
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  } else if (p[0] == '0') {
    base = 8;
  }
  // Hex may use all 32 bits as a pattern. The decimal and octal limit is 2147483648 because the
  // sign is applied after the loop, and -2147483648 must be accepted.
  double limit = base == 16 ? 4294967295.0 : 2147483648.0;
  // A double holds integers exactly up to 2 to the 53rd. The value is at most 4294967295 before a
  // digit is added, so one more multiplication by 16 stays exact and the overflow test can be
  // trusted to the last unit.
  double value = 0;
  for (; *p; ++p) {
    int digit;
    char c = *p;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      break;
    // Digits 8 and 9 pass the general digit test above, so octal needs its own check: "08" stops
    // here.
    if (base == 8 && digit > 7)
      Qel_CompileError("Invalid octal constant \"%s\"", text);
    value = value * base + digit;
    if (value > limit)
      Qel_CompileError("Integer constant overflow: %s", text);
  }
  if (negative)
    value = -value;
  // Low 32 bits as two's complement.
  int64_t whole = static_cast<int64_t>(value);
  // The steps through 64 bits keep the conversion defined for values over the signed range.
  // 0xFFFFFFFF becomes 4294967295, whose low 32 bits are read as -1.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

yvalue Qel_GenConstant(yvalue v) {
  const char *text = v.text ? v.text : "";
  // v.type selects the encoding and v.text supplies the value. A missing text is read as an empty
  // one, so the branches below need no null test.
  v.kind = kQelYKindConstant;
  switch (v.type) {
  case kQelTypeChar:
    // The character is sign-extended, so a byte of 0xFF becomes -1, and the expression continues
    // as a long. The type is changed to match what is on the stack.
    genLongConstant(static_cast<signed char>(text[0]));
    v.type = kQelTypeLong;
    break;
  case kQelTypeLong: genLongConstant(parseLong(text)); break;
  case kQelTypeDouble: {
    double d = Qel_strtod(text, nullptr);
    // As with longs, 0 and 1 take 2 bytes; another double takes 10, the opcode and 8 bytes of
    // value.
    if (d == 0) {
      Qel_GenInst(Zero_D, "constant");
    } else if (d == 1.0) {
      Qel_GenInst(One_D, "constant");
    } else {
      Qel_GenInst(Constant_D, "constant");
      if (tracing())
        Qel_ListLine("Gen:%d\tdouble %g", gQel_PC, d);
      Qel_CodeSpaceCheck(8);
      Qel_CodeWriteF64(codeAt(gQel_PC), d);
      advance(8);
    }
    break;
  }
  case kQelTypeString: {
    int32_t length = static_cast<int32_t>(std::strlen(text));
    // A 3-character text gives 5 & ~1 = 4, the text and its zero. A 4-character text gives 6, with
    // one pad byte. The count stays even so that the next opcode begins on a word boundary.
    int32_t count = (length + 2) & ~1; // text, its zero and a pad to even
    // The 4 bytes are the opcode and the count word. This test also keeps the narrowing casts of
    // count and count + 2 below within 16 bits.
    if (count + 4 > 0x7FFF)
      Qel_CodeSpaceCheck(0x7FFF); // cannot fit: reports the code-space error
    Qel_GenInst(Constant_S, "string constant");
    if (tracing())
      Qel_ListLine("Gen:%d\tstring %d %.80s", gQel_PC, count, text);
    Qel_CodeSpaceCheck(static_cast<int16_t>(count + 2));
    Qel_CodeWriteI16(codeAt(gQel_PC), static_cast<int16_t>(count));
    // Clearing the area first supplies the terminating zero and the pad, since the copy that
    // follows moves the text alone.
    std::memset(codeAt(gQel_PC + 2), 0, count);
    std::memcpy(codeAt(gQel_PC + 2), text, length);
    advance(count + 2);
    break;
  }
  // NIL is pushed as a long zero but keeps the type unknown, which the comparison and boolean code
  // recognise as NIL.
  case kQelTypeUnknown: Qel_GenInst(Zero_L, "NIL"); break;
  default: {
    if (!Qel_GenIsEnum(v.type))
      Qel_Fatal("Bad datatype (%d) in Qel_GenConstant", v.type);
    // The name is looked up first; the symbol carried by the value is used when the lookup finds
    // nothing and that symbol is an enumerator.
    cQelSym *found = Qel_EnumeratorSymLookup(text);
    if (!found && v.sym && v.sym->typeID() == kQelEnumeratorSymID)
      found = v.sym;
    QEL_ASSERT(found && found->typeID() == kQelEnumeratorSymID, "gen", 1);
    auto *e = static_cast<cQelEnumeratorSym *>(found);
    int32_t value = e->ensym_value;
    // Enumerators of gQel_TypeEnum are written with Constant_T, which keeps them distinct from
    // ordinary numbers in the code. Values 0 and 1 use the short long forms even there, matching
    // Qel_GenTypeConstant.
    if (value == 0 || value == 1 || !gQel_TypeEnum || e->ensym_owner != gQel_TypeEnum) {
      genLongConstant(value);
    } else {
      // Same order as in genLongConstant: the marker goes out before the start of the constant is
      // recorded.
      if (gQel_StatementPending) {
        gQel_StatementPending = 0;
        Qel_GenStatement();
      }
      gLastConstantAt = gQel_PC;
      Qel_GenInst(Constant_T, "type constant");
      Qel_GenIntOperand(value);
    }
    break;
  }
  }
  v.state = kQelYStateValue;
  return v;
}

yvalue Qel_GenTypeConstant(uint16_t type, int16_t discard) {
  // When the type came from an expression whose code is already generated, its value is still on
  // the stack and must be popped before the constant takes its place.
  if (discard)
    Qel_GenInst(X_Pop, "discard expression");
  if (type <= 1) {
    genLongConstant(type);
  } else {
    Qel_GenInst(Constant_T, "type constant");
    Qel_GenIntOperand(type);
  }
  yvalue v{};
  v.kind = kQelYKindConstant;
  v.state = kQelYStateValue;
  v.type = Qel_GenTypeEnumType();
  return v;
}

// ---- Names, loads and stores -----------------------------------------------------------

yvalue Qel_GenLvalue(yvalue v) {
  // Accepts a name for which nothing has been emitted yet. Globals and locals come out as an
  // address on the stack, ready for a load or store. Procedures come out as a finished value.
  if (v.kind != kQelYKindName)
    Qel_CompileError("Attempt to load lvalue of a non-variable");
  if (v.state != kQelYStateNone)
    Qel_CompileError("Attempt to load lvalue that is already stacked");
  QEL_ASSERT(v.sym, "gen", 2);
  switch (v.sym->typeID()) {
  case kQelGlobalSymID: {
    auto *g = static_cast<cQelGlobalSym *>(v.sym);
    if (gQel && g->gsym_address == &gQel->Nargs)
      Qel_CompileWarning("Use of cNargs is deprecated - use varargs.top1() instead");
    Qel_GenInstAddress(GlobalLvalue_P, Qel_CodeAddress(g->gsym_address), "global lvalue");
    v.state = kQelYStateLvalue;
    break;
  }
  case kQelLocalSymID:
    genLocalAddress(static_cast<cQelLocalSym *>(v.sym)->lsym_offset, "local lvalue");
    v.state = kQelYStateLvalue;
    break;
  case kQelUserProcSymID:
  case kQelCppProcSymID:
    // The address of the symbol record is the value of a procedure. Marking it as a value makes
    // Qel_GenRvalue emit nothing and Qel_GenAssignment refuse it as a target.
    Qel_GenInstAddress(GlobalLvalue_P, Qel_CodeAddress(v.sym), "procedure");
    v.state = kQelYStateValue;
    break;
  default: Qel_Assert("gen", 3);
  }
  return v;
}

static uint16_t loadOpcode(Slot slot, bool push) {
  // The push forms keep the address on the stack beneath the loaded value, as a compound
  // assignment needs for its later store. The plain forms replace the address by the value.
  switch (slot) {
  case Slot::Char: return push ? P_PushRvalue_C_P : P_Rvalue_C;
  case Slot::Short: return push ? P_PushRvalue_H_P : P_Rvalue_H;
  case Slot::Long: return push ? P_PushRvalue_L_P : P_Rvalue_L;
  case Slot::Float: return push ? P_PushRvalue_F_P : P_Rvalue_F;
  case Slot::Double: return push ? P_PushRvalue_D_P : P_Rvalue_D;
  case Slot::Any: return push ? P_PushRvalue_A_P : P_Rvalue_A;
  case Slot::Pointer: return push ? P_PushRvalue_P_P : P_Rvalue_P;
  case Slot::None: break;
  }
  return 0;
}

static uint16_t genLoad(yvalue v, bool push) {
  // Unknown and void both map to Slot::None, so they are caught first to give the user a proper
  // message. What still reaches the zero opcode below is reported as an internal error.
  if (v.type == kQelTypeUnknown)
    Qel_CompileError("Attempt to access value of undeclared variable (%s)",
                     v.sym && v.sym->sym_name ? v.sym->sym_name : (v.text ? v.text : "???"));
  if (v.type == kQelTypeVoid)
    Qel_CompileError("Attempt to access value of a void");
  uint16_t op = loadOpcode(slotOf(v.type), push);
  if (!op)
    Qel_Bug("Attempt to access value of an unexpected data type");
  Qel_GenInst(op, push ? "push rvalue" : "get rvalue");
  markRead(v.sym);
  // The type is returned without promotion: a char loads as char, and the operator that uses it
  // does the widening.
  return v.type;
}

uint16_t Qel_GenRvalue(yvalue v) {
  // A value already on the stack needs no code, so callers may call this without first testing the
  // state.
  if (v.state == kQelYStateValue)
    return v.type;
  if (v.state != kQelYStateLvalue)
    Qel_Bug("Attempt to convert a non-lvalue as an lvalue");
  return genLoad(v, false);
}

uint16_t Qel_GenPushRvalue(yvalue v) {
  // Here a value is an error, because there is no address left to store the result through.
  if (v.state == kQelYStateValue)
    Qel_CompileError("Attempt to assign to a non-lvalue");
  if (v.state != kQelYStateLvalue)
    Qel_Bug("Attempt to convert a non-lvalue as an lvalue");
  return genLoad(v, true);
}

static bool isGlobalTarget(const yvalue &lv) { return lv.sym && lv.sym->typeID() == kQelGlobalSymID; }

void Qel_GenStore(yvalue lv, uint16_t type) {
  // Expects the address on the stack with the new value, of the given type, above it.
  QEL_ASSERT(lv.state == kQelYStateLvalue, "gen", 4);
  if (gQel_CompilingCondition && !isGlobalTarget(lv))
    Qel_CompileWarning("Assignment to non-global in breakpoint condition");
  if (lv.type == kQelTypeVoid)
    Qel_CompileError("Attempt to store return value from a void procedure");
  Slot slot = slotOf(lv.type);
  if (slot == Slot::None)
    Qel_Bug("Attempt to store value of an unexpected data type");
  // The conversion must come before the store, since the store opcode is chosen by the target and
  // writes that slot's width. Storing a double in a short converts on the stack first, then uses
  // H_P_Store_H.
  Qel_GenConvertTop(type, lv.type, 0);
  uint16_t op = 0;
  switch (slot) {
  case Slot::Char: op = C_P_Store_C; break;
  case Slot::Short: op = H_P_Store_H; break;
  case Slot::Long: op = L_P_Store_L; break;
  case Slot::Float: op = F_P_Store_F; break;
  case Slot::Double:
  case Slot::Any: op = D_P_Store_D; break; // an Any is stored as its 8 raw bytes
  case Slot::Pointer: op = P_P_Store_P; break;
  case Slot::None: break;
  }
  Qel_GenInst(op, "store");
}

// ---- Fields and elements -------------------------------------------------------------

static void genFieldOffset(cQelFieldSym *field) {
  // Emits Constant_L directly instead of going through genLongConstant, so the recorded start of
  // the last constant is untouched. Offset 0 takes the same 8 bytes as other offsets.
  Qel_GenInst(Constant_L, "field offset");
  Qel_GenIntOperand(field->fsym_offset);
  Qel_GenInst(L_P_Field_P, "add in field offset");
}

static yvalue fieldDescriptor(cQelFieldSym *field, const yvalue &name) {
  yvalue r{};
  r.kind = kQelYKindComputed;
  // The result is an address, so it can be loaded, stored to, or used as the object of a further
  // reference. In a.b.c the second reference first loads the pointer held in b and then adds the
  // offset of c.
  r.state = kQelYStateLvalue;
  r.type = field->sym_datatype;
  r.sym = field;
  r.text = name.text;
  return r;
}

yvalue Qel_GenFieldReference(yvalue object, yvalue name) {
  cQelStructSym *cls = Qel_FindStructSymFromStructType(object.type);
  if (!cls)
    Qel_CompileError("Left side of field reference not a struct");
  cQelFieldSym *field = Qel_FieldSymLookup(cls, name.text ? name.text : "");
  if (!field)
    Qel_CompileError("Cannot find field name %s in struct", name.text ? name.text : "");
  // Private access (1) requires that the method being compiled belongs to the very class that
  // declares the field. Being a subclass is not enough.
  if (field->fsym_access == 1 && !privilegedStatement() &&
      !(gQel_StructForMethod && gQel_StructForMethod->dsym_type == field->fsym_owner))
    Qel_CompileError("Reference to private field \"%s\" not allowed", field->sym_name);
  // Protected access (2) compares the method's class with the static type of the object: it must
  // be that class or one derived from it.
  if (field->fsym_access == 2 && !privilegedStatement() &&
      !(gQel_StructForMethod && Qel_IDIsKindOfID(gQel_StructForMethod->dsym_type, object.type)))
    Qel_CompileError("Attempt to access protected field \"%s\" of object", field->sym_name);
  // An object variable holds a pointer, so its address must be loaded once to reach the object. If
  // the left side is already a value, the pointer is on the stack and loading again would go one
  // level too deep.
  if (object.state == kQelYStateLvalue)
    Qel_GenInst(P_Rvalue_P, "rvalue of left side of field reference");
  genFieldOffset(field);
  // The object counts as read even when the field is about to be assigned, because its pointer is
  // used.
  markRead(object.sym);
  return fieldDescriptor(field, name);
}

yvalue Qel_GenMethodFieldReference(yvalue name) {
  QEL_ASSERT(gQel_StructForMethod && gQel_CurrentThis, "gen", 5);
  cQelFieldSym *field = Qel_FieldSymLookup(gQel_StructForMethod, name.text ? name.text : "");
  if (!field)
    Qel_CompileError("Cannot find field name %s in struct", name.text ? name.text : "");
  // An unqualified field name inside a method is reached through the local holding the current
  // object: push its address, load the pointer, add the field offset.
  genLocalAddress(gQel_CurrentThis->lsym_offset, "this");
  // Fields found by the lookup may be inherited, so a private one must be declared by this very
  // class. Protected fields need no test here, as the method's own class is the one searched.
  if (field->fsym_access == 1 && field->fsym_owner != gQel_StructForMethod->dsym_type)
    Qel_CompileError("Reference to private field \"%s\" in sub-class method not allowed", field->sym_name);
  Qel_GenInst(P_Rvalue_P, "get rvalue");
  genFieldOffset(field);
  return fieldDescriptor(field, name);
}

yvalue Qel_GenElementReference(yvalue array, int16_t dims, uint16_t i1, uint16_t i2, uint16_t i3) {
  // Tells whether the array is on the stack as an address, beneath its indices. If so it is
  // dereferenced in place there, using the opcode form that matches the number of indices above
  // it.
  bool lvalue = array.state == kQelYStateLvalue;
  // Equality with the plain string type excludes arrays of strings, whose type word has dimension
  // bits. Indexing a string yields a long value and not an address, so a character cannot be
  // assigned through it.
  if (array.type == kQelTypeString && dims == 1) {
    if (lvalue)
      Qel_GenInst(X_P_Rvalue_X_P, "rvalue of string under index");
    Qel_GenConvertTop(i1, kQelTypeLong, 0);
    Qel_GenInst(L_P_StringElem_L, "string element");
    yvalue r = Qel_GenExpressionYValue(kQelTypeLong);
    r.sym = array.sym;
    return r;
  }
  if (array.sym)
    array.sym->sym_flags |= kQelSymFlagIndexed;
  // The dimension bits are the count itself: 0x4000 gives 1, 0x8000 gives 2 and 0xC000 gives 3.
  int declared = array.type >> 14;
  if (declared == 0)
    Qel_CompileError("Invalid use of array notation on non-array variable");
  if (dims != declared)
    Qel_CompileError("Wrong number of dimensions (%d) to %d-dimensional array", dims, declared);
  if (tracing())
    Qel_ListLine("Gen: generating a %d-dimensional array refence", dims);
  switch (dims) {
  case 1:
    if (lvalue)
      Qel_GenInst(X_P_Rvalue_X_P, "rvalue of array under index");
    Qel_GenConvertTop(i1, kQelTypeLong, 0);
    Qel_GenInst(R_P_ELement_P, "element");
    break;
  case 2:
    if (lvalue)
      Qel_GenInst(X_X_P_Rvalue_X_X_P, "rvalue of array under indices");
    // The last index is on top, so i2 is converted with the Top form and i1 below it with the
    // Under form. The element opcodes take indices as longs, so skipping one of these would
    // misread the stack.
    Qel_GenConvertTop(i2, kQelTypeLong, 0);
    Qel_GenConvertUnder(i1, kQelTypeLong, 0);
    Qel_GenInst(R_R_P_ELement_P, "element");
    break;
  default:
    if (lvalue)
      Qel_GenInst(X_X_X_P_Rvalue_X_X_X_P, "rvalue of array under indices");
    Qel_GenConvertTop(i3, kQelTypeLong, 0);
    Qel_GenConvertUnder(i2, kQelTypeLong, 0);
    // Three indices put the first one two places below the top, which needs a third conversion
    // form.
    Qel_GenConvertThird(i1, kQelTypeLong);
    Qel_GenInst(R_R_R_P_ELement_P, "element");
    break;
  }
  yvalue r{};
  r.kind = kQelYKindComputed;
  r.state = kQelYStateLvalue;
  // Masking drops the dimensions and leaves the element type. The state is an lvalue, so a[i] can
  // be assigned, loaded or incremented.
  r.type = array.type & kQelIDMask;
  r.sym = array.sym;
  r.text = array.text;
  return r;
}

// ---- Operators -------------------------------------------------------------------------
//
// Double operands keep the double opcodes all the way: D_D_Mod_D is a
// floating remainder (never a remainder of longs), D_D_Div_D reports
// division by zero only for a divisor equal to zero (a NaN divisor gives
// NaN), and every relation has an opcode of its own, so that a NaN operand
// makes ==, <, <=, >, >= false and != true, as IEEE arithmetic does.

uint16_t Qel_GenArithmetic(uint16_t left, int16_t op, uint16_t right) {
  // Both sides must be integers to stay in long arithmetic; one other operand moves the whole
  // operation to double. A short plus a float is converted on both sides and gives a double.
  bool longs = Qel_GenIsInteger(left) && Qel_GenIsInteger(right);
  if (longs) {
    // Enumerations are passed as long because their values already have that form on the stack.
    convertBoth(Qel_GenIsEnum(left) ? kQelTypeLong : left, Qel_GenIsEnum(right) ? kQelTypeLong : right,
                kQelTypeLong);
    uint16_t code = 0;
    switch (op) {
    case '+': code = L_L_Add_L; break;
    case '-': code = L_L_Sub_L; break;
    case '*': code = L_L_Mul_L; break;
    case '/': code = L_L_Div_L; break;
    case '%': code = L_L_Mod_L; break;
    default: Qel_Bug("Qel_GenArithmetic1");
    }
    Qel_GenInst(code, "arithmetic");
    return kQelTypeLong;
  }
  convertBoth(left, right, kQelTypeDouble);
  uint16_t code = 0;
  switch (op) {
  case '+': code = D_D_Add_D; break;
  case '-': code = D_D_Sub_D; break;
  case '*': code = D_D_Mul_D; break;
  case '/': code = D_D_Div_D; break;
  case '%': code = D_D_Mod_D; break;
  default: Qel_Bug("Qel_GenArithmetic2");
  }
  Qel_GenInst(code, "arithmetic");
  return kQelTypeDouble;
}

uint16_t Qel_GenPower(uint16_t left, uint16_t right) {
  // Two longs are converted as well, so a power has type double whatever its operands.
  convertBoth(left, right, kQelTypeDouble);
  Qel_GenInst(D_D_POW_D, "power");
  return kQelTypeDouble;
}

uint16_t Qel_GenCat(uint16_t left, uint16_t right) {
  // Operands of other types are converted to strings first, the left one beneath the right.
  convertBoth(left, right, kQelTypeString);
  Qel_GenInst(S_S_Cat_S, "cat");
  return kQelTypeString;
}

static const char *shiftText(int16_t op) {
  // The shift operators are tokens and not single characters, so the %c of the general message
  // could not print them. Null tells the caller to use the character form.
  switch (op) {
  case LEFT_LEFT: return "<<";
  case RIGHT_RIGHT: return ">>";
  default: return nullptr;
  }
}

static void logicalOperand(uint16_t type, int16_t op, bool under) {
  // Called for the left operand with under set and for the right one without it, since both are on
  // the stack by now.
  if (Qel_GenIsInteger(type)) {
    if (under)
      Qel_GenConvertUnder(Qel_GenIsEnum(type) ? kQelTypeLong : type, kQelTypeLong, 0);
    else
      Qel_GenConvertTop(Qel_GenIsEnum(type) ? kQelTypeLong : type, kQelTypeLong, 0);
    return;
  }
  if (type == kQelTypeAny) {
    // The type inside an Any is known at run time, so the check and conversion to an integer are
    // left to the promote instruction. Floats, strings and pointers are refused during
    // compilation.
    Qel_GenInst(under ? X_A_Promote_X_L : A_Promote_L, "promote any");
    return;
  }
  if (const char *shift = shiftText(op))
    Qel_CompileError("Bitwise operator %s can only operate on integer types", shift);
  Qel_CompileError("Bitwise operator %c can only operate on integer types", static_cast<char>(op));
}

uint16_t Qel_GenLogical(uint16_t left, int16_t op, uint16_t right) {
  logicalOperand(left, op, true);
  logicalOperand(right, op, false);
  uint16_t code = 0;
  switch (op) {
  case '&': code = L_L_LOGAND_L; break;
  case '|': code = L_L_LOGOR_L; break;
  case '^': code = L_L_LOGXOR_L; break;
  case LEFT_LEFT: code = L_L_LShift_L; break;
  case RIGHT_RIGHT: code = L_L_RShift_L; break;
  default: Qel_Bug("Qel_GenLogical");
  }
  Qel_GenInst(code, "bitwise");
  return kQelTypeLong;
}

namespace {

enum class CmpKind { Long, Double, Any, String };

// Opcodes by comparison kind; nullopt-like 0 for an unknown operator.
uint16_t compareOpcode(CmpKind kind, int16_t op) {
  // Rows follow the order of CmpKind and columns follow the indices assigned in the switch below.
  // A change to one order must be made in the other too.
  static const uint16_t table[4][6] = {
      {L_L_LT_L, L_L_GT_L, L_L_LE_L, L_L_GE_L, L_L_EQ_L, L_L_NE_L},
      {D_D_LT_L, D_D_GT_L, D_D_LE_L, D_D_GE_L, D_D_EQ_L, D_D_NE_L},
      {A_A_LT_L, A_A_GT_L, A_A_LE_L, A_A_GE_L, A_A_EQ_L, A_A_NE_L},
      {S_S_LT_L, S_S_GT_L, S_S_LE_L, S_S_GE_L, S_S_EQ_L, S_S_NE_L},
  };
  int index;
  switch (op) {
  case '<': index = 0; break;
  case '>': index = 1; break;
  case LESS_EQUAL: index = 2; break;
  case GREATER_EQUAL: index = 3; break;
  case EQUAL_EQUAL: index = 4; break;
  case NOT_EQUAL: index = 5; break;
  default: return 0;
  }
  return table[static_cast<int>(kind)][index];
}

void emitCompare(CmpKind kind, int16_t op, bool equality) {
  uint16_t code = compareOpcode(kind, op);
  bool relational = op == '<' || op == '>' || op == LESS_EQUAL || op == GREATER_EQUAL;
  // The equality flag says which of the two public functions is calling. For '<' from the equality
  // side both flags are true, so it is a bug; for EQUAL_EQUAL they differ and the code is emitted.
  if (!code || relational == equality) {
    static const char *const names[2][4] = {
        {"Qel_GenComparison1", "Qel_GenComparison2", "Qel_GenComparison3", "Qel_GenComparison4"},
        {"Qel_GenEqualComparison1", "Qel_GenEqualComparison2", "Qel_GenEqualComparison3",
         "Qel_GenEqualComparison4"}};
    Qel_Bug("%s", names[equality][static_cast<int>(kind)]);
  }
  Qel_GenInst(code, "compare");
}

uint16_t asLong(uint16_t type) { return Qel_GenIsEnum(type) ? kQelTypeLong : type; }

} // namespace

uint16_t Qel_GenComparison(uint16_t left, int16_t op, uint16_t right) {
  // The order of the tests matters. Two integers avoid floating point, an Any on either side then
  // defers the choice to run time, and just after that are strings considered, so comparing a
  // string with an Any is allowed.
  if (Qel_GenIsInteger(left) && Qel_GenIsInteger(right)) {
    convertBoth(asLong(left), asLong(right), kQelTypeLong);
    emitCompare(CmpKind::Long, op, false);
  } else if (left == kQelTypeAny || right == kQelTypeAny) {
    convertBoth(left, right, kQelTypeAny);
    emitCompare(CmpKind::Any, op, false);
  } else if (left == kQelTypeString && right == kQelTypeString) {
    emitCompare(CmpKind::String, op, false);
  } else if (left == kQelTypeString || right == kQelTypeString) {
    // One string remains at this point, so the message names the type of the other operand.
    Qel_CompileError("Cannot compare string to %s", typeName(left == kQelTypeString ? right : left));
  } else {
    // A NaN operand makes <, <= and == false: the double opcodes compare as IEEE does.
    convertBoth(left, right, kQelTypeDouble);
    emitCompare(CmpKind::Double, op, false);
  }
  return kQelTypeLong;
}

uint16_t Qel_GenEqualComparison(uint16_t left, int16_t op, uint16_t right) {
  if (Qel_GenIsInteger(left) && Qel_GenIsInteger(right)) {
    convertBoth(asLong(left), asLong(right), kQelTypeLong);
    emitCompare(CmpKind::Long, op, true);
  } else if (left == kQelTypeAny || right == kQelTypeAny) {
    convertBoth(left, right, kQelTypeAny);
    // No value from the earlier tests reaches the identity branch: an Any on either side is
    // compared by content at run time.
    emitCompare(CmpKind::Any, op, true);
  } else if (!isNumeric(left) && !isNumeric(right)) {
    if (left == kQelTypeString && right == kQelTypeString) {
      emitCompare(CmpKind::String, op, true);
    } else {
      // A string against a pointer or NIL: identity, with the empty string as NIL.
      if (left == kQelTypeString)
        Qel_GenInst(X_S_NilString_X_S, "nil string");
      if (right == kQelTypeString)
        Qel_GenInst(S_NilString_S, "nil string");
      // Pointers are compared with the long opcodes, since an address is a 32-bit value here. This
      // tests whether both sides are the same object, not whether their contents match.
      emitCompare(CmpKind::Long, op, true);
    }
  } else if (left == kQelTypeString || right == kQelTypeString) {
    Qel_CompileError("Cannot compare string to %s", typeName(left == kQelTypeString ? right : left));
  } else {
    convertBoth(left, right, kQelTypeDouble);
    emitCompare(CmpKind::Double, op, true);
  }
  return kQelTypeLong;
}

uint16_t Qel_GenUnary(int16_t op, uint16_t type) {
  // Unary plus emits nothing and skips even the promotion, so a char stays a char.
  if (op == '+')
    return type;
  uint16_t t = promoteTop(type);
  auto bad = [op]() { Qel_Bug("Qel_GenUnary%d", op == '-' ? 1 : op == '!' ? 2 : 3); };
  if (op != '-' && op != '!' && op != '~')
    bad();
  if (t == kQelTypeLong) {
    Qel_GenInst(op == '-' ? L_Negate_L : op == '!' ? L_Not_L : L_Complement_L, "unary");
    return kQelTypeLong;
  }
  if (t == kQelTypeDouble) {
    if (op == '~')
      Qel_CompileError("Cannot apply ~ to a floating point number");
    Qel_GenInst(op == '-' ? D_Negate_D : D_Not_L, "unary");
    // Logical not leaves a long on the stack whatever the operand was, so the returned type
    // depends on the operator.
    return op == '-' ? kQelTypeDouble : kQelTypeLong;
  }
  if (t == kQelTypeAny) {
    if (op == '-') {
      // Negation needs a definite number, so the Any becomes a double; its result is a double even
      // when it held an integer.
      Qel_GenConvertTop(kQelTypeAny, kQelTypeDouble, 0);
      Qel_GenInst(D_Negate_D, "unary");
      return kQelTypeDouble;
    }
    if (op == '!') {
      Qel_GenInst(A_Not_L, "unary");
    } else {
      Qel_GenInst(A_Promote_L, "promote any");
      Qel_GenInst(L_Complement_L, "unary");
    }
    return kQelTypeLong;
  }
  // Must come before the pointer test, which is also true for strings and would emit P_Not_L in
  // place of S_Not_L.
  if (t == kQelTypeString) {
    if (op != '!')
      Qel_CompileError("Cannot apply %c to a character string", static_cast<char>(op));
    Qel_GenInst(S_Not_L, "unary");
    return kQelTypeLong;
  }
  if (t == kQelTypeUnknown || Qel_GenIsPointer(t)) {
    if (op != '!')
      Qel_CompileError("Cannot apply %c to NIL, structs, procs, or arrays", static_cast<char>(op));
    Qel_GenInst(P_Not_L, "unary");
    return kQelTypeLong;
  }
  Qel_CompileError("Cannot apply %c operator to %s datatype", static_cast<char>(op), typeName(type));
}

uint16_t Qel_GenBoolean(uint16_t type) {
  // Promotion leaves one opcode for the integers and one for the floating types. As in
  // Qel_GenUnary, strings have to be tested before pointers.
  uint16_t t = promoteTop(type);
  uint16_t code;
  if (t == kQelTypeLong)
    code = L_Boolean_L;
  else if (t == kQelTypeDouble)
    code = D_Boolean_L;
  else if (t == kQelTypeAny)
    code = A_Boolean_L;
  else if (t == kQelTypeString)
    code = S_Boolean_L;
  else if (t == kQelTypeUnknown || Qel_GenIsPointer(t))
    code = P_Boolean_L;
  else
    Qel_CompileError("Cannot convert %s datatype to a boolean value", typeName(type));
  Qel_GenInst(code, "boolean");
  return kQelTypeLong;
}

uint16_t Qel_GenConditionalType(uint16_t a, uint16_t b) {
  // Finds the common type of both branches of ?: while the value on the stack is an Any. If one
  // branch is itself an Any, the value stays as it is.
  if (a == kQelTypeAny || b == kQelTypeAny)
    return kQelTypeAny;
  uint16_t result;
  auto isFloating = [](uint16_t t) { return t == kQelTypeFloat || t == kQelTypeDouble; };
  // Enumerations are left out on purpose of the rules below: two branches of the same enumeration
  // keep that type through a == b, whereas an enumeration with a long gives long.
  auto isInt = [](uint16_t t) { return t == kQelTypeChar || t == kQelTypeShort || t == kQelTypeLong; };
  if (isFloating(a) || isFloating(b))
    result = kQelTypeDouble;
  else if (isInt(a) || isInt(b))
    result = kQelTypeLong;
  else if (a == kQelTypeString && b == kQelTypeString)
    result = kQelTypeString;
  else if (a == b)
    result = a;
  else
    Qel_CompileError("Sub-expressions of ?: operator must have compatible types");
  // The branches meet with an Any on the stack, so one conversion after the join serves both.
  Qel_GenConvertTop(kQelTypeAny, result, 0);
  return result;
}

uint16_t Qel_GenCast(uint16_t from, uint16_t to) {
  // Two array types go through the array conversion. The other casts use the general conversion
  // with a last argument of 1, where the implicit conversions in this code pass 0.
  if ((from & kDims) && (to & kDims))
    Qel_GenConvertArrayTop(from, to);
  else
    Qel_GenConvertTop(from, to, 1);
  return to;
}

uint16_t Qel_GenAppend(uint16_t left, uint16_t right) {
  uint16_t code;
  if (right & kDims) {
    code = P_X_Append_X;
  } else if (Qel_GenIsEnum(right)) {
    Qel_GenConvertTop(right, kQelTypeString, 0);
    code = S_X_Append_X;
  } else {
    uint16_t t = promoteTop(right);
    if (t == kQelTypeLong)
      code = L_X_Append_X;
    else if (t == kQelTypeDouble)
      code = D_X_Append_X;
    else if (t == kQelTypeAny)
      code = A_X_Append_X;
    else if (t == kQelTypeString)
      code = S_X_Append_X;
    else if (t == kQelTypeProc || Qel_GenIsStruct(t) || t == kQelTypeInternal)
      code = P_X_Append_X;
    else
      Qel_CompileError("Invalid type on right of <:");
  }
  Qel_GenInst(code, "append");
  // The result has the type of the left operand, so a further append can follow it.
  return left;
}

uint16_t Qel_ComparisonType(uint16_t left, uint16_t right) {
  // Emits no code; it just works out a common type for two operands, treating enumerations as
  // longs.
  left = asLong(left);
  right = asLong(right);
  // An unknown type is NIL and adapts to the other side. If both are unknown the result is
  // unknown.
  if (left == kQelTypeUnknown)
    return right;
  if (right == kQelTypeUnknown)
    return left;
  if (Qel_GenIsInteger(left) && Qel_GenIsInteger(right))
    return kQelTypeLong;
  if (left == kQelTypeAny || right == kQelTypeAny)
    return kQelTypeAny;
  if (left == kQelTypeString && right == kQelTypeString)
    return kQelTypeString;
  if (left == kQelTypeString || right == kQelTypeString) {
    uint16_t other = left == kQelTypeString ? right : left;
    if (isNumeric(other))
      Qel_CompileError("Cannot compare string to %s", typeName(other));
    return kQelTypeString;
  }
  if (isNumeric(left) && isNumeric(right))
    return kQelTypeDouble;
  // For related classes the more general one is chosen: if left derives from right, the result is
  // right. Unrelated types end as long.
  if (left != kQelTypeAny && Qel_IDIsKindOfID(left, right))
    return right;
  if (right != kQelTypeAny && Qel_IDIsKindOfID(right, left))
    return left;
  return kQelTypeLong;
}

// ---- Assignments and increments ----------------------------------------------------------

uint16_t Qel_GenAssignment(yvalue lv, int16_t op, uint16_t type) {
  if (lv.state != kQelYStateLvalue)
    Qel_CompileError("Left hand side of assignment must be an lvalue");
  // The compound forms expect the target's address on the stack, then its old value from
  // Qel_GenPushRvalue, then the right side. The operator consumes the upper two and leaves the
  // address for the store.
  uint16_t value = type;
  switch (op) {
  case '=': break;
  case PLUS_EQUAL: value = Qel_GenArithmetic(lv.type, '+', type); break;
  case MINUS_EQUAL: value = Qel_GenArithmetic(lv.type, '-', type); break;
  case TIMES_EQUAL: value = Qel_GenArithmetic(lv.type, '*', type); break;
  case DIVIDE_EQUAL: value = Qel_GenArithmetic(lv.type, '/', type); break;
  case PERCENT_EQUAL: value = Qel_GenArithmetic(lv.type, '%', type); break;
  case AND_EQUAL: value = Qel_GenLogical(lv.type, '&', type); break;
  case OR_EQUAL: value = Qel_GenLogical(lv.type, '|', type); break;
  case EXOR_EQUAL: value = Qel_GenLogical(lv.type, '^', type); break;
  case RIGHT_RIGHT_EQUAL: value = Qel_GenLogical(lv.type, RIGHT_RIGHT, type); break;
  case LEFT_LEFT_EQUAL: value = Qel_GenLogical(lv.type, LEFT_LEFT, type); break;
  default: Qel_Bug("Qel_GenAssignment");
  }
  // The operator may have widened the value. For a short target, += with a double adds as doubles,
  // and the store converts the sum back to short. The expression then has the target's type.
  Qel_GenStore(lv, value);
  return lv.type;
}

namespace {

// Texts and opcodes of the four increments, by slot: char, short, long,
// float, double, any.
struct IncForm {
  const char *lvalueText;
  const char *conditionText;
  const char *undeclaredText;
  const char *voidText;
  const char *numericText;
  // Indexed by the positions chosen in genIncrement; a new slot needs an entry in the four tables
  // and a case there.
  uint16_t ops[6];
  bool post;
};

const IncForm kPreInc = {"Can only preincrement an lvalue",
                         "Pre-increment operator in breakpoint condition",
                         "Attempt to preincrement an undeclared variable",
                         "Attempt to preincrement a void",
                         "Can only preincrement numeric values",
                         {P_PreInc_C, P_PreInc_H, P_PreInc_L, P_PreInc_F, P_PreInc_D, P_PreInc_A},
                         false};
const IncForm kPreDec = {"Can only predecrement an lvalue",
                         "Pre-decrement operator in breakpoint condition",
                         "Attempt to predecrement an undeclared variable",
                         "Attempt to predeccrement a void",
                         "Can only predecrement numeric values",
                         {P_PreDec_C, P_PreDec_H, P_PreDec_L, P_PreDec_F, P_PreDec_D, P_PreDec_A},
                         false};
const IncForm kPostInc = {"Can only postincrement an lvalue",
                          "Post-increment operator in breakpoint condition",
                          "Attempt to postincrement an undeclared variable",
                          "Attempt to postincrement a void",
                          "Can only postincrement numeric values",
                          {P_PostInc_C, P_PostInc_H, P_PostInc_L, P_PostInc_F, P_PostInc_D, P_PostInc_A},
                          true};
const IncForm kPostDec = {"Can only postdecrement an lvalue",
                          "Post-decrement operator in breakpoint condition",
                          "Attempt to postdecrement an undeclared variable",
                          "Attempt to postdeccrement a void",
                          "Can only postdecrement numeric values",
                          {P_PostDec_C, P_PostDec_H, P_PostDec_L, P_PostDec_F, P_PostDec_D, P_PostDec_A},
                          true};

uint16_t genIncrement(const IncForm &form, const yvalue &lv) {
  if (lv.state != kQelYStateLvalue)
    Qel_CompileError("%s", form.lvalueText);
  if (gQel_CompilingCondition && !isGlobalTarget(lv))
    Qel_CompileWarning("%s", form.conditionText);
  // Unknown and void get their own messages here, before the switch. Strings, structs and other
  // pointers fall through to the message about numeric values.
  if (lv.type == kQelTypeUnknown)
    Qel_CompileError("%s", form.undeclaredText);
  if (lv.type == kQelTypeVoid)
    Qel_CompileError("%s", form.voidText);
  int index;
  uint16_t result;
  // The opcode works through the address, so no separate load or store is emitted. Its result is
  // already widened: incrementing a char or short yields a long, and a float yields a double.
  switch (slotOf(lv.type)) {
  case Slot::Char: index = 0, result = kQelTypeLong; break;
  case Slot::Short: index = 1, result = kQelTypeLong; break;
  case Slot::Long: index = 2, result = kQelTypeLong; break;
  case Slot::Float: index = 3, result = kQelTypeDouble; break;
  case Slot::Double: index = 4, result = kQelTypeDouble; break;
  case Slot::Any: index = 5, result = kQelTypeAny; break;
  default: Qel_CompileError("%s", form.numericText);
  }
  Qel_GenInst(form.ops[index], "increment");
  // The expression also delivers the variable's value, so an increment counts as a read.
  markRead(lv.sym);
  return result;
}

} // namespace

uint16_t Qel_GenPreInc(yvalue lv) { return genIncrement(kPreInc, lv); }
uint16_t Qel_GenPreDec(yvalue lv) { return genIncrement(kPreDec, lv); }
uint16_t Qel_GenPostInc(yvalue lv) { return genIncrement(kPostInc, lv); }
uint16_t Qel_GenPostDec(yvalue lv) { return genIncrement(kPostDec, lv); }

yvalue Qel_GenExpressionYValue(uint16_t type) {
  // Zeroing leaves symbol and text null, so nothing is marked read through this value. Its state
  // is a value, which makes assignments and increments refuse it.
  yvalue v{};
  v.kind = kQelYKindComputed;
  v.state = kQelYStateValue;
  v.type = type;
  return v;
}
