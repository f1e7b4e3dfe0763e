// What the fuzz targets run after an input compiles or loads: each
// procedure that takes no arguments (or has defaults for all), as the
// console would call it, each under its own instruction limit, so that an
// endless loop ends in a language error rather than a timeout.
#ifndef DROVAN_TESTS_FUZZ_RUNPROCS_H
#define DROVAN_TESTS_FUZZ_RUNPROCS_H

#include "corelang/exec.h"
#include "corelang/langexec.h"
#include "corelang/symbol.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int64_t kFuzzInstructionLimit = 1'000'000;

// Names are run only when they are plain identifiers, as they are typed
// into the call.
inline void Fuzz_RunProcedures() {
  std::vector<std::string> names;
  for (cQelSym *s = *Qel_UserProcSymsHead(); s; s = s->sym_next) {
    auto *p = static_cast<cQelUserProcSym *>(s);
    if (!p->upsym_code || p->psym_nparams - p->psym_ndefaults > 0 || !s->sym_name)
      continue;
    std::string name = s->sym_name;
    bool plain = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (char c : name)
      plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (plain)
      names.push_back(name);
  }
  for (const std::string &name : names) {
    std::string call = name + "();";
    gQel_InstBudget = kFuzzInstructionLimit;
    Qel_Protect([&] { Qel_CompileString(call.data()); });
  }
  gQel_InstBudget = -1;
}

#endif
