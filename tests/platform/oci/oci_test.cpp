// The Oracle-call-shaped layer over SQLite, against real database files.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "oci/oci.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// One connection: environment, error, server, service context and session.
struct Connection {
  // Null until open() allocates them; the destructor tests these pointers, so a Connection that
  // was never opened is destroyed without a single call into the layer.
  oci::Env *env = nullptr;
  oci::Error *err = nullptr;
  oci::Server *srv = nullptr;
  oci::SvcCtx *svc = nullptr;
  oci::Session *usr = nullptr;

  // A failed attach returns early with all five handles allocated, so errorCode() can still read
  // the reason from err; the destructor frees them.
  oci::sword open(const std::string &database) {
    oci::EnvInit(&env, oci::kDefault);
    oci::HandleAlloc(env, reinterpret_cast<void **>(&err), oci::kHtypeError);
    oci::HandleAlloc(env, reinterpret_cast<void **>(&srv), oci::kHtypeServer);
    oci::HandleAlloc(env, reinterpret_cast<void **>(&svc), oci::kHtypeSvcCtx);
    oci::HandleAlloc(env, reinterpret_cast<void **>(&usr), oci::kHtypeSession);
    oci::sword rc =
        oci::ServerAttach(srv, err, database.c_str(), static_cast<std::int32_t>(database.size()), 0);
    if (rc != oci::kSuccess)
      return rc;
    // The service context must know its server before SessionBegin, which is given only the
    // context and the session.
    oci::AttrSet(svc, oci::kHtypeSvcCtx, srv, 0, oci::kAttrServer, err);
    oci::AttrSet(usr, oci::kHtypeSession, "scott", 5, oci::kAttrUserName, err);
    oci::AttrSet(usr, oci::kHtypeSession, "tiger", 5, oci::kAttrPassword, err);
    rc = oci::SessionBegin(svc, err, usr, oci::kCredRdbms, 0);
    // This runs whether or not the session began; rc already holds SessionBegin's status, which is
    // what the caller gets.
    oci::AttrSet(svc, oci::kHtypeSvcCtx, usr, 0, oci::kAttrSession, err);
    return rc;
  }
  ~Connection() {
    // The session ends while every handle still exists, since SessionEnd needs the service context
    // and err as well as the session.
    if (usr && svc)
      oci::SessionEnd(svc, err, usr, 0);
    // The environment goes last, because freeing it frees the handles made under it. A test that
    // frees env itself leaves these pointers non-null but stale, so the destructor counts on the
    // layer refusing them. Only the first element names the pair type; the others convert to it.
    for (auto [h, t] : {std::pair<void *, std::uint32_t>{usr, oci::kHtypeSession},
                        {srv, oci::kHtypeServer},
                        {svc, oci::kHtypeSvcCtx},
                        {err, oci::kHtypeError},
                        {env, oci::kHtypeEnv}})
      if (h)
        oci::HandleFree(h, t);
  }
  // The caller owns the handle and frees it with HandleFree; one left over goes when the
  // environment is freed.
  oci::Stmt *statement() {
    oci::Stmt *s = nullptr;
    oci::HandleAlloc(env, reinterpret_cast<void **>(&s), oci::kHtypeStmt);
    return s;
  }
  // Prepares and runs a statement without binds; the ORA number on failure.
  std::int32_t run(const char *sql) {
    oci::Stmt *s = statement();
    // Length 0 goes with a NUL-terminated text, here and in the other prepares below.
    oci::sword rc = oci::StmtPrepare(s, err, sql, 0, oci::kNtvSyntax, 0);
    if (rc == oci::kSuccess)
      rc = oci::StmtExecute(svc, s, err, 1, 0, 0);
    // The statement can go before the error is read, because the error is kept in err. Whether the
    // prepare or the execute failed, rc takes the same way out, so callers need not know which
    // step refused the text.
    oci::HandleFree(s, oci::kHtypeStmt);
    // Any status but kSuccess counts as a failure here, kSuccessWithInfo included.
    return rc == oci::kSuccess ? 0 : errorCode();
  }
  std::int32_t errorCode() {
    std::int32_t code = 0;
    char text[512];
    oci::ErrorGet(err, 1, nullptr, &code, text, sizeof text, oci::kHtypeError);
    return code;
  }
  std::string errorText() {
    std::int32_t code = 0;
    // Starts empty, so the result is an empty string if ErrorGet writes no text.
    char text[512] = "";
    oci::ErrorGet(err, 1, nullptr, &code, text, sizeof text, oci::kHtypeError);
    return text;
  }
};

