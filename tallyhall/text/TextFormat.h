// Field-text markup as the record display reads it: formatting codes,
// escaped code characters, line feeds, inline thumbnails and special links,
// cut into runs of one style each.
//
//   "++" bold "++"  "^" italic "^"  "!!" bold italic "!!"  "~" jump link "~"
//   back-quote underlined back-quote  "@@" superscript "@@"  "||" large "||"
//   "%P%", "%X%", "%W%", "%M%": key ";" text "%%"   "%R%": key [";" text] "%%"
//
// Codes do not nest; "^", "~" and the back-quote may stay unclosed. The
// bytes 0x91, 0x88 and 0x98 stand for a literal back-quote, "^" and "~".
#ifndef TALLYHALL_TEXTFORMAT_H
#define TALLYHALL_TEXTFORMAT_H

#include <cstdint>
#include <string>
#include <vector>

class txDisplay;

// Style codes of runs; their bits are read by the drawing.
enum : std::int32_t {
  kTxStylePlain = 0,
  kTxStyleBold = 1,
  kTxStyleItalic = 2,
  kTxStyleBoldItalic = 3,
  kTxStyleLink = 4,
  kTxStyleUnderline = 8,
  kTxStyleSuperscript = 16,
  kTxStyleLarge = 32,
};

// One run of a field's text.
struct txMarkupRun {
  std::string text;
  std::int32_t style = kTxStylePlain;
  std::int32_t callbackType = 0;
  std::string key;
  bool beginsNewLine = false;
  // text is the name under which the thumbnail is stored.
  bool thumbnail = false;
};

// The escaped bytes turned back into the characters they stand for.
std::string Tx_RevertSpecialChars(const std::string &text);

// The runs of a field's text, in order. display answers which thumbnails
// and media types exist.
std::vector<txMarkupRun> Tx_ParseMarkup(const std::string &raw, txDisplay &display);

#endif
