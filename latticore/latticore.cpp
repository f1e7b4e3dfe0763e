// Registration of latticore with the core: phase 1 checks the interface
// signature and obtains the class identifiers, phase 2 declares the
// classes, phase 3 registers their members and the enumeration.
#include <cstddef>
#include <cstdint>

#include "corelang/any.h"
#include "corelang/array.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "drovan_signature.h"
#include "formats/datetime.h"
#include "latticore.h"
#include "winenv/wwindow.h"

int16_t gLatti_FieldInfoID = 0;
int16_t gLatti_DBaseID = 0;
int16_t gLatti_ReaderID = 0;
int16_t gLatti_MemoBaseID = 0;
int16_t gLatti_MemoReaderID = 0;
int16_t gLatti_MemoWriterID = 0;

namespace {

// ---- Entries the language calls ----
// Every method is virtual, so that a subclass in the language may
// override it; a virtual entry receives the dispatch flag first.

using D = cdDBase;
using R = cdDBaseReader;
using MB = cdDBaseMemoBase;
using MR = cdDBaseMemoReader;
using MW = cdDBaseMemoWriter;

cdDBaseFieldInfo *FieldInfo_init(cQelObject *) { return Qel_NewForLanguage<cdDBaseFieldInfo>(); }

D *DBase_init(cQelObject *) { return Qel_NewForLanguage<D>(); }
int32_t DBase_create(int32_t, D *s, char *fname, cQelArray *meta) { return s->create(fname, meta); }
int32_t DBase_open(int32_t, D *s, char *fname, cQelWindow *parent, int32_t mode) {
  return s->open(fname, parent, mode);
}
void DBase_close(int32_t, D *s) { s->close(); }
int32_t DBase_isOpen(int32_t, D *s) { return s->isOpen(); }
char *DBase_fileName(int32_t, D *s) { return s->fileName(); }
char *DBase_fileType(int32_t, D *s) { return s->fileType(); }
int32_t DBase_nRecords(int32_t, D *s) { return s->nRecords(); }
int32_t DBase_nFields(int32_t, D *s) { return s->nFields(); }
int32_t DBase_fieldLength(int32_t, D *s) { return s->fieldLength(); }
cQelArray *DBase_metaData(int32_t, D *s) { return s->metaData(); }
cdDBaseFieldInfo *DBase_fieldMetaData(int32_t, D *s, int32_t i) { return s->fieldMetaData(i); }
void DBase_reset(int32_t, D *s) { s->reset(); }
cQelArray *DBase_firstRecord(int32_t, D *s) { return s->firstRecord(); }
cQelArray *DBase_nextRecord(int32_t, D *s) { return s->nextRecord(); }
cQelArray *DBase_oneRecord(int32_t, D *s) { return s->oneRecord(); }
char *DBase_firstTextRecord(int32_t, D *s) { return s->firstTextRecord(); }
char *DBase_nextTextRecord(int32_t, D *s) { return s->nextTextRecord(); }
void DBase_putNextRecord(int32_t, D *s, cQelArray *data) { s->putNextRecord(data); }
int32_t DBase_deleteFile(int32_t, D *s, char *fname) { return s->deleteFile(fname); }
void DBase_putFieldData(int32_t, D *s, cdDBaseFieldInfo *f) { s->putFieldData(f); }
int32_t DBase_hasMemo(int32_t, D *s, cQelArray *meta) { return s->hasMemo(meta); }
void DBase_confirmMetaData(int32_t, D *s, cQelArray *meta) { s->confirmMetaData(meta); }
char *DBase_makeString(int32_t, D *s, char *str, int32_t length) { return s->makeString(str, length); }
int32_t DBase_swapDataBytes(int32_t, D *s) { return s->swapDataBytes(); }
char *DBase_baseNameGet(int32_t, D *s, char *name) { return s->baseNameGet(name); }
void DBase_unopenedError(int32_t, D *s) { s->unopenedError(); }

R *Reader_init(cQelObject *) { return Qel_NewForLanguage<R>(); }
int32_t Reader_open(int32_t, R *s, char *fname, cQelWindow *parent) { return s->open(fname, parent); }
void Reader_close(int32_t, R *s) { s->close(); }
int32_t Reader_isOpen(int32_t, R *s) { return s->isOpen(); }
char *Reader_fileType(int32_t, R *s) { return s->fileType(); }
int32_t Reader_nRecords(int32_t, R *s) { return s->nRecords(); }
int32_t Reader_nFields(int32_t, R *s) { return s->nFields(); }
int32_t Reader_fieldLength(int32_t, R *s) { return s->fieldLength(); }
cQelDateTime *Reader_updateTime(int32_t, R *s) { return s->updateTime(); }
cQelArray *Reader_metaData(int32_t, R *s) { return s->metaData(); }
cdDBaseFieldInfo *Reader_fieldMetaData(int32_t, R *s, int32_t i) { return s->fieldMetaData(i); }
cQelArray *Reader_firstRecord(int32_t, R *s) { return s->firstRecord(); }
cQelArray *Reader_nextRecord(int32_t, R *s) { return s->nextRecord(); }
cQelArray *Reader_oneRecord(int32_t, R *s) { return s->oneRecord(); }
char *Reader_firstTextRecord(int32_t, R *s) { return s->firstTextRecord(); }
char *Reader_nextTextRecord(int32_t, R *s) { return s->nextTextRecord(); }
void Reader_unopenedError(int32_t, R *s) { s->unopenedError(); }

void Memo_open(int32_t, MB *s, char *base) { s->open(base); }
void Memo_close(int32_t, MB *s) { s->close(); }
int32_t Memo_memoFileExists(int32_t, MB *s, char *base) { return s->memoFileExists(base); }
void Memo_deleteFile(int32_t, MB *s, char *base) { s->deleteFile(base); }
MR *MemoReader_init(cQelObject *) { return Qel_NewForLanguage<MR>(); }
void MemoReader_getMemoAt(int32_t, MR *s, int32_t index, cQelArray *text) { s->getMemoAt(index, text); }
MW *MemoWriter_init(cQelObject *) { return Qel_NewForLanguage<MW>(); }
void MemoWriter_createMemoFile(int32_t, MW *s, char *base) { s->createMemoFile(base); }
int32_t MemoWriter_appendMemo(int32_t, MW *s, cQelArray *text) { return s->appendMemo(text); }

// ---- Tables ----

template <typename F>
const void *entry(F *f) {
  return reinterpret_cast<const void *>(f);
}

constexpr uint16_t kChar = kQelTypeChar;
constexpr uint16_t kShort = kQelTypeShort;
constexpr uint16_t kLong = kQelTypeLong;
constexpr uint16_t kString = kQelTypeString;
constexpr uint16_t kVoid = kQelTypeVoid;
constexpr uint16_t kBoolean = kQelRegTypeBoolean;
constexpr uint16_t kByName = kQelRegTypeByName;
constexpr uint16_t kDate = kQelTypeDateTime;
constexpr uint16_t kWindow = kQelIDWindow;
constexpr uint16_t kAnyArray1 = 0x4000 | kQelTypeAny;
constexpr uint16_t kCharArray1 = 0x4000 | kQelTypeChar;
constexpr uint16_t kArray1 = 0x4000;
constexpr int16_t kV = kQelRegVirtualMethod;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define LATTI_OFFSET(cls, field) static_cast<int16_t>(offsetof(cls, field))

#define LATTI_END(header)                                                                                    \
  {kQelRegEndClass, 0, 0, 0, header, nullptr, nullptr, nullptr}, {                                           \
    kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr                                                  \
  }
#define LATTI_P(type, name)                                                                                  \
  { kQelRegParameter, 0, 0, type, name, nullptr, nullptr, nullptr }
#define LATTI_PN(typeName, name)                                                                             \
  { kQelRegParameter, 0, 0, kByName, name, typeName, nullptr, nullptr }
#define LATTI_M(type, name, fn, text)                                                                        \
  { kV, 0, 0, type, name, nullptr, entry(&fn), text }
#define LATTI_MN(typeName, name, fn, text)                                                                   \
  { kV, 0, 0, kByName, name, typeName, entry(&fn), text }

const cQelTypeReg kFieldInfoTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "cdDBaseFieldInfo", nullptr, nullptr, nullptr},
    {kQelRegConstructor, 0, 0, 0, "cdDBaseFieldInfo", "cdDBaseFieldInfo", entry(&FieldInfo_init),
     "Create a dBase field descriptor"},
    {kQelRegField, 0, LATTI_OFFSET(cdDBaseFieldInfo, myFieldName), kString, "myFieldName", nullptr, nullptr,
     nullptr},
    {kQelRegField, 0, LATTI_OFFSET(cdDBaseFieldInfo, myDataType), kChar, "myDataType", nullptr, nullptr,
     nullptr},
    {kQelRegField, 0, LATTI_OFFSET(cdDBaseFieldInfo, myDisplacement), kShort, "myDisplacement", nullptr,
     nullptr, nullptr},
    {kQelRegField, 0, LATTI_OFFSET(cdDBaseFieldInfo, myFieldLen), kShort, "myFieldLen", nullptr, nullptr,
     nullptr},
    {kQelRegField, 0, LATTI_OFFSET(cdDBaseFieldInfo, myDecimals), kShort, "myDecimals", nullptr, nullptr,
     nullptr},
    LATTI_END("dbaseint.h"),
};