// Rows of one integer column, inserted through a bind variable.
void insertNumbers(Connection &c, int count) {
  // ASSERT_* returns from this function only: after a failure here the test is marked failed, but
  // its caller goes on.
  ASSERT_EQ(c.run("create table t (n number(4), name varchar2(10))"), 0);
  oci::Stmt *s = c.statement();
  ASSERT_EQ(oci::StmtPrepare(s, c.err, "insert into t values (:n, :name)", 0, oci::kNtvSyntax, 0),
            oci::kSuccess);
  // These variables are bound by address and read again at each execute, so they must outlive the
  // loop, and changing them is all it takes to send the next row.
  std::int32_t n = 0;
  char name[16];
  std::int16_t nullIndicator = 0;
  oci::Bind *b1 = nullptr, *b2 = nullptr;
  ASSERT_EQ(
      oci::BindByName(s, &b1, c.err, ":n", -1, &n, 4, oci::kExtInt, nullptr, nullptr, nullptr, 0, nullptr, 0),
      oci::kSuccess);
  // The placeholder is named without its colon here and with it above; both forms must find their
  // variable. The -1 stands for a NUL-terminated name.
  ASSERT_EQ(oci::BindByName(s, &b2, c.err, "name", -1, name, sizeof name, oci::kExtString, &nullIndicator,
                            nullptr, nullptr, 0, nullptr, 0),
            oci::kSuccess);
  // The loop counter is itself the bound variable, so each execute inserts the current n.
  for (n = 1; n <= count; ++n) {
    std::snprintf(name, sizeof name, "N%d", n);
    // An indicator of -1 sends null whatever the buffer holds, so row 2 has no name while the
    // others have "N1", "N3" and so on.
    nullIndicator = n == 2 ? -1 : 0;
    ASSERT_EQ(oci::StmtExecute(c.svc, s, c.err, 1, 0, 0), oci::kSuccess) << c.errorText();
  }
  oci::HandleFree(s, oci::kHtypeStmt);
  ASSERT_EQ(oci::TransCommit(c.svc, c.err, 0), oci::kSuccess);
}

// One status and one row count for each fetch call, but one number for each row; the row counts
// are running totals.
struct Fetched {
  std::vector<oci::sword> statuses;
  std::vector<std::uint32_t> rowCounts;
  std::vector<double> numbers;
};

// Array fetches of `batch` rows until the end of the data.
Fetched fetchAll(Connection &c, int batch) {
  Fetched f;
  oci::Stmt *s = c.statement();
  oci::StmtPrepare(s, c.err, "select n from t order by n", 0, oci::kNtvSyntax, 0);
  // One element for each row of a batch. Every fetch fills the arrays again from the start, so the
  // values must be copied out before the next one.
  std::vector<double> values(static_cast<std::size_t>(batch));
  std::vector<std::int16_t> ind(values.size());
  std::vector<std::uint16_t> rlen(values.size()), rcode(values.size());
  oci::Define *d = nullptr;
  oci::DefineByPos(s, &d, c.err, 1, values.data(), 8, oci::kExtFloat, ind.data(), rlen.data(), rcode.data(),
                   0);
  // With 0 iterations the execute fetches nothing, and all rows come through StmtFetch below.
  oci::StmtExecute(c.svc, s, c.err, 0, 0, 0);
  std::uint32_t before = 0;
  for (;;) {
    oci::sword rc = oci::StmtFetch(s, c.err, static_cast<std::uint32_t>(batch), oci::kFetchNext, 0);
    std::uint32_t rows = 0;
    oci::AttrGet(s, oci::kHtypeStmt, &rows, nullptr, oci::kAttrRowCount, c.err);
    f.statuses.push_back(rc);
    f.rowCounts.push_back(rows);
    // The count runs on from the execute, so the difference is this batch: with 25 rows, counts of
    // 10, 20 and 25 give 10, 10 and 5 values.
    for (std::uint32_t i = 0; i < rows - before; ++i)
      f.numbers.push_back(values[i]);
    before = rows;
    // Tested only after the copy, because the fetch that reports kNoData may still have delivered
    // a last partial batch.
    if (rc != oci::kSuccess)
      break;
  }
  oci::HandleFree(s, oci::kHtypeStmt);
  return f;
}

