// The word-code interpreter.
//
// One Qel_ExecCode call is a level: the procedure level that native code
// enters, or a try level that an X_Try_X instruction runs nested in its own
// level. Calls and returns of word-code procedures do not nest levels; they
// only build and remove frames, so deep recursion costs language stack,
// never machine stack. Dispatch is threaded through a table of 256 labels.
// In a quiet run, plain procedures run from their cells (cellcode.h) from
// a call, a return or a jump on, and come back here for all the rest.
// An instruction that runs in more than one of these forms (general, fast,
// cells) takes its meaning from execops.h, where it is written once.
#include "corelang/exec.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "corelang/anydeps.h"
#include "corelang/array.h"
#include "corelang/cellcode.h"
#include "corelang/datatype.h"
#include "corelang/decl.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/errout.h"
#include "corelang/exception.h"
#include "corelang/execops.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/langexec.h"
#include "corelang/langmain.h"
#include "corelang/langprin.h"
#include "corelang/lex.h"
#include "corelang/listing.h"
#include "corelang/mem/memcs.h"
#include "corelang/nativecall.h"
#include "corelang/object.h"
#include "corelang/opcodes.h"
#include "corelang/procsym.h"
#include "corelang/profile.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "corelang/scopenotify.h"
#include "corelang/slotio.h"
#include "corelang/symbol.h"
#include "lowmem/lowregion.h"

_constructor_data gQel_NewDataStack[kQelNewDataStackSize];
// Instructions counted since the last poll. Calls and allocations add extra, so that heavy work
// polls sooner. While the fast forms run, the true count is in interpret's local cnt and is
// written back here by SYNC.
int32_t gQel_InstCounter = 0;
// Instructions the run may still use; negative means no limit. The poll lowers it, so a run stops
// at the first poll after the budget is spent, not at the exact instruction.
int64_t gQel_InstBudget = -1;
char *gQel_DebuggerOutFP = nullptr;
int16_t gQel_DebuggerFlags = 0;
int16_t gQel_BreakPointsEnabled = 1;
int16_t gQel_InDebugger = 0;
int16_t gQel_ExecutingCondition = 0;
int16_t gQel_DoInstTrace = 0;
int16_t gQel_DoFrameTrace = 0;
int32_t gQel_CurrentTickCount = 0;
int16_t gQel_HasStats = 0;
// Set by the poll when the user asks to stop. The interrupt itself is raised later, at the next
// statement, call end, construction end or poll.
int16_t gQel_StopPending = 0;

using namespace qelslot;

namespace {

// long_MOD by a constant divisor: the divisor's reciprocal is kept for the
// last few divisors.
int32_t constRemainder(int32_t a, int32_t b) {
  struct Entry {
    uint32_t divisor;
    uint64_t reciprocal;
  };
  // Shared by all levels and starts zeroed. Divisor 0 marks an unused entry, which cannot match
  // because b is not 0 here.
  static Entry cache[8];
  assert(b != 0 && "the caller divides by zero itself");
  // The divisor's sign is dropped, as a remainder takes the sign of the dividend: 7 mod -3 and 7
  // mod 3 are both 1. Negating as unsigned also covers the smallest long, which has no positive
  // counterpart in 32 bits.
  uint32_t ub = b < 0 ? 0u - static_cast<uint32_t>(b) : static_cast<uint32_t>(b);
  // The top three bits of the product choose one of the 8 entries. Divisors that fall on the same
  // entry simply replace each other.
  Entry &e = cache[(ub * 0x9E3779B1u) >> 29];
  if (e.divisor != ub) {
    e.divisor = ub;
    e.reciprocal = remainderReciprocal(ub);
  }
  return qelops::longModConstant(a, ub, e.reciprocal);
}

[[noreturn]] void outOfStack() { Qel_RuntimeError("Ran out of stack space"); }

// Typed as a pointer so that it can stand in PUSH's conditional expression; it does not return.
[[noreturn]] char *outOfStackAt() { outOfStack(); }

// The address of the last slot. The stack pointer may reach it but not pass it.
inline char *stackLimit() { return gQel_LangStack + kQelLangStackBytes - kQelSlot; }

// The stack pointer designates the top slot in use, not the next free one, so it moves first and
// the new slot is the result. The slot keeps its old bytes, so whoever writes a narrow value and
// needs the rest zero must clear it.
inline char *push() {
  if (gQel_SP >= stackLimit())
    outOfStack();
  return gQel_SP += kQelSlot;
}

inline cQelUserProcSym *userProc(cQelProcSym *p) { return static_cast<cQelUserProcSym *>(p); }
inline bool isNative(cQelProcSym *p) { return p->typeID() == kQelCppProcSymID; }
// The array that gathers variable arguments counts as a parameter: a procedure with psym_nparams 3
// and the varargs flag has 2 fixed ones.
inline int16_t fixedParams(cQelProcSym *p) {
  return static_cast<int16_t>(p->psym_nparams - ((p->psym_flags & kQelProcVarArgs) ? 1 : 0));
}
inline const char *procName(cQelProcSym *p) { return p && p->sym_name ? p->sym_name : "unknown"; }

// The engines that may run, for comparing them: DROVAN_NO_FAST=1 leaves
// the general forms alone (cells are entered from the fast forms, so none
// run either), DROVAN_NO_CELLS=1 the fast and the general forms. Read once,
// at the first run of word code.
struct Engines {
  bool fast;
  bool cells;
};
// Unset, empty and "0" leave the engine on; other text switches it off.
bool switchedOff(const char *name) {
  const char *v = std::getenv(name);
  return v && *v && std::strcmp(v, "0") != 0;
}
const Engines &engines() {
  static const Engines e{!switchedOff("DROVAN_NO_FAST"),
                         !switchedOff("DROVAN_NO_FAST") && !switchedOff("DROVAN_NO_CELLS")};
  return e;
}

// The debugger's bit 0x02 and TraceAll win over TraceNone, which silences only the program's own
// switch.
bool tracingInstructions() {
  return (gQel_DebuggerFlags & 0x02) || gQel->TraceAll || (!gQel->TraceNone && gQel_DoInstTrace);
}
bool tracingFrames() { return gQel->TraceAll || (!gQel->TraceNone && gQel_DoFrameTrace); }

// ---- Conversions -----------------------------------------------------------------------

// The conversion of one slot, by the opcode of its top-slot form.
void convertSlot(uint16_t op, char *s, int16_t type) {
  switch (op) {
  case L_Convert_D: wrD(s, rdL(s)); break;
  case D_Convert_L: {
    double d = rdD(s);
    // Goes through 64 bits, so a value too large for a long keeps its low half instead of being an
    // undefined conversion: 4294967301.0 becomes 5. NaN and the infinities become 0.
    wrL(s, static_cast<int32_t>(static_cast<int64_t>(std::isfinite(d) ? std::trunc(d) : 0.0)));
    break;
  }
  // Nothing to do: the low bytes of the long, at the start of the slot, already are the narrower
  // value. A long of 300 read later through s[0] gives 44.
  case L_Convert_C:
  case L_Convert_H: break;
  case D_Convert_F: wrF(s, static_cast<float>(rdD(s))); break;
  // Cast to signed char because plain char may be unsigned on some platforms: the byte 0xFF must
  // give -1.
  case C_Convert_L: wrL(s, static_cast<signed char>(s[0])); break;
  case H_Convert_L: {
    int16_t h;
    std::memcpy(&h, s, 2);
    wrL(s, h);
    break;
  }
  case F_Convert_L: {
    float f = rdF(s);
    wrL(s, static_cast<int32_t>(static_cast<int64_t>(std::isfinite(f) ? std::trunc(f) : 0.0f)));
    break;
  }
  case F_Convert_D: wrD(s, rdF(s)); break;
  case L_Convert_A: wrD(s, Qel_LongToAny(rdL(s))); break;
  case C_Convert_A: wrD(s, Qel_CharToAny(s[0])); break;
  case H_Convert_A: {
    int16_t h;
    std::memcpy(&h, s, 2);
    wrD(s, Qel_ShortToAny(h));
    break;
  }
  case F_Convert_A: wrD(s, Qel_FloatToAny(rdF(s))); break;
  case A_Convert_L: wrL(s, Qel_AnyToLong(rdD(s))); break;
  case A_Convert_D: wrD(s, Qel_AnyToDouble(rdD(s))); break;
  case A_Promote_L: wrL(s, Qel_AnyPromoteToLong(rdD(s))); break;
  case P_Convert_A: wrD(s, Qel_PointerToAny(rdP(s), type)); break;
  case A_Convert_P: wrP(s, Qel_AnyToPointer(rdD(s), type)); break;
  case E_Convert_S: wrP(s, Qel_EnumToString(rdL(s), type)); break;
  case E_Convert_A: wrD(s, Qel_EnumToAny(rdL(s), type)); break;
  case S_Copy_S: wrP(s, Qel_CopyString(rdP(s))); break;
  case L_Convert_S: wrP(s, Qel_LongToString(rdL(s))); break;
  case D_Convert_S: wrP(s, Qel_DoubleToString(rdD(s))); break;
  case A_Convert_S: wrP(s, Qel_AnyToString(Any(rdD(s)), 1)); break;
  case A_Convert_S_X: wrP(s, Qel_AnyToString(Any(rdD(s)), 0)); break;
  case P_Convert_S: wrP(s, Qel_PointerToString(rdP(s))); break;
  case S_Convert_L: wrL(s, Qel_StringToLong(rdP(s))); break;
  case S_Convert_D: wrD(s, Qel_StringToDouble(rdP(s))); break;
  case S_Convert_CA: wrP(s, Qel_StringToCharArray(rdP(s))); break;
  case CA_Convert_S: wrP(s, Qel_CharArrayToString(rdP<cQelArray>(s))); break;
  case S_Convert_HA: wrP(s, Qel_StringToShortArray(rdP(s))); break;
  case HA_Convert_S: wrP(s, Qel_ShortArrayToString(rdP<cQelArray>(s))); break;
  case S_Convert_LA: wrP(s, Qel_StringToLongArray(rdP(s))); break;
  case LA_Convert_S: wrP(s, Qel_LongArrayToString(rdP<cQelArray>(s))); break;
  case X_ArrayConvert_X: wrP(s, Qel_ArrayConvert(rdP<cQelArray>(s), type)); break;
  case S_NilString_S: {
    char *t = rdP(s);
    // Pointers take 32 bits of a slot, so a zero long is NIL. An empty string becomes NIL here,
    // and other strings are left alone.
    if (t && !*t)
      wrL(s, 0);
    break;
  }
  default: Qel_Assert("exec", __LINE__);
  }
}

// The top-slot twin of each conversion of a lower slot (0: none).
struct TwinTable {
  uint8_t twin[kQelOpcodeCount] = {};
  constexpr TwinTable() {
    // Each pair is the opcode of a lower-slot form, then that of the top-slot form convertSlot
    // knows. They are plain numbers, so they must be changed together with the opcode numbering;
    // an opcode left out maps to 0.
    const uint8_t pairs[][2] = {{12, 10},   {13, 11},   {160, 157}, {161, 158}, {162, 159}, {194, 187},
                                {196, 189}, {198, 191}, {199, 192}, {112, 110}, {195, 188}, {197, 190},
                                {200, 193}, {113, 111}, {118, 117}, {208, 207}, {121, 119}, {122, 120},
                                {218, 217}, {220, 219}, {132, 131}, {137, 133}, {138, 134}, {139, 135},
                                {255, 254}, {140, 136}, {149, 147}, {150, 148}, {214, 213}, {216, 215},
                                {247, 246}, {245, 244}, {251, 250}, {249, 248}, {231, 230}, {201, 187},
                                {202, 189}, {203, 191}, {172, 11},  {173, 147}, {174, 111}};
    for (auto &p : pairs)
      twin[p[0]] = p[1];
  }
};
constexpr TwinTable kTwins;

// Whether the conversion reads a type operand.
inline bool convertHasType(uint16_t op) {
  return op == P_Convert_A || op == A_Convert_P || op == E_Convert_S || op == E_Convert_A ||
         op == X_ArrayConvert_X;
}

// Whether the instruction at pc is the join a long's conversion may do.
inline bool joinsNext(bool fast, int32_t pc, int32_t codeLen) {
  return fast && pc + 2 <= codeLen &&
         Qel_CodeReadI16(reinterpret_cast<const uint8_t *>(gQel_Code) + pc) == S_S_Cat_S;
}

// What S_S_Cat_S makes of a string (NIL: empty) and a long's text, the
// number first when numberFirst, written into slot.
void catLong(char *slot, const char *text, int32_t value, bool numberFirst) {
  char digits[kQelLongTextMax];
  std::size_t ld = Qel_FormatLong(digits, value);
  std::size_t lt = text ? std::strlen(text) : 0;
  char *c = Qel_MemStringAlloc(static_cast<unsigned>(lt + ld + 1));
  char *number = numberFirst ? c : c + lt;
  if (lt)
    std::memcpy(numberFirst ? c + ld : c, text, lt);
  std::memcpy(number, digits, ld);
  c[lt + ld] = 0;
  wrP(slot, c);
}

// The joins that follow a join at once: "s cat "line " cat i cat "\n"" joins
// a text constant, a long and a text to what the first join made, each a
// copy of the whole text so far. Read ahead, the pieces are joined in one
// string; a text built line by line would otherwise copy itself once per
// piece. Only pieces read without effects are taken: a text constant, or a
// local or global string, or long converted to text, each followed by its
// join.
constexpr std::size_t kCatChainRoom = std::size_t{1} << 30;

// Takes at most 16 pieces; a longer run of joins goes on at the next S_S_Cat_S, which reads ahead
// again. A text pointer may lead into this struct's own digits, so a chain must not be copied
// while it is in use.
struct CatChain {
  static constexpr int kMost = 16;
  const char *text[kMost];
  std::size_t length[kMost];
  char digits[kMost][kQelLongTextMax];
  int count = 0;
  std::size_t total = 0;    // the bytes of the pieces
  int32_t end = 0;          // the offset after the last join taken
  int32_t instructions = 0; // the instructions the pieces stand for
};

// The storage a local or global lvalue instruction at pc names (null when
// the instruction is neither), and the offset after it.
char *plainLvalue(const uint8_t *code, int32_t pc, int32_t codeLen, int32_t &after) {
  const uint16_t op = static_cast<uint16_t>(Qel_CodeReadI16(code + pc));
  if (op == Lvalue_P) {
    char *fp = qelops::currentLocalsFrame();
    if (!fp || pc + 4 > codeLen)
      return nullptr;
    after = pc + 4;
    return fp + Qel_CodeReadI16(code + pc + 2);
  }
  if (op == GlobalLvalue_P) {
    if (pc + 6 > codeLen)
      return nullptr;
    auto a = static_cast<uint32_t>(Qel_CodeReadI32(code + pc + 2));
    // An address that does not pass ends the chain, and the instruction then runs by itself, so
    // that an error is raised at its proper place.
    if (!qelops::directAddress(a))
      return nullptr;
    after = pc + 6;
    return lowmem::fromLow32<char>(a);
  }
  return nullptr;
}

// Takes one piece at pc into the chain; false, and the chain as it was,
// when pc holds none or the piece would take the pieces past `room` bytes.
bool takeCatPiece(const uint8_t *code, int32_t pc, int32_t codeLen, std::size_t room, CatChain &chain) {
  if (pc + 2 > codeLen)
    return false;
  // The piece is written into the entry after the last one taken, and becomes part of the chain
  // only when count is raised at the end. An early return therefore leaves the chain unchanged.
  const int i = chain.count;
  int32_t at = pc;
  int32_t instructions = 0;
  if (Qel_CodeReadI16(code + pc) == Constant_S) {
    if (pc + 4 > codeLen)
      return false;
    int16_t n = Qel_CodeReadI16(code + pc + 2);
    // The whole constant must lie within the code, and a length of zero or less is not accepted.
    // strnlen then stops at the text's end or after n bytes, whichever comes first.
    if (n <= 0 || pc + 4 + n > codeLen)
      return false;
    chain.text[i] = reinterpret_cast<const char *>(code + pc + 4);
    chain.length[i] = strnlen(chain.text[i], static_cast<std::size_t>(n));
    at = pc + 4 + n;
    instructions = 1;
  } else {
    char *p = plainLvalue(code, pc, codeLen, at);
    if (!p || at + 2 > codeLen)
      return false;
    const uint16_t read = static_cast<uint16_t>(Qel_CodeReadI16(code + at));
    if (read == P_Rvalue_P) {
      chain.text[i] = rdP(p);
      chain.length[i] = chain.text[i] ? std::strlen(chain.text[i]) : 0;
      at += 2;
      instructions = 2;
    } else if (read == P_Rvalue_L && at + 4 <= codeLen && Qel_CodeReadI16(code + at + 2) == L_Convert_S) {
      chain.text[i] = chain.digits[i];
      chain.length[i] = Qel_FormatLong(chain.digits[i], rdL(p));
      at += 4;
      instructions = 3;
    } else {
      return false;
    }
  }
  // Written as a subtraction so that it cannot overflow: total does not exceed room, as this same
  // test admitted the earlier pieces.
  if (at + 2 > codeLen || Qel_CodeReadI16(code + at) != S_S_Cat_S || chain.length[i] > room - chain.total)
    return false;
  ++chain.count;
  chain.total += chain.length[i];
  chain.end = at + 2;
  // The join is counted too: a constant stands for 2 instructions, a string variable for 3 and a
  // converted long for 4. The counter then moves as if each had been run, and polls stay as
  // frequent.
  chain.instructions += instructions + 1;
  return true;
}

// The pieces joined at once after the join at pc, no more than `room` bytes
// in all (a text past it is left to the joins one by one, which refuse it).
void readCatChain(const uint8_t *code, int32_t pc, int32_t codeLen, std::size_t room, CatChain &chain) {
  while (chain.count < CatChain::kMost && takeCatPiece(code, pc, codeLen, room, chain))
    pc = chain.end;
}

struct CatJoined {
  char *text;
  int32_t end;          // the offset after the last join taken
  int32_t instructions; // the instructions skipped
};

// S_S_Cat_S at pc: a and b (NIL: empty) joined, with the joins read ahead
// when `ahead`. Apart from the interpreter, so that its pieces and digits
// take no room in the interpreter's frame, which the collector scans while
// the frame lives.
__attribute__((noinline)) CatJoined catJoin(const char *a, const char *b, const uint8_t *code, int32_t pc,
                                            int32_t codeLen, bool ahead) {
  std::size_t la = a ? std::strlen(a) : 0, lb = b ? std::strlen(b) : 0;
  CatChain chain;
  // Without reading ahead the chain stays empty, and the code below makes a plain join of a and b.
  if (ahead && la + lb < kCatChainRoom)
    readCatChain(code, pc, codeLen, kCatChainRoom - la - lb, chain);
  // One allocation serves all pieces. For "line " and "7" followed by " of " and "12", la is 5, lb
  // is 1 and total is 6, so 13 bytes are made once; joined one by one, strings of 6, 10 and 12
  // characters would be made.
  char *c = Qel_MemStringAllocForFill(static_cast<unsigned>(la + lb + chain.total + 1));
  if (la)
    std::memcpy(c, a, la);
  if (lb)
    std::memcpy(c + la, b, lb);
  char *to = c + la + lb;
  for (int i = 0; i < chain.count; ++i) {
    std::memcpy(to, chain.text[i], chain.length[i]);
    to += chain.length[i];
  }
  *to = 0;
  // The offset pc given back unchanged tells the caller that no instruction was skipped.
  if (!chain.count)
    return {c, pc, 0};
  return {c, chain.end, chain.instructions};
}

// ---- Truth -----------------------------------------------------------------------------

inline bool truthL(const char *s) { return qelops::longTrue(rdL(s)); }
inline bool truthD(const char *s) {
  double d = rdD(s);
  // NaN differs from 0.0 and would count as true without the second test.
  return d != 0.0 && !std::isnan(d);
}
inline bool truthS(const char *s) {
  const char *t = rdP(s);
  // A string is true only when it is neither NIL nor empty.
  return t && *t;
}
inline bool truthP(const char *s) { return rdL(s) != 0; }
inline bool truthA(const char *s) { return Qel_AnyToLogical(rdD(s)) != 0; }

// ---- Element references -----------------------------------------------------------------

// The address that the lvalue on top designates, resolving a reference
// without expansion.
inline char *topAddress() {
  if (isMarker(gQel_SP))
    Qel_ExecArrayElementAddress(0);
  return rdP(gQel_SP);
}

// The address of the lvalue under the value on top, expanding the array
// of a reference to cover its subscripts.
inline char *storeAddress() {
  if (isMarker(gQel_SP - kQelSlot))
    Qel_ExecArrayElementAddressUnder(1);
  char *p = rdP(gQel_SP - kQelSlot);
  if (!p)
    Qel_RuntimeError("Attempt to store through a NIL pointer");
  return p;
}

// ---- Polling ---------------------------------------------------------------------------

void raisePendingStop() {
  // Cleared first, because Qel_Interrupt may leave by a raise, and may also return after the
  // debugger ran. In both cases the same request must not be raised again at the next statement.
  gQel_StopPending = 0;
  Qel_Interrupt();
}

// Charges the counted instructions to the budget, starts the count again and looks for a stop
// request. It can raise, so the registers must be in their globals by now.
void poll() {
  if (gQel_InstBudget >= 0) {
    int64_t counted = gQel_InstCounter > 0 ? gQel_InstCounter : 1;
    // With a budget of 1000 and 1200 counted, the budget becomes 0 and the error follows at once.
    // It then stays at 0, so each later poll raises again until a new budget is set.
    gQel_InstBudget = gQel_InstBudget > counted ? gQel_InstBudget - counted : 0;
  }
  gQel_InstCounter = 0;
  if (gQel_InstBudget == 0)
    Qel_RuntimeError("Instruction limit reached");
  if (gQel_StopPending) {
    raisePendingStop();
    return;
  }
  // The poll that first sees the request only notes it. A statement or call end normally acts on
  // it, and the next poll does so if neither comes first.
  if (Qel_UserStop())
    gQel_StopPending = 1;
}

// ---- Levels ------------------------------------------------------------------------------

// The frame a step over a call waits for.
char *gStepOverFP = nullptr;

// What a finally handler does once it is through: -2 means nothing was put off, -1 means the
// procedure was returning, and a value from 0 up is the code offset at which to go on.
constexpr int32_t kNoResumption = -2;
constexpr int32_t kResumeReturn = -1;

// The state of one Qel_ExecCode call. It lives outside interpret because a caught error ends that
// function, which is then entered again with the same Level and PC at the handler. The body and
// its handler lie between start and end, and frame tells this procedure call from deeper ones that
// run in the same level.
struct Level {
  int16_t start, handler, end;
  bool isTry, finally;
  char *frame;
  cQelException *held = nullptr;
  bool inHandler = false;
  int32_t resumption = kNoResumption;
  // How the level ended when it must rethrow from outside its own trap.
  cQelException *throwOut = nullptr;
  bool throwing = false;
};

void traceInstruction(int16_t pc, uint16_t op) {
  // The slot of the last saved register, above the arguments and locals. What lies over it are the
  // temporaries, whose number is printed.
  char *frameTop = gQel_Proc ? gQel_FP + gQel_Proc->psym_ralbytes + (kQelSavedSlots - 1) * kQelSlot : gQel_FP;
  long temps = static_cast<long>((gQel_SP - frameTop) / kQelSlot);
  Qel_ListLine("%3d %20s [%2ld] %9ld(%9.3g) / %9ld(%9.3g)", pc, gQel_InstructionNames[op], temps,
               static_cast<long>(rdL(gQel_SP)), rdD(gQel_SP), static_cast<long>(rdL(gQel_SP - kQelSlot)),
               rdD(gQel_SP - kQelSlot));
}

// The context line of an error nobody has described yet.
void describeContext(cQelException *e) {
  char *context = e->GetContext();
  if (context && *context)
    return;
  char text[512];
  if (gQel_ExecutingCondition) {
    std::snprintf(text, sizeof text, "Evaluating conditional breakpoint (%s)", "");
  } else if (gQel_Proc) {
    char *file = nullptr;
    int32_t line = 0;
    if (gQel_Proc->typeID() == kQelUserProcSymID && userProc(gQel_Proc)->upsym_srcproc &&
        gQel_Proc->fileAndLine(&file, &line, gQel_PC))
      std::snprintf(text, sizeof text, "Running procedure %s (file: %s, line: %d)", procName(gQel_Proc),
                    file ? file : "", static_cast<int>(line));
    else
      std::snprintf(text, sizeof text, "Running procedure %s, pc=%d", procName(gQel_Proc),
                    static_cast<int>(gQel_PC));
  } else {
    std::snprintf(text, sizeof text, "Executing at top level");
  }
  e->SetContext(text);
}

// Errors of the run-time kind follow the switch for system errors, and all other kinds the one for
// user errors.
bool reportSwitchOn(cQelException *e) {
  return e->GetMajor() == cMajExRuntime ? gQel_TrapSystemErrors != 0 : gQel_TrapUserErrors != 0;
}

// The report every level makes of an error its trap caught, then the
// restore of the level's saved context.
void reportCaught(cQelException *e, Context *saved) {
  if (e) {
    int16_t flags = e->WasReported();
    if (flags == 0) {
      describeContext(e);
      if ((gQel_UseDebugger || gQel_ExecutingCondition || gQel_InDebugConsole) && reportSwitchOn(e)) {
        qelrt::errorPrintf("%s%s\n", "Runtime Error: ", e->GetText() ? e->GetText() : "");
        qelrt::errorPrintf("%s\n", e->GetContext() ? e->GetContext() : "");
      }
      flags |= 1;
    }
    bool hasSource =
        gQel_Proc && gQel_Proc->typeID() == kQelUserProcSymID && userProc(gQel_Proc)->upsym_srcproc;
    // Without the debugger or its console, an error inside an active language try is not shown, as
    // the program may handle it. A procedure without source is also passed over, and bit 2 stays
    // clear for an outer level.
    if (!(flags & 2) && (gQel_UseDebugger || gQel_InDebugConsole || !Qel_UserTryActive()) && hasSource &&
        !gQel_ExecutingCondition && reportSwitchOn(e)) {
      // Marked only once shown, so that the top level still shows an
      // error no procedure could.
      flags |= 2;
      char *text = e->GetText();
      if (gQel_DisplayErrors && text && *text)
        qelrt::showError(text);
      if (gQel_UseDebugger)
        qelrt::enterDebugger();
    }
    e->SetReported(flags);
  }
  // Must come after the report: the description and the debugger need the procedure and PC of the
  // error, which the restore replaces with those of the level's entry.
  Qel_ContextRestore(saved);
}

char *interpret(Level &lv);

// A try record read at PC: handler, end, kind; PC moves past it.
char *runTry(bool *jumped) {
  const auto *code = reinterpret_cast<const uint8_t *>(gQel_Code);
  int16_t handler = Qel_CodeReadI16(code + gQel_PC);
  int16_t end = Qel_CodeReadI16(code + gQel_PC + 2);
  int16_t kind = Qel_CodeReadI16(code + gQel_PC + 4);
  // Moved past the three 16-bit operands, so that the nested level starts at the first instruction
  // of the body.
  gQel_PC = static_cast<int16_t>(gQel_PC + 6);
  ++gQel_ErrorTrapDepth;
  char *result = Qel_ExecCode(gQel_PC, handler, end, kind == 2 ? 1 : 0);
  // Not reached when an error leaves the nested level; Qel_ExecCode lowers the depth on those
  // paths.
  --gQel_ErrorTrapDepth;
  *jumped = false;
  if (!result) {
    *jumped = true;
    return nullptr;
  }
  return result;
}

} // namespace

