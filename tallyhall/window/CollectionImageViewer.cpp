// CollectionImageViewer: one image, scaled to fit or at full size.
#include "window/CollectionImageViewer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/tallyhall.h"
#include "drovan/files.h"
#include "drovan/ports.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "forms/TallyDialog.h"
#include "print/PrintSupport.h"
#include "window/CollectionViewer.h"

// Shows one image file in a window, either scaled to fit or at full size with panning, and
// registers the window class with the language. handleMessage offers an event to the language
// first and then hands it to the matching handler. Initialize reads the file named by setFilename,
// so the name has to be set before the dialog-init event. The scroll bars hold the position of the
// full-size view: stepping, thumb dragging and panning with the mouse change the bars, and
// CollectionImageViewer_Update draws from them. In the mouse and drag fields, -1 stands for "none
// under way".
std::int16_t gTally_CollectionImageViewerID = 0;

namespace {

// Mask tested against the modifiers of a motion event; a drag goes on only while this bit is set.
constexpr std::int32_t kLeftButtonHeld = 0x80;
constexpr std::int32_t kPixels = 0;
constexpr std::int32_t kCursorDefault = 0, kCursorHand = 7;
// Room under the image for the separator and the buttons.
constexpr double kButtonRow = 63;

// Gives a control made at a provisional 1 x 1 its real place and size, and returns it so that
// creation and placing fit in one expression.
template <class W>
W *placed(W *w, double x, double y, double width, double height) {
  w->uConfigure(x, y, width, height);
  return w;
}

// Turns a null string into an empty one, since a std::string must not be built from a null
// pointer.
std::string textOf(const char *s) { return s ? s : ""; }

// The point carried by a mouse event, or null when the value is nil or of another type; the mouse
// handlers test for that null.
cQelPoint *pointOf(Any value) {
  if (value.isNil() || Qel_AnyDynType(value) != kQelTypePoint)
    return nullptr;
  return static_cast<cQelPoint *>(value.payloadPointer());
}

// A step of a bar that is not a drag moves at least a fifth of a page.
std::int32_t steppedValue(cQelScrollBar *bar, std::int32_t value, std::int32_t last) {
  // With a page of 5 or less, a fifth is at most 1, which any real step already reaches.
  const std::int32_t page = bar->pageIncrement();
  if (page <= 5)
    return value;
  const auto least = static_cast<std::int32_t>(std::ceil(page / 5.0));
  // Example: with a page of 84, least is ceil(16.8) = 17, so an arrow click from 20 to 21 goes on
  // to 37, or to the bar's end if that is nearer. A step of 17 or more passes unchanged.
  if (value > last && value < last + least)
    return std::min(last + least, bar->scrollMax());
  if (value < last && value > last - least)
    return std::max(last - least, bar->scrollMin());
  return value;
}

} // namespace

// Makes the controls in provisional places; CollectionImageViewer_Resize does the lasting layout.
// Both strings start as empty copies rather than null, and no file is read before the dialog-init
// event.
CollectionImageViewer::CollectionImageViewer(const char *title, double x, double y, double width,
                                             double height, std::int32_t style, std::int32_t units)
    : cQelProxyScreenWindow(title, x, y, width, height, 0, style, units), mFilename(Qel_CopyString("")),
      mPrintLabel(Qel_CopyString("")) {
  pb_close =
      placed(Qel_CreateInstance<cQelPushButton>(kQelIDPushButton, this, 0, 0, 1, 1, 1), 20, 406, 100, 26);
  pb_close->labelSet("Close");
  pb_resize =
      placed(Qel_CreateInstance<cQelPushButton>(kQelIDPushButton, this, 0, 0, 1, 1, 1), 480, 406, 100, 26);
  pb_resize->labelSet("Full size");
  grp_da = placed(Qel_CreateInstance<cQelGroupBox>(kQelIDGroupBox, this, 0, 0, 1, 1, 1, 1), 0, 0, 580, 370);
  // The drawing area lies inside the group box at 0, 0 with the same size, so the two have to be
  // resized together.
  da = cQelUserDrawingArea::create(grp_da, 0, 0, 580, 370, 1, -1);
  // A bar keeps the thickness it is made with: it is made in place.
  h_scroll = Qel_CreateInstance<cQelScrollBar>(kQelIDScrollBar, this, 0, 370, 581, 18, 0, 0, 100, 1, 1);
  v_scroll = Qel_CreateInstance<cQelScrollBar>(kQelIDScrollBar, this, 582, 1, 18, 369, 0, 0, 100, 1, 0);
  h_scroll->pageIncrementSet(10);
  v_scroll->pageIncrementSet(10);
  sep = placed(Qel_CreateInstance<cQelSeparator>(kQelIDSeparator, this, 0, 0, 1, 1, 0, 1), 0, 387, 600, 2);
  pb_print =
      placed(Qel_CreateInstance<cQelPushButton>(kQelIDPushButton, this, 0, 0, 1, 1, 1), 236, 406, 100, 26);
  pb_print->labelSet("Print");
}

