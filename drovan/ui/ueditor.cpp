// The language class cwEditor: the editor control with 1-based positions.
#include "corelang/array.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/object.h"
#include "corelang/objsyms.h"
#include "corelang/qelstring.h"
#include "editor/ewctl.h"
#include "ui/ucontrol.h"
#include "ui/ueditdlg.h"
#include "ui/uutils.h"
#include "winenv/wscreenw.h"

namespace {

using T = cQelEditor;

cQelEditor *editorInit(cQelObject *, cQelWindow *parent, double x, double y, double width, double height,
                       std::int32_t visible, std::int16_t pointSize, std::int32_t embold,
                       std::int16_t tabWidth, std::int32_t mode, std::int32_t specialStyle,
                       const char *specialColor, std::int32_t dblClick, std::int32_t callbacks) {
  QelPixelRect r = Qel_ControlGeometry(parent, "Editor", x, y, width, height);
  return Qel_NewForLanguage<cQelEditor>(
      parent, r.x, r.y, r.width, r.height, visible, pointSize, static_cast<std::int16_t>(embold), tabWidth,
      static_cast<std::int16_t>(mode), static_cast<std::int16_t>(specialStyle),
      specialColor ? specialColor : "", static_cast<std::int16_t>(dblClick),
      static_cast<std::int16_t>(callbacks));
}

// A heap text as a language string.
char *languageString(char *text) {
  char *s = Qel_CopyString(text ? text : "");
  Qel_EnvFreePtr(text);
  return s;
}

cQelArray *longs(std::initializer_list<std::int32_t> values) {
  cQelArray *a = Qel_Array(kQelTypeLong, static_cast<std::int32_t>(values.size()));
  std::int32_t i = 0;
  for (std::int32_t v : values)
    a->set(static_cast<int>(v), i++);
  return a;
}

T *alive(T *self) {
  Qel_CheckWindowAlive(self);
  // After destroyCleanup the editor has no text left to work on.
  if (!self->hasDocument())
    Qel_RuntimeError("Attempt to call method of destroyed window");
  gQel->VirtualDispatch = 1;
  return self;
}

char *textEntry(T *self) { return languageString(alive(self)->text()); }
void insertTextEntry(T *self, const char *text) { alive(self)->insertText(text); }
std::int32_t nLinesEntry(T *self) { return alive(self)->nLines(); }
std::int32_t lineLengthEntry(T *self, std::int32_t line) { return alive(self)->lineLength(line); }
void cursorSetEntry(T *self, std::int32_t line, std::int32_t col, std::int32_t visible) {
  alive(self)->cursorSet(line, col, visible ? 1 : 0);
}
void selectionSetEntry(T *self, std::int32_t l1, std::int32_t c1, std::int32_t l2, std::int32_t c2,
                       std::int32_t visible) {
  alive(self)->selectionSet(l1, c1, l2, c2, visible ? 1 : 0);
}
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
std::int32_t posToCharIndexEntry(T *self, std::int32_t line, std::int32_t col) {
  return alive(self)->posToCharIndex(line, col);
}

char *boundedTextEntry(T *self, std::int32_t l1, std::int32_t c1, std::int32_t l2, std::int32_t c2) {
  return languageString(alive(self)->boundedText(l1, c1, l2, c2));
}
std::int32_t canCopyEntry(T *self) { return alive(self)->canCopy() ? 1 : 0; }
std::int32_t canCutEntry(T *self) { return alive(self)->canCut() ? 1 : 0; }
std::int32_t canPasteEntry(T *self) { return alive(self)->canPaste() ? 1 : 0; }
void deleteAllEntry(T *self) { alive(self)->deleteAll(); }
void deleteSelectionEntry(T *self) { alive(self)->deleteSelection(); }
void dirtySetEntry(T *self, std::int32_t dirty) { alive(self)->dirtySet(dirty != 0); }
void doCopyEntry(T *self) { alive(self)->doCopy(); }
void doCutEntry(T *self) { alive(self)->doCut(); }
void doPasteEntry(T *self) { alive(self)->doPaste(); }
void doUndoEntry(T *self) { alive(self)->doUndo(); }
std::int32_t editorModeEntry(T *self) { return alive(self)->editorMode(); }
char *filenameEntry(T *self) { return languageString(alive(self)->filename()); }
cQelArray *findEntry(T *self, const char *str, std::int32_t caseSensitive, std::int32_t fullWordOnly,
                     std::int32_t wrap, std::int32_t backwards) {
  std::int32_t p[4];
  if (!alive(self)->find(str, caseSensitive, fullWordOnly, wrap, backwards, p))
    return nullptr;
  return longs({p[0], p[1], p[2], p[3]});
}
char *formattedTextEntry(T *self) { return languageString(alive(self)->formattedText()); }
std::int32_t isDirtyEntry(T *self) { return alive(self)->isDirty() ? 1 : 0; }
void readTextFromFileEntry(T *self, const char *filename, std::int16_t refnum) {
  alive(self)->readTextFromFile(filename, refnum);
}
void refreshEntry(T *self) { alive(self)->refresh(); }
void resetUndoStateEntry(T *self) { alive(self)->resetUndoState(); }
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
void styleApplyEntry(T *self, std::int32_t style, std::int32_t l1, std::int32_t c1, std::int32_t l2,
                     std::int32_t c2) {
  alive(self)->styleApply(style, l1, c1, l2, c2);
}
void styleSetEntry(T *self, std::int32_t style) { alive(self)->styleSet(style); }
std::int32_t undoStateEntry(T *self) { return alive(self)->undoState(); }
cQelArray *upperLeftPositionEntry(T *self) {
  std::int32_t line, col;
  alive(self)->upperLeftPosition(&line, &col);
  return longs({line, col});
}
std::int32_t visibleColsEntry(T *self) { return alive(self)->visibleCols(); }
std::int32_t visibleLinesEntry(T *self) { return alive(self)->visibleLines(); }

Any editorDialogEntry(cQelScreenWindow *parent, const char *prompt, const char *initialText,
                      std::int32_t rows, std::int32_t columns, const char *title, const char *okstr,
                      const char *cancelstr, double x, double y, std::int32_t units) {
  return Qel_EditorDialog(parent, prompt, initialText, rows, columns, title, okstr, cancelstr, x, y, units);
}

void *entryOf(auto *fn) { return reinterpret_cast<void *>(fn); }

} // namespace

