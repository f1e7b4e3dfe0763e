// Fuzzes the preprocessor and the lexer with arbitrary source text. The
// first byte chooses the input kind (compiled string, console text with
// directives, or an #include file read line by line) and whether double-byte
// mode is on; the rest is the text.
// Any input must end in tokens or in a compile error, never in a crash.
#include "corelang/cppdef.h"
#include "corelang/dbcs.h"
#include "corelang/error.h"
#include "corelang/langmain.h"
#include "corelang/lex.h"
#include "scratch.h"
#include "support/lexreset.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" void *__libc_stack_end;

namespace {

std::string gIncludeFile; // the file an input of the third kind is written to

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  // Every frame of the fuzzer lies below the top of the main stack.
  Qel_StartCoreForTests(*argc, *argv, __libc_stack_end);
  Qel_CppStandardDefines();
  const std::string dir = Fuzz_ScratchFolder("lexfuzz");
  gIncludeFile = dir + "/input.h";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  std::string bytes(reinterpret_cast<const char *>(data + 1), size - 1);
  // Files named by the input are not for opening.
  if (bytes.find("include") != std::string::npos)
    return 0;
  int kind = data[0] % 3;
  gQel_KanjiMode = (data[0] >> 4) & 1;
  std::string text = bytes.c_str(); // strings and console text end at a NUL
  if (kind == 2) {
    FILE *f = std::fopen(gIncludeFile.c_str(), "wb");
    if (!f)
      return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    text = "#include \"" + gIncludeFile + "\"\n";
  }
  Qel_Protect([&] {
    if (kind != 0) {
      gQel_ConsoleInput = gQel_CurrentConsolePos = text.data();
      Qel_LexInit(1, stdin, nullptr);
    } else {
      Qel_LexInit(3, nullptr, text.c_str());
    }
    while (Qel_yylex() != 0) {
    }
  });
  ResetLexer();
  gQel_ConsoleInput = gQel_CurrentConsolePos = nullptr;
  gQel_KanjiMode = 0;
  // Start each input from the same macro table.
  Qel_CppFreeMacros();
  Qel_CppPreDefines();
  Qel_CppStandardDefines();
  return 0;
}
