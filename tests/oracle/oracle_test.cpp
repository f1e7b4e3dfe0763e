// The Oracle call layer and the classes cdOracleLogon, cdOracleCursor and
// cdOracleColumn with their bind variables, against SQLite database files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "corelang/any.h"
#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"
#include "corelang/prefs.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "formats/date.h"
#include "formats/datetime.h"
#include "oracle/orcall.h"
#include "oracle/orcolumn.h"
#include "oracle/orcursor.h"
#include "oracle/orlogon.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;

template <typename F>
std::string raised(F &&body) {
  cQelException *e = Qel_Protect(body);
  return e ? std::string(e->GetText()) : std::string("<none>");
}

// The text is copied first because callers pass temporaries, as in text("row" +
// std::to_string(i)), whose storage ends with the statement. The cast makes the argument a const
// char *, so that the string form of Any is chosen.
Any text(const std::string &s) { return Any(static_cast<const char *>(Qel_CopyString(s.c_str()))); }

// Console output of the body, with the given trace bits on.
template <typename F>
std::string traced(std::int16_t bits, F &&body) {
  // The body runs through raised(), so an exception cannot skip the two steps after it: clearing
  // the global trace bits and ending the capture. The console is flushed before the capture is
  // read, or text still buffered would be absent from the result. An error is appended after the
  // output, which lets a test check that the trace came first.
  testing::internal::CaptureStdout();
  gQel->TraceOracleCalls = bits;
  std::string error = raised(body);
  gQel->TraceOracleCalls = 0;
  qelrt::consoleFlush();
  return testing::internal::GetCapturedStdout() + (error == "<none>" ? "" : "error: " + error);
}

// ---- The call layer ----

TEST(OracleCalls, StatusMapping) {
  // Each row gives a status, the error record beside it, and the two results: the returned code
  // and the actual Oracle error. End of data is 4 with actual 1403, whether it comes as status 100
  // or as -1 with 1403 in the record. When the record's code is -1 the number is read from the
  // text, so "ORA-00942: ..." gives -942 and 942, while "no number here, only 0" stays -1.
  const struct {
    std::int32_t status;
    QelOraRecord record;
    std::int32_t returned, actual;
  } kCases[] = {
      {0, {0, 0, ""}, 0, 0},
      {1, {0, 0, ""}, 0, 0}, // success with information
      {-3123, {0, 0, ""}, -3123, 3123},
      {-2, {0, 0, ""}, -1024, 1024},
      {100, {0, 0, ""}, 4, 1403},
      {0x10001, {0, 0, ""}, 0x10001, 0x10001},
      {-1, {0, 1403, "ORA-01403: no data found"}, 4, 1403},
      {-1, {0, 942, "ORA-00942: table or view does not exist"}, -942, 942},
      {-1, {0, -1, "ORA-00942: table or view does not exist"}, -942, 942},
      {-1, {0, -1, "no number here, only 0"}, -1, -1},
      {99, {0, 3001, "ORA-03001: unimplemented feature"}, -3001, 3001},
      {-1, {100, 0, ""}, 100, 0},
  };
  for (const auto &k : kCases) {
    // 12345 is no row's expected value, so a mapping that leaves the output argument unwritten
    // fails the second check.
    std::int32_t actual = 12345;
    EXPECT_EQ(Qel_OracleMapStatus(k.status, k.record, &actual), k.returned)
        << k.status << " " << k.record.text;
    EXPECT_EQ(actual, k.actual) << k.status << " " << k.record.text;
  }
}

// Codes are passed negated: -942 looks up ORA-00942, and 0 raises nothing. Code -1034 has a text
// of its own without the ORA- prefix.
TEST(OracleCalls, ChecksRaiseOracleTexts) {
  EXPECT_EQ(raised([] { Qel_OracleCheck(0); }), "<none>");
  EXPECT_EQ(raised([] { Qel_OracleCheck(-1034); }), "Attempt to use Oracle when Oracle not initialized");
  EXPECT_EQ(raised([] { Qel_OracleCheck(-942); }), "ORA-00942: table or view does not exist");
  EXPECT_EQ(raised([] { Qel_CheckLongBufferLength(40000); }), "<none>");
  EXPECT_EQ(raised([] { Qel_CheckLongBufferLength(0); }), "Long variable buffer length must be > 0 but is 0");
  EXPECT_STREQ(Qel_OracleErrorMsg(-1403), "ORA-01403: no data found");
  EXPECT_EQ(Qel_OracleInterfacePresent(), 1);
  EXPECT_EQ(Qel_Oracle8Present(), 1);
  EXPECT_EQ(Qel_Oracle16BitFn(), 0);
}