void CollectionImageViewer::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                          std::int32_t param1, Any param2) {
  static std::int32_t key = -1;
  // An event the language takes ends here, and none of the handlers below sees it. The key is
  // static, so what the call stores in it lasts from one event to the next.
  if (Qel_OfferEventToLanguage(this, flag, kQelIDScreenWindow, &key, source, message, param1, param2))
    return;
  if (source == pb_close && message == kQelClickEvent)
    return pb_close_Click(kTallyVirtual);
  // Escape, without modifiers, closes the window as its Close button does.
  if (message == kQelKeyDownEvent && Tally_IsPlainEscape(param1, param2))
    return pb_close_Click(kTallyVirtual);
  if (source == pb_resize && message == kQelClickEvent)
    return pb_resize_Click(kTallyVirtual);
  if (source == da && message == kQelUpdateEvent)
    return da_Update(kTallyVirtual);
  if (source == this && message == kQelUpdateEvent)
    return CollectionImageViewer_Update(kTallyVirtual);
  // For mouse events the point travels in param2 and the modifiers in param1, the reverse of the
  // handlers' parameter order.
  if (source == da && message == kQelMouseDownEvent)
    return da_MouseDown(kTallyVirtual, pointOf(param2), param1);
  if (source == da && message == kQelMouseMotionEvent)
    return da_MouseMotion(kTallyVirtual, pointOf(param2), param1);
  if (source == da && message == kQelMouseUpEvent)
    return da_MouseUp(kTallyVirtual, pointOf(param2), param1);
  if (source == h_scroll && message == kQelScrollEvent)
    return h_scroll_Scroll(kTallyVirtual, param1);
  if (source == h_scroll && message == kQelScrollDragEvent)
    return h_scroll_ScrollDrag(kTallyVirtual, param1);
  if (source == v_scroll && message == kQelScrollEvent)
    return v_scroll_Scroll(kTallyVirtual, param1);
  if (source == v_scroll && message == kQelScrollDragEvent)
    return v_scroll_ScrollDrag(kTallyVirtual, param1);
  if (source == pb_print && message == kQelClickEvent)
    return pb_print_Click(kTallyVirtual);
  if (source == this && message == kQelDialogInitEvent)
    return CollectionImageViewer_Initialize(kTallyVirtual);
  if (source == this && message == kQelResizeEvent)
    return CollectionImageViewer_Resize(kTallyVirtual);
  if (source == this && message == kQelCloseEvent)
    return CollectionImageViewer_Close(kTallyVirtual);
  // Only events without a handler above reach the base class, and they go there with a flag of 0.
  cQelProxyScreenWindow::handleMessage(0, source, message, param1, param2);
}

// Only stores the name; the image is not read again if it changes later. Printing and the notice
// sent on closing use the name held at that moment.
void CollectionImageViewer::setFilename(std::int32_t dispatch, char *filename) {
  TALLY_CALLUP_VOID("setFilename", 2, filename);
  mFilename = Qel_CopyString(textOf(filename).c_str());
}

void CollectionImageViewer::printLabelSet(std::int32_t dispatch, char *label) {
  TALLY_CALLUP_VOID("printLabelSet", 2, label);
  mPrintLabel = Qel_CopyString(textOf(label).c_str());
}

// Compares with the drawing area, not the window. Both sides must fit, and an exact match counts:
// 800 x 300 does not fit 580 x 370, because of its width.
bool CollectionImageViewer::fits() { return mFullWidth <= da->width() && mFullHeight <= da->height(); }

