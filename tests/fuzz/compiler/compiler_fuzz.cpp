// Fuzzes the parser and the compiler with arbitrary source text: every input
// must compile or end in a compile error, never crash, and must leave the
// parser without stacks. What compiles is run, as the console runs it,
// under an instruction limit: each top-level statement as it is compiled,
// then every procedure that takes no arguments; a run must end or raise a
// language error, never crash.
#include "../../corelang/parser/testtypes.h"
#include "../../support/lexreset.h"
#include "../runprocs.h"
#include "corelang/any.h"
#include "corelang/compiler.h"
#include "corelang/compstate.h"
#include "corelang/cppdef.h"
#include "corelang/decl.h"
#include "corelang/error.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/genjump.h"
#include "corelang/langexec.h"
#include "corelang/langmain.h"
#include "corelang/lex.h"
#include "corelang/parser.h"
#include "corelang/symbol.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern "C" void *__libc_stack_end;

namespace {

void resetState() {
  ResetLexer();
  Qel_ParserDropCarriedToken();
  Qel_ResetCompileState();
}

int16_t gNextStruct = 0, gNextEnum = 0;
char *gGlobalAddress = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Qel_StartCoreForTests(*argc, *argv, __libc_stack_end);
  Qel_CppStandardDefines();
  gQel_CodeSpace = 65;
  gNextStruct = gQel_NextStructID;
  gNextEnum = gQel_NextEnumID;
  gGlobalAddress = gQel_GlobalAddress;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  text = text.c_str();
  // Files named by the input are not for opening.
  if (text.find("include") != std::string::npos)
    return 0;
  Qel_SymResetTables();
  gQel_NextStructID = gNextStruct;
  gQel_NextEnumID = gNextEnum;
  gQel_GlobalAddress = gGlobalAddress;
  EnsureBasicTypes();
  resetState();
  // As the console runs it: each top-level statement as it is compiled.
  gQel_InstBudget = kFuzzInstructionLimit;
  Qel_Protect([&] { Qel_CompileString(text.data()); });
  gQel_InstBudget = -1;
  if (gQel_YYValueStack)
    std::abort(); // the stacks outlived the call
  resetState();
  Fuzz_RunProcedures();
  resetState();
  Qel_CppFreeMacros();
  Qel_CppPreDefines();
  Qel_CppStandardDefines();
  return 0;
}
