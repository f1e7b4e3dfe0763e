// Style codes, folding and unfolding of field text in an editor.
#include "text/FormattedText.h"

#include <cassert>

#include "base/TextTools.h"
#include "drovan/editor.h"

namespace {

constexpr std::size_t npos = std::string::npos;
// Place-holders of a line break and of two while text is folded.
constexpr char kBreak = '\x01';
constexpr char kDoubleBreak = '\x02';

struct Code {
  const char *mark;
  std::int32_t style;
};

// No two marks begin with the same character, so two of them are never found at one position and
// the order of the table does not matter.
constexpr Code kCodes[] = {
    {"^", cwEditorStyleSpecial},     {"`", cwEditorStyleUline}, {"~", cwEditorStyleSpecialUline},
    {"@@", cwEditorStyleSuper},      {"||", cwEditorStyleFat},  {"++", cwEditorStyleBold},
    {"!!", cwEditorStyleBoldItalic},
};

bool isPairCode(char c) { return c == '@' || c == '|' || c == '+' || c == '!'; }
bool isSingleCode(char c) { return c == '^' || c == '~' || c == '`'; }

// The search resumes after the inserted text, so to may contain from. from must not be empty.
void replaceAll(std::string &s, const std::string &from, const std::string &to) {
  for (std::size_t p = s.find(from); p != npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
}

// Empty text adds no piece, so "^^" yields nothing at all.
void addPiece(std::vector<txStyledPiece> &pieces, std::int32_t style, std::string text) {
  if (!text.empty())
    pieces.push_back({style, std::move(text)});
}

} // namespace

// Each round cuts the earliest code and its run off the front of rest: "a^b^c" gives "a" normal,
// "b" special and "c" normal.
std::vector<txStyledPiece> Tx_StyledPieces(const std::string &txt) {
  std::vector<txStyledPiece> pieces;
  std::string rest = txt;
  while (!rest.empty()) {
    const Code *code = nullptr;
    std::size_t open = npos;
    for (const Code &c : kCodes) {
      std::size_t p = rest.find(c.mark);
      // npos is the largest value, so a mark that is not found never passes this test.
      if (p < open) {
        open = p;
        code = &c;
      }
    }
    if (!code) {
      addPiece(pieces, cwEditorStyleNormal, rest);
      break;
    }
    std::size_t len = std::char_traits<char>::length(code->mark);
    std::size_t close = rest.find(code->mark, open + len);
    if (close == npos) {
      // The opening code alone shows as one asterisk.
      addPiece(pieces, cwEditorStyleNormal, rest.substr(0, open) + "*");
      // Only the opening code is dropped; the text after it is searched again, so later pairs
      // still take effect.
      rest.erase(0, open + len);
      continue;
    }
    addPiece(pieces, cwEditorStyleNormal, rest.substr(0, open));
    addPiece(pieces, code->style, rest.substr(open + len, close - open - len));
    rest.erase(0, close + len);
  }
  return pieces;
}

void Tx_InsertFormattedText(cQelEditor &edctl, const std::string &txt) {
  for (const txStyledPiece &piece : Tx_StyledPieces(txt)) {
    edctl.styleSet(piece.style);
    edctl.insertText(piece.text.c_str());
  }
  edctl.styleSet(cwEditorStyleNormal);
}

std::string Tx_FoldedText(const std::string &input, std::int32_t limit, bool forSpecialPaste,
                          txFoldCodes codes) {
  if (static_cast<std::int64_t>(input.size()) < limit && input.find('\n') == npos)
    return input;
  std::string s = input;
  std::int32_t col = 0;
  std::size_t space = 0; // 0: no place to break yet
  bool hadBreak = false;
  // The first and the last character never break or count.
  for (std::size_t j = 1; j + 1 < s.size(); ++j) {
    char c = s[j];
    if (c == '\n') {
      // A one-character place-holder keeps the indexes valid during the loop and tells the user's
      // breaks from the soft wraps written below.
      if (!forSpecialPaste)
        s[j] = kBreak;
      col = 0;
      space = 0;
      hadBreak = true;
    } else if (c == ' ' && s[j + 1] != ' ') {
      space = j;
      ++col;
    } else if (col >= limit && space != 0) {
      // The newline takes the blank's place, so the length stays the same. A word longer than
      // limit has no blank to break at and runs over.
      s[space] = '\n';
      col = static_cast<std::int32_t>(j - space);
      space = 0;
    } else if (codes == txFoldCodes::Count) {
      ++col;
    } else if (isSingleCode(c)) {
      // Codes take no column.
    } else if (isPairCode(c) && s[j + 1] == c) {
      ++j;
    } else {
      ++col;
    }
  }
  if (hadBreak && !forSpecialPaste) {
    // Pairs go first: three user breaks become 3 + 2 newlines, which Tx_UnfoldedText reads back as
    // three.
    replaceAll(s, std::string(2, kBreak), "\n\n\n");
    replaceAll(s, std::string(1, kBreak), "\n\n");
  }
  return s;
}

std::int32_t Tx_FoldLimit(cQelEditor &edctl) { return edctl.visibleCols() - 2; }

// Reverses the fold: "a\nb\n\nc" becomes "a b\nc". Text without a newline keeps its inner runs of
// blanks.
std::string Tx_UnfoldedText(const std::string &input) {
  std::string s = Tally_TrimBlanks(input);
  if (s.find('\n') == npos)
    return s;
  bool paragraphs = s.find("\n\n") != npos;
  if (paragraphs) {
    // Three newlines must go before two, or the third would be left over as a soft wrap.
    replaceAll(s, "\n\n\n", std::string(1, kDoubleBreak));
    replaceAll(s, "\n\n", std::string(1, kBreak));
  }
  replaceAll(s, "\n", " ");
  // p stays put after an erase, so a run of any length shrinks to one blank.
  for (std::size_t p = s.find("  "); p != npos; p = s.find("  ", p))
    s.erase(p, 1);
  if (paragraphs) {
    replaceAll(s, std::string(1, kDoubleBreak), "\n\n");
    replaceAll(s, std::string(1, kBreak), "\n");
  }
  return Tally_TrimBlanks(s);
}
