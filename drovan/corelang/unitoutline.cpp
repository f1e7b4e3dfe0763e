// The end of a unit of console input: a small reader of the grammar's
// outline (heads, blocks, else branches, bodies) over the compiler's tokens.
//
// The tokens come one at a time, as the compiler reads them, so the
// routines of the outline keep their place and their locals in frames
// rather than on the machine stack: the reading stops where the tokens fed
// so far do and goes on from there when the next comes. A step that needs
// a token asks for it (ready) before it changes anything, so a step that
// the tokens cannot yet decide is taken again, from its start, with the
// next one. Nothing is thrown for that: it happens at every token.
#include "corelang/unitoutline.h"

#include "corelang/tokens.h"

#include <cassert>
#include <deque>
#include <string>

namespace {

// The input ends inside the unit.
struct InputEnded {};

struct Token {
  std::int16_t token = 0; // 0: the end of the input
  std::int32_t line = 0;
};

// What a head waits for once the statement it governs is whole.
enum class Pending { kElse, kWhile };

// The routines of the outline, and where one stands.
enum class Routine { kScan, kStatement, kDefault, kCase, kGeneric, kParens, kBlock, kType, kTry, kDo };
enum class Step { kStart, kAfter, kAfterIf, kAfterHead, kLabel, kClose, kNext, kSemicolon, kLoop, kHandler };

struct Frame {
  explicit Frame(Routine r) : routine(r) {}
  Routine routine;
  Step step = Step::kStart;
  int depth = 0;      // a block's braces
  std::string opened; // the parentheses and square brackets open, innermost last
  int semicolons = 0;
  bool forHead = false;
  bool strayBrace = false;
  std::int16_t token = 0; // the token at hand
  std::int16_t prev = 0;  // the one before it
};

} // namespace

class QelUnitOutline::Reader {
public:
  Reader() { restart(); }
  void feed(std::int16_t token, std::int32_t line);
  std::uint64_t fed() const { return base_ + tokens_.size(); }
  const std::vector<QelOutlineUnit> &ended() const { return ended_; }
  bool between() const { return pos_ == unitStart_; }
  std::uint64_t unitStart() const { return unitStart_; }
  bool open() const { return waitsOptional_; }

private:
  // Tokens.
  bool ready(bool optional = false);
  const Token &peek() const;
  std::int16_t take();
  bool nextIs(std::int16_t t) const { return peek().token == t; }
  bool optional(std::int16_t t);

  // The grammar's outline.
  void restart();
  void run();
  void step();
  void call(Routine routine, std::int16_t token = 0);
  void callParens(bool forHead);
  void callBlock();
  void ret() { frames_.pop_back(); }
  void finish(bool unfinished = false);
  void scanStep(Frame &f);
  void statementStep(Frame &f);
  void close();
  void simple(std::int16_t first);
  void caseStep();
  void genericStep(Frame &f);
  void parensStep(Frame &f);
  void blockStep(Frame &f);
  void typeStep(Frame &f);
  void tryStep(Frame &f);
  void doStep(Frame &f);
  static bool beginsStatement(std::int16_t t);
  static bool bracket(Frame &f, std::int16_t t);
  bool waits(Pending head) const;
  void headed(std::int16_t t);

  // The tokens from the current unit's first on; base_ numbers the first.
  std::deque<Token> tokens_;
  std::uint64_t base_ = 0;
  std::uint64_t pos_ = 0;       // the next token to take
  std::uint64_t unitStart_ = 0; // the current unit's first token
  std::int32_t lastLine_ = 0;   // the line of the last token taken
  bool waitsOptional_ = false;  // the reading waits on a token that may go on with a whole unit
  bool blocked_ = false;        // the reading waits for the next token
  bool brokenHead_ = false;     // a ";" ended the parentheses of a head
  bool brokenByWord_ = false;   // a word that begins a statement ended them
  bool done_ = false;
  // The routines under way, the innermost last, and the heads that wait.
  std::vector<Frame> frames_;
  std::vector<Pending> pending_;
  std::vector<QelOutlineUnit> ended_;
};

// Whether the token a step needs has come; else the step is taken again
// with the next, and meanwhile the unit is whole if that token is optional.
bool QelUnitOutline::Reader::ready(bool optional) {
  if (pos_ < fed()) {
    waitsOptional_ = false;
    return true;
  }
  blocked_ = true;
  waitsOptional_ = optional;
  return false;
}

const Token &QelUnitOutline::Reader::peek() const {
  assert(pos_ < fed() && "a step asks for its token first");
  return tokens_[pos_ - base_];
}

std::int16_t QelUnitOutline::Reader::take() {
  const Token &t = peek();
  if (t.token == 0)
    throw InputEnded{};
  lastLine_ = t.line;
  ++pos_;
  return t.token;
}

