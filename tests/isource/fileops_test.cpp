// File-system operations: answers, never errors; copies that report every
// failure and never empty a file copied onto itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "corelang/error.h"
#include "corelang/exception.h"
#include "formats/datetime.h"
#include "isource/file.h"
#include "isource/fileinfo.h"
#include "scratch.h"
#include "support/fsyncprobe.h"
#include "support/ownermodes.h"
#include "support/renameprobe.h"
#include "support/seconduser.h"

namespace {

std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>(i * 7 + i / 251);
  return s;
}

TEST(FileCopy, CopiesEveryChunkByteForByte) {
  Scratch dir("copy");
  const std::string bytes = pattern(20000);
  writeBytes(dir / "a", bytes);
  EXPECT_EQ(Qel_FileCopy((dir / "a").c_str(), (dir / "b").c_str(), 0), 1);
  EXPECT_EQ(readBytes(dir / "b"), bytes);
  writeBytes(dir / "empty", "");
  EXPECT_EQ(Qel_FileCopy((dir / "empty").c_str(), (dir / "b").c_str(), 0), 1);
  EXPECT_EQ(readBytes(dir / "b"), "");
}

TEST(FileCopy, OntoItselfUnderAnySpellingLeavesTheFileIntact) {
  Scratch dir("self");
  const std::string bytes = pattern(9000);
  writeBytes(dir / "a", bytes);
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0777), 0);
  ASSERT_EQ(symlink((dir / "a").c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(link((dir / "a").c_str(), (dir / "hard").c_str()), 0);
  for (const std::string &to : {dir / "a", dir / "./a", dir / "sub/../a", dir / "link", dir / "hard"}) {
    EXPECT_EQ(Qel_FileCopy((dir / "a").c_str(), to.c_str(), 0), 1) << to;
    EXPECT_EQ(readBytes(dir / "a"), bytes) << to;
  }
}

TEST(FileCopy, ReadAndWriteFailuresAreFailures) {
  Scratch dir("fail");
  writeBytes(dir / "a", pattern(100));
  // Missing source: no destination is made.
  EXPECT_EQ(Qel_FileCopy((dir / "missing").c_str(), (dir / "b").c_str(), 0), 0);
  EXPECT_NE(access((dir / "b").c_str(), F_OK), 0);
  // A folder opens but cannot be read.
  EXPECT_EQ(Qel_FileCopy(dir.path().c_str(), (dir / "b").c_str(), 0), 0);
  // A device that is always full takes the bytes into the buffer and fails
  // when they are written.
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_EQ(Qel_FileCopy((dir / "a").c_str(), "/dev/full", 0), 0);
  }
  EXPECT_EQ(Qel_FileCopy((dir / "a").c_str(), (dir / "no/such/b").c_str(), 0), 0);
  EXPECT_EQ(Qel_FileCopy("", (dir / "b").c_str(), 0), 0);
}

