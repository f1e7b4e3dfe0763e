// Switch statements: the case labels of each switch are gathered while its
// body is compiled; at the end the smaller of a sparse table and a jump
// table (a tie goes to the faster jump table) is emitted after the body.
#include "corelang/any.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/gencvt.h"
#include "corelang/genjump.h"
#include "corelang/mem/memcs.h"
#include "corelang/opcodes.h"

// Collects case labels while a switch body is compiled and writes the dispatch table once the body
// is done. gQel_Switch points to the outermost open switch and gQel_SwitchNowIn to the innermost,
// with inner links leading from one to the other; both are null when no switch is open.
// Qel_GenPushSwitch opens a switch, the case and default functions add labels to the innermost
// one, and Qel_GenPopSwitch emits its table, resolves tableLabel to it and closes the switch.
cQelSwitch *gQel_Switch = nullptr;
cQelSwitch *gQel_SwitchNowIn = nullptr;

// ---- cQelSwitchLabel ------------------------------------------------------------------

cQelSwitchLabel::cQelSwitchLabel(int32_t v, int16_t at) : value(v), pc(at) {}

// The link is copied as it is, so the copy shares the rest of the list with the original until
// CopyParts replaces it.
cQelSwitchLabel::cQelSwitchLabel(const cQelSwitchLabel &other)
    : cQelObject(other), next(other.next), value(other.value), pc(other.pc) {}

// Unlike the copy constructor, this leaves the cQelObject part alone.
cQelSwitchLabel &cQelSwitchLabel::operator=(const cQelSwitchLabel &other) {
  next = other.next;
  value = other.value;
  pc = other.pc;
  return *this;
}

void cQelSwitchLabel::CopyParts() {
  cQelObject::CopyParts();
  if (next)
    next = static_cast<cQelSwitchLabel *>(next->Copy());
}

// ---- cQelSwitch ------------------------------------------------------------------------

cQelSwitch::cQelSwitch() = default;

cQelSwitch::cQelSwitch(const cQelSwitch &other)
    : cQelObject(other), inner(other.inner), labels(other.labels), defaultpc(other.defaultpc) {}

cQelSwitch &cQelSwitch::operator=(const cQelSwitch &other) {
  inner = other.inner;
  labels = other.labels;
  defaultpc = other.defaultpc;
  return *this;
}

// Replaces the shared label list and inner switch with copies; null links stay null.
void cQelSwitch::CopyParts() {
  cQelObject::CopyParts();
  if (labels)
    labels = static_cast<cQelSwitchLabel *>(labels->Copy());
  if (inner)
    inner = static_cast<cQelSwitch *>(inner->Copy());
}

// Offset 0 stands for no label, both in defaultpc and in the result of GetLabelPC, so pc must not
// be 0: a case stored with 0 would escape the duplicate test.
int16_t cQelSwitch::AddLabel(int32_t value, int16_t isDefault, int16_t pc) {
  if (isDefault) {
    if (defaultpc)
      return 0;
    defaultpc = pc;
    return 1;
  }
  if (GetLabelPC(value))
    return 0;
  cQelSwitchLabel **link = &labels;
  // Appending at the tail keeps the labels in the order they were added, which is also the order
  // of the sparse table.
  while (*link)
    link = &(*link)->next;
  *link = new cQelSwitchLabel(value, pc);
  return 1;
}

int16_t cQelSwitch::GetLabelPC(int32_t value) {
  for (cQelSwitchLabel *l = labels; l; l = l->next)
    if (l->value == value)
      return l->pc;
  return 0;
}

int16_t cQelSwitch::GetDefaultPC() { return defaultpc; }

// With no labels it returns 0 and leaves both outputs untouched, so the caller should set them
// beforehand.
int16_t cQelSwitch::GetCaseRange(int32_t *smallest, int32_t *largest) {
  int16_t count = 0;
  for (cQelSwitchLabel *l = labels; l; l = l->next) {
    if (count == 0 || l->value < *smallest)
      *smallest = l->value;
    if (count == 0 || l->value > *largest)
      *largest = l->value;
    ++count;
  }
  return count;
}

cQelSwitch *Qel_NewSwitch() {
  // Limits the registration to the first call, where it happens before the first switch is
  // allocated.
  static bool rooted = false;
  if (!rooted) {
    // The chain of open switches hangs from static memory.
    Qel_MemRegisterCoreRoot(&gQel_Switch, sizeof gQel_Switch);
    Qel_MemRegisterCoreRoot(&gQel_SwitchNowIn, sizeof gQel_SwitchNowIn);
    rooted = true;
  }
  return new cQelSwitch();
}

