// Fuzzes the workspace reader: every input must be read whole or refused
// with a reason, never crash, and a refused one must leave the symbol
// tables as they were. What is read is run: every procedure that can be
// called without arguments, under an instruction limit, must end or raise
// a language error, never crash. At start a small program is compiled and
// saved as "workspace_seed.dvw" in the current folder, a seed for the
// corpus.
#include "../runprocs.h"
#include "corelang/cppdef.h"
#include "corelang/exception.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/langexec.h"
#include "corelang/langmain.h"
#include "corelang/messgs.h"
#include "corelang/symbol.h"
#include "corelang/workspace.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" void *__libc_stack_end;

namespace {

const char *const kSeedProgram = R"(enum eFz { cFzA, cFzB = 5 };
class cFzBase { cFzBase(string n); string name; string describe(); };
cFzBase::cFzBase(string n) { name = n; }
string cFzBase::describe() { return name; }
class cFzDerived : cFzBase { cFzDerived(); string describe(); };
cFzDerived::cFzDerived() : cFzBase("d") {}
string cFzDerived::describe() { return "derived"; }
long fzSum(long n = 3, string s = "x") { long i; long t = 0; for (i = 0; i < n; i++) t += i; return t; }
void fzMain() { cFzBase b = new cFzDerived(); eFz e = cFzB; 0 <: b.describe() <: e <: fzSum() <: F_TWICE(2); }
long gFzLong; string gFzText; any gFzAny; eFz gFzEnum;
gFzLong = 7; gFzText = "text"; gFzAny = "any"; gFzEnum = cFzB;
)";

struct Counts {
  int32_t globals, procs, structs, enums;
  char *globalAddress;
  bool operator==(const Counts &) const = default;
};

Counts counts() {
  return {Qel_SymCount(*Qel_GlobalSymsHead()), Qel_SymCount(*Qel_UserProcSymsHead()),
          Qel_SymCount(*Qel_StructSymsHead()), Qel_SymCount(*Qel_EnumSymsHead()), gQel_GlobalAddress};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Qel_StartCoreForTests(*argc, *argv, __libc_stack_end);
  // Compiled text has no directives; the macro is defined as a file's would be.
  gQel_CodeSpace = 65;
  Qel_CppDefine("define F_TWICE(x) ((x) * 2)");
  gQel_CodeSpace = 0;
  std::string program = kSeedProgram;
  if (cQelException *e = Qel_CompileString(program.data())) {
    std::fprintf(stderr, "seed program: %s\n", e->GetText());
    std::abort();
  }
  if (!Qel_WorkspaceSave("workspace_seed.dvw", false, nullptr))
    std::abort();
  Qel_DeleteQelContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  Counts before = counts();
  if (Qel_WorkspaceReadBytes(bytes, "/fuzz/input.dvw", 0)) {
    Fuzz_RunProcedures();
    Qel_DeleteQelContext();
    return 0;
  }
  if (!gQel_RestoreError || !(counts() == before))
    std::abort();
  return 0;
}
