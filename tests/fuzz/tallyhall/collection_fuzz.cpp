// Fuzzes the reading of collection files with arbitrary files: tallyhall is
// loaded as the core loads it, and a program reads each input as a whole
// collection, as its metadata only, and element by element with the line
// reader. Any input must end in a collection or a reported read error,
// never in a crash or an error of the language.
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

std::string gFile; // the file each input is written to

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

const char kWalk[] =
    "void cfWalk(XMLreader r, string parent, long depth) {\n"
    "  string[*,*] a = new string[1, 2]; string name = r.getNextElementName(parent, a); long t;\n"
    "  while (name != \"\" && depth < 30) {\n"
    "    t = r.getCurrentElementType(name);\n"
    "    if (t == kXMLElementData) r.getCurrentElementValue(name);\n"
    "    else if (t == kXMLElementSubElements) cfWalk(r, name, depth + 1);\n"
    "    else if (t == kXMLElementError) return;\n"
    "    name = r.getNextElementName(parent, a);\n"
    "  }\n"
    "}\n";

const char kRead[] =
    "void cfRead(string n) {\n"
    "  VornCollection c = new VornCollection(0); c.setSilentProcessing(TRUE); c.open(n, FALSE);\n"
    "  c = new VornCollection(0); c.setSilentProcessing(TRUE); c.open(n, TRUE);\n"
    "  XMLreader r = new XMLreader(n); string root = r.open();\n"
    "  if (root != \"\") cfWalk(r, root, 0);\n"
    "  r.close();\n"
    "}\n";

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Qel_StartCoreForTests(*argc, *argv, __libc_stack_end);
  for (const char *path : {LATTICORE_PATH, ZOLMUTIL_PATH, TALLYHALL_PATH})
    if (Qel_EnvLoadLibrary(path) <= 0) {
      std::fprintf(stderr, "cannot load %s\n", path);
      std::abort();
    }
  if (!Qel_DoPhaseInitialization() || !run(kWalk) || !run(kRead)) {
    std::fprintf(stderr, "the reading procedures do not compile\n");
    std::abort();
  }
  const std::string dir = Fuzz_ScratchFolder("collectionfuzz");
  gFile = dir + "/input.xml";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  write(gFile, data, size);
  // A read ends in a collection or a reported error; an error of the
  // language would be a fault of the reader.
  if (!run("cfRead(\"" + gFile + "\");"))
    std::abort();
  return 0;
}
