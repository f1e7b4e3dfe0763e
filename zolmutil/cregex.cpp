// cRegex over the C library's regcomp, regexec, regerror and regfree.
#include "cregex.h"

#include <regex.h>

#include <set>
#include <string>
#include <utility>

#include "drovan/arrays.h"
#include "drovan/errors.h"
#include "drovan/platform.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "drovan/values.h"

namespace {

regex_t *compiled(const cRegex *r) { return lowmem::fromLow32<regex_t>(static_cast<uint32_t>(r->mCompExp)); }
regmatch_t *matches(const cRegex *r) {
  return lowmem::fromLow32<regmatch_t>(static_cast<uint32_t>(r->mMatchArr));
}

// Expressions compiled and not yet freed. Objects are collected without a
// word to their owner, so whatever programs still hold is released when the
// library goes (at the latest when the process ends).
struct HeldExpressions {
  std::set<regex_t *> live;
  ~HeldExpressions() {
    for (regex_t *re : live)
      regfree(re);
  }
} gHeld;

void freeAtScopeExit(cQelObject *object) { static_cast<cRegex *>(object)->freeRE(); }

// The bracket expressions for the start and the end of a word, in the form
// the C library knows.
std::string wordBounds(const char *expr) {
  std::string text = expr ? expr : "";
  for (auto [from, to] : {std::pair{"[[:<:]]", "\\<"}, std::pair{"[[:>:]]", "\\>"}})
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 2))
      text.replace(at, 7, to);
  return text;
}

// The text of errorMsgRE: at most this many characters.
constexpr std::size_t kMessageChars = 199;

} // namespace

int32_t cRegex::compileRE(const char *expr, int32_t matchCase) {
  freeRE();
  auto *re = static_cast<regex_t *>(Qel_EnvAllocPtr(sizeof(regex_t), 1));
  if (!re)
    return 0;
  int flags = REG_EXTENDED | (matchCase ? 0 : REG_ICASE);
  mRetCode = regcomp(re, wordBounds(expr).c_str(), flags);
  if (mRetCode != 0) {
    Qel_EnvFreePtr(re);
    return 0;
  }
  mCompExp = static_cast<int32_t>(lowmem::toLow32(re));
  gHeld.live.insert(re);
  Qel_AddScopeNotifier(freeAtScopeExit, this);
  void *buffer = Qel_EnvAllocPtr(sizeof(regmatch_t) * (re->re_nsub + 1), 1);
  mMatchArr = buffer ? static_cast<int32_t>(lowmem::toLow32(buffer)) : 0;
  return buffer ? 1 : 0;
}

cQelArray *cRegex::matchRE(const char *pat) {
  if (!mCompExp || !mMatchArr)
    Qel_RuntimeError("You have to compile a regular expression before trying to match");
  regex_t *re = compiled(this);
  regmatch_t *found = matches(this);
  std::size_t count = re->re_nsub + 1;
  mRetCode = regexec(re, pat ? pat : "", count, found, 0);
  if (mRetCode != 0)
    return nullptr;
  cQelArray *offsets = Qel_Array(kQelTypeLong, static_cast<int32_t>(count), 2);
  for (std::size_t i = 0; i < count; ++i) {
    offsets->set(static_cast<int32_t>(found[i].rm_so), static_cast<int32_t>(i), 0);
    offsets->set(static_cast<int32_t>(found[i].rm_eo), static_cast<int32_t>(i), 1);
  }
  return offsets;
}

void cRegex::freeRE() {
  if (!mCompExp)
    return;
  regex_t *re = compiled(this);
  gHeld.live.erase(re);
  regfree(re);
  Qel_EnvFreePtr(re);
  if (mMatchArr)
    Qel_EnvFreePtr(matches(this));
  mCompExp = 0;
  mMatchArr = 0;
  Qel_RemoveScopeNotifier(freeAtScopeExit, this);
}

char *cRegex::errorMsgRE() {
  char text[kMessageChars + 1];
  regerror(mRetCode, mCompExp ? compiled(this) : nullptr, text, sizeof text);
  return Qel_CopyString(text);
}

int32_t cRegex::errorCodeRE() { return mRetCode; }

void cRegex::CopyParts() {
  cQelObject::CopyParts();
  mCompExp = 0;
  mMatchArr = 0;
}
