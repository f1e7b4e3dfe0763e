// Console text compiled and run a unit at a time.
#include "rtdrovan/consoleunits.h"

#include <algorithm>
#include <cstdio>

#include "corelang/langexec.h"
#include "corelang/lex.h"
#include "corelang/lexunit.h"
#include "rtdrovan/rtdrovan.h"

namespace rtdrovan {

namespace {

bool blank(const std::string &text, std::size_t from) {
  return text.find_first_not_of(" \t\r\n\v\f", from) == std::string::npos;
}

} // namespace

ConsoleUnits::ConsoleUnits() { Qel_LexInit(1, stdin, nullptr); }

ConsoleUnits::~ConsoleUnits() { Qel_LexEndConsoleText(); }

void ConsoleUnits::add(const std::string &text) {
  // A long session at a terminal keeps only the lines from the next unit's.
  constexpr std::size_t kKept = 65536;
  if (lineStart_ > kKept) {
    text_.erase(0, lineStart_);
    next_ -= lineStart_;
    readTo_ -= std::min(readTo_, lineStart_);
    lineStart_ = 0;
  }
  text_ += text;
  blankLine_ = blank(text, 0);
}

// Whether a unit so scanned is to run now.
bool ConsoleUnits::whole(QelUnitState state, bool ended) const {
  switch (state) {
  case QelUnitState::kNone: return false;
  case QelUnitState::kComplete: return true;
  case QelUnitState::kOpen: return ended || blankLine_;
  case QelUnitState::kUnfinished: return ended;
  }
  return false;
}

void ConsoleUnits::run(bool ended) {
  for (;;) {
    if (broken_ && !passOver(ended))
      return;
    QelUnitScan unit = scan(scanner_, ended);
    // White space and comments wait for the unit they lead (a doc comment
    // belongs to the declaration after it).
    if (!whole(unit.state, ended))
      return;
    compile(unit.state == QelUnitState::kUnfinished ? text_.size() : unit.end);
  }
}

QelUnitScan ConsoleUnits::scan(QelUnitScanner &scanner, bool ended) const {
  QelUnitScan unit = scanner.scan(std::string_view(text_).substr(lineStart_), ended);
  unit.end += lineStart_;
  return unit;
}

// Compiles the text from next_ to end, and runs it as top-level statements.
void ConsoleUnits::compile(std::size_t end) {
  char *text = text_.data();
  gQel_ConsoleInput = text;
  Qel_LexConsoleUnit(text + next_, text + end, line_, static_cast<int32_t>(next_ - lineStart_));
  const int32_t compileFailures = gQel_TopLevelCompileFailures;
  cQelException *failure = nullptr;
  if (Qel_ExecuteSource(&failure)) {
    failed_ = true;
    raised_ = failure;
  }
  const std::size_t readTo = static_cast<std::size_t>(gQel_CurrentConsolePos - text);
  // add() grows the text and drops its front before the next unit.
  Qel_LexEndConsoleText();
  consoleFlush();
  if (gQel_TopLevelCompileFailures == compileFailures) {
    advance(end);
    return;
  }
  broken_ = true;
  readTo_ = readTo;
  passer_ = QelUnitScanner(next_ - lineStart_, true);
}

// Passes over the unit that failed to compile, strings ending with their
// lines: a missing quote must not swallow the units after it. False while
// the text does not yet show where the unit ends.
bool ConsoleUnits::passOver(bool ended) {
  QelUnitScan unit = scan(passer_, ended);
  if (!whole(unit.state, ended))
    return false;
  if (unit.state == QelUnitState::kUnfinished) {
    if (!blank(text_, readTo_))
      showError("Input skipped to its end: the unit that failed to compile does not end before it");
    unit.end = text_.size();
  }
  broken_ = false;
  advance(unit.end);
  // The lexer's look-back went with the error: an error in the next unit
  // shows its own lines, not a blank rest of this one.
  std::size_t lineEnd = text_.find_first_not_of(" \t\v\f", next_);
  if (lineEnd != std::string::npos && (text_[lineEnd] == '\r' || text_[lineEnd] == '\n'))
    advance(lineEnd + (text_.compare(lineEnd, 2, "\r\n") == 0 ? 2 : 1));
  return true;
}

// Moves the start of the next unit to the offset to, counting lines.
void ConsoleUnits::advance(std::size_t to) {
  for (std::size_t i = next_; i < to; ++i) {
    // "\r\n" ends one line, as do "\n" and "\r" alone.
    if (text_[i] == '\n' || (text_[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n'))) {
      ++line_;
      lineStart_ = i + 1;
    }
  }
  next_ = to;
  scanner_ = QelUnitScanner(next_ - lineStart_, false);
}

} // namespace rtdrovan
