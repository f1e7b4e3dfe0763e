// Damaged workspaces: every byte of every procedure's constants and word
// code changed in a few ways is refused by the record sums, naming the
// procedure; every other byte of a file is refused by the file's sum or
// changes nothing; in a file without sums (as the port wrote before it
// kept them) the code checks refuse each structural fault, naming it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "corelang/exception.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/langexec.h"
#include "corelang/libload.h"
#include "corelang/opcodes.h"
#include "corelang/persist.h"
#include "corelang/procsym.h"
#include "corelang/runtime.h"
#include "corelang/workspace.h"
#include "corelang/wsfile.h"
#include "support/tempdir.h"

namespace {

// Procedures with every kind of operand: constants of each type, texts,
// frame offsets, globals, calls, methods, both switch tables, try blocks,
// arrays and string defaults.
const char *const kProgram = R"(enum eDmColour { cDmRed, cDmGreen = 5, cDmBlue };
class cDmShape {
  cDmShape(string name);
  string name;
  string describe();
};
cDmShape::cDmShape(string n) { name = n; }
string cDmShape::describe() { return "shape " cat name; }
class cDmSquare : cDmShape {
  cDmSquare();
  string describe();
};
cDmSquare::cDmSquare() : cDmShape("square") {}
string cDmSquare::describe() { return "a square"; }
string dmName(long k = 2, string prefix = "n") {
  switch (k) {
  case 0: return prefix cat "zero";
  case 1: return prefix cat "one";
  case 2: return prefix cat "two";
  case 3: return prefix cat "three";
  }
  return prefix cat "many";
}
long dmSparse(long k) {
  switch (k) {
  case -100: return 1;
  case 7: return 2;
  case 100000: return 3;
  }
  return 0;
}
long dmFib(long n) { if (n < 2) return n; return dmFib(n - 1) + dmFib(n - 2); }
double dmRatio(double a, float b) { return a / b + 0.25; }
string dmGuard(long k) {
  string s = "";
  cException e;
  try {
    try {
      if (k > 1) cError("k is %d", k);
      s = "fine";
    } finally {
      s = s cat ".";
    }
  } catch e {
    s = s cat "caught";
  }
  return s;
}
long dmArray() {
  long[*] a = new long[5]; long i; long t = 0;
  for (i = 0; i < 5; i++) a[i] = i * i;
  while (i > 0) { i--; t += a[i]; }
  return t;
}
void main() {
  cDmShape s = new cDmSquare();
  eDmColour c = cDmBlue;
  any v = 3;
  char ch = 'x'; short h = 12;
  long count = 41; double ratio = dmRatio(3.0, 2);
  count++;
  0 <: s.describe() <: " " <: dmName() <: " " <: dmName(0, "m") <: " " <: dmSparse(7) <: "\n";
  0 <: c <: " " <: cDmGreen <: " " <: dmFib(12) <: " " <: ratio <: " " <: count <: "\n";
  0 <: dmGuard(0) <: dmGuard(2) <: " " <: dmArray() <: " " <: v + 1 <: ch <: h <: "text" <: "\n";
}
long gDmCount; string gDmText; double gDmRatio;
gDmCount = 41; gDmText = "text"; gDmRatio = 0.5;
)";

const char *const kOutput =
    "a square ntwo mzero 2\ncDmBlue cDmGreen 144 1.75 42\nfine..caught 30 412012text\n";

// Globals and procedures that main reaches by name, through the file's
// string table.
const char *const kNamesProgram = R"(long gA; long gB;
gA = 1; gB = 2;
long fA() { return 10; }
long fB() { return 20; }
void main() { 0 <: ::gA <: " " <: ::gB <: " " <: fA() <: " " <: fB() <: "\n"; }
)";

const char *const kNamesOutput = "1 2 10 20\n";

std::vector<uint8_t> readAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Where a procedure record of the file keeps its constants and code.
struct ProcSpan {
  std::string name;
  std::size_t header = 0; // the record header
  std::size_t texts = 0;  // its string defaults, then its word code
  std::size_t code = 0;   // its word code
  std::size_t end = 0;    // the end of its word code
};

