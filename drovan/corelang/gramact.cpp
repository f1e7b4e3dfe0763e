// The grammar actions of the compiler object. Each translates one reduction
// into declaration checks and generator calls; the values of the rule's
// symbols are rhs[0], rhs[1], ... (mid-rule places counted), and results
// that later actions read are left in the values of earlier symbols.
#include "corelang/compiler.h"

#include "corelang/any.h"
#include "corelang/decl.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/gencvt.h"
#include "corelang/genjump.h"
#include "corelang/langchk.h"
#include "corelang/lex.h"
#include "corelang/mem/memcs.h"
#include "corelang/opcodes.h"
#include "corelang/qelstring.h"
#include "corelang/symbol.h"

#include <cstring>

namespace {

using T = uint16_t;

// The parser value's kind doubles as a plain 16-bit number: a type, a label or a flag. Reading it
// unsigned matters for array types, since 0x8000 is stored as -32768 and must come back as 0x8000
// before it is combined or compared.
T num(const YYSTYPE &v) { return static_cast<T>(v.kind); }
// Keeps the low 16 bits and touches nothing but kind, so a token's value can be reused to carry a
// label while its other members stay as they were.
void setNum(YYSTYPE &v, int32_t n) { v.kind = static_cast<int16_t>(n); }

// The pseudo-procedure that takes statements and global definitions outside
// procedures.
YYSTYPE &pseudoProc() {
  // Source 3 wins over the debug console. The choice is made afresh by both openPseudoProc and
  // closePseudoProc, so neither variable may change in between, or a different procedure would be
  // finished than the one begun.
  if (gQel_LexSource == 3)
    return gQel_CompileStringYValue;
  if (gQel_InDebugConsole)
    return gQel_DebugLevelYValue;
  return gQel_TopLevelYValue;
}

// Begins a void procedure without parameters. The block depth stays one lower for the whole body
// and is raised again in closePseudoProc, so the two must be called in pairs.
void openPseudoProc() {
  YYSTYPE &p = pseudoProc();
  Qel_SymMakeFunc(kQelTypeVoid, &p, 0);
  Qel_SymFinishParms(&p);
  --gQel_BlockDepth;
}

// The console echoes the value of a top-level statement only when that
// statement is itself an expression statement: its value was popped just
// before the echo. The body of an if, a loop or a try may run never or many
// times, and what it leaves in the popped slot (a loop counter, a condition)
// is no value of its expression's type.
int gStatementsBegun = 0;            // statements begun in this top-level unit
T gTopLevelValueType = kQelTypeVoid; // the echo's type, void for none

// Ends what openPseudoProc began. The echo has to be generated ahead of the return, or it would
// never be reached, and it is left out for source 3. The optional check comes last, once the
// procedure is finished.
void closePseudoProc(T printType) {
  ++gQel_BlockDepth;
  if (gQel_LexSource != 3)
    Qel_GenPrintPoppedData(printType);
  Qel_GenReturn("end of function");
  Qel_SymFinishFunc(&pseudoProc());
  if (gQel_DoTopLevelCheck)
    Qel_TopLevelCheck();
}

// Gives the argument counter of the innermost open call, by reference so that callers can raise
// it. Valid between Qel_PushCall and Qel_PopCall; with no open call the assertion fires.
int16_t &actualCount() {
  int16_t *count = Qel_CallActualCount();
  QEL_ASSERT(count, "gramact", 1);
  return *count;
}

// A constructor call for new: the object is duplicated under itself as the
// first actual.
void beginInitCall(YYSTYPE &init, T type) {
  // Must come first: callers pass an init whose sym is still null, and the code address taken
  // below is that of init.sym.
  Qel_SymCheckInitMethod(type, &init, 1);
  Qel_PushCall(init);
  Qel_GenInst(X_Dup_X_X, "duplicate new object");
  Qel_GenActual(1, type);
  Qel_GenInstAddress(X_X_ProcUnder_X_P, Qel_CodeAddress(init.sym), "proc addr in return slot");
  // The object counts as actual 1, so written arguments are numbered from 2. For new C(a, b), a is
  // 2, b is 3, and the call is generated with a count of 3.
  actualCount() = 1;
}

// Finishes a call whose arguments have been generated. The count belongs to the open call record,
// so it is read before Qel_PopCall drops that record. The result is wrapped as an expression value
// so that a further postfix, as in f(x)[1], can be applied to it.
YYSTYPE endCall(YYSTYPE &callee, int16_t isVirtual, int16_t isConstructor) {
  T type = Qel_GenCall(callee, actualCount(), isVirtual, isConstructor);
  Qel_PopCall();
  return Qel_GenExpressionYValue(type);
}

// Flips the sign of a constant's text: "12" becomes "-12" and "-12" becomes "12". The result is a
// new string; the old one is neither changed nor freed. Null text is treated as empty.
void negateText(YYSTYPE &constant) {
  const char *text = constant.text ? constant.text : "";
  if (text[0] == '-') {
    constant.text = Qel_CopyString(text + 1);
    return;
  }
  std::size_t n = std::strlen(text);
  // Room for the sign and the terminator: "12" has n = 2 and needs 4 bytes, of which the copy
  // below fills the last 3, terminator included.
  char *copy = Qel_MemStringAlloc(static_cast<unsigned>(n + 2));
  copy[0] = '-';
  std::memcpy(copy + 1, text, n + 1);
  constant.text = copy;
}

// Looks at the constant's type member, not at kind, which num() reads. A type outside the five
// numeric ones is reported as a compile error.
void checkNegativeDefault(const YYSTYPE &constant) {
  switch (constant.type) {
  case kQelTypeChar:
  case kQelTypeShort:
  case kQelTypeLong:
  case kQelTypeFloat:
  case kQelTypeDouble: return;
  default: Qel_CompileError("A negative constant must be of numeric type");
  }
}

} // namespace

// Defines one member function per action. The name gives the rule, the alternative and, where
// there is one, the mid-rule place; a trailing letter splits one place into consecutive steps. In
// a mid-rule action lhs is the value of that place itself, so what function_definition_02_1 leaves
// in lhs is read later as rhs[4].
#define ACTION(name) void cQelCompiler::name([[maybe_unused]] YYSTYPE &lhs, [[maybe_unused]] YYSTYPE *rhs)

// ---- Definitions and top-level units ------------------------------------------------------

ACTION(definitions_01) {
  if (gQel_DoTopLevelCheck)
    Qel_TopLevelCheck();
}
ACTION(definitions_02) {
  if (gQel_DoTopLevelCheck)
    Qel_TopLevelCheck();
}

// ---- Structs and classes ------------------------------------------------------------------

