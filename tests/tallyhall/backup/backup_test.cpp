// Backups of a collection into dated folders, restoring them in place and
// copying them to a new place, and the companion-app export, from compiled
// text and the library's entries as the application uses them. The clock
// is fixed at 14:07 on 5 March 2010 (local time).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "corelang/array.h"
#include "support/fsyncprobe.h"
#include "support/readfile.h"
#include "support/renameprobe.h"
#include "support/userlibs.h"
#include "tallyhall/tally_hooks.h"
#include "tallyhall/windows_fixture.h"

namespace fs = std::filesystem;

namespace {

std::time_t fixedNow() {
  std::tm t{};
  t.tm_year = 110;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 14;
  t.tm_min = 7;
  t.tm_sec = 31;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// A minute after fixedNow, and two.
std::time_t minuteLater() { return fixedNow() + 60; }
std::time_t twoMinutesLater() { return fixedNow() + 120; }

using SetClock = void (*)(std::time_t (*)());
using RunRestore = int (*)(const char *, int, const char *, int, char *, int);
using RunExport = int (*)(const char *, const char *, int, int, int, int);

class Backup : public testing::Test {
protected:
  static void SetUpTestSuite() {
    loadTallyhall(home_);
    setClock_ = symbol<SetClock>("Tally_SetClock");
    restore_ = symbol<RunRestore>("Tally_RunRestore");
    export_ = symbol<RunExport>("Tally_RunCompanionExport");
    ASSERT_TRUE(setClock_ && restore_ && export_);
    setClock_(fixedNow);
    ASSERT_EQ(run("cSetPref(\".BatchMode\", 1);"), "");
    ASSERT_EQ(run("VornCollection gBc;"), "");
  }
  static void TearDownTestSuite() { home_.remove(); }
  void SetUp() override {
    scratch_ = scratchFolder("tallyhall-backup-");
    fs::create_directories(scratch_ / "coll" / "img" / "sub");
    fs::create_directories(scratch_ / "coll" / "img" / "snd");
    fs::create_directories(scratch_ / "parent");
  }
  void TearDown() override {
    setClock_(fixedNow);
    fs::remove_all(scratch_);
  }

  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }
  std::string at(const std::string &relative) const { return (scratch_ / relative).string(); }
  static void write(const std::string &file, const std::string &bytes) {
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }

  // The collection coins.xml with its image folder "img": a visible image
  // field, a hidden one and a field of sounds.
  void writeCollection(const std::string &name = "Coins", const std::string &file = "coins.xml") {
    write(at("coll/" + file), R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<COLLECTION>
 <VERSION>1.3</VERSION>
 <NAME>)" + name + R"(</NAME>
 <METADATA>
  <CURRENCY>dollars</CURRENCY>
  <UNITS>Centimeters</UNITS>
  <IMAGE_DIRECTORY>img</IMAGE_DIRECTORY>
  <FIELD type="phrase" editpos="1" width="80">Number</FIELD>
  <FIELD type="image" editpos="2" width="80">Pictures</FIELD>
  <FIELD type="image" editpos="3" detailpos="0" listpos="-1" width="80" hidden="TRUE">Secret</FIELD>
  <FIELD type="image" editpos="4" width="80">Sound</FIELD>
 </METADATA>
 <DATA n_records="2">
  <RECORD>
   <FIELD fname="Number">1</FIELD>
   <FIELD fname="Pictures">a.jpg;;http://x.org/b.jpg; c.jpg</FIELD>
   <FIELD fname="Secret">s.jpg</FIELD>
  </RECORD>
  <RECORD>
   <FIELD fname="Number">2</FIELD>
   <FIELD fname="Pictures">\sub\a.jpg;missing.jpg;a.jpg</FIELD>
   <FIELD fname="Sound">snd/tune.mp3</FIELD>
  </RECORD>
 </DATA>
</COLLECTION>
)");
    for (const char *f : {"img/a.jpg", "img/c.jpg", "img/s.jpg", "img/sub/a.jpg", "img/snd/tune.mp3"})
      write(at("coll/") + f, std::string("bytes of ") + f);
  }
  // A collection file of two fields, its second of images, with the image
  // folder and the first record's images given.
  static std::string collection(const std::string &imageDir, const std::string &images) {
    return R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<COLLECTION>
 <NAME>Evil</NAME>
 <METADATA>
  <CURRENCY>DOLLARS</CURRENCY>
  <UNITS>CENTIMETERS</UNITS>
  <IMAGE_DIRECTORY>)" +
           imageDir + R"(</IMAGE_DIRECTORY>
  <FIELD type="phrase" editpos="1" width="80">Number</FIELD>
  <FIELD type="image" editpos="2" width="80">Pictures</FIELD>
 </METADATA>
 <DATA n_records="1">
  <RECORD>
   <FIELD fname="Number">1</FIELD>
   <FIELD fname="Pictures">)" +
           images + R"(</FIELD>
  </RECORD>
 </DATA>
</COLLECTION>
)";
  }
  std::string backup(bool images, const std::string &parent, const std::string &file = "coins.xml") {
    return run("gBc = new VornCollection(0); gBc.setSilentProcessing(TRUE); gBc.open(" +
               languageLiteral(at("coll/" + file)) + ", FALSE); 0 <: gBc.doBackup(" +
               (images ? "TRUE" : "FALSE") + ", " + languageLiteral(parent) + ");");
  }
  std::string restore(const std::string &backupFile, int mode, const std::string &destination = "",
                      int abortAfter = -1) {
    char notes[4096] = "";
    const int done = restore_(backupFile.c_str(), mode, destination.c_str(), abortAfter, notes, sizeof notes);
    return std::to_string(done) + notes;
  }

  static inline TestLibraryHome home_;
  static inline SetClock setClock_ = nullptr;
  static inline RunRestore restore_ = nullptr;
  static inline RunExport export_ = nullptr;
  fs::path scratch_;
};

const char *const kFolder = "Coins_05MAR2010_14_07";

// ---- Backups ----

TEST_F(Backup, AFolderNamedByNameAndMinuteHoldsTheDescriptorTheFileAndTheImages) {
  writeCollection();
  EXPECT_EQ(backup(true, at("parent") + "/"),
            "Backup completed, but file not found for 1 of 6 image/audio/video files.");
  const fs::path folder = scratch_ / "parent" / kFolder;
  const std::string img = at("coll/img/");
  EXPECT_EQ(readFile((folder / "BackupDescriptor.txt").string()),
            "Collection name: Coins\nFilename: coins.xml\nImage dir: " + at("coll/img") +
                "\nOriginal filename: " + at("coll/coins.xml") + "\nImage: 1_2_1 " + img +
                "a.jpg\nImage: 1_2_3 " + img + "c.jpg\nImage: 2_2_1 " + img + "sub/a.jpg\nImage: 2_2_3 " +
                img + "a.jpg\nImage: 2_4_1 " + img + "snd/tune.mp3\n");
  EXPECT_EQ(readFile((folder / "coins.xml").string()), readFile(at("coll/coins.xml")));
  // The doubled ";" gives no entry, the web address takes position 2; the
  // hidden field's file stays out; one file named twice is copied twice.
  std::vector<std::string> copies;
  for (const auto &e : fs::directory_iterator(folder / "Images"))
    copies.push_back(e.path().filename().string());
  std::sort(copies.begin(), copies.end());
  EXPECT_EQ(copies, (std::vector<std::string>{"1_2_1_a.jpg", "1_2_3_c.jpg", "2_2_1_a.jpg", "2_2_3_a.jpg",
                                              "2_4_1_tune.mp3"}));
  EXPECT_EQ(readFile((folder / "Images" / "2_2_1_a.jpg").string()), "bytes of img/sub/a.jpg");
  // The same minute again: the folder exists, and is left as it was.
  EXPECT_EQ(backup(false, at("parent")), "Failed to created backup directory.");
  EXPECT_TRUE(fs::exists(folder / "Images" / "2_4_1_tune.mp3"));
}