TEST(OciLayer, ArrayFetchEndsWithNoDataAndTheLastPartialBatch) {
  TempDir dir;
  // 25 rows end in a batch of 5 that arrives together with kNoData; 20 rows fill two batches
  // exactly, so the third fetch brings nothing and the count stays at 20. Each total has its own
  // file, since insertNumbers creates the table.
  for (int total : {25, 20}) {
    Connection c;
    ASSERT_EQ(c.open(dir.file(total == 25 ? "a.db" : "b.db")), oci::kSuccess);
    insertNumbers(c, total);
    Fetched f = fetchAll(c, 10);
    EXPECT_EQ(f.statuses, (std::vector<oci::sword>{0, 0, oci::kNoData}));
    EXPECT_EQ(f.rowCounts, (std::vector<std::uint32_t>{10, 20, static_cast<std::uint32_t>(total)}));
    ASSERT_EQ(f.numbers.size(), static_cast<std::size_t>(total));
    EXPECT_EQ(f.numbers.front(), 1.0);
    EXPECT_EQ(f.numbers.back(), total);
  }
}

TEST(OciLayer, SqliteFailuresCarryTheirOracleNumbers) {
  TempDir dir;
  Connection c;
  ASSERT_EQ(c.open(dir.file("e.db")), oci::kSuccess);
  ASSERT_EQ(c.run("create table u (k number primary key, v varchar2(5) not null)"), 0);
  ASSERT_EQ(c.run("insert into u values (1, 'a')"), 0);
  const struct {
    const char *sql;
    std::int32_t code;
  } kCases[] = {
      {"select * from nothere", 942},
      {"insert into u values (1, 'b')", 1},
      {"insert into u values (2, null)", 1400},
      {"select nosuch from u", 904},
      {"create table u (k number)", 955},
      {"selec * from u", 900},
      {"insert into u values (3, 'c'); drop table u", 933},
      {"insert into u values (:k, 'x')", 1008},
      {"select * from u where k = ?", 1008},
  };
  for (const auto &k : kCases) {
    EXPECT_EQ(c.run(k.sql), k.code) << k.sql;
    char expected[16];
    // The number is padded to five digits, so 942 becomes "ORA-00942"; rfind from position 0 then
    // tests that the message begins with it.
    std::snprintf(expected, sizeof expected, "ORA-%05d", k.code);
    EXPECT_EQ(c.errorText().rfind(expected, 0), 0u) << c.errorText();
  }
  // The table survived the second statement of the refused text.
  EXPECT_EQ(c.run("select * from u"), 0);
}

TEST(OciLayer, WorkIsKeptOnlyWhenCommitted) {
  TempDir dir;
  const std::string db = dir.file("tx.db");
  {
    Connection c;
    ASSERT_EQ(c.open(db), oci::kSuccess);
    ASSERT_EQ(c.run("create table t (n number)"), 0);
    ASSERT_EQ(c.run("insert into t values (1)"), 0);
    // Undoes the insert of 1 but not the table: the next insert still finds it.
    ASSERT_EQ(oci::TransRollback(c.svc, c.err, 0), oci::kSuccess);
    ASSERT_EQ(c.run("insert into t values (2)"), 0);
    ASSERT_EQ(oci::TransCommit(c.svc, c.err, 0), oci::kSuccess);
    ASSERT_EQ(c.run("insert into t values (3)"), 0); // left open: the session's end undoes it
  }
  sqlite3 *db3 = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &db3), SQLITE_OK);
  sqlite3_stmt *st = nullptr;
  // Read through SQLite itself once the Connection is gone. All rows come back in one string, so a
  // surviving 1 or 3 would show beside the 2.
  sqlite3_prepare_v2(db3, "select group_concat(n) from t", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "2");
  sqlite3_finalize(st);
  sqlite3_close(db3);
}