ACTION(struct_definition_01) {
  // The name is passed as a symbol value through &rhs[1], or, in the alternatives where it already
  // stands for a type, as null together with that type number. With no body between the two calls,
  // Qel_SymFinishStruct gets 0.
  Qel_SymMakeStruct(num(rhs[0]), &rhs[1], 1, 0);
  Qel_SymFinishStruct(0);
}
// The actions for the fields run between this one and its _2 partner, which closes the struct with
// 1 to say that a body was given.
ACTION(struct_definition_02_1) { Qel_SymMakeStruct(num(rhs[0]), &rhs[1], 1, 0); }
ACTION(struct_definition_02_2) { Qel_SymFinishStruct(1); }
ACTION(struct_definition_03_1) { Qel_SymMakeStruct(num(rhs[0]), &rhs[1], num(rhs[3]), 0); }
ACTION(struct_definition_03_2) { Qel_SymFinishStruct(1); }
ACTION(struct_definition_04) {
  Qel_SymMakeStruct(num(rhs[0]), nullptr, 1, num(rhs[1]));
  Qel_SymFinishStruct(0);
}
ACTION(struct_definition_05_1) { Qel_SymMakeStruct(num(rhs[0]), nullptr, 1, num(rhs[1])); }
ACTION(struct_definition_05_2) { Qel_SymFinishStruct(1); }
ACTION(struct_definition_06_1) { Qel_SymMakeStruct(num(rhs[0]), nullptr, num(rhs[3]), num(rhs[1])); }
ACTION(struct_definition_06_2) { Qel_SymFinishStruct(1); }
ACTION(struct_or_class_01) { setNum(lhs, 0); }
ACTION(struct_or_class_02) { setNum(lhs, 1); }
// The type comes from gQel_TypedVariableType, which struct_field_02 must have set before the names
// of the list are reduced.
ACTION(field_ident_list_01) { Qel_SymMakeField(gQel_TypedVariableType, &rhs[0]); }
ACTION(field_ident_list_02) { Qel_SymMakeField(gQel_TypedVariableType, &rhs[2]); }
// A full type is the datatype with the array bits joined in by OR. This works because array_bounds
// delivers values in the top two bits alone, so the datatype in the low bits is kept.
ACTION(struct_field_01) { Qel_SymMakeField(static_cast<T>(num(rhs[0]) | num(rhs[1])), &rhs[2]); }
ACTION(struct_field_02) {
  gQel_TypedVariableType = static_cast<T>(num(rhs[0]) | num(rhs[1]));
  Qel_SymMakeField(gQel_TypedVariableType, &rhs[2]);
}
ACTION(struct_field_03) { Qel_SymProtectFields(0); }
ACTION(struct_field_04) { Qel_SymProtectFields(1); }
ACTION(struct_field_05) { Qel_SymProtectFields(2); }

// ---- Enumerations ---------------------------------------------------------------------------

ACTION(enum_definition_01) {
  // Follows the same scheme as structs: a new name goes in by address, a known type by number, and
  // the finishing argument tells whether a body was present.
  Qel_SymMakeEnum(&rhs[1], 0);
  Qel_SymFinishEnum(0);
}
ACTION(enum_definition_02) {
  Qel_SymMakeEnum(nullptr, num(rhs[1]));
  Qel_SymFinishEnum(0);
}
ACTION(enum_definition_03_1) { Qel_SymMakeEnum(&rhs[1], 0); }
ACTION(enum_definition_03_2) { Qel_SymFinishEnum(1); }
ACTION(enum_definition_04_1) { Qel_SymMakeEnum(nullptr, num(rhs[1])); }
ACTION(enum_definition_04_2) { Qel_SymFinishEnum(1); }
// Null stands for an enumerator without a written value; the alternatives with a value pass it
// from rhs[2].
ACTION(enumerator_01) { Qel_SymAddEnumerator(&rhs[0], nullptr); }
ACTION(enumerator_02) { Qel_SymAddEnumerator(&rhs[0], &rhs[2]); }
ACTION(enumerator_03) { Qel_SymAddEnumerator(&rhs[0], nullptr); }
ACTION(enumerator_04) { Qel_SymAddEnumerator(&rhs[0], &rhs[2]); }

// ---- Procedures, methods and constructors ----------------------------------------------------

// datatype ( (action) optional_parameter_list ) ;
ACTION(function_definition_01_1) { lhs = Qel_SymMakeConstructor(num(rhs[0]), 0); }
ACTION(function_definition_01_2) {
  Qel_SymFinishParms(&rhs[2]);
  Qel_SymFinishFunc(&rhs[2]);
}
// datatype :: datatype ( (1) params ) (2) chained_initializer (3) compound_statement (4a, 4b)
ACTION(function_definition_02_1) { lhs = Qel_SymMakeConstructor(num(rhs[2]), num(rhs[0])); }
ACTION(function_definition_02_2) {
  Qel_SymFinishParms(&rhs[4]);
  // Stays set while the chained initializer and its arguments are parsed, and is cleared in
  // function_definition_02_3 once that call has been generated.
  gQel_ChainingInitializers = 1;
}
ACTION(function_definition_02_3) {
  // The value left by chained_initializer, whose call is still open here. The call is generated
  // with the count reached by its arguments, its record is popped, and the result is stored and
  // then cleared from the stack, so that the body starts with nothing left over.
  YYSTYPE &init = rhs[8];
  Qel_GenCall(init, actualCount(), 0, 0);
  gQel_ChainingInitializers = 0;
  Qel_PopCall();
  Qel_GenInst(P_P_Store_P, "store");
  Qel_GenInst(X_Pop, "clear stack");
}
// A constructor returns its own object. The place for the return value is generated before the
// object, so that the store finds the address below the value.
ACTION(function_definition_02_4a) {
  gQel_StatementPending = 1;
  YYSTYPE slot = Qel_GenReturnLvalue();
  Qel_GenThis();
  Qel_GenStoreReturnValue(slot, num(rhs[2]));
}
ACTION(function_definition_02_4b) {
  // The return value has already been stored in step 4a, so a plain return is enough; the other
  // functions end in Qel_GenDefaultReturn.
  Qel_GenReturn("end of function");
  Qel_SymFinishFunc(&rhs[4]);
}
// datatype array_bounds IDENTIFIER ( (1) params ) (2) compound_statement (3)
ACTION(function_definition_03_1) {
  // The last argument is the class the function belongs to, 0 for none. The later actions of the
  // rule must pass the same rhs entry, since it carries the function's symbol from here to
  // Qel_SymFinishFunc.
  Qel_SymMakeFunc(static_cast<T>(num(rhs[0]) | num(rhs[1])), &rhs[2], 0);
  Qel_SymMarkInline(0);
}
ACTION(function_definition_03_2) { Qel_SymFinishParms(&rhs[2]); }
ACTION(function_definition_03_3) {
  // Code is generated here outside of any statement, so the pending flag that statement_01
  // normally sets is set by hand.
  gQel_StatementPending = 1;
  Qel_GenDefaultReturn("end of function");
  Qel_SymFinishFunc(&rhs[2]);
}
// datatype array_bounds datatype :: IDENTIFIER ( (1) params ) (2) compound_statement (3)
ACTION(function_definition_04_1) {
  // Here rhs[2] is the class and rhs[4] the method's name, as the class and its :: push the name
  // two places on.
  Qel_SymMakeFunc(static_cast<T>(num(rhs[0]) | num(rhs[1])), &rhs[4], num(rhs[2]));
  Qel_SymMarkInline(0);
}
ACTION(function_definition_04_2) { Qel_SymFinishParms(&rhs[4]); }
ACTION(function_definition_04_3) {
  gQel_StatementPending = 1;
  Qel_GenDefaultReturn("end of function");
  Qel_SymFinishFunc(&rhs[4]);
}
// procedure ...: one symbol further on.
ACTION(function_definition_05_1) {
  Qel_SymMakeFunc(static_cast<T>(num(rhs[1]) | num(rhs[2])), &rhs[3], 0);
  Qel_SymMarkInline(0);
}
ACTION(function_definition_05_2) { Qel_SymFinishParms(&rhs[3]); }
ACTION(function_definition_05_3) {
  gQel_StatementPending = 1;
  Qel_GenDefaultReturn("end of function");
  Qel_SymFinishFunc(&rhs[3]);
}
ACTION(function_definition_06_1) {
  // With the leading keyword the class is at rhs[3] and the name at rhs[5].
  Qel_SymMakeFunc(static_cast<T>(num(rhs[1]) | num(rhs[2])), &rhs[5], num(rhs[3]));
  Qel_SymMarkInline(0);
}
ACTION(function_definition_06_2) { Qel_SymFinishParms(&rhs[5]); }
ACTION(function_definition_06_3) {
  gQel_StatementPending = 1;
  Qel_GenDefaultReturn("end of function");
  Qel_SymFinishFunc(&rhs[5]);
}
// inline ...
ACTION(function_definition_07_1) {
  // The symbol positions match those of function_definition_05 and 06; the difference lies in the
  // inline mark, which is 1 here.
  Qel_SymMakeFunc(static_cast<T>(num(rhs[1]) | num(rhs[2])), &rhs[3], 0);
  Qel_SymMarkInline(1);
}
ACTION(function_definition_07_2) { Qel_SymFinishParms(&rhs[3]); }
ACTION(function_definition_07_3) {
  gQel_StatementPending = 1;
  Qel_GenDefaultReturn("end of function");
  Qel_SymFinishFunc(&rhs[3]);
}
ACTION(function_definition_08_1) {
  Qel_SymMakeFunc(static_cast<T>(num(rhs[1]) | num(rhs[2])), &rhs[5], num(rhs[3]));
  Qel_SymMarkInline(1);
}
ACTION(function_definition_08_2) { Qel_SymFinishParms(&rhs[5]); }
ACTION(function_definition_08_3) {
  gQel_StatementPending = 1;
  Qel_GenDefaultReturn("end of function");
  Qel_SymFinishFunc(&rhs[5]);
}

