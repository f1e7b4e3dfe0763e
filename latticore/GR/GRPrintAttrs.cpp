/*
 * Builds the attribute objects of a print job. Each create stamps its object with an identifier
 * from a global that registration fills, so registration has to come first. The grid variant also
 * prepares one cell attribute, centred black Times on white, for drawing header and footer.
 */
#include "GRPrintAttrs.h"

#include "GRCellAttr.h"
#include "GRColor.h"
#include "GRFont.h"
#include "GRGridFormatter.h"
#include "drovan/values.h"

int16_t gGrd_VPrintAttrID = 0;
int16_t gGrd_PrintAttrID = 0;

namespace {

cvmColor *named(const char *name) {
  cvmColor *c = cvmColor::create();
  c->colorNameSet(kGrdVirtual, Qel_CopyString(name));
  return c;
}

} // namespace

// Both texts start on the shared null string, so neither pointer is left unset.
vPrintAttr::vPrintAttr() : myHeader(gQel_NullString), myFooter(gQel_NullString) {}

vPrintAttr *vPrintAttr::create() {
  auto *a = Qel_CreateInstance<vPrintAttr>(gGrd_VPrintAttrID);
  return a;
}

grdPrintAttr::grdPrintAttr() {
  grdCellAttr *h = grdCellAttr::create(nullptr);
  h->textAlignSet(kGrdVirtual, kGrdAlignCenter);
  h->fontSet(kGrdVirtual, grdFont::create(Qel_CopyString("Times"), 10, 0));
  h->backColorSet(kGrdVirtual, named("white"));
  h->foreColorSet(kGrdVirtual, named("black"));
  h->textAlignSet(kGrdVirtual, kGrdAlignCenter);
  h->gridFormatter(kGrdVirtual)->dataTypeSet(kGrdVirtual, kGrdText);
  myHeaderCellAttr = h;
  myFooterCellAttr = h;
}

grdPrintAttr *grdPrintAttr::create() {
  auto *a = Qel_CreateInstance<grdPrintAttr>(gGrd_PrintAttrID);
  return a;
}