TEST(OracleCalls, AnAbsentInterfaceRefusesEveryCallAfterTracingIt) {
  // This clears a process-wide flag that the other tests need set. The checks before the restore
  // are EXPECTs, which let the test go on after a failure; an ASSERT among them could leave Oracle
  // switched off for the tests that follow.
  OracleNotPresent();
  std::string out = traced(1, [] { Qel_OCITransCommit(nullptr, nullptr, nullptr); });
  EXPECT_NE(out.find("Calling Oracle OCITransCommit\n  svchp = 0x0\n  errhp = 0x0\n  flags = 0\n"),
            std::string::npos)
      << out;
  // The call's name and arguments are traced before the refusal, and no return code follows
  // because the call is never made.
  EXPECT_EQ(out.find("Return code"), std::string::npos) << out;
  EXPECT_NE(out.find("error: Oracle not configured"), std::string::npos) << out;
  EXPECT_STREQ(Qel_OracleErrorMsg(-942), "");
  EXPECT_EQ(Qel_OracleInterfacePresent(), 0);
  // With the interface absent, looking up a message quietly gives an empty string, but raising an
  // Oracle error raises this other text instead.
  EXPECT_EQ(raised([] { Qel_OracleError(-942); }), "Call to OracleError with no Oracle present");
  gQel_OraclePresent = 1; // only a test turns it back on
}

TEST(OracleCalls, PasswordsAreMasked) {
  // What lies between the slash and the @ becomes four stars whatever its length, so "tiger" with
  // five letters does not show its size. Without a slash there is no password and the string is
  // left as it is.
  const struct {
    const char *connect, *masked;
  } kCases[] = {{"scott/tiger@db.sqlite", "scott/****@db.sqlite"},
                {"scott/tiger", "scott/****"},
                {"scott", "scott"},
                {"scott@db", "scott@db"},
                {"", ""}};
  for (const auto &k : kCases) {
    char out[64];
    Qel_OracleMaskPassword(k.connect, out, sizeof out);
    EXPECT_STREQ(out, k.masked);
  }
}

// ---- Logons ----

TEST(OracleLogon, ConnectTracesNoPassword) {
  TempDir dir;
  const std::string connect = "scott/tiger@" + dir.file("t.db");
  cQelOracleLogon *logon = cQelOracleLogon::create();
  // Trace value 3 sets the two lowest bits together, so the password must stay out of the output
  // of both at once.
  std::string out = traced(3, [&] { EXPECT_EQ(logon->connect(connect.c_str(), 0), 0); });
  EXPECT_EQ(out.find("tiger"), std::string::npos) << out;
  EXPECT_NE(out.find("connect(scott/****@"), std::string::npos) << out;
  EXPECT_EQ(logon->modeOra8(), 1);
  EXPECT_EQ(logon->disconnect(), 0);
  // Disconnecting again is harmless and also answers 0, so callers need not track whether it was
  // done already.
  EXPECT_EQ(logon->disconnect(), 0);
}

TEST(OracleLogon, AFailedConnectReleasesWhatItTook) {
  // The live count is taken before the attempt and compared after it, because other logons in the
  // process may already be counted.
  const int live = Qel_OracleLiveLogons();
  cQelOracleLogon *logon = cQelOracleLogon::create();
  // A failed connect returns the negated Oracle code, while csrarc() holds the positive one. The
  // handles are null again, yet the error stays in the logon, so errorCheck can still raise its
  // text.
  EXPECT_EQ(logon->connect("scott/tiger@/nonexistent-dir/a/b.db", 0), -12154);
  EXPECT_EQ(logon->mConnected, 0);
  EXPECT_EQ(logon->envhp, nullptr);
  EXPECT_EQ(logon->srvhp, nullptr);
  EXPECT_EQ(logon->csrarc(), 12154);
  EXPECT_EQ(Qel_OracleLiveLogons(), live);
  EXPECT_EQ(raised([&] { logon->errorCheck(logon->rc()); }),
            "ORA-12154: TNS:could not resolve the connect identifier specified");
  // Each part of the connect string has a bounded field.
  const std::string longUser = std::string(300, 'u') + "/p@x.db";
  // An overlong part raises an exception instead of returning a code: 300 characters do not fit
  // the 255 allowed. The live count is checked again below because this is a different way out of
  // connect.
  EXPECT_EQ(raised([&] { logon->connect(longUser.c_str(), 0); }),
            "The user name in the Oracle connect string is longer than 255 characters");
  EXPECT_EQ(Qel_OracleLiveLogons(), live);
  // The Oracle 7 way is not offered by this database.
  EXPECT_EQ(raised([&] { logon->connect("scott/tiger@x.db", 1); }),
            "Failed to call Connect: error 10001. Probably this function is not supported.");
}

