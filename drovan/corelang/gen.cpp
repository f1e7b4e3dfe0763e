// Placeholder bodies until the generator is filled in.
#include "corelang/gen.h"
#include "corelang/error.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

int16_t gQel_StatementPending = 0;
int16_t gQel_SawReturnStatement = 0;
cQelStructSym *gQel_StructForMethod = nullptr;
cQelLocalSym *gQel_CurrentThis = nullptr;
cQelUserProcSym *gQel_TopLevelProc = nullptr;
cQelUserProcSym *gQel_DebugLevelProc = nullptr;
cQelUserProcSym *gQel_SemiGlobalProc = nullptr;
char *gQel_SemiGlobalFP = nullptr;
int16_t gQel_CompilingCondition = 0;
int16_t gQel_ChainingInitializers = 0;
int16_t gQel_DoGenTrace = 0;
int16_t gQel_CallTop = 0;
int16_t gQel_ArrayInitDepth = 0;
uint16_t gQel_ArrayType[kQelMaxArrayInitDepth + 1] = {};
int16_t gQel_ArrayElementCount[kQelMaxArrayInitDepth + 1] = {};
int16_t gQel_SrcValidDepth = 0;
int16_t gQel_SrcLastLineSeen = -1;
int16_t gQel_SrcMapEntries = 0;

void Qel_CodeSpaceCheck(int16_t n) {
  Qel_NIY("Qel_CodeSpaceCheck");
}

int16_t Qel_GenInst(uint16_t opcode, const char *comment) {
  Qel_NIY("Qel_GenInst");
}

int16_t Qel_GenInstOffset(uint16_t opcode, int16_t operand, const char *comment) {
  Qel_NIY("Qel_GenInstOffset");
}

int16_t Qel_GenInstType(uint16_t opcode, uint16_t type, const char *comment) {
  Qel_NIY("Qel_GenInstType");
}

int16_t Qel_GenInstAddress(uint16_t opcode, uint32_t address, const char *comment) {
  Qel_NIY("Qel_GenInstAddress");
}

void Qel_GenStatement() {
  Qel_NIY("Qel_GenStatement");
}

void Qel_GenOffsetOperand(int16_t value) {
  Qel_NIY("Qel_GenOffsetOperand");
}

void Qel_GenTypeOperand(uint16_t type) {
  Qel_NIY("Qel_GenTypeOperand");
}

void Qel_GenAddressOperand(uint32_t address) {
  Qel_NIY("Qel_GenAddressOperand");
}

void Qel_GenIntOperand(int32_t value) {
  Qel_NIY("Qel_GenIntOperand");
}

void Qel_GenArgCountOperand(int32_t count) {
  Qel_NIY("Qel_GenArgCountOperand");
}

uint32_t Qel_CodeAddress(const void *address) {
  Qel_NIY("Qel_CodeAddress");
}

bool Qel_GenIsEnum(uint16_t type) {
  Qel_NIY("Qel_GenIsEnum");
}

bool Qel_GenIsInteger(uint16_t type) {
  Qel_NIY("Qel_GenIsInteger");
}

bool Qel_GenIsPointer(uint16_t type) {
  Qel_NIY("Qel_GenIsPointer");
}

bool Qel_GenIsStruct(uint16_t type) {
  Qel_NIY("Qel_GenIsStruct");
}

uint16_t Qel_GenTypeEnumType() {
  Qel_NIY("Qel_GenTypeEnumType");
}

yvalue Qel_GenConstant(yvalue constant) {
  Qel_NIY("Qel_GenConstant");
}

yvalue Qel_GenTypeConstant(uint16_t type, int16_t discard) {
  Qel_NIY("Qel_GenTypeConstant");
}

yvalue Qel_GenLvalue(yvalue name) {
  Qel_NIY("Qel_GenLvalue");
}

uint16_t Qel_GenRvalue(yvalue value) {
  Qel_NIY("Qel_GenRvalue");
}

uint16_t Qel_GenPushRvalue(yvalue value) {
  Qel_NIY("Qel_GenPushRvalue");
}

yvalue Qel_GenFieldReference(yvalue object, yvalue name) {
  Qel_NIY("Qel_GenFieldReference");
}

yvalue Qel_GenMethodFieldReference(yvalue name) {
  Qel_NIY("Qel_GenMethodFieldReference");
}

yvalue Qel_GenElementReference(yvalue array, int16_t dims, uint16_t i1, uint16_t i2, uint16_t i3) {
  Qel_NIY("Qel_GenElementReference");
}

void Qel_GenStore(yvalue lvalue, uint16_t type) {
  Qel_NIY("Qel_GenStore");
}

uint16_t Qel_GenAssignment(yvalue lvalue, int16_t op, uint16_t type) {
  Qel_NIY("Qel_GenAssignment");
}

uint16_t Qel_GenPreInc(yvalue lvalue) {
  Qel_NIY("Qel_GenPreInc");
}

uint16_t Qel_GenPreDec(yvalue lvalue) {
  Qel_NIY("Qel_GenPreDec");
}

