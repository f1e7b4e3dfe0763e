// Reading a workspace file, in three steps that keep a refusal harmless:
// parse the whole file into plain records, checking every count, length
// and index; resolve every reference (names, types, word-code operands)
// against the file itself and the running system; and only then create
// the symbols. Nothing of the system changes before the last step, and
// the last step cannot fail.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "corelang/anydeps.h"
#include "corelang/builtins.h"
#include "corelang/cellcode.h"
#include "corelang/compiler.h"
#include "corelang/cppdef.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/errout.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/mem/memcs.h"
#include "corelang/members.h"
#include "corelang/messgs.h"
#include "corelang/objsyms.h"
#include "corelang/olesrv.h"
#include "corelang/opcodes.h"
#include "corelang/persist.h"
#include "corelang/prefs.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "corelang/srcfile.h"
#include "corelang/symbol.h"
#include "corelang/symsupp.h"
#include "corelang/workspace.h"
#include "corelang/wsfile.h"
#include "corelang/wsnotify.h"

// The reason of the last refused read, held as an allocated copy that is freed before the next one
// takes its place. Null after a read that succeeded.
char *gQel_RestoreError = nullptr;

namespace {

// Files beyond this size are refused before they are read.
constexpr long kMaxFileBytes = 64L * 1024 * 1024;

[[noreturn]] void bad(const char *reason) { throw QelWsBad{reason}; }

// Formats the reason into a fixed buffer. A name from the string table can be up to 32767 bytes
// long, so snprintf cuts a longer message to 1023 characters and still ends it with a zero.
template <typename... A>
[[noreturn]] void badf(const char *format, A... args) {
  char text[1024];
  std::snprintf(text, sizeof text, format, args...);
  throw QelWsBad{text};
}

// An unresolved reference: completed with the dependency names.
struct QelWsUnknown {
  std::string reason;
};

// Works as badf does but throws the other type, so that the restore adds the names of the
// workspace's dependencies to the message. Use it where a missing library or workspace could
// explain the failure, and badf where the file itself is unsound.
template <typename... A>
[[noreturn]] void unknownf(const char *format, A... args) {
  char text[1024];
  std::snprintf(text, sizeof text, format, args...);
  throw QelWsUnknown{text};
}

// ---- The parsed file ----

struct Rec {
  int32_t id = 0;
  std::vector<uint8_t> image;
  std::string name;
  std::string comment;
  // The accessors do not check the offset. They rely on record() having accepted only an image of
  // the exact expected length, so an offset must lie within the image length of that kind of
  // record.
  int16_t i16(int32_t at) const { return Qel_WsI16(image.data(), at); }
  int32_t i32(int32_t at) const { return Qel_WsI32(image.data(), at); }
  // The identifier and the array bits together, still in the numbering of the saving run.
  // Builder::tr turns it into this run's numbering.
  uint16_t type() const { return static_cast<uint16_t>(i16(32)); }
};

struct ProcRec {
  Rec r;
  Any defaults[QEL_MAX_PARAMS + 1];
  // Filled only for the parameters whose default is a string; the entry of the same index in
  // defaults then stays a tagged string until fixProcedure puts a copy of the text there.
  std::string defaultTexts[QEL_MAX_PARAMS + 1];
  std::vector<uint8_t> code;
  std::vector<Rec> locals;
};

struct StructRec {
  Rec r;
  std::vector<Rec> fields;
  std::vector<ProcRec> methods;
};

struct EnumRec {
  Rec r;
  std::vector<Rec> values;
};

struct GlobalRec {
  Rec r;
  // The eight bytes as the saving run held them. For types that are not plain numbers or
  // enumerators they may be an address of that run, so they must not be copied into a slot
  // unchecked.
  uint8_t storage[8] = {};
  // Tells an empty text, which is restored as an empty string, from no text at all, which leaves
  // the slot zero.
  bool hasText = false;
  std::string text;
};

struct MacroRec {
  // The bucket in whose list the macro was read; the parser refuses the macro unless its hash
  // falls into this same bucket.
  int32_t bucket = 0;
  std::string name;
  uint16_t hash = 0;
  int16_t kind = 0;
  bool hasBody = false;
  std::string body;
};

struct SrcProcRec {
  Rec r;
  std::vector<std::pair<int16_t, int16_t>> map; // line, code word; the ending entry included
};

struct SrcFileRec {
  Rec r;
  std::vector<SrcProcRec> procs;
};

struct Header {
  // Identifier counters of the saving run. They give the lengths of the three identifier tables
  // and the ranges in which a saved type identifier belongs to the user rather than to the system.
  int16_t nextObj = 0, nextStruct = 0, nextEnum = 0, useDebugger = 0, nDeps = 0;
};

struct Parsed {
  Header h;
  // Entry 0 is an empty name, as the string table numbers its names from 1.
  std::vector<std::string> names{std::string()};
  std::vector<std::string> deps;
  std::vector<MacroRec> macros;
  std::vector<StructRec> structs;
  std::vector<EnumRec> enums;
  std::vector<GlobalRec> globals;
  std::vector<ProcRec> procs;
  std::vector<SrcFileRec> srcFiles;
  // Entry k stands for the first identifier of its range plus k and holds a name index, or -1 when
  // the file gives no name for that identifier.
  std::vector<int16_t> classTable, structTable, enumTable;
  // Stays -1 when the file has no message section.
  int16_t messageCapacity = -1;
  std::vector<QelSavedMessageSet> messageSets;
};

// ---- Parsing ----

class Parser {
public:
  explicit Parser(cQelWsReader &in) : in_(in) {}
  void parse(Parsed &p);

private:
  void header(Header &h);
  void stringTable(Parsed &p, int16_t count, int32_t offset);
  // A record header; false for the end record.
  bool record(Rec &r, int32_t expected, const char *sizeMessage, int32_t extra = 0);
  void procedure(ProcRec &p, const Rec &head);
  bool procRecord(ProcRec &p);
  void macros(Parsed &p);
  void messages(Parsed &p);
  // At a record header: checks the sum of the record before it, and opens
  // the record it starts unless it is an end record.
  void nextRecord(bool end);

  // Whether the record from `at` to `end` fits its held sum, by the
  // file's kind of sums, which the first record whose sum fits only one
  // kind decides.
  bool sumFits(uint16_t held, std::size_t at, std::size_t end);

  // The kinds of sums a file may hold (wsfile.h): not yet told apart,
  // sums of the header and what follows it, or of what follows it alone.
  enum class Sums { Unknown, Header, Body };