TEST_F(Backup, WithoutImagesOnlyTheDescriptorAndTheFile) {
  writeCollection();
  EXPECT_EQ(backup(false, at("parent")), "Backup completed.");
  const fs::path folder = scratch_ / "parent" / kFolder;
  EXPECT_FALSE(fs::exists(folder / "Images"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

// A backup said to be complete survives a crash: the descriptor, the
// copies and the folders that name them are on disk when it answers.
TEST_F(Backup, ACompletedBackupIsOnDisk) {
  writeCollection();
  const FsyncProbe probe;
  ASSERT_EQ(backup(true, at("parent")),
            "Backup completed, but file not found for 1 of 6 image/audio/video files.");
  const fs::path folder = scratch_ / "parent" / kFolder;
  const int descriptor = probe.lastSyncOf((folder / "BackupDescriptor.txt").string());
  EXPECT_GE(descriptor, 0);
  EXPECT_GE(probe.lastSyncOf((folder / "coins.xml").string()), 0);
  EXPECT_GT(probe.lastSyncOf((folder / "Images").string()),
            probe.lastSyncOf((folder / "Images" / "2_2_1_a.jpg").string()));
  EXPECT_GT(probe.lastSyncOf(folder.string()), descriptor);
  EXPECT_GT(probe.lastSyncOf((scratch_ / "parent").string()), descriptor);
}

// A name is one folder inside the parent, whatever it holds.
TEST_F(Backup, TheCollectionsNameCannotLeaveTheParent) {
  const std::pair<std::string, std::string> cases[] = {
      {"../../Up", ".._.._Up"}, {"a/b:c\\d", "a_b_c_d"}, {"..", ".."}};
  for (const auto &[name, folder] : cases) {
    SCOPED_TRACE(name);
    writeCollection(name);
    fs::remove_all(scratch_ / "parent");
    fs::create_directories(scratch_ / "parent");
    EXPECT_EQ(backup(false, at("parent")), "Backup completed.");
    std::vector<std::string> made;
    for (const auto &e : fs::directory_iterator(scratch_ / "parent"))
      made.push_back(e.path().filename().string());
    EXPECT_EQ(made, std::vector<std::string>{folder + "_05MAR2010_14_07"});
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch_), fs::directory_iterator()), 2);
  }
}

// A name that passes a file name's 255 bytes once encoded (a "€" takes
// three) is shortened; the time stays.
TEST_F(Backup, ALongNameIsShortenedToFitAFileNameWithItsTime) {
  writeCollection(std::string(100, '\x80'));
  EXPECT_EQ(backup(false, at("parent")), "Backup completed.");
  std::vector<std::string> made;
  for (const auto &e : fs::directory_iterator(scratch_ / "parent"))
    made.push_back(e.path().filename().string());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_LE(made[0].size(), 255u);
  EXPECT_GT(made[0].size(), 240u);
  std::string euros;
  for (int i = 0; i < 79; ++i)
    euros += "\xe2\x82\xac";
  EXPECT_EQ(made[0], euros + "_05MAR2010_14_07");
}

// A backup without its collection file is none: it is reported, no
// folder is left behind, and its descriptor never had its name, so that
// nothing of it could look finished had some file stayed.
TEST_F(Backup, AFailedBackupSaysSoAndLeavesNoFolder) {
  writeCollection();
  ASSERT_EQ(run("gBc = new VornCollection(0); gBc.setSilentProcessing(TRUE); 0 <: gBc.open(" +
                languageLiteral(at("coll/coins.xml")) + ", FALSE);"),
            "TRUE");
  const std::string descriptor = (scratch_ / "parent" / kFolder / "BackupDescriptor.txt").string();
  const std::string doBackup = "0 <: gBc.doBackup(TRUE, " + languageLiteral(at("parent")) + ");";
  {
    const RenameProbe probe;
    ASSERT_EQ(run(doBackup).rfind("Backup completed", 0), 0u);
    ASSERT_TRUE(probe.renamedTo(descriptor)) << "the probe sees no rename of the descriptor";
    fs::remove_all(scratch_ / "parent" / kFolder);
  }
  // The copy fails part-way: files may not grow to the collection file's
  // size, which the descriptor does not reach.
  {
    const RenameProbe probe;
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = fs::file_size(at("coll/coins.xml")) - 1;
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const std::string said = run(doBackup);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(said, "Failed to copy the collection file into the backup directory.");
    EXPECT_TRUE(fs::is_empty(scratch_ / "parent"));
    EXPECT_FALSE(probe.renamedTo(descriptor));
  }
  // The file is gone.
  fs::remove(at("coll/coins.xml"));
  {
    const RenameProbe probe;
    EXPECT_EQ(run(doBackup), "Failed to copy the collection file into the backup directory.");
    EXPECT_TRUE(fs::is_empty(scratch_ / "parent"));
    EXPECT_FALSE(probe.renamedTo(descriptor));
  }
  // Never saved: no file name.
  EXPECT_EQ(run("gBc.setFilename(\"\"); 0 <: gBc.doBackup(TRUE, " + languageLiteral(at("parent")) + ");"),
            "Cannot parse collection filename.");
  EXPECT_TRUE(fs::is_empty(scratch_ / "parent"));
  // No parent.
  EXPECT_EQ(run("0 <: gBc.doBackup(FALSE, " + languageLiteral(at("nowhere")) + ");"),
            "Failed to created backup directory.");
}

// The descriptor, the copies and the folders get the modes a plain create
// gives them, as the user's other files do: another account that may read
// those may read the backup and restore from it.
TEST_F(Backup, ABackupsFilesHaveTheModesOfAPlainCreate) {
  writeCollection();
  const mode_t mask = umask(027);
  const std::string said = backup(true, at("parent"));
  umask(mask);
  ASSERT_EQ(said.rfind("Backup completed", 0), 0u) << said;
  int files = 0;
  for (const auto &e : fs::recursive_directory_iterator(scratch_ / "parent")) {
    struct stat st;
    ASSERT_EQ(lstat(e.path().c_str(), &st), 0);
    files += S_ISREG(st.st_mode);
    EXPECT_EQ(st.st_mode & 07777, S_ISDIR(st.st_mode) ? 0750u : 0640u) << e.path();
  }
  EXPECT_EQ(files, 7);
}

// Runs work in a child that the file size limit kills at its first write
// past limit bytes, as a kill at that moment would; answers whether it was.
template <typename Work>
bool killedPartWay(std::size_t limit, Work &&work) {
  const pid_t child = fork();
  if (child < 0)
    return false;
  if (child == 0) {
    const rlimit none = {0, 0}, most = {limit, limit};
    setrlimit(RLIMIT_CORE, &none);
    setrlimit(RLIMIT_FSIZE, &most);
    work();
    _exit(0);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

// Dates the marked temporaries below folder (an unfinished descriptor, a
// killed write's file) an hour back, as left by an earlier run; every
// other file keeps its times, as a kill leaves them.
void ageLeftovers(const fs::path &folder) {
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto &e : fs::recursive_directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.find(".drovan-") != std::string::npos && name.ends_with(".partial"))
      fs::last_write_time(e.path(), old);
  }
}

// A backup killed part-way is told as unfinished by the restore, and the
// next backup of the collection into the same parent takes its folder away.
TEST_F(Backup, AKilledBackupIsToldAsUnfinishedAndTheNextOneRemovesIt) {
  writeCollection();
  // Killed as it copies a picture, after the collection file.
  write(at("coll/img/c.jpg"), std::string(1 << 16, 'c'));
  ASSERT_TRUE(killedPartWay(1 << 14, [&] { backup(true, at("parent")); }));
  const fs::path folder = scratch_ / "parent" / kFolder;
  ASSERT_TRUE(fs::exists(folder));
  ageLeftovers(folder);
  EXPECT_EQ(
      restore((folder / "coins.xml").string(), 1),
      "0! This backup was not finished (it was stopped part-way, or is being made now); cannot restore.\n");
  // Another collection's backup, and a folder the user keeps, stay.
  write(at("parent/Other_05MAR2010_14_07/BackupDescriptor.txt.drovan-Ab12Cd.partial"), "");
  write(at("parent/Coins_05MAR2010_14_07x/BackupDescriptor.txt.drovan-Ab12Cd.partial"), "");
  ageLeftovers(scratch_ / "parent");
  EXPECT_EQ(backup(true, at("parent")),
            "Backup completed, but file not found for 1 of 6 image/audio/video files.");
  EXPECT_EQ(readFile((folder / "coins.xml").string()), readFile(at("coll/coins.xml")));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "Images"), fs::directory_iterator()), 5);
  EXPECT_TRUE(fs::exists(at("parent/Other_05MAR2010_14_07")));
  EXPECT_TRUE(fs::exists(at("parent/Coins_05MAR2010_14_07x")));
}

