// The word-code generator: the code buffer and its emission primitives,
// constants, variables, fields and elements, operators, assignments and
// increments, and (gencall.cpp) calls, creation, returns and inspection.
//
// The grammar actions call these in the order the parser reduces the source,
// so operands are emitted before their operator; every typed opcode is chosen
// here from the static types of the operands.
#ifndef DROVAN_CORELANG_GEN_H
#define DROVAN_CORELANG_GEN_H

#include "corelang/exception.h" // kQelTypeException, the class thrown values convert to
#include "corelang/qellimits.h"
#include "corelang/tokens.h"

#include <cstdint>

class cQelLocalSym;
class cQelStructSym;
class cQelUserProcSym;

// Descriptor kinds and states of a yvalue.
inline constexpr int16_t kQelYKindName = 3;
inline constexpr int16_t kQelYKindConstant = 4;
inline constexpr int16_t kQelYKindComputed = 5;
inline constexpr int16_t kQelYStateNone = 1;
inline constexpr int16_t kQelYStateLvalue = 2;
inline constexpr int16_t kQelYStateValue = 3;

// Symbol flag bits set when a variable is read or indexed.
inline constexpr uint16_t kQelSymFlagRead = 32;
inline constexpr uint16_t kQelSymFlagIndexed = 64;

// ---- Generator state ------------------------------------------------------------

// A line marker is owed before the next instruction.
extern int16_t gQel_StatementPending;
extern int16_t gQel_SawReturnStatement;
// Class of the method being compiled and its local `this` (null outside methods).
extern cQelStructSym *gQel_StructForMethod;
extern cQelLocalSym *gQel_CurrentThis;
// Pseudo-procedures of console and debugger statements.
extern cQelUserProcSym *gQel_TopLevelProc;
extern cQelUserProcSym *gQel_DebugLevelProc;
// The procedure and frame whose locals a debugger-console statement may use.
extern cQelUserProcSym *gQel_SemiGlobalProc;
extern char *gQel_SemiGlobalFP;
// A breakpoint condition is being compiled.
extern int16_t gQel_CompilingCondition;
// The superclass initializer of a constructor is being compiled.
extern int16_t gQel_ChainingInitializers;
// Generator trace switch (see also gQel->TraceAll and TraceNone).
extern int16_t gQel_DoGenTrace;

// Compile-time call stack: gQel_CallTop levels (0 none) in gQel_LangCallStack
// and gQel_LangActualCountStack (langmain.h), index = level.
extern int16_t gQel_CallTop;

// Array-initializer stack, levels 1 to 9.
extern int16_t gQel_ArrayInitDepth;
extern uint16_t gQel_ArrayType[kQelMaxArrayInitDepth + 1];
extern int16_t gQel_ArrayElementCount[kQelMaxArrayInitDepth + 1];

// Line table of the procedure being compiled from a file: the include depth
// it is recorded for (0 none), the last line marked, entries in use.
extern int16_t gQel_SrcValidDepth;
extern int16_t gQel_SrcLastLineSeen;
extern int16_t gQel_SrcMapEntries;

// ---- Emission primitives ----------------------------------------------------------

// Raises the "too long" compile error unless n more bytes fit in the
// procedure's code below 32768 bytes from the start of the buffer.
void Qel_CodeSpaceCheck(int16_t n);

// Each returns the offset after what it wrote.
int16_t Qel_GenInst(uint16_t opcode, const char *comment);
int16_t Qel_GenInstOffset(uint16_t opcode, int16_t operand, const char *comment);
int16_t Qel_GenInstType(uint16_t opcode, uint16_t type, const char *comment);
int16_t Qel_GenInstAddress(uint16_t opcode, uint32_t address, const char *comment);
void Qel_GenStatement();

// Operand emitters shared by the generator's files.
void Qel_GenOffsetOperand(int16_t value);
void Qel_GenTypeOperand(uint16_t type);
void Qel_GenAddressOperand(uint32_t address);
void Qel_GenIntOperand(int32_t value);
void Qel_GenArgCountOperand(int32_t count);

// The 32-bit operand form of an address in the low region; an address above
// 4 GiB is an assertion (raised, never truncated).
uint32_t Qel_CodeAddress(const void *address);

// ---- Type classes -------------------------------------------------------------

bool Qel_GenIsEnum(uint16_t type);
// char, short, long or an enumeration.
bool Qel_GenIsInteger(uint16_t type);
// string, proc, arrays, structs and classes.
bool Qel_GenIsPointer(uint16_t type);
// A struct or class with a struct symbol (no dimension bits).
bool Qel_GenIsStruct(uint16_t type);
// The type of the type enumeration (type names used as values).
uint16_t Qel_GenTypeEnumType();

