// cQelScanString and its language class cScanString.
#include "formats/scanstr.h"

#include "corelang/array.h"
#include "corelang/dbcs.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/procsym.h"
#include "corelang/qelstring.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "drovan/registration.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// A fixed set of six characters, whatever the locale.
bool isWhite(char c) {
  switch (c) {
  case ' ':
  case '\t':
  case '\n':
  case '\v':
  case '\f':
  case '\r': return true;
  default: return false;
  }
}

// Outside kanji mode no byte is a lead byte, so every character is one byte wide and all the
// stepping below goes byte by byte.
bool isLead(char c) { return gQel_KanjiMode && Qel_KanjiValidLeadByte(static_cast<unsigned char>(c)); }

[[noreturn]] void outOfRange() { Qel_RuntimeError("Attempt set position outside range of string"); }

// The strings of an array of exactly n pieces; missing ones are empty.
cQelArray *piecesArray(const char *text, const std::vector<std::pair<std::int32_t, std::int32_t>> &pieces,
                       std::int32_t n) {
  // The size is n however many pieces were found: two pieces with n 4 leave the last two elements
  // empty. An empty range gets the shared gQel_NullString and no copy of its own.
  cQelArray *result = Qel_Array(kQelTypeString, 1, n, 0, 0);
  for (std::int32_t i = 0; i < n; ++i) {
    bool have = static_cast<std::size_t>(i) < pieces.size() &&
                pieces[static_cast<std::size_t>(i)].second > pieces[static_cast<std::size_t>(i)].first;
    if (!have) {
      result->set(gQel_NullString, i);
      continue;
    }
    const auto &p = pieces[static_cast<std::size_t>(i)];
    result->set(Qel_NCopyString(text + p.first, p.second - p.first), i);
  }
  return result;
}

} // namespace

cQelScanString::cQelScanString(char *text, std::int32_t skipAfter)
    : mySrcString(text ? text : gQel_NullString), myCursor(0), myLength(0), mySkipAfter(skipAfter ? 1 : 0) {
  // The text is not copied and its length is measured just this once, so the caller's characters
  // must outlive the object and keep their length.
  myLength = static_cast<std::int32_t>(std::strlen(mySrcString));
}

cQelScanString *cQelScanString::create(char *text, std::int32_t skipAfter) {
  auto *s = new cQelScanString(text, skipAfter);
  // The constructor does not set the type ID itself, so C++ code makes its scanners through
  // create.
  s->SetTypeID(kQelTypeScanString);
  return s;
}

void cQelScanString::CopyParts() {
  cQelObject::CopyParts();
  // Gives the copy its own characters, so it no longer depends on the text the source pointer
  // refers to. Cursor and length stay valid, as the content is the same.
  mySrcString = Qel_NCopyString(mySrcString, myLength);
}

std::int32_t cQelScanString::widthAt(std::int32_t offset) const {
  // A lead byte at the very end counts as one byte, so stepping by this width does not carry a
  // scan beyond myLength.
  return isLead(mySrcString[offset]) && offset + 1 < myLength ? 2 : 1;
}

std::int32_t cQelScanString::codeAt(std::int32_t offset) const {
  auto lead = static_cast<unsigned char>(mySrcString[offset]);
  if (widthAt(offset) == 1)
    return lead;
  auto trail = static_cast<unsigned char>(mySrcString[offset + 1]);
  // Goes through short so that the code compares equal to a separator passed as short: bytes 0x82
  // 0xA0 make 33440, which becomes -32096. Single bytes stay 0 to 255.
  return static_cast<short>(static_cast<std::uint16_t>(lead * 256 + trail));
}

// Walks from the start of the text, since a byte offset alone does not tell how many double-byte
// characters precede it. The cost grows with the offset.
std::int32_t cQelScanString::charsBefore(std::int32_t offset) const {
  std::int32_t chars = 0;
  for (std::int32_t p = 0; p < offset && p < myLength; p += widthAt(p))
    ++chars;
  return chars;
}