// Scales by the tighter of the two ratios so that the whole image shows. For 1000 x 1480 in 580 x
// 370 the ratios are 0.58 and 0.25, so the longer side becomes 0.25 * 1480 = 370. Without an image
// or a known full size it does nothing.
void CollectionImageViewer::createScaledImage(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("createScaledImage", 1);
  if (!mFullImage || mFullWidth < 1 || mFullHeight < 1)
    return;
  const double factor = std::min(da->width() / mFullWidth, da->height() / mFullHeight);
  const auto side = static_cast<std::int32_t>(factor * std::max(mFullWidth, mFullHeight));
  // Scaling is repeated only when the longer side changes, so a resize that leaves the tighter
  // ratio alone costs no new scaling.
  if (side != mSmallMaxSide) {
    mFullImage->Scale(side, 14, 1);
    mSmallMaxSide = side;
  }
  mSmallWidth = mFullImage->Width();
  mSmallHeight = mFullImage->Height();
}

// Reads the file and chooses the first view: an image too large for the area opens scaled to fit.
// With no name or an unreadable file it shows an alert and destroys the window, returning at once
// so that nothing more is done with it.
void CollectionImageViewer::CollectionImageViewer_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionImageViewer_Initialize", 1);
  mFullImage = cQelImage::create();
  const std::string path = textOf(mFilename);
  if (path.empty()) {
    Tally_StopAlert(this, "No filename specified for image.");
    return destroy();
  }
  if (!mFullImage->Read(path.c_str())) {
    Tally_StopAlert(
        this,
        (Tally_Format("Can't read image file (%s)!", path) + "\n\n" + cQelImage::readFailure()).c_str());
    return destroy();
  }
  // The layout has to come first, because fits() and createScaledImage() measure the drawing area.
  CollectionImageViewer_Resize(kTallyVirtual);
  h_scroll->disable();
  v_scroll->disable();
  // The full size is taken before createScaledImage() runs, because that method reads the scaled
  // size through the same Width() and Height() calls.
  mFullWidth = mFullImage->Width();
  mFullHeight = mFullImage->Height();
  wTitleSet(
      (path + "  -  (" + std::to_string(mFullWidth) + " x " + std::to_string(mFullHeight) + ")").c_str());
  if (!fits()) {
    createScaledImage(kTallyVirtual);
    pb_resize->enable();
    mShowingFull = 0;
  } else {
    mSmallWidth = mFullWidth;
    mSmallHeight = mFullHeight;
    pb_resize->disable();
    // An image that fits counts as shown in full. If the window later shrinks below it, Resize
    // enables the button and sets up the bars, and the label already offers the other view.
    mShowingFull = 1;
    pb_resize->labelSet("Scale to fit");
  }
  // No thumb drag and no mouse press is under way yet.
  mDragLast = mLastXPos = mLastYPos = -1;
  da->allMouseMotionSet(1);
}

// Gives each bar the part of the image that lies outside the area as its range, and a fifth of
// that as its page. Width 1000 in an area of 580 makes a maximum of 420 and a page of 84. A side
// that fits turns its bar off at 0. The hand cursor shows when at least one direction can be
// panned.
bool CollectionImageViewer::setUpScrollBars() {
  bool any = false;
  auto setUp = [&](cQelScrollBar *bar, double excess) {
    if (excess <= 0) {
      bar->valueSet(0);
      bar->disable();
      return;
    }
    // Rounded up so that a fraction of a pixel at the far edge can still be reached.
    const auto max = static_cast<std::int32_t>(std::ceil(excess));
    bar->scrollMaxSet(max);
    bar->pageIncrementSet(static_cast<std::int32_t>(std::ceil(max / 5.0)));
    bar->enable();
    any = true;
  };
  // The value of a bar that gets enabled is left as it is; Resize sets both bars to 0 before it
  // calls this.
  setUp(h_scroll, mFullWidth - da->width());
  setUp(v_scroll, mFullHeight - da->height());
  da->cursorShapeSet(any ? kCursorHand : kCursorDefault);
  return any;
}