  cQelWsReader &in_;
  // Starts as Header for the one magic number that settles it and as Unknown otherwise; once
  // decided it does not change for the rest of the file.
  Sums sums_ = Sums::Unknown;
  std::string unsummedName_; // the first record of sum 0 while the kind is unknown
  bool unsummed_ = false;
  // True from the header of a record until the next header, where its sum is checked. The end of a
  // record is known only when the next header has been read.
  bool open_ = false;
  std::size_t openAt_ = 0; // the open record's header
  // The name for the damage message. It is cleared at each new header and set once the record's
  // name has been read.
  std::string openName_;
};

void Parser::nextRecord(bool end) {
  // The header has been read: the record before it ends where it starts.
  std::size_t headerAt = in_.pos() - kQelWsRecordHeaderBytes;
  // A record reaches from its own header to the one just read: with the open header at 100 and the
  // reading position at 162, the new header starts at 150 and the sum covers bytes 100 to 149. The
  // parser has already read the record's content by now, so the range checks made while reading
  // must hold up on damaged bytes too.
  if (open_) {
    open_ = false;
    const uint8_t *d = in_.data();
    auto held = static_cast<uint16_t>(Qel_WsI16(d, static_cast<int32_t>(openAt_ + 10)));
    if (!sumFits(held, openAt_, headerAt))
      badf("Invalid workspace file: the record of %s is damaged (check sum)", openName_.c_str());
  }
  // An end record is not opened, as its reserved bytes hold no record sum; those of the last one
  // hold the sum of the file.
  if (end)
    return;
  open_ = true;
  openAt_ = headerAt;
  openName_.clear();
}

// Tests the sum both ways and lets the first clear answer fix the kind. If the first record holds
// 0 it passes and is remembered; if the second then fits as a header sum alone, the first is
// reported as damaged, and if it fits as a body sum alone, the first was simply unchecked. A sum
// that fits both ways is accepted and decides nothing.
bool Parser::sumFits(uint16_t held, std::size_t at, std::size_t end) {
  const uint8_t *d = in_.data();
  std::size_t from = at + kQelWsRecordHeaderBytes;
  // A held sum of 0 can not match here, as a header sum is never 0, while the body test below
  // accepts 0 without comparing anything.
  bool header = held == Qel_WsRecordSum(d + at, end - at);
  bool body = !held || held == Qel_WsBodySum(d + from, end - from);
  if (sums_ == Sums::Header)
    return header;
  if (sums_ == Sums::Body)
    return body;
  if (header && !body) {
    // Header sums are never 0: a record of sum 0 before this one is damaged.
    if (unsummed_)
      badf("Invalid workspace file: the record of %s is damaged (check sum)", unsummedName_.c_str());
    // From here on a record of sum 0 fails, as only the header test counts.
    sums_ = Sums::Header;
  } else if (body && !header && held) {
    // Only a sum other than 0 gets here: 0 passes the body test without proof, so it must not
    // decide the kind.
    sums_ = Sums::Body;
  } else if (!held && !unsummed_) {
    // Unchecked in a file written before sums were kept, damaged in one
    // of header sums: the next records tell.
    unsummed_ = true;
    unsummedName_ = openName_;
  }
  return header || body;
}

void Parser::header(Header &h) {
  // The fields read below take exactly 36 bytes: five of four bytes and eight of two. The string
  // table's count and offset follow and are read by parse().
  if (in_.size() < static_cast<std::size_t>(kQelWsHeaderBytes))
    bad(kQelWsEofMessage);
  uint32_t magic = in_.u32();
  if (magic != kQelWsMagic && magic != kQelWsMagicHeaderSums)
    bad("File is not a valid workspace file (bad magic number)");
  sums_ = magic == kQelWsMagicHeaderSums ? Sums::Header : Sums::Unknown;
  // This check and those after it tie the file to the very build and libraries that wrote it.
  // Saved type identifiers and word code are taken over by number, so they mean the same only when
  // all of these agree.
  if (in_.i32() != gQel->ProductVersionNumber)
    bad("Product version mismatch (workspace needs to be re-built)");
  if (in_.i32() != gQel_CodeVersionNumber)
    bad("Code version mismatch (workspace needs to be re-built)");
  if (in_.i32() != gQel_BaseSignature)
    bad("Symbol table version mismatch (workspace needs to be re-built)");
  if (in_.i32() != gQel_Signature)
    bad("Dynamic libraries mismatch (workspace needs to be re-built)");
  if (in_.i16() != kQelWsPlatform)
    bad("Platform type mismatch");
  if (in_.i16() != kQelTypeTableSize)
    bad("Maximum ID # mismatch");
  if (in_.i16() != kQelFirstLibraryID - 1)
    bad("Last preloaded ID # mismatch");
  h.nextObj = in_.i16();
  h.nextStruct = in_.i16();
  h.nextEnum = in_.i16();
  h.useDebugger = in_.i16();
  h.nDeps = in_.i16();
  // The saved identifier counters bound the identifier tables.
  if (h.nextObj < kQelFirstLibraryID || h.nextStruct < h.nextObj - 1 || h.nextStruct > kQelFirstSourceID ||
      h.nextEnum <= gQel_LastBuiltInEnumID || h.nextEnum > kQelTypeTableSize || h.nDeps < 0 ||
      h.nDeps > kQelMaxLoadedCodeSpaces)
    bad("Invalid workspace file: bad header");
}

void Parser::stringTable(Parsed &p, int16_t count, int32_t offset) {
  if (count < 0 || count > 16382 || offset < 0)
    bad("Invalid workspace file: bad string table");
  // The table lies elsewhere in the file, at the offset the head gives. It is read first, as other
  // records refer to names by index, and then reading goes on from here.
  std::size_t back = in_.pos();
  in_.seek(static_cast<std::size_t>(offset));
  p.names.assign(static_cast<std::size_t>(count) + 1, std::string());
  std::vector<bool> seen(static_cast<std::size_t>(count) + 1, false);
  for (int32_t k = 0; k < count; ++k) {
    int16_t index = in_.i16();
    int16_t length = in_.i16();
    // There are count entries, each index must lie in 1 to count and none may repeat, so when the
    // loop ends every index has been given its name.
    if (index < 1 || index > count || seen[static_cast<std::size_t>(index)] || length < 0)
      bad("Invalid workspace file: bad string table");
    seen[static_cast<std::size_t>(index)] = true;
    p.names[static_cast<std::size_t>(index)] = in_.padded(length);
  }
  in_.seek(back);
}

// Reads the header, then image, extra bytes, name and comment, in the order of the file. Returns
// false at an end record, which closes a list; what else belongs to the record, such as code or a
// global's value, is left for the caller to read next.
bool Parser::record(Rec &r, int32_t expected, const char *sizeMessage, int32_t extra) {
  r.id = in_.i32();
  int16_t imageLength = in_.i16();
  int16_t nameLength = in_.i16();
  int16_t commentLength = in_.i16();
  // Skips the two reserved bytes; nextRecord and parse() fetch them later by their place in the
  // header.
  in_.take(2);
  // Done before the fields just read are judged, so that damage in the record before this one is
  // reported as such and not as a fault of this header.
  nextRecord(r.id == 0);
  if (r.id == 0) {
    if (imageLength || nameLength || commentLength)
      bad("Invalid workspace file: bad end record");
    return false;
  }
  // The image length must match exactly, since all fields are later read at fixed offsets.
  if (imageLength != expected + extra)
    bad(sizeMessage);
  // The lengths are signed 16-bit values, so a large one shows up as negative and is refused
  // before it is used as a size.
  if (nameLength < 0 || nameLength > kQelWsMaxName || commentLength < 0 || commentLength > kQelWsMaxComment)
    bad("Invalid workspace file: bad name or comment length");
  const uint8_t *image = in_.take(static_cast<std::size_t>(expected));
  r.image.assign(image, image + expected);
  // Extra line-table entries follow the image of a procedure source.
  if (extra) {
    const uint8_t *more = in_.take(static_cast<std::size_t>(extra));
    r.image.insert(r.image.end(), more, more + extra);
  }
  r.name = in_.padded(nameLength);
  openName_ = r.name;
  // The maps compare whole strings while the symbols are made from C strings. A zero inside a name
  // would let two names that differ here become the same symbol name.
  if (r.name.find('\0') != std::string::npos)
    bad("Invalid workspace file: bad name");
  if (commentLength)
    r.comment = in_.padded(commentLength);
  return true;
}

bool Parser::procRecord(ProcRec &p) {
  // The kind decides how the record is read; native ones are never written.
  Rec &r = p.r;
  // False means the end of the list; p is then to be thrown away.
  if (!record(r, kQelWsProcImage, "Invalid C++ proc struct size"))
    return false;
  int32_t kind = Qel_PidKind(r.id);
  if (kind != kQelPidUserProc && kind != kQelPidUserMethod)
    bad("Invalid workspace file: bad procedure kind");
  procedure(p, r);
  return true;
}

// Reads what follows the record of a procedure: the default texts in parameter order, then the
// word code, then the locals up to their end record. The counts are checked first, as they decide
// which texts are there to be read.
void Parser::procedure(ProcRec &p, const Rec &r) {
  int16_t nparams = r.i16(48);
  int16_t flags = r.i16(222);
  int16_t ndefaults = r.i16(224);
  int16_t codeLength = r.i16(234);
  int16_t ralbytes = r.i16(220);
  if (flags & 0x180)
    badf("Proc %s has bad symbol flags", r.name.c_str());
  // A parameter count of -1 is let through; loops that run from 0 to the count then do nothing.
  // The frame size must be a multiple of 8, as the frame is made of 8-byte slots.
  if (nparams < -1 || nparams > QEL_MAX_PARAMS || ndefaults < 0 || ndefaults > QEL_MAX_PARAMS + 1 ||
      ralbytes < 0 || ralbytes > kQelStackFrameLimit || (ralbytes & 7) || r.i16(232) < 0)
    bad("Invalid workspace file: bad procedure record");
  // Length 0 is a procedure without code. This test also catches negative lengths, which are below
  // the size of the code header.
  if (codeLength != 0 && codeLength < kQelCodeHeaderBytes)
    bad("Invalid workspace file: bad code length");
  // Defaults belong to the last parameters, not counting the one for variable arguments. With four
  // parameters, variable arguments and two defaults, last is 3 and firstDefault is 2, so
  // parameters 2 and 3 have defaults.
  int32_t last = nparams - ((flags & kQelProcVarArgs) ? 1 : 0);
  int32_t firstDefault = last - ndefaults + 1;
  for (int32_t k = 0; k <= QEL_MAX_PARAMS; ++k) {
    // Each default takes eight bytes, low half first: number 2 is read at 104 and 108. The casts
    // through uint32_t keep a negative low half from filling the high half with ones.
    uint64_t bits = static_cast<uint32_t>(r.i32(88 + 8 * k)) |
                    (static_cast<uint64_t>(static_cast<uint32_t>(r.i32(92 + 8 * k))) << 32);
    Any d = Any::fromBits(bits);
    // A text is read only for a parameter that really has a default. Reading one for a leftover
    // string in another entry would take bytes that belong to the next part of the record and
    // shift everything after it.
    if (d.isTagged() && d.typeCode() == kQelTypeString) {
      if (k >= firstDefault && k <= last && k >= 1) {
        int16_t n = in_.i16();
        if (n < 0 || n > kQelWsMaxDefaultText)
          bad("Invalid workspace file: bad default text");
        p.defaultTexts[k] = in_.padded(n);
      } else {
        d = Any(); // no text was written for it
      }
    } else if (d.isTagged() && !Qel_WsPlainValueType(static_cast<uint16_t>(d.typeCode())) &&
               d.typeCode() != kQelTypeVoid) {
      // Keeps the type but clears the payload, which would otherwise be an address in the memory
      // of another run.
      d = Any::tagged(d.typeCode(), 0); // never a reference of the saving run
    }
    p.defaults[k] = d;
  }
  if (codeLength > 0) {
    const uint8_t *c = in_.take(static_cast<std::size_t>(codeLength));
    p.code.assign(c, c + codeLength);
  }
  for (;;) {
    Rec l;
    if (!record(l, kQelWsLocalImage, "Invalid Local Symbol struct size"))
      break;
    // A local must start at a slot inside the frame: with a frame of 24 bytes the offsets 0, 8 and
    // 16 are accepted. A procedure with a frame of 0 bytes can have no locals.
    int16_t offset = l.i16(48);
    if (offset < 0 || (offset & 7) || offset >= ralbytes)
      bad("Invalid workspace file: bad local offset");
    p.locals.push_back(std::move(l));
  }
}

// The macros come as QEL_CPP_BUCKETS lists, each closed by an end record even when it is empty.
// Their headers are read here and not by record(), because the field for the name length holds the
// body length and the name lies inside the image.
void Parser::macros(Parsed &p) {
  for (int32_t b = 0; b < QEL_CPP_BUCKETS; ++b) {
    for (;;) {
      int32_t id = in_.i32();
      int16_t imageLength = in_.i16();
      int16_t bodyLength = in_.i16();
      int16_t zero = in_.i16();
      in_.take(2);
      nextRecord(id == 0);
      if (id == 0) {
        if (imageLength || bodyLength || zero)
          bad("Invalid workspace file: bad end record");
        break;
      }
      // The image holds 14 bytes of fixed fields, the name and its closing zero, so a name of
      // three letters makes an image of 18 bytes.
      int32_t nameLength = imageLength - 15;
      if (Qel_PidKind(id) != kQelPidMacro || nameLength < 1 || nameLength > QEL_CPP_MAXNAME ||
          bodyLength < 0 || zero != 0)
        bad("Invalid workspace file: bad macro record");
      // An image of odd length has a pad byte that its length does not count: length 17 takes 18
      // bytes from the file.
      const uint8_t *im = in_.take(static_cast<std::size_t>(imageLength + (imageLength & 1)));
      MacroRec m;
      m.bucket = b;
      m.hasBody = Qel_WsI32(im, 4) != 0;
      m.hash = static_cast<uint16_t>(Qel_WsI16(im, 8));
      m.kind = Qel_WsI16(im, 10);
      m.name.assign(reinterpret_cast<const char *>(im + 14), static_cast<std::size_t>(nameLength));
      // record() is not used here, so the name for a damage message has to be set by hand.
      openName_ = m.name;
      // The hash is the name's length plus its character codes, cut to 16 bits: AB gives 2 + 65 +
      // 66 = 133. It is worked out anew to check the saved hash and the bucket.
      uint32_t sum = static_cast<uint32_t>(nameLength);
      for (unsigned char ch : m.name)
        sum += ch;
      if (im[14 + nameLength] != 0 || m.name.find('\0') != std::string::npos || m.kind < -3 ||
          m.kind > QEL_CPP_MAXPARAMS || m.hash != static_cast<uint16_t>(sum) ||
          m.hash % QEL_CPP_BUCKETS != b || (!m.hasBody && bodyLength))
        bad("Invalid workspace file: bad macro record");
      if (m.hasBody) {
        m.body = in_.padded(bodyLength);
        if (m.body.find('\0') != std::string::npos)
          bad("Invalid workspace file: bad macro record");
      }
      p.macros.push_back(std::move(m));
    }
  }
}

void Parser::messages(Parsed &p) {
  p.messageCapacity = in_.i16();
  if (p.messageCapacity == -1)
    return;
  if (p.messageCapacity < 1)
    bad("Invalid workspace file: bad message section");
  // Indexed by set number, which can be 0 to 32767, as negative numbers are refused before the
  // lookup.
  std::vector<bool> seen(32768, false);
  for (;;) {
    int16_t slots = in_.i16();
    if (slots == -1)
      break;
    int16_t count = in_.i16();
    int16_t number = in_.i16();
    // A set needs at least one message and no more messages than slots; a set number may occur
    // once in the file.
    if (slots < 1 || count < 1 || count > slots || number < 0 || seen[static_cast<std::size_t>(number)])
      bad("Invalid workspace file: bad message set");
    seen[static_cast<std::size_t>(number)] = true;
    QelSavedMessageSet set;
    set.setNumber = number;
    set.slots.resize(static_cast<std::size_t>(slots));
    int32_t used = 0;
    for (H_Table::Slot &s : set.slots) {
      // Slots are saved in table order, and an empty one is the number -1 alone. The position of a
      // message is kept because lookups depend on it.
      s.number = in_.i16();
      if (s.number == -1)
        continue;
      // The length counts the closing zero, so an empty message has length 1.
      int16_t length = in_.i16();
      if (s.number < 0 || length < 1 || length > 512)
        bad("Invalid workspace file: bad message");
      const uint8_t *t = in_.take(static_cast<std::size_t>(length));
      if (t[length - 1] != 0)
        bad("Invalid workspace file: bad message");
      s.text.assign(reinterpret_cast<const char *>(t));
      ++used;
    }
    // Every message must be found where a lookup probes for it.
    for (std::size_t k = 0; k < set.slots.size(); ++k) {
      int16_t n = set.slots[k].number;
      if (n == -1)
        continue;
      // Walks from the message's home slot to where it lies. In a set of 5 slots, message 7 has
      // its home in slot 2; if it lies in slot 4, slots 2 and 3 must hold other messages. An empty
      // slot on the way would end a lookup too early, and the same number would be found instead
      // of this one.
      for (std::size_t j = static_cast<std::size_t>(n) % set.slots.size(); j != k;
           j = (j + 1) % set.slots.size())
        if (set.slots[j].number == -1 || set.slots[j].number == n)
          bad("Invalid workspace file: bad message set");
    }
    if (used != count)
      bad("Invalid workspace file: bad message set");
    p.messageSets.push_back(std::move(set));
  }
}

// Reads the sections in the one order the file has them. There are no section marks: each list
// ends with an end record, and the length of each identifier table follows from the header, so a
// section skipped or read in another order would make all that follows unreadable.
void Parser::parse(Parsed &p) {
  header(p.h);
  int16_t count = in_.i16();
  int32_t offset = in_.i32();
  stringTable(p, count, offset);
  for (int16_t k = 0; k < p.h.nDeps; ++k) {
    int16_t n = in_.i16();
    p.deps.push_back(in_.padded(n));
  }
  // The first record starts here. Bytes before this point are covered by the file's sum and not by
  // a record's.
  const std::size_t headEnd = in_.pos();
  macros(p);
  for (;;) {
    StructRec s;
    if (!record(s.r, kQelWsStructImage, "Invalid Struct Symbol struct size"))
      break;
    // A structure is followed by two lists, fields and then methods, each with its own end record,
    // also when the list is empty.
    for (;;) {
      Rec f;
      if (!record(f, kQelWsFieldImage, "Invalid Field Symbol struct size"))
        break;
      s.fields.push_back(std::move(f));
    }
    for (;;) {
      ProcRec m;
      if (!procRecord(m))
        break;
      s.methods.push_back(std::move(m));
    }
    p.structs.push_back(std::move(s));
  }
  for (;;) {
    EnumRec e;
    if (!record(e.r, kQelWsEnumImage, "Invalid Enum Symbol struct size"))
      break;
    if (e.r.i16(56) != 0)
      bad("Invalid workspace file: built-in enumeration");
    for (;;) {
      Rec v;
      if (!record(v, kQelWsEnumeratorImage, "Invalid Enumerator Symbol struct size"))
        break;
      e.values.push_back(std::move(v));
    }
    p.enums.push_back(std::move(e));
  }
  for (;;) {
    GlobalRec g;
    if (!record(g.r, kQelWsGlobalImage, "Invalid Global Symbol struct size"))
      break;
    std::memcpy(g.storage, in_.take(8), 8);
    uint16_t type = g.r.type();
    Any value = Any::fromBits(static_cast<uint32_t>(Qel_WsI32(g.storage, 0)) |
                              (static_cast<uint64_t>(static_cast<uint32_t>(Qel_WsI32(g.storage, 4))) << 32));
    // A text follows the eight bytes in just two cases: a string global whose first storage byte
    // is not 0, and a global of type Any that holds a tagged string. The test must match what was
    // written, or the next record would be read from the wrong place.
    if ((type == kQelTypeString && g.storage[0]) ||
        (type == kQelTypeAny && value.isTagged() && value.typeCode() == kQelTypeString)) {
      int16_t n = in_.i16();
      if (n < 0)
        bad("Invalid workspace file: bad global text");
      g.text = in_.padded(n);
      g.hasText = true;
    }
    p.globals.push_back(std::move(g));
  }
  for (;;) {
    ProcRec pr;
    if (!procRecord(pr))
      break;
    // Methods belong to the lists of their structures; the opposite check, that those lists hold
    // methods only, is made in Resolver::run.
    if (Qel_PidKind(pr.r.id) != kQelPidUserProc)
      bad("Invalid workspace file: bad procedure kind");
    p.procs.push_back(std::move(pr));
  }
  std::size_t lastEnd = 0;
  for (;;) {
    SrcFileRec f;
    // Set anew before each read, so that when the loop ends it is the place of the end record that
    // closed the source files, where the file's sum is kept.
    lastEnd = in_.pos();
    if (!record(f.r, kQelWsSrcFileImage, "Invalid SrcFile Symbol struct size"))
      break;
    for (;;) {
      // The image length depends on the entry count inside it: peek at it.
      std::size_t at = in_.pos();
      int32_t id = in_.i32();
      int16_t imageLength = in_.i16();
      // Goes back so that record() reads the whole header again, now with the length it has to
      // expect.
      in_.seek(at);
      // The basic image of 80 bytes already has room for one line entry, at 68, so extra counts
      // the further ones. An end record has none, and a shorter image gives a negative number and
      // is refused.
      int32_t extra = id == 0 ? 0 : imageLength - kQelWsSrcProcImage;
      if (extra < 0 || extra % kQelWsSrcMapEntry)
        bad("Invalid workspace file: bad procedure source");
      SrcProcRec sp;
      if (!record(sp.r, kQelWsSrcProcImage, "Invalid workspace file: bad procedure source", extra))
        break;
      int16_t n = sp.r.i16(64);
      if (n < 0 || n * kQelWsSrcMapEntry != extra)
        bad("Invalid workspace file: bad procedure source");
      // Reads n + 1 entries, the last being the ending one. With n = 3 the image has 80 + 36 = 116
      // bytes and the entries lie at 68, 80, 92 and 104.
      for (int32_t k = 0; k <= n; ++k)
        sp.map.emplace_back(sp.r.i16(68 + kQelWsSrcMapEntry * k), sp.r.i16(70 + kQelWsSrcMapEntry * k));
      f.procs.push_back(std::move(sp));
    }
    p.srcFiles.push_back(std::move(f));
  }
  // The tables have no counts of their own; the header's counters give their lengths. Their order
  // is classes, structures, enumerations.
  for (int32_t id = kQelFirstLibraryID; id < p.h.nextObj; ++id)
    p.classTable.push_back(in_.i16());
  for (int32_t id = p.h.nextStruct + 1; id <= kQelFirstSourceID; ++id)
    p.structTable.push_back(in_.i16());
  for (int32_t id = gQel_LastBuiltInEnumID + 1; id < p.h.nextEnum; ++id)
    p.enumTable.push_back(in_.i16());
  messages(p);
  if (in_.u32() != kQelWsEndMagic)
    bad("End-of-file magic number not found");
  // The last end record holds the sum of what no record's sum covers; 0
  // in files written before it was kept.
  auto held = static_cast<uint16_t>(Qel_WsI16(in_.data(), static_cast<int32_t>(lastEnd + 10)));
  // Can be checked only now, as lastEnd is known once the source files have been read. A sum of 0
  // skips the check.
  if (held && held != Qel_WsFileSum(in_.data(), in_.size(), headEnd, lastEnd))
    bad("Invalid workspace file: the file is damaged (check sum)");
}

// ---- Resolving ----

// What a reference reaches: a symbol of the system, or one of the file.
struct Target {
  enum Kind : uint8_t { None, System, Struct, Enum, Global, Proc, Method, Local } kind = None;
  cQelSym *sym = nullptr; // System
  // For a method, a is the structure and b the method within it. For a local, a is its place in
  // the procedure's locals, counted from 0; the other kinds of the file use a alone.
  int32_t a = 0, b = 0;   // indices into the file's lists
};

class Resolver {
public:
  // Keeps references only. The restore makes the resolver while p is still empty and has the
  // parser fill p afterwards, so nothing may be worked out from p here, and p and ignored must
  // outlive the resolver.
  Resolver(const Parsed &p, const int16_t *ignored) : p_(p), ignored_(ignored) {}
  void run();
  bool typeValid(uint16_t type) const;