// The procedure records of a saved file, found by their headers: a user
// procedure or method identifier, an image of 256 bytes holding the same
// identifier at 28.
std::vector<ProcSpan> procedureSpans(const std::vector<uint8_t> &b) {
  std::vector<ProcSpan> spans;
  const uint8_t *d = b.data();
  auto padded = [](int32_t n) { return static_cast<std::size_t>(n + (n & 1)); };
  for (std::size_t at = 0; at + 12 + kQelWsProcImage <= b.size(); at += 2) {
    int32_t pid = Qel_WsI32(d, static_cast<int32_t>(at));
    int32_t kind = Qel_PidKind(pid);
    if ((kind != kQelPidUserProc && kind != kQelPidUserMethod) ||
        Qel_WsI16(d, static_cast<int32_t>(at + 4)) != kQelWsProcImage ||
        Qel_WsI32(d, static_cast<int32_t>(at + 12 + 28)) != pid)
      continue;
    const int32_t image = static_cast<int32_t>(at + 12);
    ProcSpan s;
    s.header = at;
    int16_t nameLength = Qel_WsI16(d, static_cast<int32_t>(at + 6));
    s.name.assign(reinterpret_cast<const char *>(d + image + kQelWsProcImage),
                  static_cast<std::size_t>(nameLength));
    s.texts = static_cast<std::size_t>(image + kQelWsProcImage) + padded(nameLength) +
              padded(Qel_WsI16(d, static_cast<int32_t>(at + 8)));
    int16_t nparams = Qel_WsI16(d, image + 48);
    int16_t flags = Qel_WsI16(d, image + 222);
    int16_t ndefaults = Qel_WsI16(d, image + 224);
    int32_t last = nparams - ((flags & kQelProcVarArgs) ? 1 : 0);
    std::size_t p = s.texts;
    for (int32_t k = last - ndefaults + 1; k <= last; ++k) {
      if (k < 1)
        continue;
      uint64_t bits = static_cast<uint32_t>(Qel_WsI32(d, image + 88 + 8 * k)) |
                      (static_cast<uint64_t>(static_cast<uint32_t>(Qel_WsI32(d, image + 92 + 8 * k))) << 32);
      Any value = Any::fromBits(bits);
      if (value.isTagged() && value.typeCode() == kQelTypeString)
        p += 2 + padded(Qel_WsI16(d, static_cast<int32_t>(p)));
    }
    s.code = p;
    s.end = p + static_cast<std::size_t>(Qel_WsI16(d, image + 234));
    spans.push_back(s);
  }
  return spans;
}

// The values of the globals of a saved file (their 8 bytes and the text of
// a string), found by their headers as procedures are; code is empty.
std::vector<ProcSpan> globalValueSpans(const std::vector<uint8_t> &b) {
  std::vector<ProcSpan> spans;
  const uint8_t *d = b.data();
  auto padded = [](int32_t n) { return static_cast<std::size_t>(n + (n & 1)); };
  for (std::size_t at = 0; at + 12 + kQelWsGlobalImage <= b.size(); at += 2) {
    int32_t pid = Qel_WsI32(d, static_cast<int32_t>(at));
    int32_t kind = Qel_PidKind(pid);
    if ((kind != kQelPidGlobal && kind != kQelPidAreaGlobal) ||
        Qel_WsI16(d, static_cast<int32_t>(at + 4)) != kQelWsGlobalImage ||
        Qel_WsI32(d, static_cast<int32_t>(at + 12 + 28)) != pid)
      continue;
    const int32_t image = static_cast<int32_t>(at + 12);
    ProcSpan s;
    s.header = at;
    int16_t nameLength = Qel_WsI16(d, static_cast<int32_t>(at + 6));
    s.name.assign(reinterpret_cast<const char *>(d + image + kQelWsGlobalImage),
                  static_cast<std::size_t>(nameLength));
    s.texts = static_cast<std::size_t>(image + kQelWsGlobalImage) + padded(nameLength) +
              padded(Qel_WsI16(d, static_cast<int32_t>(at + 8)));
    s.end = s.texts + 8;
    if (Qel_WsI16(d, image + 32) == kQelTypeString && d[s.texts])
      s.end += 2 + padded(Qel_WsI16(d, static_cast<int32_t>(s.end)));
    s.code = s.end;
    spans.push_back(s);
  }
  return spans;
}

// The word code of a procedure in a file.
struct Code {
  uint8_t *data;
  int32_t length;
};

Code codeOf(std::vector<uint8_t> &b, const ProcSpan &s) {
  return {b.data() + s.code, static_cast<int32_t>(s.end - s.code)};
}

// The offset of the n-th instruction with the opcode, or -1.
int32_t find(const Code &c, uint16_t opcode, int n = 0) {
  QelInstruction ins;
  for (int32_t at = kQelCodeHeaderBytes; at < c.length; at += ins.length) {
    if (Qel_DecodeInstruction(c.data, c.length, at, &ins) != QelCodeStatus::Ok)
      return -1;
    if (ins.opcode == opcode && n-- == 0)
      return at;
  }
  return -1;
}

