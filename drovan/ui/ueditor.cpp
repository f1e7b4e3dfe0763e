// The language class cwEditor: the editor control with 1-based positions.
#include "corelang/array.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/object.h"
#include "corelang/objsyms.h"
#include "corelang/qelstring.h"
#include "drovan/registration.h"
#include "editor/ewctl.h"
#include "ui/ucontrol.h"
#include "ui/ueditdlg.h"
#include "ui/uutils.h"
#include "winenv/wscreenw.h"

namespace {

using T = cQelEditor;

// The constructor's entry. The parameters follow the order of the constructor's rows in the table
// below, after a first object argument that is not used. Flags and enumeration values arrive as
// 32-bit integers and are narrowed to the 16 bits the control takes, and a null color name becomes
// an empty string.
cQelEditor *editorInit(cQelObject *, cQelWindow *parent, double x, double y, double width, double height,
                       std::int32_t visible, std::int16_t pointSize, std::int32_t embold,
                       std::int16_t tabWidth, std::int32_t mode, std::int32_t specialStyle,
                       const char *specialColor, std::int32_t dblClick, std::int32_t callbacks) {
  // Turns the caller's position and size, given as doubles for this parent, into the whole pixels
  // the control is created with.
  QelPixelRect r = Qel_ControlGeometry(parent, "Editor", x, y, width, height);
  return Qel_NewForLanguage<cQelEditor>(
      parent, r.x, r.y, r.width, r.height, visible, pointSize, static_cast<std::int16_t>(embold), tabWidth,
      static_cast<std::int16_t>(mode), static_cast<std::int16_t>(specialStyle),
      specialColor ? specialColor : "", static_cast<std::int16_t>(dblClick),
      static_cast<std::int16_t>(callbacks));
}

// A heap text as a language string.
char *languageString(char *text) {
  // Takes ownership of text: the copy is made first because the block is freed on the next line,
  // so a caller must not use its pointer afterwards. A null text gives an empty language string,
  // not a null one.
  char *s = Qel_CopyString(text ? text : "");
  Qel_EnvFreePtr(text);
  return s;
}

// Builds the array answers of the position methods. The array is made at its final length and
// filled from index 0 in the order of the list, so longs({3, 7}) has 3 at index 0 and 7 at index
// 1.
cQelArray *longs(std::initializer_list<std::int32_t> values) {
  cQelArray *a = Qel_Array(kQelTypeLong, static_cast<std::int32_t>(values.size()));
  std::int32_t i = 0;
  for (std::int32_t v : values)
    a->set(static_cast<int>(v), i++);
  return a;
}

// The gate for the method entries below. It checks the window first, then that the editor still
// has its document, and sets the dispatch word last, just before the member runs. It returns self
// so that an entry can check and call in one expression; a new method entry should go through it
// too.
T *alive(T *self) {
  Qel_CheckWindowAlive(self);
  // After destroyCleanup the editor has no text left to work on.
  if (!self->hasDocument())
    Qel_RuntimeError("Attempt to call method of destroyed window");
  gQel->VirtualDispatch = 1;
  return self;
}

// The member hands over a heap text and languageString frees it. The other entries that answer a
// string work the same way, so a member used like this must return a block that may be freed, not
// a pointer into the editor's own storage.
char *textEntry(T *self) { return languageString(alive(self)->text()); }
void insertTextEntry(T *self, const char *text) { alive(self)->insertText(text); }
std::int32_t nLinesEntry(T *self) { return alive(self)->nLines(); }
std::int32_t lineLengthEntry(T *self, std::int32_t line) { return alive(self)->lineLength(line); }
// The language's Boolean arrives as an integer; a nonzero value becomes exactly 1 before it goes
// on.
void cursorSetEntry(T *self, std::int32_t line, std::int32_t col, std::int32_t visible) {
  alive(self)->cursorSet(line, col, visible ? 1 : 0);
}
void selectionSetEntry(T *self, std::int32_t l1, std::int32_t c1, std::int32_t l2, std::int32_t c2,
                       std::int32_t visible) {
  alive(self)->selectionSet(l1, c1, l2, c2, visible ? 1 : 0);
}
// The member fills the four numbers and they are answered in the order it wrote them. The local
// array needs no initial values because it is read after that call.
cQelArray *selectionPosEntry(T *self) {
  std::int32_t p[4];
  alive(self)->selectionPos(p);
  return longs({p[0], p[1], p[2], p[3]});
}
cQelArray *charIndexToPosEntry(T *self, std::int32_t index) {
  std::int32_t line, col;
  alive(self)->charIndexToPos(index, &line, &col);
  return longs({line, col});
}
// The way back from charIndexToPosEntry: line and column in, character index out. The index counts
// from 0 although lines and columns count from 1, so the two kinds of number must not be mixed.
std::int32_t posToCharIndexEntry(T *self, std::int32_t line, std::int32_t col) {
  return alive(self)->posToCharIndex(line, col);
}

char *boundedTextEntry(T *self, std::int32_t l1, std::int32_t c1, std::int32_t l2, std::int32_t c2) {
  return languageString(alive(self)->boundedText(l1, c1, l2, c2));
}
// This and the other yes or no entries turn a C++ bool into the 32-bit 1 or 0 that the language
// receives.
std::int32_t canCopyEntry(T *self) { return alive(self)->canCopy() ? 1 : 0; }
std::int32_t canCutEntry(T *self) { return alive(self)->canCut() ? 1 : 0; }
std::int32_t canPasteEntry(T *self) { return alive(self)->canPaste() ? 1 : 0; }
void deleteAllEntry(T *self) { alive(self)->deleteAll(); }
void deleteSelectionEntry(T *self) { alive(self)->deleteSelection(); }
// The opposite conversion: an integer from the language becomes a bool, with 0 as false and other
// values as true.
void dirtySetEntry(T *self, std::int32_t dirty) { alive(self)->dirtySet(dirty != 0); }
void doCopyEntry(T *self) { alive(self)->doCopy(); }
void doCutEntry(T *self) { alive(self)->doCut(); }
void doPasteEntry(T *self) { alive(self)->doPaste(); }
void doUndoEntry(T *self) { alive(self)->doUndo(); }
std::int32_t editorModeEntry(T *self) { return alive(self)->editorMode(); }
char *filenameEntry(T *self) { return languageString(alive(self)->filename()); }
// Answers the four position numbers of the match, or null when nothing was found, so a script must
// test the result before indexing it. The numbers in p are read just after a successful search.
// The option flags go to the member unchanged.
cQelArray *findEntry(T *self, const char *str, std::int32_t caseSensitive, std::int32_t fullWordOnly,
                     std::int32_t wrap, std::int32_t backwards) {
  std::int32_t p[4];
  if (!alive(self)->find(str, caseSensitive, fullWordOnly, wrap, backwards, p))
    return nullptr;
  return longs({p[0], p[1], p[2], p[3]});
}
char *formattedTextEntry(T *self) { return languageString(alive(self)->formattedText()); }
std::int32_t isDirtyEntry(T *self) { return alive(self)->isDirty() ? 1 : 0; }
// Both arguments go to the editor as they came. The file name is required here, while save has an
// empty string as its default; refnum defaults to zero in both.
void readTextFromFileEntry(T *self, const char *filename, std::int16_t refnum) {
  alive(self)->readTextFromFile(filename, refnum);
}
void refreshEntry(T *self) { alive(self)->refresh(); }
void resetUndoStateEntry(T *self) { alive(self)->resetUndoState(); }
// Passes the editor's verdict on, 1 for success and 0 for failure, so the caller has to look at
// the answer to learn that a save failed.
std::int32_t saveEntry(T *self, const char *filename, std::int16_t refnum) {
  return alive(self)->save(filename, refnum) ? 1 : 0;
}
void selectAllEntry(T *self) { alive(self)->selectAll(); }
char *selectionEntry(T *self) { return languageString(alive(self)->selection()); }
std::int32_t selectionStyleEntry(T *self) { return alive(self)->selectionStyle(); }
void setUpperLeftPositionEntry(T *self, std::int32_t line, std::int32_t col) {
  alive(self)->setUpperLeftPosition(line, col);
}
std::int32_t styleEntry(T *self) { return alive(self)->style(); }
// The style comes before the four position numbers, in the table as well as here. The arguments
// are all 32-bit integers, so a changed order would compile and apply a wrong style to a wrong
// range.
void styleApplyEntry(T *self, std::int32_t style, std::int32_t l1, std::int32_t c1, std::int32_t l2,
                     std::int32_t c2) {
  alive(self)->styleApply(style, l1, c1, l2, c2);
}
void styleSetEntry(T *self, std::int32_t style) { alive(self)->styleSet(style); }
std::int32_t undoStateEntry(T *self) { return alive(self)->undoState(); }
// The member writes two separate numbers, which are joined into one array with the line first and
// the column second.
cQelArray *upperLeftPositionEntry(T *self) {
  std::int32_t line, col;
  alive(self)->upperLeftPosition(&line, &col);
  return longs({line, col});
}
std::int32_t visibleColsEntry(T *self) { return alive(self)->visibleCols(); }
std::int32_t visibleLinesEntry(T *self) { return alive(self)->visibleLines(); }

// Belongs to the class and not to an editor object, so it has no self and does not go through
// alive. The row and column counts and the units are checked in Qel_EditorDialog.
Any editorDialogEntry(cQelScreenWindow *parent, const char *prompt, const char *initialText,
                      std::int32_t rows, std::int32_t columns, const char *title, const char *okstr,
                      const char *cancelstr, double x, double y, std::int32_t units) {
  return Qel_EditorDialog(parent, prompt, initialText, rows, columns, title, okstr, cancelstr, x, y, units);
}

} // namespace

