// Registration of latticore with the core: phase 1 checks the interface
// signature and obtains the class identifiers, phase 2 declares the
// classes, phase 3 registers their members and the enumeration.
#include <cstddef>
#include <cstdint>

#include "drovan/arrays.h"
#include "drovan/dates.h"
#include "drovan/registration.h"
#include "drovan/values.h"
#include "drovan/windows.h"
#include "drovan_signature.h"
#include "latticore.h"

// The six identifiers are 0 until phase1 stores the answers of the core, and phase2 declares the
// classes under them. Code that runs before phase1 would see 0 instead of a class.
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

// The constructor entries ignore their argument and answer a new object from Qel_NewForLanguage.
// They take no further parameters; a table or memo file is attached later by open, create or
// createMemoFile.
cdDBaseFieldInfo *FieldInfo_init(cQelObject *) { return Qel_NewForLanguage<cdDBaseFieldInfo>(); }

D *DBase_init(cQelObject *) { return Qel_NewForLanguage<D>(); }
// From here on the entries share one shape: the dispatch flag, the object, then the arguments in
// the order of the parm lines in the table. The flag has no name because the entry does not use
// it. A changed parameter must be changed here and in the table, since the compiler does not
// compare the two.
int32_t DBase_create(int32_t, D *s, char *fname, cQelArray *meta) { return s->create(fname, meta); }
// The entry passes three arguments in full; the defaults for a call with fewer stand in
// kDBaseTable, not here.
int32_t DBase_open(int32_t, D *s, char *fname, cQelWindow *parent, int32_t mode) {
  return s->open(fname, parent, mode);
}
void DBase_close(int32_t, D *s) { s->close(); }
int32_t DBase_isOpen(int32_t, D *s) { return s->isOpen(); }
// The pointer goes back to the language just as the method answered it; the entry neither copies
// nor frees it. The same holds for the other entries that return text.
char *DBase_fileName(int32_t, D *s) { return s->fileName(); }
char *DBase_fileType(int32_t, D *s) { return s->fileType(); }
int32_t DBase_nRecords(int32_t, D *s) { return s->nRecords(); }
int32_t DBase_nFields(int32_t, D *s) { return s->nFields(); }
int32_t DBase_fieldLength(int32_t, D *s) { return s->fieldLength(); }
cQelArray *DBase_metaData(int32_t, D *s) { return s->metaData(); }
// The index is handed on as given, so its base and range are those of cdDBase::fieldMetaData.
cdDBaseFieldInfo *DBase_fieldMetaData(int32_t, D *s, int32_t i) { return s->fieldMetaData(i); }
void DBase_reset(int32_t, D *s) { s->reset(); }
cQelArray *DBase_firstRecord(int32_t, D *s) { return s->firstRecord(); }
cQelArray *DBase_nextRecord(int32_t, D *s) { return s->nextRecord(); }
cQelArray *DBase_oneRecord(int32_t, D *s) { return s->oneRecord(); }
char *DBase_firstTextRecord(int32_t, D *s) { return s->firstTextRecord(); }
char *DBase_nextTextRecord(int32_t, D *s) { return s->nextTextRecord(); }
void DBase_putNextRecord(int32_t, D *s, cQelArray *data) { s->putNextRecord(data); }
// Takes a file name of its own, so the call does not by its signature depend on the table that the
// object has open.
int32_t DBase_deleteFile(int32_t, D *s, char *fname) { return s->deleteFile(fname); }
void DBase_putFieldData(int32_t, D *s, cdDBaseFieldInfo *f) { s->putFieldData(f); }
int32_t DBase_hasMemo(int32_t, D *s, cQelArray *meta) { return s->hasMemo(meta); }
void DBase_confirmMetaData(int32_t, D *s, cQelArray *meta) { s->confirmMetaData(meta); }
char *DBase_makeString(int32_t, D *s, char *str, int32_t length) { return s->makeString(str, length); }
int32_t DBase_swapDataBytes(int32_t, D *s) { return s->swapDataBytes(); }
char *DBase_baseNameGet(int32_t, D *s, char *name) { return s->baseNameGet(name); }
void DBase_unopenedError(int32_t, D *s) { s->unopenedError(); }