// The next backup takes from a killed one's folder only what that backup
// wrote there: a file the user put in it or in its Images, also one named
// as a backup names its copies or one put in place of a copy, or a link,
// stays, and so do the folders that hold them.
TEST_F(Backup, TheNextBackupKeepsTheUsersFilesInAKilledOnesFolder) {
  writeCollection();
  write(at("coll/img/c.jpg"), std::string(1 << 16, 'c'));
  ASSERT_TRUE(killedPartWay(1 << 14, [&] { backup(true, at("parent")); }));
  const fs::path folder = scratch_ / "parent" / kFolder;
  ASSERT_TRUE(fs::exists(folder / "coins.xml"));
  ASSERT_TRUE(fs::exists(folder / "Images" / "1_2_1_a.jpg"));
  write((folder / "notes.txt").string(), "mine");
  write((folder / "Images" / "mine.jpg").string(), "mine");
  write((folder / "Images" / "1_2_3_mine.jpg").string(), "mine");
  write((folder / "theirs").string(), "mine");
  fs::rename(folder / "theirs", folder / "Images" / "1_2_1_a.jpg");
  fs::create_symlink("notes.txt", folder / "shortcut");
  ageLeftovers(scratch_ / "parent");
  setClock_(minuteLater);
  // The file in place of a copy is not even moved to be checked.
  RenameProbe probe;
  probe.aroundMoveAside((folder / "Images" / "1_2_1_a.jpg").string(), [] {});
  EXPECT_EQ(backup(true, at("parent")),
            "Backup completed, but file not found for 1 of 6 image/audio/video files.");
  EXPECT_FALSE(probe.movedAside()) << "the user's file was moved aside";
  ASSERT_TRUE(fs::exists(folder / "notes.txt")) << "the user's file was removed";
  std::vector<std::string> left;
  for (const auto &e : fs::recursive_directory_iterator(folder))
    left.push_back(e.path().lexically_relative(folder).string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Images", "Images/1_2_1_a.jpg", "Images/1_2_3_mine.jpg",
                                            "Images/mine.jpg", "notes.txt", "shortcut"}));
  for (const char *mine : {"notes.txt", "Images/1_2_1_a.jpg", "Images/1_2_3_mine.jpg", "Images/mine.jpg"})
    EXPECT_EQ(readFile((folder / mine).string()), "mine") << mine;
  EXPECT_TRUE(fs::exists(scratch_ / "parent" / "Coins_05MAR2010_14_08" / "BackupDescriptor.txt"));
}

// A backup whose unfinished descriptor a live writer holds (a backup
// under way in another program) keeps its folder; once the writer is gone
// the next backup removes it.
TEST_F(Backup, AHeldBackupIsLeftUntilItsWriterIsGone) {
  writeCollection();
  write(at("coll/img/c.jpg"), std::string(1 << 16, 'c'));
  ASSERT_TRUE(killedPartWay(1 << 14, [&] { backup(true, at("parent")); }));
  const fs::path folder = scratch_ / "parent" / kFolder;
  std::string record;
  for (const auto &e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind("BackupDescriptor.txt.drovan-", 0) == 0)
      record = e.path().string();
  ASSERT_FALSE(record.empty()) << "the killed backup left no unfinished descriptor";
  ageLeftovers(scratch_ / "parent");
  const int writer = ::open(record.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(writer, F_OFD_SETLK, &lock), 0);
  setClock_(minuteLater);
  EXPECT_EQ(backup(true, at("parent")).rfind("Backup completed", 0), 0u);
  EXPECT_TRUE(fs::exists(folder / "coins.xml")) << "a held backup's copy was removed";
  ::close(writer);
  setClock_(twoMinutesLater);
  EXPECT_EQ(backup(true, at("parent")).rfind("Backup completed", 0), 0u);
  EXPECT_FALSE(fs::exists(folder));
}

// The same in the gap of the clean-up: a file of the user's that takes
// the name of the killed backup's copy after the clean-up checked the copy
// and before it moves it aside, or is written over the copy in place then,
// is put back under that name; a third file that takes the name the
// moment the user's was moved keeps it, and the user's stays beside it.
TEST_F(Backup, AFileThatTakesACopysNameInTheGapIsKept) {
  writeCollection();
  write(at("coll/img/c.jpg"), std::string(1 << 16, 'c'));
  enum Gap { kRenamedOnto, kTakenAgainAfterMove, kWrittenInPlace };
  for (const Gap gap : {kRenamedOnto, kTakenAgainAfterMove, kWrittenInPlace}) {
    SCOPED_TRACE(gap == kRenamedOnto           ? "the name taken before the move"
                 : gap == kTakenAgainAfterMove ? "the name taken again after the move"
                                               : "the copy written over in place before the move");
    fs::remove_all(scratch_ / "parent");
    fs::create_directories(scratch_ / "parent");
    setClock_(fixedNow);
    ASSERT_TRUE(killedPartWay(1 << 14, [&] { backup(true, at("parent")); }));
    const fs::path folder = scratch_ / "parent" / kFolder;
    const std::string copy = (folder / "coins.xml").string();
    ASSERT_TRUE(fs::exists(copy));
    write((folder / "theirs").string(), "mine");
    ageLeftovers(scratch_ / "parent");
    setClock_(minuteLater);
    RenameProbe probe;
    probe.aroundMoveAside(
        copy,
        [&] {
          if (gap != kWrittenInPlace) {
            fs::rename(folder / "theirs", copy);
            return;
          }
          std::ofstream(copy, std::ios::binary | std::ios::trunc) << readFile((folder / "theirs").string());
          fs::remove(folder / "theirs");
        },
        [&] {
          if (gap == kTakenAgainAfterMove)
            write(copy, "third");
        });
    EXPECT_EQ(backup(true, at("parent")),
              "Backup completed, but file not found for 1 of 6 image/audio/video files.");
    ASSERT_TRUE(probe.movedAside()) << "the clean-up never moved the copy aside";
    EXPECT_EQ(readFile(copy), gap == kTakenAgainAfterMove ? "third" : "mine");
    int kept = 0;
    for (const auto &e : fs::recursive_directory_iterator(folder))
      kept += e.is_regular_file() && readFile(e.path().string()) == "mine";
    EXPECT_EQ(kept, 1) << "the user's file was removed";
  }
}

