// Registration of cImage.
#include <cstdint>

#include "corelang/objsyms.h"
#include "isource/classreg.h"
#include "isource/image.h"

using namespace isource;

namespace {

constexpr uint16_t kWindow = 114;

using I = cQelImage;
I *imageInit(cQelObject *) { return Qel_NewForLanguage<I>(); }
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
  const uint16_t B = booleanType();
  cQelStructSym *cls = nativeClass<I>(kQelTypeImage);
  Qel_AddCppField(cls, "myFilename", kString, offsetOf(&I::myFilename), 1);
  Qel_AddCppField(cls, "myWidth", kLong, offsetOf(&I::myWidth), 1);
  Qel_AddCppField(cls, "myHeight", kLong, offsetOf(&I::myHeight), 1);
  initialiser(cls, entry(&imageInit), "Initialize Image");
  method(cls, "close", kVoid, entry(&iClose), "Close image; free resources");
  cQelCppProcSym *p = method(cls, "draw", kVoid, entry(&iDraw), "Draw image");
  Qel_AddCppParm(p, kWindow, "win");
  Qel_AddCppParm(p, kLong, "xpos");
  Qel_AddCppParm(p, kLong, "ypos");
  Qel_AddCppParmWithDefault(p, B, booleanValue(0), "customBitmap");
  Qel_AddCppParmWithDefault(p, B, booleanValue(0), "fullBitmap");
  method(cls, "height", kLong, entry(&iHeight), "Return height of image");
  Qel_AddCppParm(method(cls, "read", kLong, entry(&iRead), "Read image from file"), kString, "fname");
  p = method(cls, "scale", kVoid, entry(&iScale), "Resize image");
  Qel_AddCppParm(p, kLong, "maxDimen");
  Qel_AddCppParm(p, kLong, "mode");
  Qel_AddCppParmWithDefault(p, B, booleanValue(0), "saveOrigImage");
  method(cls, "width", kLong, entry(&iWidth), "Return width of image");
  Qel_AddCppParm(method(cls, "write", kVoid, entry(&iWrite), "Write image to file"), kString, "fname");
}
