// The debugger's inspectors of the window classes: the fixed rows of each
// class in its units, the object rows with their addresses and types, the
// graphics rows of the port, and the one row of a destroyed window.
#include "ui_fixture.h"

#include "corelang/sym.h"
#include "corelang/viewer.h"
#include "graphics/port.h"
#include "ui/udrarea.h"
#include "ui/uutils.h"
#include "winenv/wscreenw.h"

#include <cstdio>
#include <string>

using namespace uitest;

namespace {

class InspectorTest : public UiTest {
protected:
  // The static runs the declarations once per process, since the variables stay declared for the
  // later tests, which assign to them. The stored output is still checked before each test.
  void SetUp() override {
    UiTest::SetUp();
    static std::string declared = Qel_TestRunText("cwApplication app;\ncwScreenWindow w;\ncwDrawingArea a;\n"
                                                  "cwDialogWindow d;\n");
    ASSERT_EQ(declared, "");
  }
  static cQelViewer *viewer(short id) {
    cQelViewer *v = Qel_WindowClass(id)->Viewer();
    EXPECT_NE(v, nullptr);
    return v;
  }
  // A null text becomes "<null>", which keeps a row without text apart from one whose text is
  // empty; both occur in these tests.
  static std::string label(cQelViewer *v, cQelObject *o, int row) {
    const char *s = v->GetLabel(o, nullptr, row);
    return s ? s : "<null>";
  }
  static std::string value(cQelViewer *v, cQelObject *o, int row) {
    const char *s = v->GetValue(o, nullptr, row);
    return s ? s : "<null>";
  }
  // Builds the text an object row should show, in lower-case hex without padding, so null would be
  // "0x0".
  static std::string address(const void *p) {
    char text[40];
    std::snprintf(text, sizeof text, "0x%lx",
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p)));
    return text;
  }
  // Assigns new objects to the variables declared in SetUp. Windows are listed oldest first, so
  // the last one is the window just opened.
  cQelScreenWindow *openWindow(const char *args) {
    EXPECT_EQ(Qel_TestRunText(std::string("app = new cwApplication(\"app\");\nw = new cwScreenWindow(") +
                              args + ");\n"),
              "");
    return topWindows().back();
  }
};

TEST_F(InspectorTest, AScreenWindowShowsItsRowsInItsUnits) {
  cQelViewer *v = viewer(kQelIDScreenWindow);
  cQelScreenWindow *w =
      openWindow("\"Shown\", 0.0, 0.0, 288.0, 192.0, TRUE, cwWinDefaultStyle, cwCoordsPixels");
  // Eleven rows of the window's own come first, numbers 0 to 10, and the 22 graphics rows follow
  // as 11 to 32.
  ASSERT_EQ(v->GetExtent(w), 11 + 22);
  const char *labels[] = {"myTitle",   "myX",       "myY",        "myWidth",      "myHeight", "myMenuBar",
                          "myHScroll", "myVScroll", "myUserData", "myFirstChild", "mySibling"};
  for (int i = 0; i < 11; ++i)
    EXPECT_EQ(label(v, w, i), labels[i]) << i;
  EXPECT_EQ(value(v, w, 0), "Shown");
  EXPECT_EQ(v->GetDynamicType(w, nullptr, 0), kQelTypeString);
  EXPECT_EQ(value(v, w, 3), "288");
  EXPECT_EQ(v->GetDynamicType(w, nullptr, 3), kQelTypeDouble);
  // The width is worked out for display and has no address, unlike the object rows below, which
  // give the address of the field.
  EXPECT_EQ(v->GetElementAddress(w, nullptr, 3), nullptr);
  // No menu bar: no text, the declared class, the field's address.
  EXPECT_EQ(value(v, w, 5), "<null>");
  EXPECT_EQ(v->GetDynamicType(w, nullptr, 5), kQelIDMenuBar);
  EXPECT_EQ(v->GetElementAddress(w, nullptr, 5), static_cast<void *>(&w->myMenuBar));
  ASSERT_EQ(Qel_TestRunText("w.userDataSet(\"tag\");\na = new cwDrawingArea(w, 1.0, 2.0, 30.0, 20.0);\n"),
            "");
  EXPECT_EQ(value(v, w, 8), "tag");
  EXPECT_EQ(v->GetElementAddress(w, nullptr, 8), static_cast<void *>(&w->myUserData));
  // The area as first child, its address in full.
  cQelWindow *area = w->myFirstChild;
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(value(v, w, 9), address(area));
  // A filled row takes its type from the object it points to; an empty one, like the menu bar
  // above, takes the declared class.
  EXPECT_EQ(v->GetDynamicType(w, nullptr, 9), area->typeID());
  // Each text is a buffer of its own.
  const char *title = v->GetValue(w, nullptr, 0);
  const char *width = v->GetValue(w, nullptr, 3);
  EXPECT_STREQ(title, "Shown");
  EXPECT_STREQ(width, "288");
  EXPECT_EQ(label(v, w, 11), "---Current Graphics Attributes---");
  EXPECT_EQ(label(v, w, 32), "Fill Mode");
  EXPECT_EQ(v->GetDynamicType(w, nullptr, 32), kQelTypeVoid);

  // The same rows in another unit: inches are shown with two decimals, where whole pixels had
  // none.
  cQelScreenWindow *inches =
      openWindow("\"In inches\", 0.0, 0.0, 3.0, 2.0, TRUE, cwWinDefaultStyle, cwCoordsInches");
  EXPECT_EQ(value(v, inches, 3), "3.00");
  EXPECT_EQ(value(v, inches, 4), "2.00");
}

