// The Oracle call layer: wrappers, status mapping and the error functions.
#include "oracle/orcall.h"

#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/runtime.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Every Oracle call passes through this layer: a local Call object traces the name and arguments,
// checks that the interface is present, and traces the result that the wrapper returns. The Oracle
// 7 logon and cursor wrappers stop there and answer kOraNotSupported, while the OCI 8 wrappers
// call their oci counterpart. From OCIAttrSet onwards the OCI 8 statuses go through mapped and
// Qel_OracleMapStatus, which yield a negative error number, 4 for no data or 0 for success. The
// error functions turn such codes into runtime errors and fetch the message text through the same
// wrappers. This flag is the state they share: it starts as present, and once cleared every
// wrapper raises before it reaches Oracle.
std::int16_t gQel_OraclePresent = 1;

// The C linkage keeps the symbol name unmangled. Nothing in this layer sets the flag back to 1, so
// the switch is one-way here.
extern "C" void OracleNotPresent() { gQel_OraclePresent = 0; }

// The two trace bits are independent: this one turns on the wrapper lines that Call prints, the
// next one the free-form lines of Qel_OracleTrace.
bool Qel_OracleTracingCalls() { return (gQel->TraceOracleCalls & kOraTraceCalls) != 0; }
bool Qel_OracleTracingClasses() { return (gQel->TraceOracleCalls & kOraTraceClasses) != 0; }

// Follows the class bit and not the call bit. The check comes before the argument list is opened,
// so a disabled trace formats nothing.
void Qel_OracleTrace(const char *format, ...) {
  if (!Qel_OracleTracingClasses())
    return;
  va_list args;
  va_start(args, format);
  qelrt::consoleVPrintf(format, args);
  va_end(args);
}

namespace {

// One wrapper call: its trace lines, the presence check, its result line.
class Call {
public:
  // The trace bit is read once and kept in mOn, so one call prints either all of its lines or
  // none, even if the setting changes while Oracle is working.
  explicit Call(const char *name) : mOn(Qel_OracleTracingCalls()) {
    if (mOn)
      qelrt::consolePrintf("Calling Oracle %s\n", name);
  }
  // The argument methods return the object itself so that a wrapper can chain them in the order
  // the lines should appear.
  Call &ptr(const char *name, const void *p) {
    if (mOn)
      qelrt::consolePrintf("  %s = 0x%lx\n", name, reinterpret_cast<unsigned long>(p));
    return *this;
  }
  Call &num(const char *name, long value) {
    if (mOn)
      qelrt::consolePrintf("  %s = %ld\n", name, value);
    return *this;
  }
  // A null text prints as an empty one, since %s must not be given a null pointer. The value is
  // printed up to its NUL, whatever length the wrapper passes beside it, so with tracing on a text
  // argument must be NUL-terminated.
  Call &text(const char *name, const char *value) {
    if (mOn)
      qelrt::consolePrintf("  %s = %s\n", name, value ? value : "");
    return *this;
  }
  // Raises when the interface is absent; call after the argument lines.
  Call &present() {
    // Coming after the argument lines, this leaves a trace of what was attempted when it raises;
    // such a call has no "Return code" line.
    if (!gQel_OraclePresent)
      Qel_RuntimeError("Oracle not configured");
    return *this;
  }
  // Passes rc through unchanged, so a wrapper can trace and return in one expression. The Oracle
  // call sits in the argument and has finished by the time the line is printed.
  std::int32_t done(std::int32_t rc) {
    if (mOn)
      qelrt::consolePrintf("Return code = %d\n", rc);
    return rc;
  }

private:
  // Fixed at construction; it governs the output only and not whether the call is made.
  bool mOn;
};

// The mapped result of an OCI 8 call; the actual code goes to `actual`
// when it is given.
std::int32_t mapped(std::int32_t status, oci::Error *errhp, std::int32_t *actual) {
  // The defaults serve the statuses that need no error record. record.text points into a local
  // buffer, so the record must not outlive this function.
  QelOraRecord record{0, 0, ""};
  char text[512] = "";
  // These conditions mirror the branches of Qel_OracleMapStatus: a record is fetched just when the
  // mapping will reach its last branch and read it. A status given its own branch there should be
  // excluded here too, or the fetch is wasted; one taken out of the branches must be let in here,
  // or the mapping reads an empty record.
  const bool needsRecord = status != oci::kSuccess && status != oci::kSuccessWithInfo &&
                           status != oci::kStillExecuting && status != oci::kInvalidHandle &&
                           status != oci::kNoData && status <= kOraCallLimit;
  if (needsRecord) {
    // Calls oci::ErrorGet directly and not Qel_OCIErrorGet, because the wrapper would print its
    // own trace lines between the arguments and the result of the call being mapped. Record 1 is
    // the first error on the handle.
    record.result = oci::ErrorGet(errhp, 1, nullptr, &record.code, text, sizeof text, oci::kHtypeError);
    record.text = text;
  }
  std::int32_t code = 0;
  // The mapping writes to a local so that the caller may pass a null `actual`.
  std::int32_t rc = Qel_OracleMapStatus(status, record, &code);
  if (actual)
    *actual = code;
  return rc;
}

// The presence check comes first, so an absent interface raises, and kOraNotSupported is returned
// only when Oracle is there but the call has no implementation.
std::int32_t notSupported(Call &call) { return call.present().done(kOraNotSupported); }

} // namespace

