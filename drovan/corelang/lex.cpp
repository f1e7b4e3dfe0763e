// The lexer.  One lexer exists in the process; its state is global so that
// the compile entries can save and restore it around nested compiles.
#include "corelang/lex.h"
#include "corelang/lexsaved.h"

#include "corelang/compdeps.h"
#include "corelang/cppdef.h"
#include "corelang/dbcs.h"
#include "corelang/error.h"
#include "corelang/mem/memcs.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

FILE *gQel_LexInFp = nullptr;
char *gQel_LexInCp = nullptr;
char *gQel_ConsoleInput = nullptr;
char *gQel_DebugConsoleInput = nullptr;
int16_t gQel_InDebugConsole = 0;
char *gQel_CurrentConsolePos = nullptr;
int16_t gQel_LexIncludeDepth = 0;
FILE *gQel_LexIncludeStack[QEL_LEX_MAXINCLUDE + 1];
int16_t gQel_LexLineNoStack[QEL_LEX_MAXINCLUDE + 1];
char *gQel_IncludeFileName[QEL_LEX_MAXINCLUDE + 1];
int16_t gQel_IncludeVolNum[QEL_LEX_MAXINCLUDE + 1];
int16_t gQel_LexUnwoundIncludeStack = 0;
int16_t gQel_LexLineNumber = 0;
int16_t gQel_LexCharNumber = 0;
int16_t gQel_LexEOF = 0;
int16_t gQel_LexInComment = 0;
char gQel_LexStringChar = 0;
int16_t (*gQel_LexReadLineProc)() = nullptr;
char *gQel_RawLexInput = nullptr;
uint32_t gQel_RawLexInputLength = 0;
char *gQel_Rawcp = nullptr;

char gQel_RecentChars[QEL_LEX_RECENT];
char *gQel_RecentStartcp = gQel_RecentChars;
char *gQel_RecentEndcp = gQel_RecentChars + QEL_LEX_RECENT;
char *gQel_RecentReadcp = gQel_RecentChars;
char *gQel_RecentNextcp = gQel_RecentChars;

char gQel_TokenText[QEL_LEX_TOKENTEXT];
YYSTYPE gQel_yylval;
tokenentry *gQel_TokenStack = nullptr;

char gQel_LexDocComments[QEL_LEX_DOCCOMMENT];
int16_t gQel_DoLexDocComments = 1;
int16_t gQel_DoGetcTrace = 0;
int16_t gQel_DoLexTrace = 0;
int16_t gQel_DoTokenTrace = 0;
int16_t gQel_DoLexTest = 0;

namespace {

constexpr uint32_t kInitialLineBuffer = 2560;
constexpr int kFgetsBuffer = 514;

const kw_table kKeywords[] = {
    {"NIL", 353, 1},       {"NULL", 353, 1},       {"any", 284, 1},      {"asm", 285, 0},
    {"auto", 286, 0},      {"break", 287, 1},      {"case", 288, 1},     {"cat", 289, 1},
    {"catch", 290, 1},     {"char", 291, 1},       {"class", 292, 1},    {"const", 293, 0},
    {"continue", 294, 1},  {"default", 295, 1},    {"delete", 296, 0},   {"do", 297, 1},
    {"double", 298, 1},    {"else", 299, 1},       {"enum", 301, 1},     {"extern", 302, 0},
    {"finally", 303, 1},   {"float", 304, 1},      {"for", 305, 1},      {"friend", 306, 0},
    {"global", 307, 0},    {"goto", 308, 1},       {"if", 309, 1},       {"inline", 310, 1},
    {"inspect", 311, 1},   {"int", 312, 1},        {"long", 313, 1},     {"new", 315, 1},
    {"operator", 317, 0},  {"private", 319, 1},    {"proc", 320, 1},     {"procedure", 321, 1},
    {"protected", 322, 1}, {"public", 323, 1},     {"register", 324, 0}, {"retry", 325, 0},
    {"return", 326, 1},    {"short", 327, 1},      {"signed", 328, 0},   {"sizeof", 329, 0},
    {"static", 330, 0},    {"statictype", 331, 1}, {"string", 332, 1},   {"struct", 333, 1},
    {"switch", 334, 1},    {"template", 335, 0},   {"throw", 337, 1},    {"try", 338, 1},
    {"typedef", 340, 0},   {"typeid", 339, 1},     {"typename", 341, 0}, {"union", 342, 0},
    {"unsigned", 343, 0},  {"virtual", 344, 0},    {"void", 345, 1},     {"volatile", 346, 0},
    {"while", 347, 1},
};

const kw_table *gKeywords = kKeywords;
int32_t gKeywordCount = static_cast<int32_t>(sizeof kKeywords / sizeof kKeywords[0]);

char gFgetsBuf[kFgetsBuffer];
char *gFgetsPos = gFgetsBuf;
// Set while fgetsSource reads: the line's UTF-8 becomes the internal text.
bool gFgetsDecode = false;

// The length of the valid UTF-8 sequence at p (at most left bytes), 0 when
// the bytes there are none (a stray or cut byte, an overlong form, a
// surrogate).
std::size_t utf8Length(const unsigned char *p, std::size_t left) {
  unsigned char lead = p[0];
  std::size_t n;
  unsigned long code, least;
  if (lead >= 0xC2 && lead <= 0xDF)
    n = 2, code = lead & 0x1F, least = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF)
    n = 3, code = lead & 0x0F, least = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4)
    n = 4, code = lead & 0x07, least = 0x10000;
  else
    return 0;
  if (n > left)
    return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80)
      return 0;
    code = (code << 6) | (p[i] & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return n;
}

// A line of a source file to the internal text, in place, as the console
// converts its input: each valid UTF-8 sequence becomes its Windows-1252
// byte ('?' where the code page has none); every other byte stays as it
// is, so that a file written in Windows-1252 reads as before. Returns the
// new length.
std::size_t sourceToInternal(char *text, std::size_t length) {
  auto *p = reinterpret_cast<unsigned char *>(text);
  std::size_t out = 0;
  for (std::size_t i = 0; i < length;) {
    std::size_t n = p[i] < 0x80 ? 0 : utf8Length(p + i, length - i);
    if (n == 0) {
      text[out++] = text[i++];
      continue;
    }
    char sequence[5] = {};
    std::memcpy(sequence, text + i, n);
    text[out++] = qelrt::utf8ToCp1252(sequence)[0];
    i += n;
  }
  return out;
}
int16_t gAngleStrings = 0;
int32_t gRingFilled = 0; // characters ever stored in the ring, capped at its size

// Look-ahead buffer of the folder.
tokenentry gTokenBuffer[QEL_LEX_TOKENSTACK];
int gFill = 0;
int gDeliver = 0;
bool gPassThrough = true;
int gParenCount = 0;
bool gParensClosed = false;
int16_t gPrevToken = 0;
int gCastState = 0; // 1 after "(" type, 2 after the cast's ")"
uint16_t gFoldClass[402];
bool gFoldClassReady = false;

// The raw token the folder was taking in when a compile error came: the
// console's passing over reads it, so that no token of the input is lost.
bool gHasIncoming = false;
int16_t gIncoming = 0;
YYSTYPE gIncomingValue = {};

// A compile error raised while the lexer read for the parser, held at the
// place of the token that raised it (a HELD_ERROR entry of the buffer)
// until the parser reaches it; whether a directive line raised it.
cQelException *gHeldError = nullptr;
bool gDirectiveFailed = false;

// A use of a macro that cannot be expanded (wrong arguments, a recursive
// macro) stays as written and its error is raised when a token starts
// there: the tokens before it on its line are read first, the text after it
// stays input. The uses of the line read last, in order, with the ring slot
// of the first character of each once it is read; the first whose
// character is not read yet, and the first not raised yet.
QelCppBadUses gBadUses;
char *gBadUseSlots[QelCppBadUses::kMost];
int gBadUsesRead = 0;
int gBadUsesRaised = 0;

// Set while a string, a character constant or a block comment is read,
// with what is said when its #include file ends first: none goes on past
// the end of the file it opens in.
int gInToken = 0;
const char *gInTokenEnd = nullptr;
struct InToken {
  explicit InToken(const char *atFileEnd) : outer(gInTokenEnd) {
    ++gInToken;
    gInTokenEnd = atFileEnd;
  }
  ~InToken() {
    --gInToken;
    gInTokenEnd = outer;
  }
  InToken(const InToken &) = delete;
  InToken &operator=(const InToken &) = delete;
  const char *outer;
};
constexpr const char *kEofInComment = "Unexpected EOF in comment; probably missing \"*/\"";
constexpr const char *kEofInString = "Unexpected EOF in string constant; probably missing end-quote";
constexpr const char *kCharNotTerminated = "Character constant not terminated";

// Empties the folder's look-ahead.
void clearLookAhead() {
  gHasIncoming = false;
  std::memset(gTokenBuffer, 0, sizeof gTokenBuffer);
  gFill = gDeliver = 0;
  gPassThrough = true;
  gParenCount = 0;
  gParensClosed = false;
  gCastState = 0;
}

// A string source: its own copy of the text, and the start of the next line
// to expand (null once none is left). Each line is expanded when the reader
// reaches it, as console and file lines are, so that an error of the
// expander is raised at its line, inside the compile's trap.
char *gStringText = nullptr;
const char *gStringNext = nullptr;
// Work buffer of string sources.
char *gStringWork = nullptr;
size_t gStringWorkSize = 0;
// The longest string line, with its newline, that the macro expander takes.
constexpr size_t kStringLineCap = 4095;

bool traceOn(int16_t own) {
  if (!gQel)
    return own != 0;
  return gQel->TraceAll || (own && !gQel->TraceNone);
}

