// Translation of word code into cells, and running them.
#include "corelang/cellcode.h"

#include <cstring>
#include <iterator>
#include <unordered_map>

#include "corelang/any.h"
#include "corelang/datatype.h"
#include "corelang/exec.h"
#include "corelang/execops.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/nativecall.h"
#include "corelang/object.h"
#include "corelang/opcodes.h"
#include "corelang/slotio.h"

uint32_t gQel_CellEpoch = 1;
uint32_t gQel_CellGeneration = 1;
QelCellSlot gQel_CellSlots[kQelCellSlots];

void Qel_CellCodeChanged() {
  ++gQel_CellEpoch;
  ++gQel_CellGeneration;
}

namespace {

struct Inst {
  int32_t pc;
  uint16_t op;
  int32_t x; // the first operand, when the cells need it
};

struct Operand {
  enum Source { None, Local, Const } source = None;
  int32_t value = 0;
  int length = 0;
};

// In a quiet run these do nothing. A breakpoint is word code's to take.
bool isNop(uint16_t op) { return op == X_Statement_X || op == X_CallEnd_X || op == X_Nop_X; }

// Longs and pointers alike are the low 4 bytes of their slot: their loads
// and stores are the same instructions.
bool isLoad(uint16_t op) { return op == P_Rvalue_L || op == P_Rvalue_P; }
bool isStore(uint16_t op) { return op == L_P_Store_L || op == P_P_Store_P; }

// The long operations, in the order of QEL_CELL_BINOPS.
#define QEL_LONG_OPCODE(opcode, name, value, zeroError) opcode,
constexpr uint16_t kLongOpcodes[] = {QEL_LONG_OPS(QEL_LONG_OPCODE)};
#undef QEL_LONG_OPCODE
#define QEL_LONG_NAME(opcode, name, value, zeroError) kCell_VS_##name,
constexpr uint16_t kLongKinds[] = {QEL_LONG_OPS(QEL_LONG_NAME)};
#undef QEL_LONG_NAME
constexpr bool inCellOrder() {
  for (size_t i = 0; i < std::size(kLongKinds); ++i)
    if (kLongKinds[i] != kCell_VS_ADD + i)
      return false;
  return std::size(kLongKinds) == kCell_VS_NE - kCell_VS_ADD + 1;
}
static_assert(inCellOrder(), "the cells' long operations are the interpreter's, in its order");

// The index of a long operation in QEL_CELL_BINOPS, or -1.
int binopIndex(uint16_t op) {
  for (size_t i = 0; i < std::size(kLongOpcodes); ++i)
    if (kLongOpcodes[i] == op)
      return static_cast<int>(i);
  return -1;
}
constexpr int kFirstCompare = 5;
constexpr int kSafeOps = 3; // add, sub, mul: they cannot fail

// The comparison that holds when compare (an index from kFirstCompare) does not.
int negated(int compare) {
  static const int opposite[6] = {3, 2, 1, 0, 5, 4}; // LT-GE, GT-LE, EQ-NE
  return opposite[compare];
}

class Translator {
public:
  Translator(const uint8_t *code, int32_t codeLen)
      : code_(code), codeLen_(codeLen), handlers_(Qel_CellHandlers()) {}

  bool run(QelCellCode *cc);

private:
  bool decode();
  bool free(size_t j) const { return j < insts_.size() && !target_[j]; }
  uint16_t op(size_t j) const { return j < insts_.size() ? insts_[j].op : uint16_t(X_Halt_X); }
  // A pop whose value is gone for good: the console's echo reads the popped
  // slot, which a fused store or increment never fills.
  bool drops(size_t j) const { return op(j) == X_Pop && op(j + 1) != X_PrintPoppedData_X; }
  Operand operand(size_t j) const;
  // Fills kind, operands and the length of the pattern at i (past its nops).
  size_t match(size_t i, QelCell *cell, int32_t *jumpTo);
  size_t matchCall(size_t i, QelCell *cell);
  void add(QelCellCode *cc, QelCell cell, int32_t jumpTo);
  static const QelCell *settle(const QelCell *cell);