void CollectionImageViewer::CollectionImageViewer_Resize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionImageViewer_Resize", 1);
  const double w = width(), h = height();
  // The horizontal bar is placed first, since the area's height and the vertical bar's length are
  // taken from its new position. With w = 600, h = 450 and bars 18 thick it lands at y = 450 - 63
  // - 18 = 369, leaving an area of 581 x 368.
  h_scroll->uConfigure(0, h - kButtonRow - h_scroll->height(), w - v_scroll->width(), h_scroll->height());
  const double areaW = w - v_scroll->width() - 1, areaH = h_scroll->uYPos() - 1;
  grp_da->uSizeSet(areaW, areaH);
  da->uSizeSet(areaW, areaH);
  v_scroll->uConfigure(w - v_scroll->width(), 0, v_scroll->width(), h_scroll->uYPos());
  sep->uConfigure(0, h - kButtonRow, w, sep->height());
  pb_close->uMove(pb_close->uXPos(), h - 44);
  pb_print->uMove((w - pb_print->width()) / 2, h - 44);
  // The button is 100 wide, so this leaves 20 at the right, like the margin left of the Close
  // button.
  pb_resize->uMove(w - 120, h - 44);
  // A resize returns the view to the top left corner, since the old offsets may lie outside the
  // new ranges; the remembered values follow the bars.
  h_scroll->valueSet(0);
  v_scroll->valueSet(0);
  mLastHValue = mLastVValue = 0;
  // Until the image's size is known there is only the layout to do.
  if (!mFullImage || mFullWidth < 1)
    return;
  // mShowingFull is left alone here, so the chosen view comes back when the window gets too small
  // for the image again.
  if (fits()) {
    mSmallWidth = mFullWidth;
    mSmallHeight = mFullHeight;
    pb_resize->disable();
    h_scroll->disable();
    v_scroll->disable();
    da->cursorShapeSet(kCursorDefault);
    return;
  }
  pb_resize->enable();
  if (mShowingFull) {
    setUpScrollBars();
    return;
  }
  createScaledImage(kTallyVirtual);
  h_scroll->disable();
  v_scroll->disable();
}

// Clears the area and redraws the picture from the current state. It takes the position from the
// bars, so callers must set a bar's value before calling it.
void CollectionImageViewer::CollectionImageViewer_Update(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionImageViewer_Update", 1);
  da->erase();
  if (!mFullImage || mFullWidth < 1)
    return;
  // The scaled picture is always drawn at the corner; the last argument of Draw is 0 for it and 1
  // for the full-size one.
  if (!fits() && !mShowingFull) {
    mFullImage->Draw(da, 0, 0, 0, 0);
    return;
  }
  // A disabled bar counts as 0, whatever value it holds.
  const std::int32_t x = h_scroll->isEnabled() ? h_scroll->value() : 0;
  const std::int32_t y = v_scroll->isEnabled() ? v_scroll->value() : 0;
  // The image is shifted against the bars: values of 100 and 40 draw it at -100, -40, which brings
  // its pixel 100, 40 to the area's corner.
  mFullImage->Draw(da, -x, -y, 0, 1);
}

// Switches between the two views. The label names what the next click will do, not the view being
// shown. Disabling the bars for the scaled view also stops da_MouseDown from starting a pan.
void CollectionImageViewer::pb_resize_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_resize_Click", 1);
  if (mShowingFull) {
    mShowingFull = 0;
    pb_resize->labelSet("Full size");
    createScaledImage(kTallyVirtual);
    h_scroll->valueSet(0);
    v_scroll->valueSet(0);
    h_scroll->disable();
    v_scroll->disable();
    da->cursorShapeSet(kCursorDefault);
  } else {
    mShowingFull = 1;
    pb_resize->labelSet("Scale to fit");
    setUpScrollBars();
  }
  CollectionImageViewer_Update(kTallyVirtual);
}

void CollectionImageViewer::da_Update(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("da_Update", 1);
  CollectionImageViewer_Update(kTallyVirtual);
}