TEST(OracleLogon, ModesAndLongBuffers) {
  TempDir dir;
  cQelOracleLogon *logon = cQelOracleLogon::create();
  ASSERT_EQ(logon->connect(("scott@" + dir.file("m.db")).c_str(), 0), 0);
  EXPECT_STREQ(logon->userName, "scott");
  EXPECT_EQ(logon->nonBlockingModeSet(1), 0);
  // Setting the mode a second time succeeds and leaves it on, so the call sets a state and does
  // not toggle it.
  EXPECT_EQ(logon->nonBlockingModeSet(1), 0);
  EXPECT_EQ(logon->nonBlockingMode(), 1);
  EXPECT_EQ(logon->asyncBreak(), 0);
  EXPECT_STREQ(logon->oracleErrorHmsg(-1034), "Attempt to use Oracle when Oracle not initialized");
  logon->disconnect();
  cQelArray *a = Qel_Array(kQelTypeChar, 10);
  // A long value is stored as a 4-byte length followed by its text: "abc" puts 3 in the first four
  // bytes and the letters from byte 4, using 7 of the 10 bytes. The length is read with memcpy
  // because the body is a plain char buffer.
  Qel_OracleLongFromString(a, Qel_CopyString("abc"), 0, 0, -1);
  std::int32_t length;
  std::memcpy(&length, a->body(), 4);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(std::string(a->body() + 4, 3), "abc");
  EXPECT_STREQ(Qel_OracleLongToString(a, 0, 3), "abc");
  EXPECT_EQ(raised([] { Qel_OracleLongToString(nullptr, 0, -1); }),
            "NIL bindArray argument in cdOracleLongToString");
}

// Holds a logon's address XORed with a fixed pattern. A conservative collector takes a word that
// looks like an address for a reference, so the plain pointer would keep the logon alive. The same
// XOR gives the address back.
struct HiddenLogon {
  std::uintptr_t bits;
};

// Kept out of line so that the logon and cursor pointers live in a frame that ends on return.
// Inlined, they could stay in the test's own frame or registers and keep the objects reachable.
// What goes back to the caller is the masked address.
__attribute__((noinline)) HiddenLogon connectAndDrop(const std::string &connect) {
  cQelOracleLogon *logon = cQelOracleLogon::create();
  logon->connect(connect.c_str(), 0);
  cQelOracleCursor *cursor = cQelOracleCursor::create();
  cursor->open(logon);
  cursor->sql("create table t (n number)");
  cursor->exec(1);
  cursor->sql("insert into t values (1)"); // left uncommitted: it holds the file's lock
  cursor->exec(1);
  return {reinterpret_cast<std::uintptr_t>(logon) ^ 0x5A5A5A5A5A5A5A5Aull};
}

// Overwrites the stack area that connectAndDrop used, where old copies of the pointers may remain
// for the collector to find. It must be a real call, made after the logons are dropped and before
// the collection, for its frame to cover that area.
__attribute__((noinline)) void wipeStack() {
  volatile char area[64 * 1024];
  for (char &c : const_cast<char(&)[64 * 1024]>(area))
    c = 0;
}

TEST(OracleLogon, ALogonCollectedWhileConnectedIsDisconnected) {
  // The collector is conservative: a stray word may keep one logon alive,
  // so several are dropped, and each one it freed must be disconnected.
  TempDir dir;
  constexpr int kLogons = 6;
  std::string connects[kLogons];
  HiddenLogon hidden[kLogons];
  const int live = Qel_OracleLiveLogons();
  for (int i = 0; i < kLogons; ++i) {
    connects[i] = "scott/tiger@" + dir.file(("gc" + std::to_string(i) + ".db").c_str());
    hidden[i] = connectAndDrop(connects[i]);
  }
  // Dropping the pointers disconnects nothing by itself: the six logons still count as live until
  // the collection and the sweep have run.
  EXPECT_EQ(Qel_OracleLiveLogons(), live + kLogons);
  wipeStack();
  // The order matters: the collection frees the unreachable logons, and the sweep then disconnects
  // those that were freed. Sweeping first would find nothing to do.
  Qel_OutermostCollect();
  Qel_OracleSweepLogons();
  int freed = -1, kept = 0;
  for (int i = 0; i < kLogons; ++i) {
    // The address is unmasked just for this question. A block that still exists counts as kept;
    // the first one gone is remembered in freed. If one of the six was kept, the live count must
    // be the old one plus 1.
    if (Qel_IsMemoryBlock(reinterpret_cast<void *>(hidden[i].bits ^ 0x5A5A5A5A5A5A5A5Aull)))
      ++kept;
    else if (freed < 0)
      freed = i;
  }
  // This has to stop the test, since freed is used as an index below and would be -1.
  ASSERT_GE(freed, 0) << "the collector freed none of the logons";
  EXPECT_EQ(Qel_OracleLiveLogons(), live + kept);
  // A freed logon's uncommitted row is gone and its lock with it.
  cQelOracleLogon *other = cQelOracleLogon::create();
  ASSERT_EQ(other->connect(connects[freed].c_str(), 0), 0);
  cQelOracleCursor *c = cQelOracleCursor::create();
  c->open(other);
  // Were the old connection still open, its uncommitted insert would hold the file's lock and this
  // one would fail. The count of 1, not 2, then shows that the old row was rolled back while the
  // table remained.
  c->sql("insert into t values (2)");
  EXPECT_EQ(c->exec(1), 0);
  c->sql("select count(*) from t");
  c->setupColumns(1, -1);
  c->exec(1);
  ASSERT_EQ(c->fetch(), 0);
  EXPECT_EQ(c->getArray()->getAny(0).getDouble(), 1.0);
  other->disconnect();
}

