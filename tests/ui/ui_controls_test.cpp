// The language's controls, menus and bars under scripted input: what their
// events bring to a handleMessage override written in the language, the
// popup menu's answers, the tie of a tool button to its menu toggle, and
// the native functions for list contents.
#include "../winenv/winenv_fixture.h"

#include "../support/userlibs.h"

#include "corelang/langmain.h"
#include "corelang/sym.h"
#include "ui/ucontrol.h"
#include "ui/uevents.h"
#include "ui/ulistbx.h"
#include "ui/uscreenw.h"
#include "win32/winedit.h"
#include "win32/winresource.h"
#include "win32/wintoolbar.h"
#include "winenv/wcombobx.h"
#include "winenv/wmenu.h"
#include "winenv/wpushb.h"
#include "winenv/wradio.h"
#include "winenv/wscroll.h"
#include "winenv/wstatict.h"
#include "winenv/wtexted.h"
#include "winenv/wtoolbar.h"
#include "winenv/wutils.h"

using namespace winenvtest;

namespace {

// A window that prints the events of its controls and menus; the key 'q'
// ends the loop. Its push button class keeps fields of its own.
const char *const kControlWindow = R"(
class cCountButton : cwPushButton {
  long clicks; string name;
  cCountButton(cwWindow parent, string n);
  long bump();
  long count();
  string nameOf();
};
long cCountButton::bump() { clicks = clicks + 1; return clicks; }
long cCountButton::count() { return clicks; }
string cCountButton::nameOf() { return name; }
cCountButton::cCountButton(cwWindow parent, string n) : cwPushButton(n, parent, 10, 10, 80, 24) {
  clicks = 0; name = n;
}
class cCtlWin : cwScreenWindow {
  cCtlWin();
  void handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2);
};
cCtlWin::cCtlWin() : cwScreenWindow("controls", 0, 0, 300, 200, TRUE, cwWinDefaultStyle, cwCoordsPixels) { }
void cCtlWin::handleMessage(cwWindow source, cwWindowMessage message, long param1, any param2) {
  cwApplication app;
  cCountButton b;
  if (message == cwWinMenuCommand || message == cwWinValueChanged) {
    0 <: message <: " " <: param1 <: " " <: param2 <: "\n";
  } else if (message == cwWinButtonClick) {
    b = source;
    0 <: message <: " " <: b.nameOf() <: " " <: b.bump() <: "\n";
  } else if (message == cwWinKeyDown && param1 == 113) {
    app = cwCurrentApplication;
    app.endMessageLoop();
  }
}
)";