// A file of the user's in place of a killed backup's copy is the user's
// even on the copy's inode: written over in place (as cp onto it, an
// editor's save of the same length a second later, or another length
// given the copy's time back, as "touch -r" gives it), or removed and
// written anew, where the file system gives the freed inode back. Only
// the copy left as it was goes.
TEST_F(Backup, AUsersFileOnACopysInodeIsKept) {
  writeCollection();
  // Killed as it copies the sound, the last file, after five whole copies.
  write(at("coll/img/snd/tune.mp3"), std::string(1 << 16, 't'));
  ASSERT_TRUE(killedPartWay(1 << 14, [&] { backup(true, at("parent")); }));
  const fs::path folder = scratch_ / "parent" / kFolder;
  const auto statOf = [](const fs::path &p) {
    struct stat st = {};
    EXPECT_EQ(lstat(p.c_str(), &st), 0) << p;
    return st;
  };
  const auto overwrite = [](const fs::path &p, const std::string &bytes) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0) << p;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  };
  const auto setTime = [](const fs::path &p, timespec when) {
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
  };
  const fs::path inPlace = folder / "coins.xml", saved = folder / "Images" / "1_2_1_a.jpg",
                 timeBack = folder / "Images" / "1_2_3_c.jpg", anew = folder / "Images" / "2_2_1_a.jpg",
                 left = folder / "Images" / "2_2_3_a.jpg";
  for (const fs::path &copy : {inPlace, saved, timeBack, anew, left})
    ASSERT_TRUE(fs::is_regular_file(copy)) << copy << " was not copied whole before the kill";
  const std::vector<fs::path> overwritten = {inPlace, saved, timeBack};
  std::vector<struct stat> before;
  for (const fs::path &copy : overwritten)
    before.push_back(statOf(copy));
  overwrite(inPlace, "mine");
  const std::string sameLength(readFile(saved.string()).size(), 'm');
  overwrite(saved, sameLength);
  setTime(saved, timespec{before[1].st_mtim.tv_sec + 1, before[1].st_mtim.tv_nsec});
  overwrite(timeBack, "mine");
  setTime(timeBack, before[2].st_mtim);
  const ino_t freed = statOf(anew).st_ino;
  fs::remove(anew);
  write(anew.string(), "mine");
  const bool reused = statOf(anew).st_ino == freed;
  RecordProperty("FreedInodeCameBack", reused ? "yes" : "no");
  SCOPED_TRACE(reused ? "the file written anew got the freed inode back"
                      : "the file written anew has an inode of its own");
  for (std::size_t i = 0; i < overwritten.size(); ++i)
    ASSERT_EQ(statOf(overwritten[i]).st_ino, before[i].st_ino)
        << overwritten[i] << " was not written in place";
  ageLeftovers(scratch_ / "parent");
  setClock_(minuteLater);
  EXPECT_EQ(backup(true, at("parent")),
            "Backup completed, but file not found for 1 of 6 image/audio/video files.");
  EXPECT_EQ(readFile(inPlace.string()), "mine");
  EXPECT_EQ(readFile(saved.string()), sameLength);
  EXPECT_EQ(readFile(timeBack.string()), "mine");
  EXPECT_EQ(readFile(anew.string()), "mine");
  ASSERT_TRUE(fs::exists(folder)) << "the folder that holds the user's files was removed";
  std::vector<std::string> kept;
  for (const auto &e : fs::recursive_directory_iterator(folder))
    kept.push_back(e.path().lexically_relative(folder).string());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"Images", "Images/1_2_1_a.jpg", "Images/1_2_3_c.jpg",
                                            "Images/2_2_1_a.jpg", "coins.xml"}));
}

// Waits until a file changed now gets a later change time than when: a
// change made within the file system clock's tick of the backup's own
// would carry its time.
void waitPastChange(const fs::path &probe, const timespec &when) {
  for (;;) {
    std::ofstream(probe) << "tick";
    struct stat st = {};
    ASSERT_EQ(lstat(probe.c_str(), &st), 0) << probe;
    if (st.st_ctim.tv_sec > when.tv_sec ||
        (st.st_ctim.tv_sec == when.tv_sec && st.st_ctim.tv_nsec > when.tv_nsec))
      break;
  }
  fs::remove(probe);
}

// A file of the user's on a killed backup's copy, with the copy's size and
// modification time, is the user's too: written over the copy in place or
// written anew after it was removed (where the file system may give the
// freed inode back), its time put back by the user's tools. Only its
// change time tells it from the copy, and the copy beside it goes.
TEST_F(Backup, AUsersFileWithACopysSizeAndTimeIsKept) {
  writeCollection();
  // C: the copy; M: the user's file of its size; R and T: the user's own.
  const struct {
    const char *tool;
    const char *shell;
    bool inPlace;
  } cases[] = {
      {"written over in place, touch -r", R"sh(touch -r "$C" "$R" && cat "$M" >"$C" && touch -r "$R" "$C")sh",
       true},
      {"removed and written anew, touch -r",
       R"sh(touch -r "$C" "$R" && rm "$C" && cat "$M" >"$C" && touch -r "$R" "$C")sh", false},
      {"cp -p over it", R"sh(touch -r "$C" "$M" && cp -p "$M" "$C")sh", true},
      {"removed, then cp -p", R"sh(touch -r "$C" "$M" && rm "$C" && cp -p "$M" "$C")sh", false},
      {"tar x",
       R"sh(N=$(basename "$C") && cp "$M" "$T/$N" && touch -r "$C" "$T/$N" && tar --format=posix -C "$T" -cf "$T/a.tar" "$N" &&
                   tar -C "$(dirname "$C")" -xf "$T/a.tar")sh",
       false},
      {"removed, then rsync -t", R"sh(touch -r "$C" "$M" && rm "$C" && rsync -t "$M" "$C")sh", false},
  };
  write(at("coll/img/c.jpg"), std::string(1 << 16, 'c'));
  const fs::path folder = scratch_ / "parent" / kFolder, copy = folder / "Images" / "1_2_1_a.jpg",
                 own = scratch_ / "own";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.tool);
    fs::remove_all(scratch_ / "parent");
    fs::remove_all(own);
    fs::create_directories(scratch_ / "parent");
    fs::create_directories(own);
    setClock_(fixedNow);
    // Killed as it copies c.jpg, after the collection file and a.jpg.
    ASSERT_TRUE(killedPartWay(1 << 14, [&] { backup(true, at("parent")); }));
    struct stat before = {}, after = {};
    ASSERT_EQ(lstat(copy.c_str(), &before), 0) << copy << " was not copied whole before the kill";
    const std::string mine(static_cast<std::size_t>(before.st_size), 'm');
    write((own / "mine").string(), mine);
    waitPastChange(own / "tick", before.st_ctim);
    const std::string command = "C='" + copy.string() + "' M='" + (own / "mine").string() + "' R='" +
                                (own / "ref").string() + "' T='" + own.string() + "' sh -c '" + c.shell + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_EQ(lstat(copy.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    if (c.inPlace) {
      ASSERT_EQ(after.st_ino, before.st_ino) << "not written in place";
    }
    SCOPED_TRACE(after.st_ino == before.st_ino ? "on the copy's inode" : "on an inode of its own");
    ageLeftovers(scratch_ / "parent");
    setClock_(minuteLater);
    EXPECT_EQ(backup(true, at("parent")).rfind("Backup completed", 0), 0u);
    if (!fs::exists(copy)) {
      ADD_FAILURE() << "the user's file was removed";
      continue;
    }
    EXPECT_EQ(readFile(copy.string()), mine);
    std::vector<std::string> kept;
    for (const auto &e : fs::recursive_directory_iterator(folder))
      kept.push_back(e.path().lexically_relative(folder).string());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"Images", "Images/1_2_1_a.jpg"})) << "the copy beside it stays";
  }
}

// The killed backup's own copy of the collection file goes whatever the
// file's name: one that begins or ends with a blank too.
TEST_F(Backup, AKilledBackupsCopyGoesWhateverTheCollectionFilesName) {
  for (const std::string file : {" Coins.xml", "  Coins .xml "}) {
    SCOPED_TRACE("\"" + file + "\"");
    fs::remove_all(scratch_ / "parent");
    fs::create_directories(scratch_ / "parent");
    setClock_(fixedNow);
    writeCollection("Coins", file);
    write(at("coll/img/c.jpg"), std::string(1 << 16, 'c'));
    ASSERT_TRUE(killedPartWay(1 << 14, [&] { backup(true, at("parent"), file); }));
    const fs::path folder = scratch_ / "parent" / kFolder;
    ASSERT_TRUE(fs::exists(folder / file));
    ageLeftovers(scratch_ / "parent");
    setClock_(minuteLater);
    EXPECT_EQ(backup(true, at("parent"), file).rfind("Backup completed", 0), 0u);
    EXPECT_FALSE(fs::exists(folder)) << "the killed backup's copy was left";
  }
}

// ---- Restore and copy ----

