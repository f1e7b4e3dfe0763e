// The end of a unit of console text: a small reader of the grammar's outline
// (heads, blocks, else branches, bodies) over tokens read as the lexer reads
// them. It needs no symbols: a "{" that does not follow "=" opens a body or
// a block, and braces balance in every unit that compiles.
#include "corelang/lexunit.h"

#include "corelang/dbcs.h"
#include "corelang/lex.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// The text stopped where the unit needs more of it.
struct TextEnded {};

enum class Kind { kEnd, kName, kValue, kPunct };

struct Token {
  Kind kind = Kind::kEnd;
  std::size_t begin = 0;
  std::size_t end = 0;
  char punct = 0; // kPunct: the character, ':' alone; "::" is 'C'
};

// What a head waits for once the statement it governs is whole.
enum class Pending { kElse, kWhile };

bool isNameStart(unsigned char c) { return (c < 128 && std::isalpha(c)) || c == '_' || c == '$'; }
bool isNameChar(unsigned char c) { return (c < 128 && std::isalnum(c)) || c == '_' || c == '$'; }
bool isPunct(const Token &t, char c) { return t.kind == Kind::kPunct && t.punct == c; }

class UnitScanner {
public:
  UnitScanner(std::string_view text, std::size_t start, bool lineStrings)
      : text_(text), pos_(start), lineStrings_(lineStrings) {}
  QelUnitScan scan();

private:
  // Characters, lines and directives.
  bool atEnd() const { return pos_ >= text_.size(); }
  bool lineEnd(std::size_t at) const { return text_[at] == '\n' || text_[at] == '\r'; }
  bool lineStart(std::size_t at) const { return at == 0 || lineEnd(at - 1); }
  char at(std::size_t offset) const { return pos_ + offset < text_.size() ? text_[pos_ + offset] : '\0'; }
  void skipLine();
  bool directiveLine() const;
  bool directive();
  void skipSpace();
  void readString();
  void readChar();
  Token read();

  // Tokens.
  const Token &peek();
  Token take();
  std::string_view word(const Token &t) const { return text_.substr(t.begin, t.end - t.begin); }
  bool isWord(const Token &t, std::string_view w) const { return t.kind == Kind::kName && word(t) == w; }
  bool nextIs(char c) { return isPunct(peek(), c); }
  bool optional(char c);
  bool optionalWord(std::string_view w);

  // The grammar's outline.
  QelUnitScan ending() const;
  void statement();
  bool close(std::vector<Pending> &pending);
  void simple(const Token &first);
  void generic(Token t);
  void parens(bool forHead);
  void blockRest();
  void typeRest();
  void tryRest();
  void doRest();

  std::string_view text_;
  std::size_t pos_;
  bool lineStrings_;
  std::size_t end_ = 0; // one past the last token taken
  Token ahead_;
  bool hasAhead_ = false;
  bool open_ = false;      // the text stopped where a token could continue the unit
  bool inComment_ = false; // the text stopped inside a block comment
  // Directive lines: a unit of their own before a unit's first token, white
  // space inside it; #ifdef and #ifndef hold the unit open to their #endif.
  bool leading_ = true;
  bool lineUnit_ = false;       // a directive line or an #endif ended the unit
  std::size_t lineUnitEnd_ = 0; // one past that line
  int conditionals_ = 0;
};

void UnitScanner::skipLine() {
  while (!atEnd() && !lineEnd(pos_))
    ++pos_;
  if (!atEnd() && text_[pos_] == '\r')
    ++pos_;
  if (!atEnd() && text_[pos_] == '\n')
    ++pos_;
}

// The lexer hands a line whose first character other than a blank is "#"
// to the preprocessor.
bool UnitScanner::directiveLine() const {
  std::size_t p = pos_;
  while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\t'))
    ++p;
  return p < text_.size() && text_[p] == '#';
}

// Passes over the directive line at pos_; true when it ends the unit.
bool UnitScanner::directive() {
  std::size_t p = text_.find('#', pos_) + 1;
  while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\t'))
    ++p;
  std::string_view name = text_.substr(p);
  // The preprocessor knows its words by their starts.
  const bool opens = name.starts_with("ifdef") || name.starts_with("ifndef");
  const bool closes = name.starts_with("endif") && conditionals_ > 0;
  skipLine();
  if (opens) {
    ++conditionals_;
    return false;
  }
  if (closes) {
    if (--conditionals_ > 0)
      return false;
    lineUnitEnd_ = pos_;
    return leading_;
  }
  if (!leading_ || conditionals_ > 0)
    return false;
  lineUnitEnd_ = pos_;
  return true;
}

