// The preprocessor.  It is not a pass of its own: the lexer hands it each
// directive line and lets it expand every other line in place.
#include "corelang/cppdef.h"

#include "corelang/compdeps.h"
#include "corelang/dbcs.h"
#include "corelang/lex.h"
#include "corelang/runtime.h"
#include "corelang/spath.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

int16_t gQel_CppFlevel = 0;
int16_t gQel_CppTlevel = 0;
int16_t gQel_TranslatorVirtual = 1;
int16_t gQel_TranslatorVirtualDefault = 1;
void (**gQel_RegProcs)() = nullptr;
int16_t gQel_PredefRegProcsUsed = 0;
int16_t gQel_PredefRegProcsAllocated = 0;

namespace {

constexpr int kTextBufSize = 8193;
constexpr int kBodyBufSize = 4096;
constexpr int kExpandCap = 4095;
constexpr int kMaxReplacements = 20;
constexpr unsigned char kParamMark = 255;

QelMacro *gBuckets[QEL_CPP_BUCKETS];
char *gTextBuf; // parameter names, or argument texts
char *gParams[QEL_CPP_MAXPARAMS + 1];
char *gBodyBuf;
char *gSecondBuf;

bool isNameStart(int c) { return std::isalpha(c) || c == '_' || c == '$'; }
bool isNameChar(int c) { return std::isalnum(c) || c == '_' || c == '$'; }
bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
bool skipping() { return gQel_CppFlevel > 0; }

// Where the outermost open conditional began, for the error when its input
// ends before its #endif.
struct Opening {
  const char *directive;
  int32_t line;
  char file[256]; // empty for the console
} gOpening;

// The conditional levels of the text that opened the #include file at each
// depth: the groups open there go on after the files end.
struct Levels {
  int16_t flevel;
  int16_t tlevel;
} gIncludeLevels[QEL_LEX_MAXINCLUDE + 1];

// Where the uses of macros that cannot be expanded are left as written,
// when the caller raises their errors at their tokens (null: the first is
// raised at once).
QelCppBadUses *gBadUses = nullptr;
constexpr const char *kBadCall = "bad #macro expansion";
constexpr const char *kTooComplex = "Macro expansion too complex (maybe recursive?)";

// Notes a use left as written at `at`: the uses come in the order they
// stand, since the line is expanded from left to right.
void noteBadUse(int at, const char *error) {
  QEL_ASSERT(gBadUses->count == 0 || gBadUses->uses[gBadUses->count - 1].at < at, "cppdef", 5);
  if (gBadUses->count < QelCppBadUses::kMost)
    gBadUses->uses[gBadUses->count++] = {at, error};
}

// Forgets the uses noted from `at` on (the text there is written again).
void forgetBadUsesFrom(int at) {
  while (gBadUses->count > 0 && gBadUses->uses[gBadUses->count - 1].at >= at)
    --gBadUses->count;
}

void noteOpening(bool negate) {
  if (gQel_CppFlevel > 0 || gQel_CppTlevel > 0)
    return;
  gOpening.directive = negate ? "#ifndef" : "#ifdef";
  gOpening.line = gQel_LexLineNumber;
  const char *file = gQel_LexIncludeDepth > 0 ? gQel_IncludeFileName[gQel_LexIncludeDepth] : nullptr;
  std::snprintf(gOpening.file, sizeof gOpening.file, "%s", file ? file : "");
}
bool isLead(unsigned char c) { return Qel_KanjiValidLeadByte(c) != 0; }

void allocBuffers() {
  if (gBodyBuf)
    return;
  gBodyBuf = static_cast<char *>(std::calloc(kBodyBufSize, 1));
  gSecondBuf = static_cast<char *>(std::calloc(kBodyBufSize, 1));
  if (!gBodyBuf || !gSecondBuf)
    Qel_Fatal("Out of memory for the preprocessor");
}

// Only macros with parameters need it, which a program may never define or
// call: it is made at the first.
char *textBuf() {
  if (!gTextBuf)
    gTextBuf = static_cast<char *>(std::calloc(kTextBufSize, 1));
  if (!gTextBuf)
    Qel_Fatal("Out of memory for the preprocessor");
  return gTextBuf;
}

uint16_t macroHash(const char *name) {
  unsigned sum = 0;
  size_t len = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p, ++len)
    sum += *p;
  return static_cast<uint16_t>(sum + len);
}

// Walks the bucket to the place of `name`: *link is where a record of that
// name is or would be inserted.
QelMacro **findLink(const char *name, uint16_t hash) {
  QelMacro **link = &gBuckets[hash % QEL_CPP_BUCKETS];
  for (; *link; link = &(*link)->next) {
    if ((*link)->hash != hash)
      continue;
    if (std::strcmp((*link)->name, name) >= 0)
      break;
  }
  return link;
}