// ---- Cursors ----

class OracleCursorTest : public testing::Test {
protected:
  // The fixture is built anew for each test, so every test starts with its own directory and an
  // empty database. A failed ASSERT here keeps the test body from running with a cursor that is
  // not open.
  void SetUp() override {
    logon = cQelOracleLogon::create();
    ASSERT_EQ(logon->connect(("u/p@" + dir.file("c.db")).c_str(), 0), 0);
    cursor = cQelOracleCursor::create();
    ASSERT_EQ(cursor->open(logon), 0);
  }
  // Runs before the members are destroyed, so the database is disconnected while its directory
  // still exists.
  void TearDown() override { logon->disconnect(); }
  // Answers the code of sql() if that is not zero, otherwise that of exec(). It works on the
  // shared cursor, so the earlier statement's text and bindings are replaced.
  std::int16_t run(const char *sql) {
    if (std::int16_t rc = cursor->sql(sql))
      return rc;
    return cursor->exec(1);
  }
  // The insert is given once and then run with new values for each row. Each name keeps its type
  // from row to row, as rebinding requires. A failed ASSERT here ends this helper but not the test
  // that called it.
  void fillNumbers(int count) {
    ASSERT_EQ(run("create table t (n number(4), s varchar2(10))"), 0);
    cursor->sql("insert into t values (:n, :s)");
    for (int i = 1; i <= count; ++i) {
      cursor->bindVariable(":n", Any(i), 300, 0, 0);
      cursor->bindVariable(":s", text("row" + std::to_string(i)), 300, 0, 0);
      ASSERT_EQ(cursor->exec(1), 0);
    }
    ASSERT_EQ(logon->commit(), 0);
  }
  TempDir dir;
  cQelOracleLogon *logon = nullptr;
  cQelOracleCursor *cursor = nullptr;
};

TEST_F(OracleCursorTest, ArrayFetchesServeEveryRowThenAnswerFour) {
  fillNumbers(25);
  // Rows are fetched ten at a time. 25 rows end in a part-filled batch of five, while 20 rows fill
  // two batches exactly, so the end shows up only when a further batch comes back empty.
  for (int total : {25, 20}) {
    cursor->sql(total == 25 ? "select n, s from t order by n"
                            : "select n, s from t where n <= 20 order by n");
    ASSERT_EQ(cursor->setupColumns(10, -1), 0);
    ASSERT_EQ(cursor->exec(1), 0);
    std::vector<double> seen;
    std::int16_t rc;
    while ((rc = cursor->fetch()) == 0)
      seen.push_back(cursor->getArray()->getAny(0).getDouble());
    EXPECT_EQ(rc, 4);
    // Fetching past the end keeps answering 4, the code for no more rows.
    EXPECT_EQ(cursor->fetch(), 4);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(total));
    for (int i = 0; i < total; ++i)
      EXPECT_EQ(seen[static_cast<std::size_t>(i)], i + 1);
  }
  // A second run of the query starts from its first row.
  cursor->exec(1);
  ASSERT_EQ(cursor->fetch(), 0);
  // One row of the batch of ten has been served at this point. Running again must drop the other
  // nine, or the next fetch would give 2 instead of 1.
  cursor->exec(1);
  ASSERT_EQ(cursor->fetch(), 0);
  EXPECT_EQ(cursor->getArray()->getAny(0).getDouble(), 1.0);
  // A cancelled query serves no more of its rows.
  EXPECT_EQ(cursor->cancel(), 0);
  EXPECT_NE(cursor->fetch(), 0);
  // New text of the same shape reuses the columns.
  ASSERT_EQ(cursor->sql("select n * 2, s from t where n > 23 order by n"), 0);
  ASSERT_EQ(cursor->reSetupColumns(-1), 0);
  ASSERT_EQ(cursor->exec(1), 0);
  ASSERT_EQ(cursor->fetch(), 0);
  // Rows 24 and 25 match, so the first value is 24 * 2 = 48 and the second row's text is "row25".
  EXPECT_EQ(cursor->getArray()->getAny(0).getDouble(), 48.0);
  ASSERT_EQ(cursor->fetch(), 0);
  EXPECT_STREQ(cursor->getArray()->getAny(1).getString(), "row25");
  EXPECT_EQ(cursor->fetch(), 4);
}