// ---- Status mapping ----

std::int32_t Qel_OracleMapStatus(std::int32_t status, const QelOraRecord &record, std::int32_t *actual) {
  // Both results start at 0, which is what the empty success branch below leaves: success with
  // information counts as plain success.
  std::int32_t code = 0;
  std::int32_t rc = 0;
  // Tested first, so a status above the limit comes back unchanged in both results. Callers such
  // as Qel_OracleError compare against the same limit to tell a failed call from an Oracle error.
  if (status > kOraCallLimit) {
    code = rc = status;
  } else if (status == oci::kSuccess || status == oci::kSuccessWithInfo) {
  } else if (status == oci::kStillExecuting) {
    // The convention for errors: the returned value is the negated Oracle number and `actual`
    // holds the positive one.
    rc = -3123;
    code = 3123;
  } else if (status == oci::kInvalidHandle) {
    rc = -1024;
    code = 1024;
  } else if (status == oci::kNoData) {
    // End of data is not negative, so a fetch loop can tell it from an error: the result is 4
    // while `actual` gets 1403. An error record carrying 1403 is mapped to the same pair further
    // down.
    rc = 4;
    code = 1403;
  } else {
    // The remaining statuses say only that something failed, so the number comes from the record.
    // With code 942 the result is -942 and `actual` is 942.
    code = record.code;
    // A code of -1 is taken to mean that the number was not delivered, and the text is searched
    // instead. If the text holds no digit from 1 to 9, the code stays -1 and is returned as it is.
    if (code == -1 && record.text) {
      // The number is in the text ("ORA-00942: ..."): leading zeros skipped.
      const char *p = record.text;
      // Stopping at the first digit from 1 to 9 passes over the prefix and the zeros together: in
      // "ORA-00942: ..." the scan halts at the 9.
      while (*p && (*p < '1' || *p > '9'))
        ++p;
      if (*p) {
        char digits[80];
        std::size_t n = 0;
        // Collects digits until the first other character, at most 79 of them so that the
        // terminator fits. For the example it gathers "942" and ends at the colon. The cast keeps
        // isdigit defined for characters with the high bit set.
        while (n < sizeof digits - 1 && std::isdigit(static_cast<unsigned char>(p[n]))) {
          digits[n] = p[n];
          ++n;
        }
        digits[n] = '\0';
        code = static_cast<std::int32_t>(std::strtol(digits, nullptr, 10));
      }
    }
    // Checked before the sign rules, otherwise no data would come out as -1403. A positive code is
    // negated, a negative one kept, and a code of 0 falls back to the result of fetching the
    // record, so that result is not lost.
    if (code == 1403)
      rc = 4;
    else if (code > 0)
      rc = -code;
    else if (code < 0)
      rc = code;
    else
      rc = record.result;
  }
  if (actual)
    *actual = code;
  return rc;
}

// ---- Errors ----

void OCICallError(const char *operation, int code) {
  Qel_RuntimeError("Failed to call %s: error %lx. Probably this function is not supported.",
                   operation ? operation : "", static_cast<unsigned long>(static_cast<unsigned>(code)));
}

