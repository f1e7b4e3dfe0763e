/*
 * Stores numbered texts in a hash table of sets, each set being a hash table of its own, and
 * compiles message files into it. Qel_UserGenCat feeds a file line by line to a GenCat, whose $set
 * directive picks the set that the numbered lines after it go into; Qel_UserGetMessage finds the
 * texts again. Workspaces write selected sets with SaveMessages and bring them back with
 * RestoreCheck, then RestoreMessages. Lookups stop at the first empty slot, so tables grow before
 * they fill, and removing a set has to close the gap it leaves.
 */
#include "corelang/messgs.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "corelang/dbcs.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/errout.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/lex.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "corelang/wsfile.h"

cQelMessgs *gQel_MessgTable = nullptr;

namespace {
// Slots of a set made by Insert. With 48 messages held, the next Insert doubles it to 128.
constexpr int32_t kNewSetSlots = 64;
constexpr int32_t kMaxNumber = 32767;
// Counted in bytes: a two-byte character uses up two of them.
constexpr int32_t kMaxText = 510;
} // namespace

// A capacity of zero or less becomes one slot, since fHash divides by the table size.
cQelMessgs::cQelMessgs(int16_t capacity)
    : tables_(static_cast<std::size_t>(capacity > 0 ? capacity : 1), nullptr) {}

cQelMessgs::~cQelMessgs() { TblInvalidate(); }

H_Table *cQelMessgs::subTblInit(int32_t slots) {
  auto *t = new H_Table;
  t->slots.resize(static_cast<std::size_t>(slots));
  return t;
}

// Probes onward from set % size. With 16 slots, sets 3 and 19 both start at slot 3, so the later
// one lands in slot 4 if that is free. An empty slot proves the set absent, which holds only while
// no gap is left inside a probe run. A negative set is refused first, as its remainder could index
// below the table.
int32_t cQelMessgs::tblLookupIndex(int16_t set) const {
  if (set < 0)
    return -1;
  int32_t size = static_cast<int32_t>(tables_.size());
  int32_t start = fHash(set, size);
  for (int32_t k = 0; k < size; ++k) {
    int32_t i = (start + k) % size;
    if (!tables_[i])
      return -1;
    if (tables_[i]->setNumber == set)
      return i;
  }
  return -1;
}

// Takes the first free slot without noticing whether the set is already there. Callers must have
// ruled that out, or the second record would be hidden behind the first.
int32_t cQelMessgs::tblGetNextIndex(const std::vector<H_Table *> &table, int16_t set) {
  int32_t size = static_cast<int32_t>(table.size());
  int32_t start = fHash(set, size);
  for (int32_t k = 0; k < size; ++k) {
    int32_t i = (start + k) % size;
    if (!table[i])
      return i;
  }
  Qel_Assert("messgs", 1);
}

// Unlike the set level, this also returns the slot that already holds the number, which lets
// Insert overwrite a text in place.
int32_t cQelMessgs::subTblGetNextIndex(const H_Table *t, int16_t number) {
  int32_t size = static_cast<int32_t>(t->slots.size());
  int32_t start = fHash(number, size);
  for (int32_t k = 0; k < size; ++k) {
    int32_t i = (start + k) % size;
    if (t->slots[i].number == -1 || t->slots[i].number == number)
      return i;
  }
  Qel_Assert("messgs", 2);
}

// Positions depend on the table size, so the sets are entered afresh: set 19 starts at slot 3
// among 16 slots but at slot 19 among 32. Only pointers move; the records themselves stay valid.
void cQelMessgs::tblResize() {
  std::vector<H_Table *> bigger(tables_.size() * 2, nullptr);
  for (H_Table *t : tables_)
    if (t)
      bigger[tblGetNextIndex(bigger, t->setNumber)] = t;
  tables_.swap(bigger);
}

// Builds a new record and deletes the old one, so an H_Table pointer taken from this slot earlier
// is dead afterwards. nMessages starts at zero in the new record and is counted up as the texts
// move over.
void cQelMessgs::subTblResize(int32_t slot) {
  H_Table *old = tables_[slot];
  H_Table *t = subTblInit(static_cast<int32_t>(old->slots.size() * 2));
  t->setNumber = old->setNumber;
  t->codeSpace = old->codeSpace;
  t->tag = old->tag;
  for (H_Table::Slot &s : old->slots)
    if (s.number != -1) {
      t->slots[subTblGetNextIndex(t, s.number)] = std::move(s);
      ++t->nMessages;
    }
  tables_[slot] = t;
  delete old;
}

