// The pop-up menu of an editor of field text.
#include "entry/EditorContextMenu.h"

#include "entry/SpecialCharacterDialog.h"
#include "text/FormattedText.h"

#include "drovan/editor.h"
#include "drovan/system.h"
#include "drovan/windows.h"

namespace {

constexpr std::int32_t kCoordsPixels = 0;
constexpr std::int32_t kNothingChosen = -12288;

struct StyleItem {
  std::int32_t id;
  const char *label;
  std::int32_t style;
};

// The numbers are those from kEdMenuFirstStyle to kEdMenuLastStyle. The style values do not follow
// the same order, so they are looked up here: 211 gives 16, for example.
constexpr StyleItem kStyles[] = {
    {209, "  Normal", 0},     {210, "  Italic", 1},      {211, "  Bold", 16},      {212, "  BoldItalic", 32},
    {213, "  Underlined", 2}, {214, "  Superscript", 4}, {215, "  Large font", 8}, {216, "  Jump-to Link", 3},
};

std::string text(const char *s) { return s ? s : ""; }

// Takes over a heap text: it is copied first and then freed, so the caller must not use the
// pointer again. Null gives an empty string.
std::string taken(char *heapText) {
  std::string s = text(heapText);
  if (heapText)
    Qel_EnvFreePtr(heapText);
  return s;
}

// A numbered item: the pop-up reports its number back (an item made with
// a raw identifier would come back below the numbered range, as nothing).
void add(cQelMenu *menu, const char *label, std::int32_t id, bool enabled) {
  cQelMenuItem::create(label, static_cast<std::int16_t>(id), menu, "", 0, enabled ? 1 : 0);
}

} // namespace

// States count from 1, so 3 gives "Undo Cut". Any other state gives plain "Undo", and
// Tally_RunEditorMenu disables the item for the same range.
const char *Tally_UndoLabel(std::int32_t undoState) {
  static const char *const kLabels[] = {"Undo Typing", "Redo Typing", "Undo Cut",
                                        "Redo Cut",    "Undo Paste",  "Redo Paste"};
  return undoState >= 1 && undoState <= 6 ? kLabels[undoState - 1] : "Undo";
}

std::int32_t Tally_MenuStyle(std::int32_t id) {
  for (const StyleItem &item : kStyles)
    if (item.id == id)
      return item.style;
  // Zero is the real style of "  Normal", so a number that is no style has to be reported as -1.
  return -1;
}

std::int32_t Tally_RunEditorMenu(cQelScreenWindow *window, cQelEditor &ed, double x, double y,
                                 EditorMenuItems items) {
  // The editor's state is read once, before the menu opens; the items do not change while it is
  // shown.
  const std::int32_t undo = ed.undoState();
  const bool canCopy = ed.canCopy();
  cQelMenuPopup *menu = cQelMenuPopup::create(window);
  add(menu, Tally_UndoLabel(undo), kEdMenuUndo, undo >= 1 && undo <= 6);
  Qel_MenuSeparator(menu, 0);
  add(menu, "Cut", kEdMenuCut, ed.canCut());
  add(menu, "Copy", kEdMenuCopy, canCopy);
  add(menu, "Paste", kEdMenuPaste, ed.canPaste());
  add(menu, "Delete", kEdMenuDelete, ed.canCut());
  add(menu, "Insert Special Character ...", kEdMenuSpecialCharacter, true);
  Qel_MenuSeparator(menu, 0);
  // An editor with one empty line has nothing to select, so both the line count and the first
  // line's length are tested.
  add(menu, "Select All", kEdMenuSelectAll, ed.nLines() > 1 || ed.lineLength(1) > 0);
  Qel_MenuSeparator(menu, 0);
  // The heading is enabled along with the styles but has no style of its own: choosing it makes
  // Tally_EditorMenuAction return false and changes nothing.
  add(menu, "Text style:", kEdMenuStyleHeading, canCopy);
  for (const StyleItem &item : kStyles)
    if (item.id != 216 || items.jumpLinkStyle)
      add(menu, item.label, item.id, canCopy);
  if (items.specialLink)
    add(menu, "Create/Edit Special %% ... %% link", kEdMenuSpecialLink, canCopy);
  if (items.rewrap || items.popupEditor)
    Qel_MenuSeparator(menu, 0);
  if (items.rewrap)
    add(menu, "Re-wrap text to fit", kEdMenuRewrap, true);
  if (items.popupEditor)
    add(menu, "Edit field in larger pop-up window", kEdMenuPopupEditor, true);
  const std::int32_t chosen = menu->trackPopupMenu(x, y);
  menu->destroy();
  // Negative results become 0, so callers have a single value for no choice and can pass it on
  // without harm.
  return chosen == kNothingChosen || chosen < 0 ? 0 : chosen;
}