// Raises with Oracle's message for a code. The cast to unsigned is undone inside Qel_oermsg, so
// -942 travels as 64594, which is also what the trace shows, and is looked up as -942 again.
void Qel_OracleError(std::int16_t code) {
  if (!gQel_OraclePresent)
    Qel_RuntimeError("Call to OracleError with no Oracle present");
  char buffer[152];
  std::int32_t rc = Qel_oermsg(static_cast<std::uint16_t>(code), buffer, sizeof buffer);
  if (rc > kOraCallLimit)
    OCICallError("Qel_OracleError", rc);
  // The message goes in as an argument and not as the format, because a percent sign in Oracle's
  // text would otherwise be read as a conversion.
  Qel_RuntimeError("%s", buffer);
}

// The status decides only whether to raise; the message is the first record on errhp. It must
// therefore be called before another OCI call on the same handle replaces that record.
void Qel_Oracle8Error(std::int16_t status, oci::Error *errhp) {
  if (status == 0)
    return;
  if (!gQel_OraclePresent)
    Qel_RuntimeError("Call to Qel_Oracle8Error with no Oracle present");
  // Starts empty, so the raise below still has a terminated string if the fetch writes nothing.
  char buffer[200] = "";
  std::int32_t code = 0;
  std::int32_t rc = Qel_OCIErrorGet(errhp, 1, &code, buffer, sizeof buffer, oci::kHtypeError);
  if (rc > kOraCallLimit)
    OCICallError("Qel_OracleError", rc);
  Qel_RuntimeError("%s", buffer);
}

// Zero is the one value that passes. A result of 4 for no data raises as well, so callers that
// expect the end of the data must test for it before coming here.
void Qel_OracleCheck(std::int16_t code) {
  if (code == -1034)
    Qel_RuntimeError("Attempt to use Oracle when Oracle not initialized");
  if (code != 0)
    Qel_OracleError(code);
}

// Zero is refused along with negative lengths; 1 is the smallest length accepted.
void Qel_CheckLongBufferLength(int length) {
  if (length <= 0)
    Qel_RuntimeError("Long variable buffer length must be > 0 but is %d", length);
}

void Qel_OracleMaskPassword(const char *connect, char *out, std::size_t size) {
  if (!out || size == 0)
    return;
  const char *s = connect ? connect : "";
  const char *slash = std::strchr(s, '/');
  const char *at = std::strchr(s, '@');
  // A slash after the @ belongs to the database part and separates no password, so
  // "scott@host/service" is copied unchanged, as is a string without any slash.
  if (!slash || (at && at < slash)) {
    std::snprintf(out, size, "%s", s);
    return;
  }
  // The precision limits the copy to the part before the slash: 5 characters for "scott/tiger".
  // When there is no @, nothing follows the stars.
  const int userLength = static_cast<int>(slash - s);
  std::snprintf(out, size, "%.*s/****%s", userLength, s, at ? at : "");
}

// ---- Queries ----

std::int32_t Qel_ora16BitQuery() { return oci::clientIs16Bit(); }
// Like the queries beside it, this one skips Call: it prints no trace and does not raise when
// gQel_OraclePresent is 0, so it can be asked before deciding whether to use Oracle.
std::int32_t Qel_oraInterfaceQuery() { return oci::interfacePresent(); }
std::int32_t Qel_ora8AvailableQuery() { return oci::oci8Available(); }

// ---- Oracle 7 calls ----

std::int32_t Qel_orlon(void *lda, void *hda, const char *uid, std::int32_t uidl) {
  // The copy the call works on is bounded; a longer string never reaches it.
  char copy[256];
  // The trace below prints this masked copy and not uid itself, while uidl is shown as the caller
  // gave it.
  Qel_OracleMaskPassword(uid, copy, sizeof copy);
  Call call("orlon");
  call.ptr("lda", lda)
      .ptr("hda", hda)
      .text("uid", copy)
      .num("uidl", uidl)
      .ptr("psw", nullptr)
      .num("pswl", -1)
      .num("audit", 0);
  return notSupported(call);
}

// Generates the wrappers whose single argument is the logon area. The # operator turns the name
// into the trace text and ## builds the function name, so ologof gives Qel_ologof, traced as
// "Calling Oracle ologof".
#define QEL_ORA7_LDA(fn)                                                                                     \
  std::int32_t Qel_##fn(void *lda) {                                                                         \
    Call call(#fn);                                                                                          \
    call.ptr("lda", lda);                                                                                    \
    return notSupported(call);                                                                               \
  }
