// Saved contexts, the trapped run of word code, and the entries that
// compile source and run it.
#include "corelang/langexec.h"

#include <cctype>
#include <cstring>
#include <string>

#include "corelang/compiler.h"
#include "corelang/compstate.h"
#include "corelang/decl.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/genjump.h"
#include "corelang/langmain.h"
#include "corelang/languser.h"
#include "corelang/lex.h"
#include "corelang/lexsaved.h"
#include "corelang/mem/memcs.h"
#include "corelang/procsym.h"
#include "corelang/profile.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "corelang/scopenotify.h"
#include "corelang/symbol.h"

extern cQelException *gQel_RaisedException;

int16_t gQel_MessageLoopLevel = 0;
int16_t gQel_Compiling = 0;
int32_t gQel_TopLevelFailures = 0;
int32_t gQel_TopLevelCompileFailures = 0;

// Only pointers and counters are copied, not the stack, code buffer or input text they refer to,
// so these must still exist when Qel_ContextRestore puts the pointers back.
void Qel_ContextSave(Context *c) {
  c->lexSource = gQel_LexSource;
  c->lineNumber = gQel_LexLineNumber;
  c->column = gQel_LexCharNumber;
  c->inFile = gQel_LexInFp;
  c->inText = gQel_LexInCp;
  c->lexEOF = gQel_LexEOF;
  c->readLine = gQel_LexReadLineProc;
  c->fp = gQel_FP;
  c->sp = gQel_SP;
  c->proc = gQel_Proc;
  c->code = gQel_Code;
  c->pc = gQel_PC;
  c->nargs = gQel->Nargs;
  c->messageLoopLevel = gQel_MessageLoopLevel;
  c->newDataDepth = gQel_NewDataDepth;
}

void Qel_ContextRestore(Context *c) {
  // The charge comes first because gQel_Proc still names the procedure being left; after the
  // assignments below the time would go to the restored one.
  if (gQel->ProfilerOn && gQel_Proc)
    Qel_ProfileCharge(gQel_Proc);
  gQel_LexSource = c->lexSource;
  gQel_LexLineNumber = c->lineNumber;
  gQel_LexCharNumber = c->column;
  gQel_LexInFp = c->inFile;
  gQel_LexInCp = c->inText;
  gQel_LexEOF = c->lexEOF;
  gQel_LexReadLineProc = c->readLine;
  gQel_FP = c->fp;
  gQel_SP = c->sp;
  gQel_Proc = c->proc;
  gQel_Code = c->code;
  gQel_PC = c->pc;
  gQel->Nargs = c->nargs;
  gQel_MessageLoopLevel = c->messageLoopLevel;
  gQel_NewDataDepth = c->newDataDepth;
  // Frames above the restored one are gone.
  Qel_CheckScopeNotifiers();
}

int16_t Qel_ExecCodeTrappingErrors(cQelException **exception) {
  *exception = nullptr;
  cQelException *e = Qel_Protect([] { Qel_ExecCode(0, 0, 0, 0); });
  if (!e)
    return 0;
  *exception = e;
  return static_cast<int16_t>(e->GetMajor());
}

// ---- Compiling -------------------------------------------------------------------------

void Qel_BeginCompile() {
  // Word code is written from the start of the one shared buffer gQel_LangCode, so each unit
  // overwrites the words of the unit before it. The block depth of 1 set here is what
  // Qel_EndCompile takes off again.
  Qel_ResetCompileState();
  gQel_Code = reinterpret_cast<uint16_t *>(gQel_LangCode);
  gQel_PC = 0;
  gQel_BlockDepth = 1;
}

void Qel_EndCompile() {
  --gQel_BlockDepth;
  gQel_Code = nullptr;
  gQel_PC = 0;
}