// Tests queue input with script() and then call Qel_TestRunText, which blocks in a message loop or
// a popup menu while the idle handler plays one step at a time. SetUp changes two globals of the
// language runtime, the loop level and the instance handle, so TearDown has to put them back for
// the next test.
class UiControlsTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    gQel_MessageLoopLevel = 0;
    savedInstance_ = gQel_InstanceHandle;
    // Filled in only when no handle is set; TearDown restores the saved value even if that was
    // null.
    if (!gQel_InstanceHandle)
      gQel_InstanceHandle = reinterpret_cast<void *>(0x400000);
    // 256 pixels of one colour, registered under the name that the scripts pass to cwToolButton as
    // its bitmap.
    std::vector<DWORD> face(16 * 16, 0x0080FF);
    dvwin::addBitmapResource("Tool", 16, 16, face.data());
  }
  void TearDown() override {
    // The handler installed by script() captures this, so it is dropped before the fixture goes
    // away.
    harness.onIdle({});
    dvwin::clearBitmapResources();
    gQel_InstanceHandle = savedInstance_;
    gQel_MessageLoopLevel = 0;
    WinenvTest::TearDown();
  }
  // The language window of the application.
  static cQelScreenWindow *window() {
    // A missing application gives nullptr through the empty loop. With several screen windows the
    // first in child order is returned.
    auto *app = static_cast<cQelWindow *>(gQel->UserApplication);
    for (cQelWindow *c = app ? app->myFirstChild : nullptr; c; c = c->myNextSibling)
      if (c->myContainerCode == kQelContainerScreen)
        return static_cast<cQelScreenWindow *>(c);
    return nullptr;
  }
  // Finds the first control of the kind in sibling order, so a test that makes two of one kind
  // reaches just one of them. A null parent gives nullptr, which the callers assert on.
  static cQelWindow *childOfKind(cQelWindow *parent, std::int32_t kind) {
    for (cQelWindow *c = parent ? parent->myFirstChild : nullptr; c; c = c->myNextSibling)
      if (c->myKind == kind && c->myContainerCode == kQelContainerControl)
        return c;
    return nullptr;
  }
  // Runs the steps one per idle turn of whichever loop waits.
  void script(std::vector<std::function<void()>> steps) {
    // Kept in the fixture because the idle handler runs long after script() has returned.
    steps_ = std::move(steps);
    step_ = 0;
    harness.onIdle([this] {
      // The script ran out while a loop was still waiting. Zeroing the level asks the loop to end,
      // and the posted WM_NULL gives it a message to wake on. After nine steps the turns at 9, 10
      // and 11 answer true and the one at 12 false, so the handler gives up instead of spinning.
      if (step_ >= steps_.size()) {
        ADD_FAILURE() << "a loop still waits after the script";
        gQel_MessageLoopLevel = 0;
        PostMessage(nullptr, WM_NULL, 0, 0);
        return step_++ < steps_.size() + 3;
      }
      // The index advances before the step runs, so a step that pumps messages itself and becomes
      // idle again goes on to the next step and does not repeat its own.
      steps_[step_++]();
      return true;
    });
  }
  // Control has to be down while the key is pressed for the menu accelerator to match, and is
  // released so that later steps see plain keys.
  void ctrlKey(UINT vk) {
    Qel_SetFocus(window()->toWindowHandle());
    harness.keyDown(VK_CONTROL);
    harness.keyPress(vk);
    harness.keyUp(VK_CONTROL);
  }
  // The index counts the bar's items from 0 with separators included: in the menu test Bold is 0,
  // the gap 1 and Plain 2. A failed assertion leaves this helper but not the test, so the script
  // carries on with its next step.
  void clickToolButton(int index) {
    cQelToolBar *bar = window()->myToolBar;
    ASSERT_NE(bar, nullptr);
    RECT r{};
    // The toolbar itself reports the item's rectangle, so the click lands in the middle of the
    // button whatever its size.
    ASSERT_TRUE(
        SendMessage(bar->toWindowHandle(), TB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r)));
    harness.clock().advance(1000); // not a double click
    harness.click(bar->toWindowHandle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void clickControl(std::int32_t kind) {
    cQelWindow *c = childOfKind(window(), kind);
    ASSERT_NE(c, nullptr) << kind;
    // Without the pause two clicks in a row on the push button could merge into a double click and
    // spoil the count.
    harness.clock().advance(1000);
    harness.click(c->toWindowHandle(), 5, 5);
  }
  void typeKey(char key) {
    // An earlier click can have left the focus on a control, but the loop ends only when the
    // window's own handleMessage sees the key 113, 'q'.
    Qel_SetFocus(window()->toWindowHandle());
    harness.typeText(std::string(1, key));
  }

  std::vector<std::function<void()>> steps_;
  // Index of the next step; it runs past the end while the handler is trying to stop a stuck loop.
  std::size_t step_ = 0;
  void *savedInstance_ = nullptr;
};

bool endsWith(const std::string &text, const std::string &end) {
  // The size test comes first because the subtraction is unsigned and would wrap for a text
  // shorter than the ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The classes are defined once per process, at the first call; later calls hand back that first
// result, so an error in the definition shows in each test that asserts on it.
std::string defineControlWindow() {
  static std::string result = Qel_TestRunText(kControlWindow);
  return result;
}

} // namespace