// ---- Public entries ------------------------------------------------------------------------

char *Qel_ExecPush() { return push(); }

// The same bound as n single pushes would meet, tested at once. A negative n is refused in the
// same way.
void Qel_ExecCheckRoom(int32_t n) {
  if (n < 0 || gQel_SP + static_cast<std::ptrdiff_t>(n) * kQelSlot > stackLimit())
    outOfStack();
}

// Runs one level to its end. Four zero arguments ask for the procedure level, anything else for a
// try level. The loop goes round again only when a try level has caught an error and continues in
// its handler. The result is null when no procedure remains or a try was left by a jump, and the
// level's frame when its procedure is to return.
char *Qel_ExecCode(int16_t start, int16_t handler, int16_t end, int16_t finallyLevel) {
  Level lv;
  lv.start = start;
  lv.handler = handler;
  lv.end = end;
  lv.isTry = !(start == 0 && handler == 0 && end == 0 && finallyLevel == 0);
  lv.finally = finallyLevel != 0;
  lv.frame = gQel_FP;
  Context saved;
  Qel_ContextSave(&saved);
  for (;;) {
    char *result = nullptr;
    {
      // The trap lives only in this block, so it is gone before the deferred throw below, and it
      // is set up afresh for the handler's turn.
      QelTrap trap(lv.isTry ? 1 : 0);
      try {
        result = interpret(lv);
      } catch (QelRaise &raise) {
        if (!trap.Owns(raise)) {
          // Passing through (an abort skips language try blocks): the
          // X_Try_X that counted this level never resumes.
          if (lv.isTry)
            --gQel_ErrorTrapDepth;
          throw;
        }
        trap.Caught();
        cQelException *e = raise.exception;
        // The body lies before the handler, so in this frame a PC at or past the handler means the
        // handler itself failed. This is worked out before reportCaught, which puts back the PC
        // and frame of the level's entry.
        bool inHandler = lv.inHandler || (gQel_FP == lv.frame && gQel_PC >= lv.handler);
        reportCaught(e, &saved);
        // The procedure level has no handler: it only reports the error and sends it on to the
        // next trap outwards.
        if (!lv.isTry)
          Qel_Throw(e, 0);
        // An abort, an error raised in the handler, or a try without a handler is not handled here
        // and goes on outwards.
        if (gQel_Abort || inHandler || lv.handler == 0) {
          --gQel_ErrorTrapDepth;
          Qel_Throw(e, 0);
        }
        // The context was restored above, so the handler starts with the stack as it was when the
        // try was entered. The caught error is kept in held for the instructions that store it or
        // throw it again.
        gQel_PC = lv.handler;
        lv.inHandler = true;
        lv.held = e;
        continue;
      }
    }
    // Set by interpret for a throw out of a handler. Raising here, where this level's trap no
    // longer exists, aims it at the next trap outwards.
    if (lv.throwing) {
      if (lv.isTry)
        --gQel_ErrorTrapDepth;
      Qel_Throw(lv.throwOut, 0);
    }
    return result;
  }
}