  // Results used when the symbols are made.
  std::vector<Target> structSuper, structCtor;
  // Per procedure (top list first, then methods of each structure in order): operand targets by code offset.
  std::map<const ProcRec *, std::map<int32_t, Target>> operands;
  // Holds a procedure and its class, or None for no class. The builder takes the pairs one by one,
  // so both must walk files and procedures in the same order.
  std::vector<std::pair<Target, Target>> srcProcTargets; // flattened over files
  // From a saved type identifier to the one of this run; 0 means that the identifier stays as it
  // is. types() fills in the types found in the system, and the builder adds the file's own types
  // when it gives them their new identifiers.
  int16_t translation[kQelTypeTableSize] = {};
  std::vector<bool> own; // saved identifier defined by the file
  // Code space n is bit n - 1, so a reference into code space 3 sets the value 4.
  CSDeps deps = 0;

private:
  // Symbols of a code space that this restore is going to delete count as absent. Without this a
  // reload would clash with its own earlier copy, or be bound to symbols that are about to go.
  bool visible(cQelSym *s) const {
    return s && !(ignored_ && s->sym_codespace >= 0 && s->sym_codespace <= kQelCodeSpaceCount &&
                  ignored_[s->sym_codespace]);
  }
  cQelSym *sys(cQelSym *s) { return visible(s) ? s : nullptr; }
  const std::string &name(int32_t index) const;
  void checkName(const std::string &name, const char *kind);
  void names();
  void types();
  void checkType(uint16_t type) const;
  Target resolve(int32_t pid);
  void uses(const Target &t);
  void procedure(const ProcRec &p);
  void superclasses();
  void structures();
  void sources();
  Target findStruct(const std::string &name);

  const Parsed &p_;
  const int16_t *ignored_;
  std::unordered_map<std::string, std::string> taken_; // name -> what it names in the file
  std::unordered_map<std::string, int32_t> structs_, enums_, globals_, procs_;
};

// Every name index taken from the file goes through here or through a check of its own, so a bad
// index refuses the file. Index 0 gives the empty name.
const std::string &Resolver::name(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(p_.names.size()))
    bad("Invalid workspace file: bad name index");
  return p_.names[static_cast<std::size_t>(index)];
}

