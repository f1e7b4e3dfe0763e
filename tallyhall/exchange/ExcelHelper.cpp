// The spreadsheet program's objects as the collection application uses
// them, and the registration of cOle2 and ExcelHelper.
#include "exchange/ExcelHelper.h"

#include <cstring>
#include <string>

#include "drovan/errors.h"
#include "drovan/registration.h"

// Drives the spreadsheet program through automation objects and moves whole tables in and out of
// it. open() creates the root object, and member() steps from there to workbooks, sheets and
// ranges, each a child helper, raising an error where one cannot be had. putExcelSheet writes a
// block of rows through a single range; getExcelSheet reads row by row and lets twodim give each
// result the same shape. The workbook being read stays in the global record after the call.
// Registration runs cOle2's phases ahead of this class's own, since it is the base.
std::int16_t gTally_ExcelHelperID = 0;

namespace {

// Indexed by the obj argument of open(), so the order must match the values from ExcelApplication
// to ExcelChart.
const char *const kProgIDs[] = {"Excel.Application", "Excel.Sheet", "Excel.Chart"};

// Callers carry on without a return after this, so it must not come back: open() would otherwise
// index kProgIDs out of range.
[[noreturn]] void userError(const char *message) {
  cQelArray *none = Qel_Array(kQelTypeAny, 0);
  Qel_UserError(message, none);
}

// Keeps the order given, which matters because automation arguments go by position: Cells takes
// the row first, then the column.
cQelArray *anyArray(std::initializer_list<Any> values) {
  cQelArray *a = Qel_Array(kQelTypeAny, static_cast<std::int32_t>(values.size()));
  std::int32_t i = 0;
  for (Any v : values)
    a->set(v, i++);
  return a;
}

Any objectAny(ExcelHelper *h) { return Any(gTally_ExcelHelperID, static_cast<cQelObject *>(h)); }

// The member of an object, which must exist.
ExcelHelper *member(ExcelHelper *of, const char *name, std::int32_t propFlag, cQelArray *args) {
  // Turning null into an error here lets callers chain steps without testing each one. propFlag is
  // 1 for properties such as Cells and 0 for methods such as Add and Open.
  ExcelHelper *h = of->getNewObject(kTallyVirtual, const_cast<char *>(name), propFlag, args);
  if (!h)
    Qel_RuntimeError("No object for %s", name);
  return h;
}

bool isTwoDimensional(Any a) {
  short type = Qel_AnyDynType(a);
  return !a.isNil() && Qel_TypeHasArrayBits(type) && Qel_TypeDimensions(type) == 2;
}

// The text before the last "$" and the number after it of an address
// corner such as "$F$120".
void splitCorner(const std::string &corner, std::string &column, std::int32_t &row) {
  // Searching from the end finds the "$" before the row: "$F$120" gives column "$F" and row 120.
  // The column keeps its own "$", so it can go straight into a new address.
  auto dollar = corner.rfind('$');
  if (dollar == std::string::npos)
    Qel_RuntimeError("Unexpected used range %s", corner.c_str());
  column = corner.substr(0, dollar);
  row = static_cast<std::int32_t>(std::atol(corner.c_str() + dollar + 1));
}

} // namespace

// The name starts out empty; open() or getNewObject() fills it in later, and close() depends on
// it.
ExcelHelper::ExcelHelper(ExcelHelper *parent) : cOle2(parent, gQel_NullString) {}

ExcelHelper *ExcelHelper::create(ExcelHelper *parent) {
  auto *h = Qel_CreateInstance<ExcelHelper>(gTally_ExcelHelperID, parent);
  return h;
}

void ExcelHelper::open(std::int32_t dispatch, std::int32_t obj) {
  TALLY_CALLUP_VOID("open", 2, obj);
  if (obj < ExcelApplication || obj > ExcelChart)
    userError("Unrecognized object type in ExcelHelper::open()");
  m_Name = Qel_CopyString(kProgIDs[obj]);
  if (!createPID(kTallyVirtual, m_Name))
    userError("Can't open Excel");
  // The two settings below belong to the application object, so a sheet or chart stops here.
  if (obj != ExcelApplication)
    return;
  // A new workbook then starts with one sheet, the one the table goes into.
  propertySet(kTallyVirtual, const_cast<char *>("SheetsInNewWorkbook"), Any(1));
  propertySet(kTallyVirtual, const_cast<char *>("Visible"), Qel_EnumToAnyVar(1, gQel_BooleanID));
}

void ExcelHelper::close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("close", 1);
  // Children have longer names, such as "Excel.Application.Workbooks", so closing one only
  // releases it and does not end the program. The handle is tested because open() sets the name
  // before it tries to create the object, and a failed open leaves a name with nothing to quit.
  if (std::strcmp(m_Name, "Excel.Application") == 0 && m_Handle)
    invokeMethod(kTallyVirtual, const_cast<char *>("Quit"), nullptr);
  release(kTallyVirtual);
}

