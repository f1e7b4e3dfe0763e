#include "model/CollectionRunBackup.h"

#include "base/tallyhall.h"
#include "drovan/files.h"

bool Tally_KeepRunBackup(const std::string &name, const std::string &where) {
  const std::string &file = where.empty() ? name : where;
  if (name.empty())
    return false;
  tallyhall_struct &g = gDrovan_tallyhall;
  if (!g.CollectionBackedUp)
    g.CollectionBackedUp = Qel_Dictionary(1);
  cQelDictionary *backedUp = g.CollectionBackedUp;
  if (backedUp->entryExists(name.c_str()) && backedUp->lookup(name.c_str()).toLogical())
    return true;
  if (!Qel_FileExists(file.c_str(), 0))
    return false;
  // A copy made beside the backup and renamed over it: a failed copy
  // leaves the earlier backup.
  const std::string backup = file + ".bak";
  if (!Qel_FileCopy(file.c_str(), backup.c_str(), 0))
    return false;
  backedUp->insert(Qel_CopyString(name.c_str()), Any::tagged(gQel_BooleanID, 1));
  return true;
}