// What kind of symbol a name is taken by, as the registration reports it.
const char *kindName(cQelSym *s) {
  cQelSym *kind = gQel_ObjectSymbols ? gQel_ObjectSymbols[s->typeID()] : nullptr;
  return kind && kind->sym_name ? kind->sym_name : "symbol";
}

// Structures, enumerations, enumerators, globals and procedures share one set of names. A name
// must be new to the visible system and new within the file; emplace adds nothing when the name is
// there already, and what it found then tells the kind for the message.
void Resolver::checkName(const std::string &n, const char *kind) {
  if (cQelSym *s = sys(Qel_SymSearch(n.c_str())))
    badf("%s already in use as a name (%s)", n.c_str(), kindName(s));
  auto [it, added] = taken_.emplace(n, kind);
  if (!added)
    badf("%s already in use as a name (%s)", n.c_str(), it->second.c_str());
}

// Also builds the maps from name to list index that resolve() and findStruct() search, which is
// why run() calls it first.
void Resolver::names() {
  for (std::size_t k = 0; k < p_.structs.size(); ++k) {
    const std::string &n = p_.structs[k].r.name;
    checkName(n, "struct");
    // Each class brings the enumerator "<name>Type" of cClassType.
    if (cQelSym *s = sys(Qel_KnownNameLookup((n + "Type").c_str())))
      badf("%s already in use as a name (%s)", (n + "Type").c_str(), kindName(s));
    structs_[n] = static_cast<int32_t>(k);
  }
  for (std::size_t k = 0; k < p_.enums.size(); ++k) {
    checkName(p_.enums[k].r.name, "enum");
    enums_[p_.enums[k].r.name] = static_cast<int32_t>(k);
    for (const Rec &v : p_.enums[k].values)
      checkName(v.name, "enumerator");
  }
  for (std::size_t k = 0; k < p_.globals.size(); ++k) {
    checkName(p_.globals[k].r.name, "global");
    globals_[p_.globals[k].r.name] = static_cast<int32_t>(k);
  }
  for (std::size_t k = 0; k < p_.procs.size(); ++k) {
    checkName(p_.procs[k].r.name, "procedure");
    procs_[p_.procs[k].r.name] = static_cast<int32_t>(k);
  }
}

void Resolver::types() {
  own.assign(kQelTypeTableSize, false);
  // Marks an identifier as defined by the file. Structures must lie above nextStruct up to
  // kQelFirstSourceID and enumerations between the built-in ones and nextEnum, and none may be
  // used twice, or two types would share one translation.
  auto ownID = [&](int32_t id, bool structure) {
    bool inRange = structure ? (id > p_.h.nextStruct && id <= kQelFirstSourceID)
                             : (id > gQel_LastBuiltInEnumID && id < p_.h.nextEnum);
    if (!inRange || own[static_cast<std::size_t>(id)])
      bad("Invalid workspace file: bad type identifier");
    own[static_cast<std::size_t>(id)] = true;
  };
  for (const StructRec &s : p_.structs)
    ownID(s.r.i16(48), true);
  for (const EnumRec &e : p_.enums)
    ownID(e.r.i16(48), false);
  // Binds saved identifiers of types outside the file to the types of the same name in this run.
  // Kind 0 is classes, 1 structures and 2 enumerations; the first two are looked up in the same
  // list and told apart by identifier.
  auto table = [&](const std::vector<int16_t> &entries, int32_t firstID, int kind) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
      int32_t saved = firstID + static_cast<int32_t>(k);
      if (entries[k] == -1)
        continue;
      // An identifier is either defined by the file or named in a table, not both.
      if (own[static_cast<std::size_t>(saved)])
        bad("Invalid workspace file: bad identifier table");
      const std::string &n = name(entries[k]);
      cQelSym *s = kind == 2 ? sys(Qel_EnumSymLookup(n.c_str())) : sys(Qel_StructSymLookup(n.c_str()));
      int32_t id = -1;
      if (s && kind == 2 && s->typeID() == kQelEnumSymID)
        id = static_cast<cQelEnumSym *>(s)->dsym_type;
      if (s && kind != 2 && s->typeID() == kQelStructSymID) {
        id = static_cast<cQelStructSym *>(s)->dsym_type;
        // A class must have an identifier below gQel_NextObjID here too; a structure found above
        // it under the same name is not the class that the file means.
        if (id < kQelTypeObject || (kind == 0 && id >= gQel_NextObjID))
          id = -1;
      }
      if (id < 0)
        unknownf(kind == 0   ? "Unknown object type referenced: %s"
                 : kind == 1 ? "Unknown struct type referenced: %s"
                             : "Unknown enum type referenced: %s",
                 n.c_str());
      translation[saved] = static_cast<int16_t>(id);
      deps |= s->sym_codespace >= 1 && s->sym_codespace <= kQelMaxLoadedCodeSpaces
                  ? CSDeps{1} << (s->sym_codespace - 1)
                  : 0;
    }
  };
  table(p_.classTable, kQelFirstLibraryID, 0);
  table(p_.structTable, p_.h.nextStruct + 1, 1);
  table(p_.enumTable, gQel_LastBuiltInEnumID + 1, 2);
}

bool Resolver::typeValid(uint16_t type) const {
  // The array bits are left out, so an array is valid when its element type is.
  int32_t id = type & kQelIDMask;
  if (id == 0 || id >= kQelTypeTableSize)
    return false;
  // Depends on own and translation, so types() must have run before the first call.
  if (own[static_cast<std::size_t>(id)] || translation[id])
    return true;
  // Kept as it is: it must name a type of this run outside the saved user ranges.
  bool savedUser = (id >= kQelFirstLibraryID && id < p_.h.nextObj) ||
                   (id > p_.h.nextStruct && id <= kQelFirstSourceID) ||
                   (id > gQel_LastBuiltInEnumID && id < p_.h.nextEnum);
  // The identifier lies in a range of user types, but the file neither defines it nor names it in
  // a table. What this run has under that number would be an unrelated type, so it is refused.
  if (savedUser)
    return false;
  return id < kQelTypeObject || (gQel_ObjectSymbols[id] && visible(gQel_ObjectSymbols[id]));
}

void Resolver::checkType(uint16_t type) const {
  if (!typeValid(type))
    badf("Invalid workspace file: unknown type %d", type & kQelIDMask);
}

// The file's own structures come first. names() has refused any that share a name with a visible
// symbol, so the order does not hide one.
Target Resolver::findStruct(const std::string &n) {
  auto it = structs_.find(n);
  if (it != structs_.end())
    return Target{Target::Struct, nullptr, it->second, 0};
  cQelSym *s = sys(Qel_StructSymLookup(n.c_str()));
  if (s && s->typeID() == kQelStructSymID)
    return Target{Target::System, s, 0, 0};
  return Target{};
}

// Finds what a reference names, or returns None and leaves the message to the caller, who knows
// where the reference stands. The low part is a name index and, for methods, the high part is the
// name index of the class. Locals are not resolved here, as only the procedure that owns them can
// tell which are meant.
Target Resolver::resolve(int32_t pid) {
  int32_t kind = Qel_PidKind(pid);
  if (kind >= kQelPidLocal)
    return Target{};
  const std::string &low = name(Qel_PidLow(pid));
  auto inFile = [&](const std::unordered_map<std::string, int32_t> &m, Target::Kind k) {
    auto it = m.find(low);
    return it == m.end() ? Target{} : Target{k, nullptr, it->second, 0};
  };
  auto system = [&](cQelSym *s) { return s && visible(s) ? Target{Target::System, s, 0, 0} : Target{}; };
  switch (kind) {
  case kQelPidEnum: {
    if (Qel_PidHigh(pid) != 0)
      return Target{};
    Target t = inFile(enums_, Target::Enum);
    if (t.kind != Target::None)
      return t;
    cQelSym *s = Qel_EnumSymLookup(low.c_str());
    return s && s->typeID() == kQelEnumSymID ? system(s) : Target{};
  }
  case kQelPidAreaGlobal:
  case kQelPidGlobal: {
    Target t = inFile(globals_, Target::Global);
    return t.kind != Target::None ? t : system(Qel_GlobalSymLookup(low.c_str()));
  }
  case kQelPidUserStruct:
  case kQelPidStruct: return findStruct(low);
  case kQelPidUserProc: {
    Target t = inFile(procs_, Target::Proc);
    return t.kind != Target::None ? t : system(Qel_UserProcSymLookup(low.c_str()));
  }
  case kQelPidCppProc: return system(Qel_CppProcSymLookup(low.c_str()));
  default: break;
  }
  // A method: its class, then the method by name.
  Target owner = findStruct(name(Qel_PidHigh(pid)));
  // A class of the file is searched only in the file: a method it lacks is not looked for in its
  // superclass or in the system.
  if (owner.kind == Target::Struct) {
    const std::vector<ProcRec> &methods = p_.structs[static_cast<std::size_t>(owner.a)].methods;
    for (std::size_t k = 0; k < methods.size(); ++k)
      if (methods[k].r.name == low)
        return Target{Target::Method, nullptr, owner.a, static_cast<int32_t>(k)};
    return Target{};
  }
  if (owner.kind == Target::System) {
    auto *cls = static_cast<cQelStructSym *>(owner.sym);
    Qel_MakeMembers(cls);
    return system(Qel_SymLookup(reinterpret_cast<cQelSym **>(&cls->ssym_methods), low.c_str()));
  }
  return Target{};
}

// A text operand as the generator writes it: its characters, the zero
// that ends them and a zero pad byte when needed to make the count even.
bool textSound(const uint8_t *op) {
  int16_t n = Qel_CodeReadI16(op);
  const uint8_t *text = op + 2;
  const void *zero = std::memchr(text, 0, static_cast<std::size_t>(n));
  if (n < 2 || !zero)
    return false;
  int32_t length = static_cast<int32_t>(static_cast<const uint8_t *>(zero) - text);
  // The count is the characters and the closing zero, rounded up to an even number. Three
  // characters give (3 + 2) & ~1 = 4 with no pad byte; two characters also give 4, with one pad
  // byte that must be 0; an empty text gives 2.
  return n == ((length + 2) & ~1) && text[n - 1] == 0;
}

// The word code of a procedure, checked before it is trusted: every
// instruction known and within the code and every target an instruction of
// it. Refuses the file naming the first fault; the walk over the operands
// checks the rest (instruction by instruction).
void checkCode(const uint8_t *code, int32_t length, const std::string &proc) {
  const char *name = proc.c_str();
  QelCodeProblem problem;
  if (Qel_CheckCode(code, length, &problem))
    return;
  if (problem.badLength)
    badf("Invalid workspace file: bad code length %d in proc %s", length, name);
  if (problem.badVersion)
    badf("Invalid workspace file: bad code version in proc %s", name);
  if (problem.badTarget)
    badf("Invalid workspace file: jump outside the code of proc %s at %d", name, problem.offset);
  // Each badf throws, so no case runs on into the next.
  switch (problem.status) {
  case QelCodeStatus::BadOpcode:
    badf("Invalid workspace file: unknown opcode %d in proc %s at %d",
         static_cast<uint16_t>(Qel_CodeReadI16(code + problem.offset)), name, problem.offset);
  case QelCodeStatus::Truncated:
    badf("Invalid workspace file: operands past the end of proc %s at %d", name, problem.offset);
  case QelCodeStatus::BadCount:
    badf("Invalid workspace file: bad operand count in proc %s at %d", name, problem.offset);
  default: badf("Invalid workspace file: bad code in proc %s at %d", name, problem.offset);
  }
}