TEST(FileCopy, AFailedCopyLeavesTheDestinationAsItWas) {
  Scratch dir("replace");
  const std::string big = pattern(100000);
  writeBytes(dir / "big", big);
  writeBytes(dir / "old", "the contents before");
  ASSERT_EQ(chmod((dir / "old").c_str(), 0640), 0);
  // Files may not grow past 10000 bytes: the copy fails part-way.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 10000;
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const int32_t copied = Qel_FileCopy((dir / "big").c_str(), (dir / "old").c_str(), 0);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(copied, 0);
  EXPECT_EQ(readBytes(dir / "old"), "the contents before");
  int entries = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.path()))
    ++entries;
  EXPECT_EQ(entries, 2) << "nothing is left beside the destination";
  // A whole copy takes the place and the mode of the file it replaces;
  // through a link, the link stays and its file is replaced.
  ASSERT_EQ(symlink((dir / "old").c_str(), (dir / "link").c_str()), 0);
  EXPECT_EQ(Qel_FileCopy((dir / "big").c_str(), (dir / "link").c_str(), 0), 1);
  EXPECT_EQ(readBytes(dir / "old"), big);
  struct stat st;
  ASSERT_EQ(lstat((dir / "link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat((dir / "old").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A pipe is no file to replace: refused at once, where opening it for
  // writing waited for a reader.
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(Qel_FileCopy((dir / "big").c_str(), (dir / "pipe").c_str(), 0), 0);
  ASSERT_EQ(lstat((dir / "pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A replacement survives a crash once it is in place: its bytes are on
// disk before the rename, and the folder that names it after.
TEST(FileReplacement, TheFileThenItsFolderAreSynced) {
  Scratch dir("sync");
  writeBytes(dir / "a", pattern(5000));
  for (const char *to : {"new", "a-copy"}) {
    writeBytes(dir / "a-copy", "old");
    const FsyncProbe probe;
    ASSERT_EQ(Qel_FileCopy((dir / "a").c_str(), (dir / to).c_str(), 0), 1);
    const int file = probe.lastSyncOf(dir / to), folder = probe.lastSyncOf(dir.path());
    EXPECT_GE(file, 0) << to;
    EXPECT_GT(folder, file) << to;
  }
}

// While a replacement is written, the one file beside its target is its
// temporary, named so that it is known for that target's and nobody
// else's, the name cut when it is long (never inside a letter's bytes);
// once committed it is gone.
TEST(FileReplacement, ItsTemporaryIsKnownByItsMarkedName) {
  Scratch dir("marked");
  struct Case {
    std::string said;   // the system's text (Windows-1252)
    std::string onDisk; // UTF-8
  } cases[] = {{"coins.xml", "coins.xml"}, {std::string(250, 'c'), std::string(250, 'c')}, {"x", "x"}};
  // "x" and 125 two-byte letters: 251 bytes on disk.
  for (int i = 0; i < 125; ++i) {
    cases[2].said += "\xe9";
    cases[2].onDisk += "\xc3\xa9";
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.onDisk.size());
    QelFileReplacement replacement((dir / c.said).c_str());
    ASSERT_NE(replacement.open("wb"), nullptr);
    std::vector<std::string> beside;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
      beside.push_back(entry.path().filename().string());
    ASSERT_EQ(beside.size(), 1u);
    EXPECT_LE(beside[0].size(), 255u);
    EXPECT_TRUE(QelFileReplacement::isTemporaryOf(beside[0], dir / c.onDisk)) << beside[0];
    EXPECT_FALSE(QelFileReplacement::isTemporaryOf(beside[0], dir / ("other" + c.onDisk)));
    // Nor of a name that agrees with it as far as the temporary's keeps.
    EXPECT_FALSE(QelFileReplacement::isTemporaryOf(beside[0], dir / (c.onDisk + "x")));
    ASSERT_TRUE(replacement.commit());
    EXPECT_TRUE(std::filesystem::remove(dir / c.onDisk));
  }
  for (const char *name :
       {"coins.xml.drovan-Ab12C.partial", "coins.xml.drovan-Ab12C-.partial",
        "coins.xml.drovan-Ab12Cd.partial~", "coins.xml.Ab12Cd", ".coins.xml.drovan-Ab12Cd.partial"})
    EXPECT_FALSE(QelFileReplacement::isTemporaryOf(name, dir / "coins.xml")) << name;
  EXPECT_TRUE(QelFileReplacement::isTemporaryOf("coins.xml.drovan-Ab12Cd.partial", dir / "coins.xml"));
}

// A temporary is removed by another's clean-up only when no writer holds
// it: not while its replacement or descriptor is open (up to the rename,
// and whoever else in the writer's process looks at it), nor through a
// link.
TEST(FileReplacement, OnlyATemporaryNoWriterHoldsIsRemoved) {
  Scratch dir("held");
  QelFileReplacement live((dir / "coins.xml").c_str());
  std::FILE *out = live.open("wb");
  ASSERT_NE(out, nullptr);
  std::fputs("whole", out);
  const std::string temporary = std::filesystem::directory_iterator(dir.path())->path().string();
  EXPECT_FALSE(QelFileReplacement::removeUnheld(temporary));
  EXPECT_TRUE(std::filesystem::exists(temporary));
  {
    // Held until it has the target's name: a clean-up that looks in
    // between finds it held, never a file whose writer has let go.
    const RenameProbe probe;
    ASSERT_TRUE(live.commit());
    EXPECT_EQ(probe.lockedWhenRenamedTo(dir / "coins.xml"), std::optional<bool>(true));
  }
  EXPECT_EQ(readBytes(dir / "coins.xml"), "whole");

  std::string dead;
  const int fd = QelFileReplacement::makeTemporary(dir / "coins.xml", dead);
  ASSERT_GE(fd, 0);
  // A look at it from elsewhere in the writer's own process (a reader, a
  // clean-up that finds it held) leaves it held.
  close(open(dead.c_str(), O_RDONLY | O_CLOEXEC));
  EXPECT_FALSE(QelFileReplacement::removeUnheld(dead)) << "held by its open descriptor";
  EXPECT_FALSE(QelFileReplacement::removeUnheld(dead)) << "held after a clean-up looked at it";
  close(fd);
  const std::string link = dir / "coins.xml.drovan-L1nk00.partial";
  ASSERT_EQ(symlink(dead.c_str(), link.c_str()), 0);
  EXPECT_FALSE(QelFileReplacement::removeUnheld(link));
  EXPECT_TRUE(std::filesystem::exists(dead));
  EXPECT_TRUE(QelFileReplacement::removeUnheld(dead));
  EXPECT_FALSE(std::filesystem::exists(dead));
}

// A leftover is removed whatever its mode, also one its owner may only
// write or neither read nor write; one a writer holds stays, also when it
// has taken a target's mode that lets its owner only write.
TEST(FileReplacement, ALeftoverGoesWhateverItsModeAndAHeldOneStays) {
  Scratch dir("modes");
  const ModesApply asOwner;
  const mode_t modes[] = {0600, 0400, 0200, 0000};
  for (const mode_t mode : modes) {
    SCOPED_TRACE(mode);
    std::string dead, held;
    const int fd = QelFileReplacement::makeTemporary(dir / "coins.xml", dead);
    const int writer = QelFileReplacement::makeTemporary(dir / "coins.xml", held);
    ASSERT_GE(fd, 0);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(fchmod(fd, mode), 0);
    close(fd);
    EXPECT_TRUE(QelFileReplacement::removeUnheld(dead));
    EXPECT_FALSE(std::filesystem::exists(dead));
    if (mode & 0600) {
      ASSERT_EQ(fchmod(writer, mode), 0);
      EXPECT_FALSE(QelFileReplacement::removeUnheld(held));
      EXPECT_TRUE(std::filesystem::exists(held));
    }
    close(writer);
    std::filesystem::remove(held);
  }
}

// Another user's clean-up, run as a second user in a folder both may
// write: its own leftover that no one may read or write goes; the like
// file of another owner stays; so does the live temporary of the
// superuser's save of its file as earlier writers made it, which took the
// file's owner and mode (here the owner's bits give neither reading nor
// writing) before its rename, and which that user can neither open nor
// lock.
TEST(FileReplacement, AnotherUsersCleanUpTakesOnlyWhatNoWriterCanHold) {
  Scratch dir("owners");
  const SecondUser user = secondUser();
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  const std::string target = dir / "coins.xml";
  struct Case {
    mode_t mode;
    bool theirs;
    bool live;
    std::string path = {};
    int fd = -1;
  } cases[] = {{0000, true, false}, {0000, false, false}, {0060, true, true},
               {0020, true, true},  {0002, true, true},   {0070, true, true}};
  for (Case &c : cases) {
    c.fd = QelFileReplacement::makeTemporary(target, c.path);
    ASSERT_GE(c.fd, 0);
    ASSERT_EQ(fchown(c.fd, c.theirs ? user.uid : 0, c.theirs ? user.gid : 0), 0);
    ASSERT_EQ(fchmod(c.fd, c.mode), 0);
    if (!c.live)
      close(c.fd);
  }
  const std::optional<bool> ran = asSecondUser([&] {
    if (access(dir.path().c_str(), W_OK | X_OK) != 0)
      return false;
    for (const Case &c : cases)
      QelFileReplacement::removeUnheld(c.path);
    return true;
  });
  if (ran != std::optional<bool>(true))
    GTEST_SKIP() << "no second user here: the suite is not run by the superuser, the user namespace maps "
                    "no other id, or the scratch folder is out of that user's reach";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(std::filesystem::exists(c.path), c.live || !c.theirs)
        << (c.live     ? "a live save's temporary was removed"
            : c.theirs ? "its own leftover stayed"
                       : "another owner's file was removed");
    if (c.live)
      close(c.fd);
  }
}

TEST(FileMove, RenamesReplacesAndKeepsTheSourceWhenTheCopyFails) {
  Scratch dir("move");
  writeBytes(dir / "a", "first");
  writeBytes(dir / "b", "second, longer");
  EXPECT_EQ(Qel_FileMove((dir / "a").c_str(), (dir / "b").c_str(), 0), 1);
  EXPECT_EQ(readBytes(dir / "b"), "first");
  EXPECT_NE(access((dir / "a").c_str(), F_OK), 0);
  EXPECT_EQ(Qel_FileMove((dir / "b").c_str(), (dir / "b").c_str(), 0), 1);
  EXPECT_EQ(readBytes(dir / "b"), "first");
  if (access("/dev/full", W_OK) == 0 && getuid() != 0) {
    EXPECT_EQ(Qel_FileMove((dir / "b").c_str(), "/dev/full", 0), 0);
    EXPECT_EQ(readBytes(dir / "b"), "first");
  }
  EXPECT_EQ(Qel_FileMove((dir / "missing").c_str(), (dir / "c").c_str(), 0), 0);
}

TEST(FilePaths, BackslashesAndDriveLettersFromDataAreConverted) {
  Scratch dir("paths");
  writeBytes(dir / "a", "bytes");
  std::string windows = "D:" + (dir / "a");
  for (char &c : windows)
    if (c == '/')
      c = '\\';
  EXPECT_EQ(Qel_LocalPath(windows.c_str()), dir / "a");
  EXPECT_EQ(Qel_LocalPath("sub\\x.txt"), "sub/x.txt");
  EXPECT_EQ(Qel_FileExists(windows.c_str(), 0), 1);
  ASSERT_NE(Qel_FileGetInfo(windows.c_str()), nullptr);
  EXPECT_EQ(Qel_FileGetInfo(windows.c_str())->size(), 5.0);
  EXPECT_EQ(Qel_FileCopy(windows.c_str(), (dir / "b").c_str(), 0), 1);
  cQelFile *f = cQelFile::create();
  ASSERT_EQ(f->Open(windows.c_str(), "r", 0), 1);
  EXPECT_STREQ(f->GetFilename(), windows.c_str());
  EXPECT_STREQ(f->Fgets(100, 0), "bytes");
  f->Close();
}

TEST(FileInfo, AttributesSizeAndModificationTime) {
  Scratch dir("info");
  writeBytes(dir / "a", pattern(1234));
  ASSERT_EQ(chmod((dir / "a").c_str(), 0444), 0);
  cQelFileInfo *info = Qel_FileGetInfo((dir / "a").c_str());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->typeID(), kQelTypeFileInfo);
  EXPECT_EQ(info->attributes(), kQelFileExists | kQelFileReadOnly);
  EXPECT_EQ(info->size(), 1234.0);
  // Times are local date-times to the second.
  struct tm when = {};
  when.tm_year = 2021 - 1900;
  when.tm_mon = 6;
  when.tm_mday = 4;
  when.tm_hour = 15;
  when.tm_min = 30;
  when.tm_sec = 45;
  when.tm_isdst = -1;
  const time_t t = mktime(&when);
  struct timeval times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimes((dir / "a").c_str(), times), 0);
  info = Qel_FileGetInfo((dir / "a").c_str());
  for (cQelObject *o : {info->modificationTime(), info->accessTime()}) {
    ASSERT_NE(o, nullptr);
    auto *dt = static_cast<cQelDateTime *>(o);
    EXPECT_EQ(dt->typeID(), kQelTypeDateTime);
    EXPECT_EQ(dt->year(), 2021);
    EXPECT_EQ(dt->month(), 7);
    EXPECT_EQ(dt->day(), 4);
    EXPECT_EQ(dt->hour(), 15);
    EXPECT_EQ(dt->mins(), 30);
    EXPECT_EQ(dt->secs(), 45.0);
  }
  cQelFileInfo *folder = Qel_FileGetInfo(dir.path().c_str());
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->attributes(), kQelFileExists | kQelFileDirectory);
  EXPECT_EQ(Qel_FileGetInfo((dir / "missing").c_str()), nullptr);
  EXPECT_EQ(Qel_FileGetInfo(""), nullptr);
  EXPECT_EQ(Qel_FileExists(dir.path().c_str(), 0), 1);
  EXPECT_EQ(Qel_FileExists("", 0), 0);
}

TEST(FileObject, PositionsAndByteSwappedValues) {
  Scratch dir("obj");
  const std::string path = dir / "v";
  cQelFile *f = cQelFile::create();
  ASSERT_EQ(f->Open(path.c_str(), "wb", 0), 1);
  f->Fputobj(Any(258));
  f->byteSwapSet(1);
  f->Fputobj(Any(258));
  f->Fputobj(Any(static_cast<short>(-2)));
  f->Fputobj(Any(1.0));
  EXPECT_EQ(f->Ftell(), 18);
  f->Close();
  EXPECT_EQ(readBytes(path), std::string("\x02\x01\x00\x00\x00\x00\x01\x02\xff\xfe\x3f\xf0\0\0\0\0\0\0", 18));
  // Reopening an open file is refused without harm.
  ASSERT_EQ(f->Open(path.c_str(), "r+b", 0), 1);
  EXPECT_EQ(f->Open(path.c_str(), "r", 0), 0);
  EXPECT_EQ(f->SizeOf(), 18);
  EXPECT_EQ(f->Fseek(-10, 2), 1);
  f->byteSwapSet(1);
  EXPECT_EQ(f->Fgetobj(kQelTypeShort).payloadLong(), -2);
  EXPECT_EQ(f->Fgetobj(kQelTypeDouble).getAny(), 1.0);
  EXPECT_TRUE(f->Fgetobj(kQelTypeChar).isNil());
  EXPECT_EQ(f->AtEof(), 1);
  // A write after reading to the end lands at the end.
  EXPECT_EQ(f->Fputs("end"), 1);
  f->Close();
  EXPECT_EQ(readBytes(path).substr(18), "end");
  // A copy of an open file is closed: the stream has one owner.
  ASSERT_EQ(f->Open(path.c_str(), "r", 0), 1);
  auto *copy = static_cast<cQelFile *>(Qel_CopyObject(f));
  EXPECT_EQ(copy->IsOpen(), 0);
  EXPECT_STREQ(copy->GetFilename(), path.c_str());
  EXPECT_NE(copy->GetFilename(), f->GetFilename());
  f->Close();
  cQelException *e = Qel_Protect([&] { f->Fgetobj(kQelTypeString); });
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetText(), "File not open for read in call to cFile::getBinary");
}

} // namespace