void freeMacro(QelMacro *m) {
  std::free(m->body);
  std::free(m);
}

void removeMacro(const char *name) {
  uint16_t hash = macroHash(name);
  QelMacro **link = findLink(name, hash);
  if (*link && std::strcmp((*link)->name, name) == 0) {
    QelMacro *m = *link;
    *link = m->next;
    freeMacro(m);
  }
}

int16_t readNameChecked(const char *&p, char *dest, const char *message) {
  int16_t overflow = 0;
  p = Qel_CppReadName(p, dest, QEL_CPP_MAXNAME, &overflow);
  if (overflow)
    Qel_CompileError(message, QEL_CPP_MAXNAME);
  return 0;
}

// Copies a number verbatim: hexadecimal after 0x, else digits with optional
// fraction and exponent; an l or L suffix goes along.
const char *copyNumber(const char *s, char *&d, char *end, bool &overflow) {
  auto put = [&](char c) {
    if (d >= end) {
      overflow = true;
      return;
    }
    *d++ = c;
  };
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    put(*s++);
    put(*s++);
    while (std::isxdigit(static_cast<unsigned char>(*s)))
      put(*s++);
  } else {
    bool digits = false;
    while (std::isdigit(static_cast<unsigned char>(*s))) {
      put(*s++);
      digits = true;
    }
    if (*s == '.') {
      put(*s++);
      while (std::isdigit(static_cast<unsigned char>(*s))) {
        put(*s++);
        digits = true;
      }
    }
    if (digits && (*s == 'e' || *s == 'E')) {
      put(*s++);
      if (*s == '+' || *s == '-')
        put(*s++);
      while (std::isdigit(static_cast<unsigned char>(*s)))
        put(*s++);
    }
  }
  if (*s == 'l' || *s == 'L')
    put(*s++);
  return s;
}

// Copies a quoted literal verbatim; a backslash takes the next character.
// Returns the position after it; `open` tells that a double-quoted literal
// did not close on this line.
const char *copyLiteral(const char *s, char *&d, char *end, bool &overflow, bool &open) {
  auto put = [&](char c) {
    if (d >= end) {
      overflow = true;
      return;
    }
    *d++ = c;
  };
  char quote = *s;
  put(*s++);
  open = false;
  while (*s && *s != '\n') {
    if (*s == quote) {
      put(*s++);
      return s;
    }
    if (*s == '\\') {
      if (s[1] == '\n' || s[1] == '\0') {
        // A backslash before the line end continues the literal.
        open = quote == '"';
        return s;
      }
      put(*s++);
      put(*s++);
      continue;
    }
    if (isLead(static_cast<unsigned char>(*s)) && s[1] && s[1] != '\n')
      put(*s++);
    put(*s++);
  }
  open = quote == '"';
  return s;
}

// Collects the arguments of a call starting after "(" into the text buffer.
// Returns the position after ")" or null when the call is bad.
const char *collectArgs(const char *s, int expected) {
  char *d = textBuf();
  char *end = d + kTextBufSize - 1;
  int count = 0;
  s = Qel_CppSkipBlanks(s);
  if (*s == ')')
    return expected == 0 ? s + 1 : nullptr;
  for (;;) {
    if (count >= QEL_CPP_MAXPARAMS)
      return nullptr;
    s = Qel_CppSkipBlanks(s);
    gParams[++count] = d;
    int depth = 0;
    for (;;) {
      char c = *s;
      if (c == '\0' || c == '\n')
        return nullptr;
      if (depth == 0 && (c == ',' || c == ')'))
        break;
      if (c == '(')
        ++depth;
      else if (c == ')')
        --depth;
      if (c == '"' || c == '\'') {
        bool overflow = false, open = false;
        s = copyLiteral(s, d, end, overflow, open);
        if (overflow || open)
          return nullptr;
        continue;
      }
      if (c == '\\' && s[1] && s[1] != '\n') {
        if (d + 2 > end)
          return nullptr;
        *d++ = *s++;
      }
      if (d >= end)
        return nullptr;
      *d++ = *s++;
    }
    if (d >= end)
      return nullptr;
    *d++ = '\0';
    if (*s++ == ')')
      break;
  }
  return count == expected ? s : nullptr;
}

// Appends text to the target, failing on overflow.
void append(char *&d, char *end, const char *text, size_t n) {
  if (static_cast<size_t>(end - d) < n)
    Qel_CompileError("macro expansion overflow");
  std::memcpy(d, text, n);
  d += n;
}

void appendFileName(char *&d, char *end) {
  if (gQel_LexIncludeDepth == 0 || !gQel_IncludeFileName[gQel_LexIncludeDepth]) {
    append(d, end, "\"Console\"", 9);
    return;
  }
  char quoted[130];
  int n = 0;
  for (const char *p = gQel_IncludeFileName[gQel_LexIncludeDepth]; *p && n < 125; ++p) {
    quoted[n++] = *p;
    if (*p == '\\' && n < 125)
      quoted[n++] = '\\';
  }
  append(d, end, "\"", 1);
  append(d, end, quoted, n);
  append(d, end, "\"", 1);
}