// Compiles one unit under a trap, charged to the core's code space and with the debugger flag
// meant for compiling. Both settings are put back on success and on failure, since a trapped
// exception comes back as a value and control still reaches the end of the function.
int16_t Qel_CompileTrappingErrors() {
  int16_t codeSpace = gQel_CodeSpace;
  int16_t useDebugger = gQel_UseDebugger;
  gQel_CodeSpace = kQelCoreCodeSpace;
  gQel_UseDebugger = gQel_CompileWithDebugger;
  gQel_LexUnwoundIncludeStack = 0;
  gQel_Compiling = 1;
  int16_t result = 0;
  cQelException *e = Qel_Protect([] {
    Qel_BeginCompile();
    gQel_StandardCompiler->yyparse();
    Qel_EndCompile();
  });
  if (e) {
    result = static_cast<int16_t>(e->GetMajor());
    // A throw from yyparse skips Qel_EndCompile, so the half-built state is dropped here and the
    // code pointer and counter are cleared by hand.
    Qel_AbandonCompile();
    gQel_Code = nullptr;
    gQel_PC = 0;
    // Source 3 is a compiled string: its errors go back to the caller and are not displayed,
    // unless gQel_CompilingCondition is set, which the report below accepts on its own.
    int16_t display = gQel_LexSource == 3 ? 0 : gQel_DisplayErrors;
    // The include name and number are read before Qel_LexCloseIncludes, while the depth still
    // points at the file that held the error. At depth 0 there is no include file and null and 0
    // are reported.
    const char *includeName = gQel_LexIncludeDepth > 0 ? gQel_IncludeFileName[gQel_LexIncludeDepth] : nullptr;
    int16_t includeId = gQel_LexIncludeDepth > 0 ? gQel_IncludeVolNum[gQel_LexIncludeDepth] : 0;
    // The console passes over the rest of a broken unit by reading on.
    const bool keepInput = Qel_LexConsoleKeepsInput();
    Qel_LexCloseIncludes();
    if (!keepInput)
      Qel_LexFlushInput();
    // Only compile errors are reported, and only once the initial load is complete; other
    // exceptions just return their major code.
    if (gQel_InitialLoadComplete && result == cMajExCompile && (display || gQel_CompilingCondition))
      qelrt::reportCompileError(includeName, includeId, e->GetText());
  }
  gQel_CodeSpace = codeSpace;
  gQel_UseDebugger = useDebugger;
  gQel_Compiling = 0;
  return result;
}

// Alternates between compiling one unit and running the statement it produced until the lexer
// reports end of input. A compile error ends the loop, while a statement that raises does not: if
// the second of three statements raises and the third succeeds, the result is 0, and at top level
// gQel_TopLevelFailures has grown by 1.
int16_t Qel_ExecuteSource(cQelException **exception) {
  *exception = nullptr;
  int16_t pc = gQel_PC;
  cQelUserProcSym *level = gQel_TopLevelProc;
  uint16_t *code = gQel_Code;
  int16_t useDebugger = gQel_UseDebugger;
  // Chooses the procedure that receives the code of each statement. A string being compiled comes
  // before the debug console, so a string compiled from the console still uses its own procedure.
  if (gQel_LexSource == 3 && gQel_CompileStringProc) {
    level = gQel_CompileStringProc;
  } else if (gQel_InDebugConsole) {
    level = gQel_DebugLevelProc;
    gQel_UseDebugger = 0;
  }
  gQel_LexInComment = 0;
  gQel_LexStringChar = 0;
  gQel_SrcLastLineSeen = -1;
  int16_t compiled = 0, status = 0;
  while (!gQel_LexEOF) {
    // Cleared before each unit so that a non-null upsym_code afterwards means this unit left
    // something to run; otherwise the previous statement would run again after a unit without
    // code.
    level->upsym_code = nullptr;
    level->upsym_codelen = 0;
    compiled = Qel_CompileTrappingErrors();
    if (compiled) {
      // The caller learns what stopped the compilation as well.
      *exception = gQel_RaisedException;
      if (level == gQel_TopLevelProc) {
        ++gQel_TopLevelFailures;
        ++gQel_TopLevelCompileFailures;
      }
      break;
    }
    // Compiling leaves gQel_PC at 0, so the caller's position is put back before the statement is
    // called.
    gQel_PC = pc;
    if (level->upsym_code) {
      status = Qel_CallTopLevelStatement(level, exception);
      if (status && level == gQel_TopLevelProc)
        ++gQel_TopLevelFailures;
    }
  }
  if (gQel_InDebugConsole) {
    gQel_Code = code;
    gQel_PC = pc;
    gQel_UseDebugger = useDebugger;
  }
  // The loop ends with the flag set, and a later call would not enter its loop at all if it stayed
  // so.
  gQel_LexEOF = 0;
  return compiled ? compiled : status;
}

namespace {

// Undoes what a compile-string or compile-proc entry set up. The entry may
// run inside another compiled string (whose procedure and lexer state go
// on after it), so what it replaced is put back rather than cleared.
struct CompileEntryScope {
  Context saved;
  QelLexSaved lexer;
  cQelUserProcSym *proc = nullptr;
  bool removeProc = false;
  cQelUserProcSym *outerProc = gQel_CompileStringProc;
  cQelSym *outerSym = gQel_CompileStringYValue.sym;
  int16_t outerAnon = gQel_CompilingAnonProc;
  CompileEntryScope() { Qel_ContextSave(&saved); }
  void end() {
    // Set by Qel_CompileString alone, whose procedure is temporary. Qel_CompileProc leaves proc
    // null because it hands its procedure to the caller.
    if (proc && removeProc)
      Qel_SymDelete(Qel_UserProcSymsHead(), proc);
    gQel_CompileStringProc = outerProc;
    gQel_CompilingAnonProc = outerAnon;
    gQel_CompileStringYValue.sym = outerSym;
    Qel_ContextRestore(&saved);
  }
};

} // namespace

