// Saved contexts and the trapped run of word code.
#include "corelang/langexec.h"

#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/lex.h"
#include "corelang/procsym.h"

int16_t gQel_MessageLoopLevel = 0;
int16_t gQel_Compiling = 0;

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
}

int16_t Qel_ExecCodeTrappingErrors(cQelException **exception) {
  *exception = nullptr;
  cQelException *e = Qel_Protect([] { Qel_ExecCode(0, 0, 0, 0); });
  if (!e)
    return 0;
  *exception = e;
  return static_cast<int16_t>(e->GetMajor());
}