uint16_t Qel_GenPostInc(yvalue lvalue) {
  Qel_NIY("Qel_GenPostInc");
}

uint16_t Qel_GenPostDec(yvalue lvalue) {
  Qel_NIY("Qel_GenPostDec");
}

yvalue Qel_GenExpressionYValue(uint16_t type) {
  Qel_NIY("Qel_GenExpressionYValue");
}

uint16_t Qel_GenArithmetic(uint16_t left, int16_t op, uint16_t right) {
  Qel_NIY("Qel_GenArithmetic");
}

uint16_t Qel_GenPower(uint16_t left, uint16_t right) {
  Qel_NIY("Qel_GenPower");
}

uint16_t Qel_GenCat(uint16_t left, uint16_t right) {
  Qel_NIY("Qel_GenCat");
}

uint16_t Qel_GenLogical(uint16_t left, int16_t op, uint16_t right) {
  Qel_NIY("Qel_GenLogical");
}

uint16_t Qel_GenComparison(uint16_t left, int16_t op, uint16_t right) {
  Qel_NIY("Qel_GenComparison");
}

uint16_t Qel_GenEqualComparison(uint16_t left, int16_t op, uint16_t right) {
  Qel_NIY("Qel_GenEqualComparison");
}

uint16_t Qel_GenUnary(int16_t op, uint16_t type) {
  Qel_NIY("Qel_GenUnary");
}

uint16_t Qel_GenBoolean(uint16_t type) {
  Qel_NIY("Qel_GenBoolean");
}

uint16_t Qel_GenConditionalType(uint16_t trueType, uint16_t falseType) {
  Qel_NIY("Qel_GenConditionalType");
}

uint16_t Qel_GenCast(uint16_t from, uint16_t to) {
  Qel_NIY("Qel_GenCast");
}

uint16_t Qel_GenAppend(uint16_t left, uint16_t right) {
  Qel_NIY("Qel_GenAppend");
}

uint16_t Qel_ComparisonType(uint16_t left, uint16_t right) {
  Qel_NIY("Qel_ComparisonType");
}

uint16_t Qel_GenReturnValueSlot(yvalue callee) {
  Qel_NIY("Qel_GenReturnValueSlot");
}

void Qel_PushCall(yvalue callee) {
  Qel_NIY("Qel_PushCall");
}

void Qel_PopCall() {
  Qel_NIY("Qel_PopCall");
}

void Qel_GenActual(int16_t position, uint16_t type) {
  Qel_NIY("Qel_GenActual");
}

void Qel_GenThis() {
  Qel_NIY("Qel_GenThis");
}

void Qel_GenMethodFirstActual(yvalue object, yvalue method) {
  Qel_NIY("Qel_GenMethodFirstActual");
}

uint16_t Qel_GenCall(yvalue callee, int32_t count, int16_t isVirtual, int16_t isConstructor) {
  Qel_NIY("Qel_GenCall");
}

yvalue Qel_GenChainedConstructor(uint16_t superclass) {
  Qel_NIY("Qel_GenChainedConstructor");
}

void Qel_GenStructFieldProc(yvalue field) {
  Qel_NIY("Qel_GenStructFieldProc");
}

uint16_t Qel_GenNew(uint16_t type) {
  Qel_NIY("Qel_GenNew");
}

uint16_t Qel_GenArray(uint16_t type, uint16_t size1, uint16_t size2, uint16_t size3) {
  Qel_NIY("Qel_GenArray");
}

void Qel_GenBeginInitializedArray(uint16_t elementType, uint16_t sizeType) {
  Qel_NIY("Qel_GenBeginInitializedArray");
}

void Qel_GenArrayInitializer(uint16_t type) {
  Qel_NIY("Qel_GenArrayInitializer");
}

uint16_t Qel_GenInitializedArray(uint16_t elementType) {
  Qel_NIY("Qel_GenInitializedArray");
}

uint16_t Qel_GenEmpty(uint16_t type) {
  Qel_NIY("Qel_GenEmpty");
}

yvalue Qel_GenReturnLvalue() {
  Qel_NIY("Qel_GenReturnLvalue");
}

void Qel_GenStoreReturnValue(yvalue slot, uint16_t type) {
  Qel_NIY("Qel_GenStoreReturnValue");
}

void Qel_GenReturn(const char *comment) {
  Qel_NIY("Qel_GenReturn");
}

void Qel_GenDefaultReturn(const char *comment) {
  Qel_NIY("Qel_GenDefaultReturn");
}

uint16_t Qel_GenDynamictype(uint16_t type) {
  Qel_NIY("Qel_GenDynamictype");
}

void Qel_GenInspectFromPrimary(yvalue value) {
  Qel_NIY("Qel_GenInspectFromPrimary");
}

void Qel_GenInspectFromExpression(uint16_t type) {
  Qel_NIY("Qel_GenInspectFromExpression");
}

void Qel_GenPrintPoppedData(uint16_t type) {
  Qel_NIY("Qel_GenPrintPoppedData");
}
