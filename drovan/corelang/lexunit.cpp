// The end of a unit of console text: a small reader of the grammar's outline
// (heads, blocks, else branches, bodies) over tokens read as the lexer reads
// them. It needs no symbols: a "{" that does not follow "=" opens a body or
// a block, and braces balance in every unit that compiles.
//
// The routines of the outline keep their place and their locals in frames
// rather than on the machine stack, so that the reading can stop where the
// text given so far does and go on from there when more comes. A step of a
// routine looks at the token it needs before it changes anything, and a
// token is read whole or not at all: a step that the text cannot yet decide
// is taken again, from its start, once the text has grown.
#include "corelang/lexunit.h"

#include "corelang/cppdef.h"
#include "corelang/dbcs.h"
#include "corelang/lex.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <string>
#include <vector>

namespace {

// The text given so far stops where the reading needs more of it.
struct NeedMore {};
// The text, all there is of it, stops inside the unit.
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

// The routines of the outline, and where one stands.
enum class Routine { kScan, kStatement, kDefault, kCase, kGeneric, kParens, kBlock, kType, kTry, kDo };
enum class Step { kStart, kAfter, kAfterIf, kLabel, kClose, kNext, kSemicolon, kLoop, kHandler };

struct Frame {
  explicit Frame(Routine r) : routine(r) {}
  Routine routine;
  Step step = Step::kStart;
  int depth = 0;
  int semicolons = 0;
  bool forHead = false;
  Token token; // the token at hand
  Token prev;  // the one before it
};

std::uint64_t gCharsRead = 0;

bool isNameStart(unsigned char c) { return (c < 128 && std::isalpha(c)) || c == '_' || c == '$'; }
bool isNameChar(unsigned char c) { return (c < 128 && std::isalnum(c)) || c == '_' || c == '$'; }
bool isPunct(const Token &t, char c) { return t.kind == Kind::kPunct && t.punct == c; }

} // namespace

class QelUnitScanner::Reader {
public:
  Reader(std::size_t start, bool lineStrings) : pos_(start), mark_(start), lineStrings_(lineStrings) {
    frames_.emplace_back(Routine::kScan);
  }
  QelUnitScan scan(std::string_view text, bool all);

private:
  // Characters, lines and directives. Past the text given so far the
  // reading needs more, unless that text is all there is.
  bool atEnd() const {
    if (pos_ < text_.size())
      return false;
    if (!final_)
      throw NeedMore{};
    return true;
  }
  char at(std::size_t offset) const {
    if (pos_ + offset < text_.size())
      return text_[pos_ + offset];
    if (!final_)
      throw NeedMore{};
    return '\0';
  }
  void need(std::size_t offset) const { static_cast<void>(at(offset)); }
  void advance(std::size_t n = 1) {
    pos_ += n;
    read_ += n;
  }
  bool lineEnd(std::size_t i) const { return text_[i] == '\n' || text_[i] == '\r'; }
  bool lineStart(std::size_t i) const { return i == 0 || lineEnd(i - 1); }
  void skipLine();
  bool directiveLine() const;
  bool directive();
  void skipSpace();
  void blockComment();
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
  QelUnitScan run();
  void step();
  void call(Routine routine, const Token &token = {});
  void callParens(bool forHead);
  void callBlock();
  void ret() { frames_.pop_back(); }
  void finish(QelUnitScan result);
  QelUnitScan ending() const;
  void scanStep(Frame &f);
  void statementStep(Frame &f);
  void close();
  void simple(const Token &first);
  void caseStep();
  void genericStep(Frame &f);
  void parensStep(Frame &f);
  void blockStep(Frame &f);
  void typeStep(Frame &f);
  void tryStep(Frame &f);
  void doStep(Frame &f);

  std::string_view text_;
  bool final_ = false; // the text is all there is
  std::size_t pos_;
  std::size_t mark_;       // where the token or the blank being read began
  std::uint64_t read_ = 0; // characters read, again when read again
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
  // How far a block comment or a string constant that the text stopped in
  // was read, so that it is not read again from its start.
  std::size_t commentStart_ = std::string_view::npos;
  std::size_t commentSearched_ = 0;
  std::size_t stringStart_ = std::string_view::npos;
  std::size_t stringReached_ = 0;
  // The routines under way, the innermost last, and the heads that wait.
  std::vector<Frame> frames_;
  std::vector<Pending> pending_;
  bool done_ = false;
  QelUnitScan result_{};
};

