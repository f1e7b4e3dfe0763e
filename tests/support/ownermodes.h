// File modes met as their owner meets them, in a test that the superuser
// may run: while a ModesApply lives, the calling thread's effective
// capabilities to pass modes (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) are
// put down. Capabilities belong to a thread, and the permitted ones stay,
// so they are taken up again when it ends; another user has none to put
// down.
#ifndef DROVAN_TESTS_SUPPORT_OWNERMODES_H
#define DROVAN_TESTS_SUPPORT_OWNERMODES_H

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class ModesApply {
public:
  ModesApply() {
    if (syscall(SYS_capget, &header_, saved_) != 0)
      return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    changed_ = syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~ModesApply() {
    if (changed_)
      syscall(SYS_capset, &header_, saved_);
  }
  ModesApply(const ModesApply &) = delete;
  ModesApply &operator=(const ModesApply &) = delete;

private:
  __user_cap_header_struct header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool changed_ = false;
};

#endif