R *Reader_init(cQelObject *) { return Qel_NewForLanguage<R>(); }
// Unlike DBase_open this has no mode, as the reader class is registered without any method that
// appends records.
int32_t Reader_open(int32_t, R *s, char *fname, cQelWindow *parent) { return s->open(fname, parent); }
void Reader_close(int32_t, R *s) { s->close(); }
int32_t Reader_isOpen(int32_t, R *s) { return s->isOpen(); }
char *Reader_fileType(int32_t, R *s) { return s->fileType(); }
int32_t Reader_nRecords(int32_t, R *s) { return s->nRecords(); }
int32_t Reader_nFields(int32_t, R *s) { return s->nFields(); }
int32_t Reader_fieldLength(int32_t, R *s) { return s->fieldLength(); }
// This entry has no counterpart among those of cdDBase. It answers a date-time object, which the
// table declares as kDate.
cQelDateTime *Reader_updateTime(int32_t, R *s) { return s->updateTime(); }
cQelArray *Reader_metaData(int32_t, R *s) { return s->metaData(); }
cdDBaseFieldInfo *Reader_fieldMetaData(int32_t, R *s, int32_t i) { return s->fieldMetaData(i); }
cQelArray *Reader_firstRecord(int32_t, R *s) { return s->firstRecord(); }
cQelArray *Reader_nextRecord(int32_t, R *s) { return s->nextRecord(); }
cQelArray *Reader_oneRecord(int32_t, R *s) { return s->oneRecord(); }
char *Reader_firstTextRecord(int32_t, R *s) { return s->firstTextRecord(); }
char *Reader_nextTextRecord(int32_t, R *s) { return s->nextTextRecord(); }
void Reader_unopenedError(int32_t, R *s) { s->unopenedError(); }

// These four take the base class pointer. They are registered once, in kMemoBaseTable, and serve
// readers and writers through the inheritance that phase2 declares.
void Memo_open(int32_t, MB *s, char *base) { s->open(base); }
void Memo_close(int32_t, MB *s) { s->close(); }
int32_t Memo_memoFileExists(int32_t, MB *s, char *base) { return s->memoFileExists(base); }
void Memo_deleteFile(int32_t, MB *s, char *base) { s->deleteFile(base); }
MR *MemoReader_init(cQelObject *) { return Qel_NewForLanguage<MR>(); }
// The text comes back through the array argument, not as a result; the table therefore names that
// parameter "inout". The index is a block, the kind of number that MemoWriter_appendMemo answers.
void MemoReader_getMemoAt(int32_t, MR *s, int32_t index, cQelArray *text) { s->getMemoAt(index, text); }
MW *MemoWriter_init(cQelObject *) { return Qel_NewForLanguage<MW>(); }
void MemoWriter_createMemoFile(int32_t, MW *s, char *base) { s->createMemoFile(base); }
// The answered block is what a caller must keep in order to find the entry again with getMemoAt.
int32_t MemoWriter_appendMemo(int32_t, MW *s, cQelArray *text) { return s->appendMemo(text); }

// ---- Tables ----

using namespace dvreg;

// Every method is virtual: it receives the dispatch flag and forwards to a
// language override when one exists.
const Type kWindow = kQelIDWindow;
// Short names for types that the tables below use, so that a method and its parameters are
// declared with the same type value.
const Type kDate = kQelTypeDateTime;
// The element class is given by name, not by identifier, so this constant does not depend on
// phase1 having filled gLatti_FieldInfoID.
const Type kFieldInfoArray = arrayOf("cdDBaseFieldInfo");

// These fields are registered with field, so the language may write them: a program can fill in
// descriptors and pass an array of them to cdDBase's create. The type in each line must fit the
// C++ member at that offset, since the language reaches the member through the offset.
const cQelTypeReg kFieldInfoTable[] = {
    beginClass("cdDBaseFieldInfo"),
    constructor("cdDBaseFieldInfo", entry(&FieldInfo_init), "Create a dBase field descriptor"),
    field(kString, "myFieldName", offsetOf(&cdDBaseFieldInfo::myFieldName)),
    field(kChar, "myDataType", offsetOf(&cdDBaseFieldInfo::myDataType)),
    field(kShort, "myDisplacement", offsetOf(&cdDBaseFieldInfo::myDisplacement)),
    field(kShort, "myFieldLen", offsetOf(&cdDBaseFieldInfo::myFieldLen)),
    field(kShort, "myDecimals", offsetOf(&cdDBaseFieldInfo::myDecimals)),
    endClass("dbaseint.h"),
    end(),
};