QEL_ORA7_LDA(ologof)
QEL_ORA7_LDA(ocom)
QEL_ORA7_LDA(orol)
QEL_ORA7_LDA(obreak)
QEL_ORA7_LDA(onbset)
QEL_ORA7_LDA(onbclr)
QEL_ORA7_LDA(onbtst)
#undef QEL_ORA7_LDA

#define QEL_ORA7_CURSOR(fn)                                                                                  \
  std::int32_t Qel_##fn(void *cursor) {                                                                      \
    Call call(#fn);                                                                                          \
    call.ptr("cursor", cursor);                                                                              \
    return notSupported(call);                                                                               \
  }
QEL_ORA7_CURSOR(oclose)
QEL_ORA7_CURSOR(oexec)
QEL_ORA7_CURSOR(ocan)
#undef QEL_ORA7_CURSOR

std::int32_t Qel_oopen(void *cursor, void *lda) {
  // The null pointers and -1 values traced here are fixed arguments of the Oracle 7 call that
  // callers of this wrapper cannot set.
  Call call("oopen");
  call.ptr("cursor", cursor)
      .ptr("lda", lda)
      .ptr("dbn", nullptr)
      .num("dbnl", -1)
      .num("areasize", -1)
      .ptr("uid", nullptr);
  call.num("uidl", -1);
  return notSupported(call);
}

std::int32_t Qel_osql3(void *cursor, const char *sqlstm) {
  Call call("osql3");
  call.ptr("cursor", cursor).text("sqlstm", sqlstm).num("sqllen", -1);
  return notSupported(call);
}

std::int32_t Qel_oexn(void *cursor, std::int32_t iters, std::int32_t roff) {
  Call call("oexn");
  call.ptr("cursor", cursor).num("iters", iters).num("roff", roff);
  return notSupported(call);
}

std::int32_t Qel_ofen(void *cursor, std::int32_t nrows) {
  Call call("ofen");
  call.ptr("cursor", cursor).num("nrows", nrows);
  return notSupported(call);
}

std::int32_t Qel_odescr(void *cursor, std::int32_t pos) {
  Call call("odescr");
  call.ptr("cursor", cursor).num("pos", pos);
  return notSupported(call);
}

std::int32_t Qel_odefin(void *cursor, std::int32_t pos, void *buf, std::int32_t bufl, std::int32_t ftype) {
  Call call("odefin");
  call.ptr("cursor", cursor).num("pos", pos).ptr("buf", buf).num("bufl", bufl).num("ftype", ftype);
  return notSupported(call);
}

std::int32_t Qel_oflng(void *cursor, std::int32_t pos, void *buf, std::int32_t dtype, std::int32_t offset) {
  Call call("oflng");
  call.ptr("cursor", cursor)
      .num("pos", pos)
      .ptr("buf", buf)
      .num("lbufl", -1)
      .num("dtype", dtype)
      .num("offset", offset);
  return notSupported(call);
}

std::int32_t Qel_obndrv(void *cursor, const char *sqlvar, void *progv, std::int32_t progvl,
                        std::int32_t ftype) {
  Call call("obndrv");
  call.ptr("cursor", cursor)
      .text("sqlvar", sqlvar)
      .num("sqlvl", -1)
      .ptr("progv", progv)
      .num("progvl", progvl);
  call.num("ftype", ftype);
  return notSupported(call);
}

std::int32_t Qel_OCISvcCtxToLda(oci::SvcCtx *svchp, oci::Error *errhp, void *lda) {
  Call call("OCISvcCtxToLda");
  call.ptr("svchp", svchp).ptr("errhp", errhp).ptr("ldadef", lda);
  return notSupported(call);
}

std::int32_t Qel_OCILdaToSvcCtx(oci::SvcCtx **svchpp, oci::Error *errhp, void *lda) {
  Call call("OCILdaToSvcCtx");
  call.ptr("svchpp", svchpp).ptr("errhp", errhp).ptr("ldadef", lda);
  return notSupported(call);
}