// ---- Values ------------------------------------------------------------------

yvalue Qel_GenConstant(yvalue constant);
// Offset at which the last long, enumerator or type constant began.
int16_t Qel_GenLastConstantStart();
yvalue Qel_GenTypeConstant(uint16_t type, int16_t discard);
yvalue Qel_GenLvalue(yvalue name);
uint16_t Qel_GenRvalue(yvalue value);
uint16_t Qel_GenPushRvalue(yvalue value);
yvalue Qel_GenFieldReference(yvalue object, yvalue name);
yvalue Qel_GenMethodFieldReference(yvalue name);
yvalue Qel_GenElementReference(yvalue array, int16_t dims, uint16_t i1, uint16_t i2, uint16_t i3);
void Qel_GenStore(yvalue lvalue, uint16_t type);
uint16_t Qel_GenAssignment(yvalue lvalue, int16_t op, uint16_t type);
uint16_t Qel_GenPreInc(yvalue lvalue);
uint16_t Qel_GenPreDec(yvalue lvalue);
uint16_t Qel_GenPostInc(yvalue lvalue);
uint16_t Qel_GenPostDec(yvalue lvalue);
yvalue Qel_GenExpressionYValue(uint16_t type);

// ---- Operators (left operand under the right one) ------------------------------------

// op: '+', '-', '*', '/', '%'.
uint16_t Qel_GenArithmetic(uint16_t left, int16_t op, uint16_t right);
uint16_t Qel_GenPower(uint16_t left, uint16_t right);
uint16_t Qel_GenCat(uint16_t left, uint16_t right);
// op: '&', '|', '^', LEFT_LEFT, RIGHT_RIGHT.
uint16_t Qel_GenLogical(uint16_t left, int16_t op, uint16_t right);
// op: '<', '>', LESS_EQUAL, GREATER_EQUAL.
uint16_t Qel_GenComparison(uint16_t left, int16_t op, uint16_t right);
// op: EQUAL_EQUAL, NOT_EQUAL.
uint16_t Qel_GenEqualComparison(uint16_t left, int16_t op, uint16_t right);
// op: '-', '+', '!', '~'.
uint16_t Qel_GenUnary(int16_t op, uint16_t type);
uint16_t Qel_GenBoolean(uint16_t type);
uint16_t Qel_GenConditionalType(uint16_t trueType, uint16_t falseType);
uint16_t Qel_GenCast(uint16_t from, uint16_t to);
uint16_t Qel_GenAppend(uint16_t left, uint16_t right);
uint16_t Qel_ComparisonType(uint16_t left, uint16_t right);

// ---- Calls, creation, returns and inspection (gencall.cpp) --------------------------

// Levels are 1-based; level L lives at index L-1 of the two stacks.
// The current level's count of actuals compiled so far (null with no call).
int16_t *Qel_CallActualCount();
uint16_t Qel_GenReturnValueSlot(yvalue callee);
void Qel_PushCall(yvalue callee);
void Qel_PopCall();
void Qel_GenActual(int16_t position, uint16_t type);
void Qel_GenThis();
void Qel_GenMethodFirstActual(yvalue object, yvalue method);
uint16_t Qel_GenCall(yvalue callee, int32_t count, int16_t isVirtual, int16_t isConstructor);
yvalue Qel_GenChainedConstructor(uint16_t superclass);
void Qel_GenStructFieldProc(yvalue field);
uint16_t Qel_GenNew(uint16_t type);
uint16_t Qel_GenArray(uint16_t type, uint16_t size1, uint16_t size2, uint16_t size3);
void Qel_GenBeginInitializedArray(uint16_t elementType, uint16_t sizeType);
void Qel_GenArrayInitializer(uint16_t type);
uint16_t Qel_GenInitializedArray(uint16_t elementType);
uint16_t Qel_GenEmpty(uint16_t type);
yvalue Qel_GenReturnLvalue();
// Stores the value into the return slot, converting it, and pops it
// (X_Pop "pop return expression").
void Qel_GenStoreReturnValue(yvalue slot, uint16_t type);
void Qel_GenReturn(const char *comment);
void Qel_GenDefaultReturn(const char *comment);
uint16_t Qel_GenDynamictype(uint16_t type);
void Qel_GenInspectFromPrimary(yvalue value);
void Qel_GenInspectFromExpression(uint16_t type);
// The console print of a top-level statement's value (X_PrintPoppedData_X).
void Qel_GenPrintPoppedData(uint16_t type);

#endif