TEST(OciLayer, DefinedBuffersAreNeverOverrun) {
  TempDir dir;
  Connection c;
  ASSERT_EQ(c.open(dir.file("long.db")), oci::kSuccess);
  ASSERT_EQ(c.run("create table t (l long, v varchar2(5), r raw(4), v2 varchar2(20), r2 raw(8))"), 0);
  // A value longer than its column is refused, as the server does.
  EXPECT_EQ(c.run("insert into t (v) values ('abcdefgh')"), 12899);
  EXPECT_EQ(c.errorText(), "ORA-12899: value too large for column \"T\".\"V\" (actual: 8, maximum: 5)");
  // Each value is longer than the buffer defined for it below: 40000 characters against 32767, 8
  // against 5 and a NUL, 5 bytes against 4.
  ASSERT_EQ(c.run("insert into t (l, v2, r2) values (printf('%.*c', 40000, 'x'), 'abcdefgh', x'0102030405')"),
            0);
  oci::Stmt *s = c.statement();
  oci::StmtPrepare(s, c.err, "select l, v2, r2 from t", 0, oci::kNtvSyntax, 0);
  constexpr std::int32_t kLong = 32767;
  // Four bytes of length, 32767 of data and one guard byte that the define is not told about. The
  // text and raw buffers have a guard byte too, and each must still be 0x7f after the fetch.
  std::vector<char> longBuffer(kLong + 4 + 1, '\x7f');
  char text[6 + 1];
  std::memset(text, '\x7f', sizeof text);
  unsigned char raw[4 + 1];
  std::memset(raw, 0x7f, sizeof raw);
  std::int16_t ind[3] = {};
  std::uint16_t rlen[3] = {}, rcode[3] = {};
  oci::Define *d = nullptr;
  oci::DefineByPos(s, &d, c.err, 1, longBuffer.data(), kLong + 4, oci::kExtLongVarchar, &ind[0], &rlen[0],
                   &rcode[0], 0);
  oci::DefineByPos(s, &d, c.err, 2, text, 6, oci::kExtString, &ind[1], &rlen[1], &rcode[1], 0);
  oci::DefineByPos(s, &d, c.err, 3, raw, 4, oci::kExtRaw, &ind[2], &rlen[2], &rcode[2], 0);
  ASSERT_EQ(oci::StmtExecute(c.svc, s, c.err, 0, 0, 0), oci::kSuccess);
  // The values cut to their buffers are delivered, with ORA-01406 to say so.
  ASSERT_EQ(oci::StmtFetch(s, c.err, 1, oci::kFetchNext, 0), oci::kSuccessWithInfo) << c.errorText();
  EXPECT_EQ(c.errorText(), "ORA-01406: fetched column value was truncated");
  std::int32_t length;
  std::memcpy(&length, longBuffer.data(), 4);
  // The prefix counts the characters delivered, not the 40000 stored, and leaves out its own four
  // bytes.
  EXPECT_EQ(length, kLong);
  EXPECT_EQ(longBuffer[kLong + 4], '\x7f');
  EXPECT_STREQ(text, "abcde");
  EXPECT_EQ(text[6], '\x7f');
  EXPECT_EQ(raw[4], 0x7f);
  for (int i = 0; i < 3; ++i) {
    // The indicator is -2 for the short values too: it marks the cut without giving the original
    // length.
    EXPECT_EQ(ind[i], -2) << i;
    EXPECT_EQ(rcode[i], 1406) << i;
  }
  oci::HandleFree(s, oci::kHtypeStmt);
}