namespace {

// Ends a try level after a jump or the completion of a nested level, when
// control has left its region. Returns true when the level ends, with
// *result its value.
bool leftRegion(Level &lv, char **result) {
  // A jump in a deeper frame says nothing about this try, so only the level's own frame is tested.
  // Both ends of the region belong to it.
  if (!lv.isTry || gQel_FP != lv.frame || (gQel_PC >= lv.start && gQel_PC <= lv.end))
    return false;
  // Leaving a finally body puts the jump off and runs the handler first. With a region of 100 to
  // 180 and a handler at 150, a jump to 300 stores 300 as the resumption and sets PC to 150;
  // X_MaybeThrowCurrent_X later goes on at 300.
  if (lv.finally && !lv.inHandler) {
    lv.resumption = gQel_PC;
    gQel_PC = lv.handler;
    lv.inHandler = true;
    return false;
  }
  // Here the handler itself jumps out while a return or a jump is put off; the one put off takes
  // the place of the handler's own.
  if (lv.finally && lv.resumption != kNoResumption) {
    if (lv.resumption == kResumeReturn) {
      *result = lv.frame;
      return true;
    }
    gQel_PC = static_cast<int16_t>(lv.resumption);
  }
  *result = nullptr;
  return true;
}

// After a frame returned: the level ends when no procedure remains; a
// pending step-over whose frame is current becomes a stop request.
bool afterReturn() {
  // Qel_ExecUserReturn leaves gQel_Proc null when the returning procedure was entered from native
  // code, and that is what ends the level.
  if (!gQel_Proc)
    return true;
  if ((gQel_DebuggerFlags & 0x10) && gStepOverFP == gQel_FP) {
    gQel_DebuggerFlags = static_cast<int16_t>((gQel_DebuggerFlags & ~0x10) | 0x01);
  }
  return false;
}

[[noreturn]] void nilRvalue(const char *kind) {
  Qel_RuntimeError("Attempt to get %s rvalue of a NIL pointer", kind);
}

// Whether calls and returns may skip the debugger, the profiler and the
// traces, which then have nothing to do.
inline bool plainFrames() {
  return !(gQel_DebuggerFlags | gQel->ProfilerOn) && !gQel->TraceCalls && !tracingFrames() &&
         !(gQel_UseDebugger && gQel_WatchpointList);
}

// Whether statements, call ends, calls and returns have nothing to do
// beyond their plain work: no stop pending, no debugger request, no
// profiler and no traces. Only the general forms and the poll change
// these, so the fast forms test a copy taken after each of them.
inline bool quietRun() { return !gQel_StopPending && plainFrames(); }

// Whether a direct call of q with n arguments needs none of the general
// path's work: no object to check, no defaults, no variable arguments,
// and a body of the current version.
inline bool plainCallee(cQelProcSym *q, int32_t n) {
  // An odd value is not a symbol's address; the general path asserts on it. Native procedures
  // build no word-code frame, so they go that way too.
  if ((reinterpret_cast<uintptr_t>(q) & 1) || isNative(q))
    return false;
  return n >= q->psym_nparams && qelops::plainProcedure(userProc(q));
}

// The periodic work of the dispatch loop, out of line: the poll when the
// counter has run out and the instruction trace. The registers are in
// their globals here.
void checkpoint(bool trace) {
  if (gQel_InstCounter > gQel_InstLimit)
    poll();
  if (!trace || !gQel_Proc)
    return;
  int32_t codeLen = userProc(gQel_Proc)->upsym_codelen;
  // NEXT makes its own checks of PC and the opcode only after this call, so both are checked here
  // before the instruction is listed.
  if (gQel_PC < 0 || gQel_PC + 2 > codeLen)
    return;
  auto op = static_cast<uint16_t>(Qel_CodeReadI16(reinterpret_cast<const uint8_t *>(gQel_Code) + gQel_PC));
  if (op < kQelOpcodeCount)
    traceInstruction(gQel_PC, op);
}

} // namespace

// The cells' way to a poll that is due. A false answer means something now asks for the general
// path, such as a pending stop or a debugger request.
bool Qel_ExecCellPoll() {
  checkpoint(false);
  return quietRun();
}

namespace {

// Runs instructions until the level ends. Null means that no procedure remains, that a try was
// left, or that lv.throwOut is to be raised by Qel_ExecCode; the level's frame means its procedure
// is returning. Errors leave as C++ exceptions that are read against the global registers, so a
// fast form must SYNC before it does anything that can raise.
char *interpret(Level &lv) {
#define QEL_LABEL(code, name, pops, pushes, op1, op2, flags) &&op_##name,
  // Label addresses in opcode order, built from the instruction table. An instruction in the table
  // without an op_ label here does not compile.
  static void *const labels[kQelOpcodeCount] = {QEL_INSTRUCTION_TABLE(QEL_LABEL)};
#undef QEL_LABEL
  // The common instructions have a second form that works on the
  // registers held in locals (sp, pc, cnt); every other entry of the fast
  // table first stores them into their globals, where native code and the
  // general forms read them. A fast form that meets an unusual case (an
  // element reference, a try level, the debugger) hands over to the
  // general form in the same way before changing anything.
  static void *fastTable[kQelOpcodeCount];
  static void *slowTable[kQelOpcodeCount];
  // Filled on the first call, as label addresses exist only inside this function. Entries without
  // a fast form lead to slow, and so does the whole table when the fast engine is switched off.
  if (!fastTable[0]) {
    for (int i = 0; i < kQelOpcodeCount; ++i)
      fastTable[i] = slowTable[i] = &&slow;
    fastTable[Zero_L] = &&fast_Zero_L;
    fastTable[One_L] = &&fast_One_L;
    fastTable[Constant_L] = &&fast_Constant_L;
    fastTable[Constant_T] = &&fast_Constant_L;
    fastTable[X_Pop] = &&fast_X_Pop;
    fastTable[Lvalue_P] = &&fast_Lvalue_P;
    fastTable[GlobalLvalue_P] = &&fast_GlobalLvalue_P;
    fastTable[P_Rvalue_L] = &&fast_P_Rvalue_L;
    fastTable[L_P_Store_L] = &&fast_L_P_Store_L;
    fastTable[P_PostInc_L] = &&fast_P_PostInc_L;
    fastTable[L_L_Add_L] = &&fast_L_L_Add_L;
    fastTable[L_L_Sub_L] = &&fast_L_L_Sub_L;
    fastTable[L_L_Mul_L] = &&fast_L_L_Mul_L;
    fastTable[L_L_Mod_L] = &&fast_L_L_Mod_L;
    fastTable[L_L_LT_L] = &&fast_L_L_LT_L;
    fastTable[L_L_GT_L] = &&fast_L_L_GT_L;
    fastTable[L_L_LE_L] = &&fast_L_L_LE_L;
    fastTable[L_L_GE_L] = &&fast_L_L_GE_L;
    fastTable[L_L_EQ_L] = &&fast_L_L_EQ_L;
    fastTable[L_L_NE_L] = &&fast_L_L_NE_L;
    fastTable[L_JumpZero] = &&fast_L_JumpZero;
    fastTable[L_JumpNonZero] = &&fast_L_JumpNonZero;
    fastTable[X_Jump_X] = &&fast_X_Jump_X;
    fastTable[X_Statement_X] = &&fast_X_Statement_X;
    fastTable[X_CallEnd_X] = &&fast_X_CallEnd_X;
    fastTable[X_UserCall_X] = &&fast_X_UserCall_X;
    fastTable[X_UserReturn_X] = &&fast_X_UserReturn_X;
    if (!engines().fast)
      for (int i = 0; i < kQelOpcodeCount; ++i)
        fastTable[i] = &&slow;
  }

  // The registers stay globals, as native code reads them; the general
  // forms reach them through these addresses.
  char **const spReg = &gQel_SP;
  int16_t *const pcReg = &gQel_PC;
  char *const stackTop = stackLimit();
  void *const *table;
  const uint8_t *code;
  int32_t codeLen;
  int32_t limit;
  bool trace;
  uint16_t op;
  char *s;
  char *result = nullptr;
  // The local registers of the fast forms.
  char *sp;
  int32_t pc;
  int32_t cnt;
  char *localFP;
  bool quiet;
  // Whether cells may run: a quiet run without instruction traces, outside
  // a breakpoint's condition, with the cells switched on.
  bool cellsOK = false;
  const bool cellsOn = engines().cells;

// Needed whenever the running procedure, the traces or the limit may have changed: after calls,
// returns, nested try levels and the debugger. While tracing, the limit of -1 makes every
// instruction go through checkpoint, which lists it, and the slow table keeps instructions from
// being merged.
#define RELOAD()                                                                                             \
  do {                                                                                                       \
    code = reinterpret_cast<const uint8_t *>(gQel_Code);                                                     \
    codeLen = gQel_Proc ? userProc(gQel_Proc)->upsym_codelen : 0;                                            \
    trace = tracingInstructions();                                                                           \
    table = trace ? slowTable : fastTable;                                                                   \
    limit = trace ? -1 : gQel_InstLimit;                                                                     \
  } while (0)
// Puts the local registers where native code, error reports and the general forms read them. The
// locals are stale once any of these has run, until LOADREGS takes them back.
#define SYNC()                                                                                               \
  do {                                                                                                       \
    gQel_SP = sp;                                                                                            \
    gQel_PC = static_cast<int16_t>(pc);                                                                      \
    gQel_InstCounter = cnt;                                                                                  \
  } while (0)
// The values of quiet and cellsOK are copies, good until the next general form or poll. As cellsOK
// compares table with fastTable, RELOAD must come before this when the procedure or the tracing
// has changed.
#define LOADREGS()                                                                                           \
  do {                                                                                                       \
    sp = gQel_SP;                                                                                            \
    pc = gQel_PC;                                                                                            \
    cnt = gQel_InstCounter;                                                                                  \
    quiet = quietRun();                                                                                      \
    cellsOK = cellsOn && quiet && table == fastTable && !gQel_ExecutingCondition;                            \
    localFP = qelops::currentLocalsFrame();                                                                  \
  } while (0)
#define SP (*spReg)
#define PC (*pcReg)
// Used by the general forms, whose registers are already global, so it can raise without a SYNC.
// FPUSH is the form for the local registers and must do one first.
#define PUSH() (SP >= stackTop ? outOfStackAt() : (SP += kQelSlot))
#define FPUSH()                                                                                              \
  do {                                                                                                       \
    if (sp >= stackTop) {                                                                                    \
      SYNC();                                                                                                \
      outOfStack();                                                                                          \
    }                                                                                                        \
    sp += kQelSlot;                                                                                          \
  } while (0)
#define RD16(at) Qel_CodeReadI16(code + (at))
#define RD32(at) Qel_CodeReadI32(code + (at))
// A pop at `at` whose value is gone for good (the console's echo reads the
// popped slot, so a store or increment before it must fill that slot).
#define DROPS(at) (RD16(at) == X_Pop && !((at) + 4 <= codeLen && RD16((at) + 2) == X_PrintPoppedData_X))
// The next instruction, from the local registers.
#define NEXT()                                                                                               \
  do {                                                                                                       \
    if (__builtin_expect(++cnt > limit, 0)) {                                                                \
      SYNC();                                                                                                \
      checkpoint(trace);                                                                                     \
      cnt = gQel_InstCounter;                                                                                \
      quiet = quietRun();                                                                                    \
      cellsOK = cellsOn && quiet && table == fastTable && !gQel_ExecutingCondition;                          \
    }                                                                                                        \
    if (__builtin_expect(static_cast<uint32_t>(pc) + 2 > static_cast<uint32_t>(codeLen), 0)) {               \
      SYNC();                                                                                                \
      Qel_Assert("exec", __LINE__);                                                                          \
    }                                                                                                        \
    op = static_cast<uint16_t>(RD16(pc));                                                                    \
    if (__builtin_expect(op >= kQelOpcodeCount, 0)) {                                                        \
      SYNC();                                                                                                \
      Qel_Fatal("Illegal instruction code %d at pc=%d", static_cast<int>(op), static_cast<int>(pc));         \
    }                                                                                                        \
    pc += 2;                                                                                                 \
    goto *table[op];                                                                                         \
  } while (0)
// Runs cells from cell until the word code must go on, then goes on there.
#define CELL_ENTER(cell)                                                                                     \
  do {                                                                                                       \
    QelCellRegs r{sp, cnt, limit, 0, (cell), lv.isTry ? lv.frame : nullptr, false};                          \
    Qel_CellRun(&r);                                                                                         \
    sp = r.sp;                                                                                               \
    cnt = r.cnt;                                                                                             \
    pc = r.pc;                                                                                               \
    localFP = gQel_FP;                                                                                       \
    code = reinterpret_cast<const uint8_t *>(gQel_Code);                                                     \
    codeLen = userProc(gQel_Proc)->upsym_codelen;                                                            \
    if (r.polled) {                                                                                          \
      quiet = quietRun();                                                                                    \
      cellsOK = cellsOn && quiet && table == fastTable && !gQel_ExecutingCondition;                          \
    }                                                                                                        \
    NEXT();                                                                                                  \
  } while (0)
// The end of a general form: its registers are in the globals.
#define DISPATCH()                                                                                           \
  do {                                                                                                       \
    LOADREGS();                                                                                              \
    NEXT();                                                                                                  \
  } while (0)
// Hands the instruction in op to its general form.
#define SLOW()                                                                                               \
  do {                                                                                                       \
    SYNC();                                                                                                  \
    goto *labels[op];                                                                                        \
  } while (0)
#define POP() (SP -= kQelSlot)
#define UNDER (SP - kQelSlot)
// A fast long operation (execops.h) on the two top slots of the stack
// register R: v is its value, and the top is a's slot. When b is a divisor
// of 0, onZero is done first, before anything changes.
#define LONG_OPERANDS(R, name, onZero)                                                                       \
  int32_t b = rdL(R);                                                                                        \
  if (qelops::kLongFailsOnZero_##name && b == 0)                                                             \
    onZero;                                                                                                  \
  R -= kQelSlot;                                                                                             \
  int32_t v = qelops::long_##name(rdL(R), b)
// A jump may leave the try region. leftRegion then ends the level or turns PC to the finally
// handler; without the test the trap would go on catching errors of code outside its try.
#define JUMP_TO(target)                                                                                      \
  do {                                                                                                       \
    PC = (target);                                                                                           \
    if (lv.isTry && leftRegion(lv, &result))                                                                 \
      return result;                                                                                         \
  } while (0)

  if (!gQel_Proc)
    Qel_Assert("exec", __LINE__);
  RELOAD();
  DISPATCH();

// Reached through the table with op already read and pc past it, which is what the general forms
// expect: they find their first operand at PC.
slow:
  SYNC();
  goto *labels[op];

  // ---- Fast forms ----
  // A comparison whose result is tested at once jumps at once; its result
  // slot is the top one. The test is counted.
#define TESTED(test)                                                                                         \
  do {                                                                                                       \
    bool t = (test);                                                                                         \
    if (pc + 4 <= codeLen) {                                                                                 \
      uint16_t next = static_cast<uint16_t>(RD16(pc));                                                       \
      if (next == L_JumpZero) {                                                                              \
        sp -= kQelSlot;                                                                                      \
        pc = t ? pc + 4 : RD16(pc + 2);                                                                      \
        ++cnt;                                                                                               \
        NEXT();                                                                                              \
      }                                                                                                      \
      if (next == L_JumpNonZero) {                                                                           \
        sp -= kQelSlot;                                                                                      \
        pc = t ? RD16(pc + 2) : pc + 4;                                                                      \
        ++cnt;                                                                                               \
        NEXT();                                                                                              \
      }                                                                                                      \
    }                                                                                                        \
    wrL(sp, t ? 1 : 0);                                                                                      \
    NEXT();                                                                                                  \
  } while (0)
  // A small constant is mostly the right operand of the next instruction:
  // that is done here on the top slot, and counted.
#define CONST_OPERAND(k)                                                                                     \
  if (pc + 2 <= codeLen) {                                                                                   \
    uint16_t next = static_cast<uint16_t>(RD16(pc));                                                         \
    if (next == L_L_Sub_L) {                                                                                 \
      wrL(sp, qelops::long_SUB(rdL(sp), (k)));                                                               \
      pc += 2;                                                                                               \
      ++cnt;                                                                                                 \
      NEXT();                                                                                                \
    }                                                                                                        \
    if (next == L_L_Add_L) {                                                                                 \
      wrL(sp, qelops::long_ADD(rdL(sp), (k)));                                                               \
      pc += 2;                                                                                               \
      ++cnt;                                                                                                 \
      NEXT();                                                                                                \
    }                                                                                                        \
  }
fast_Zero_L:
  FPUSH();
  wrL(sp, 0);
  NEXT();
// Adding or subtracting 1 is done on the slot already on top: for x - 1 nothing is pushed, x
// becomes x - 1 in place, and pc moves over the L_L_Sub_L as well.
fast_One_L:
  CONST_OPERAND(1)
  FPUSH();
  wrL(sp, 1);
  NEXT();
fast_Constant_L : {
  int32_t k = RD32(pc);
  pc += 4;
  if (pc + 2 <= codeLen) {
    uint16_t next = static_cast<uint16_t>(RD16(pc));
    // A zero divisor is not taken here: the constant is pushed as usual, and the remainder
    // instruction then raises the error.
    if (next == L_L_Mod_L && k != 0) {
      wrL(sp, constRemainder(rdL(sp), k));
      pc += 2;
      ++cnt;
      NEXT();
    }
    // With i on the stack, a constant of 100, the comparison and the jump that tests it are done
    // in one step. TESTED expects pc to be past the comparison, hence the step before it.
    if (next == L_L_LT_L) {
      pc += 2;
      ++cnt;
      TESTED(qelops::long_LT(rdL(sp), k));
    }
  }
  CONST_OPERAND(k)
  FPUSH();
  wrL(sp, k);
  NEXT();
}
fast_X_Pop:
  sp -= kQelSlot;
  NEXT();
// Runs common sequences without going back to the dispatch. For a + b with two locals, the first
// turn pushes a and comes back here, and the second adds b to the top slot: five instructions for
// one dispatch, with cnt raised by four on the way.
fast_Lvalue_P : {
  if (!localFP)
    SLOW();
  char *p = localFP + RD16(pc);
  pc += 2;
  // Most addresses are read at once: the load is done here, and counted;
  // so is an arithmetic or a comparison that takes the value as its right
  // operand.
  if (pc + 2 <= codeLen && RD16(pc) == P_Rvalue_L && p) {
    int32_t v = rdL(p);
    if (pc + 4 <= codeLen) {
      uint16_t next = static_cast<uint16_t>(RD16(pc + 2));
      if (next == L_L_Add_L) {
        wrL(sp, qelops::long_ADD(rdL(sp), v));
        pc += 4;
        cnt += 2;
        NEXT();
      }
      if (next == L_L_Mul_L) {
        wrL(sp, qelops::long_MUL(rdL(sp), v));
        pc += 4;
        cnt += 2;
        NEXT();
      }
      if (next == L_L_LE_L) {
        pc += 4;
        cnt += 2;
        TESTED(qelops::long_LE(rdL(sp), v));
      }
      if (next == L_L_LT_L) {
        pc += 4;
        cnt += 2;
        TESTED(qelops::long_LT(rdL(sp), v));
      }
    }
    // No arithmetic or comparison follows that could take the value from the local directly, so it
    // is pushed after all.
    FPUSH();
    wrL(sp, v);
    pc += 2;
    ++cnt;
    // A pushed value is mostly the left operand of a constant or of another
    // local: that instruction is taken without a dispatch (its code is in
    // bounds and its opcode known), and counted.
    if (pc + 2 <= codeLen) {
      uint16_t next = static_cast<uint16_t>(RD16(pc));
      if (next == Lvalue_P) {
        op = next;
        pc += 2;
        ++cnt;
        goto fast_Lvalue_P;
      }
      if (next == One_L) {
        op = next;
        pc += 2;
        ++cnt;
        goto fast_One_L;
      }
      if (next == Constant_L || next == Constant_T) {
        op = next;
        pc += 2;
        ++cnt;
        goto fast_Constant_L;
      }
    }
    NEXT();
  }
  // A counting statement (i++ with its value dropped) changes the local in
  // place; both instructions are counted.
  if (pc + 4 <= codeLen && RD16(pc) == P_PostInc_L && DROPS(pc + 2) && p) {
    wrL(p, qelops::stepLong(rdL(p), qelops::longStep(P_PostInc_L)));
    pc += 4;
    cnt += 2;
    NEXT();
  }
  // Other uses need the address itself, for a store or a reference.
  FPUSH();
  wrP(sp, p);
  NEXT();
}
fast_GlobalLvalue_P : {
  uint32_t a = static_cast<uint32_t>(RD32(pc));
  // SLOW must come before pc or sp moves, because the general form starts the instruction again
  // from its operand. Here that form raises the error for a NIL address.
  if (!a)
    SLOW();
  pc += 4;
  FPUSH();
  wrL(sp, static_cast<int32_t>(a));
  NEXT();
}
fast_P_Rvalue_L : {
  auto a = static_cast<uint32_t>(rdL(sp));
  // NIL and references to array elements do not pass, and go to the general form, which reports
  // the first and resolves the second.
  if (!qelops::directAddress(a))
    SLOW();
  wrL(sp, rdL(lowmem::fromLow32<char>(a)));
  NEXT();
}
fast_L_P_Store_L : {
  char *under = sp - kQelSlot;
  auto a = static_cast<uint32_t>(rdL(under));
  if (!qelops::directAddress(a))
    SLOW();
  char *p = lowmem::fromLow32<char>(a);
  // The slot is copied in halves, as its low half was just written on its
  // own: one 8-byte read of it would wait for that write to reach memory.
  int32_t v = rdL(sp);
  wrL(p, v);
  // Most stores are statements, their value dropped at once.
  if (pc + 2 <= codeLen && DROPS(pc)) {
    // Both the address and the value are dropped, so the stack falls by two slots: one for the
    // store and one for the X_Pop that is skipped.
    sp = under - kQelSlot;
    pc += 2;
    ++cnt;
    NEXT();
  }
  // An assignment is also a value: it takes the address's slot, with both halves of the slot
  // moved.
  wrL(under, v);
  wrL(under + 4, rdL(sp + 4));
  sp = under;
  NEXT();
}
fast_P_PostInc_L : {
  auto a = static_cast<uint32_t>(rdL(sp));
  if (!qelops::directAddress(a))
    SLOW();
  char *p = lowmem::fromLow32<char>(a);
  int32_t old = rdL(p);
  wrL(p, qelops::stepLong(old, qelops::longStep(P_PostInc_L)));
  wrL(sp, old);
  NEXT();
}
// The long operations (execops.h): the fast ones hand a zero divisor to
// the general form; a comparison tested at once jumps at once.
#define FAST_LONG(opcode, name)                                                                              \
  fast_##opcode : {                                                                                          \
    LONG_OPERANDS(sp, name, SLOW());                                                                         \
    wrL(sp, v);                                                                                              \
    NEXT();                                                                                                  \
  }
#define FAST_COMPARE(opcode, name)                                                                           \
  fast_##opcode : {                                                                                          \
    LONG_OPERANDS(sp, name, SLOW());                                                                         \
    TESTED(v);                                                                                               \
  }
  FAST_LONG(L_L_Add_L, ADD)
  FAST_LONG(L_L_Sub_L, SUB)
  FAST_LONG(L_L_Mul_L, MUL)
  FAST_LONG(L_L_Mod_L, MOD)
  FAST_COMPARE(L_L_LT_L, LT)
  FAST_COMPARE(L_L_GT_L, GT)
  FAST_COMPARE(L_L_LE_L, LE)
  FAST_COMPARE(L_L_GE_L, GE)
  FAST_COMPARE(L_L_EQ_L, EQ)
  FAST_COMPARE(L_L_NE_L, NE)
#undef FAST_LONG
#undef FAST_COMPARE
fast_L_JumpZero : {
  bool t = truthL(sp);
  sp -= kQelSlot;
  // A jump operand is an offset from the start of the code, not from the instruction. When the
  // jump is not taken, pc steps over the two-byte operand.
  pc = t ? pc + 2 : RD16(pc);
  NEXT();
}
fast_L_JumpNonZero : {
  bool t = truthL(sp);
  sp -= kQelSlot;
  pc = t ? RD16(pc) : pc + 2;
  NEXT();
}
fast_X_Jump_X:
  // This is the jump that is checked against the try region, in the general form. Conditional
  // jumps and switches make no such check, so code that leaves a try has to do it by X_Jump_X.
  if (lv.isTry)
    SLOW();
  pc = RD16(pc);
  // Loops come back to their cells here, after a poll or a general form.
  if (cellsOK)
    if (const QelCellCode *cc = Qel_CellCodeFor(gQel_Proc))
      if (const QelCell *to = cc->at(pc); to && to->kind != kCell_EXIT)
        CELL_ENTER(to);
  NEXT();
  // In a quiet run a statement boundary and the end of a call do nothing
  // (a breakpoint is another instruction).
fast_X_Statement_X:
  if (!quiet)
    SLOW();
  pc += 2;
  NEXT();
fast_X_CallEnd_X:
  if (!quiet)
    SLOW();
  NEXT();