// ---- Position ---------------------------------------------------------------------------

void cQelScanString::Reset() { myCursor = 0; }

std::int32_t cQelScanString::AtEof() { return myLength == 0 || myCursor >= myLength; }

// The cursor itself is a byte offset; callers see characters in kanji mode. Setpos makes the
// reverse conversion.
std::int32_t cQelScanString::Getpos() { return gQel_KanjiMode ? charsBefore(myCursor) : myCursor; }

void cQelScanString::Setpos(std::int32_t position) {
  // The position equal to the length is allowed and means the end. In kanji mode this is just a
  // first bound, as there are at most as many characters as bytes.
  if (position < 0 || position > myLength)
    outOfRange();
  if (!gQel_KanjiMode) {
    myCursor = position;
    return;
  }
  std::int32_t p = 0;
  for (std::int32_t c = 0; c < position; ++c) {
    // Three double-byte characters fill 6 bytes, so position 4 passes the first bound and is
    // caught here. The cursor is set after the walk, so a failure leaves it where it was.
    if (p >= myLength)
      outOfRange();
    p += widthAt(p);
  }
  myCursor = p;
}

void cQelScanString::Skipbytes(std::int32_t count) {
  // Despite the method's name, count is in characters in kanji mode. It may be negative to move
  // back. The sum is made in 64 bits so that a large count cannot overflow.
  std::int64_t target = static_cast<std::int64_t>(Getpos()) + count;
  if (target < 0)
    outOfRange();
  if (!gQel_KanjiMode) {
    if (static_cast<std::int64_t>(myCursor) + count > myLength)
      Qel_RuntimeError("Attempt to skip past end of string");
    myCursor += count;
    return;
  }
  // Each character takes at least one byte, so more characters than bytes left cannot fit. This
  // also keeps target within 32 bits for the cast; Setpos then finds the exact end.
  if (count > myLength - myCursor)
    Qel_RuntimeError("Attempt to skip past end of string");
  Setpos(static_cast<std::int32_t>(target));
}

void cQelScanString::Skipws() {
  while (myCursor < myLength && isWhite(mySrcString[myCursor]))
    ++myCursor;
}

// ---- Reading ----------------------------------------------------------------------------

short cQelScanString::Getchar() {
  // The end of the text gives -1, while single-byte characters give 0 to 255. Double-byte codes
  // may be negative, because they are returned as short.
  if (myCursor >= myLength)
    return -1;
  if (isLead(mySrcString[myCursor]) && myCursor + 1 >= myLength)
    Qel_ShortString(0); // cut double-byte character
  auto code = static_cast<short>(codeAt(myCursor));
  myCursor += widthAt(myCursor);
  return code;
}

char *cQelScanString::Getline() {
  if (myCursor >= myLength)
    return nullptr;
  const char *start = mySrcString + myCursor;
  const void *lf = std::memchr(start, '\n', static_cast<std::size_t>(myLength - myCursor));
  // The newline is stepped over but not copied, and a carriage return before it stays in the line.
  // Text that ends in a newline therefore yields no extra line after it.
  std::int32_t end = lf ? static_cast<std::int32_t>(static_cast<const char *>(lf) - mySrcString) : myLength;
  char *line = Qel_NCopyString(start, end - myCursor);
  myCursor = lf ? end + 1 : myLength;
  return line;
}

