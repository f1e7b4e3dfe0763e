/* Runs one command as a user runs it and reports how long it took and how
 * much memory it held, with nothing between the clock and the process: no
 * shell, no timing program. Built static so that the little this process
 * holds itself (which a forked child's peak starts from) stays small.
 *
 *   spawntime SECONDS OUT ERR COMMAND [ARG...]
 *
 * Standard input is /dev/null, output and errors go to the files OUT and
 * ERR. Prints "<wall microseconds> <peak resident KB> <status>": the exit
 * status, 128 + the signal that ended it, or 124 when it ran past SECONDS
 * and was killed. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static pid_t child;

static void expire(int sig) {
  (void)sig;
  if (child > 0)
    kill(child, SIGKILL);
}

static int redirect(const char *path, int fd, int flags) {
  int f = open(path, flags, 0644);
  if (f < 0 || dup2(f, fd) < 0)
    return -1;
  close(f);
  return 0;
}

int main(int argc, char **argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: spawntime SECONDS OUT ERR COMMAND [ARG...]\n");
    return 2;
  }
  unsigned seconds = (unsigned)atoi(argv[1]);
  struct timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  child = fork();
  if (child < 0) {
    perror("spawntime: fork");
    return 2;
  }
  if (child == 0) {
    if (redirect("/dev/null", 0, O_RDONLY) || redirect(argv[2], 1, O_WRONLY | O_CREAT | O_TRUNC) ||
        redirect(argv[3], 2, O_WRONLY | O_CREAT | O_TRUNC))
      _exit(126);
    execv(argv[4], argv + 4);
    _exit(127);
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
