// The Oracle call layer: every call the Oracle classes make into their
// database goes through one wrapper here. A wrapper traces the call while
// bit 0 of cTraceOracle is set, refuses it when the interface is absent,
// makes it, turns an OCI 8 status into an Oracle-7-style return code (0,
// 4 at end of data, minus the Oracle error number) and traces the result.
//
// The database behind the calls is the SQLite layer (platform/oci). Its
// Oracle 7 calls do not exist: their wrappers answer kOraNotSupported,
// which the classes report as a call that cannot be made.
#ifndef DROVAN_ORACLE_ORCALL_H
#define DROVAN_ORACLE_ORCALL_H

#include "oci/oci.h"

#include <cstdint>

// 1 while the interface is present; OracleNotPresent clears it for good.
extern std::int16_t gQel_OraclePresent;
extern "C" void OracleNotPresent();

// A result above this means the call cannot be made.
constexpr std::int32_t kOraCallLimit = 0x10000;
constexpr std::int32_t kOraNotSupported = oci::kNotSupported;
// The one such result of OCIInitialize that is not reported.
constexpr std::int32_t kOraInitializeQuiet = 0x10002;

// Bits of cTraceOracle.
constexpr std::int16_t kOraTraceCalls = 1;
constexpr std::int16_t kOraTraceClasses = 2;
bool Qel_OracleTracingCalls();
bool Qel_OracleTracingClasses();
// A trace line of the classes (bit 1).
void Qel_OracleTrace(const char *format, ...) __attribute__((format(printf, 1, 2)));
// An object's address as the class traces print it.
inline unsigned long Qel_OracleAddress(const void *p) { return reinterpret_cast<unsigned long>(p); }

// ---- Errors ----
[[noreturn]] void OCICallError(const char *operation, int code);
[[noreturn]] void Qel_OracleError(std::int16_t code);
void Qel_Oracle8Error(std::int16_t status, oci::Error *errhp);
void Qel_OracleCheck(std::int16_t code);
void Qel_CheckLongBufferLength(int length);

// The status mapping of an OCI 8 call, given what the first error record
// of the call's error handle says (asked only for the statuses that need
// it): the returned code; the actual code goes through `actual`.
struct QelOraRecord {
  std::int32_t result; // of the error-record query
  std::int32_t code;   // the record's error number
  const char *text;    // the record's text
};
std::int32_t Qel_OracleMapStatus(std::int32_t status, const QelOraRecord &record, std::int32_t *actual);

// ---- Queries (no trace, no presence check) ----
std::int32_t Qel_ora16BitQuery();
std::int32_t Qel_oraInterfaceQuery();
std::int32_t Qel_ora8AvailableQuery();

// ---- Oracle 7 calls (answer kOraNotSupported here) ----
std::int32_t Qel_orlon(void *lda, void *hda, const char *uid, std::int32_t uidl);
std::int32_t Qel_ologof(void *lda);
std::int32_t Qel_ocom(void *lda);
std::int32_t Qel_orol(void *lda);
std::int32_t Qel_obreak(void *lda);
std::int32_t Qel_onbset(void *lda);
std::int32_t Qel_onbclr(void *lda);
std::int32_t Qel_onbtst(void *lda);
std::int32_t Qel_oopen(void *cursor, void *lda);
std::int32_t Qel_oclose(void *cursor);
std::int32_t Qel_osql3(void *cursor, const char *sqlstm);
std::int32_t Qel_oexec(void *cursor);
std::int32_t Qel_oexn(void *cursor, std::int32_t iters, std::int32_t roff);
std::int32_t Qel_ofen(void *cursor, std::int32_t nrows);
std::int32_t Qel_ocan(void *cursor);
std::int32_t Qel_odescr(void *cursor, std::int32_t pos);
std::int32_t Qel_odefin(void *cursor, std::int32_t pos, void *buf, std::int32_t bufl, std::int32_t ftype);
std::int32_t Qel_oflng(void *cursor, std::int32_t pos, void *buf, std::int32_t dtype, std::int32_t offset);
std::int32_t Qel_obndrv(void *cursor, const char *sqlvar, void *progv, std::int32_t progvl,
                        std::int32_t ftype);
std::int32_t Qel_OCISvcCtxToLda(oci::SvcCtx *svchp, oci::Error *errhp, void *lda);
std::int32_t Qel_OCILdaToSvcCtx(oci::SvcCtx **svchpp, oci::Error *errhp, void *lda);
// Message texts: these two work without a connection.
std::int32_t Qel_oermsg(std::uint16_t rcode, char *buffer, std::uint32_t size);
std::int32_t Qel_oerhms(void *lda, std::uint16_t rcode, char *buffer, std::int32_t bufl);

