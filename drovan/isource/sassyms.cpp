// Registration of cdSasTransport, the function cdIsSasDataset and
// cdSasFieldInfo.
#include <cstdint>

#include "corelang/objsyms.h"
#include "drovan/registration.h"
#include "isource/classreg.h"
#include "isource/sastrans.h"

namespace {

using T = cQelSasTransport;
// The argument is not used. The new object starts closed and with no active dataset.
T *transportInit(cQelObject *) { return Qel_NewForLanguage<T>(); }
// Each adapter takes the object first and passes the other arguments on unchanged to the
// lower-case method. The order here must match the parm rows in the table.
int32_t tAskOpen(T *t, const char *prompt, const char *pattern) {
  return DVREG_CALL(T, t, askOpen, prompt, pattern);
}
int32_t tAtEof(T *t) { return DVREG_CALL(T, t, atEof); }
int32_t tClose(T *t) { return DVREG_CALL(T, t, close); }
char *tFilename(T *t) { return DVREG_CALL(T, t, filename); }
char *tDatasetName(T *t) { return DVREG_CALL(T, t, getDatasetName); }
cQelArray *tDatasetNames(T *t) { return DVREG_CALL(T, t, getDatasetNames); }
cQelArray *tMetadata(T *t) { return DVREG_CALL(T, t, getMetadata); }
cQelArray *tNextRecord(T *t) { return DVREG_CALL(T, t, getNextRecord); }
// The number counts from 1. GetNthRecord checks the range, so it is passed on as it comes.
cQelArray *tNthRecord(T *t, int32_t n) { return DVREG_CALL(T, t, getNthRecord, n); }
int32_t tIsOpen(T *t) { return DVREG_CALL(T, t, isOpen); }
int32_t tOpen(T *t, const char *name) { return DVREG_CALL(T, t, open, name); }
int32_t tReset(T *t, const char *name) { return DVREG_CALL(T, t, reset, name); }
// There is no object here, so the static method is called directly instead of through DVREG_CALL.
// It is registered below with staticMethod for the same reason.
int32_t isSasDataset(const char *name) { return T::cdIsSasDataset(name); }

cQelSasFieldInfo *fieldInfoInit(cQelObject *) { return Qel_NewForLanguage<cQelSasFieldInfo>(); }

} // namespace

void Qel_FinishSasTransportSyms() {
  using namespace dvreg;
  isource::sizeNativeClass<T>(kQelTypeSasTransport);
  // Each parm row describes the next argument of the method row above it, so a row cannot be moved
  // on its own. The file name is registered as read-only, since it describes the file that was
  // opened.
  const cQelTypeReg transportTable[] = {
      beginClass("cdSasTransport"),
      docGroup(isource::kDocGroup),
      readOnlyField(kString, "myFilename", offsetOf(&T::myFilename)),
      constructor("cdSasTransport", entry(&transportInit), "Create and initialize a SasTransport object"),
      method(kBoolean, "askOpen", entry(&tAskOpen),
             "Open a SAS transport specified through the standard file dialog"),
      parm(kString, "prompt", kEmptyString),
      parm(kString, "pattern", {kQelTypeString, "*"}),
      method(kBoolean, "atEof", entry(&tAtEof), "Test whether active dataset has reached the end"),
      method(kBoolean, "close", entry(&tClose), "Close a SAS transport dataset"),
      method(kString, "filename", entry(&tFilename), "Return the file name from a SAS transport dataset"),
      method(kString, "getDatasetName", entry(&tDatasetName), "Return the name of the active dataset"),
      method(arrayOf(kString), "getDatasetNames", entry(&tDatasetNames),
             "Return names of all datasets in the SAS transport file"),
      method(arrayOf(kQelTypeSasFieldInfo), "getMetadata", entry(&tMetadata),
             "Return information about the fields in the active dataset"),
      method(arrayOf(kAny), "getNextRecord", entry(&tNextRecord),
             "Return next record from the active dataset"),
      method(arrayOf(kAny), "getNthRecord", entry(&tNthRecord),
             "Return specified record from the active dataset"),
      parm(kLong, "record_num"),
      method(kBoolean, "isOpen", entry(&tIsOpen), "Test whether a SAS transport dataset file is open"),
      method(kBoolean, "open", entry(&tOpen), "Open a SAS transport dataset"),
      parm(kString, "filename"),
      method(kBoolean, "reset", entry(&tReset),
             "Make the named dataset the active one (default to first dataset)"),
      parm(kString, "dsName", kEmptyString),
      staticMethod(kBoolean, "cdIsSasDataset", entry(&isSasDataset),
                   "Test if a file is a SAS Transport dataset"),
      parm(kString, "filename"),
      end(),
  };
  // The getMetadata row refers to its element class by type identifier, and that class gets its
  // own table below.
  Qel_TypeReg(transportTable);

  using I = cQelSasFieldInfo;
  isource::sizeNativeClass<I>(kQelTypeSasFieldInfo);
  // These fields are registered as writable, unlike myFilename above. A program can change
  // myLength or myIsNumeric in the array that getMetadata returns, and decodeRow then works with
  // the changed values, which is why it limits the length again for each row. The position of a
  // field in the row is not registered here. A field added to this table needs the same care
  // wherever the reader relies on it.
  const cQelTypeReg infoTable[] = {
      beginClass("cdSasFieldInfo"),
      docGroup(isource::kDocGroup),
      field(kString, "myName", offsetOf(&I::myName)),
      field(kString, "myLabel", offsetOf(&I::myLabel)),
      field(kBoolean, "myIsNumeric", offsetOf(&I::myIsNumeric)),
      field(kShort, "myLength", offsetOf(&I::myLength)),
      field(kString, "myFormat", offsetOf(&I::myFormat)),
      field(kShort, "myFormatLength", offsetOf(&I::myFormatLength)),
      field(kShort, "myFormatDecimals", offsetOf(&I::myFormatDecimals)),
      constructor("cdSasFieldInfo", entry(&fieldInfoInit), "Create and initialize a SasFieldInfo object"),
      end(),
  };
  Qel_TypeReg(infoTable);
}