// ---- Generation -------------------------------------------------------------------------

namespace {

uint8_t *codeAt(int32_t offset) { return reinterpret_cast<uint8_t *>(gQel_Code) + offset; }

void requireSwitch(const char *message) {
  if (!gQel_SwitchNowIn)
    Qel_CompileError("%s", message);
}

void addCase(int32_t value, int16_t pc) {
  if (!gQel_SwitchNowIn->AddLabel(value, 0, pc))
    Qel_CompileError("Duplicate case label (%ld) in switch statement", static_cast<long>(value));
}

// A table that cannot fit raises the code-space error before anything is written.
void checkTableSpace(int64_t bytes) {
  // The size comes in as 64 bits but the check takes 16. Without the cap, 65546 would narrow to 10
  // and seem to fit.
  Qel_CodeSpaceCheck(static_cast<int16_t>(bytes > 0x7FFF ? 0x7FFF : bytes));
}

bool builtInTypeID(int32_t id) { return id <= 159 || (id >= 1000 && id <= gQel_LastBuiltInEnumID); }

void closeSwitch() {
  cQelSwitch *closing = gQel_SwitchNowIn;
  if (closing == gQel_Switch) {
    gQel_Switch = gQel_SwitchNowIn = nullptr;
    return;
  }
  cQelSwitch *outer = gQel_Switch;
  // Links only run inwards, so the enclosing switch is found by walking from the outermost.
  // Closing the third of three nested switches stops at the second, cuts its link and makes it
  // current again.
  while (outer && outer->inner != closing)
    outer = outer->inner;
  QEL_ASSERT(outer, "genjump", 20);
  outer->inner = nullptr;
  gQel_SwitchNowIn = outer;
}

} // namespace

void Qel_GenPushSwitch(uint16_t type) {
  // Case values are stored as 32-bit numbers, so the switch value is brought to long before the
  // body is compiled.
  if (type != kQelTypeLong)
    Qel_GenConvertTop(type, kQelTypeLong, 0);
  cQelSwitch *sw = Qel_NewSwitch();
  if (gQel_SwitchNowIn) {
    QEL_ASSERT(gQel_Switch, "genjump", 21);
    gQel_SwitchNowIn->inner = sw;
    gQel_SwitchNowIn = sw;
  } else {
    QEL_ASSERT(!gQel_Switch, "genjump", 22);
    gQel_Switch = gQel_SwitchNowIn = sw;
  }
}

void Qel_GenCaseStatement(yvalue constant) {
  requireSwitch("Case label outside of switch statement block");
  if (constant.kind != kQelYKindConstant ||
      !(constant.type == kQelTypeChar || constant.type == kQelTypeLong || Qel_GenIsEnum(constant.type)))
    Qel_CompileError("Case statement does not use character or integer constant");
  // The constant has already been emitted as an instruction. Its value is read back from the code,
  // and moving gQel_PC back to start then drops the instruction.
  int16_t start = Qel_GenLastConstantStart();
  uint16_t op = static_cast<uint16_t>(Qel_CodeReadI16(codeAt(start)));
  int32_t value = 0;
  switch (op) {
  case Zero_L: value = 0; break;
  case One_L: value = 1; break;
  case Constant_L: value = Qel_CodeReadI32(codeAt(start + 2)); break;
  case Constant_T:
    // Dimension bits are masked off for the test but stay in the case value.
    value = Qel_CodeReadI32(codeAt(start + 2));
    if (!builtInTypeID(value & kQelIDMask))
      Qel_CompileError("Case statement not allowed with user-defined types");
    break;
  default: Qel_Assert("genjump", 23);
  }
  gQel_PC = start;
  // A line marker takes four bytes, opcode and line number. With the constant at 60, a marker for
  // the current line at 56 moves the case to 56. The lower bound on start keeps these reads out of
  // the code header.
  int16_t at = start;
  // Jumping to the case passes the line marker of its line too.
  if (start >= kQelCodeHeaderBytes + 4 && Qel_CodeReadI16(codeAt(start - 4)) == X_Statement_X &&
      Qel_CodeReadI16(codeAt(start - 2)) == gQel_SrcLastLineSeen)
    at = static_cast<int16_t>(start - 4);
  addCase(value, at);
}

void Qel_GenCaseFromDatatype(uint16_t type) {
  requireSwitch("Case label outside of switch statement block");
  if (!builtInTypeID(type & kQelIDMask))
    Qel_CompileError("Case statement not allowed with user-defined types");
  // This form has no constant instruction to remove, so the case begins at the current gQel_PC.
  addCase(type, gQel_PC);
}

