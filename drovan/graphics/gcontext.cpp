/*
 * Holds the drawing state of a graphics context (font, colour, halftone, pen, dashes and clip
 * rectangle) and exposes it to the language. A call from a program enters through one of the gc_
 * functions, which reaches a language method such as colorSet; that forwards to the native setter,
 * which writes the fields. Dash patterns take a longer path, being checked as language arrays and
 * then copied into storage the context keeps for itself. Qel_FinishGraphicsContextSyms ties the
 * gc_ functions and field offsets to their language names, and needs the enumerations and the
 * class to be in place first.
 */
#include "graphics/gcontext.h"

#include "corelang/any.h"
#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/mem/memcs.h"
#include "corelang/procsym.h"
#include "corelang/qelstring.h"
#include "corelang/symbol.h"
#include "drovan/registration.h"
#include "graphics/gsyms.h"

#include <cstring>

// The pointer and the count change together, so a null array goes with a count of 0. The old count
// is compared before it is overwritten, since it tells how many entries are sure to fit. With 4
// stored, a pattern of 2 is written in place and the count becomes 2; a following pattern of 3
// then allocates again, because only the current count is remembered, not the size of the block.
void Qel_StoreDashes(double **array, std::int32_t *stored, std::int32_t count, const double *entries) {
  if (count <= 0) {
    *array = nullptr;
    *stored = 0;
    // Returning here means entries is not read for a count of 0 or less, so callers may pass null
    // to clear the pattern.
    return;
  }
  // A shorter pattern reuses the array it replaces.
  if (count > *stored || !*array)
    *array = static_cast<double *>(Qel_MemCsAllocate(static_cast<unsigned>(count * sizeof(double)), 1, 1));
  *stored = count;
  // A pattern of 3, -1, 2 is stored as 3, 0, 2: a negative entry keeps its place, so the later
  // entries keep their positions.
  for (std::int32_t i = 0; i < count; ++i)
    (*array)[i] = entries[i] < 0 ? 0 : entries[i];
}

cQelGraphicsContext::cQelGraphicsContext() {
  myFamilyName = Qel_CopyString("courier");
  myPointSize = 12;
  myColorName = gQel_NullString;
  // A negative level is one that SetGrayLevel would store without touching red, green and blue, so
  // the context starts with no gray imposed on them.
  myGrayLevel = -1;
  myHalftoneAngle = 35;
  myHalftoneDensity = 85;
  // Sets every bit of the pattern, whatever its element type, because the size is taken from the
  // whole member.
  std::memset(myFillPattern, 0xFF, sizeof myFillPattern);
}

cQelGraphicsContext *cQelGraphicsContext::create() {
  auto *gc = new cQelGraphicsContext();
  gc->SetTypeID(kQelTypeGraphicsContext);
  return gc;
}

// The context keeps the pointers it is given (collected strings or the
// colour-name table), never copies of its own.
void cQelGraphicsContext::SetFont(const char *family, double size, std::int32_t style) {
  // Null becomes gQel_NullString, so myFamilyName is not set to null here. Because the pointer
  // itself is kept, the caller's string has to stay unchanged for as long as the context uses it.
  myFamilyName = family ? const_cast<char *>(family) : gQel_NullString;
  myPointSize = size;
  myFontStyle = style;
  // The handle goes with the previous family, size and style, so it is dropped whenever any of
  // them is set, even to the same value.
  myFontHandle = nullptr;
}

// Only the name changes; the red, green and blue levels keep their earlier values and are not
// looked up from the name.
void cQelGraphicsContext::SetColor(const char *name) {
  myColorName = name ? const_cast<char *>(name) : gQel_NullString;
}

void cQelGraphicsContext::SetRGBColor(double red, double green, double blue) {
  // The levels now describe the colour, so a name left from an earlier SetColor must not remain
  // beside them.
  myColorName = gQel_NullString;
  myRedLevel = red;
  myGreenLevel = green;
  myBlueLevel = blue;
}