  const uint8_t *code_;
  int32_t codeLen_;
  void *const *handlers_;
  std::vector<Inst> insts_;
  std::vector<bool> target_;
  std::vector<bool> jumpedTo_; // targets of jumps and try records only
  std::vector<int32_t> jumps_; // per cell: the target offset, or -1
};

bool Translator::decode() {
  if (!Qel_CheckCode(code_, codeLen_, nullptr))
    return false;
  std::vector<int32_t> indexAt(static_cast<size_t>(codeLen_) / 2 + 1, -1);
  std::vector<int32_t> targets;
  QelInstruction inst;
  for (int32_t at = kQelCodeHeaderBytes; at < codeLen_; at += inst.length) {
    if (Qel_DecodeInstruction(code_, codeLen_, at, &inst) != QelCodeStatus::Ok)
      return false;
    Inst d{at, inst.opcode, 0};
    const QelInstructionInfo &info = Qel_InstructionInfo(inst.opcode);
    int32_t o = inst.operandAt[0];
    switch (info.operands[0]) {
    case QelOperand::Long:
    case QelOperand::TypeWord:
    case QelOperand::ArgCount:
    case QelOperand::GlobalAddress: d.x = Qel_CodeReadI32(code_ + o); break;
    case QelOperand::FrameOffset: d.x = Qel_CodeReadI16(code_ + o); break;
    case QelOperand::Target:
      d.x = Qel_CodeReadI16(code_ + o);
      targets.push_back(d.x);
      break;
    case QelOperand::TryRecord:
      targets.push_back(Qel_CodeReadI16(code_ + o));
      targets.push_back(Qel_CodeReadI16(code_ + o + 2));
      break;
    case QelOperand::SparseTable: {
      int16_t n = Qel_CodeReadI16(code_ + o);
      for (int k = 0; k < n; ++k)
        targets.push_back(Qel_CodeReadI16(code_ + o + 2 + 6 * k + 4));
      break;
    }
    case QelOperand::JumpTable: {
      int16_t n = Qel_CodeReadI16(code_ + o);
      targets.push_back(Qel_CodeReadI16(code_ + o + 6));
      for (int k = 0; k < n; ++k)
        targets.push_back(Qel_CodeReadI16(code_ + o + 8 + 2 * k));
      break;
    }
    default: break;
    }
    indexAt[static_cast<size_t>(at) / 2] = static_cast<int32_t>(insts_.size());
    insts_.push_back(d);
  }
  target_.assign(insts_.size(), false);
  for (int32_t t : targets) {
    // Checked above: every target starts an instruction.
    int32_t j = indexAt[static_cast<size_t>(t) / 2];
    if (j < 0)
      return false;
    target_[static_cast<size_t>(j)] = true;
  }
  jumpedTo_ = target_;
  // Execution may also come back after any call: the cells there start anew.
  for (size_t j = 0; j + 1 < insts_.size(); ++j)
    if (Qel_InstructionInfo(insts_[j].op).flags & kQelOpCall)
      target_[j + 1] = true;
  return true;
}

Operand Translator::operand(size_t j) const {
  Operand o;
  switch (op(j)) {
  case Lvalue_P:
    if (isLoad(op(j + 1)) && free(j + 1))
      o = {Operand::Local, insts_[j].x, 2};
    break;
  case Zero_L: o = {Operand::Const, 0, 1}; break;
  case One_L: o = {Operand::Const, 1, 1}; break;
  case Constant_L:
  case Constant_T: o = {Operand::Const, insts_[j].x, 1}; break;
  default: break;
  }
  return o;
}

size_t Translator::match(size_t i, QelCell *cell, int32_t *jumpTo) {
  auto set = [&](int kind, int32_t a = 0, int32_t b = 0, int32_t k = 0) {
    cell->kind = static_cast<uint16_t>(kind);
    cell->a = a;
    cell->b = b;
    cell->k = k;
  };
  uint16_t first = op(i);

  if (first == Lvalue_P) {
    int32_t a = insts_[i].x;
    uint16_t second = op(i + 1);
    if (free(i + 1) && free(i + 2) && drops(i + 2) &&
        (second == P_PostInc_L || second == P_PreInc_L || second == P_PostDec_L || second == P_PreDec_L)) {
      set(kCell_INC, a, qelops::longStep(second));
      return 3;
    }
    Operand x = free(i + 1) ? operand(i + 1) : Operand{};
    if (x.source != Operand::None) {
      size_t j = i + 1 + static_cast<size_t>(x.length);
      if (free(j) && free(j + 1) && isStore(op(j)) && drops(j + 1)) {
        bool local = x.source == Operand::Local;
        // A store of the result is mostly followed by the return.
        if (free(j + 2) && op(j + 2) == X_UserReturn_X) {
          set(local ? kCell_SETLRET : kCell_SETKRET, a, x.value, insts_[j + 2].pc);
          return j + 3 - i;
        }
        set(local ? kCell_SETL : kCell_SETK, a, x.value);
        return j + 2 - i;
      }
      Operand y = free(j) ? operand(j) : Operand{};
      if (x.source == Operand::Local && y.source != Operand::None) {
        size_t m = j + static_cast<size_t>(y.length);
        int bin = binopIndex(op(m));
        if (bin >= 0 && bin < kSafeOps && free(m) && free(m + 1) && free(m + 2) && isStore(op(m + 1)) &&
            drops(m + 2)) {
          set((y.source == Operand::Local ? kCell_SETLL_ADD : kCell_SETLK_ADD) + bin, a, x.value, y.value);
          return m + 3 - i;
        }
      }
    }
  }

  Operand x = operand(i);
  if (x.source != Operand::None) {
    size_t j = i + static_cast<size_t>(x.length);
    Operand y = free(j) ? operand(j) : Operand{};
    if (x.source == Operand::Local && y.source != Operand::None) {
      size_t m = j + static_cast<size_t>(y.length);
      int bin = free(m) ? binopIndex(op(m)) : -1;
      bool constRight = y.source == Operand::Const;
      if (bin >= kFirstCompare && free(m + 1) && (op(m + 1) == L_JumpZero || op(m + 1) == L_JumpNonZero)) {
        int cmp = bin - kFirstCompare;
        if (op(m + 1) == L_JumpZero)
          cmp = negated(cmp);
        set((constRight ? kCell_BLK_LT : kCell_BLL_LT) + cmp, x.value, y.value);
        *jumpTo = insts_[m + 1].x;
        return m + 2 - i;
      }
      if (bin >= 0 && !(constRight && (bin == 3 || bin == 4) && y.value == 0)) {
        set((constRight ? kCell_VLK_ADD : kCell_VLL_ADD) + bin, x.value, y.value);
        return m + 1 - i;
      }
    }
    // A field of a local object read at once: t->f.
    if (x.source == Operand::Local && y.source == Operand::Const) {
      size_t m = j + 1;
      if (free(m) && free(m + 1) && op(m) == L_P_Field_P && isLoad(op(m + 1))) {
        set(kCell_PUSHLF, x.value, y.value);
        return m + 2 - i;
      }
    }
    // A constant offset into the object on top.
    if (x.source == Operand::Const && free(j) && op(j) == L_P_Field_P) {
      if (free(j + 1) && isLoad(op(j + 1))) {
        set(kCell_TFIELDLOAD, x.value);
        return j + 2 - i;
      }
      set(kCell_TFIELD, x.value);
      return j + 1 - i;
    }
    // The operand is the right one of the value on top.
    int bin = free(j) ? binopIndex(op(j)) : -1;
    bool constant = x.source == Operand::Const;
    if (bin >= kFirstCompare && free(j + 1) && (op(j + 1) == L_JumpZero || op(j + 1) == L_JumpNonZero)) {
      int cmp = bin - kFirstCompare;
      if (op(j + 1) == L_JumpZero)
        cmp = negated(cmp);
      set((constant ? kCell_BTK_LT : kCell_BTL_LT) + cmp, x.value);
      *jumpTo = insts_[j + 1].x;
      return j + 2 - i;
    }
    if (bin >= 0 && !(constant && (bin == 3 || bin == 4) && x.value == 0)) {
      set((constant ? kCell_VTK_ADD : kCell_VTL_ADD) + bin, x.value);
      return j + 1 - i;
    }
    set(constant ? kCell_PUSHK : kCell_PUSHL, x.value);
    return static_cast<size_t>(x.length);
  }

  int bin = binopIndex(first);
  if (bin >= kFirstCompare && free(i + 1) && (op(i + 1) == L_JumpZero || op(i + 1) == L_JumpNonZero)) {
    int cmp = bin - kFirstCompare;
    if (op(i + 1) == L_JumpZero)
      cmp = negated(cmp);
    set(kCell_BS_LT + cmp);
    *jumpTo = insts_[i + 1].x;
    return 2;
  }
  if (bin >= 0) {
    set(kCell_VS_ADD + bin);
    return 1;
  }

  switch (first) {
  case Lvalue_P: set(kCell_PUSHA, insts_[i].x); return 1;
  case GlobalLvalue_P:
    if (insts_[i].x == 0)
      break; // the word code reports it
    set(kCell_PUSHK, insts_[i].x);
    return 1;
  case L_JumpZero:
  case L_JumpNonZero:
    set(first == L_JumpZero ? kCell_BZ : kCell_BNZ);
    *jumpTo = insts_[i].x;
    return 1;
  case L_P_Field_P: set(kCell_FIELD); return 1;
  case X_Jump_X:
    set(kCell_JUMP);
    *jumpTo = insts_[i].x;
    return 1;
  case L_P_Store_L:
  case P_P_Store_P:
    if (free(i + 1) && drops(i + 1)) {
      if (free(i + 2) && op(i + 2) == X_UserReturn_X) {
        set(kCell_STOREPOPRET, 0, 0, insts_[i + 2].pc);
        return 3;
      }
      set(kCell_STOREPOP);
      return 2;
    }
    set(kCell_STORE);
    return 1;
  case P_Rvalue_L:
  case P_Rvalue_P: set(kCell_LOAD); return 1;
  case X_UserCall_X:
    if (insts_[i].x < 0)
      break;
    set(kCell_CALL, insts_[i].x, 0, insts_[i].pc + 6);
    return 1;
  case X_UserReturn_X: set(kCell_RET); return 1;
  case Alloc_P:
    // new C: the object, then cObject's initialiser as a native call, then
    // the end of the constructor. Nothing returns into the middle of it
    // (the native call comes back to the word code).
    if (free(i + 1) && free(i + 2) && free(i + 3) && !jumpedTo_[i + 4] && op(i + 1) == X_Dup_X_X &&
        op(i + 2) == X_X_ProcUnder_X_P && op(i + 3) == X_CppCall_X && insts_[i + 3].x == 1 &&
        op(i + 4) == X_ConstEnd_X) {
      set(kCell_NEW, Qel_CodeReadI16(code_ + insts_[i].pc + 2), Qel_CodeReadI16(code_ + insts_[i].pc + 4),
          insts_[i + 4].pc);
      cell->callee = lowmem::fromLow32<cQelProcSym>(
          static_cast<uint32_t>(Qel_CodeReadI32(code_ + insts_[i + 2].pc + 2)));
      return 5;
    }
    break;
  case X_Pop:
    if (!drops(i))
      break; // the cells keep the top in a register, not in the popped slot
    set(kCell_POP);
    return 1;
  default: break;
  }
  set(kCell_EXIT);
  return 0;
}

// A procedure named in the code, one argument that a single cell would
// push, and the call: the cell pushes neither.
size_t Translator::matchCall(size_t i, QelCell *cell) {
  uint16_t first = op(i);
  if ((first != GlobalLvalue_P && first != Constant_L) || insts_[i].x == 0 || !free(i + 1))
    return 0;
  QelCell value{};
  int32_t jumpTo = -1;
  size_t used = match(i + 1, &value, &jumpTo);
  size_t call = i + 1 + used;
  if (used == 0 || jumpTo >= 0 || !free(call) || op(call) != X_UserCall_X || insts_[call].x != 1)
    return 0;
  switch (value.kind) {
  case kCell_PUSHL:
  case kCell_PUSHK:
  case kCell_PUSHLF:
  case kCell_VLK_ADD:
  case kCell_VLK_SUB:
  case kCell_VLL_ADD:
  case kCell_VLL_SUB: break;
  default: return 0;
  }
  switch (value.kind) {
  case kCell_PUSHL: cell->kind = kCell_CALLQL; break;
  case kCell_PUSHK: cell->kind = kCell_CALLQK; break;
  case kCell_PUSHLF: cell->kind = kCell_CALLQLF; break;
  case kCell_VLK_ADD: cell->kind = kCell_CALLQLK_ADD; break;
  case kCell_VLK_SUB: cell->kind = kCell_CALLQLK_SUB; break;
  case kCell_VLL_ADD: cell->kind = kCell_CALLQLL_ADD; break;
  default: cell->kind = kCell_CALLQLL_SUB; break;
  }
  cell->a = value.a;
  cell->b = value.b;
  cell->k = insts_[call].pc + 6;
  cell->callee = lowmem::fromLow32<cQelProcSym>(static_cast<uint32_t>(insts_[i].x));
  cell->generation = gQel_CellGeneration - 1; // no translation yet
  return call + 1 - i;
}

void Translator::add(QelCellCode *cc, QelCell cell, int32_t jumpTo) {
  cell.handler = handlers_[cell.kind];
  cc->cellAt[static_cast<size_t>(cell.pc) / 2] = static_cast<int32_t>(cc->cells.size());
  cc->cells.push_back(cell);
  jumps_.push_back(jumpTo);
}

bool Translator::run(QelCellCode *cc) {
  if (!decode())
    return false;
  cc->cellAt.assign(static_cast<size_t>(codeLen_) / 2 + 1, -1);
  size_t i = 0;
  while (i < insts_.size()) {
    size_t start = i;
    QelCell cell{};
    cell.pc = insts_[i].pc;
    while (i < insts_.size() && isNop(insts_[i].op) && (i == start || !target_[i]))
      ++i;
    if (i == insts_.size() || (i > start && target_[i])) {
      cell.kind = kCell_NOP;
      cell.n = static_cast<int32_t>(i - start);
      add(cc, cell, -1);
      continue;
    }
    int32_t jumpTo = -1;
    size_t used = matchCall(i, &cell);
    if (used == 0)
      used = match(i, &cell, &jumpTo);
    if (used == 0) {
      // An exit: the word code does this instruction, and its nops.
      cell.n = 0;
      add(cc, cell, -1);
      i += 1;
      continue;
    }
    cell.n = static_cast<int32_t>(i - start + used);
    add(cc, cell, jumpTo);
    i += used;
  }
  // The end: the word code reports running off it.
  QelCell end{};
  end.kind = kCell_EXIT;
  end.pc = codeLen_;
  cc->cells.push_back(end);
  cc->cells.back().handler = handlers_[kCell_EXIT];
  jumps_.push_back(-1);
  // Jumps name cells; every target starts one, as no cell spans a target.
  // A jump that follows a cell, or that a jump reaches, is taken at once.
  // Cells mostly go on to the next one in the array; a jump costs a load of
  // where it goes, so only tests (which load anyway) and a few common
  // statements take the jump after them themselves.
  for (size_t c = 0; c < cc->cells.size(); ++c) {
    QelCell &cell = cc->cells[c];
    if (jumps_[c] >= 0 && !(cell.target = cc->at(jumps_[c])))
      return false;
  }
  for (size_t c = 0; c + 1 < cc->cells.size(); ++c) {
    QelCell &cell = cc->cells[c];
    const QelCell &after = cc->cells[c + 1];
    if (cell.target)
      cell.target = settle(cell.target);
    cell.next = &after;
    if (after.kind != kCell_JUMP)
      continue;
    bool test = cell.kind == kCell_BZ || cell.kind == kCell_BNZ ||
                (cell.kind >= kCell_BLL_LT && cell.kind <= kCell_BS_NE);
    if (test) {
      cell.next = settle(after.target);
      cell.n += after.n;
    } else if (cell.kind == kCell_INC || cell.kind == kCell_STOREPOP) {
      cell.kind = cell.kind == kCell_INC ? kCell_INCJUMP : kCell_STOREPOPJUMP;
      cell.handler = handlers_[cell.kind];
      cell.target = settle(after.target);
      cell.n += after.n;
    }
  }
  for (QelCell &cell : cc->cells)
    if (cell.kind == kCell_VLK_MOD || cell.kind == kCell_VTK_MOD) {
      int32_t k = cell.kind == kCell_VLK_MOD ? cell.b : cell.a;
      uint32_t divisor = k < 0 ? 0u - static_cast<uint32_t>(k) : static_cast<uint32_t>(k);
      cell.k = static_cast<int32_t>(divisor);
      cell.reciprocal = qelslot::remainderReciprocal(divisor);
    }
  return true;
}

// Where a jump to cell really goes: past the jumps it meets (a few, as
// jumps may form a loop of their own).
const QelCell *Translator::settle(const QelCell *cell) {
  for (int i = 0; i < 8 && cell->kind == kCell_JUMP; ++i)
    cell = cell->target;
  return cell;
}

// Whether a call from word code may build q's frame directly: no object to
// check, no defaults or variable arguments.
bool plainProc(cQelUserProcSym *q) { return qelops::plainProcedure(q) && q->upsym_nlocals >= 0; }

std::unordered_map<const cQelProcSym *, std::unique_ptr<QelCellCode>> &translations() {
  static std::unordered_map<const cQelProcSym *, std::unique_ptr<QelCellCode>> all;
  return all;
}

} // namespace