// Takes the token t when it comes next (the step asked for it first).
bool QelUnitOutline::Reader::optional(std::int16_t t) {
  if (!nextIs(t))
    return false;
  take();
  return true;
}

void QelUnitOutline::Reader::feed(std::int16_t token, std::int32_t line) {
  tokens_.push_back({token, line});
  blocked_ = false;
  run();
}

// Reads on through the tokens fed, ending as many units as they end.
void QelUnitOutline::Reader::run() {
  for (;;) {
    try {
      while (!done_ && !blocked_)
        step();
    } catch (const InputEnded &) {
      finish(true);
    }
    if (!done_)
      return;
    restart();
  }
}

void QelUnitOutline::Reader::restart() {
  // The tokens of the units before are done with.
  while (base_ < pos_) {
    tokens_.pop_front();
    ++base_;
  }
  unitStart_ = pos_;
  frames_.clear();
  pending_.clear();
  frames_.emplace_back(Routine::kScan);
  done_ = false;
  waitsOptional_ = false;
  brokenHead_ = false;
  brokenByWord_ = false;
}

void QelUnitOutline::Reader::finish(bool unfinished) {
  done_ = true;
  if (pos_ == unitStart_)
    return;
  const std::int32_t last = unfinished ? tokens_[pos_ - base_].line : lastLine_;
  ended_.push_back({unitStart_, pos_, tokens_[unitStart_ - base_].line, last, unfinished});
}

void QelUnitOutline::Reader::step() {
  Frame &f = frames_.back();
  switch (f.routine) {
  case Routine::kScan: return scanStep(f);
  case Routine::kStatement: return statementStep(f);
  case Routine::kDefault:
    if (!ready(true))
      return;
    optional(':');
    return ret();
  case Routine::kCase: return caseStep();
  case Routine::kGeneric: return genericStep(f);
  case Routine::kParens: return parensStep(f);
  case Routine::kBlock: return blockStep(f);
  case Routine::kType: return typeStep(f);
  case Routine::kTry: return tryStep(f);
  case Routine::kDo: return doStep(f);
  }
}

void QelUnitOutline::Reader::call(Routine routine, std::int16_t token) {
  frames_.emplace_back(routine);
  frames_.back().token = token;
}

void QelUnitOutline::Reader::callParens(bool forHead) {
  call(Routine::kParens);
  frames_.back().forHead = forHead;
}

void QelUnitOutline::Reader::callBlock() {
  call(Routine::kBlock);
  frames_.back().depth = 1;
}

// The unit: one statement. The end of the input between units is taken as
// no unit at all.
void QelUnitOutline::Reader::scanStep(Frame &f) {
  if (f.step == Step::kStart) {
    if (!ready())
      return;
    if (nextIs(0)) {
      ++pos_;
      unitStart_ = pos_;
      return finish();
    }
    f.step = Step::kAfter;
    return call(Routine::kStatement);
  }
  finish();
}

// A statement. A head (if, while, for, switch, do, a label) governs the
// statement after it; the heads wait on a stack, so that no nesting
// exhausts the memory.
void QelUnitOutline::Reader::statementStep(Frame &f) {
  switch (f.step) {
  case Step::kAfterIf:
  case Step::kAfterHead:
    // A head whose parentheses a word broke governs the statement the word
    // begins.
    brokenByWord_ = false;
    // A head whose parentheses a ";" broke governs nothing: the ";" ended
    // its statement. An if's else may still come.
    if (brokenHead_) {
      brokenHead_ = false;
      if (f.step == Step::kAfterIf)
        pending_.push_back(Pending::kElse);
      f.step = Step::kClose;
      return;
    }
    if (f.step == Step::kAfterIf)
      pending_.push_back(Pending::kElse);
    f.step = Step::kStart;
    return;
  case Step::kLabel:
    if (!ready())
      return;
    if (nextIs(':')) {
      take();
      f.step = Step::kStart;
      return;
    }
    f.step = Step::kClose;
    return simple(IDENTIFIER);
  case Step::kClose: return close();
  default: break;
  }
  if (!ready())
    return;
  const std::int16_t t = take();
  if (t == IF || t == WHILE || t == SWITCH || t == FOR) {
    f.step = t == IF ? Step::kAfterIf : Step::kAfterHead;
    return callParens(t == FOR);
  }
  if (t == DO)
    return pending_.push_back(Pending::kWhile);
  if (t == IDENTIFIER) {
    f.step = Step::kLabel; // a label, if a ":" follows
    return;
  }
  f.step = Step::kClose;
  simple(t);
}

