// Placeholder bodies until the generator is filled in.
#include "corelang/genjump.h"
#include "corelang/error.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

int16_t gQel_BreakTop = 0;
int16_t gQel_ContinueTop = 0;
int16_t gQel_TryTop = 0;
int16_t gQel_CompilingCatchBlock = 0;
cQelSwitch *gQel_Switch = nullptr;
cQelSwitch *gQel_SwitchNowIn = nullptr;

int16_t Qel_LabelNew() {
  Qel_NIY("Qel_LabelNew");
}

int16_t Qel_GenFinishJump(int16_t label) {
  Qel_NIY("Qel_GenFinishJump");
}

int16_t Qel_GenJumpAlways(int16_t label, const char *comment) {
  Qel_NIY("Qel_GenJumpAlways");
}

int16_t Qel_GenJumpZero(uint16_t type, int16_t label, const char *comment) {
  Qel_NIY("Qel_GenJumpZero");
}

int16_t Qel_GenJumpNonZero(uint16_t type, int16_t label, const char *comment) {
  Qel_NIY("Qel_GenJumpNonZero");
}

int16_t Qel_GenAndJump(uint16_t type, int16_t label, const char *comment) {
  Qel_NIY("Qel_GenAndJump");
}

int16_t Qel_GenOrJump(uint16_t type, int16_t label, const char *comment) {
  Qel_NIY("Qel_GenOrJump");
}

int16_t Qel_GenLabel(int16_t label) {
  Qel_NIY("Qel_GenLabel");
}

void Qel_PushNestingDepth() {
  Qel_NIY("Qel_PushNestingDepth");
}

void Qel_PopNestingDepth() {
  Qel_NIY("Qel_PopNestingDepth");
}

void Qel_GenGoto(yvalue name) {
  Qel_NIY("Qel_GenGoto");
}

void Qel_GenValidateGoto(cQelLabelSym *gotoRecord, cQelLabelSym *label) {
  Qel_NIY("Qel_GenValidateGoto");
}

void Qel_LabelPushBreak(int16_t label) {
  Qel_NIY("Qel_LabelPushBreak");
}

void Qel_LabelPushContinue(int16_t label) {
  Qel_NIY("Qel_LabelPushContinue");
}

void Qel_GenBreak() {
  Qel_NIY("Qel_GenBreak");
}

void Qel_GenContinue() {
  Qel_NIY("Qel_GenContinue");
}

void Qel_LabelGenPopBreak() {
  Qel_NIY("Qel_LabelGenPopBreak");
}

void Qel_LabelGenPopContinue() {
  Qel_NIY("Qel_LabelGenPopContinue");
}

int16_t Qel_GenTry(int16_t *w1, int16_t *w2) {
  Qel_NIY("Qel_GenTry");
}

int16_t Qel_GenCatchBlock(int16_t kind) {
  Qel_NIY("Qel_GenCatchBlock");
}

void Qel_GenGetExcept(yvalue variable) {
  Qel_NIY("Qel_GenGetExcept");
}

void Qel_GenEndCatchBlock() {
  Qel_NIY("Qel_GenEndCatchBlock");
}

void Qel_GenIdentifyCatchBlock(int16_t w1, int16_t w3, int16_t skip, int16_t start) {
  Qel_NIY("Qel_GenIdentifyCatchBlock");
}

void Qel_GenThrow(uint16_t type) {
  Qel_NIY("Qel_GenThrow");
}

void Qel_GenResetJumpState() {
  Qel_NIY("Qel_GenResetJumpState");
}

cQelSwitch *Qel_NewSwitch() {
  Qel_NIY("Qel_NewSwitch");
}

void Qel_GenPushSwitch(uint16_t type) {
  Qel_NIY("Qel_GenPushSwitch");
}

void Qel_GenCaseStatement(yvalue constant) {
  Qel_NIY("Qel_GenCaseStatement");
}

void Qel_GenCaseFromDatatype(uint16_t type) {
  Qel_NIY("Qel_GenCaseFromDatatype");
}

void Qel_GenDefaultStatement() {
  Qel_NIY("Qel_GenDefaultStatement");
}

void Qel_GenPopSwitch(int16_t tableLabel) {
  Qel_NIY("Qel_GenPopSwitch");
}
