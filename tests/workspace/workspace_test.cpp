// Saving and restoring workspaces in one core: a program comes back whole;
// damaged files are refused and change nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "corelang/cppdef.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/langcpp.h"
#include "corelang/langexec.h"
#include "corelang/langmain.h"
#include "corelang/messgs.h"
#include "corelang/opcodes.h"
#include "corelang/runtime.h"
#include "corelang/srcfile.h"
#include "corelang/symbol.h"
#include "corelang/workspace.h"
#include "corelang/wsfile.h"
#include "support/renameprobe.h"
#include "support/tempdir.h"

namespace {

// Runs text as cCompileString does; returns what it printed and the error.
std::string run(const std::string &text, std::string *error = nullptr) {
  // The compiler is given a writable buffer, so the constant text is copied first.
  std::string copy = text;
  testing::internal::CaptureStdout();
  cQelException *e = Qel_CompileString(copy.data());
  qelrt::consoleFlush();
  std::string out = testing::internal::GetCapturedStdout();
  // A caller that passes error judges the outcome itself and gets "" when nothing was raised.
  // Without it, an exception fails the test.
  if (error)
    *error = e ? e->GetText() : "";
  else if (e)
    ADD_FAILURE() << "raised: " << e->GetText() << "\nin: " << text;
  return out;
}

std::vector<uint8_t> readAll(const std::string &path) {
  // A file that cannot be opened gives an empty vector, not an error.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What a refused read must leave as it was.
struct Snapshot {
  int32_t globals, procs, structs, enums, codeSpaces, sets, methods;
  char *globalAddress;
  int16_t nextStruct, nextEnum;
  // Compares member by member; globalAddress is compared as a pointer, so a moved global area
  // counts as a change.
  bool operator==(const Snapshot &) const = default;
};

Snapshot snapshot() {
  // The braces zero the members, which codeSpaces needs because it is summed up below.
  Snapshot s{};
  s.globals = Qel_SymCount(*Qel_GlobalSymsHead());
  s.procs = Qel_SymCount(*Qel_UserProcSymsHead());
  s.structs = Qel_SymCount(*Qel_StructSymsHead());
  s.enums = Qel_SymCount(*Qel_EnumSymsHead());
  for (int16_t i = 1; i <= kQelMaxLoadedCodeSpaces; ++i)
    s.codeSpaces += Qel_CodeSpaceEntry(i)->name ? 1 : 0;
  // -1 stands for no table at all, which differs from a table holding 0 sets.
  s.sets = gQel_MessgTable ? gQel_MessgTable->setCount() : -1;
  s.methods = gQel_MethodNameCount;
  s.globalAddress = gQel_GlobalAddress;
  s.nextStruct = gQel_NextStructID;
  s.nextEnum = gQel_NextEnumID;
  return s;
}

// A program with every kind of thing a workspace holds.
const char *const kProgram = R"(enum eWsColour { cWsRed, cWsGreen = 5, cWsBlue };
class cWsShape {
  cWsShape(string name);
  string name;
  string describe();
};
cWsShape::cWsShape(string n) { name = n; }
string cWsShape::describe() { return name; }
class cWsSquare : cWsShape {
  cWsSquare();
  string describe();
};
cWsSquare::cWsSquare() : cWsShape("square") {}
string cWsSquare::describe() { return "a square"; }
struct sWsPoint { long x; double y; string label; };
void wsGreet(string who = "world", long times = 1) {
  long i;
  for (i = 0; i < times; i++) 0 <: WS_GREETING <: " " <: who <: ";";
}
long wsFib(long n) { if (n < 2) return n; return wsFib(n - 1) + wsFib(n - 2); }
void main() {
  cWsShape s = new cWsSquare();
  eWsColour c = cWsBlue;
  sWsPoint p = new sWsPoint();
  p.x = 3; p.y = 4.5; p.label = "pt";
  0 <: s.describe() <: "\n";
  wsGreet(); wsGreet("you", 2); 0 <: "\n";
  0 <: c <: " " <: cWsGreen <: " " <: WS_TWICE(21) <: "\n";
  0 <: p.x <: " " <: p.y <: " " <: p.label <: " " <: wsFib(15) <: "\n";
  0 <: cUserGetMessage(7, 1) <: "|" <: cUserGetMessage(7, 2) <: "\n";
}
long gWsLong; short gWsShort; char gWsChar; double gWsDouble; float gWsFloat;
string gWsText; any gWsAnyText; any gWsAnyNumber; any gWsAnyNegative; eWsColour gWsColour;
cWsShape gWsShape; any gWsAnyObject;
gWsLong = 123456; gWsShort = 7; gWsChar = 'q'; gWsDouble = 2.5; gWsFloat = 1.25;
gWsText = "saved text"; gWsAnyText = "any text"; gWsAnyNumber = 42; gWsAnyNegative = -5; gWsColour = cWsBlue;
gWsShape = new cWsSquare(); gWsAnyObject = new cWsSquare();
)";

// Each of the last two values prints 0 while its variable holds an object and 1 once it is NIL.
const char *const kShowGlobals =
    "0 <: gWsLong <: \" \" <: gWsShort <: \" \" <: gWsChar <: \" \" <: gWsDouble <: \" \" <: gWsFloat <: "
    "\"\\n\";\n"
    "0 <: gWsText <: \" \" <: gWsAnyText <: \" \" <: gWsAnyNumber <: \" \" <: gWsAnyNegative <: \" \"\n"
    "   <: gWsColour <: \"\\n\";\n"
    "0 <: (gWsShape == NIL) <: \" \" <: (gWsAnyObject == NIL) <: \"\\n\";\n";

// Gives each test an initialized workspace and a path in its own temporary folder. The
// interpreter's state is global to the process, so it is initialized again afterwards. No file
// exists at path_ until save or the test writes one.
class Workspaces : public testing::Test {
protected:
  void SetUp() override {
    Qel_UserInitWorkspace(1);
    path_ = dir_.file("t.dvw");
  }
  void TearDown() override { Qel_UserInitWorkspace(1); }

