// The test program's own rename (renameprobe.cpp, built into the programs
// that include this): while a probe lives, each file renamed is looked at
// the moment it has its new name, before the caller goes on, from a
// descriptor of its own, as another process's clean-up would look at it:
// whether a lock lies on it. A probe that cleans up first also puts each
// temporary to such a clean-up the moment before its rename. A probe can
// also act in the gap of a clean-up: between its check of a file and the
// rename that moves the file aside to be removed.
#ifndef DROVAN_TESTS_RENAMEPROBE_H
#define DROVAN_TESTS_RENAMEPROBE_H

#include <functional>
#include <optional>
#include <string>

class RenameProbe {
public:
  // With cleanUpFirst, each marked temporary about to be renamed is first
  // given to a clean-up of leftovers (posixfile::removeUnheld), run as its owner
  // meets file modes, whatever the file's age: a file it removes is not
  // there to be renamed.
  explicit RenameProbe(bool cleanUpFirst = false);
  ~RenameProbe();
  RenameProbe(const RenameProbe &) = delete;
  RenameProbe &operator=(const RenameProbe &) = delete;

  // Whether a lock lay on the file that path names now when it was last
  // renamed to it while the probe lived; nothing when it was not.
  std::optional<bool> lockedWhenRenamedTo(const std::string &path) const;
  // Whether a file was renamed to path, as the caller named it, while the
  // probe lived, whatever is there now.
  bool renamedTo(const std::string &path) const;
  // When a clean-up next moves the file at path aside (renames it to a
  // new marked temporary of its name), before runs after the clean-up's
  // checks and just before that rename, and after just after it, as
  // another program renaming files meanwhile would; once.
  void aroundMoveAside(const std::string &path, std::function<void()> before,
                       std::function<void()> after = {});
  // Whether they ran.
  bool movedAside() const;

private:
  std::size_t first_;
  bool cleanUpFirst_;
};

#endif
