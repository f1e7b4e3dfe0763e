// Fuzzes the dBase readers with arbitrary files, given both as a table and
// as its memo file: latticore is loaded as the core loads it, and a program
// opens each input with the table class and with the read-only reader and
// reads every record as values and as text. Any input must end in records
// or in an error of the language, never in a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../scratch.h"
#include "corelang/exception.h"
#include "corelang/langexec.h"
#include "corelang/langmain.h"
#include "corelang/libload.h"

extern "C" void *__libc_stack_end;

namespace {

std::string gTable; // the file each input is written to, with its memo file
std::string gMemo;

void write(const std::string &name, const uint8_t *data, size_t size) {
  if (FILE *f = std::fopen(name.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

bool run(std::string text) {
  cQelException *e = Qel_CompileString(text.data());
  if (e && e->GetText())
    std::fprintf(stderr, "%s\n", e->GetText());
  return e == nullptr;
}

// Reads every record of an open table, as values and as text, with the
// methods both classes have.
std::string readProcedure(const char *name, const char *type) {
  return std::string("void ") + name + "(" + type +
         " t) {\n"
         "  long k = 0; any[*] r = t.firstRecord();\n"
         "  while (r != NIL && k < 2000) { r = t.nextRecord(); k++; }\n"
         "  string s = t.firstTextRecord(); k = 0;\n"
         "  while (s != \"\" && k < 2000) { s = t.nextTextRecord(); k++; }\n"
         "}\n";
}

const char kReader[] = "void dbFuzz(string n) {\n"
                       "  cException e;\n"
                       "  cdDBase t = new cdDBase();\n"
                       "  try { if (t.open(n)) dbFuzzTable(t); } catch e { }\n"
                       "  if (t.isOpen()) t.close();\n"
                       "  cdDBaseReader q = new cdDBaseReader();\n"
                       "  try { if (q.open(n)) { q.updateTime(); dbFuzzReader(q); } } catch e { }\n"
                       "  if (q.isOpen()) q.close();\n"
                       "}\n";

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Qel_StartCoreForTests(*argc, *argv, __libc_stack_end);
  if (Qel_EnvLoadLibrary(LATTICORE_PATH) <= 0 || !Qel_DoPhaseInitialization()) {
    std::fprintf(stderr, "cannot load %s\n", LATTICORE_PATH);
    std::abort();
  }
  if (!run(readProcedure("dbFuzzTable", "cdDBase")) || !run(readProcedure("dbFuzzReader", "cdDBaseReader")) ||
      !run(kReader)) {
    std::fprintf(stderr, "the reading procedures do not compile\n");
    std::abort();
  }
  const std::string dir = Fuzz_ScratchFolder("dbasefuzz");
  gTable = dir + "/input.dbf";
  gMemo = dir + "/input.DBT";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  write(gTable, data, size);
  write(gMemo, data, size);
  run("dbFuzz(\"" + gTable + "\");");
  return 0;
}