// Ends a scroll action. A value equal to mDragLast was already drawn by dragged(), so no redraw is
// needed. With mDragLast at -1 there was no thumb drag, and the step may be enlarged. A drag
// released elsewhere is drawn exactly where it stopped: drawn at 50 and released at 56, it is
// drawn once more at 56.
void CollectionImageViewer::scrolled(cQelScrollBar *bar, std::int32_t value, std::int32_t &last) {
  if (value != mDragLast) {
    if (mDragLast == -1) {
      const std::int32_t stepped = steppedValue(bar, value, last);
      if (stepped != value) {
        value = stepped;
        // The bar has to take the enlarged value before the redraw, which reads the bar and not
        // this variable.
        bar->valueSet(value);
      }
    }
    CollectionImageViewer_Update(kTallyVirtual);
  }
  last = value;
  // Clearing this makes the next scroll event count as a plain step unless a new drag comes before
  // it.
  mDragLast = -1;
}

void CollectionImageViewer::dragged(std::int32_t value, std::int32_t &last) {
  // While dragging, a redraw waits until the thumb is at least 10 away from the last drawn value:
  // after 50, 59 is skipped and 60 is drawn. The first event of a drag is always drawn.
  if (mDragLast != -1 && std::abs(value - mDragLast) <= 9)
    return;
  CollectionImageViewer_Update(kTallyVirtual);
  mDragLast = last = value;
}

void CollectionImageViewer::h_scroll_Scroll(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("h_scroll_Scroll", 2, value);
  // Each bar has its own last value, while both share mDragLast.
  scrolled(h_scroll, value, mLastHValue);
}

void CollectionImageViewer::h_scroll_ScrollDrag(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("h_scroll_ScrollDrag", 2, value);
  dragged(value, mLastHValue);
}

void CollectionImageViewer::v_scroll_Scroll(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("v_scroll_Scroll", 2, value);
  scrolled(v_scroll, value, mLastVValue);
}

void CollectionImageViewer::v_scroll_ScrollDrag(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("v_scroll_ScrollDrag", 2, value);
  dragged(value, mLastVValue);
}

// ---- Panning by dragging the image --------------------------------------------------------

void CollectionImageViewer::da_MouseDown(std::int32_t dispatch, cQelPoint *point, std::int32_t modifiers) {
  TALLY_CALLUP_VOID("da_MouseDown", 3, point, modifiers);
  if (!point)
    return;
  // A direction whose bar is disabled gets -1, which makes pan() refuse it; with both at -1 no
  // drag begins.
  mLastXPos = h_scroll->isEnabled() ? static_cast<std::int32_t>(point->X()) : -1;
  mLastYPos = v_scroll->isEnabled() ? static_cast<std::int32_t>(point->Y()) : -1;
  mDoingDrag = mLastXPos != -1 || mLastYPos != -1;
}

// Moves the bar to value + last - now (within its range) when that moved
// far enough: 5 or more, or 1 or more at either end; final takes any move.
bool CollectionImageViewer::pan(cQelScrollBar *bar, std::int32_t &last, std::int32_t now, bool final) {
  if (last == -1)
    return false;
  const std::int32_t current = bar->value();
  // The image follows the pointer: with the bar at 100, a press at 200 and the pointer now at 190,
  // the bar goes to 110 and the image moves 10 to the left.
  const std::int32_t wanted = std::clamp(current + last - now, 0, bar->scrollMax());
  const std::int32_t moved = std::abs(wanted - current);
  const bool atEnd = wanted == 0 || wanted == bar->scrollMax();
  // A refused move leaves last unchanged, so small moves add up: from 200, a pointer at 197 is
  // refused for 3, but at 194 the 6 are taken. The ends are exempt so that the image can be
  // brought right to its edge.
  if (moved < 1 || (!final && moved < 5 && !atEnd))
    return false;
  bar->valueSet(wanted);
  last = now;
  return true;
}

void CollectionImageViewer::da_MouseMotion(std::int32_t dispatch, cQelPoint *point, std::int32_t modifiers) {
  TALLY_CALLUP_VOID("da_MouseMotion", 3, point, modifiers);
  if (!point || !mDoingDrag || !(modifiers & kLeftButtonHeld))
    return;
  // Both directions are tried before the test, so that a slanting move pans both and is drawn
  // once.
  const bool h = pan(h_scroll, mLastXPos, static_cast<std::int32_t>(point->X()), false);
  const bool v = pan(v_scroll, mLastYPos, static_cast<std::int32_t>(point->Y()), false);
  if (h || v)
    CollectionImageViewer_Update(kTallyVirtual);
}

