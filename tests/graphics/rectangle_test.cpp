// Rectangles tested in the pixels of a window's port: the answer follows
// the port's rounding exactly. The window layer's lookup of a window's port
// is stood in for here.
#include <gtest/gtest.h>

#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/mem/memcs.h"
#include "graphics/device.h"
#include "graphics/point.h"
#include "graphics/port.h"

#include <string>

namespace {

cQelWindow *const kDrawingWindow = reinterpret_cast<cQelWindow *>(0x1000);
cQelWindow *const kDeadWindow = reinterpret_cast<cQelWindow *>(0x2000);
cQelPort *gPort = nullptr;

cQelPort *inchPort() {
  auto *d = new cQelDevice();
  for (int i = 0; i < 5; ++i)
    d->myXUnitPixels[i] = d->myYUnitPixels[i] = i == 0 ? 1 : 10;
  return new cQelPort(0, 0, 10, 10, d, cwCoordsInches);
}

} // namespace

cQelPort *Qel_ActiveWindowPort(cQelWindow *window) { return window == kDrawingWindow ? gPort : nullptr; }

TEST(RectanglePixels, FollowThePortsRounding) {
  gPort = inchPort(); // 10 pixels per unit
  Qel_MemRegisterCoreRoot(&gPort, sizeof gPort);
  // 0 to 1.04 and from 1.06: apart in units and in pixels ([0, 10), [11, 21)).
  cQelRectangle *a = cQelRectangle::create(0, 0, 1.04, 1);
  cQelRectangle *b = cQelRectangle::create(1.06, 0, 1, 1);
  EXPECT_EQ(a->overlaps(b, nullptr), 0);
  EXPECT_EQ(a->overlaps(b, kDrawingWindow), 0);
  // Apart by less than half a pixel: 0.05 starts at pixel 1 and 0.95 wide
  // is 10 pixels, reaching pixel 10, where 1.02 starts.
  cQelRectangle *c = cQelRectangle::create(0.05, 0, 0.95, 1);
  cQelRectangle *d = cQelRectangle::create(1.02, 0, 1, 1);
  EXPECT_EQ(c->overlaps(d, nullptr), 0);
  EXPECT_EQ(c->overlaps(d, kDrawingWindow), 1);
  EXPECT_EQ(d->overlaps(c, kDrawingWindow), 1);
  // And the reverse: overlapping in units, apart in pixels.
  cQelRectangle *e = cQelRectangle::create(0, 0, 1.04, 1);
  cQelRectangle *f = cQelRectangle::create(1.03, 0, 1, 1);
  EXPECT_EQ(e->overlaps(f, nullptr), 1);
  EXPECT_EQ(e->overlaps(f, kDrawingWindow), 0);
  // 0.99 lies inside [0, 1.04) but rounds to pixel 10, outside [0, 10).
  cQelPoint *p = cQelPoint::create(0.99, 0.5);
  EXPECT_EQ(e->pointIn(p, nullptr), 1);
  EXPECT_EQ(e->pointIn(p, kDrawingWindow), 0);
  p->MoveTo(0.94, 0.5);
  EXPECT_EQ(e->pointIn(p, kDrawingWindow), 1);
}

TEST(RectanglePixels, WindowWithoutAPortIsRefused) {
  cQelRectangle *r = cQelRectangle::create(0, 0, 1, 1);
  cQelPoint *p = cQelPoint::create(0, 0);
  auto raised = [](auto body) {
    cQelException *e = Qel_Protect(body);
    return std::string(e && e->GetText() ? e->GetText() : "");
  };
  EXPECT_EQ(raised([&] { r->pointIn(p, kDeadWindow); }),
            "cwRectangle::pointIn window must be an active drawing window");
  EXPECT_EQ(raised([&] { r->overlaps(r, kDeadWindow); }),
            "cwRectangle::overlaps window must be an active drawing window");
  EXPECT_EQ(r->pointIn(nullptr, kDeadWindow), 0) << "no point: no answer needed";
}