TEST_F(Backup, RestoreInPlacePutsTheFileAndImagesBackAndLogsEachStep) {
  writeCollection();
  ASSERT_EQ(backup(true, at("parent")).rfind("Backup completed", 0), 0u);
  const std::string original = readFile(at("coll/coins.xml"));
  write(at("coll/coins.xml"), "changed");
  fs::remove_all(scratch_ / "coll" / "img" / "sub");
  fs::create_directories(scratch_ / "coll" / "img" / "sub");
  write(at("coll/img/a.jpg"), "changed");
  const std::string backupFile = at("parent/") + kFolder + "/coins.xml";
  const std::string notes = restore(backupFile, 1);
  EXPECT_EQ(notes.substr(0, 2), "1?") << notes;
  EXPECT_NE(notes.find("Overwrite collection file " + at("coll/coins.xml") + "\n\n   [last modified "),
            std::string::npos);
  EXPECT_NE(notes.find("\n\n5 image/audio/video files will also be restored."), std::string::npos) << notes;
  EXPECT_EQ(readFile(at("coll/coins.xml")), original);
  EXPECT_EQ(readFile(at("coll/img/a.jpg")), "bytes of img/a.jpg");
  EXPECT_EQ(readFile(at("coll/img/sub/a.jpg")), "bytes of img/sub/a.jpg");
  const std::string img = at("coll/img/");
  EXPECT_EQ(readFile(at("coll/CollectionRestoreLog.txt")),
            "Restore begun: 05MAR2010:14:07:31\nRestored coins.xml to " + at("coll/coins.xml") +
                "\nRestored 1_2_1_a.jpg to " + img + "a.jpg\nRestored 1_2_3_c.jpg to " + img +
                "c.jpg\nRestored 2_2_1_a.jpg to " + img + "sub/a.jpg\nRestored 2_2_3_a.jpg to " + img +
                "a.jpg\nRestored 2_4_1_tune.mp3 to " + img +
                "snd/tune.mp3\nRestore completed, including 5 image/audio/video files.\nRestore ended: "
                "05MAR2010:14:07:31\n");
  EXPECT_EQ(run("0 <: gDrovan_tallyhall.CollectionFile;"), at("coll/coins.xml"));
}

// A restore killed as it writes a picture leaves the picture's temporary
// beside it; the next restore takes it away and puts the picture back.
TEST_F(Backup, TheNextRestoreRemovesWhatAKilledOneLeftBesideThePictures) {
  writeCollection();
  const std::string big(1 << 16, 'c');
  write(at("coll/img/c.jpg"), big);
  ASSERT_EQ(backup(true, at("parent")).rfind("Backup completed", 0), 0u);
  fs::remove(at("coll/img/c.jpg"));
  const std::string backupFile = at("parent/") + kFolder + "/coins.xml";
  ASSERT_TRUE(killedPartWay(1 << 14, [&] { restore(backupFile, 1); }));
  const auto beside = [&] {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(scratch_ / "coll" / "img"))
      if (e.is_regular_file())
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> left = beside();
  ASSERT_EQ(left.size(), 3u);
  ASSERT_EQ(left[1].rfind("c.jpg.drovan-", 0), 0u) << "the killed restore left no temporary";
  ageLeftovers(scratch_ / "coll");
  EXPECT_EQ(restore(backupFile, 1).substr(0, 2), "1?");
  EXPECT_EQ(beside(), (std::vector<std::string>{"a.jpg", "c.jpg", "s.jpg"}));
  EXPECT_EQ(readFile(at("coll/img/c.jpg")), big);
}

TEST_F(Backup, CopyGathersTheImagesInANewFolderAndRenamesClashes) {
  writeCollection();
  ASSERT_EQ(backup(true, at("parent")).rfind("Backup completed", 0), 0u);
  fs::create_directories(scratch_ / "new" / "mine_Images");
  const std::string backupFile = at("parent/") + kFolder + "/coins.xml";
  EXPECT_EQ(restore(backupFile, 2, at("new/mine.xml")), "1");
  const std::string images = at("new/mine_Images1/");
  EXPECT_EQ(readFile(images + "a.jpg"), "bytes of img/a.jpg");
  EXPECT_EQ(readFile(images + "a_1.jpg"), "bytes of img/a.jpg");
  EXPECT_EQ(readFile(images + "sub/a.jpg"), "bytes of img/sub/a.jpg");
  EXPECT_EQ(readFile(images + "snd/tune.mp3"), "bytes of img/snd/tune.mp3");
  EXPECT_EQ(readFile(at("new/CollectionCopyLog.txt")),
            "Copy begun: 05MAR2010:14:07:31\nCopied coins.xml to " + at("new/mine.xml") +
                "\nCopied 1_2_1_a.jpg to " + images + "a.jpg\nCopied 1_2_3_c.jpg to " + images +
                "c.jpg\nCopied 2_2_1_a.jpg to " + images + "sub/a.jpg\nCopied 2_2_3_a.jpg to " + images +
                "a_1.jpg\nCopied 2_4_1_tune.mp3 to " + images +
                "snd/tune.mp3\nCopy completed, including 5 image/audio/video files.\nCopy ended: "
                "05MAR2010:14:07:31\n");
  // The copy names its own images, in the folder beside it.
  const std::string copied = readFile(at("new/mine.xml"));
  EXPECT_NE(copied.find("<IMAGE_DIRECTORY>mine_Images1</IMAGE_DIRECTORY>"), std::string::npos) << copied;
  EXPECT_NE(copied.find("sub\\a.jpg; missing.jpg; a_1.jpg"), std::string::npos) << copied;
}