TEST(OciLayer, RawBindsSendTheirOwnLengthAndDatesTheirText) {
  TempDir dir;
  Connection c;
  ASSERT_EQ(c.open(dir.file("raw.db")), oci::kSuccess);
  ASSERT_EQ(c.run("create table t (r raw(300), d date)"), 0);
  oci::Stmt *s = c.statement();
  oci::StmtPrepare(s, c.err, "insert into t values (:r, :d)", 0, oci::kNtvSyntax, 0);
  // The bind names the whole 300-byte buffer, while rawLength says that only 3 bytes are the
  // value; length(r) read back as 3 shows which one counted.
  unsigned char raw[300] = {1, 2, 3};
  std::uint16_t rawLength = 3;
  // Century and year are stored plus 100, and hour, minute and second plus 1: 120 and 124 give
  // 2024, and 14, 31, 60 give 13:30:59.
  const unsigned char date[7] = {120, 124, 2, 29, 14, 31, 60}; // 2024-02-29 13:30:59
  oci::Bind *b = nullptr;
  oci::BindByName(s, &b, c.err, ":r", -1, raw, sizeof raw, oci::kExtRaw, nullptr, &rawLength, nullptr, 0,
                  nullptr, 0);
  oci::BindByName(s, &b, c.err, ":d", -1, const_cast<unsigned char *>(date), 7, oci::kExtDate, nullptr,
                  nullptr, nullptr, 0, nullptr, 0);
  ASSERT_EQ(oci::StmtExecute(c.svc, s, c.err, 1, 0, 0), oci::kSuccess) << c.errorText();
  // The same handle is prepared again for the query, which sees the row without a commit because
  // it runs in the same session.
  oci::StmtPrepare(s, c.err, "select length(r), d from t", 0, oci::kNtvSyntax, 0);
  double length = 0;
  unsigned char back[8] = {};
  std::int16_t ind[2];
  std::uint16_t rlen[2], rcode[2];
  oci::Define *d = nullptr;
  oci::DefineByPos(s, &d, c.err, 1, &length, 8, oci::kExtFloat, &ind[0], &rlen[0], &rcode[0], 0);
  oci::DefineByPos(s, &d, c.err, 2, back, 8, oci::kExtDate, &ind[1], &rlen[1], &rcode[1], 0);
  oci::StmtExecute(c.svc, s, c.err, 0, 0, 0);
  ASSERT_EQ(oci::StmtFetch(s, c.err, 1, oci::kFetchNext, 0), oci::kSuccess) << c.errorText();
  EXPECT_EQ(length, 3.0);
  EXPECT_EQ(std::memcmp(back, date, 7), 0);
  // A date that does not exist is refused, not stored.
  const unsigned char bad[7] = {120, 123, 2, 30, 1, 1, 1};
  oci::StmtPrepare(s, c.err, "insert into t values (null, :d)", 0, oci::kNtvSyntax, 0);
  oci::BindByName(s, &b, c.err, ":d", -1, const_cast<unsigned char *>(bad), 7, oci::kExtDate, nullptr,
                  nullptr, nullptr, 0, nullptr, 0);
  EXPECT_EQ(oci::StmtExecute(c.svc, s, c.err, 1, 0, 0), oci::kError);
  EXPECT_EQ(c.errorCode(), 1841);
  oci::HandleFree(s, oci::kHtypeStmt);
}

TEST(OciLayer, StaleAndForeignHandlesAreRefused) {
  TempDir dir;
  Connection c;
  ASSERT_EQ(c.open(dir.file("h.db")), oci::kSuccess);
  oci::Stmt *s = c.statement();
  ASSERT_EQ(oci::HandleFree(s, oci::kHtypeStmt), oci::kSuccess);
  EXPECT_EQ(oci::StmtPrepare(s, c.err, "select 1", 0, oci::kNtvSyntax, 0), oci::kInvalidHandle);
  // A live handle of the wrong type must be refused just as a freed one is.
  EXPECT_EQ(oci::StmtFetch(reinterpret_cast<oci::Stmt *>(c.err), c.err, 1, oci::kFetchNext, 0),
            oci::kInvalidHandle);
  // An address that HandleAlloc never gave out.
  int local = 0;
  EXPECT_EQ(oci::HandleFree(&local, oci::kHtypeStmt), oci::kInvalidHandle);
  // Freeing the environment frees what was made under it.
  oci::Stmt *left = c.statement();
  ASSERT_EQ(oci::HandleFree(c.env, oci::kHtypeEnv), oci::kSuccess);
  // Both the statement and err went with the environment, so only the returned status can be
  // checked from here on.
  EXPECT_EQ(oci::StmtPrepare(left, c.err, "select 1", 0, oci::kNtvSyntax, 0), oci::kInvalidHandle);
  EXPECT_EQ(oci::TransCommit(c.svc, c.err, 0), oci::kInvalidHandle);
}

TEST(OciLayer, AttachNeedsAnOpenableFile) {
  Connection c;
  EXPECT_EQ(c.open(""), oci::kError);
  EXPECT_EQ(c.errorCode(), 12154);
  // A second connection has its own error handle, so its code cannot be one left over from the
  // first.
  Connection d;
  // The directory does not exist, so the database file cannot be created there either.
  EXPECT_EQ(d.open("/nonexistent-dir/x/y.db"), oci::kError);
  EXPECT_EQ(d.errorCode(), 12154);
}

} // namespace