ExcelHelper *ExcelHelper::getNewObject(std::int32_t dispatch, char *name, std::int32_t propFlag,
                                       cQelArray *args) {
  TALLY_CALLUP_OBJECT(ExcelHelper, "getNewObject", 4, name, propFlag, args);
  // The child has to exist first because createDispatch is given it to attach the member's object
  // to. Failure is reported as null, which member() turns into an error.
  ExcelHelper *child = ExcelHelper::create(this);
  if (!createDispatch(kTallyVirtual, name, propFlag, child, args))
    return nullptr;
  // Names grow along the path, as in "Excel.Application.Workbooks.Open"; a null name adds only the
  // dot.
  child->m_Name = Qel_CopyString((std::string(m_Name) + "." + (name ? name : "")).c_str());
  return child;
}

void ExcelHelper::putExcelSheet(std::int32_t dispatch, cQelArray *values, std::int32_t baserow) {
  TALLY_CALLUP_VOID("putExcelSheet", 3, values, baserow);
  if (!values || values->nElements() == 0)
    return;
  // Row 1 marks the first block of a table and makes a new workbook. Later blocks must start at a
  // higher row; they go to whichever sheet is active, since Cells and Range are asked of the
  // application itself.
  if (baserow == 1) {
    ExcelHelper *books = member(this, "Workbooks", 1, nullptr);
    ExcelHelper *book = member(books, "Add", 0, nullptr);
    member(book, "ActiveSheet", 1, nullptr);
  }
  std::int32_t rows = values->extent(1);
  std::int32_t cols = values->dimensionality() == 2 ? values->extent(2) : 1;
  ExcelHelper *first = member(this, "Cells", 1, anyArray({Any(baserow), Any(1)}));
  // Rows count from 1 and the last one is included, hence the minus 1: a block of 100 rows at base
  // row 101 ends at row 200, and the next starts at 201.
  ExcelHelper *last = member(this, "Cells", 1, anyArray({Any(baserow + rows - 1), Any(cols)}));
  ExcelHelper *range = member(this, "Range", 1, anyArray({objectAny(first), objectAny(last)}));
  range->propertySet(kTallyVirtual, const_cast<char *>("Value"),
                     Any(Qel_MakeArrayCode(kQelTypeAny, values->dimensionality()), values));
  first->release(kTallyVirtual);
  last->release(kTallyVirtual);
  range->release(kTallyVirtual);
}

cQelArray *ExcelHelper::getExcelSheet(std::int32_t dispatch, char *filename) {
  TALLY_CALLUP_OBJECT(cQelArray, "getExcelSheet", 2, filename);
  // These are references into the global record, so the assignments below store both objects there
  // and they outlive this call.
  ExcelHelper *&books = gDrovan_tallyhall.workbooks;
  ExcelHelper *&book = gDrovan_tallyhall.workbook;
  books = member(this, "Workbooks", 1, nullptr);
  book = member(books, "Open", 0, anyArray({Any(static_cast<const char *>(filename))}));
  // Marked as saved so that quitting later does not stop to ask about changes.
  book->propertySet(kTallyVirtual, const_cast<char *>("Saved"), Qel_EnumToAnyVar(1, gQel_BooleanID));
  ExcelHelper *sheet = member(book, "ActiveSheet", 1, nullptr);
  ExcelHelper *used = member(sheet, "UsedRange", 1, nullptr);
  std::string addr =
      Qel_AnyToString(used->property(kTallyVirtual, const_cast<char *>("Address"), nullptr), 0);

  auto colon = addr.find(':');
  std::string lastColumn;
  std::int32_t lastRow = 0;
  // A used area of one cell has an address without a colon, and that address is then its own last
  // corner. "$A$1:$F$120" gives "$F" and 120.
  splitCorner(colon == std::string::npos ? addr : addr.substr(colon + 1), lastColumn, lastRow);

  auto readRow = [&](const std::string &address) {
    ExcelHelper *r = member(used, "Range", 1, anyArray({Any(address.c_str())}));
    // A range of one cell answers a bare value, not an array; twodim wraps it so that the loops
    // below can index by row and column in either case.
    cQelArray *row = twodim(kTallyVirtual, r->property(kTallyVirtual, const_cast<char *>("Value"), nullptr));
    r->release(kTallyVirtual);
    return row;
  };
  cQelArray *head = readRow("$A$1:" + lastColumn + "$1");
  // The first row fixes the width of the table: cells further right in later rows are dropped, and
  // shorter rows leave the rest as the new table had it.
  std::int32_t cols = head->dimensionality() == 2 ? head->extent(2) : 0;
  cQelArray *table = Qel_Array(kQelTypeAny, lastRow, cols);
  for (std::int32_t c = 0; c < cols; ++c)
    table->set(head->getAny(0, c), 0, c);
  // Sheet rows count from 1 and table rows from 0, so sheet row 2 lands at index 1, just below the
  // headings.
  for (std::int32_t n = 2; n <= lastRow; ++n) {
    std::string rowNumber = std::to_string(n);
    cQelArray *row = readRow("$A$" + rowNumber + ":" + lastColumn + "$" + rowNumber);
    std::int32_t have = row->dimensionality() == 2 ? row->extent(2) : 0;
    for (std::int32_t c = 0; c < have && c < cols; ++c)
      table->set(row->getAny(0, c), n - 1, c);
  }
  return table;
}