TEST_F(OracleCursorTest, ColumnsDescribeThemselves) {
  ASSERT_EQ(run("create table d (k number(6,2), v varchar2(10), r raw(0), b long raw)"), 0);
  cursor->sql("select k, v, r from d");
  ASSERT_EQ(cursor->setupColumns(5, -1), 0);
  EXPECT_EQ(cursor->actualFields(), 3);
  cQelOracleColumn *v = cursor->findColumn("V");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(cursor->findColumnN(2), v);
  // Names are matched by case, and an unquoted column name is reported in capitals.
  EXPECT_EQ(cursor->findColumn("v"), nullptr);
  // The buffer is one byte larger than the column's size of 10, for the terminating NUL.
  EXPECT_EQ(v->BufferLength(v->fType()), 11);
  EXPECT_EQ(v->dbType(), 1);
  EXPECT_EQ(v->dSize(), 10);
  cQelOracleColumn *k = cursor->findColumnN(1);
  EXPECT_EQ(k->fType(), 4);
  EXPECT_EQ(k->prec(), 6);
  EXPECT_EQ(k->scale(), 2);
  // Positions in findColumnN start at 1, but elements of the type array start at 0, so index 2 is
  // the third column, r.
  EXPECT_EQ(cursor->getColumnTypes()->getLong(2), kQelCharArray1);
  EXPECT_EQ(cursor->getOracleTypes(1)->nElements(), 0);
  EXPECT_EQ(raised([&] { cursor->setupColumns(51, -1); }),
            "Number of rows in setupColumns must be between at least 1 and at most 50");
  EXPECT_EQ(raised([&] { cursor->setupColumns(0, -1); }),
            "Number of rows in setupColumns must be between at least 1 and at most 50");
  cursor->sql("select b from d");
  EXPECT_EQ(raised([&] { cursor->setupColumns(2, -1); }),
            "Number of rows in SetupColumns must be 1 when there is a column of type LONG or LONG RAW");
  // A column made by the language has no buffers.
  auto *loose = cQelOracleColumn::create(1, nullptr, 1);
  EXPECT_EQ(loose->dbSize(), -1);
  EXPECT_EQ(loose->cbufLen(), 255);
  EXPECT_EQ(raised([&] { cQelOracleColumn::create(0, nullptr, 1); }),
            "Oracle column position must be greater than zero");
}

TEST_F(OracleCursorTest, LongColumnsTakeTheDefaultBufferAndReportTruncation) {
  ASSERT_EQ(run("create table l (id number, body long)"), 0);
  // 40000 characters are more than the default buffer of 32767, so the fetch succeeds with the
  // value cut there. The indicator -2 tells a cut value from a whole one, and -1 marks a NULL.
  ASSERT_EQ(run("insert into l values (1, printf('%.*c', 40000, 'x'))"), 0);
  ASSERT_EQ(run("insert into l values (2, 'short')"), 0);
  ASSERT_EQ(run("insert into l values (3, null)"), 0);
  cursor->sql("select body from l order by id");
  ASSERT_EQ(cursor->setupColumns(1, -1), 0);
  cQelOracleColumn *body = cursor->findColumnN(1);
  EXPECT_EQ(body->longLen, 32767);
  EXPECT_EQ(cursor->getOracleTypes(1)->getLong(0), 8);
  cursor->exec(1);
  ASSERT_EQ(cursor->fetch(), 0);
  EXPECT_EQ(std::string(cursor->getArray()->getAny(0).getString()), std::string(32767, 'x'));
  EXPECT_EQ(body->GetIndicator(0), -2);
  ASSERT_EQ(cursor->fetch(), 0);
  EXPECT_STREQ(cursor->getArray()->getAny(0).getString(), "short");
  ASSERT_EQ(cursor->fetch(), 0);
  EXPECT_TRUE(cursor->getArray()->getAny(0).isNil());
  EXPECT_EQ(cursor->getIndicators(1, 1)->nElements(), 0);
  EXPECT_EQ(cursor->getIndicators(1, 0)->getLong(0), -1);
  EXPECT_EQ(cursor->fetch(), 4);
}