// A level of 0.5 sets red, green and blue to 0.5 and is stored as the gray level too. A level of
// -1 leaves the three as they are and only replaces the stored gray level, which returns it to the
// value the constructor gives.
void cQelGraphicsContext::SetGrayLevel(double level) {
  if (level >= 0)
    myRedLevel = myGreenLevel = myBlueLevel = level;
  myGrayLevel = level;
}

// Both members are passed by address so that Qel_StoreDashes can replace the array and its count
// as a pair; setting either alone would break the bound that dashPattern loops to.
void cQelGraphicsContext::SetDash(std::int32_t count, const double *entries) {
  Qel_StoreDashes(&myDashMarks, &myDashMarkCount, count, entries);
}

// Stores the rectangle only. Whether clipping applies is a separate setting, changed through
// clipStatusSet, so the two can be set in either order.
void cQelGraphicsContext::SetClipRect(double x, double y, double width, double height) {
  myClipX = x;
  myClipY = y;
  myClipWidth = width;
  myClipHeight = height;
}

// The language setters go through the native setters' slots, so a native
// subclass that overrides one sees the program's changes too.
void cQelGraphicsContext::clipRectSet(double x, double y, double w, double h) { SetClipRect(x, y, w, h); }
void cQelGraphicsContext::clipStatusSet(std::int32_t on) { SetClipStatus(on); }
void cQelGraphicsContext::colorRGBSet(double r, double g, double b) { SetRGBColor(r, g, b); }
void cQelGraphicsContext::colorSet(const char *name) { SetColor(name); }
void cQelGraphicsContext::drawingModeSet(std::int32_t mode) { SetDrawingMode(mode); }
// The language hands over a 32-bit integer while the native setter takes a short, so only values
// from -32768 to 32767 arrive unchanged. lineTypeSet narrows in the same way.
void cQelGraphicsContext::fillTypeSet(std::int32_t type) { SetFillType(static_cast<short>(type)); }
void cQelGraphicsContext::fontSet(const char *family, double size, std::int32_t style) {
  SetFont(family, size, style);
}
void cQelGraphicsContext::grayLevelSet(double level) { SetGrayLevel(level); }
void cQelGraphicsContext::halftoneAngleSet(double degrees) { SetHalftoneAngle(degrees); }
void cQelGraphicsContext::halftoneDensitySet(double density) { SetHalftoneDensity(density); }
void cQelGraphicsContext::lineTypeSet(std::int32_t type) { SetLineType(static_cast<short>(type)); }
void cQelGraphicsContext::lineWidthSet(double width) { SetLineWidth(width); }
void cQelGraphicsContext::symbolLineWidthSet(double width) { SetSymbolLineWidth(width); }

// Builds a new array at each call, so a program that alters the result does not alter the context.
// No dashes gives NIL rather than an empty array, and dashPatternSet accepts NIL as the request to
// clear, so a result can be saved and later handed back as it is.
cQelArray *cQelGraphicsContext::dashPattern() {
  if (myDashMarkCount <= 0)
    return nullptr;
  cQelArray *a = Qel_Array(kQelTypeDouble, myDashMarkCount);
  for (std::int32_t i = 0; i < myDashMarkCount; ++i)
    a->set(myDashMarks[i], i);
  return a;
}

void cQelGraphicsContext::dashPatternSet(cQelArray *dashes) {
  if (!dashes) {
    SetDash(0, nullptr);
    return;
  }
  // The shape and element type are tested before SetDash is reached, because the entries are read
  // below as a plain run of doubles.
  if (dashes->mDimensionality != 1 || dashes->mElementType != kQelTypeDouble)
    Qel_RuntimeError("dashPatternSet requires a one-dimensional array of %s",
                     Qel_TypeNameFromID(kQelTypeDouble, 0));
  // extent numbers dimensions from 1, whereas the elements are indexed from 0.
  std::int32_t n = dashes->extent(1);
  // An empty array has no element 0 whose address could be taken, so null is passed with the count
  // 0, which clears the pattern just as NIL does. Otherwise the entries are copied, and later
  // changes to the program's array do not reach the context.
  SetDash(n, n ? &dashes->getDouble(0) : nullptr);
}