  // Compiles the program with its message file; returns what main prints.
  std::string compileProgram() {
    // Compiled text has no directives: the macros are defined as a file's would be.
    Qel_CppDefine("define WS_GREETING \"hello\"");
    Qel_CppDefine("define WS_TWICE(x) ((x) * 2)");
    run(kProgram);
    std::string messages = dir_.file("app.msg");
    std::ofstream(messages) << "$set 7\n1 \"first\\tmessage\"\n2 \"second\"\n";
    // The fixture's address serves as the tag of the message file.
    EXPECT_EQ(Qel_UserGenCat(messages.c_str(), 1, this), 1);
    return run("main();");
  }
  // The second argument 1 makes the save silent, so any output at all is a failure.
  void save() { EXPECT_EQ(run("cSaveWorkspace(\"" + path_ + "\", 1);"), ""); }
  // The reason a read of those bytes is refused ("" when it is read).
  std::string refusal(const std::vector<uint8_t> &bytes) {
    // An accepted read really loads the workspace, so a caller that goes on to compare state must
    // initialize again.
    if (Qel_WorkspaceReadBytes(bytes, path_.c_str(), 0))
      return "";
    // A refusal without a reason still returns some text, because "" means that the bytes were
    // read.
    return gQel_RestoreError ? gQel_RestoreError : "<no reason>";
  }

