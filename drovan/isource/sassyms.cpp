// Registration of cdSasTransport, the function cdIsSasDataset and
// cdSasFieldInfo.
#include <cstdint>

#include "corelang/objsyms.h"
#include "isource/classreg.h"
#include "isource/sastrans.h"

using namespace isource;

namespace {

constexpr uint16_t kFieldInfoArray = 0x4000 | kQelTypeSasFieldInfo;

using T = cQelSasTransport;
T *transportInit(cQelObject *) { return Qel_NewForLanguage<T>(); }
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
cQelArray *tNthRecord(T *t, int32_t n) { return DVREG_CALL(T, t, getNthRecord, n); }
int32_t tIsOpen(T *t) { return DVREG_CALL(T, t, isOpen); }
int32_t tOpen(T *t, const char *name) { return DVREG_CALL(T, t, open, name); }
int32_t tReset(T *t, const char *name) { return DVREG_CALL(T, t, reset, name); }
int32_t isSasDataset(const char *name) { return T::cdIsSasDataset(name); }

cQelSasFieldInfo *fieldInfoInit(cQelObject *) { return Qel_NewForLanguage<cQelSasFieldInfo>(); }

} // namespace

void Qel_FinishSasTransportSyms() {
  const uint16_t B = booleanType();
  const Any empty(static_cast<const char *>(gQel_NullString));
  cQelStructSym *cls = nativeClass<T>(kQelTypeSasTransport);
  Qel_AddCppField(cls, "myFilename", kString, offsetOf(&T::myFilename), 1);
  initialiser(cls, entry(&transportInit), "Create and initialize a SasTransport object");
  cQelCppProcSym *p = method(cls, "askOpen", B, entry(&tAskOpen),
                             "Open a SAS transport specified through the standard file dialog");
  Qel_AddCppParmWithDefault(p, kString, empty, "prompt");
  Qel_AddCppParmWithDefault(p, kString, stringValue("*"), "pattern");
  method(cls, "atEof", B, entry(&tAtEof), "Test whether active dataset has reached the end");
  method(cls, "close", B, entry(&tClose), "Close a SAS transport dataset");
  method(cls, "filename", kString, entry(&tFilename), "Return the file name from a SAS transport dataset");
  method(cls, "getDatasetName", kString, entry(&tDatasetName), "Return the name of the active dataset");
  method(cls, "getDatasetNames", kStringArray, entry(&tDatasetNames),
         "Return names of all datasets in the SAS transport file");
  method(cls, "getMetadata", kFieldInfoArray, entry(&tMetadata),
         "Return information about the fields in the active dataset");
  method(cls, "getNextRecord", kAnyArray, entry(&tNextRecord), "Return next record from the active dataset");
  Qel_AddCppParm(method(cls, "getNthRecord", kAnyArray, entry(&tNthRecord),
                        "Return specified record from the active dataset"),
                 kLong, "record_num");
  method(cls, "isOpen", B, entry(&tIsOpen), "Test whether a SAS transport dataset file is open");
  Qel_AddCppParm(method(cls, "open", B, entry(&tOpen), "Open a SAS transport dataset"), kString, "filename");
  Qel_AddCppParmWithDefault(method(cls, "reset", B, entry(&tReset),
                                   "Make the named dataset the active one (default to first dataset)"),
                            kString, empty, "dsName");
  Qel_AddCppParm(staticFunction(cls, "cdIsSasDataset", B, entry(&isSasDataset),
                                "Test if a file is a SAS Transport dataset"),
                 kString, "filename");

  cQelStructSym *info = nativeClass<cQelSasFieldInfo>(kQelTypeSasFieldInfo);
  using I = cQelSasFieldInfo;
  Qel_AddCppField(info, "myName", kString, offsetOf(&I::myName), 0);
  Qel_AddCppField(info, "myLabel", kString, offsetOf(&I::myLabel), 0);
  Qel_AddCppField(info, "myIsNumeric", B, offsetOf(&I::myIsNumeric), 0);
  Qel_AddCppField(info, "myLength", kShort, offsetOf(&I::myLength), 0);
  Qel_AddCppField(info, "myFormat", kString, offsetOf(&I::myFormat), 0);
  Qel_AddCppField(info, "myFormatLength", kShort, offsetOf(&I::myFormatLength), 0);
  Qel_AddCppField(info, "myFormatDecimals", kShort, offsetOf(&I::myFormatDecimals), 0);
  initialiser(info, entry(&fieldInfoInit), "Create and initialize a SasFieldInfo object");
}