void CollectionImageViewer::da_MouseUp(std::int32_t dispatch, cQelPoint *point, std::int32_t modifiers) {
  TALLY_CALLUP_VOID("da_MouseUp", 3, point, modifiers);
  // The final call takes up the last few pixels that the motion events held back. Without a point
  // the drag still ends below.
  if (mDoingDrag && point) {
    pan(h_scroll, mLastXPos, static_cast<std::int32_t>(point->X()), true);
    pan(v_scroll, mLastYPos, static_cast<std::int32_t>(point->Y()), true);
    CollectionImageViewer_Update(kTallyVirtual);
  }
  // Panning bypasses scrolled(), so the remembered values are brought up to date here;
  // steppedValue() measures the next step from them.
  mLastHValue = h_scroll->value();
  mLastVValue = v_scroll->value();
  mDoingDrag = 0;
  mLastXPos = mLastYPos = -1;
}

void CollectionImageViewer::pb_print_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_print_Click", 1);
  // Having no printer or a cancelled print dialog ends it before anything is printed.
  if (!Tally_PrinterAvailable(this) || !Tally_PrintJobDialog())
    return;
  // The progress box stands at the print margin, halfway down the window.
  Tally_PrintImageFile(this, textOf(mFilename), textOf(mPrintLabel), -1, height() / 2, kPixels);
  CollectionImageViewer_Update(kTallyVirtual);
}

// The common end of the Close button, Escape and the window's own close event. The image may be
// null if the window closes before it was initialised. The collection window is told the file name
// so that it can drop its entry, but only if it exists and has the expected type. destroy() comes
// last, because the steps before it still use the members.
void CollectionImageViewer::closeAndForget() {
  if (mFullImage)
    mFullImage->Close();
  auto *viewer = dynamic_cast<CollectionViewer *>(gDrovan_tallyhall.CollectionWindow);
  if (mFilename && *mFilename && viewer)
    viewer->cleanUpDestroyedImageWindow(kTallyVirtual, mFilename);
  destroy();
}

void CollectionImageViewer::CollectionImageViewer_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionImageViewer_Close", 1);
  closeAndForget();
}

void CollectionImageViewer::pb_close_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_close_Click", 1);
  closeAndForget();
}

// ---- Registration -------------------------------------------------------------------------