// Where a replacement's use ended in the source and its text ends in the
// target.
struct Replaced {
  int usedTo;
  int replacedTo;
};

// One replacement.  Returns the offset in the target where the replacement
// begins, or -1 when the line holds no macro.
int expandOne(const char *src, char *target, int prefix, Replaced &replaced) {
  char *d = target;
  char *end = target + kExpandCap;
  append(d, end, src, prefix);
  const char *s = src + prefix;
  char name[QEL_CPP_MAXNAME + 2];
  while (*s && *s != '\n') {
    unsigned char c = static_cast<unsigned char>(*s);
    if (isNameStart(c)) {
      const char *start = s;
      while (isNameChar(static_cast<unsigned char>(*s)))
        ++s;
      size_t len = static_cast<size_t>(s - start);
      QelMacro *m = nullptr;
      if (len <= QEL_CPP_MAXNAME) {
        std::memcpy(name, start, len);
        name[len] = '\0';
        m = Qel_CppLookupMacro(name);
      }
      if (!m) {
        append(d, end, start, len);
        continue;
      }
      int at = static_cast<int>(d - target);
      if (m->kind == -2) {
        char num[16];
        int n = std::snprintf(num, sizeof num, "%d", gQel_LexLineNumber);
        append(d, end, num, n);
      } else if (m->kind == -3) {
        appendFileName(d, end);
      } else if (m->kind == -1) {
        if (m->body)
          append(d, end, m->body, std::strlen(m->body));
      } else {
        const char *after = Qel_CppSkipBlanks(s);
        if (*after != '(') {
          append(d, end, start, static_cast<size_t>(after - start));
          s = after;
          continue;
        }
        const char *args = collectArgs(after + 1, m->kind);
        if (!args && !gBadUses)
          Qel_CompileError("%s", kBadCall);
        if (!args) {
          // Its error is raised where it stands; the rest of the line is
          // expanded as ever.
          noteBadUse(at, kBadCall);
          append(d, end, start, len);
          continue;
        }
        s = args;
        for (const unsigned char *b = reinterpret_cast<const unsigned char *>(m->body ? m->body : ""); *b;
             ++b) {
          // Only the macro's own parameters: a 255 byte written in the body
          // itself stays text.
          if (*b == kParamMark && b[1] >= 1 && b[1] <= m->kind) {
            const char *arg = gParams[b[1]];
            append(d, end, arg, std::strlen(arg));
            ++b;
          } else {
            append(d, end, reinterpret_cast<const char *>(b), 1);
          }
        }
      }
      // The rest of the line goes unchanged; the next round rescans here.
      replaced = {static_cast<int>(s - src), static_cast<int>(d - target)};
      size_t rest = std::strlen(s);
      append(d, end, s, rest);
      if (rest == 0 || s[rest - 1] != '\n')
        append(d, end, "\n", 1);
      *d = '\0';
      return at;
    }
    bool overflow = false;
    if (std::isdigit(c) || c == '.') {
      s = copyNumber(s, d, end, overflow);
    } else if (c == '"' || c == '\'') {
      bool open = false;
      s = copyLiteral(s, d, end, overflow, open);
      if (open) {
        gQel_LexStringChar = '"';
        if (*s == '\\') {
          append(d, end, s, std::strlen(s));
          s += std::strlen(s);
          break;
        }
      }
    } else if (c == '/' && s[1] == '/') {
      size_t n = std::strcspn(s, "\n");
      append(d, end, s, n);
      s += n;
    } else if (c == '/' && s[1] == '*') {
      const char *close = std::strstr(s + 2, "*/");
      size_t n;
      if (close) {
        n = static_cast<size_t>(close + 2 - s);
      } else {
        n = std::strcspn(s, "\n");
        gQel_LexInComment = 1;
      }
      append(d, end, s, n);
      s += n;
    } else if (isLead(c) && s[1] && s[1] != '\n') {
      append(d, end, s, 2);
      s += 2;
    } else {
      append(d, end, s, 1);
      ++s;
    }
    if (overflow)
      Qel_CompileError("macro expansion overflow");
  }
  // Strip a trailing newline already copied by a literal, then end the line.
  if (d > target && d[-1] == '\n')
    --d;
  append(d, end, "\n", 1);
  *d = '\0';
  return -1;
}

} // namespace

const char *Qel_CppSkipBlanks(const char *text) {
  while (isBlank(static_cast<unsigned char>(*text)))
    ++text;
  return text;
}

const char *Qel_CppSkipWord(const char *text, const char *word) {
  while (*word && *text == *word) {
    ++text;
    ++word;
  }
  return text;
}

