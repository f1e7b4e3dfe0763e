// Rectangles tested in the pixels of a window's port: the answer follows
// the port's rounding exactly, and a window must be alive with a port.
#include "winenv/winenv_fixture.h"

#include "graphics/point.h"
#include "graphics/port.h"
#include "wdev/wport.h"
#include "wdev/wscreen.h"
#include "winenv/wwindow.h"

namespace {

class RectanglePixels : public winenvtest::WinenvTest {
protected:
  // A screen window drawn through a port of 10 pixels per unit.
  cQelScreenWindow *window() {
    cQelApplication *app = makeApp();
    auto *w = new cQelScreenWindow(app, app, "rectangles", 10, 10, 200, 150, 1, 1, 15);
    cQelWindowPort *port = Qel_NewWindowPort(0, 0, 200, 150, Qel_CurrentScreen(), w, cwCoordsPixels);
    port->SetXScale(10);
    port->SetYScale(10);
    w->myPort = port;
    return w;
  }
};

} // namespace

TEST_F(RectanglePixels, FollowThePortsRounding) {
  cQelScreenWindow *w = window();
  // 0 to 1.04 and from 1.06: apart in units and in pixels ([0, 10), [11, 21)).
  cQelRectangle *a = cQelRectangle::create(0, 0, 1.04, 1);
  cQelRectangle *b = cQelRectangle::create(1.06, 0, 1, 1);
  EXPECT_EQ(a->overlaps(b, nullptr), 0);
  EXPECT_EQ(a->overlaps(b, w), 0);
  // Apart by less than half a pixel: 0.05 starts at pixel 1 and 0.95 wide
  // is 10 pixels, reaching pixel 10, where 1.02 starts.
  cQelRectangle *c = cQelRectangle::create(0.05, 0, 0.95, 1);
  cQelRectangle *d = cQelRectangle::create(1.02, 0, 1, 1);
  EXPECT_EQ(c->overlaps(d, nullptr), 0);
  EXPECT_EQ(c->overlaps(d, w), 1);
  EXPECT_EQ(d->overlaps(c, w), 1);
  // And the reverse: overlapping in units, apart in pixels.
  cQelRectangle *e = cQelRectangle::create(0, 0, 1.04, 1);
  cQelRectangle *f = cQelRectangle::create(1.03, 0, 1, 1);
  EXPECT_EQ(e->overlaps(f, nullptr), 1);
  EXPECT_EQ(e->overlaps(f, w), 0);
  // 0.99 lies inside [0, 1.04) but rounds to pixel 10, outside [0, 10).
  cQelPoint *p = cQelPoint::create(0.99, 0.5);
  EXPECT_EQ(e->pointIn(p, nullptr), 1);
  EXPECT_EQ(e->pointIn(p, w), 0);
  p->MoveTo(0.94, 0.5);
  EXPECT_EQ(e->pointIn(p, w), 1);
  w->destroy();
}

TEST_F(RectanglePixels, WindowMustBeAliveWithAPort) {
  cQelScreenWindow *w = window();
  cQelRectangle *r = cQelRectangle::create(0, 0, 1, 1);
  cQelPoint *p = cQelPoint::create(0, 0);
  EXPECT_EQ(r->pointIn(p, w), 1);
  cQelPort *port = w->myPort;
  w->myPort = nullptr;
  EXPECT_EQ(errorOf([&] { r->pointIn(p, w); }),
            "cwRectangle::pointIn window must be an active drawing window");
  w->myPort = port;
  w->destroy();
  EXPECT_EQ(errorOf([&] { r->overlaps(r, w); }),
            "cwRectangle::overlaps window must be an active drawing window");
  EXPECT_EQ(r->pointIn(nullptr, w), 0) << "no point: no answer needed";
}