void UnitScanner::skipSpace() {
  while (!atEnd()) {
    if (lineStart(pos_) && directiveLine()) {
      if (directive()) {
        lineUnit_ = true;
        return;
      }
      continue;
    }
    char c = text_[pos_];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      ++pos_;
    } else if (c == '/' && at(1) == '*') {
      std::size_t close = text_.find("*/", pos_ + 2);
      if (close == std::string_view::npos) {
        pos_ = text_.size();
        inComment_ = true;
        return;
      }
      pos_ = close + 2;
    } else if (c == '/' && at(1) == '/') {
      while (!atEnd() && !lineEnd(pos_))
        ++pos_;
    } else if (c == '\\' && (at(1) == '\n' || at(1) == '\r')) {
      ++pos_; // a backslash before a line end joins the lines
    } else {
      return;
    }
  }
}

// A string constant runs to its closing quote; a backslash escapes the next
// character or joins the next line.
void UnitScanner::readString() {
  ++pos_;
  while (!atEnd()) {
    unsigned char c = static_cast<unsigned char>(text_[pos_]);
    if (c == '"') {
      ++pos_;
      return;
    }
    if (lineStrings_ && lineEnd(pos_))
      return;
    if (c == '\\') {
      pos_ += at(1) == '\r' && at(2) == '\n' ? 3 : 2;
      continue;
    }
    pos_ += Qel_KanjiValidLeadByte(c) ? 2 : 1;
  }
  pos_ = std::min(pos_, text_.size());
}

// A character constant never goes past its line: the lexer refuses one
// that is not closed there.
void UnitScanner::readChar() {
  ++pos_;
  while (!atEnd() && !lineEnd(pos_)) {
    unsigned char c = static_cast<unsigned char>(text_[pos_]);
    if (c == '\'') {
      ++pos_;
      return;
    }
    std::size_t step = c == '\\' || Qel_KanjiValidLeadByte(c) ? 2 : 1;
    if (step == 2 && (at(1) == '\0' || at(1) == '\n' || at(1) == '\r'))
      step = 1;
    pos_ += step;
  }
}