// The set is made by its first message. Tag and code space are recorded only then; later messages
// to the same set leave both unchanged.
void cQelMessgs::Insert(int16_t set, int16_t number, const char *text, const void *tag) {
  QEL_ASSERT(set >= 0 && number >= 0 && text, "messgs", 3);
  int32_t slot = tblLookupIndex(set);
  if (slot < 0) {
    // Growth must come before the slot is chosen, because it changes positions. A table of 16
    // grows when a 13th set arrives.
    if (nSets_ >= static_cast<int32_t>(tables_.size()) * 3 / 4)
      tblResize();
    slot = tblGetNextIndex(tables_, set);
    ++nSets_;
    H_Table *t = subTblInit(kNewSetSlots);
    t->setNumber = set;
    t->tag = tag;
    // Outside a compile or a load no code space is current; a message file
    // compiled then belongs to the top level, with the program.
    t->codeSpace = gQel_CodeSpace ? gQel_CodeSpace : kQelCoreCodeSpace;
    tables_[slot] = t;
  } else if (tables_[slot]->nMessages >= static_cast<int32_t>(tables_[slot]->slots.size()) * 3 / 4) {
    // Decided before looking at the number, so replacing a text in a set at its limit also doubles
    // the set.
    subTblResize(slot);
  }
  H_Table *t = tables_[slot];
  H_Table::Slot &s = t->slots[subTblGetNextIndex(t, number)];
  // Replacing a text leaves the count as it is: counting it again would
  // make the set grow needlessly and misreport its size in workspaces.
  if (s.number == -1)
    ++t->nMessages;
  s.number = number;
  s.text = text;
}

// The result points into the slot's own string. It lasts only until that text is replaced or its
// set grows or is removed.
const char *cQelMessgs::Lookup(int16_t set, int16_t number) const {
  if (number < 0)
    return nullptr;
  int32_t slot = tblLookupIndex(set);
  if (slot < 0)
    return nullptr;
  const H_Table *t = tables_[slot];
  int32_t size = static_cast<int32_t>(t->slots.size());
  int32_t start = fHash(number, size);
  for (int32_t k = 0; k < size; ++k) {
    const H_Table::Slot &s = t->slots[(start + k) % size];
    if (s.number == -1)
      return nullptr;
    if (s.number == number)
      return s.text.c_str();
  }
  return nullptr;
}

const void *cQelMessgs::GetTag(int16_t set) const {
  int32_t slot = tblLookupIndex(set);
  return slot < 0 ? nullptr : tables_[slot]->tag;
}

// Say sets 3 and 19 sit in slots 3 and 4 of 16. Removing set 3 alone would leave slot 3 empty, and
// a lookup of 19 would stop there; the loop below moves 19 into slot 3.
void cQelMessgs::removeAt(int32_t slot) {
  delete tables_[slot];
  tables_[slot] = nullptr;
  --nSets_;
  // Sets further along the probe run may have passed this slot: enter them again.
  int32_t size = static_cast<int32_t>(tables_.size());
  // Each set is lifted out before a slot is sought, so it may return to its own. The walk ends at
  // the next empty slot.
  for (int32_t i = (slot + 1) % size; tables_[i]; i = (i + 1) % size) {
    H_Table *t = tables_[i];
    tables_[i] = nullptr;
    tables_[tblGetNextIndex(tables_, t->setNumber)] = t;
  }
}

void cQelMessgs::subTblInvalidate(int16_t set) {
  int32_t slot = tblLookupIndex(set);
  if (slot >= 0)
    removeAt(slot);
}

void cQelMessgs::TblInvalidate() {
  for (H_Table *&t : tables_) {
    delete t;
    t = nullptr;
  }
  nSets_ = 0;
}

void cQelMessgs::TblExpand(int32_t size) {
  while (static_cast<int32_t>(tables_.size()) < size)
    tblResize();
}

void cQelMessgs::DeleteCodeSpaceSets(const int16_t *selection) {
  for (int32_t i = 0; i < static_cast<int32_t>(tables_.size()); ++i) {
    H_Table *t = tables_[i];
    if (!t)
      continue;
    QEL_ASSERT(t->codeSpace >= 0 && t->codeSpace <= kQelCoreCodeSpace, "messgs", 4);
    if (selection[t->codeSpace]) {
      removeAt(i);
      i = -1; // re-entering may have moved sets behind us
    }
  }
}

// A set is written as slot count, message count, set number and slots. An empty slot is a lone -1;
// a text's length includes its closing null, so "Hi" is a 3 followed by 3 bytes. A -1 where the
// next slot count would stand ends the section.
void cQelMessgs::SaveMessages(cQelWsWriter &out, const int16_t *selection) const {
  out.i16(capacity());
  for (const H_Table *t : tables_) {
    if (!t || t->codeSpace < 0 || t->codeSpace > kQelCoreCodeSpace || !selection[t->codeSpace])
      continue;
    out.i16(static_cast<int32_t>(t->slots.size()));
    out.i16(t->nMessages);
    out.i16(t->setNumber);
    for (const H_Table::Slot &s : t->slots) {
      out.i16(s.number);
      if (s.number == -1)
        continue;
      out.i16(static_cast<int32_t>(s.text.size()) + 1);
      out.bytes(s.text.c_str(), s.text.size() + 1);
    }
  }
  out.i16(-1);
}