// The offset of the last instruction.
int32_t last(const Code &c) {
  QelInstruction ins;
  for (int32_t at = kQelCodeHeaderBytes;; at += ins.length) {
    Qel_DecodeInstruction(c.data, c.length, at, &ins);
    if (at + ins.length >= c.length)
      return at;
  }
}

// Runs body in a child process and returns what it wrote, with the way
// the child ended when it did not end with status 0.
std::string inChild(const std::function<void(int)> &body) {
  int fds[2];
  if (pipe(fds) != 0)
    return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    alarm(120);
    body(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status))
    out += "\nthe child ended by signal " + std::to_string(WTERMSIG(status));
  else if (WEXITSTATUS(status) != 0)
    out += "\nthe child ended with status " + std::to_string(WEXITSTATUS(status));
  return out;
}

void say(int fd, const std::string &text) {
  for (std::size_t at = 0; at < text.size();) {
    ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n <= 0)
      _exit(3);
    at += static_cast<std::size_t>(n);
  }
}

// What a child reported: its lines that start with one of `prefixes`, the
// count of its CASES line (0 when it did not finish) and its last lines.
struct ChildReport {
  std::string faults;
  int32_t cases = 0;
  std::string tail;
};

ChildReport readReport(const std::string &report, std::initializer_list<const char *> prefixes) {
  ChildReport r;
  for (std::size_t from = 0, nl; (nl = report.find('\n', from)) != std::string::npos; from = nl + 1) {
    std::string line = report.substr(from, nl - from);
    for (const char *prefix : prefixes)
      if (line.rfind(prefix, 0) == 0)
        r.faults += line + "\n";
    if (line.rfind("CASES ", 0) == 0)
      r.cases = std::stoi(line.substr(6));
  }
  r.tail = report.substr(report.size() > 400 ? report.size() - 400 : 0);
  return r;
}

// The changes made to each byte: xor with the first, else set to the second.
const uint8_t kChanges[][2] = {{0x01, 0}, {0x80, 0}, {0, 0xFF}};

// What main prints.
std::string mainOutput() {
  std::string call = "main();";
  testing::internal::CaptureStdout();
  Qel_CompileString(call.data());
  qelrt::consoleFlush();
  return testing::internal::GetCapturedStdout();
}

// The last end record of a file without message sets: the identifier
// tables, the -1 of no message sets and the end magic follow it.
std::size_t lastEndRecord(const std::vector<uint8_t> &b) {
  const uint8_t *d = b.data();
  const auto table = static_cast<std::size_t>(Qel_WsI32(d, 38));
  const int32_t ids = (Qel_WsI16(d, 26) - kQelFirstLibraryID) + (kQelFirstSourceID - Qel_WsI16(d, 28)) +
                      (Qel_WsI16(d, 30) - gQel_LastBuiltInEnumID - 1);
  EXPECT_EQ(Qel_WsI16(d, static_cast<int32_t>(table) - 6), -1) << "no message sets";
  return table - 6 - 2 * static_cast<std::size_t>(ids) - kQelWsRecordHeaderBytes;
}

class DamagedWorkspaces : public testing::Test {
protected:
  static void SetUpTestSuite() {
    Qel_UserInitWorkspace(1);
    std::string text = kProgram;
    cQelException *e = Qel_CompileString(text.data());
    ASSERT_EQ(e, nullptr) << e->GetText();
    path() = dir().file("d.dvw");
    ASSERT_TRUE(Qel_WorkspaceSave(path().c_str(), false, nullptr));
    good() = readAll(path());
    Qel_UserInitWorkspace(1);
    text = kNamesProgram;
    e = Qel_CompileString(text.data());
    ASSERT_EQ(e, nullptr) << e->GetText();
    ASSERT_TRUE(Qel_WorkspaceSave(path().c_str(), false, nullptr));
    names() = readAll(path());
    Qel_UserInitWorkspace(1);
  }
  static void TearDownTestSuite() { Qel_UserInitWorkspace(1); }
  void TearDown() override { Qel_UserInitWorkspace(1); }

