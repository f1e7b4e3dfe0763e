// The language class cwEditor: the editor control with 1-based positions.
#include "corelang/array.h"
#include "corelang/env/envutils.h"
#include "corelang/expglob.h"
#include "corelang/objsyms.h"
#include "corelang/object.h"
#include "corelang/qelstring.h"
#include "editor/ewctl.h"
#include "ui/ucontrol.h"
#include "ui/uutils.h"

namespace {

using T = cQelEditor;

cQelEditor *editorInit(cQelObject *, cQelWindow *parent, double x, double y, double width,
                       double height, std::int32_t visible, std::int16_t pointSize,
                       std::int32_t embold, std::int16_t tabWidth, std::int32_t mode,
                       std::int32_t specialStyle, const char *specialColor, std::int32_t,
                       std::int32_t) {
  QelPixelRect r = Qel_ControlGeometry(parent, "Editor", x, y, width, height);
  return Qel_NewForLanguage<cQelEditor>(parent, r.x, r.y, r.width, r.height, visible, pointSize,
                                        static_cast<std::int16_t>(embold), tabWidth,
                                        static_cast<std::int16_t>(mode),
                                        static_cast<std::int16_t>(specialStyle),
                                        specialColor ? specialColor : "");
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
  Qel_ControlInit(cls, entryOf(&editorInit), "Create and initialize editor",
                  {{kQelIDWindow, "parent"}},
                  {{boolean, "visible", true, yes},
                   {shrt, "point_size", true, Any(static_cast<short>(12))},
                   {boolean, "embold", true, Any(static_cast<short>(boolean), 0)},
                   {shrt, "tab_width", true, Any(static_cast<short>(4))},
                   {mode, "mode", true, Any(static_cast<short>(mode), 0)},
                   {special, "special_style", true, Any(static_cast<short>(special), 1)},
                   {str, "special_color", true, Qel_StringDefault("red")},
                   {dblClick, "special_style", true, Any(static_cast<short>(dblClick), 0)},
                   {callbacks, "callbacks", true, Any(static_cast<short>(callbacks), 1)}});
  Qel_WindowMethod(cls, "charIndexToPos", lngs, entryOf(&charIndexToPosEntry),
                   "Return the line/col corresponding to char index", {{lng, "index"}});
  Qel_WindowMethod(cls, "cursorSet", none, entryOf(&cursorSetEntry),
                   "Move cursor to specified position",
                   {{lng, "line1"}, {lng, "col1"}, {boolean, "ensureVisible", true, yes}});
  Qel_WindowMethod(cls, "insertText", none, entryOf(&insertTextEntry),
                   "Insert text at current position", {{str, "txt"}});
  Qel_WindowMethod(cls, "lineLength", lng, entryOf(&lineLengthEntry),
                   "Return length of specified line", {{lng, "lnum"}});
  Qel_WindowMethod(cls, "nLines", lng, entryOf(&nLinesEntry), "Return number of lines in text");
  Qel_WindowMethod(cls, "posToCharIndex", lng, entryOf(&posToCharIndexEntry),
                   "Return the character index (0-based) of given line/col",
                   {{lng, "line"}, {lng, "col"}});
  Qel_WindowMethod(cls, "selectionPos", lngs, entryOf(&selectionPosEntry),
                   "Return the position of the current selection");
  Qel_WindowMethod(cls, "selectionSet", none, entryOf(&selectionSetEntry),
                   "Select the specied region",
                   {{lng, "line1"}, {lng, "col1"}, {lng, "line2"}, {lng, "col2"},
                    {boolean, "ensureVisible", true, yes}});
  Qel_WindowMethod(cls, "text", str, entryOf(&textEntry), "Return entire document as a string");
}