char *cQelScanString::Getstring() {
  // Leading white space goes first, so text with nothing but white space left returns null like
  // the end of the text.
  Skipws();
  if (myCursor >= myLength)
    return nullptr;
  char quote = mySrcString[myCursor];
  std::string token;
  if (quote == '"' || quote == '\'') {
    // Finds the closing quote of the same kind. A backslash steps over two bytes, so an escaped
    // quote does not end the token.
    std::int32_t p = myCursor + 1;
    while (p < myLength && mySrcString[p] != quote)
      p += mySrcString[p] == '\\' ? 2 : widthAt(p);
    // A backslash as the last byte takes p one beyond the length, hence the test for greater as
    // well as equal.
    if (p >= myLength) {
      // The cursor moves before the error is raised, as that call does not return; a later read
      // then finds the end and not the same open quote.
      myCursor = myLength;
      Qel_RuntimeError("Unterminated quoted string in scanstring");
    }
    for (std::int32_t q = myCursor + 1; q < p;) {
      // The byte after a backslash is taken as it is, as the scan stepped.
      std::int32_t w = mySrcString[q] == '\\' ? 1 : widthAt(q);
      // The backslash is dropped and the next byte kept without translation: \" gives a quote, and
      // \n gives the letter n.
      if (mySrcString[q] == '\\')
        ++q;
      token.append(mySrcString + q, static_cast<std::size_t>(w));
      q += w;
    }
    myCursor = p + 1;
  } else {
    // An unquoted token runs to the next white space, so a quote inside it is an ordinary
    // character: ab"c d" gives ab"c first.
    std::int32_t p = myCursor;
    while (p < myLength && !isWhite(mySrcString[p]))
      p += widthAt(p);
    token.assign(mySrcString + myCursor, static_cast<std::size_t>(p - myCursor));
    myCursor = p;
  }
  // With this set, atEof is already true after the last token when only white space follows it.
  if (mySkipAfter)
    Skipws();
  return Qel_NCopyString(token.data(), static_cast<std::int32_t>(token.size()));
}

// The cursor passes the token before it is converted, whatever it holds. A quoted number is read
// like a bare one.
std::int32_t cQelScanString::Getint() { return Qel_StringToLong(Getstring()); }

double cQelScanString::Getdouble() {
  char *token = Getstring();
  // At the end of the text there is no token, and an empty text is converted in its place.
  return Qel_StringToDouble(token ? token : "");
}

// ---- Splitting --------------------------------------------------------------------------