bool isLead(int c) { return Qel_KanjiValidLeadByte(c) != 0; }
bool isNameStart(int c) { return (c < 128 && std::isalpha(c)) || c == '_' || c == '$'; }
bool isNameChar(int c) { return (c < 128 && std::isalnum(c)) || c == '_' || c == '$'; }

char *ringAdvance(char *p) { return p + 1 == gQel_RecentEndcp ? gQel_RecentStartcp : p + 1; }
char *ringBack(char *p) { return p == gQel_RecentStartcp ? gQel_RecentEndcp - 1 : p - 1; }

void ensureLineBuffer(uint32_t length) {
  if (gQel_RawLexInput && gQel_RawLexInputLength >= length)
    return;
  uint32_t size = length < kInitialLineBuffer - 1 ? kInitialLineBuffer - 1 : length;
  char *buffer = static_cast<char *>(std::realloc(gQel_RawLexInput, size + 1));
  if (!buffer)
    Qel_Fatal("Out of memory for the lexer's line buffer");
  if (!gQel_RawLexInput)
    buffer[0] = '\0';
  gQel_RawLexInput = buffer;
  gQel_RawLexInputLength = size;
  gQel_Rawcp = buffer;
}

[[noreturn]] void lineTooLong() { Qel_CompileError("Input line too long or macro size exceeded"); }

// Appends one character to the token text; the text never overruns.
void textPut(int &n, int c) {
  if (n >= QEL_LEX_TOKENTEXT - 1)
    lineTooLong();
  gQel_TokenText[n++] = static_cast<char>(c);
  gQel_TokenText[n] = '\0';
}

bool firstNonBlankIsHash(const char *line) {
  while (*line == ' ' || *line == '\t')
    ++line;
  return *line == '#';
}

// Closes the file at the current depth and returns to the level above.
void popInclude() {
  int16_t depth = gQel_LexIncludeDepth;
  // The outermost file keeps its name and last line, so that an error raised
  // after it ended is still reported against it.
  if (depth == 1) {
    gQel_LexUnwoundIncludeStack = 1;
    gQel_LexLineNoStack[1] = gQel_LexLineNumber;
  } else {
    gQel_IncludeFileName[depth] = nullptr;
  }
  if (gQel_LexIncludeStack[depth])
    std::fclose(gQel_LexIncludeStack[depth]);
  gQel_LexIncludeStack[depth] = nullptr;
  gQel_LexIncludeDepth = static_cast<int16_t>(depth - 1);
  gQel_LexLineNumber = gQel_LexLineNoStack[gQel_LexIncludeDepth];
  // A quote or comment the file left open does not open the text after it.
  gQel_LexStringChar = 0;
  gQel_LexInComment = 0;
}

// Set while the console line in the buffer goes on in the next chunk.
bool gConsoleMidLine = false;

// What reading a chunk of console text gave.
enum class ConsoleRead { kLine, kUnitEnd, kInputEnd };

// Reads the next chunk of console text into the line buffer: a whole line,
// or its next 511 characters when it is longer, so that a long statement
// reads on into the following chunk. At the end of the text given the
// console's reader may bring more. *continued tells a chunk that goes on
// with the line before.
ConsoleRead readConsoleLine(bool *continued) {
  char *pos = gQel_CurrentConsolePos;
  if (pos && !*pos && !gQel_InDebugConsole && gQel_ConsoleMoreText) {
    QelConsoleMore more = gQel_ConsoleMoreText();
    if (more == QelConsoleMore::kUnitEnd) {
      ++gQel_LexLineNumber; // the empty line that ends the unit
      return ConsoleRead::kUnitEnd;
    }
    if (more == QelConsoleMore::kInputEnd)
      return ConsoleRead::kInputEnd;
    pos = gQel_CurrentConsolePos;
  }
  char *text = gQel_InDebugConsole ? gQel_DebugConsoleInput : gQel_ConsoleInput;
  if (!pos || !*pos)
    return ConsoleRead::kInputEnd;
  char *before = pos;
  *continued = gConsoleMidLine;
  gConsoleMidLine = true;
  int n = 0;
  while (n < QEL_LEX_LINESIZE - 1) {
    char c = *pos;
    if (c == '\0') {
      gQel_RawLexInput[n++] = '\n';
      gConsoleMidLine = false;
      break;
    }
    ++pos;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && *pos == '\n')
        ++pos;
      gQel_RawLexInput[n++] = '\n';
      gConsoleMidLine = false;
      break;
    }
    gQel_RawLexInput[n++] = c;
  }
  gQel_RawLexInput[n] = '\0';
  gQel_CurrentConsolePos = pos;
  // A chunk that continues a line is neither a new line nor a directive.
  if (!*continued) {
    ++gQel_LexLineNumber;
    gQel_LexCharNumber = 0;
  }
  if (traceOn(gQel_DoLexTrace))
    qelcomp::ConsolePrintf("[Lex %d beforepos=%ld afterpos=%ld] -------- %s ", gQel_LexLineNumber,
                           static_cast<long>(before - (text ? text : before)),
                           static_cast<long>(pos - (text ? text : before)), gQel_RawLexInput);
  return ConsoleRead::kLine;
}

// Drops the rest of a console line whose start was discarded, as the rest
// of a shorter line goes with its buffer.
void skipRestOfConsoleLine() {
  char *pos = gQel_CurrentConsolePos;
  gConsoleMidLine = false;
  if (!pos)
    return;
  while (*pos && *pos != '\n' && *pos != '\r')
    ++pos;
  if (*pos == '\r')
    ++pos;
  if (*pos == '\n')
    ++pos;
  gQel_CurrentConsolePos = pos;
}

// A line of a source file, read as the console reads its input (UTF-8 to
// the internal text).
char *fgetsSource(char *buffer, int32_t size, FILE *stream) {
  struct Decoding {
    Decoding() { gFgetsDecode = true; }
    ~Decoding() { gFgetsDecode = false; }
  } decoding;
  return Qel_Fgets(buffer, size, stream);
}

// Joins continuation lines of a directive read from a file.
void joinDirective() {
  for (;;) {
    size_t len = std::strlen(gQel_RawLexInput);
    if (len < 3 || gQel_RawLexInput[len - 1] != '\n' || gQel_RawLexInput[len - 2] != '\\')
      return;
    if (len >= 3 && isLead(static_cast<unsigned char>(gQel_RawLexInput[len - 3])))
      return;
    len -= 2;
    gQel_RawLexInput[len] = '\0';
    char next[QEL_LEX_LINESIZE];
    if (!fgetsSource(next, QEL_LEX_LINESIZE, gQel_LexIncludeStack[gQel_LexIncludeDepth])) {
      const char *name = gQel_IncludeFileName[gQel_LexIncludeDepth];
      Qel_CompileError("Unterminated preprocessor statement in file \"%s\"", name ? name : "");
    }
    ++gQel_LexLineNumber;
    size_t more = std::strlen(next);
    if (len + more > QEL_LEX_LINESIZE - 1)
      lineTooLong();
    std::memcpy(gQel_RawLexInput + len, next, more + 1);
  }
}

// Runs a directive's part of reading a line, noting that an error it
// raises is the directive's: the line holds no token.
template <typename F>
void directive(F &&body) {
  try {
    std::forward<F>(body)();
  } catch (...) {
    gDirectiveFailed = true;
    throw;
  }
}

bool badUsesPending() { return gBadUsesRaised < gBadUses.count; }

void forgetBadUses() { gBadUses.count = gBadUsesRead = gBadUsesRaised = 0; }

// Raises the error of the next bad use of a macro.
[[noreturn]] void badUse() {
  const char *error = gBadUses.uses[gBadUsesRaised++].error;
  if (gBadUsesRead < gBadUsesRaised)
    gBadUsesRead = gBadUsesRaised;
  Qel_CompileError("%s", error);
}

// Whether a token that starts with the character read last starts at the
// next bad use of a macro.
bool atBadUse() {
  return gBadUsesRaised < gBadUsesRead && gBadUseSlots[gBadUsesRaised] == ringBack(gQel_RecentNextcp);
}

// The next character of the line buffer, noting where a bad use of a macro
// goes in the ring.
int16_t lineChar() {
  if (gBadUsesRead < gBadUses.count && gQel_Rawcp == gQel_RawLexInput + gBadUses.uses[gBadUsesRead].at)
    gBadUseSlots[gBadUsesRead++] = gQel_RecentReadcp;
  ++gQel_LexCharNumber;
  return static_cast<unsigned char>(*gQel_Rawcp++);
}

