// The compiler object: the parser, the bridge to the lexer and one virtual
// operation per grammar action. The parser calls the actions through the
// object, so a subclass may replace any of them; the system uses the single
// instance gQel_StandardCompiler.
#ifndef DROVAN_CORELANG_COMPILER_H
#define DROVAN_CORELANG_COMPILER_H

#include "corelang/compactions.h"
#include "corelang/object.h"
#include "corelang/tokens.h"

#include <cstdint>

// Type identifier of the compiler object.
inline constexpr short kQelCompilerID = 18;

// Slots 0 to 18 are those of cQelObject; yyparse is 19, yylex 20 and the
// actions follow from 21 in grammar order.
//
// Every action receives the value of the left side of its rule (or of its own
// mid-rule place), into which it stores its result, and the address of the
// value of the first symbol of its alternative: rhs[k] is the value of the
// (k+1)-th symbol, mid-rule places counted. An action at the very start of
// an alternative gets a null rhs. Results that a later action of the same
// rule reads are stored into the values of earlier symbols.
class cQelCompiler : public cQelObject {
public:
  virtual int32_t yyparse();
  virtual int32_t yylex();
#define QEL_DECLARE_ACTION(name) virtual void name(YYSTYPE &lhs, YYSTYPE *rhs);
  QEL_COMPILER_ACTIONS(QEL_DECLARE_ACTION)
#undef QEL_DECLARE_ACTION
};

extern cQelCompiler *gQel_StandardCompiler;

// The type, with array bounds, of the declaration list being compiled.
extern uint16_t gQel_TypedVariableType;
// Type of the value of the last expression statement (2 when none).
extern uint16_t gQel_LastPoppedType;
// Descriptors of the pseudo-procedures that take statements and global
// definitions outside procedures.
extern YYSTYPE gQel_TopLevelYValue;
extern YYSTYPE gQel_DebugLevelYValue;
extern YYSTYPE gQel_CompileStringYValue;
extern int16_t gQel_DoTopLevelCheck;
extern int16_t gQel_DoBetweenStatementCheck;

// Makes the compiler object (start-up).
cQelCompiler *Qel_NewCompiler();

// Qel_Init's "Top Level" and "Debug Level" procedures, their parser values
// and the compiler object.
void Qel_InitTopLevel();

#endif
