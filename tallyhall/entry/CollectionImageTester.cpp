// The image tester and its registration.
#include "entry/CollectionImageTester.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "GRRegTable.h"
#include "drovan/controls.h"
#include "drovan/files.h"
#include "drovan/registration.h"
#include "system/MediaLaunch.h"

// Shows one image file in a window, scaled down when it is larger than the drawing area. The
// opener creates the window and calls setFilename before the init event; Initialize then reads the
// file, lays out the controls and chooses between full and scaled display, and Update draws
// accordingly. Read failures, the Close button, Escape and the frame all end in closeImage, which
// clears mFullImage. The drawing and scaling methods test that pointer before using the image.
std::int16_t gTally_CollectionImageTesterID = 0;

namespace {

// Scaling that keeps the unscaled image beside the scaled copy.
constexpr std::int32_t kScaleMode = 14;

} // namespace

// Returns the length the longer image side should have for the whole image to fit. The smaller of
// the two ratios decides: for a 600 x 400 area and a 1200 x 600 image they are 0.5 and 0.67,
// giving 0.5 * 1200 = 600. A small image gets a result above its own size, so callers decide
// whether to scale at all. A width or height of zero or less gives 0 and avoids the division.
std::int32_t Tally_FitLongestSide(std::int32_t areaWidth, std::int32_t areaHeight, std::int32_t width,
                                  std::int32_t height) {
  if (width <= 0 || height <= 0)
    return 0;
  const double factor =
      std::min(static_cast<double>(areaWidth) / width, static_cast<double>(areaHeight) / height);
  // Truncating keeps the result from exceeding the area: 1000 x 700 in 598 x 388 gives 554.28, so
  // 554.
  return static_cast<std::int32_t>(std::trunc(factor * std::max(width, height)));
}

// The positions here suit a 600 x 450 window; Initialize recomputes them from the actual size.
CollectionImageTester::CollectionImageTester(cQelScreenWindow *parent, const char *title, double x, double y,
                                             double width, double height, std::int32_t visible,
                                             std::int32_t style, std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units), mFilename(gQel_NullString) {
  pb_close = Grd_PushButton(this, "Close", {250, 406, 100, 26});
  grp_da = Grd_GroupBox(this, {0, 0, 598, 388}, 1);
  grp_da->borderWidthSet(1);
  da = Grd_DrawingArea(grp_da, {0, 0, 598, 388});
  sep = Grd_Separator(this, {0, 387, 600, 2});
  if (visible)
    show();
}

// Created invisible, so that setFilename can be called before the window appears.
CollectionImageTester *CollectionImageTester::create(cQelScreenWindow *parent, double width, double height) {
  auto *d = Qel_CreateInstance<CollectionImageTester>(gTally_CollectionImageTesterID, parent, "Image Viewer",
                                                      30, 60, width, height, 0, 10, 0);
  return d;
}

bool CollectionImageTester::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1,
                                          Any param2) {
  if (message == kQelClickEvent && source == pb_close)
    return pb_close_Click(kTallyVirtual), true;
  // Both the window and the drawing area can ask for a repaint, and either one redraws the image.
  if (message == kQelUpdateEvent && (source == this || source == da))
    return CollectionImageTester_Update(kTallyVirtual, param2), true;
  // Escape, without modifiers, closes the window as its Close button does
  // (the window has no Cancel button for the dialog's own Escape).
  if (message == kQelKeyDownEvent && Tally_IsPlainEscape(param1, param2))
    return pb_close_Click(kTallyVirtual), true;
  // From here on only the window's own events count. The Escape test has to stay above this line
  // to work when a control is the source of the key event.
  if (source != this)
    return false;
  if (message == kQelDialogInitEvent)
    return CollectionImageTester_Initialize(kTallyVirtual), true;
  if (message == kQelCloseEvent)
    return CollectionImageTester_Close(kTallyVirtual), true;
  return false;
}

// Keeps the pointer, not a copy, so the caller's string must stay valid until Initialize has read
// it. Null becomes gQel_NullString.
void CollectionImageTester::setFilename(std::int32_t dispatch, char *filename) {
  TALLY_CALLUP_VOID("setFilename", 2, filename);
  mFilename = filename ? filename : gQel_NullString;
}

// Fits the image to the current size of grp_da, working from the full size that Initialize
// recorded.
void CollectionImageTester::createScaledImage(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("createScaledImage", 1);
  if (!mFullImage)
    return;
  const auto a = static_cast<std::int32_t>(grp_da->width());
  const auto b = static_cast<std::int32_t>(grp_da->height());
  const std::int32_t side = Tally_FitLongestSide(a, b, mFullWidth, mFullHeight);
  // Scales only when the target side differs from the last one used, which saves repeating the
  // work for an unchanged area. A side of 0 means nothing can be fitted and is skipped.
  if (side != mSmallMaxSide && side > 0) {
    mFullImage->Scale(side, kScaleMode, 1);
    mSmallMaxSide = side;
  }
  mSmallWidth = mFullImage->Width();
  mSmallHeight = mFullImage->Height();
}