int16_t readLine() {
  // A bad use of a macro that no token started at (the lexer read over it
  // otherwise than the expander) is raised before the line after it.
  if (badUsesPending())
    badUse();
  forgetBadUses();
  for (;;) {
    if (gQel_LexIncludeDepth > 0) {
      // Counted first, so that a line refused by Qel_Fgets is reported
      // with its own number.
      ++gQel_LexLineNumber;
      if (!fgetsSource(gQel_RawLexInput, QEL_LEX_LINESIZE, gQel_LexIncludeStack[gQel_LexIncludeDepth])) {
        --gQel_LexLineNumber;
        if (gInToken > 0)
          Qel_CompileError("%s", gInTokenEnd);
        popInclude();
        continue;
      }
      gQel_LexCharNumber = 0;
      if (firstNonBlankIsHash(gQel_RawLexInput) && !gQel_LexInComment && !gQel_LexStringChar) {
        gQel_Rawcp = gQel_RawLexInput + std::strlen(gQel_RawLexInput);
        directive([] {
          joinDirective();
          gQel_Rawcp = gQel_RawLexInput + std::strlen(gQel_RawLexInput);
          Qel_CppDoControl(gQel_RawLexInput);
        });
        continue;
      }
    } else {
      bool continued = false;
      ConsoleRead read = readConsoleLine(&continued);
      if (read != ConsoleRead::kLine) {
        gQel_RawLexInput[0] = '\0';
        gQel_Rawcp = gQel_RawLexInput;
        // An #ifdef group may go on past a unit that an empty line ends.
        if (read == ConsoleRead::kInputEnd)
          directive([] { Qel_CppEndInput(); });
        return 0;
      }
      if (!continued && firstNonBlankIsHash(gQel_RawLexInput) && !gQel_LexInComment && !gQel_LexStringChar) {
        if (gConsoleMidLine) {
          // A directive is one line of the buffer's size at most.
          skipRestOfConsoleLine();
          gQel_RawLexInput[0] = '\0';
          gQel_Rawcp = gQel_RawLexInput;
          lineTooLong();
        }
        gQel_Rawcp = gQel_RawLexInput + std::strlen(gQel_RawLexInput);
        directive([] { Qel_CppDoControl(gQel_RawLexInput); });
        continue;
      }
    }
    if (gQel_CppFlevel > 0) {
      ++gQel_LexCharNumber;
      gQel_RawLexInput[0] = '\0';
      gQel_Rawcp = gQel_RawLexInput;
      continue;
    }
    // The line is taken as read before it is expanded: an error of the
    // expander leaves no part of it to be read again.
    gQel_Rawcp = gQel_RawLexInput + std::strlen(gQel_RawLexInput);
    Qel_CppExpandLine(gQel_RawLexInput, QEL_LEX_LINESIZE, &gBadUses);
    gQel_Rawcp = gQel_RawLexInput;
    if (!*gQel_Rawcp)
      continue;
    return lineChar();
  }
}

bool expandStringLine();

int16_t sourceChar() {
  if (gQel_LexSource == 3) {
    if (!gQel_LexInCp)
      return 0;
    while (!*gQel_LexInCp) {
      if (!expandStringLine())
        return 0;
    }
    ++gQel_LexCharNumber;
    return static_cast<unsigned char>(*gQel_LexInCp++);
  }
  if (gQel_Rawcp && *gQel_Rawcp)
    return lineChar();
  if (gQel_LexReadLineProc)
    return gQel_LexReadLineProc();
  return readLine();
}

// Whether the macro expander measures the line: not one that a comment or
// string left open before it spans without closing.
bool expanderMeasures(std::string_view line) {
  if (gQel_LexInComment)
    return line.find("*/") != std::string_view::npos;
  if (gQel_LexStringChar)
    return line.find(gQel_LexStringChar) != std::string_view::npos;
  return true;
}

void prepareString(const char *text) {
  size_t size = std::strlen(text) + 1;
  char *copy = static_cast<char *>(std::realloc(gStringText, size));
  if (!copy)
    Qel_Fatal("Out of memory for the lexer");
  std::memcpy(copy, text, size);
  gStringText = copy;
  gStringNext = copy;
  gQel_RawLexInput[0] = '\0';
  gQel_LexInCp = gQel_Rawcp = gQel_RawLexInput;
}

// Expands the next line of a string source into the line buffer; false when
// none is left. The text's last line is delivered without its newline.
bool expandStringLine() {
  const char *p = gStringNext;
  if (!p || !*p)
    return false;
  const char *nl = std::strchr(p, '\n');
  size_t len = nl ? static_cast<size_t>(nl - p) : std::strlen(p);
  gStringNext = nl ? nl + 1 : p + len;
  ++gQel_LexLineNumber;
  gQel_LexCharNumber = 0;
  if (len + 1 > kStringLineCap && expanderMeasures(std::string_view(p, len)))
    lineTooLong();
  size_t need = len + 512;
  if (need > gStringWorkSize) {
    char *work = static_cast<char *>(std::realloc(gStringWork, need));
    if (!work)
      Qel_Fatal("Out of memory for the lexer");
    gStringWork = work;
    gStringWorkSize = need;
  }
  std::memcpy(gStringWork, p, len);
  gStringWork[len] = '\n';
  gStringWork[len + 1] = '\0';
  size_t size = need > 32767 ? 32767 : need;
  Qel_CppExpandLine(gStringWork, static_cast<int16_t>(size));
  size_t got = std::strlen(gStringWork);
  if (!*gStringNext && got > 0 && gStringWork[got - 1] == '\n')
    gStringWork[--got] = '\0';
  ensureLineBuffer(static_cast<uint32_t>(got + 1));
  std::memcpy(gQel_RawLexInput, gStringWork, got + 1);
  gQel_LexInCp = gQel_RawLexInput;
  gQel_Rawcp = gQel_RawLexInput + got;
  return true;
}

void copyDoc(int &n, int c) {
  if (n < QEL_LEX_DOCCOMMENT - 1) {
    gQel_LexDocComments[n++] = static_cast<char>(c);
    gQel_LexDocComments[n] = '\0';
  }
}

void skipBlockComment() {
  InToken reading(kEofInComment);
  int n = 0;
  gQel_LexDocComments[0] = '\0';
  for (;;) {
    int16_t c = Qel_LexGetc();
    if (c == 0)
      Qel_CompileError("%s", kEofInComment);
    if (c == '*') {
      int16_t d = Qel_LexGetc();
      if (d == '/')
        return;
      Qel_LexUnGetc(d);
    }
    copyDoc(n, c);
  }
}

void skipLineComment() {
  int n = 0;
  gQel_LexDocComments[0] = '\0';
  for (;;) {
    int16_t c = Qel_LexGetc();
    if (c == '\n')
      return;
    if (c == 0) {
      Qel_LexUnGetc(c);
      return;
    }
    copyDoc(n, c);
  }
}

int16_t lexNumber(int16_t c) {
  int n = 0;
  gQel_TokenText[0] = '\0';
  if (c == '0') {
    int16_t x = Qel_LexGetc();
    if (x == 'x' || x == 'X') {
      textPut(n, '0');
      textPut(n, 'x');
      for (;;) {
        int16_t h = Qel_LexGetc();
        if (h < 128 && std::isxdigit(h)) {
          textPut(n, std::toupper(h));
          continue;
        }
        if (h != 'l' && h != 'L')
          Qel_LexUnGetc(h);
        break;
      }
      Qel_LexTokenCreate(L_CONSTANT, 0);
      return L_CONSTANT;
    }
    Qel_LexUnGetc(x);
  }
  bool isDouble = false;
  while (c < 128 && std::isdigit(c)) {
    textPut(n, c);
    c = Qel_LexGetc();
  }
  if (c == '.') {
    isDouble = true;
    textPut(n, c);
    c = Qel_LexGetc();
    while (c < 128 && std::isdigit(c)) {
      textPut(n, c);
      c = Qel_LexGetc();
    }
  }
  if (c == 'e' || c == 'E') {
    isDouble = true;
    textPut(n, c);
    c = Qel_LexGetc();
    if (c == '+' || c == '-') {
      textPut(n, c);
      c = Qel_LexGetc();
    }
    while (c < 128 && std::isdigit(c)) {
      textPut(n, c);
      c = Qel_LexGetc();
    }
  }
  if (isDouble || (c != 'l' && c != 'L'))
    Qel_LexUnGetc(c);
  if (!isDouble) {
    Qel_LexTokenCreate(L_CONSTANT, 0);
    return L_CONSTANT;
  }
  // The text follows the locale's decimal point.
  const char *point = std::localeconv()->decimal_point;
  if (point && point[0] && point[0] != '.' && !point[1])
    for (char *p = gQel_TokenText; *p; ++p)
      if (*p == '.')
        *p = point[0];
  Qel_LexTokenCreate(D_CONSTANT, 0);
  return D_CONSTANT;
}

// Moves the reading back to the ring slot `slot` (characters read since).
void backTo(const char *slot) {
  while (gQel_RecentNextcp != slot)
    Qel_LexUnGetc(static_cast<unsigned char>(*ringBack(gQel_RecentNextcp)));
}

// Runs the end of a constant's reading after its error: a second error on
// the way (an #include file ends inside the constant) adds nothing to the
// first, which is the one raised.
template <typename F>
void afterError(F &&body) {
  cQelException *raised = gQel_RaisedException;
  int16_t quiet = gQel_QuietCompileErrors;
  gQel_QuietCompileErrors = 1;
  Qel_Protect(std::forward<F>(body));
  gQel_QuietCompileErrors = quiet;
  gQel_RaisedException = raised;
}

// Reads on to the closing "'" of a character constant on this line, as the
// macro expander reads a quoted literal (a backslash takes the character
// after it with it, a double-byte character goes as a pair): true when
// the reading stands past the constant. With no quote on the line, what
// was read is read again: the line's end is read at most, as reading past
// it would wait for the next line at a terminal. A constant too long for
// that ('...' written for a string) is read to its quote all the same, or
// takes the line when none comes.
bool readToQuoteOnLine() {
  constexpr int kMostAgain = 64;
  static_assert(2 * kMostAgain < QEL_LEX_RECENT / 2, "the ring keeps what is read again");
  const char *from = gQel_RecentNextcp;
  const auto lineEnd = [from](int read, int16_t c) {
    if (read < kMostAgain) {
      backTo(from);
      return false;
    }
    Qel_LexUnGetc(c);
    return true;
  };
  for (int n = 0;; ++n) {
    int16_t c = Qel_LexGetc();
    if (c == '\'')
      return true;
    if (c == '\n' || c == 0)
      return lineEnd(n, c);
    if (c == '\\' || isLead(c)) {
      int16_t d = Qel_LexGetc();
      if (d == '\n' || d == 0)
        return lineEnd(n, d);
    }
  }
}