void QelUnitScanner::Reader::skipLine() {
  while (!atEnd() && !lineEnd(pos_))
    advance();
  if (!atEnd() && text_[pos_] == '\r')
    advance();
  if (!atEnd() && text_[pos_] == '\n')
    advance();
}

// The lexer hands a line whose first character other than a blank is "#"
// to the preprocessor.
bool QelUnitScanner::Reader::directiveLine() const {
  std::size_t p = pos_;
  while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\t'))
    ++p;
  if (p == text_.size() && !final_)
    throw NeedMore{};
  return p < text_.size() && text_[p] == '#';
}

// Passes over the directive line at pos_; true when it ends the unit.
bool QelUnitScanner::Reader::directive() {
  const std::size_t start = pos_;
  skipLine();
  const QelCppDirective d =
      Qel_CppDirectiveOf(std::string(text_.substr(start, pos_ - start)).c_str(), nullptr);
  const bool opens = d == QelCppDirective::kIfdef || d == QelCppDirective::kIfndef;
  const bool closes = d == QelCppDirective::kEndif && conditionals_ > 0;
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

void QelUnitScanner::Reader::skipSpace() {
  for (;;) {
    mark_ = pos_;
    if (atEnd())
      return;
    if (lineStart(pos_) && directiveLine()) {
      if (directive()) {
        lineUnit_ = true;
        return;
      }
      continue;
    }
    char c = text_[pos_];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      advance();
    } else if (c == '/' && at(1) == '*') {
      blockComment();
      if (inComment_)
        return;
    } else if (c == '/' && at(1) == '/') {
      while (!atEnd() && !lineEnd(pos_))
        advance();
    } else if (c == '\\' && (at(1) == '\n' || at(1) == '\r')) {
      advance(); // a backslash before a line end joins the lines
    } else {
      return;
    }
  }
}

void QelUnitScanner::Reader::blockComment() {
  std::size_t from = pos_ + 2;
  if (commentStart_ == pos_)
    from = std::max(from, commentSearched_);
  std::size_t close = text_.find("*/", from);
  if (close == std::string_view::npos) {
    read_ += text_.size() - from;
    commentStart_ = pos_;
    commentSearched_ = text_.size() - 1; // a "*" there may meet the "/" to come
    if (!final_)
      throw NeedMore{};
    pos_ = text_.size();
    inComment_ = true;
    return;
  }
  read_ += close + 2 - from;
  pos_ = close + 2;
}

// A string constant runs to its closing quote; a backslash escapes the next
// character or joins the next line.
void QelUnitScanner::Reader::readString() {
  const std::size_t start = pos_;
  advance();
  if (stringStart_ == start)
    pos_ = std::max(pos_, stringReached_);
  for (;;) {
    stringStart_ = start;
    stringReached_ = pos_;
    if (atEnd())
      break;
    unsigned char c = static_cast<unsigned char>(text_[pos_]);
    if (c == '"') {
      advance();
      return;
    }
    if (lineStrings_ && lineEnd(pos_))
      return;
    if (c == '\\') {
      advance(at(1) == '\r' && at(2) == '\n' ? 3 : 2);
      continue;
    }
    if (Qel_KanjiValidLeadByte(c))
      need(1); // the pair's second byte may be yet to come
    advance(Qel_KanjiValidLeadByte(c) ? 2 : 1);
  }
  pos_ = std::min(pos_, text_.size());
}

// A character constant never goes past its line: the lexer refuses one
// that is not closed there.
void QelUnitScanner::Reader::readChar() {
  advance();
  while (!atEnd() && !lineEnd(pos_)) {
    unsigned char c = static_cast<unsigned char>(text_[pos_]);
    if (c == '\'') {
      advance();
      return;
    }
    std::size_t step = c == '\\' || Qel_KanjiValidLeadByte(c) ? 2 : 1;
    if (step == 2 && (at(1) == '\0' || at(1) == '\n' || at(1) == '\r'))
      step = 1;
    advance(step);
  }
}