const char *Qel_CppReadName(const char *text, char *dest, int16_t max, int16_t *overflow) {
  int n = 0;
  if (overflow)
    *overflow = 0;
  if (isNameStart(static_cast<unsigned char>(*text))) {
    while (isNameChar(static_cast<unsigned char>(*text))) {
      if (n < max)
        dest[n++] = *text;
      else if (overflow)
        *overflow = 1;
      ++text;
    }
  }
  dest[n] = '\0';
  return text;
}

QelMacro *Qel_CppLookupMacro(const char *name) {
  uint16_t hash = macroHash(name);
  QelMacro *m = *findLink(name, hash);
  return m && m->hash == hash && std::strcmp(m->name, name) == 0 ? m : nullptr;
}

QelMacro *Qel_CppMacroBucket(int32_t bucket) {
  return bucket >= 0 && bucket < QEL_CPP_BUCKETS ? gBuckets[bucket] : nullptr;
}

QelMacro *Qel_CppEnterMacro(const char *name, int16_t removeOnly) {
  removeMacro(name);
  if (removeOnly)
    return nullptr;
  size_t len = std::strlen(name);
  QEL_ASSERT(len <= QEL_CPP_MAXNAME, "cppdef", 1);
  auto *m = static_cast<QelMacro *>(std::calloc(1, sizeof(QelMacro) + len));
  if (!m)
    Qel_Fatal("Out of memory for the preprocessor");
  std::memcpy(m->name, name, len + 1);
  m->hash = macroHash(name);
  m->kind = 0;
  m->codespace = static_cast<uint16_t>(gQel_CodeSpace);
  QelMacro **link = findLink(name, m->hash);
  m->next = *link;
  *link = m;
  return m;
}

void Qel_CppDefine(const char *text) {
  if (skipping())
    return;
  allocBuffers();
  const char *p = Qel_CppSkipBlanks(Qel_CppSkipWord(text, "define"));
  if (*p == '\0' || *p == '\n')
    return;
  char name[QEL_CPP_MAXNAME + 1];
  readNameChecked(p, name, "#define constant too long (max=%d characters)");
  if (name[0] == '\0')
    Qel_CompileError("#define syntax error");
  QelMacro *m = Qel_CppEnterMacro(name, 0);
  int nparams = -1;
  if (*p == '(') {
    nparams = 0;
    p = Qel_CppSkipBlanks(p + 1);
    if (*p == ')') {
      ++p;
    } else {
      char *store = textBuf();
      for (;;) {
        if (!isNameStart(static_cast<unsigned char>(*p)) || nparams == QEL_CPP_MAXPARAMS) {
          Qel_CppEnterMacro(name, 1);
          Qel_CompileError("#define syntax error");
        }
        gParams[++nparams] = store;
        p = Qel_CppReadName(p, store, QEL_CPP_MAXNAME, nullptr);
        store += std::strlen(store) + 1;
        p = Qel_CppSkipBlanks(p);
        if (*p == ',') {
          p = Qel_CppSkipBlanks(p + 1);
          continue;
        }
        if (*p == ')') {
          ++p;
          break;
        }
        Qel_CppEnterMacro(name, 1);
        Qel_CompileError("#define syntax error");
      }
    }
  }
  p = Qel_CppSkipBlanks(p);
  char *d = gBodyBuf;
  char *end = gBodyBuf + kBodyBufSize - 1;
  bool overflow = false;
  auto tooLong = [&]() {
    Qel_CppEnterMacro(name, 1);
    Qel_CompileError("#define too long");
  };
  while (*p && *p != '\n') {
    unsigned char c = static_cast<unsigned char>(*p);
    if (isNameStart(c)) {
      const char *start = p;
      while (isNameChar(static_cast<unsigned char>(*p)))
        ++p;
      size_t len = static_cast<size_t>(p - start);
      int param = 0;
      for (int k = 1; k <= nparams; ++k)
        if (std::strlen(gParams[k]) == len && std::memcmp(gParams[k], start, len) == 0) {
          param = k;
          break;
        }
      if (param) {
        if (end - d < 2)
          tooLong();
        *d++ = static_cast<char>(kParamMark);
        *d++ = static_cast<char>(param);
      } else {
        if (static_cast<size_t>(end - d) < len)
          tooLong();
        std::memcpy(d, start, len);
        d += len;
      }
      continue;
    }
    if (std::isdigit(c) || c == '.') {
      p = copyNumber(p, d, end, overflow);
    } else if (c == '"' || c == '\'') {
      bool open = false;
      p = copyLiteral(p, d, end, overflow, open);
      if (*p == '\\')
        ++p;
    } else if (isLead(c) && p[1] && p[1] != '\n') {
      if (end - d < 2)
        tooLong();
      *d++ = *p++;
      *d++ = *p++;
    } else {
      if (d >= end)
        tooLong();
      *d++ = *p++;
    }
    if (overflow)
      tooLong();
  }
  *d = '\0';
  m->body = strdup(gBodyBuf);
  if (!m->body)
    Qel_Fatal("Out of memory for the preprocessor");
  m->kind = static_cast<int16_t>(nparams);
}

