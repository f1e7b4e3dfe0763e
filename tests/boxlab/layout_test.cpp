// The page-layout protocol natively: boxes' arithmetic, the mono-scene's
// component, the world over a window, frames, margins, jackets and styles.
#include "winenv/winenv_fixture.h"

#include "boxlab/border.h"
#include "boxlab/box.h"
#include "boxlab/boxbase.h"
#include "boxlab/frame.h"
#include "boxlab/glue.h"
#include "boxlab/jacket.h"
#include "boxlab/monoscene.h"
#include "boxlab/plotarea.h"
#include "boxlab/shape.h"
#include "boxlab/styles.h"
#include "boxlab/text.h"
#include "boxlab/world.h"
#include "corelang/array.h"
#include "graphics/gcontext.h"
#include "graphics/point.h"
#include "graphics/port.h"
#include "wdev/wport.h"
#include "wdev/wscreen.h"
#include "winenv/wwindow.h"

#include <initializer_list>

namespace {

// A leaf of a given shape.
cQelInteractor *leaf(double w, double hShrink, double hStretch, double h = 1, double vShrink = 0,
                     double vStretch = 0) {
  // Width, its shrink and its stretch come first, then the same three for height. Zero shrink and
  // stretch make a leaf rigid in that direction, and by default it is rigid and 1 high.
  return cQelHVGlue::create(nullptr, w, hShrink, hStretch, h, vShrink, vStretch);
}

// The order here is left, top, right, bottom, which is not the order SetEdges takes; placeBox does
// the swap.
struct Edges {
  double left, top, right, bottom;
};

Edges edges(cQelInteractor *i) { return {i->myLeft, i->myTop, i->myRight, i->myBottom}; }

void expectEdges(cQelInteractor *i, Edges e) {
  EXPECT_DOUBLE_EQ(i->myLeft, e.left);
  EXPECT_DOUBLE_EQ(i->myTop, e.top);
  EXPECT_DOUBLE_EQ(i->myRight, e.right);
  EXPECT_DOUBLE_EQ(i->myBottom, e.bottom);
}

// The children live on the stack, where the collector looks.
cQelHBox *hbox(std::initializer_list<cQelInteractor *> children) {
  cQelHBox *box = cQelHBox::create(nullptr);
  for (cQelInteractor *c : children)
    box->Insert(c);
  return box;
}

void placeBox(cQelInteractor *box, double left, double top, double right, double bottom) {
  // SetEdges wants bottom before top. y grows downwards, so top is the smaller number. Setting the
  // edges moves only the box itself; resize then shares the rectangle out among its children.
  box->SetEdges(left, bottom, right, top);
  box->resize(1);
}

class Layout : public winenvtest::WinenvTest {
protected:
  // A headless screen window drawn through a port of `scale` pixels per
  // unit.
  cQelScreenWindow *drawingWindow(int width, int height, double scale) {
    // The window is created and its pending messages handled before the port is attached. The
    // port's extent is given in pixels; the scale set afterwards makes drawing and layout count in
    // units, so 200 pixels at scale 10 are 20 units.
    cQelApplication *app = makeApp();
    auto *w = new cQelScreenWindow(app, app, "page", 10, 10, width, height, 1, 1, 15);
    harness.runUntilIdle();
    cQelWindowPort *port = Qel_NewWindowPort(0, 0, width, height, Qel_CurrentScreen(), w, cwCoordsPixels);
    port->SetXScale(scale);
    port->SetYScale(scale);
    w->myPort = port;
    return w;
  }
};

} // namespace

