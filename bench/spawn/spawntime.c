/* Runs one command as a user runs it and reports how long it took and how
 * much memory it held, with nothing between the clock and the process: no
 * shell, no timing program. Built static so that the little this process
 * holds itself (which a child's peak starts from) stays small.
 *
 *   spawntime SECONDS OUT ERR COMMAND [ARG...]
 *
 * Standard input is /dev/null, output and errors go to the files OUT and
 * ERR. Prints "<wall microseconds> <peak resident KB> <status>": the exit
 * status, 128 + the signal that ended it, or 124 when it ran past SECONDS
 * and was killed.
 *
 * The child is started with posix_spawn, which shares this process's
 * memory until the exec instead of copying its page tables, and the files
 * are opened before the clock starts: the figure is the command's own
 * start, run and exit. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

static pid_t child;

static void expire(int sig) {
  (void)sig;
  if (child > 0)
    kill(child, SIGKILL);
}

static int redirect(posix_spawn_file_actions_t *actions, const char *path, int fd, int flags) {
  int f = open(path, flags | O_CLOEXEC, 0644);
  if (f < 0) {
    perror(path);
    return -1;
  }
  /* Opened here, so that creating the files is not timed; the child gets
   * them as 0, 1 and 2 only (dup2 clears close-on-exec). */
  return posix_spawn_file_actions_adddup2(actions, f, fd);
}

int main(int argc, char **argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: spawntime SECONDS OUT ERR COMMAND [ARG...]\n");
    return 2;
  }
  unsigned seconds = (unsigned)atoi(argv[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (redirect(&actions, "/dev/null", 0, O_RDONLY) ||
      redirect(&actions, argv[2], 1, O_WRONLY | O_CREAT | O_TRUNC) ||
      redirect(&actions, argv[3], 2, O_WRONLY | O_CREAT | O_TRUNC))
    return 2;
  struct timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  int failed = posix_spawn(&child, argv[4], &actions, NULL, argv + 4, environ);
  if (failed) {
    fprintf(stderr, "spawntime: %s: %s\n", argv[4], strerror(failed));
    printf("0 0 127\n");
    return 0;
  }
  struct sigaction sa = {0};
  sa.sa_handler = expire;
  sigaction(SIGALRM, &sa, NULL);
  alarm(seconds);
  int status = 0;
  struct rusage usage;
  pid_t got;
  while ((got = wait4(child, &status, 0, &usage)) < 0 && errno == EINTR)
    ;
  clock_gettime(CLOCK_MONOTONIC, &t1);
  alarm(0);
  if (got < 0) {
    perror("spawntime: wait4");
    return 2;
  }
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && seconds)
    code = 124;
  long long us = (long long)(t1.tv_sec - t0.tv_sec) * 1000000 + (t1.tv_nsec - t0.tv_nsec) / 1000;
  printf("%lld %ld %d\n", us, usage.ru_maxrss, code);
  return 0;
}