// True means the number belongs to this function, not that the text changed; a style chosen
// without a selection also returns true.
bool Tally_EditorMenuAction(cQelScreenWindow *window, cQelEditor &ed, std::int32_t id) {
  switch (id) {
  case kEdMenuUndo: ed.doUndo(); return true;
  case kEdMenuCut: ed.doCut(); return true;
  case kEdMenuCopy: ed.doCopy(); return true;
  case kEdMenuPaste: ed.doPaste(); return true;
  case kEdMenuDelete: ed.deleteSelection(); return true;
  case kEdMenuSelectAll: ed.selectAll(); return true;
  case kEdMenuSpecialCharacter: {
    // The dialog leaves its characters on the clipboard.
    SpecialCharacterDialog *chars = SpecialCharacterDialog::create(window);
    bool cancelled = true;
    chars->runModal([&] { cancelled = chars->didCancel(kTallyVirtual) != 0; });
    if (!cancelled && ed.canPaste())
      ed.doPaste();
    // The focus goes back to the editor whether or not the dialog was cancelled.
    ed.focusSet();
    return true;
  }
  default: break;
  }
  const std::int32_t style = Tally_MenuStyle(id);
  if (style < 0)
    return false;
  std::int32_t at[4];
  ed.selectionPos(at);
  // Both ends at the same line and column mean an empty selection, so there is nothing to style.
  if (at[0] == at[2] && at[1] == at[3])
    return true;
  // Cursor and mark in either order.
  if (at[2] < at[0] || (at[2] == at[0] && at[3] < at[1]))
    ed.styleApply(style, at[2], at[3], at[0], at[1]);
  else
    ed.styleApply(style, at[0], at[1], at[2], at[3]);
  return true;
}

void Tally_EditorMenuPoint(cQelScreenWindow *window, cQelEditor &ed, Any value, double *x, double *y) {
  const std::uint32_t point = value.payload();
  // The 16-bit halves are signed, so a point left of or above the origin stays negative: 0xFFFB
  // becomes -5. A payload of 0x00200010 gives x 16 and y 32.
  const auto px = static_cast<std::int16_t>(point & 0xFFFF);
  const auto py = static_cast<std::int16_t>((point >> 16) & 0xFFFF);
  // Not cut to whole units: a character cell is several pixels, and the
  // menu opens at the click.
  *x = px * window->xCoordUnit(kCoordsPixels) + ed.uXPos();
  *y = py * window->yCoordUnit(kCoordsPixels) + ed.uYPos();
}

std::string Tally_EditorText(cQelEditor &ed) { return taken(ed.text()); }

std::string Tally_EditorFormattedText(cQelEditor &ed) { return taken(ed.formattedText()); }

void Tally_InsertFormattedHeapText(cQelEditor *ed, const char *txt) {
  if (ed)
    Tx_InsertFormattedText(*ed, text(txt));
}

// Without an editor the result is the input pointer itself, or gQel_NullString for null; with one
// it is a new heap copy. The input is not freed here in either case, so the caller must keep the
// two apart.
char *Tally_FoldedHeapText(cQelEditor *ed, char *input) {
  if (!ed)
    return input ? input : gQel_NullString;
  return Qel_CopyString(Tx_FoldedText(text(input), Tx_FoldLimit(*ed)).c_str());
}

// Always returns a new heap text, an empty one for null, and leaves the input alone.
char *Tally_UnfoldedHeapText(const char *input) {
  return Qel_CopyString(Tx_UnfoldedText(text(input)).c_str());
}