// A character constant that holds more than its character: 'xy' ends at
// its quote, so that a ';' after it still ends the statement; one left open
// on its line takes no more of the line than the character, and what
// stands after it is read again.
[[noreturn]] void tooLongChar(int16_t next) {
  Qel_LexUnGetc(next);
  readToQuoteOnLine();
  Qel_CompileError("Character constant must contain only one character");
}

// An escape of a character constant. One that raises ('\q', '\xZZ') ends
// the constant at its closing quote on the line, so that the text after it
// is read as written; with none there it takes no more than it had read.
int32_t charEscape() {
  const char *backslash = ringBack(gQel_RecentNextcp);
  try {
    return Qel_LexBackslashChar(0);
  } catch (QelRaise &) {
    afterError([backslash] {
      const char *reached = gQel_RecentNextcp;
      backTo(backslash);
      Qel_LexGetc();
      if (!readToQuoteOnLine())
        while (gQel_RecentNextcp != reached)
          Qel_LexGetc();
    });
    throw;
  }
}

int16_t lexChar() {
  InToken reading(kCharNotTerminated);
  int16_t c = Qel_LexGetc();
  int n = 0;
  gQel_TokenText[0] = '\0';
  int16_t token = C_CONSTANT;
  if (c == '\'')
    Qel_CompileError("Character constant must contain a character");
  if (c == 0)
    Qel_CompileError("Character constant not terminated");
  if (c == '\\') {
    int32_t v = charEscape();
    if (v == -1)
      Qel_CompileError("Character constant not terminated");
    if (v >= 0 && v <= 127) {
      textPut(n, v);
    } else {
      std::snprintf(gQel_TokenText, QEL_LEX_TOKENTEXT, "0x%X", static_cast<unsigned>(v));
      token = L_CONSTANT;
    }
  } else if (isLead(c)) {
    int16_t trail = Qel_LexGetc();
    if (trail == 0)
      Qel_CompileError("Character constant not terminated");
    std::snprintf(gQel_TokenText, QEL_LEX_TOKENTEXT, "0x%X", static_cast<unsigned>(c * 256 + trail));
    token = L_CONSTANT;
  } else {
    textPut(n, c);
  }
  if (int16_t close = Qel_LexGetc(); close != '\'')
    tooLongChar(close);
  Qel_LexTokenCreate(token, 0);
  return token;
}

// Reads the rest of a string constant as the macro expander reads a quoted
// literal: to its closing quote, a backslash taking the character after it
// with it and a double-byte character going as a pair; or to the end of
// the input.
void readToClose(int16_t close) {
  for (;;) {
    int16_t c = Qel_LexGetc();
    if (c == close || c == 0)
      return;
    if ((c == '\\' || isLead(c)) && Qel_LexGetc() == 0)
      return;
  }
}

// One part of a string constant's body: a character, an escape or a
// double-byte character, added to the text. True at the closing quote.
bool stringPart(int16_t close, int &n) {
  int16_t c = Qel_LexGetc();
  if (c == 0)
    Qel_CompileError("%s", kEofInString);
  if (c == close) {
    if (close == '>') {
      if (n >= QEL_LEX_TOKENTEXT - 1)
        Qel_CompileError("String too long - perhaps missing end-quote");
      textPut(n, c);
    }
    return true;
  }
  if (n >= QEL_LEX_TOKENTEXT - 1)
    Qel_CompileError("String too long - perhaps missing end-quote");
  if (isLead(c)) {
    textPut(n, c);
    int16_t trail = Qel_LexGetc();
    if (trail == 0)
      Qel_CompileError("%s", kEofInString);
    if (n >= QEL_LEX_TOKENTEXT - 1)
      Qel_CompileError("String too long - perhaps missing end-quote");
    textPut(n, trail);
    return false;
  }
  if (c == '\\') {
    int32_t v = Qel_LexBackslashChar(1);
    if (v != -1)
      textPut(n, v & 0xFF);
    return false;
  }
  textPut(n, c);
  return false;
}

int16_t lexString(int16_t close) {
  InToken reading(kEofInString);
  int n = 0;
  gQel_TokenText[0] = '\0';
  for (;;) {
    // A part that raises ("\q", "\xZZ", the character past the limit) ends
    // the constant where it ends as written, at its closing quote, so that
    // the text after it is read as its writer meant, not as a string that
    // its quote would open.
    const char *part = gQel_RecentNextcp;
    bool closed = false;
    try {
      closed = stringPart(close, n);
    } catch (QelRaise &) {
      afterError([part, close] {
        backTo(part);
        readToClose(close);
      });
      throw;
    }
    if (closed)
      break;
  }
  Qel_LexTokenCreate(S_CONSTANT, 0);
  return S_CONSTANT;
}

int16_t lexName(int16_t c) {
  int n = 0;
  gQel_TokenText[0] = '\0';
  while (isNameChar(c)) {
    textPut(n, c);
    c = Qel_LexGetc();
  }
  Qel_LexUnGetc(c);
  if (int16_t t = Qel_LexDatatype())
    return t;
  if (int16_t t = Qel_LexKeyword()) {
    if (t == NIL_CONSTANT)
      Qel_LexTokenCreate(NIL_CONSTANT, 0);
    return t;
  }
  Qel_LexTokenCreate(IDENTIFIER, 0);
  return IDENTIFIER;
}