std::unique_ptr<QelCellCode> Qel_CellCodeTranslate(cQelUserProcSym *proc) {
  auto cc = std::make_unique<QelCellCode>();
  cc->proc = proc;
  cc->code = proc->upsym_code;
  cc->codeLen = proc->upsym_codelen;
  cc->epoch = gQel_CellEpoch;
  cc->flags = proc->psym_flags;
  cc->nparams = proc->psym_nparams;
  cc->nlocals = proc->upsym_nlocals;
  cc->frameBytes = (proc->upsym_nlocals + kQelSavedSlots) * kQelSlot;
  if (!plainProc(proc))
    return cc;
  cQelSym *entry = proc->psym_argsandlocals;
  for (int i = 0; entry && i <= proc->psym_nparams; ++i)
    entry = entry->sym_next;
  for (int i = 0; i < proc->upsym_nlocals; ++i) {
    cc->localInit.push_back(qelslot::initialSlot(entry ? entry->sym_datatype : 0));
    if (entry)
      entry = entry->sym_next;
  }
  Translator t(static_cast<const uint8_t *>(proc->upsym_code), proc->upsym_codelen);
  cc->ok = t.run(cc.get());
  if (!cc->ok) {
    cc->cells.clear();
    cc->cellAt.clear();
  }
  return cc;
}