TEST_F(OracleCursorTest, BindVariablesKeepTheirBounds) {
  ASSERT_EQ(run("create table b (s varchar2(400), n number, r raw(300))"), 0);
  cursor->sql("insert into b values (:s, :n, :r)");
  // The size given includes the terminating NUL: 299 characters fill 300 bytes exactly, and one
  // more overflows.
  EXPECT_EQ(raised([&] { cursor->bindVariable("s", text(std::string(299, 'a')), 300, 0, 0); }), "<none>");
  EXPECT_EQ(raised([&] { cursor->bindVariable("s", text(std::string(300, 'a')), 300, 0, 0); }),
            "Bind variable buffer overflow");
  cursor->bindVariable("n", Any(7), 300, 0, 0);
  // The first bind fixes the variable's type. A double is refused after an integer, but the short
  // 9 below is accepted and reads back as a long.
  EXPECT_EQ(raised([&] { cursor->bindVariable("n", Any(7.5), 300, 0, 0); }),
            "Cannot rebind variable \"n\" to different variable type - old type = 12, new type = 14");
  cursor->bindVariable("n", Any(static_cast<short>(9)), 300, 0, 0);
  EXPECT_EQ(cursor->getBoundVariable("n").getLong(), 9);
  EXPECT_EQ(raised([&] {
              cursor->bindVariable("r", Any(kQelCharArray1, Qel_Array(kQelTypeChar, 3)), 40000, 0, 0);
            }),
            "Maximum length specified for RAW column (40000) exceeds the max");
  cQelArray *raw = Qel_Array(kQelTypeChar, 3);
  raw->getChar(0) = 1;
  // A size of 0 is accepted here and the array's own three bytes are sent, which the length(r)
  // check further down confirms.
  cursor->bindVariable("r", Any(kQelCharArray1, raw), 0, 0, 0);
  ASSERT_EQ(cursor->exec(1), 0);
  // A type constant binds a NULL of that type.
  cursor->bindVariable("n", Qel_EnumToAnyVar(kQelTypeLong, gQel_ClassTypeID), 300, 0, 0);
  EXPECT_TRUE(cursor->getBoundVariable("n").isNil());
  ASSERT_EQ(cursor->exec(1), 0);
  // A run of several rows needs several rows in every variable.
  gQel_OracleArraysOK = 1;
  // The global switch is on just around this check, so that the row count of the variables is what
  // stops the run. Each variable was bound with one row and three are asked for.
  EXPECT_EQ(raised([&] { cursor->exec(3); }), "Oracle exec of 3 rows with bind variable \"n\" of 1 rows");
  gQel_OracleArraysOK = 0;
  cursor->sql("select length(r), count(n) from b");
  cursor->setupColumns(1, -1);
  cursor->exec(1);
  ASSERT_EQ(cursor->fetch(), 0);
  EXPECT_EQ(cursor->getArray()->getAny(0).getDouble(), 3.0) << "a RAW value sends only its own bytes";
  // Two rows were inserted, and the second has a NULL n, which count(n) leaves out.
  EXPECT_EQ(cursor->getArray()->getAny(1).getDouble(), 1.0);
  // New text drops the bindings.
  EXPECT_EQ(raised([&] { cursor->getBoundVariable("n"); }), "Bad argument to getBoundVariable:  n");
  // Text is UTF-8 in the database file and Windows-1252 inside.
  cursor->sql("insert into b (s) values (:s)");
  cursor->bindVariable("s", text("caf\xE9"), 300, 0, 0);
  ASSERT_EQ(cursor->exec(1), 0);
  cursor->sql("select hex(s), s from b where s like 'caf%'");
  cursor->setupColumns(1, -1);
  cursor->exec(1);
  ASSERT_EQ(cursor->fetch(), 0);
  // The first three bytes are "caf"; the single byte E9 became the two bytes C3 A9 on the way in.
  // The second column shows it turned back into E9 on the way out.
  EXPECT_STREQ(cursor->getArray()->getAny(0).getString(), "636166C3A9");
  EXPECT_STREQ(cursor->getArray()->getAny(1).getString(), "caf\xE9");
}

TEST_F(OracleCursorTest, AProgramArrayStaysBoundWhereverItMoves) {
  ASSERT_EQ(run("create table a (s varchar2(100))"), 0);
  cursor->sql("insert into a values (:s)");
  EXPECT_EQ(raised([&] { cursor->bindVariable2("s", Qel_Array(kQelTypeChar, 0), 0, 0, 0, 0, 1, 0); }),
            "bindVariable2 -  array not allocated");
  cQelArray *longArray = Qel_Array(kQelTypeChar, 10);
  // Long data needs 4 bytes for the length in front of it, so 7 bytes of data take 11 and an array
  // of 10 is too small.
  EXPECT_EQ(raised([&] { cursor->bindVariable2("l", longArray, 7, 1, 0, 0, 1, 0); }),
            "bindVariable2 - array for long data is 10 bytes, needs to be at least 11 bytes");
  cQelArray *a = Qel_Array(kQelTypeChar, 4);
  std::memcpy(a->body(), "abc", 4);
  ASSERT_EQ(cursor->bindVariable2("s", a, 0, 0, 0, 0, 1, 0), 0);
  ASSERT_EQ(cursor->exec(1), 0);
  // The program grows its array (its storage moves) and changes the text;
  // the bound length stays what the bind measured.
  char *before = a->body();
  a->adjustSize(60, 0, 0);
  // Unless the storage really moved, the next run would not show that the bind follows the array
  // instead of an old address.
  ASSERT_NE(a->body(), before);
  std::memcpy(a->body(), "xyz and more", 13);
  ASSERT_EQ(cursor->exec(1), 0);
  cursor->sql("select s from a order by s");
  cursor->setupColumns(2, -1);
  cursor->exec(1);
  ASSERT_EQ(cursor->fetch(), 0);
  EXPECT_STREQ(cursor->getArray()->getAny(0).getString(), "abc");
  ASSERT_EQ(cursor->fetch(), 0);
  // The bind measured four bytes, so of "xyz and more" the first four are sent, the blank
  // included.
  EXPECT_STREQ(cursor->getArray()->getAny(0).getString(), "xyz ");
}

