// An Oracle-call-shaped database layer over SQLite.
//
// The data-access classes were written against the Oracle Call Interface:
// environment, error, server, service-context, session, statement, define
// and bind handles, describe parameters and LOB locators, with calls that
// return a status and leave the detail (an ORA number and its text) in an
// error handle. This layer offers those calls over an embedded SQLite
// database. A connect string "user/password@database" names the database
// file; the user and the password are accepted and ignored.
//
// Values cross the layer as the classes lay them out: external types 3
// (32-bit integer), 4 (double), 5 (NUL-terminated text), 12 (the 7-byte
// Oracle date), 23 (raw bytes), 94 and 95 (a 32-bit length, then text or
// bytes) and 112/113 (a LOB locator). Bound buffers are read at execute and
// defined buffers written at fetch, as Oracle does; the caller keeps them
// alive until it binds or defines again, or frees the statement.
//
// SQL reaches SQLite only as the caller's statement text; values go through
// bind parameters (":name"), never into the text.
#ifndef OCI_OCI_H
#define OCI_OCI_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace oci {

using sword = std::int32_t;

// Statuses.
constexpr sword kSuccess = 0;
constexpr sword kSuccessWithInfo = 1;
constexpr sword kNoData = 100;
constexpr sword kError = -1;
constexpr sword kInvalidHandle = -2;
constexpr sword kStillExecuting = -3123;
constexpr sword kContinue = -24200;
// Above 65536: the layer cannot make this call.
constexpr sword kNotSupported = 0x10001;

// Handle and descriptor types.
enum HandleType : std::uint32_t {
  kHtypeEnv = 1,
  kHtypeError,
  kHtypeSvcCtx,
  kHtypeStmt,
  kHtypeBind,
  kHtypeDefine,
  kHtypeServer,
  kHtypeSession,
  kDtypeParam,
  kDtypeLob,
};

// Attributes.
enum Attribute : std::uint32_t {
  kAttrServer = 1,       // svcctx <- server handle
  kAttrSession,          // svcctx <- session handle
  kAttrUserName,         // session <- text
  kAttrPassword,         // session <- text (never kept, never logged)
  kAttrNonBlockingMode,  // server: one byte; setting it toggles
  kAttrRowCount,         // stmt: uint32, rows processed so far
  kAttrStmtType,         // stmt: uint16, kStmt*
  kAttrSqlFnCode,        // stmt: uint16, the SQL function code
  kAttrParseErrorOffset, // stmt: uint16
  kAttrDataType,         // param: uint16, internal type
  kAttrName,             // param: char * and its length through sizep
  kAttrPrecision,        // param: int16
  kAttrScale,            // param: int16
  kAttrIsNull,           // param: uint8
  kAttrDataSize,         // param: uint16
  kAttrLobEmpty,         // lob <- uint32 zero
};

// Statement types (kAttrStmtType).
enum StmtType : std::uint16_t {
  kStmtUnknown = 0,
  kStmtSelect = 1,
  kStmtUpdate,
  kStmtDelete,
  kStmtInsert,
  kStmtCreate,
  kStmtDrop,
  kStmtAlter,
  kStmtBegin,
  kStmtDeclare,
};

// Modes.
constexpr std::uint32_t kDefault = 0;
constexpr std::uint32_t kDescribeOnly = 0x10;
constexpr std::uint32_t kDataAtExec = 0x02;
constexpr std::uint32_t kCredRdbms = 1;
constexpr std::uint32_t kNtvSyntax = 1;
constexpr std::uint16_t kFetchNext = 2;
constexpr std::uint8_t kOnePiece = 0;

// Internal (database) types the describe step reports.
enum DbType : std::uint16_t {
  kDbVarchar2 = 1,
  kDbNumber = 2,
  kDbLong = 8,
  kDbRowId = 11,
  kDbDate = 12,
  kDbRaw = 23,
  kDbLongRaw = 24,
  kDbChar = 96,
  kDbClob = 112,
  kDbBlob = 113,
};

// External types.
enum ExtType : std::uint16_t {
  kExtInt = 3,
  kExtFloat = 4,
  kExtString = 5,
  kExtDate = 12,
  kExtRaw = 23,
  kExtLongVarchar = 94,
  kExtLongVarraw = 95,
  kExtClob = 112,
  kExtBlob = 113,
};

struct Env;
struct Error;
struct Server;
struct SvcCtx;
struct Session;
struct Stmt;
struct Bind;
struct Define;
struct Param;
struct Lob;

// Callbacks of a dynamic bind.
using InBindCallback = sword (*)(void *ctx, Bind *bind, std::uint32_t iter, std::uint32_t index, void **bufp,
                                 std::uint32_t *alenp, std::uint8_t *piecep, void **indp);
using OutBindCallback = sword (*)(void *ctx, Bind *bind, std::uint32_t iter, std::uint32_t index, void **bufp,
                                  std::uint32_t **alenpp, std::uint8_t *piecep, void **indpp,
                                  std::uint16_t **rcodepp);

