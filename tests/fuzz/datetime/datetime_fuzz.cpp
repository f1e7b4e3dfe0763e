// Fuzzes the date-time text forms and the string scanner with outside text.
// The first byte chooses the operation, strictness and double-byte mode; the
// rest is a picture and a text separated by the first NUL (or the text
// alone). Every input must end in a value or a run-time error, and no reader
// may look past the end of its text: the texts stay in the C++ heap, where
// the address sanitizer sees every byte read beyond them.
#include "corelang/array.h"
#include "corelang/dbcs.h"
#include "corelang/dictary.h"
#include "corelang/error.h"
#include "corelang/langmain.h"
#include "corelang/prefs.h"
#include "formats/datetime.h"
#include "formats/scanstr.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

extern "C" void *__libc_stack_end;

namespace {

// An exact-size heap copy with its terminator.
std::unique_ptr<char[]> heapText(const std::string &s) {
  std::unique_ptr<char[]> p(new char[s.size() + 1]);
  std::memcpy(p.get(), s.c_str(), s.size() + 1);
  return p;
}

void exercise(int op, int32_t strict, char *picture, char *text) {
  cQelDateTime *dt = cQelDateTime::create(nullptr);
  switch (op) {
  case 0: dt->setFromStrings(text, picture, strict); break;
  case 1:
    if (char *guess = cQelDateTime::parseAsLikelyFormat(text))
      dt->setFromStrings(text, guess, 0);
    break;
  case 2:
    dt->toString(picture);
    dt->setFromStrings(text, picture, strict);
    dt->toString(picture);
    break;
  case 3: {
    dt->setFromOracleDate(text);
    dt->toOracleDate();
    Qel_DateTimePreCheck(text, 1);
    Qel_DateTimePreCheck(text, 2);
    break;
  }
  default: {
    cQelScanString *s = cQelScanString::create(text, strict);
    for (int i = 0; i < 64 && !s->AtEof(); ++i) {
      switch ((static_cast<unsigned char>(picture[i % (std::strlen(picture) + 1)]) + i) % 6) {
      case 0: s->Getstring(); break;
      case 1: s->Getline(); break;
      case 2: s->Getchar(); break;
      case 3: s->Split(picture[0], i % 4); break;
      case 4: s->FindWords(picture, i % 3); break;
      default: s->Skipbytes(1); break;
      }
    }
    break;
  }
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Qel_StartCoreForTests(*argc, *argv, __libc_stack_end);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static int runs = 0;
  if (size < 1)
    return 0;
  int op = (data[0] & 7) % 5;
  int32_t strict = (data[0] >> 3) & 1;
  gQel_KanjiMode = (data[0] >> 4) & 1;
  std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
  std::size_t nul = rest.find('\0');
  std::string pictureText =
      nul == std::string::npos ? std::string("DD-MON-YYYY HH24:MI:SS.S") : rest.substr(0, nul);
  std::string textText = nul == std::string::npos ? rest : rest.substr(nul + 1);
  textText = textText.c_str(); // a text ends at its first NUL
  auto picture = heapText(pictureText);
  auto text = heapText(textText);
  Qel_Protect([&] { exercise(op, strict, picture.get(), text.get()); });
  gQel_KanjiMode = 0;
  // Random pictures would fill the cache for ever; start a new one now and
  // then and let the collector have the old.
  if (++runs % 4096 == 0)
    gQel_CachedFormats = Qel_Dictionary(1);
  return 0;
}