// Works without a logon area and, unlike the cursor calls, is implemented. It returns 0 whatever
// messageText answers; Qel_oerhms passes that answer on.
std::int32_t Qel_oermsg(std::uint16_t rcode, char *buffer, std::uint32_t size) {
  Call call("oermsg");
  call.num("rcode", rcode).ptr("buffer", buffer).present();
  // The cast back to a signed value restores negative codes: 64594 becomes -942.
  oci::messageText(static_cast<std::int16_t>(rcode), buffer, size);
  return call.done(0);
}

std::int32_t Qel_oerhms(void *lda, std::uint16_t rcode, char *buffer, std::int32_t bufl) {
  Call call("oerhms");
  call.ptr("lda", lda).num("rcode", rcode).ptr("buffer", buffer).num("bufl", bufl).present();
  // Must precede the cast to unsigned below, where a length of -1 would become 4294967295 and
  // promise room the buffer does not have. The buffer is left untouched in this case.
  if (bufl <= 0)
    return call.done(0);
  return call.done(
      oci::messageText(static_cast<std::int16_t>(rcode), buffer, static_cast<std::uint32_t>(bufl)));
}

// ---- OCI 8 calls ----

std::int32_t Qel_OCIInitialize(std::uint32_t mode) {
  // From here to Qel_OCIErrorGet the raw OCI status is returned, not a mapped one, so callers must
  // compare it with the oci constants and not expect negative Oracle numbers.
  Call call("OCIInitialize");
  call.num("thread_mode", mode)
      .num("unused1", 0)
      .num("unused2", 0)
      .num("unused3", 0)
      .num("unused4", 0)
      .present();
  return call.done(oci::Initialize(mode));
}

std::int32_t Qel_OCIEnvInit(oci::Env **envhpp, std::uint32_t mode) {
  Call call("OCIEnvInit");
  call.ptr("envhpp", envhpp).num("mode", mode).num("xtramemsz", 0).ptr("usrmempp", nullptr).present();
  return call.done(oci::EnvInit(envhpp, mode));
}

std::int32_t Qel_OCIHandleAlloc(const void *parenth, void **hndlpp, std::uint32_t htype) {
  Call call("OCIHandleAlloc");
  call.ptr("parenth", parenth).ptr("hndlpp", hndlpp).num("htype", htype).num("xtramemsz", 0);
  call.ptr("usrmempp", nullptr).present();
  return call.done(oci::HandleAlloc(parenth, hndlpp, htype));
}

// The type must be the one the handle was allocated with, since a void pointer carries no type of
// its own.
std::int32_t Qel_OCIHandleFree(void *hndlp, std::uint32_t htype) {
  Call call("OCIHandleFree");
  call.ptr("hndlp", hndlp).num("htype", htype).present();
  return call.done(oci::HandleFree(hndlp, htype));
}

std::int32_t Qel_OCIDescriptorAlloc(const void *parenth, void **descpp, std::uint32_t dtype) {
  Call call("OCIDescriptorAlloc");
  call.ptr("parenth", parenth).ptr("descpp", descpp).num("dtype", dtype).num("xtramem_sz", 0);
  call.ptr("usrmempp", nullptr).present();
  return call.done(oci::DescriptorAlloc(parenth, descpp, dtype));
}

std::int32_t Qel_OCIDescriptorFree(void *descp, std::uint32_t dtype) {
  Call call("OCIDescriptorFree");
  call.ptr("descp", descp).num("dtype", dtype).present();
  return call.done(oci::DescriptorFree(descp, dtype));
}

// The status is not mapped, because mapping a failure would mean fetching an error record again.
// The sqlstate argument is fixed at null.
std::int32_t Qel_OCIErrorGet(const void *hndlp, std::uint32_t recordno, std::int32_t *errcodep, char *bufp,
                             std::uint32_t bufsiz, std::uint32_t htype) {
  Call call("OCIErrorGet");
  call.ptr("hndlp", hndlp).num("recordno", recordno).ptr("sqlstate", nullptr).ptr("errcodep", errcodep);
  call.ptr("bufp", bufp).num("bufsiz", bufsiz).num("htype", htype).present();
  return call.done(oci::ErrorGet(hndlp, recordno, nullptr, errcodep, bufp, bufsiz, htype));
}

