// Translation of word code into cells.
#include "corelang/cellcode.h"

#include <cassert>
#include <cstring>
#include <unordered_map>

#include "corelang/any.h"
#include "corelang/datatype.h"
#include "corelang/expglob.h"
#include "corelang/opcodes.h"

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

// The index of a long operation in QEL_CELL_BINOPS, or -1.
int binopIndex(uint16_t op) {
  switch (op) {
  case L_L_Add_L: return 0;
  case L_L_Sub_L: return 1;
  case L_L_Mul_L: return 2;
  case L_L_Div_L: return 3;
  case L_L_Mod_L: return 4;
  case L_L_LT_L: return 5;
  case L_L_GT_L: return 6;
  case L_L_LE_L: return 7;
  case L_L_GE_L: return 8;
  case L_L_EQ_L: return 9;
  case L_L_NE_L: return 10;
  default: return -1;
  }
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
  Translator(const uint8_t *code, int32_t codeLen, void *const *handlers)
      : code_(code), codeLen_(codeLen), handlers_(handlers) {}

  bool run(QelCellCode *cc);

private:
  bool decode();
  bool free(size_t j) const { return j < insts_.size() && !target_[j]; }
  uint16_t op(size_t j) const { return j < insts_.size() ? insts_[j].op : uint16_t(X_Halt_X); }
  Operand operand(size_t j) const;
  // Fills kind, operands and the length of the pattern at i (past its nops).
  size_t match(size_t i, QelCell *cell, int32_t *jumpTo);
  void add(QelCellCode *cc, QelCell cell, int32_t jumpTo);
  static const QelCell *settle(const QelCell *cell);

  const uint8_t *code_;
  int32_t codeLen_;
  void *const *handlers_;
  std::vector<Inst> insts_;
  std::vector<bool> target_;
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
    case QelOperand::GlobalAddress:
      d.x = Qel_CodeReadI32(code_ + o);
      break;
    case QelOperand::FrameOffset:
      d.x = Qel_CodeReadI16(code_ + o);
      break;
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
    default:
      break;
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
    if (op(j + 1) == P_Rvalue_L && free(j + 1))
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
    if (free(i + 1) && free(i + 2) && op(i + 2) == X_Pop &&
        (second == P_PostInc_L || second == P_PreInc_L || second == P_PostDec_L ||
         second == P_PreDec_L)) {
      int32_t delta = (second == P_PostInc_L || second == P_PreInc_L) ? 1 : -1;
      set(kCell_INC, a, delta);
      return 3;
    }
    Operand x = free(i + 1) ? operand(i + 1) : Operand{};
    if (x.source != Operand::None) {
      size_t j = i + 1 + static_cast<size_t>(x.length);
      if (free(j) && free(j + 1) && op(j) == L_P_Store_L && op(j + 1) == X_Pop) {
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
        if (bin >= 0 && bin < kSafeOps && free(m) && free(m + 1) && free(m + 2) &&
            op(m + 1) == L_P_Store_L && op(m + 2) == X_Pop) {
          set((y.source == Operand::Local ? kCell_SETLL_ADD : kCell_SETLK_ADD) + bin, a, x.value,
              y.value);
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
      if (bin >= kFirstCompare && free(m + 1) &&
          (op(m + 1) == L_JumpZero || op(m + 1) == L_JumpNonZero)) {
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
    // The operand is the right one of the value on top.
    int bin = free(j) ? binopIndex(op(j)) : -1;
    bool constant = x.source == Operand::Const;
    if (bin >= kFirstCompare && free(j + 1) &&
        (op(j + 1) == L_JumpZero || op(j + 1) == L_JumpNonZero)) {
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
  if (bin >= kFirstCompare && free(i + 1) &&
      (op(i + 1) == L_JumpZero || op(i + 1) == L_JumpNonZero)) {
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
  case Lvalue_P:
    set(kCell_PUSHA, insts_[i].x);
    return 1;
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
  case X_Jump_X:
    set(kCell_JUMP);
    *jumpTo = insts_[i].x;
    return 1;
  case L_P_Store_L:
    if (free(i + 1) && op(i + 1) == X_Pop) {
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
    set(kCell_LOAD);
    return 1;
  case X_UserCall_X:
    if (insts_[i].x < 0)
      break;
    set(kCell_CALL, insts_[i].x, 0, insts_[i].pc + 6);
    return 1;
  case X_UserReturn_X:
    set(kCell_RET);
    return 1;
  case X_Pop:
    set(kCell_POP);
    return 1;
  default:
    break;
  }
  set(kCell_EXIT);
  return 0;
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
    size_t used = match(i, &cell, &jumpTo);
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
      cell.reciprocal = UINT64_MAX / divisor + 1;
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

// The slot a local starts with, as a call from word code sets it.
uint64_t initialSlot(uint16_t type) {
  uint64_t slot = 0;
  if (type == static_cast<uint16_t>(kQelTypeAny)) {
    double d = Any::tagged(kQelTypeUnknown, 0).getAny();
    std::memcpy(&slot, &d, sizeof slot);
  } else if (type == static_cast<uint16_t>(kQelTypeString)) {
    uint32_t p = lowmem::toLow32(gQel_NullString);
    std::memcpy(&slot, &p, sizeof p);
  }
  return slot;
}

// Whether a call from word code may build q's frame directly: no object to
// check, no defaults or variable arguments.
bool plainProc(cQelUserProcSym *q) {
  if ((q->psym_flags & (kQelProcDefined | kQelProcVarArgs)) != kQelProcDefined)
    return false;
  if (q->psym_methodcode >= 1 && !(q->psym_flags & kQelProcInit))
    return false;
  return q->upsym_code && q->upsym_nlocals >= 0 &&
         Qel_CodeReadI32(static_cast<const uint8_t *>(q->upsym_code)) == gQel_CodeVersionNumber;
}

std::unordered_map<const cQelProcSym *, std::unique_ptr<QelCellCode>> &translations() {
  static std::unordered_map<const cQelProcSym *, std::unique_ptr<QelCellCode>> all;
  return all;
}

} // namespace

std::unique_ptr<QelCellCode> Qel_CellCodeTranslate(cQelUserProcSym *proc, void *const *handlers) {
  auto cc = std::make_unique<QelCellCode>();
  cc->proc = proc;
  cc->code = proc->upsym_code;
  cc->codeLen = proc->upsym_codelen;
  cc->epoch = gQel_CellEpoch;
  cc->flags = proc->psym_flags;
  cc->nparams = proc->psym_nparams;
  cc->nlocals = proc->upsym_nlocals;
  if (!plainProc(proc))
    return cc;
  cQelSym *entry = proc->psym_argsandlocals;
  for (int i = 0; entry && i <= proc->psym_nparams; ++i)
    entry = entry->sym_next;
  for (int i = 0; i < proc->upsym_nlocals; ++i) {
    cc->localInit.push_back(initialSlot(entry ? entry->sym_datatype : 0));
    if (entry)
      entry = entry->sym_next;
  }
  Translator t(static_cast<const uint8_t *>(proc->upsym_code), proc->upsym_codelen, handlers);
  cc->ok = t.run(cc.get());
  if (!cc->ok) {
    cc->cells.clear();
    cc->cellAt.clear();
  }
  return cc;
}

QelCellCode *Qel_CellCodeLookup(cQelProcSym *q, void *const *handlers) {
  if (!q || q->typeID() != kQelUserProcSymID)
    return nullptr;
  auto *proc = static_cast<cQelUserProcSym *>(q);
  auto &slot = translations()[q];
  if (!slot || slot->epoch != gQel_CellEpoch || slot->code != proc->upsym_code) {
    if (slot)
      ++gQel_CellGeneration; // its cells are freed
    slot = Qel_CellCodeTranslate(proc, handlers);
  }
  QelCellSlot &s = gQel_CellSlots[(reinterpret_cast<uintptr_t>(q) >> 5) & (kQelCellSlots - 1)];
  s.proc = q;
  s.cc = slot.get();
  return slot->ok ? slot.get() : nullptr;
}