// The state of the table is exposed through readOnlyField, so the language can look at counts and
// offsets while changes go through the methods. Each parm line belongs to the nearest method above
// it; moving a method without its parm lines would give them to another one.
const cQelTypeReg kDBaseTable[] = {
    beginClass("cdDBase"),
    constructor("cdDBase", entry(&DBase_init), "Create a dBase table object"),
    readOnlyField(kString, "myFileType", offsetOf(&D::myFileType)),
    readOnlyField(kLong, "myNRecords", offsetOf(&D::myNRecords)),
    readOnlyField(kLong, "myNFields", offsetOf(&D::myNFields)),
    readOnlyField(kLong, "myRecOffset", offsetOf(&D::myRecOffset)),
    readOnlyField(kLong, "myRecLength", offsetOf(&D::myRecLength)),
    readOnlyField(kLong, "myIterationInProgress", offsetOf(&D::myIterationInProgress)),
    readOnlyField(kLong, "myMode", offsetOf(&D::myMode)),
    readOnlyField(kLong, "myNumRecordsAdded", offsetOf(&D::myNumRecordsAdded)),
    virtualMethod(kBoolean, "create", entry(&DBase_create), "Create a dBase table with the given fields"),
    parm(kString, "fname"),
    parm(kFieldInfoArray, "metaData"),
    virtualMethod(kBoolean, "open", entry(&DBase_open),
                  "Open a dBase table for reading or for appending records"),
    parm(kString, "fname", kEmptyString),
    parm(kWindow, "parent", kNil),
    parm("eCdFileMode", "cdMode", kLongZero),
    virtualMethod(kVoid, "close", entry(&DBase_close), "Close the table"),
    virtualMethod(kBoolean, "isOpen", entry(&DBase_isOpen), "Test whether a table is open"),
    virtualMethod(kString, "fileName", entry(&DBase_fileName), "Return the name of the open table"),
    virtualMethod(kString, "fileType", entry(&DBase_fileType), "Return the kind of table"),
    virtualMethod(kLong, "nRecords", entry(&DBase_nRecords), "Return the number of records in the header"),
    virtualMethod(kLong, "nFields", entry(&DBase_nFields), "Return the number of fields"),
    virtualMethod(kLong, "fieldLength", entry(&DBase_fieldLength), "Return the length of a record's fields"),
    virtualMethod(kFieldInfoArray, "metaData", entry(&DBase_metaData), "Return the field descriptors"),
    virtualMethod("cdDBaseFieldInfo", "fieldMetaData", entry(&DBase_fieldMetaData),
                  "Return one field descriptor"),
    parm(kLong, "index"),
    virtualMethod(kVoid, "reset", entry(&DBase_reset), "Start reading or appending records"),
    virtualMethod(arrayOf(kAny), "firstRecord", entry(&DBase_firstRecord), "Return the first record"),
    virtualMethod(arrayOf(kAny), "nextRecord", entry(&DBase_nextRecord), "Return the next record"),
    virtualMethod(arrayOf(kAny), "oneRecord", entry(&DBase_oneRecord), "Read one record"),
    virtualMethod(kString, "firstTextRecord", entry(&DBase_firstTextRecord),
                  "Return the first record as text"),
    virtualMethod(kString, "nextTextRecord", entry(&DBase_nextTextRecord), "Return the next record as text"),
    virtualMethod(kVoid, "putNextRecord", entry(&DBase_putNextRecord), "Append a record"),
    parm(arrayOf(kAny), "data"),
    virtualMethod(kBoolean, "deleteFile", entry(&DBase_deleteFile), "Delete a table and its memo file"),
    parm(kString, "fname"),
    virtualMethod(kVoid, "putFieldData", entry(&DBase_putFieldData), "Write one field descriptor"),
    parm("cdDBaseFieldInfo", "field"),
    virtualMethod(kBoolean, "hasMemo", entry(&DBase_hasMemo), "Test whether a field has the type M"),
    parm(kFieldInfoArray, "metaData"),
    virtualMethod(kVoid, "confirmMetaData", entry(&DBase_confirmMetaData),
                  "Check and adjust field descriptors"),
    parm(kFieldInfoArray, "metaData"),
    virtualMethod(kString, "makeString", entry(&DBase_makeString), "Cut or pad a text to a length"),
    parm(kString, "str"),
    parm(kLong, "length"),
    virtualMethod(kBoolean, "swapDataBytes", entry(&DBase_swapDataBytes),
                  "Test whether multi-byte values are swapped"),
    virtualMethod(kString, "baseNameGet", entry(&DBase_baseNameGet), "Return a table's name without .dbf"),
    parm(kString, "fileName"),
    virtualMethod(kVoid, "unopenedError", entry(&DBase_unopenedError),
                  "Raise the error of an unopened object"),
    endClass("dbaseint.h"),
    end(),
};