// The children want 2 + 2 = 4. At 10 wide the first grows by its 1 and the second by its 3, ending
// at 8, and the last 2 units stay empty. At 3 wide the shortfall is 1, which only the second can
// give up. Height is fixed at 1, so the box's 4 does not reach the children.
TEST_F(Layout, HorizontalBoxSharesExcessAndShortfall) {
  cQelInteractor *a = leaf(2, 0, 1), *b = leaf(2, 2, 3);
  cQelHBox *box = hbox({a, b});
  EXPECT_EQ(box->myNElements, 2);
  // 10 wide: the excess 6 is capped at the stretch 4.
  placeBox(box, 0, 0, 10, 4);
  expectEdges(a, {0, 0, 3, 1});
  expectEdges(b, {3, 0, 8, 1});
  // 3 wide: all the shrink is the second's.
  placeBox(box, 0, 0, 3, 4);
  EXPECT_DOUBLE_EQ(a->myWidth, 2);
  EXPECT_DOUBLE_EQ(b->myWidth, 1);
  // 2 wide: the second is squeezed to nothing and hidden.
  placeBox(box, 0, 0, 2, 4);
  // Visibility is kept on the box's element, not on the child, so a squeezed child is hidden
  // without being changed itself.
  EXPECT_TRUE(box->myHead->myVisible);
  EXPECT_FALSE(box->myTail->myVisible);
}

TEST_F(Layout, CrossSizesAndAlignment) {
  // A height of 0 means the child takes the box's full height, even with no stretch. The tall one
  // can only come down from 5 to 4, so it runs 1 unit past the bottom of a box 3 high.
  cQelInteractor *full = leaf(1, 0, 0, 0), *tall = leaf(1, 0, 0, 5, 1, 0);
  cQelHBox *box = hbox({full, tall});
  placeBox(box, 0, 0, 2, 3);
  expectEdges(full, {0, 0, 1, 3});
  // Height 5 shrinks by at most 1, flush with the top.
  expectEdges(tall, {1, 0, 2, 4});
  cQelInteractor *small = leaf(1, 0, 0, 2);
  cQelHBox *centred = hbox({small});
  // The box is 6 high and the child 2, so centring leaves 2 units on either side: 1 + 2 = 3 for
  // the top and 5 for the bottom.
  centred->myAlign = kQelAlignCenter;
  placeBox(centred, 0, 1, 1, 7);
  EXPECT_DOUBLE_EQ(small->myTop, 3);
  EXPECT_DOUBLE_EQ(small->myBottom, 5);
}

TEST_F(Layout, BoxConfiguresFromItsComponents) {
  cQelHBox *empty = cQelHBox::create(nullptr);
  // With no children, the box wants no width and can shrink or stretch freely across, so it does
  // not hold back a box around it.
  empty->configureSelf(1);
  EXPECT_EQ(empty->myShape->myWidth, 0);
  EXPECT_EQ(empty->myShape->myVShrink, 10000);
  EXPECT_EQ(empty->myShape->myVStretch, 10000);
  // Across, the least shrinkable and least stretchable component rule.
  cQelHBox *box = hbox({leaf(1, 0, 0, 4, 1, 2), leaf(1, 0, 0, 2, 2, 1)});
  EXPECT_EQ(box->myShape->myHeight, 4);
  EXPECT_EQ(box->myShape->myVShrink, 1);  // 4 - max(3, 0)
  EXPECT_EQ(box->myShape->myVStretch, 0); // min(6, 3) - 4 < 0
}

TEST_F(Layout, GlueTakesTheExcess) {
  cQelInteractor *a = leaf(1, 0, 0), *b = leaf(1, 0, 0);
  // The rigid leaves keep 1 unit each, so the glue takes 10 - 2 = 8 and pushes the second leaf to
  // 9. The row gets its width through the column, which must hand its own rectangle on.
  cQelHGlue *glue = cQelHGlue::create(nullptr, 0, 0, 10000);
  cQelVBox *column = cQelVBox::create(nullptr);
  column->Insert(hbox({a, glue, b}));
  placeBox(column, 0, 0, 10, 1);
  EXPECT_DOUBLE_EQ(glue->myWidth, 8);
  EXPECT_DOUBLE_EQ(b->myLeft, 9);
  // The point lies inside the glue, but glue is empty space and reports no hit.
  EXPECT_TRUE(glue->detectHit(1, cQelPoint::create(5, 0.5)).isNil());
}