const char *cQelMessgs::RestoreCheck(const std::vector<QelSavedMessageSet> &sets,
                                     const int16_t *ignored) const {
  for (const QelSavedMessageSet &s : sets) {
    int32_t slot = tblLookupIndex(s.setNumber);
    if (slot >= 0 && !(ignored && ignored[tables_[slot]->codeSpace]))
      return "Message set already loaded";
  }
  return nullptr;
}

// The table reaches the saved capacity by doubling: 16 slots asked to hold 20 become 32. Each set
// keeps its saved slot count, because the positions of its messages were hashed with that size.
void cQelMessgs::RestoreMessages(int16_t capacity, const std::vector<QelSavedMessageSet> &sets) {
  TblExpand(capacity);
  for (const QelSavedMessageSet &s : sets) {
    if (nSets_ >= static_cast<int32_t>(tables_.size()) * 3 / 4)
      tblResize();
    H_Table *t = subTblInit(static_cast<int32_t>(s.slots.size()));
    t->setNumber = s.setNumber;
    t->codeSpace = gQel_CodeSpace;
    // With this tag, a message file compiled under its own tag is refused when it names the set in
    // a $set.
    t->tag = kQelNoTag;
    t->slots = s.slots;
    for (const H_Table::Slot &m : t->slots)
      if (m.number != -1)
        ++t->nMessages;
    tables_[tblGetNextIndex(tables_, s.setNumber)] = t;
    ++nSets_;
  }
}

cQelMessgs *Qel_NewMessgs(int16_t capacity) { return new cQelMessgs(capacity); }

void Qel_DropMessgTable() {
  delete gQel_MessgTable;
  gQel_MessgTable = nullptr;
}

// ---- Message files ------------------------------------------------------------------

namespace {

// Thrown by the line parser and caught in Qel_UserGenCat, which uses text as a printf format with
// value as its argument. A literal percent sign in a text would have to be doubled.
struct GenCatError {
  const char *text;
  int32_t value = 0;
};

bool isBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// At most 5 digits; tooLarge for a value above 32767 or a sixth digit;
// *other set when any other character follows the digits.
int32_t readNumber(const char *&p, const char *tooLarge, bool *other) {
  // Five digits cannot overflow value, so the range test can wait: 32768 fails on its value,
  // 123456 on its sixth digit. The range is not tested when *other is set; directive ignores such
  // a line and message rejects it.
  int32_t value = 0;
  int digits = 0;
  while (digits < 5 && std::isdigit(static_cast<unsigned char>(*p))) {
    value = value * 10 + (*p++ - '0');
    ++digits;
  }
  unsigned char next = static_cast<unsigned char>(*p);
  *other = false;
  if (std::isdigit(next))
    throw GenCatError{tooLarge};
  if (next == '\0' || isBlank(next)) {
    if (value > kMaxNumber)
      throw GenCatError{tooLarge};
  } else {
    *other = true;
  }
  return value;
}

// The parser's state between lines: set is -1 until the first $set, and a message before that is
// an error.
struct GenCat {
  const void *tag;
  int32_t set = -1;

