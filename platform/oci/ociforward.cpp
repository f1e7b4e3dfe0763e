// The layer as the core sees it: each call opens the layer's module
// (libdvoci.so, with SQLite) the first time and goes on into it. Without
// the module every call fails as on a handle that is not valid, and the
// client reports no interface.
#include "module/module.h"
#include "oci/ocimodule.h"

namespace oci {

namespace {

// The codecs as last set, held here for a module that may not be open yet.
TextCodec gToDatabase = nullptr;
TextCodec gFromDatabase = nullptr;
// Set by layer() once the module is open. setTextCodec tests this pointer instead of calling
// layer(), which would load the module.
const ModuleTable *gOpened = nullptr;

// The initializer of the static runs once, on the first call, and later calls reuse its result. A
// failed open is remembered too: table stays null and the library is not tried again in this
// process.
const ModuleTable *layer() {
  static const ModuleTable *table = [] {
    // Codecs set before the first call are handed over here, before any caller gets the table, so
    // no text passes through the module without them. If neither was set, the module is not told
    // anything.
    auto *t = static_cast<const ModuleTable *>(dvmodule::open("libdvoci.so", "dvociModule"));
    if (t && (gToDatabase || gFromDatabase))
      t->setTextCodec(gToDatabase, gFromDatabase);
    gOpened = t;
    return t;
  }();
  return table;
}

} // namespace

// Kept until the module is open, so that setting the codecs loads nothing.
void setTextCodec(TextCodec toDatabase, TextCodec fromDatabase) {
  // Stored even when the module is open, so these variables and the module agree. Once it is open,
  // two null pointers are passed on as well; before that, layer() skips them.
  gToDatabase = toDatabase;
  gFromDatabase = fromDatabase;
  if (gOpened)
    gOpened->setTextCodec(toDatabase, fromDatabase);
}

// Like the calls below it, this one opens the module if nothing has done so yet.
int clientIs16Bit() {
  const ModuleTable *t = layer();
  return t ? t->clientIs16Bit() : 0;
}

// Asks the module itself, so the answer costs a load on first use. A 0 from here is how a client
// learns that the library could not be opened.
int interfacePresent() {
  const ModuleTable *t = layer();
  return t ? t->interfacePresent() : 0;
}

int oci8Available() {
  const ModuleTable *t = layer();
  return t ? t->oci8Available() : 0;
}

// This and the functions below have the names and signatures of those that do the work, such as
// Initialize in ocihandle.cpp. The two sets must stay in separate binaries, or their definitions
// clash, and a changed signature has to be changed on both sides and in ModuleTable.
sword Initialize(std::uint32_t mode) {
  const ModuleTable *t = layer();
  return t ? t->Initialize(mode) : kInvalidHandle;
}

// Without the module *envhpp is not written, so a caller must test the result before it uses the
// pointer. The same holds for the other out parameters in this file.
sword EnvInit(Env **envhpp, std::uint32_t mode) {
  const ModuleTable *t = layer();
  return t ? t->EnvInit(envhpp, mode) : kInvalidHandle;
}

sword HandleAlloc(const void *parenth, void **hndlpp, std::uint32_t htype) {
  const ModuleTable *t = layer();
  return t ? t->HandleAlloc(parenth, hndlpp, htype) : kInvalidHandle;
}

// Handles are allocated and freed inside the module, so a handle must come back through this call
// and not be deleted by the caller.
sword HandleFree(void *hndlp, std::uint32_t htype) {
  const ModuleTable *t = layer();
  return t ? t->HandleFree(hndlp, htype) : kInvalidHandle;
}

sword DescriptorAlloc(const void *parenth, void **descpp, std::uint32_t dtype) {
  const ModuleTable *t = layer();
  return t ? t->DescriptorAlloc(parenth, descpp, dtype) : kInvalidHandle;
}

sword DescriptorFree(void *descp, std::uint32_t dtype) {
  const ModuleTable *t = layer();
  return t ? t->DescriptorFree(descp, dtype) : kInvalidHandle;
}

// errhp goes through untouched. When the module is missing no error is recorded in it, and the
// return value is the only sign of failure.
sword AttrSet(void *hndlp, std::uint32_t htype, const void *attributep, std::uint32_t size,
              std::uint32_t attrtype, Error *errhp) {
  const ModuleTable *t = layer();
  return t ? t->AttrSet(hndlp, htype, attributep, size, attrtype, errhp) : kInvalidHandle;
}

sword AttrGet(const void *hndlp, std::uint32_t htype, void *attributep, std::uint32_t *sizep,
              std::uint32_t attrtype, Error *errhp) {
  const ModuleTable *t = layer();
  return t ? t->AttrGet(hndlp, htype, attributep, sizep, attrtype, errhp) : kInvalidHandle;
}

// Without the module there is no record to read: the result is kInvalidHandle, not kNoData, and
// bufp is not terminated.
sword ErrorGet(const void *hndlp, std::uint32_t recordno, char *sqlstate, std::int32_t *errcodep, char *bufp,
               std::uint32_t bufsiz, std::uint32_t htype) {
  const ModuleTable *t = layer();
  return t ? t->ErrorGet(hndlp, recordno, sqlstate, errcodep, bufp, bufsiz, htype) : kInvalidHandle;
}

// A negative dblinkLen is passed on as it is; the layer then measures the string itself.
sword ServerAttach(Server *srvhp, Error *errhp, const char *dblink, std::int32_t dblinkLen,
                   std::uint32_t mode) {
  const ModuleTable *t = layer();
  return t ? t->ServerAttach(srvhp, errhp, dblink, dblinkLen, mode) : kInvalidHandle;
}

sword ServerDetach(Server *srvhp, Error *errhp, std::uint32_t mode) {
  const ModuleTable *t = layer();
  return t ? t->ServerDetach(srvhp, errhp, mode) : kInvalidHandle;
}

sword SessionBegin(SvcCtx *svchp, Error *errhp, Session *usrhp, std::uint32_t credt, std::uint32_t mode) {
  const ModuleTable *t = layer();
  return t ? t->SessionBegin(svchp, errhp, usrhp, credt, mode) : kInvalidHandle;
}

sword SessionEnd(SvcCtx *svchp, Error *errhp, Session *usrhp, std::uint32_t mode) {
  const ModuleTable *t = layer();
  return t ? t->SessionEnd(svchp, errhp, usrhp, mode) : kInvalidHandle;
}

// The transaction lives in the module's SQLite connection. Nothing about it is kept on this side,
// so commit and rollback are plain forwards.
sword TransCommit(SvcCtx *svchp, Error *errhp, std::uint32_t flags) {
  const ModuleTable *t = layer();
  return t ? t->TransCommit(svchp, errhp, flags) : kInvalidHandle;
}

sword TransRollback(SvcCtx *svchp, Error *errhp, std::uint32_t flags) {
  const ModuleTable *t = layer();
  return t ? t->TransRollback(svchp, errhp, flags) : kInvalidHandle;
}

sword Break(void *hndlp, Error *errhp) {
  const ModuleTable *t = layer();
  return t ? t->Break(hndlp, errhp) : kInvalidHandle;
}

sword Reset(void *hndlp, Error *errhp) {
  const ModuleTable *t = layer();
  return t ? t->Reset(hndlp, errhp) : kInvalidHandle;
}

// The text goes on as the caller wrote it; no codec is applied on this side.
sword StmtPrepare(Stmt *stmtp, Error *errhp, const char *text, std::uint32_t textLen, std::uint32_t syntax,
                  std::uint32_t mode) {
  const ModuleTable *t = layer();
  return t ? t->StmtPrepare(stmtp, errhp, text, textLen, syntax, mode) : kInvalidHandle;
}

sword StmtExecute(SvcCtx *svchp, Stmt *stmtp, Error *errhp, std::uint32_t iters, std::uint32_t rowoff,
                  std::uint32_t mode) {
  const ModuleTable *t = layer();
  return t ? t->StmtExecute(svchp, stmtp, errhp, iters, rowoff, mode) : kInvalidHandle;
}

sword StmtFetch(Stmt *stmtp, Error *errhp, std::uint32_t nrows, std::uint16_t orientation,
                std::uint32_t mode) {
  const ModuleTable *t = layer();
  return t ? t->StmtFetch(stmtp, errhp, nrows, orientation, mode) : kInvalidHandle;
}

// There is no result to return, so without the module this and StmtDropDefines do nothing.
void StmtDropBinds(Stmt *stmtp) {
  if (const ModuleTable *t = layer())
    t->StmtDropBinds(stmtp);
}

void StmtDropDefines(Stmt *stmtp) {
  if (const ModuleTable *t = layer())
    t->StmtDropDefines(stmtp);
}

sword ParamGet(const void *hndlp, std::uint32_t htype, Error *errhp, void **parmdpp, std::uint32_t pos) {
  const ModuleTable *t = layer();
  return t ? t->ParamGet(hndlp, htype, errhp, parmdpp, pos) : kInvalidHandle;
}

// The value, indicator and length pointers are the caller's own memory, handed on without a copy.
sword DefineByPos(Stmt *stmtp, Define **defnpp, Error *errhp, std::uint32_t position, void *valuep,
                  std::int32_t valueSize, std::uint16_t dty, void *indp, std::uint16_t *rlenp,
                  std::uint16_t *rcodep, std::uint32_t mode) {
  const ModuleTable *t = layer();
  return t ? t->DefineByPos(stmtp, defnpp, errhp, position, valuep, valueSize, dty, indp, rlenp, rcodep, mode)
           : kInvalidHandle;
}

sword BindByName(Stmt *stmtp, Bind **bindpp, Error *errhp, const char *placeholder, std::int32_t placehLen,
                 void *valuep, std::int32_t valueSize, std::uint16_t dty, void *indp, std::uint16_t *alenp,
                 std::uint16_t *rcodep, std::uint32_t maxarrLen, std::uint32_t *curelep, std::uint32_t mode) {
  const ModuleTable *t = layer();
  return t ? t->BindByName(stmtp, bindpp, errhp, placeholder, placehLen, valuep, valueSize, dty, indp, alenp,
                           rcodep, maxarrLen, curelep, mode)
           : kInvalidHandle;
}

// The callbacks and their contexts cross into the module as plain pointers, so the module calls
// straight back into the caller's code.
sword BindDynamic(Bind *bindp, Error *errhp, void *ictxp, InBindCallback icbfp, void *octxp,
                  OutBindCallback ocbfp) {
  const ModuleTable *t = layer();
  return t ? t->BindDynamic(bindp, errhp, ictxp, icbfp, octxp, ocbfp) : kInvalidHandle;
}

sword LobGetLength(SvcCtx *svchp, Error *errhp, Lob *locp, std::uint32_t *lenp) {
  const ModuleTable *t = layer();
  return t ? t->LobGetLength(svchp, errhp, locp, lenp) : kInvalidHandle;
}

// amtp is a pointer the layer receives directly, so what it reads or writes there is the caller's
// own variable.
sword LobRead(SvcCtx *svchp, Error *errhp, Lob *locp, std::uint32_t *amtp, std::uint32_t offset, void *bufp,
              std::uint32_t bufl) {
  const ModuleTable *t = layer();
  return t ? t->LobRead(svchp, errhp, locp, amtp, offset, bufp, bufl) : kInvalidHandle;
}

sword LobWrite(SvcCtx *svchp, Error *errhp, Lob *locp, std::uint32_t *amtp, std::uint32_t offset,
               const void *bufp, std::uint32_t buflen) {
  const ModuleTable *t = layer();
  return t ? t->LobWrite(svchp, errhp, locp, amtp, offset, bufp, buflen) : kInvalidHandle;
}

// Returns 0 without the module and leaves the buffer unwritten, not even terminated, so the text
// may be used only when the result is above 0.
std::int32_t messageText(std::int32_t code, char *buffer, std::uint32_t bufferSize) {
  const ModuleTable *t = layer();
  return t ? t->messageText(code, buffer, bufferSize) : 0;
}

} // namespace oci