QelCellCode *Qel_CellCodeLookup(cQelProcSym *q) {
  if (!q || q->typeID() != kQelUserProcSymID)
    return nullptr;
  auto *proc = static_cast<cQelUserProcSym *>(q);
  auto &slot = translations()[q];
  if (!slot || slot->epoch != gQel_CellEpoch || slot->code != proc->upsym_code) {
    if (slot)
      ++gQel_CellGeneration; // its cells are freed
    slot = Qel_CellCodeTranslate(proc);
  }
  QelCellSlot &s = gQel_CellSlots[(reinterpret_cast<uintptr_t>(q) >> 5) & (kQelCellSlots - 1)];
  s.proc = q;
  s.cc = slot.get();
  return slot->ok ? slot.get() : nullptr;
}

// ---- Running ---------------------------------------------------------------------------

using namespace qelslot;

namespace {

void *const *gHandlers;

} // namespace

// The registers live in locals here, in a function of their own, so that
// the compiler keeps them in machine registers; the top slot is held in
// tos and written to its slot whenever the word code takes over.
void Qel_CellRun(QelCellRegs *r) {
#define X(name) &&cell_##name,
  static void *const cellLabels[kQelCellKindCount] = {QEL_CELL_KINDS(X)};
#undef X
  if (!r) {
    gHandlers = cellLabels;
    return;
  }
  char *sp = r->sp;
  int32_t cnt = r->cnt;
  const int32_t limit = r->limit;
  int32_t pc = 0;
  const QelCell *c = r->cell;
  // The frame registers, written back to their globals when the word code
  // goes on: between cells nothing else reads them.
  char *fp = gQel_FP;
  cQelProcSym *proc = gQel_Proc;
  uint16_t *code = gQel_Code;
  int32_t nargs = gQel->Nargs;
  int32_t tos = rdL(sp);
  char *const tryFrame = r->tryFrame;
  char *const stackBase = gQel_LangStack;
  char *const stackTop = gQel_LangStack + kQelLangStackBytes - kQelSlot;
  // The cells to return to from the frames that calls from cells built.
  // Every frame recorded here returns through a cell of this run, so the
  // last one is the next to return; a translation made again clears them
  // all, as it may free the cells they name.
  struct CellReturn {
    char *frame;
    const QelCell *cell;
  };
  constexpr int kCellReturns = 256;
  CellReturn rets[kCellReturns];
  int nrets = 0;
  // A call being made: its frame, the top above its arguments, how many.
  char *callFrame = nullptr, *callTop = nullptr;
  cQelProcSym *callProc = nullptr;
  QelCellCode *callCells = nullptr;
  int32_t callArgs = 0, callArg = 0;

// The cells. Each adds the instructions it stands for to the counter; when
// the poll is due, the word code goes on from the cell instead. A cell that
// meets an unusual case leaves before changing anything, and the word code
// does the same instructions in its general way.
#define CELL_NEXT()                                                                                          \
  do {                                                                                                       \
    cnt += c->n;                                                                                             \
    if (__builtin_expect(cnt > limit, 0)) {                                                                  \
      cnt -= c->n;                                                                                           \
      goto cell_exit;                                                                                        \
    }                                                                                                        \
    goto * c->handler;                                                                                       \
  } while (0)
#define CELL_BAIL()                                                                                          \
  do {                                                                                                       \
    cnt -= c->n;                                                                                             \
    goto cell_exit;                                                                                          \
  } while (0)
// Stores the top value through the address under it; a NIL address or an
// element reference is left to the word code.
#define CELL_STORE_TOP()                                                                                     \
  do {                                                                                                       \
    auto a = static_cast<uint32_t>(rdL(sp - kQelSlot));                                                      \
    if (!qelops::directAddress(a))                                                                           \
      CELL_BAIL();                                                                                           \
    wrL(lowmem::fromLow32<char>(a), tos);                                                                    \
  } while (0)
#define CELL_STEP()                                                                                          \
  do {                                                                                                       \
    ++c;                                                                                                     \
    CELL_NEXT();                                                                                             \
  } while (0)
#define CELL_JUMP(to)                                                                                        \
  do {                                                                                                       \
    c = (to);                                                                                                \
    CELL_NEXT();                                                                                             \
  } while (0)
#define CELL_PUSH(v)                                                                                         \
  do {                                                                                                       \
    if (__builtin_expect(sp >= stackTop, 0))                                                                 \
      CELL_BAIL();                                                                                           \
    wrL(sp, tos);                                                                                            \
    sp += kQelSlot;                                                                                          \
    tos = (v);                                                                                               \
  } while (0)
#define CELL_BRANCH(test)                                                                                    \
  do {                                                                                                       \
    if (test)                                                                                                \
      CELL_JUMP(c->target);                                                                                  \
    CELL_JUMP(c->next);                                                                                      \
  } while (0)
#define LOCAL(off) rdL(fp + (off))
// The translation of q; a translation made again frees cells that rets
// may name.
#define CELL_LOOKUP(q, out)                                                                                  \
  do {                                                                                                       \
    uint32_t generation = gQel_CellGeneration;                                                               \
    (out) = Qel_CellCodeFor(q);                                                                              \
    if (gQel_CellGeneration != generation)                                                                   \
      nrets = 0;                                                                                             \
  } while (0)

  CELL_NEXT();

cell_exit:
  pc = c->pc;
cell_word:
  wrL(sp, tos);
  gQel_FP = fp;
  gQel_Proc = proc;
  gQel_Code = code;
  gQel->Nargs = nargs;
  r->sp = sp;
  r->cnt = cnt;
  r->pc = pc;
  return;
cell_EXIT:
  goto cell_exit;
cell_NOP:
  CELL_STEP();
cell_PUSHK:
  CELL_PUSH(c->a);
  CELL_STEP();
cell_PUSHL:
  CELL_PUSH(LOCAL(c->a));
  CELL_STEP();
cell_PUSHA:
  CELL_PUSH(static_cast<int32_t>(lowmem::toLow32(fp + c->a)));
  CELL_STEP();
cell_LOAD : {
  auto a = static_cast<uint32_t>(tos);
  if (!qelops::directAddress(a))
    CELL_BAIL();
  tos = rdL(lowmem::fromLow32<char>(a));
  CELL_STEP();
}
cell_FIELD : {
  // The object under the offset: NIL is the word code's error.
  auto base = static_cast<uint32_t>(rdL(sp - kQelSlot));
  if (!base)
    CELL_BAIL();
  sp -= kQelSlot;
  tos = static_cast<int32_t>(qelops::fieldAddress(base, tos));
  CELL_STEP();
}
cell_TFIELD:
  if (!tos)
    CELL_BAIL();
  tos = static_cast<int32_t>(qelops::fieldAddress(static_cast<uint32_t>(tos), c->a));
  CELL_STEP();
cell_TFIELDLOAD : {
  auto a = qelops::fieldAddress(static_cast<uint32_t>(tos), c->a);
  if (!tos || !qelops::directAddress(a))
    CELL_BAIL();
  tos = rdL(lowmem::fromLow32<char>(a));
  CELL_STEP();
}
cell_PUSHLF : {
  auto base = static_cast<uint32_t>(LOCAL(c->a));
  auto a = qelops::fieldAddress(base, c->b);
  if (!base || !qelops::directAddress(a))
    CELL_BAIL();
  CELL_PUSH(rdL(lowmem::fromLow32<char>(a)));
  CELL_STEP();
}
cell_STORE : {
  CELL_STORE_TOP();
  sp -= kQelSlot;
  CELL_STEP();
}
cell_STOREPOP : {
  CELL_STORE_TOP();
  sp -= 2 * kQelSlot;
  tos = rdL(sp);
  CELL_STEP();
}
cell_STOREPOPRET : {
  CELL_STORE_TOP();
  sp -= 2 * kQelSlot;
  tos = rdL(sp);
  goto cell_return;
}
cell_STOREPOPJUMP : {
  CELL_STORE_TOP();
  sp -= 2 * kQelSlot;
  tos = rdL(sp);
  CELL_JUMP(c->target);
}
cell_POP:
  sp -= kQelSlot;
  tos = rdL(sp);
  CELL_STEP();
cell_INC:
  wrL(fp + c->a, qelops::stepLong(LOCAL(c->a), c->b));
  CELL_STEP();
cell_INCJUMP:
  wrL(fp + c->a, qelops::stepLong(LOCAL(c->a), c->b));
  CELL_JUMP(c->target);
cell_SETL:
  wrL(fp + c->a, LOCAL(c->b));
  CELL_STEP();
cell_SETK:
  wrL(fp + c->a, c->b);
  CELL_STEP();
cell_SETLRET:
  wrL(fp + c->a, LOCAL(c->b));
  goto cell_return;
cell_SETKRET:
  wrL(fp + c->a, c->b);
  goto cell_return;
cell_JUMP:
  CELL_JUMP(c->target);
cell_BZ : {
  bool t = qelops::longTrue(tos);
  sp -= kQelSlot;
  tos = rdL(sp);
  CELL_BRANCH(!t);
}
cell_BNZ : {
  bool t = qelops::longTrue(tos);
  sp -= kQelSlot;
  tos = rdL(sp);
  CELL_BRANCH(t);
}

// The long operations are the interpreter's (execops.h). With a constant
// right operand, never zero, a remainder is taken by its reciprocal.
#define CELL_OP(op, x, y) qelops::long_##op(x, y)
#define CELL_OPK_ADD(x, y) CELL_OP(ADD, x, y)
#define CELL_OPK_SUB(x, y) CELL_OP(SUB, x, y)
#define CELL_OPK_MUL(x, y) CELL_OP(MUL, x, y)
#define CELL_OPK_DIV(x, y) CELL_OP(DIV, x, y)
#define CELL_OPK_MOD(x, y) qelops::longModConstant(x, static_cast<uint32_t>(c->k), c->reciprocal)
#define CELL_OPK_LT(x, y) CELL_OP(LT, x, y)
#define CELL_OPK_GT(x, y) CELL_OP(GT, x, y)
#define CELL_OPK_LE(x, y) CELL_OP(LE, x, y)
#define CELL_OPK_GE(x, y) CELL_OP(GE, x, y)
#define CELL_OPK_EQ(x, y) CELL_OP(EQ, x, y)
#define CELL_OPK_NE(x, y) CELL_OP(NE, x, y)
// Whether the right operand is tested for zero first.
#define CELL_Z(op) qelops::kLongFailsOnZero_##op

#define X(op)                                                                                                \
  cell_VLL_##op : {                                                                                          \
    int32_t x = LOCAL(c->a), y = LOCAL(c->b);                                                                \
    if (CELL_Z(op) && y == 0)                                                                                \
      CELL_BAIL();                                                                                           \
    CELL_PUSH(CELL_OP(op, x, y));                                                                            \
    CELL_STEP();                                                                                             \
  }                                                                                                          \
  cell_VLK_##op : {                                                                                          \
    int32_t x = LOCAL(c->a);                                                                                 \
    CELL_PUSH(CELL_OPK_##op(x, c->b));                                                                       \
    CELL_STEP();                                                                                             \
  }                                                                                                          \
  cell_VTL_##op : {                                                                                          \
    int32_t y = LOCAL(c->a);                                                                                 \
    if (CELL_Z(op) && y == 0)                                                                                \
      CELL_BAIL();                                                                                           \
    tos = CELL_OP(op, tos, y);                                                                               \
    CELL_STEP();                                                                                             \
  }                                                                                                          \
  cell_VTK_##op : tos = CELL_OPK_##op(tos, c->a);                                                            \
  CELL_STEP();                                                                                               \
  cell_VS_##op : {                                                                                           \
    int32_t x = rdL(sp - kQelSlot), y = tos;                                                                 \
    if (CELL_Z(op) && y == 0)                                                                                \
      CELL_BAIL();                                                                                           \
    sp -= kQelSlot;                                                                                          \
    tos = CELL_OP(op, x, y);                                                                                 \
    CELL_STEP();                                                                                             \
  }
  QEL_CELL_BINOPS(X)