void Qel_FinishEditorSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDEditor);
  const std::uint16_t boolean = Qel_BooleanType();
  const auto none = static_cast<std::uint16_t>(kQelTypeVoid);
  const auto str = static_cast<std::uint16_t>(kQelTypeString);
  const auto shrt = static_cast<std::uint16_t>(kQelTypeShort);
  const auto lng = static_cast<std::uint16_t>(kQelTypeLong);
  const auto lngs = static_cast<std::uint16_t>(Qel_MakeArrayCode(kQelTypeLong, 1));
  const auto mode = Qel_WindowEnumType("cwEditorMode");
  const auto special = Qel_WindowEnumType("cwEditorSpecial");
  const auto dblClick = Qel_WindowEnumType("cwEditorDblClick");
  const auto callbacks = Qel_WindowEnumType("cwEditorCallbacks");
  auto yes = Any(static_cast<short>(boolean), 1);
  // The double-click choice is registered under the special style's name,
  // as the language has always listed it.
  Qel_ControlInit(cls, entryOf(&editorInit), "Create and initialize editor", {{kQelIDWindow, "parent"}},
                  {{boolean, "visible", true, yes},
                   {shrt, "point_size", true, Any(static_cast<short>(12))},
                   {boolean, "embold", true, Any(static_cast<short>(boolean), 0)},
                   {shrt, "tab_width", true, Any(static_cast<short>(4))},
                   {mode, "mode", true, Any(static_cast<short>(mode), 0)},
                   {special, "special_style", true, Any(static_cast<short>(special), 1)},
                   {str, "special_color", true, Qel_StringDefault("red")},
                   {dblClick, "special_style", true, Any(static_cast<short>(dblClick), 0)},
                   {callbacks, "callbacks", true, Any(static_cast<short>(callbacks), 1)}});
  const auto style = Qel_WindowEnumType("cwEditorStyle");
  const auto undo = Qel_WindowEnumType("cwEditorUndoState");
  const QelWindowParm l1{lng, "line1"}, c1{lng, "col1"}, l2{lng, "line2"}, c2{lng, "col2"};
  auto flag = [&](const char *name, int value) {
    return QelWindowParm{boolean, name, true, Any(static_cast<short>(boolean), value)};
  };
  auto method = [&](const char *name, std::uint16_t type, void *entry, const char *description,
                    std::initializer_list<QelWindowParm> parms = {}) {
    Qel_WindowMethod(cls, name, type, entry, description, parms);
  };
  method("boundedText", str, entryOf(&boundedTextEntry), "Return text at specified location",
         {l1, c1, l2, c2});
  method("canCopy", boolean, entryOf(&canCopyEntry), "Return whether copy can be performed");
  method("canCut", boolean, entryOf(&canCutEntry), "Return whether cut can be performed");
  method("canPaste", boolean, entryOf(&canPasteEntry), "Return whether paste can be performed");
  method("charIndexToPos", lngs, entryOf(&charIndexToPosEntry),
         "Return the line/col corresponding to char index", {{lng, "index"}});
  method("cursorSet", none, entryOf(&cursorSetEntry), "Move cursor to specified position",
         {l1, c1, flag("ensureVisible", 1)});
  method("deleteAll", none, entryOf(&deleteAllEntry), "Delete the entire text");
  method("deleteSelection", none, entryOf(&deleteSelectionEntry), "Delete the current selection");
  method("dirtySet", none, entryOf(&dirtySetEntry), "Set dirty state", {{boolean, "dirty"}});
  method("doCopy", none, entryOf(&doCopyEntry), "Copy selection to clipboard");
  method("doCut", none, entryOf(&doCutEntry), "Cut selection to clipboard");
  method("doPaste", none, entryOf(&doPasteEntry), "Paste clipboard onto selection");
  method("doUndo", none, entryOf(&doUndoEntry), "Perform an undo or redo operation");
  method("editorMode", mode, entryOf(&editorModeEntry), "Return the read/write mode of the editor");
  method("filename", str, entryOf(&filenameEntry), "Return name of file on which editor is open");
  method("find", lngs, entryOf(&findEntry), "Search for specified string",
         {{str, "str"},
          flag("caseSensitive", 1),
          flag("fullWordOnly", 0),
          flag("wrap", 0),
          flag("backwards", 0)});
  method("formattedText", str, entryOf(&formattedTextEntry),
         "Return entire document as a string with formatting marks");
  method("insertText", none, entryOf(&insertTextEntry), "Insert text at current position", {{str, "txt"}});
  method("isDirty", boolean, entryOf(&isDirtyEntry), "Return whether text changed since last save");
  method("lineLength", lng, entryOf(&lineLengthEntry), "Return length of specified line", {{lng, "lnum"}});
  method("nLines", lng, entryOf(&nLinesEntry), "Return number of lines in text");
  method("posToCharIndex", lng, entryOf(&posToCharIndexEntry),
         "Return the character index (0-based) of given line/col", {{lng, "line"}, {lng, "col"}});
  method("readTextFromFile", none, entryOf(&readTextFromFileEntry), "Read into the editor window from a file",
         {{str, "filename"}, {shrt, "refnum", true, Any(static_cast<short>(0))}});
  method("refresh", none, entryOf(&refreshEntry), "Redraw entire window contents");
  method("resetUndoState", none, entryOf(&resetUndoStateEntry), "Reset undo state to cwEditorUndoNone");
  // A Boolean answer, so that a failed save is not taken for success.
  method(
      "save", boolean, entryOf(&saveEntry), "Save text to specied (or current) file",
      {{str, "filename", true, Qel_StringDefault("")}, {shrt, "refnum", true, Any(static_cast<short>(0))}});
  method("selectAll", none, entryOf(&selectAllEntry), "Select entire text");
  method("selection", str, entryOf(&selectionEntry), "Return the currently selected text");
  method("selectionPos", lngs, entryOf(&selectionPosEntry), "Return the position of the current selection");
  method("selectionSet", none, entryOf(&selectionSetEntry), "Select the specied region",
         {l1, c1, l2, c2, flag("ensureVisible", 1)});
  method("selectionStyle", style, entryOf(&selectionStyleEntry),
         "Return the style of the currently selected text");
  method("setUpperLeftPosition", none, entryOf(&setUpperLeftPositionEntry),
         "Position upper-left corner of displayed text", {{lng, "line"}, {lng, "col"}});
  method("style", style, entryOf(&styleEntry), "Return current style for inserted text");
  method("styleApply", none, entryOf(&styleApplyEntry), "Apply a text style to the specified range of text",
         {{style, "style"}, l1, c1, l2, c2});
  method("styleSet", none, entryOf(&styleSetEntry), "Set style for subsequently inserted text",
         {{style, "style"}});
  method("text", str, entryOf(&textEntry), "Return entire document as a string");
  method("undoState", undo, entryOf(&undoStateEntry), "Return what kind of undo/redo can be performed");
  method("upperLeftPosition", lngs, entryOf(&upperLeftPositionEntry),
         "Return upper-left corner (row/col) of displayed text");
  method("visibleCols", lng, entryOf(&visibleColsEntry), "Return width of editor window in character cells");
  method("visibleLines", lng, entryOf(&visibleLinesEntry),
         "Return height of editor window in character cells");
  const auto dbl = static_cast<std::uint16_t>(kQelTypeDouble);
  const auto coords = Qel_WindowEnumType("cwWindowCoords");
  auto text = [&](const char *name, const char *value) {
    return QelWindowParm{str, name, true, Qel_StringDefault(value)};
  };
  Qel_WindowFunction("cwEditorDialog", static_cast<std::uint16_t>(kQelTypeAny), entryOf(&editorDialogEntry),
                     "Edit multiline text in modal dialog",
                     {{kQelIDScreenWindow, "parent"},
                      {str, "prompt"},
                      text("initialText", ""),
                      {lng, "rows", true, Any(8)},
                      {lng, "columns", true, Any(60)},
                      text("title", "Edit Text"),
                      text("okstr", "OK"),
                      text("cancelstr", "Cancel"),
                      {dbl, "x", true, Any(1.0)},
                      {dbl, "y", true, Any(1.0)},
                      {coords, "coordinateUnits", true, Any(static_cast<short>(coords), 1)}},
                     cls);
}