  // A call of a word-code procedure that needs no checks beyond the
  // room for its whole frame, tested once.
fast_X_UserCall_X : {
  if (!quiet)
    SLOW();
  int32_t n = RD32(pc);
  // The callee lies under its arguments: for n = 2 the slots are callee, first, second, with sp on
  // the second and frame two slots lower. The callee's slot becomes the base of the new frame.
  char *frame = sp - static_cast<std::ptrdiff_t>(n) * kQelSlot;
  if (n < 0 || frame <= gQel_LangStack)
    SLOW();
  auto *q = rdP<cQelProcSym>(frame);
  if (!q || !plainCallee(q, n))
    SLOW();
  auto *callee = userProc(q);
  int32_t nlocals = callee->upsym_nlocals;
  // The last test before anything is changed: the whole frame is known to fit from here on, so the
  // steps below need no way back to the general form.
  if (nlocals < 0 || !frameFits(sp, nlocals, gQel_LangStack, stackTop))
    SLOW();
  // The same charge that the general form makes in two halves, so that loops of calls poll as
  // often in either form.
  cnt += 200;
  // A translated callee keeps its locals' first values; the others walk
  // their symbols.
  const QelCellCode *cc = cellsOK ? Qel_CellCodeFor(q) : nullptr;
  int32_t ninit = 0;
  // The stored first values are used only when their number matches the procedure's locals as they
  // are now; otherwise pushLocals works from the symbols.
  if (cc && cc->nlocals == nlocals)
    ninit = nlocals;
  else if (nlocals)
    sp = pushLocals(sp, callee);
  // The return address is pc + 4, just past the argument count.
  sp = buildPlainFrame(sp, frame, callee, n, static_cast<int16_t>(pc + 4),
                       ninit ? cc->localInit.data() : nullptr, ninit);
  code = reinterpret_cast<const uint8_t *>(gQel_Code);
  codeLen = callee->upsym_codelen;
  // The code begins with a header that holds its version; the instructions follow it.
  pc = kQelCodeHeaderBytes;
  localFP = qelops::localsFrame(q, frame);
  if (cc && cc->cells[0].kind != kCell_EXIT)
    CELL_ENTER(cc->cells.data());
  NEXT();
}
  // The return to a word-code caller outside any try region of this frame.
fast_X_UserReturn_X : {
  // A return from the very frame that holds a try must end the try level, and run its finally
  // handler first, which the general form does.
  if (!quiet || (lv.isTry && gQel_FP == lv.frame))
    SLOW();
  char *fp = gQel_FP;
  char *saved = fp + gQel_Proc->psym_ralbytes;
  // Null means this is not a plain return to a word-code caller, and the general form takes it
  // from the start, as nothing has been changed yet.
  cQelProcSym *caller = plainReturnCaller(saved, sp);
  if (!caller)
    SLOW();
  pc = popPlainFrame(saved, caller);
  // The base slot of the finished frame stays on the caller's stack as the result of the call.
  sp = fp;
  code = reinterpret_cast<const uint8_t *>(gQel_Code);
  codeLen = userProc(caller)->upsym_codelen;
  localFP = qelops::localsFrame(caller, gQel_FP);
  if (cellsOK && !(lv.isTry && gQel_FP == lv.frame))
    if (const QelCellCode *cc = Qel_CellCodeFor(caller))
      if (const QelCell *to = cc->at(pc); to && to->kind != kCell_EXIT)
        CELL_ENTER(to);
  // The end of the call, next, does nothing in a quiet run; it is done
  // here unless the poll is due first.
  if (cnt < limit && pc + 2 <= codeLen && RD16(pc) == X_CallEnd_X) {
    pc += 2;
    ++cnt;
  }
  NEXT();
}

op_X_Halt_X:
  Qel_Assert("exec", __LINE__);
op_X_Nop_X:
  DISPATCH();
op_Zero_L:
  s = PUSH();
  wrL(s, 0);
  DISPATCH();
op_Zero_D:
  s = PUSH();
  wrD(s, 0.0);
  DISPATCH();
op_One_L:
  s = PUSH();
  wrL(s, 1);
  DISPATCH();
op_One_D:
  s = PUSH();
  wrD(s, 1.0);
  DISPATCH();
op_Constant_L:
op_Constant_T:
  s = PUSH();
  wrL(s, RD32(PC));
  PC = static_cast<int16_t>(PC + 4);
  DISPATCH();
op_Constant_D:
  s = PUSH();
  wrD(s, Qel_CodeReadF64(code + PC));
  PC = static_cast<int16_t>(PC + 8);
  DISPATCH();
op_Constant_S : {
  int16_t n = RD16(PC);
  // Made before the push, since a pushed slot is not cleared and would hold old bytes while the
  // string is being made.
  char *copy = Qel_CopyString(reinterpret_cast<const char *>(code + PC + 2));
  s = PUSH();
  wrP(s, copy);
  PC = static_cast<int16_t>(PC + 2 + n);
  DISPATCH();
}
op_X_Pop:
  POP();
  DISPATCH();
op_X_Dup_X_X:
  s = PUSH();
  std::memcpy(s, s - kQelSlot, kQelSlot);
  DISPATCH();
op_Empty_P:
  s = PUSH();
  wrL(s, 0);
  DISPATCH();
op_ReturnSlot_X:
  // The whole slot is cleared, so that a result narrower than a slot leaves no old bytes beside
  // it.
  s = PUSH();
  std::memset(s, 0, kQelSlot);
  DISPATCH();