TEST_F(UiControlsTest, MenuItemsToolButtonsAndControlsReachTheOverride) {
  ASSERT_EQ(defineControlWindow(), "");
  // Nine steps, matched in order by the event lines expected below. Ctrl+O gives command 5; the
  // Bold button turns the toggle on, Ctrl+B turns it off and the button turns it on again; item 2
  // is Plain, past the separator; then come two push button clicks, the check box, and the key
  // that ends the loop.
  script({[&] { ctrlKey('O'); }, [&] { clickToolButton(0); }, [&] { ctrlKey('B'); },
          [&] { clickToolButton(0); }, [&] { clickToolButton(2); }, [&] { clickControl(kQelPushButtonKind); },
          [&] { clickControl(kQelPushButtonKind); }, [&] { clickControl(kQelCheckBoxKind); },
          [&] { typeKey('q'); }});
  // The lines after doMessageLoop run once 'q' has ended it. They show that button and toggle
  // share one state in both directions, since check(FALSE) on the button makes bold.value() FALSE,
  // while Plain, made without the check style, stays unchecked after check(TRUE). The count of 2
  // is read from the button's own field, which bump() changed through the event's source.
  std::string out = Qel_TestRunText(R"(
cwApplication app = new cwApplication("app", 0, 0, 4, 3);
cCtlWin w = new cCtlWin();
cwMenuBar bar = new cwMenuBar(w);
cwMenu file = new cwMenu("File", 1, bar, 70);
cwMenuItem open = new cwMenuItem("Open", 5, file, "O", 79);
cwMenuToggle bold = new cwMenuToggle("Bold", 7, file, "B", 66, FALSE);
cwToolBar tools = new cwToolBar(w);
cwToolButton boldButton = new cwToolButton(tools, "Bold", 7, "Tool", cwTBStyleToggleMenu + cwTBStyleCheck);
cwToolSeparator gap = new cwToolSeparator(tools);
cwToolButton plain = new cwToolButton(tools, "Plain", 9, "Tool");
cCountButton push = new cCountButton(w, "Go");
cwCheckBox check = new cwCheckBox("Check", w, 10, 50, -1, -1);
app.doMessageLoop();
0 <: "after: " <: bold.value() <: " " <: boldButton.isChecked() <: " " <: push.count() <: " " <: check.value() <: "\n";
0 <: boldButton.itemId() <: " " <: (tools.buttonGet(7) == boldButton) <: "\n";
boldButton.check(FALSE);
0 <: bold.value() <: "\n";
plain.check(TRUE);
0 <: plain.isChecked() <: " " <: plain.tip() <: "\n";
)");
  // The tool-bar command carries the state bits with 0x80000: enabled (4),
  // and checked (1) for the tied button clicked while unchecked.
  EXPECT_EQ(out, "cwWinMenuCommand 5 0\n"
                 "cwWinMenuCommand 7 524293\n"
                 "cwWinMenuCommand 7 0\n"
                 "cwWinMenuCommand 7 524293\n"
                 "cwWinMenuCommand 9 524292\n"
                 "cwWinButtonClick Go 1\n"
                 "cwWinButtonClick Go 2\n"
                 "cwWinValueChanged 1 0\n"
                 "after: TRUE TRUE 2 1\n"
                 "7 1\n"
                 "FALSE\n"
                 "FALSE Plain\n");
  EXPECT_EQ(gQel_MessageLoopLevel, 0);
}

TEST_F(UiControlsTest, APopupMenuAnswersTheChosenIdentifierOrMinus12288) {
  // Escape closes the first popup, which answers -12288. The other three steps belong to the
  // second call: two Downs move to Copy and Return picks its identifier, 22.
  script({[&] { harness.keyPress(VK_ESCAPE); }, [&] { harness.keyPress(VK_DOWN); },
          [&] { harness.keyPress(VK_DOWN); }, [&] { harness.keyPress(VK_RETURN); }});
  std::string out = Qel_TestRunText(R"(
cwApplication app = new cwApplication("app", 0, 0, 4, 3);
cwScreenWindow popWin = new cwScreenWindow("pop", 0, 0, 300, 200, TRUE, cwWinDefaultStyle, cwCoordsPixels);
cwMenuPopup pop = new cwMenuPopup(popWin);
cwMenuItem cut = new cwMenuItem("Cut", 21, pop, "", 0);
cwMenuItem copy = new cwMenuItem("Copy", 22, pop, "", 0);
0 <: pop.trackPopupMenu(10, 10) <: "\n";
0 <: pop.trackPopupMenu(10, 10) <: "\n";
)");
  EXPECT_EQ(out, "-12288\n22\n");
}

