// Hand-made procedures for the interpreter tests: symbols with their
// argument-and-local lists, code copied into the collected memory, and
// calls through the explicit call protocol.
#ifndef TESTS_CORELANG_EXEC_EXECFIX_H
#define TESTS_CORELANG_EXEC_EXECFIX_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codeasm.h"
#include "corelang/cellcode.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/langexec.h"
#include "corelang/langmain.h"
#include "corelang/languser.h"
#include "corelang/mem/memcs.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "lowmem/lowregion.h"

namespace execfix {

// Symbols made by a test stay reachable through this root.
inline void keep(void *p) {
  static void *kept[512];
  static int count = 0;
  if (count == 0)
    Qel_MemRegisterRoot(kept, sizeof kept);
  ASSERT_LT(count, 512);
  kept[count++] = p;
}

inline cQelLocalSym *local(const char *name, uint16_t type, int16_t offset) {
  auto *l = new cQelLocalSym(name, type, offset);
  l->SetTypeID(kQelLocalSymID);
  return l;
}

// A word-code procedure with the given parameters and locals and no code.
inline cQelUserProcSym *proc(const char *name, uint16_t ret, std::vector<uint16_t> params,
                             std::vector<uint16_t> locals = {}, uint16_t flags = 0,
                             std::vector<Any> defaults = {}) {
  cQelUserProcSym *p = Qel_NewUserProcSym(name, ret);
  keep(p);
  p->AddParameter(local("return", ret, 0), ret, Any::tagged(kQelTypeVoid, 0));
  int16_t off = 8;
  for (size_t i = 0; i < params.size(); ++i, off += 8) {
    Any d = i < defaults.size() ? defaults[i] : Any::tagged(kQelTypeVoid, 0);
    p->AddParameter(local("p", params[i], off), params[i], d);
  }
  for (uint16_t t : locals) {
    p->AddLocal(local("l", t, off));
    off += 8;
  }
  p->psym_ralbytes = off;
  p->psym_flags = static_cast<uint16_t>(p->psym_flags | flags | kQelProcDefined);
  return p;
}

inline void setCode(cQelUserProcSym *p, const CodeAsm &a) {
  char *block = Qel_MemStringAlloc(static_cast<unsigned>(a.size()));
  std::memcpy(block, a.data(), static_cast<size_t>(a.size()));
  p->upsym_code = block;
  p->upsym_codelen = static_cast<int16_t>(a.size());
  Qel_CellCodeChanged();
}

inline uint32_t addr(const void *p) { return lowmem::toLow32(p); }

// Patches a 16-bit target written earlier at offset at.
inline void patch(CodeAsm &a, int32_t at, int32_t target) {
  Qel_CodeWriteI16(a.bytes.data() + at, static_cast<int16_t>(target));
}

// The outcome of one call: status, the error text, and the result slot.
struct Outcome {
  int16_t status = 0;
  std::string error;
  int32_t l = 0;
  double d = 0;
  uint64_t any = 0;
};

// Calls p with arguments given as raw slots (already in slot form).
inline Outcome call(cQelProcSym *p, std::vector<uint64_t> slots = {}) {
  Outcome o;
  char *spBefore = gQel_SP;
  Qel_StartCall(p);
  Context saved;
  Qel_ContextSave(&saved);
  for (uint64_t s : slots) {
    char *slot = Qel_ExecPush();
    std::memcpy(slot, &s, 8);
  }
  int32_t active = 0;
  cQelException *e = nullptr;
  o.status = Qel_ExecuteCall(p, static_cast<int16_t>(slots.size()), &active, &e, 0);
  if (o.status) {
    Qel_ContextRestore(&saved);
    o.error = e && e->GetText() ? e->GetText() : "";
  }
  std::memcpy(&o.l, gQel_SP, 4);
  std::memcpy(&o.d, gQel_SP, 8);
  std::memcpy(&o.any, gQel_SP, 8);
  gQel_SP -= 8;
  EXPECT_EQ(gQel_SP, spBefore) << "the language stack is back where it was";
  return o;
}

inline uint64_t L(int32_t v) { return static_cast<uint32_t>(v); }
inline uint64_t D(double v) {
  uint64_t b;
  std::memcpy(&b, &v, 8);
  return b;
}
inline uint64_t P(const void *p) { return lowmem::toLow32(p); }

} // namespace execfix

#endif