// ---- Global definitions ------------------------------------------------------------------------

ACTION(global_ident_list_01) {
  // The name's address is left on the stack. When another name follows, global_ident_list_02_1
  // pops it, so at the end of the list just the last name's address remains for the initializer.
  Qel_SymCheckMakeTypedGlobal(&rhs[0], gQel_TypedVariableType);
  lhs = Qel_GenLvalue(rhs[0]);
}
ACTION(global_ident_list_02_1) { Qel_GenInst(X_Pop, "comma, discard"); }
ACTION(global_ident_list_02_2) {
  Qel_SymCheckMakeTypedGlobal(&rhs[3], gQel_TypedVariableType);
  lhs = Qel_GenLvalue(rhs[3]);
}
// Zero tells global_definition_03_2 that no initializer was written; otherwise the number is the
// type of the initializer's value.
ACTION(null_or_assignment_01) { setNum(lhs, 0); }
ACTION(null_or_assignment_02) { setNum(lhs, num(rhs[1])); }
ACTION(global_definition_01) {
  openPseudoProc();
  T type = static_cast<T>(num(rhs[0]) | num(rhs[1]));
  Qel_SymCheckMakeTypedGlobal(&rhs[2], type);
  // The variable is loaded and popped for the sake of the echo, which prints what was popped last.
  Qel_GenRvalue(Qel_GenLvalue(rhs[2]));
  Qel_GenInst(X_Pop, "clear stack");
  closePseudoProc(type);
}
ACTION(global_definition_02_1) {
  openPseudoProc();
  T type = static_cast<T>(num(rhs[0]) | num(rhs[1]));
  Qel_SymCheckMakeTypedGlobal(&rhs[2], type);
  // The address is generated before the initializer's code runs, so it lies below the value when
  // the assignment comes. The result replaces rhs[2], where global_definition_02_2 picks it up.
  rhs[2] = Qel_GenLvalue(rhs[2]);
}
ACTION(global_definition_02_2) {
  T type = static_cast<T>(num(rhs[0]) | num(rhs[1]));
  // The assignment leaves its value on the stack; popping it both clears the stack and provides
  // the value that closePseudoProc echoes.
  Qel_GenAssignment(rhs[2], '=', num(rhs[5]));
  Qel_GenInst(X_Pop, "clear stack");
  closePseudoProc(type);
}
ACTION(global_definition_03_1) {
  // The first name is declared without generating its address. Nothing is on the stack when the
  // list begins, which is why global_ident_list_01 has no pop in front.
  openPseudoProc();
  gQel_TypedVariableType = static_cast<T>(num(rhs[0]) | num(rhs[1]));
  Qel_SymCheckMakeTypedGlobal(&rhs[2], gQel_TypedVariableType);
}
ACTION(global_definition_03_2) {
  // Only the last name of the list takes the initializer.
  YYSTYPE &last = rhs[5];
  T valueType = num(rhs[6]);
  // Both branches turn the address left by the list into one value, so the single pop below fits
  // either case and the echo shows the last variable.
  if (valueType)
    Qel_GenAssignment(last, '=', valueType);
  else
    Qel_GenRvalue(last);
  Qel_GenInst(X_Pop, "clear stack");
  closePseudoProc(gQel_TypedVariableType);
}
// Both echo variables are reset for each unit; otherwise the previous statement's type would be
// used to print this one's popped data.
ACTION(top_level_statement_01_1) {
  gStatementsBegun = 0;
  gTopLevelValueType = kQelTypeVoid;
  openPseudoProc();
}
ACTION(top_level_statement_01_2) { closePseudoProc(gTopLevelValueType); }

// ---- Parameters ---------------------------------------------------------------------------------