TEST_F(Layout, ABoxFilledFromAnArrayMatchesOneByOne) {
  // Filling from an array configures once; the result is that of
  // inserting one by one.
  constexpr int n = 20000;
  // The widths repeat 1, 2, 3: 6666 full rounds make 39996 and the last two leaves add 1 and 2,
  // giving 39999. Each leaf stretches by 1, so the total stretch equals n.
  cQelArray *children = Qel_Array(kQelTypeAny, n);
  for (int i = 0; i < n; ++i)
    children->set(Any(kQelIDHVGlue, static_cast<cQelObject *>(leaf(1 + i % 3, 0.5, 1, i % 5))), i);
  cQelHBox *box = cQelHBox::create(nullptr, children);
  EXPECT_EQ(box->myNElements, n);
  EXPECT_DOUBLE_EQ(box->myShape->myWidth, 39999);
  EXPECT_DOUBLE_EQ(box->myShape->myHStretch, n);
  cQelArray *few = Qel_Array(kQelTypeAny, 50);
  cQelHBox *oneByOne = cQelHBox::create(nullptr);
  // Each box gets leaves of its own, equal in shape, because a child can have only one parent.
  for (int i = 0; i < 50; ++i) {
    few->set(Any(kQelIDHVGlue, static_cast<cQelObject *>(leaf(1 + i % 3, 0.5, 1, i % 5, 1, 2))), i);
    oneByOne->Insert(leaf(1 + i % 3, 0.5, 1, i % 5, 1, 2));
  }
  cQelHBox *fromArray = cQelHBox::create(nullptr, few);
  // The 50 leaves want 99 units and can shrink by 25, to 74. So 100 tests stretching, while 60 and
  // 10 lie below what shrinking can reach and test how the rest is squeezed out.
  for (double v : {100.0, 60.0, 10.0}) {
    placeBox(fromArray, 0, 0, v, 3);
    placeBox(oneByOne, 0, 0, v, 3);
    cQelBoxElement *x = fromArray->myHead, *y = oneByOne->myHead;
    for (; x && y; x = x->myNext, y = y->myNext) {
      EXPECT_DOUBLE_EQ(x->myChild->myLeft, y->myChild->myLeft);
      EXPECT_DOUBLE_EQ(x->myChild->myBottom, y->myChild->myBottom);
    }
  }
  EXPECT_DOUBLE_EQ(fromArray->myShape->myWidth, oneByOne->myShape->myWidth);
  EXPECT_DOUBLE_EQ(fromArray->myShape->myVShrink, oneByOne->myShape->myVShrink);
  EXPECT_DOUBLE_EQ(fromArray->myShape->myVStretch, oneByOne->myShape->myVStretch);
}

TEST_F(Layout, MonoSceneLetsAReplacedComponentGo) {
  cQelMonoScene *scene = Qel_NewLayout<cQelMonoScene>(kQelIDMonoScene, nullptr);
  // No component: no hit, and the shape and edges stay as they were.
  scene->SetEdges(0, 1, 1, 0);
  EXPECT_TRUE(scene->detectHit(1, cQelPoint::create(0.5, 0.5)).isNil());
  // A shape of 7 by 8 is set by hand so that a configure pass which reset it would show. Without a
  // component there is nothing to take a shape from.
  scene->myShape->Rect(7, 8);
  scene->configureSelf(1);
  scene->resize(1);
  EXPECT_EQ(scene->myShape->myWidth, 7);
  cQelInteractor *first = leaf(2, 0, 0), *second = leaf(3, 0, 0);
  scene->Insert(first);
  EXPECT_EQ(scene->myShape->myWidth, 2);
  // Replacing the component must clear the old one's parent. A child that still named the scene as
  // its parent could not be inserted anywhere else; the insertion into a box below would end in an
  // error.
  scene->doInsert(1, second);
  second->myParent = scene;
  EXPECT_EQ(first->myParent, nullptr);
  EXPECT_EQ(scene->myComponent, second);
  // The first can go into another scene now.
  cQelHBox *box = cQelHBox::create(nullptr);
  box->Insert(first);
  EXPECT_EQ(first->myParent, box);
}