TEST_F(InspectorTest, TheGraphicsRowsFollowThePort) {
  cQelViewer *v = viewer(kQelIDScreenWindow);
  cQelScreenWindow *w = openWindow("\"g\", 0.0, 0.0, 200.0, 100.0, TRUE, cwWinDefaultStyle, cwCoordsPixels");
  cQelPort *port = w->myPort;
  // Takes a row number within the graphics block and skips the window's own 11 rows, so 7 here is
  // row 18 of the viewer.
  auto graphics = [&](int row) { return value(v, w, 11 + row); };
  // The heading row has an empty text, not a null one.
  EXPECT_EQ(graphics(0), "");
  EXPECT_EQ(graphics(7), "Clipping Off");
  EXPECT_EQ(graphics(8), "Clipping Off");
  EXPECT_EQ(graphics(17), "Solid (no dashes)");
  EXPECT_EQ(graphics(20), "cwPenModeCopy");
  // The port is changed directly and the rows are asked for again, so the viewer must read its
  // current state each time.
  port->SetRGBColor(1.0, 0.5, 0.0);
  EXPECT_EQ(graphics(12), "1.000");
  EXPECT_EQ(graphics(13), "0.500");
  // Four lengths are shown at most: six end in an ellipsis, while two are printed whole.
  const double six[] = {1, 2, 3, 4, 5, 6};
  port->SetDash(6, six);
  EXPECT_EQ(graphics(17), "1.00,2.00,3.00,4.00,...");
  port->SetDash(2, six);
  EXPECT_EQ(graphics(17), "1.00,2.00");
  port->SetClipRect(10, 20, 30, 40);
  // The rectangle alone is not enough; the rows read "Clipping Off" until the status is set.
  port->SetClipStatus(1);
  // The port's clip size holds the far edge's pixel too.
  EXPECT_EQ(graphics(7), "(10.00,20.00)[31.00x41.00]");
  // The same rectangle in whole numbers: a width of 30 becomes 31 and a height of 40 becomes 41.
  EXPECT_EQ(graphics(8), "(10,20)[31x41]");
  port->SetDrawingMode(1);
  EXPECT_EQ(graphics(20), "cwPenModeXor");
}

TEST_F(InspectorTest, DialogAndDrawingAreaRows) {
  cQelScreenWindow *w =
      openWindow("\"owner\", 0.0, 0.0, 300.0, 200.0, TRUE, cwWinDefaultStyle, cwCoordsPixels");
  ASSERT_EQ(Qel_TestRunText("a = new cwDrawingArea(w, 10.0, 20.0, 30.0, 40.0);\n"), "");
  cQelWindow *area = w->myFirstChild;
  cQelViewer *va = viewer(kQelIDDrawingArea);
  // Six rows of its own and 22 for graphics, so the last row is 27.
  ASSERT_EQ(va->GetExtent(area), 6 + 22);
  EXPECT_EQ(label(va, area, 0), "myParent");
  EXPECT_EQ(value(va, area, 0), address(w));
  EXPECT_EQ(value(va, area, 1), "10");
  EXPECT_EQ(value(va, area, 4), "40");
  // An empty sibling still prints, as 0, typed by the declared class.
  EXPECT_EQ(value(va, area, 5), "0x0");
  EXPECT_EQ(va->GetDynamicType(area, nullptr, 5), kQelIDWindow);
  EXPECT_EQ(label(va, area, 27), "Fill Mode");

  ASSERT_EQ(Qel_TestRunText("d = new cwDialogWindow(w, \"dlg\", 0.0, 0.0, 2.0, 1.0);\n"), "");
  cQelScreenWindow *d = nullptr;
  // The owner is a top-level window too, so the dialog is picked out by its class and not by its
  // place in the list.
  for (cQelScreenWindow *t : topWindows())
    if (dynamic_cast<cQelDialogWindow *>(t))
      d = t;
  ASSERT_NE(d, nullptr);
  cQelViewer *vd = viewer(137);
  ASSERT_EQ(vd->GetExtent(d), 8 + 22);
  EXPECT_EQ(label(vd, d, 5), "myLastControl");
  EXPECT_EQ(label(vd, d, 6), "myFocusChild");
  EXPECT_EQ(label(vd, d, 7), "myUserData");
  EXPECT_EQ(value(vd, d, 0), "dlg");
  // The dialog has no controls yet, so the type comes from the declared class of the field.
  EXPECT_EQ(vd->GetDynamicType(d, nullptr, 5), 118) << "cwControl";
}

TEST_F(InspectorTest, ADestroyedWindowShowsOneRow) {
  cQelViewer *v = viewer(kQelIDScreenWindow);
  cQelScreenWindow *w = openWindow("\"gone\", 0.0, 0.0, 200.0, 100.0");
  // The C++ object is still read after this, so destroying the window must not free it while the
  // language variable refers to it.
  ASSERT_EQ(Qel_TestRunText("w.destroy();\n"), "");
  // The 33 rows of a live window shrink to one, which carries a label but neither a value nor a
  // type.
  ASSERT_EQ(v->GetExtent(w), 1);
  EXPECT_EQ(label(v, w, 0), "**Window is not active!**");
  EXPECT_EQ(value(v, w, 0), "<null>");
  EXPECT_EQ(v->GetDynamicType(w, nullptr, 0), kQelTypeVoid);
}

} // namespace
