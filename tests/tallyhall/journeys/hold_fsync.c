/* Preloaded into the application by the journeys that need a write held
   in its sync, as a slow disk or a network folder holds it: an fsync of a
   file whose path starts with DROVAN_HOLD_FSYNC waits until the file named
   by DROVAN_HOLD_FSYNC_UNTIL exists, so that another program can run
   meanwhile, however long that takes on a busy machine; or until the
   journey that started the program is gone (the program's parent
   changes), so that an orphan never waits for ever. Every other fsync is
   the system's. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int held(int fd) {
  const char *prefix = getenv("DROVAN_HOLD_FSYNC");
  if (!prefix || !*prefix)
    return 0;
  char link[64], path[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0)
    return 0;
  path[n] = '\0';
  return strncmp(path, prefix, strlen(prefix)) == 0;
}

int fsync(int fd) {
  static int (*system_fsync)(int);
  if (!system_fsync)
    system_fsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  const char *until = getenv("DROVAN_HOLD_FSYNC_UNTIL");
  if (until && *until && held(fd)) {
    const struct timespec step = {0, 10 * 1000 * 1000};
    const pid_t parent = getppid();
    while (access(until, F_OK) != 0 && getppid() == parent)
      nanosleep(&step, NULL);
  }
  return system_fsync(fd);
}
