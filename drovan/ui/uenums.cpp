// The windowing enumerations and their registration.
#include "ui/uenums.h"

#include "corelang/langcpp.h"
#include "drovan/registration.h"
#include "ui/uutils.h"

#include <iterator>
#include <vector>

namespace {
// Holds the named constants of the windowing enumerations as name and value arrays and hands them
// to the language's registration. Each array feeds one entry of gQel_WindowEnums, which adds the
// type's name, description and element count. Qel_DefineWindowEnums walks that list and flattens
// it into one table for a single registration call, while the inspectors search the same list to
// turn a number back into a name. Values are written out, so position never sets them: the default
// window style 15 is 1+2+4+8, and the default dialog style 10 is 2+8, closable with a title.
const QelWindowEnumerator kWindowStyle[] = {
    {"cwWinNoStyles", 0},      {"cwWinCanResize", 1},
    {"cwWinCanClose", 2},      {"cwWinCanZoom", 4},
    {"cwWinHasTitle", 8},      {"cwWinHasHScroll", 16},
    {"cwWinHasVScroll", 32},   {"cwWinIsMDIMember", 256},
    {"cwWinDefaultStyle", 15}, {"cwWinDefaultDialogStyle", 10},
};
// The codes run without a gap from 100 to 121 because Qel_EventName in uevents.cpp finds its own
// copy of these names at index code - 100. A message added here needs a name there, in the same
// position, and a wider range check.
const QelWindowEnumerator kWindowMessage[] = {
    {"cwWinValueChanged", 100},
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
    {"cwWinMenuPopup", 121},
};
// Each style is one bit, so styles combine by OR; cwStyleBoldItalic is the one combination with
// its own name, 1|2 = 3. The inspector looks up the exact value, so bold with underline, 1|4 = 5,
// has no name and is shown as a number.
const QelWindowEnumerator kTextStyle[] = {
    {"cwStyleNormal", 0},    {"cwStyleBold", 1},       {"cwStyleItalic", 2},  {"cwStyleBoldItalic", 3},
    {"cwStyleUnderline", 4}, {"cwStyleOutline", 8},    {"cwStyleShadow", 16}, {"cwStyleCondense", 32},
    {"cwStyleExtend", 64},   {"cwStyleVertical", 128},
};
// These are codes, not bits. Each inverted mode is its plain mode plus 4, as with cwPenModeOr 2
// and cwPenModeOrInverted 6; cwPenModeInvert, 8, stands outside that pairing.
const QelWindowEnumerator kPenMode[] = {
    {"cwPenModeCopy", 0},       {"cwPenModeXor", 1},          {"cwPenModeOr", 2},
    {"cwPenModeAnd", 3},        {"cwPenModeCopyInverted", 4}, {"cwPenModeXorInverted", 5},
    {"cwPenModeOrInverted", 6}, {"cwPenModeAndInverted", 7},  {"cwPenModeInvert", 8},
};
// A mask with one bit per attribute, from 1 up to 16384. cwAllAttributes is -1, which has every
// bit set, so a test such as -1 & 512 finds cwLineType, and a bit added later is covered without
// changing it.
const QelWindowEnumerator kGCAttrs[] = {
    {"cwAllAttributes", -1}, {"cwFontFamily", 1},    {"cwFontSize", 2},       {"cwFontStyle", 4},
    {"cwRGBColor", 8},       {"cwGrayLevel", 16},    {"cwHalftoneAngle", 32}, {"cwHalftoneDensity", 64},
    {"cwLineWidth", 128},    {"cwDrawingMode", 256}, {"cwLineType", 512},     {"cwDashPattern", 1024},
    {"cwClip", 2048},        {"cwFillType", 4096},   {"cwFillPattern", 8192}, {"cwSymbolLineWidth", 16384},
};
// cwSymbolDefault shares the value 3 with cwSymbolCircle. A search by value that stops at the
// first match gives the circle, so the order of these two entries decides which name is found.
const QelWindowEnumerator kNamedSymbol[] = {
    {"cwSymbolSquare", 0}, {"cwSymbolUpTriangle", 1}, {"cwSymbolDownTriangle", 2},
    {"cwSymbolCircle", 3}, {"cwSymbolDefault", 3},    {"cwSymbolPoint", 4},
};
const QelWindowEnumerator kWindowOrientation[] = {
    {"cwOrientVertical", 0},
    {"cwOrientHorizontal", 1},
    {"cwOrientNone", 2},
};
const QelWindowEnumerator kWindowAlignment[] = {
    {"cwAlignLeft", 0},
    {"cwAlignCenter", 1},
    {"cwAlignRight", 2},
};
// The listing order differs from the numeric order: pixels is 0 although it stands after points.
// The inspector's sizeFormat compares a port's units with the numbers 1, 2 and 4, so renumbering
// here must be carried over there.
const QelWindowEnumerator kWindowCoords[] = {
    {"cwCoordsInherited", -1}, {"cwCoordsInches", 1}, {"cwCoordsCentimeters", 2},
    {"cwCoordsPoints", 3},     {"cwCoordsPixels", 0}, {"cwCoordsCharacters", 4},
};
// One bit per modifier, all within the low byte, so shift with control is 1|2 = 3. The mouse
// button bits are not in button order: MB1 is 128, MB2 is 32 and MB3 is 64. Qel_ModifierNames in
// uevents.cpp repeats these bits in its own table.
const QelWindowEnumerator kKeyboardModifiers[] = {
    {"cwModifiersNone", 0},  {"cwModifiersShift", 1}, {"cwModifiersCtrl", 2},
    {"cwModifiersMeta", 4},  {"cwModifiersCmd", 8},   {"cwModifiersOption", 16},
    {"cwModifiersMB1", 128}, {"cwModifiersMB2", 32},  {"cwModifiersMB3", 64},
};
const QelWindowEnumerator kWindowPlatform[] = {
    {"cwWinPlatformMotif", 0},
    {"cwWinPlatformMac", 1},
    {"cwWinPlatformWin32", 2},
};
const QelWindowEnumerator kAlertType[] = {
    {"cwAlertTypeError", 0},
    {"cwAlertTypeWarning", 1},
    {"cwAlertTypeQuestion", 2},
    {"cwAlertTypeInfo", 3},
};
// The -1 lies outside the shape codes 0 to 8, so a request to leave the cursor alone cannot be
// mistaken for a shape. Arrow and default are separate codes, 8 and 0.
const QelWindowEnumerator kCursorShape[] = {
    {"cwCursorNoChange", -1}, {"cwCursorArrow", 8},     {"cwCursorDefault", 0}, {"cwCursorIBeam", 1},
    {"cwCursorWatch", 2},     {"cwCursorCrosshair", 3}, {"cwCursorFleur", 4},   {"cwCursorArrowsNS", 5},
    {"cwCursorArrowsEW", 6},  {"cwCursorHand", 7},
};
// The corners are numbered down the left side and then down the right, so after 0 for none the odd
// codes are upper corners and the even ones lower.
const QelWindowEnumerator kWindowCorner[] = {
    {"cwCornerNone", 0},       {"cwCornerUpperLeft", 1},  {"cwCornerLowerLeft", 2},
    {"cwCornerUpperRight", 3}, {"cwCornerLowerRight", 4},
};
const QelWindowEnumerator kBackingStore[] = {
    {"cwBackingStoreNever", 0},
    {"cwBackingStoreWhenMapped", 1},
    {"cwBackingStoreAlways", 2},
};
const QelWindowEnumerator kEditorMode[] = {
    {"cwEditorModeReadWrite", 0},
    {"cwEditorModeReadOnly", 1},
    {"cwEditorModeViewOnly", 2},
};
// Mostly single bits, with cwEditorStyleSpecialUline as the named union 1|2 = 3. Bold italic is a
// bit of its own, 32, and not bold's 16 combined with another bit.
const QelWindowEnumerator kEditorStyle[] = {
    {"cwEditorStyleNormal", 0},       {"cwEditorStyleSpecial", 1},     {"cwEditorStyleUline", 2},
    {"cwEditorStyleSpecialUline", 3}, {"cwEditorStyleSuper", 4},       {"cwEditorStyleFat", 8},
    {"cwEditorStyleBold", 16},        {"cwEditorStyleBoldItalic", 32},
};
// Sequential codes that cannot be combined by OR. A coloured variant is its uncoloured style plus
// 4, so italic 1 becomes colour italic 5; colour alone takes the 3 in between.
const QelWindowEnumerator kEditorSpecial[] = {
    {"cwEditorSpecialBold", 0},
    {"cwEditorSpecialItalic", 1},
    {"cwEditorSpecialBoldItalic", 2},
    {"cwEditorSpecialColor", 3},
    {"cwEditorSpecialColorBold", 4},
    {"cwEditorSpecialColorItalic", 5},
    {"cwEditorSpecialColorBoldItalic", 6},
};
const QelWindowEnumerator kEditorDblClick[] = {
    {"cwEditorDblClickWord", 0},
    {"cwEditorDblClickLine", 1},
    {"cwEditorDblClickWordOrSpecial", 2},
    {"cwEditorDblClickWordOrUline", 3},
    {"cwEditorDblClickWordOrSpecialOrUline", 4},
};
const QelWindowEnumerator kEditorCallbacks[] = {
    {"cwEditorCallbacksNone", 0},  {"cwEditorCallbacksNormal", 1},         {"cwEditorCallbacksSpecial", 2},
    {"cwEditorCallbacksUline", 3}, {"cwEditorCallbacksSpecialOrUline", 4},
};
// After 0 for nothing to undo, each action takes a pair of codes, undo on the odd number and redo
// on the next even one: cut is 3 and 4.
const QelWindowEnumerator kEditorUndoState[] = {
    {"cwEditorUndoNone", 0}, {"cwEditorUndoTyping", 1}, {"cwEditorRedoTyping", 2}, {"cwEditorUndoCut", 3},
    {"cwEditorRedoCut", 4},  {"cwEditorUndoPaste", 5},  {"cwEditorRedoPaste", 6},
};
const QelWindowEnumerator kHelpCommand[] = {
    {"cwHelpContents", 0}, {"cwHelpContext", 1}, {"cwHelpContextPopup", 2}, {"cwHelpOnHelp", 3},
    {"cwHelpIndex", 4},    {"cwHelpKey", 5},     {"cwHelpQuit", 6},         {"cwHelpHasHelp", 7},
};
const QelWindowEnumerator kMDIMenu[] = {
    {"cwMDIWindowMenu", 16384},     {"cwMDIWindowTileHorizontal", 16385}, {"cwMDIWindowTileVertical", 16386},
    {"cwMDIWindowCascade", 16387},  {"cwMDIWindowArrange", 16388},        {"cwMDIWindowCloseAll", 16389},
    {"cwMDICancelCloseAll", 16390},
};
// Apart from cwKeyUndefined, each code has 0xFF above its low 16 bits, which puts it beyond
// 0x10FFFF, the last Unicode code point, so it cannot equal a character code. Function keys are
// consecutive: key n is 0xFF0070 + n - 1, which makes F10 0xFF0079.
const QelWindowEnumerator kSpecialKeys[] = {
    {"cwKeyUndefined", 0},    {"cwKeyEscape", 0xFF001B}, {"cwKeyPrior", 0xFF0021},  {"cwKeyNext", 0xFF0022},
    {"cwKeyEnd", 0xFF0023},   {"cwKeyHome", 0xFF0024},   {"cwKeyLeft", 0xFF0025},   {"cwKeyUp", 0xFF0026},
    {"cwKeyRight", 0xFF0027}, {"cwKeyDown", 0xFF0028},   {"cwKeyInsert", 0xFF002D}, {"cwKeyDelete", 0xFF002E},
    {"cwKeyHelp", 0xFF002F},  {"cwKeyF1", 0xFF0070},     {"cwKeyF2", 0xFF0071},     {"cwKeyF3", 0xFF0072},
    {"cwKeyF4", 0xFF0073},    {"cwKeyF5", 0xFF0074},     {"cwKeyF6", 0xFF0075},     {"cwKeyF7", 0xFF0076},
    {"cwKeyF8", 0xFF0077},    {"cwKeyF9", 0xFF0078},     {"cwKeyF10", 0xFF0079},    {"cwKeyF11", 0xFF007A},
    {"cwKeyF12", 0xFF007B},   {"cwKeyF13", 0xFF007C},    {"cwKeyF14", 0xFF007D},    {"cwKeyF15", 0xFF007E},
    {"cwKeyF16", 0xFF007F},   {"cwKeyF17", 0xFF0080},    {"cwKeyF18", 0xFF0081},    {"cwKeyF19", 0xFF0082},
    {"cwKeyF20", 0xFF0083},   {"cwKeyF21", 0xFF0084},    {"cwKeyF22", 0xFF0085},    {"cwKeyF23", 0xFF0086},
    {"cwKeyF24", 0xFF0087},
};
} // namespace