std::int32_t Qel_OCIAttrSet(void *hndlp, std::uint32_t htype, const void *attributep, std::uint32_t size,
                            std::uint32_t attrtype, oci::Error *errhp) {
  // The first of the mapped wrappers. Their shape matters: present() ends its own statement, so an
  // absent interface raises before the oci function in the next one is evaluated. This wrapper,
  // Qel_OCIAttrGet and Qel_OCIStmtPrepare offer no `actual`, so their callers see just the mapped
  // result.
  Call call("OCIAttrSet");
  call.ptr("hndlp", hndlp).num("hndltype", htype).ptr("attributep", attributep).num("size", size);
  call.num("attrtype", attrtype).ptr("errhp", errhp).present();
  return call.done(mapped(oci::AttrSet(hndlp, htype, attributep, size, attrtype, errhp), errhp, nullptr));
}

std::int32_t Qel_OCIAttrGet(const void *hndlp, std::uint32_t htype, void *attributep, std::uint32_t *sizep,
                            std::uint32_t attrtype, oci::Error *errhp) {
  Call call("OCIAttrGet");
  call.ptr("hndlp", hndlp).num("hndltype", htype).ptr("attributep", attributep).ptr("sizep", sizep);
  call.num("attrtype", attrtype).ptr("errhp", errhp).present();
  return call.done(mapped(oci::AttrGet(hndlp, htype, attributep, sizep, attrtype, errhp), errhp, nullptr));
}

std::int32_t Qel_OCIServerAttach(oci::Server *srvhp, oci::Error *errhp, const char *dblink, std::int32_t len,
                                 std::int32_t *actual) {
  Call call("OCIServerAttach");
  call.ptr("srvhp", srvhp).ptr("errhp", errhp).text("dblink", dblink).num("dblink_len", len).num("mode", 0);
  call.present();
  // A failure with ORA-12154, for example, returns -12154 and puts 12154 in `actual`. The same
  // holds for the session, transaction and statement calls that follow.
  return call.done(mapped(oci::ServerAttach(srvhp, errhp, dblink, len, oci::kDefault), errhp, actual));
}

std::int32_t Qel_OCIServerDetach(oci::Server *srvhp, oci::Error *errhp, std::int32_t *actual) {
  Call call("OCIServerDetach");
  call.ptr("srvhp", srvhp).ptr("errhp", errhp).num("mode", 0).present();
  return call.done(mapped(oci::ServerDetach(srvhp, errhp, oci::kDefault), errhp, actual));
}

std::int32_t Qel_OCISessionBegin(oci::SvcCtx *svchp, oci::Error *errhp, oci::Session *usrhp,
                                 std::int32_t *actual) {
  Call call("OCISessionBegin");
  call.ptr("svchp", svchp)
      .ptr("errhp", errhp)
      .ptr("usrhp", usrhp)
      .num("credt", oci::kCredRdbms)
      .num("mode", 0);
  call.present();
  return call.done(
      mapped(oci::SessionBegin(svchp, errhp, usrhp, oci::kCredRdbms, oci::kDefault), errhp, actual));
}

std::int32_t Qel_OCISessionEnd(oci::SvcCtx *svchp, oci::Error *errhp, oci::Session *usrhp,
                               std::int32_t *actual) {
  Call call("OCISessionEnd");
  call.ptr("svchp", svchp).ptr("errhp", errhp).ptr("usrhp", usrhp).num("mode", 0).present();
  return call.done(mapped(oci::SessionEnd(svchp, errhp, usrhp, oci::kDefault), errhp, actual));
}

std::int32_t Qel_OCITransCommit(oci::SvcCtx *svchp, oci::Error *errhp, std::int32_t *actual) {
  Call call("OCITransCommit");
  call.ptr("svchp", svchp).ptr("errhp", errhp).num("flags", 0).present();
  return call.done(mapped(oci::TransCommit(svchp, errhp, 0), errhp, actual));
}

std::int32_t Qel_OCITransRollback(oci::SvcCtx *svchp, oci::Error *errhp, std::int32_t *actual) {
  Call call("OCITransRollback");
  call.ptr("svchp", svchp).ptr("errhp", errhp).num("flags", 0).present();
  return call.done(mapped(oci::TransRollback(svchp, errhp, 0), errhp, actual));
}

// The handle is untyped here and in Qel_OCIReset; errhp is still needed, since mapped reads the
// error record from it.
std::int32_t Qel_OCIBreak(void *hndlp, oci::Error *errhp, std::int32_t *actual) {
  Call call("OCIBreak");
  call.ptr("hndlp", hndlp).ptr("errhp", errhp).present();
  return call.done(mapped(oci::Break(hndlp, errhp), errhp, actual));
}

