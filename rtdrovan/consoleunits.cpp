// Console input compiled and run a unit at a time.
#include "rtdrovan/consoleunits.h"

#include <cstdio>
#include <string>

#include "corelang/error.h"
#include "corelang/langexec.h"
#include "corelang/parser.h"
#include "rtdrovan/rtdrovan.h"

namespace rtdrovan {

namespace {

ConsoleUnits *gReader = nullptr;

bool blank(const std::string &text) { return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

bool lineEnd(const std::string &text, std::size_t i) {
  // "\r\n" ends one line, as do "\n" and "\r" alone.
  return text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'));
}

// Compile errors raised while the console reads through a broken unit are
// not reported: the unit's own error was.
struct QuietCompileErrors {
  int16_t was = gQel_QuietCompileErrors;
  QuietCompileErrors() { gQel_QuietCompileErrors = 1; }
  ~QuietCompileErrors() { gQel_QuietCompileErrors = was; }
  QuietCompileErrors(const QuietCompileErrors &) = delete;
  QuietCompileErrors &operator=(const QuietCompileErrors &) = delete;
};

// Held errors in a row without a token, past which the input is taken as
// ended: every error consumes input, but nothing must loop for ever.
constexpr int kMaxErrorsInARow = 100000;

} // namespace

ConsoleUnits::ConsoleUnits(Source source) : source_(std::move(source)) {
  Qel_LexInit(1, stdin, nullptr);
  // A token carried from other input must not start this one.
  Qel_ParserDropCarriedToken();
  gQel_ConsoleInput = text_.data();
  gQel_CurrentConsolePos = text_.data();
  outer_ = gReader;
  gQel_ConsoleMoreText = &ConsoleUnits::more;
  gReader = this;
  Qel_ParserSetTokenTap(&ConsoleUnits::tap);
}

ConsoleUnits::~ConsoleUnits() {
  Qel_LexEndConsoleText();
  gReader = outer_;
  // The hooks stay while a reader is left: it is the one they call.
  if (!gReader) {
    gQel_ConsoleMoreText = nullptr;
    Qel_ParserSetTokenTap(nullptr);
  }
}

QelConsoleMore ConsoleUnits::more() { return gReader->moreText(); }

void ConsoleUnits::tap(int token, std::uint32_t call) { gReader->token(token, call); }

void ConsoleUnits::run() {
  for (;;) {
    const int32_t compileFailures = gQel_TopLevelCompileFailures;
    cQelException *failure = nullptr;
    if (Qel_ExecuteSource(&failure)) {
      failed_ = true;
      raised_ = failure;
    }
    consoleFlush();
    // A compile error in an included file ended the file's reading: the
    // rest of the console's unit that holds the #include is passed over.
    if (gQel_TopLevelCompileFailures != compileFailures &&
        (!included_ || outline_.unitStart() < includeStart_))
      passOver();
    if (!endRead_)
      continue;
    if (inputEnded_)
      return;
    endRead_ = false;
    Qel_LexConsoleGoOn();
  }
}

// The lexer has read all the text given: the next piece of the input. An
// empty line ends a unit that could still go on, as a person at a
// terminal ends it; inside a string or a comment it is part of the token.
QelConsoleMore ConsoleUnits::moreText() {
  // What the units before wrote is seen before the input is waited for.
  consoleFlush();
  std::string piece;
  while (!inputEnded_ && piece.empty())
    inputEnded_ = !source_(piece);
  if (inputEnded_) {
    endRead_ = true;
    return QelConsoleMore::kInputEnd;
  }
  countLines(text_.size());
  text_ = std::move(piece);
  counted_ = 0;
  gQel_ConsoleInput = gQel_CurrentConsolePos = text_.data();
  if (blank(text_) && outline_.open() && !Qel_LexReadingToken()) {
    // The line is taken, as read, by the end it makes.
    gQel_CurrentConsolePos = text_.data() + text_.size();
    endRead_ = true;
    return QelConsoleMore::kUnitEnd;
  }
  return QelConsoleMore::kMore;
}

// Counts the line ends of the text before offset to.
void ConsoleUnits::countLines(std::size_t to) {
  for (; counted_ < to && counted_ < text_.size(); ++counted_)
    if (lineEnd(text_, counted_))
      ++line_;
}

// The line the lexer reads: that of the last character of the chunk it
// read last.
std::int32_t ConsoleUnits::line() {
  const char *pos = gQel_CurrentConsolePos;
  if (!pos || pos <= text_.data() || pos > text_.data() + text_.size())
    return line_;
  countLines(static_cast<std::size_t>(pos - text_.data()) - 1);
  return line_;
}

void ConsoleUnits::token(int token, std::uint32_t call) {
  // Only the console's own tokens: a compile the program runs reads other
  // input.
  if (gQel_LexSource != 1 || gQel_InDebugConsole)
    return;
  if (call != call_) {
    // What the units before wrote is out before the next runs, piped as at
    // a terminal: a unit that never ends leaves it written.
    consoleFlush();
    call_ = call;
    outline_ = QelUnitOutline();
    includeStart_ = kNoInclude;
    included_ = false;
  }
  const bool included = gQel_LexIncludeDepth > 0;
  if (included && !included_)
    includeStart_ = outline_.fed();
  included_ = included;
  lastToken_ = token;
  lastTokenLine_ = line();
  lastTokenValue_ = gQel_yylval;
  feed(static_cast<int16_t>(token), lastTokenLine_);
}

// A directive's error between units is a unit of its own, also after a
// unit that the next token could still go on with (an if whose else may
// come); inside a unit it is no token of it.
void ConsoleUnits::feed(int16_t token, std::int32_t at) {
  if (token == HELD_DIRECTIVE_ERROR && !outline_.between() && !outline_.open())
    return;
  outline_.feed(token, at);
}

// The unit that holds the last token the compiler read before its error
// (or, when it read none, the first token after), once it has ended.
bool ConsoleUnits::brokenUnit(std::uint64_t errorToken, QelOutlineUnit &unit) const {
  const std::uint64_t held = errorToken > 0 ? errorToken - 1 : 0;
  // The units end in order, the one sought among the last two.
  const std::vector<QelOutlineUnit> &ended = outline_.ended();
  const QelOutlineUnit *holding = nullptr;
  // An error that the lexer or the preprocessor held belongs to the unit of
  // its own token, whatever ended before it.
  const bool heldError = Qel_LexIsHeldError(lastToken_);
  for (auto it = ended.rbegin(); it != ended.rend() && it->end >= held; ++it) {
    // A unit the error token follows on a line of its own (a do whose
    // while never came) broke before it: the token starts the next unit.
    if (!heldError && errorToken > 0 && it->end == held && lastTokenLine_ > it->lastLine) {
      unit = *it;
      return true;
    }
    if (it->first <= held && held < it->end)
      holding = &*it;
  }
  if (!holding)
    return false;
  unit = *holding;
  return true;
}

// Reads on with the compiler's lexer to the end of the unit that failed to
// compile, so that nothing of it runs. A token read only to see that the
// unit had ended starts the next, and an error held in its place is the
// next unit's: it is raised there. Errors held inside the unit are not
// reported: the unit's own error was.
void ConsoleUnits::passOver() {
  const std::uint64_t errorToken = outline_.fed();
  // The compiler read the end: it ended the unit.
  if (lastToken_ == 0 && errorToken > 0) {
    if (!outline_.ended().empty())
      report(outline_.ended().back());
    return;
  }
  QuietCompileErrors quiet;
  const std::int32_t errorLine = line();
  QelOutlineUnit unit{};
  int16_t last = -1;
  YYSTYPE value{};
  int errors = 0;
  while (!brokenUnit(errorToken, unit)) {
    int16_t t = 0;
    // Compile errors come held; any other fault is passed over too.
    cQelException *fault = Qel_Protect([&] { t = Qel_LexPassOverToken(); });
    errors = fault || Qel_LexIsHeldError(t) ? errors + 1 : 0;
    if (errors >= kMaxErrorsInARow)
      t = 0;
    else if (fault)
      continue;
    last = t;
    value = gQel_yylval;
    const std::int32_t at = line();
    // An error before the unit's first token that stands on a line of its
    // own (a directive's) broke no unit of the lines after it.
    if (errorToken == 0 && outline_.fed() == 0 && (t == 0 || at > errorLine)) {
      if (t > 0)
        Qel_ParserCarryToken(t, value);
      return;
    }
    feed(t, at);
  }
  if (unit.end < errorToken)
    Qel_ParserCarryToken(lastToken_, lastTokenValue_); // the error token starts the next unit
  else if (outline_.fed() > unit.end && outline_.fed() > errorToken && last > 0)
    Qel_ParserCarryToken(last, value);
  report(unit);
}

// Names the lines that a broken unit of more than one took with it: a
// missing quote or brace may make the unit hold more than its writer meant.
void ConsoleUnits::report(const QelOutlineUnit &unit) const {
  if (unit.lastLine <= unit.firstLine)
    return;
  const std::string lines = std::to_string(unit.firstLine) + " to " + std::to_string(unit.lastLine);
  if (unit.unfinished && inputEnded_) {
    showError(("Input skipped to its end (lines " + lines +
               "): the unit that failed to compile does not end before it")
                  .c_str());
    return;
  }
  showError(("Lines " + lines + " passed over: they hold the unit that failed to compile").c_str());
}

} // namespace rtdrovan