// Words that only begin a statement, each with a head or a body of its own.
bool QelUnitOutline::Reader::beginsStatement(std::int16_t t) {
  return t == FOR || t == WHILE || t == IF || t == DO || t == SWITCH || t == TRY;
}

bool QelUnitOutline::Reader::waits(Pending head) const {
  for (Pending p : pending_)
    if (p == head)
      return true;
  return false;
}

// The statement frame goes on with the word t, taken already, that ended a
// broken statement: a do's while or an if's else goes with its head, any
// other word begins a statement of its own, read whole.
void QelUnitOutline::Reader::headed(std::int16_t t) {
  Frame &f = frames_.back();
  assert(f.routine == Routine::kStatement && "a statement is read under a statement frame");
  if (t == ELSE || (t == WHILE && waits(Pending::kWhile))) {
    // The word is given back: the heads that wait take it.
    --pos_;
    f.step = Step::kClose;
    return;
  }
  if (t == DO) {
    f.step = Step::kStart; // the do's statement
    pending_.push_back(Pending::kWhile);
    return;
  }
  if (t == TRY) {
    f.step = Step::kClose;
    return call(Routine::kTry);
  }
  f.step = t == IF ? Step::kAfterIf : Step::kAfterHead;
  callParens(t == FOR);
}

// The statement the innermost head waited for is whole: the heads take
// what follows them. An else takes the statement that comes next.
void QelUnitOutline::Reader::close() {
  if (pending_.empty())
    return ret();
  if (pending_.back() == Pending::kWhile) {
    pending_.pop_back();
    return call(Routine::kDo);
  }
  if (!ready(true))
    return;
  const bool hasElse = optional(ELSE);
  pending_.pop_back();
  if (hasElse)
    frames_.back().step = Step::kStart;
}

// A statement that governs no other: a block, a try, a class, struct or
// enumeration, case and default, or one read up to its ";" or its body.
void QelUnitOutline::Reader::simple(std::int16_t first) {
  if (first == '{')
    return callBlock();
  // A directive's error stands for its line: a statement of its own.
  if (first == ';' || first == HELD_DIRECTIVE_ERROR)
    return;
  if (first == TRY)
    return call(Routine::kTry);
  if (first == CLASS || first == STRUCT || first == ENUM)
    return call(Routine::kType);
  if (first == DEFAULT)
    return call(Routine::kDefault);
  call(first == CASE ? Routine::kCase : Routine::kGeneric, first);
}

void QelUnitOutline::Reader::caseStep() {
  if (!ready())
    return;
  const std::int16_t t = take();
  if (t == ':' || t == ';')
    ret();
}

// An expression statement, a declaration or a definition: up to its ";",
// or up to the end of its body. Braces after "=" hold an array's values.
void QelUnitOutline::Reader::genericStep(Frame &f) {
  switch (f.step) {
  case Step::kNext: {
    if (!ready())
      return;
    const std::int16_t t = take();
    f.prev = f.token;
    f.token = t;
    break;
  }
  case Step::kAfter: // a block
    if (f.prev != '=')
      return ret(); // a body, or a head broken before it
    f.step = Step::kNext;
    return;
  case Step::kSemicolon: {
    // A head broken at ";" still owns the body that follows it.
    if (!ready(true))
      return;
    const bool body = optional('{');
    ret();
    if (body)
      callBlock();
    return;
  }
  default: break;
  }
  const std::int16_t t = f.token;
  f.step = Step::kNext;
  if (bracket(f, t))
    return;
  if (t == '{') {
    f.step = Step::kAfter;
    callBlock();
  } else if (t == '}') {
    ret(); // a stray brace ends the broken unit
  } else if (beginsStatement(t) || (t == ELSE && waits(Pending::kElse))) {
    // A statement that lacks its ";" (or a ")" or "]") ends before a word
    // that begins a statement; the statement that word begins belongs to
    // the broken unit, read whole: no piece of a for's head runs on its
    // own, and no else is left without its if.
    ret();
    headed(t);
  } else if (t == ';') {
    if (!f.opened.empty())
      f.step = Step::kSemicolon;
    else
      ret();
  }
}

// Counts a parenthesis or square bracket of a statement; false for any
// other token. A closing one closes the nearest open one of its kind, and
// those left open inside it (their closing is missing); one of a kind that
// is not open is stray and closes nothing.
bool QelUnitOutline::Reader::bracket(Frame &f, std::int16_t t) {
  if (t == '(' || t == '[') {
    f.opened.push_back(static_cast<char>(t));
    return true;
  }
  if (t != ')' && t != ']')
    return false;
  const char kind = t == ')' ? '(' : '[';
  const std::size_t at = f.opened.rfind(kind);
  if (at != std::string::npos)
    f.opened.erase(at);
  return true;
}