#undef X
#define X(op)                                                                                                \
  cell_BLL_##op : CELL_BRANCH(CELL_OP(op, LOCAL(c->a), LOCAL(c->b)));                                        \
  cell_BLK_##op : CELL_BRANCH(CELL_OP(op, LOCAL(c->a), c->b));                                               \
  cell_BTL_##op : {                                                                                          \
    bool t = CELL_OP(op, tos, LOCAL(c->a));                                                                  \
    sp -= kQelSlot;                                                                                          \
    tos = rdL(sp);                                                                                           \
    CELL_BRANCH(t);                                                                                          \
  }                                                                                                          \
  cell_BTK_##op : {                                                                                          \
    bool t = CELL_OP(op, tos, c->a);                                                                         \
    sp -= kQelSlot;                                                                                          \
    tos = rdL(sp);                                                                                           \
    CELL_BRANCH(t);                                                                                          \
  }                                                                                                          \
  cell_BS_##op : {                                                                                           \
    bool t = CELL_OP(op, rdL(sp - kQelSlot), tos);                                                           \
    sp -= 2 * kQelSlot;                                                                                      \
    tos = rdL(sp);                                                                                           \
    CELL_BRANCH(t);                                                                                          \
  }
  QEL_CELL_COMPARES(X)
#undef X
#define X(op)                                                                                                \
  cell_SETLL_##op : wrL(fp + c->a, CELL_OP(op, LOCAL(c->b), LOCAL(c->k)));                                   \
  CELL_STEP();                                                                                               \
  cell_SETLK_##op : wrL(fp + c->a, CELL_OP(op, LOCAL(c->b), c->k));                                          \
  CELL_STEP();
  QEL_CELL_SAFEOPS(X)
