// Field text between its stored coded form and an editor control: the
// coded runs put into an editor with their styles, long paragraphs folded
// to the editor's width and unfolded again before the value is stored.
//
// Folded text knows three line breaks: one newline is a soft wrap, two
// newlines one break of the user's text, three newlines two breaks.
#ifndef TALLYHALL_FORMATTEDTEXT_H
#define TALLYHALL_FORMATTEDTEXT_H

#include <cstdint>
#include <string>
#include <vector>

class cQelEditor;

// The editor's styles (cwEditorStyle) that the codes stand for.
enum : std::int32_t {
  cwEditorStyleNormal = 0,
  cwEditorStyleSpecial = 1,
  cwEditorStyleUline = 2,
  cwEditorStyleSpecialUline = 3,
  cwEditorStyleSuper = 4,
  cwEditorStyleFat = 8,
  cwEditorStyleBold = 16,
  cwEditorStyleBoldItalic = 32,
};

// One piece of text to insert, in one editor style.
struct txStyledPiece {
  std::int32_t style = cwEditorStyleNormal;
  std::string text;
};

// What inserting txt puts into an editor, piece by piece. An unmatched
// code shows as one "*"; codes inside a run are text.
std::vector<txStyledPiece> Tx_StyledPieces(const std::string &txt);

// Inserts txt at the editor's caret, styled by its codes.
void Tx_InsertFormattedText(cQelEditor &edctl, const std::string &txt);

// How a fold counts the code characters of the text.
enum class txFoldCodes { TakeNoColumn, Count };

// input folded at spaces so that no line exceeds limit counted columns.
// The user's own line breaks become paragraph breaks unless
// forSpecialPaste is set.
std::string Tx_FoldedText(const std::string &input, std::int32_t limit, bool forSpecialPaste = false,
                          txFoldCodes codes = txFoldCodes::TakeNoColumn);

// The columns that fold for the editor: its visible columns less 2.
std::int32_t Tx_FoldLimit(cQelEditor &edctl);

// Folded text back to its stored form.
std::string Tx_UnfoldedText(const std::string &input);

#endif