TEST_F(OracleCursorTest, RowsAsArraysAndTheModelHeader) {
  ASSERT_EQ(run("create table emp (empno number, ename varchar2(10), job varchar2(9), sal number)"), 0);
  ASSERT_EQ(run("insert into emp values (7369, 'SMITH', null, 800)"), 0);
  cursor->sql("select empno, ename, job, sal from emp");
  cursor->setupColumns(1, -1);
  cursor->exec(1);
  ASSERT_EQ(cursor->fetch(), 0);
  cQelArray *row = Qel_Array(kQelTypeAny, 4);
  // Puts the current row into an array the caller owns, one element for each column, with NIL for
  // a NULL. The array must have at least as many elements as there are columns.
  cursor->fillArray(row);
  EXPECT_STREQ(row->getAny(1).getString(), "SMITH");
  EXPECT_TRUE(row->getAny(2).isNil());
  EXPECT_EQ(raised([&] { cursor->fillArray(Qel_Array(kQelTypeAny, 3)); }),
            "Array passed to Oracle fillArray has fewer elements (3) than there are columns (4)");
  EXPECT_EQ(cursor->getIndicators(1, 1)->nElements(), 0);
  EXPECT_EQ(raised([&] { cursor->open(logon); }), "Cursor already open");

  cursor->sql("select empno, ename from emp");
  cursor->setupColumns(1, -1);
  const std::string header = dir.file("emp.dvh");
  // The header needs the column descriptions that setupColumns makes, but no run of the query and
  // no row.
  cursor->makeHeaderFile("EMP", header.c_str());
  std::ifstream in(header);
  std::stringstream contents;
  contents << in.rdbuf();
  EXPECT_EQ(contents.str(), "/* Automatically generated Oracle database header file */\n\nstruct EMP\n\t{\n"
                            "\tany\tEMPNO;\n\tany\tENAME;\n\t};\n");
  // Names that are not identifiers never reach the generated source.
  cursor->sql("select empno \"a; } struct X {\" from emp");
  cursor->setupColumns(1, -1);
  EXPECT_EQ(raised([&] { cursor->makeHeaderFile("EMP", header.c_str()); }),
            "Oracle column name \"a; } struct X {\" cannot be a struct field name");
  // The cursor still has the bad column name, yet the struct name is what is reported, so the
  // struct name is checked first.
  EXPECT_EQ(raised([&] { cursor->makeHeaderFile("E MP", header.c_str()); }),
            "Struct name \"E MP\" for an Oracle header file is not an identifier");
}

TEST_F(OracleCursorTest, LobColumnsReadThroughTheirLocators) {
  ASSERT_EQ(run("create table lob (c clob, b blob)"), 0);
  ASSERT_EQ(run("insert into lob values ('abcdefgh', x'010203')"), 0);
  cursor->sql("select c, b from lob");
  // The second argument limits the LOB buffer to 5 bytes: "abcdefgh" arrives as "abcde" with
  // indicator -2, while the three-byte BLOB fits whole.
  ASSERT_EQ(cursor->setupColumns(2, 5), 0);
  EXPECT_EQ(cursor->mLobColumns, 2);
  cursor->exec(1);
  ASSERT_EQ(cursor->fetch(), 0);
  cQelArray *row = cursor->getArray();
  EXPECT_STREQ(row->getAny(0).getString(), "abcde");
  EXPECT_EQ(cursor->findColumnN(1)->GetIndicator(0), -2) << "longer than the buffer";
  auto *blob = static_cast<cQelArray *>(row->getAny(1).payloadPointer());
  ASSERT_EQ(blob->nElements(), 3);
  EXPECT_EQ(blob->getChar(2), 3);
  cQelArray *piece = Qel_Array(kQelTypeChar, 1);
  // Reads 4 bytes from offset 2, counted from 0, of column 1: "cdef". The f lies beyond the 5-byte
  // buffer, so it comes through the locator and not from the fetched row. The one-element array is
  // resized to the piece.
  EXPECT_EQ(cursor->fetchLong(piece, 2, 4, 1), 0);
  EXPECT_EQ(std::string(piece->body(), static_cast<std::size_t>(piece->nElements())), "cdef");
  // LOB variables: their data reaches the row, without the text's NUL.
  cursor->sql("insert into lob values (:c, :b)");
  EXPECT_EQ(cursor->bindVariable(":c", text("xyz"), 300, 0, 1), 0);
  cQelArray *bytes = Qel_Array(kQelTypeChar, 2);
  bytes->getChar(1) = 9;
  EXPECT_EQ(cursor->bindVariable(":b", Any(kQelCharArray1, bytes), 300, 0, 1), 0);
  EXPECT_EQ(cursor->mLobVariables, 2);
  ASSERT_EQ(cursor->exec(1), 0);
  // Just :c is bound again, so :b keeps its bytes. The new text is shorter than "xyz", and the row
  // must hold "v" with nothing left over from the earlier value.
  cursor->bindVariable(":c", text("v"), 300, 0, 1);
  ASSERT_EQ(cursor->exec(1), 0);
  cursor->sql("select c, length(c), hex(b) from lob where c <> 'abcdefgh' order by c");
  cursor->setupColumns(2, -1);
  cursor->exec(1);
  ASSERT_EQ(cursor->fetch(), 0);
  EXPECT_STREQ(cursor->getArray()->getAny(0).getString(), "v");
  ASSERT_EQ(cursor->fetch(), 0);
  EXPECT_STREQ(cursor->getArray()->getAny(0).getString(), "xyz");
  EXPECT_EQ(cursor->getArray()->getAny(1).getDouble(), 3.0);
  EXPECT_STREQ(cursor->getArray()->getAny(2).getString(), "0009");
  EXPECT_EQ(cursor->close(), 0);
  EXPECT_EQ(cursor->mLobColumns, 0);
  EXPECT_EQ(cursor->mLobVariables, 0);
}