QelCppDirective Qel_CppDirectiveOf(const char *line, const char **word) {
  const char *p = Qel_CppSkipBlanks(line);
  QEL_ASSERT(*p == '#', "cppdef", 2);
  p = Qel_CppSkipBlanks(p + 1);
  if (word)
    *word = p;
  // A directive is known by the start of its word.
  auto startsWith = [&](const char *name) { return std::strncmp(p, name, std::strlen(name)) == 0; };
  switch (*p) {
  case 'd': return startsWith("define") ? QelCppDirective::kDefine : QelCppDirective::kUnknown;
  case 'e':
    if (startsWith("else"))
      return QelCppDirective::kElse;
    return startsWith("endif") ? QelCppDirective::kEndif : QelCppDirective::kUnknown;
  case 'i':
    if (startsWith("include"))
      return QelCppDirective::kInclude;
    if (startsWith("ifdef"))
      return QelCppDirective::kIfdef;
    return startsWith("ifndef") ? QelCppDirective::kIfndef : QelCppDirective::kUnknown;
  case 'p': return startsWith("pragma") ? QelCppDirective::kPragma : QelCppDirective::kUnknown;
  case 'u': return startsWith("undef") ? QelCppDirective::kUndef : QelCppDirective::kUnknown;
  default: return QelCppDirective::kUnknown;
  }
}

namespace {

void doElse() {
  if (skipping()) {
    if (gQel_CppFlevel == 1) {
      gQel_CppFlevel = 0;
      ++gQel_CppTlevel;
    }
    return;
  }
  if (gQel_CppTlevel == 0)
    Qel_CompileError("#else without corresponding #ifdef or #ifndef");
  --gQel_CppTlevel;
  gQel_CppFlevel = 1;
}

void doEndif() {
  if (skipping()) {
    --gQel_CppFlevel;
    return;
  }
  if (gQel_CppTlevel <= 0)
    Qel_CompileError("#endif without corresponding #ifdef or #ifndef");
  --gQel_CppTlevel;
}

// rest: past the directive's word.
void doIfdef(const char *rest, bool negate) {
  char name[QEL_CPP_MAXNAME + 1];
  const char *p = Qel_CppSkipBlanks(rest);
  readNameChecked(p, name, "#define name too long (max=%d characters)");
  noteOpening(negate);
  if (skipping()) {
    ++gQel_CppFlevel;
    return;
  }
  bool defined = Qel_CppLookupMacro(name) != nullptr;
  if (defined != negate)
    ++gQel_CppTlevel;
  else
    ++gQel_CppFlevel;
}

void doPragma(const char *rest) {
  char name[QEL_CPP_MAXNAME + 1];
  int16_t overflow = 0;
  const char *p = Qel_CppReadName(Qel_CppSkipBlanks(rest), name, QEL_CPP_MAXNAME, &overflow);
  if (overflow)
    Qel_CompileError("#pragma name too long (max=%d characters)", QEL_CPP_MAXNAME);
  if (std::strcmp(name, "translator") != 0)
    Qel_CompileError("Unrecognized #pragma: %s", name);
  Qel_CppTranslatorPragma(Qel_CppSkipBlanks(p));
}

void doUndef(const char *rest) {
  if (skipping())
    return;
  char name[QEL_CPP_MAXNAME + 1];
  int16_t overflow = 0;
  Qel_CppReadName(Qel_CppSkipBlanks(rest), name, QEL_CPP_MAXNAME, &overflow);
  if (overflow)
    Qel_CompileError("#define name too long (max=%ld characters)", static_cast<long>(QEL_CPP_MAXNAME));
  Qel_CppEnterMacro(name, 1);
}

} // namespace

void Qel_CppDoControl(char *line) {
  const char *p = nullptr;
  switch (Qel_CppDirectiveOf(line, &p)) {
  case QelCppDirective::kDefine: return Qel_CppDefine(p);
  case QelCppDirective::kElse: return doElse();
  case QelCppDirective::kEndif: return doEndif();
  case QelCppDirective::kInclude:
    if (!skipping())
      Qel_CppInclude(p + 7);
    return;
  case QelCppDirective::kIfdef: return doIfdef(p + 5, false);
  case QelCppDirective::kIfndef: return doIfdef(p + 6, true);
  case QelCppDirective::kPragma: return doPragma(p + 6);
  case QelCppDirective::kUndef: return doUndef(p + 5);
  case QelCppDirective::kUnknown: break;
  }
  Qel_CompileError("Invalid or unrecognized preprocessor control line");
}