// ---- Queries ----
int clientIs16Bit();
int interfacePresent();
int oci8Available();

// ---- Environment and handles ----
sword Initialize(std::uint32_t mode);
sword EnvInit(Env **envhpp, std::uint32_t mode);
sword HandleAlloc(const void *parenth, void **hndlpp, std::uint32_t htype);
sword HandleFree(void *hndlp, std::uint32_t htype);
sword DescriptorAlloc(const void *parenth, void **descpp, std::uint32_t dtype);
sword DescriptorFree(void *descp, std::uint32_t dtype);
sword AttrSet(void *hndlp, std::uint32_t htype, const void *attributep, std::uint32_t size,
              std::uint32_t attrtype, Error *errhp);
sword AttrGet(const void *hndlp, std::uint32_t htype, void *attributep, std::uint32_t *sizep,
              std::uint32_t attrtype, Error *errhp);
// The first error record of an error or environment handle: its ORA number
// and text. kNoData when there is none.
sword ErrorGet(const void *hndlp, std::uint32_t recordno, char *sqlstate, std::int32_t *errcodep, char *bufp,
               std::uint32_t bufsiz, std::uint32_t htype);

// ---- Connection ----
sword ServerAttach(Server *srvhp, Error *errhp, const char *dblink, std::int32_t dblinkLen,
                   std::uint32_t mode);
sword ServerDetach(Server *srvhp, Error *errhp, std::uint32_t mode);
sword SessionBegin(SvcCtx *svchp, Error *errhp, Session *usrhp, std::uint32_t credt, std::uint32_t mode);
sword SessionEnd(SvcCtx *svchp, Error *errhp, Session *usrhp, std::uint32_t mode);
sword TransCommit(SvcCtx *svchp, Error *errhp, std::uint32_t flags);
sword TransRollback(SvcCtx *svchp, Error *errhp, std::uint32_t flags);
sword Break(void *hndlp, Error *errhp);
sword Reset(void *hndlp, Error *errhp);

// ---- Statements ----
sword StmtPrepare(Stmt *stmtp, Error *errhp, const char *text, std::uint32_t textLen, std::uint32_t syntax,
                  std::uint32_t mode);
sword StmtExecute(SvcCtx *svchp, Stmt *stmtp, Error *errhp, std::uint32_t iters, std::uint32_t rowoff,
                  std::uint32_t mode);
sword StmtFetch(Stmt *stmtp, Error *errhp, std::uint32_t nrows, std::uint16_t orientation,
                std::uint32_t mode);
// Forget every bind or define of the statement (their buffers are about
// to go).
void StmtDropBinds(Stmt *stmtp);
void StmtDropDefines(Stmt *stmtp);
sword ParamGet(const void *hndlp, std::uint32_t htype, Error *errhp, void **parmdpp, std::uint32_t pos);
sword DefineByPos(Stmt *stmtp, Define **defnpp, Error *errhp, std::uint32_t position, void *valuep,
                  std::int32_t valueSize, std::uint16_t dty, void *indp, std::uint16_t *rlenp,
                  std::uint16_t *rcodep, std::uint32_t mode);
sword BindByName(Stmt *stmtp, Bind **bindpp, Error *errhp, const char *placeholder, std::int32_t placehLen,
                 void *valuep, std::int32_t valueSize, std::uint16_t dty, void *indp, std::uint16_t *alenp,
                 std::uint16_t *rcodep, std::uint32_t maxarrLen, std::uint32_t *curelep, std::uint32_t mode);
sword BindDynamic(Bind *bindp, Error *errhp, void *ictxp, InBindCallback icbfp, void *octxp,
                  OutBindCallback ocbfp);

// ---- LOBs ----
sword LobGetLength(SvcCtx *svchp, Error *errhp, Lob *locp, std::uint32_t *lenp);
sword LobRead(SvcCtx *svchp, Error *errhp, Lob *locp, std::uint32_t *amtp, std::uint32_t offset, void *bufp,
              std::uint32_t bufl);
sword LobWrite(SvcCtx *svchp, Error *errhp, Lob *locp, std::uint32_t *amtp, std::uint32_t offset,
               const void *bufp, std::uint32_t buflen);

// ---- Text ----
// The caller's text and the database's (UTF-8) are converted by these,
// where set; otherwise bytes pass unchanged. They apply to SQL text, file
// names, text values and column names.
using TextCodec = std::string (*)(const char *text, std::size_t length);
void setTextCodec(TextCodec toDatabase, TextCodec fromDatabase);

// ---- Messages ----
// The text of an ORA number ("ORA-00942: table or view does not exist"),
// written into buffer (bufferSize bytes, always terminated). Returns the
// text's length.
std::int32_t messageText(std::int32_t code, char *buffer, std::uint32_t bufferSize);

} // namespace oci

#endif
