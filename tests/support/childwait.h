// A forked child that must end on its own (a read from a pipe that would
// block for ever, say): waited for a while, then killed.
#ifndef DROVAN_TESTS_SUPPORT_CHILDWAIT_H
#define DROVAN_TESTS_SUPPORT_CHILDWAIT_H

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Success when the child ends with status 0 within ten seconds; a child
// still running then is killed and reported as `what` "did not end".
inline ::testing::AssertionResult childEndsWell(pid_t child, const char *what) {
  int status = -1;
  for (int i = 0; i < 100 && waitpid(child, &status, WNOHANG) == 0; ++i)
    usleep(100000);
  if (waitpid(child, &status, WNOHANG) == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return ::testing::AssertionFailure() << what << " did not end";
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << " ended with status " << status;
}

#endif