const cQelTypeReg kDBaseTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "cdDBase", nullptr, nullptr, nullptr},
    {kQelRegConstructor, 0, 0, 0, "cdDBase", "cdDBase", entry(&DBase_init), "Create a dBase table object"},
    {kQelRegReadOnlyField, 0, LATTI_OFFSET(D, myFileType), kString, "myFileType", nullptr, nullptr, nullptr},
    {kQelRegReadOnlyField, 0, LATTI_OFFSET(D, myNRecords), kLong, "myNRecords", nullptr, nullptr, nullptr},
    {kQelRegReadOnlyField, 0, LATTI_OFFSET(D, myNFields), kLong, "myNFields", nullptr, nullptr, nullptr},
    {kQelRegReadOnlyField, 0, LATTI_OFFSET(D, myRecOffset), kLong, "myRecOffset", nullptr, nullptr, nullptr},
    {kQelRegReadOnlyField, 0, LATTI_OFFSET(D, myRecLength), kLong, "myRecLength", nullptr, nullptr, nullptr},
    {kQelRegReadOnlyField, 0, LATTI_OFFSET(D, myIterationInProgress), kLong, "myIterationInProgress", nullptr,
     nullptr, nullptr},
    {kQelRegReadOnlyField, 0, LATTI_OFFSET(D, myMode), kLong, "myMode", nullptr, nullptr, nullptr},
    {kQelRegReadOnlyField, 0, LATTI_OFFSET(D, myNumRecordsAdded), kLong, "myNumRecordsAdded", nullptr,
     nullptr, nullptr},
    LATTI_M(kBoolean, "create", DBase_create, "Create a dBase table with the given fields"),
    LATTI_P(kString, "fname"),
    {kQelRegParameter, 0, 0, kArray1, "metaData", "cdDBaseFieldInfo", nullptr, nullptr},
    LATTI_M(kBoolean, "open", DBase_open, "Open a dBase table for reading or for appending records"),
    {kQelRegParameter, 0, kQelTypeString, kString, "fname", nullptr, "", nullptr},
    {kQelRegParameter, 0, kQelTypeUnknown, kWindow, "parent", nullptr, "NIL", nullptr},
    {kQelRegParameter, 0, kQelTypeLong, kByName, "cdMode", "eCdFileMode", "0", nullptr},
    LATTI_M(kVoid, "close", DBase_close, "Close the table"),
    LATTI_M(kBoolean, "isOpen", DBase_isOpen, "Test whether a table is open"),
    LATTI_M(kString, "fileName", DBase_fileName, "Return the name of the open table"),
    LATTI_M(kString, "fileType", DBase_fileType, "Return the kind of table"),
    LATTI_M(kLong, "nRecords", DBase_nRecords, "Return the number of records in the header"),
    LATTI_M(kLong, "nFields", DBase_nFields, "Return the number of fields"),
    LATTI_M(kLong, "fieldLength", DBase_fieldLength, "Return the length of a record's fields"),
    {kV, 0, 0, kArray1, "metaData", "cdDBaseFieldInfo", entry(&DBase_metaData),
     "Return the field descriptors"},
    LATTI_MN("cdDBaseFieldInfo", "fieldMetaData", DBase_fieldMetaData, "Return one field descriptor"),
    LATTI_P(kLong, "index"),
    LATTI_M(kVoid, "reset", DBase_reset, "Start reading or appending records"),
    LATTI_M(kAnyArray1, "firstRecord", DBase_firstRecord, "Return the first record"),
    LATTI_M(kAnyArray1, "nextRecord", DBase_nextRecord, "Return the next record"),
    LATTI_M(kAnyArray1, "oneRecord", DBase_oneRecord, "Read one record"),
    LATTI_M(kString, "firstTextRecord", DBase_firstTextRecord, "Return the first record as text"),
    LATTI_M(kString, "nextTextRecord", DBase_nextTextRecord, "Return the next record as text"),
    LATTI_M(kVoid, "putNextRecord", DBase_putNextRecord, "Append a record"),
    LATTI_P(kAnyArray1, "data"),
    LATTI_M(kBoolean, "deleteFile", DBase_deleteFile, "Delete a table and its memo file"),
    LATTI_P(kString, "fname"),
    LATTI_M(kVoid, "putFieldData", DBase_putFieldData, "Write one field descriptor"),
    LATTI_PN("cdDBaseFieldInfo", "field"),
    LATTI_M(kBoolean, "hasMemo", DBase_hasMemo, "Test whether a field has the type M"),
    {kQelRegParameter, 0, 0, kArray1, "metaData", "cdDBaseFieldInfo", nullptr, nullptr},
    LATTI_M(kVoid, "confirmMetaData", DBase_confirmMetaData, "Check and adjust field descriptors"),
    {kQelRegParameter, 0, 0, kArray1, "metaData", "cdDBaseFieldInfo", nullptr, nullptr},
    LATTI_M(kString, "makeString", DBase_makeString, "Cut or pad a text to a length"),
    LATTI_P(kString, "str"),
    LATTI_P(kLong, "length"),
    LATTI_M(kBoolean, "swapDataBytes", DBase_swapDataBytes, "Test whether multi-byte values are swapped"),
    LATTI_M(kString, "baseNameGet", DBase_baseNameGet, "Return a table's name without .dbf"),
    LATTI_P(kString, "fileName"),
    LATTI_M(kVoid, "unopenedError", DBase_unopenedError, "Raise the error of an unopened object"),
    LATTI_END("dbaseint.h"),
};