  // ---- Conversions ----
  // A long joined to a string at once ("k" cat i, i cat "k") is written
  // straight into the joined string: the number's own string would be
  // garbage at the next instruction. Not while tracing, which shows both.
op_L_Convert_S:
  // When the join follows, the text and the number are still in their two slots, so the joined
  // string replaces the lower one and PC steps over the join. That join is added to the counter.
  if (joinsNext(table == fastTable, PC, codeLen)) {
    catLong(UNDER, rdP(UNDER), rdL(SP), false);
    POP();
    PC = static_cast<int16_t>(PC + 2);
    ++gQel_InstCounter;
    DISPATCH();
  }
  convertSlot(op, SP, 0);
  DISPATCH();
op_X_L_Convert_X_S:
  if (joinsNext(table == fastTable, PC, codeLen)) {
    catLong(UNDER, rdP(SP), rdL(UNDER), true);
    POP();
    PC = static_cast<int16_t>(PC + 2);
    ++gQel_InstCounter;
    DISPATCH();
  }
  convertSlot(L_Convert_S, UNDER, 0);
  DISPATCH();
op_L_Convert_D:
op_D_Convert_L:
op_L_Convert_C:
op_L_Convert_H:
op_D_Convert_F:
op_C_Convert_L:
op_H_Convert_L:
op_F_Convert_L:
op_F_Convert_D:
op_L_Convert_A:
op_C_Convert_A:
op_H_Convert_A:
op_F_Convert_A:
op_A_Convert_L:
op_A_Convert_D:
op_A_Promote_L:
op_E_Convert_S:
op_E_Convert_A:
op_S_Copy_S:
op_D_Convert_S:
op_A_Convert_S:
op_A_Convert_S_X:
op_P_Convert_S:
op_S_Convert_L:
op_S_Convert_D:
op_S_Convert_CA:
op_CA_Convert_S:
op_S_Convert_HA:
op_HA_Convert_S:
op_S_Convert_LA:
op_LA_Convert_S:
op_X_ArrayConvert_X:
op_S_NilString_S:
op_P_Convert_A:
op_A_Convert_P : {
  int16_t type = 0;
  if (convertHasType(op)) {
    type = RD16(PC);
    PC = static_cast<int16_t>(PC + 2);
  }
  convertSlot(op, SP, type);
  DISPATCH();
}
op_X_L_Convert_X_D:
op_X_D_Convert_X_L:
op_X_L_Convert_X_C:
op_X_L_Convert_X_H:
op_X_D_Convert_X_F:
op_X_C_Convert_X_L:
op_X_H_Convert_X_L:
op_X_F_Convert_X_L:
op_X_F_Convert_X_D:
op_X_L_Convert_X_A:
op_X_C_Convert_X_A:
op_X_H_Convert_X_A:
op_X_F_Convert_X_A:
op_X_A_Convert_X_L:
op_X_A_Convert_X_D:
op_X_A_Promote_X_L:
op_X_P_Convert_X_A:
op_X_A_Convert_X_P:
op_X_E_Convert_X_S:
op_X_E_Convert_X_A:
op_X_S_Copy_X_S:
op_X_D_Convert_X_S:
op_X_A_Convert_X_S:
op_X_A_Convert_X_S_X:
op_X_P_Convert_X_S:
op_X_S_Convert_X_L:
op_X_S_Convert_X_D:
op_X_S_Convert_X_CA:
op_X_CA_Convert_X_S:
op_X_S_Convert_X_HA:
op_X_HA_Convert_X_S:
op_X_S_Convert_X_LA:
op_X_LA_Convert_X_S:
op_X_S_NilString_X_S : {
  // Only the slot differs from the top-slot form, so the opcode is mapped to its twin, and the
  // same conversion runs one slot lower.
  uint16_t twin = kTwins.twin[op];
  int16_t type = 0;
  if (convertHasType(twin)) {
    type = RD16(PC);
    PC = static_cast<int16_t>(PC + 2);
  }
  convertSlot(twin, UNDER, type);
  DISPATCH();
}
op_X_X_C_Convert_X_X_L:
op_X_X_H_Convert_X_X_L:
op_X_X_F_Convert_X_X_L:
op_X_X_D_Convert_X_X_L:
op_X_X_S_Convert_X_X_L:
op_X_X_A_Convert_X_X_L:
  // These forms work two slots under the top and have no type operand to read.
  convertSlot(kTwins.twin[op], SP - 2 * kQelSlot, 0);
  DISPATCH();

  // ---- Lvalues ----
op_Lvalue_P : {
  int16_t off = RD16(PC);
  PC = static_cast<int16_t>(PC + 2);
  char *fp = qelops::currentLocalsFrame();
  if (!fp)
    Qel_RuntimeError("Attempt load NIL as an lvalue");
  s = PUSH();
  wrP(s, fp + off);
  DISPATCH();
}
op_GlobalLvalue_P : {
  uint32_t a = static_cast<uint32_t>(RD32(PC));
  PC = static_cast<int16_t>(PC + 4);
  if (!a)
    Qel_RuntimeError("Attempt load NIL as an lvalue");
  s = PUSH();
  wrL(s, static_cast<int32_t>(a));
  DISPATCH();
}
op_L_P_Field_P : {
  // The object is tested before its offset is added: a field of NIL at offset 12 would otherwise
  // look like the valid address 12.
  auto base = static_cast<uint32_t>(rdL(UNDER));
  if (!base)
    Qel_RuntimeError("Attempt to get field of an empty object");
  int32_t off = rdL(SP);
  POP();
  wrL(SP, static_cast<int32_t>(qelops::fieldAddress(base, off)));
  DISPATCH();
}
op_L_P_StringElem_L : {
  char *str = rdP(UNDER);
  if (!str)
    Qel_RuntimeError("Attempt to get field of an empty object");
  int32_t ch = Qel_AddStringOffset(str, rdL(SP));
  POP();
  wrL(SP, ch);
  DISPATCH();
}
// The values -1, -2 and -3 mark an element reference with one, two or three subscripts below. The
// address is not worked out yet: a load resolves it without growing the array, while a store may
// expand the array first.
op_R_P_ELement_P:
  s = PUSH();
  wrL(s, -1);
  DISPATCH();
op_R_R_P_ELement_P:
  s = PUSH();
  wrL(s, -2);
  DISPATCH();
op_R_R_R_P_ELement_P:
  s = PUSH();
  wrL(s, -3);
  DISPATCH();
op_X_P_Rvalue_X_P:
op_X_X_P_Rvalue_X_X_P:
op_X_X_X_P_Rvalue_X_X_X_P : {
  int depth = op == X_P_Rvalue_X_P ? 1 : op == X_X_P_Rvalue_X_X_P ? 2 : 3;
  s = SP - depth * kQelSlot;
  char *p = rdP(s);
  if (!p)
    nilRvalue("pointer");
  wrL(s, rdL(p));
  DISPATCH();
}
op_X_X_ProcUnder_X_P : {
  uint32_t q = static_cast<uint32_t>(RD32(PC));
  PC = static_cast<int16_t>(PC + 4);
  // An element reference takes more slots than a plain address, so its subscripts are dropped
  // before the procedure takes its place.
  if (isMarker(UNDER))
    Qel_ExecDropArrayIndices();
  wrL(UNDER, static_cast<int32_t>(q));
  DISPATCH();
}
op_P_CheckStruct_P:
op_X_P_CheckStruct_X_P : {
  int16_t type = RD16(PC);
  PC = static_cast<int16_t>(PC + 2);
  s = op == P_CheckStruct_P ? SP : UNDER;
  auto *o = rdP<cQelObject>(s);
  // NIL passes as any class; using it raises its own error later. An equal identifier is accepted
  // at once, and only others need the walk through the superclasses.
  if (o) {
    int16_t id = Qel_GetObjectID(o);
    if (id != type && !Qel_IDIsKindOfID(static_cast<uint16_t>(id), static_cast<uint16_t>(type)))
      Qel_RuntimeError("Attempt to use %s as a %s", Qel_SymNameString(static_cast<uint16_t>(id)),
                       Qel_SymNameString(static_cast<uint16_t>(type)));
  }
  DISPATCH();
}

  // ---- Loads ----
op_P_Rvalue_L : {
  char *p = topAddress();
  if (!p)
    nilRvalue("integer");
  wrL(SP, rdL(p));
  DISPATCH();
}
op_P_Rvalue_C : {
  char *p = topAddress();
  if (!p)
    nilRvalue("integer");
  // Only the first byte of the slot is written and the rest keeps what it held. The conversion
  // that follows reads s[0] and widens it.
  SP[0] = *p;
  DISPATCH();
}
op_P_Rvalue_H : {
  char *p = topAddress();
  if (!p)
    nilRvalue("integer");
  std::memcpy(SP, p, 2);
  DISPATCH();
}
op_P_Rvalue_D : {
  char *p = topAddress();
  if (!p)
    nilRvalue("double");
  std::memcpy(SP, p, 8);
  DISPATCH();
}
op_P_Rvalue_F : {
  char *p = topAddress();
  if (!p)
    nilRvalue("double");
  std::memcpy(SP, p, 4);
  DISPATCH();
}
op_P_Rvalue_P : {
  char *p = topAddress();
  if (!p)
    nilRvalue("pointer");
  // Pointers are stored in 32 bits, so 4 bytes are moved, not the size of a native pointer.
  std::memcpy(SP, p, 4);
  DISPATCH();
}
op_P_Rvalue_A : {
  char *p = topAddress();
  if (!p)
    nilRvalue("Any");
  std::memcpy(SP, p, 8);
  DISPATCH();
}
op_P_PushRvalue_L_P:
op_P_PushRvalue_D_P:
op_P_PushRvalue_C_P:
op_P_PushRvalue_H_P:
op_P_PushRvalue_F_P:
op_P_PushRvalue_P_P:
op_P_PushRvalue_A_P : {
  char *p;
  // The order differs for a reason: a plain address must be read before the push moves the stack
  // pointer, while Qel_ExecPeekArrayElement expects the reference under a slot already pushed. In
  // both cases the lvalue stays below the value, where a later store finds it.
  if (isMarker(SP)) {
    PUSH();
    p = Qel_ExecPeekArrayElement();
  } else {
    p = rdP(SP);
    PUSH();
  }
  int width = 4;
  const char *kind = "integer";
  switch (op) {
  case P_PushRvalue_D_P:
    width = 8;
    kind = "double";
    break;
  case P_PushRvalue_C_P: width = 1; break;
  case P_PushRvalue_H_P: width = 2; break;
  case P_PushRvalue_F_P: kind = "double"; break;
  case P_PushRvalue_P_P: kind = "pointer"; break;
  case P_PushRvalue_A_P:
    width = 8;
    kind = "Any";
    break;
  default: break;
  }
  if (!p)
    nilRvalue(kind);
  std::memcpy(SP, p, static_cast<std::size_t>(width));
  DISPATCH();
}

  // ---- Stores ----
op_L_P_Store_L:
op_F_P_Store_F:
op_P_P_Store_P : {
  char *p = storeAddress();
  std::memcpy(p, SP, 4);
  // The value moves down into the address's slot and so becomes the result of the assignment. The
  // whole slot is copied, though only 4 bytes were stored.
  std::memcpy(UNDER, SP, kQelSlot);
  POP();
  DISPATCH();
}
op_D_P_Store_D : {
  char *p = storeAddress();
  std::memcpy(p, SP, 8);
  std::memcpy(UNDER, SP, kQelSlot);
  POP();
  DISPATCH();
}
op_C_P_Store_C : {
  char *p = storeAddress();
  *p = SP[0];
  std::memcpy(UNDER, SP, kQelSlot);
  POP();
  DISPATCH();
}
op_H_P_Store_H : {
  char *p = storeAddress();
  std::memcpy(p, SP, 2);
  std::memcpy(UNDER, SP, kQelSlot);
  POP();
  DISPATCH();
}