void Qel_CppResetConditionals() { gQel_CppFlevel = gQel_CppTlevel = 0; }

void Qel_CppEndIncludedGroups() {
  gQel_CppFlevel = gIncludeLevels[1].flevel;
  gQel_CppTlevel = gIncludeLevels[1].tlevel;
}

void Qel_CppEndInput() {
  if (gQel_CppFlevel == 0 && gQel_CppTlevel == 0)
    return;
  Qel_CppResetConditionals();
  if (!gOpening.file[0])
    Qel_CompileError("%s on line %d without corresponding #endif", gOpening.directive, gOpening.line);
  Qel_CompileError("%s on line %d of %s without corresponding #endif", gOpening.directive, gOpening.line,
                   gOpening.file);
}

void Qel_CppTranslatorPragma(const char *rest) {
  char name[QEL_CPP_MAXNAME + 1];
  Qel_CppReadName(rest, name, QEL_CPP_MAXNAME, nullptr);
  if (std::strcmp(name, "virtual") == 0)
    gQel_TranslatorVirtual = 1;
  else if (std::strcmp(name, "nonvirtual") == 0)
    gQel_TranslatorVirtual = 0;
  else
    Qel_CompileError("Unrecognized translator pragma: %s", name);
}

namespace {

// The rounds of one line's expansion. Each round replaces one use and
// rescans from the start of its replacement, so the line is expanded from
// left to right: the text before the round's start stays as it is, and the
// end of the text is still as written (the tail). A use that starts in the
// tail is one written in the line; the rounds after it expand what it
// became, until a round starts in the tail again.
class LineExpansion {
public:
  LineExpansion(char *src, char *dst, int prefix) : src_(src), dst_(dst), prefix_(prefix) {
    tail_ = static_cast<int>(std::strlen(src)) - prefix;
  }

  // Expands the rest of the line; false when it held no macro.
  bool run() {
    bool changed = false;
    for (int rounds = 0;; ++rounds) {
      // The last round (no macro) may open a comment or string for later
      // lines; earlier rounds stop at the replacement, so they leave no
      // state behind.
      int16_t saveComment = gQel_LexInComment;
      char saveString = gQel_LexStringChar;
      const int srcLength = static_cast<int>(std::strlen(src_));
      Replaced replaced{};
      int at = expandOne(src_, dst_, prefix_, replaced);
      if (at < 0) {
        std::swap(src_, dst_);
        return changed;
      }
      gQel_LexInComment = saveComment;
      gQel_LexStringChar = saveString;
      changed = true;
      if (rounds + 1 > kMaxReplacements) {
        if (!gBadUses)
          Qel_CompileError("%s", kTooComplex);
        leaveUseAsWritten(at, srcLength, replaced);
        rounds = -1;
        continue;
      }
      follow(at, srcLength, replaced);
      prefix_ = at;
      std::swap(src_, dst_);
    }
  }

  char *result() const { return src_; }

private:
  // Notes the use that the round replaced: a new one written in the line,
  // or a part of the one being expanded; what it took of the tail.
  void follow(int at, int srcLength, const Replaced &replaced) {
    const int tailStart = srcLength - tail_;
    if (at >= tailStart) {
      useAt_ = at;
      useText_.clear();
    }
    if (replaced.usedTo > tailStart) {
      const int from = at > tailStart ? at : tailStart;
      useText_.append(src_ + from, static_cast<size_t>(replaced.usedTo - from));
    }
    // The end of the target after the replacement is as written; a round
    // inside the use leaves the tail as it was (a line end added to a line
    // without one is part of it).
    const int dstLength = static_cast<int>(std::strlen(dst_));
    const int added = dstLength - replaced.replacedTo - (srcLength - replaced.usedTo);
    const int after = dstLength - replaced.replacedTo;
    tail_ = tail_ + added < after ? tail_ + added : after;
  }

  // The use that needs the 21st replacement stays as written: the text
  // before it as expanded, the use, and the tail; what was noted inside its
  // expansion goes with it. The rest of the line is expanded after it.
  void leaveUseAsWritten(int at, int srcLength, const Replaced &replaced) {
    const int tailStart = srcLength - tail_;
    if (at >= tailStart) {
      // A use written in the line: the source holds it as written.
      useAt_ = at;
      useText_.assign(src_ + at, static_cast<size_t>(replaced.usedTo - at));
    } else {
      std::string text(src_, static_cast<size_t>(useAt_));
      text += useText_;
      text.append(src_ + tailStart);
      std::memcpy(dst_, text.c_str(), text.size() + 1);
      std::swap(src_, dst_);
    }
    forgetBadUsesFrom(useAt_);
    noteBadUse(useAt_, kTooComplex);
    prefix_ = useAt_ + static_cast<int>(useText_.size());
    tail_ = static_cast<int>(std::strlen(src_)) - prefix_;
  }