cQelArray *cQelScanString::Split(short separator, std::int32_t maxPieces) {
  if (myCursor >= myLength)
    return nullptr;
  // Without a maximum, the separators are counted first: n of them make n + 1 pieces, so the array
  // fits exactly and the loop below runs to the end.
  if (maxPieces < 1) {
    maxPieces = 1;
    for (std::int32_t p = myCursor; p < myLength; p += widthAt(p))
      maxPieces += codeAt(p) == separator;
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> pieces;
  std::int32_t start = myCursor, p = myCursor;
  bool stopped = false;
  while (p < myLength && !stopped) {
    std::int32_t w = widthAt(p);
    if (codeAt(p) == separator) {
      pieces.emplace_back(start, p);
      start = p + w;
      // The maximum is reached at a separator, and the rest is left for the next call: "a,b,c"
      // with a maximum of 2 gives a and b and leaves the cursor on c.
      stopped = static_cast<std::int32_t>(pieces.size()) == maxPieces;
    }
    p += w;
  }
  // The text after the last separator is a piece too, even when empty: "a," without a maximum
  // gives a and an empty string. There is room, as fewer than maxPieces were found.
  if (!stopped)
    pieces.emplace_back(start, myLength);
  myCursor = stopped ? p : myLength;
  return piecesArray(mySrcString, pieces, maxPieces);
}

cQelArray *cQelScanString::FindWords(char *punctuation, std::int32_t maxPieces) {
  // The punctuation is turned into the same codes that codeAt returns, so double-byte marks
  // compare correctly. A null or empty set has no marks, and the rest of the text is then one
  // word.
  std::vector<std::int32_t> marks;
  const char *set = punctuation ? punctuation : "";
  for (std::int32_t p = 0; set[p];) {
    auto lead = static_cast<unsigned char>(set[p]);
    if (isLead(set[p]) && set[p + 1]) {
      marks.push_back(static_cast<short>(
          static_cast<std::uint16_t>(lead * 256 + static_cast<unsigned char>(set[p + 1]))));
      p += 2;
    } else {
      marks.push_back(lead);
      ++p;
    }
  }
  auto isMark = [&](std::int32_t offset) {
    std::int32_t code = codeAt(offset);
    for (std::int32_t m : marks)
      if (m == code)
        return true;
    return false;
  };
  // Every word from the cursor, as (start, end), up to one past the last
  // wanted, whose start is where the cursor goes.
  std::vector<std::pair<std::int32_t, std::int32_t>> words;
  bool all = maxPieces < 1;
  std::int32_t p = myCursor;
  while (p < myLength && (all || static_cast<std::int32_t>(words.size()) <= maxPieces)) {
    // A run of marks is skipped as a whole, so ",,a,b" gives just a and b, where Split would
    // return empty pieces for the first two commas.
    while (p < myLength && isMark(p))
      p += widthAt(p);
    if (p >= myLength)
      break;
    std::int32_t start = p;
    if (!all && static_cast<std::int32_t>(words.size()) == maxPieces) {
      // This entry records only where the next word begins; it is cut off again below before the
      // array is made.
      words.emplace_back(start, start);
      break;
    }
    while (p < myLength && !isMark(p))
      p += widthAt(p);
    words.emplace_back(start, p);
  }
  if (all)
    maxPieces = static_cast<std::int32_t>(words.size());
  if (static_cast<std::int32_t>(words.size()) > maxPieces) {
    // "a b c" split at blanks with a maximum of 2 returns a and b and puts the cursor at offset 4,
    // on c.
    myCursor = words[static_cast<std::size_t>(maxPieces)].first;
    words.resize(static_cast<std::size_t>(maxPieces));
  } else {
    myCursor = myLength;
  }
  // With a maximum, missing words are filled up with empty strings. At the end of the text this
  // still returns an array, where Split returns null.
  return piecesArray(mySrcString, words, maxPieces);
}

// ---- Language methods -------------------------------------------------------------------

std::int32_t cQelScanString::atEof() { return AtEof(); }
cQelArray *cQelScanString::findWords(char *punctuation, std::int32_t maxPieces) {
  return FindWords(punctuation, maxPieces);
}
// Widening from short keeps the sign, so the end of the text still reads as -1.
std::int32_t cQelScanString::getChar() { return Getchar(); }
double cQelScanString::getDouble() { return Getdouble(); }
std::int32_t cQelScanString::getInt() { return Getint(); }
char *cQelScanString::getLine() { return Getline(); }
char *cQelScanString::getString() { return Getstring(); }
// Counts characters in kanji mode, in line with pos and posSet, while the registered field
// myLength holds bytes.
std::int32_t cQelScanString::length() {
  return gQel_KanjiMode ? static_cast<std::int32_t>(kstrlen(mySrcString)) : myLength;
}
std::int32_t cQelScanString::pos() { return Getpos(); }
void cQelScanString::posSet(std::int32_t position) { Setpos(position); }
void cQelScanString::reset() { Reset(); }
void cQelScanString::skipChars(std::int32_t count) { Skipbytes(count); }
void cQelScanString::skipWhiteSpace() { Skipws(); }
cQelArray *cQelScanString::split(short separator, std::int32_t maxPieces) {
  return Split(separator, maxPieces);
}
// Hands out the scanned text itself and not a copy, so changes to its characters would show in
// later reads.
char *cQelScanString::srcString() { return mySrcString; }

namespace {

using SS = cQelScanString;

// The object argument is ignored and a new scanner is made. The functions that follow take the
// scanner first and pass the remaining arguments on unchanged.
SS *init(cQelObject *, char *text, std::int32_t skipAfter) { return Qel_NewForLanguage<SS>(text, skipAfter); }
std::int32_t atEof(SS *s) { return DVREG_CALL(SS, s, atEof); }
cQelArray *findWords(SS *s, char *punctuation, std::int32_t maxPieces) {
  return DVREG_CALL(SS, s, findWords, punctuation, maxPieces);
}
std::int32_t getChar(SS *s) { return DVREG_CALL(SS, s, getChar); }
double getDouble(SS *s) { return DVREG_CALL(SS, s, getDouble); }
std::int32_t getInt(SS *s) { return DVREG_CALL(SS, s, getInt); }
char *getLine(SS *s) { return DVREG_CALL(SS, s, getLine); }
char *getString(SS *s) { return DVREG_CALL(SS, s, getString); }
std::int32_t length(SS *s) { return DVREG_CALL(SS, s, length); }
std::int32_t pos(SS *s) { return DVREG_CALL(SS, s, pos); }
void posSet(SS *s, std::int32_t position) { DVREG_CALL(SS, s, posSet, position); }
void reset(SS *s) { DVREG_CALL(SS, s, reset); }
void skipChars(SS *s, std::int32_t count) { DVREG_CALL(SS, s, skipChars, count); }
void skipWhiteSpace(SS *s) { DVREG_CALL(SS, s, skipWhiteSpace); }
cQelArray *split(SS *s, short separator, std::int32_t maxPieces) {
  return DVREG_CALL(SS, s, split, separator, maxPieces);
}
char *srcString(SS *s) { return DVREG_CALL(SS, s, srcString); }

} // namespace

void Qel_FinishScanStringSyms() {
  // The class symbol must have been declared before this runs, else the assertion stops it.
  cQelStructSym *cls = Qel_FindStructSymFromStructType(kQelTypeScanString);
  if (!cls)
    Qel_Assert("scanstr", __LINE__);
  // The class table declares the class before its size is known here.
  cls->ssym_fieldbytes = static_cast<std::int16_t>(sizeof(SS));
  using namespace dvreg;
  // Each parm entry belongs to the method or constructor above it, in the order of the entry
  // function's parameters. The three fields are read-only to the language: myLength has to stay
  // the length of mySrcString, on which every bound check here depends.
  const cQelTypeReg table[] = {
      beginClass("cScanString"),
      readOnlyField(kString, "mySrcString", offsetOf(&SS::mySrcString)),
      readOnlyField(kLong, "myLength", offsetOf(&SS::myLength)),
      readOnlyField(kBoolean, "mySkipAfter", offsetOf(&SS::mySkipAfter)),
      constructor("cScanString", entry(&init), "Create a Scanstring with a target string"),
      parm(kString, "initstr"),
      parm(kBoolean, "skipAfter", kBooleanTrue),
      method(kBoolean, "atEof", entry(&atEof), "Test if at end of string"),
      method(arrayOf(kString), "findWords", entry(&findWords),
             "Find words determined by punctuation characters and return them in an array"),
      parm(kString, "punctuation_chars"),
      parm(kLong, "maxPieces", kLongZero),
      method(kLong, "getChar", entry(&getChar), "Return next character from string and move ahead"),
      method(kDouble, "getDouble", entry(&getDouble), "Return next double from a string and move ahead"),
      method(kLong, "getInt", entry(&getInt), "Return next integer from a string and move ahead"),
      method(kString, "getLine", entry(&getLine), "Return next full line and move ahead"),
      method(kString, "getString", entry(&getString),
             "Return next quoted string from a string and move ahead"),
      method(kLong, "length", entry(&length), "Get source string length"),
      method(kLong, "pos", entry(&pos), "Return current scan position in string"),
      method(kVoid, "posSet", entry(&posSet), "Set new scan position"),
      parm(kLong, "newpos"),
      method(kVoid, "reset", entry(&reset), "Reset to start of string"),
      method(kVoid, "skipChars", entry(&skipChars), "Move ahead N characters"),
      parm(kLong, "count"),
      method(kVoid, "skipWhiteSpace", entry(&skipWhiteSpace), "Skip ahead through white space"),
      method(arrayOf(kString), "split", entry(&split),
             "Split a string at a separator character and return components in an array"),
      parm(kShort, "sepChar"),
      parm(kLong, "maxPieces", kLongZero),
      method(kString, "srcString", entry(&srcString), "Get source string"),
      end(),
  };
  Qel_TypeReg(table);
}
