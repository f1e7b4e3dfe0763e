// Registration of the grid classes with the core, in the three phases of
// a compiled module: identifiers by name, the classes with their bases and
// sizes, then their members from tables. Every method is registered as
// virtual, so that it receives the dispatch flag and forwards to a
// language override when one exists.
#include <cstddef>
#include <cstdint>

#include "GRBase.h"
#include "GRPoint.h"
#include "GRRect.h"
#include "GRGridSelect.h"
#include "GRGridFormatter.h"
#include "GRColor.h"
#include "GRRecords.h"
#include "GRHooks.h"
#include "GRFont.h"
#include "GRDrawArea.h"
#include "GRCellAttr.h"
#include "GRColAttr.h"
#include "GRBitMapCtl.h"
#include "GRScrollbar.h"
#include "GRScrollpane.h"
#include "GRMultiGridMgr.h"
#include "winenv/wwindow.h"
#include "corelang/any.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "graphics/gcontext.h"
#include "graphics/point.h"
#include "corelang/dictary.h"
#include "formats/datetime.h"
#include "drovan_signature.h"

namespace {

// Turns a free function into the untyped address a table row holds. F is deduced as the whole
// function type, so the cast drops the signature, and the compiler no longer checks the parameter
// rows against the C++ parameters. Whoever edits one of the two has to edit the other by hand. The
// cast needs a platform where function and object pointers have the same size.
template <typename F> const void *entry(F *f) { return reinterpret_cast<const void *>(f); }

// These short names are constexpr uint16_t, so they fit the type slot of a row in a braced
// initializer without a cast. The same slot serves for the type of a field, the type of a
// parameter and the result type of a method.
constexpr uint16_t kLong = kQelTypeLong;
constexpr uint16_t kDouble = kQelTypeDouble;
constexpr uint16_t kString = kQelTypeString;
constexpr uint16_t kVoid = kQelTypeVoid;
constexpr uint16_t kAny = kQelTypeAny;
// In C++ a boolean is passed as a 32-bit integer: grdRect::pointIn and grdRect::overlaps return
// std::int32_t and are registered with this code. The code tells the language how to treat the
// value; it does not change how the value travels.
constexpr uint16_t kBoolean = kQelRegTypeBoolean;
// Marks a type given by its name, a class such as "grdRect" or an enumeration such as
// "eGrdDataType". A row with this code must also fill the type name slot, because the code alone
// does not say which type is meant.
constexpr uint16_t kByName = kQelRegTypeByName;
// Array flag, combined by OR with the code of the element type. It stands alone when the element
// is a class or enumeration, and the row's type name then says which one, as for the "grdRect"
// elements of myRegions. The OR keeps the element readable as long as the element code does not
// use the bit 0x4000 itself.
constexpr uint16_t kArray1 = 0x4000;
constexpr uint16_t kLongArray1 = 0x4000 | kQelTypeLong;
constexpr uint16_t kAnyArray1 = 0x4000 | kQelTypeAny;
constexpr uint16_t kStringArray1 = 0x4000 | kQelTypeString;
// The kind of a row sits in its first slot, which is why this constant is int16_t while the type
// codes above are uint16_t. The GRD_M family and the few method rows written out by hand use it.
constexpr int16_t kV = kQelRegVirtualMethod;

// Shape shared by the rows of a table: kind, a slot left 0, then a field's offset or the type of a
// default, the type code, the name, the type name, an entry address or default text, and last the
// help text. Slots a kind does not use are 0 or nullptr. Opens a class; the rows up to GRD_END
// belong to it.
#define GRD_BEGIN(cls) {kQelRegBeginClass, 0, 0, 0, cls, nullptr, nullptr, nullptr}
// Expands to two rows: one closes the class and carries its header's name, the next ends the
// table. It therefore has to be the last entry, and a row placed after it would lie beyond the end
// mark. Registration is handed the table without a count, so leaving this out would leave the
// table with no end.
#define GRD_END(header)                                                                                      \
  {kQelRegEndClass, 0, 0, 0, header, nullptr, nullptr, nullptr}, {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr}
// The class name fills both the name slot and the type name slot, since a constructor is called by
// the name of the class and also returns that class. The fn argument must be a free function, as
// its address goes through entry; the constructor's parameters follow as rows of their own.
#define GRD_INIT(cls, fn, text) {kQelRegConstructor, 0, 0, 0, cls, cls, entry(&fn), text}
// A parameter row belongs to the nearest constructor, method or function row above it, so its
// position carries meaning. Moving it past another method row would hand the parameter to that
// method. The rows follow the order of the C++ parameters, leaving out the leading ones that the
// language does not write, such as the dispatch flag.
#define GRD_P(type, name) {kQelRegParameter, 0, 0, type, name, nullptr, nullptr, nullptr}
// For a parameter whose type is a class or enumeration. The macro takes the type name first and
// the parameter name second, while the row stores them the other way round. Both are plain
// strings, so swapping them still compiles and registers a parameter under the wrong name.
#define GRD_PN(typeName, name) {kQelRegParameter, 0, 0, kByName, name, typeName, nullptr, nullptr}
// The default is kept as text next to a type code of its own, which may differ from the
// parameter's type. GRD_PD(kLong, "rowLimit", kQelTypeLong, "16384") becomes a parameter row with
// kQelTypeLong in the third slot, kLong in the fourth and "16384" in the seventh. Boolean
// parameters use this as well: they pair kBoolean with a long default of "0" or "1".
#define GRD_PD(type, name, defaultType, text) {kQelRegParameter, 0, defaultType, type, name, nullptr, text, nullptr}
// Joins GRD_PN and GRD_PD for an optional object. The tables use it with kQelTypeUnknown and
// "NIL", so a call that leaves the argument out passes no object, and the method behind it has to
// cope with that.
#define GRD_PND(typeName, name, defaultType, text) {kQelRegParameter, 0, defaultType, kByName, name, typeName, text, nullptr}
// The method is a template argument of Grd_Entry, so each registered method gets an entry function
// of its own, made at compile time. The argument must therefore be a constant such as
// &grdRect::col and cannot be a pointer computed at run time. The result type is stated separately
// and has to match what the method returns.
#define GRD_M(type, name, member, text) {kV, 0, 0, type, name, nullptr, Grd_Entry<member>(), text}
// As GRD_M, for a method that returns an object or an enumeration value. The name given must be
// one registered with the core, for example "grdPoint" for grdRect::upperLeft, or the enumeration
// "eGrdDataType" for the formatter's dataTypeGet.
#define GRD_MN(typeName, name, member, text) {kV, 0, 0, kByName, name, typeName, Grd_Entry<member>(), text}
// For methods that return an array of objects. In C++ they return a bare cQelArray pointer, which
// says nothing of the elements; typeName supplies the element class. Arrays of longs or strings
// need no name and go through GRD_M with kLongArray1 or kStringArray1 instead.
#define GRD_MA(typeName, name, member, text) {kV, 0, 0, kArray1, name, typeName, Grd_Entry<member>(), text}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define GRD_FIELD(kind, cls, field, type, typeName)                                                         \
  {kind, 0, static_cast<int16_t>(offsetof(cls, field)), type, #field, typeName, nullptr, nullptr}

// ---- grdPoint, grdRect ----

grdPoint *Point_init(cQelObject *, int32_t col, int32_t row) { return Qel_NewForLanguage<grdPoint>(col, row); }

// Layout that the class tables below follow: opening row, constructor with its parameters, fields,
// methods each with their parameters, closing rows. The two parameter rows under the constructor
// match col and row of Point_init, whose leading cQelObject pointer has no row. The two under
// moveTo stand for its arguments after the dispatch flag.
const cQelTypeReg kPointTable[] = {
    GRD_BEGIN("grdPoint"),
    GRD_INIT("grdPoint", Point_init, "Create a new grdPoint."),
    GRD_P(kLong, "col"),
    GRD_P(kLong, "row"),
    GRD_FIELD(kQelRegProtectedField, grdPoint, myPoint, static_cast<uint16_t>(kQelTypePoint), nullptr),
    GRD_MN("grdPoint", "copy", &grdPoint::copy, "Return a copy of point."),
    GRD_M(kLong, "col", &grdPoint::col, "Return the column number of the grdPoint."),
    GRD_M(kLong, "row", &grdPoint::row, "Return the row number of the grdPoint."),
    GRD_M(kVoid, "moveTo", &grdPoint::moveTo, "Move to a new row and column position."),
    GRD_P(kLong, "col"),
    GRD_P(kLong, "row"),
    GRD_M(kBoolean, "isEqual", &grdPoint::isEqual,
          "Determine whether \"this\" and \"point\" represent the same location."),
    GRD_PN("grdPoint", "point"),
    GRD_END("GRPoint.h"),
};

// Entry for a rectangle made by language code. The first argument is part of the constructor
// calling convention and is ignored here, as in the other init functions. Native code takes
// another route, grdRect::create, which makes the instance from gGrd_RectID.
grdRect *Rect_init(cQelObject *, int32_t col, int32_t row, int32_t width, int32_t height) {
  // The four values go on unchecked and in the same order, so the special extents keep their
  // meaning. For example, (1, 5, 0, 2) gives a block of the whole rows 5 and 6, because a width of
  // 0 stands for whole rows.
  return Qel_NewForLanguage<grdRect>(col, row, width, height);
}

// The language sees the predicates as booleans although they return std::int32_t. The array of
// nonOverlappingRegions is declared with grdRect elements, which agrees with the method, as it
// creates its result with gGrd_RectID as the element type. Origin and extents are reached through
// methods, since the one field, myRect, is registered as protected.
const cQelTypeReg kRectTable[] = {
    GRD_BEGIN("grdRect"),
    GRD_INIT("grdRect", Rect_init, "Create a new grid rectangle."),
    GRD_P(kLong, "col"),
    GRD_P(kLong, "row"),
    GRD_P(kLong, "width"),
    GRD_P(kLong, "height"),
    GRD_FIELD(kQelRegProtectedField, grdRect, myRect, static_cast<uint16_t>(kQelTypeRectangle), nullptr),
    GRD_MN("grdRect", "copy", &grdRect::copy, "Return a copy of this grdRect."),
    GRD_M(kLong, "col", &grdRect::col, "Return the column number of the grdRect origin."),
    GRD_M(kLong, "row", &grdRect::row, "Return the row number of the grdRect origin."),
    GRD_M(kLong, "width", &grdRect::width, "Return the width of the grdRect relative to its origin."),
    GRD_M(kLong, "height", &grdRect::height, "Return the height of the grdRect relative to its origin."),
    GRD_M(kVoid, "configure", &grdRect::configure, "Change the location and size of the grdRect."),
    GRD_P(kLong, "col"),
    GRD_P(kLong, "row"),
    GRD_P(kLong, "width"),
    GRD_P(kLong, "height"),
    GRD_MN("grdPoint", "upperLeft", &grdRect::upperLeft, "Return the upper-left grid point of the rectangle."),
    GRD_MN("grdPoint", "lowerRight", &grdRect::lowerRight, "Return the lower-right grid point of the rectangle."),
    GRD_M(kVoid, "sizeSet", &grdRect::sizeSet, "Change the size of the grdRect."),
    GRD_P(kLong, "width"),
    GRD_P(kLong, "height"),
    GRD_M(kBoolean, "pointIn", &grdRect::pointIn, "Determine if point is within the rectangle."),
    GRD_PN("grdPoint", "point"),
    GRD_M(kBoolean, "overlaps", &grdRect::overlaps, "Determine if two rectangles overlap."),
    GRD_PN("grdRect", "otherRect"),
    GRD_M(kBoolean, "isEqual", &grdRect::isEqual,
          "Determine whether \"this\" and \"rect\" represent the same region."),
    GRD_PN("grdRect", "rect"),
    GRD_MA("grdRect", "nonOverlappingRegions", &grdRect::nonOverlappingRegions, nullptr),
    GRD_PN("grdRect", "rect"),
    GRD_END("GRRect.h"),
};

// ---- grdSelections ----

grdSelections *Selections_init(cQelObject *, int32_t colLimit, int32_t rowLimit) {
  // Columns come before rows, here as in the parameter rows. Both are int32_t, so a swap would
  // compile and exchange the limits. This function has no C++ defaults of its own: a language call
  // without arguments arrives here as colLimit 256 and rowLimit 16384, taken from the texts in the
  // table.
  return Qel_NewForLanguage<grdSelections>(colLimit, rowLimit);
}

using S = grdSelections;
// Shows the forms a type can take. myRegions is an array whose elements are named "grdRect",
// myCurRegion a single object by name, and selectedRows an array of longs with no name needed. The
// order parameter of next and prev names the enumeration eGrdTraverseOrder, which kEnumTable
// defines, so that name must be spelled alike in both places.
const cQelTypeReg kSelectionsTable[] = {
    GRD_BEGIN("grdSelections"),
    GRD_INIT("grdSelections", Selections_init, "Initialize a grdSelections object."),
    GRD_PD(kLong, "colLimit", kQelTypeLong, "256"),
    GRD_PD(kLong, "rowLimit", kQelTypeLong, "16384"),
    GRD_FIELD(kQelRegProtectedField, S, myRegions, kArray1, "grdRect"),
    GRD_FIELD(kQelRegProtectedField, S, myCurRegion, kByName, "grdRect"),
    GRD_FIELD(kQelRegProtectedField, S, myCurCell, kByName, "grdPoint"),
    GRD_FIELD(kQelRegProtectedField, S, myGridIsSelected, kBoolean, nullptr),
    GRD_FIELD(kQelRegProtectedField, S, myRowLimit, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, S, myColLimit, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, S, myColHeadersSelected, kBoolean, nullptr),
    GRD_FIELD(kQelRegProtectedField, S, myRowHeadersSelected, kBoolean, nullptr),
    GRD_M(kLong, "colLimit", &S::colLimit, "Return the maximum number of grid columns."),
    GRD_M(kVoid, "colLimitSet", &S::colLimitSet, "Deselect all regions and set the maximum number of grid columns."),
    GRD_P(kLong, "colLimit"),
    GRD_M(kLong, "rowLimit", &S::rowLimit, "Return the maximum number of grid rows."),
    GRD_M(kVoid, "rowLimitSet", &S::rowLimitSet, "Deselect all regions and set the maximum number of grid rows."),
    GRD_P(kLong, "rowLimit"),
    GRD_MA("grdRect", "selectedRegions", &S::selectedRegions, "Return the array of selected regions."),
    GRD_MN("grdPoint", "reset", &S::reset, "Deselect all regions and rehome the current cell to location (1,1)."),
    GRD_MN("grdPoint", "selectRegion", &S::selectRegion,
           "Add a new select region, move the current cell to the new region origin."),
    GRD_PN("grdRect", "region"),
    GRD_MN("grdPoint", "selectRows", &S::selectRows,
           "Select a group of rows, move the current cell to column 1 of firstRow."),
    GRD_P(kLong, "firstRow"),
    GRD_P(kLong, "lastRow"),
    GRD_MN("grdPoint", "selectCols", &S::selectCols,
           "Select a group of columns, move the current cell to row 1 of firstCol."),
    GRD_P(kLong, "firstCol"),
    GRD_P(kLong, "lastCol"),
    GRD_M(kVoid, "unselectRegion", &S::unselectRegion, nullptr),
    GRD_PN("grdRect", "region"),
    GRD_M(kVoid, "unselectRows", &S::unselectRows,
          "unSelect a group of columns, move the current cell to row 1 of firstCol."),
    GRD_P(kLong, "firstRow"),
    GRD_P(kLong, "lastRow"),
    GRD_M(kVoid, "unselectCols", &S::unselectCols,
          "unSelect a group of columns, move the current cell to row 1 of firstCol."),
    GRD_P(kLong, "firstCol"),
    GRD_P(kLong, "lastCol"),
    GRD_MN("grdPoint", "selectGrid", &S::selectGrid,
           "Select the entire grid, and move the current cell to location (1,1)."),
    GRD_MN("grdPoint", "first", &S::first, "Change the current cell to the upper left of the currently selected region."),
    GRD_MN("grdPoint", "last", &S::last, "Change the current cell to the lower right in the currently selected region."),
    GRD_MN("grdPoint", "next", &S::next, "Set the current cell to the \"next\" cell."),
    GRD_PN("eGrdTraverseOrder", "order"),
    GRD_MN("grdPoint", "prev", &S::prev, "Set the current cell to the \"previous\" cell."),
    GRD_PN("eGrdTraverseOrder", "order"),
    GRD_MN("grdPoint", "curCell", &S::curCell, "Return the location of the current cell."),
    GRD_M(kVoid, "curCellSet", &S::curCellSet, "Set the current cell to the specified location."),
    GRD_P(kLong, "col"),
    GRD_P(kLong, "row"),
    GRD_MN("grdRect", "curRegion", &S::curRegion, "Return the currently selected region."),
    GRD_MN("grdRect", "resizeRegion", &S::resizeRegion,
           "Resize region to the rectangle bounded by the current cell and (row, col)."),
    GRD_P(kLong, "col"),
    GRD_P(kLong, "row"),
    GRD_M(kBoolean, "isCellSelected", &S::isCellSelected, "Determine whether the cell at (col, row) is selected."),
    GRD_P(kLong, "col"),
    GRD_P(kLong, "row"),
    GRD_M(kBoolean, "isGridSelected", &S::isGridSelected, "Determine whether the entire grid is selected."),
    GRD_M(kBoolean, "isRowHeadersSelected", &S::isRowHeadersSelected, "return whether rowHeaders are selected"),
    GRD_M(kVoid, "selectRowHeaders", &S::selectRowHeaders, "set whether rowHeaders are selected"),
    GRD_P(kBoolean, "value"),
    GRD_M(kBoolean, "isColHeadersSelected", &S::isColHeadersSelected, "return whether colHeaders are selected"),
    GRD_M(kVoid, "selectColHeaders", &S::selectColHeaders, "set whether colHeaders are selected"),
    GRD_P(kBoolean, "value"),
    GRD_M(kBoolean, "isColSelected", &S::isColSelected, "Determine whether the column is selected."),
    GRD_P(kLong, "col"),
    GRD_M(kBoolean, "isRowSelected", &S::isRowSelected, "Determine whether the row is selected."),
    GRD_P(kLong, "row"),
    GRD_MN("eGrdSelectionType", "selectionType", &S::selectionType, nullptr),
    GRD_M(kLongArray1, "selectedRows", &S::selectedRows, nullptr),
    GRD_M(kLongArray1, "selectedCols", &S::selectedCols, nullptr),
    GRD_END("GRGridSelect.h"),
};

// ---- grdCellFormatter ----

grdCellFormatter *Formatter_init(cQelObject *, int32_t type) { return Qel_NewForLanguage<grdCellFormatter>(type); }

using F = grdCellFormatter;
// The fields here are registered as plain rather than protected, so a changed name or type affects
// language code that uses them directly. A value stored that way does not pass through setters
// such as dataTypeSet. The data type is named as an enumeration, while modeSet and
// representNegativesSet take plain longs. Of the four format methods, format alone has a default
// for maxWidth, 10000; the others must be given a width.
const cQelTypeReg kFormatterTable[] = {
    GRD_BEGIN("grdCellFormatter"),
    GRD_INIT("grdCellFormatter", Formatter_init, nullptr),
    GRD_PN("eGrdDataType", "type"),
    GRD_FIELD(kQelRegField, F, myRadioButton, kLong, nullptr),
    GRD_FIELD(kQelRegField, F, myParseString, kString, nullptr),
    GRD_FIELD(kQelRegField, F, myDataType, kByName, "eGrdDataType"),
    GRD_FIELD(kQelRegField, F, myOrigDataType, kByName, "eGrdDataType"),
    GRD_FIELD(kQelRegField, F, myDecimalPlaces, kLong, nullptr),
    GRD_FIELD(kQelRegField, F, myRepresentNegatives, kLong, nullptr),
    GRD_FIELD(kQelRegField, F, myRedNegatives, kBoolean, nullptr),
    GRD_M(kString, "formatNumber", &F::formatNumber, nullptr),
    GRD_P(kDouble, "value"),
    GRD_P(kLong, "maxWidth"),
    GRD_M(kString, "formatString", &F::formatString, nullptr),
    GRD_P(kString, "value"),
    GRD_P(kLong, "maxWidth"),
    GRD_M(kString, "formatDateTime", &F::formatDateTime, nullptr),
    GRD_P(kQelTypeDateTime, "value"),
    GRD_P(kLong, "maxWidth"),
    GRD_M(kString, "format", &F::format, nullptr),
    GRD_P(kAny, "data"),
    GRD_PD(kLong, "maxWidth", kQelTypeLong, "10000"),
    GRD_M(kAny, "unformat", &F::unformat, nullptr),
    GRD_P(kString, "text"),
    GRD_MN("grdCellFormatter", "copy", &F::copy, nullptr),
    GRD_MN("eGrdDataType", "convertDataType", &F::convertDataType, nullptr),
    GRD_P(kLong, "type"),
    GRD_M(kVoid, "radioButtonSet", &F::radioButtonSet, nullptr),
    GRD_P(kLong, "value"),
    GRD_M(kVoid, "modeSet", &F::modeSet, nullptr),
    GRD_P(kLong, "value"),
    GRD_M(kLong, "modeGet", &F::modeGet, nullptr),
    GRD_M(kVoid, "parseStringSet", &F::parseStringSet, nullptr),
    GRD_P(kString, "value"),
    GRD_M(kVoid, "decimalPlacesSet", &F::decimalPlacesSet, nullptr),
    GRD_P(kLong, "value"),
    GRD_M(kVoid, "representNegativesSet", &F::representNegativesSet, nullptr),
    GRD_P(kLong, "value"),
    GRD_M(kVoid, "dataTypeSet", &F::dataTypeSet, nullptr),
    GRD_PN("eGrdDataType", "value"),
    GRD_M(kVoid, "formatTypeSet", &F::formatTypeSet, nullptr),
    GRD_PN("eGrdDataType", "value"),
    GRD_M(kVoid, "redNegativesSet", &F::redNegativesSet, nullptr),
    GRD_P(kBoolean, "value"),
    GRD_M(kLong, "radioButtonGet", &F::radioButtonGet, nullptr),
    GRD_M(kString, "parseStringGet", &F::parseStringGet, nullptr),
    GRD_MN("eGrdDataType", "dataTypeGet", &F::dataTypeGet, nullptr),
    GRD_M(kLong, "decimalPlacesGet", &F::decimalPlacesGet, nullptr),
    GRD_M(kLong, "representNegativesGet", &F::representNegativesGet, nullptr),
    GRD_M(kBoolean, "redNegativesGet", &F::redNegativesGet, nullptr),
    GRD_M(kBoolean, "isEqual", &F::isEqual, nullptr),
    GRD_PN("grdCellFormatter", "formatter"),
    GRD_END("GRGridFormatter.h"),
};

// ---- cvmColor, dvRGB, dvHSV ----

cvmColor *Color_init(cQelObject *, char *colorName, char *mode, double grayLevel, double grayDensity,
                     double grayAngle, double redLevel, double greenLevel, double blueLevel) {
  // A colour is built in two steps. The object is first created with the class's own default
  // constructor, and the language's eight arguments are applied to it afterwards.
  cvmColor *c = Qel_NewForLanguage<cvmColor>();
  // init has no row in kColorTable, so language code reaches it through this constructor alone.
  // The arguments arrive complete: for those the caller leaves out, the table supplies values such
  // as "black", "name" and 0.85. Six of the eight are doubles in a row, so their order here must
  // be kept equal to that of the parameter rows.
  c->init(colorName, mode, grayLevel, grayDensity, grayAngle, redLevel, greenLevel, blueLevel);
  // The object is handed over after init has run, so language code does not see a colour that has
  // been created but not yet given its settings.
  return c;
}
// No arguments to take: language code creates the object and then stores the levels in its public
// fields. The same class is also the registered result type of HSVtoRGB.
dvRGB *RGB_init(cQelObject *) { return Qel_NewForLanguage<dvRGB>(); }
// Counterpart for the other colour model, likewise filled through its public fields. It is the
// registered result type of RGBtoHSV.
dvHSV *HSV_init(cQelObject *) { return Qel_NewForLanguage<dvHSV>(); }

// A window has a fixed type identifier that fits the type slot itself, so window parameters,
// results and fields go through GRD_P, GRD_M and GRD_FIELD and leave the type name empty. The
// classes of this module are referred to by name instead, as their identifiers are found at run
// time in phase1.
constexpr uint16_t kWindow = kQelIDWindow;
using C = cvmColor;
// The defaults of the eight constructor parameters live in these rows as text, so changing a
// default for language code means changing it here. The state is registered as protected and is
// read and written through the Get and Set methods. applyToWindow returns a status rather than a
// boolean, and its restore flag is 0 when left out. The list methods return arrays, of strings for
// the colour names and of longs for the angles, densities and level counts.
const cQelTypeReg kColorTable[] = {
    GRD_BEGIN("cvmColor"),
    GRD_INIT("cvmColor", Color_init, "create a new color specification object"),
    GRD_PD(kString, "colorName", kQelTypeString, "black"),
    GRD_PD(kString, "mode", kQelTypeString, "name"),
    GRD_PD(kDouble, "grayLevel", kQelTypeDouble, "0.85"),
    GRD_PD(kDouble, "grayDensity", kQelTypeDouble, "85"),
    GRD_PD(kDouble, "grayAngle", kQelTypeDouble, "35"),
    GRD_PD(kDouble, "redLevel", kQelTypeDouble, "0"),
    GRD_PD(kDouble, "greenLevel", kQelTypeDouble, "0"),
    GRD_PD(kDouble, "blueLevel", kQelTypeDouble, "0"),
    GRD_FIELD(kQelRegProtectedField, C, myMode, kString, nullptr),
    GRD_FIELD(kQelRegProtectedField, C, myColorName, kString, nullptr),
    GRD_FIELD(kQelRegProtectedField, C, myGrayLevel, kDouble, nullptr),
    GRD_FIELD(kQelRegProtectedField, C, myGrayDensity, kDouble, nullptr),
    GRD_FIELD(kQelRegProtectedField, C, myGrayAngle, kDouble, nullptr),
    GRD_FIELD(kQelRegProtectedField, C, myRedLevel, kDouble, nullptr),
    GRD_FIELD(kQelRegProtectedField, C, myGreenLevel, kDouble, nullptr),
    GRD_FIELD(kQelRegProtectedField, C, myBlueLevel, kDouble, nullptr),
    GRD_FIELD(kQelRegProtectedField, C, myEnableColorName, kBoolean, nullptr),
    GRD_FIELD(kQelRegProtectedField, C, myEnableGray, kBoolean, nullptr),
    GRD_FIELD(kQelRegProtectedField, C, myEnableDesignerColor, kBoolean, nullptr),
    GRD_FIELD(kQelRegProtectedField, C, myChange, kBoolean, nullptr),
    GRD_FIELD(kQelRegProtectedField, C, myGraphicsContext, static_cast<uint16_t>(kQelTypeGraphicsContext), nullptr),
    GRD_M(kBoolean, "isEqual", &C::isEqual, nullptr),
    GRD_PN("cvmColor", "color"),
    GRD_M(kVoid, "changedSet", &C::changedSet, nullptr),
    GRD_P(kBoolean, "change"),
    GRD_M(kBoolean, "changedGet", &C::changedGet, nullptr),
    GRD_MN("cvmColor", "copyTo", &C::copyTo, nullptr),
    GRD_PN("cvmColor", "obj"),
    GRD_M(kString, "modeGet", &C::modeGet, "get the current color mode"),
    GRD_M(kString, "colorNameGet", &C::colorNameGet, "get the current color name"),
    GRD_M(kDouble, "grayLevelGet", &C::grayLevelGet, "get the current gray level setting"),
    GRD_M(kDouble, "grayDensityGet", &C::grayDensityGet, "get the current gray-mode halftone screen density setting"),
    GRD_M(kDouble, "grayAngleGet", &C::grayAngleGet, "get the current gray-mode halftone screen angle setting"),
    GRD_M(kDouble, "redLevelGet", &C::redLevelGet, "get the current red-level"),
    GRD_M(kDouble, "greenLevelGet", &C::greenLevelGet, "get the current green-level"),
    GRD_M(kDouble, "blueLevelGet", &C::blueLevelGet, "get the current blue-level"),
    GRD_M(kVoid, "modeSet", &C::modeSet, "set the current color mode"),
    GRD_P(kString, "mode"),
    GRD_M(kVoid, "colorNameSet", &C::colorNameSet, "set the current color name"),
    GRD_P(kString, "name"),
    GRD_M(kVoid, "grayLevelSet", &C::grayLevelSet, "set the current gray level setting"),
    GRD_P(kDouble, "val"),
    GRD_M(kVoid, "grayDensitySet", &C::grayDensitySet, "set the current gray-mode halftone screen density setting"),
    GRD_P(kDouble, "val"),
    GRD_M(kVoid, "grayAngleSet", &C::grayAngleSet, "set the current gray-mode halftone screen angle setting"),
    GRD_P(kDouble, "val"),
    GRD_M(kVoid, "redLevelSet", &C::redLevelSet, "set the current red-level"),
    GRD_P(kDouble, "val"),
    GRD_M(kVoid, "greenLevelSet", &C::greenLevelSet, "set the current green-level"),
    GRD_P(kDouble, "val"),
    GRD_M(kVoid, "blueLevelSet", &C::blueLevelSet, "set the current blue-level"),
    GRD_P(kDouble, "val"),
    GRD_M(kVoid, "enable", &C::enable, "set which color modes are valid"),
    GRD_P(kBoolean, "colorName"),
    GRD_P(kBoolean, "gray"),
    GRD_P(kBoolean, "designerColor"),
    GRD_M(kBoolean, "enableColorNameGet", &C::enableColorNameGet, "return whether color-by-name mode is valid"),
    GRD_M(kBoolean, "enableGrayGet", &C::enableGrayGet, "return whether color-by-gray-level mode is valid"),
    GRD_M(kBoolean, "enableDesignerColorGet", &C::enableDesignerColorGet,
          "return whether color-by-designer-color mode is valid"),
    GRD_M(kVoid, "saveToContext", &C::saveToContext, "save the window's color-drawing characteristics"),
    GRD_P(kWindow, "win"),
    GRD_M(kQelRegTypeReturnStatus, "applyToWindow", &C::applyToWindow,
          "apply the color specification to the window graphic's context"),
    GRD_P(kWindow, "win"),
    GRD_PD(kBoolean, "restore", kQelTypeLong, "0"),
    GRD_M(kVoid, "restoreFromContext", &C::restoreFromContext, "restore the window's color-drawing characteristics"),
    GRD_P(kWindow, "win"),
    GRD_M(kLong, "colorNameCountGet", &C::colorNameCountGet, "return the number of internally supported color names"),
    GRD_M(kStringArray1, "colorNameListGet", &C::colorNameListGet,
          "return the list of internally supported color names"),
    GRD_M(kLong, "grayCountGet", &C::grayCountGet, "return the number of internally supported gray settings"),
    GRD_M(kLong, "defaultGrayIndexGet", &C::defaultGrayIndexGet, "return the default gray setting index"),
    GRD_M(kLongArray1, "angleListGet", &C::angleListGet, "return the list of internally supported halftone screen angles"),
    GRD_M(kLongArray1, "densityListGet", &C::densityListGet,
          "return the list of internally supported halftone screen densities"),
    GRD_M(kLongArray1, "levelCountListGet", &C::levelCountListGet,
          "return the list of internally supported halftone distinction levels"),
    GRD_END("GRColor.h"),
};

// A plain value holder: a constructor without parameters, three public doubles and no methods. The
// rows bind by offset, so reordering the members in the C++ class needs no change here, whereas
// changing a member's type does.
const cQelTypeReg kRGBTable[] = {
    GRD_BEGIN("dvRGB"),
    GRD_INIT("dvRGB", RGB_init, nullptr),
    GRD_FIELD(kQelRegField, dvRGB, red, kDouble, nullptr),
    GRD_FIELD(kQelRegField, dvRGB, green, kDouble, nullptr),
    GRD_FIELD(kQelRegField, dvRGB, blue, kDouble, nullptr),
    GRD_END("GRColor.h"),
};

// Same form as kRGBTable. The field called value is an ordinary double member of the class and has
// nothing to do with the parameters named "value" in other tables.
const cQelTypeReg kHSVTable[] = {
    GRD_BEGIN("dvHSV"),
    GRD_INIT("dvHSV", HSV_init, nullptr),
    GRD_FIELD(kQelRegField, dvHSV, hue, kDouble, nullptr),
    GRD_FIELD(kQelRegField, dvHSV, saturation, kDouble, nullptr),
    GRD_FIELD(kQelRegField, dvHSV, value, kDouble, nullptr),
    GRD_END("GRColor.h"),
};

// Free functions belong to no class, so this table has neither GRD_BEGIN nor GRD_END and closes
// with the bare end row written out. Each function row gives its result class by name and is
// followed by its three double parameters. The addresses go through entry and not through
// Grd_Entry, because there is no object and no dispatch flag to receive.
const cQelTypeReg kFunctionTable[] = {
    {kQelRegFunction, 0, 0, kByName, "HSVtoRGB", "dvRGB", entry(&HSVtoRGB),
     "Convert hue, saturation and value to red, green and blue levels"},
    GRD_P(kDouble, "h"),
    GRD_P(kDouble, "s"),
    GRD_P(kDouble, "v"),
    {kQelRegFunction, 0, 0, kByName, "RGBtoHSV", "dvHSV", entry(&RGBtoHSV),
     "Convert red, green and blue levels to hue, saturation and value"},
    GRD_P(kDouble, "r"),
    GRD_P(kDouble, "g"),
    GRD_P(kDouble, "b"),
    {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},
};

// ---- grdFont, grdDrawingArea ----

grdFont *Font_init(cQelObject *, char *family, double size, int32_t style) {
  // The style arrives as a 32-bit integer although the table declares it as the enumeration
  // cwTextStyle: an enumeration value travels as its number, and the name in the table serves the
  // language. Formatter_init takes its data type in the same way.
  return Qel_NewForLanguage<grdFont>(family, size, style);
}

// Language code sees the parameter names of the table, fontFamily, fontSize and fontStyle, and not
// the shorter ones of Font_init, so the two may differ as long as order and types agree. The name
// cwTextStyle is not defined in kEnumTable; it refers to a type the core has to know by other
// means. fontSet reports a status, while the three setters return nothing.
const cQelTypeReg kFontTable[] = {
    GRD_BEGIN("grdFont"),
    GRD_INIT("grdFont", Font_init, "Create a grdFont object."),
    GRD_P(kString, "fontFamily"),
    GRD_P(kDouble, "fontSize"),
    GRD_PN("cwTextStyle", "fontStyle"),
    GRD_FIELD(kQelRegProtectedField, grdFont, myFamily, kString, nullptr),
    GRD_FIELD(kQelRegProtectedField, grdFont, mySize, kDouble, nullptr),
    GRD_FIELD(kQelRegProtectedField, grdFont, myStyle, kByName, "cwTextStyle"),
    GRD_M(kQelRegTypeReturnStatus, "fontSet", &grdFont::fontSet, "Set the font for window."),
    GRD_P(kWindow, "window"),
    GRD_M(kString, "fontFamily", &grdFont::fontFamily, "Return the font family."),
    GRD_M(kVoid, "fontFamilySet", &grdFont::fontFamilySet, "Set the font family."),
    GRD_P(kString, "value"),
    GRD_M(kDouble, "fontSize", &grdFont::fontSize, "Return the font point size."),
    GRD_M(kVoid, "fontSizeSet", &grdFont::fontSizeSet, "Set the font Size."),
    GRD_P(kDouble, "value"),
    GRD_MN("cwTextStyle", "fontStyle", &grdFont::fontStyle, "Return the font style."),
    GRD_M(kVoid, "fontStyleSet", &grdFont::fontStyleSet, "Set the font style."),
    GRD_PN("cwTextStyle", "value"),
    GRD_M(kBoolean, "isEqual", &grdFont::isEqual, "Determine if the two groups of font settings match."),
    GRD_PN("grdFont", "font"),
    GRD_MN("grdFont", "copy", &grdFont::copy, nullptr),
    GRD_END("GRFont.h"),
};

// The language's drawing area and printer window are not classes of the
// core yet, so the constructor of the language is not registered: the
// grid makes its drawing area natively over a window it created.
using DA = grdDrawingArea;
// With no constructor row, the fields follow the opening row directly. The class can still be
// named as the type of a parameter, as drawCell and drawCellData of grdCellAttr do for
// displayArea. The colour and the font each have a status field beside them, typed with the return
// status code, the same code that grdDAFontSet and grdDAColorSet return.
const cQelTypeReg kDrawingAreaTable[] = {
    GRD_BEGIN("grdDrawingArea"),
    GRD_FIELD(kQelRegProtectedField, DA, myColor, kByName, "cvmColor"),
    GRD_FIELD(kQelRegProtectedField, DA, myColorStatus, kQelRegTypeReturnStatus, nullptr),
    GRD_FIELD(kQelRegProtectedField, DA, myFont, kByName, "grdFont"),
    GRD_FIELD(kQelRegProtectedField, DA, myFontStatus, kQelRegTypeReturnStatus, nullptr),
    GRD_FIELD(kQelRegProtectedField, DA, myDrawArea, kWindow, nullptr),
    GRD_FIELD(kQelRegProtectedField, DA, myRatio, kDouble, nullptr),
    GRD_M(kQelRegTypeReturnStatus, "grdDAFontSet", &DA::grdDAFontSet, "Set the drawing area font."),
    GRD_PN("grdFont", "font"),
    GRD_M(kQelRegTypeReturnStatus, "grdDAColorSet", &DA::grdDAColorSet, "Set the drawing area color."),
    GRD_PN("cvmColor", "color"),
    GRD_M(kDouble, "ratioValue", &DA::ratioValue, nullptr),
    GRD_M(kVoid, "ratioValueSet", &DA::ratioValueSet, nullptr),
    GRD_P(kDouble, "ratio"),
    GRD_M(kWindow, "da", &DA::da, nullptr),
    GRD_END("GRDrawArea.h"),
};

// ---- Records ----

VornEntry *VornEntry_init(cQelObject *) { return Qel_NewForLanguage<VornEntry>(); }
// The new record has its key pointing at the shared empty string and a null myDataVals, as the
// default constructor leaves them. Language code has to assign an array before it can use the
// values.
SortStruct *SortStruct_init(cQelObject *) { return Qel_NewForLanguage<SortStruct>(); }

// A record without methods: language code works on the fields directly. The codes mirror the
// header, char pointers as strings, std::int32_t as longs and double as doubles. A member added to
// the struct stays unknown to the language until it gets a row here, while the registered size
// follows by itself through sizeof in phase2. The row order mirrors the header for readability;
// the offsets do the binding.
const cQelTypeReg kVornEntryTable[] = {
    GRD_BEGIN("VornEntry"),
    GRD_INIT("VornEntry", VornEntry_init, nullptr),
    GRD_FIELD(kQelRegField, VornEntry, STD_AUTHOR, kString, nullptr),
    GRD_FIELD(kQelRegField, VornEntry, STD_TITLE, kString, nullptr),
    GRD_FIELD(kQelRegField, VornEntry, VK_YEAR, kLong, nullptr),
    GRD_FIELD(kQelRegField, VornEntry, STD_H, kDouble, nullptr),
    GRD_FIELD(kQelRegField, VornEntry, STD_W, kDouble, nullptr),
    GRD_FIELD(kQelRegField, VornEntry, CONTINENT, kString, nullptr),
    GRD_FIELD(kQelRegField, VornEntry, DATE, kString, nullptr),
    GRD_FIELD(kQelRegField, VornEntry, GEN_COM, kString, nullptr),
    GRD_FIELD(kQelRegField, VornEntry, DESC, kString, nullptr),
    GRD_FIELD(kQelRegField, VornEntry, price, kLong, nullptr),
    GRD_FIELD(kQelRegField, VornEntry, CATCODE, kString, nullptr),
    GRD_FIELD(kQelRegField, VornEntry, ITEM_NUMBR, kString, nullptr),
    GRD_FIELD(kQelRegField, VornEntry, STD_REGION, kString, nullptr),
    GRD_FIELD(kQelRegField, VornEntry, TITLE, kString, nullptr),
    GRD_FIELD(kQelRegField, VornEntry, REFERENCE, kString, nullptr),
    GRD_FIELD(kQelRegField, VornEntry, CANON_SEQ, kLong, nullptr),
    GRD_END("GRRecords.h"),
};

// myDataVals is a bare cQelArray pointer in C++, so this row is where its elements are declared to
// be of any type. One record can therefore carry longs, doubles and strings side by side as the
// values that go with its key.
const cQelTypeReg kSortStructTable[] = {
    GRD_BEGIN("SortStruct"),
    GRD_INIT("SortStruct", SortStruct_init, nullptr),
    GRD_FIELD(kQelRegField, SortStruct, mySortKey, kString, nullptr),
    GRD_FIELD(kQelRegField, SortStruct, myDataVals, kAnyArray1, nullptr),
    GRD_END("GRRecords.h"),
};

// ---- grdCellAttr, grdColAttr, bitmapLibrary ----

grdCellAttr *CellAttr_init(cQelObject *, grdColAttr *colAttr, grdCellAttr *) {
  // The column may be left out in the language, since its default is NIL, so the class's
  // constructor has to accept a cell that belongs to no column.
  return Qel_NewForLanguage<grdCellAttr>(colAttr);
}

using CA = grdCellAttr;
// Most attributes are registered as arrays, and the form depends on the element: a class or
// enumeration gives kArray1 with a type name, a boolean gives kArray1 combined with kBoolean and
// no name. The C++ members have to be arrays as well. The colours and the font of drawCell default
// to NIL, so a caller can omit them. The attrChanged parameter of hasAttrChanged defaults to -1.
// myRecordingChanges is a plain field here, whereas grdColAttr registers its own as protected.
const cQelTypeReg kCellAttrTable[] = {
    GRD_BEGIN("grdCellAttr"),
    GRD_INIT("grdCellAttr", CellAttr_init, "Create an object to hold the attributes of a grid cell."),
    GRD_PND("grdColAttr", "colAttr", kQelTypeUnknown, "NIL"),
    GRD_PND("grdCellAttr", "baseCell", kQelTypeUnknown, "NIL"),
    GRD_FIELD(kQelRegProtectedField, CA, myEditCtlType, kArray1, "eGrdControlType"),
    GRD_FIELD(kQelRegProtectedField, CA, myEditCtlData, kAnyArray1, nullptr),
    GRD_FIELD(kQelRegProtectedField, CA, myForeColor, kArray1, "cvmColor"),
    GRD_FIELD(kQelRegProtectedField, CA, myBackColor, kArray1, "cvmColor"),
    GRD_FIELD(kQelRegProtectedField, CA, myFont, kArray1, "grdFont"),
    GRD_FIELD(kQelRegProtectedField, CA, myAllowEdit, kArray1 | kBoolean, nullptr),
    GRD_FIELD(kQelRegProtectedField, CA, myDefaultValue, kStringArray1, nullptr),
    GRD_FIELD(kQelRegProtectedField, CA, myTextAlign, kArray1, "eGrdAlignType"),
    GRD_FIELD(kQelRegProtectedField, CA, myGridFormatter, kArray1, "grdCellFormatter"),
    GRD_FIELD(kQelRegProtectedField, CA, myAttrChanged, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, CA, myCellModified, kArray1 | kBoolean, nullptr),
    GRD_FIELD(kQelRegProtectedField, CA, myDefaultCellAttr, kByName, "grdCellAttr"),
    GRD_FIELD(kQelRegField, CA, myRecordingChanges, kArray1 | kBoolean, nullptr),
    GRD_MN("eGrdControlType", "editType", &CA::editType, "Determine the type of edit control associated with this cell."),
    GRD_M(kVoid, "editTypeSet", &CA::editTypeSet, "Specify the type of edit control to use for this cell."),
    GRD_P(kLong, "editType"),
    GRD_MN("cvmColor", "foreColor", &CA::foreColor, "Determine the cell foreground color."),
    GRD_M(kVoid, "foreColorSet", &CA::foreColorSet, "Specify the cell foreground color."),
    GRD_PN("cvmColor", "color"),
    GRD_MN("cvmColor", "backColor", &CA::backColor, "Determine the cell background color."),
    GRD_M(kVoid, "backColorSet", &CA::backColorSet, "Specify the cell background color."),
    GRD_PN("cvmColor", "color"),
    GRD_MN("grdCellFormatter", "gridFormatter", &CA::gridFormatter, nullptr),
    GRD_M(kVoid, "gridFormatterSet", &CA::gridFormatterSet, nullptr),
    GRD_PN("grdCellFormatter", "formatter"),
    GRD_MN("grdFont", "font", &CA::font, "Determine the cell font."),
    GRD_M(kVoid, "fontSet", &CA::fontSet, "Specify the cell font."),
    GRD_PN("grdFont", "font"),
    GRD_M(kBoolean, "allowEdit", &CA::allowEdit, "Determine if edits are allowed to this cell."),
    GRD_M(kVoid, "allowEditSet", &CA::allowEditSet, "Specify whether edits are allowed to this cell."),
    GRD_P(kBoolean, "allowEdit"),
    GRD_M(kBoolean, "cellModified", &CA::cellModified, "Determine if Cell is modified."),
    GRD_M(kVoid, "cellModifiedSet", &CA::cellModifiedSet, "Specify whether a cell has been modified"),
    GRD_P(kBoolean, "isModified"),
    GRD_M(kAny, "editControlData", &CA::editControlData, nullptr),
    GRD_M(kVoid, "editControlDataSet", &CA::editControlDataSet, nullptr),
    GRD_P(kAny, "data"),
    GRD_M(kString, "defaultValue", &CA::defaultValue, "Determine the default value to use for an empty cell."),
    GRD_M(kVoid, "defaultValueSet", &CA::defaultValueSet, "Specify the default value to use for an empty cell."),
    GRD_P(kString, "value"),
    GRD_MN("eGrdAlignType", "textAlign", &CA::textAlign, "Determine the alignment of text within the cell."),
    GRD_M(kVoid, "textAlignSet", &CA::textAlignSet, "Specify the alignment of text within the cell."),
    GRD_PN("eGrdAlignType", "alignType"),
    GRD_M(kVoid, "drawCell", &CA::drawCell, "Draw a single cell."),
    GRD_PN("grdDrawingArea", "displayArea"),
    GRD_P(kQelTypeRectangle, "cellRect"),
    GRD_P(kAny, "cellData"),
    GRD_PND("cvmColor", "foreColor", kQelTypeUnknown, "NIL"),
    GRD_PND("cvmColor", "backColor", kQelTypeUnknown, "NIL"),
    GRD_PND("grdFont", "font", kQelTypeUnknown, "NIL"),
    GRD_M(kVoid, "drawCellData", &CA::drawCellData, "Draw the text in the specified region."),
    GRD_PN("grdDrawingArea", "displayArea"),
    GRD_P(kQelTypeRectangle, "cellRect"),
    GRD_P(kAny, "text"),
    GRD_P(kLong, "type"),
    GRD_PN("eGrdAlignType", "alignment"),
    GRD_MN("grdCellAttr", "copy", &CA::copy, nullptr),
    GRD_PN("grdColAttr", "colAttr"),
    GRD_PND("grdCellAttr", "copyTo", kQelTypeUnknown, "NIL"),
    GRD_M(kBoolean, "recordingChanges", &CA::recordingChanges, nullptr),
    GRD_M(kVoid, "recordingChangesSet", &CA::recordingChangesSet, nullptr),
    GRD_P(kBoolean, "recording"),
    GRD_M(kLong, "hasAttrChanged", &CA::hasAttrChanged, nullptr),
    GRD_P(kLong, "attr"),
    GRD_PD(kLong, "attrChanged", kQelTypeLong, "-1"),
    GRD_M(kLong, "attrsChanged", &CA::attrsChanged, nullptr),
    GRD_M(kVoid, "attrChangedAdd", &CA::attrChangedAdd, nullptr),
    GRD_P(kLong, "attr"),
    GRD_END("GRCellAttr.h"),
};

// Entry for a column made by language code, where each of the three arguments is optional. Called
// with none, it receives NIL for the default column, -1 for storedColIndex and an empty field
// name, all of them from the defaults in kColAttrTable.
grdColAttr *ColAttr_init(cQelObject *, grdColAttr *defColAttr, int32_t storedColIndex, char *fieldName) {
  // The arguments go to the constructor just as they came. The field name is a char pointer of the
  // language, so what the class does with it decides how long the text stays usable; this function
  // makes no copy of it.
  return Qel_NewForLanguage<grdColAttr>(defColAttr, storedColIndex, fieldName);
}

using CO = grdColAttr;
// Two method rows, headCellAttr and headCellAttrSet, are written out because their entries are the
// free functions grdColAttr_headCellAttr and grdColAttr_headCellAttrSet and not class members
// given to Grd_Entry. They are still registered as virtual, so those functions must take the same
// leading arguments as a generated entry. The dictionary field uses a fixed identifier, as windows
// do. In lookupCellAttr both flags default to 0, so falling back to the default and creating
// missing attributes have to be asked for.
const cQelTypeReg kColAttrTable[] = {
    GRD_BEGIN("grdColAttr"),
    GRD_INIT("grdColAttr", ColAttr_init, "Create a column attributes object."),
    GRD_PND("grdColAttr", "defColAttr", kQelTypeUnknown, "NIL"),
    GRD_PD(kLong, "storedColIndex", kQelTypeLong, "-1"),
    GRD_PD(kString, "fieldName", kQelTypeString, ""),
    GRD_FIELD(kQelRegProtectedField, CO, myColWidth, kArray1 | kDouble, nullptr),
    GRD_FIELD(kQelRegProtectedField, CO, myDynamicColWidth, kArray1 | kDouble, nullptr),
    GRD_FIELD(kQelRegProtectedField, CO, myVisible, kArray1 | kBoolean, nullptr),
    GRD_FIELD(kQelRegProtectedField, CO, myHeadCellAttr, kArray1, "grdCellAttr"),
    GRD_FIELD(kQelRegProtectedField, CO, myAttrChanged, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, CO, myRecordedChangedAttrs, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, CO, myDefCellAttr, kByName, "grdCellAttr"),
    GRD_FIELD(kQelRegProtectedField, CO, myStoredColIndex, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, CO, myFieldName, kString, nullptr),
    GRD_FIELD(kQelRegProtectedField, CO, myFieldLabel, kString, nullptr),
    GRD_FIELD(kQelRegProtectedField, CO, myHasCellAttrs, kBoolean, nullptr),
    GRD_FIELD(kQelRegProtectedField, CO, myCellAttrs, kQelIDDictionary, nullptr),
    GRD_FIELD(kQelRegProtectedField, CO, myRecordingChanges, kArray1 | kBoolean, nullptr),
    GRD_M(kDouble, "colWidth", &CO::colWidth, "Return the column width (in chars)."),
    GRD_M(kVoid, "colWidthSet", &CO::colWidthSet, "Specify the column width (in chars)."),
    GRD_P(kDouble, "width"),
    GRD_M(kDouble, "dynamicColWidth", &CO::dynamicColWidth, "Return the column width (in chars)."),
    GRD_M(kVoid, "dynamicColWidthSet", &CO::dynamicColWidthSet, "Specify the column width (in chars)."),
    GRD_P(kDouble, "width"),
    GRD_M(kVoid, "dataTypeSet", &CO::dataTypeSet, "Specify the column width (in chars)."),
    GRD_PN("eGrdDataType", "type"),
    GRD_MN("eGrdDataType", "dataType", &CO::dataType, "Specify the column width (in chars)."),
    GRD_M(kBoolean, "visible", &CO::visible, "Determine whether the column is visible."),
    GRD_M(kVoid, "visibleSet", &CO::visibleSet, "Specify the column visibility."),
    GRD_P(kBoolean, "visible"),
    {kV, 0, 0, kByName, "headCellAttr", "grdCellAttr", entry(&grdColAttr_headCellAttr), nullptr},
    {kV, 0, 0, kVoid, "headCellAttrSet", nullptr, entry(&grdColAttr_headCellAttrSet), nullptr},
    GRD_PN("grdCellAttr", "cellAttr"),
    GRD_MN("grdCellAttr", "defaultCellAttr", &CO::defaultCellAttr, "Return the default cell attributes for this column."),
    GRD_M(kVoid, "defaultCellAttrSet", &CO::defaultCellAttrSet, "Set the Default cell attributes for this column."),
    GRD_PN("grdCellAttr", "cellAttr"),
    GRD_M(kLong, "storedColumnIndex", &CO::storedColumnIndex, "Return the index of the corresponding stored column."),
    GRD_M(kVoid, "storedColumnIndexSet", &CO::storedColumnIndexSet,
          "Specify the index of the corresponding stored column."),
    GRD_P(kLong, "storedIndex"),
    GRD_M(kString, "fieldName", &CO::fieldName, "Return the field name associated with this column."),
    GRD_M(kVoid, "fieldNameSet", &CO::fieldNameSet, "Specify the field name associated with this column."),
    GRD_P(kString, "name"),
    GRD_M(kString, "fieldLabel", &CO::fieldLabel, "Return the field label associated with this column."),
    GRD_M(kVoid, "fieldLabelSet", &CO::fieldLabelSet, "Specify the field label associated with this column."),
    GRD_P(kString, "name"),
    GRD_MN("grdCellAttr", "createCellAttr", &CO::createCellAttr,
           "Create a cell attributes object for the row-th cell in the column."),
    GRD_P(kLong, "row"),
    GRD_PND("grdCellAttr", "cellAttr", kQelTypeUnknown, "NIL"),
    GRD_MN("grdCellAttr", "lookupCellAttr", &CO::lookupCellAttr, "Return the cell attributes for the row-th cell in the column."),
    GRD_P(kLong, "row"),
    GRD_PD(kBoolean, "defaultIfNone", kQelTypeLong, "0"),
    GRD_PD(kBoolean, "createIfNone", kQelTypeLong, "0"),
    GRD_M(kVoid, "deleteCellAttr", &CO::deleteCellAttr, "Delete the cell attributes for the row-th cell in the column."),
    GRD_P(kLong, "row"),
    GRD_M(kVoid, "drawColHead", &CO::drawColHead, "Draw the column heading."),
    GRD_P(kString, "text"),
    GRD_PN("grdDrawingArea", "drawArea"),
    GRD_P(kQelTypeRectangle, "cellRect"),
    GRD_PND("cvmColor", "foreColor", kQelTypeUnknown, "NIL"),
    GRD_PND("cvmColor", "backColor", kQelTypeUnknown, "NIL"),
    GRD_PND("grdFont", "font", kQelTypeUnknown, "NIL"),
    GRD_M(kVoid, "drawCell", &CO::drawCell, "Draw the row-th cell."),
    GRD_P(kLong, "row"),
    GRD_P(kAny, "cellData"),
    GRD_PN("grdDrawingArea", "drawArea"),
    GRD_P(kQelTypeRectangle, "cellRect"),
    GRD_PND("cvmColor", "foreColor", kQelTypeUnknown, "NIL"),
    GRD_PND("cvmColor", "backColor", kQelTypeUnknown, "NIL"),
    GRD_PND("grdFont", "font", kQelTypeUnknown, "NIL"),
    GRD_M(kVoid, "resetCellAttrs", &CO::resetCellAttrs, nullptr),
    GRD_M(kBoolean, "recordingChanges", &CO::recordingChanges, nullptr),
    GRD_M(kVoid, "recordingChangesSet", &CO::recordingChangesSet, nullptr),
    GRD_P(kBoolean, "recording"),
    GRD_M(kVoid, "recordChangedAttr", &CO::recordChangedAttr, nullptr),
    GRD_PN("eGrdColAttrType", "attr"),
    GRD_M(kLong, "hasAttrChanged", &CO::hasAttrChanged, nullptr),
    GRD_P(kLong, "attr"),
    GRD_PD(kLong, "attrChanged", kQelTypeLong, "-1"),
    GRD_END("GRColAttr.h"),
};

// The type is an enumeration value passed as an integer, and the array of pictures may be NIL when
// the caller gives none. Besides constructing the object, this function also sets its type through
// the method, so the two steps belong together.
bitmapLibrary *BitmapLibrary_init(cQelObject *, int32_t type, cQelArray *bitmaps) {
  // The constructor already receives the type and the pictures; the object has to exist before the
  // setter below can be called on it.
  bitmapLibrary *l = Qel_NewForLanguage<bitmapLibrary>(type, bitmaps);
  // Sets the type through the method, with the same virtual dispatch flag that calls between
  // methods use. The initial type thus takes the same path as a later bitmapTypeSet from language
  // code. It has to come after construction, because it is a call on the finished object.
  l->bitmapTypeSet(kGrdVirtual, type);
  // Returned after the setter has run, so the caller receives a library whose type has gone
  // through bitmapTypeSet once.
  return l;
}

using BL = bitmapLibrary;
// The bitmaps parameter is written out as a full row: an array of any type, with the default NIL
// typed as unknown in the third slot. bitmapGet returns an array of longs and takes an index and a
// type, where the type is a plain long with the default 0, while the constructor and bitmapTypeSet
// name the enumeration eBitmapsTypes.
const cQelTypeReg kBitmapLibraryTable[] = {
    GRD_BEGIN("bitmapLibrary"),
    GRD_INIT("bitmapLibrary", BitmapLibrary_init, nullptr),
    GRD_PN("eBitmapsTypes", "type"),
    {kQelRegParameter, 0, kQelTypeUnknown, kAnyArray1, "bitmaps", nullptr, "NIL", nullptr},
    GRD_FIELD(kQelRegProtectedField, BL, myType, kByName, "eBitmapsTypes"),
    GRD_FIELD(kQelRegProtectedField, BL, myCachedBitmaps, kAnyArray1, nullptr),
    GRD_M(kLongArray1, "bitmapGet", &BL::bitmapGet, nullptr),
    GRD_P(kLong, "index"),
    GRD_PD(kLong, "type", kQelTypeLong, "0"),
    GRD_MN("eBitmapsTypes", "bitmapType", &BL::bitmapType, nullptr),
    GRD_M(kVoid, "bitmapTypeSet", &BL::bitmapTypeSet, nullptr),
    GRD_PN("eBitmapsTypes", "type"),
    GRD_M(kLong, "top", &BL::top, nullptr),
    GRD_END("GRBitMapCtl.h"),
};

// Of the twelve arguments, the parent and the four doubles for place and size are required, and
// the seven integers have defaults. A call that gives just the first five yields value 0, min 0,
// max 99, pageIncrement 10, visible 1, orientation 0 and softMaxLimit 0.
xScrollBar *ScrollBar_init(cQelObject *, cQelWindow *parent, double x, double y, double width, double height,
                           int32_t value, int32_t min, int32_t max, int32_t pageIncrement, int32_t visible,
                           int32_t orientation, int32_t softMaxLimit) {
  // The last seven arguments share the type int32_t, so the compiler would accept them in any
  // order. This call, the parameter list above and the rows of kScrollBarTable therefore have to
  // be kept in step by hand.
  return Qel_NewForLanguage<xScrollBar>(parent, x, y, width, height, value, min, max, pageIncrement, visible,
                                        orientation, softMaxLimit);
}

using XS = xScrollBar;
// visible and softMaxLimit are booleans for the language and int32_t in ScrollBar_init, with long
// defaults of "1" and "0". The page parameter is spelled pageincrement, all in lower case, both in
// the constructor and in xPageIncrementSet. The methods that shadow ordinary scroll bar settings
// carry an x prefix, so xValue and xMax are the names that language code has to use for the 32-bit
// values.
const cQelTypeReg kScrollBarTable[] = {
    GRD_BEGIN("xScrollBar"),
    GRD_INIT("xScrollBar", ScrollBar_init, "Extended scrollbar (maintains 32-bit value for scroll bar position)."),
    GRD_P(kWindow, "parent"),
    GRD_P(kDouble, "x"),
    GRD_P(kDouble, "y"),
    GRD_P(kDouble, "width"),
    GRD_P(kDouble, "height"),
    GRD_PD(kLong, "value", kQelTypeLong, "0"),
    GRD_PD(kLong, "min", kQelTypeLong, "0"),
    GRD_PD(kLong, "max", kQelTypeLong, "99"),
    GRD_PD(kLong, "pageincrement", kQelTypeLong, "10"),
    GRD_PD(kBoolean, "visible", kQelTypeLong, "1"),
    GRD_PD(kLong, "orientation", kQelTypeLong, "0"),
    GRD_PD(kBoolean, "softMaxLimit", kQelTypeLong, "0"),
    GRD_FIELD(kQelRegProtectedField, XS, mySoftMaxLimit, kBoolean, nullptr),
    GRD_FIELD(kQelRegProtectedField, XS, myScaling, kDouble, nullptr),
    GRD_FIELD(kQelRegProtectedField, XS, myOffset, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, XS, myMax, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, XS, myMin, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, XS, myPageIncr, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, XS, myStoredPageIncr, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, XS, myValue, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, XS, myScaledValue, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, XS, myDidPageIncrOccur, kBoolean, nullptr),
    GRD_M(kLong, "xMax", &XS::xMax, "Return maximum value."),
    GRD_M(kVoid, "xMaxSet", &XS::xMaxSet, "Set maximum value."),
    GRD_P(kLong, "max"),
    GRD_M(kLong, "xMin", &XS::xMin, "Return minimum value."),
    GRD_M(kVoid, "xMinSet", &XS::xMinSet, "Set minimum value."),
    GRD_P(kLong, "min"),
    GRD_M(kLong, "xPageIncrement", &XS::xPageIncrement, "Return amount to increment on page clicks."),
    GRD_M(kVoid, "xPageIncrementSet", &XS::xPageIncrementSet, "Set amount to increment on page clicks."),
    GRD_P(kLong, "pageincrement"),
    GRD_M(kBoolean, "isPageIncr", &XS::isPageIncr, nullptr),
    GRD_M(kLong, "xValue", &XS::xValue, "Return scroll bar position."),
    GRD_M(kVoid, "xValueSet", &XS::xValueSet, "Set scroll bar position"),
    GRD_P(kLong, "value"),
    GRD_M(kBoolean, "softMax", &XS::softMax, "Returns whether or not the sb is at a definite maximum value."),
    GRD_M(kVoid, "softMaxSet", &XS::softMaxSet, nullptr),
    GRD_P(kBoolean, "value"),
    GRD_M(kVoid, "xValueChanged", &XS::xValueChanged, nullptr),
    GRD_END("GRScrollbar.h"),
};

// None of the three arguments has a default in the table, so language code has to name the window
// and both scroll bars. The bars are of the extended class xScrollBar, given by name in the
// parameter rows, while the window uses its fixed identifier.
grdScrollPane *ScrollPane_init(cQelObject *, cQelWindow *drawArea, xScrollBar *hScroll, xScrollBar *vScroll) {
  // The horizontal bar comes before the vertical one. Both have the same type, so a swap would go
  // unnoticed by the compiler and tie each direction to the wrong bar.
  return Qel_NewForLanguage<grdScrollPane>(drawArea, hScroll, vScroll);
}

using SP = grdScrollPane;
// Sizes come in pairs: a method such as colWidth or defaultRowHeight works in longs, and its
// partner with the suffix Chars works in doubles, so the unit can be told from the type. The
// default of mustBeVisible is not the same throughout: 0 for colWidth, but 1 for colLoc, rowLoc
// and cellRect. rowHeightSet is entered through a free function, like the head cell methods of the
// column attributes. Rectangles use the code kQelTypeRectangle directly, with no type name.
const cQelTypeReg kScrollPaneTable[] = {
    GRD_BEGIN("grdScrollPane"),
    GRD_INIT("grdScrollPane", ScrollPane_init, "Create an object to handle the scrolling of the grid display area."),
    GRD_P(kWindow, "drawArea"),
    GRD_PN("xScrollBar", "hScroll"),
    GRD_PN("xScrollBar", "vScroll"),
    GRD_FIELD(kQelRegProtectedField, SP, myDrawArea, kWindow, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myHScroll, kByName, "xScrollBar"),
    GRD_FIELD(kQelRegProtectedField, SP, myVScroll, kByName, "xScrollBar"),
    GRD_FIELD(kQelRegProtectedField, SP, myColHeadType, kByName, "eGrdHeadType"),
    GRD_FIELD(kQelRegProtectedField, SP, myRowHeadType, kByName, "eGrdHeadType"),
    GRD_FIELD(kQelRegProtectedField, SP, myColHeadVisible, kBoolean, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myRowHeadVisible, kBoolean, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myCharWidthPixels, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myCharHeightPixels, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myDefColWidth, kDouble, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myDefRowHeight, kDouble, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myColHeadHeight, kDouble, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myRowHeadWidth, kDouble, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myColWidths, kArray1 | kDouble, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myColLimit, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myRowLimit, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myTopRow, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myLeftCol, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myHScrollType, kByName, "eGrdScrollType"),
    GRD_FIELD(kQelRegProtectedField, SP, myVScrollType, kByName, "eGrdScrollType"),
    GRD_FIELD(kQelRegProtectedField, SP, myHScrollDrag, kBoolean, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myVScrollDrag, kBoolean, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myHScrollValue, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myVScrollValue, kLong, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myHScrollPos, kQelTypeRectangle, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myVScrollPos, kQelTypeRectangle, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myDrawAreaPos, kQelTypeRectangle, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myShowHScroll, kBoolean, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myShowVScroll, kBoolean, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myPixelWidth, kDouble, nullptr),
    GRD_FIELD(kQelRegProtectedField, SP, myPixelHeight, kDouble, nullptr),
    GRD_M(kVoid, "fontSet", &SP::fontSet, nullptr),
    GRD_PN("grdFont", "fontInfo"),
    GRD_M(kLong, "defaultColWidth", &SP::defaultColWidth, nullptr),
    GRD_M(kVoid, "defaultRowHeightSet", &SP::defaultRowHeightSet, nullptr),
    GRD_P(kLong, "height"),
    GRD_M(kDouble, "defaultColWidthChars", &SP::defaultColWidthChars, nullptr),
    GRD_M(kVoid, "defaultColWidthCharsSet", &SP::defaultColWidthCharsSet, nullptr),
    GRD_P(kDouble, "width"),
    GRD_M(kVoid, "defaultColWidthSet", &SP::defaultColWidthSet, nullptr),
    GRD_P(kLong, "width"),
    GRD_M(kLong, "defaultRowHeight", &SP::defaultRowHeight, nullptr),
    GRD_M(kDouble, "defaultRowHeightChars", &SP::defaultRowHeightChars, nullptr),
    GRD_M(kVoid, "defaultRowHeightCharsSet", &SP::defaultRowHeightCharsSet, nullptr),
    GRD_P(kDouble, "height"),
    GRD_M(kLong, "colHeadHeight", &SP::colHeadHeight, nullptr),
    GRD_M(kDouble, "colHeadHeightChars", &SP::colHeadHeightChars, nullptr),
    GRD_M(kVoid, "colHeadHeightCharsSet", &SP::colHeadHeightCharsSet, nullptr),
    GRD_P(kDouble, "height"),
    GRD_M(kVoid, "colHeadHeightSet", &SP::colHeadHeightSet, nullptr),
    GRD_P(kLong, "height"),
    GRD_M(kLong, "rowHeadWidth", &SP::rowHeadWidth, nullptr),
    GRD_M(kDouble, "rowHeadWidthChars", &SP::rowHeadWidthChars, nullptr),
    GRD_M(kVoid, "rowHeadWidthCharsSet", &SP::rowHeadWidthCharsSet, nullptr),
    GRD_P(kDouble, "width"),
    GRD_M(kVoid, "rowHeadWidthSet", &SP::rowHeadWidthSet, nullptr),
    GRD_P(kLong, "width"),
    GRD_M(kLong, "colWidth", &SP::colWidth, nullptr),
    GRD_P(kLong, "col"),
    GRD_PD(kBoolean, "mustBeVisible", kQelTypeLong, "0"),
    GRD_M(kDouble, "colWidthChars", &SP::colWidthChars, nullptr),
    GRD_P(kLong, "col"),
    GRD_M(kVoid, "colWidthCharsSet", &SP::colWidthCharsSet, nullptr),
    GRD_P(kLong, "col"),
    GRD_P(kDouble, "width"),
    GRD_M(kVoid, "colWidthSet", &SP::colWidthSet, nullptr),
    GRD_P(kLong, "col"),
    GRD_P(kLong, "width"),
    GRD_M(kLong, "rowHeight", &SP::rowHeight, nullptr),
    GRD_P(kLong, "row"),
    GRD_M(kDouble, "rowHeightChars", &SP::rowHeightChars, nullptr),
    GRD_P(kLong, "row"),
    GRD_M(kVoid, "rowHeightCharsSet", &SP::rowHeightCharsSet, nullptr),
    GRD_P(kLong, "row"),
    GRD_P(kDouble, "height"),
    {kV, 0, 0, kVoid, "rowHeightSet", nullptr, entry(&grdScrollPane_rowHeightSet), nullptr},
    GRD_P(kLong, "row"),
    GRD_P(kLong, "height"),
    GRD_MN("eGrdHeadType", "colHeadType", &SP::colHeadType, nullptr),
    GRD_M(kVoid, "colHeadTypeSet", &SP::colHeadTypeSet, nullptr),
    GRD_PN("eGrdHeadType", "type"),
    GRD_MN("eGrdHeadType", "rowHeadType", &SP::rowHeadType, nullptr),
    GRD_M(kVoid, "rowHeadTypeSet", &SP::rowHeadTypeSet, nullptr),
    GRD_PN("eGrdHeadType", "type"),
    GRD_M(kLong, "colLimit", &SP::colLimit, nullptr),
    GRD_M(kVoid, "colLimitSet", &SP::colLimitSet, nullptr),
    GRD_P(kLong, "limit"),
    GRD_M(kLong, "rowLimit", &SP::rowLimit, nullptr),
    GRD_M(kVoid, "rowLimitSet", &SP::rowLimitSet, nullptr),
    GRD_P(kLong, "limit"),
    GRD_MN("eGrdScrollType", "horzScrollType", &SP::horzScrollType, nullptr),
    GRD_M(kVoid, "horzScrollTypeSet", &SP::horzScrollTypeSet, nullptr),
    GRD_PN("eGrdScrollType", "type"),
    GRD_MN("eGrdScrollType", "vertScrollType", &SP::vertScrollType, nullptr),
    GRD_M(kVoid, "vertScrollTypeSet", &SP::vertScrollTypeSet, nullptr),
    GRD_PN("eGrdScrollType", "type"),
    GRD_M(kLong, "horzScrollResizeMaxAmt", &SP::horzScrollResizeMaxAmt, nullptr),
    GRD_PD(kLong, "daWidth", kQelTypeLong, "-1"),
    GRD_M(kLong, "vertScrollResizeMaxAmt", &SP::vertScrollResizeMaxAmt, nullptr),
    GRD_PD(kLong, "daHeight", kQelTypeLong, "-1"),
    GRD_M(kLong, "colLoc", &SP::colLoc, nullptr),
    GRD_P(kLong, "dispCol"),
    GRD_PD(kBoolean, "mustBeVisible", kQelTypeLong, "1"),
    GRD_M(kLong, "rowLoc", &SP::rowLoc, nullptr),
    GRD_P(kLong, "dispRow"),
    GRD_PD(kBoolean, "mustBeVisible", kQelTypeLong, "1"),
    GRD_M(kQelTypeRectangle, "cellRect", &SP::cellRect, nullptr),
    GRD_P(kLong, "dispCol"),
    GRD_P(kLong, "dispRow"),
    GRD_PD(kBoolean, "mustBeVisible", kQelTypeLong, "1"),
    GRD_M(kLong, "colAtPoint", &SP::colAtPoint, nullptr),
    GRD_P(kLong, "x"),
    GRD_M(kLong, "rowAtPoint", &SP::rowAtPoint, nullptr),
    GRD_P(kLong, "y"),
    GRD_M(kLong, "lastColDisplayed", &SP::lastColDisplayed, nullptr),
    GRD_M(kLong, "lastColFullyDisplayed", &SP::lastColFullyDisplayed, nullptr),
    GRD_M(kLong, "lastRowDisplayed", &SP::lastRowDisplayed, nullptr),
    GRD_M(kLong, "lastRowFullyDisplayed", &SP::lastRowFullyDisplayed, nullptr),
    GRD_M(kLong, "firstRowDisplayed", &SP::firstRowDisplayed, nullptr),
    GRD_M(kLong, "firstColDisplayed", &SP::firstColDisplayed, nullptr),
    GRD_M(kBoolean, "isCellVisible", &SP::isCellVisible, nullptr),
    GRD_P(kLong, "col"),
    GRD_P(kLong, "row"),
    GRD_M(kBoolean, "isColVisible", &SP::isColVisible, nullptr),
    GRD_P(kLong, "col"),
    GRD_M(kBoolean, "isRowVisible", &SP::isRowVisible, nullptr),
    GRD_P(kLong, "row"),
    GRD_M(kBoolean, "isCellFullyVisible", &SP::isCellFullyVisible, nullptr),
    GRD_P(kLong, "col"),
    GRD_P(kLong, "row"),
    GRD_M(kBoolean, "isColFullyVisible", &SP::isColFullyVisible, nullptr),
    GRD_P(kLong, "col"),
    GRD_M(kBoolean, "isRowFullyVisible", &SP::isRowFullyVisible, nullptr),
    GRD_P(kLong, "row"),
    GRD_M(kVoid, "scrollTo", &SP::scrollTo, nullptr),
    GRD_P(kLong, "col"),
    GRD_P(kLong, "row"),
    GRD_M(kBoolean, "checkScrollConfig", &SP::checkScrollConfig, nullptr),
    GRD_M(kVoid, "scrollLeftOrRight", &SP::scrollLeftOrRight, nullptr),
    GRD_P(kLong, "numCols"),
    GRD_M(kBoolean, "isAtHorzScrollMin", &SP::isAtHorzScrollMin, nullptr),
    GRD_M(kBoolean, "isAtHorzScrollMax", &SP::isAtHorzScrollMax, nullptr),
    GRD_M(kVoid, "scrollUpOrDown", &SP::scrollUpOrDown, nullptr),
    GRD_P(kLong, "numRows"),
    GRD_M(kBoolean, "isAtVertScrollMin", &SP::isAtVertScrollMin, nullptr),
    GRD_M(kBoolean, "isAtVertScrollMax", &SP::isAtVertScrollMax, nullptr),
    GRD_M(kLong, "HScrollValue", &SP::HScrollValue, nullptr),
    GRD_M(kLong, "VScrollValue", &SP::VScrollValue, nullptr),
    GRD_M(kLong, "maxNumViewableRows", &SP::maxNumViewableRows, nullptr),
    GRD_M(kLong, "horzScrollMsgAmt", &SP::horzScrollMsgAmt, nullptr),
    GRD_P(kLong, "message"),
    GRD_P(kLong, "param1"),
    GRD_P(kAny, "param2"),
    GRD_M(kLong, "vertScrollMsgAmt", &SP::vertScrollMsgAmt, nullptr),
    GRD_P(kLong, "message"),
    GRD_P(kLong, "param1"),
    GRD_P(kAny, "param2"),
    GRD_END("GRScrollpane.h"),
};

// The argument order is that of the language constructor, not of the C++ class: the grids and
// their visibility come first here, yet the class constructor takes just the two synchronising
// flags.
grdMultiGridMgr *MultiGridMgr_init(cQelObject *, cQelArray *grids, int32_t isVisibleDefault, int32_t syncVertScroll,
                                   int32_t syncHorzScroll) {
  // The flags go in at construction, so they are already set when the grids are added in the next
  // step.
  grdMultiGridMgr *m = Qel_NewForLanguage<grdMultiGridMgr>(syncVertScroll, syncHorzScroll);
  // Runs for each new manager, also when the caller names no grids and the array is the default
  // NIL, so addGrids has to accept a missing array. The single visibility flag is passed along
  // with the whole array. addGrids has no row in the table; language code adds further grids one
  // at a time with addGrid.
  m->addGrids(grids, isVisibleDefault);
  // At this point the grids named in the call have been added, so language code needs no further
  // step before it uses the manager.
  return m;
}

// The grid class is not registered yet: grids are taken as objects and
// reached through their methods by name.
using MG = grdMultiGridMgr;
// Grids appear as "cObject", both as single parameters and as the element type of myGrids, so the
// table accepts any object and does not check that it is a grid. The three flags of the
// constructor default to 1, which makes the grids visible and synchronises both directions unless
// the caller says otherwise. The scroll and resize methods take an array of longs as their last
// argument. The state is registered as plain fields, unlike that of grdScrollPane.
const cQelTypeReg kMultiGridMgrTable[] = {
    GRD_BEGIN("grdMultiGridMgr"),
    GRD_INIT("grdMultiGridMgr", MultiGridMgr_init, nullptr),
    {kQelRegParameter, 0, kQelTypeUnknown, kArray1, "grids", "cObject", "NIL", nullptr},
    GRD_PD(kBoolean, "isVisibleDefault", kQelTypeLong, "1"),
    GRD_PD(kBoolean, "syncVertScroll", kQelTypeLong, "1"),
    GRD_PD(kBoolean, "syncHorzScroll", kQelTypeLong, "1"),
    GRD_FIELD(kQelRegField, MG, myGrids, kArray1, "cObject"),
    GRD_FIELD(kQelRegField, MG, myIsGridVisible, kArray1 | kBoolean, nullptr),
    GRD_FIELD(kQelRegField, MG, myGridVertValue, kLongArray1, nullptr),
    GRD_FIELD(kQelRegField, MG, myGridHorzValue, kLongArray1, nullptr),
    GRD_FIELD(kQelRegField, MG, mySyncVertValue, kLong, nullptr),
    GRD_FIELD(kQelRegField, MG, mySyncHorzValue, kLong, nullptr),
    GRD_FIELD(kQelRegField, MG, mySyncVertScroll, kBoolean, nullptr),
    GRD_FIELD(kQelRegField, MG, mySyncHorzScroll, kBoolean, nullptr),
    GRD_FIELD(kQelRegField, MG, myMaxHorzGrid, kByName, "cObject"),
    GRD_FIELD(kQelRegField, MG, myMaxWidth, kLong, nullptr),
    GRD_FIELD(kQelRegField, MG, myMaxVertGrid, kByName, "cObject"),
    GRD_FIELD(kQelRegField, MG, myMaxHeight, kLong, nullptr),
    GRD_FIELD(kQelRegField, MG, myScrollVertLock, kLong, nullptr),
    GRD_FIELD(kQelRegField, MG, myScrollHorzLock, kLong, nullptr),
    GRD_M(kVoid, "addGrid", &MG::addGrid, nullptr),
    GRD_PN("cObject", "grid"),
    GRD_PD(kBoolean, "gridVisible", kQelTypeLong, "1"),
    GRD_M(kVoid, "deleteGrid", &MG::deleteGrid, nullptr),
    GRD_PN("cObject", "grid"),
    GRD_M(kVoid, "maxWidthSet", &MG::maxWidthSet, "Set the Max scrollbar Height for all grids\t"),
    GRD_P(kLong, "value"),
    GRD_PD(kBoolean, "updateGrids", kQelTypeLong, "1"),
    GRD_M(kVoid, "maxHeightSet", &MG::maxHeightSet, "set the max scrollbar height for all grids."),
    GRD_P(kLong, "value"),
    GRD_PD(kBoolean, "updateGrids", kQelTypeLong, "1"),
    GRD_M(kVoid, "gridVisibleSet", &MG::gridVisibleSet, nullptr),
    GRD_PN("cObject", "grid"),
    GRD_P(kBoolean, "isVisible"),
    GRD_M(kBoolean, "handleMessage", &MG::handleMessage, nullptr),
    GRD_PN("cObject", "w"),
    GRD_P(kLong, "message"),
    GRD_P(kLong, "param1"),
    GRD_P(kAny, "param2"),
    GRD_M(kVoid, "syncVertScrollSet", &MG::syncVertScrollSet, nullptr),
    GRD_P(kBoolean, "value"),
    GRD_M(kVoid, "syncHorzScrollSet", &MG::syncHorzScrollSet, nullptr),
    GRD_P(kBoolean, "value"),
    GRD_M(kBoolean, "syncVertScroll", &MG::syncVertScroll, nullptr),
    GRD_M(kBoolean, "syncHorzScroll", &MG::syncHorzScroll, nullptr),
    GRD_M(kLong, "maxWidth", &MG::maxWidth, "Get the Max scrollbar width for all grids"),
    GRD_M(kLong, "maxHeight", &MG::maxHeight, "Get the Max scrollbar Height for all grids"),
    GRD_M(kVoid, "scrollVert", &MG::scrollVert, nullptr),
    GRD_PN("cObject", "grid"),
    GRD_P(kLong, "newValue"),
    GRD_P(kLongArray1, "scrollAmt"),
    GRD_M(kVoid, "scrollHorz", &MG::scrollHorz, nullptr),
    GRD_PN("cObject", "grid"),
    GRD_P(kLong, "newValue"),
    GRD_P(kLongArray1, "scrollAmt"),
    GRD_M(kVoid, "resizeVScroll", &MG::resizeVScroll, nullptr),
    GRD_PN("cObject", "grid"),
    GRD_P(kLong, "newValue"),
    GRD_P(kLongArray1, "valuePtr"),
    GRD_M(kVoid, "resizeHScroll", &MG::resizeHScroll, nullptr),
    GRD_PN("cObject", "grid"),
    GRD_P(kLong, "newValue"),
    GRD_P(kLongArray1, "valuePtr"),
    GRD_END("GRMultiGridMgr.h"),
};

#undef GRD_FIELD
#pragma GCC diagnostic pop

// ---- Phases ----

void phase1() {
  // Comes before any name is registered, so the signature this module was compiled with is checked
  // before it touches the core's type tables.
  Qel_CheckVersion(DROVAN_SIGNATURE);
  // Looks the name up and adds it if it is new, so a type that something else has already
  // mentioned by name keeps its identifier. The results are kept in globals that the rest of the
  // module uses, and until this phase has run those globals hold no usable identifier.
  gGrd_PointID = Qel_FindOrAddObjectType("grdPoint", 1);
  // grdRect::create passes this identifier when it makes an instance, and nonOverlappingRegions
  // passes it as the element type of its result array. Neither may be called before this phase.
  gGrd_RectID = Qel_FindOrAddObjectType("grdRect", 1);
  gGrd_SelectionsID = Qel_FindOrAddObjectType("grdSelections", 1);
  gGrd_FormatterID = Qel_FindOrAddObjectType("grdCellFormatter", 1);
  gGrd_ColorID = Qel_FindOrAddObjectType("cvmColor", 1);
  // This class and the next one are also the results of the two conversion functions in
  // kFunctionTable, which refer to them by name. Both names are known from here on, long before
  // that table is read in phase3.
  gGrd_RGBID = Qel_FindOrAddObjectType("dvRGB", 1);
  gGrd_HSVID = Qel_FindOrAddObjectType("dvHSV", 1);
  gGrd_VornEntryID = Qel_FindOrAddObjectType("VornEntry", 1);
  gGrd_FontID = Qel_FindOrAddObjectType("grdFont", 1);
  gGrd_DrawingAreaID = Qel_FindOrAddObjectType("grdDrawingArea", 1);
  gGrd_SortStructID = Qel_FindOrAddObjectType("SortStruct", 1);
  // The two attribute classes refer to each other in their tables. Giving out the identifiers for
  // all classes here, ahead of any table, is what makes such a cycle possible.
  gGrd_CellAttrID = Qel_FindOrAddObjectType("grdCellAttr", 1);
  gGrd_ColAttrID = Qel_FindOrAddObjectType("grdColAttr", 1);
  gGrd_BitmapLibraryID = Qel_FindOrAddObjectType("bitmapLibrary", 1);
  // The identifiers of the scroll bar and the scroll pane are both known before either class is
  // described, so kScrollPaneTable can name "xScrollBar" for its fields and its parameters.
  gGrd_ScrollBarID = Qel_FindOrAddObjectType("xScrollBar", 1);
  gGrd_ScrollPaneID = Qel_FindOrAddObjectType("grdScrollPane", 1);
  // A new class needs an entry in each phase: an identifier here, a size and base in phase2, and a
  // table in phase3. The seventeen classes of this module appear in all three.
  gGrd_MultiGridMgrID = Qel_FindOrAddObjectType("grdMultiGridMgr", 1);
}

// Runs on the identifiers from phase1 and gives each one its base, its object size and a short
// description. The base is kQelTypeObject throughout, in line with the C++ classes deriving from
// cQelObject. The name in each call has to be the same string as in phase1, since identifier and
// name are passed side by side.
void phase2() {
  // The grid's classes carry no family prefix: the language knows them by
  // their plain names.
  Qel_MakeID("grdPoint", gGrd_PointID, kQelTypeObject, sizeof(grdPoint), "Grid cell location", 0, "");
  // sizeof is taken from the real class, including the pointer to the virtual table, so the
  // registered size follows when members are added. It has to cover each offset that GRD_FIELD
  // recorded for the class, which holds because both are computed from the same definition in the
  // same build.
  Qel_MakeID("grdRect", gGrd_RectID, kQelTypeObject, sizeof(grdRect), "Grid cell rectangle", 0, "");
  Qel_MakeID("grdSelections", gGrd_SelectionsID, kQelTypeObject, sizeof(grdSelections), "Grid selection model", 0,
             "");
  // The descriptions in these calls belong to the type as a whole. The help texts of the
  // constructors and methods are separate and sit in the tables.
  Qel_MakeID("grdCellFormatter", gGrd_FormatterID, kQelTypeObject, sizeof(grdCellFormatter), "Grid cell formatter",
             0, "");
  Qel_MakeID("cvmColor", gGrd_ColorID, kQelTypeObject, sizeof(cvmColor), "Class for color specification", 0, "");
  Qel_MakeID("dvRGB", gGrd_RGBID, kQelTypeObject, sizeof(dvRGB), "Red, green and blue levels", 0, "");
  Qel_MakeID("dvHSV", gGrd_HSVID, kQelTypeObject, sizeof(dvHSV), "Hue, saturation and value", 0, "");
  Qel_MakeID("grdFont", gGrd_FontID, kQelTypeObject, sizeof(grdFont), "Grid font", 0, "");
  Qel_MakeID("grdDrawingArea", gGrd_DrawingAreaID, kQelTypeObject, sizeof(grdDrawingArea), "Grid drawing surface",
             0, "");
  // The record types are registered just like the classes with behaviour. Without a size and a
  // base here, the field offsets in their tables would refer to a type the core knows by name
  // alone.
  Qel_MakeID("VornEntry", gGrd_VornEntryID, kQelTypeObject, sizeof(VornEntry), "Record of a catalogue entry", 0, "");
  Qel_MakeID("SortStruct", gGrd_SortStructID, kQelTypeObject, sizeof(SortStruct), "Sort key with its row values", 0,
             "");
  // Each call uses just its own identifier and the root class, so the order of the calls in this
  // phase carries no meaning. A class derived from another class of the module would change that,
  // because its base would be an identifier from phase1 in place of kQelTypeObject.
  Qel_MakeID("grdCellAttr", gGrd_CellAttrID, kQelTypeObject, sizeof(grdCellAttr), "Grid cell attributes", 0, "");
  Qel_MakeID("grdColAttr", gGrd_ColAttrID, kQelTypeObject, sizeof(grdColAttr), "Grid column attributes", 0, "");
  Qel_MakeID("bitmapLibrary", gGrd_BitmapLibraryID, kQelTypeObject, sizeof(bitmapLibrary), "Grid cell pictures", 0,
             "");
  // The toolkit's scroll bar is no class of the language yet: the
  // extended bar stands on the root class.
  Qel_MakeID("xScrollBar", gGrd_ScrollBarID, kQelTypeObject, sizeof(xScrollBar), "Extended scroll bar", 0, "");
  // The class is described in full although the grids it manages have no class of their own here;
  // its table refers to them as "cObject".
  Qel_MakeID("grdMultiGridMgr", gGrd_MultiGridMgrID, kQelTypeObject, sizeof(grdMultiGridMgr),
             "Grids scrolling together", 0, "");
  Qel_MakeID("grdScrollPane", gGrd_ScrollPaneID, kQelTypeObject, sizeof(grdScrollPane), "Grid scrolling geometry", 0,
             "");
}

// ---- Enumerations ----

const cQelEnumTypeReg kEnumTable[] = {
    {1, 0, "eGrdTraverseOrder", "Order of stepping through selected cells", 0},
    {2, 0, "kWithinRow", nullptr, kWithinRow},
    {2, 0, "kWithinCol", nullptr, kWithinCol},
    {1, 0, "eGrdSelectionType", "What a grid selection consists of", 0},
    {2, 0, "kGrdGridSelected", nullptr, kGrdGridSelected},
    {2, 0, "kGrdCellsSelected", nullptr, kGrdCellsSelected},
    {2, 0, "kGrdColsSelected", nullptr, kGrdColsSelected},
    {2, 0, "kGrdRowsSelected", nullptr, kGrdRowsSelected},
    {2, 0, "kGrdRowHeadersSelected", nullptr, kGrdRowHeadersSelected},
    {2, 0, "kGrdColHeadersSelected", nullptr, kGrdColHeadersSelected},
    {1, 0, "eGrdDataType", "Data type of a grid column", 0},
    {2, 0, "kGrdUnknown", nullptr, kGrdUnknown},
    {2, 0, "kGrdNumber", nullptr, kGrdNumber},
    {2, 0, "kGrdText", nullptr, kGrdText},
    {2, 0, "kGrdDate", nullptr, kGrdDate},
    {2, 0, "kGrdUndefined", nullptr, kGrdUndefined},
    {2, 0, "kGrdTime", nullptr, kGrdTime},
    {1, 0, "eGrdNumberStyles", "How a grid formatter shows numbers", 0},
    {2, 0, "kGrdGeneral", nullptr, kGrdGeneral},
    {2, 0, "kGrdDecimal", nullptr, kGrdDecimal},
    {2, 0, "kGrdScientific", nullptr, kGrdScientific},
    {2, 0, "kGrdPercentage", nullptr, kGrdPercentage},
    {2, 0, "kGrdCurrency", nullptr, kGrdCurrency},
    {2, 0, "kGrdPlusOrMinus", nullptr, kGrdPlusOrMinus},
    {1, 0, "eGrdTextStyles", "How a grid formatter shows text", 0},
    {2, 0, "kGrdNormal", nullptr, kGrdNormal},
    {2, 0, "kGrdUpperCase", nullptr, kGrdUpperCase},
    {2, 0, "kGrdLowerCase", nullptr, kGrdLowerCase},
    {2, 0, "kGrdTitleCase", nullptr, kGrdTitleCase},
    {1, 0, "eGrdRepresentNegatives", "How a grid formatter shows negative numbers", 0},
    {2, 0, "kGrdNoNegatives", nullptr, kGrdNoNegatives},
    {2, 0, "kGrdNegativeSign", nullptr, kGrdNegativeSign},
    {2, 0, "kGrdNegativeParentheses", nullptr, kGrdNegativeParentheses},
    {1, 0, "eCellColorType", "Which colour of a grid cell", 0},
    {2, 0, "kCellBackColor", nullptr, kCellBackColor},
    {2, 0, "kCellForeColor", nullptr, kCellForeColor},
    {1, 0, "eGrdControlType", "In-cell editor of a grid cell", 0},
    {2, 0, "kGrdTextEditType", nullptr, kGrdTextEditType},
    {2, 0, "kGrdComboBoxType", nullptr, kGrdComboBoxType},
    {2, 0, "kGrdEditableComboBoxType", nullptr, kGrdEditableComboBoxType},
    {2, 0, "kGrdBitmapControlType", nullptr, kGrdBitmapControlType},
    {1, 0, "eGrdAlignType", "Alignment of text in a grid cell", 0},
    {2, 0, "kGrdAlignLeft", nullptr, kGrdAlignLeft},
    {2, 0, "kGrdAlignCenter", nullptr, kGrdAlignCenter},
    {2, 0, "kGrdAlignRight", nullptr, kGrdAlignRight},
    {1, 0, "eGrdCellAttrType", "Attributes of a grid cell", 0},
    {2, 0, "kCellAttrEditCtl", nullptr, kCellAttrEditCtl},
    {2, 0, "kCellAttrForeColor", nullptr, kCellAttrForeColor},
    {2, 0, "kCellAttrBackColor", nullptr, kCellAttrBackColor},
    {2, 0, "kCellAttrFont", nullptr, kCellAttrFont},
    {2, 0, "kCellAttrAllowEdit", nullptr, kCellAttrAllowEdit},
    {2, 0, "kCellAttrDefValue", nullptr, kCellAttrDefValue},
    {2, 0, "kCellAttrFormatMask", nullptr, kCellAttrFormatMask},
    {2, 0, "kCellAttrTextAlign", nullptr, kCellAttrTextAlign},
    {2, 0, "kCellAttrFormatter", nullptr, kCellAttrFormatter},
    {2, 0, "kCellAttrEditCtlData", nullptr, kCellAttrEditCtlData},
    {2, 0, "kCellAttrCellModified", nullptr, kCellAttrCellModified},
    {1, 0, "eGrdColAttrType", "Attributes of a grid column", 0},
    {2, 0, "kColAttrWidth", nullptr, kColAttrWidth},
    {2, 0, "kColAttrVisible", nullptr, kColAttrVisible},
    {2, 0, "kColAttrStoredColIndex", nullptr, kColAttrStoredColIndex},
    {2, 0, "kColAttrName", nullptr, kColAttrName},
    {2, 0, "kColAttrLabel", nullptr, kColAttrLabel},
    {2, 0, "kColAttrHasCellAttrs", nullptr, kColAttrHasCellAttrs},
    {2, 0, "kColAttrHeadCellAttr", nullptr, kColAttrHeadCellAttr},
    {2, 0, "kColAttrDynamicWidth", nullptr, kColAttrDynamicWidth},
    {2, 0, "kColAttrDefCellAttr", nullptr, kColAttrDefCellAttr},
    {1, 0, "eBitmapsTypes", "Sets of grid cell pictures", 0},
    {2, 0, "kBitmapsNone", nullptr, kBitmapsNone},
    {2, 0, "kBitmapsSmileyFrown", nullptr, kBitmapsSmileyFrown},
    {2, 0, "kBitmapsCheckBox", nullptr, kBitmapsCheckBox},
    {2, 0, "kBitmapsUpDownArrows", nullptr, kBitmapsUpDownArrows},
    {2, 0, "kBitmapsCustom", nullptr, kBitmapsCustom},
    {1, 0, "eGrdHeadType", "What grid heads show", 0},
    {2, 0, "kHeadNone", nullptr, kHeadNone},
    {2, 0, "kHeadAlpha", nullptr, kHeadAlpha},
    {2, 0, "kHeadNumeric", nullptr, kHeadNumeric},
    {2, 0, "kHeadFetch", nullptr, kHeadFetch},
    {2, 0, "kHeadLabel", nullptr, kHeadLabel},
    {1, 0, "eGrdScrollType", "When a grid shows a scroll bar", 0},
    {2, 0, "kGridScrollShow", nullptr, kGridScrollShow},
    {2, 0, "kGridScrollHide", nullptr, kGridScrollHide},
    {2, 0, "kGridScrollWhenNeeded", nullptr, kGridScrollWhenNeeded},
    {0, 0, nullptr, nullptr, 0},
};

// Describes the contents of the types: first the enumerations, then one table for each class, with
// the free functions in between. By now each class name has an identifier and a size, so a table
// may refer to classes whose own tables come later, as kSelectionsTable does with no regard to the
// order.
void phase3() {
  // In kEnumTable a row that starts with 1 opens an enumeration, the rows with 2 after it are its
  // values, and the row with 0 ends the table. A value thus belongs to the nearest 1 above it:
  // kWithinCol belongs to eGrdTraverseOrder. The numbers come from the C++ enumerators, so both
  // sides agree after a change. This runs before the class tables, so enumerations such as
  // eGrdDataType are registered when those tables name them.
  Qel_EnumTypeReg(kEnumTable);
  Qel_TypeReg(kPointTable);
  Qel_TypeReg(kRectTable);
  Qel_TypeReg(kSelectionsTable);
  // The formatter names the enumeration eGrdDataType for its constructor, for fields and for
  // several methods, and that enumeration has been registered by the first call of this phase.
  Qel_TypeReg(kFormatterTable);
  Qel_TypeReg(kColorTable);
  Qel_TypeReg(kRGBTable);
  Qel_TypeReg(kHSVTable);
  // The one call here whose table opens no class. It may come after the colour tables or before
  // them, because the functions name dvRGB and dvHSV, which exist since the earlier phases.
  Qel_TypeReg(kFunctionTable);
  Qel_TypeReg(kFontTable);
  // Registers fields and methods for a class that language code cannot construct. The table is
  // still needed so that an object made natively can be used there once it has been handed over.
  Qel_TypeReg(kDrawingAreaTable);
  Qel_TypeReg(kVornEntryTable);
  Qel_TypeReg(kSortStructTable);
  // The cell attributes name the column attributes and the reverse: both
  // classes exist from phase 2, so either table may come first.
  Qel_TypeReg(kBitmapLibraryTable);
  // The parameters of drawCell name the drawing area, the colour and the font, and the fields name
  // the formatter. Their tables have been registered above, though the names alone would be
  // enough.
  Qel_TypeReg(kCellAttrTable);
  Qel_TypeReg(kColAttrTable);
  Qel_TypeReg(kScrollBarTable);
  Qel_TypeReg(kScrollPaneTable);
  // The last table of the module. A table that is defined but not passed in this phase compiles
  // without an error in the logic, yet its class would exist in the language with a name and a
  // size and without members.
  Qel_TypeReg(kMultiGridMgrTable);
}

// Initializing this constant is what hooks the module up: the call happens while the module's
// globals are set up, and the stored result is not used again. It has to stay below the tables.
// Globals of one source file are initialized in order of definition, and tables holding addresses
// made by entry may need run-time initialization, so a call placed above them could hand over
// phases whose tables are still zero.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
