// VornCollection::doBackup: the operation the language sees, over the
// writer that backup/ installs (the backups' folder layout is its own).
#include <cassert>

#include "drovan/values.h"
#include "model/VornCollection.h"

namespace {

TallyBackupWriter gWriter = nullptr;

} // namespace

TallyBackupWriter Tally_SetBackupWriter(TallyBackupWriter writer) {
  const TallyBackupWriter previous = gWriter;
  gWriter = writer;
  return previous;
}

char *VornCollection::doBackup(std::int32_t dispatch, std::int32_t doImages, char *baseDir) {
  TALLY_CALLUP_STRING("doBackup", 3, doImages, baseDir);
  assert(gWriter && "backup/ installs the backup writer when the library loads");
  if (!gWriter)
    return Qel_CopyString("Backup is not available.");
  return gWriter(this, doImages, baseDir);
}
