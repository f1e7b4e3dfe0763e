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
#include "corelang/typewords.h"
#include "drovan/registration.h"
#include "graphics/gsyms.h"

#include <cstring>

void Qel_StoreDashes(double **array, std::int32_t *stored, std::int32_t count, const double *entries) {
  if (count <= 0) {
    *array = nullptr;
    *stored = 0;
    return;
  }
  // A shorter pattern reuses the array it replaces.
  if (count > *stored || !*array)
    *array = static_cast<double *>(Qel_MemCsAllocate(static_cast<unsigned>(count * sizeof(double)), 1, 1));
  *stored = count;
  for (std::int32_t i = 0; i < count; ++i)
    (*array)[i] = entries[i] < 0 ? 0 : entries[i];
}

cQelGraphicsContext::cQelGraphicsContext() {
  myFamilyName = Qel_CopyString("courier");
  myPointSize = 12;
  myColorName = gQel_NullString;
  myGrayLevel = -1;
  myHalftoneAngle = 35;
  myHalftoneDensity = 85;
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
  myFamilyName = family ? const_cast<char *>(family) : gQel_NullString;
  myPointSize = size;
  myFontStyle = style;
  myFontHandle = nullptr;
}

void cQelGraphicsContext::SetColor(const char *name) {
  myColorName = name ? const_cast<char *>(name) : gQel_NullString;
}

void cQelGraphicsContext::SetRGBColor(double red, double green, double blue) {
  myColorName = gQel_NullString;
  myRedLevel = red;
  myGreenLevel = green;
  myBlueLevel = blue;
}

void cQelGraphicsContext::SetGrayLevel(double level) {
  if (level >= 0)
    myRedLevel = myGreenLevel = myBlueLevel = level;
  myGrayLevel = level;
}

void cQelGraphicsContext::SetDash(std::int32_t count, const double *entries) {
  Qel_StoreDashes(&myDashMarks, &myDashMarkCount, count, entries);
}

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
  if (dashes->mDimensionality != 1 || dashes->mElementType != kQelTypeDouble)
    Qel_RuntimeError("dashPatternSet requires a one-dimensional array of %s",
                     Qel_TypeNameFromID(kQelTypeDouble, 0));
  std::int32_t n = dashes->extent(1);
  SetDash(n, n ? &dashes->getDouble(0) : nullptr);
}

// ---- Language entries ----------------------------------------------------------------------

namespace {

using GC = cQelGraphicsContext;

GC *gcInit(cQelObject *) { return Qel_NewForLanguage<GC>(); }

// One entry per method: the class's own operation when statically bound,
// the virtual one otherwise.
#define QEL_GC_GETTER(name, type)                                                                            \
  type gc_##name(GC *g) { return DVREG_CALL(GC, g, name); }
#define QEL_GC_SETTER1(name, type)                                                                           \
  void gc_##name(GC *g, type v) { DVREG_CALL(GC, g, name, v); }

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
void gc_colorRGBSet(GC *g, double r, double gr, double b) { DVREG_CALL(GC, g, colorRGBSet, r, gr, b); }
void gc_fontSet(GC *g, const char *family, double size, std::int32_t style) {
  DVREG_CALL(GC, g, fontSet, family, size, style);
}

#undef QEL_GC_GETTER
#undef QEL_GC_SETTER1

using namespace qeltype;

} // namespace