// ---- Language entries ----------------------------------------------------------------------

namespace {

using GC = cQelGraphicsContext;

// The argument is unused, as there is no state to take from it; the registration table names this
// function as the constructor's entry.
GC *gcInit(cQelObject *) { return Qel_NewForLanguage<GC>(); }

// One entry per method: the class's own operation when statically bound,
// the virtual one otherwise.
#define QEL_GC_GETTER(name, type)                                                                            \
  type gc_##name(GC *g) { return DVREG_CALL(GC, g, name); }
#define QEL_GC_SETTER1(name, type)                                                                           \
  void gc_##name(GC *g, type v) { DVREG_CALL(GC, g, name, v); }

// The types here must agree with those in the registration table below: double with kDouble, short
// with kShort, std::int32_t with kLong, kBoolean or an enumeration. Getter and setter may differ,
// as fillType returns a short but fillTypeSet takes a std::int32_t, registered as kLong.
QEL_GC_GETTER(blueLevel, double)
QEL_GC_GETTER(clipHeight, double)
QEL_GC_GETTER(clipStatus, std::int32_t)
QEL_GC_GETTER(clipWidth, double)
QEL_GC_GETTER(clipX, double)
QEL_GC_GETTER(clipY, double)
QEL_GC_GETTER(color, char *)
QEL_GC_GETTER(dashPattern, cQelArray *)
QEL_GC_GETTER(drawingMode, std::int32_t)
QEL_GC_GETTER(fillType, short)
QEL_GC_GETTER(fontFamily, char *)
QEL_GC_GETTER(fontSize, double)
QEL_GC_GETTER(fontStyle, std::int32_t)
QEL_GC_GETTER(grayLevel, double)
QEL_GC_GETTER(greenLevel, double)
QEL_GC_GETTER(halftoneAngle, double)
QEL_GC_GETTER(halftoneDensity, double)
QEL_GC_GETTER(lineType, short)
QEL_GC_GETTER(lineWidth, double)
QEL_GC_GETTER(symbolLineWidth, double)
QEL_GC_GETTER(redLevel, double)
QEL_GC_SETTER1(clipStatusSet, std::int32_t)
QEL_GC_SETTER1(colorSet, const char *)
QEL_GC_SETTER1(dashPatternSet, cQelArray *)
QEL_GC_SETTER1(drawingModeSet, std::int32_t)
QEL_GC_SETTER1(fillTypeSet, std::int32_t)
QEL_GC_SETTER1(grayLevelSet, double)
QEL_GC_SETTER1(halftoneAngleSet, double)
QEL_GC_SETTER1(halftoneDensitySet, double)
QEL_GC_SETTER1(lineTypeSet, std::int32_t)
QEL_GC_SETTER1(lineWidthSet, double)
QEL_GC_SETTER1(symbolLineWidthSet, double)

void gc_clipRectSet(GC *g, double x, double y, double w, double h) {
  DVREG_CALL(GC, g, clipRectSet, x, y, w, h);
}
// Written out because the setter macro passes a single value. Green is called gr since g is
// already the context.
void gc_colorRGBSet(GC *g, double r, double gr, double b) { DVREG_CALL(GC, g, colorRGBSet, r, gr, b); }
void gc_fontSet(GC *g, const char *family, double size, std::int32_t style) {
  DVREG_CALL(GC, g, fontSet, family, size, style);
}

#undef QEL_GC_GETTER
#undef QEL_GC_SETTER1

} // namespace