  // A dollar sign followed by a blank starts a comment. $quote is accepted but has no effect, so
  // the double quote stays the delimiter.
  void directive(const char *line) {
    const char *p = line + 1;
    if (std::strncmp(p, "quote", 5) == 0)
      return;
    if (isBlank(static_cast<unsigned char>(*p)) || *p == '\0')
      return;
    if (std::strncmp(p, "set", 3) != 0)
      throw GenCatError{"Syntax Error, unknown directive"};
    p += 3;
    while (*p == ' ' || *p == '\t')
      ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p)))
      throw GenCatError{"Syntax Error, need a number"};
    bool other;
    int32_t s = readNumber(p, "Message set number too large (max = 32767)", &other);
    // "$set 5x" is skipped whole and the earlier set stays current, while "$set 5 x" selects set
    // 5.
    if (other)
      return;
    const void *existing = gQel_MessgTable->GetTag(static_cast<int16_t>(s));
    if (existing && existing != tag)
      throw GenCatError{existing == kQelNoTag ? "Message set %d already defined in the included workspace"
                                              : "Message set %d already defined in another message file",
                        s};
    // A set under the same tag is dropped first, so compiling a file again replaces its texts. A
    // second $set of that number within one file likewise discards what the first one entered. The
    // set exists again once a message is inserted.
    if (existing)
      gQel_MessgTable->subTblInvalidate(static_cast<int16_t>(s));
    set = s;
  }

  void message(const char *line) {
    if (set < 0)
      throw GenCatError{"Syntax Error, Need a $set directive"};
    const char *p = line;
    bool other;
    int32_t n = readNumber(p, "Message number too large (max = 32767)", &other);
    // A blank must follow the number: 5 "Hi" is accepted, 5"Hi" is not.
    if (other && !isBlank(static_cast<unsigned char>(*p)))
      throw GenCatError{"Syntax Error"};
    p = std::strchr(p, '"');
    if (!p)
      throw GenCatError{"Syntax Error"};
    ++p;
    std::string text;
    for (;;) {
      if (static_cast<int32_t>(text.size()) >= kMaxText)
        break;
      unsigned char c = static_cast<unsigned char>(*p);
      if (c == '\0' || c == '\n' || (c == '\r' && p[1] == '\n') || (c == '\r' && p[1] == '\0'))
        throw GenCatError{"Syntax Error, missing terminating quote"};
      if (c == '"')
        break;
      if (c == '\\') {
        char e = p[1];
        switch (e) {
        case '"': text += '"'; break;
        case '\\': text += '\\'; break;
        case 'a': text += '\a'; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case '\0':
        case '\n':
        case '\r': throw GenCatError{"Syntax Error, missing terminating quote"};
        default: throw GenCatError{"Illegal character following backslash"};
        }
        p += 2;
        continue;
      }
      // Both bytes are copied together, because a trail byte can have the value of a backslash and
      // would be taken for an escape.
      if (Qel_KanjiValidLeadByte(c)) {
        if (p[1] == '\0' || p[1] == '\n')
          throw GenCatError{"Syntax Error, missing terminating quote"};
        text += static_cast<char>(c);
        text += p[1];
        p += 2;
        continue;
      }
      text += static_cast<char>(c);
      ++p;
    }
    gQel_MessgTable->Insert(static_cast<int16_t>(set), static_cast<int16_t>(n), text.c_str(), tag);
  }

  void line(const char *text) {
    unsigned char c = static_cast<unsigned char>(text[0]);
    if (c == '$') {
      directive(text);
    } else if (c == '\0' || c == '\n' || (c == '\r' && text[1] == '\n')) {
      return;
    } else if (isBlank(c)) {
      for (const char *p = text; *p; ++p)
        if (!isBlank(static_cast<unsigned char>(*p)))
          throw GenCatError{"Syntax Error"};
    } else if (std::isdigit(c)) {
      message(text);
    } else {
      throw GenCatError{"Syntax Error, unknown input"};
    }
  }
};

} // namespace

// Returns 1 on success and 0 after reporting a failure. Lines ahead of the failing one have
// already changed the catalogue, and their changes stay.
int16_t Qel_UserGenCat(const char *path, int16_t item, const void *tag) {
  FILE *file = Qel_Core_fopen(path ? path : "", "rb");
  if (!file) {
    Qel_DisplayError(200, 200, "Could not open file %s", path ? path : "");
    return 0;
  }
  if (!gQel_MessgTable)
    gQel_MessgTable = Qel_NewMessgs(16);
  GenCat gen{tag};
  char buffer[512];
  std::string failure;
  bool failed = false;
  // Failures arrive two ways: a raised cQelException as the result of Qel_Protect, a GenCatError
  // as a C++ exception. Both only record the text here, so the file is closed before anything is
  // reported.
  try {
    // A line too long for the reader raises: it ends the file like a syntax error.
    if (cQelException *e = Qel_Protect([&] {
          while (Qel_Fgets(buffer, sizeof buffer, file))
            gen.line(buffer);
        })) {
      failure = e->GetText() ? e->GetText() : "";
      failed = true;
    }
  } catch (const GenCatError &e) {
    char message[256];
    std::snprintf(message, sizeof message, e.text, e.value);
    failure = message;
    failed = true;
  }
  Qel_Core_fclose(file);
  if (!failed)
    return 1;
  qelrt::reportCompileError(path, item, failure.c_str());
  qelrt::errorPrintf("%s\n", failure.c_str());
  if (gQel_DisplayErrors)
    Qel_DisplayError(200, 200, "%s\n", failure.c_str());
  return 0;
}

// Without a catalogue text, defaultText is used only if UseDefaultMessage is set; otherwise a
// run-time error is raised even when a default was passed. The result is a copy, since the
// catalogue's own string can go away with a later change.
char *Qel_UserGetMessage(int16_t set, int16_t number, const char *defaultText) {
  if (gQel_MessgTable)
    if (const char *text = gQel_MessgTable->Lookup(set, number))
      return Qel_CopyString(text);
  if (gQel->UseDefaultMessage)
    return Qel_CopyString(defaultText ? defaultText : "");
  Qel_RuntimeError("Could not find the message number %d in set %d", number, set);
}