  static TempDir &dir() {
    static TempDir d;
    return d;
  }
  static std::string &path() {
    static std::string p;
    return p;
  }
  static std::vector<uint8_t> &good() {
    static std::vector<uint8_t> g;
    return g;
  }
  // The saved file of kNamesProgram.
  static std::vector<uint8_t> &names() {
    static std::vector<uint8_t> n;
    return n;
  }
  static const ProcSpan &span(const std::string &name) {
    static std::vector<ProcSpan> spans = procedureSpans(good());
    for (const ProcSpan &s : spans)
      if (s.name == name)
        return s;
    ADD_FAILURE() << "no procedure " << name;
    return spans.front();
  }
  // The reason a read is refused ("" when it is read).
  static std::string refusal(const std::vector<uint8_t> &bytes) {
    if (Qel_WorkspaceReadBytes(bytes, path().c_str(), 0)) {
      Qel_UserInitWorkspace(1);
      return "";
    }
    return gQel_RestoreError ? gQel_RestoreError : "<no reason>";
  }
};

TEST_F(DamagedWorkspaces, TheProgramRunsFromItsWorkspace) {
  std::vector<ProcSpan> spans = procedureSpans(good());
  EXPECT_EQ(spans.size(), 11u) << "main, 7 procedures, two constructors and describe twice";
  EXPECT_GT(span("dmName").code, span("dmName").texts) << "its string default";
  std::vector<ProcSpan> globals = globalValueSpans(good());
  ASSERT_EQ(globals.size(), 3u);
  EXPECT_EQ(globals[1].name, "gDmText");
  EXPECT_EQ(globals[1].end - globals[1].texts, 8u + 2 + 4) << "its 8 bytes and its text";
  ASSERT_TRUE(Qel_WorkspaceReadBytes(good(), path().c_str(), 0)) << gQel_RestoreError;
  std::string call = "main();";
  testing::internal::CaptureStdout();
  cQelException *e = Qel_CompileString(call.data());
  qelrt::consoleFlush();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), kOutput);
  EXPECT_EQ(e, nullptr) << e->GetText();
}

// The sum is part of the file: files written now must load in later
// versions, so its values never change (CRC-16/X-25, 0 written as 0xFFFF),
// and a record's sum leaves out only its own two bytes.
TEST(WorkspaceRecordSums, KeepTheirValues) {
  const char *digits = "123456789";
  EXPECT_EQ(Qel_WsBodySum(reinterpret_cast<const uint8_t *>(digits), 9), 0x906E);
  EXPECT_EQ(Qel_WsBodySum(nullptr, 0), 0xFFFF) << "the sum of nothing is 0";
  const char *record = "1234567890ab123456789";
  EXPECT_EQ(Qel_WsRecordSum(reinterpret_cast<const uint8_t *>(record), 21), 0x7B60);
  const char *otherSum = "1234567890xy123456789";
  EXPECT_EQ(Qel_WsRecordSum(reinterpret_cast<const uint8_t *>(otherSum), 21), 0x7B60);
}

// The headers of the symbol records of a saved file: an identifier, an
// image length of a symbol record, and an image holding the same
// identifier at 28.
std::vector<std::size_t> symbolRecordHeaders(const std::vector<uint8_t> &b) {
  std::vector<std::size_t> headers;
  const uint8_t *d = b.data();
  const int32_t images[] = {kQelWsStructImage, kQelWsFieldImage, kQelWsEnumImage,   kQelWsGlobalImage,
                            kQelWsProcImage,   kQelWsLocalImage, kQelWsSrcFileImage};
  for (std::size_t at = kQelWsHeaderBytes; at + 12 + 32 <= b.size(); at += 2) {
    int32_t id = Qel_WsI32(d, static_cast<int32_t>(at));
    int32_t image = Qel_WsI16(d, static_cast<int32_t>(at + 4));
    if (id == 0 || std::find(std::begin(images), std::end(images), image) == std::end(images) ||
        at + 12 + static_cast<std::size_t>(image) > b.size() ||
        Qel_WsI32(d, static_cast<int32_t>(at + 40)) != id)
      continue;
    headers.push_back(at);
  }
  return headers;
}

void setMagic(std::vector<uint8_t> &b, uint32_t magic) {
  for (int k = 0; k < 4; ++k)
    b[static_cast<std::size_t>(k)] = static_cast<uint8_t>(magic >> (8 * k));
}