TEST_F(Layout, InsertingAChildWithAParentChangesNothing) {
  cQelInteractor *child = leaf(2, 0, 0);
  cQelHBox *a = hbox({child}), *b = hbox({leaf(1, 0, 0)});
  // The parent is checked before anything is linked, so after the error both boxes still count one
  // child and the child stays with its first box. A null child is refused by Insert and
  // insertFirst alike, each naming itself in the message.
  EXPECT_EQ(errorOf([&] { b->Insert(child); }), "Attempt to insert object with non-NIL parent");
  EXPECT_EQ(a->myNElements, 1);
  EXPECT_EQ(b->myNElements, 1);
  EXPECT_EQ(child->myParent, a);
  EXPECT_EQ(errorOf([&] { b->Insert(nullptr); }), "NIL argument to cQelScene::Insert");
  EXPECT_EQ(errorOf([&] { b->insertFirst(1, nullptr); }), "NIL argument to cQelBox::insertFirst");
}

TEST_F(Layout, WorldTakesItsWindowsSize) {
  cQelApplication *app = makeApp();
  auto *w = new cQelScreenWindow(app, app, "world", 10, 10, 600, 400, 1, 1, 15);
  // The window exists but has no port yet, and without one there is no scale to turn its pixels
  // into units.
  EXPECT_EQ(errorOf([&] { cQelWorld::create(w, nullptr); }),
            "Attempt to create a World without a drawing window");
  cQelWindowPort *port = Qel_NewWindowPort(0, 0, 600, 400, Qel_CurrentScreen(), w, cwCoordsPixels);
  port->SetXScale(100);
  port->SetYScale(100);
  w->myPort = port;
  cQelInteractor *child = leaf(1, 0, 0);
  cQelWorld *world = cQelWorld::create(w, child);
  // The world's size is the window's in pixels divided by the pixels per unit, so 600 pixels at
  // 100 per unit would make 6 units. The child gets the whole rectangle although its own shape is
  // rigid and 1 wide.
  world->resize(1);
  EXPECT_DOUBLE_EQ(world->myRight, w->wWidth() / port->myXPixelsPerUnit);
  EXPECT_DOUBLE_EQ(world->myBottom, w->wHeight() / port->myYPixelsPerUnit);
  expectEdges(child, edges(world));
  w->destroy();
  // The world object outlives its window, so each resize has to notice that the window is gone
  // instead of measuring it.
  EXPECT_EQ(errorOf([&] { world->resize(1); }), "Attempt to use a World in a destroyed window");
  EXPECT_EQ(errorOf([&] { cQelWorld::create(w, nullptr); }),
            "Attempt to create a World with a destroyed window");
}

TEST_F(Layout, FrameAddsItsLines) {
  cQelInteractor *child = leaf(10, 0, 0, 5);
  // The four thicknesses run left, bottom, right, top. Width is 10 + 1 + 3 = 14 and height 5 + 2 +
  // 4 = 11; the child therefore starts 4 below the top and ends 2 above the bottom.
  cQelFrame *frame = cQelFrame::create(nullptr, child, 1, 2, 3, 4);
  EXPECT_EQ(frame->myShape->myWidth, 14);
  EXPECT_EQ(frame->myShape->myHeight, 11);
  placeBox(frame, 0, 0, 14, 11);
  expectEdges(child, {1, 4, 11, 9});
  // Hits reach the component through the frame.
  EXPECT_EQ(frame->detectHit(1, cQelPoint::create(5, 5)).payloadLong(), 1);
  EXPECT_TRUE(frame->detectHit(1, cQelPoint::create(15, 5)).isNil());
}

