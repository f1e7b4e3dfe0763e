/* Loaded before everything else into a program that the resident-code test
 * starts: when the program ends, it writes each of the program's mappings
 * to the file RESIDENT_OUT names, one line each: start and end address,
 * permissions, path, and one character per page, 1 when the page is in the
 * program's memory. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((destructor)) static void writeMappings(void) {
  const char *path = getenv("RESIDENT_OUT");
  if (!path)
    return;
  FILE *maps = fopen("/proc/self/maps", "r");
  FILE *out = fopen(path, "w");
  int pagemap = open("/proc/self/pagemap", O_RDONLY);
  if (!maps || !out || pagemap < 0)
    return;
  long page = sysconf(_SC_PAGESIZE);
  char line[4096];
  while (fgets(line, sizeof line, maps)) {
    unsigned long start, end;
    char perms[8], name[3072] = "-";
    if (sscanf(line, "%lx-%lx %7s %*s %*s %*s %3071s", &start, &end, perms, name) < 3)
      continue;
    fprintf(out, "%lx %lx %s %s ", start, end, perms, name);
    for (unsigned long at = start; at < end; at += (unsigned long)page) {
      uint64_t entry = 0;
      off_t where = (off_t)(at / (unsigned long)page) * 8;
      if (pread(pagemap, &entry, sizeof entry, where) != sizeof entry)
        entry = 0;
      fputc(entry >> 63 ? '1' : '0', out);
    }
    fputc('\n', out);
  }
  close(pagemap);
  fclose(out);
  fclose(maps);
}