#undef X

  // new C for a class of the language without a native ancestor but
  // cObject: the word code's steps at once, counted as it counts them. The
  // registers are the word code's at a poll and at the native call, for the
  // collector, an error or a finaliser that runs language code. After a
  // poll that leaves the run no longer quiet, the word code goes on.
cell_NEW : {
  auto *init = const_cast<cQelProcSym *>(c->callee);
  if (sp + kQelSlot >= stackTop || limit < 2000 || !Qel_ExecNewObjectFits(init))
    CELL_BAIL();
  r->polled = true;
  wrL(sp, tos);
  uint32_t generation = gQel_CellGeneration;
  gQel_FP = fp;
  gQel_Proc = proc;
  gQel_Code = code;
  gQel->Nargs = nargs;
  char *slot = sp + kQelSlot;
  int32_t at = c->k; // the end's offset; the others lie before it
  qelops::beginConstruction(static_cast<int16_t>(c->a), static_cast<uint16_t>(c->b));
  std::memset(slot, 0, kQelSlot);
  int32_t w = cnt - 4 + 1000; // the nops and Alloc_P counted, and what it adds
  sp = slot;
#define CELL_NEW_TICK(where)                                                                                 \
  do {                                                                                                       \
    if (++w > limit) {                                                                                       \
      gQel_SP = sp;                                                                                          \
      gQel_PC = static_cast<int16_t>(where);                                                                 \
      gQel_InstCounter = w;                                                                                  \
      if (!Qel_ExecCellPoll() || gQel_CellGeneration != generation) {                                        \
        tos = rdL(sp);                                                                                       \
        pc = (where);                                                                                        \
        cnt = gQel_InstCounter - 1;                                                                          \
        goto cell_word;                                                                                      \
      }                                                                                                      \
      w = gQel_InstCounter;                                                                                  \
    }                                                                                                        \
  } while (0)
  CELL_NEW_TICK(at - 14); // X_Dup_X_X
  std::memcpy(slot + kQelSlot, slot, kQelSlot);
  sp = slot + kQelSlot;
  CELL_NEW_TICK(at - 12); // X_X_ProcUnder_X_P
  wrP(slot, init);
  CELL_NEW_TICK(at - 6); // X_CppCall_X
  w += 100;
  gQel_PC = static_cast<int16_t>(at);
  gQel_InstCounter = w;
  Qel_ExecNewObjectInit(init, slot);
  sp = slot;
  tos = rdL(sp);
  // Language code that ran meanwhile (a finaliser) may have changed what
  // the word code checks after a native call: it does the end itself.
  if (gQel_InstCounter != w || gQel_CellGeneration != generation) {
    cnt = gQel_InstCounter + 100;
    pc = at;
    goto cell_word;
  }
  w += 100;
  CELL_NEW_TICK(at); // X_ConstEnd_X
#undef CELL_NEW_TICK
  qelops::endConstruction(lowmem::fromLow32<cQelObject>(static_cast<uint32_t>(tos)));
  cnt = w;
  CELL_STEP();
}
  // A call of a plain word-code procedure that has cells: its frame is
  // built as the word code builds it, from what the translation keeps.