// Runs the text as top-level statements of a temporary procedure. A failure that Qel_ExecuteSource
// reports is returned as a value, null meaning none; an exception that escapes it is thrown on
// once the outer state is back.
cQelException *Qel_CompileString(char *text) {
  CompileEntryScope scope;
  cQelException *result = nullptr;
  cQelException *raised = Qel_Protect([&] {
    Qel_LexInit(3, nullptr, text ? text : "");
    gQel_Code = nullptr;
    cQelUserProcSym *proc = Qel_NewUserProcSym("Compiled String", kQelTypeVoid);
    scope.proc = proc;
    scope.removeProc = true;
    Qel_SymAppend(Qel_UserProcSymsHead(), proc);
    // Must be set before Qel_ExecuteSource, which otherwise would put the code into the top-level
    // procedure.
    gQel_CompileStringProc = proc;
    gQel_CompileStringYValue.sym = proc;
    cQelException *e = nullptr;
    if (Qel_ExecuteSource(&e))
      result = e;
  });
  scope.end();
  if (raised)
    Qel_Throw(raised, 0);
  return result;
}

namespace {

// The cast matters for characters above 127, which can be negative as plain char and are then not
// valid arguments to isalpha.
bool wordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }
bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

[[noreturn]] void badProcSyntax() { Qel_RuntimeError("Invalid procedure syntax in call to cCompileProc"); }

int32_t gAnonCount = 0;

} // namespace

// Checks the head of the text by hand, as type, optional brackets, optional name and an opening
// parenthesis, before any lexer or compiler state is touched. It then compiles a single unit and
// returns its procedure without running it.
cQelUserProcSym *Qel_CompileProc(char *text) {
  if (!text || !std::strchr(text, '('))
    badProcSyntax();
  const char *p = text;
  while (std::isspace(static_cast<unsigned char>(*p)))
    ++p;
  if (!wordStart(*p))
    badProcSyntax();
  const char *typeStart = p;
  while (wordChar(*p))
    ++p;
  std::string type(typeStart, p);
  if (*p != '[' && *p != '(' && !std::isspace(static_cast<unsigned char>(*p)))
    badProcSyntax();
  if (type != "int" && !Qel_KnownNameLookup(type.c_str()))
    badProcSyntax();
  // Skips one bracketed part after the type. A parenthesis inside it, or the end of the text
  // before the closing bracket, is a syntax error.
  if (*p == '[') {
    while (*p && *p != ']') {
      if (*p == '(')
        badProcSyntax();
      ++p;
    }
    if (*p != ']')
      badProcSyntax();
    ++p;
  }
  while (std::isspace(static_cast<unsigned char>(*p)))
    ++p;
  std::string source, name;
  if (*p == '(') {
    // With no name between type and parenthesis one is made up and inserted, so the parser sees an
    // ordinary definition: "int(int a)" becomes "int anonproc_1 (int a)" for the first such call.
    // The counter only grows, so made-up names do not repeat within a process.
    name = "anonproc_" + std::to_string(++gAnonCount);
    source.assign(static_cast<const char *>(text), p);
    source += " " + name + " ";
    source += p;
  } else {
    if (!wordStart(*p))
      badProcSyntax();
    const char *nameStart = p;
    while (wordChar(*p))
      ++p;
    name.assign(nameStart, p);
    // Only the symbol's name is cut to 127 characters; the source keeps the full word.
    if (name.size() > 127)
      name.resize(127);
    while (std::isspace(static_cast<unsigned char>(*p)))
      ++p;
    if (*p != '(')
      badProcSyntax();
    source = text;
  }
  char *copy = Qel_MemStringAlloc(static_cast<unsigned>(source.size() + 1));
  std::memcpy(copy, source.c_str(), source.size() + 1);

  CompileEntryScope scope;
  cQelUserProcSym *proc = nullptr;
  int16_t status = 0;
  cQelException *raised = Qel_Protect([&] {
    Qel_LexInit(3, nullptr, copy);
    gQel_CompilingAnonProc = 1;
    proc = Qel_NewUserProcSym(Qel_CopyString(name.c_str()), kQelTypeUnknown);
    gQel_CompileStringProc = proc;
    gQel_CompileStringYValue.sym = proc;
    // Qel_ExecuteSource resets these for its own input, but this path calls the compiler directly
    // and has to do it itself.
    gQel_LexInComment = 0;
    gQel_LexStringChar = 0;
    gQel_SrcLastLineSeen = -1;
    status = Qel_CompileTrappingErrors();
  });
  scope.end();
  if (raised)
    Qel_Throw(raised, 0);
  // A trapped compile error of whatever kind becomes the one syntax message. It is raised after
  // scope.end(), so the outer lexer and procedure are already back.
  if (status)
    badProcSyntax();
  return proc;
}