Token QelUnitScanner::Reader::read() {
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
      advance();
  } else if (std::isdigit(c) || (c == '.' && std::isdigit(static_cast<unsigned char>(at(1))))) {
    t.kind = Kind::kValue;
    while (!atEnd() && (isNameChar(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.'))
      advance();
  } else {
    t.kind = Kind::kPunct;
    t.punct = c == ':' && at(1) == ':' ? 'C' : static_cast<char>(c);
    advance(t.punct == 'C' ? 2 : 1);
  }
  t.end = pos_;
  return t;
}

const Token &QelUnitScanner::Reader::peek() {
  if (!hasAhead_) {
    ahead_ = read();
    hasAhead_ = true;
  }
  return ahead_;
}

Token QelUnitScanner::Reader::take() {
  Token t = peek();
  if (t.kind == Kind::kEnd)
    throw TextEnded{};
  hasAhead_ = false;
  leading_ = false;
  end_ = t.end;
  return t;
}

// Takes the character token c when it comes next. At the end of all the
// text the unit is whole so far, but the token could still come.
bool QelUnitScanner::Reader::optional(char c) {
  if (peek().kind == Kind::kEnd) {
    open_ = true;
    return false;
  }
  if (!nextIs(c))
    return false;
  take();
  return true;
}

bool QelUnitScanner::Reader::optionalWord(std::string_view w) {
  if (peek().kind == Kind::kEnd) {
    open_ = true;
    return false;
  }
  if (!isWord(peek(), w))
    return false;
  take();
  return true;
}

// Reads on through the text given: the unit's end, or NeedMore where the
// text stops before the reading can tell.
QelUnitScan QelUnitScanner::Reader::scan(std::string_view text, bool all) {
  assert(text.size() >= text_.size() && "the text of a unit only grows");
  assert(!final_ && "no scan after the last");
  text_ = text;
  final_ = all;
  const std::uint64_t before = read_;
  QelUnitScan result;
  try {
    result = run();
  } catch (const NeedMore &) {
    pos_ = mark_;
    // What the text holds as it stands: the reading goes on as if it were
    // all there is, in a copy, and the next scan goes on from here.
    Reader ended = *this;
    ended.final_ = true;
    result = ended.run();
    gCharsRead += ended.read_ - read_;
  }
  gCharsRead += read_ - before;
  return result;
}

QelUnitScan QelUnitScanner::Reader::run() {
  try {
    while (!done_)
      step();
  } catch (const TextEnded &) {
    finish({text_.size(), QelUnitState::kUnfinished});
  }
  return result_;
}

void QelUnitScanner::Reader::step() {
  Frame &f = frames_.back();
  switch (f.routine) {
  case Routine::kScan: return scanStep(f);
  case Routine::kStatement: return statementStep(f);
  case Routine::kDefault: optional(':'); return ret();
  case Routine::kCase: return caseStep();
  case Routine::kGeneric: return genericStep(f);
  case Routine::kParens: return parensStep(f);
  case Routine::kBlock: return blockStep(f);
  case Routine::kType: return typeStep(f);
  case Routine::kTry: return tryStep(f);
  case Routine::kDo: return doStep(f);
  }
}

void QelUnitScanner::Reader::call(Routine routine, const Token &token) {
  frames_.emplace_back(routine);
  frames_.back().token = token;
}

void QelUnitScanner::Reader::callParens(bool forHead) {
  call(Routine::kParens);
  frames_.back().forHead = forHead;
}

void QelUnitScanner::Reader::callBlock() {
  call(Routine::kBlock);
  frames_.back().depth = 1;
}

void QelUnitScanner::Reader::finish(QelUnitScan result) {
  done_ = true;
  result_ = result;
}

QelUnitScan QelUnitScanner::Reader::ending() const {
  if (lineUnit_)
    return {lineUnitEnd_, QelUnitState::kComplete};
  if (conditionals_ > 0 || inComment_)
    return {text_.size(), QelUnitState::kUnfinished};
  return {text_.size(), QelUnitState::kNone};
}

// The unit: statements, as many as an #ifdef group holds.
void QelUnitScanner::Reader::scanStep(Frame &f) {
  if (f.step == Step::kStart) {
    leading_ = true;
    if (peek().kind == Kind::kEnd)
      return finish(ending());
    f.step = Step::kAfter;
    return call(Routine::kStatement);
  }
  if (conditionals_ == 0)
    return finish({std::max(end_, lineUnitEnd_), open_ ? QelUnitState::kOpen : QelUnitState::kComplete});
  // An #ifdef group is one unit: the preprocessor's levels last one unit.
  open_ = false;
  f.step = Step::kStart;
}

// A statement. A head (if, while, for, switch, do, a label) governs the
// statement after it; the heads wait on a stack, so that no nesting
// exhausts the memory.
void QelUnitScanner::Reader::statementStep(Frame &f) {
  switch (f.step) {
  case Step::kAfterIf:
    pending_.push_back(Pending::kElse);
    f.step = Step::kStart;
    return;
  case Step::kLabel: {
    const Token t = f.token;
    if (nextIs(':') && !Qel_IsKeyword(std::string(word(t)).c_str())) {
      take();
      f.step = Step::kStart;
      return;
    }
    f.step = Step::kClose;
    return simple(t);
  }
  case Step::kClose: return close();
  default: break;
  }
  const Token t = take();
  if (isWord(t, "if")) {
    f.step = Step::kAfterIf;
    return callParens(false);
  }
  if (isWord(t, "while") || isWord(t, "switch") || isWord(t, "for"))
    return callParens(isWord(t, "for"));
  if (isWord(t, "do"))
    return pending_.push_back(Pending::kWhile);
  if (t.kind == Kind::kName) {
    f.token = t; // a label, if a ":" follows
    f.step = Step::kLabel;
    return;
  }
  f.step = Step::kClose;
  simple(t);
}

// The statement the innermost head waited for is whole: the heads take
// what follows them. An else takes the statement that comes next.
void QelUnitScanner::Reader::close() {
  if (pending_.empty())
    return ret();
  if (pending_.back() == Pending::kWhile) {
    pending_.pop_back();
    return call(Routine::kDo);
  }
  const bool hasElse = optionalWord("else");
  pending_.pop_back();
  if (hasElse)
    frames_.back().step = Step::kStart;
}

// A statement that governs no other: a block, a try, a class, struct or
// enumeration, case and default, or one read up to its ";" or its body.
void QelUnitScanner::Reader::simple(const Token &first) {
  if (isPunct(first, '{'))
    return callBlock();
  if (isPunct(first, ';'))
    return;
  if (isWord(first, "try"))
    return call(Routine::kTry);
  if (isWord(first, "class") || isWord(first, "struct") || isWord(first, "enum"))
    return call(Routine::kType);
  if (isWord(first, "default"))
    return call(Routine::kDefault);
  call(isWord(first, "case") ? Routine::kCase : Routine::kGeneric, first);
}

void QelUnitScanner::Reader::caseStep() {
  Token t = take();
  if (isPunct(t, ':') || isPunct(t, ';'))
    ret();
}

// An expression statement, a declaration or a definition: up to its ";",
// or up to the end of its body. Braces after "=" hold an array's values.
void QelUnitScanner::Reader::genericStep(Frame &f) {
  switch (f.step) {
  case Step::kNext: {
    Token t = take();
    f.prev = f.token;
    f.token = t;
    break;
  }
  case Step::kAfter: // a block
    if (!isPunct(f.prev, '='))
      return ret(); // a body, or a head broken before it
    f.step = Step::kNext;
    return;
  case Step::kSemicolon: {
    // A head broken at ";" still owns the body that follows it.
    const bool body = optional('{');
    ret();
    if (body)
      callBlock();
    return;
  }
  default: break;
  }
  const Token &t = f.token;
  f.step = Step::kNext;
  if (isPunct(t, '(') || isPunct(t, '[')) {
    ++f.depth;
  } else if (isPunct(t, ')') || isPunct(t, ']')) {
    if (f.depth > 0)
      --f.depth;
  } else if (isPunct(t, '{')) {
    f.step = Step::kAfter;
    callBlock();
  } else if (isPunct(t, '}')) {
    ret(); // a stray brace ends the broken unit
  } else if (isPunct(t, ';')) {
    if (f.depth > 0)
      f.step = Step::kSemicolon;
    else
      ret();
  }
}

// The parenthesised part of a head. A ";" (past the two of a for) or a
// brace that holds no array's values breaks it there, and the head's
// statement follows.
void QelUnitScanner::Reader::parensStep(Frame &f) {
  if (f.step == Step::kStart) {
    if (!nextIs('('))
      return ret();
    f.prev = take();
    f.depth = 1;
    f.step = Step::kLoop;
    return;
  }
  if (f.depth <= 0)
    return ret();
  const Token &next = peek();
  if (isPunct(next, '}') || (isPunct(next, '{') && !isPunct(f.prev, '=')))
    return ret();
  Token t = take();
  f.prev = t;
  if (isPunct(t, '(') || isPunct(t, '['))
    ++f.depth;
  else if (isPunct(t, ')') || isPunct(t, ']'))
    --f.depth;
  else if (isPunct(t, '{'))
    callBlock();
  else if (isPunct(t, ';') && !(f.forHead && f.depth == 1 && ++f.semicolons <= 2))
    ret();
}

// The rest of a block whose "{" was taken: braces balance in it.
void QelUnitScanner::Reader::blockStep(Frame &f) {
  Token t = take();
  f.depth += isPunct(t, '{') ? 1 : isPunct(t, '}') ? -1 : 0;
  if (f.depth == 0)
    ret();
}

// A class, struct or enumeration: a declaration up to ";", or a body and
// the ";" after it.
void QelUnitScanner::Reader::typeStep(Frame &f) {
  if (f.step == Step::kAfter) {
    optional(';');
    return ret();
  }
  Token t = take();
  if (isPunct(t, ';') || isPunct(t, '}'))
    return ret();
  if (isPunct(t, '{')) {
    f.step = Step::kAfter;
    callBlock();
  }
}

// try { ... } catch e { ... }: the block, then the catch or finally head and
// the handler's block. A try without its handler is broken before what
// follows it.
void QelUnitScanner::Reader::tryStep(Frame &f) {
  switch (f.step) {
  case Step::kStart:
    if (!nextIs('{'))
      return ret();
    take();
    f.step = Step::kAfter;
    return callBlock();
  case Step::kAfter:
    if (peek().kind == Kind::kEnd)
      throw TextEnded{};
    if (!isWord(peek(), "catch") && !isWord(peek(), "finally"))
      return ret();
    f.step = Step::kHandler;
    return;
  default: break;
  }
  Token t = take();
  if (isPunct(t, ';') || isPunct(t, '}'))
    return ret();
  if (isPunct(t, '{')) {
    ret();
    callBlock();
  }
}

// do's while (...); once its statement is whole.
void QelUnitScanner::Reader::doStep(Frame &f) {
  if (peek().kind == Kind::kEnd)
    throw TextEnded{};
  if (f.step == Step::kStart) {
    if (!isWord(peek(), "while"))
      return ret();
    take();
    f.step = Step::kAfter;
    return callParens(false);
  }
  if (nextIs(';'))
    take();
  ret();
}

QelUnitScanner::QelUnitScanner(std::size_t start, bool lineStrings)
    : reader_(std::make_unique<Reader>(start, lineStrings)) {}
QelUnitScanner::~QelUnitScanner() = default;
QelUnitScanner::QelUnitScanner(QelUnitScanner &&) noexcept = default;
QelUnitScanner &QelUnitScanner::operator=(QelUnitScanner &&) noexcept = default;

QelUnitScan QelUnitScanner::scan(std::string_view text, bool all) { return reader_->scan(text, all); }

QelUnitScan Qel_LexUnitScan(std::string_view text, std::size_t start, bool lineStrings) {
  return QelUnitScanner(start, lineStrings).scan(text, true);
}

std::uint64_t Qel_LexUnitCharsRead() { return gCharsRead; }
