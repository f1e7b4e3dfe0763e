// A case run as a second user, for the rules that tell one user's files
// from another's, in a suite that runs as the superuser and owns every
// file it makes: a forked child takes the ids of the account "nobody"
// (65534 where there is none) and runs the case there.
#ifndef DROVAN_TESTS_SUPPORT_SECONDUSER_H
#define DROVAN_TESTS_SUPPORT_SECONDUSER_H

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

struct SecondUser {
  uid_t uid = 65534;
  gid_t gid = 65534;
};

inline SecondUser secondUser() {
  SecondUser user;
  if (const passwd *p = getpwnam("nobody")) {
    user.uid = p->pw_uid;
    user.gid = p->pw_gid;
  }
  return user;
}

// The case's answer (true or false) from the child, or nothing when this
// process cannot act as another user: it is not the superuser, or its
// user namespace maps no other id. A child that dies answers false.
template <typename Case>
std::optional<bool> asSecondUser(Case &&run) {
  constexpr int kCannot = 77;
  if (geteuid() != 0)
    return std::nullopt;
  const SecondUser user = secondUser();
  const pid_t child = fork();
  if (child < 0)
    return std::nullopt;
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0)
      _exit(kCannot);
    _exit(run() ? 1 : 0);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child)
    return std::nullopt;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannot)
    return std::nullopt;
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

#endif