std::int32_t Qel_OCIReset(void *hndlp, oci::Error *errhp, std::int32_t *actual) {
  Call call("OCIReset");
  call.ptr("hndlp", hndlp).ptr("errhp", errhp).present();
  return call.done(mapped(oci::Reset(hndlp, errhp), errhp, actual));
}

// The length sent to Oracle is len, but the trace prints the statement up to its NUL.
std::int32_t Qel_OCIStmtPrepare(oci::Stmt *stmtp, oci::Error *errhp, const char *text, std::uint32_t len) {
  Call call("OCIStmtPrepare");
  call.ptr("stmtp", stmtp).ptr("errhp", errhp).text("sql_statement", text).num("stmt_len", len);
  call.num("syntax_flag", oci::kNtvSyntax).num("mode", 0).present();
  return call.done(
      mapped(oci::StmtPrepare(stmtp, errhp, text, len, oci::kNtvSyntax, oci::kDefault), errhp, nullptr));
}

std::int32_t Qel_OCIStmtExecute(oci::SvcCtx *svchp, oci::Stmt *stmtp, oci::Error *errhp, std::uint32_t iters,
                                std::uint32_t rowoff, std::uint32_t mode, std::int32_t *actual) {
  Call call("OCIStmtExecute");
  call.ptr("svchp", svchp).ptr("stmtp", stmtp).ptr("errhp", errhp).num("iters", iters).num("rowoff", rowoff);
  call.ptr("snapin", nullptr).ptr("snap_out", nullptr).num("mode", mode).present();
  return call.done(mapped(oci::StmtExecute(svchp, stmtp, errhp, iters, rowoff, mode), errhp, actual));
}

// Moves forward only, as the orientation is fixed. When the rows run out the result is 4 with 1403
// in `actual`, so a loop should test for 4 before treating a nonzero result as an error.
std::int32_t Qel_OCIStmtFetch(oci::Stmt *stmtp, oci::Error *errhp, std::uint32_t nrows,
                              std::int32_t *actual) {
  Call call("OCIStmtFetch");
  call.ptr("stmtp", stmtp).ptr("errhp", errhp).num("nrows", nrows).num("orientation", oci::kFetchNext);
  call.num("mode", 0).present();
  return call.done(
      mapped(oci::StmtFetch(stmtp, errhp, nrows, oci::kFetchNext, oci::kDefault), errhp, actual));
}

std::int32_t Qel_OCIParamGet(const void *hndlp, std::uint32_t htype, oci::Error *errhp, void **parmdpp,
                             std::uint32_t pos, std::int32_t *actual) {
  Call call("OCIParamGet");
  call.ptr("hndlp", hndlp).num("htype", htype).ptr("errhp", errhp).ptr("parmdpp", parmdpp).num("pos", pos);
  call.present();
  return call.done(mapped(oci::ParamGet(hndlp, htype, errhp, parmdpp, pos), errhp, actual));
}

// Oracle keeps the value, indicator, length and return-code addresses and writes to them at fetch
// time, so these buffers must stay in place until the last fetch that uses the definition.
std::int32_t Qel_OCIDefineByPos(oci::Stmt *stmtp, oci::Define **defnpp, oci::Error *errhp,
                                std::uint32_t position, void *valuep, std::int32_t valueSize,
                                std::uint16_t dty, void *indp, std::uint16_t *rlenp, std::uint16_t *rcodep,
                                std::int32_t *actual) {
  Call call("OCIDefineByPos");
  call.ptr("stmtp", stmtp).ptr("defnpp", defnpp).ptr("errhp", errhp).num("position", position);
  call.ptr("valuep", valuep).num("value_sz", valueSize).num("dty", dty).ptr("indp", indp).ptr("rlenp", rlenp);
  call.ptr("rcodep", rcodep).num("mode", 0).present();
  return call.done(mapped(oci::DefineByPos(stmtp, defnpp, errhp, position, valuep, valueSize, dty, indp,
                                           rlenp, rcodep, oci::kDefault),
                          errhp, actual));
}

