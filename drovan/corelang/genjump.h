// Control flow: labels with chains of forward references threaded through
// the code, typed conditional jumps, break and continue environments, block
// nesting and goto, try statements and throw; and (genswitch.cpp) switch
// statements with their dispatch tables.
#ifndef DROVAN_CORELANG_GENJUMP_H
#define DROVAN_CORELANG_GENJUMP_H

#include "corelang/object.h"
#include "corelang/qellimits.h"
#include "corelang/tokens.h"

#include <cstdint>

class cQelLabelSym;

extern int16_t gQel_BreakTop;
extern int16_t gQel_ContinueTop;
extern int16_t gQel_TryTop;
// Kind of the innermost handler being compiled: 1 catch, 2 finally, 0 none.
extern int16_t gQel_CompilingCatchBlock;

// A label value: > 0 defined at that offset; 0 new; < 0 minus the offset of
// the newest operand word of its chain of unresolved references.
int16_t Qel_LabelNew();
int16_t Qel_GenFinishJump(int16_t label);
int16_t Qel_GenJumpAlways(int16_t label, const char *comment);
int16_t Qel_GenJumpZero(uint16_t type, int16_t label, const char *comment);
int16_t Qel_GenJumpNonZero(uint16_t type, int16_t label, const char *comment);
int16_t Qel_GenAndJump(uint16_t type, int16_t label, const char *comment);
int16_t Qel_GenOrJump(uint16_t type, int16_t label, const char *comment);
int16_t Qel_GenLabel(int16_t label);

void Qel_PushNestingDepth();
void Qel_PopNestingDepth();
void Qel_GenGoto(yvalue name);
void Qel_GenValidateGoto(cQelLabelSym *gotoRecord, cQelLabelSym *label);

void Qel_LabelPushBreak(int16_t label);
void Qel_LabelPushContinue(int16_t label);
void Qel_GenBreak();
void Qel_GenContinue();
void Qel_LabelGenPopBreak();
void Qel_LabelGenPopContinue();

int16_t Qel_GenTry(int16_t *w1, int16_t *w2);
int16_t Qel_GenCatchBlock(int16_t kind);
void Qel_GenGetExcept(yvalue variable);
void Qel_GenEndCatchBlock();
void Qel_GenIdentifyCatchBlock(int16_t w1, int16_t w3, int16_t skip, int16_t start);
void Qel_GenThrow(uint16_t type);

// Empties the break, continue and try stacks (start of a compilation).
void Qel_GenResetJumpState();

// ---- Switch statements ---------------------------------------------------------

class cQelSwitchLabel : public cQelObject {
public:
  cQelSwitchLabel(int32_t value, int16_t pc);
  cQelSwitchLabel(const cQelSwitchLabel &other);
  cQelSwitchLabel &operator=(const cQelSwitchLabel &other);
  void CopyParts() override;

  cQelSwitchLabel *next = nullptr;
  int32_t value = 0;
  int16_t pc = 0;
};

class cQelSwitch : public cQelObject {
public:
  cQelSwitch();
  cQelSwitch(const cQelSwitch &other);
  cQelSwitch &operator=(const cQelSwitch &other);
  void CopyParts() override;

  // With isDefault: 0 when a default exists already. Without: 0 when the
  // value has a label already. Else records it and returns 1.
  virtual int16_t AddLabel(int32_t value, int16_t isDefault, int16_t pc);
  virtual int16_t GetLabelPC(int32_t value);
  virtual int16_t GetDefaultPC();
  // Number of case labels; fills both places when there is one.
  virtual int16_t GetCaseRange(int32_t *smallest, int32_t *largest);

  cQelSwitch *inner = nullptr;
  cQelSwitchLabel *labels = nullptr;
  int16_t defaultpc = 0;
};

cQelSwitch *Qel_NewSwitch();

extern cQelSwitch *gQel_Switch;
extern cQelSwitch *gQel_SwitchNowIn;

void Qel_GenPushSwitch(uint16_t type);
void Qel_GenCaseStatement(yvalue constant);
void Qel_GenCaseFromDatatype(uint16_t type);
void Qel_GenDefaultStatement();
void Qel_GenPopSwitch(int16_t tableLabel);

#endif