// What the generator never writes, checked on each instruction of a code
// whose shape is sound: opcode 0, a try block whose handler does not follow
// it or whose kind is neither catch nor finally, and a last instruction
// that would go on past the end of the code.
void checkInstruction(const uint8_t *code, int32_t length, const QelInstruction &ins, const char *name) {
  if (ins.opcode == X_Halt_X)
    badf("Invalid workspace file: unknown opcode 0 in proc %s at %d", name, ins.offset);
  if (ins.opcode == X_Try_X) {
    const uint8_t *op = code + ins.operandAt[0];
    int16_t handler = Qel_CodeReadI16(op), end = Qel_CodeReadI16(op + 2), kind = Qel_CodeReadI16(op + 4);
    // Offsets count from the start of the code. For a try at 20, handler 60 with end 90 passes,
    // while handler 20 or an end of 50 is refused.
    if ((kind != 1 && kind != 2) || handler <= ins.offset || end < handler)
      badf("Invalid workspace file: bad try block in proc %s at %d", name, ins.offset);
  }
  // Only the last instruction is held to this: it must be one after which control does not go on,
  // as there is nothing behind it.
  if (ins.offset + ins.length == length && !(Qel_InstructionInfo(ins.opcode).flags & kQelOpNoFall))
    badf("Invalid workspace file: proc %s runs past the end of its code", name);
}

std::string pidName(const Parsed &p, int32_t pid) {
  // Serves messages only, so a bad index gives a question mark instead of throwing and losing the
  // message being built.
  auto at = [&](int32_t i) -> std::string {
    return i >= 0 && i < static_cast<int32_t>(p.names.size()) ? p.names[static_cast<std::size_t>(i)] : "?";
  };
  int32_t kind = Qel_PidKind(pid);
  if (kind == kQelPidUserMethod || kind == kQelPidMethod)
    return at(Qel_PidHigh(pid)) + "::" + at(Qel_PidLow(pid));
  return at(Qel_PidLow(pid));
}

void Resolver::uses(const Target &t) {
  if (t.kind == Target::System && t.sym->sym_codespace >= 1 &&
      t.sym->sym_codespace <= kQelMaxLoadedCodeSpaces)
    deps |= CSDeps{1} << (t.sym->sym_codespace - 1);
}

// Targets of the file tell what they are by their kind. A system target may be any sort of symbol,
// so its type identifier has to be asked as well.
bool isProcTarget(const Target &t) {
  if (t.kind == Target::Proc || t.kind == Target::Method)
    return true;
  if (t.kind != Target::System)
    return false;
  int32_t id = t.sym->typeID();
  return id == kQelUserProcSymID || id == kQelCppProcSymID;
}

bool isGlobalTarget(const Target &t) {
  return t.kind == Target::Global || (t.kind == Target::System && t.sym->typeID() == kQelGlobalSymID);
}

// Checks the types in the record, then walks the code once and notes what each reference operand
// reaches. The builder walks the same code again and relies on finding a target for each of those
// operands, so an operand kind handled there must be handled here.
void Resolver::procedure(const ProcRec &p) {
  const Rec &r = p.r;
  checkType(r.type());
  int16_t nparams = r.i16(48);
  // Starts at 0, as the list of types has an entry before the first parameter; a count of -1
  // checks nothing.
  for (int32_t k = 0; k <= nparams; ++k)
    checkType(static_cast<uint16_t>(r.i16(50 + 2 * k)));
  for (const Any &d : p.defaults)
    if (d.isTagged() && d.typeCode() != kQelTypeVoid && d.typeCode() != kQelTypeUnknown)
      checkType(static_cast<uint16_t>(d.typeCode()));
  for (const Rec &l : p.locals)
    checkType(l.type());
  if (p.code.empty())
    return;
  int32_t length = static_cast<int32_t>(p.code.size());
  checkCode(p.code.data(), length, r.name);
  // Code that is there must hold at least one instruction after its header.
  if (length == kQelCodeHeaderBytes)
    badf("Invalid workspace file: empty code in proc %s", r.name.c_str());
  int16_t ralbytes = r.i16(220);
  // The key is the address of the record, so the lists of Parsed must not grow or move between
  // this walk and the end of the builder's work. Within it, targets are kept by the operand's
  // offset in the code.
  std::map<int32_t, Target> &found = operands[&p];
  for (int32_t at = kQelCodeHeaderBytes; at < length;) {
    QelInstruction ins;
    // The result is not tested, as checkCode has already accepted the shape of the whole code.
    Qel_DecodeInstruction(p.code.data(), length, at, &ins);
    checkInstruction(p.code.data(), length, ins, r.name.c_str());
    const QelInstructionInfo &info = Qel_InstructionInfo(ins.opcode);
    for (int32_t k = 0; k < 2; ++k) {
      const uint8_t *op = p.code.data() + ins.operandAt[k];
      switch (info.operands[k]) {
      case QelOperand::Type: checkType(static_cast<uint16_t>(Qel_CodeReadI16(op))); break;
      case QelOperand::TypeWord: checkType(static_cast<uint16_t>(Qel_CodeReadI32(op))); break;
      case QelOperand::FrameOffset: {
        int16_t offset = Qel_CodeReadI16(op);
        if (offset < 0 || (offset & 7) || offset >= ralbytes)
          badf("Invalid workspace file: bad frame offset in proc %s", r.name.c_str());
        break;
      }
      case QelOperand::ArgCount:
      case QelOperand::Length: {
        // Calls and array initialisers pop that many slots: never more than the stack holds.
        bool slots = info.operands[k] == QelOperand::ArgCount || (info.flags & kQelOpArrayInit);
        int32_t n = info.operands[k] == QelOperand::ArgCount ? Qel_CodeReadI32(op) : Qel_CodeReadI16(op);
        // The upper limit holds for operands that count stack slots of 8 bytes; a plain length has
        // only to be zero or more.
        if (n < 0 || (slots && n > kQelLangStackBytes / 8))
          badf("Invalid workspace file: bad count in proc %s at %d", r.name.c_str(), ins.offset);
        break;
      }
      case QelOperand::Text:
        if (!textSound(op))
          badf("Invalid workspace file: bad text in proc %s at %d", r.name.c_str(), ins.offset);
        break;
      case QelOperand::GlobalAddress: {
        int32_t pid = Qel_CodeReadI32(op);
        Target t = resolve(pid);
        // A procedure is accepted here too; the builder then writes the address of its symbol,
        // where for a global it writes the address of its storage.
        if (!isGlobalTarget(t) && !isProcTarget(t))
          unknownf("Unknown global (%s) referenced in proc %s", pidName(p_, pid).c_str(), r.name.c_str());
        uses(t);
        found[ins.operandAt[k]] = t;
        break;
      }
      case QelOperand::Procedure:
      case QelOperand::Symbol: {
        int32_t pid = Qel_CodeReadI32(op);
        int32_t kind = Qel_PidKind(pid);
        Target t;
        if (kind == kQelPidLocal || kind == kQelPidMethodLocal) {
          // The position counts from 1, so position 1 is the first local of the record. A method's
          // local has it in the low ten bits of the reference, a procedure's local in the whole
          // low part.
          int32_t position = kind == kQelPidLocal ? Qel_PidLow(pid) : (pid & 0x3FF);
          if (position < 1 || position > static_cast<int32_t>(p.locals.size()))
            unknownf("Unknown procedure (%s) referenced in proc %s", "local", r.name.c_str());
          t = Target{Target::Local, nullptr, position - 1, 0};
        } else {
          t = resolve(pid);
          bool ok = isProcTarget(t) || (info.operands[k] == QelOperand::Symbol && isGlobalTarget(t));
          if (!ok)
            unknownf("Unknown procedure (%s) referenced in proc %s", pidName(p_, pid).c_str(),
                     r.name.c_str());
        }
        uses(t);
        found[ins.operandAt[k]] = t;
        break;
      }
      default: break;
      }
    }
    at += ins.length;
  }
}

// Superclasses and constructors, checked in file order before any type.
void Resolver::superclasses() {
  for (std::size_t k = 0; k < p_.structs.size(); ++k) {
    const StructRec &s = p_.structs[k];
    int16_t fieldBytes = s.r.i16(56);
    if (fieldBytes < 0)
      bad("Invalid workspace file: bad structure record");
    // Every structure of the file must have a superclass that can be found; there is no value for
    // none.
    int32_t superPid = s.r.i32(64);
    Target super = resolve(superPid);
    bool isStruct = super.kind == Target::Struct ||
                    (super.kind == Target::System && super.sym->typeID() == kQelStructSymID);
    if (!isStruct)
      unknownf("Unknown superclass (%s) for %s", pidName(p_, superPid).c_str(), s.r.name.c_str());
    // A structure can not have fewer field bytes than the superclass whose fields it includes.
    if (super.kind == Target::System && static_cast<cQelStructSym *>(super.sym)->ssym_fieldbytes > fieldBytes)
      bad("Invalid workspace file: bad structure record");
    uses(super);
    structSuper.push_back(super);
    Target ctor;
    // A reference of 0 means no constructor. None is still added to structCtor below, so that it
    // keeps one entry per structure.
    if (int32_t ctorPid = s.r.i32(68)) {
      ctor = resolve(ctorPid);
      if (!isProcTarget(ctor))
        unknownf("Unknown constructor (%s) for %s", pidName(p_, ctorPid).c_str(), s.r.name.c_str());
      uses(ctor);
    }
    structCtor.push_back(ctor);
  }
  // A chain of superclasses inside the file must end outside it.
  for (std::size_t k = 0; k < p_.structs.size(); ++k) {
    std::size_t at = k;
    // Follows the chain until it leaves the file. A chain without a circle visits each structure
    // at most once, so more steps than there are structures prove a circle: two structures naming
    // each other are refused at step 3.
    for (std::size_t steps = 0; structSuper[at].kind == Target::Struct; ++steps) {
      if (steps > p_.structs.size())
        bad("Invalid workspace file: circular superclasses");
      at = static_cast<std::size_t>(structSuper[at].a);
    }
    const StructRec &s = p_.structs[k];
    if (structSuper[k].kind == Target::Struct &&
        p_.structs[static_cast<std::size_t>(structSuper[k].a)].r.i16(56) > s.r.i16(56))
      bad("Invalid workspace file: bad structure record");
  }
}