ACTION(optional_parameter_list_01) { Qel_SymAllowVoidType(num(rhs[0])); }
ACTION(optional_parameter_list_02) { Qel_SymHasVarargs(); }
ACTION(optional_parameter_list_03) { Qel_SymHasVarargs(); }
// The fourth argument tells that the default had a minus sign in front. Parameters written without
// a type become kQelTypeAny.
ACTION(parameter_item_01) { Qel_SymMakeParm(static_cast<T>(num(rhs[0]) | num(rhs[1])), &rhs[2], nullptr, 0); }
ACTION(parameter_item_02) { Qel_SymMakeParm(static_cast<T>(num(rhs[0]) | num(rhs[1])), &rhs[2], &rhs[4], 0); }
ACTION(parameter_item_03) { Qel_SymMakeParm(kQelTypeAny, &rhs[0], nullptr, 0); }
ACTION(parameter_item_04) { Qel_SymMakeParm(kQelTypeAny, &rhs[0], &rhs[2], 0); }
ACTION(parameter_item_05) {
  // The minus sign is a symbol of its own, so the constant is at rhs[5] instead of rhs[4]. Its
  // text is still unsigned when Qel_SymMakeParm gets it along with flag 1, and is negated
  // afterwards; in the other order the sign would be given twice.
  checkNegativeDefault(rhs[5]);
  Qel_SymMakeParm(static_cast<T>(num(rhs[0]) | num(rhs[1])), &rhs[2], &rhs[5], 1);
  negateText(rhs[5]);
}
ACTION(parameter_item_06) {
  checkNegativeDefault(rhs[3]);
  Qel_SymMakeParm(kQelTypeAny, &rhs[0], &rhs[3], 1);
  negateText(rhs[3]);
}
// No parent constructor was written, so 0 is passed in place of a class type. In both alternatives
// the value returned here is what function_definition_02_3 generates the call from.
ACTION(chained_initializer_01) {
  gQel_StatementPending = 1;
  lhs = Qel_GenChainedConstructor(0);
}
ACTION(chained_initializer_02_1) {
  gQel_StatementPending = 1;
  lhs = Qel_GenChainedConstructor(num(rhs[1]));
}
ACTION(chained_initializer_02_2) { lhs = rhs[3]; }
// The top two bits of a type hold the number of dimensions: 0x4000 is one, 0x8000 two and 0xC000
// three. Two and three dimensions each have two alternatives that yield the same bits.
ACTION(array_bounds_01) { setNum(lhs, 0); }
ACTION(array_bounds_02) { setNum(lhs, 0x4000); }
ACTION(array_bounds_03) { setNum(lhs, static_cast<int16_t>(0x8000)); }
ACTION(array_bounds_04) { setNum(lhs, static_cast<int16_t>(0xC000)); }
ACTION(array_bounds_05) { setNum(lhs, static_cast<int16_t>(0x8000)); }
ACTION(array_bounds_06) { setNum(lhs, static_cast<int16_t>(0xC000)); }

// ---- Statements ---------------------------------------------------------------------------------

ACTION(compound_statement_01_1) {
  Qel_PushNestingDepth();
  Qel_SymSawCompoundStmt();
}
ACTION(compound_statement_01_2) {
  Qel_PopNestingDepth();
  // A block yields no value, so the type of the last expression inside it must not outlive it.
  gQel_LastPoppedType = kQelTypeVoid;
}
ACTION(statements_01) {
  if (gQel_DoBetweenStatementCheck)
    Qel_BetweenStatementCheck();
}
// Runs as a statement begins, before the actions of its body, so an enclosing statement is counted
// ahead of those nested in it. The popped type is reset, as this statement has popped nothing yet.
ACTION(statement_01) {
  ++gStatementsBegun;
  gQel_StatementPending = 1;
  gQel_LastPoppedType = kQelTypeVoid;
}
ACTION(statement_body_01) {
  gQel_LastPoppedType = num(rhs[0]);
  // Count 1 means that this expression is the whole top-level statement. For x + 1; the count is 1
  // and its type is kept for the echo. For if (a) b; the if is counted as 1 and b as 2, so the
  // type stays void and no value is echoed for b.
  if (gStatementsBegun == 1)
    gTopLevelValueType = num(rhs[0]);
  Qel_GenInst(X_Pop, "clear stack");
}
ACTION(statement_body_02) { Qel_GenBreak(); }
ACTION(statement_body_03) { Qel_GenContinue(); }
ACTION(statement_body_04) {
  Qel_VoidCheck();
  Qel_GenReturn("no return value");
}
// The return slot is generated before the expression, so the address lies under the value to be
// stored. It is kept at the mid-rule place, which the next action reads as rhs[1].
ACTION(statement_body_05_1) { lhs = Qel_GenReturnLvalue(); }
ACTION(statement_body_05_2) {
  Qel_GenStoreReturnValue(rhs[1], num(rhs[2]));
  Qel_GenReturn("return expression");
  gQel_SawReturnStatement = 1;
}
ACTION(statement_body_06) { Qel_GenInspectFromPrimary(rhs[2]); }
ACTION(statement_body_07) { Qel_GenInspectFromExpression(num(rhs[2])); }
ACTION(statement_body_08) { Qel_GenCaseStatement(rhs[1]); }
ACTION(statement_body_09) { Qel_GenCaseFromDatatype(static_cast<T>(num(rhs[1]) | num(rhs[2]))); }
ACTION(statement_body_10) { Qel_GenDefaultStatement(); }
ACTION(statement_body_11) { Qel_GenGoto(rhs[1]); }
ACTION(statement_body_12) { Qel_SymMakeLabel(&rhs[0], 0); }
// An if without else: the label that if_prefix_01 jumps to on a zero condition is placed right
// after the statement.
ACTION(statement_body_13) { Qel_GenLabel(rhs[0].kind); }
// The jump past the else must come before the false label is placed. The true branch then runs
// into the jump, while a false condition lands just behind it, at the start of the else part.
ACTION(statement_body_14_1) {
  setNum(lhs, Qel_GenJumpAlways(Qel_LabelNew(), "past ELSE"));
  Qel_GenLabel(rhs[0].kind);
}
ACTION(statement_body_14_2) { Qel_GenLabel(rhs[3].kind); }
// The exit label of the test also serves as the break target. The label to continue at was already
// pushed by while_prefix_01, before the condition.
ACTION(statement_body_15_1) {
  setNum(lhs, Qel_GenJumpZero(num(rhs[2]), Qel_LabelNew(), "WHILE"));
  Qel_LabelPushBreak(lhs.kind);
}
// Closes the loop: back to the test at rhs[0], then the exit at rhs[4]. The two pops match the
// pushes in statement_body_15_1 and while_prefix_01 and keep the label stacks level for an
// enclosing loop.
ACTION(statement_body_15_2) {
  Qel_GenJumpAlways(rhs[0].kind, "repeat WHILE");
  Qel_GenLabel(rhs[4].kind);
  Qel_LabelGenPopBreak();
  Qel_LabelGenPopContinue();
}
// The test follows the body, so continue cannot use the top label as it does in a while loop. It
// gets a label of its own, which statement_body_16_2 places just before the condition.
ACTION(statement_body_16_1) {
  setNum(rhs[0], Qel_GenLabel(Qel_LabelNew()));
  Qel_LabelPushBreak(Qel_LabelNew());
  Qel_LabelPushContinue(Qel_LabelNew());
}
ACTION(statement_body_16_2) { Qel_LabelGenPopContinue(); }
ACTION(statement_body_16_3) {
  // Jumps back to the top as long as the condition is not zero. The break label is placed behind
  // this jump, so a break leaves without testing again.
  Qel_GenJumpNonZero(num(rhs[6]), rhs[0].kind, "iterate while loop");
  Qel_LabelGenPopBreak();
}
ACTION(statement_body_17) { Qel_GenThrow(0); }
ACTION(statement_body_18) { Qel_GenThrow(num(rhs[1])); }

