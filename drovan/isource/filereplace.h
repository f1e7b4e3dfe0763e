// A whole file written beside its target and renamed over it once complete,
// so that a failed write leaves the file that was there (or none) and never
// a truncated or half-written one.
#ifndef DROVAN_ISOURCE_FILEREPLACE_H
#define DROVAN_ISOURCE_FILEREPLACE_H

#include <cstdio>
#include <string>

class QelFileReplacement {
public:
  // The path is taken in the system's local form (Qel_LocalPath).
  explicit QelFileReplacement(const char *path);
  // A replacement neither committed nor abandoned is abandoned.
  ~QelFileReplacement();
  QelFileReplacement(const QelFileReplacement &) = delete;
  QelFileReplacement &operator=(const QelFileReplacement &) = delete;

  // The temporary file, opened with fdopen's mode ("wb", "wb+"); null when
  // the target exists and is not a plain file (a device, a pipe, a
  // folder), is not writable (by this user, or by anyone: mode 0444),
  // belongs to another user whom the new file cannot be given to, or when
  // no file can be made beside it. A symbolic link is followed, so that
  // the file it names is replaced and the link kept.
  std::FILE *open(const char *mode);
  // Writes out, closes and renames the temporary file over the target,
  // which takes the mode and owner of the file it replaces (a new one the mode a
  // plain create gives). False, with the target untouched, when any step
  // fails.
  bool commit();
  // Closes and removes the temporary file.
  void abandon();

private:
  std::string target_;
  std::string temporary_;
  std::FILE *file_ = nullptr;
  // The mode the file takes: that of the file it replaces, else a new one's.
  unsigned mode_ = 0;
};

#endif
