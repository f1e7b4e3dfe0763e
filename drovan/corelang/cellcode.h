// The pre-decoded form of a word-code procedure: an array of cells that the
// interpreter runs without decoding, each standing for one or more word-code
// instructions.
//
// A cell holds the address of its handler, its operands read in advance,
// the word-code offset of its first instruction and how many instructions
// it stands for. Translation checks the code once (bounds, opcodes,
// targets), so cells run without those checks. Anything the cells do not
// do themselves is an exit cell: the interpreter goes on in word code at
// that offset, with the same stack, and comes back at the next jump, call
// or return that lands on a cell.
//
// A translation belongs to a procedure symbol and is valid while the symbol
// keeps the same code block, no new block was made since (a freed block's
// address may be handed out again) and no breakpoint was set or cleared:
// Qel_CellCodeChanged marks every translation stale, and stale ones are
// redone at their next use.
#ifndef DROVAN_CORELANG_CELLCODE_H
#define DROVAN_CORELANG_CELLCODE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "lowmem/lowregion.h"

// The binary operations on longs that cells do (a division or remainder
// by zero, or by a local or stacked zero, is left to the word code).
#define QEL_CELL_BINOPS(X) X(ADD) X(SUB) X(MUL) X(DIV) X(MOD) X(LT) X(GT) X(LE) X(GE) X(EQ) X(NE)
#define QEL_CELL_COMPARES(X) X(LT) X(GT) X(LE) X(GE) X(EQ) X(NE)
#define QEL_CELL_SAFEOPS(X) X(ADD) X(SUB) X(MUL)

// The cell kinds. L: a local long or pointer, K: a constant, T: the top
// slot, S: the slot under the top. V: a value (pushed, or the top
// replaced), B: a test and jump, SET: a store into a local, RET: and the
// return that follows, FIELD: an offset into an object, NEW: an object of
// a class whose only native ancestor is cObject, CALLQ: a call of a
// procedure named in the code with one argument, named as a value cell
// names it (LF: a field of a local object). The macro's argument must be
// named X, as the kinds made from operations name it.
// clang-format off
#define QEL_CELL_KINDS(X)                                                                \
  X(EXIT) X(NOP) X(PUSHK) X(PUSHL) X(PUSHA) X(LOAD) X(STORE) X(STOREPOP)                 \
  X(STOREPOPRET) X(POP) X(INC) X(INCJUMP) X(STOREPOPJUMP) X(SETL) X(SETK) X(SETLRET)     \
  X(SETKRET) X(JUMP) X(BZ) X(BNZ) X(CALL) X(RET) X(FIELD) X(TFIELD) X(TFIELDLOAD)        \
  X(PUSHLF) X(NEW) X(CALLQL) X(CALLQK) X(CALLQLF) X(CALLQLK_ADD) X(CALLQLK_SUB)          \
  X(CALLQLL_ADD) X(CALLQLL_SUB)                                                          \
  QEL_CELL_BINOPS(QEL_CELL_KIND_VLL) QEL_CELL_BINOPS(QEL_CELL_KIND_VLK)                  \
  QEL_CELL_BINOPS(QEL_CELL_KIND_VTL) QEL_CELL_BINOPS(QEL_CELL_KIND_VTK)                  \
  QEL_CELL_BINOPS(QEL_CELL_KIND_VS)                                                      \
  QEL_CELL_COMPARES(QEL_CELL_KIND_BLL) QEL_CELL_COMPARES(QEL_CELL_KIND_BLK)              \
  QEL_CELL_COMPARES(QEL_CELL_KIND_BTL) QEL_CELL_COMPARES(QEL_CELL_KIND_BTK)              \
  QEL_CELL_COMPARES(QEL_CELL_KIND_BS)                                                    \
  QEL_CELL_SAFEOPS(QEL_CELL_KIND_SETLL) QEL_CELL_SAFEOPS(QEL_CELL_KIND_SETLK)
// clang-format on
#define QEL_CELL_KIND_VLL(op) X(VLL_##op)
#define QEL_CELL_KIND_VLK(op) X(VLK_##op)
#define QEL_CELL_KIND_VTL(op) X(VTL_##op)
#define QEL_CELL_KIND_VTK(op) X(VTK_##op)
#define QEL_CELL_KIND_VS(op) X(VS_##op)
#define QEL_CELL_KIND_BLL(op) X(BLL_##op)
#define QEL_CELL_KIND_BLK(op) X(BLK_##op)
#define QEL_CELL_KIND_BTL(op) X(BTL_##op)
#define QEL_CELL_KIND_BTK(op) X(BTK_##op)
#define QEL_CELL_KIND_BS(op) X(BS_##op)
#define QEL_CELL_KIND_SETLL(op) X(SETLL_##op)
#define QEL_CELL_KIND_SETLK(op) X(SETLK_##op)