// for ( init ; (1) test ; (2a-c) inc ) (3a-b) statement (4)
ACTION(for_statement_01_1) { setNum(rhs[0], Qel_GenLabel(Qel_LabelNew())); }
ACTION(for_statement_01_2a) {
  setNum(rhs[1], Qel_GenJumpZero(num(rhs[5]), Qel_LabelNew(), "maybe to for_exit"));
}
// Steps over the increment, whose code comes next in the output but has to run after the
// statement.
ACTION(for_statement_01_2b) { setNum(rhs[3], Qel_GenJumpAlways(Qel_LabelNew(), "to for statement")); }
ACTION(for_statement_01_2c) { setNum(rhs[4], Qel_GenLabel(Qel_LabelNew())); }
ACTION(for_statement_01_3a) {
  Qel_GenJumpAlways(rhs[0].kind, "to for_test");
  setNum(rhs[6], Qel_LabelNew());
}
// A continue goes to the increment, not to the test, so that the loop variable still advances. The
// pushes are made here, after the header and ahead of the statement, so they hold for the
// statement alone.
ACTION(for_statement_01_3b) {
  Qel_LabelPushBreak(rhs[6].kind);
  Qel_LabelPushContinue(rhs[4].kind);
  Qel_GenLabel(rhs[3].kind);
}
ACTION(for_statement_01_4) {
  Qel_GenJumpAlways(rhs[4].kind, "to for_increment");
  Qel_GenLabel(rhs[1].kind);
  Qel_LabelGenPopBreak();
  Qel_LabelGenPopContinue();
}
ACTION(switch_statement_01_1) {
  Qel_GenPushSwitch(num(rhs[2]));
  Qel_LabelPushBreak(Qel_LabelNew());
  // The case values are not known until the body has been parsed. The body is therefore jumped
  // over at first, and Qel_GenPopSwitch receives this label afterwards to finish the switch.
  setNum(rhs[0], Qel_GenJumpAlways(Qel_LabelNew(), "branch to switch table executor"));
}
ACTION(switch_statement_01_2) {
  Qel_GenPopSwitch(rhs[0].kind);
  Qel_LabelGenPopBreak();
}
// try { (1) statements } (2) catch_block statements }
ACTION(try_statement_01_1) {
  Qel_PushNestingDepth();
  int16_t w1 = 0, w2 = 0;
  setNum(lhs, Qel_GenTry(&w1, &w2));
  setNum(rhs[0], w1);
  setNum(rhs[1], w2);
}
ACTION(try_statement_01_2) {
  Qel_PopNestingDepth();
  // A try body that ends normally must not run into the handler, so this jump comes before the
  // handler's label is placed.
  setNum(rhs[4], Qel_GenJumpAlways(Qel_LabelNew(), "skip over catch"));
  Qel_GenLabel(rhs[0].kind);
}
ACTION(try_statement_01_3) {
  // Matches the push made by whichever catch_block action ran. The last call ties the block
  // together, rhs[6] being the start that catch_block left.
  Qel_PopNestingDepth();
  Qel_GenLabel(rhs[1].kind);
  Qel_GenEndCatchBlock();
  Qel_GenIdentifyCatchBlock(rhs[0].kind, rhs[2].kind, rhs[4].kind, rhs[6].kind);
}
ACTION(catch_block_01) {
  Qel_PushNestingDepth();
  int16_t start = Qel_GenCatchBlock(1);
  Qel_SymCheckMakeCatchVar(&rhs[1]);
  // Inside a method the name may turn out to be a field of the object. It is then reached through
  // the object; otherwise it is addressed as a plain variable.
  YYSTYPE var = rhs[1].sym && rhs[1].sym->typeID() == kQelFieldSymID ? Qel_GenMethodFieldReference(rhs[1])
                                                                     : Qel_GenLvalue(rhs[1]);
  Qel_GenGetExcept(var);
  setNum(lhs, start);
}
ACTION(catch_block_02) {
  Qel_PushNestingDepth();
  int16_t start = Qel_GenCatchBlock(2);
  Qel_SymCheckMakeCatchVar(&rhs[1]);
  YYSTYPE var = rhs[1].sym && rhs[1].sym->typeID() == kQelFieldSymID ? Qel_GenMethodFieldReference(rhs[1])
                                                                     : Qel_GenLvalue(rhs[1]);
  Qel_GenGetExcept(var);
  setNum(lhs, start);
}
ACTION(catch_block_03) {
  Qel_PushNestingDepth();
  setNum(lhs, Qel_GenCatchBlock(2));
}
ACTION(if_prefix_01) { setNum(lhs, Qel_GenJumpZero(num(rhs[2]), Qel_LabelNew(), "IF")); }
// The label is placed before the condition is generated, so that both the repeating jump and a
// continue evaluate the condition again.
ACTION(while_prefix_01) {
  int16_t top = Qel_GenLabel(Qel_LabelNew());
  Qel_LabelPushContinue(top);
  setNum(lhs, top);
}

// ---- Arguments and initializer lists ------------------------------------------------------------

ACTION(optional_argument_list_01) {}
ACTION(optional_argument_list_02) {}
// Arguments are numbered from 1, or from 2 when an object was passed first, hence the increment
// before use. The counter is fetched once the argument is complete: in f(g(x)) the call of g is
// closed by then, so the counter is that of f.
ACTION(argument_list_01) {
  int16_t &count = actualCount();
  ++count;
  Qel_GenActual(count, num(rhs[0]));
}
ACTION(argument_list_02) {
  int16_t &count = actualCount();
  ++count;
  Qel_GenActual(count, num(rhs[2]));
}
ACTION(array_initializer_list_01) { Qel_GenArrayInitializer(num(rhs[0])); }
ACTION(array_initializer_list_02) { Qel_GenArrayInitializer(num(rhs[2])); }
ACTION(for_init_expression_01) { setNum(lhs, kQelTypeVoid); }
ACTION(for_init_expression_02) {
  Qel_GenInst(X_Pop, "discard for init");
  setNum(lhs, kQelTypeVoid);
}
// With no test written a constant 1 is generated, so the jump on zero is not taken and for (;;)
// runs until something else leaves it.
ACTION(for_test_expression_01) {
  Qel_GenInst(One_L, "default for test");
  setNum(lhs, kQelTypeLong);
}
ACTION(for_test_expression_02) { setNum(lhs, num(rhs[0])); }
ACTION(for_inc_expression_01) { setNum(lhs, kQelTypeVoid); }
ACTION(for_inc_expression_02) {
  Qel_GenInst(X_Pop, "discard for inc");
  setNum(lhs, kQelTypeVoid);
}

// ---- Expressions ---------------------------------------------------------------------------------