// The order matters: the enumerations are defined first because the table refers to two of them,
// then the class is found and made large enough for the native object, and last the table
// describes fields that lie within that size.
void Qel_FinishGraphicsContextSyms() {
  Qel_DefineGraphicsEnums();
  Qel_GraphicsClass(kQelTypeGraphicsContext, sizeof(GC));
  using namespace dvreg;
  // These two types are given by name, so the spelling must match the enumeration tables in
  // gsyms.cpp.
  const Type kPenMode{"cwPenMode"}, kTextStyle{"cwTextStyle"};
  // Rows are read in sequence: each parm belongs to the method above it and must follow the order
  // of the entry's arguments after the object, and end() closes the table. Fields are read-only to
  // programs, so changes go through the setters, which keep related fields in step, as fontSet
  // does with the font handle.
  const cQelTypeReg table[] = {
      beginClass("cwGraphicsContext"),
      docGroup(kQelGraphicsDocGroup),
      readOnlyField(kString, "myFamilyName", offsetOf(&GC::myFamilyName)),
      readOnlyField(kString, "myColorName", offsetOf(&GC::myColorName)),
      readOnlyField(kDouble, "myPointSize", offsetOf(&GC::myPointSize)),
      readOnlyField(kDouble, "myRedLevel", offsetOf(&GC::myRedLevel)),
      readOnlyField(kDouble, "myGreenLevel", offsetOf(&GC::myGreenLevel)),
      readOnlyField(kDouble, "myBlueLevel", offsetOf(&GC::myBlueLevel)),
      readOnlyField(kDouble, "myGrayLevel", offsetOf(&GC::myGrayLevel)),
      readOnlyField(kDouble, "myHalftoneAngle", offsetOf(&GC::myHalftoneAngle)),
      readOnlyField(kDouble, "myHalftoneDensity", offsetOf(&GC::myHalftoneDensity)),
      readOnlyField(kDouble, "myPenSize", offsetOf(&GC::myPenSize)),
      readOnlyField(kDouble, "mySymbolPenSize", offsetOf(&GC::mySymbolPenSize)),
      readOnlyField(kDouble, "myClipX", offsetOf(&GC::myClipX)),
      readOnlyField(kDouble, "myClipY", offsetOf(&GC::myClipY)),
      readOnlyField(kDouble, "myClipWidth", offsetOf(&GC::myClipWidth)),
      readOnlyField(kDouble, "myClipHeight", offsetOf(&GC::myClipHeight)),
      readOnlyField(kLong, "myFontStyle", offsetOf(&GC::myFontStyle)),
      readOnlyField(kLong, "myPenMode", offsetOf(&GC::myPenMode)),
      readOnlyField(kLong, "myDashMarkCount", offsetOf(&GC::myDashMarkCount)),
      readOnlyField(kShort, "myLineType", offsetOf(&GC::myLineType)),
      readOnlyField(kShort, "myClipStatus", offsetOf(&GC::myClipStatus)),
      readOnlyField(kShort, "myFillCode", offsetOf(&GC::myFillCode)),
      constructor("cwGraphicsContext", entry(&gcInit), "Create and initialize a Graphics Context object"),
      method(kDouble, "blueLevel", entry(&gc_blueLevel), "Return blue level"),
      method(kDouble, "clipHeight", entry(&gc_clipHeight), "Return height of clip rectangle"),
      method(kVoid, "clipRectSet", entry(&gc_clipRectSet), "Set clipping rectangle for user drawing"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      method(kBoolean, "clipStatus", entry(&gc_clipStatus), "Return whether clipping is on or off"),
      method(kVoid, "clipStatusSet", entry(&gc_clipStatusSet), "Turn user clipping on or off"),
      parm(kBoolean, "onoff"),
      method(kDouble, "clipWidth", entry(&gc_clipWidth), "Return width of clip rectangle"),
      method(kDouble, "clipX", entry(&gc_clipX), "Return X position of clip rectangle"),
      method(kDouble, "clipY", entry(&gc_clipY), "Return Y position of clip rectangle"),
      method(kString, "color", entry(&gc_color), "Return color by name"),
      method(kVoid, "colorRGBSet", entry(&gc_colorRGBSet), "Set drawing color using RGB specification"),
      parm(kDouble, "red"),
      parm(kDouble, "green"),
      parm(kDouble, "blue"),
      method(kVoid, "colorSet", entry(&gc_colorSet), "Set drawing color using standard name"),
      parm(kString, "colorName"),
      method(arrayOf(kDouble), "dashPattern", entry(&gc_dashPattern),
             "Return array representing dash pattern for line drawing"),
      // Any array is accepted here, so that the entry can name what it wants.
      method(kVoid, "dashPatternSet", entry(&gc_dashPatternSet), "Set dash pattern for dashed line drawing"),
      parm(kQelTypeArray, "dashes"),
      method(kPenMode, "drawingMode", entry(&gc_drawingMode), "Return drawing mode"),
      method(kVoid, "drawingModeSet", entry(&gc_drawingModeSet),
             "Set drawing mode for most drawing operations"),
      parm(kPenMode, "drawingMode"),
      method(kShort, "fillType", entry(&gc_fillType), "Return area fill type"),
      method(kVoid, "fillTypeSet", entry(&gc_fillTypeSet), "Set type for area fills"),
      parm(kLong, "fillType"),
      method(kString, "fontFamily", entry(&gc_fontFamily), "Return font family"),
      method(kVoid, "fontSet", entry(&gc_fontSet), "Set font attributes for text drawing"),
      parm(kString, "fontFamily"),
      parm(kDouble, "pointSize"),
      parm(kTextStyle, "style"),
      method(kDouble, "fontSize", entry(&gc_fontSize), "Return font point size"),
      method(kTextStyle, "fontStyle", entry(&gc_fontStyle), "Return font style"),
      method(kDouble, "grayLevel", entry(&gc_grayLevel), "Return gray level as RGB value"),
      method(kVoid, "grayLevelSet", entry(&gc_grayLevelSet), "Set gray level for drawing"),
      parm(kDouble, "grayLevel"),
      method(kDouble, "greenLevel", entry(&gc_greenLevel), "Return green level"),
      method(kDouble, "halftoneAngle", entry(&gc_halftoneAngle), "Return halftone angle for gray fills"),
      method(kVoid, "halftoneAngleSet", entry(&gc_halftoneAngleSet),
             "Set halftone angle for gray area fills"),
      parm(kDouble, "degrees"),
      method(kDouble, "halftoneDensity", entry(&gc_halftoneDensity),
             "Return halftone density for gray fills"),
      method(kVoid, "halftoneDensitySet", entry(&gc_halftoneDensitySet),
             "Set halftone density for gray area fills"),
      parm(kDouble, "density"),
      method(kShort, "lineType", entry(&gc_lineType), "Return line type for line drawing"),
      method(kVoid, "lineTypeSet", entry(&gc_lineTypeSet), "Set line type for line drawing"),
      parm(kLong, "lineType"),
      method(kDouble, "lineWidth", entry(&gc_lineWidth), "Return line width for drawing"),
      method(kVoid, "lineWidthSet", entry(&gc_lineWidthSet), "Set width of drawn lines"),
      parm(kDouble, "lineWidth"),
      method(kDouble, "redLevel", entry(&gc_redLevel), "Return red level"),
      method(kDouble, "symbolLineWidth", entry(&gc_symbolLineWidth), "Return symbol line width for drawing"),
      method(kVoid, "symbolLineWidthSet", entry(&gc_symbolLineWidthSet), "Set width of drawn symbol lines"),
      parm(kDouble, "lineWidth"),
      end(),
  };
  Qel_TypeReg(table);
}