TEST_F(OracleCursorTest, DatesBecomeDateTimesOrDatesAndGoBack) {
  ASSERT_EQ(run("create table dt (id number, d date)"), 0);
  ASSERT_EQ(run("insert into dt values (1, '2024-02-29 13:30:59')"), 0);
  ASSERT_EQ(run("insert into dt values (2, null)"), 0);
  // Binds of both date classes send their values.
  cursor->sql("insert into dt values (:id, :d)");
  cQelDateTime *when = Qel_DateTime();
  when->setFromYMDHMS(1999, 12, 31, 23, 59, 58.6);
  cursor->bindVariable(":id", Any(3), 300, 0, 0);
  cursor->bindVariable(":d", Any(kQelTypeDateTime, when), 300, 0, 0);
  ASSERT_EQ(cursor->exec(1), 0);
  auto *back = static_cast<cQelDateTime *>(cursor->getBoundVariable(":d").payloadPointer());
  // The 58.6 seconds were rounded to 59 when bound, so the value read back differs from the
  // original.
  EXPECT_EQ(back->isEqual(when), 0) << "the bound value holds whole seconds";
  EXPECT_EQ(back->secs(), 59.0);
  cursor->bindVariable(":id", Any(4), 300, 0, 0);
  // A date without a time is stored as midnight, which the hour check on the fourth row confirms.
  cursor->bindVariable(":d", Any(kQelTypeDate, Qel_DateFromDMY(2, 1, 1753)), 300, 0, 0);
  ASSERT_EQ(cursor->exec(1), 0);

  cursor->sql("select d, d from dt order by id");
  cursor->setupColumns(4, -1);
  EXPECT_EQ(cursor->getColumnTypes()->getLong(0), kQelTypeDateTime);
  cursor->exec(1);
  ASSERT_EQ(cursor->fetch(), 0);
  auto *first = static_cast<cQelDateTime *>(cursor->getArray()->getAny(0).payloadPointer());
  EXPECT_EQ(cursor->getArray()->getAny(0).typeCode(), kQelTypeDateTime);
  EXPECT_EQ(first->year(), 2024);
  EXPECT_EQ(first->day(), 29);
  EXPECT_EQ(first->hour(), 13);
  EXPECT_EQ(first->secs(), 59.0);
  // The switch is consulted when a value is read, not when the columns are set up, so the row
  // already fetched can be read as a plain date. It is set back before the ASSERT, which could
  // otherwise leave the global changed for later tests.
  gQel_OracleDatesAsDateTimes = 0;
  Any asDate = cursor->findColumnN(2)->get(0);
  gQel_OracleDatesAsDateTimes = 1;
  ASSERT_EQ(asDate.typeCode(), kQelTypeDate);
  EXPECT_EQ(static_cast<cQelDate *>(asDate.payloadPointer())->year(), 2024);
  ASSERT_EQ(cursor->fetch(), 0);
  EXPECT_TRUE(cursor->getArray()->getAny(0).isNil());
  ASSERT_EQ(cursor->fetch(), 0);
  EXPECT_EQ(static_cast<cQelDateTime *>(cursor->getArray()->getAny(0).payloadPointer())->year(), 1999);
  ASSERT_EQ(cursor->fetch(), 0);
  auto *fourth = static_cast<cQelDateTime *>(cursor->getArray()->getAny(0).payloadPointer());
  EXPECT_EQ(fourth->year(), 1753);
  EXPECT_EQ(fourth->day(), 2);
  EXPECT_EQ(fourth->hour(), 0);
  // A DATE the date classes cannot hold is an error, not a NIL.
  ASSERT_EQ(run("insert into dt values (5, '1700-01-01')"), 0);
  cursor->sql("select d from dt where id = 5");
  cursor->setupColumns(1, -1);
  cursor->exec(1);
  ASSERT_EQ(cursor->fetch(), 0);
  // The fetch itself succeeds; the year is refused when getArray converts the stored value.
  EXPECT_EQ(raised([&] { cursor->getArray(); }), "Oracle DATE value out of the supported range (year 1700)");
}

} // namespace
