// Writing and reading tables through the spreadsheet program, with its
// failures shown as notes, and the registration of ExcelSupport.
#include "exchange/ExcelSupport.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/TallyAlert.h"
#include "drovan/errors.h"
#include "drovan/files.h"
#include "drovan/ole.h"
#include "drovan/registration.h"
#include "drovan/windows.h"

std::int16_t gTally_ExcelSupportID = 0;

namespace {

constexpr std::int32_t kBlockRows = 100;

// A workbook cell holds at most 32,767 characters: a longer value goes in
// cut to that (the collection keeps it whole), and the user is told once
// the workbook is written.
constexpr std::size_t kCellMost = 32767;

void note(const char *message) { Tally_NoteAlert(nullptr, message); }

std::int32_t lengthOf(cQelArray *a) { return a ? a->extent(1) : 0; }

// Whether the file begins as a compound document does, the container of
// the spreadsheet's workbooks before .xlsx (Excel 97-2003 ".xls").
bool isCompoundFile(const char *path) {
  static const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::FILE *file = Qel_OpenLocalPlainFile(path, "rb");
  if (!file)
    return false;
  unsigned char head[8] = {};
  bool same = std::fread(head, 1, sizeof head, file) == sizeof head && std::memcmp(head, kSignature, 8) == 0;
  std::fclose(file);
  return same;
}

} // namespace

std::string Tally_SheetCellText(Any cell) {
  if (cell.isNil())
    return {};
  if (cell.isTagged()) {
    const char *text = Qel_AnyToString(cell, 0);
    return text ? text : "";
  }
  // Fixed notation without a precision: the fewest digits that give the
  // double back, so that no decimal is lost and none is made up.
  char buffer[400];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, cell.getAny(), std::chars_format::fixed);
  if (error != std::errc())
    return {};
  std::string text(buffer, end);
  return text == "-0" ? "0" : text;
}

ExcelSupport::ExcelSupport() = default;

// A new application under a trap; null after the failure was shown.
ExcelHelper *ExcelSupport::startExcel() {
  ExcelHelper *excel = ExcelHelper::create(nullptr);
  cOle2Init();
  if (Qel_Protect([&] { excel->open(kTallyVirtual, ExcelApplication); })) {
    note("Excel does not appear to be available on this system");
    cOle2UnInit();
    return nullptr;
  }
  return excel;
}

std::int32_t ExcelSupport::writeMetadata(std::int32_t dispatch, cQelArray *varnames) {
  TALLY_CALLUP_LONG("writeMetadata", 2, varnames);
  ExcelHelper *excel = startExcel();
  if (!excel)
    return 0;
  excel->useMethodCache(kTallyVirtual, 1);
  myExcelHandle = Any(gTally_ExcelHelperID, static_cast<cQelObject *>(excel));
  cQelArray *names =
      varnames ? Qel_ArrayConvert(varnames, Qel_MakeArrayCode(kQelTypeAny, varnames->dimensionality()))
               : nullptr;
  std::int32_t cols = lengthOf(names);
  myArray = Qel_Array(kQelTypeAny, kBlockRows, cols);
  for (std::int32_t c = 0; c < cols; ++c)
    myArray->set(Any(static_cast<const char *>(Qel_AnyToString(names->getAny(c), 0))), 0, c);
  myRecCount = 0;
  myBaseRow = 1;
  myCutCells = false;
  return 1;
}

// After a failed write: the half-written workbook is discarded (the
// application quits) so that nothing is kept as if the export had worked.
std::int32_t ExcelSupport::failWrite() {
  if (!myExcelHandle.isNil()) {
    auto *excel = static_cast<ExcelHelper *>(myExcelHandle.payloadPointer());
    Qel_Protect([&] { excel->close(kTallyVirtual); });
  }
  Qel_Protect([] { cOle2UnInit(); });
  myExcelHandle = Any();
  note("Failure to write data to Excel");
  return 0;
}

std::int32_t ExcelSupport::writeData(std::int32_t dispatch, cQelArray *data) {
  TALLY_CALLUP_LONG("writeData", 2, data);
  if (myExcelHandle.isNil() || !myArray)
    return 0;
  ++myRecCount;
  cQelArray *values =
      data ? Qel_ArrayConvert(data, Qel_MakeArrayCode(kQelTypeAny, data->dimensionality())) : nullptr;
  std::int32_t cols = myArray->extent(2);
  for (std::int32_t c = 0; c < cols; ++c) {
    Any v = c < lengthOf(values) ? values->getAny(c) : Any();
    const char *text = v.isNil() ? "" : Qel_AnyToString(v, 0);
    if (std::strlen(text) > kCellMost) {
      text = Qel_NewString(text, kCellMost);
      myCutCells = true;
    }
    myArray->set(Any(text), myRecCount, c);
  }
  if (myRecCount < kBlockRows - 1)
    return 1;
  auto *excel = static_cast<ExcelHelper *>(myExcelHandle.payloadPointer());
  if (Qel_Protect([&] { excel->putExcelSheet(kTallyVirtual, myArray, myBaseRow); }))
    return failWrite();
  myBaseRow += kBlockRows;
  myRecCount = -1;
  return 1;
}