ACTION(expression_01) { setNum(lhs, num(rhs[0])); }
// The left value is popped before the right side is generated; the type of the whole is that of
// the right side, at rhs[3].
ACTION(expression_02_1) { Qel_GenInst(X_Pop, "comma, discard"); }
ACTION(expression_02_2) { setNum(lhs, num(rhs[3])); }
ACTION(assignment_expression_01) { setNum(lhs, num(rhs[0])); }
// The type of the right side is handed to Qel_SymInferVar before the assignment is generated, so
// whatever that settles about the variable is in place when the store is chosen.
ACTION(assignment_expression_02) {
  Qel_SymCheckPrivateField(&rhs[0]);
  Qel_SymInferVar(&rhs[0], num(rhs[2]));
  setNum(lhs, Qel_GenAssignment(rhs[0], '=', num(rhs[2])));
}
// The target comes from arith_assign_expression_01, which has already checked it for access and
// put its current value on the stack, so neither is repeated here.
#define COMPOUND_ASSIGN(name, op)                                                                            \
  ACTION(name) { setNum(lhs, Qel_GenAssignment(rhs[0], op, num(rhs[2]))); }
COMPOUND_ASSIGN(assignment_expression_03, PLUS_EQUAL)
COMPOUND_ASSIGN(assignment_expression_04, MINUS_EQUAL)
COMPOUND_ASSIGN(assignment_expression_05, TIMES_EQUAL)
COMPOUND_ASSIGN(assignment_expression_06, DIVIDE_EQUAL)
COMPOUND_ASSIGN(assignment_expression_07, PERCENT_EQUAL)
COMPOUND_ASSIGN(assignment_expression_08, OR_EQUAL)
COMPOUND_ASSIGN(assignment_expression_09, AND_EQUAL)
COMPOUND_ASSIGN(assignment_expression_10, EXOR_EQUAL)
COMPOUND_ASSIGN(assignment_expression_11, LEFT_LEFT_EQUAL)
COMPOUND_ASSIGN(assignment_expression_12, RIGHT_RIGHT_EQUAL)
#undef COMPOUND_ASSIGN
ACTION(arith_assign_expression_01) {
  Qel_SymCheckPrivateField(&rhs[0]);
  // The old value is loaded ahead of the right side, while lhs still describes the place, because
  // a += b needs both the value to work on and the address to store to.
  Qel_GenPushRvalue(rhs[0]);
  lhs = rhs[0];
}
ACTION(append_expression_01) { setNum(lhs, num(rhs[0])); }
ACTION(append_expression_02) { setNum(lhs, Qel_GenAppend(num(rhs[0]), num(rhs[2]))); }
ACTION(conditional_expression_01) { setNum(lhs, num(rhs[0])); }
// logical_or ? (1) expression : (2) conditional (3)
ACTION(conditional_expression_02_1) { setNum(rhs[1], Qel_GenJumpZero(num(rhs[0]), Qel_LabelNew(), "?:")); }
ACTION(conditional_expression_02_2) {
  // Both branches are converted to kQelTypeAny, so the stack has the same form at the common end
  // whichever one ran. The conversion must precede the jump, or it would be skipped.
  Qel_GenConvertTop(num(rhs[3]), kQelTypeAny, 0);
  setNum(lhs, Qel_GenJumpAlways(Qel_LabelNew(), "?: past ?"));
  Qel_GenLabel(rhs[1].kind);
}
ACTION(conditional_expression_02_3) {
  Qel_GenConvertTop(num(rhs[6]), kQelTypeAny, 0);
  Qel_GenLabel(rhs[5].kind);
  // Uses the types the branches had before their conversion to work out the type of the whole
  // expression.
  setNum(lhs, Qel_GenConditionalType(num(rhs[3]), num(rhs[6])));
}
ACTION(logical_or_expression_01) { setNum(lhs, num(rhs[0])); }
// The left side is reduced to a truth value before the jump, so that a value which skips the right
// side has the same form as the one Qel_GenBoolean makes from the right side. The result is
// therefore long in either case.
ACTION(logical_or_expression_02_1a) { setNum(rhs[0], Qel_GenBoolean(num(rhs[0]))); }
ACTION(logical_or_expression_02_1b) {
  setNum(rhs[1], Qel_GenOrJump(num(rhs[0]), Qel_LabelNew(), "true branch"));
}
ACTION(logical_or_expression_02_2) {
  Qel_GenBoolean(num(rhs[3]));
  Qel_GenLabel(rhs[1].kind);
  setNum(lhs, kQelTypeLong);
}
ACTION(logical_and_expression_01) { setNum(lhs, num(rhs[0])); }
ACTION(logical_and_expression_02_1a) { setNum(rhs[0], Qel_GenBoolean(num(rhs[0]))); }
ACTION(logical_and_expression_02_1b) {
  // The mirror image of the or: a false left side skips the right one.
  setNum(rhs[1], Qel_GenAndJump(num(rhs[0]), Qel_LabelNew(), "false branch"));
}
ACTION(logical_and_expression_02_2) {
  Qel_GenBoolean(num(rhs[3]));
  Qel_GenLabel(rhs[1].kind);
  setNum(lhs, kQelTypeLong);
}

// Operand code has already been generated when these actions run, left side first. What remains is
// to emit the operator and hand the result type up in kind. PASS does the handing up for rules
// that add no operator.
#define PASS(name)                                                                                           \
  ACTION(name) { setNum(lhs, num(rhs[0])); }
#define BINARY(name, call)                                                                                   \
  ACTION(name) { setNum(lhs, call); }
PASS(bitwise_or_expression_01)
BINARY(bitwise_or_expression_02, Qel_GenLogical(num(rhs[0]), '|', num(rhs[2])))
PASS(bitwise_xor_expression_01)
BINARY(bitwise_xor_expression_02, Qel_GenLogical(num(rhs[0]), '^', num(rhs[2])))
PASS(bitwise_and_expression_01)
BINARY(bitwise_and_expression_02, Qel_GenLogical(num(rhs[0]), '&', num(rhs[2])))
PASS(equality_expression_01)
BINARY(equality_expression_02, Qel_GenEqualComparison(num(rhs[0]), EQUAL_EQUAL, num(rhs[2])))
BINARY(equality_expression_03, Qel_GenEqualComparison(num(rhs[0]), NOT_EQUAL, num(rhs[2])))
PASS(relational_expression_01)
BINARY(relational_expression_02, Qel_GenComparison(num(rhs[0]), '>', num(rhs[2])))
BINARY(relational_expression_03, Qel_GenComparison(num(rhs[0]), '<', num(rhs[2])))
BINARY(relational_expression_04, Qel_GenComparison(num(rhs[0]), GREATER_EQUAL, num(rhs[2])))
BINARY(relational_expression_05, Qel_GenComparison(num(rhs[0]), LESS_EQUAL, num(rhs[2])))
PASS(cat_expression_01)
BINARY(cat_expression_02, Qel_GenCat(num(rhs[0]), num(rhs[2])))
BINARY(cat_expression_03, Qel_GenCat(num(rhs[0]), num(rhs[2])))
PASS(shift_expression_01)
BINARY(shift_expression_02, Qel_GenLogical(num(rhs[0]), LEFT_LEFT, num(rhs[2])))
BINARY(shift_expression_03, Qel_GenLogical(num(rhs[0]), RIGHT_RIGHT, num(rhs[2])))
PASS(additive_expression_01)
BINARY(additive_expression_02, Qel_GenArithmetic(num(rhs[0]), '+', num(rhs[2])))
BINARY(additive_expression_03, Qel_GenArithmetic(num(rhs[0]), '-', num(rhs[2])))
PASS(multiplicative_expression_01)
BINARY(multiplicative_expression_02, Qel_GenArithmetic(num(rhs[0]), '*', num(rhs[2])))
BINARY(multiplicative_expression_03, Qel_GenArithmetic(num(rhs[0]), '/', num(rhs[2])))
BINARY(multiplicative_expression_04, Qel_GenArithmetic(num(rhs[0]), '%', num(rhs[2])))
PASS(power_expression_01)
BINARY(power_expression_02, Qel_GenPower(num(rhs[0]), num(rhs[2])))
PASS(cast_expression_01)
BINARY(cast_expression_02, Qel_GenCast(num(rhs[4]), static_cast<T>(num(rhs[1]) | num(rhs[2]))))
BINARY(unary_expression_01, Qel_GenRvalue(rhs[0]))
BINARY(unary_expression_02, num(rhs[1]))
BINARY(unary_expression_03, Qel_GenUnary('-', num(rhs[1])))
BINARY(unary_expression_04, Qel_GenUnary('!', num(rhs[1])))
BINARY(unary_expression_05, Qel_GenUnary('~', num(rhs[1])))
ACTION(unary_expression_06) {
  // The operand is changed in place, so field access is checked as it is for an assignment.
  Qel_SymCheckPrivateField(&rhs[1]);
  setNum(lhs, Qel_GenPreInc(rhs[1]));
}
ACTION(unary_expression_07) {
  Qel_SymCheckPrivateField(&rhs[1]);
  setNum(lhs, Qel_GenPreDec(rhs[1]));
}
PASS(unary_expression_08)
#undef PASS
#undef BINARY