TEST_F(UiControlsTest, TheMaximumLengthIsCutTowardZeroAndBoundedAbove) {
  struct Case {
    const char *value;
    // The value is pasted into the script as text, so 12.9 arrives as a double and 0 as a whole
    // number. 65537 is one that a plain cut to 16 bits would turn into 1, whereas the expected
    // result is the upper bound 32767. A limit of 0 does not forbid typing: the edit control
    // reports 0x7FFFFFFE for it.
    LRESULT limit;
  } cases[] = {{"12.9", 12}, {"65537.0", 32767}, {"0", 0x7FFFFFFE}};
  for (const Case &c : cases) {
    // The raw string stops right after the opening parenthesis of setMaxLength; the value and the
    // closing text are appended to complete the call.
    std::string out = Qel_TestRunText(std::string(R"(
cwApplication app = new cwApplication("app", 0, 0, 4, 3);
cwScreenWindow editWin = new cwScreenWindow("edit", 0, 0, 300, 200, TRUE, cwWinDefaultStyle, cwCoordsPixels);
cwTextEdit te = new cwTextEdit("", editWin, 10, 10, 100, 24, TRUE);
te.setMaxLength()") + c.value + ");\n");
    ASSERT_EQ(out, "");
    cQelWindow *edit = childOfKind(window(), kQelTextEditKind);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(SendMessage(edit->toWindowHandle(), EM_GETLIMITTEXT, 0, 0), c.limit) << c.value;
    // Destroyed so that the next round's lookup starts without this window.
    window()->destroy();
  }
}

TEST_F(UiControlsTest, NativeCodeSetsAndReadsAListAsOneText) {
  // No script creates an application here, so the native windows get the default one.
  Qel_DefaultUserApplication();
  auto *w = new cQelProxyScreenWindow("lists", 0, 0, 300, 200, 1, 15, 0);
  auto *list = new cQelListBox(w, 10, 10, 100, 80, 1, 1);
  EXPECT_STREQ(Qel_GetListContents(list), "");
  // Carriage return and line feed each end an item, so this text makes three: a, an empty one and
  // b. Reading puts a newline after each item, which is why the result differs from what was set,
  // while the combo box text below, already in that form, comes back unchanged.
  Qel_SetListContents(list, "a\r\nb");
  EXPECT_EQ(list->nItems(), 3);
  EXPECT_STREQ(Qel_GetListContents(list), "a\n\nb\n");
  auto *combo = new cQelComboBox(w, 120, 10, 100, 80, 1, 1);
  Qel_SetListContents(combo, "x\ny\n");
  EXPECT_STREQ(Qel_GetListContents(combo), "x\ny\n");
  list->destroy();
  // Both functions have to check for a destroyed window before they touch the list, and report it
  // as a language error.
  EXPECT_EQ(errorOf([&] { Qel_SetListContents(list, "c"); }), "Attempt to call method of destroyed window");
  EXPECT_EQ(errorOf([&] { Qel_GetListContents(list); }), "Attempt to call method of destroyed window");
}

TEST_F(UiControlsTest, TheClassTableLeavesRoomForASubclasssFields) {
  // The language places a subclass's fields after the native part, so the size in the class table
  // must equal sizeof of the native class. Were it smaller, fields such as clicks in cCountButton
  // would overlap native members; a member added to one of these classes therefore needs the table
  // to follow.
  struct Row {
    short id;
    std::size_t size;
  } rows[] = {{kQelIDControl, sizeof(cQelControl)},
              {kQelIDPushButton, sizeof(cQelPushButton)},
              {135, sizeof(cQelRadioButtonBox)},
              {kQelIDScrollBar, sizeof(cQelScrollBar)},
              {131, sizeof(cQelStaticText)},
              {kQelIDTextEdit, sizeof(cQelTextEdit)},
              {kQelIDComboBox, sizeof(cQelComboBox)},
              {kQelIDToolBar, sizeof(cQelToolBar)},
              {kQelIDToolButton, sizeof(cQelToolButton)},
              {kQelIDMenuToggle, sizeof(cQelMenuToggle)},
              {kQelIDMenuPopup, sizeof(cQelMenuPopup)}};
  for (const Row &r : rows) {
    // The symbol table is indexed by type identifier.
    auto *cls = static_cast<cQelStructSym *>(gQel_ObjectSymbols[r.id]);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->ssym_fieldbytes, static_cast<std::int32_t>(r.size)) << r.id;
  }
}