// Fields and methods of the structures.
void Resolver::structures() {
  for (const StructRec &s : p_.structs) {
    int16_t fieldBytes = s.r.i16(56);
    for (const Rec &f : s.fields) {
      checkType(f.type());
      checkType(static_cast<uint16_t>(f.i16(52)));
      uint16_t type = f.type();
      int32_t id = type & kQelIDMask;
      // The bytes a field takes in an object; an array field takes 4 whatever its elements are. In
      // an object of 12 bytes a char fits at 11, but a double at 8 is refused, since 8 + 8 is more
      // than 12.
      int32_t size = (type & kQelArrayBitsMask)                    ? 4
                     : id == kQelTypeChar                          ? 1
                     : id == kQelTypeShort                         ? 2
                     : (id == kQelTypeDouble || id == kQelTypeAny) ? 8
                                                                   : 4;
      int16_t offset = f.i16(48);
      if (offset < 0 || offset + size > fieldBytes)
        bad("Invalid workspace file: bad field offset");
    }
    for (const ProcRec &m : s.methods)
      procedure(m);
  }
}

void Resolver::sources() {
  for (const SrcFileRec &f : p_.srcFiles) {
    for (const SrcProcRec &sp : f.procs) {
      int32_t procPid = sp.r.i32(52);
      Target proc = resolve(procPid);
      // The procedure must be one of the file, not of the system, because its code is needed below
      // to check the lines.
      if (proc.kind != Target::Proc && proc.kind != Target::Method)
        unknownf("Unknown procedure (%s) for procedure-source %s", pidName(p_, procPid).c_str(),
                 sp.r.name.c_str());
      Target cls;
      if (int32_t clsPid = sp.r.i32(56)) {
        cls = resolve(clsPid);
        if (cls.kind != Target::Struct &&
            !(cls.kind == Target::System && cls.sym->typeID() == kQelStructSymID))
          unknownf("Unknown class (%s) for method-source %s", pidName(p_, clsPid).c_str(), sp.r.name.c_str());
        uses(cls);
      }
      // Every line entry must name a statement of that procedure's code.
      const ProcRec &pr =
          proc.kind == Target::Proc
              ? p_.procs[static_cast<std::size_t>(proc.a)]
              : p_.structs[static_cast<std::size_t>(proc.a)].methods[static_cast<std::size_t>(proc.b)];
      // Stops before the ending entry, which need not name a statement.
      for (std::size_t k = 0; k + 1 < sp.map.size(); ++k) {
        int16_t offset = Qel_SrcpOffset(sp.map[k].second);
        QelInstruction ins;
        // A breakpoint instruction counts as a statement, as it may have been set when the
        // workspace was saved; the builder puts the statement back.
        if (offset < kQelCodeHeaderBytes ||
            Qel_DecodeInstruction(pr.code.data(), static_cast<int32_t>(pr.code.size()), offset, &ins) !=
                QelCodeStatus::Ok ||
            (ins.opcode != X_Statement_X && ins.opcode != X_Breakpoint_X))
          bad("Invalid workspace file: bad line table");
      }
      srcProcTargets.emplace_back(proc, cls);
    }
  }
}

// The order matters. names() fills the maps that every resolve() needs, and types() fills the
// tables that every checkType() needs. superclasses() uses names only and may therefore go before
// types(), so that a missing superclass is reported ahead of missing types.
void Resolver::run() {
  names();
  superclasses();
  types();
  for (const StructRec &s : p_.structs)
    for (const ProcRec &m : s.methods)
      if (Qel_PidKind(m.r.id) != kQelPidUserMethod)
        bad("Invalid workspace file: bad procedure kind");
  for (const GlobalRec &g : p_.globals)
    checkType(g.r.type());
  for (const ProcRec &pr : p_.procs)
    procedure(pr);
  structures();
  for (const EnumRec &e : p_.enums)
    if (e.r.type() != kQelEnumSymID)
      bad("Invalid workspace file: bad enumeration record");
  sources();
}

// ---- Making the symbols ----

class Builder {
public:
  // Needs a resolver whose run() has succeeded. It is not const, as run() adds the new identifiers
  // of the file's own types to its translation table.
  Builder(const Parsed &p, Resolver &r) : p_(p), r_(r) {}
  void run();

private:
  void common(cQelSym *s, const Rec &r);
  cQelUserProcSym *procedure(const ProcRec &p);
  void fixProcedure(cQelUserProcSym *sym, const ProcRec &p);
  cQelSym *symbolOf(const Target &t, const std::vector<cQelSym *> *locals);
  // Changes the identifier and keeps the array bits. Apply it once to each type: a new identifier
  // may equal the saved one of another type, so a second pass could turn it into that type.
  uint16_t tr(uint16_t type) const {
    int32_t id = type & kQelIDMask;
    return static_cast<uint16_t>((type & kQelArrayBitsMask) | (r_.translation[id] ? r_.translation[id] : id));
  }

  const Parsed &p_;
  Resolver &r_;
  // These lists run parallel to those of Parsed, entry k being the symbol made from record k, so
  // the indices in a Target serve for both.
  std::vector<cQelStructSym *> structs_;
  std::vector<cQelEnumSym *> enums_;
  std::vector<cQelGlobalSym *> globals_;
  std::vector<cQelUserProcSym *> procs_;
  std::vector<std::vector<cQelUserProcSym *>> methods_;
};

void Builder::common(cQelSym *s, const Rec &r) {
  s->sym_docgroup = r.i16(24);
  s->sym_flags = static_cast<uint16_t>(r.i16(26));
  s->sym_persistid = r.id;
  s->sym_compinfo = r.i32(44);
  // The current code space, not one from the file, so registration must have begun before any
  // symbol is made.
  s->sym_codespace = gQel_CodeSpace;
  // Pointers are not taken from the image, where they could only be addresses of the saving run.
  s->sym_userdata = nullptr;
  s->sym_extname = nullptr;
  if (!r.comment.empty())
    s->sym_doccomment = Qel_CopyString(r.comment.c_str());
}

// Makes the symbol with its types still in the saved numbering. fixProcedure translates them
// later, together with the code, so nothing may be translated here.
cQelUserProcSym *Builder::procedure(const ProcRec &p) {
  const Rec &r = p.r;
  cQelUserProcSym *proc = Qel_NewUserProcSym(r.name.c_str(), r.type());
  common(proc, r);
  proc->sym_datatype = r.type();
  proc->psym_nparams = r.i16(48);
  for (int32_t k = 0; k <= QEL_MAX_PARAMS; ++k) {
    proc->psym_ptypes[k] = static_cast<uint16_t>(r.i16(50 + 2 * k));
    Qel_ProcOwnDefaults(proc)[k] = p.defaults[k];
  }
  proc->psym_ralbytes = r.i16(220);
  proc->psym_flags = static_cast<uint16_t>(r.i16(222));
  proc->psym_ndefaults = r.i16(224);
  // Worked out from the name, not read from the image.
  proc->psym_methodcode = Qel_PidKind(r.id) == kQelPidUserMethod ? Qel_MethodNumber(r.name.c_str()) : 0;
  proc->upsym_nlocals = r.i16(232);
  proc->upsym_timestamp = r.i32(244);
  proc->upsym_calls = r.i32(248);
  proc->upsym_ticks = r.i32(252);
  return proc;
}

// The symbols asked for must have been made already. Null comes back for None, which is how a
// missing constructor or class is stored; locals may be null unless the target is a local.
cQelSym *Builder::symbolOf(const Target &t, const std::vector<cQelSym *> *locals) {
  switch (t.kind) {
  case Target::System: return t.sym;
  case Target::Struct: return structs_[static_cast<std::size_t>(t.a)];
  case Target::Enum: return enums_[static_cast<std::size_t>(t.a)];
  case Target::Global: return globals_[static_cast<std::size_t>(t.a)];
  case Target::Proc: return procs_[static_cast<std::size_t>(t.a)];
  case Target::Method: return methods_[static_cast<std::size_t>(t.a)][static_cast<std::size_t>(t.b)];
  case Target::Local: return (*locals)[static_cast<std::size_t>(t.a)];
  case Target::None: break;
  }
  return nullptr;
}

// After every symbol exists: defaults, locals, string defaults and code.
void Builder::fixProcedure(cQelUserProcSym *proc, const ProcRec &p) {
  proc->sym_datatype = tr(proc->sym_datatype);
  for (int32_t k = 0; k <= proc->psym_nparams; ++k)
    proc->psym_ptypes[k] = tr(proc->psym_ptypes[k]);
  for (int32_t k = 0; k <= QEL_MAX_PARAMS; ++k) {
    Any &d = Qel_ProcOwnDefaults(proc)[k];
    // A tagged string is only a mark left by the parser; it is replaced by a copy of the text read
    // for this parameter.
    if (d.isTagged() && d.typeCode() == kQelTypeString)
      d = Any(Qel_CopyString(p.defaultTexts[k].c_str()));
    else if (d.isTagged() && d.typeCode() != kQelTypeVoid)
      d.setTagged(static_cast<short>(tr(static_cast<uint16_t>(d.typeCode()))), d.payload());
  }
  // The symbols were appended in the order of the records, so the position kept in a local target
  // finds the right one here.
  std::vector<cQelSym *> locals;
  for (cQelSym *l = proc->psym_argsandlocals; l; l = l->sym_next) {
    l->sym_datatype = tr(l->sym_datatype);
    locals.push_back(l);
  }
  if (p.code.empty())
    return;
  auto *code = static_cast<uint8_t *>(Qel_MemQELCodeAlloc(static_cast<unsigned>(p.code.size())));
  // The code is changed in this copy; the record stays as it was read.
  std::memcpy(code, p.code.data(), p.code.size());
  const std::map<int32_t, Target> &found = r_.operands[&p];
  int32_t length = static_cast<int32_t>(p.code.size());
  for (int32_t at = kQelCodeHeaderBytes; at < length;) {
    QelInstruction ins;
    Qel_DecodeInstruction(code, length, at, &ins);
    // Breakpoints of the saving run are not carried over. The instruction was decoded before the
    // change, so its length still serves for the step to the next one.
    if (ins.opcode == X_Breakpoint_X)
      Qel_CodeWriteI16(code + at, static_cast<int16_t>(X_Statement_X));
    const QelInstructionInfo &info = Qel_InstructionInfo(ins.opcode);
    for (int32_t k = 0; k < 2; ++k) {
      uint8_t *op = code + ins.operandAt[k];
      switch (info.operands[k]) {
      case QelOperand::Type:
        Qel_CodeWriteI16(op, static_cast<int16_t>(tr(static_cast<uint16_t>(Qel_CodeReadI16(op)))));
        break;
      case QelOperand::TypeWord: {
        int32_t word = Qel_CodeReadI32(op);
        // The operand is wider than a type: the bits outside the identifier, array bits among
        // them, are kept as they were.
        Qel_CodeWriteI32(op, (word & ~kQelIDMask) | (tr(static_cast<uint16_t>(word)) & kQelIDMask));
        break;
      }
      case QelOperand::GlobalAddress:
      case QelOperand::Procedure:
      case QelOperand::Symbol: {
        // The entry is there because Resolver::procedure walked the same code and threw for any
        // operand it could not place.
        const Target &t = found.at(ins.operandAt[k]);
        cQelSym *sym = symbolOf(t, &locals);
        void *address = sym;
        // Code reaches a global through its storage, and anything else through its symbol.
        if (info.operands[k] == QelOperand::GlobalAddress && sym->typeID() == kQelGlobalSymID)
          address = static_cast<cQelGlobalSym *>(sym)->gsym_address;
        Qel_CodeWriteU32(op, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address)));
        break;
      }
      default: break;
      }
    }
    at += ins.length;
  }
  // The length fits, as it was read from the file as a 16-bit number. Length and code are set
  // last, when every operand has been put in place.
  proc->upsym_codelen = static_cast<int16_t>(length);
  proc->upsym_code = code;
}