// Every byte of every symbol record's header but its sum (the identifier,
// which names what the record defines and what refers to it, and the
// lengths), changed three ways: each file is refused. So is a record whose
// sum is 0, which only files written before sums carry, the first record
// too, whose sum alone does not tell the file's kind of sums. Loads run in
// a process of their own, so that a crash shows.
TEST_F(DamagedWorkspaces, EveryChangedRecordHeaderIsRefused) {
  std::vector<std::size_t> headers = symbolRecordHeaders(good());
  ASSERT_GT(headers.size(), 40u) << "classes, fields, enumerators, globals, procedures and their locals";
  std::string report = inChild([&](int fd) {
    int32_t cases = 0;
    auto attempt = [&](const std::vector<uint8_t> &b, const std::string &what) {
      ++cases;
      say(fd, what + "\n");
      if (Qel_WorkspaceReadBytes(b, path().c_str(), 0)) {
        Qel_UserInitWorkspace(1);
        say(fd, "LOADED " + what + "\n");
      }
    };
    for (std::size_t h : headers) {
      for (std::size_t at = h; at < h + 10; ++at) {
        for (const auto &change : kChanges) {
          std::vector<uint8_t> b = good();
          b[at] = change[0] ? static_cast<uint8_t>(b[at] ^ change[0]) : change[1];
          if (b != good())
            attempt(b, "header at " + std::to_string(h) + " byte " + std::to_string(at - h) + " changed to " +
                           std::to_string(b[at]));
        }
      }
      std::vector<uint8_t> b = good();
      b[h + 10] = b[h + 11] = 0;
      attempt(b, "header at " + std::to_string(h) + " with the sum 0");
    }
    say(fd, "CASES " + std::to_string(cases) + "\n");
  });
  const ChildReport r = readReport(report, {"LOADED "});
  ASSERT_GT(r.cases, static_cast<int32_t>(headers.size() * 25))
      << "the child did not finish; its last lines:\n"
      << r.tail;
  EXPECT_EQ(r.faults, "");
}

// Every byte of every procedure's string defaults and word code, and of
// every global's value, changed three ways: each file is refused, the sum
// naming the procedure. The
// table runs in a process of its own; a file that loads is run there too,
// under an instruction limit, so that a crash shows as the child's end.
TEST_F(DamagedWorkspaces, EveryChangedConstantOrCodeByteIsRefused) {
  std::string report = inChild([](int fd) {
    int32_t cases = 0;
    std::vector<ProcSpan> spans = procedureSpans(good());
    for (const ProcSpan &g : globalValueSpans(good()))
      spans.push_back(g);
    for (const ProcSpan &s : spans) {
      for (std::size_t at = s.texts; at < s.end; ++at) {
        for (const auto &change : kChanges) {
          std::vector<uint8_t> b = good();
          b[at] = change[0] ? static_cast<uint8_t>(b[at] ^ change[0]) : change[1];
          if (b == good())
            continue;
          ++cases;
          std::string where = s.name + (at < s.code ? " constant byte " : " code byte ") +
                              std::to_string(at < s.code ? at - s.texts : at - s.code) + " changed to " +
                              std::to_string(b[at]);
          say(fd, where + "\n"); // the last line names the case a crash ends
          if (Qel_WorkspaceReadBytes(b, path().c_str(), 0)) {
            gQel_InstBudget = 5'000'000;
            std::string call = "main();";
            Qel_CompileString(call.data());
            gQel_InstBudget = -1;
            Qel_UserInitWorkspace(1);
            say(fd, "LOADED " + where + "\n");
            continue;
          }
          std::string reason = gQel_RestoreError ? gQel_RestoreError : "<no reason>";
          if (at >= s.code &&
              reason != "Invalid workspace file: the record of " + s.name + " is damaged (check sum)") {
            // A changed default length sends the reader astray before the sum is seen.
            say(fd, "REASON " + where + ": " + reason + "\n");
          }
        }
      }
    }
    say(fd, "CASES " + std::to_string(cases) + "\n");
  });
  const ChildReport r = readReport(report, {"LOADED ", "REASON "});
  ASSERT_GT(r.cases, 3000) << "the child did not finish; its last lines:\n" << r.tail;
  EXPECT_EQ(r.faults, "");
}

