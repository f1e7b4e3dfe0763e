// The formatting engine behind sprintf and printf.
#include "corelang/qelsprintf.h"

#include "corelang/any.h"
#include "corelang/array.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/langprin.h"
#include "corelang/numtext.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kMinBuffer = 256;
constexpr std::size_t kGrowth = 256;

const char kMixMessage[] = "Cannot mix %% and %%n$ in format strings";
const char kBoundsMessage[] = "Position specifier in format string is out of bounds";

// The process-wide work buffer; it only grows.
char *gBuffer = nullptr;
std::size_t gBufferSize = 0;

[[noreturn]] void recordTooLarge() {
  Qel_RuntimeError("Exceeded the maximum printf record size (%d bytes)", kQelMaxPrintfRecord);
}

// Appends to the work buffer, growing it before every write so that no
// width or precision can take the text past its end.
class Output {
public:
  explicit Output(std::size_t formatLength) {
    std::size_t want = formatLength * 2 > kMinBuffer ? formatLength * 2 : kMinBuffer;
    reserveTotal(want);
  }

  // Room for count more bytes and the terminating NUL.
  char *reserve(std::size_t count) {
    if (length_ + count + 1 > gBufferSize)
      reserveTotal(length_ + count + 1 + kGrowth);
    return gBuffer + length_;
  }
  void put(char c) {
    *reserve(1) = c;
    ++length_;
  }
  void put(const char *text, std::size_t count) {
    std::memcpy(reserve(count), text, count);
    length_ += count;
  }
  void advance(std::size_t count) { length_ += count; }
  char *finish() {
    reserve(0)[0] = '\0';
    return Qel_CopyString(gBuffer);
  }

private:
  static void reserveTotal(std::size_t size) {
    if (size <= gBufferSize)
      return;
    void *grown = gBuffer ? Qel_EnvReallocPtr(gBuffer, size) : Qel_EnvAllocPtr(size, 0);
    if (!grown)
      Qel_RuntimeError("Out of memory");
    gBuffer = static_cast<char *>(grown);
    gBufferSize = size;
  }
  std::size_t length_ = 0;
};

// Writes one snprintf conversion of a single argument into the output.
template <typename T>
void formatInto(Output &out, const std::string &spec, T value) {
  int need = std::snprintf(nullptr, 0, spec.c_str(), value);
  if (need < 0)
    return;
  char *dest = out.reserve(static_cast<std::size_t>(need));
  std::snprintf(dest, static_cast<std::size_t>(need) + 1, spec.c_str(), value);
  out.advance(static_cast<std::size_t>(need));
}

// Reads a run of digits, saturating well above any accepted size.
long readCount(const char *&p) {
  long n = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    if (n <= kQelMaxPrintfRecord)
      n = n * 10 + (*p - '0');
  return n;
}

// Width and precision written in a specification; the record limit applies
// to both.
struct Sizes {
  long width = 0;
  long precision = 0;
  // Only flags, width and precision: safe to hand to snprintf.
  bool plain = false;
};

Sizes measureSpec(const std::string &spec) {
  Sizes sizes;
  const char *p = spec.c_str() + 1; // past '%'
  while (*p && std::strchr("-+ #0", *p))
    ++p;
  sizes.width = readCount(p);
  if (*p == '.') {
    ++p;
    sizes.precision = readCount(p);
  }
  sizes.plain = *p == '\0';
  if (sizes.width > kQelMaxPrintfRecord || sizes.precision > kQelMaxPrintfRecord)
    recordTooLarge();
  return sizes;
}

bool isNilText(Any value) {
  return value.typeCode() == kQelTypeUnknown || (value.typeCode() == kQelTypeString && value.payload() == 0);
}

// A long from a conversion argument: numbers in text or floating point are
// converted, every other value gives its payload bits.
std::int32_t integerArgument(Any value) {
  short type = value.typeCode();
  if (type == kQelTypeDouble || type == kQelTypeFloat || type == kQelTypeString)
    return Qel_AnyToLong(value.getAny());
  return value.payloadLong();
}

class Formatter {
public:
  Formatter(const char *format, cQelArray *args)
      : format_(format ? format : ""), args_(args), count_(args ? args->nElements() : 0),
        out_(std::strlen(format_)) {}