// ---- OCI 8 calls; `actual` receives the actual code where there is one ----
std::int32_t Qel_OCIInitialize(std::uint32_t mode);
std::int32_t Qel_OCIEnvInit(oci::Env **envhpp, std::uint32_t mode);
std::int32_t Qel_OCIHandleAlloc(const void *parenth, void **hndlpp, std::uint32_t htype);
std::int32_t Qel_OCIHandleFree(void *hndlp, std::uint32_t htype);
std::int32_t Qel_OCIDescriptorAlloc(const void *parenth, void **descpp, std::uint32_t dtype);
std::int32_t Qel_OCIDescriptorFree(void *descp, std::uint32_t dtype);
std::int32_t Qel_OCIErrorGet(const void *hndlp, std::uint32_t recordno, std::int32_t *errcodep, char *bufp,
                             std::uint32_t bufsiz, std::uint32_t htype);
std::int32_t Qel_OCIAttrSet(void *hndlp, std::uint32_t htype, const void *attributep, std::uint32_t size,
                            std::uint32_t attrtype, oci::Error *errhp);
std::int32_t Qel_OCIAttrGet(const void *hndlp, std::uint32_t htype, void *attributep, std::uint32_t *sizep,
                            std::uint32_t attrtype, oci::Error *errhp);
std::int32_t Qel_OCIServerAttach(oci::Server *srvhp, oci::Error *errhp, const char *dblink, std::int32_t len,
                                 std::int32_t *actual);
std::int32_t Qel_OCIServerDetach(oci::Server *srvhp, oci::Error *errhp, std::int32_t *actual);
std::int32_t Qel_OCISessionBegin(oci::SvcCtx *svchp, oci::Error *errhp, oci::Session *usrhp,
                                 std::int32_t *actual);
std::int32_t Qel_OCISessionEnd(oci::SvcCtx *svchp, oci::Error *errhp, oci::Session *usrhp,
                               std::int32_t *actual);
std::int32_t Qel_OCITransCommit(oci::SvcCtx *svchp, oci::Error *errhp, std::int32_t *actual);
std::int32_t Qel_OCITransRollback(oci::SvcCtx *svchp, oci::Error *errhp, std::int32_t *actual);
std::int32_t Qel_OCIBreak(void *hndlp, oci::Error *errhp, std::int32_t *actual);
std::int32_t Qel_OCIReset(void *hndlp, oci::Error *errhp, std::int32_t *actual);
std::int32_t Qel_OCIStmtPrepare(oci::Stmt *stmtp, oci::Error *errhp, const char *text, std::uint32_t len);
std::int32_t Qel_OCIStmtExecute(oci::SvcCtx *svchp, oci::Stmt *stmtp, oci::Error *errhp, std::uint32_t iters,
                                std::uint32_t rowoff, std::uint32_t mode, std::int32_t *actual);
std::int32_t Qel_OCIStmtFetch(oci::Stmt *stmtp, oci::Error *errhp, std::uint32_t nrows, std::int32_t *actual);
std::int32_t Qel_OCIParamGet(const void *hndlp, std::uint32_t htype, oci::Error *errhp, void **parmdpp,
                             std::uint32_t pos, std::int32_t *actual);
std::int32_t Qel_OCIDefineByPos(oci::Stmt *stmtp, oci::Define **defnpp, oci::Error *errhp,
                                std::uint32_t position, void *valuep, std::int32_t valueSize,
                                std::uint16_t dty, void *indp, std::uint16_t *rlenp, std::uint16_t *rcodep,
                                std::int32_t *actual);
std::int32_t Qel_OCIBindByName(oci::Stmt *stmtp, oci::Bind **bindpp, oci::Error *errhp,
                               const char *placeholder, std::int32_t placehLen, void *valuep,
                               std::int32_t valueSize, std::uint16_t dty, void *indp, std::uint16_t *alenp,
                               std::uint32_t mode, std::int32_t *actual);
std::int32_t Qel_OCIBindDynamic(oci::Bind *bindp, oci::Error *errhp, void *ctx, oci::InBindCallback in,
                                oci::OutBindCallback out, std::int32_t *actual);
std::int32_t Qel_OCILobGetLength(oci::SvcCtx *svchp, oci::Error *errhp, oci::Lob *locp, std::uint32_t *lenp,
                                 std::int32_t *actual);
std::int32_t Qel_OCILobRead(oci::SvcCtx *svchp, oci::Error *errhp, oci::Lob *locp, std::uint32_t *amtp,
                            std::uint32_t offset, void *bufp, std::uint32_t bufl, std::int32_t *actual);
std::int32_t Qel_OCILobWrite(oci::SvcCtx *svchp, oci::Error *errhp, oci::Lob *locp, std::uint32_t *amtp,
                             std::uint32_t offset, const void *bufp, std::uint32_t buflen,
                             std::int32_t *actual);

// The connect string with its password masked, for traces.
void Qel_OracleMaskPassword(const char *connect, char *out, std::size_t size);

#endif