TEST_F(Layout, MarginFrameSharesExcessAndShortfall) {
  cQelInteractor *child = leaf(10, 1, 1);
  // The first three numbers are the horizontal margin's size, shrink and stretch, and the size
  // covers both sides together. They add to the child's own 10, 1 and 1.
  cQelMarginFrame *margin = cQelMarginFrame::create(nullptr, child, 2, 1, 3, 0, 0, 0);
  EXPECT_EQ(margin->myShape->myWidth, 12);
  EXPECT_EQ(margin->myShape->myHShrink, 2);
  EXPECT_EQ(margin->myShape->myHStretch, 4);
  // At 16 wide the excess of 4 is shared 3 to 1: the margin grows to 5, half on each side, and the
  // child to 11. At 11 wide the shortfall of 1 is shared evenly, leaving a margin of 1.5 and a
  // child of 9.5.
  placeBox(margin, 0, 0, 16, 1);
  EXPECT_DOUBLE_EQ(child->myLeft, 2.5);
  EXPECT_DOUBLE_EQ(child->myWidth, 11);
  placeBox(margin, 0, 0, 11, 1);
  EXPECT_DOUBLE_EQ(child->myLeft, 0.75);
  EXPECT_DOUBLE_EQ(child->myWidth, 9.5);
  // Without a component the configure pass does not pile up margins.
  cQelMarginFrame *empty = cQelMarginFrame::create(nullptr, nullptr, 2, 0, 0, 1, 0, 0);
  // Configured twice on purpose: if the margin were added to the previous shape instead of a fresh
  // one, the width would read 4 the second time.
  empty->configureSelf(1);
  empty->configureSelf(1);
  EXPECT_EQ(empty->myShape->myWidth, 2);
  EXPECT_EQ(empty->myShape->myHeight, 1);
}

TEST_F(Layout, BordersAndJackets) {
  cQelHBorder *line = cQelHBorder::create(nullptr, 0.02);
  cQelVBox *column = cQelVBox::create(nullptr);
  column->Insert(leaf(3, 0, 0));
  column->Insert(line);
  placeBox(column, 0, 0, 5, 2);
  EXPECT_DOUBLE_EQ(line->myWidth, 5);
  // The height comes from subtracting edges, which need not give exactly 0.02 in floating point,
  // hence the tolerance.
  EXPECT_NEAR(line->myHeight, 0.02, 1e-12);
  // A jacket keeps its own shape and hands its rectangle on.
  cQelInteractor *child = leaf(10, 0, 0, 10);
  // The child wants 10 by 10, but the jacket reports 3 by 2 to its surroundings and then fits the
  // child into that rectangle whatever the child asked for.
  cQelJacket *jacket = cQelJacket::create(nullptr, child, 3, 0, 0, 2, 0, 0);
  EXPECT_EQ(jacket->myShape->myWidth, 3);
  EXPECT_EQ(jacket->myShape->myHeight, 2);
  placeBox(jacket, 1, 1, 4, 3);
  expectEdges(child, {1, 1, 4, 3});
}

namespace {
cQelGraphicsContext *colour(double r, double g, double b) {
  cQelGraphicsContext *gc = cQelGraphicsContext::create();
  gc->SetRGBColor(r, g, b);
  return gc;
}
} // namespace

