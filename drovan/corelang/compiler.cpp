// The compiler object and the parser's driver state around the generated
// tables: stacks on the heap grown in steps of 510, the look-ahead carried
// from one call to the next, and the syntax-error callback.
#include "corelang/compiler.h"
#include "corelang/builtins.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/objsyms.h"
#include "corelang/olesrv.h"
#include "corelang/prefs.h"
#include "corelang/symsupp.h"
#include "corelang/wsnotify.h"

#include "corelang/error.h"
#include "corelang/gen.h"
#include "corelang/lex.h"
#include "corelang/mem/memcs.h"
#include "corelang/parser.h"
#include "corelang/procsym.h"

#include <cstdlib>
#include <cstring>

cQelCompiler *gQel_StandardCompiler = nullptr;
uint16_t gQel_TypedVariableType = 0;
uint16_t gQel_LastPoppedType = 2;
YYSTYPE gQel_TopLevelYValue = {};
YYSTYPE gQel_DebugLevelYValue = {};
YYSTYPE gQel_CompileStringYValue = {};
int16_t gQel_DoTopLevelCheck = 0;
int16_t gQel_DoBetweenStatementCheck = 0;

int32_t gQel_YYStackSize = 1000;
void *gQel_YYStateStack = nullptr;
YYSTYPE *gQel_YYValueStack = nullptr;
int32_t gQel_YYStackCapacity = 0;

namespace {

// A token read as look-ahead by a call that then accepted (the token after an
// if statement without else, say). It starts the next call, so that no token
// of the input is ever skipped.
struct CarriedToken {
  bool held = false;
  int token = 0;
  YYSTYPE value = {};
  // The input it was read from. A compilation started while the unit runs
  // (a compiled string, a condition, the debugger's console) reads other
  // input and must not receive it; the saved context brings this input
  // back, and the token with it.
  int16_t source = 0;
  int16_t includeDepth = 0;
  int16_t debugConsole = 0;
  FILE *file = nullptr;
  char *text = nullptr;
};
CarriedToken gCarried;
QelParserTokenTap gTap = nullptr;
std::uint32_t gCalls = 0;

int tapped(int token) {
  if (gTap)
    gTap(token, gCalls);
  return token;
}

bool sameInput(const CarriedToken &t) {
  return t.source == gQel_LexSource && t.includeDepth == gQel_LexIncludeDepth &&
         t.debugConsole == gQel_InDebugConsole && t.file == gQel_LexInFp && t.text == gQel_LexInCp;
}

} // namespace

// ---- Stacks ------------------------------------------------------------------

void *Qel_ParserReallocStacks(std::size_t stateSize, std::size_t used, const void *states,
                              const YYSTYPE *values) {
  const bool first = gQel_YYValueStack == nullptr;
  int32_t capacity = gQel_YYStackSize;
  if (!first) {
    if (gQel_YYStackSize > kQelYYStackLimit - kQelYYStackGrowth)
      Qel_SyntaxError("yacc stack overflow");
    gQel_YYStackSize += kQelYYStackGrowth;
    capacity = gQel_YYStackSize;
  }
  if (static_cast<std::size_t>(capacity) <= used)
    capacity = static_cast<int32_t>(used) + kQelYYStackGrowth;
  void *newStates = std::malloc(stateSize * static_cast<std::size_t>(capacity));
  auto *newValues = static_cast<YYSTYPE *>(std::calloc(static_cast<std::size_t>(capacity), sizeof(YYSTYPE)));
  if (!newStates || !newValues) {
    std::free(newStates);
    std::free(newValues);
    Qel_SyntaxError(first ? "unable to allocate space for yacc stacks" : "yacc stack overflow");
  }
  std::memcpy(newStates, states, stateSize * used);
  std::memcpy(static_cast<void *>(newValues), values, sizeof(YYSTYPE) * used);
  // The old heap stacks go only after the copy: the driver still reads them.
  std::free(gQel_YYStateStack);
  std::free(gQel_YYValueStack);
  gQel_YYStateStack = newStates;
  gQel_YYValueStack = newValues;
  gQel_YYStackCapacity = capacity;
  return newStates;
}

void Qel_ParserFreeStacks() {
  std::free(gQel_YYStateStack);
  std::free(gQel_YYValueStack);
  gQel_YYStateStack = nullptr;
  gQel_YYValueStack = nullptr;
  gQel_YYStackCapacity = 0;
}

