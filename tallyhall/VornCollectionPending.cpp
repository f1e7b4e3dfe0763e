// Operations of VornCollection whose modules are not in the library yet:
// backups. Each forwards to a language override when there is one and
// otherwise refuses the call.
#include "VornCollection.h"

#include "drovan/errors.h"

namespace {

[[noreturn]] void unimplemented(const char *method) {
  Qel_RuntimeError("Call to unimplemented method VornCollection::%s", method);
}

} // namespace

char *VornCollection::doBackup(std::int32_t dispatch, std::int32_t doImages, char *baseDir) {
  TALLY_CALLUP_STRING("doBackup", 3, doImages, baseDir);
  unimplemented("doBackup");
}