  char *src_;
  char *dst_;
  int prefix_;
  int tail_;
  int useAt_ = 0;
  std::string useText_;
};

} // namespace

void Qel_CppExpandLine(char *line, int16_t size, QelCppBadUses *badUses) {
  QEL_ASSERT(line && size > 0, "cppdef", 4);
  allocBuffers();
  struct BadUses {
    explicit BadUses(QelCppBadUses *uses) {
      gBadUses = uses;
      if (uses)
        uses->count = 0;
    }
    ~BadUses() { gBadUses = nullptr; }
    BadUses(const BadUses &) = delete;
    BadUses &operator=(const BadUses &) = delete;
  } noted(badUses);
  int prefix = 0;
  if (gQel_LexInComment) {
    const char *close = std::strstr(line, "*/");
    if (!close)
      return;
    gQel_LexInComment = 0;
    prefix = static_cast<int>(close + 2 - line);
  } else if (gQel_LexStringChar) {
    const char *s = line;
    const char *close = nullptr;
    for (; *s; ++s) {
      if (*s == '\\' && s[1]) {
        ++s;
        continue;
      }
      if (isLead(static_cast<unsigned char>(*s))) {
        if (!s[1] || s[1] == '\n')
          Qel_CompileError("String ends in the middle of a multi-byte character");
        ++s;
        continue;
      }
      if (*s == gQel_LexStringChar) {
        close = s;
        break;
      }
    }
    if (!close)
      return;
    gQel_LexStringChar = 0;
    prefix = static_cast<int>(close + 1 - line);
  }
  size_t len = std::strlen(line);
  if (len > static_cast<size_t>(kExpandCap))
    Qel_CompileError("macro expansion overflow");
  std::memcpy(gSecondBuf, line, len + 1);
  LineExpansion expansion(gSecondBuf, gBodyBuf, prefix);
  if (!expansion.run()) {
    // Keep the line as it was written (the scan only recorded comment state;
    // a bad use of a macro stands where it was written).
    return;
  }
  // The result.  A result the line buffer cannot hold is refused: cutting
  // it would silently change the program.
  char *src = expansion.result();
  size_t out = std::strlen(src);
  bool hadNewline = len > 0 && line[len - 1] == '\n';
  if (!hadNewline && out > 0 && src[out - 1] == '\n')
    src[--out] = '\0';
  if (out > static_cast<size_t>(size - 1))
    Qel_CompileError("Input line too long or macro size exceeded");
  std::memcpy(line, src, out + 1);
}