const cQelTypeReg kReaderTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "cdDBaseReader", nullptr, nullptr, nullptr},
    {kQelRegConstructor, 0, 0, 0, "cdDBaseReader", "cdDBaseReader", entry(&Reader_init),
     "Create a read-only dBase table object"},
    LATTI_M(kBoolean, "open", Reader_open, "Open a dBase table for reading"),
    {kQelRegParameter, 0, kQelTypeString, kString, "fname", nullptr, "", nullptr},
    {kQelRegParameter, 0, kQelTypeUnknown, kWindow, "parent", nullptr, "NIL", nullptr},
    LATTI_M(kVoid, "close", Reader_close, "Close the table"),
    LATTI_M(kBoolean, "isOpen", Reader_isOpen, "Test whether a table is open"),
    LATTI_M(kString, "fileType", Reader_fileType, "Return the kind of table"),
    LATTI_M(kLong, "nRecords", Reader_nRecords, "Return the number of records in the header"),
    LATTI_M(kLong, "nFields", Reader_nFields, "Return the number of fields"),
    LATTI_M(kLong, "fieldLength", Reader_fieldLength, "Return the length of a record's fields"),
    LATTI_M(kDate, "updateTime", Reader_updateTime, "Return the date of the last update"),
    {kV, 0, 0, kArray1, "metaData", "cdDBaseFieldInfo", entry(&Reader_metaData),
     "Return the field descriptors"},
    LATTI_MN("cdDBaseFieldInfo", "fieldMetaData", Reader_fieldMetaData, "Return one field descriptor"),
    LATTI_P(kLong, "index"),
    LATTI_M(kAnyArray1, "firstRecord", Reader_firstRecord, "Return the first record"),
    LATTI_M(kAnyArray1, "nextRecord", Reader_nextRecord, "Return the next record"),
    LATTI_M(kAnyArray1, "oneRecord", Reader_oneRecord, "Read one record"),
    LATTI_M(kString, "firstTextRecord", Reader_firstTextRecord, "Return the first record as text"),
    LATTI_M(kString, "nextTextRecord", Reader_nextTextRecord, "Return the next record as text"),
    LATTI_M(kVoid, "unopenedError", Reader_unopenedError, "Raise the error of an unopened object"),
    LATTI_END("dBaseReader.h"),
};