// Describes cwEditor as one table and registers it in a single call. Order carries meaning: a parm
// row belongs to the constructor or method row above it, and the rows must follow the parameters
// of the C++ entry in order and number. When a signature above changes, change its rows too.
// Values given as a third argument of parm are the defaults used when a caller leaves the argument
// out.
void Qel_FinishEditorSyms() {
  using namespace dvreg;
  // As an example of the defaults, cwEditorDialog called with a parent and a prompt passes 8 rows,
  // 60 columns, the title Edit Text, x and y of 1 and the unit value 1. Those pass the checks in
  // Qel_EditorDialog, which turns the position into pixels with the factors of that unit and works
  // out the size from the rows and columns.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwEditor"),
      // The double-click choice is registered under the special style's name,
      // as the language has always listed it.
      constructor("cwEditor", entry(&editorInit), "Create and initialize editor"),
      parm(kQelIDWindow, "parent"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      parm(kBoolean, "visible", kBooleanTrue),
      parm(kShort, "point_size", {kQelTypeShort, "12"}),
      parm(kBoolean, "embold", kBooleanFalse),
      parm(kShort, "tab_width", {kQelTypeShort, "4"}),
      parm("cwEditorMode", "mode", enumDefault<0>("cwEditorMode")),
      parm("cwEditorSpecial", "special_style", enumDefault<1>("cwEditorSpecial")),
      parm(kString, "special_color", {kQelTypeString, "red"}),
      parm("cwEditorDblClick", "special_style", enumDefault<0>("cwEditorDblClick")),
      parm("cwEditorCallbacks", "callbacks", enumDefault<1>("cwEditorCallbacks")),
      method(kString, "boundedText", entry(&boundedTextEntry), "Return text at specified location"),
      parm(kLong, "line1"),
      parm(kLong, "col1"),
      parm(kLong, "line2"),
      parm(kLong, "col2"),
      method(kBoolean, "canCopy", entry(&canCopyEntry), "Return whether copy can be performed"),
      method(kBoolean, "canCut", entry(&canCutEntry), "Return whether cut can be performed"),
      method(kBoolean, "canPaste", entry(&canPasteEntry), "Return whether paste can be performed"),
      method(arrayOf(kLong), "charIndexToPos", entry(&charIndexToPosEntry),
             "Return the line/col corresponding to char index"),
      parm(kLong, "index"),
      method(kVoid, "cursorSet", entry(&cursorSetEntry), "Move cursor to specified position"),
      parm(kLong, "line1"),
      parm(kLong, "col1"),
      parm(kBoolean, "ensureVisible", kBooleanTrue),
      method(kVoid, "deleteAll", entry(&deleteAllEntry), "Delete the entire text"),
      method(kVoid, "deleteSelection", entry(&deleteSelectionEntry), "Delete the current selection"),
      method(kVoid, "dirtySet", entry(&dirtySetEntry), "Set dirty state"),
      parm(kBoolean, "dirty"),
      method(kVoid, "doCopy", entry(&doCopyEntry), "Copy selection to clipboard"),
      method(kVoid, "doCut", entry(&doCutEntry), "Cut selection to clipboard"),
      method(kVoid, "doPaste", entry(&doPasteEntry), "Paste clipboard onto selection"),
      method(kVoid, "doUndo", entry(&doUndoEntry), "Perform an undo or redo operation"),
      method("cwEditorMode", "editorMode", entry(&editorModeEntry),
             "Return the read/write mode of the editor"),
      method(kString, "filename", entry(&filenameEntry), "Return name of file on which editor is open"),
      method(arrayOf(kLong), "find", entry(&findEntry), "Search for specified string"),
      parm(kString, "str"),
      parm(kBoolean, "caseSensitive", kBooleanTrue),
      parm(kBoolean, "fullWordOnly", kBooleanFalse),
      parm(kBoolean, "wrap", kBooleanFalse),
      parm(kBoolean, "backwards", kBooleanFalse),
      method(kString, "formattedText", entry(&formattedTextEntry),
             "Return entire document as a string with formatting marks"),
      method(kVoid, "insertText", entry(&insertTextEntry), "Insert text at current position"),
      parm(kString, "txt"),
      method(kBoolean, "isDirty", entry(&isDirtyEntry), "Return whether text changed since last save"),
      method(kLong, "lineLength", entry(&lineLengthEntry), "Return length of specified line"),
      parm(kLong, "lnum"),
      method(kLong, "nLines", entry(&nLinesEntry), "Return number of lines in text"),
      method(kLong, "posToCharIndex", entry(&posToCharIndexEntry),
             "Return the character index (0-based) of given line/col"),
      parm(kLong, "line"),
      parm(kLong, "col"),
      method(kVoid, "readTextFromFile", entry(&readTextFromFileEntry),
             "Read into the editor window from a file"),
      parm(kString, "filename"),
      parm(kShort, "refnum", kShortZero),
      method(kVoid, "refresh", entry(&refreshEntry), "Redraw entire window contents"),
      method(kVoid, "resetUndoState", entry(&resetUndoStateEntry), "Reset undo state to cwEditorUndoNone"),
      // A Boolean answer, so that a failed save is not taken for success.
      method(kBoolean, "save", entry(&saveEntry), "Save text to specied (or current) file"),
      parm(kString, "filename", kEmptyString),
      parm(kShort, "refnum", kShortZero),
      method(kVoid, "selectAll", entry(&selectAllEntry), "Select entire text"),
      method(kString, "selection", entry(&selectionEntry), "Return the currently selected text"),
      method(arrayOf(kLong), "selectionPos", entry(&selectionPosEntry),
             "Return the position of the current selection"),
      method(kVoid, "selectionSet", entry(&selectionSetEntry), "Select the specied region"),
      parm(kLong, "line1"),
      parm(kLong, "col1"),
      parm(kLong, "line2"),
      parm(kLong, "col2"),
      parm(kBoolean, "ensureVisible", kBooleanTrue),
      method("cwEditorStyle", "selectionStyle", entry(&selectionStyleEntry),
             "Return the style of the currently selected text"),
      method(kVoid, "setUpperLeftPosition", entry(&setUpperLeftPositionEntry),
             "Position upper-left corner of displayed text"),
      parm(kLong, "line"),
      parm(kLong, "col"),
      method("cwEditorStyle", "style", entry(&styleEntry), "Return current style for inserted text"),
      method(kVoid, "styleApply", entry(&styleApplyEntry),
             "Apply a text style to the specified range of text"),
      parm("cwEditorStyle", "style"),
      parm(kLong, "line1"),
      parm(kLong, "col1"),
      parm(kLong, "line2"),
      parm(kLong, "col2"),
      method(kVoid, "styleSet", entry(&styleSetEntry), "Set style for subsequently inserted text"),
      parm("cwEditorStyle", "style"),
      method(kString, "text", entry(&textEntry), "Return entire document as a string"),
      method("cwEditorUndoState", "undoState", entry(&undoStateEntry),
             "Return what kind of undo/redo can be performed"),
      method(arrayOf(kLong), "upperLeftPosition", entry(&upperLeftPositionEntry),
             "Return upper-left corner (row/col) of displayed text"),
      method(kLong, "visibleCols", entry(&visibleColsEntry),
             "Return width of editor window in character cells"),
      method(kLong, "visibleLines", entry(&visibleLinesEntry),
             "Return height of editor window in character cells"),
      staticMethod(kAny, "cwEditorDialog", entry(&editorDialogEntry), "Edit multiline text in modal dialog"),
      parm(kQelIDScreenWindow, "parent"),
      parm(kString, "prompt"),
      parm(kString, "initialText", kEmptyString),
      parm(kLong, "rows", {kQelTypeLong, "8"}),
      parm(kLong, "columns", {kQelTypeLong, "60"}),
      parm(kString, "title", {kQelTypeString, "Edit Text"}),
      parm(kString, "okstr", {kQelTypeString, "OK"}),
      parm(kString, "cancelstr", {kQelTypeString, "Cancel"}),
      parm(kDouble, "x", {kQelTypeDouble, "1"}),
      parm(kDouble, "y", {kQelTypeDouble, "1"}),
      parm("cwWindowCoords", "coordinateUnits", enumDefault<1>("cwWindowCoords")),
      end(),
  };
  // The rows above just describe the class; this call hands them over, from the documentation
  // group to the end row.
  Qel_TypeReg(table);
}