  // ---- Increment and decrement ----
op_P_PreInc_L:
op_P_PreDec_L:
op_P_PostInc_L:
op_P_PostDec_L : {
  char *p = topAddress();
  if (!p)
    nilRvalue("integer");
  int32_t old = rdL(p);
  int32_t now = qelops::stepLong(old, qelops::longStep(op));
  wrL(p, now);
  wrL(SP, qelops::leavesNew(op) ? now : old);
  DISPATCH();
}
op_P_PreInc_D:
op_P_PreDec_D:
op_P_PostInc_D:
op_P_PostDec_D : {
  char *p = topAddress();
  if (!p)
    nilRvalue("double");
  double old = rdD(p);
  double now = (op == P_PreInc_D || op == P_PostInc_D) ? old + 1 : old - 1;
  wrD(p, now);
  wrD(SP, (op == P_PreInc_D || op == P_PreDec_D) ? now : old);
  DISPATCH();
}
op_P_PreInc_C:
op_P_PreDec_C:
op_P_PostInc_C:
op_P_PostDec_C : {
  char *p = topAddress();
  if (!p)
    nilRvalue("integer");
  auto old = static_cast<signed char>(*p);
  // Wraps at the width of a char: 127 + 1 becomes -128. The result left on the stack is widened to
  // a long.
  auto now = static_cast<signed char>((op == P_PreInc_C || op == P_PostInc_C) ? old + 1 : old - 1);
  *p = static_cast<char>(now);
  wrL(SP, (op == P_PreInc_C || op == P_PreDec_C) ? now : old);
  DISPATCH();
}
op_P_PreInc_H:
op_P_PreDec_H:
op_P_PostInc_H:
op_P_PostDec_H : {
  char *p = topAddress();
  if (!p)
    nilRvalue("integer");
  int16_t old;
  std::memcpy(&old, p, 2);
  auto now = static_cast<int16_t>((op == P_PreInc_H || op == P_PostInc_H) ? old + 1 : old - 1);
  std::memcpy(p, &now, 2);
  wrL(SP, (op == P_PreInc_H || op == P_PreDec_H) ? now : old);
  DISPATCH();
}
op_P_PreInc_F:
op_P_PreDec_F:
op_P_PostInc_F:
op_P_PostDec_F : {
  char *p = topAddress();
  if (!p)
    nilRvalue("double");
  float old = rdF(p);
  float now = (op == P_PreInc_F || op == P_PostInc_F) ? old + 1 : old - 1;
  wrF(p, now);
  // The variable keeps its float width, but the value left on the stack is a double.
  wrD(SP, (op == P_PreInc_F || op == P_PreDec_F) ? now : old);
  DISPATCH();
}
op_P_PreInc_A:
op_P_PreDec_A:
op_P_PostInc_A:
op_P_PostDec_A : {
  char *p = topAddress();
  if (!p)
    nilRvalue("Any");
  // Taken before the step, as Qel_IncAny and Qel_DecAny change the variable in place and a postfix
  // form must leave the old value.
  double old = rdD(p);
  if (op == P_PreInc_A || op == P_PostInc_A)
    Qel_IncAny(p);
  else
    Qel_DecAny(p);
  wrD(SP, (op == P_PreInc_A || op == P_PreDec_A) ? rdD(p) : old);
  DISPATCH();
}

// ---- Arithmetic ----
// The long operations and comparisons (execops.h).
#define GENERAL_LONG(opcode, name, value, zeroError)                                                         \
  op_##opcode : {                                                                                            \
    int32_t b = rdL(SP);                                                                                     \
    if (qelops::kLongFailsOnZero_##name && b == 0)                                                           \
      Qel_RuntimeError("%s", zeroError);                                                                     \
    wrL(UNDER, qelops::long_##name(rdL(UNDER), b));                                                          \
    POP();                                                                                                   \
    DISPATCH();                                                                                              \
  }
  QEL_LONG_OPS(GENERAL_LONG)
#undef GENERAL_LONG
op_L_Negate_L:
  // Subtracting from 0 with wrapping gives the smallest long back for itself, where a plain
  // negation would overflow.
  wrL(SP, wrapSub(0, rdL(SP)));
  DISPATCH();
op_D_Negate_D:
  wrD(SP, -rdD(SP));
  DISPATCH();
op_L_Complement_L:
  wrL(SP, ~rdL(SP));
  DISPATCH();
op_D_D_Add_D:
  wrD(UNDER, rdD(UNDER) + rdD(SP));
  POP();
  DISPATCH();
op_D_D_Sub_D:
  wrD(UNDER, rdD(UNDER) - rdD(SP));
  POP();
  DISPATCH();
op_D_D_Mul_D:
  wrD(UNDER, rdD(UNDER) * rdD(SP));
  POP();
  DISPATCH();
op_D_D_Div_D : {
  double b = rdD(SP);
  // Also true for -0.0, so both zeros raise the error. A NaN divisor passes and gives NaN.
  if (b == 0.0)
    Qel_RuntimeError("Division by zero");
  wrD(UNDER, rdD(UNDER) / b);
  POP();
  DISPATCH();
}
op_D_D_Mod_D : {
  // Whole parts, as the long remainder gives them, but without passing
  // through 32 bits: large operands keep their value.
  double b = std::trunc(rdD(SP)), a = std::trunc(rdD(UNDER));
  if (b == 0.0)
    Qel_RuntimeError("Attempt to take modulus of zero");
  double r = std::fmod(a, b);
  // The remainder takes the sign of the dividend: -7.9 mod 2.5 works on -7 and 2 and gives -1. For
  // -4 mod 2 fmod gives -0.0, which is turned into a plain 0 here.
  wrD(UNDER, r == 0.0 ? 0.0 : r);
  POP();
  DISPATCH();
}
op_L_L_LOGOR_L:
  wrL(UNDER, rdL(UNDER) | rdL(SP));
  POP();
  DISPATCH();
op_L_L_LOGAND_L:
  wrL(UNDER, rdL(UNDER) & rdL(SP));
  POP();
  DISPATCH();
op_L_L_LOGXOR_L:
  wrL(UNDER, rdL(UNDER) ^ rdL(SP));
  POP();
  DISPATCH();
op_L_L_LShift_L:
  // The count is taken modulo 32, so a shift by 33 is a shift by 1. The value is shifted as
  // unsigned, which keeps bits leaving at the top from being undefined.
  wrL(UNDER, static_cast<int32_t>(static_cast<uint32_t>(rdL(UNDER)) << (rdL(SP) & 31)));
  POP();
  DISPATCH();
op_L_L_RShift_L:
  // Keeps the sign: -8 shifted right by 1 gives -4.
  wrL(UNDER, rdL(UNDER) >> (rdL(SP) & 31));
  POP();
  DISPATCH();
op_D_D_POW_D : {
  double b = rdD(SP), a = rdD(UNDER);
  if (a == 0.0 && b == 0.0)
    Qel_RuntimeError("Can't calculate 0**0");
  // Raised as an error, where pow would quietly give NaN.
  if (a < 0.0 && b != std::trunc(b))
    Qel_RuntimeError("Can't raise negative number to non-integral power");
  wrD(UNDER, std::pow(a, b));
  POP();
  DISPATCH();
}

// ---- Comparisons ----
#define CMP(label, get, expr)                                                                                \
  label : {                                                                                                  \
    auto b = get(SP);                                                                                        \
    auto a = get(UNDER);                                                                                     \
    wrL(UNDER, (expr) ? 1 : 0);                                                                              \
    POP();                                                                                                   \
    DISPATCH();                                                                                              \
  }
  // IEEE: every ordering and equality with a NaN is false, inequality true.
  CMP(op_D_D_LT_L, rdD, a < b)
  CMP(op_D_D_GT_L, rdD, a > b)
  CMP(op_D_D_LE_L, rdD, a <= b)
  CMP(op_D_D_GE_L, rdD, a >= b)
  CMP(op_D_D_EQ_L, rdD, a == b)
  CMP(op_D_D_NE_L, rdD, a != b)
  CMP(op_S_S_LT_L, rdP, Qel_CompareStrings(a, b, 0) < 0)
  CMP(op_S_S_GT_L, rdP, Qel_CompareStrings(a, b, 0) > 0)
  CMP(op_S_S_LE_L, rdP, Qel_CompareStrings(a, b, 0) <= 0)
  CMP(op_S_S_GE_L, rdP, Qel_CompareStrings(a, b, 0) >= 0)
  CMP(op_S_S_EQ_L, rdP, Qel_CompareStrings(a, b, 0) == 0)
  CMP(op_S_S_NE_L, rdP, Qel_CompareStrings(a, b, 0) != 0)
  CMP(op_A_A_LT_L, rdD, Qel_CompareAnys(a, b, 0) < 0)
  CMP(op_A_A_GT_L, rdD, Qel_CompareAnys(a, b, 0) > 0)
  CMP(op_A_A_LE_L, rdD, Qel_CompareAnys(a, b, 0) <= 0)
  CMP(op_A_A_GE_L, rdD, Qel_CompareAnys(a, b, 0) >= 0)
  CMP(op_A_A_EQ_L, rdD, Qel_CompareAnys(a, b, 1) == 0)
  CMP(op_A_A_NE_L, rdD, Qel_CompareAnys(a, b, 1) != 0)
#undef CMP

  // ---- Truth values ----
#define TRUTH(label, test, negate)                                                                           \
  label:                                                                                                     \
  wrL(SP, (test(SP) != (negate)) ? 1 : 0);                                                                   \
  DISPATCH();
  TRUTH(op_L_Boolean_L, truthL, false)
  TRUTH(op_D_Boolean_L, truthD, false)
  TRUTH(op_S_Boolean_L, truthS, false)
  TRUTH(op_P_Boolean_L, truthP, false)
  TRUTH(op_A_Boolean_L, truthA, false)
  TRUTH(op_L_Not_L, truthL, true)
  TRUTH(op_D_Not_L, truthD, true)
  TRUTH(op_S_Not_L, truthS, true)
  TRUTH(op_P_Not_L, truthP, true)
  TRUTH(op_A_Not_L, truthA, true)
#undef TRUTH

  // ---- Jumps ----
#define BRANCH(label, test, onTrue)                                                                          \
  label : {                                                                                                  \
    bool t = test(SP);                                                                                       \
    POP();                                                                                                   \
    if (t == (onTrue))                                                                                       \
      PC = RD16(PC);                                                                                         \
    else                                                                                                     \
      PC = static_cast<int16_t>(PC + 2);                                                                     \
    DISPATCH();                                                                                              \
  }
  BRANCH(op_L_JumpZero, truthL, false)
  BRANCH(op_D_JumpZero, truthD, false)
  BRANCH(op_S_JumpZero, truthS, false)
  BRANCH(op_P_JumpZero, truthP, false)
  BRANCH(op_A_JumpZero, truthA, false)
  BRANCH(op_L_JumpNonZero, truthL, true)
  BRANCH(op_D_JumpNonZero, truthD, true)
  BRANCH(op_S_JumpNonZero, truthS, true)
  BRANCH(op_P_JumpNonZero, truthP, true)
  BRANCH(op_A_JumpNonZero, truthA, true)
#undef BRANCH
#define SHORTCUT(label, test, onTrue)                                                                        \
  label : {                                                                                                  \
    if (test(SP) == (onTrue)) {                                                                              \
      std::memset(SP, 0, kQelSlot);                                                                          \
      wrL(SP, (onTrue) ? 1 : 0);                                                                             \
      PC = RD16(PC);                                                                                         \
    } else {                                                                                                 \
      POP();                                                                                                 \
      PC = static_cast<int16_t>(PC + 2);                                                                     \
    }                                                                                                        \
    DISPATCH();                                                                                              \
  }
  SHORTCUT(op_L_OrJump_1Q, truthL, true)
  SHORTCUT(op_D_OrJump_1Q, truthD, true)
  SHORTCUT(op_S_OrJump_1Q, truthS, true)
  SHORTCUT(op_P_OrJump_1Q, truthP, true)
  SHORTCUT(op_A_OrJump_1Q, truthA, true)
  SHORTCUT(op_L_AndJump_0Q, truthL, false)
  SHORTCUT(op_D_AndJump_0Q, truthD, false)
  SHORTCUT(op_S_AndJump_0Q, truthS, false)
  SHORTCUT(op_P_AndJump_0Q, truthP, false)
  SHORTCUT(op_A_AndJump_0Q, truthA, false)
#undef SHORTCUT

op_X_Jump_X:
  JUMP_TO(RD16(PC));
  DISPATCH();
// The count is followed by entries of 6 bytes, a 32-bit value and a 16-bit target, and the code
// for no match comes right after them. With PC at 40 and n = 2, the entries are at 42 and 48, and
// without a match the run goes on at 54.
op_L_SparseSwitch : {
  int32_t v = rdL(SP);
  POP();
  int16_t n = RD16(PC);
  int32_t at = PC + 2;
  int32_t next = at + 6 * (n < 0 ? 0 : n);
  int16_t target = static_cast<int16_t>(next);
  for (int16_t i = 0; i < n; ++i, at += 6)
    if (RD32(at) == v) {
      target = RD16(at + 4);
      break;
    }
  PC = target;
  DISPATCH();
}
// The operands are the count, the 32-bit lowest value, the target for no match, then one 16-bit
// target per value. With base 5, n = 3 and v = 6, the target is read at PC + 10; v = 8 is out of
// range. The range is tested in 64 bits, so base + n cannot overflow.
op_L_JumpSwitch : {
  int64_t v = rdL(SP);
  POP();
  int16_t n = RD16(PC);
  int64_t base = RD32(PC + 2);
  int16_t target = RD16(PC + 6);
  if (v >= base && v < base + n)
    target = RD16(PC + 8 + 2 * static_cast<int32_t>(v - base));
  PC = target;
  DISPATCH();
}

  // ---- Arrays, objects and strings ----
op_R_Array_P:
op_R_R_Array_P:
op_R_R_R_Array_P : {
  int16_t type = RD16(PC);
  PC = static_cast<int16_t>(PC + 2);
  int dims = op == R_Array_P ? 1 : op == R_R_Array_P ? 2 : 3;
  int32_t n[3] = {0, 0, 0};
  // The first dimension was pushed first and lies deepest: with three, d = 0 reads two slots under
  // the top. The array is made before the slots are given up, and takes the lowest of them.
  for (int d = 0; d < dims; ++d)
    n[d] = rdL(SP - (dims - 1 - d) * kQelSlot);
  cQelArray *a = Qel_Array(type, static_cast<short>(dims), n[0], n[1], n[2]);
  SP -= (dims - 1) * kQelSlot;
  wrP(SP, a);
  DISPATCH();
}
op_X_InitArray_P : {
  int16_t type = RD16(PC);
  int16_t k = RD16(PC + 2);
  PC = static_cast<int16_t>(PC + 4);
  char *first = SP - (k - 1) * kQelSlot;
  char *sizeSlot = first - kQelSlot;
  int32_t size = rdL(sizeSlot);
  // The larger of the declared size and the number of values wins: size 10 with 3 values makes 10
  // elements, and size 0 with 3 values makes 3.
  cQelArray *a = Qel_Array(type, 1, size > k ? size : k, 0, 0);
  Qel_ArrayFillFromSlots(a, first, k);
  SP = sizeSlot;
  wrP(SP, a);
  DISPATCH();
}
op_Alloc_P : {
  int16_t type = RD16(PC);
  int16_t size = RD16(PC + 2);
  PC = static_cast<int16_t>(PC + 4);
  // Tested before anything is pushed or begun, so that an overflow leaves the stack of
  // constructions as it was.
  if (gQel_NewDataDepth >= kQelNewDataDepth - 1)
    Qel_RuntimeError("Constructor stack depth overflow");
  s = PUSH();
  wrL(s, 0);
  qelops::beginConstruction(type, static_cast<uint16_t>(size));
  // Creating an object is charged as 1000 instructions, so that a loop making objects polls
  // sooner.
  gQel_InstCounter += 1000;
  DISPATCH();
}
op_X_ConstEnd_X : {
  qelops::endConstruction(rdP<cQelObject>(SP));
  if (gQel_StopPending)
    raisePendingStop();
  if (gQel_UseDebugger && (gQel_DebuggerFlags & 0x09) == 0x09) {
    qelrt::debugStep();
    RELOAD();
  }
  // Not DISPATCH, because the cells may take over first, and that needs the local registers and a
  // fresh cellsOK.
  LOADREGS();
  // A new that its cell left to the word code (a poll was due within it)
  // goes back to the cells after it.
  if (cellsOK && !(lv.isTry && gQel_FP == lv.frame))
    if (const QelCellCode *cc = Qel_CellCodeFor(gQel_Proc))
      if (const QelCell *to = cc->at(pc); to && to->kind != kCell_EXIT)
        CELL_ENTER(to);
  NEXT();
}
op_S_S_Cat_S : {
  // Not while tracing, which shows each join.
  CatJoined joined = catJoin(rdP(UNDER), rdP(SP), code, PC, codeLen, table == fastTable);
  POP();
  wrP(SP, joined.text);
  // When pieces were read ahead, PC goes past the last join taken, and the skipped instructions
  // are added to the counter.
  if (joined.end != PC) {
    PC = static_cast<int16_t>(joined.end);
    gQel_InstCounter += joined.instructions;
  }
  DISPATCH();
}
op_L_X_Append_X : {
  int32_t v = rdL(SP);
  POP();
  Qel_AppendLong(v);
  DISPATCH();
}
op_D_X_Append_X : {
  double v = rdD(SP);
  POP();
  Qel_AppendDouble(v);
  DISPATCH();
}
op_S_X_Append_X : {
  const char *v = rdP(SP);
  POP();
  Qel_AppendString(v);
  DISPATCH();
}
op_A_X_Append_X : {
  double v = rdD(SP);
  POP();
  Qel_AppendAny(Any(v));
  DISPATCH();
}
op_P_X_Append_X : {
  auto *v = rdP<cQelObject>(SP);
  POP();
  Qel_AppendPointer(v, 1);
  DISPATCH();
}

  // ---- Calls and returns ----
op_X_UserCall_X:
op_X_CppCall_X:
op_X_VirtualCall_X:
op_X_X_IndirectCall_X:
  // Half of the call's charge is made before it and half after, 200 in all as in the fast form.
  // RELOAD is needed because a word-code callee is only entered here: its body is run by this same
  // loop from the next dispatch on.
  gQel_InstCounter += 100;
  Qel_ExecCall(static_cast<int16_t>(op));
  gQel_InstCounter += 100;
  RELOAD();
  DISPATCH();
op_X_CallEnd_X:
  if (gQel_StopPending)
    raisePendingStop();
  // Bit 0x08 waits for a frame to return and 0x01 asks for a stop. The return sets the second, so
  // with both set the debugger stops here, once the call is complete.
  if (gQel_UseDebugger && (gQel_DebuggerFlags & 0x09) == 0x09) {
    qelrt::debugStep();
    RELOAD();
  }
  DISPATCH();
op_X_UserReturn_X:
  if ((gQel_DebuggerFlags & 0x08) && gQel_DebuggerOutFP == gQel_FP)
    gQel_DebuggerFlags = static_cast<int16_t>(gQel_DebuggerFlags | 0x01);
  // The procedure returns from inside its own try. A finally handler still to run comes first,
  // with the return put off as kResumeReturn. Otherwise the frame is given to the X_Try_X of the
  // outer level, which does the return itself.
  if (lv.isTry && gQel_FP == lv.frame) {
    if (lv.finally && !lv.inHandler) {
      lv.resumption = kResumeReturn;
      PC = lv.handler;
      lv.inHandler = true;
      DISPATCH();
    }
    return lv.frame;
  }
  Qel_ExecUserReturn();
  if (afterReturn())
    return nullptr;
  RELOAD();
  DISPATCH();
op_X_BadReturn_X:
  Qel_RuntimeError("Fell off the end of a procedure which returns %s",
                   Qel_SymNameString(gQel_Proc->sym_datatype));
op_X_X_RetvalToAny_A : {
  // The procedure under the value supplies the type by which the value is read; the Any then takes
  // the procedure's slot.
  auto *q = rdP<cQelProcSym>(UNDER);
  double a = Qel_ExecRetvalToAny(q);
  POP();
  wrD(SP, a);
  DISPATCH();
}

  // ---- Debugging and inspection ----
op_X_Statement_X:
op_X_Breakpoint_X : {
  int16_t operand = RD16(PC);
  PC = static_cast<int16_t>(PC + 2);
  // A pending stop is raised before any debugger work, at the start of the statement, when no part
  // of it has run yet.
  if (gQel_StopPending)
    raisePendingStop();
  if (gQel_UseDebugger) {
    bool watched = gQel_WatchpointList && Qel_CheckWatchPoints();
    // An operand of -1 stops without a further check; for another value debugLineCheck decides.
    bool breakpoint = op == X_Breakpoint_X && (operand == -1 || qelrt::debugLineCheck(operand));
    if (watched || breakpoint || (gQel_DebuggerFlags & (0x01 | 0x04))) {
      qelrt::debugStep();
      RELOAD();
    }
  }
  DISPATCH();
}
op_X_Dynamictype_L : {
  int16_t type = RD16(PC);
  PC = static_cast<int16_t>(PC + 2);
  wrL(SP, Qel_DynamicType(Any(rdD(SP)), static_cast<uint16_t>(type)));
  DISPATCH();
}
op_X_Inspectexpr : {
  int16_t type = RD16(PC);
  PC = static_cast<int16_t>(PC + 2);
  double v = rdD(SP);
  POP();
  Qel_Inspect(Any(v), static_cast<uint16_t>(type), nullptr);
  DISPATCH();
}
op_X_Inspectvar : {
  int16_t type = RD16(PC);
  auto *sym = lowmem::fromLow32<cQelSym>(static_cast<uint32_t>(RD32(PC + 2)));
  PC = static_cast<int16_t>(PC + 6);
  double v = rdD(SP);
  POP();
  Qel_Inspect(Any(v), static_cast<uint16_t>(type), sym);
  DISPATCH();
}
op_X_PrintPoppedData_X : {
  int16_t type = RD16(PC);
  PC = static_cast<int16_t>(PC + 2);
  // The value has been popped already, but its bytes stay in the slot above the top until the next
  // push, so this must directly follow the X_Pop.
  Qel_PrintPoppedStackElement(SP + kQelSlot, static_cast<uint16_t>(type));
  DISPATCH();
}

  // ---- Exceptions ----
op_X_Try_X : {
  bool jumped = false;
  char *r = runTry(&jumped);
  if (r) {
    // The outer level is a try in the same frame, so the return leaves that region too: its
    // finally handler runs first, or the frame is passed on outwards. In any other frame the
    // return is carried out here.
    if (lv.isTry && r == lv.frame) {
      if (lv.finally && !lv.inHandler) {
        lv.resumption = kResumeReturn;
        PC = lv.handler;
        lv.inHandler = true;
        DISPATCH();
      }
      return r;
    }
    Qel_ExecUserReturn();
    if (afterReturn())
      return nullptr;
    RELOAD();
    DISPATCH();
  }
  RELOAD();
  // The jump that ended the inner try may lead out of this level's region as well, so PC is tested
  // against it too.
  if (jumped && leftRegion(lv, &result))
    return result;
  DISPATCH();
}
// The error counts as dealt with: nothing is left to throw again or to resume. The flag inHandler
// stays set, so an error raised from here on goes to an outer trap and not back to this handler.
op_X_ClearTry_X:
  lv.held = nullptr;
  lv.resumption = kNoResumption;
  lv.inHandler = true;
  DISPATCH();
// The end of a handler. After a finally, a held error goes on outwards, a return that was put off
// is taken up, or PC moves to the jump's target. After a plain catch the level ends, and the run
// goes on at the current PC.
op_X_MaybeThrowCurrent_X:
  if (lv.finally && lv.held) {
    lv.throwOut = lv.held;
    lv.throwing = true;
    return nullptr;
  }
  if (lv.finally && lv.resumption == kResumeReturn)
    return lv.frame;
  if (lv.finally && lv.resumption >= 0)
    PC = static_cast<int16_t>(lv.resumption);
  return nullptr;
op_X_P_StoreError_X : {
  char *p = rdP(SP);
  POP();
  if (!p)
    Qel_RuntimeError("Attempt to store through a NIL pointer");
  // The caught error stays in held as well, so that the handler can still throw it again after the
  // program has stored it.
  wrP(p, lv.held);
  DISPATCH();
}
op_X_Throw_X : {
  auto *e = rdP<cQelException>(SP);
  POP();
  bool inHandler = lv.isTry && lv.inHandler;
  if (!e) {
    // Throwing NIL is an error outside a handler; inside one it stands for an exception without
    // details.
    if (!inHandler)
      Qel_RuntimeError("Attempt to THROW NIL exception");
    e = cQelException::create(cMajExRuntime, 0, "Thrown exception; no details specified");
  }
  Qel_CheckException(e);
  if (!inHandler)
    Qel_Throw(e, 0);
  // Raised here it would land in this level's own trap and be reported there first, so it is
  // handed to Qel_ExecCode, which throws it once the trap is gone.
  lv.throwOut = e;
  lv.throwing = true;
  return nullptr;
}
// Unlike X_Throw_X this leaves the reported flag alone, so an error already shown is not shown
// again further out.
op_X_ThrowCurrent_X:
  lv.throwOut = lv.held;
  lv.throwing = true;
  return nullptr;

#undef CELL_ENTER
#undef RELOAD
#undef SYNC
#undef LOADREGS
#undef FPUSH
#undef NEXT
#undef SLOW
#undef PUSH
#undef SP
#undef PC
#undef RD16
#undef RD32
#undef DROPS
#undef DISPATCH
#undef POP
#undef UNDER
#undef LONG_OPERANDS
#undef JUMP_TO
}

// ---- Calls -----------------------------------------------------------------------------

void checkObject(cQelProcSym *q, char *objectSlot) {
  uint32_t raw = static_cast<uint32_t>(rdL(objectSlot));
  if (raw == 0xA3A3A3A3u) {
    // Qel_PointerAssert may return, so the assertion after it is what keeps the call from going
    // on.
    Qel_PointerAssert("exec", __LINE__);
    Qel_Assert("exec", __LINE__);
  }
  // Object addresses are even; an odd value cannot be an object.
  if (raw & 1)
    Qel_Assert("exec", __LINE__);
  if (!raw) {
    int16_t code = q->psym_methodcode;
    // The name comes from the method table when the code lies within it, and from the symbol
    // otherwise.
    const char *name =
        (code >= 0 && code < gQel_MethodNameCount && gQel_MethodNames) ? gQel_MethodNames[code] : q->sym_name;
    Qel_RuntimeError("Attempt to access method \"%.40s\" of a NIL object", name ? name : "");
  }
}

// Virtual calls bind through a direct-mapped cache of (class, method code)
// pairs instead of walking the class chain each time. An entry holds only
// while gQel_SymtabVersion stays what it was, which every change of a
// method list or a superclass advances.
struct BoundMethod {
  int32_t version;
  int16_t cls;
  int16_t code;
  cQelProcSym *proc;
};
constexpr unsigned kBoundMethods = 1024;
BoundMethod gBoundMethods[kBoundMethods]; // version 0: never current

cQelProcSym *boundMethod(int16_t code, int16_t cls) {
  // For class 60 and code 5 the sum is 7865, and its low ten bits give entry 697. The mask works
  // only while kBoundMethods is a power of two. Pairs that share an entry replace each other.
  unsigned slot = (static_cast<unsigned>(cls) * 131u + static_cast<unsigned>(code)) & (kBoundMethods - 1);
  BoundMethod &b = gBoundMethods[slot];
  if (b.version == gQel_SymtabVersion && b.cls == cls && b.code == code)
    return b.proc;
  // A null result is stored like any other, so a missing method stays missing until the symbol
  // table's version changes.
  cQelProcSym *proc = Qel_FindMethodFromType(code, cls, 1);
  b = BoundMethod{gQel_SymtabVersion, cls, code, proc};
  return proc;
}

} // namespace