// As with defines, the addresses are read at execution and not here, so the buffers must still be
// valid then. The return-code and array arguments are fixed at null and 0, which limits this
// wrapper to bindings that are not PL/SQL tables.
std::int32_t Qel_OCIBindByName(oci::Stmt *stmtp, oci::Bind **bindpp, oci::Error *errhp,
                               const char *placeholder, std::int32_t placehLen, void *valuep,
                               std::int32_t valueSize, std::uint16_t dty, void *indp, std::uint16_t *alenp,
                               std::uint32_t mode, std::int32_t *actual) {
  Call call("OCIBindByName");
  call.ptr("stmtp", stmtp).ptr("bindpp", bindpp).ptr("errhp", errhp).text("placeholder", placeholder);
  call.num("placeh_len", placehLen).ptr("valuep", valuep).num("value_sz", valueSize).num("dty", dty);
  call.ptr("indp", indp)
      .ptr("alenp", alenp)
      .ptr("rcodep", nullptr)
      .num("maxarr_len", 0)
      .ptr("curelep", nullptr);
  call.num("mode", mode).present();
  return call.done(mapped(oci::BindByName(stmtp, bindpp, errhp, placeholder, placehLen, valuep, valueSize,
                                          dty, indp, alenp, nullptr, 0, nullptr, mode),
                          errhp, actual));
}

// The one ctx is handed to both callbacks, so the in and out sides of a binding share their state;
// the trace shows it twice for that reason. It must live until the statement has executed.
std::int32_t Qel_OCIBindDynamic(oci::Bind *bindp, oci::Error *errhp, void *ctx, oci::InBindCallback in,
                                oci::OutBindCallback out, std::int32_t *actual) {
  Call call("OCIBindDynamic");
  call.ptr("bindp", bindp).ptr("errhp", errhp).ptr("ictxp", ctx).ptr("octxp", ctx).present();
  return call.done(mapped(oci::BindDynamic(bindp, errhp, ctx, in, ctx, out), errhp, actual));
}

std::int32_t Qel_OCILobGetLength(oci::SvcCtx *svchp, oci::Error *errhp, oci::Lob *locp, std::uint32_t *lenp,
                                 std::int32_t *actual) {
  Call call("OCILobGetLength");
  call.ptr("svchp", svchp).ptr("errhp", errhp).ptr("locp", locp).ptr("lenp", lenp).present();
  return call.done(mapped(oci::LobGetLength(svchp, errhp, locp, lenp), errhp, actual));
}

// amtp is read and written: it carries the amount wanted in and the amount read out, so a loop
// must set it again before each call. The callback arguments are traced as null, so the data
// arrives in bufp.
std::int32_t Qel_OCILobRead(oci::SvcCtx *svchp, oci::Error *errhp, oci::Lob *locp, std::uint32_t *amtp,
                            std::uint32_t offset, void *bufp, std::uint32_t bufl, std::int32_t *actual) {
  Call call("OCILobRead");
  call.ptr("svchp", svchp).ptr("errhp", errhp).ptr("locp", locp).ptr("amtp", amtp).num("offset", offset);
  call.ptr("bufp", bufp).num("bufl", bufl).ptr("ctxp", nullptr).ptr("cbfp", nullptr).num("csid", 0);
  call.num("csfrm", 1).present();
  return call.done(mapped(oci::LobRead(svchp, errhp, locp, amtp, offset, bufp, bufl), errhp, actual));
}

// Mirrors Qel_OCILobRead, with amtp again going both ways. The trace shows the piece as kOnePiece:
// each call is a complete write, not part of a series.
std::int32_t Qel_OCILobWrite(oci::SvcCtx *svchp, oci::Error *errhp, oci::Lob *locp, std::uint32_t *amtp,
                             std::uint32_t offset, const void *bufp, std::uint32_t buflen,
                             std::int32_t *actual) {
  Call call("OCILobWrite");
  call.ptr("svchp", svchp).ptr("errhp", errhp).ptr("locp", locp).ptr("amtp", amtp).num("offset", offset);
  call.ptr("bufp", bufp).num("buflen", buflen).num("piece", oci::kOnePiece).ptr("ctxp", nullptr);
  call.ptr("cbfp", nullptr).num("csid", 0).num("csfrm", 1).present();
  return call.done(mapped(oci::LobWrite(svchp, errhp, locp, amtp, offset, bufp, buflen), errhp, actual));
}