const cQelTypeReg kMemoBaseTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "cdDBaseMemoBase", nullptr, nullptr, nullptr},
    {kQelRegReadOnlyField, 0, LATTI_OFFSET(MB, myFirstFreeBlock), kLong, "myFirstFreeBlock", nullptr, nullptr,
     nullptr},
    {kQelRegReadOnlyField, 0, LATTI_OFFSET(MB, myDBFFileName), kString, "myDBFFileName", nullptr, nullptr,
     nullptr},
    {kQelRegReadOnlyField, 0, LATTI_OFFSET(MB, myBlockLength), kLong, "myBlockLength", nullptr, nullptr,
     nullptr},
    {kQelRegReadOnlyField, 0, LATTI_OFFSET(MB, myDBASEIII), kLong, "myDBASEIII", nullptr, nullptr, nullptr},
    LATTI_M(kVoid, "open", Memo_open, "Open the memo file of a table's base name"),
    LATTI_P(kString, "baseName"),
    LATTI_M(kVoid, "close", Memo_close, "Close the memo file"),
    LATTI_M(kBoolean, "memoFileExists", Memo_memoFileExists, "Test whether the memo file opens"),
    LATTI_P(kString, "baseName"),
    LATTI_M(kVoid, "deleteFile", Memo_deleteFile, "Delete the memo file"),
    LATTI_P(kString, "baseName"),
    LATTI_END("dbasemem.h"),
};