// Starts the call whose argument count stands at PC: finds the callee under the arguments, checks
// it or binds it to the object's class, and then either runs a native procedure to its end or only
// builds the frame for the interpreter loop to run. Gives 1 when the debugger wants to stop.
int16_t Qel_ExecCall(int16_t opcode) {
  int16_t flagsBefore = gQel_DebuggerFlags;
  // A stop request set before the call becomes a step over it: 0x01 gives way to 0x10, and
  // afterReturn turns it back once this frame is current again. With 0x04 or 0x40 the stop is set
  // to happen inside the callee.
  if (gQel_DebuggerFlags & 0x01) {
    gQel_DebuggerFlags = static_cast<int16_t>((gQel_DebuggerFlags & ~0x01) | 0x10);
    gStepOverFP = gQel_FP;
  } else if (gQel_DebuggerFlags & (0x04 | 0x40)) {
    gQel_DebuggerFlags = static_cast<int16_t>(gQel_DebuggerFlags | 0x01);
  }
  const auto *code = reinterpret_cast<const uint8_t *>(gQel_Code);
  int32_t n = Qel_CodeReadI32(code + gQel_PC);
  gQel_PC = static_cast<int16_t>(gQel_PC + 4);
  char *qslot = gQel_SP - static_cast<std::ptrdiff_t>(n) * kQelSlot;
  if (n < 0 || qslot <= gQel_LangStack)
    Qel_Assert("exec", __LINE__);
  auto *q = rdP<cQelProcSym>(qslot);
  // A NIL procedure variable is the program's error, reported below.
  if ((!q && opcode != X_X_IndirectCall_X) || (reinterpret_cast<uintptr_t>(q) & 1))
    Qel_Assert("exec", __LINE__);

  if (opcode == X_X_IndirectCall_X) {
    // Arguments passed through a procedure variable are converted to the callee's declared types
    // here, as the callee was not known before the run.
    Qel_ExecCoerceToType(q, static_cast<int16_t>(n), 0);
  } else if (opcode == X_CppCall_X) {
    if (!isNative(q))
      Qel_Assert("exec", __LINE__);
  } else {
    if (opcode == X_UserCall_X && isNative(q))
      Qel_Assert("exec", __LINE__);
    // The object is the first argument, one slot above the callee. Procedures marked kQelProcInit
    // are left out of the check.
    if (q->psym_methodcode >= 1 && !(q->psym_flags & kQelProcInit)) {
      checkObject(q, qslot + kQelSlot);
      if (opcode == X_VirtualCall_X) {
        auto *obj = rdP<cQelObject>(qslot + kQelSlot);
        // While an object is under construction, methods are bound by the class whose constructor
        // is running, not by the object's own identifier, so a call from a base constructor does
        // not reach a subclass that is not set up yet.
        int16_t cls = (obj->objectFlags() & 1) ? Qel_FullyConstructedType(obj) : Qel_GetObjectID(obj);
        cQelProcSym *bound = boundMethod(q->psym_methodcode, cls);
        if (!bound)
          Qel_Assert("exec", __LINE__);
        q = bound;
      }
    }
  }

  bool stopAtEntry = false;
  if (gQel_UseDebugger && gQel_BreakPointsEnabled && (q->psym_flags & kQelProcStopOnEntry)) {
    qelrt::debugStep();
    stopAtEntry = true;
  }
  if (gQel->TraceCalls)
    Qel_ExecTraceCall(gQel_Proc, q, 1, gQel_PC);

  if (isNative(q)) {
    Qel_ExecCppCall(static_cast<int16_t>(n), static_cast<cQelCppProcSym *>(q),
                    opcode == X_VirtualCall_X ? 1 : 0);
    bool stopSet = (gQel_DebuggerFlags & 0x01) || stopAtEntry;
    // A native call is over at this point, so the step flags changed above are put back, keeping a
    // stop that was asked for meanwhile. A word-code call returns later, and afterReturn does this
    // for it.
    gQel_DebuggerFlags = static_cast<int16_t>(flagsBefore | (stopSet ? 0x01 : 0));
    if (gQel->TraceCalls)
      Qel_ExecTraceCall(q, gQel_Proc, 0, gQel_PC);
    return static_cast<int16_t>(stopSet ? 1 : 0);
  }
  if (!(q->psym_flags & kQelProcDefined))
    Qel_RuntimeError("Function prototype only - not real definition - given for \"%.40s\"", q->sym_name);
  // The callee has been read out, and its slot now becomes the base of the frame and the place of
  // the result, so it starts as zero.
  std::memset(qslot, 0, kQelSlot);
  // The marker 1 says the caller is word code; Qel_ExecUserReturn takes 0 to mean native code and
  // ends the level.
  Qel_ExecCompleteFrame(userProc(q), static_cast<int16_t>(n), 1, 0);
  if (gQel_DebuggerFlags & 0x02)
    Qel_ListLine("*** Entering %.60s*** ", q->sym_name);
  return static_cast<int16_t>((stopAtEntry || (gQel_DebuggerFlags & 0x01)) ? 1 : 0);
}

