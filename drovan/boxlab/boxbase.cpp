// The call-up test of the overridable layout operations.
#include "boxlab/boxbase.h"

#include "corelang/procsym.h"

std::int16_t gQel_DoPeek = 0;
std::int16_t gQel_DoVisiGlue = 0;

cQelUserProcSym *Qel_LayoutOverride(std::int32_t flag, cQelObject *self, const char *name, mVCLookup *cache) {
  // An inherited call from the language method itself comes with flag 0
  // and runs the native body.
  if (!flag || !self || !self->IsStruct())
    return nullptr;
  if (!self->MLookup(name, cache))
    return nullptr;
  return static_cast<cQelUserProcSym *>(cache->found);
}