// The counts come from std::size, so adding an enumerator to an array above needs no edit here.
// Inserting or moving an entry shifts the ones after it in the registration order. The inspectors
// look up cwTextStyle and cwPenMode by these strings, and a renamed entry would make them print
// bare numbers.
const QelWindowEnum gQel_WindowEnums[] = {
    {"cwWindowStyle", "Screen window style", kWindowStyle, static_cast<int>(std::size(kWindowStyle))},
    {"cwWindowMessage", "Message in user window", kWindowMessage,
     static_cast<int>(std::size(kWindowMessage))},
    {"cwTextStyle", "Styles for text drawing", kTextStyle, static_cast<int>(std::size(kTextStyle))},
    {"cwPenMode", "Logical mode for graphics drawing", kPenMode, static_cast<int>(std::size(kPenMode))},
    {"cwGCAttrs", "Attributes for cwGraphicsContexts", kGCAttrs, static_cast<int>(std::size(kGCAttrs))},
    {"cwNamedSymbol", "Named symbol types", kNamedSymbol, static_cast<int>(std::size(kNamedSymbol))},
    {"cwWindowOrientation", "Orientation code", kWindowOrientation,
     static_cast<int>(std::size(kWindowOrientation))},
    {"cwWindowAlignment", "Alignment code", kWindowAlignment, static_cast<int>(std::size(kWindowAlignment))},
    {"cwWindowCoords", "Coordinate units", kWindowCoords, static_cast<int>(std::size(kWindowCoords))},
    {"cwKeyboardModifiers", "Keyboard modifiers", kKeyboardModifiers,
     static_cast<int>(std::size(kKeyboardModifiers))},
    {"cwWindowPlatform", "Window platform type code", kWindowPlatform,
     static_cast<int>(std::size(kWindowPlatform))},
    {"cwAlertType", "Type of alert dialog", kAlertType, static_cast<int>(std::size(kAlertType))},
    {"cwCursorShape", "Cursor shape", kCursorShape, static_cast<int>(std::size(kCursorShape))},
    {"cwWindowCorner", "Window corner", kWindowCorner, static_cast<int>(std::size(kWindowCorner))},
    {"cwBackingStore", "Backing store hint", kBackingStore, static_cast<int>(std::size(kBackingStore))},
    {"cwEditorMode", "Read/write mode of editor", kEditorMode, static_cast<int>(std::size(kEditorMode))},
    {"cwEditorStyle", "Styling of editor text", kEditorStyle, static_cast<int>(std::size(kEditorStyle))},
    {"cwEditorSpecial", "Style used to display special text", kEditorSpecial,
     static_cast<int>(std::size(kEditorSpecial))},
    {"cwEditorDblClick", "What double-clicking selects", kEditorDblClick,
     static_cast<int>(std::size(kEditorDblClick))},
    {"cwEditorCallbacks", "When double-clicking causes a callback", kEditorCallbacks,
     static_cast<int>(std::size(kEditorCallbacks))},
    {"cwEditorUndoState", "What will happen on next undo/redo", kEditorUndoState,
     static_cast<int>(std::size(kEditorUndoState))},
    {"cwHelpCommand", "Mode to open external help", kHelpCommand, static_cast<int>(std::size(kHelpCommand))},
    {"cwMDIMenu", "Ids for MDI Window menu items", kMDIMenu, static_cast<int>(std::size(kMDIMenu))},
    {"cwSpecialKeys", "Special key codes", kSpecialKeys, static_cast<int>(std::size(kSpecialKeys))},
};
// Other files see the array declared without a bound and cannot take its size, so the count is
// exported beside it.
const int gQel_WindowEnumCount = static_cast<int>(std::size(gQel_WindowEnums));

// Registered right after the core's own enumerations, from a table built
// of the list above.
void Qel_DefineWindowEnums() {
  // The rows live only for this call, while the names and descriptions they are built from are
  // string literals that last for the whole run.
  std::vector<cQelEnumTypeReg> table;
  for (int i = 0; i < gQel_WindowEnumCount; ++i) {
    const QelWindowEnum &e = gQel_WindowEnums[i];
    // An enumeration's own row comes first and its enumerators follow it directly.
    // cwWindowAlignment, for example, gives four rows: the type, then left, center and right.
    table.push_back(dvreg::enumeration(e.name, e.description, kQelWindowDocGroup));
    for (int k = 0; k < e.count; ++k)
      table.push_back(dvreg::enumerator(e.enumerators[k].name, e.enumerators[k].value));
  }
  // The registration call receives a bare pointer and no length, so this closing row has to mark
  // where the table stops.
  table.push_back(dvreg::enumEnd());
  Qel_EnumTypeReg(table.data());
}