// Builds the frame in the order in which it lies on the stack: arguments, defaults, the array of
// variable arguments, locals, saved registers. Each step pushes onto the one before, so the order
// is fixed, and the return finds the saved registers by psym_ralbytes.
void Qel_ExecCompleteFrame(cQelUserProcSym *proc, int16_t nargs, int16_t marker, int16_t packedArgs) {
  if (gQel_FP - gQel_LangStack > kQelStackFrameLimit)
    outOfStack();
  if (!proc)
    Qel_Bug("Trying to call through NIL procedure symbol table pointer");
  if (!proc->upsym_code)
    Qel_RuntimeError("Attempt to call undefined procedure %.40s", proc->sym_name);
  // Taken from the arguments actually passed, before the steps below move the stack pointer.
  char *frame = gQel_SP - static_cast<std::ptrdiff_t>(nargs) * kQelSlot;
  int16_t fixed = fixedParams(proc);
  int16_t count = nargs;
  // A procedure with 3 fixed parameters called with 2 arguments gets one default pushed and goes
  // on with a count of 3.
  if (count < fixed) {
    Qel_ExecAddDefaultParams(proc, count);
    count = fixed;
  }
  // With packedArgs the caller has already put the extra arguments in an array, which must not be
  // wrapped again.
  if ((proc->psym_flags & kQelProcVarArgs) && !packedArgs)
    Qel_ExecAddVarargs(proc, count);
  Qel_ExecAllocateLocals(proc, nargs);

  Qel_ExecCheckRoom(kQelSavedSlots);
  gQel_SP = pushSaved(gQel_SP, gQel_PC, marker);

  if (gQel->ProfilerOn) {
    // Charged before the switch, while gQel_Proc is still the caller.
    Qel_ProfileCharge(gQel_Proc);
    if (gQel_Proc && gQel_Proc != gQel_TopLevelProc && gQel_Proc != gQel_DebugLevelProc)
      gQel_HasStats = 1;
  }
  enterFrame(frame, proc, nargs);
  if (gQel->ProfilerOn)
    ++proc->upsym_calls;
  // Checked only once the frame is entered, so the error's context names the procedure with the
  // wrong version. The number counts hundredths: 512 is shown as 5.12.
  int32_t version = Qel_CodeReadI32(reinterpret_cast<const uint8_t *>(gQel_Code));
  if (version != gQel_CodeVersionNumber)
    Qel_RuntimeError("Attempt to call procedure with invalid version (%.2f, should be %.2f)",
                     version / 100.0 + 0.00001, gQel_CodeVersionNumber / 100.0 + 0.00001);
  gQel_PC = kQelCodeHeaderBytes;
  if (tracingFrames()) {
    Qel_ListLine("Calling %.80s", proc->sym_name);
    Qel_PrintAllFrames();
  }
}

int16_t Qel_ExecAllocateLocals(cQelUserProcSym *proc, int16_t nargs) {
  (void)nargs;
  Qel_ExecCheckRoom(proc->upsym_nlocals);
  gQel_SP = pushLocals(gQel_SP, proc);
  return proc->psym_ralbytes;
}

namespace {
bool isPointerParam(uint16_t type) {
  int id = Qel_TypeIdentifier(static_cast<short>(type));
  if (type == static_cast<uint16_t>(kQelTypeProc) || Qel_TypeHasArrayBits(static_cast<short>(type)))
    return true;
  if (id > gQel_NextStructID && id <= 999)
    return true;
  return id >= kQelTypeObject && id < gQel_NextObjID;
}
} // namespace

// Pushes the stored defaults of the parameters the call left out. With 3 fixed parameters and 1
// default, a call with 1 argument lacks 2 and is refused with a message that names 2 as the least
// number.
void Qel_ExecAddDefaultParams(cQelProcSym *proc, int16_t nargs) {
  int16_t fixed = fixedParams(proc);
  int16_t missing = static_cast<int16_t>(fixed - nargs);
  if (missing > proc->psym_ndefaults)
    Qel_RuntimeError("Number of arguments in call (%d) fewer than required by \"%.40s\" (%d)",
                     static_cast<int>(nargs), proc->sym_name, static_cast<int>(fixed - proc->psym_ndefaults));
  Qel_ExecCheckRoom(missing);
  // Parameters are numbered from 1, so after nargs arguments the first missing one is nargs + 1.
  for (int16_t i = static_cast<int16_t>(nargs + 1); i <= fixed; ++i) {
    uint16_t type = proc->psym_ptypes[i];
    double v = proc->psym_defaults[i].getAny();
    char *s = push();
    // Cleared because the narrow types below fill only part of the slot.
    std::memset(s, 0, kQelSlot);
    int id = Qel_TypeIdentifier(static_cast<short>(type));
    if (type == static_cast<uint16_t>(kQelTypeChar)) {
      s[0] = static_cast<char>(Qel_AnyToLong(v));
    } else if (type == static_cast<uint16_t>(kQelTypeShort)) {
      auto h = static_cast<int16_t>(Qel_AnyToLong(v));
      std::memcpy(s, &h, 2);
    } else if (type == static_cast<uint16_t>(kQelTypeLong) ||
               (!Qel_TypeHasArrayBits(static_cast<short>(type)) && Qel_IsEnumType(id))) {
      wrL(s, Qel_AnyToLong(v));
    } else if (type == static_cast<uint16_t>(kQelTypeFloat)) {
      wrF(s, static_cast<float>(Qel_AnyToDouble(v)));
    } else if (type == static_cast<uint16_t>(kQelTypeDouble)) {
      wrD(s, Qel_AnyToDouble(v));
    } else if (type == static_cast<uint16_t>(kQelTypeAny)) {
      wrD(s, v);
    } else if (type == static_cast<uint16_t>(kQelTypeString)) {
      char *t = Qel_AnyToPointer(v, kQelTypeString);
      // A string default of NIL is passed as the shared empty string.
      wrP(s, t ? t : gQel_NullString);
    } else if (isPointerParam(type)) {
      wrP(s, Qel_AnyToPointer(v, static_cast<short>(type)));
    } else {
      Qel_RuntimeError("Illegal datatype for default-valued parameter");
    }
  }
}

void Qel_ExecAddVarargs(cQelProcSym *proc, int16_t nargs) {
  if (!(proc->psym_flags & kQelProcVarArgs))
    Qel_Assert("exec", __LINE__);
  // The array itself is counted in psym_nparams. With 2 fixed parameters, psym_nparams is 3, and 5
  // arguments give k = 3 elements.
  int32_t k = nargs - proc->psym_nparams + 1;
  if (k < 0)
    k = 0;
  cQelArray *array = Qel_Array(kQelTypeAny, 1, k, 0, 0);
  array->flagSet(8);
  // With k = 0 this lies one slot above the top, so the next step leaves the stack pointer where
  // it was, and the push adds an empty array as the last argument.
  char *first = gQel_SP - (k - 1) * kQelSlot;
  Qel_ArrayFillFromSlots(array, first, k);
  gQel_SP = first - kQelSlot;
  char *s = push();
  std::memset(s, 0, kQelSlot);
  wrP(s, array);
}

// Checks the number of arguments and turns each Any into the declared type in its own slot.
// Missing arguments are left for the defaults added later, and those beyond the fixed ones stay as
// they are, for the array of variable arguments.
void Qel_ExecCoerceToType(cQelProcSym *proc, int16_t nargs, int16_t convertArrays) {
  if (!proc)
    Qel_RuntimeError("Attempt to call a procedure through a proc variable with a NIL value");
  int16_t fixed = fixedParams(proc);
  if (nargs > fixed && !(proc->psym_flags & kQelProcVarArgs))
    Qel_RuntimeError("Procedure \"%.40s\" takes %d arguments; called with %d", proc->sym_name,
                     static_cast<int>(fixed), static_cast<int>(nargs));
  if (fixed - nargs > proc->psym_ndefaults)
    Qel_RuntimeError("Procedure \"%.40s\" requires %d arguments; called with only %d", proc->sym_name,
                     static_cast<int>(fixed - proc->psym_ndefaults), static_cast<int>(nargs));
  char *first = gQel_SP - static_cast<std::ptrdiff_t>(nargs - 1) * kQelSlot;
  int16_t last = nargs < fixed ? nargs : fixed;
  for (int16_t i = 1; i <= last; ++i) {
    char *s = first + (i - 1) * kQelSlot;
    double v = rdD(s);
    uint16_t type = proc->psym_ptypes[i];
    switch (static_cast<short>(type)) {
    case kQelTypeChar:
    case kQelTypeShort: {
      // Keeps the low 16 bits: -1 becomes 65535 in the slot, which is still -1 when its two bytes
      // are read as a short, or its first byte as a char.
      int32_t l = Qel_AnyToLong(v) & 0xFFFF;
      std::memset(s, 0, kQelSlot);
      wrL(s, l);
      break;
    }
    case kQelTypeLong: wrL(s, Qel_AnyToLong(v)); break;
    case kQelTypeFloat:
      std::memset(s, 0, kQelSlot);
      wrF(s, static_cast<float>(Qel_AnyToDouble(v)));
      break;
    case kQelTypeDouble: wrD(s, Qel_AnyToDouble(v)); break;
    case kQelTypeAny: break;
    case kQelTypeString: wrP(s, Qel_AnyToString(Any(v), 1)); break;
    default:
      if (convertArrays && Qel_TypeHasArrayBits(static_cast<short>(type))) {
        auto *a = reinterpret_cast<cQelArray *>(Qel_AnyToPointer(v, kQelTypeArray));
        wrP(s, a ? Qel_ArrayConvert(a, static_cast<short>(type)) : nullptr);
      } else if (!Qel_TypeHasArrayBits(static_cast<short>(type)) &&
                 Qel_IsEnumType(Qel_TypeIdentifier(static_cast<short>(type)))) {
        wrL(s, Qel_AnyToLong(v));
      } else {
        wrP(s, Qel_AnyToPointer(v, static_cast<short>(type)));
      }
    }
  }
}

// Takes the running frame off the stack and puts the caller's registers back. It does not run the
// caller: the interpreter does that, unless afterReturn finds no procedure left.
void Qel_ExecUserReturn() {
  auto *proc = userProc(gQel_Proc);
  char *saved = gQel_FP + proc->psym_ralbytes;
  // The last saved register must be on top. Anything above or below it means the body did not
  // balance its pushes and pops, and the saved registers could not be trusted to be where they are
  // read.
  if (gQel_SP != saved + (kQelSavedSlots - 1) * kQelSlot)
    Qel_Assert("exec", __LINE__);
  if (tracingFrames()) {
    Qel_ListLine("Just before returning from %.60s", proc->sym_name);
    Qel_PrintFrame(proc, gQel_FP, gQel_SP);
  }
  if (gQel->ProfilerOn)
    Qel_ProfileCharge(proc);
  // Kept before gQel_FP is replaced. The stack pointer is set to it below, which drops arguments
  // and locals but leaves the base slot as the call's result.
  char *fp = gQel_FP;
  int32_t marker = rdL(savedSlot(saved, kQelSavedMarker));
  SavedRegs caller = savedRegs(saved);
  gQel->Nargs = caller.nargs;
  gQel_PC = static_cast<int16_t>(caller.pc);
  gQel_Code = caller.code;
  gQel_Proc = caller.proc;
  gQel_FP = caller.fp;
  gQel_SP = fp;
  if (gQel->TraceCalls)
    Qel_ExecTraceCall(proc, gQel_Proc, 0, gQel_PC);
  if (tracingFrames()) {
    // The trace names the caller while gQel_Proc still holds it; a marker of 0 clears it further
    // down.
    if (marker == 0 && gQel_Proc)
      Qel_ListLine("Returning from %.60s to %.60s via C++", proc->sym_name, gQel_Proc->sym_name);
    else if (gQel_Proc && marker)
      Qel_ListLine("Returning from %.60s to %.60s", proc->sym_name, gQel_Proc->sym_name);
    else
      Qel_ListLine("Returning from %.60s to C++", proc->sym_name);
  }
  if (marker == 0)
    gQel_Proc = nullptr;
  else if ((gQel_DebuggerFlags & 0x02) && gQel_Proc)
    Qel_ListLine("*** Returning to %.60s*** ", gQel_Proc->sym_name);
  // Done last, when the caller's registers are all in place.
  Qel_CheckScopeNotifiers();
}

// Reads the value on top of the stack by the declared result type of proc, which decides how many
// of its bytes count. Nothing is popped. A void procedure gives an Any tagged as void.
double Qel_ExecRetvalToAny(cQelProcSym *proc) {
  char *s = gQel_SP;
  uint16_t type = proc->sym_datatype;
  int id = Qel_TypeIdentifier(static_cast<short>(type));
  bool array = Qel_TypeHasArrayBits(static_cast<short>(type));
  switch (static_cast<short>(type)) {
  case kQelTypeVoid: return Any::tagged(kQelTypeVoid, 0).getAny();
  case kQelTypeChar: return Qel_CharToAny(s[0]);
  case kQelTypeShort: {
    int16_t h;
    std::memcpy(&h, s, 2);
    return Qel_ShortToAny(h);
  }
  case kQelTypeLong: return Qel_LongToAny(rdL(s));
  case kQelTypeFloat: return Qel_FloatToAny(rdF(s));
  case kQelTypeDouble:
  case kQelTypeAny: return rdD(s);
  default: break;
  }
  // Array types are ruled out first, because the identifier alone does not tell an array of an
  // enum from the enum itself.
  if (!array && Qel_IsEnumType(id))
    return Qel_EnumToAny(rdL(s), static_cast<short>(type));
  if (type == static_cast<uint16_t>(kQelTypeString) || isPointerParam(type) || id == kQelTypeInternal)
    return Qel_PointerToAny(rdP(s), static_cast<short>(type));
  Qel_Assert("exec", __LINE__);
}

// Walks the frames outwards to the first constructor whose first argument is this object. When a
// subclass constructor calls that of its base, the base's frame is met first, so the base class is
// the answer until it returns. The object must be under construction, or the assertion raises.
int16_t Qel_FullyConstructedType(cQelObject *obj) {
  if (!(obj->objectFlags() & 1))
    Qel_Assert("exec", __LINE__);
  cQelProcSym *proc = gQel_Proc;
  char *fp = gQel_FP;
  while (proc) {
    if ((proc->psym_flags & kQelProcInit) && rdP<cQelObject>(fp + kQelSlot) == obj)
      return static_cast<int16_t>(proc->sym_datatype);
    SavedRegs caller = savedRegs(fp + proc->psym_ralbytes);
    proc = caller.proc;
    fp = caller.fp;
  }
  Qel_Assert("exec", __LINE__);
}

namespace {
void traceName(char *buffer, std::size_t size, cQelProcSym *p) {
  if (!p) {
    std::snprintf(buffer, size, "unknown");
    return;
  }
  // A method's first parameter is its object, so that parameter's type gives the class to print
  // before the name.
  if (p->psym_methodcode && p->psym_nparams >= 1)
    std::snprintf(buffer, size, "%s::%s", Qel_SymNameString(p->psym_ptypes[1]), procName(p));
  else
    std::snprintf(buffer, size, "%s", procName(p));
}
} // namespace

void Qel_ExecTraceCall(cQelProcSym *from, cQelProcSym *to, int calling, int16_t pc) {
  if (!gQel->TraceCalls)
    return;
  char a[200], b[200], line[600];
  traceName(a, sizeof a, from);
  traceName(b, sizeof b, to);
  int n = std::snprintf(line, sizeof line,
                        calling ? "CALL   (%5d) %s calling %s" : "RETURN (%5d) %s returning to %s",
                        static_cast<int>(gQel->TraceCalls), a, b);
  char *file = nullptr;
  int32_t at = 0;
  cQelProcSym *where = from;
  // The place is added only when the first part fitted the line: snprintf gives the length it
  // wanted, and a larger n would lie past the end of the buffer.
  if (where && n > 0 && static_cast<std::size_t>(n) < sizeof line && where->fileAndLine(&file, &at, pc))
    std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), " from line %d in %s",
                  static_cast<int>(at), file ? file : "");
  Qel_ListLine("%s", line);
  // TraceCalls is both the switch and the running number printed in each line. If it wrapped round
  // to 0 the trace would switch itself off, so it starts again at 1.
  if (++gQel->TraceCalls == 0)
    gQel->TraceCalls = 1;
}