// The parenthesised part of a head. A ";" (past the two of a for), a brace
// that holds no array's values or a word that begins a statement breaks it
// there.
void QelUnitOutline::Reader::parensStep(Frame &f) {
  if (f.step != Step::kStart && f.opened.empty())
    return ret();
  if (!ready())
    return;
  if (f.step == Step::kStart) {
    // An error held before the "(" is the head's.
    if (nextIs(HELD_ERROR)) {
      take();
      return;
    }
    // A missing "(" leaves the head to its ")": a for's ";"s stay in it.
    f.prev = nextIs('(') ? take() : '(';
    f.opened.assign(1, '(');
    f.step = Step::kLoop;
    return;
  }
  const std::int16_t next = peek().token;
  if (next == 0 || next == '}' || (next == '{' && f.prev != '='))
    return ret();
  // A word that begins a statement: the ")" is missing, and the head
  // governs that statement.
  if (beginsStatement(next)) {
    brokenByWord_ = true;
    return ret();
  }
  const std::int16_t t = take();
  f.prev = t;
  if (bracket(f, t))
    return;
  if (t == '{') {
    callBlock();
  } else if (t == ';' && !(f.forHead && ++f.semicolons <= 2)) {
    brokenHead_ = true;
    ret();
  }
}

// The rest of a block whose "{" was taken: braces balance in it.
void QelUnitOutline::Reader::blockStep(Frame &f) {
  if (!ready())
    return;
  const std::int16_t t = take();
  f.depth += t == '{' ? 1 : t == '}' ? -1 : 0;
  if (f.depth == 0)
    ret();
}

// A class, struct or enumeration: a declaration up to ";", or a body and
// the ";" after it.
void QelUnitOutline::Reader::typeStep(Frame &f) {
  if (!ready(f.step == Step::kAfter))
    return;
  if (f.step == Step::kAfter) {
    optional(';');
    return ret();
  }
  const std::int16_t t = take();
  if (t == ';' || t == '}')
    return ret();
  if (t == '{') {
    f.step = Step::kAfter;
    callBlock();
  }
}

// try { ... } catch e { ... }: the block, then the catch or finally head and
// the handler's block. A try without its handler is broken before what
// follows it.
void QelUnitOutline::Reader::tryStep(Frame &f) {
  if (!ready())
    return;
  switch (f.step) {
  case Step::kStart:
    if (!nextIs('{'))
      return ret();
    take();
    f.step = Step::kAfter;
    return callBlock();
  case Step::kAfter:
    if (nextIs(0))
      throw InputEnded{};
    if (!nextIs(CATCH) && !nextIs(FINALLY))
      return ret();
    f.step = Step::kHandler;
    return;
  default: break;
  }
  const std::int16_t t = take();
  if (t == ';' || t == '}')
    return ret();
  if (t == '{') {
    ret();
    callBlock();
  }
}

// do's while (...); once its statement is whole. A "}" before the while
// is the close of a block whose "{" is missing: "do x; } while (...);" is
// one broken unit, not a loop of its own after it.
void QelUnitOutline::Reader::doStep(Frame &f) {
  if (!ready())
    return;
  if (nextIs(0))
    throw InputEnded{};
  if (f.step == Step::kStart) {
    if (nextIs('}') && !f.strayBrace) {
      take();
      f.strayBrace = true;
      return;
    }
    if (!nextIs(WHILE))
      return ret();
    take();
    f.step = Step::kAfter;
    return callParens(false);
  }
  // A ";" that broke the parentheses ended the loop; a statement that broke
  // them is read with it.
  const bool byWord = brokenByWord_;
  brokenByWord_ = false;
  if (brokenHead_)
    brokenHead_ = false;
  else if (nextIs(';'))
    take();
  ret();
  if (byWord)
    frames_.back().step = Step::kStart;
}

QelUnitOutline::QelUnitOutline() : reader_(std::make_unique<Reader>()) {}
QelUnitOutline::~QelUnitOutline() = default;
QelUnitOutline::QelUnitOutline(QelUnitOutline &&) noexcept = default;
QelUnitOutline &QelUnitOutline::operator=(QelUnitOutline &&) noexcept = default;

void QelUnitOutline::feed(std::int16_t token, std::int32_t line) { reader_->feed(token, line); }
std::uint64_t QelUnitOutline::fed() const { return reader_->fed(); }
const std::vector<QelOutlineUnit> &QelUnitOutline::ended() const { return reader_->ended(); }
bool QelUnitOutline::between() const { return reader_->between(); }
std::uint64_t QelUnitOutline::unitStart() const { return reader_->unitStart(); }
bool QelUnitOutline::open() const { return reader_->open(); }