namespace {

// The constructor as the language calls it: a null title becomes empty, and the window is shown
// only if asked. The table's default is not to show it, so a caller can set the file name first.
CollectionImageViewer *ImageViewer_init(cQelObject *, char *title, double x, double y, double width,
                                        double height, std::int32_t visible, std::int32_t style,
                                        std::int32_t units) {
  auto *w = Qel_NewForLanguage<CollectionImageViewer>(title ? title : "", x, y, width, height, style, units);
  if (visible)
    w->show();
  return w;
}

void ImageViewer_handleMessage(std::int32_t flag, CollectionImageViewer *self, cQelObject *source,
                               std::int32_t message, std::int32_t param1, Any param2) {
  dvreg::receiver(self, "handleMessage")->handleMessage(flag, source, message, param1, param2);
}

using namespace dvreg;
using IV = CollectionImageViewer;
const Type kWindow{static_cast<std::uint16_t>(kQelIDWindow)};
const Type kPoint{static_cast<std::uint16_t>(kQelTypePoint)};

// Describes the class to the language. The parm entries belong to the constructor or method above
// them and follow its parameter order; the leading dispatch or flag parameter is not listed. A
// changed signature or field in the class needs the same change here.
const cQelTypeReg kImageViewerTable[] = {
    beginClass("CollectionImageViewer"),
    constructor("CollectionImageViewer", entry(&ImageViewer_init), "Create the window of an image."),
    parm(kString, "title", {kQelTypeString, "Image Viewer"}),
    parm(kDouble, "x", {kQelTypeDouble, "30"}),
    parm(kDouble, "y", {kQelTypeDouble, "60"}),
    parm(kDouble, "width", {kQelTypeDouble, "600"}),
    parm(kDouble, "height", {kQelTypeDouble, "450"}),
    parm(kLong, "visible", kFalse),
    parm("cwWindowStyle", "windowstyles", {kQelTypeLong, "15"}),
    parm("cwWindowCoords", "coordinates", kLongZero),
    field(kString, "mFilename", offsetOf(&IV::mFilename)),
    field(kString, "mPrintLabel", offsetOf(&IV::mPrintLabel)),
    field(kLong, "mFullWidth", offsetOf(&IV::mFullWidth)),
    field(kLong, "mFullHeight", offsetOf(&IV::mFullHeight)),
    field(kLong, "mSmallWidth", offsetOf(&IV::mSmallWidth)),
    field(kLong, "mSmallHeight", offsetOf(&IV::mSmallHeight)),
    field(kBoolean, "mShowingFull", offsetOf(&IV::mShowingFull)),
    virtualMethod(kVoid, "handleMessage", entry(&ImageViewer_handleMessage), "Window event handler."),
    parm(kWindow, "source"),
    parm("cwWindowMessage", "message"),
    parm(kLong, "param1"),
    parm(kAny, "param2"),
    virtualMethod(kVoid, "setFilename", thunk<&IV::setFilename>(), "The image's file."),
    parm(kString, "filename"),
    virtualMethod(kVoid, "printLabelSet", thunk<&IV::printLabelSet>(),
                  "The caption printed under the image."),
    parm(kString, "label"),
    virtualMethod(kVoid, "createScaledImage", thunk<&IV::createScaledImage>(), "Scale the image to fit."),
    virtualMethod(kVoid, "CollectionImageViewer_Initialize", thunk<&IV::CollectionImageViewer_Initialize>(),
                  "Read the image."),
    virtualMethod(kVoid, "CollectionImageViewer_Resize", thunk<&IV::CollectionImageViewer_Resize>(),
                  "Lay the window out."),
    virtualMethod(kVoid, "CollectionImageViewer_Close", thunk<&IV::CollectionImageViewer_Close>(),
                  "Close the window."),
    virtualMethod(kVoid, "CollectionImageViewer_Update", thunk<&IV::CollectionImageViewer_Update>(),
                  "Draw the image."),
    virtualMethod(kVoid, "pb_close_Click", thunk<&IV::pb_close_Click>(), "Close the window."),
    virtualMethod(kVoid, "pb_resize_Click", thunk<&IV::pb_resize_Click>(), "Full size or scaled."),
    virtualMethod(kVoid, "da_Update", thunk<&IV::da_Update>(), "Draw the image."),
    virtualMethod(kVoid, "da_MouseDown", thunk<&IV::da_MouseDown>(), "Start dragging the image."),
    parm(kPoint, "point"),
    parm(kLong, "modifiers"),
    virtualMethod(kVoid, "da_MouseMotion", thunk<&IV::da_MouseMotion>(), "Drag the image."),
    parm(kPoint, "point"),
    parm(kLong, "modifiers"),
    virtualMethod(kVoid, "da_MouseUp", thunk<&IV::da_MouseUp>(), "End dragging the image."),
    parm(kPoint, "point"),
    parm(kLong, "modifiers"),
    virtualMethod(kVoid, "h_scroll_Scroll", thunk<&IV::h_scroll_Scroll>(), "Pan across."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "h_scroll_ScrollDrag", thunk<&IV::h_scroll_ScrollDrag>(),
                  "Pan across by the thumb."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "v_scroll_Scroll", thunk<&IV::v_scroll_Scroll>(), "Pan up or down."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "v_scroll_ScrollDrag", thunk<&IV::v_scroll_ScrollDrag>(),
                  "Pan up or down by the thumb."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_print_Click", thunk<&IV::pb_print_Click>(), "Print the image."),
    endClass("CollectionImageViewer.h"),
    end(),
};

// Obtains the type number, which phase2 needs to describe the class; the phases therefore have to
// run in this order.
void phase1() { gTally_CollectionImageViewerID = Qel_FindOrAddObjectType("CollectionImageViewer", 1); }

void phase2() {
  Qel_MakeID("CollectionImageViewer", gTally_CollectionImageViewerID, kQelIDScreenWindow,
             sizeof(CollectionImageViewer), "The window of one image", 0, "");
}

void phase3() { Qel_TypeReg(kImageViewerTable); }

// The variable exists for its initialiser, which registers the three phases during static
// initialisation without any explicit call.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