  TempDir dir_;
  std::string path_;
};

TEST_F(Workspaces, AProgramComesBackWhole) {
  std::string output = compileProgram();
  EXPECT_EQ(output, "a square\nhello world;hello you;hello you;\ncWsBlue cWsGreen 42\n3 4.5 pt 610\n"
                    "first\tmessage|second\n");
  // The char 'q' prints as its code, 113, and the enum variable prints as the name of its value.
  // The closing 0 0 shows that both object variables are set before the save.
  EXPECT_EQ(run(kShowGlobals), "123456 7 113 2.5 1.25\nsaved text any text 42 -5 cWsBlue\n0 0\n");
  save();
  // Empties the interpreter, so that whatever runs after the load must have come from the file.
  Qel_UserInitWorkspace(1);
  EXPECT_EQ(Qel_UserProcSymLookup("main"), nullptr);
  EXPECT_EQ(gQel_MessgTable, nullptr);

  EXPECT_EQ(run("cLoadWorkspace(\"" + path_ + "\", TRUE);"), "");
  EXPECT_EQ(run("main();"), output);
  // Object values never come back: a reference of another run means nothing.
  EXPECT_EQ(run(kShowGlobals), "123456 7 113 2.5 1.25\nsaved text any text 42 -5 cWsBlue\n1 1\n");
  int16_t number = 0;
  EXPECT_EQ(Qel_LocateCodeSpace(path_.c_str(), &number), kQelCodeSpaceWorkspace);

  // Saving the restored program again writes the same file.
  std::vector<uint8_t> first = readAll(path_);
  path_ = dir_.file("again.dvw");
  // Code spaces are numbered from 1, hence the extra element. Only the restored workspace is
  // selected, because its symbols now belong to that code space and not to the program's own.
  int16_t selection[kQelCodeSpaceCount + 1] = {};
  selection[number] = 1;
  ASSERT_TRUE(Qel_WorkspaceSave(path_.c_str(), false, selection));
  EXPECT_EQ(readAll(path_).size(), first.size());
}

TEST_F(Workspaces, LoadingTheSameFileAgainReplacesIt) {
  compileProgram();
  save();
  Qel_UserInitWorkspace(1);
  EXPECT_EQ(run("cLoadWorkspace(\"" + path_ + "\", TRUE);"), "");
  Snapshot loaded = snapshot();
  // The second load must take the place of the first: the counts compared below would grow if the
  // definitions were added beside the old ones.
  EXPECT_EQ(run("cLoadWorkspace(\"" + path_ + "\", TRUE);"), "");
  EXPECT_EQ(snapshot().procs, loaded.procs);
  EXPECT_EQ(snapshot().globals, loaded.globals);
  EXPECT_EQ(snapshot().codeSpaces, loaded.codeSpaces);
  // Nine characters are the first line, "a square" and its newline.
  EXPECT_EQ(run("main();").substr(0, 9), "a square\n");
}

TEST_F(Workspaces, AnEmptyWorkspace) {
  save();
  std::vector<uint8_t> b = readAll(path_);
  // Guards the reads at fixed offsets below; the last of them takes bytes 38 to 41.
  ASSERT_GE(b.size(), 46u);
  EXPECT_EQ(static_cast<uint32_t>(Qel_WsI32(b.data(), 0)), 0x1234FEDCu);
  EXPECT_EQ(Qel_WsI16(b.data(), 34), 0) << "no dependencies";
  EXPECT_EQ(Qel_WsI16(b.data(), 36), 0) << "an empty string table";
  // The header holds the length of the whole file at offset 38, which must match the bytes on
  // disk.
  EXPECT_EQ(static_cast<std::size_t>(Qel_WsI32(b.data(), 38)), b.size());
  EXPECT_EQ(Qel_WsI32(b.data(), static_cast<int32_t>(b.size()) - 4), static_cast<int32_t>(kQelWsEndMagic));
  // The message part comes last, right before the four-byte end mark. A set number of -1 there
  // closes the list, here at once.
  EXPECT_EQ(Qel_WsI16(b.data(), static_cast<int32_t>(b.size()) - 6), -1) << "no message sets";
  EXPECT_EQ(refusal(b), "");
}

TEST_F(Workspaces, HeaderChecksInOrder) {
  save();
  const std::vector<uint8_t> good = readAll(path_);
  struct Case {
    int32_t at; // the byte changed; -1: cut the header short
    const char *reason;
  };
  // Each offset lies in a different header field, and the last one in the end mark. One changed
  // bit is enough to fail the check of that field.
  const Case cases[] = {
      {-1, "Invalid workspace file: unexpected end-of-file"},
      {0, "File is not a valid workspace file (bad magic number)"},
      {4, "Product version mismatch (workspace needs to be re-built)"},
      {8, "Code version mismatch (workspace needs to be re-built)"},
      {12, "Symbol table version mismatch (workspace needs to be re-built)"},
      {16, "Dynamic libraries mismatch (workspace needs to be re-built)"},
      {20, "Platform type mismatch"},
      {22, "Maximum ID # mismatch"},
      {24, "Last preloaded ID # mismatch"},
      {static_cast<int32_t>(good.size()) - 1, "End-of-file magic number not found"},
  };
  for (const Case &c : cases) {
    // A fresh copy for each case, so that only one field is wrong at a time and the reason can be
    // tied to it.
    std::vector<uint8_t> b = good;
    // 35 bytes end in the middle of the two-byte dependency count at offset 34.
    if (c.at < 0)
      b.resize(35);
    else
      b[static_cast<std::size_t>(c.at)] ^= 0x40;
    EXPECT_EQ(refusal(b), c.reason) << c.at;
  }
  // Through the language: the message names the file.
  writeAll(path_, std::vector<uint8_t>(good.begin(), good.begin() + 20));
  std::string error;
  run("cLoadWorkspace(\"" + path_ + "\");", &error);
  EXPECT_EQ(error, "Failed to restore from workspace file " + path_ +
                       ":\nInvalid workspace file: unexpected end-of-file");
}

TEST_F(Workspaces, DamagedFilesChangeNothing) {
  compileProgram();
  save();
  const std::vector<uint8_t> good = readAll(path_);
  Qel_UserInitWorkspace(1);
  Snapshot before = snapshot();
  // Tries each proper prefix, from the empty file to the one that lacks just its last byte.
  for (std::size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    ASSERT_NE(refusal(cut), "") << "cut at " << n;
    // Asserted, not expected: once a refused read has changed something, the later comparisons
    // with before would mean nothing.
    ASSERT_EQ(snapshot(), before) << "cut at " << n;
  }
  // A fixed seed gives the same damage in each run, so a failing round can be repeated.
  std::mt19937 random(35);
  int32_t refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> b = good;
    int flips = 1 + static_cast<int>(random() % 3);
    // The value XORed in is 1 to 255, never 0, so a single flip does change its byte. Two flips
    // can still meet on one byte and cancel out, which leaves the good file and takes the accepted
    // branch below.
    for (int k = 0; k < flips; ++k)
      b[random() % b.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    if (refusal(b).empty()) {
      // A change the format cannot see (a time stamp, a text): read whole.
      Qel_UserInitWorkspace(1);
      // The baseline is taken again after the accepted file was loaded and cleared; later refusals
      // are measured against this one.
      before = snapshot(); // a new method name stays known
      continue;
    }
    ++refused;
    ASSERT_EQ(snapshot(), before) << "round " << round;
  }
  // Without a lower bound the loop would also pass if nearly all damaged files were accepted,
  // since those rounds check nothing. More than half of the 3000 must be refused.
  EXPECT_GT(refused, 1500);
  EXPECT_EQ(refusal(good), "") << "the good file still reads";
}

TEST_F(Workspaces, ReplacingDeletesTheContextOnlyForAGoodFile) {
  run("long wsKept() { return 1; }");
  save();
  // Compiled after the save, so wsOther exists only in memory and shows whether the context was
  // deleted.
  run("long wsOther() { return 2; }");
  std::vector<uint8_t> good = readAll(path_);
  std::string broken = dir_.file("broken.dvw");
  // Losing three bytes breaks the end mark while the content before it stays whole.
  writeAll(broken, std::vector<uint8_t>(good.begin(), good.end() - 3));
  std::string error;
  // The third argument asks for the present context to be deleted before the load.
  run("cLoadWorkspace(\"" + broken + "\", 0, 1);", &error);
  // rfind with position 0 tests for a prefix only, so the reason after the path is left open.
  EXPECT_EQ(error.rfind("Failed to restore from workspace file ", 0), 0u);
  EXPECT_NE(Qel_UserProcSymLookup("wsOther"), nullptr) << "a refused file deletes nothing";
  // wsKept is the program's own, yet the file may define it: all of it goes first.
  run("cLoadWorkspace(\"" + path_ + "\", 0, 1);");
  EXPECT_EQ(Qel_UserProcSymLookup("wsOther"), nullptr);
  EXPECT_EQ(run("0 <: wsKept();"), "1");
}

TEST_F(Workspaces, UnloadingAWorkspaceDeletesWhatItDefined) {
  run("long wsGone() { return 1; }");
  save();
  // Clears the program's own wsGone, so that the one found after the load belongs to the
  // workspace's code space.
  Qel_UserInitWorkspace(1);
  run("cLoadWorkspace(\"" + path_ + "\");");
  ASSERT_NE(Qel_UserProcSymLookup("wsGone"), nullptr);
  run("cUnloadCodeSpaces(\"" + path_ + "\");");
  EXPECT_EQ(Qel_UserProcSymLookup("wsGone"), nullptr);
  EXPECT_EQ(Qel_LocateCodeSpace(std::filesystem::weakly_canonical(path_).c_str(), nullptr), 0);
}

TEST_F(Workspaces, NameConflictsAreRefused) {
  run("long wsClash;");
  save();
  Qel_UserInitWorkspace(1);
  // The same name as another kind of symbol: the file holds a variable, memory a function.
  run("void wsClash() {}");
  Snapshot before = snapshot();
  EXPECT_EQ(refusal(readAll(path_)).rfind("wsClash already in use as a name (", 0), 0u);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Workspaces, ALoadedLibraryIsNoWorkspace) {
  save();
  std::string full = std::filesystem::weakly_canonical(path_).string();
  // Registers the workspace's own full path as a library. The file itself is good, so only this
  // registration can cause the refusal.
  ASSERT_GT(Qel_BeginCodeSpaceRegistration(full.c_str(), kQelCodeSpaceLibrary), 0);
  Qel_EndCodeSpaceRegistration();
  EXPECT_EQ(refusal(readAll(path_)), "Requested file is a loaded library; can't load it as a workspace");
  EXPECT_EQ(Qel_WorkspaceRead(path_.c_str(), 0), 0);
  Qel_DeleteCodeSpaceRegistration(full.c_str());
}

TEST_F(Workspaces, LoadFailuresThroughTheLanguage) {
  std::string missing = dir_.file("missing.dvw");
  // In silent mode a failed load returns FALSE; without the flag, as below, the same failure
  // raises an exception.
  EXPECT_EQ(run("0 <: cLoadWorkspace(\"" + missing + "\", 1);"), "FALSE");
  std::string error;
  run("cLoadWorkspace(\"" + missing + "\");", &error);
  EXPECT_EQ(error, "Failed to restore from workspace file " + missing + ":\nNo such file or directory");
}

TEST_F(Workspaces, AFailedSaveKeepsTheOldFile) {
  save();
  const std::vector<uint8_t> old = readAll(path_);
  std::string error;
  run("cSaveWorkspace(\"" + dir_.file("no/such/folder/x.dvw") + "\");", &error);
  EXPECT_EQ(error, "Failed to open save file " + dir_.file("no/such/folder/x.dvw") + " for write");
  // A name too long for the format fails the save part way.
  run("long " + std::string(140, 'w') + ";");
  run("cSaveWorkspace(\"" + path_ + "\");", &error);
  EXPECT_EQ(error, "Write failure (disk full?) for file " + path_);
  // The old bytes are intact because a save writes a temporary file and renames it over the target
  // only once it is complete.
  EXPECT_EQ(readAll(path_), old);
  // Message files are left out of the count, so the old workspace must be the only file found.
  int files = 0;
  for (auto &entry : std::filesystem::directory_iterator(path_.substr(0, path_.rfind('/'))))
    files += entry.path().extension() != ".msg" ? 1 : 0;
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

// A save killed part way (here by the file size limit) leaves its
// temporary beside the workspace; the next save, in a later process,
// takes it away and leaves the user's own files alone.
TEST_F(Workspaces, TheNextSaveRemovesWhatAKilledSaveLeft) {
  compileProgram();
  save();
  const std::string folder = path_.substr(0, path_.rfind('/'));
  // A file of the user whose name also starts with the workspace's; the clean-up must tell it from
  // a temporary.
  std::ofstream(dir_.file("t.dvw.OLD001")) << "mine";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit none = {0, 0}, small = {512, 512};
    setrlimit(RLIMIT_CORE, &none);
    // Writing past 512 bytes raises SIGXFSZ, which ends the process in the middle of the save. The
    // full program compiled above makes the file larger than that. The core limit of 0 only
    // prevents a dump.
    setrlimit(RLIMIT_FSIZE, &small);
    Qel_WorkspaceSave(path_.c_str(), false, nullptr);
    // Reached only if the signal did not come; the parent then sees a normal exit and fails. _exit
    // also keeps the child from running the parent's exit handlers.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  const auto beside = [&] {
    std::vector<std::string> names;
    for (auto &entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() != ".msg")
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to compare as a list.
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> left = beside();
  // The three are the workspace, the user's file and the temporary of the killed child.
  ASSERT_EQ(left.size(), 3u) << "the killed save left no temporary";
  // Killed in an earlier run: older than this process.
  for (const std::string &name : left)
    std::filesystem::last_write_time(dir_.file(name.c_str()),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  // The user's file was aged as well, so it is not its age that spares it from this save's
  // clean-up.
  save();
  EXPECT_EQ(beside(), (std::vector<std::string>{"t.dvw", "t.dvw.OLD001"}));
}

TEST_F(Workspaces, SourceRecordsComeBackWithoutBreakpoints) {
  run("long wsSrc(long a) {\n  long b;\n  b = a;\n  return b + 1;\n}\n");
  cQelUserProcSym *proc = Qel_UserProcSymLookup("wsSrc");
  ASSERT_NE(proc, nullptr);
  // The line table of its statement marks, as the compiler keeps it for the debugger.
  auto *code = static_cast<uint8_t *>(proc->upsym_code);
  std::vector<uint8_t> table;
  std::vector<int16_t> marks;
  // Instructions differ in length, so the walk starts behind the code header and advances by each
  // decoded length. The assertion stops it at a bad instruction, whose length could not be used.
  for (int32_t at = kQelCodeHeaderBytes; at < proc->upsym_codelen;) {
    QelInstruction ins;
    ASSERT_EQ(Qel_DecodeInstruction(code, proc->upsym_codelen, at, &ins), QelCodeStatus::Ok);
    if (ins.opcode == X_Statement_X) {
      uint8_t entry[kQelSrcLineMapEntryBytes] = {};
      Qel_CodeWriteI16(entry, static_cast<int16_t>(2 + marks.size()));
      Qel_CodeWriteI16(entry + 2, static_cast<int16_t>(at));
      table.insert(table.end(), entry, entry + sizeof entry);
      marks.push_back(static_cast<int16_t>(at));
    }
    at += ins.length;
  }
  // marks[1] is used below as the breakpoint's place, so two marks are needed.
  ASSERT_GE(marks.size(), 2u);
  char *savedMap = gQel_SrcLineMap;
  int16_t savedEntries = gQel_SrcMapEntries;
  // Qel_SrcRecordProc takes the line table from these globals. They point into the local vector
  // only for the call and are restored before the next assertion can leave the test.
  gQel_SrcLineMap = reinterpret_cast<char *>(table.data());
  gQel_SrcMapEntries = static_cast<int16_t>(marks.size());
  int16_t codeSpace = gQel_CodeSpace;
  gQel_CodeSpace = kQelCoreCodeSpace; // as while the program is compiled
  cQelSrcProc *record = Qel_SrcRecordProc(proc, nullptr, "/src/prog.dv", 0, 5);
  gQel_CodeSpace = codeSpace;
  gQel_SrcLineMap = savedMap;
  gQel_SrcMapEntries = savedEntries;
  ASSERT_NE(record, nullptr);
  // A breakpoint set on the second line: saved as the plain statement.
  record->map()[1].code = static_cast<int16_t>(-marks[1]);
  // A breakpoint shows in two places: a negated offset in the line map and the breakpoint opcode
  // over the statement opcode. The save must undo both.
  Qel_CodeWriteI16(code + marks[1], static_cast<int16_t>(X_Breakpoint_X));
  save();
  Qel_UserInitWorkspace(1);
  EXPECT_EQ(gQel_SrcFiles, nullptr);
  run("cLoadWorkspace(\"" + path_ + "\");");
  ASSERT_NE(gQel_SrcFiles, nullptr);
  EXPECT_STREQ(gQel_SrcFiles->sym_name, "/src/prog.dv");
  // Looked up again because initializing the workspace deleted the symbol that proc and code
  // pointed to.
  proc = Qel_UserProcSymLookup("wsSrc");
  ASSERT_NE(proc, nullptr);
  ASSERT_NE(proc->upsym_srcproc, nullptr);
  EXPECT_EQ(proc->upsym_srcproc->sp_nentries, static_cast<int16_t>(marks.size()));
  // The offset is positive again, so the breakpoint is gone from the map; the opcode is checked
  // two lines on.
  EXPECT_EQ(proc->upsym_srcproc->map()[1].code, marks[1]);
  EXPECT_EQ(proc->upsym_srcproc->map()[1].line, 3);
  EXPECT_EQ(Qel_CodeReadI16(static_cast<uint8_t *>(proc->upsym_code) + marks[1]), X_Statement_X);
  EXPECT_EQ(run("0 <: wsSrc(41);"), "42");
}

TEST_F(Workspaces, AWorkspaceNamesTheOnesItDependsOn) {
  run("class cWsBase { cWsBase(); long value(); };\ncWsBase::cWsBase() {}\nlong cWsBase::value() { return 5; "
      "}\n");
  std::string base = dir_.file("base.dvw");
  run("cSaveWorkspace(\"" + base + "\", 1);");
  Qel_UserInitWorkspace(1);
  // The base class now belongs to a loaded workspace, so the save below writes the derived class
  // alone and lists the base as a dependency.
  run("cLoadWorkspace(\"" + base + "\");");
  run("class cWsDerived : cWsBase { cWsDerived(); };\ncWsDerived::cWsDerived() : cWsBase() {}\n"
      "long wsUse() { cWsBase b = new cWsDerived(); return b.value() + 1; }\n");
  EXPECT_EQ(run("0 <: wsUse();"), "6");
  save();
  std::vector<uint8_t> b = readAll(path_);
  EXPECT_EQ(Qel_WsI16(b.data(), 34), 1) << "one dependency";
  Qel_UserInitWorkspace(1);
  // The dependency is recorded under its full, resolved path, which the message must repeat.
  std::string full = std::filesystem::weakly_canonical(base).string();
  // With the base not loaded, the superclass cannot be found; the reason therefore adds the list
  // of files the workspace was built on.
  EXPECT_EQ(refusal(b),
            "Unknown superclass (cWsBase) for cWsDerived\nPossibly missing dependent libraries or "
            "workspaces.\nWorkspace was built dependent upon:\n" +
                full);
  run("cLoadWorkspace(\"" + base + "\");");
  // Beside its base: loading without do_init keeps what is loaded.
  run("cLoadWorkspace(\"" + path_ + "\", FALSE, FALSE);");
  // The inherited value() returns 5 and wsUse adds 1, so the two workspaces work together after
  // separate loads.
  EXPECT_EQ(run("0 <: wsUse();"), "6");
}

TEST_F(Workspaces, SavedNoticeUnlessSilent) {
  // The notice is left out only when the silent argument is true; leaving the argument away prints
  // it too.
  EXPECT_EQ(run("cSaveWorkspace(\"" + path_ + "\", 0);"), "\n<<<Workspace Saved>>>\n");
  EXPECT_EQ(run("cInitWorkspace();"), "\n<<<Workspace Initialized>>>\n");
  EXPECT_EQ(run("cLoadWorkspace(\"" + path_ + "\");"), "\n<<<Workspace Loaded>>>\n");
  EXPECT_EQ(run("cLoadWorkspace(\"" + path_ + "\", TRUE);"), "");
}

TEST_F(Workspaces, SavingFollowsLinksKeepsTheModeAndReplacesOnlyFiles) {
  save();
  ASSERT_EQ(chmod(path_.c_str(), 0600), 0);
  std::string link = dir_.file("link.dvw");
  // The relative target is resolved against the link's own folder, so the link leads to path_.
  ASSERT_EQ(symlink("t.dvw", link.c_str()), 0);
  // Adds a name that the first save did not hold, by which the new content can be recognized.
  run("long gWsThroughLink;");
  EXPECT_EQ(run("cSaveWorkspace(\"" + link + "\", 1);"), "");
  struct stat st;
  // lstat looks at the link itself, while the stat further down follows it to the saved file.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "the saved file keeps its mode";
  std::vector<uint8_t> bytes = readAll(path_);
  EXPECT_NE(
      std::search(bytes.begin(), bytes.end(), std::begin("gWsThroughLink"), std::end("gWsThroughLink") - 1),
      bytes.end())
      << "the link's target holds the new save";

  // A pipe is neither written nor replaced by a file.
  std::string fifo = dir_.file("pipe.dvw");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  run("cSaveWorkspace(\"" + fifo + "\");", &error);
  EXPECT_EQ(error, "Failed to open save file " + fifo + " for write");
  // Checks that the pipe is still a pipe, since a save that renamed its temporary over it would
  // leave a plain file.
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A save gives the file the mode of the one it replaces, a new one the
// mode a plain create gives. Up to its rename the temporary keeps a mode
// its owner may open, so that another process's clean-up that looks at it
// then finds it held, also where the file's mode shuts the owner out.
TEST_F(Workspaces, TheSavedFileTakesItsModeAndItsTemporaryStaysHeldToTheRename) {
  // With this mask a plain create gives 0666 without 027, which is 0640, the mode expected of
  // new.dvw. The mask belongs to the whole process and is put back at the end.
  const mode_t mask = umask(027);
  const struct {
    const char *name;
    std::optional<mode_t> before;
    mode_t after;
  } cases[] = {{"new.dvw", std::nullopt, 0640},
               {"none.dvw", 0000, 0000},
               {"read.dvw", 0044, 0044},
               {"own.dvw", 0604, 0604}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.file(c.name);
    if (c.before) {
      std::ofstream(path) << "old";
      // chmod is not subject to the mask, so the old file gets exactly the mode of the case.
      ASSERT_EQ(chmod(path.c_str(), *c.before), 0);
    }
    const RenameProbe probe(true);
    std::string error;
    run("cSaveWorkspace(\"" + path + "\", 1);", &error);
    EXPECT_EQ(error, "");
    // An optional without a value differs from true, so a save whose rename was not observed fails
    // here too.
    EXPECT_EQ(probe.lockedWhenRenamedTo(path), std::optional<bool>(true));
    struct stat st;
    // stat needs no permission on the file itself, so this works for mode 0000 as well.
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.after);
  }
  umask(mask);
}

TEST_F(Workspaces, APipeIsRefusedWithoutWaitingForIt) {
  std::string fifo = dir_.file("pipe.dvw");
  // Nothing ever opens the other end. A plain blocking open for reading would wait for a writer,
  // and the test would hang instead of failing.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(run("0 <: cLoadWorkspace(\"" + fifo + "\", TRUE);"), "FALSE");
  std::string error;
  run("cLoadWorkspace(\"" + fifo + "\");", &error);
  EXPECT_EQ(error, "Failed to restore from workspace file " + fifo + ":\nNot a plain file");
  EXPECT_EQ(Qel_WorkspaceRead(dir_.file(".").c_str(), 0), 0) << "nor a folder";
}

} // namespace