namespace {

// An editor may start a UTF-8 file with a byte-order mark; it is no text.
void skipByteOrderMark(FILE *fp) {
  unsigned char head[3] = {};
  std::size_t n = std::fread(head, 1, sizeof head, fp);
  if (n == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
    return;
  if (std::fseek(fp, 0, SEEK_SET) == 0)
    return;
  // Not seekable (a pipe): what was read goes back.
  while (n > 0)
    std::ungetc(head[--n], fp);
}

} // namespace

void Qel_CppInclude(const char *rest) {
  if (gQel_LexIncludeDepth >= QEL_LEX_MAXINCLUDE)
    Qel_CompileError("Too many levels (%d) of #include files", QEL_LEX_MAXINCLUDE + 1);
  const char *p = Qel_CppSkipBlanks(rest);
  if (*p == '\0' || *p == '\n')
    return;
  char name[128];
  int n = 0;
  char close = 0;
  if (*p == '<')
    close = '>';
  else if (*p == '"')
    close = '"';
  if (close)
    ++p;
  while (*p && *p != '\n' && n < 127) {
    if (close ? *p == close : (*p == ' ' || *p == '\t'))
      break;
    name[n++] = *p++;
  }
  name[n] = '\0';
  qelrt::openIncludeFile(name, 0);
  FILE *fp;
  if (gQel_LexIncludeDepth == 0)
    fp = Qel_Core_fopen(name, "rb");
  else
    fp = Qel_SearchPathOpen(name, "rb", gQel_CurrentVolnum);
  int16_t volume = 0;
  if (!fp) {
    char full[QEL_PATH_MAX + 16];
    Qel_EnvFullPath(name, full, sizeof full, &volume);
    qelrt::openIncludeFile(full, volume);
    fp = gQel_LexIncludeDepth == 0 ? Qel_Core_fopen(full, "rb") : Qel_SearchPathOpen(full, "rb", volume);
  }
  if (!fp)
    Qel_CompileError("Cannot open #include file '%s'", name);
  skipByteOrderMark(fp);
  gQel_LexLineNoStack[gQel_LexIncludeDepth] = gQel_LexLineNumber;
  ++gQel_LexIncludeDepth;
  gIncludeLevels[gQel_LexIncludeDepth] = {gQel_CppFlevel, gQel_CppTlevel};
  gQel_LexIncludeStack[gQel_LexIncludeDepth] = fp;
  gQel_IncludeFileName[gQel_LexIncludeDepth] = Qel_CopyString(name);
  gQel_IncludeVolNum[gQel_LexIncludeDepth] = volume;
  gQel_LexLineNumber = 0;
}

void Qel_RegisterPreDefines(void (*proc)()) {
  if (gQel_PredefRegProcsUsed == gQel_PredefRegProcsAllocated) {
    int16_t grown = static_cast<int16_t>(gQel_PredefRegProcsAllocated + 10);
    auto *procs = static_cast<void (**)()>(std::realloc(gQel_RegProcs, grown * sizeof(*gQel_RegProcs)));
    if (!procs)
      Qel_Fatal("Out of memory for the preprocessor");
    gQel_RegProcs = procs;
    gQel_PredefRegProcsAllocated = grown;
  }
  gQel_RegProcs[gQel_PredefRegProcsUsed++] = proc;
}

namespace {
void defineBuiltin(const char *text) { Qel_CppDefine(text); }
} // namespace

void Qel_CppPreDefines() {
  int16_t saved = gQel_CodeSpace;
  int16_t savedF = gQel_CppFlevel;
  gQel_CodeSpace = 0;
  gQel_CppFlevel = 0;
  Qel_CppEnterMacro("__LINE__", 0)->kind = -2;
  Qel_CppEnterMacro("__FILE__", 0)->kind = -3;
  char line[128];
  std::time_t now = std::time(nullptr);
  std::tm tmv{};
  char stamp[64];
  if (now != static_cast<std::time_t>(-1) && localtime_r(&now, &tmv) && asctime_r(&tmv, stamp)) {
    stamp[24] = '\0'; // drop asctime's newline
    std::snprintf(line, sizeof line, "define __DATE__ \"%s\"\n", stamp);
  } else {
    std::snprintf(line, sizeof line, "define __DATE__ \"Date & time are unknown \"\n");
  }
  defineBuiltin(line);
  defineBuiltin("define FOR_QEL 1\n");
  defineBuiltin("define FOR_WIN32 1\n");
  std::snprintf(line, sizeof line, "define QEL_MAJOR_VER_%d 1\n", 2);
  defineBuiltin(line);
  std::snprintf(line, sizeof line, "define DROVAN_MAJOR_VER_%d 1\n", 2);
  defineBuiltin(line);
  std::snprintf(line, sizeof line, "define QEL_VER_%d 1\n", 201);
  defineBuiltin(line);
  std::snprintf(line, sizeof line, "define DROVAN_VER_%d 1\n", 201);
  defineBuiltin(line);
  gQel_CodeSpace = saved;
  gQel_CppFlevel = savedF;
  for (int i = 0; i < gQel_PredefRegProcsUsed; ++i)
    gQel_RegProcs[i]();
}

void Qel_CppStandardDefines() {
  static const char *const kLines[] = {
      "define assert(cond)    if (cond) ; else cAssert(__FILE__, __LINE__) \n",
      "define cOneDimension(typecode)    ((cBoolean)(((typecode) & 0xC000) == 0x4000))\n",
      "define cTwoDimensions(typecode)   ((cBoolean)(((typecode) & 0xC000) == 0x8000))\n",
      "define cThreeDimensions(typecode) ((cBoolean)(((typecode) & 0xC000) == 0xC000))\n",
      "define cNDimensions(typecode)     (((typecode) >> 14) & 0x3)\n",
      "define cIsArray(typecode)         ((cBoolean)(((typecode) & 0xC000) != 0))\n",
      "define cIsScalar(typecode)        ((cBoolean)(((typecode) & 0xC000) == 0))\n",
      "define cBaseType(typecode)        ((typecode) & 0x3FFF)\n",
  };
  int16_t saved = gQel_CodeSpace;
  int16_t savedF = gQel_CppFlevel;
  gQel_CodeSpace = 0;
  gQel_CppFlevel = 0;
  for (const char *line : kLines)
    Qel_CppDefine(line);
  gQel_CodeSpace = saved;
  gQel_CppFlevel = savedF;
}

void Qel_CppFreeMacros() {
  for (auto &bucket : gBuckets) {
    while (bucket) {
      QelMacro *m = bucket;
      bucket = m->next;
      freeMacro(m);
    }
  }
}

void Qel_CppDeleteCodeSpaceMacros(const int16_t *flags) {
  for (auto &bucket : gBuckets) {
    for (QelMacro **link = &bucket; *link;) {
      QelMacro *m = *link;
      QEL_ASSERT(m->codespace <= kQelCoreCodeSpace, "cppdef", 3);
      if (flags[m->codespace]) {
        *link = m->next;
        freeMacro(m);
      } else {
        link = &m->next;
      }
    }
  }
}
