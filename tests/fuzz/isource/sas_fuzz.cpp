// Fuzzes the SAS transport reader with arbitrary files: every dataset is
// listed, made active and read, sequentially and by record number. Any input
// must end in observations or in a run-time error, never in a crash.
#include "../scratch.h"
#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/langmain.h"
#include "isource/sastrans.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" void *__libc_stack_end;

namespace {

std::string gInput; // the file each input is written to

void readDataset(cQelSasTransport *t) {
  int rows = 0;
  while (t->GetNextRecord() && ++rows < 2000) {
  }
  t->GetNthRecord(1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Qel_StartCoreForTests(*argc, *argv, __libc_stack_end);
  const std::string dir = Fuzz_ScratchFolder("sasfuzz");
  gInput = dir + "/input.xpt";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FILE *f = std::fopen(gInput.c_str(), "wb");
  if (!f)
    return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  cQelSasTransport *t = cQelSasTransport::create();
  Qel_Protect([&] {
    cQelSasTransport::cdIsSasDataset(gInput.c_str());
    t->Open(gInput.c_str());
    cQelArray *names = t->GetDatasetNames();
    for (int32_t i = 0; i < names->extent(1) && i < 8; ++i)
      Qel_Protect([&] {
        if (t->Reset(names->getString(i)))
          readDataset(t);
      });
    if (t->Reset(nullptr))
      readDataset(t);
  });
  if (t->IsOpen())
    t->Close();
  return 0;
}