TEST_F(UiControlsTest, ADestroyedToolButtonRefusesItsMethods) {
  std::string out = Qel_TestRunText(R"(
cwApplication app = new cwApplication("app", 0, 0, 4, 3);
cwScreenWindow toolWin = new cwScreenWindow("tools", 0, 0, 300, 200, TRUE, cwWinDefaultStyle, cwCoordsPixels);
cwToolBar tools2 = new cwToolBar(toolWin);
cwToolButton b = new cwToolButton(tools2, "Tip", 7, "Tool");
b.disable();
0 <: b.isEnabled() <: " ";
b.enable();
0 <: b.isEnabled() <: " " <: b.isChecked() <: "\n";
b.check(TRUE);
0 <: b.isChecked() <: "\n";
b.destroy();
0 <: (tools2.buttonGet(7) == NIL) <: "\n";
b.enable();
)");
  // The first 25 characters are the three printed lines, 17 + 6 + 2 with their newlines; the rest
  // is the error from the last enable(), compared by its ending.
  EXPECT_EQ(out.substr(0, 25), "FALSE TRUE FALSE\nFALSE\n1\n");
  EXPECT_TRUE(endsWith(out, "error: Attempt to call method of destroyed window")) << out;
  // A second run, because the error ended the first; tools2 is still defined. Destroying the bar
  // has to take its buttons along, so b2 refuses calls although it was not destroyed directly.
  out = Qel_TestRunText(R"(
cwToolButton b2 = new cwToolButton(tools2, "Tip", 8, "Tool");
tools2.destroy();
b2.tip();
)");
  EXPECT_TRUE(endsWith(out, "error: Attempt to call method of destroyed window")) << out;
}

TEST_F(UiControlsTest, AWrappingStaticTextNeverResizesItself) {
  ASSERT_EQ(Qel_TestRunText(R"(
cwApplication stApp = new cwApplication("app", 0, 0, 4, 3);
cwScreenWindow stWin = new cwScreenWindow("texts", 0, 0, 300, 200, TRUE, cwWinDefaultStyle, cwCoordsPixels);
cwStaticText stWrap = new cwStaticText("A label long enough to wrap", stWin, 10, 10, 120, 60, TRUE, TRUE, TRUE);
stWrap.labelSet("x");
)"),
            "");
  auto *text = static_cast<cQelStaticText *>(childOfKind(window(), kQelStaticTextKind));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->myAutoResize, 0);
  // The label is now a single letter, so a text that fitted itself to its label would have shrunk
  // from 120 by 60.
  EXPECT_EQ(text->wWidth(), 120);
  EXPECT_EQ(text->wHeight(), 60);
  window()->destroy();
}

TEST_F(UiControlsTest, AListItemBelowZeroIsTheFirstAndOnePastTheEndIsAnError) {
  std::string define = Qel_TestRunText(R"(
cwApplication liApp = new cwApplication("app", 0, 0, 4, 3);
cwScreenWindow liWin = new cwScreenWindow("lists", 0, 0, 300, 200, TRUE, cwWinDefaultStyle, cwCoordsPixels);
cwListBox liList = new cwListBox(liWin, 10, 10, 100, 80, "alpha\nbeta\ngamma");
)");
  ASSERT_EQ(define, "");
  // Three items have positions 0 to 2: -4 is raised to 0 and gives alpha, and 2 is the last valid
  // position.
  EXPECT_EQ(Qel_TestRunText("0 <: liList.item(-4) <: \" \" <: liList.item(2);"), "alpha gamma");
  // Position 3 equals the item count, the first value that is refused; unlike a negative one it is
  // not moved into range.
  std::string out = Qel_TestRunText("0 <: liList.item(3);");
  EXPECT_EQ(out.substr(out.rfind("error: ")), "error: Illegal list position 3 passed to item()") << out;
  window()->destroy();
}