// ---- Postfix expressions and calls ----------------------------------------------------------------

ACTION(postfix_expression_01) { lhs = rhs[0]; }
ACTION(postfix_expression_02) { lhs = Qel_GenFieldReference(rhs[0], rhs[2]); }
// The second argument is the number of indexes, and unused index types are 0. With a[i, j] the
// second index is at rhs[4]; with a[i][j] the extra bracket moves it to rhs[5].
ACTION(postfix_expression_03) { lhs = Qel_GenElementReference(rhs[0], 1, num(rhs[2]), 0, 0); }
ACTION(postfix_expression_04) { lhs = Qel_GenElementReference(rhs[0], 2, num(rhs[2]), num(rhs[4]), 0); }
ACTION(postfix_expression_05) {
  lhs = Qel_GenElementReference(rhs[0], 3, num(rhs[2]), num(rhs[4]), num(rhs[6]));
}
ACTION(postfix_expression_06) { lhs = Qel_GenElementReference(rhs[0], 2, num(rhs[2]), num(rhs[5]), 0); }
ACTION(postfix_expression_07) {
  lhs = Qel_GenElementReference(rhs[0], 3, num(rhs[2]), num(rhs[5]), num(rhs[8]));
}
// object -> name ( (1) arguments ) (2)
ACTION(postfix_expression_08_1) {
  // Decides between a method and a field that holds a function. A method takes the object as its
  // first actual, so obj->m(a, b) ends with a count of 3; a call through a field starts at 0 and
  // ends with 2. The outcome is kept in rhs[1] and becomes the isVirtual argument of endCall.
  if (Qel_SymCheckMethod(&rhs[0], &rhs[2], 0)) {
    Qel_PushCall(rhs[2]);
    Qel_GenMethodFirstActual(rhs[0], rhs[2]);
    actualCount() = 1;
    setNum(rhs[1], 1);
    return;
  }
  YYSTYPE field = Qel_GenFieldReference(rhs[0], rhs[2]);
  Qel_SymCheckFunc(&field, 0, 0);
  Qel_PushCall(field);
  actualCount() = 0;
  Qel_GenStructFieldProc(field);
  // The field replaces the name, so that postfix_expression_08_2 calls the same value that was
  // pushed.
  rhs[2] = field;
  setNum(rhs[1], 0);
}
ACTION(postfix_expression_08_2) { lhs = endCall(rhs[2], rhs[1].kind, 0); }
// object -> class :: name ( (1) arguments ) (2)
ACTION(postfix_expression_09_1) {
  Qel_SymCheckMethod(&rhs[0], &rhs[4], num(rhs[2]));
  Qel_PushCall(rhs[4]);
  Qel_GenMethodFirstActual(rhs[0], rhs[4]);
  actualCount() = 1;
}
ACTION(postfix_expression_09_2) { lhs = endCall(rhs[4], 0, 0); }
// name ( (1) arguments ) (2)
ACTION(postfix_expression_10_1) {
  // Nonzero when a plain name proves to be a method of the current object, which is then passed
  // along unwritten. The slot for the return value is generated before this object and the
  // arguments, so it lies below them.
  int16_t passesThis = Qel_SymCheckFunc(&rhs[0], 1, 0);
  Qel_GenReturnValueSlot(rhs[0]);
  Qel_PushCall(rhs[0]);
  if (passesThis) {
    Qel_GenThis();
    actualCount() = 1;
  } else {
    actualCount() = 0;
  }
  setNum(rhs[1], passesThis);
}
ACTION(postfix_expression_10_2) { lhs = endCall(rhs[0], rhs[1].kind, 0); }
// :: name ( (1) arguments ) (2)
ACTION(postfix_expression_11_1) {
  // The class argument -1 marks a name written with a leading ::, and no object is passed, so
  // counting starts at 0.
  Qel_SymCheckFunc(&rhs[1], 0, -1);
  Qel_GenReturnValueSlot(rhs[1]);
  Qel_PushCall(rhs[1]);
  actualCount() = 0;
}
ACTION(postfix_expression_11_2) { lhs = endCall(rhs[1], 0, 0); }
// class :: name ( (1) arguments ) (2)
ACTION(postfix_expression_12_1) {
  // The current object may still be passed here, but the named class settles the method, so the
  // flag is not saved and endCall gets isVirtual 0.
  int16_t passesThis = Qel_SymCheckFunc(&rhs[2], 1, num(rhs[0]));
  Qel_GenReturnValueSlot(rhs[2]);
  Qel_PushCall(rhs[2]);
  if (passesThis) {
    Qel_GenThis();
    actualCount() = 1;
  } else {
    actualCount() = 0;
  }
}
ACTION(postfix_expression_12_2) { lhs = endCall(rhs[2], 0, 0); }
// value ( (1) arguments ) (2)
ACTION(postfix_expression_13_1) {
  Qel_SymCheckFunc(&rhs[0], 0, 0);
  Qel_GenReturnValueSlot(rhs[0]);
  Qel_PushCall(rhs[0]);
  actualCount() = 0;
}
ACTION(postfix_expression_13_2) { lhs = endCall(rhs[0], 0, 0); }
ACTION(postfix_expression_14) {
  Qel_SymCheckPrivateField(&rhs[0]);
  lhs = Qel_GenExpressionYValue(Qel_GenPostInc(rhs[0]));
}
ACTION(postfix_expression_15) {
  Qel_SymCheckPrivateField(&rhs[0]);
  lhs = Qel_GenExpressionYValue(Qel_GenPostDec(rhs[0]));
}
ACTION(postfix_expression_16) { lhs = Qel_GenExpressionYValue(Qel_GenDynamictype(num(rhs[2]))); }
ACTION(postfix_expression_17) { lhs = Qel_GenTypeConstant(static_cast<T>(num(rhs[2]) | num(rhs[3])), 0); }
ACTION(postfix_expression_18) { lhs = Qel_GenTypeConstant(num(rhs[2]), 1); }

