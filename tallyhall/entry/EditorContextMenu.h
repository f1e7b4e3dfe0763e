// The pop-up menu of an editor of field text (right mouse button): undo,
// the clipboard, special characters, select all, the text styles, and, as
// the editor asks, the special-link item, re-wrapping and the larger
// pop-up editor. Shared by the data-entry window, the one-field editor and
// the link-table entry dialog.
#ifndef TALLYHALL_EDITORCONTEXTMENU_H
#define TALLYHALL_EDITORCONTEXTMENU_H

#include <cstdint>
#include <string>

#include "drovan/values.h"

class cQelEditor;
class cQelScreenWindow;

// Command numbers of the items.
enum : std::int32_t {
  kEdMenuUndo = 201,
  kEdMenuCut = 202,
  kEdMenuCopy = 203,
  kEdMenuPaste = 204,
  kEdMenuDelete = 205,
  kEdMenuSelectAll = 206,
  kEdMenuRewrap = 207,
  kEdMenuPopupEditor = 208,
  kEdMenuFirstStyle = 209,
  kEdMenuLastStyle = 216,
  kEdMenuSpecialCharacter = 217,
  kEdMenuSpecialLink = 218,
  kEdMenuStyleHeading = 219,
};

struct EditorMenuItems {
  // "  Jump-to Link" (216) among the styles.
  bool jumpLinkStyle = false;
  // "Create/Edit Special %% ... %% link" (218).
  bool specialLink = false;
  // "Re-wrap text to fit" (207).
  bool rewrap = true;
  // "Edit field in larger pop-up window" (208).
  bool popupEditor = false;
};

// The label of the undo item for an editor's undo state.
const char *Tally_UndoLabel(std::int32_t undoState);

// The editor style of the style items 209 to 216, -1 for another number.
std::int32_t Tally_MenuStyle(std::int32_t id);

// Shows the menu at (x, y), in the window's units, with each item enabled
// as the editor's state allows; the chosen number, 0 for none.
std::int32_t Tally_RunEditorMenu(cQelScreenWindow *window, cQelEditor &ed, double x, double y,
                                 EditorMenuItems items);

// Does what the items 201 to 206, 209 to 217 ask of the editor; false for
// another number (207, 208, 218 and 219 are the caller's).
bool Tally_EditorMenuAction(cQelScreenWindow *window, cQelEditor &ed, std::int32_t id);

// The window-unit point of a right press in an editor: the event's value
// (not its long, which holds the mouse keys) holds the pixel point (x low,
// y high 16 bits), offset by the editor's position in the window.
void Tally_EditorMenuPoint(cQelScreenWindow *window, cQelEditor &ed, Any value, double *x, double *y);

// The editor's whole text, plain or with its style codes.
std::string Tally_EditorText(cQelEditor &ed);
std::string Tally_EditorFormattedText(cQelEditor &ed);

// The bodies of the editor dialogs' insertFormattedText, foldedText (to the
// editor's width; the input itself without an editor) and unfoldedText, as
// the language sees them: texts in and out on the heap.
void Tally_InsertFormattedHeapText(cQelEditor *ed, const char *txt);
char *Tally_FoldedHeapText(cQelEditor *ed, char *input);
char *Tally_UnfoldedHeapText(const char *input);

#endif