// A file written before the sums took in the record headers (the older
// magic number, tests/workspace/fixtures/older_sums.dvc) still loads and
// runs, and its sums still refuse a changed byte after a header. Its
// interface signatures are set to this core's: they change with every
// registration, and what the file keeps is its records as that build
// wrote them.
TEST_F(DamagedWorkspaces, FilesOfTheOlderSumsStillLoad) {
  std::vector<uint8_t> older = readAll(WORKSPACE_FIXTURES "/older_sums.dvw");
  ASSERT_GT(older.size(), 1000u);
  ASSERT_EQ(static_cast<uint32_t>(Qel_WsI32(older.data(), 0)), kQelWsMagic);
  for (int k = 0; k < 4; ++k) {
    older[static_cast<std::size_t>(12 + k)] =
        static_cast<uint8_t>(static_cast<uint32_t>(gQel_BaseSignature) >> (8 * k));
    older[static_cast<std::size_t>(16 + k)] =
        static_cast<uint8_t>(static_cast<uint32_t>(gQel_Signature) >> (8 * k));
  }
  std::string name = dir().file("older_sums.dvw");
  int16_t debugger = gQel_UseDebugger; // the file restores its own
  ASSERT_TRUE(Qel_WorkspaceReadBytes(older, name.c_str(), 0)) << gQel_RestoreError;
  std::string call = "main();";
  testing::internal::CaptureStdout();
  cQelException *e = Qel_CompileString(call.data());
  qelrt::consoleFlush();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "box of 6 crate of 6 cOldFancy old 42\n");
  EXPECT_EQ(e, nullptr) << e->GetText();
  Qel_UserInitWorkspace(1);
  gQel_UseDebugger = debugger;

  std::vector<ProcSpan> spans = procedureSpans(older);
  auto main = std::find_if(spans.begin(), spans.end(), [](const ProcSpan &s) { return s.name == "main"; });
  ASSERT_NE(main, spans.end());
  older[main->end - 1] ^= 0x01;
  EXPECT_FALSE(Qel_WorkspaceReadBytes(older, name.c_str(), 0));
  EXPECT_STREQ(gQel_RestoreError, "Invalid workspace file: the record of main is damaged (check sum)");
  gQel_UseDebugger = debugger;
}

// Files of header sums carry the magic number 0x1234FEDC, as every file
// does; those the previous build labelled 0x1234FEDD still load and run.
// Either way a first record of sum 0 is refused, naming it: header sums
// are never 0, and the records after it show the file's kind of sums.
TEST_F(DamagedWorkspaces, FilesOfEitherMagicNumberLoadAndCheckTheirFirstRecord) {
  ASSERT_EQ(static_cast<uint32_t>(Qel_WsI32(good().data(), 0)), 0x1234FEDCu) << "new files";
  const std::size_t first = symbolRecordHeaders(good()).front();
  const uint8_t *d = good().data();
  const auto imageLength = static_cast<std::size_t>(Qel_WsI16(d, static_cast<int32_t>(first + 4)));
  const auto nameLength = static_cast<std::size_t>(Qel_WsI16(d, static_cast<int32_t>(first + 6)));
  const std::string firstName(reinterpret_cast<const char *>(d + first + 12 + imageLength), nameLength);
  for (uint32_t magic : {0x1234FEDCu, 0x1234FEDDu}) {
    std::vector<uint8_t> b = good();
    setMagic(b, magic);
    if (magic == 0x1234FEDDu) {
      // That build kept no sum in the last end record.
      const std::size_t lastEnd = lastEndRecord(b);
      b[lastEnd + 10] = b[lastEnd + 11] = 0;
    }
    int16_t debugger = gQel_UseDebugger;
    ASSERT_TRUE(Qel_WorkspaceReadBytes(b, path().c_str(), 0)) << magic << ": " << gQel_RestoreError;
    std::string call = "main();";
    testing::internal::CaptureStdout();
    cQelException *e = Qel_CompileString(call.data());
    qelrt::consoleFlush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kOutput) << magic;
    EXPECT_EQ(e, nullptr) << e->GetText();
    Qel_UserInitWorkspace(1);
    gQel_UseDebugger = debugger;

    b[first + 10] = b[first + 11] = 0;
    EXPECT_EQ(refusal(b), "Invalid workspace file: the record of " + firstName + " is damaged (check sum)")
        << magic;
  }
}

// The names that the file's references are bound by lie in its string
// table, after the last record: one changed into another is refused, not
// bound to what the other names. So are the other changes of the table.
TEST_F(DamagedWorkspaces, AChangedNameOfTheStringTableIsRefused) {
  const std::vector<uint8_t> &good = names();
  ASSERT_TRUE(Qel_WorkspaceReadBytes(good, path().c_str(), 0)) << gQel_RestoreError;
  EXPECT_EQ(mainOutput(), kNamesOutput);
  Qel_UserInitWorkspace(1);
  const auto table = static_cast<std::ptrdiff_t>(Qel_WsI32(good.data(), 38));
  const char *const changes[][2] = {{"gA", "gB"}, {"gB", "gA"}, {"fA", "fB"}};
  for (const auto &change : changes) {
    std::vector<uint8_t> b = good;
    auto at = std::search(b.begin() + table, b.end(), change[0], change[0] + 2);
    ASSERT_NE(at, b.end()) << change[0];
    at[1] = static_cast<uint8_t>(change[1][1]);
    EXPECT_EQ(refusal(b), "Invalid workspace file: the file is damaged (check sum)") << change[0];
  }
  std::vector<uint8_t> b = good;
  b.push_back(0);
  b.push_back(0);
  EXPECT_EQ(refusal(b), "Invalid workspace file: the file is damaged (check sum)") << "bytes added";
}