// Brings a value to two dimensions: a two-dimensional array keeps its shape, a list of n becomes n
// rows of one column, nil becomes 0 by 0 and a single value 1 by 1. Arrays of other dimensions
// raise an error.
cQelArray *ExcelHelper::twodim(std::int32_t dispatch, Any prop) {
  TALLY_CALLUP_OBJECT(cQelArray, "twodim", 2, prop);
  if (isTwoDimensional(prop))
    return Qel_ArrayConvert(static_cast<cQelArray *>(prop.payloadPointer()),
                            Qel_MakeArrayCode(kQelTypeAny, 2));
  short type = Qel_AnyDynType(prop);
  if (!prop.isNil() && Qel_TypeHasArrayBits(type)) {
    auto *array = static_cast<cQelArray *>(prop.payloadPointer());
    if (array->dimensionality() != 1)
      Qel_RuntimeError("twodim: an array of %d dimensions", static_cast<int>(array->dimensionality()));
    cQelArray *column = Qel_ArrayConvert(array, Qel_MakeArrayCode(kQelTypeAny, 1));
    cQelArray *out = Qel_Array(kQelTypeAny, column->extent(1), 1);
    for (std::int32_t d = 0; d < column->extent(1); ++d)
      out->set(column->getAny(d), d, 0);
    return out;
  }
  if (prop.isNil())
    return Qel_Array(kQelTypeAny, 0, 0);
  cQelArray *out = Qel_Array(kQelTypeAny, 1, 1);
  out->set(prop, 0, 0);
  return out;
}

namespace {

ExcelHelper *Helper_init(cQelObject *, ExcelHelper *parent) {
  return Qel_NewForLanguage<ExcelHelper>(parent);
}

using namespace dvreg;
using H = ExcelHelper;

// Must stand above the table that uses it, as objects within a file are initialised from top to
// bottom.
const Type kAny2 = arrayOf(kAny, 2);

const cQelTypeReg kHelperTable[] = {
    beginClass("ExcelHelper"),
    constructor("ExcelHelper", entry(&Helper_init), "Create a spreadsheet automation object"),
    parm("ExcelHelper", "parent", kNil),
    virtualMethod(kVoid, "open", thunk<&H::open>(), "Create the automation object of a kind"),
    parm("ExcelObjects", "obj"),
    virtualMethod(kVoid, "close", thunk<&H::close>(), "Quit the application and release"),
    virtualMethod("ExcelHelper", "getNewObject", thunk<&H::getNewObject>(), "Return a member's object"),
    parm(kString, "name"),
    parm(kBoolean, "prop_flag"),
    parm(arrayOf(kAny), "args", kNil),
    virtualMethod(kVoid, "putExcelSheet", thunk<&H::putExcelSheet>(), "Write a table into the sheet"),
    parm(kAny2, "values"),
    parm(kLong, "baserow"),
    virtualMethod(kAny2, "getExcelSheet", thunk<&H::getExcelSheet>(), "Read the used area of a workbook"),
    parm(kString, "filename"),
    virtualMethod(kAny2, "twodim", thunk<&H::twodim>(), "Return a value as a two-dimensional array"),
    parm(kAny, "prop"),
    endClass("ExcelSupport.h"),
    end(),
};

void phase1() {
  Tally_Ole2Phase1();
  gTally_ExcelHelperID = Qel_FindOrAddObjectType("ExcelHelper", 1);
}

// The base's phase runs first, and its type ID is then passed as the parent of ExcelHelper.
void phase2() {
  Tally_Ole2Phase2();
  Qel_MakeID("ExcelHelper", gTally_ExcelHelperID, gTally_cOle2ID, sizeof(H), "Spreadsheet automation object",
             0, "");
}

void phase3() {
  Tally_Ole2Phase3();
  Qel_TypeReg(kHelperTable);
}

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