TEST_F(Layout, PageDrawsAsTheGoldenImage) {
  // 320 by 240 pixels at 20 per unit make a page of 16 by 12 units. Positions and thicknesses
  // below are in those units, so a change of scale would alter the golden image.
  cQelScreenWindow *w = drawingWindow(320, 240, 20);
  cQelGraphicsContext *black = colour(0, 0, 0);
  // A title band, a rule, then three framed blocks sharing a row by their
  // stretch, all inside a margin.
  cQelFrame *title = cQelFrame::create(w, cQelHVGlue::create(w, 4, 0, 10000, 1, 0, 0), 0.1, 0.1, 0.1, 0.1,
                                       black, colour(0.8, 0.85, 1));
  cQelHBorder *rule = cQelHBorder::create(w, 0.15);
  rule->myGC = colour(0.6, 0, 0);
  cQelHBox *row = cQelHBox::create(w);
  row->Insert(cQelFrame::create(w, cQelHVGlue::create(w, 2, 0, 1, 3, 1, 10000), 0.05, 0.05, 0.05, 0.05, black,
                                colour(1, 0.9, 0.6)));
  row->Insert(cQelHGlue::create(w, 0.5, 0, 0));
  row->Insert(cQelFrame::create(w, cQelHVGlue::create(w, 2, 0, 3, 2, 1, 10000), 0.2, 0.05, 0.2, 0.05, black,
                                colour(0.7, 1, 0.7)));
  row->Insert(cQelHGlue::create(w, 0.5, 0, 0));
  row->Insert(cQelVBorder::create(w, 0.1));
  // A plot of each symbol along a dashed diagonal, under a caption.
  cQelPlotArea *plot = cQelPlotArea::create(w);
  // The default size is set before the frame is built around the plot, because a frame takes its
  // shape from its component when it is created.
  plot->myDefWidth = 4;
  plot->myDefHeight = 2;
  cQelVBox *graph = cQelVBox::create(w);
  graph->Insert(cQelLineText::create(w, "Symbols"));
  graph->Insert(cQelFrame::create(w, plot, 0.05, 0.05, 0.05, 0.05, black));
  row->Insert(cQelHGlue::create(w, 0.3, 0, 0));
  row->Insert(graph);
  cQelVBox *page = cQelVBox::create(w);
  page->Insert(title);
  page->Insert(cQelVGlue::create(w, 0.3, 0, 0));
  page->Insert(rule);
  page->Insert(cQelVGlue::create(w, 0.3, 0, 0));
  page->Insert(row);
  cQelWorld *world = cQelWorld::create(w, cQelMarginFrame::create(w, page, 1, 0, 0, 1, 0, 0));
  // Resize must come before Draw, since it gives the boxes their edges. The plot's line and
  // symbols come after both: they are placed by the plot's edges and drawn straight to the port,
  // not as part of the world's Draw.
  world->resize(1);
  world->Draw();
  plot->SetXRange(0, 4);
  plot->SetYRange(0, 4);
  plot->DrawLine(0.05, 0.2, 0.1, 0, 0, 4, 4);
  // The steps of 0.8 put the six symbols from 0 to 4 along the diagonal. The last one is drawn as
  // symbol 7 instead of 5.
  for (int symbol = 0; symbol <= 5; ++symbol)
    plot->DrawSymbol(symbol * 0.15, 1, 0, symbol * 0.8, symbol * 0.8, symbol == 5 ? 7 : symbol, 1);
  std::string actual = ::testing::TempDir() + "boxlab_page.png";
  ASSERT_TRUE(wintest::Harness::writePng(w->toWindowHandle(), actual));
  winenvtest::expectMatchesGolden(actual, "page");
}

TEST_F(Layout, PlotTransformsAtEachQuarterTurn) {
  cQelPlotArea *plot = cQelPlotArea::create(nullptr);
  // The plot is 4 wide and 2 high, from 1 to 5 across and from 2 to 4 down. 2.5 is a quarter of
  // the data range, so unturned it lies at 1 + 1 = 2 and, counted up from the bottom, 4 - 0.5 =
  // 3.5. At 90 and 270 degrees the data's x runs along the page's height: at 90 XTransform gives
  // 3.5 and YTransform 5 - 1 = 4.
  plot->SetEdges(1, 4, 5, 2);
  plot->SetXRange(0, 10);
  plot->SetYRange(0, 10);
  struct Case {
    double angle, x, y; // data 2.5 and 2.5
  } cases[] = {{0, 2, 3.5}, {90, 3.5, 4}, {180, 4, 2.5}, {270, 2.5, 2}};
  for (const Case &c : cases) {
    EXPECT_DOUBLE_EQ(plot->XTransform(2.5, c.angle), c.x) << c.angle;
    EXPECT_DOUBLE_EQ(plot->YTransform(2.5, c.angle), c.y) << c.angle;
  }
  EXPECT_EQ(errorOf([&] { plot->XTransform(5, 45); }), "Illegal angle in xTransform (45)");
  // -90 is refused even though it is the same turn as 270: angles are not brought into range
  // first.
  EXPECT_EQ(errorOf([&] { plot->YTransform(5, -90); }), "Illegal angle in yTransform (-90)");
}