// Every byte of a workspace of globals and procedures changed four ways
// (xor 3 turns "A" into "B" and back): each file is refused, or loads and
// runs as the intact one does, with the same RunDebugger switch. Loads run
// in a process of their own, so that a crash shows.
TEST_F(DamagedWorkspaces, EveryChangedByteIsRefusedOrChangesNothing) {
  std::string report = inChild([](int fd) {
    const uint8_t changes[][2] = {{0x01, 0}, {0x03, 0}, {0x80, 0}, {0, 0xFF}};
    int32_t cases = 0;
    const std::vector<uint8_t> &good = names();
    for (std::size_t at = 0; at < good.size(); ++at) {
      for (const auto &change : changes) {
        std::vector<uint8_t> b = good;
        b[at] = change[0] ? static_cast<uint8_t>(b[at] ^ change[0]) : change[1];
        if (b == good)
          continue;
        ++cases;
        std::string where = "byte " + std::to_string(at) + " changed to " + std::to_string(b[at]);
        say(fd, where + "\n"); // the last line names the case a crash ends
        int16_t debugger = gQel_UseDebugger;
        if (!Qel_WorkspaceReadBytes(b, path().c_str(), 0))
          continue;
        gQel_InstBudget = 1'000'000;
        std::string output = mainOutput();
        gQel_InstBudget = -1;
        if (output != kNamesOutput || gQel_UseDebugger != debugger)
          say(fd, "CHANGED " + where + ": " + output + "\n");
        gQel_UseDebugger = debugger;
        Qel_UserInitWorkspace(1);
      }
    }
    say(fd, "CASES " + std::to_string(cases) + "\n");
  });
  const ChildReport r = readReport(report, {"CHANGED "});
  ASSERT_GT(r.cases, static_cast<int32_t>(names().size() * 3))
      << "the child did not finish; its last lines:\n"
      << r.tail;
  EXPECT_EQ(r.faults, "");
}

// A file written before the last end record held the file's sum
// (tests/workspace/fixtures/header_sums.dvc) still loads and runs.
TEST_F(DamagedWorkspaces, FilesWithoutTheFileSumStillLoad) {
  std::vector<uint8_t> older = readAll(WORKSPACE_FIXTURES "/header_sums.dvw");
  ASSERT_GT(older.size(), 100u);
  const std::size_t lastEnd = lastEndRecord(older);
  ASSERT_EQ(Qel_WsI16(older.data(), static_cast<int32_t>(lastEnd + 10)), 0) << "no file sum";
  ASSERT_NE(Qel_WsI16(names().data(), static_cast<int32_t>(lastEndRecord(names()) + 10)), 0) << "new files";
  for (int k = 0; k < 4; ++k) {
    older[static_cast<std::size_t>(12 + k)] =
        static_cast<uint8_t>(static_cast<uint32_t>(gQel_BaseSignature) >> (8 * k));
    older[static_cast<std::size_t>(16 + k)] =
        static_cast<uint8_t>(static_cast<uint32_t>(gQel_Signature) >> (8 * k));
  }
  int16_t debugger = gQel_UseDebugger;
  ASSERT_TRUE(Qel_WorkspaceReadBytes(older, dir().file("header_sums.dvw").c_str(), 0)) << gQel_RestoreError;
  EXPECT_EQ(mainOutput(), kNamesOutput);
  gQel_UseDebugger = debugger;
}