// Makes symbols first and joins them afterwards, since structures, procedures and code may refer
// to one another in any order. Structures and enumerations come before everything that has a type,
// because making them completes the translation table.
void Builder::run() {
  for (const MacroRec &m : p_.macros) {
    QelMacro *macro = Qel_CppEnterMacro(m.name.c_str(), 0);
    macro->kind = m.kind;
    macro->codespace = static_cast<uint16_t>(gQel_CodeSpace);
    if (m.hasBody) {
      macro->body = static_cast<char *>(std::malloc(m.body.size() + 1));
      if (!macro->body)
        Qel_Fatal("Out of memory for the preprocessor");
      std::memcpy(macro->body, m.body.c_str(), m.body.size() + 1);
    }
  }
  for (const StructRec &s : p_.structs) {
    int16_t id = Qel_SymAllocateStructID();
    // The superclass is left null here, as it may be a structure later in the file; it is set once
    // all exist.
    cQelStructSym *sym = Qel_NewStructSym(s.r.name.c_str(), static_cast<uint16_t>(id), nullptr);
    common(sym, s.r);
    sym->dsym_forward = static_cast<uint16_t>(s.r.i16(50));
    sym->ssym_fieldbytes = s.r.i16(56);
    sym->ssym_isclass = static_cast<uint16_t>(s.r.i16(72) ? 1 : 0);
    sym->ssym_access = static_cast<uint16_t>(s.r.i16(74));
    // A saved -1 stands for the mark kQelInherit. Any other value gives null, as it could only be
    // an address of the saving run.
    sym->ssym_asstringproc = s.r.i32(76) == -1 ? kQelInherit : nullptr;
    sym->ssym_viewer = s.r.i32(80) == -1 ? static_cast<cQelViewer *>(kQelInherit) : nullptr;
    Qel_SymAppend(Qel_StructSymsHead(), sym);
    gQel_ObjectSymbols[id] = sym;
    // From here on tr() turns the saved identifier of this structure into the new one.
    r_.translation[s.r.i16(48)] = id;
    structs_.push_back(sym);
  }
  for (const EnumRec &e : p_.enums) {
    int16_t id = Qel_SymAllocateEnumID();
    cQelEnumSym *sym = Qel_NewEnumSym(e.r.name.c_str(), static_cast<uint16_t>(id));
    common(sym, e.r);
    sym->dsym_forward = static_cast<uint16_t>(e.r.i16(50));
    sym->esym_builtin = 0;
    Qel_SymAppend(Qel_EnumSymsHead(), sym);
    gQel_ObjectSymbols[id] = sym;
    r_.translation[e.r.i16(48)] = id;
    for (const Rec &v : e.values) {
      cQelEnumeratorSym *value = Qel_NewEnumeratorSym(v.name.c_str(), v.i32(48));
      common(value, v);
      value->ensym_owner = sym;
      Qel_SymAppend(reinterpret_cast<cQelSym **>(&sym->esym_values), value);
    }
    enums_.push_back(sym);
  }
  for (const GlobalRec &g : p_.globals) {
    void *slot = Qel_SymAllocateGlobal(8, 0);
    // A global whose value can not be brought back keeps these zeros.
    std::memset(slot, 0, 8);
    cQelGlobalSym *sym = Qel_NewGlobalSym(g.r.name.c_str(), tr(g.r.type()), slot);
    common(sym, g.r);
    sym->gsym_readonly = static_cast<uint16_t>(g.r.i16(52));
    sym->gsym_procvisible = static_cast<uint16_t>(g.r.i16(54));
    Qel_SymAppend(Qel_GlobalSymsHead(), sym);
    uint16_t type = sym->sym_datatype;
    // The first two branches give a copied text to a string global and to an Any that held a
    // string. After them come an Any without text, filtered by its type, and the plain types,
    // whose bytes are copied as they are. For other types the slot stays zero.
    if (g.hasText && type == kQelTypeString) {
      *static_cast<char **>(slot) = Qel_CopyString(g.text.c_str());
    } else if (g.hasText) {
      *static_cast<Any *>(slot) = Any(Qel_CopyString(g.text.c_str()));
    } else if (type == kQelTypeAny) {
      // Numbers and enumerators come back; a reference of the saving run never does.
      Any value =
          Any::fromBits(static_cast<uint32_t>(Qel_WsI32(g.storage, 0)) |
                        (static_cast<uint64_t>(static_cast<uint32_t>(Qel_WsI32(g.storage, 4))) << 32));
      // An Any without a tag is a floating-point number and passes the tests below unchanged.
      int32_t id = value.isTagged() ? value.typeCode() & kQelIDMask : kQelTypeDouble;
      bool arrays = value.isTagged() && (value.typeCode() & kQelArrayBitsMask);
      if (arrays || id == kQelTypeUnknown) {
        value = Any();
      } else if (id < kQelTypeChar || id > kQelTypeDouble) {
        // Outside the number types only an enumerator is kept, with its payload and the new
        // identifier of its enumeration. Its type must be valid first, as tr() leaves an unknown
        // identifier as it is and it could then match an unrelated enumeration here.
        if (r_.typeValid(static_cast<uint16_t>(id)) && Qel_IsEnumeration(tr(static_cast<uint16_t>(id))))
          value.setTagged(static_cast<short>(tr(static_cast<uint16_t>(id))), value.payload());
        else
          value = Any();
      }
      *static_cast<Any *>(slot) = value;
    } else if (Qel_WsPlainValueType(type)) {
      std::memcpy(slot, g.storage, 8);
    }
    globals_.push_back(sym);
  }
  // Appends in file order, on which the positions in references to locals depend.
  auto makeLocals = [&](cQelUserProcSym *proc, const ProcRec &p) {
    for (const Rec &l : p.locals) {
      cQelLocalSym *local = Qel_NewLocalSym(l.name.c_str(), l.type(), l.i16(48));
      common(local, l);
      Qel_SymAppend(reinterpret_cast<cQelSym **>(&proc->psym_argsandlocals), local);
    }
  };
  methods_.resize(p_.structs.size());
  for (std::size_t k = 0; k < p_.structs.size(); ++k) {
    for (const ProcRec &m : p_.structs[k].methods) {
      cQelUserProcSym *proc = procedure(m);
      Qel_SymAppend(reinterpret_cast<cQelSym **>(&structs_[k]->ssym_methods), proc);
      makeLocals(proc, m);
      methods_[k].push_back(proc);
    }
    for (const Rec &f : p_.structs[k].fields) {
      cQelFieldSym *field = Qel_NewFieldSym(f.name.c_str(), f.type(), f.i16(48));
      common(field, f);
      field->fsym_access = static_cast<uint16_t>(f.i16(50));
      // The owner is a type identifier in the saved numbering; it is translated below together
      // with the field's type.
      field->fsym_owner = static_cast<uint16_t>(f.i16(52));
      Qel_SymAppend(reinterpret_cast<cQelSym **>(&structs_[k]->ssym_fields), field);
    }
  }
  for (const ProcRec &p : p_.procs) {
    cQelUserProcSym *proc = procedure(p);
    Qel_SymAppend(Qel_UserProcSymsHead(), proc);
    makeLocals(proc, p);
    procs_.push_back(proc);
  }
  // Every symbol exists: references and types.
  for (std::size_t k = 0; k < p_.structs.size(); ++k) {
    cQelStructSym *s = structs_[k];
    // All structures exist now, so a superclass may stand before or after its subclass in the
    // file.
    s->ssym_super = static_cast<cQelStructSym *>(symbolOf(r_.structSuper[k], nullptr));
    s->ssym_constructor = static_cast<cQelProcSym *>(symbolOf(r_.structCtor[k], nullptr));
    for (cQelSym *f = s->ssym_fields; f; f = f->sym_next) {
      f->sym_datatype = tr(f->sym_datatype);
      auto *field = static_cast<cQelFieldSym *>(f);
      field->fsym_owner = tr(field->fsym_owner);
    }
    for (std::size_t m = 0; m < methods_[k].size(); ++m)
      fixProcedure(methods_[k][m], p_.structs[k].methods[m]);
  }
  for (std::size_t k = 0; k < procs_.size(); ++k)
    fixProcedure(procs_[k], p_.procs[k]);
  // Counts through srcProcTargets across all files, so it must not start again at 0 for each file.
  std::size_t at = 0;
  for (const SrcFileRec &f : p_.srcFiles) {
    cQelSrcFile *file = Qel_NewSrcFile(f.r.name.c_str(), f.r.i16(56));
    common(file, f.r);
    file->sf_modtime = f.r.i32(60);
    Qel_SymAppend(&gQel_SrcFiles, file);
    for (const SrcProcRec &sp : f.procs) {
      const auto &[procTarget, clsTarget] = r_.srcProcTargets[at++];
      // The number of lines without the ending entry; the loop below copies that one too.
      int16_t n = static_cast<int16_t>(sp.map.size() - 1);
      cQelSrcProc *record = Qel_NewSrcProc(sp.r.name.c_str(), n);
      common(record, sp.r);
      record->sp_file = file;
      record->sp_proc = static_cast<cQelUserProcSym *>(symbolOf(procTarget, nullptr));
      record->sp_class = static_cast<cQelStructSym *>(symbolOf(clsTarget, nullptr));
      record->sp_firstline = sp.r.i16(60);
      record->sp_nlines = sp.r.i16(62);
      SrcpMap *map = record->map();
      for (int16_t k = 0; k <= n; ++k) {
        int16_t code = sp.map[static_cast<std::size_t>(k)].second;
        map[k].line = sp.map[static_cast<std::size_t>(k)].first;
        // Stores the size of the code word without its sign, so -40 becomes 40. It is widened
        // before the sign is changed, as the smallest 16-bit number has no positive counterpart.
        map[k].code = static_cast<int16_t>(code < 0 ? -static_cast<int32_t>(code) : code);
        // Conditions on lines are not restored: no condition procedure and an empty text.
        map[k].condproc = nullptr;
        map[k].condtext = gQel_NullString;
      }
      record->sp_proc->upsym_srcproc = record;
      Qel_SymAppend(file->procsHead(), record);
    }
  }
  Qel_CellCodeChanged();
}