// ---- Object and array creation ------------------------------------------------------------------------

ACTION(allocation_expression_01) {
  T type = static_cast<T>(num(rhs[1]) | num(rhs[2]));
  T result = Qel_GenNew(type);
  // Just a single object is initialized. With any of the top two bits set the result is an array,
  // and no constructor is called for its elements.
  if (!(type & 0xC000)) {
    YYSTYPE init = {};
    init.kind = kQelYKindName;
    init.state = kQelYStateNone;
    beginInitCall(init, type);
    // No arguments were written, so the object itself is the one actual.
    Qel_GenCall(init, 1, 0, 1);
    Qel_PopCall();
  }
  setNum(lhs, result);
}
ACTION(allocation_expression_02_1) {
  T bounds = num(rhs[2]);
  // No size written: the array takes its size from the initializers.
  Qel_GenBeginInitializedArray(bounds == 0x4000 ? num(rhs[1]) : static_cast<T>(kQelTypeVoid), kQelTypeVoid);
}
ACTION(allocation_expression_02_2) { setNum(lhs, Qel_GenInitializedArray(num(rhs[1]))); }
ACTION(allocation_expression_07) {
  // The dimension bits are joined in here to match the number of sizes given: 0x4000 with one,
  // 0x8000 with two, 0xC000 with three. Unused sizes are passed as 0.
  setNum(lhs, Qel_GenArray(static_cast<T>(num(rhs[1]) | 0x4000), num(rhs[3]), 0, 0));
}
ACTION(allocation_expression_08_1) { Qel_GenBeginInitializedArray(num(rhs[1]), num(rhs[3])); }
ACTION(allocation_expression_08_2) { setNum(lhs, Qel_GenInitializedArray(num(rhs[1]))); }
ACTION(allocation_expression_09) {
  setNum(lhs, Qel_GenArray(static_cast<T>(num(rhs[1]) | 0x8000), num(rhs[3]), num(rhs[5]), 0));
}
ACTION(allocation_expression_10) { Qel_GenBeginInitializedArray(kQelTypeVoid, kQelTypeVoid); }
ACTION(allocation_expression_11) {
  setNum(lhs, Qel_GenArray(static_cast<T>(num(rhs[1]) | 0xC000), num(rhs[3]), num(rhs[5]), num(rhs[7])));
}
ACTION(allocation_expression_12) { Qel_GenBeginInitializedArray(kQelTypeVoid, kQelTypeVoid); }
ACTION(allocation_expression_13) {
  setNum(lhs, Qel_GenArray(static_cast<T>(num(rhs[1]) | 0x8000), num(rhs[3]), num(rhs[6]), 0));
}
ACTION(allocation_expression_14) {
  setNum(lhs, Qel_GenArray(static_cast<T>(num(rhs[1]) | 0xC000), num(rhs[3]), num(rhs[6]), num(rhs[9])));
}
ACTION(allocation_expression_15) { Qel_GenBeginInitializedArray(kQelTypeVoid, kQelTypeVoid); }
ACTION(allocation_expression_16) { Qel_GenBeginInitializedArray(kQelTypeVoid, kQelTypeVoid); }
// new datatype ( (1) arguments ) (2)
ACTION(allocation_expression_17_1) {
  T type = num(rhs[1]);
  Qel_GenNew(type);
  YYSTYPE init = {};
  init.kind = kQelYKindName;
  init.state = kQelYStateNone;
  beginInitCall(init, type);
  // The constructor's value is parked in the parenthesis token while the arguments are parsed, for
  // allocation_expression_17_2 to call.
  rhs[2] = init;
}
ACTION(allocation_expression_17_2) {
  T type = num(rhs[1]);
  // The constructor is checked against the final count, which includes the object, before the call
  // is generated. The value of the expression is the object, so its type is the datatype and not
  // what the call returns.
  Qel_SymCheckInitializer(&rhs[2], actualCount(), type);
  Qel_GenCall(rhs[2], actualCount(), 0, 1);
  Qel_PopCall();
  setNum(lhs, type);
}

// ---- Declarations inside expressions, primary expressions ------------------------------------------

ACTION(ident_list_01) {
  // As with global lists, each name leaves its address on the stack and the next one pops it, so
  // the declaration as a whole denotes the last name.
  Qel_SymCheckMakeTypedVar(&rhs[0], gQel_TypedVariableType);
  lhs = Qel_GenLvalue(rhs[0]);
}
ACTION(ident_list_02_1) { Qel_GenInst(X_Pop, "comma, discard"); }
ACTION(ident_list_02_2) {
  Qel_SymCheckMakeTypedVar(&rhs[3], gQel_TypedVariableType);
  lhs = Qel_GenLvalue(rhs[3]);
}
ACTION(primary_expression_01) {
  // A nonzero result means the name is a field of the current method's object and is reached
  // through that object; otherwise it is an ordinary variable.
  if (Qel_SymCheckMakeVar(&rhs[0]))
    lhs = Qel_GenMethodFieldReference(rhs[0]);
  else
    lhs = Qel_GenLvalue(rhs[0]);
}
// Must run before ident_list is reduced, since its actions read the type from this shared
// variable.
ACTION(primary_expression_02_1) { gQel_TypedVariableType = static_cast<T>(num(rhs[0]) | num(rhs[1])); }
ACTION(primary_expression_02_2) { lhs = rhs[3]; }
ACTION(primary_expression_03) {
  Qel_SymCheckMakeGlobal(&rhs[1]);
  lhs = Qel_GenLvalue(rhs[1]);
}
ACTION(primary_expression_04) { lhs = Qel_GenConstant(rhs[0]); }
ACTION(primary_expression_05) { lhs = Qel_GenConstant(rhs[0]); }
ACTION(primary_expression_06) { lhs = Qel_GenConstant(rhs[0]); }
ACTION(primary_expression_07) { lhs = Qel_GenConstant(rhs[0]); }
ACTION(primary_expression_08) { lhs = Qel_GenConstant(rhs[0]); }
ACTION(primary_expression_09) { lhs = Qel_GenConstant(rhs[0]); }
// Built from the type alone, so the parenthesized expression goes on as a value and no longer as
// the variable it may have come from.
ACTION(primary_expression_10) { lhs = Qel_GenExpressionYValue(num(rhs[1])); }
ACTION(datatype_01) { setNum(lhs, rhs[0].kind); }