const cQelTypeReg kMemoReaderTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "cdDBaseMemoReader", nullptr, nullptr, nullptr},
    {kQelRegConstructor, 0, 0, 0, "cdDBaseMemoReader", "cdDBaseMemoReader", entry(&MemoReader_init),
     "Create a memo file reader"},
    LATTI_M(kVoid, "getMemoAt", MemoReader_getMemoAt, "Read the text of the entry at a block"),
    LATTI_P(kLong, "index"),
    LATTI_P(kCharArray1, "inout"),
    LATTI_END("dbasemem.h"),
};

const cQelTypeReg kMemoWriterTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "cdDBaseMemoWriter", nullptr, nullptr, nullptr},
    {kQelRegConstructor, 0, 0, 0, "cdDBaseMemoWriter", "cdDBaseMemoWriter", entry(&MemoWriter_init),
     "Create a memo file writer"},
    LATTI_M(kVoid, "createMemoFile", MemoWriter_createMemoFile, "Write a new memo file"),
    LATTI_P(kString, "baseName"),
    LATTI_M(kLong, "appendMemo", MemoWriter_appendMemo, "Append an entry; return its block"),
    LATTI_P(kCharArray1, "inout"),
    LATTI_END("dbasemem.h"),
};

#undef LATTI_OFFSET
#pragma GCC diagnostic pop

const cQelEnumTypeReg kEnumTable[] = {
    {1, 0, "eCdFileMode", "How a dBase table is opened", 0},
    {2, 0, "kCdRead", nullptr, kCdRead},
    {2, 0, "kCdWrite", nullptr, kCdWrite},
    {0, 0, nullptr, nullptr, 0},
};

// ---- Phases ----

void phase1() {
  Qel_CheckVersion(DROVAN_SIGNATURE);
  gLatti_FieldInfoID = Qel_FindOrAddObjectType("cdDBaseFieldInfo", 1);
  gLatti_DBaseID = Qel_FindOrAddObjectType("cdDBase", 1);
  gLatti_ReaderID = Qel_FindOrAddObjectType("cdDBaseReader", 1);
  gLatti_MemoBaseID = Qel_FindOrAddObjectType("cdDBaseMemoBase", 1);
  gLatti_MemoReaderID = Qel_FindOrAddObjectType("cdDBaseMemoReader", 1);
  gLatti_MemoWriterID = Qel_FindOrAddObjectType("cdDBaseMemoWriter", 1);
}

void phase2() {
  Qel_MakeID("DBaseFieldInfo", gLatti_FieldInfoID, kQelTypeObject, sizeof(cdDBaseFieldInfo),
             "One field of a dBase table", 0, "cd");
  Qel_MakeID("DBase", gLatti_DBaseID, kQelTypeObject, sizeof(D), "dBase table reader-writer", 0, "cd");
  Qel_MakeID("DBaseReader", gLatti_ReaderID, kQelTypeObject, sizeof(R), "Read-only dBase table reader", 0,
             "cd");
  Qel_MakeID("DBaseMemoBase", gLatti_MemoBaseID, kQelTypeObject, sizeof(MB), "dBase memo file", 0, "cd");
  Qel_MakeID("DBaseMemoReader", gLatti_MemoReaderID, gLatti_MemoBaseID, sizeof(MR), "dBase memo file reader",
             0, "cd");
  Qel_MakeID("DBaseMemoWriter", gLatti_MemoWriterID, gLatti_MemoBaseID, sizeof(MW), "dBase memo file writer",
             0, "cd");
}

void phase3() {
  Qel_EnumTypeReg(kEnumTable);
  Qel_TypeReg(kFieldInfoTable);
  Qel_TypeReg(kDBaseTable);
  Qel_TypeReg(kReaderTable);
  Qel_TypeReg(kMemoBaseTable);
  Qel_TypeReg(kMemoReaderTable);
  Qel_TypeReg(kMemoWriterTable);
}

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