// "a then b gives t" helper: returns t when the next character is b.
bool next(int16_t want) {
  int16_t c = Qel_LexGetc();
  if (c == want)
    return true;
  Qel_LexUnGetc(c);
  return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Lines and characters

char *Qel_Fgets(char *buffer, int32_t size, FILE *stream) {
  QEL_ASSERT(size <= QEL_LEX_LINESIZE, "lex", 1);
  if (!*gFgetsPos) {
    constexpr int kLimit = kFgetsBuffer - 3;
    // A UTF-8 character takes up to four bytes for one of the line.
    const int rawLimit = gFgetsDecode ? 4 * kLimit : kLimit;
    char raw[4 * kLimit];
    int n = 0;
    int c = 0;
    bool any = false;
    for (;;) {
      c = std::fgetc(stream);
      if (c == EOF)
        break;
      any = true;
      if (c == '\r') {
        int d = std::fgetc(stream);
        if (d != '\n' && d != EOF)
          std::ungetc(d, stream);
        c = '\n';
      }
      if (c == '\n')
        break;
      if (n >= rawLimit) {
        // Refused at the limit, without reading on: a line may never end
        // (#include "/dev/zero"), and the error closes the file anyway.
        gFgetsBuf[0] = '\0';
        gFgetsPos = gFgetsBuf;
        lineTooLong();
      }
      raw[n++] = static_cast<char>(c);
    }
    if (!any)
      return nullptr;
    if (gFgetsDecode)
      n = static_cast<int>(sourceToInternal(raw, static_cast<std::size_t>(n)));
    if (n > kLimit) {
      gFgetsBuf[0] = '\0';
      gFgetsPos = gFgetsBuf;
      lineTooLong();
    }
    std::memcpy(gFgetsBuf, raw, static_cast<std::size_t>(n));
    gFgetsBuf[n++] = '\n';
    gFgetsBuf[n] = '\0';
    gFgetsPos = gFgetsBuf;
  }
  size_t len = std::strlen(gFgetsPos);
  if (len > static_cast<size_t>(size - 1)) {
    gFgetsBuf[0] = '\0';
    gFgetsPos = gFgetsBuf;
    lineTooLong();
  }
  std::memcpy(buffer, gFgetsPos, len + 1);
  gFgetsBuf[0] = '\0';
  gFgetsPos = gFgetsBuf;
  return buffer;
}

int16_t Qel_LexGetc() {
  int16_t c;
  if (gQel_RecentNextcp != gQel_RecentReadcp) {
    c = static_cast<unsigned char>(*gQel_RecentNextcp);
    gQel_RecentNextcp = ringAdvance(gQel_RecentNextcp);
    if (c == 0)
      gQel_LexEOF = 1;
  } else {
    QEL_ASSERT(!gQel_LexEOF, "lex", 2);
    c = sourceChar();
    if (c < 0)
      c = 0;
    *gQel_RecentReadcp = static_cast<char>(c);
    gQel_RecentReadcp = ringAdvance(gQel_RecentReadcp);
    gQel_RecentNextcp = gQel_RecentReadcp;
    if (gRingFilled < QEL_LEX_RECENT)
      ++gRingFilled;
    if (c == 0)
      gQel_LexEOF = 1;
  }
  if (traceOn(gQel_DoGetcTrace))
    qelcomp::ConsolePrintf("[Getc: S=%ld E=%ld N=%ld R=%ld 0x%x %c]", 0L,
                           static_cast<long>(gQel_RecentEndcp - gQel_RecentStartcp),
                           static_cast<long>(gQel_RecentNextcp - gQel_RecentStartcp),
                           static_cast<long>(gQel_RecentReadcp - gQel_RecentStartcp), c, c ? c : ' ');
  return c;
}

int16_t Qel_LexUnGetc(int16_t c) {
  char *back = ringBack(gQel_RecentNextcp);
  QEL_ASSERT(back != gQel_RecentReadcp, "lex", 3);
  QEL_ASSERT(static_cast<unsigned char>(*back) == static_cast<unsigned char>(c), "lex", 4);
  gQel_RecentNextcp = back;
  gQel_LexEOF = 0;
  if (traceOn(gQel_DoGetcTrace))
    qelcomp::ConsolePrintf("[UnGetc: S=%ld E=%ld N=%ld R=%ld 0x%x %c]", 0L,
                           static_cast<long>(gQel_RecentEndcp - gQel_RecentStartcp),
                           static_cast<long>(gQel_RecentNextcp - gQel_RecentStartcp),
                           static_cast<long>(gQel_RecentReadcp - gQel_RecentStartcp), c, c ? c : ' ');
  return static_cast<unsigned char>(*ringBack(back));
}

void Qel_LexFlushInput() {
  ensureLineBuffer(kInitialLineBuffer - 1);
  gQel_RawLexInput[0] = '\0';
  gQel_Rawcp = gQel_RawLexInput;
  if (gQel_LexSource == 3) {
    gQel_LexInCp = gQel_RawLexInput;
    gStringNext = nullptr;
  }
  std::memset(gQel_RecentChars, 0, sizeof gQel_RecentChars);
  gQel_RecentReadcp = gQel_RecentNextcp = gQel_RecentStartcp;
  gRingFilled = 0;
  clearLookAhead();
  forgetBadUses();
  gFgetsBuf[0] = '\0';
  gFgetsPos = gFgetsBuf;
  if (gConsoleMidLine && gQel_LexSource != 3 && gQel_LexIncludeDepth == 0)
    skipRestOfConsoleLine();
}

QelConsoleMore (*gQel_ConsoleMoreText)() = nullptr;

void Qel_LexConsoleGoOn() {
  QEL_ASSERT(gQel_LexIncludeDepth == 0, "lex", 8);
  while (gRingFilled > 0 && *ringBack(gQel_RecentReadcp) == '\0') {
    gQel_RecentReadcp = ringBack(gQel_RecentReadcp);
    --gRingFilled;
  }
  gQel_RecentNextcp = gQel_RecentReadcp;
  clearLookAhead();
  ensureLineBuffer(kInitialLineBuffer - 1);
  gQel_RawLexInput[0] = '\0';
  gQel_Rawcp = gQel_RawLexInput;
  gQel_LexEOF = 0;
}

bool Qel_LexConsoleKeepsInput() {
  return gQel_ConsoleMoreText && gQel_LexSource == 1 && !gQel_InDebugConsole && gQel_LexIncludeDepth == 0;
}

void Qel_LexEndConsoleText() {
  gQel_ConsoleInput = nullptr;
  gQel_CurrentConsolePos = nullptr;
}

void Qel_LexInit(int16_t kind, FILE *stream, const char *text) {
  static bool rooted = false;
  if (!rooted && Qel_MemCsIsInitialized()) {
    // Buffered tokens hold collected texts.
    rooted = true;
    Qel_MemRegisterCoreRoot(gTokenBuffer, sizeof gTokenBuffer);
    Qel_MemRegisterCoreRoot(&gHeldError, sizeof gHeldError);
  }
  gQel_TokenStack = gTokenBuffer;
  std::memset(gTokenBuffer, 0, sizeof gTokenBuffer);
  ensureLineBuffer(kInitialLineBuffer - 1);
  gConsoleMidLine = false; // a new input: the old position may be gone
  Qel_LexFlushInput();
  gQel_LexSource = kind;
  gQel_LexInFp = stream;
  gQel_LexLineNumber = 0;
  gQel_LexCharNumber = 0;
  gPrevToken = 0;
  if (kind == 3) {
    gQel_LexInComment = 0;
    gQel_LexStringChar = 0;
    prepareString(text ? text : "");
  }
  gQel_LexEOF = 0;
  gQel_LexReadLineProc = nullptr;
  Qel_CppResetConditionals();
  gQel_LexStringChar = 0;
  gQel_LexInComment = 0;
  gQel_LexLineNumber = 0;
  gQel_LexCharNumber = 0;
}

void Qel_LexCloseIncludes() {
  if (gQel_LexIncludeDepth == 0)
    return;
  while (gQel_LexIncludeDepth > 0) {
    int16_t depth = gQel_LexIncludeDepth;
    if (gQel_LexIncludeStack[depth])
      std::fclose(gQel_LexIncludeStack[depth]);
    gQel_LexIncludeStack[depth] = nullptr;
    gQel_IncludeFileName[depth] = nullptr;
    gQel_LexIncludeDepth = static_cast<int16_t>(depth - 1);
  }
  // The reading goes on after the #include line, with its line numbers; the
  // #ifdef groups and a quote or comment of a file end with it.
  gQel_LexLineNumber = gQel_LexLineNoStack[0];
  gQel_LexStringChar = 0;
  gQel_LexInComment = 0;
  Qel_CppEndIncludedGroups();
}

QelLexSaved::QelLexSaved()
    : raw_(gQel_RawLexInput), rawLength_(gQel_RawLexInputLength), rawcp_(gQel_Rawcp),
      next_(gQel_RecentNextcp - gQel_RecentStartcp), read_(gQel_RecentReadcp - gQel_RecentStartcp),
      ringFilled_(gRingFilled), tokenStack_(gQel_TokenStack), fill_(gFill), deliver_(gDeliver),
      parenCount_(gParenCount), castState_(gCastState), passThrough_(gPassThrough),
      parensClosed_(gParensClosed), consoleMidLine_(gConsoleMidLine), stringText_(gStringText),
      stringNext_(gStringNext), badUsesRead_(gBadUsesRead), badUsesRaised_(gBadUsesRaised),
      heldError_(gHeldError), prevToken_(gPrevToken), inComment_(gQel_LexInComment),
      includeDepth_(gQel_LexIncludeDepth), unwoundIncludes_(gQel_LexUnwoundIncludeStack),
      cppF_(gQel_CppFlevel), cppT_(gQel_CppTlevel), stringChar_(gQel_LexStringChar) {
  std::memcpy(ring_, gQel_RecentChars, sizeof ring_);
  std::memcpy(tokens_, gTokenBuffer, sizeof tokens_);
  badUses_.assign(gBadUses.uses, gBadUses.uses + gBadUses.count);
  badUseSlots_.assign(gBadUseSlots, gBadUseSlots + gBadUsesRead);
  // The nested compile gets a line buffer and a text of its own and no
  // include files.
  gStringText = nullptr;
  gStringNext = nullptr;
  gQel_RawLexInput = nullptr;
  gQel_RawLexInputLength = 0;
  gQel_Rawcp = nullptr;
  gQel_LexIncludeDepth = 0;
}

QelLexSaved::~QelLexSaved() {
  std::free(gQel_RawLexInput);
  std::free(gStringText);
  gStringText = stringText_;
  gStringNext = stringNext_;
  gBadUses.count = static_cast<int>(badUses_.size());
  std::copy(badUses_.begin(), badUses_.end(), gBadUses.uses);
  std::copy(badUseSlots_.begin(), badUseSlots_.end(), gBadUseSlots);
  gBadUsesRead = badUsesRead_;
  gBadUsesRaised = badUsesRaised_;
  gHeldError = heldError_;
  gQel_RawLexInput = raw_;
  gQel_RawLexInputLength = rawLength_;
  gQel_Rawcp = rawcp_;
  std::memcpy(gQel_RecentChars, ring_, sizeof ring_);
  gQel_RecentNextcp = gQel_RecentStartcp + next_;
  gQel_RecentReadcp = gQel_RecentStartcp + read_;
  gRingFilled = ringFilled_;
  std::memcpy(gTokenBuffer, tokens_, sizeof tokens_);
  gQel_TokenStack = tokenStack_;
  gFill = fill_;
  gDeliver = deliver_;
  gParenCount = parenCount_;
  gCastState = castState_;
  gPassThrough = passThrough_;
  gParensClosed = parensClosed_;
  gConsoleMidLine = consoleMidLine_;
  gPrevToken = prevToken_;
  gQel_LexInComment = inComment_;
  gQel_LexStringChar = stringChar_;
  gQel_LexIncludeDepth = includeDepth_;
  gQel_LexUnwoundIncludeStack = unwoundIncludes_;
  gQel_CppFlevel = cppF_;
  gQel_CppTlevel = cppT_;
}

// ---------------------------------------------------------------------------
// Escapes, keywords, names

int32_t Qel_LexBackslashChar(int16_t inString) {
  int16_t c = Qel_LexGetc();
  switch (c) {
  case '\n': return -1;
  case '"':
  case '\'':
  case '?':
  case '\\': return c;
  case 'a': return 7;
  case 'b': return 8;
  case 'f': return 12;
  case 'n': return 10;
  case 'r': return 13;
  case 't': return 9;
  case 'v': return 11;
  default: break;
  }
  if (c == 'x') {
    int max = inString ? 2 : (gQel_KanjiMode ? 4 : 2);
    int32_t v = 0;
    for (int i = 0; i < max; ++i) {
      int16_t h = Qel_LexGetc();
      if (h < 128 && std::isxdigit(h)) {
        v = v * 16 + (std::isdigit(h) ? h - '0' : std::toupper(h) - 'A' + 10);
        continue;
      }
      if (inString)
        Qel_CompileError("Invalid hex character 0x%x ('%c') in string constant (must have exactly %d digits)",
                         h, h, 2);
      if (h != '\'')
        Qel_CompileError("Invalid hex character 0x%x ('%c') in character constant", h, h);
      Qel_LexUnGetc(h);
      break;
    }
    return v;
  }
  if (c >= '0' && c <= '7') {
    int max = inString ? 3 : (gQel_KanjiMode ? 6 : 3);
    int32_t v = c - '0';
    for (int i = 1; i < max; ++i) {
      int16_t o = Qel_LexGetc();
      if (o >= '0' && o <= '7') {
        v = v * 8 + (o - '0');
        continue;
      }
      if (inString)
        Qel_CompileError(
            "Invalid octal character 0x%x ('%c') in string constant (must have exactly %d digits)", o, o, 3);
      if (o != '\'')
        Qel_CompileError("Invalid octal character 0x%x ('%c') in character constant", o, o);
      Qel_LexUnGetc(o);
      break;
    }
    return v;
  }
  Qel_CompileError("Invalid character 0x%x ('%c') after backslash in constant", c, c);
}

const kw_table *Qel_LexKeywordSearch(const char *word, int16_t report) {
  int32_t lo = 0, hi = gKeywordCount - 1;
  while (lo <= hi) {
    int32_t mid = (lo + hi) / 2;
    int cmp = std::strcmp(word, gKeywords[mid].name);
    if (cmp == 0) {
      const kw_table *entry = &gKeywords[mid];
      if (!entry->implemented && report)
        Qel_CompileError("Attempt to use reserved (but unimplemented) keyword \"%s\"", word);
      return entry;
    }
    if (cmp < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

int16_t Qel_LexKeyword() {
  const kw_table *entry = Qel_LexKeywordSearch(gQel_TokenText, 1);
  return entry ? entry->token : 0;
}

int16_t Qel_IsKeyword(const char *word) {
  const kw_table *entry = Qel_LexKeywordSearch(word, 0);
  return entry && entry->implemented ? 1 : 0;
}

const char *Qel_LexTokenToKeyword(int16_t token) {
  for (int32_t i = 0; i < gKeywordCount; ++i)
    if (gKeywords[i].token == token)
      return gKeywords[i].name;
  return nullptr;
}

void Qel_LexSetKeywordTable(const kw_table *table, int32_t count) {
  gKeywords = table;
  gKeywordCount = count;
}

void Qel_LexGetKeywordTable(const kw_table **table, int32_t *count) {
  *table = gKeywords;
  *count = gKeywordCount;
}

int16_t Qel_LexDatatype() {
  if (std::strcmp(gQel_TokenText, "int") == 0) {
    gQel_yylval.kind = kQelTypeLong;
    return DATATYPE;
  }
  cQelSym *sym = Qel_KnownNameLookup(gQel_TokenText);
  if (!sym)
    return 0;
  if (sym->sym_datatype == 46) {
    auto *en = static_cast<cQelEnumeratorSym *>(sym);
    Qel_LexTokenCreate(E_CONSTANT, en->ensym_owner ? static_cast<uint16_t>(en->ensym_owner->dsym_type) : 0);
    return E_CONSTANT;
  }
  gQel_yylval.kind = static_cast<int16_t>(static_cast<cQelDataSym *>(sym)->dsym_type);
  return DATATYPE;
}

void Qel_LexTokenCreate(int16_t token, uint32_t value) {
  if (token == -349) {
    std::snprintf(gQel_TokenText, QEL_LEX_TOKENTEXT, "0x%X", value);
    token = L_CONSTANT;
  }
  gQel_yylval.sym = nullptr;
  gQel_yylval.state = 1;
  switch (token) {
  case IDENTIFIER:
    gQel_yylval.kind = 3;
    gQel_yylval.type = 1;
    break;
  case L_CONSTANT:
    gQel_yylval.kind = 4;
    gQel_yylval.type = kQelTypeLong;
    break;
  case D_CONSTANT:
    gQel_yylval.kind = 4;
    gQel_yylval.type = kQelTypeDouble;
    break;
  case C_CONSTANT:
    gQel_yylval.kind = 4;
    gQel_yylval.type = kQelTypeChar;
    break;
  case S_CONSTANT:
    gQel_yylval.kind = 4;
    gQel_yylval.type = kQelTypeString;
    break;
  case NIL_CONSTANT:
    gQel_yylval.kind = 4;
    gQel_yylval.type = 1;
    gQel_yylval.text = Qel_CopyString("NIL");
    return;
  case E_CONSTANT:
    gQel_yylval.kind = 4;
    gQel_yylval.type = static_cast<uint16_t>(value);
    break;
  default: Qel_Bug("Qel_LexTokenCreate");
  }
  gQel_yylval.text = Qel_CopyString(gQel_TokenText);
}

const char *Qel_LexTokenname(int16_t token) {
  static char single[2];
  if (token >= 0 && token < 256) {
    single[0] = static_cast<char>(token);
    single[1] = '\0';
    return single;
  }
  if (const char *kw = Qel_LexTokenToKeyword(token))
    return kw;
  switch (token) {
  case 257: return "EQUAL_EQUAL (==)";
  case 258: return "NOT_EQUAL (!=)";
  case 259: return "LESS_EQUAL (<=)";
  case 260: return "GREATER_EQUAL (>=)";
  case 261: return "PLUS_EQUAL (+=)";
  case 262: return "MINUS_EQUAL (-=)";
  case 263: return "TIMES_EQUAL (*=)";
  case 264: return "DIVIDE_EQUAL (/=)";
  case 265: return "PERCENT_EQUAL (%=)";
  case 266: return "STAR_STAR (**)";
  case 267: return "AND_AND (&&)";
  case 268: return "OR_OR (||)";
  case 269: return "PLUS_PLUS (++)";
  case 270: return "MINUS_MINUS (--)";
  case 271: return "ARROW (->)";
  case 272: return "LEFT_LEFT (<<)";
  case 273: return "RIGHT_RIGHT (>>)";
  case 274: return "COLON_COLON (::)";
  case 275: return "AND_EQUAL (&=)";
  case 276: return "OR_EQUAL (|=)";
  case 277: return "EXOR_EQUAL (^=)";
  case 278: return "RIGHT_RIGHT_EQUAL (>>=)";
  case 279: return "LEFT_LEFT_EQUAL (<<=)";
  case 280: return "TRIPLE_DOT (...)";
  case 283: return "LEFT_COLON (<:)";
  case 348: return "DATATYPE";
  case 349: return "L_CONSTANT";
  case 350: return "D_CONSTANT";
  case 351: return "C_CONSTANT";
  case 352: return "S_CONSTANT";
  case 353: return "NIL_CONSTANT";
  case 354: return "E_CONSTANT";
  case 355: return "IDENTIFIER";
  case 356: return "CLASSNAME";
  case 357: return "HANDLEMSG";
  default: break;
  }
  return "Unknown";
}

void Qel_LexAngleString(int16_t on) { gAngleStrings = on; }

// ---------------------------------------------------------------------------
// Raw tokens

int16_t Qel_LexBody() {
  gQel_TokenText[0] = '\0';
  int16_t c;
  for (;;) {
    c = Qel_LexGetc();
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
      continue;
    if (c == '/') {
      int16_t d = Qel_LexGetc();
      if (d == '*') {
        skipBlockComment();
        continue;
      }
      if (d == '/') {
        skipLineComment();
        continue;
      }
      Qel_LexUnGetc(d);
    }
    break;
  }
  if (atBadUse()) {
    // The token starts at a bad use of a macro: its error, and the name
    // stays input.
    Qel_LexUnGetc(c);
    badUse();
  }
  switch (c) {
  case 0: return 0;
  case '!': return next('=') ? NOT_EQUAL : '!';
  case '%': return next('=') ? PERCENT_EQUAL : '%';
  case '&':
    if (next('&'))
      return AND_AND;
    return next('=') ? AND_EQUAL : '&';
  case '*':
    if (next('='))
      return TIMES_EQUAL;
    return next('*') ? STAR_STAR : '*';
  case '+':
    if (next('+'))
      return PLUS_PLUS;
    return next('=') ? PLUS_EQUAL : '+';
  case '-':
    if (next('-'))
      return MINUS_MINUS;
    if (next('='))
      return MINUS_EQUAL;
    return next('>') ? ARROW : '-';
  case '.': {
    int16_t d = Qel_LexGetc();
    if (d == '.') {
      if (next('.'))
        return TRIPLE_DOT;
      Qel_LexUnGetc('.');
      return ARROW;
    }
    if (d < 128 && std::isdigit(d)) {
      Qel_LexUnGetc(d);
      return lexNumber('.');
    }
    Qel_LexUnGetc(d);
    return ARROW;
  }
  case '/': return next('=') ? DIVIDE_EQUAL : '/';
  case ':': return next(':') ? COLON_COLON : ':';
  case '<':
    if (gAngleStrings)
      return lexString('>');
    if (next('='))
      return LESS_EQUAL;
    if (next(':'))
      return LEFT_COLON;
    if (next('<'))
      return next('=') ? LEFT_LEFT_EQUAL : LEFT_LEFT;
    return '<';
  case '=': return next('=') ? EQUAL_EQUAL : '=';
  case '>':
    if (next('='))
      return GREATER_EQUAL;
    if (next('>'))
      return next('=') ? RIGHT_RIGHT_EQUAL : RIGHT_RIGHT;
    return '>';
  case '^': return next('=') ? EXOR_EQUAL : '^';
  case '|':
    if (next('|'))
      return OR_OR;
    return next('=') ? OR_EQUAL : '|';
  case '\\': {
    int16_t d = Qel_LexGetc();
    if (d != '\n' && d != '\r')
      Qel_CompileError("Unexpected backslash character");
    return -1;
  }
  case '"': return lexString('"');
  case '\'': return lexChar();
  default: break;
  }
  if (c < 128 && std::isdigit(c))
    return lexNumber(c);
  if (isNameStart(c))
    return lexName(c);
  if (isLead(c))
    Qel_CompileError("Unexpected Kanji character outside string or character literal");
  return c;
}

// ---------------------------------------------------------------------------
// Integer constants and folding

int32_t Qel_LexConstantValue(int16_t token, const char *text) {
  if (token == C_CONSTANT)
    return static_cast<unsigned char>(text[0]);
  if (token == E_CONSTANT) {
    cQelSym *sym = Qel_EnumeratorSymLookup(text);
    QEL_ASSERT(sym, "lex", 5);
    return static_cast<cQelEnumeratorSym *>(sym)->ensym_value;
  }
  double v = 0;
  const char *p = text;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    for (p += 2; *p; ++p)
      v = v * 16 + (std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : std::toupper(*p) - 'A' + 10);
    if (v > 4294967295.0)
      Qel_CompileError("Integer constant overflow: %s", text);
  } else if (p[0] == '0') {
    for (; *p; ++p) {
      if (*p == '8' || *p == '9')
        Qel_CompileError("Invalid octal constant \"%s\"", text);
      v = v * 8 + (*p - '0');
    }
    if (v > 2147483648.0)
      Qel_CompileError("Integer constant overflow: %s", text);
  } else {
    for (; *p; ++p)
      v = v * 10 + (*p - '0');
    if (v > 2147483648.0)
      Qel_CompileError("Integer constant overflow: %s", text);
  }
  return static_cast<int32_t>(static_cast<uint32_t>(std::fmod(v, 4294967296.0)));
}

namespace {

enum Role : int16_t { kOther = 0, kUnary = 1, kBinary = 2, kOperand = 3, kOpen = 4, kClose = 5, kCond = 6 };
constexpr uint16_t kBitRunStart = 8, kBitUnary = 16;

void setClass(int token, int cls, bool runStart, bool unary, int strength) {
  gFoldClass[token] =
      static_cast<uint16_t>(cls | (runStart ? kBitRunStart : 0) | (unary ? kBitUnary : 0) | (strength << 5));
}

void buildFoldClasses() {
  if (gFoldClassReady)
    return;
  std::memset(gFoldClass, 0, sizeof gFoldClass);
  for (int t : std::initializer_list<int>{L_CONSTANT, C_CONSTANT, E_CONSTANT})
    setClass(t, 1, false, false, 0);
  setClass('(', 2, false, true, 0);
  setClass(')', 2, false, false, 0);
  setClass(DATATYPE, 3, false, false, 0);
  setClass('+', 4, false, true, 8);
  setClass('-', 4, false, true, 8);
  setClass('!', 5, false, true, 0);
  setClass('~', 5, false, true, 0);
  for (int t : std::initializer_list<int>{'*', '/', '%'})
    setClass(t, 6, false, true, 9);
  for (int t : std::initializer_list<int>{LEFT_LEFT, RIGHT_RIGHT})
    setClass(t, 6, false, true, 7);
  for (int t : std::initializer_list<int>{'<', '>', LESS_EQUAL, GREATER_EQUAL})
    setClass(t, 6, false, true, 6);
  for (int t : std::initializer_list<int>{EQUAL_EQUAL, NOT_EQUAL})
    setClass(t, 6, false, true, 5);
  setClass('&', 6, false, true, 4);
  setClass('^', 6, false, true, 3);
  setClass('|', 6, false, true, 2);
  setClass('?', 7, false, true, 1);
  setClass(':', 7, false, true, 0);
  for (int t : std::initializer_list<int>{'[', ',', '=', ';', AND_AND, OR_OR, LEFT_COLON, CASE, PLUS_EQUAL,
                                          MINUS_EQUAL, TIMES_EQUAL, DIVIDE_EQUAL, PERCENT_EQUAL, AND_EQUAL,
                                          OR_EQUAL, EXOR_EQUAL})
    setClass(t, 0, true, true, 0);
  gFoldClassReady = true;
}

uint16_t foldClass(int token) { return token >= 0 && token <= 401 ? gFoldClass[token] : 0; }
int strengthOf(int token) { return (foldClass(token) >> 5) & 0xF; }
bool hasBit(int token, uint16_t bit) { return (foldClass(token) & bit) != 0; }

void endRun() {
  gPassThrough = true;
  gParenCount = 0;
  gParensClosed = false;
}

// Makes entries [first, gFill) into one folded operand of the given value.
void collapse(int first, int32_t value) {
  tokenentry &e = gTokenBuffer[first];
  e.token = FOLDED_CONSTANT;
  e.role = kOperand;
  e.value = value;
  gFill = first + 1;
}

int32_t applyBinary(int op, int32_t a, int32_t b) {
  uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  switch (op) {
  case '%':
    if (b == 0)
      Qel_CompileError("Modulo zero in integer constant expression");
    return (a == INT32_MIN && b == -1) ? 0 : a % b;
  case '/':
    if (b == 0)
      Qel_CompileError("Divide by zero in integer constant expression");
    return (a == INT32_MIN && b == -1) ? INT32_MIN : a / b;
  case '&': return a & b;
  case '*': return static_cast<int32_t>(ua * ub);
  case '+': return static_cast<int32_t>(ua + ub);
  case '-': return static_cast<int32_t>(ua - ub);
  case '<': return a < b;
  case '>': return a > b;
  case '^': return a ^ b;
  case '|': return a | b;
  case EQUAL_EQUAL: return a == b;
  case NOT_EQUAL: return a != b;
  case LESS_EQUAL: return a <= b;
  case GREATER_EQUAL: return a >= b;
  case LEFT_LEFT: return static_cast<int32_t>(ua << (ub & 31));
  case RIGHT_RIGHT: return a >> (ub & 31);
  default: Qel_Assert("lex", 6);
  }
}

// Reduces the end of the buffer for the incoming token.  False: decline
// (the run ends).
bool reduce(int16_t incoming) {
  if (incoming == STAR_STAR)
    return false;
  while (gFill >= 2) {
    tokenentry &last = gTokenBuffer[gFill - 1];
    tokenentry &prev = gTokenBuffer[gFill - 2];
    if (last.role == kClose) {
      if (gFill >= 3 && prev.role == kOperand && gTokenBuffer[gFill - 3].role == kOpen) {
        int32_t v = prev.value;
        collapse(gFill - 3, v);
        continue;
      }
      return false;
    }
    if (last.role != kOperand)
      return last.role != kOther; // an operator or "(" waits for more
    switch (prev.role) {
    case kUnary: {
      if (gFill >= 3 && gTokenBuffer[gFill - 3].role == kOperand)
        return false;
      int32_t v = last.value;
      switch (prev.token) {
      case '-': v = static_cast<int32_t>(0u - static_cast<uint32_t>(v)); break;
      case '~': v = ~v; break;
      case '!': v = v == 0; break;
      default: break;
      }
      collapse(gFill - 2, v);
      continue;
    }
    case kBinary: {
      if (gFill < 3 || gTokenBuffer[gFill - 3].role != kOperand)
        return false;
      if (strengthOf(prev.token) < strengthOf(incoming))
        return true;
      int32_t v = applyBinary(prev.token, gTokenBuffer[gFill - 3].value, last.value);
      collapse(gFill - 3, v);
      continue;
    }
    case kCond: {
      if (prev.token == '?')
        return true;
      if (gFill < 5 || gTokenBuffer[gFill - 3].role != kOperand || gTokenBuffer[gFill - 4].role != kCond ||
          gTokenBuffer[gFill - 4].token != '?' || gTokenBuffer[gFill - 5].role != kOperand)
        return false;
      if (strengthOf(':') < strengthOf(incoming))
        return true;
      int32_t v = gTokenBuffer[gFill - 5].value ? gTokenBuffer[gFill - 3].value : last.value;
      collapse(gFill - 5, v);
      continue;
    }
    case kOpen: return true;
    default: return false;
    }
  }
  return true;
}

void appendEntry(int16_t token, int16_t role, int32_t value) {
  QEL_ASSERT(gFill < QEL_LEX_TOKENSTACK, "lex", 7);
  tokenentry &e = gTokenBuffer[gFill++];
  e.token = token;
  e.role = role;
  e.value = value;
  e.yv = gQel_yylval;
}

bool isOperandToken(int16_t t) { return (foldClass(t) & 7) == 1; }

// The token that the next one follows. An end of input is none: console
// text read a unit at a time goes on after the token before it.
void follow(int16_t token) {
  if (token != 0)
    gPrevToken = token;
}

// Classifies a new raw token and appends it, starting or ending a run.
void classify(int16_t token) {
  int16_t prev = gPrevToken;
  follow(token);
  int cls = foldClass(token) & 7;
  // Inside a cast: the operand after it is never folded.
  if (gCastState == 2) {
    if (token == '+' || token == '-' || token == '!' || token == '~') {
      appendEntry(token, kOther, 0);
      return;
    }
    gCastState = 0;
    if (isOperandToken(token)) {
      appendEntry(token, kOther, 0);
      return;
    }
  }
  if (gCastState == 1) {
    if (token == ')') {
      gCastState = 2;
      if (!gPassThrough)
        endRun();
      appendEntry(token, kOther, 0);
      return;
    }
    if (token != '[' && token != ']' && token != ',' && token != '*')
      gCastState = 0;
  }
  switch (cls) {
  case 1: {
    if (token == E_CONSTANT && gQel_TypeEnum &&
        gQel_yylval.type == static_cast<uint16_t>(gQel_TypeEnum->dsym_type)) {
      int32_t v = Qel_LexConstantValue(token, gQel_yylval.text);
      if (v >= 160) {
        endRun();
        appendEntry(token, kOther, 0);
        return;
      }
    }
    int32_t v = Qel_LexConstantValue(token, token == E_CONSTANT ? gQel_yylval.text : gQel_TokenText);
    if (gPassThrough && hasBit(prev, kBitRunStart))
      gPassThrough = false;
    appendEntry(token, kOperand, v);
    return;
  }
  case 2:
    if (token == '(') {
      if (gPassThrough && hasBit(prev, kBitUnary)) {
        gPassThrough = false;
        gParenCount = 0;
        gParensClosed = false;
      }
      if (!gPassThrough)
        ++gParenCount;
      appendEntry(token, kOpen, 0);
    } else {
      if (!gPassThrough) {
        if (gParenCount <= 0) {
          endRun();
          appendEntry(token, kOther, 0);
          return;
        }
        if (--gParenCount == 0)
          gParensClosed = true;
      }
      appendEntry(token, kClose, 0);
    }
    return;
  case 3:
    if (!gPassThrough)
      endRun();
    if (prev == '(')
      gCastState = 1;
    appendEntry(token, kOther, 0);
    return;
  case 4:
    if (hasBit(prev, kBitUnary)) {
      if (gPassThrough && hasBit(prev, kBitRunStart))
        gPassThrough = false;
      appendEntry(token, kUnary, 0);
    } else {
      appendEntry(token, kBinary, 0);
    }
    return;
  case 5:
    if (gPassThrough && hasBit(prev, kBitRunStart))
      gPassThrough = false;
    appendEntry(token, kUnary, 0);
    return;
  case 6: appendEntry(token, kBinary, 0); return;
  case 7: appendEntry(token, kCond, 0); return;
  default:
    if (!gPassThrough)
      endRun();
    appendEntry(token, kOther, 0);
    return;
  }
}

int16_t rawToken() {
  for (;;) {
    int16_t t = Qel_LexBody();
    if (t != -1)
      return t;
  }
}

// A raw token read for the folder, held until the folder has taken it in.
int16_t incoming() {
  int16_t t = rawToken();
  gIncoming = t;
  gIncomingValue = gQel_yylval;
  gHasIncoming = true;
  return t;
}

int16_t deliver() {
  tokenentry &e = gTokenBuffer[gDeliver++];
  int16_t token = e.token;
  if (token == FOLDED_CONSTANT) {
    std::snprintf(gQel_TokenText, QEL_LEX_TOKENTEXT, "%ld", static_cast<long>(e.value));
    Qel_LexTokenCreate(L_CONSTANT, 0);
    token = L_CONSTANT;
  } else {
    gQel_yylval = e.yv;
    // The token text follows the delivered token (traces, and the parser's
    // callers that read it).
    if (token != DATATYPE && e.yv.text && token >= DATATYPE)
      std::snprintf(gQel_TokenText, QEL_LEX_TOKENTEXT, "%s", e.yv.text);
  }
  if (traceOn(gQel_DoTokenTrace))
    qelcomp::ConsolePrintf("Token:%d %s %.80s\n", token, Qel_LexTokenname(token),
                           token >= 348 && token <= 355 ? gQel_TokenText : "");
  return token;
}

// Takes the next raw token in, for the parser that holds errors (hold) or
// for any other reader: an error raised on the way is held in place of the
// token that raised it, after the tokens read before it.
template <typename F>
void takeIn(bool hold, F &&body) {
  if (!hold) {
    std::forward<F>(body)();
    return;
  }
  gDirectiveFailed = false;
  cQelException *e = nullptr;
  {
    int16_t quiet = gQel_QuietCompileErrors;
    gQel_QuietCompileErrors = 1;
    e = Qel_Protect(std::forward<F>(body));
    gQel_QuietCompileErrors = quiet;
  }
  if (!e)
    return;
  if (e->GetMajor() != cMajExCompile)
    Qel_Throw(e, 0);
  gHeldError = e;
  endRun();
  gCastState = 0;
  gQel_yylval = YYSTYPE{};
  appendEntry(gDirectiveFailed ? HELD_DIRECTIVE_ERROR : HELD_ERROR, kOther, 0);
  gDirectiveFailed = false;
}

int nextToken(bool hold) {
  buildFoldClasses();
  gQel_TokenStack = gTokenBuffer;
  for (;;) {
    if (gPassThrough) {
      if (gDeliver < gFill)
        return deliver();
      // Empty: restart the buffer with a new token, which may start a run.
      gFill = gDeliver = 0;
      takeIn(hold, [] { classify(incoming()); });
      gHasIncoming = false;
      continue;
    }
    // In a run: the reducer sees each token first; a run ends when it
    // declines, when its parentheses are closed, or when the buffer is full.
    int16_t t = 0;
    bool reducing = false;
    bool accepted = false;
    bool classified = false;
    takeIn(hold, [&] {
      t = incoming();
      reducing = true;
      accepted = t != 0 && reduce(t);
      reducing = false;
      if (!accepted || gParensClosed || gFill >= QEL_LEX_FOLDRUN)
        return;
      classify(t);
      classified = true;
    });
    if (reducing) {
      // A reduction's error is held: the token that came to it follows.
      follow(t);
      gQel_yylval = gIncomingValue;
      appendEntry(t, kOther, 0);
      gHasIncoming = false;
      continue;
    }
    if (!classified && !gPassThrough) {
      endRun();
      follow(t);
      gCastState = 0;
      appendEntry(t, kOther, 0);
      gHasIncoming = false;
      continue;
    }
    gHasIncoming = false;
    if (gFill >= QEL_LEX_FOLDRUN)
      endRun();
  }
}

} // namespace

int Qel_yylex() { return nextToken(false); }

int Qel_LexParserToken() { return nextToken(true); }

bool Qel_LexTokensBuffered() { return gDeliver < gFill; }

bool Qel_LexIsHeldError(int token) { return token == HELD_ERROR || token == HELD_DIRECTIVE_ERROR; }

void Qel_LexRaiseHeldError() {
  cQelException *e = gHeldError;
  if (!e)
    Qel_CompileError("Syntax error");
  gHeldError = nullptr;
  Qel_ReportCompileError(e);
  Qel_Throw(e, 0);
}

int16_t Qel_LexPassOverToken() {
  if (gDeliver < gFill)
    return deliver();
  if (gHasIncoming) {
    gHasIncoming = false;
    gQel_yylval = gIncomingValue;
    return gIncoming;
  }
  gFill = gDeliver = 0;
  endRun();
  gCastState = 0;
  // Past the end the lexer reads nothing more.
  if (gQel_LexEOF)
    return 0;
  // An error is held in place of its token, as for the parser: the token
  // read to see that the broken unit ended may be the next unit's, and its
  // error is that unit's.
  int16_t t = 0;
  gDirectiveFailed = false;
  cQelException *e = Qel_Protect([&] { t = rawToken(); });
  if (!e) {
    follow(t);
    return t;
  }
  if (e->GetMajor() != cMajExCompile)
    Qel_Throw(e, 0);
  gHeldError = e;
  gQel_yylval = YYSTYPE{};
  t = gDirectiveFailed ? HELD_DIRECTIVE_ERROR : HELD_ERROR;
  gDirectiveFailed = false;
  return t;
}

bool Qel_LexReadingToken() { return gInToken > 0; }

void Qel_LexTest() {
  while (Qel_yylex() != 0) {
  }
}

// ---------------------------------------------------------------------------
// Error context

void Qel_LexContextN(char *dest, size_t size) {
  std::string out = "Error Context:\n";
  if (gRingFilled == 0 && gQel_LexLineNumber == 0) {
    out += "[No input processed]";
  } else {
    // The ring's content in order, oldest first.
    char linear[QEL_LEX_RECENT];
    int filled = gRingFilled;
    char *p = gQel_RecentReadcp;
    for (int i = filled - 1; i >= 0; --i) {
      p = ringBack(p);
      linear[i] = *p;
    }
    int pending = static_cast<int>((gQel_RecentReadcp - gQel_RecentNextcp + QEL_LEX_RECENT) % QEL_LEX_RECENT);
    int nextIdx = filled - pending;
    if (filled > 0 && linear[filled - 1] == '\0')
      --filled;
    if (nextIdx > filled)
      nextIdx = filled;
    // Back to the start of the line before the current one; a string
    // source shows all that the ring holds.
    int start = nextIdx;
    int ends = 0;
    while (start > 0 && gQel_LexSource != 3) {
      if (linear[start - 1] == '\n' && ++ends == 2)
        break;
      --start;
    }
    if (gQel_LexSource == 3)
      start = 0;
    int lines = 0;
    for (int i = start; i < filled - 1; ++i)
      if (linear[i] == '\n')
        ++lines;
    int line = gQel_LexLineNumber - lines;
    char num[32];
    std::snprintf(num, sizeof num, "[line %d] ", line);
    out += num;
    for (int i = start; i < filled; ++i) {
      if (i == nextIdx)
        out += "<>";
      char c = linear[i];
      if (c == '\n') {
        if (i == filled - 1)
          break;
        std::snprintf(num, sizeof num, "\n[line %d] ", ++line);
        out += num;
        continue;
      }
      out += c;
    }
    if (nextIdx >= filled)
      out += "<>";
    // The rest of the current line, unless it was read to its end.
    const char *rest = gQel_LexSource == 3 ? gQel_LexInCp : gQel_Rawcp;
    if (filled > 0 && linear[filled - 1] == '\n')
      rest = nullptr;
    int shown = 0;
    for (; rest && rest[shown] && rest[shown] != '\n' && shown < 99; ++shown)
      out += rest[shown];
    // A long console line is read in chunks; it goes on after this one.
    const char *more = gQel_CurrentConsolePos;
    if (rest && !rest[shown] && gQel_LexSource != 3 && gQel_LexIncludeDepth == 0 && gConsoleMidLine && more)
      for (; *more && *more != '\n' && *more != '\r' && shown < 99; ++more, ++shown)
        out += *more;
  }
  if (!dest) {
    qelcomp::ListLine(out.c_str());
    return;
  }
  if (size == 0)
    return;
  size_t n = out.size() < size - 1 ? out.size() : size - 1;
  std::memcpy(dest, out.data(), n);
  dest[n] = '\0';
}

void Qel_LexContext(char *dest) { Qel_LexContextN(dest, 1024); }