// A file whose records carry no sums (as the port wrote before it kept
// them) still loads, and its code is checked alone: each fault is refused,
// named, before anything runs.
TEST_F(DamagedWorkspaces, CodeFaultsAreRefusedWithoutSums) {
  std::vector<uint8_t> unsummed = good();
  for (std::size_t h : symbolRecordHeaders(good()))
    unsummed[h + 10] = unsummed[h + 11] = 0;
  ASSERT_EQ(refusal(unsummed), "");

  struct Case {
    const char *proc;
    std::function<std::string(Code &)> damage; // returns the expected reason
  };
  auto at = [](int32_t offset) { return std::to_string(offset); };
  const Case cases[] = {
      {"main",
       [&](Code &c) {
         Qel_CodeWriteI16(c.data + 4, 300);
         return "unknown opcode 300 in proc main at 4";
       }},
      {"main",
       [&](Code &c) {
         Qel_CodeWriteI16(c.data + 4, X_Halt_X);
         return "unknown opcode 0 in proc main at 4";
       }},
      {"main",
       [&](Code &c) {
         Qel_CodeWriteI32(c.data, 102);
         return "bad code version in proc main";
       }},
      {"dmFib",
       [&](Code &c) {
         int32_t j = find(c, L_JumpZero);
         Qel_CodeWriteI16(c.data + j + 2, static_cast<int16_t>(c.length + 10));
         return "jump outside the code of proc dmFib at " + at(j);
       }},
      {"dmFib",
       [&](Code &c) {
         int32_t j = find(c, L_JumpZero);
         Qel_CodeWriteI16(c.data + j + 2, static_cast<int16_t>(Qel_CodeReadI16(c.data + j + 2) + 2));
         return "jump outside the code of proc dmFib at " + at(j);
       }},
      {"dmName",
       [&](Code &c) {
         int32_t j = find(c, L_JumpSwitch);
         Qel_CodeWriteI16(c.data + j + 8, 2); // the default target: inside the version word
         return "jump outside the code of proc dmName at " + at(j);
       }},
      {"dmSparse",
       [&](Code &c) {
         int32_t j = find(c, L_SparseSwitch);
         Qel_CodeWriteI16(c.data + j + 2, 30000); // the entry count
         return "operands past the end of proc dmSparse at " + at(j);
       }},
      {"dmRatio",
       [&](Code &c) {
         Qel_CodeWriteI16(c.data + last(c), X_Nop_X);
         return std::string("proc dmRatio runs past the end of its code");
       }},
      {"main",
       [&](Code &c) {
         int32_t j = find(c, Constant_S);
         int16_t n = Qel_CodeReadI16(c.data + j + 2);
         c.data[j + 4 + n - 1] = 'x'; // no ending zero
         return "bad text in proc main at " + at(j);
       }},
      {"main",
       [&](Code &c) {
         int32_t j = find(c, Constant_S);
         for (int n = 1; Qel_CodeReadI16(c.data + j + 2) < 4; ++n) // a text of 3 characters or more
           j = find(c, Constant_S, n);
         c.data[j + 4] = 0; // a zero inside the text
         return "bad text in proc main at " + at(j);
       }},
      {"dmGuard",
       [&](Code &c) {
         int32_t j = find(c, X_Try_X);
         Qel_CodeWriteI16(c.data + j + 6, 3); // neither catch nor finally
         return "bad try block in proc dmGuard at " + at(j);
       }},
      {"dmGuard",
       [&](Code &c) {
         int32_t j = find(c, X_Try_X);
         Qel_CodeWriteI16(c.data + j + 2, static_cast<int16_t>(j)); // a handler before the block
         return "bad try block in proc dmGuard at " + at(j);
       }},
      {"dmFib",
       [&](Code &c) {
         int32_t j = find(c, X_UserCall_X);
         Qel_CodeWriteI32(c.data + j + 2, 0x10001); // more arguments than the stack holds
         return "bad count in proc dmFib at " + at(j);
       }},
      {"dmFib",
       [&](Code &c) {
         Qel_CodeWriteI16(c.data + find(c, Lvalue_P) + 2, 4096);
         return std::string("bad frame offset in proc dmFib");
       }},
  };
  for (const Case &k : cases) {
    std::vector<uint8_t> b = unsummed;
    Code c = codeOf(b, span(k.proc));
    std::string expected = "Invalid workspace file: " + k.damage(c);
    EXPECT_EQ(refusal(b), expected);
  }
  // A reference to a procedure the file does not name.
  std::vector<uint8_t> b = unsummed;
  Code c = codeOf(b, span("main"));
  int32_t j = find(c, X_X_ProcUnder_X_P);
  ASSERT_GT(j, 0);
  int32_t pid = Qel_CodeReadI32(c.data + j + 2);
  Qel_CodeWriteI32(c.data + j + 2, Qel_MakePid(kQelPidCppProc, 0, Qel_PidLow(pid)));
  std::string reason = refusal(b);
  EXPECT_EQ(reason.rfind("Unknown procedure (", 0), 0u) << reason;
  EXPECT_NE(reason.find(") referenced in proc main"), std::string::npos) << reason;
}

} // namespace