void Qel_GenDefaultStatement() {
  requireSwitch("default: label outside of switch statement block");
  // The value 0 is ignored when the default flag is set, so it does not clash with a case 0.
  if (!gQel_SwitchNowIn->AddLabel(0, 1, gQel_PC))
    Qel_CompileError("Duplicate default: label in switch statement");
}

void Qel_GenPopSwitch(int16_t tableLabel) {
  QEL_ASSERT(gQel_SwitchNowIn, "genjump", 24);
  cQelSwitch *sw = gQel_SwitchNowIn;
  int32_t smallest = 0, largest = 0;
  sw->GetCaseRange(&smallest, &largest);
  int32_t n = 0; // counted wide: labels take no code, so there may be very many
  for (cQelSwitchLabel *l = sw->labels; l; l = l->next)
    ++n;
  if (n == 0)
    Qel_CompileError("Switch statement contains no case label statements");
  int16_t defaultPC = sw->GetDefaultPC();
  // The sparse table needs a 2-byte count, 6 bytes per label and 4 for a default jump; the jump
  // table needs 8 bytes plus 2 per value in the range. Labels 1 and 3 without a default give 14
  // for both, so the jump table is used; labels 1 and 100 give 14 against 208. The sums are 64-bit
  // because the range can exceed 32 bits.
  int64_t sparseSize = 6 * static_cast<int64_t>(n) + 2 + (defaultPC ? 4 : 0);
  int64_t jumpSize = 2 * (static_cast<int64_t>(largest) - smallest) + 10;
  // A pending statement has to be emitted before end is computed from gQel_PC, or the offsets
  // below would be off.
  if (gQel_StatementPending) {
    gQel_StatementPending = 0;
    Qel_GenStatement();
  }
  if (jumpSize <= sparseSize) {
    // The extra 6 bytes are the 4-byte jump past the table and the 2-byte switch opcode.
    int32_t end = gQel_PC + static_cast<int32_t>(jumpSize) + 6;
    checkTableSpace(jumpSize + 6);
    Qel_GenJumpAlways(static_cast<int16_t>(end), "jump past switch logic table");
    Qel_GenLabel(tableLabel);
    Qel_GenInst(L_JumpSwitch, "switch statement (jump table)");
    // Without a default, values that match no label lead to the end of the table.
    int16_t defaultTarget = defaultPC ? defaultPC : static_cast<int16_t>(end);
    int32_t count = largest - smallest + 1;
    uint8_t *p = codeAt(gQel_PC);
    Qel_CodeWriteI16(p, static_cast<int16_t>(count));
    Qel_CodeWriteI32(p + 2, smallest);
    Qel_CodeWriteI16(p + 6, defaultTarget);
    // Slots are filled with the default target first, then the labels overwrite their own. For
    // labels 1 and 3, value 3 goes to p + 12 and the slot for 2 keeps the default.
    for (int32_t k = 0; k < count; ++k)
      Qel_CodeWriteI16(p + 8 + 2 * k, defaultTarget);
    for (cQelSwitchLabel *l = sw->labels; l; l = l->next)
      Qel_CodeWriteI16(p + 8 + 2 * (l->value - smallest), l->pc);
    gQel_PC = static_cast<int16_t>(end);
  } else {
    int32_t end = gQel_PC + static_cast<int32_t>(sparseSize) + 6;
    checkTableSpace(sparseSize + 6);
    Qel_GenJumpAlways(static_cast<int16_t>(end), "jump past switch logic table");
    Qel_GenLabel(tableLabel);
    Qel_GenInst(L_SparseSwitch, "switch statement (sparse table)");
    uint8_t *p = codeAt(gQel_PC);
    Qel_CodeWriteI16(p, static_cast<int16_t>(n));
    p += 2;
    for (cQelSwitchLabel *l = sw->labels; l; l = l->next, p += 6) {
      Qel_CodeWriteI32(p, l->value);
      Qel_CodeWriteI16(p + 4, l->pc);
    }
    gQel_PC = static_cast<int16_t>(gQel_PC + 2 + 6 * n);
    // The default jump sits right behind the last entry and accounts for the 4 bytes added to
    // sparseSize.
    if (defaultPC)
      Qel_GenJumpAlways(defaultPC, "jump to default action");
    QEL_ASSERT(gQel_PC == end, "genjump", 25);
  }
  // Comes last, because the labels are read from the open switch until the table is complete.
  closeSwitch();
}
