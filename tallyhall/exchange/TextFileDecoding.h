// TextFileDecoding: the bytes of a text file that another program wrote, as
// the application's text (Windows-1252). A byte-order mark names the
// encoding (UTF-8, or UTF-16 in either byte order) and is dropped; without
// one, a file that is valid UTF-8 and not plain ASCII is read as UTF-8, any
// other as Windows-1252 bytes. Characters that Windows-1252 lacks become
// "?", as at the system's other edges. A NUL character, UTF-16 without a
// mark and UTF-32 are refused with a message for the user.
#ifndef TALLYHALL_TEXTFILEDECODING_H
#define TALLYHALL_TEXTFILEDECODING_H

#include <string>

struct TallyDecodedText {
  std::string text;
  // Empty when the text was read; else why the file was refused.
  std::string refusal;
};

TallyDecodedText Tally_DecodeTextFile(const std::string &bytes);

#endif