// Without a name or a readable file it alerts the user and closes the window through closeImage,
// leaving no image for Update to draw.
void CollectionImageTester::CollectionImageTester_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionImageTester_Initialize", 1);
  mFullImage = cQelImage::create();
  const std::string name = mFilename ? mFilename : "";
  if (name.empty()) {
    Tally_StopAlert(this, "No filename specified for image.");
    return closeImage();
  }
  if (!mFullImage->Read(Tally_LocalPath(name).c_str())) {
    Tally_StopAlert(this, Tally_Format("Can't read image file (%s)!", name).c_str());
    return closeImage();
  }
  const double w = width(), h = height();
  // Leaves room below the image for the Close button. A 600 x 450 window gives a 598 x 388 area,
  // with the 100-wide button at x = (600 - 100) / 2 = 250 and y = 406, the same numbers the
  // constructor uses.
  grp_da->uSizeSet(w - 2, h - 62);
  da->uSizeSet(w - 2, h - 62);
  pb_close->uMove((w - pb_close->width()) / 2, h - 44);
  // Must be read before any scaling, because the title, the fit and the size test in Update rely
  // on the original size.
  mFullWidth = mFullImage->Width();
  mFullHeight = mFullImage->Height();
  uTitleSet(
      (name + "  -  (" + std::to_string(mFullWidth) + " x " + std::to_string(mFullHeight) + ")").c_str());
  // Must run after the resize above, as it compares with the new area. An image of exactly the
  // area's size counts as fitting; one pixel more in either direction gets it scaled.
  if (mFullWidth > grp_da->width() || mFullHeight > grp_da->height()) {
    createScaledImage(kTallyVirtual);
    mShowingFull = 0;
    return;
  }
  mSmallWidth = mFullWidth;
  mSmallHeight = mFullHeight;
  mShowingFull = 1;
}

// Erases first, since a scaled image seldom covers the whole area and old pixels would show around
// it.
void CollectionImageTester::CollectionImageTester_Update(std::int32_t dispatch, Any rect) {
  TALLY_CALLUP_VOID("CollectionImageTester_Update", 2, rect);
  if (!mFullImage)
    return;
  da->erase();
  const bool larger = mFullWidth > grp_da->width() || mFullHeight > grp_da->height();
  // The last argument is 0 only for an oversized image not being shown in full, which is the state
  // Initialize leaves after scaling; an image that fits passes 1.
  mFullImage->Draw(da, 0, 0, 0, larger && !mShowingFull ? 0 : 1);
}

// Clearing the pointer makes a late repaint do nothing and keeps a second call from closing the
// image twice.
void CollectionImageTester::closeImage() {
  if (mFullImage)
    mFullImage->Close();
  mFullImage = nullptr;
  finish();
}

void CollectionImageTester::CollectionImageTester_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionImageTester_Close", 1);
  closeImage();
}

void CollectionImageTester::pb_close_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_close_Click", 1);
  closeImage();
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = CollectionImageTester;

constexpr short kSeparator = 124, kGroupBox = 134;
const Type kImage = kTallyIDImage;

// Each field row pairs a name with a member offset, and each parm row belongs to the method or
// constructor above it, so keep the order and follow any change in the class. The default size is
// the 600 x 450 that the constructor's layout assumes.
const cQelTypeReg kTable[] = {
    beginClass("CollectionImageTester"),
    constructor("CollectionImageTester", entry(&Grd_DialogInit<D>),
                "Create the dialog showing one image file."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Image Viewer", "30", "60", "600", "450", "0"),
    field(kQelIDPushButton, "pb_close", offsetOf(&D::pb_close)),
    field(kGroupBox, "grp_da", offsetOf(&D::grp_da)),
    field(kQelIDDrawingArea, "da", offsetOf(&D::da)),
    field(kSeparator, "sep", offsetOf(&D::sep)),
    field(kString, "mFilename", offsetOf(&D::mFilename)),
    field(kImage, "mFullImage", offsetOf(&D::mFullImage)),
    field(kLong, "mFullWidth", offsetOf(&D::mFullWidth)),
    field(kLong, "mFullHeight", offsetOf(&D::mFullHeight)),
    field(kLong, "mSmallWidth", offsetOf(&D::mSmallWidth)),
    field(kLong, "mSmallHeight", offsetOf(&D::mSmallHeight)),
    field(kLong, "mSmallMaxSide", offsetOf(&D::mSmallMaxSide)),
    field(kLong, "mDragLast", offsetOf(&D::mDragLast)),
    field(kLong, "mShowingFull", offsetOf(&D::mShowingFull)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "setFilename", thunk<&D::setFilename>(), "The image file to show"),
    parm(kString, "filename"),
    virtualMethod(kVoid, "createScaledImage", thunk<&D::createScaledImage>(), "Scale the image to fit"),
    virtualMethod(kVoid, "CollectionImageTester_Initialize", thunk<&D::CollectionImageTester_Initialize>()),
    virtualMethod(kVoid, "CollectionImageTester_Close", thunk<&D::CollectionImageTester_Close>()),
    virtualMethod(kVoid, "CollectionImageTester_Update", thunk<&D::CollectionImageTester_Update>()),
    parm(kAny, "rect"),
    virtualMethod(kVoid, "pb_close_Click", thunk<&D::pb_close_Click>()),
    endClass("CollectionImageTester.h"),
    end(),
};

// Must come before phase2, which registers the class under this ID.
void phase1() { gTally_CollectionImageTesterID = Qel_FindOrAddObjectType("CollectionImageTester", 1); }

void phase2() {
  Qel_MakeID("CollectionImageTester", gTally_CollectionImageTesterID, kQelIDDialogWindow, sizeof(D),
             "Dialog showing one image file", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// Initialised during static initialisation, which is what registers the class; nothing else in
// this code calls the phases.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