Token UnitScanner::read() {
  skipSpace();
  Token t;
  t.begin = pos_;
  if (lineUnit_ || atEnd()) {
    t.end = pos_;
    return t;
  }
  unsigned char c = static_cast<unsigned char>(text_[pos_]);
  if (c == '"' || c == '\'') {
    t.kind = Kind::kValue;
    c == '"' ? readString() : readChar();
  } else if (isNameStart(c)) {
    t.kind = Kind::kName;
    while (!atEnd() && isNameChar(static_cast<unsigned char>(text_[pos_])))
      ++pos_;
  } else if (std::isdigit(c) || (c == '.' && std::isdigit(static_cast<unsigned char>(at(1))))) {
    t.kind = Kind::kValue;
    while (!atEnd() && (isNameChar(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.'))
      ++pos_;
  } else {
    t.kind = Kind::kPunct;
    t.punct = c == ':' && at(1) == ':' ? 'C' : static_cast<char>(c);
    pos_ += t.punct == 'C' ? 2 : 1;
  }
  t.end = pos_;
  return t;
}

const Token &UnitScanner::peek() {
  if (!hasAhead_) {
    ahead_ = read();
    hasAhead_ = true;
  }
  return ahead_;
}

Token UnitScanner::take() {
  Token t = peek();
  if (t.kind == Kind::kEnd)
    throw TextEnded{};
  hasAhead_ = false;
  leading_ = false;
  end_ = t.end;
  return t;
}

// Takes the character token c when it comes next. At the text's end the
// unit is whole so far, but the token could still come.
bool UnitScanner::optional(char c) {
  if (peek().kind == Kind::kEnd) {
    open_ = true;
    return false;
  }
  if (!nextIs(c))
    return false;
  take();
  return true;
}

bool UnitScanner::optionalWord(std::string_view w) {
  if (peek().kind == Kind::kEnd) {
    open_ = true;
    return false;
  }
  if (!isWord(peek(), w))
    return false;
  take();
  return true;
}

QelUnitScan UnitScanner::ending() const {
  if (lineUnit_)
    return {lineUnitEnd_, QelUnitState::kComplete};
  if (conditionals_ > 0 || inComment_)
    return {text_.size(), QelUnitState::kUnfinished};
  return {text_.size(), QelUnitState::kNone};
}

QelUnitScan UnitScanner::scan() {
  try {
    for (;;) {
      leading_ = true;
      if (peek().kind == Kind::kEnd)
        return ending();
      statement();
      if (conditionals_ == 0)
        return {std::max(end_, lineUnitEnd_), open_ ? QelUnitState::kOpen : QelUnitState::kComplete};
      // An #ifdef group is one unit: the preprocessor's levels last one unit.
      open_ = false;
    }
  } catch (const TextEnded &) {
    return {text_.size(), QelUnitState::kUnfinished};
  }
}

// A statement. A head (if, while, for, switch, do, a label) governs the
// statement after it; the heads wait on a stack rather than in recursion,
// so that no nesting exhausts the machine stack.
void UnitScanner::statement() {
  std::vector<Pending> pending;
  for (;;) {
    Token t = take();
    if (isWord(t, "if")) {
      parens(false);
      pending.push_back(Pending::kElse);
    } else if (isWord(t, "while") || isWord(t, "switch") || isWord(t, "for")) {
      parens(isWord(t, "for"));
    } else if (isWord(t, "do")) {
      pending.push_back(Pending::kWhile);
    } else if (t.kind == Kind::kName && nextIs(':') && !Qel_IsKeyword(std::string(word(t)).c_str())) {
      take(); // a label
    } else {
      simple(t);
      if (!close(pending))
        return;
    }
  }
}

// The statement the innermost head waited for is whole: the heads take
// what follows them. True when an else follows, whose statement comes next.
bool UnitScanner::close(std::vector<Pending> &pending) {
  while (!pending.empty()) {
    Pending p = pending.back();
    pending.pop_back();
    if (p == Pending::kWhile)
      doRest();
    else if (optionalWord("else"))
      return true;
  }
  return false;
}

// A statement that governs no other: a block, a try, a class, struct or
// enumeration, case and default, or one read up to its ";" or its body.
void UnitScanner::simple(const Token &first) {
  if (isPunct(first, '{'))
    return blockRest();
  if (isPunct(first, ';'))
    return;
  if (isWord(first, "try"))
    return tryRest();
  if (isWord(first, "class") || isWord(first, "struct") || isWord(first, "enum"))
    return typeRest();
  if (isWord(first, "default")) {
    optional(':');
    return;
  }
  if (!isWord(first, "case"))
    return generic(first);
  for (Token t = take(); !isPunct(t, ':') && !isPunct(t, ';'); t = take()) {
  }
}

// An expression statement, a declaration or a definition: up to its ";",
// or up to the end of its body. Braces after "=" hold an array's values.
void UnitScanner::generic(Token t) {
  int depth = 0;
  Token prev;
  for (;; prev = t, t = take()) {
    if (isPunct(t, '(') || isPunct(t, '[')) {
      ++depth;
    } else if (isPunct(t, ')') || isPunct(t, ']')) {
      if (depth > 0)
        --depth;
    } else if (isPunct(t, '{')) {
      blockRest();
      if (!isPunct(prev, '='))
        return; // a body, or a head broken before it
    } else if (isPunct(t, '}')) {
      return; // a stray brace ends the broken unit
    } else if (isPunct(t, ';')) {
      // A head broken at ";" still owns the body that follows it.
      if (depth > 0 && optional('{'))
        blockRest();
      return;
    }
  }
}

// The parenthesised part of a head. A ";" (past the two of a for) or a
// brace that holds no array's values breaks it there, and the head's
// statement follows.
void UnitScanner::parens(bool forHead) {
  if (!nextIs('('))
    return;
  Token prev = take();
  int depth = 1;
  int semicolons = 0;
  while (depth > 0) {
    const Token &next = peek();
    if (isPunct(next, '}') || (isPunct(next, '{') && !isPunct(prev, '=')))
      return;
    Token t = take();
    if (isPunct(t, '(') || isPunct(t, '['))
      ++depth;
    else if (isPunct(t, ')') || isPunct(t, ']'))
      --depth;
    else if (isPunct(t, '{'))
      blockRest();
    else if (isPunct(t, ';') && !(forHead && depth == 1 && ++semicolons <= 2))
      return;
    prev = t;
  }
}

// The rest of a block whose "{" was taken: braces balance in it.
void UnitScanner::blockRest() {
  for (int depth = 1; depth > 0;) {
    Token t = take();
    depth += isPunct(t, '{') ? 1 : isPunct(t, '}') ? -1 : 0;
  }
}

// A class, struct or enumeration: a declaration up to ";", or a body and
// the ";" after it.
void UnitScanner::typeRest() {
  for (Token t = take(); !isPunct(t, ';') && !isPunct(t, '}'); t = take()) {
    if (isPunct(t, '{')) {
      blockRest();
      optional(';');
      return;
    }
  }
}

// try { ... } catch e { ... }: the block, then the catch or finally head and
// the handler's block. A try without its handler is broken before what
// follows it.
void UnitScanner::tryRest() {
  if (!nextIs('{'))
    return;
  take();
  blockRest();
  if (peek().kind == Kind::kEnd)
    throw TextEnded{};
  if (!isWord(peek(), "catch") && !isWord(peek(), "finally"))
    return;
  for (Token t = take(); !isPunct(t, ';') && !isPunct(t, '}'); t = take()) {
    if (isPunct(t, '{'))
      return blockRest();
  }
}

// do's while (...); once its statement is whole.
void UnitScanner::doRest() {
  if (peek().kind == Kind::kEnd)
    throw TextEnded{};
  if (!isWord(peek(), "while"))
    return;
  take();
  parens(false);
  if (peek().kind == Kind::kEnd)
    throw TextEnded{};
  if (nextIs(';'))
    take();
}

} // namespace

QelUnitScan Qel_LexUnitScan(std::string_view text, std::size_t start, bool lineStrings) {
  return UnitScanner(text, start, lineStrings).scan();
}