  char *run() {
    const char *p = format_;
    while (consumed_ < count_ && *p) {
      if (*p != '%') {
        out_.put(*p++);
        continue;
      }
      if (p[1] == '%') {
        out_.put('%');
        p += 2;
        continue;
      }
      const char *next = conversion(p);
      if (!next)
        break; // arguments ran out inside it: the rest is text
      p = next;
    }
    copyTail(p);
    return out_.finish();
  }

private:
  // Reads and writes one conversion starting at the '%' at start. Returns
  // where the format goes on, or null (leaving start as the place to copy
  // from) when no argument is left for it.
  const char *conversion(const char *start) {
    const char *p = start + 1;
    std::string spec = "%";
    for (;;) {
      char c = *p;
      if (c == '\0') {
        // The format ends inside the conversion: it stays as written.
        out_.put(start, static_cast<std::size_t>(p - start));
        return p;
      }
      ++p;
      switch (c) {
      case '$': position(spec); break;
      case '*':
        if (!star(spec, p))
          return nullptr;
        break;
      case 'L':
      case 'h':
      case 'l': break;
      case 'd':
      case 'u':
      case 'x':
      case 'X':
      case 'c':
      case 's':
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G': {
        Any value;
        if (!argument(value))
          return nullptr;
        convert(spec, c, value);
        return p;
      }
      default: spec += c; break;
      }
    }
  }

  // "%N$": the next conversion takes argument N.
  void position(std::string &spec) {
    if (sequential_ && consumed_ > 0)
      Qel_RuntimeError(kMixMessage);
    std::string digits = spec.substr(1);
    if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos)
      Qel_RuntimeError("Improper string format");
    int n = std::stoi(digits);
    if (n < 1 || n > count_)
      Qel_RuntimeError(kBoundsMessage);
    sequential_ = false;
    pending_ = n;
    spec.resize(1); // keeps the leading '%'
  }

  // '*': a width or precision from an argument. False when none is left.
  bool star(std::string &spec, const char *&p) {
    Any value;
    if (sequential_) {
      if (consumed_ >= count_)
        return false;
      value = args_->getAny(consumed_++);
    } else {
      int n = 0;
      int digits = 0;
      for (; digits < 2 && *p >= '0' && *p <= '9'; ++digits)
        n = n * 10 + (*p++ - '0');
      if (*p == '$')
        ++p;
      if (digits == 0 || n < 1 || n > count_)
        Qel_RuntimeError(kBoundsMessage);
      value = args_->getAny(n - 1);
    }
    long size = Qel_AnyToLong(value.getAny());
    if (size < 0 && !spec.empty() && spec.back() == '.') {
      spec.pop_back(); // a negative precision counts as none, as in C
      return true;
    }
    spec += std::to_string(size);
    return true;
  }

  // The argument of a conversion. False when none is left.
  bool argument(Any &value) {
    if (sequential_) {
      if (consumed_ >= count_)
        return false;
      value = args_->getAny(consumed_++);
      return true;
    }
    if (pending_ == 0)
      Qel_RuntimeError(kMixMessage);
    value = args_->getAny(pending_ - 1);
    pending_ = 0;
    return true;
  }

  void convert(std::string &spec, char letter, Any value) {
    Sizes sizes = measureSpec(spec);
    switch (letter) {
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G': floating(spec + letter, Qel_AnyToDouble(value.getAny())); return;
    case 's': {
      const char *text = isNilText(value) ? nullptr : Qel_AnyToString(value, 1);
      if (!text)
        text = "(NIL)";
      if (std::strlen(text) > static_cast<std::size_t>(kQelMaxPrintfRecord))
        recordTooLarge();
      if (!sizes.plain)
        return literal(spec, letter);
      formatInto(out_, spec + "s", text);
      return;
    }
    case 'c': {
      std::int32_t code = Qel_AnyToLong(value.getAny());
      if (!sizes.plain)
        return literal(spec, letter);
      formatInto(out_, spec + "c", static_cast<int>(code));
      return;
    }
    default: {
      std::int32_t n = integerArgument(value);
      if (!sizes.plain)
        return literal(spec, letter);
      if (letter == 'd')
        formatInto(out_, spec + "ld", static_cast<long>(n));
      else
        formatInto(out_, spec + 'l' + letter, static_cast<unsigned long>(static_cast<std::uint32_t>(n)));
      return;
    }
    }
  }

  // A specification with more than flags, width and precision (such as
  // "%n" or "%p") never reaches the C library: it is written as text, as
  // the floating-point layouts do.
  void literal(const std::string &spec, char letter) {
    out_.put(spec.data(), spec.size());
    out_.put(letter);
  }

  void floating(const std::string &spec, double x) {
    std::size_t need = Qel_fpcnvrt(spec.c_str(), nullptr, 0, x);
    char *dest = out_.reserve(need);
    Qel_fpcnvrt(spec.c_str(), dest, need + 1, x);
    out_.advance(need);
  }

  // After the last argument: "%%" becomes '%', everything else is copied.
  void copyTail(const char *p) {
    while (*p) {
      if (p[0] == '%' && p[1] == '%') {
        out_.put('%');
        p += 2;
      } else {
        out_.put(*p++);
      }
    }
  }

  const char *format_;
  cQelArray *args_;
  std::int32_t count_;
  std::int32_t consumed_ = 0;
  bool sequential_ = true;
  int pending_ = 0; // argument number of a "%N$" not yet used, or 0
  Output out_;
};

} // namespace

char *Qel_sprintf(const char *format, cQelArray *args) { return Formatter(format, args).run(); }

void Qel_Printf(const char *format, cQelArray *args) { Qel_AppendString(Qel_sprintf(format, args)); }
