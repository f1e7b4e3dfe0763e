/* Preloaded into the application by the journeys that need a write killed
   at its last step: a rename onto the path named by DROVAN_KILL_AT_RENAME
   ends the process with SIGKILL instead, as kill -9 would at that moment,
   so that the whole temporary stays beside its target and the target as
   it was. Every other rename is the system's. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

int rename(const char *from, const char *to) {
  static int (*system_rename)(const char *, const char *);
  const char *at = getenv("DROVAN_KILL_AT_RENAME");
  if (at && *at && to && strcmp(to, at) == 0)
    raise(SIGKILL);
  if (!system_rename)
    system_rename = (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
  return system_rename(from, to);
}