void ExcelSupport::endOfData(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("endOfData", 1);
  if (myExcelHandle.isNil())
    return;
  auto *excel = static_cast<ExcelHelper *>(myExcelHandle.payloadPointer());
  cQelException *failure = Qel_Protect([&] {
    if (myRecCount >= 0) {
      cQelArray *rest = Qel_Array(kQelTypeAny, myRecCount + 1, myArray->extent(2));
      for (std::int32_t r = 0; r <= myRecCount; ++r)
        for (std::int32_t c = 0; c < myArray->extent(2); ++c)
          rest->set(myArray->getAny(r, c), r, c);
      excel->putExcelSheet(kTallyVirtual, rest, myBaseRow);
    }
  });
  if (failure) {
    failWrite();
    return;
  }
  myExcelHandle = Any();
  // The session's end keeps the new workbook; failing that is a failed write.
  if (Qel_Protect([] { cOle2UnInit(); }))
    return note("Failure to write data to Excel");
  // Nothing shows the workbook here: the user is told where it is.
  for (const std::string &written : Qel_OleWrittenFiles()) {
    std::error_code ignored;
    const std::filesystem::path path = std::filesystem::absolute(written, ignored).lexically_normal();
    const std::string message = "The data were written to the workbook " + path.filename().string() +
                                " in the folder\n\n" + path.parent_path().string();
    note(message.c_str());
  }
  if (myCutCells)
    note("A value longer than a workbook cell holds (32,767 characters) was cut to that length in the "
         "workbook.");
}

cQelArray *ExcelSupport::readSheet(std::int32_t dispatch, char *filename) {
  TALLY_CALLUP_OBJECT(cQelArray, "readSheet", 2, filename);
  // Only .xlsx workbooks are read: an older one is named with what to do,
  // where the reader would only fail.
  if (filename && isCompoundFile(filename)) {
    const std::string message =
        std::filesystem::path(filename).filename().string() +
        " is an Excel 97-2003 workbook; this program reads .xlsx workbooks: save it as "
        ".xlsx";
    note(message.c_str());
    return nullptr;
  }
  ExcelHelper *excel = startExcel();
  if (!excel)
    return nullptr;
  cQelArray *table = nullptr;
  cQelException *failure = Qel_Protect([&] { table = excel->getExcelSheet(kTallyVirtual, filename); });
  Qel_Protect([&] { excel->close(kTallyVirtual); });
  Qel_Protect([] { cOle2UnInit(); });
  if (failure) {
    note("Failure to read Excel data");
    return nullptr;
  }
  return table;
}

namespace {

ExcelSupport *Support_init(cQelObject *) { return Qel_NewForLanguage<ExcelSupport>(); }

using namespace dvreg;
using S = ExcelSupport;

const Type kAny2 = arrayOf(kAny, 2);

const cQelTypeReg kSupportTable[] = {
    beginClass("ExcelSupport"),
    constructor("ExcelSupport", entry(&Support_init), "Create a spreadsheet exchange"),
    protectedField(kLong, "myRecCount", offsetOf(&S::myRecCount)),
    protectedField(kLong, "myBaseRow", offsetOf(&S::myBaseRow)),
    protectedField(kAny2, "myArray", offsetOf(&S::myArray)),
    protectedField(kAny, "myExcelHandle", offsetOf(&S::myExcelHandle)),
    virtualMethod(kBoolean, "writeMetadata", thunk<&S::writeMetadata>(),
                  "Start a workbook with column names"),
    parm(arrayOf(kAny), "varnames"),
    virtualMethod(kBoolean, "writeData", thunk<&S::writeData>(), "Write one row"),
    parm(arrayOf(kAny), "data"),
    virtualMethod(kVoid, "endOfData", thunk<&S::endOfData>(), "Write what is buffered and end"),
    virtualMethod(kAny2, "readSheet", thunk<&S::readSheet>(), "Read the used area of a workbook"),
    parm(kString, "filename"),
    endClass("ExcelSupport.h"),
    end(),
};

void phase1() { gTally_ExcelSupportID = Qel_FindOrAddObjectType("ExcelSupport", 1); }

void phase2() {
  Qel_MakeID("ExcelSupport", gTally_ExcelSupportID, kQelTypeObject, sizeof(S), "Spreadsheet exchange", 0, "");
}

void phase3() { Qel_TypeReg(kSupportTable); }

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