cell_CALL : {
  callArgs = c->a; // not negative: translation checked it
  wrL(sp, tos);
  callFrame = sp - static_cast<std::ptrdiff_t>(callArgs) * kQelSlot;
  if (callFrame <= stackBase)
    CELL_BAIL();
  callTop = sp;
  callProc = rdP<cQelProcSym>(callFrame);
  if (__builtin_expect(callProc == c->callee && c->generation == gQel_CellGeneration, 1)) {
    callCells = c->calleeCells;
    goto call_enter;
  }
  goto call_lookup;
}
// The procedure and its argument are written above the top, where a
// bail leaves them unused.
#define CELL_CALLQ(name, value)                                                                              \
  cell_CALLQ##name : {                                                                                       \
    if (sp + 2 * kQelSlot > stackTop)                                                                        \
      CELL_BAIL();                                                                                           \
    callArg = (value);                                                                                       \
    goto callq;                                                                                              \
  }
  CELL_CALLQ(L, LOCAL(c->a))
  CELL_CALLQ(K, c->a)
  CELL_CALLQ(LK_ADD, CELL_OP(ADD, LOCAL(c->a), c->b))
  CELL_CALLQ(LK_SUB, CELL_OP(SUB, LOCAL(c->a), c->b))
  CELL_CALLQ(LL_ADD, CELL_OP(ADD, LOCAL(c->a), LOCAL(c->b)))
  CELL_CALLQ(LL_SUB, CELL_OP(SUB, LOCAL(c->a), LOCAL(c->b)))
