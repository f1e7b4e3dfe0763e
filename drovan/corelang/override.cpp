// The hand-over from an overridable native method to its language override.
#include "corelang/override.h"

#include "corelang/error.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/langexec.h"
#include "corelang/languser.h"
#include "corelang/object.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"

#include <cstring>

namespace {

// Classes with native constructors: from cObject up to the next free
// native identifier, with a class record.
bool isNativeClass(std::int16_t id) {
  // The range test comes first because id then indexes gQel_ObjectSymbols; gQel_NextObjID itself
  // is already outside the range.
  if (id < kQelTypeObject || id >= gQel_NextObjID)
    return false;
  cQelSym *sym = gQel_ObjectSymbols[id];
  return sym && sym->typeID() == kQelStructSymID;
}

std::int32_t methodKey(std::int16_t classID, const char *name) {
  auto *cls = static_cast<cQelStructSym *>(gQel_ObjectSymbols[classID]);
  QEL_ASSERT(cls, "override", 1);
  cQelProcSym *method = Qel_MethodLookup(cls, name);
  QEL_ASSERT(method, "override", 2);
  return method->psym_methodcode;
}

} // namespace

cQelProcSym *Qel_FindLanguageOverride(cQelObject *object, std::int32_t flag, std::int16_t nativeClassID,
                                      const char *name, std::int32_t *key) {
  if (!flag || !object)
    return nullptr;
  // Once the key is filled, name and nativeClassID are no longer read, so each key variable must
  // serve a single method of a single class.
  if (*key < 0)
    *key = methodKey(nativeClassID, name);
  std::int16_t lookup = object->typeID();
  if (flag == 1 && (object->objectFlags() & kQelUnderConstruction))
    lookup = Qel_FullyConstructedType(object);
  // Both types count: an object of a language class whose running constructor belongs to a native
  // class gets no override yet.
  if (isNativeClass(object->typeID()) || isNativeClass(lookup))
    return nullptr;
  return Qel_FindMethodFromType(static_cast<std::int16_t>(*key), lookup, 0);
}

// Answers 1 when the call ended with status 0, otherwise 0; addArgs must push the arguments that
// nargs counts.
int Qel_CallLanguageOverride(cQelProcSym *proc, std::int16_t nargs,
                             const std::function<void(cQelProcSym *)> &addArgs) {
  Qel_StartCall(proc);
  Context saved;
  Qel_ContextSave(&saved);
  try {
    addArgs(proc);
  } catch (...) {
    // The context was saved after Qel_StartCall, so restoring it drops the arguments pushed so far
    // but leaves the return slot, which is popped separately.
    Qel_ContextRestore(&saved);
    gQel_SP -= kQelSlot;
    throw;
  }
  std::int32_t active = 0;
  cQelException *exception = nullptr;
  std::int16_t status = Qel_ExecuteCall(proc, nargs, &active, &exception, 0);
  if (status != 0)
    Qel_ContextRestore(&saved);
  // The return slot, whatever the call's end.
  gQel_SP -= kQelSlot;
  // Thrown only now, so that the stack is already balanced when the exception leaves.
  if (exception)
    Qel_Throw(exception, 0);
  return status == 0 ? 1 : 0;
}

// The cache must not be null: MLookup receives it, and the method is then read from its found
// field.
cQelUserProcSym *Qel_LanguageMethodOf(std::int32_t flag, cQelObject *self, const char *name,
                                      mVCLookup *cache) {
  if (!flag || !self || !self->IsStruct())
    return nullptr;
  if (!self->MLookup(name, cache))
    return nullptr;
  return static_cast<cQelUserProcSym *>(cache->found);
}