// No fields are exposed here, so a program learns the state of a reader through its methods. The
// method names match those of cdDBase where both classes have them, but the classes are separate:
// phase2 declares both directly under kQelTypeObject.
const cQelTypeReg kReaderTable[] = {
    beginClass("cdDBaseReader"),
    constructor("cdDBaseReader", entry(&Reader_init), "Create a read-only dBase table object"),
    virtualMethod(kBoolean, "open", entry(&Reader_open), "Open a dBase table for reading"),
    parm(kString, "fname", kEmptyString),
    parm(kWindow, "parent", kNil),
    virtualMethod(kVoid, "close", entry(&Reader_close), "Close the table"),
    virtualMethod(kBoolean, "isOpen", entry(&Reader_isOpen), "Test whether a table is open"),
    virtualMethod(kString, "fileType", entry(&Reader_fileType), "Return the kind of table"),
    virtualMethod(kLong, "nRecords", entry(&Reader_nRecords), "Return the number of records in the header"),
    virtualMethod(kLong, "nFields", entry(&Reader_nFields), "Return the number of fields"),
    virtualMethod(kLong, "fieldLength", entry(&Reader_fieldLength), "Return the length of a record's fields"),
    virtualMethod(kDate, "updateTime", entry(&Reader_updateTime), "Return the date of the last update"),
    virtualMethod(kFieldInfoArray, "metaData", entry(&Reader_metaData), "Return the field descriptors"),
    virtualMethod("cdDBaseFieldInfo", "fieldMetaData", entry(&Reader_fieldMetaData),
                  "Return one field descriptor"),
    parm(kLong, "index"),
    virtualMethod(arrayOf(kAny), "firstRecord", entry(&Reader_firstRecord), "Return the first record"),
    virtualMethod(arrayOf(kAny), "nextRecord", entry(&Reader_nextRecord), "Return the next record"),
    virtualMethod(arrayOf(kAny), "oneRecord", entry(&Reader_oneRecord), "Read one record"),
    virtualMethod(kString, "firstTextRecord", entry(&Reader_firstTextRecord),
                  "Return the first record as text"),
    virtualMethod(kString, "nextTextRecord", entry(&Reader_nextTextRecord), "Return the next record as text"),
    virtualMethod(kVoid, "unopenedError", entry(&Reader_unopenedError),
                  "Raise the error of an unopened object"),
    endClass("dBaseReader.h"),
    end(),
};

// There is no constructor entry, because this class serves as the common base: programs create a
// reader or a writer. Fields and methods listed here are not repeated in the two tables that
// follow.
const cQelTypeReg kMemoBaseTable[] = {
    beginClass("cdDBaseMemoBase"),
    readOnlyField(kLong, "myFirstFreeBlock", offsetOf(&MB::myFirstFreeBlock)),
    readOnlyField(kString, "myDBFFileName", offsetOf(&MB::myDBFFileName)),
    readOnlyField(kLong, "myBlockLength", offsetOf(&MB::myBlockLength)),
    readOnlyField(kLong, "myDBASEIII", offsetOf(&MB::myDBASEIII)),
    virtualMethod(kVoid, "open", entry(&Memo_open), "Open the memo file of a table's base name"),
    parm(kString, "baseName"),
    virtualMethod(kVoid, "close", entry(&Memo_close), "Close the memo file"),
    virtualMethod(kBoolean, "memoFileExists", entry(&Memo_memoFileExists),
                  "Test whether the memo file opens"),
    parm(kString, "baseName"),
    virtualMethod(kVoid, "deleteFile", entry(&Memo_deleteFile), "Delete the memo file"),
    parm(kString, "baseName"),
    endClass("dbasemem.h"),
    end(),
};

// Lists just what the reader adds to the base. open and the other shared methods reach it through
// gLatti_MemoBaseID, given as its parent in phase2.
const cQelTypeReg kMemoReaderTable[] = {
    beginClass("cdDBaseMemoReader"),
    constructor("cdDBaseMemoReader", entry(&MemoReader_init), "Create a memo file reader"),
    virtualMethod(kVoid, "getMemoAt", entry(&MemoReader_getMemoAt), "Read the text of the entry at a block"),
    parm(kLong, "index"),
    parm(arrayOf(kChar), "inout"),
    endClass("dbasemem.h"),
    end(),
};