TEST_F(Layout, PlotLinesAndSymbolsLeaveThePortAsItWas) {
  cQelScreenWindow *w = drawingWindow(200, 100, 10);
  cQelPort *port = w->myPort;
  cQelPlotArea *plot = cQelPlotArea::create(w);
  plot->SetEdges(0, 10, 20, 0);
  plot->SetXRange(0, 1);
  plot->SetYRange(0, 1);
  // The port's width and grey differ from the numbers passed to the drawing calls, so a setting
  // that was not put back would show in the checks below.
  port->SetLineWidth(0.3);
  port->SetGrayLevel(0.25);
  plot->DrawLine(0.5, 0.1, 0, 0, 0, 1, 1);
  plot->DrawSymbol(0.9, 1, 0, 0.5, 0.5, 7, 1);
  EXPECT_DOUBLE_EQ(port->LineWidth(), 0.3);
  EXPECT_DOUBLE_EQ(port->GrayLevel(), 0.25);
  w->destroy();
  EXPECT_EQ(errorOf([&] { plot->DrawLine(1, 0, 0, 0, 0, 1, 1); }),
            "Attempt to draw line in a destroyed window");
  EXPECT_EQ(errorOf([&] { plot->DrawSymbol(0, 0, 0, 0, 0, 1, 1); }),
            "Attempt to draw symbol in a destroyed window");
}

TEST_F(Layout, LineTextAlignsAndIsMeasuredBeforeDrawing) {
  cQelScreenWindow *w = drawingWindow(200, 100, 10);
  cQelLineText *text = cQelLineText::create(w, "Never measured");
  // Drawing before any layout measures first.
  text->SetEdges(0, 3, 10, 0);
  // No configureSelf has run, so Draw itself has to work out the style and the measurements.
  // Otherwise the style would still be null here.
  text->Draw();
  ASSERT_NE(text->myAbsStyle, nullptr);
  EXPECT_GT(text->myTextWidth, 0);
  EXPECT_DOUBLE_EQ(text->myTextHeight, text->myLeading + text->myAscent + text->myDescent);
  // Width 2 in a rectangle 5 wide: right-aligned it starts 3 in.
  text->myTextWidth = 2;
  text->myTextHeight = 1;
  text->SetEdges(0, 3, 5, 0);
  struct Case {
    std::int32_t align;
    double h, v;
  } cases[] = {{0, 0, 0}, {2, 3, 0}, {4, 1.5, 1}, {7, 1.5, 2}, {8, 3, 2}};
  for (const Case &c : cases) {
    text->myAlign = c.align;
    text->resize(1);
    EXPECT_DOUBLE_EQ(text->myHIndent, c.h) << c.align;
    EXPECT_DOUBLE_EQ(text->myVIndent, c.v) << c.align;
  }
  // An empty text is no width and one font height.
  cQelLineText *empty = cQelLineText::create(w, "");
  empty->configureSelf(1);
  EXPECT_EQ(empty->myTextWidth, 0);
  EXPECT_GT(empty->myTextHeight, 0);
  // Without a port the last measurements stay.
  cQelLineText *unported = cQelLineText::create(nullptr, "x");
  // Without a port there is no font to measure with, so the shape keeps the width of 0 it was made
  // with instead of raising an error.
  unported->configureSelf(1);
  EXPECT_EQ(unported->myShape->myWidth, 0);
}

TEST_F(Layout, CopiesOwnTheirComponentsAndShapes) {
  cQelInteractor *a = leaf(2, 0, 1), *b = leaf(3, 0, 1);
  cQelHBox *box = hbox({a, b});
  // The copy must own its whole chain: new elements, new children whose parent is the copy, and a
  // shape of its own. If they were shared, laying out one box would move the other's children. The
  // last element must end in null, not lead on into the original's list, and the original child
  // still belongs to the original box.
  auto *copy = static_cast<cQelHBox *>(box->Copy());
  ASSERT_NE(copy->myHead, box->myHead);
  EXPECT_NE(copy->myHead->myChild, a);
  EXPECT_EQ(copy->myHead->myChild->myParent, copy);
  EXPECT_EQ(copy->myTail->myChild->myParent, copy);
  EXPECT_EQ(copy->myTail->myNext, nullptr);
  EXPECT_NE(copy->myShape, box->myShape);
  EXPECT_EQ(a->myParent, box);
  cQelFrame *frame = cQelFrame::create(nullptr, leaf(1, 0, 0), 1, 1, 1, 1);
  // The same holds for a scene with a single component: the copied frame gets a component of its
  // own, which names the copy as its parent.
  auto *framed = static_cast<cQelFrame *>(frame->Copy());
  EXPECT_NE(framed->myComponent, frame->myComponent);
  EXPECT_EQ(framed->myComponent->myParent, framed);
}