#undef CELL_CALLQ
cell_CALLQLF : {
  auto base = static_cast<uint32_t>(LOCAL(c->a));
  auto at = qelops::fieldAddress(base, c->b);
  if (sp + 2 * kQelSlot > stackTop || !base || !qelops::directAddress(at))
    CELL_BAIL();
  callArg = rdL(lowmem::fromLow32<char>(at));
}
callq : {
  wrL(sp, tos);
  callArgs = 1;
  callFrame = sp + kQelSlot;
  callTop = sp + 2 * kQelSlot;
  wrL(callTop, callArg);
  callProc = const_cast<cQelProcSym *>(c->callee);
  if (__builtin_expect(c->generation == gQel_CellGeneration, 1)) {
    callCells = c->calleeCells;
    goto call_enter;
  }
  goto call_lookup;
}
call_lookup : {
  cQelProcSym *q = callProc;
  if (!q || (reinterpret_cast<uintptr_t>(q) & 1) || q->typeID() != kQelUserProcSymID)
    CELL_BAIL();
  CELL_LOOKUP(q, callCells);
  if (!callCells || callArgs < callCells->nparams)
    CELL_BAIL();
  c->callee = q;
  c->calleeCells = callCells;
  c->generation = gQel_CellGeneration;
}
  // A call of a plain word-code procedure that has cells: its frame is
  // built as the word code builds it, from what the translation keeps.
call_enter : {
  QelCellCode *cc = callCells;
  auto *callee = static_cast<cQelUserProcSym *>(callProc);
  if (callee->upsym_code != cc->code || callProc->psym_flags != cc->flags)
    CELL_BAIL();
  if (fp - stackBase > kQelStackFrameLimit || callTop + cc->frameBytes > stackTop)
    CELL_BAIL();
  cnt += 200;
  if (nrets < kCellReturns)
    rets[nrets++] = {callFrame, c + 1};
  // The return slot, the locals' first values, then the saved slots.
  std::memset(callFrame, 0, kQelSlot);
  // Written out here rather than with slotio.h's pushSavedRegs, which
  // costs the cells' loops registers: the same layout.
  sp = callTop;
  for (int32_t i = 0; i < cc->nlocals; ++i) {
    sp += kQelSlot;
    std::memcpy(sp, &cc->localInit[static_cast<size_t>(i)], kQelSlot);
  }
  char *saved = sp + kQelSlot;
  wrReg(savedSlot(saved, kQelSavedFP), fp);
  wrReg(savedSlot(saved, kQelSavedProc), proc);
  wrReg(savedSlot(saved, kQelSavedCode), code);
  wrL(savedSlot(saved, kQelSavedPC), c->k);
  wrL(savedSlot(saved, kQelSavedNargs), nargs);
  wrL(savedSlot(saved, kQelSavedMarker), 1);
  sp += kQelSavedSlots * kQelSlot;
  fp = callFrame;
  proc = callProc;
  code = static_cast<uint16_t *>(callee->upsym_code);
  nargs = callArgs;
  tos = 1;
  CELL_JUMP(cc->cells.data());
}
  // The return to a word-code caller (the frame as a plain call built it);
  // its cells go on when it has them.
cell_RET:
cell_return : {
  const char *saved = fp + proc->psym_ralbytes;
  // A waiting scope-exit notifier needs the general return's check.
  if (gQel_ScopeWatch || sp != saved + (kQelSavedSlots - 1) * kQelSlot ||
      rdL(savedSlot(saved, kQelSavedMarker)) != 1) {
    // The general return; after a store it is the only instruction left.
    if (c->kind != kCell_RET) {
      --cnt;
      pc = c->k;
      goto cell_word;
    }
    CELL_BAIL();
  }
  char *callee = fp;
  // The saved slots read one by one, as above (slotio.h's savedRegs).
  proc = rdP<cQelProcSym>(savedSlot(saved, kQelSavedProc));
  code = rdP<uint16_t>(savedSlot(saved, kQelSavedCode));
  nargs = rdL(savedSlot(saved, kQelSavedNargs));
  fp = rdP(savedSlot(saved, kQelSavedFP));
  sp = callee;
  tos = rdL(sp);
  // A try level's own frame is the word code's.
  if (__builtin_expect(fp != tryFrame, 1)) {
    if (__builtin_expect(nrets && rets[nrets - 1].frame == callee, 1))
      CELL_JUMP(rets[--nrets].cell);
    while (nrets && rets[nrets - 1].frame > callee)
      --nrets;
    if (nrets && rets[nrets - 1].frame == callee)
      CELL_JUMP(rets[--nrets].cell);
  }
  pc = static_cast<int16_t>(rdL(savedSlot(saved, kQelSavedPC)));
  if (fp == tryFrame)
    goto cell_word;
  QelCellCode *cc;
  CELL_LOOKUP(proc, cc);
  if (cc && cc->code == code)
    if (const QelCell *to = cc->at(pc))
      CELL_JUMP(to);
  goto cell_word;
}

#undef CELL_NEXT
#undef CELL_BAIL
#undef CELL_STORE_TOP
#undef CELL_STEP
#undef CELL_JUMP
#undef CELL_PUSH
#undef CELL_BRANCH
#undef LOCAL
#undef CELL_LOOKUP
}

void *const *Qel_CellHandlers() {
  if (!gHandlers)
    Qel_CellRun(nullptr);
  return gHandlers;
}
