// The test program's own rename (renameprobe.cpp, built into the programs
// that include this): while a probe lives, each file renamed is looked at
// the moment it has its new name, before the caller goes on, from a
// descriptor of its own, as another process's clean-up would look at it:
// whether a lock lies on it.
#ifndef DROVAN_TESTS_RENAMEPROBE_H
#define DROVAN_TESTS_RENAMEPROBE_H

#include <optional>
#include <string>

class RenameProbe {
public:
  RenameProbe();
  ~RenameProbe();
  RenameProbe(const RenameProbe &) = delete;
  RenameProbe &operator=(const RenameProbe &) = delete;

  // Whether a lock lay on the file that path names now when it was last
  // renamed to it while the probe lived; nothing when it was not.
  std::optional<bool> lockedWhenRenamedTo(const std::string &path) const;

private:
  std::size_t first_;
};

#endif