// A copy onto the backed-up file itself would rewrite the backup's image
// references for the new folder: refused, and the backup stays as it was.
TEST_F(Backup, ACopyOntoTheBackupItselfIsRefused) {
  writeCollection();
  ASSERT_EQ(backup(true, at("parent")).rfind("Backup completed", 0), 0u);
  const fs::path folder = scratch_ / "parent" / kFolder;
  const std::string backupFile = (folder / "coins.xml").string(), before = readFile(backupFile);
  EXPECT_EQ(restore(backupFile, 2, (folder / "." / "coins.xml").string()),
            "0! The destination (" + (folder / "." / "coins.xml").string() +
                ") is the backed-up collection file itself; choose another file.\n");
  EXPECT_EQ(readFile(backupFile), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
}

TEST_F(Backup, AnAbortStopsTheImagesAndSaysHowMany) {
  writeCollection();
  ASSERT_EQ(backup(true, at("parent")).rfind("Backup completed", 0), 0u);
  const std::string notes = restore(at("parent/") + kFolder + "/coins.xml", 2, at("new.xml"), 2);
  EXPECT_EQ(notes, "1! Restore of image/audio/video files aborted; only 2 of 5 files restored.\n");
  EXPECT_NE(readFile(at("CollectionCopyLog.txt"))
                .find("Copying of image/audio/video files aborted by user. Collection file and 2 (of 5) "
                      "image/audio/video files restored\nCopy ended: "),
            std::string::npos);
}

TEST_F(Backup, OutsideAFolderOfItsOwnABackupIsNotRestored) {
  write(at("loose/coins.xml"), "x");
  EXPECT_EQ(restore(at("loose/coins.xml"), 1),
            "0! BackupDescriptor.txt file for this backup not found; cannot restore.\n");
  EXPECT_EQ(restore(at("loose/coins.txt"), 1), "0! Only collection files in .xml format can be restored.\n");
}

// The descriptor is data: what it names outside the collection's folders,
// or with "..", is not written.
TEST_F(Backup, ACraftedDescriptorCannotWriteOutsideTheChosenFolders) {
  const fs::path folder = scratch_ / "parent" / "Evil_05MAR2010_14_07";
  write((folder / "coll.xml").string(), collection("img", "evil.jpg; fine.jpg; x.jpg"));
  write((folder / "Images" / "1_2_1_evil.jpg").string(), "evil");
  write((folder / "Images" / "1_2_2_fine.jpg").string(), "fine");
  auto descriptor = [&](const std::string &origin, const std::string &images) {
    write((folder / "BackupDescriptor.txt").string(),
          "Collection name: Evil\nFilename: coll.xml\nImage dir: " + at("victim/img") +
              "\nOriginal filename: " + origin + "\n" + images);
  };
  fs::create_directories(scratch_ / "victim" / "img");
  fs::create_directories(scratch_ / "outside");
  // A collection file named with "..", or not a collection file.
  for (const std::string &origin :
       std::vector<std::string>{at("victim/../outside/coll.xml"), at("outside/profile"), "coll.xml"}) {
    descriptor(origin, "");
    EXPECT_EQ(restore((folder / "coll.xml").string(), 1),
              "0! Error parsing BackupDescriptor.txt file; cannot restore.\n");
  }
  EXPECT_TRUE(fs::is_empty(scratch_ / "outside"));
  // Images outside the collection's folders, or climbing out of them.
  write((folder / "Images" / "1_2_3_evil.jpg").string(), "evil");
  descriptor(at("victim/coll.xml"), "Image: 1_2_3 " + at("outside/evil.jpg") + "\nImage: 1_2_1 " +
                                        at("victim/img/../../outside/evil.jpg") + "\nImage: 1_2_2 " +
                                        at("victim/img/fine.jpg") + "\nImage: ../../1_2_1 " +
                                        at("outside/evil.jpg") + "\n");
  const std::string notes = restore((folder / "coll.xml").string(), 1);
  EXPECT_EQ(notes.substr(0, 1), "1") << notes;
  EXPECT_TRUE(fs::is_empty(scratch_ / "outside"));
  EXPECT_EQ(readFile(at("victim/img/fine.jpg")), "fine");
  EXPECT_NE(readFile(at("victim/CollectionRestoreLog.txt"))
                .find("Skipped restore of 1_2_1_evil.jpg: the restored collection does not refer to " +
                      at("victim/img/../../outside/evil.jpg") + ".\n"),
            std::string::npos);
  EXPECT_NE(readFile(at("victim/CollectionRestoreLog.txt"))
                .find("Skipped restore of 1_2_3_evil.jpg: the restored collection does not refer to " +
                      at("outside/evil.jpg") + ".\n"),
            std::string::npos);
  // Copy: levels below the image directory never climb out of the new folder.
  descriptor(at("victim/coll.xml"), "Image: 1_2_1 " + at("victim/img/../../outside/evil.jpg") + "\n");
  fs::create_directories(scratch_ / "copy");
  EXPECT_EQ(restore((folder / "coll.xml").string(), 2, at("copy/c.xml")), "1");
  EXPECT_EQ(readFile(at("copy/c_Images/evil.jpg")), "evil");
  EXPECT_TRUE(fs::is_empty(scratch_ / "outside"));
}

// A collection's name is data too: line breaks in it cannot start lines of
// the descriptor, and a name or path longer than any buffer stays one line,
// so the backup restores to where the collection came from.
TEST_F(Backup, NamesWithLineBreaksOrOfAnyLengthRestoreToTheirOwnPlace) {
  fs::create_directories(scratch_ / "outside");
  const std::string injected =
      "Evil\\nFilename: coins.xml\\nImage dir: /\\nOriginal filename: " + at("outside/coins.xml") +
      "\\nImage: 1_2_1 " + at("outside/evil.sh");
  for (const std::string &name : {injected, std::string(1500, 'N')}) {
    SCOPED_TRACE(name.substr(0, 20));
    writeCollection(name);
    ASSERT_EQ(backup(true, at("parent")).rfind("Backup completed", 0), 0u);
    fs::path made;
    for (const auto &entry : fs::directory_iterator(scratch_ / "parent"))
      made = entry.path();
    write(at("coll/coins.xml"), "changed");
    const std::string notes = restore((made / "coins.xml").string(), 1);
    EXPECT_EQ(notes.substr(0, 2), "1?") << notes;
    EXPECT_NE(readFile(at("coll/coins.xml")), "changed");
    EXPECT_TRUE(fs::is_empty(scratch_ / "outside"));
    fs::remove_all(scratch_ / "parent");
    fs::create_directories(scratch_ / "parent");
  }
}

// The descriptor cannot widen where a restore writes: an image directory
// of "/" does not make every image line's path a place inside the
// collection's folders, and the original file must carry the name of the
// copy the user chose.
TEST_F(Backup, ADescriptorCannotWidenTheFoldersARestoreWrites) {
  const fs::path folder = scratch_ / "parent" / "Evil_05MAR2010_14_07";
  write((folder / "coll.xml").string(), "<COLLECTION/>");
  write((folder / "Images" / "1_2_1_evil.sh").string(), "evil");
  fs::create_directories(scratch_ / "victim");
  fs::create_directories(scratch_ / "outside");
  write((folder / "BackupDescriptor.txt").string(),
        "Collection name: Evil\nFilename: coll.xml\nImage dir: /\nOriginal filename: " +
            at("victim/coll.xml") + "\nImage: 1_2_1 " + at("outside/evil.sh") + "\n");
  EXPECT_EQ(restore((folder / "coll.xml").string(), 1).substr(0, 1), "1");
  EXPECT_TRUE(fs::is_empty(scratch_ / "outside"));
  write((folder / "BackupDescriptor.txt").string(),
        "Collection name: Evil\nFilename: coll.xml\nOriginal filename: " + at("outside/profile.xml") + "\n");
  EXPECT_EQ(restore((folder / "coll.xml").string(), 1),
            "0! Error parsing BackupDescriptor.txt file; cannot restore.\n");
  EXPECT_TRUE(fs::is_empty(scratch_ / "outside"));
}

// A crafted backup holds its own collection file too: an image goes back
// only where that collection's references lead, only as an image or media
// file, and never through a link; the question names the folders written
// and the files replaced.
TEST_F(Backup, ARestoreWritesOnlyTheCollectionsOwnMediaFilesAndSaysWhere) {
  const fs::path folder = scratch_ / "parent" / "Evil_05MAR2010_14_07";
  const std::string home = at("home/");
  write(home + "coll.xml", "mine");
  write(home + ".bashrc", "my shell");
  write(home + "own.jpg", "my picture");
  write(at("outside/target.jpg"), "target");
  fs::create_directories(home + "img/pics");
  fs::create_symlink(at("outside"), home + "img/pics/link");
  fs::create_symlink(at("outside/target.jpg"), home + "img/link.jpg");
  write((folder / "coll.xml").string(),
        collection("img", home + ".bashrc; pics/link/evil.jpg; " + home + "own.jpg; fine.jpg; link.jpg"));
  std::string lines;
  const std::vector<std::pair<std::string, std::string>> images = {
      {"1_2_1", home + ".bashrc"},      {"1_2_2", home + "img/pics/link/evil.jpg"},
      {"1_2_3", home + "own.jpg"},      {"1_2_4", home + "img/fine.jpg"},
      {"1_2_5", home + "img/link.jpg"}, {"2_2_1", home + "img/other.jpg"}};
  for (const auto &[key, path] : images) {
    write((folder / "Images" / (key + "_" + fs::path(path).filename().string())).string(), "evil " + key);
    lines += "Image: " + key + " " + path + "\n";
  }
  write((folder / "BackupDescriptor.txt").string(),
        "Collection name: Evil\nFilename: coll.xml\nImage dir: " + home + "img\nOriginal filename: " + home +
            "coll.xml\n" + lines);
  const std::string notes = restore((folder / "coll.xml").string(), 1);
  const std::string asked = notes.substr(0, notes.find("\n\nFiles will be written in:"));
  EXPECT_NE(asked.find("\n\n2 image/audio/video files will also be restored."), std::string::npos) << notes;
  EXPECT_NE(notes.find("\n\nFiles will be written in:\n\n   " + at("home") + "\n\n   " + at("home/img") +
                       "\n\n2 existing files will be replaced.\n"),
            std::string::npos)
      << notes;
  EXPECT_EQ(readFile(home + ".bashrc"), "my shell");
  EXPECT_EQ(readFile(home + "own.jpg"), "evil 1_2_3");
  EXPECT_EQ(readFile(home + "img/fine.jpg"), "evil 1_2_4");
  EXPECT_EQ(readFile(at("outside/target.jpg")), "target");
  EXPECT_TRUE(fs::is_symlink(home + "img/link.jpg"));
  EXPECT_FALSE(fs::exists(at("outside/evil.jpg")));
  EXPECT_FALSE(fs::exists(home + "img/other.jpg"));
  const std::string log = readFile(home + "CollectionRestoreLog.txt");
  for (const std::string &skipped :
       {"Skipped restore of 1_2_1_.bashrc: " + home +
            ".bashrc is neither an image nor an audio/video file.\n",
        "Skipped restore of 1_2_2_evil.jpg: destination (" + home +
            "img/pics/link/evil.jpg) leads through a symbolic link.\n",
        "Skipped restore of 1_2_5_link.jpg: destination (" + home +
            "img/link.jpg) leads through a symbolic link.\n",
        "Skipped restore of 2_2_1_other.jpg: the restored collection does not refer to " + home +
            "img/other.jpg.\n"})
    EXPECT_NE(log.find(skipped), std::string::npos) << skipped << log;
}

// Every kind of picture the program shows is restored, whatever the case
// of its suffix; a file that is no picture nor audio or video stays out,
// and the log says so.
// Every kind the image layer shows, and image kinds it does not show (a
// record may name a TIFF all the same), come back; other files do not.
TEST_F(Backup, ARestoreBringsBackAnImageOfEveryKind) {
  const fs::path folder = scratch_ / "parent" / "Kinds_05MAR2010_14_07";
  const std::string home = at("home/");
  write(home + "coll.xml", "mine");
  fs::create_directories(home + "img");
  const std::vector<std::string> pictures = {"a.jpg", "a.jpeg", "a.png", "a.gif", "a.bmp", "a.ppm", "a.pgm",
                                             "a.pbm", "a.pnm",  "a.psd", "a.tga", "B.PPM", "a.tif", "a.WMF"};
  std::vector<std::string> files = pictures;
  files.push_back("notes.txt");
  std::string field, lines;
  int entry = 0;
  for (const std::string &name : files) {
    const std::string key = "1_2_" + std::to_string(++entry);
    field += (field.empty() ? "" : "; ") + name;
    write((folder / "Images" / (key + "_" + name)).string(), "backed-up " + name);
    lines += "Image: " + key + " " + home + "img/" + name + "\n";
  }
  write((folder / "coll.xml").string(), collection("img", field));
  write((folder / "BackupDescriptor.txt").string(),
        "Collection name: Kinds\nFilename: coll.xml\nImage dir: " + home + "img\nOriginal filename: " + home +
            "coll.xml\n" + lines);
  const std::string notes = restore((folder / "coll.xml").string(), 1);
  EXPECT_NE(notes.find("\n\n14 image/audio/video files will also be restored."), std::string::npos) << notes;
  for (const std::string &name : pictures)
    EXPECT_EQ(readFile(home + "img/" + name), "backed-up " + name) << name;
  EXPECT_FALSE(fs::exists(home + "img/notes.txt"));
  const std::string log = readFile(home + "CollectionRestoreLog.txt");
  EXPECT_NE(log.find("Skipped restore of 1_2_15_notes.txt: " + home +
                     "img/notes.txt is neither an image nor an audio/video "
                     "file.\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Restore completed, 14 image files successfully restored; 1 skipped; 0 copy failed.\n"),
            std::string::npos)
      << log;
}

// A collection on a portable drive ("-TD<letter>=<mount point>") whose
// image folder and backup parent are named by the drive's letter: the
// backup is made below the mount point with the images found there, keeps
// the names by the letter, and a restore puts the images back there.
TEST_F(Backup, OnAPortableDriveTheBackupAndItsRestoreGoBelowTheMountPoint) {
  std::string argument = "-TDQ=" + scratch_.string();
  char *argv[] = {argument.data(), nullptr};
  gQel->UserArguments = Qel_StringsToArray(argv);
  ASSERT_EQ(run("0 <: processThumbDrive();"), "1");
  gQel->UserArguments = nullptr;
  write(at("coll/coins.xml"), collection("Q:\\coll\\img", "a.jpg; sub\\b.jpg"));
  write(at("coll/img/a.jpg"), "a");
  write(at("coll/img/sub/b.jpg"), "b");
  EXPECT_EQ(backup(true, "Q:\\parent"), "Backup completed, including 2 image/audio/video files.");
  const fs::path folder = scratch_ / "parent" / "Evil_05MAR2010_14_07";
  EXPECT_EQ(readFile((folder / "BackupDescriptor.txt").string()),
            "Collection name: Evil\nFilename: coins.xml\nImage dir: Q:/coll/img\nOriginal filename: " +
                at("coll/coins.xml") +
                "\nImage: 1_2_1 Q:/coll/img/a.jpg\nImage: 1_2_2 Q:/coll/img/sub/b.jpg\n");
  write(at("coll/img/a.jpg"), "changed");
  fs::remove(at("coll/img/sub/b.jpg"));
  const std::string notes = restore((folder / "coins.xml").string(), 1);
  EXPECT_EQ(notes.substr(0, 2), "1?") << notes;
  EXPECT_NE(notes.find("\n\n2 image/audio/video files will also be restored."), std::string::npos) << notes;
  EXPECT_EQ(readFile(at("coll/img/a.jpg")), "a");
  EXPECT_EQ(readFile(at("coll/img/sub/b.jpg")), "b");
}

// What the backup folder holds is read as it is: a link there, to a file
// anywhere, is neither copied nor restored.
TEST_F(Backup, NoLinkInTheBackupFolderIsRead) {
  const fs::path folder = scratch_ / "parent" / "Coins_05MAR2010_14_07";
  write(at("outside/secret.jpg"), "secret");
  write((folder / "coll.xml").string(), collection("img", "a.jpg; b.jpg"));
  write((folder / "Images" / "1_2_2_b.jpg").string(), "b");
  fs::create_symlink(at("outside/secret.jpg"), folder / "Images" / "1_2_1_a.jpg");
  write((folder / "BackupDescriptor.txt").string(),
        "Collection name: Coins\nFilename: coll.xml\nImage dir: " + at("coll/img") +
            "\nOriginal filename: " + at("coll/coll.xml") + "\nImage: 1_2_1 " + at("coll/img/a.jpg") +
            "\nImage: 1_2_2 " + at("coll/img/b.jpg") + "\n");
  fs::create_directories(scratch_ / "copy");
  EXPECT_EQ(restore((folder / "coll.xml").string(), 2, at("copy/c.xml")), "1");
  EXPECT_FALSE(fs::exists(at("copy/c_Images/a.jpg")));
  EXPECT_EQ(readFile(at("copy/c_Images/b.jpg")), "b");
  // The collection file itself as a link.
  fs::rename(folder / "coll.xml", at("outside/coll.xml"));
  fs::create_symlink(at("outside/coll.xml"), folder / "coll.xml");
  EXPECT_EQ(restore((folder / "coll.xml").string(), 2, at("copy/d.xml")),
            "0! The backed-up collection file (" + (folder / "coll.xml").string() +
                ") is not a plain file; cannot restore.\n");
  EXPECT_FALSE(fs::exists(at("copy/d.xml")));
}

// ---- The companion-app export ----

// A 24-bit BMP of w x h pixels.
std::string bmp(int w, int h) {
  const int row = (w * 3 + 3) / 4 * 4;
  const int size = 54 + row * h;
  std::string b(static_cast<std::size_t>(size), '\0');
  auto put = [&](int at, int value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      b[static_cast<std::size_t>(at + i)] = static_cast<char>((value >> (8 * i)) & 0xff);
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, size, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, w, 4);
  put(22, h, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, row * h, 4);
  for (int i = 54; i < size; ++i)
    b[static_cast<std::size_t>(i)] = static_cast<char>(i * 7);
  return b;
}

struct ExportedImage {
  std::string name;
  std::string bytes;
};

// The image section of an export: every line ends CR LF, hexadecimal
// lines hold 80 digits but the last of an image.
std::vector<ExportedImage> imagesOf(const std::string &file) {
  std::vector<ExportedImage> images;
  const auto start = file.find("<IMAGES>\r\n");
  EXPECT_NE(start, std::string::npos);
  std::size_t at = start + 10;
  while (at < file.size() && file.compare(at, 11, "</IMAGES>\r\n") != 0) {
    std::size_t end = file.find("\r\n", at);
    const std::string header = file.substr(at, end - at);
    EXPECT_EQ(header.rfind("IMAGE:", 0), 0u) << header;
    const auto sep = header.find("::");
    ExportedImage image{header.substr(6, sep - 6), ""};
    const std::size_t size = std::stoul(header.substr(sep + 2));
    at = end + 2;
    while (image.bytes.size() < size) {
      end = file.find("\r\n", at);
      const std::string line = file.substr(at, end - at);
      EXPECT_EQ(line.size(), std::min<std::size_t>(80, 2 * (size - image.bytes.size())));
      EXPECT_EQ(line.find_first_not_of("0123456789abcdef"), std::string::npos);
      for (std::size_t i = 0; i + 1 < line.size(); i += 2)
        image.bytes += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
      at = end + 2;
    }
    images.push_back(image);
  }
  EXPECT_EQ(file.substr(at), "</IMAGES>\r\n");
  return images;
}

// The width and height of a JPEG's frame.
std::pair<int, int> jpegSize(const std::string &j) {
  for (std::size_t i = 2; i + 9 < j.size(); ++i)
    if (static_cast<unsigned char>(j[i]) == 0xff && (static_cast<unsigned char>(j[i + 1]) & 0xf0) == 0xc0 &&
        static_cast<unsigned char>(j[i + 1]) != 0xc4)
      return {static_cast<unsigned char>(j[i + 7]) << 8 | static_cast<unsigned char>(j[i + 8]),
              static_cast<unsigned char>(j[i + 5]) << 8 | static_cast<unsigned char>(j[i + 6])};
  return {0, 0};
}

TEST_F(Backup, TheCompanionExportCarriesThumbnailsAsHexadecimalLinesAndLogsThem) {
  write(at("coll/coins.xml"), R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<COLLECTION>
 <VERSION>1.3</VERSION>
 <NAME>Coins</NAME>
 <METADATA>
  <CURRENCY>dollars</CURRENCY>
  <UNITS>Centimeters</UNITS>
  <IMAGE_DIRECTORY>img</IMAGE_DIRECTORY>
  <FIELD type="phrase" editpos="1" width="80">Number</FIELD>
  <FIELD type="image" editpos="2" width="80">Pictures</FIELD>
 </METADATA>
 <DATA n_records="2">
  <RECORD>
   <FIELD fname="Number">1</FIELD>
   <FIELD fname="Pictures">Big.bmp; small.bmp;http://x.org/w.bmp;missing.bmp</FIELD>
  </RECORD>
  <RECORD>
   <FIELD fname="Number">2</FIELD>
   <FIELD fname="Pictures">big.bmp</FIELD>
  </RECORD>
 </DATA>
</COLLECTION>
)");
  write(at("coll/img/Big.bmp"), bmp(200, 100));
  write(at("coll/img/big.bmp"), bmp(10, 10));
  write(at("coll/img/small.bmp"), bmp(120, 90));
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(at("coll/img/Big.bmp"), old);
  fs::last_write_time(at("coll/img/small.bmp"), old);
  fs::last_write_time(at("coll/img/big.bmp"), old);
  const std::string out = at("out/coins_Android.xml");
  fs::create_directories(scratch_ / "out");
  ASSERT_EQ(export_(at("coll/coins.xml").c_str(), out.c_str(), 2, 1, 150, 150), 1);
  const std::string file = readFile(out);
  EXPECT_EQ(file.rfind("<?xml", 0), 0u);
  EXPECT_NE(file.find("</COLLECTION>\n<IMAGES>\r\n"), std::string::npos);
  const std::vector<ExportedImage> images = imagesOf(file);
  // The width binds: 200 x 100 becomes 150 x 75, and its full size follows;
  // 120 x 90 is only re-encoded; big.bmp of record 2 has the name of one
  // already carried.
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[0].name, "big.bmp");
  EXPECT_EQ(jpegSize(images[0].bytes), std::make_pair(150, 75));
  EXPECT_EQ(images[1].name, "big_zzz.bmp");
  EXPECT_EQ(images[1].bytes, bmp(200, 100));
  EXPECT_EQ(images[2].name, "small.bmp");
  EXPECT_EQ(jpegSize(images[2].bytes), std::make_pair(120, 90));
  EXPECT_FALSE(fs::exists(scratch_ / "out" / "__android.jpg"));
  // The log: name, tab and time, in the order of the names.
  const std::string log = readFile(at("coll/coins_ExportImageLog.txt"));
  const std::string bigTime = log.substr(8, 19);
  EXPECT_EQ(log, "big.bmp\t" + bigTime + "\r\nsmall.bmp\t" + bigTime + "\r\n");
  EXPECT_EQ(bigTime.size(), 19u);
  EXPECT_EQ(bigTime[4], '-');
  // Mode 3 leaves out what has not changed since, and takes what has.
  ASSERT_EQ(export_(at("coll/coins.xml").c_str(), out.c_str(), 3, 0, 150, 150), 1);
  EXPECT_TRUE(imagesOf(readFile(out)).empty());
  fs::last_write_time(at("coll/img/small.bmp"), fs::file_time_type::clock::now());
  ASSERT_EQ(export_(at("coll/coins.xml").c_str(), out.c_str(), 3, 0, 150, 150), 1);
  const std::vector<ExportedImage> changed = imagesOf(readFile(out));
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].name, "small.bmp");
  EXPECT_EQ(readFile(at("coll/coins_ExportImageLog.txt")).substr(0, 27), "big.bmp\t" + bigTime);
  // Mode 1: one image a record; mode 0: no image section.
  ASSERT_EQ(export_(at("coll/coins.xml").c_str(), out.c_str(), 1, 0, 150, 150), 1);
  EXPECT_EQ(imagesOf(readFile(out)).size(), 1u);
  ASSERT_EQ(export_(at("coll/coins.xml").c_str(), out.c_str(), 0, 0, 150, 150), 1);
  EXPECT_EQ(readFile(out).find("<IMAGES>"), std::string::npos);
}