// Adds the two writing calls to the shared ones. The text parameter of appendMemo has the same
// type as in getMemoAt, an array of characters.
const cQelTypeReg kMemoWriterTable[] = {
    beginClass("cdDBaseMemoWriter"),
    constructor("cdDBaseMemoWriter", entry(&MemoWriter_init), "Create a memo file writer"),
    virtualMethod(kVoid, "createMemoFile", entry(&MemoWriter_createMemoFile), "Write a new memo file"),
    parm(kString, "baseName"),
    virtualMethod(kLong, "appendMemo", entry(&MemoWriter_appendMemo), "Append an entry; return its block"),
    parm(arrayOf(kChar), "inout"),
    endClass("dbasemem.h"),
    end(),
};

// The values are taken from the C++ constants, so the language and cdDBase::open agree on them
// even if the constants are renumbered. The name must stay equal to the type given for the cdMode
// parameter in kDBaseTable.
const cQelEnumTypeReg kEnumTable[] = {
    enumeration("eCdFileMode", "How a dBase table is opened"),
    enumerator("kCdRead", kCdRead),
    enumerator("kCdWrite", kCdWrite),
    enumEnd(),
};

// ---- Phases ----

void phase1() {
  // The signature is checked before anything is registered, so a core with another interface is
  // met before it holds any class of this library.
  Qel_CheckVersion(DROVAN_SIGNATURE);
  // The names must equal those in the beginClass lines and in arrayOf, since the tables refer to
  // classes by name.
  gLatti_FieldInfoID = Qel_FindOrAddObjectType("cdDBaseFieldInfo", 1);
  gLatti_DBaseID = Qel_FindOrAddObjectType("cdDBase", 1);
  gLatti_ReaderID = Qel_FindOrAddObjectType("cdDBaseReader", 1);
  gLatti_MemoBaseID = Qel_FindOrAddObjectType("cdDBaseMemoBase", 1);
  gLatti_MemoReaderID = Qel_FindOrAddObjectType("cdDBaseMemoReader", 1);
  gLatti_MemoWriterID = Qel_FindOrAddObjectType("cdDBaseMemoWriter", 1);
}

// Declares the size and the parent of the classes under the identifiers from phase1, which must
// have run. Name and prefix are given apart: "DBase" with "cd" stands for the cdDBase of phase1.
// The sizes come from sizeof, so a new member needs no change here.
void phase2() {
  Qel_MakeID("DBaseFieldInfo", gLatti_FieldInfoID, kQelTypeObject, sizeof(cdDBaseFieldInfo),
             "One field of a dBase table", 0, "cd");
  Qel_MakeID("DBase", gLatti_DBaseID, kQelTypeObject, sizeof(D), "dBase table reader-writer", 0, "cd");
  Qel_MakeID("DBaseReader", gLatti_ReaderID, kQelTypeObject, sizeof(R), "Read-only dBase table reader", 0,
             "cd");
  Qel_MakeID("DBaseMemoBase", gLatti_MemoBaseID, kQelTypeObject, sizeof(MB), "dBase memo file", 0, "cd");
  // Here the parent is the memo base class instead of kQelTypeObject. Its identifier must be set
  // and the base is declared first, in the statement above.
  Qel_MakeID("DBaseMemoReader", gLatti_MemoReaderID, gLatti_MemoBaseID, sizeof(MR), "dBase memo file reader",
             0, "cd");
  Qel_MakeID("DBaseMemoWriter", gLatti_MemoWriterID, gLatti_MemoBaseID, sizeof(MW), "dBase memo file writer",
             0, "cd");
}

// The enumeration goes first, as kDBaseTable names it as a parameter type, and the field
// descriptor comes before the classes whose methods use it. The memo base likewise precedes the
// reader and writer derived from it.
void phase3() {
  Qel_EnumTypeReg(kEnumTable);
  Qel_TypeReg(kFieldInfoTable);
  Qel_TypeReg(kDBaseTable);
  Qel_TypeReg(kReaderTable);
  Qel_TypeReg(kMemoBaseTable);
  Qel_TypeReg(kMemoReaderTable);
  Qel_TypeReg(kMemoWriterTable);
}

// The initializer hands the three phases to the core while the library's static objects are set
// up, without a call from elsewhere. Objects of one source file are initialized in the order of
// their definition, so this line must stay below the tables: they are complete by the time the
// phases become known to the core.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