void Qel_FinishGraphicsContextSyms() {
  Qel_DefineGraphicsEnums();
  cQelStructSym *cls = Qel_GraphicsClass(kQelTypeGraphicsContext, sizeof(GC));
  Qel_AddCppField(cls, "myFamilyName", kString, Qel_FieldOffset(&GC::myFamilyName), 1);
  Qel_AddCppField(cls, "myColorName", kString, Qel_FieldOffset(&GC::myColorName), 1);
  const struct {
    const char *name;
    double GC::*member;
  } doubles[] = {{"myPointSize", &GC::myPointSize},
                 {"myRedLevel", &GC::myRedLevel},
                 {"myGreenLevel", &GC::myGreenLevel},
                 {"myBlueLevel", &GC::myBlueLevel},
                 {"myGrayLevel", &GC::myGrayLevel},
                 {"myHalftoneAngle", &GC::myHalftoneAngle},
                 {"myHalftoneDensity", &GC::myHalftoneDensity},
                 {"myPenSize", &GC::myPenSize},
                 {"mySymbolPenSize", &GC::mySymbolPenSize},
                 {"myClipX", &GC::myClipX},
                 {"myClipY", &GC::myClipY},
                 {"myClipWidth", &GC::myClipWidth},
                 {"myClipHeight", &GC::myClipHeight}};
  for (const auto &d : doubles)
    Qel_AddCppField(cls, d.name, kDouble, Qel_FieldOffset(d.member), 1);
  Qel_AddCppField(cls, "myFontStyle", kLong, Qel_FieldOffset(&GC::myFontStyle), 1);
  Qel_AddCppField(cls, "myPenMode", kLong, Qel_FieldOffset(&GC::myPenMode), 1);
  Qel_AddCppField(cls, "myDashMarkCount", kLong, Qel_FieldOffset(&GC::myDashMarkCount), 1);
  Qel_AddCppField(cls, "myLineType", kShort, Qel_FieldOffset(&GC::myLineType), 1);
  Qel_AddCppField(cls, "myClipStatus", kShort, Qel_FieldOffset(&GC::myClipStatus), 1);
  Qel_AddCppField(cls, "myFillCode", kShort, Qel_FieldOffset(&GC::myFillCode), 1);
  Qel_GraphicsInit(cls, Qel_Entry(&gcInit), "Create and initialize a Graphics Context object");

  auto boolean = static_cast<std::uint16_t>(gQel_BooleanID);
  auto penMode = static_cast<std::uint16_t>(gQel_PenModeID);
  auto textStyle = static_cast<std::uint16_t>(gQel_TextStyleID);
  auto m = [&](const char *name, std::uint16_t type, void *entry, const char *doc) {
    return Qel_GraphicsMethod(cls, name, type, entry, doc);
  };
  m("blueLevel", kDouble, Qel_Entry(&gc_blueLevel), "Return blue level");
  m("clipHeight", kDouble, Qel_Entry(&gc_clipHeight), "Return height of clip rectangle");
  cQelCppProcSym *p =
      m("clipRectSet", kVoid, Qel_Entry(&gc_clipRectSet), "Set clipping rectangle for user drawing");
  for (const char *name : {"x", "y", "width", "height"})
    Qel_AddCppParm(p, kDouble, name);
  m("clipStatus", boolean, Qel_Entry(&gc_clipStatus), "Return whether clipping is on or off");
  Qel_AddCppParm(m("clipStatusSet", kVoid, Qel_Entry(&gc_clipStatusSet), "Turn user clipping on or off"),
                 boolean, "onoff");
  m("clipWidth", kDouble, Qel_Entry(&gc_clipWidth), "Return width of clip rectangle");
  m("clipX", kDouble, Qel_Entry(&gc_clipX), "Return X position of clip rectangle");
  m("clipY", kDouble, Qel_Entry(&gc_clipY), "Return Y position of clip rectangle");
  m("color", kString, Qel_Entry(&gc_color), "Return color by name");
  p = m("colorRGBSet", kVoid, Qel_Entry(&gc_colorRGBSet), "Set drawing color using RGB specification");
  for (const char *name : {"red", "green", "blue"})
    Qel_AddCppParm(p, kDouble, name);
  Qel_AddCppParm(m("colorSet", kVoid, Qel_Entry(&gc_colorSet), "Set drawing color using standard name"),
                 kString, "colorName");
  m("dashPattern", static_cast<std::uint16_t>(Qel_MakeArrayCode(kQelTypeDouble, 1)),
    Qel_Entry(&gc_dashPattern), "Return array representing dash pattern for line drawing");
  // Any array is accepted here, so that the entry can name what it wants.
  Qel_AddCppParm(
      m("dashPatternSet", kVoid, Qel_Entry(&gc_dashPatternSet), "Set dash pattern for dashed line drawing"),
      kQelTypeArray, "dashes");
  m("drawingMode", penMode, Qel_Entry(&gc_drawingMode), "Return drawing mode");
  Qel_AddCppParm(m("drawingModeSet", kVoid, Qel_Entry(&gc_drawingModeSet),
                   "Set drawing mode for most drawing operations"),
                 penMode, "drawingMode");
  m("fillType", kShort, Qel_Entry(&gc_fillType), "Return area fill type");
  Qel_AddCppParm(m("fillTypeSet", kVoid, Qel_Entry(&gc_fillTypeSet), "Set type for area fills"), kLong,
                 "fillType");
  m("fontFamily", kString, Qel_Entry(&gc_fontFamily), "Return font family");
  p = m("fontSet", kVoid, Qel_Entry(&gc_fontSet), "Set font attributes for text drawing");
  Qel_AddCppParm(p, kString, "fontFamily");
  Qel_AddCppParm(p, kDouble, "pointSize");
  Qel_AddCppParm(p, textStyle, "style");
  m("fontSize", kDouble, Qel_Entry(&gc_fontSize), "Return font point size");
  m("fontStyle", textStyle, Qel_Entry(&gc_fontStyle), "Return font style");
  m("grayLevel", kDouble, Qel_Entry(&gc_grayLevel), "Return gray level as RGB value");
  Qel_AddCppParm(m("grayLevelSet", kVoid, Qel_Entry(&gc_grayLevelSet), "Set gray level for drawing"), kDouble,
                 "grayLevel");
  m("greenLevel", kDouble, Qel_Entry(&gc_greenLevel), "Return green level");
  m("halftoneAngle", kDouble, Qel_Entry(&gc_halftoneAngle), "Return halftone angle for gray fills");
  Qel_AddCppParm(
      m("halftoneAngleSet", kVoid, Qel_Entry(&gc_halftoneAngleSet), "Set halftone angle for gray area fills"),
      kDouble, "degrees");
  m("halftoneDensity", kDouble, Qel_Entry(&gc_halftoneDensity), "Return halftone density for gray fills");
  Qel_AddCppParm(m("halftoneDensitySet", kVoid, Qel_Entry(&gc_halftoneDensitySet),
                   "Set halftone density for gray area fills"),
                 kDouble, "density");
  m("lineType", kShort, Qel_Entry(&gc_lineType), "Return line type for line drawing");
  Qel_AddCppParm(m("lineTypeSet", kVoid, Qel_Entry(&gc_lineTypeSet), "Set line type for line drawing"), kLong,
                 "lineType");
  m("lineWidth", kDouble, Qel_Entry(&gc_lineWidth), "Return line width for drawing");
  Qel_AddCppParm(m("lineWidthSet", kVoid, Qel_Entry(&gc_lineWidthSet), "Set width of drawn lines"), kDouble,
                 "lineWidth");
  m("redLevel", kDouble, Qel_Entry(&gc_redLevel), "Return red level");
  m("symbolLineWidth", kDouble, Qel_Entry(&gc_symbolLineWidth), "Return symbol line width for drawing");
  Qel_AddCppParm(
      m("symbolLineWidthSet", kVoid, Qel_Entry(&gc_symbolLineWidthSet), "Set width of drawn symbol lines"),
      kDouble, "lineWidth");
}