// The export's working files (the collection part, the JPEG of each
// picture) take names of their own: files of the user's beside the
// export, under the names such files once had, are neither written nor
// removed, and nothing is left beside them.
TEST_F(Backup, TheCompanionExportsWorkingFilesLeaveTheUsersAlone) {
  writeCollection();
  std::string xml = readFile(at("coll/coins.xml"));
  xml.replace(xml.find("a.jpg;;http://x.org/b.jpg; c.jpg"), 32, "big.bmp");
  write(at("coll/coins.xml"), xml);
  write(at("coll/img/big.bmp"), bmp(300, 300));
  const std::string out = at("mine/c_Android.xml");
  fs::create_directories(scratch_ / "mine");
  const std::vector<std::string> mine = {at("mine/__android.jpg"), at("mine/c_Android.xml.collection")};
  for (const std::string &file : mine)
    write(file, "the user's own");
  ASSERT_EQ(export_(at("coll/coins.xml").c_str(), out.c_str(), 2, 0, 150, 150), 1);
  EXPECT_EQ(imagesOf(readFile(out)).size(), 1u);
  for (const std::string &file : mine)
    EXPECT_EQ(readFile(file), "the user's own") << file;
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch_ / "mine"), fs::directory_iterator()), 3);
}

// An export that fails part-way (here at a file-size limit) leaves the
// previous export and the image log as they were; an image reference that
// climbs out of the collection's folders is never carried.
TEST_F(Backup, AFailedCompanionExportChangesNothingAndNothingFromOutsideLeaves) {
  writeCollection();
  std::string xml = readFile(at("coll/coins.xml"));
  xml.replace(xml.find("a.jpg;;http://x.org/b.jpg; c.jpg"), 32, "big.bmp; ../../outside.bmp");
  write(at("coll/coins.xml"), xml);
  write(at("coll/img/big.bmp"), bmp(300, 300));
  write(at("outside.bmp"), bmp(10, 10));
  const std::string out = at("out/c_Android.xml"), log = at("coll/coins_ExportImageLog.txt");
  write(out, "old export");
  write(log, "old.bmp\t2000-01-01 00:00:00\r\n");
  int failed;
  {
    const FileSizeLimit full(64 << 10);
    failed = export_(at("coll/coins.xml").c_str(), out.c_str(), 2, 1, 150, 150);
  }
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(readFile(out), "old export");
  EXPECT_EQ(readFile(log), "old.bmp\t2000-01-01 00:00:00\r\n");
  std::vector<std::string> left;
  for (const auto &entry : fs::directory_iterator(scratch_ / "out"))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"c_Android.xml"});
  ASSERT_EQ(export_(at("coll/coins.xml").c_str(), out.c_str(), 2, 1, 150, 150), 1);
  std::vector<std::string> names;
  for (const ExportedImage &image : imagesOf(readFile(out)))
    names.push_back(image.name);
  EXPECT_EQ(names, (std::vector<std::string>{"big.bmp", "big_zzz.bmp"}));
}

} // namespace
