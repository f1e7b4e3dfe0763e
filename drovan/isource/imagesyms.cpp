// Registration of cImage.
#include <cstdint>

#include "corelang/objsyms.h"
#include "drovan/registration.h"
#include "isource/classreg.h"
#include "isource/image.h"

namespace {

// The window class, which this area does not see.
constexpr dvreg::Type kWindow{std::uint16_t{114}};

using I = cQelImage;
// The argument is not used. The new object comes from Qel_NewForLanguage.
I *imageInit(cQelObject *) { return Qel_NewForLanguage<I>(); }
// These adapters turn methods into plain functions with the object as first argument, which is the
// form the table takes. Their parameters must stay in step with the parm rows below.
void iClose(I *i) { DVREG_CALL(I, i, close); }
void iDraw(I *i, cQelObject *win, int32_t x, int32_t y, int32_t custom, int32_t full) {
  DVREG_CALL(I, i, draw, win, x, y, custom, full);
}
int32_t iHeight(I *i) { return DVREG_CALL(I, i, height); }
int32_t iRead(I *i, const char *name) { return DVREG_CALL(I, i, read, name); }
void iScale(I *i, int32_t maxDimen, int32_t mode, int32_t keep) {
  DVREG_CALL(I, i, scale, maxDimen, mode, keep);
}
int32_t iWidth(I *i) { return DVREG_CALL(I, i, width); }
void iWrite(I *i, const char *name) { DVREG_CALL(I, i, write, name); }

} // namespace

void Qel_FinishImageSyms() {
  isource::sizeNativeClass<I>(kQelTypeImage);
  using namespace dvreg;
  // The order of rows carries meaning: parm rows belong to the method row before them, in the
  // order of the adapter's arguments, and end closes the table. A draw without the two flags
  // therefore shows the current picture through a cached bitmap, and a scale without saveOrigImage
  // passes 0 as keepFull, so the full-size pixels are released once a resize succeeds.
  const cQelTypeReg table[] = {
      beginClass("cImage"),
      docGroup(isource::kDocGroup),
      readOnlyField(kString, "myFilename", offsetOf(&I::myFilename)),
      readOnlyField(kLong, "myWidth", offsetOf(&I::myWidth)),
      readOnlyField(kLong, "myHeight", offsetOf(&I::myHeight)),
      constructor("cImage", entry(&imageInit), "Initialize Image"),
      method(kVoid, "close", entry(&iClose), "Close image; free resources"),
      method(kVoid, "draw", entry(&iDraw), "Draw image"),
      parm(kWindow, "win"),
      parm(kLong, "xpos"),
      parm(kLong, "ypos"),
      parm(kBoolean, "customBitmap", kBooleanFalse),
      parm(kBoolean, "fullBitmap", kBooleanFalse),
      method(kLong, "height", entry(&iHeight), "Return height of image"),
      method(kLong, "read", entry(&iRead), "Read image from file"),
      parm(kString, "fname"),
      method(kVoid, "scale", entry(&iScale), "Resize image"),
      parm(kLong, "maxDimen"),
      parm(kLong, "mode"),
      parm(kBoolean, "saveOrigImage", kBooleanFalse),
      method(kLong, "width", entry(&iWidth), "Return width of image"),
      method(kVoid, "write", entry(&iWrite), "Write image to file"),
      parm(kString, "fname"),
      end(),
  };
  Qel_TypeReg(table);
}