void Qel_ParserValueStackRoot(uintptr_t &start, uint32_t &length) {
  start = reinterpret_cast<uintptr_t>(gQel_YYValueStack);
  length = gQel_YYValueStack ? static_cast<uint32_t>(gQel_YYStackCapacity * sizeof(YYSTYPE)) : 0;
}

// ---- Tokens ------------------------------------------------------------------

int Qel_ParserNextToken(cQelCompiler *self) {
  if (gCarried.held && sameInput(gCarried)) {
    gCarried.held = false;
    gQel_yylval = gCarried.value;
    return tapped(gCarried.token);
  }
  // The end of input stays the end: the lexer is not asked again, once it
  // has given the tokens it read before (an error it held).
  if (gQel_LexEOF && !Qel_LexTokensBuffered())
    return tapped(0);
  int token = self->yylex();
  return tapped(token < 0 ? 0 : token);
}

void Qel_ParserDropCarriedToken() { gCarried = CarriedToken(); }

void Qel_ParserCarryToken(int token, const YYSTYPE &value) {
  gCarried.held = true;
  gCarried.token = token;
  gCarried.value = value;
  gCarried.source = gQel_LexSource;
  gCarried.includeDepth = gQel_LexIncludeDepth;
  gCarried.debugConsole = gQel_InDebugConsole;
  gCarried.file = gQel_LexInFp;
  gCarried.text = gQel_LexInCp;
}

void Qel_ParserSetTokenTap(QelParserTokenTap tap) { gTap = tap; }

bool Qel_ParserHasCarriedToken() { return gCarried.held && sameInput(gCarried); }

void Qel_SyntaxError(const char *) {
  // An error the lexer held where its token stands is the one raised there.
  if (Qel_LexIsHeldError(Qel_ParserLookahead()))
    Qel_LexRaiseHeldError();
  if (gQel_LexEOF)
    Qel_CompileError("Unexpected end of input; missing closing semicolon or curly brace?");
  Qel_CompileError("Syntax error");
}

// ---- The object ---------------------------------------------------------------

int32_t cQelCompiler::yyparse() {
  struct StackGuard {
    ~StackGuard() { Qel_ParserFreeStacks(); }
  } guard;
  Qel_ParserClearLookahead();
  ++gCalls;
  try {
    int32_t result = Qel_ParserRun(this);
    // An accepting action may leave a look-ahead read only to see that the
    // unit had ended; keep it for the next call.
    int token = Qel_ParserLookahead();
    if (token > 0)
      Qel_ParserCarryToken(token, Qel_ParserLookaheadValue());
    Qel_ParserClearLookahead();
    return result;
  } catch (...) {
    // A failed unit is discarded with its input; a token carried for an
    // outer compilation's input stays for it.
    Qel_ParserClearLookahead();
    if (sameInput(gCarried))
      Qel_ParserDropCarriedToken();
    throw;
  }
}

int32_t cQelCompiler::yylex() { return Qel_LexParserToken(); }

cQelCompiler *Qel_NewCompiler() {
  auto *compiler = new cQelCompiler();
  compiler->SetTypeID(kQelCompilerID);
  gQel_StandardCompiler = compiler;
  return compiler;
}

// The "Top Level" and "Debug Level" pseudo-procedures with their operand
// records, and the compiler object (start-up).
void Qel_InitTopLevel() {
  auto descriptor = [](cQelUserProcSym *proc) {
    YYSTYPE y = {};
    y.kind = 3;
    y.state = 1;
    y.type = kQelTypeVoid;
    y.sym = proc;
    y.text = proc->sym_name;
    return y;
  };
  gQel_TopLevelProc = Qel_NewUserProcSym("Top Level", kQelTypeVoid);
  gQel_DebugLevelProc = Qel_NewUserProcSym("Debug Level", kQelTypeVoid);
  gQel_TopLevelYValue = descriptor(gQel_TopLevelProc);
  gQel_DebugLevelYValue = descriptor(gQel_DebugLevelProc);
  gQel_CompileStringYValue = YYSTYPE{3, 1, kQelTypeVoid, nullptr, nullptr};
  Qel_MemRegisterRoot(&gQel_TopLevelYValue, sizeof gQel_TopLevelYValue);
  Qel_MemRegisterRoot(&gQel_DebugLevelYValue, sizeof gQel_DebugLevelYValue);
  Qel_MemRegisterRoot(&gQel_CompileStringYValue, sizeof gQel_CompileStringYValue);
  Qel_MemRegisterRoot(&gQel_StandardCompiler, sizeof gQel_StandardCompiler);
  Qel_NewCompiler();
}
