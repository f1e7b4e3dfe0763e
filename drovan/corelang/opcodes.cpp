// The instruction table and the walk over code blocks.
#include "corelang/opcodes.h"

#include <cassert>
#include <vector>

// Expands the one instruction table into the name array and the info array, both indexed by
// opcode, and walks code blocks with them. Qel_DecodeInstruction measures one instruction from its
// operand kinds and records where each operand lies, reading no byte past the block. Qel_CheckCode
// steps through a block with it twice, first to mark where instructions start, then to test the
// targets forEachTarget reads out. Forward jumps make two passes necessary, since their targets
// are not yet marked on the first.
const char *gQel_InstructionNames[kQelOpcodeCount + 1] = {
#define QEL_OPCODE_NAME(code, name, pops, pushes, op1, op2, flags) #name,
    QEL_INSTRUCTION_TABLE(QEL_OPCODE_NAME)
#undef QEL_OPCODE_NAME
        nullptr};

// The header's extern declaration gives this const external linkage; without it the name would be
// local to this file.
const int32_t gQel_CodeVersionNumber = kQelCodeVersion;

namespace {

const QelInstructionInfo kInstructions[kQelOpcodeCount] = {
#define QEL_OPCODE_INFO(code, name, pops, pushes, op1, op2, flags)                                           \
  {#name, {QelOperand::op1, QelOperand::op2}, pops, pushes, static_cast<uint8_t>(flags)},
    QEL_INSTRUCTION_TABLE(QEL_OPCODE_INFO)
#undef QEL_OPCODE_INFO
};

// The table must list the opcodes in order, each once: the names array and
// the info array are indexed by opcode.
constexpr bool tableInOrder() {
  int expected = 0;
  bool ok = true;
// A table running 0, 1, 3 fails at its third row, where 3 is compared with 2. A table that merely
// stops early is caught by the final count.
#define QEL_OPCODE_CHECK(code, name, pops, pushes, op1, op2, flags) ok = ok && (code) == expected++;
  QEL_INSTRUCTION_TABLE(QEL_OPCODE_CHECK)
#undef QEL_OPCODE_CHECK
  return ok && expected == kQelOpcodeCount;
}
static_assert(tableInOrder(), "instruction table out of opcode order");

// Bytes a counted operand takes in all, from the count in its first word;
// -1 when the count is unusable.
int32_t countedWidth(QelOperand kind, int16_t count) {
  // The count is a signed word, so one with its top bit set reads as negative.
  if (count < 0)
    return -1;
  switch (kind) {
  // An odd text count would put the next instruction on an odd offset.
  case QelOperand::Text: return (count & 1) ? -1 : 2 + count;
  case QelOperand::SparseTable: return 2 + 6 * count;
  // Eight bytes of count, base and default target come first, so three targets make 8 + 2 * 3 = 14
  // bytes.
  case QelOperand::JumpTable: return 8 + 2 * count;
  default: return Qel_OperandWidth(kind);
  }
}

bool isCounted(QelOperand kind) {
  return kind == QelOperand::Text || kind == QelOperand::SparseTable || kind == QelOperand::JumpTable;
}

} // namespace

const QelInstructionInfo &Qel_InstructionInfo(uint16_t opcode) {
  // The caller must keep the opcode in range; Qel_DecodeInstruction tests it separately and
  // returns a status instead.
  assert(opcode < kQelOpcodeCount && "opcode out of range");
  return kInstructions[opcode];
}

int32_t Qel_OperandWidth(QelOperand kind) {
  switch (kind) {
  case QelOperand::None: return 0;
  case QelOperand::Long:
  case QelOperand::TypeWord:
  case QelOperand::ArgCount:
  case QelOperand::GlobalAddress:
  case QelOperand::Procedure:
  case QelOperand::Symbol: return 4;
  case QelOperand::Double: return 8;
  case QelOperand::Text:
  case QelOperand::SparseTable:
  case QelOperand::FrameOffset:
  case QelOperand::Target:
  case QelOperand::Type:
  case QelOperand::Length:
  case QelOperand::Line: return 2;
  case QelOperand::JumpTable: return 8;
  case QelOperand::TryRecord: return 6;
  }
  return 0;
}

QelCodeStatus Qel_DecodeInstruction(const uint8_t *code, int32_t codeLength, int32_t offset,
                                    QelInstruction *out) {
  *out = QelInstruction{};
  out->offset = offset;
  // The last clause leaves room for the whole opcode word.
  if (offset < kQelCodeHeaderBytes || (offset & 1) || offset > codeLength - 2)
    return QelCodeStatus::BadOffset;
  uint16_t opcode = static_cast<uint16_t>(Qel_CodeReadI16(code + offset));
  out->opcode = opcode;
  if (opcode >= kQelOpcodeCount)
    return QelCodeStatus::BadOpcode;

  const QelInstructionInfo &info = kInstructions[opcode];
  int32_t at = offset + 2;
  for (int i = 0; i < 2 && info.operands[i] != QelOperand::None; ++i) {
    QelOperand kind = info.operands[i];
    int32_t head = Qel_OperandWidth(kind);
    // The count is part of the head, so this test must precede reading it.
    if (at + head > codeLength)
      return QelCodeStatus::Truncated;
    int32_t width = head;
    if (isCounted(kind)) {
      width = countedWidth(kind, Qel_CodeReadI16(code + at));
      if (width < 0)
        return QelCodeStatus::BadCount;
      if (at + width > codeLength)
        return QelCodeStatus::Truncated;
    }
    out->operandAt[i] = at;
    at += width;
  }
  // Set only on success; after a failure length stays 0, so a walk must stop there rather than
  // advance by it.
  out->length = at - offset;
  return QelCodeStatus::Ok;
}

namespace {

// Calls f with the code offset of every jump, switch and handler target of
// the instruction.
template <typename F>
void forEachTarget(const uint8_t *code, const QelInstruction &inst, F f) {
  // The instruction must have decoded as Ok, because operand offsets and table counts are used
  // here without further tests.
  const QelInstructionInfo &info = kInstructions[inst.opcode];
  for (int i = 0; i < 2; ++i) {
    int32_t at = inst.operandAt[i];
    switch (info.operands[i]) {
    case QelOperand::Target: f(Qel_CodeReadI16(code + at)); break;
    case QelOperand::TryRecord:
      f(Qel_CodeReadI16(code + at));
      f(Qel_CodeReadI16(code + at + 2));
      break;
    case QelOperand::SparseTable: {
      int16_t n = Qel_CodeReadI16(code + at);
      for (int k = 0; k < n; ++k)
        f(Qel_CodeReadI16(code + at + 2 + 6 * k + 4));
      break;
    }
    case QelOperand::JumpTable: {
      int16_t n = Qel_CodeReadI16(code + at);
      // The default target sits after the 2-byte count and the 4-byte base.
      f(Qel_CodeReadI16(code + at + 6));
      for (int k = 0; k < n; ++k)
        f(Qel_CodeReadI16(code + at + 8 + 2 * k));
      break;
    }
    default: break;
    }
  }
}

} // namespace

bool Qel_CheckCode(const uint8_t *code, int32_t codeLength, QelCodeProblem *problem) {
  QelCodeProblem local;
  // Lets callers pass null when they only want the verdict.
  QelCodeProblem &p = problem ? *problem : local;
  p = QelCodeProblem{};
  // Must come first, as reading the version needs four bytes. A block of just the version word
  // passes, both loops having nothing to visit.
  if (codeLength < kQelCodeHeaderBytes || codeLength >= kQelLangCodeBytes) {
    p.badLength = true;
    return false;
  }
  if (Qel_CodeReadI32(code) != gQel_CodeVersionNumber) {
    p.badVersion = true;
    return false;
  }

  // First pass: every instruction decodes within the block.
  std::vector<bool> starts(static_cast<size_t>(codeLength), false);
  QelInstruction inst;
  for (int32_t at = kQelCodeHeaderBytes; at < codeLength; at += inst.length) {
    QelCodeStatus status = Qel_DecodeInstruction(code, codeLength, at, &inst);
    if (status != QelCodeStatus::Ok) {
      p.status = status;
      p.offset = at;
      return false;
    }
    starts[static_cast<size_t>(at)] = true;
  }

  // Second pass: every target starts an instruction.
  for (int32_t at = kQelCodeHeaderBytes; at < codeLength; at += inst.length) {
    // The status needs no test, since the first pass decoded these same offsets.
    Qel_DecodeInstruction(code, codeLength, at, &inst);
    bool ok = true;
    forEachTarget(code, inst, [&](int16_t target) {
      // The range is tested before indexing starts. A target equal to codeLength is refused, so a
      // try record's end offset must name an instruction too.
      if (target < kQelCodeHeaderBytes || target >= codeLength || !starts[static_cast<size_t>(target)])
        ok = false;
    });
    if (!ok) {
      p.badTarget = true;
      // Reports the instruction holding the target, not the target itself.
      p.offset = at;
      return false;
    }
  }
  return true;
}