enum QelCellKind : uint16_t {
#define X(name) kCell_##name,
  QEL_CELL_KINDS(X)
#undef X
      kQelCellKindCount
};

struct QelCellCode;

struct QelCell {
  void *handler;
  const QelCell *next;   // where a test that fails goes: the cell after it,
                         // or past the jump that follows it
  const QelCell *target; // where a jump goes
  int32_t a, b, k;       // operands: frame offsets, constants, a return's offset
  int32_t pc;            // word-code offset of the first instruction
  int32_t n;             // word-code instructions it stands for (0 for an exit)
  uint16_t kind;
  uint16_t arg;        // a call's one argument, by the kind of cell that would push it
  uint64_t reciprocal; // of a constant divisor, for its remainder
  // A call's last callee (a CALLQ's own) and its translation, while
  // gQel_CellGeneration stays what it was; for a new object, the native
  // initialiser.
  mutable const cQelProcSym *callee;
  mutable QelCellCode *calleeCells;
  mutable uint32_t generation;
};

struct QelCellCode {
  cQelUserProcSym *proc = nullptr;
  const void *code = nullptr; // the block translated
  int32_t codeLen = 0;
  uint32_t epoch = 0;
  bool ok = false;     // false: the code is run as word code only
  uint16_t flags = 0;  // the symbol's flags, nparams and nlocals when
  int16_t nparams = 0; // translated: a call needs nothing more
  int16_t nlocals = 0;
  int32_t frameBytes = 0; // the room a call needs above the top: locals and saved slots
  std::vector<QelCell> cells;
  std::vector<int32_t> cellAt;     // by offset / 2: the cell starting there, or -1
  std::vector<uint64_t> localInit; // the initial slot of each local

  [[gnu::always_inline]] const QelCell *at(int32_t pc) const {
    uint32_t i = static_cast<uint32_t>(pc) >> 1;
    if ((pc & 1) || i >= cellAt.size() || cellAt[i] < 0)
      return nullptr;
    return &cells[static_cast<size_t>(cellAt[i])];
  }
};

// Marks every translation stale; called when a new code block is made or
// code is patched in place.
void Qel_CellCodeChanged();

extern uint32_t gQel_CellEpoch;
// Changes whenever a translation may have been freed: a cell pointer kept
// since is good while it stays the same.
extern uint32_t gQel_CellGeneration;

struct QelCellSlot {
  const cQelProcSym *proc;
  QelCellCode *cc;
};
constexpr int kQelCellSlots = 1024;
extern QelCellSlot gQel_CellSlots[kQelCellSlots];

// Finds, makes or remakes the translation of q; null when q is no plain
// word-code procedure or its code is not translated.
QelCellCode *Qel_CellCodeLookup(cQelProcSym *q);

// The translation of q, when one is made and current.
[[gnu::always_inline]] inline QelCellCode *Qel_CellCodeFor(cQelProcSym *q) {
  QelCellSlot &s = gQel_CellSlots[(reinterpret_cast<uintptr_t>(q) >> 5) & (kQelCellSlots - 1)];
  if (s.proc == q) {
    QelCellCode *cc = s.cc;
    if (cc->epoch == gQel_CellEpoch && cc->code == static_cast<cQelUserProcSym *>(q)->upsym_code)
      return cc->ok ? cc : nullptr;
  }
  return Qel_CellCodeLookup(q);
}

// Translates proc's code; ok is false when it is run as word code only.
std::unique_ptr<QelCellCode> Qel_CellCodeTranslate(cQelUserProcSym *proc);

// The interpreter's registers as the cells take them and leave them. The
// cells run in a quiet run only (see the interpreter) and never in the
// frame of a try level, where the word code keeps track of the region.
struct QelCellRegs {
  char *sp;            // the top slot
  int32_t cnt, limit;  // the instruction counter and where it polls
  int32_t pc;          // out: where the word code goes on
  const QelCell *cell; // in: where the cells start, in gQel_Proc's cells
  char *tryFrame;      // the frame of the try level running, or null
  bool polled;         // out: a poll or a native call ran (the run may be no longer quiet)
};

// Runs cells until the word code must go on, in the frame and procedure
// then current, at r->pc with the stack at r->sp.
void Qel_CellRun(QelCellRegs *r);

// The address of each kind's code in Qel_CellRun.
void *const *Qel_CellHandlers();

#endif
