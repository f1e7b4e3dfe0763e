// The doors through which source becomes word code and word code runs, and
// the saved interpreter and lexer state that lets them nest.
#ifndef DROVAN_CORELANG_LANGEXEC_H
#define DROVAN_CORELANG_LANGEXEC_H

#include <cstdint>
#include <cstdio>

class cQelProcSym;
class cQelException;

// Interpreter and lexer state saved around a nested compile or run.
struct Context {
  int16_t lexSource;
  int16_t lineNumber;
  int16_t column;
  FILE *inFile;
  char *inText;
  int16_t lexEOF;
  int16_t (*readLine)();
  char *fp;
  char *sp;
  cQelProcSym *proc;
  uint16_t *code;
  int16_t pc;
  int32_t nargs;
  int16_t messageLoopLevel;
  int16_t newDataDepth;
};

extern int16_t gQel_MessageLoopLevel;
extern int16_t gQel_Compiling;

void Qel_ContextSave(Context *context);
void Qel_ContextRestore(Context *context);

// Runs the current code under a trap: 0 with *exception null when it ran to
// its end, else the exception's major code with the exception stored.
int16_t Qel_ExecCodeTrappingErrors(cQelException **exception);

// Compile and execute entries.
void Qel_BeginCompile();
void Qel_EndCompile();
// 0 when one unit of input compiled, else the major code that stopped it.
int16_t Qel_CompileTrappingErrors();
// Compiles and runs the lexer's input statement by statement at top level.
int16_t Qel_ExecuteSource(cQelException **exception);
// Top-level statements (console, project sources) that failed to compile
// or ended in an error, over the life of the process: a piped console run
// ends with a status that says so, and a project's load fails on a source
// with any such statement (a pass of the compiler reports only its last).
extern int32_t gQel_TopLevelFailures;
// Those of them that failed to compile: the console passes over the unit
// that held the error (a unit that compiled and then raised ran whole).
extern int32_t gQel_TopLevelCompileFailures;
// The builtins cCompileProc and cCompileString.
class cQelUserProcSym;
cQelUserProcSym *Qel_CompileProc(char *text);
cQelException *Qel_CompileString(char *text);

#endif