// The free slots a restore may take: with everything of the ignored code
// spaces gone.
bool roomFor(const Parsed &p, const int16_t *ignored) {
  // Counts what could be had, namely unused storage, freed symbols and the symbols about to be
  // deleted, so that the builder does not run out halfway. A global takes 8 bytes, so 80 unused
  // bytes are room for 10.
  int32_t freeGlobals =
      static_cast<int32_t>((gQel_LangGlobals + kQelLangGlobalsBytes - gQel_GlobalAddress) / 8);
  // Classes and structures take identifiers from the two ends of one gap: with gQel_NextObjID 480
  // and gQel_NextStructID 500 there are 21 left.
  int32_t freeStructs = gQel_NextStructID - gQel_NextObjID + 1;
  int32_t freeEnums = kQelTypeTableSize - gQel_NextEnumID;
  for (cQelSym *g = gQel_FreeGlobalSyms; g; g = g->sym_next)
    ++freeGlobals;
  for (cQelSym *s = gQel_FreeStructSyms; s; s = s->sym_next)
    ++freeStructs;
  for (cQelSym *e = gQel_FreeEnumSyms; e; e = e->sym_next)
    ++freeEnums;
  auto gone = [&](cQelSym *s) { return ignored && ignored[s->sym_codespace]; };
  for (cQelSym *g = *Qel_GlobalSymsHead(); g; g = g->sym_next)
    freeGlobals += gone(g) ? 1 : 0;
  // Of the classes about to go, only those from source are counted as free slots.
  for (cQelSym *s = *Qel_StructSymsHead(); s; s = s->sym_next)
    freeStructs += gone(s) && Qel_IsSourceClass(static_cast<cQelStructSym *>(s)->dsym_type) ? 1 : 0;
  for (cQelSym *e = *Qel_EnumSymsHead(); e; e = e->sym_next)
    freeEnums += gone(e) && !static_cast<cQelEnumSym *>(e)->esym_builtin ? 1 : 0;
  return static_cast<int32_t>(p.globals.size()) <= freeGlobals &&
         static_cast<int32_t>(p.structs.size()) <= freeStructs &&
         static_cast<int32_t>(p.enums.size()) <= freeEnums;
}

void setRestoreError(const std::string &reason) {
  Qel_EnvFreePtr(gQel_RestoreError);
  gQel_RestoreError = Qel_EnvStrDup(reason.c_str());
}

std::string withDependencies(const std::string &reason, const Parsed &p) {
  // A reference is resolved only after the whole file has been parsed, so the list of dependencies
  // is complete here.
  if (p.deps.empty())
    return reason;
  std::string text = reason;
  if (text.empty() || text.back() != '\n')
    text += '\n';
  text += "Possibly missing dependent libraries or workspaces.\nWorkspace was built dependent upon:";
  for (const std::string &d : p.deps)
    text += "\n" + d;
  // The dependency names come from the file and may be long, so the message is cut.
  if (text.size() > 4095)
    text.resize(4095);
  return text;
}

// Reads the whole file; on failure *why says why, as the system words it.
bool readFile(const char *path, std::vector<uint8_t> &data, std::string *why) {
  // Opened without waiting and checked first: a pipe or device would block
  // the read for ever, and only a plain file holds a workspace.
  int fd = open(Qel_EnvSystemPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  // When open fails the or stops before fstat, so errno is still that of open.
  if (fd < 0 || fstat(fd, &st) != 0) {
    *why = std::strerror(errno);
    if (fd >= 0)
      close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *why = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a plain file";
    close(fd);
    return false;
  }
  // From here on the stream owns the descriptor, and closing the stream is the only close needed.
  FILE *file = fdopen(fd, "rb");
  if (!file) {
    *why = std::strerror(errno);
    close(fd);
    return false;
  }
  // Cleared so that a value found after a failure comes from these calls; a short read that sets
  // none gets a text of its own.
  errno = 0;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(file) : -1;
  if (ok && size > kMaxFileBytes) {
    *why = std::strerror(EFBIG);
    Qel_Core_fclose(file);
    return false;
  }
  ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    data.resize(static_cast<std::size_t>(size));
    // An empty file counts as read; the parser then refuses it as too short.
    ok = std::fread(data.data(), 1, data.size(), file) == data.size();
  }
  if (!ok)
    *why = errno ? std::strerror(errno) : "The file could not be read whole";
  Qel_Core_fclose(file);
  return ok;
}

} // namespace

// Checks and makes everything the file holds: 1 on success, else 0 with
// gQel_RestoreError set and nothing changed.
int16_t Qel_WorkspaceReadBytes(const std::vector<uint8_t> &bytes, const char *fullPath, int16_t replace) {
  // Drops the reason of an earlier attempt, so that what is there afterwards belongs to this one.
  Qel_EnvFreePtr(gQel_RestoreError);
  gQel_RestoreError = nullptr;
  Parsed p;
  // What a successful read will delete first: the whole user context, or
  // an earlier copy of the same workspace. Their symbols count as absent.
  int16_t ignored[kQelCodeSpaceCount + 1] = {};
  int16_t previous = 0;
  int16_t previousKind = Qel_LocateCodeSpace(fullPath, &previous);
  // A library is not replaced by a workspace of the same path; this is refused before the bytes
  // are looked at.
  if (previousKind == kQelCodeSpaceLibrary) {
    setRestoreError("Requested file is a loaded library; can't load it as a workspace");
    return 0;
  }
  // A replacing restore leaves out every workspace and the core's user symbols. Otherwise only a
  // workspace loaded before from this same path is left out, and the others stay and may clash
  // with the new names.
  if (replace) {
    for (int16_t i = 1; i <= kQelCodeSpaceCount; ++i) {
      CodeSpace *cs = Qel_CodeSpaceEntry(i);
      if (cs && (cs->kind == kQelCodeSpaceWorkspace || cs->kind == kQelCodeSpaceCore))
        ignored[i] = 1;
    }
    ignored[kQelCoreCodeSpace] = 1;
  } else if (previousKind == kQelCodeSpaceWorkspace) {
    ignored[previous] = 1;
  }
  // Made outside the try block because the builder needs its results after the checks.
  auto resolver = std::make_unique<Resolver>(p, ignored);
  // Everything that may refuse the file belongs in this block, as the system's symbols are still
  // untouched here.
  try {
    cQelWsReader in(bytes);
    Parser(in).parse(p);
    resolver->run();
    if (gQel_MessgTable && !p.messageSets.empty())
      if (const char *reason = gQel_MessgTable->RestoreCheck(p.messageSets, ignored))
        bad(reason);
    // Asked before anything is deleted; the builder has no way to give up once it has begun.
    if (!roomFor(p, ignored))
      bad("Invalid workspace file: too many symbols for this system");
    // A reload takes the place of its own earlier copy, so it needs no further entry. Otherwise
    // one must be unused or about to be emptied.
    bool freeEntry = previousKind == kQelCodeSpaceWorkspace;
    for (int16_t i = 1; i <= kQelMaxLoadedCodeSpaces && !freeEntry; ++i) {
      CodeSpace *cs = Qel_CodeSpaceEntry(i);
      freeEntry = !cs->name || ignored[i];
    }
    if (!freeEntry)
      bad("Maximum number of codespaces already loaded");
  } catch (const QelWsBad &e) {
    setRestoreError(e.reason);
    return 0;
  } catch (const QelWsUnknown &e) {
    setRestoreError(withDependencies(e.reason, p));
    return 0;
  }
  // From here on nothing can be refused.
  if (replace) {
    Qel_DeleteQelContext();
  } else if (previousKind == kQelCodeSpaceWorkspace) {
    int16_t selection[kQelCodeSpaceCount + 1] = {};
    // Selects the earlier copy alone; other workspaces keep their symbols.
    selection[previous] = 1;
    Qel_DeleteCodeSpaceContext(selection, 1, 0);
  }
  // Must come after the deletion, which may be what frees the entry, and before the builder, whose
  // symbols take the current code space.
  int16_t number = Qel_BeginCodeSpaceRegistration(fullPath, kQelCodeSpaceWorkspace);
  QEL_ASSERT(number > 0, "wsrestore", 1);
  Builder(p, *resolver).run();
  if (!p.messageSets.empty()) {
    if (!gQel_MessgTable)
      gQel_MessgTable = Qel_NewMessgs(p.messageCapacity);
    gQel_MessgTable->RestoreMessages(p.messageCapacity, p.messageSets);
  }
  if (replace)
    Qel_CppPreDefines(), Qel_CppStandardDefines();
  CodeSpace *cs = Qel_CodeSpaceEntry(number);
  // Leaves out the workspace's own bit, so that it does not depend on itself: for code space 3
  // that is bit 2.
  cs->deps |= resolver->deps & ~(CSDeps{1} << (number - 1));
  gQel_UseDebugger = p.h.useDebugger;
  gQel_BrowserDataChanged = 1;
  ++gQel_SymtabVersion; // what was looked up by name may have changed
  Qel_EndCodeSpaceRegistration();
  // Told last, when registration is over, so that a callback finds the workspace complete.
  Qel_NotifyWorkspaceList(0);
  return 1;
}

int16_t Qel_WorkspaceRead(const char *path, int16_t replace) {
  // The full path is what an earlier copy is found by, so the same file given by another relative
  // path still counts as a reload. If none can be made, the path is used as given.
  char *full = Qel_EnvFullPathName(path ? path : "");
  std::string fullPath = full ? full : (path ? path : "");
  std::vector<uint8_t> bytes;
  std::string why;
  if (!readFile(fullPath.c_str(), bytes, &why)) {
    // Nothing has been parsed or deleted at this point, so a file that can not be read leaves the
    // system as it was.
    setRestoreError(why);
    return 0;
  }
  return Qel_WorkspaceReadBytes(bytes, fullPath.c_str(), replace);
}

namespace {
std::string failureText(const char *path) {
  std::string text = "Failed to restore from workspace file ";
  text += path ? path : "";
  text += ":\n";
  text += gQel_RestoreError ? gQel_RestoreError : "";
  return text;
}
} // namespace

int16_t Qel_RestoreWorkspace(const char *path, int16_t replace) {
  int16_t ok = 0;
  // An exception raised during the read counts as a failure like any other. Its text is used only
  // when no reason has been set, so that a more exact one is not lost.
  if (cQelException *e = Qel_Protect([&] { ok = Qel_WorkspaceRead(path, replace); })) {
    if (!gQel_RestoreError) {
      char *text = e->GetText();
      gQel_RestoreError = Qel_EnvStrDup(text ? text : "");
    }
    ok = 0;
  }
  if (ok)
    return 1;
  std::string text = failureText(path);
  // While the initial load is not complete a failed restore ends in a fatal error; later it is
  // reported and 0 is returned.
  if (!gQel_InitialLoadComplete)
    Qel_Fatal("%s", text.c_str());
  qelrt::errorPrintf("%s\n", text.c_str());
  if (gQel_DisplayErrors)
    qelrt::showError(text.c_str());
  return 0;
}

// The form for user calls: it returns 1 on success and raises a runtime error on failure. With
// silent set it prints nothing and returns 0 instead, leaving the reason in gQel_RestoreError.
int32_t Qel_UserLoadWorkspace(const char *path, int32_t silent, int32_t replace) {
  if (Qel_WorkspaceRead(path, static_cast<int16_t>(replace ? 1 : 0))) {
    if (!silent)
      qelrt::consolePrintf("\n<<<Workspace Loaded>>>\n");
    return 1;
  }
  if (silent)
    return 0;
  Qel_RuntimeError("%s", failureText(path).c_str());
}
