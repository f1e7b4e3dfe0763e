// The windowing enumerations as the language registers them, the start-up
// entries of windowing and CW_USE_DEFAULT.
#include "winenv_fixture.h"

#include "corelang/builtins.h"
#include "corelang/cppdef.h"
#include "corelang/error.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/objsyms.h"
#include "corelang/olesrv.h"
#include "corelang/prefs.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "corelang/symsupp.h"
#include "corelang/wsnotify.h"
#include "ui/urtdrovan.h"
#include "ui/uutils.h"

#include <cstring>

using namespace winenvtest;

namespace {

// Compares what the language has registered for windowing with a table written out by hand. Each
// row pairs an enumeration's name with its enumerators, and the main test looks both up by name,
// checking identifiers, order and values. The order of the rows matters as well as their content,
// since identifiers are expected to rise by one from row to row. The remaining tests cover a macro
// that must survive a reset of the predefined ones, the teardown of the user windows, and the
// answers of the Qel_Rt functions when given no window.
struct Expected {
  const char *name;
  std::vector<std::pair<const char *, std::int32_t>> values;
};

// In their order of registration, as the windowing layer defines them.
const std::vector<Expected> kEnums = {
    {"cwWindowStyle",
     {{"cwWinNoStyles", 0},
      {"cwWinCanResize", 1},
      {"cwWinCanClose", 2},
      {"cwWinCanZoom", 4},
      {"cwWinHasTitle", 8},
      {"cwWinHasHScroll", 16},
      {"cwWinHasVScroll", 32},
      {"cwWinIsMDIMember", 256},
      {"cwWinDefaultStyle", 15},
      {"cwWinDefaultDialogStyle", 10}}},
    {"cwWindowMessage",
     {{"cwWinValueChanged", 100},
      {"cwWinScroll", 101},
      {"cwWinScrollDrag", 102},
      {"cwWinButtonClick", 103},
      {"cwWinMouseDown", 104},
      {"cwWinMouseUp", 105},
      {"cwWinUpdate", 106},
      {"cwWinActivate", 107},
      {"cwWinKeyDown", 108},
      {"cwWinKeyUp", 109},
      {"cwWinMenuCommand", 110},
      {"cwWinResize", 111},
      {"cwWinClose", 112},
      {"cwWinDoubleClick", 113},
      {"cwWinFocus", 114},
      {"cwWinMouseMotion", 115},
      {"cwWinMouseDoubleClick", 116},
      {"cwWinDialogInit", 117},
      {"cwWinTimer", 118},
      {"cwWinArm", 119},
      {"cwWinRMouse", 120},
      {"cwWinMenuPopup", 121}}},
    {"cwTextStyle",
     {{"cwStyleNormal", 0},
      {"cwStyleBold", 1},
      {"cwStyleItalic", 2},
      {"cwStyleBoldItalic", 3},
      {"cwStyleUnderline", 4},
      {"cwStyleOutline", 8},
      {"cwStyleShadow", 16},
      {"cwStyleCondense", 32},
      {"cwStyleExtend", 64},
      {"cwStyleVertical", 128}}},
    {"cwPenMode",
     {{"cwPenModeCopy", 0},
      {"cwPenModeXor", 1},
      {"cwPenModeOr", 2},
      {"cwPenModeAnd", 3},
      {"cwPenModeCopyInverted", 4},
      {"cwPenModeXorInverted", 5},
      {"cwPenModeOrInverted", 6},
      {"cwPenModeAndInverted", 7},
      {"cwPenModeInvert", 8}}},
    {"cwGCAttrs",
     {{"cwAllAttributes", -1},
      {"cwFontFamily", 1},
      {"cwFontSize", 2},
      {"cwFontStyle", 4},
      {"cwRGBColor", 8},
      {"cwGrayLevel", 16},
      {"cwHalftoneAngle", 32},
      {"cwHalftoneDensity", 64},
      {"cwLineWidth", 128},
      {"cwDrawingMode", 256},
      {"cwLineType", 512},
      {"cwDashPattern", 1024},
      {"cwClip", 2048},
      {"cwFillType", 4096},
      {"cwFillPattern", 8192},
      {"cwSymbolLineWidth", 16384}}},
    {"cwNamedSymbol",
     {{"cwSymbolSquare", 0},
      {"cwSymbolUpTriangle", 1},
      {"cwSymbolDownTriangle", 2},
      {"cwSymbolCircle", 3},
      {"cwSymbolDefault", 3},
      {"cwSymbolPoint", 4}}},
    {"cwWindowOrientation", {{"cwOrientVertical", 0}, {"cwOrientHorizontal", 1}, {"cwOrientNone", 2}}},
    {"cwWindowAlignment", {{"cwAlignLeft", 0}, {"cwAlignCenter", 1}, {"cwAlignRight", 2}}},
    {"cwWindowCoords",
     {{"cwCoordsInherited", -1},
      {"cwCoordsInches", 1},
      {"cwCoordsCentimeters", 2},
      {"cwCoordsPoints", 3},
      {"cwCoordsPixels", 0},
      {"cwCoordsCharacters", 4}}},
    {"cwKeyboardModifiers",
     {{"cwModifiersNone", 0},
      {"cwModifiersShift", 1},
      {"cwModifiersCtrl", 2},
      {"cwModifiersMeta", 4},
      {"cwModifiersCmd", 8},
      {"cwModifiersOption", 16},
      {"cwModifiersMB1", 128},
      {"cwModifiersMB2", 32},
      {"cwModifiersMB3", 64}}},
    {"cwWindowPlatform", {{"cwWinPlatformMotif", 0}, {"cwWinPlatformMac", 1}, {"cwWinPlatformWin32", 2}}},
    {"cwAlertType",
     {{"cwAlertTypeError", 0},
      {"cwAlertTypeWarning", 1},
      {"cwAlertTypeQuestion", 2},
      {"cwAlertTypeInfo", 3}}},
    {"cwCursorShape",
     {{"cwCursorNoChange", -1},
      {"cwCursorArrow", 8},
      {"cwCursorDefault", 0},
      {"cwCursorIBeam", 1},
      {"cwCursorWatch", 2},
      {"cwCursorCrosshair", 3},
      {"cwCursorFleur", 4},
      {"cwCursorArrowsNS", 5},
      {"cwCursorArrowsEW", 6},
      {"cwCursorHand", 7}}},
    {"cwWindowCorner",
     {{"cwCornerNone", 0},
      {"cwCornerUpperLeft", 1},
      {"cwCornerLowerLeft", 2},
      {"cwCornerUpperRight", 3},
      {"cwCornerLowerRight", 4}}},
    {"cwBackingStore",
     {{"cwBackingStoreNever", 0}, {"cwBackingStoreWhenMapped", 1}, {"cwBackingStoreAlways", 2}}},
    {"cwEditorMode",
     {{"cwEditorModeReadWrite", 0}, {"cwEditorModeReadOnly", 1}, {"cwEditorModeViewOnly", 2}}},
    {"cwEditorStyle",
     {{"cwEditorStyleNormal", 0},
      {"cwEditorStyleSpecial", 1},
      {"cwEditorStyleUline", 2},
      {"cwEditorStyleSpecialUline", 3},
      {"cwEditorStyleSuper", 4},
      {"cwEditorStyleFat", 8},
      {"cwEditorStyleBold", 16},
      {"cwEditorStyleBoldItalic", 32}}},
    {"cwEditorSpecial",
     {{"cwEditorSpecialBold", 0},
      {"cwEditorSpecialItalic", 1},
      {"cwEditorSpecialBoldItalic", 2},
      {"cwEditorSpecialColor", 3},
      {"cwEditorSpecialColorBold", 4},
      {"cwEditorSpecialColorItalic", 5},
      {"cwEditorSpecialColorBoldItalic", 6}}},
    {"cwEditorDblClick",
     {{"cwEditorDblClickWord", 0},
      {"cwEditorDblClickLine", 1},
      {"cwEditorDblClickWordOrSpecial", 2},
      {"cwEditorDblClickWordOrUline", 3},
      {"cwEditorDblClickWordOrSpecialOrUline", 4}}},
    {"cwEditorCallbacks",
     {{"cwEditorCallbacksNone", 0},
      {"cwEditorCallbacksNormal", 1},
      {"cwEditorCallbacksSpecial", 2},
      {"cwEditorCallbacksUline", 3},
      {"cwEditorCallbacksSpecialOrUline", 4}}},
    {"cwEditorUndoState",
     {{"cwEditorUndoNone", 0},
      {"cwEditorUndoTyping", 1},
      {"cwEditorRedoTyping", 2},
      {"cwEditorUndoCut", 3},
      {"cwEditorRedoCut", 4},
      {"cwEditorUndoPaste", 5},
      {"cwEditorRedoPaste", 6}}},
    {"cwHelpCommand",
     {{"cwHelpContents", 0},
      {"cwHelpContext", 1},
      {"cwHelpContextPopup", 2},
      {"cwHelpOnHelp", 3},
      {"cwHelpIndex", 4},
      {"cwHelpKey", 5},
      {"cwHelpQuit", 6},
      {"cwHelpHasHelp", 7}}},
    {"cwMDIMenu",
     {{"cwMDIWindowMenu", 16384},
      {"cwMDIWindowTileHorizontal", 16385},
      {"cwMDIWindowTileVertical", 16386},
      {"cwMDIWindowCascade", 16387},
      {"cwMDIWindowArrange", 16388},
      {"cwMDIWindowCloseAll", 16389},
      {"cwMDICancelCloseAll", 16390}}},
    {"cwSpecialKeys", {{"cwKeyUndefined", 0},   {"cwKeyEscape", 16711707}, {"cwKeyPrior", 16711713},
                       {"cwKeyNext", 16711714}, {"cwKeyEnd", 16711715},    {"cwKeyHome", 16711716},
                       {"cwKeyLeft", 16711717}, {"cwKeyUp", 16711718},     {"cwKeyRight", 16711719},
                       {"cwKeyDown", 16711720}, {"cwKeyInsert", 16711725}, {"cwKeyDelete", 16711726},
                       {"cwKeyHelp", 16711727}, {"cwKeyF1", 16711792},     {"cwKeyF2", 16711793},
                       {"cwKeyF3", 16711794},   {"cwKeyF4", 16711795},     {"cwKeyF5", 16711796},
                       {"cwKeyF6", 16711797},   {"cwKeyF7", 16711798},     {"cwKeyF8", 16711799},
                       {"cwKeyF9", 16711800},   {"cwKeyF10", 16711801},    {"cwKeyF11", 16711802},
                       {"cwKeyF12", 16711803},  {"cwKeyF13", 16711804},    {"cwKeyF14", 16711805},
                       {"cwKeyF15", 16711806},  {"cwKeyF16", 16711807},    {"cwKeyF17", 16711808},
                       {"cwKeyF18", 16711809},  {"cwKeyF19", 16711810},    {"cwKeyF20", 16711811},
                       {"cwKeyF21", 16711812},  {"cwKeyF22", 16711813},    {"cwKeyF23", 16711814},
                       {"cwKeyF24", 16711815}}},
};

// Follows the chain from values() through sym_next and keeps the names in chain order, whichever
// way that runs. An enumeration without enumerators gives an empty list.
std::vector<std::string> enumeratorNames(cQelEnumSym *e) {
  std::vector<std::string> names;
  for (cQelSym *s = e->values(); s; s = s->sym_next)
    names.push_back(s->sym_name);
  return names;
}

// Both the table and the registration have to change together: an enumeration added, dropped or
// moved in one of them alone shifts the identifiers of the rows after it.
TEST(WindowEnumsTest, NamesValuesAndOrderAreThoseOfTheTable) {
  // This enumeration serves as the anchor for the identifiers: the first row of the table must
  // directly follow it. Without it there is nothing to count from, so the test ends if the lookup
  // fails.
  auto *editing = static_cast<cQelEnumSym *>(Qel_EnumSymLookup("cEditingStyle"));
  ASSERT_NE(editing, nullptr);
  // dsym_type carries more than the identifier, so it is masked here and again for each row before
  // the two are compared.
  int id = editing->dsym_type & kQelIDMask;
  for (const Expected &x : kEnums) {
    SCOPED_TRACE(x.name);
    auto *e = static_cast<cQelEnumSym *>(Qel_EnumSymLookup(x.name));
    ASSERT_NE(e, nullptr);
    // Right after the core's own, one identifier after another.
    EXPECT_EQ(e->dsym_type & kQelIDMask, ++id);
    std::vector<std::string> names = enumeratorNames(e);
    // Has to stop the test on a difference, because the loop below indexes both lists with the
    // same i. As no row of the table is empty, equal sizes also make front() valid.
    ASSERT_EQ(names.size(), x.values.size());
    // The chain may run in registration order or backwards, and its first name decides which. With
    // the three names of cwWindowAlignment in a backward chain, i = 0 reads names[2], cwAlignLeft,
    // and i = 2 reads names[0], cwAlignRight. Any other order is taken for backwards too and then
    // fails on the names.
    bool reversed = names.front() != x.values.front().first;
    for (std::size_t i = 0; i < x.values.size(); ++i) {
      const auto &[name, value] = x.values[i];
      EXPECT_EQ(names[reversed ? names.size() - 1 - i : i], name);
      // Looks the enumerator up by name alone, without its enumeration, so the names in the table
      // have to be unique across all rows. Values need not be: cwSymbolCircle and cwSymbolDefault
      // are both 3.
      cQelSym *s = Qel_EnumeratorSymLookup(name);
      ASSERT_NE(s, nullptr) << name;
      EXPECT_EQ(static_cast<cQelEnumeratorSym *>(s)->value(), value) << name;
    }
    EXPECT_NE(e->sym_doccomment, nullptr);
    EXPECT_NE(std::strlen(e->sym_doccomment), 0u);
  }
}

// A macro that isn't found and one with a null body both give "<undefined>", while an empty body
// stays an empty string. Bodies are compared as text, so "-1" is the spelling of the macro and not
// an evaluated number.
std::string macroBody(const char *name) {
  QelMacro *m = Qel_CppLookupMacro(name);
  return m && m->body ? m->body : "<undefined>";
}

TEST(WindowEnumsTest, UseDefaultStaysDefinedAfterAResetOfThePredefines) {
  // Brings in the definition that the rest of the test removes and restores, so it has to come
  // first.
  Qel_InitUserWindowing(); // the test process starts without windowing
  EXPECT_EQ(macroBody("CW_USE_DEFAULT"), "-1");
  Qel_CppFreeMacros();
  // Proves that the macro is really gone, so that the last check sees a new definition and not the
  // old one left over.
  EXPECT_EQ(macroBody("CW_USE_DEFAULT"), "<undefined>");
  // Both calls together form the reset. Windowing is not initialised a second time, so the macro
  // has to come back through them alone.
  Qel_CppPreDefines();
  Qel_CppStandardDefines();
  EXPECT_EQ(macroBody("CW_USE_DEFAULT"), "-1");
}

// Adds nothing to WinenvTest except a suite name of its own, and brings makeApp() to the test
// below.
class StartupTest : public WinenvTest {};

TEST_F(StartupTest, DestroyingTheUserWindowsDestroysTheApplicationAndItsWindows) {
  cQelApplication *app = makeApp();
  auto *w = new LoggingWindow(app, 0, 0, 50, 50);
  // Only this one call is made, and neither object is destroyed directly: the window has to go
  // down along with the application that is its parent. Both pointers are read afterwards, so
  // destroying must leave the objects themselves readable.
  Qel_DestroyUserWindows();
  EXPECT_TRUE(w->isDestroyed());
  EXPECT_TRUE(app->isDestroyed());
  // The global pointer must be cleared as well, or later code would still find the destroyed
  // application through it. The second call then runs with no application present.
  EXPECT_EQ(gQel->UserApplication, nullptr);
  Qel_DestroyUserWindows(); // none: nothing happens
}

// Null stands for the edit window in the first three calls. Going to a line and backspacing are
// allowed with 1, the claim on the window is answered with 0, and the end hook hands back the
// number it was given, here 7.
TEST(DevelopmentEnvironmentTest, DefaultsKeepTheEditorUsable) {
  EXPECT_EQ(Qel_RtAllowGotoLine(nullptr), 1);
  EXPECT_EQ(Qel_RtClaimEditWindow(nullptr), 0);
  EXPECT_EQ(Qel_RtAllowBackspace(nullptr), 1);
  EXPECT_EQ(Qel_RtEndHook(7), 7);
}

} // namespace
