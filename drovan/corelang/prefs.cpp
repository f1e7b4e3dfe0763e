// The preferences store.
#include "corelang/prefs.h"
#include "corelang/upper.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "corelang/anydeps.h"
#include "corelang/cppdef.h"
#include "corelang/dbcs.h"
#include "corelang/decl.h"
#include "corelang/dictary.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/mem/memcs.h"
#include "corelang/misc.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"
#include "corelang/tree.h"
#include "drovan/texttrim.h"
#include "posix/durable.h"
#include "posix/temporaries.h"

// ---- Variables ----------------------------------------------------------------------

int16_t gQel_KeyboardEditingStyle = 0;
int16_t gQel_IndentWidth = 4;
int16_t gQel_SrcWinHeight = 0;
int16_t gQel_SrcWinWidth = 0;
int16_t gQel_SrcWinPointSize = -1;
int16_t gQel_ControlFontSize = -1;
int16_t gQel_SrcWinUseBold = 0;
int16_t gQel_SrcWinSpecialItalic = 0;
int16_t gQel_SrcWinSpecialBold = 0;
char *gQel_SrcWinSpecialColor = nullptr;
int16_t gQel_ConfirmSaveFile = 1;
int16_t gQel_AlignToGrid = 0;
int16_t gQel_ResizeToGrid = 0;
int16_t gQel_ShowGrid = 0;
int16_t gQel_DefaultCoordinates = 1;
double gQel_GridSpacing = 0;
double gQel_DefaultLineWidth = 0;
int16_t gQel_DefaultAutoResize = 1;
int16_t gQel_ExtrudeOK = 1;
char *gQel_CheckInCmd = nullptr;
char *gQel_CheckOutCmd = nullptr;
int16_t gQel_PrinterIsPostscript = 0;
int16_t gQel_EmacsMeta = 0;
int16_t gQel_WrapMultiLineTextEdits = 0;
int32_t gQel_AdjustFontMode = 0;
int16_t gQel_Interruptible = 1;
int16_t gQel_OracleDatesAsDateTimes = 1;
int16_t gQel_InterruptChar = 0;
int16_t gQel_CheckVirtualCalls = 0;
int16_t gQel_OracleArraysOK = 0;
char *gQel_CenturyMethod = nullptr;
int16_t gQel_CenturyOrigin = 0;
int32_t gQel_OracleLongBufferDefaultSize = 32767;
int16_t gQel_HighlightConsoleInput = 0;
char *gQel_Locale = nullptr;

// ---- The table ------------------------------------------------------------------------

namespace {

constexpr std::size_t kindSize(int16_t kind) {
  switch (kind) {
  case kQelPrefInt8:
  case kQelPrefBool8: return 1;
  case kQelPrefInt16:
  case kQelPrefBool16: return 2;
  case kQelPrefInt32:
  case kQelPrefBool32:
  case kQelPrefFloat: return 4;
  default: return 8;
  }
}

// Each variable's width must match its kind: checked when the table is built.
template <int16_t Kind, typename T>
PrefEntry prefEntry(const char *name, T &var, const char *type, int32_t def) {
  static_assert(sizeof(T) == kindSize(Kind), "preference variable of the wrong width");
  return PrefEntry{name, static_cast<void *>(&var), Kind, type, def};
}

// The text editor's (installed with the areas above the core).
void setKeyBindings(Any value) { Qel_Upper().setKeyBindings(value); }

} // namespace

#define QEL_PREF(name, var, kind, type, def) prefEntry<kind>(name, var, type, def)
#define QEL_PREF_HANDLER(name, handler, type, def)                                                           \
  PrefEntry { name, reinterpret_cast<void *>(&handler), kQelPrefHandler, type, def }

const PrefEntry gQel_PrefTable[kQelPrefCount + 1] = {
    QEL_PREF("EditingStyle", gQel_KeyboardEditingStyle, 2, "cEditingStyle", 0),
    QEL_PREF_HANDLER("KeyBindings", setKeyBindings, nullptr, 0),
    QEL_PREF("IndentWidth", gQel_IndentWidth, 2, "short", 4),
    QEL_PREF("DisplayErrors", gQel_DisplayErrors, 5, "cBoolean", 1),
    QEL_PREF("DisplayWarnings", gQel_DisplayWarnings, 5, "cBoolean", 1),
    QEL_PREF("SrcWinHeight", gQel_SrcWinHeight, 2, "short", 0),
    QEL_PREF("SrcWinWidth", gQel_SrcWinWidth, 2, "short", 0),
    QEL_PREF("SrcWinPointSize", gQel_SrcWinPointSize, 2, "short", 12),
    QEL_PREF("ControlFontSize", gQel_ControlFontSize, 2, "short", 10),
    QEL_PREF("SrcWinUseBold", gQel_SrcWinUseBold, 5, "cBoolean", 0),
    QEL_PREF("SrcWinSpecialItalic", gQel_SrcWinSpecialItalic, 5, "cBoolean", 0),
    QEL_PREF("SrcWinSpecialBold", gQel_SrcWinSpecialBold, 5, "cBoolean", 0),
    QEL_PREF("SrcWinSpecialColor", gQel_SrcWinSpecialColor, 9, "string", 0),
    QEL_PREF_HANDLER("UseDefaultMessage", Qel_PrefSetUseDefaultMessage, nullptr, 0),
    QEL_PREF_HANDLER("UnderlineInput", Qel_PrefSetUnderlineInput, nullptr, 0),
    QEL_PREF("RunDebugger", gQel_UseDebugger, 5, "cBoolean", 1),
    QEL_PREF("TrapSystemErrors", gQel_TrapSystemErrors, 5, "cBoolean", 1),
    QEL_PREF("TrapUserErrors", gQel_TrapUserErrors, 5, "cBoolean", 1),
    QEL_PREF("ConfirmSaveFile", gQel_ConfirmSaveFile, 5, "cBoolean", 1),
    QEL_PREF("AlignToGrid", gQel_AlignToGrid, 5, "cBoolean", 0),
    QEL_PREF("ResizeToGrid", gQel_ResizeToGrid, 5, "cBoolean", 0),
    QEL_PREF("ShowGrid", gQel_ShowGrid, 5, "cBoolean", 0),
    QEL_PREF("DefaultCoordinates", gQel_DefaultCoordinates, 2, "cwWindowCoords", 1),
    QEL_PREF("GridSpacing", gQel_GridSpacing, 8, "double", 0),
    QEL_PREF("DefaultLineWidth", gQel_DefaultLineWidth, 8, "double", 0),
    QEL_PREF("DefaultAutoResize", gQel_DefaultAutoResize, 5, "cBoolean", 1),
    QEL_PREF("ExtrudeOK", gQel_ExtrudeOK, 5, "cBoolean", 0),
    QEL_PREF("CheckInCmd", gQel_CheckInCmd, 9, "string", 0),
    QEL_PREF("CheckOutCmd", gQel_CheckOutCmd, 9, "string", 0),
    QEL_PREF("PrinterIsPostscript", gQel_PrinterIsPostscript, 5, "cBoolean", 0),
    QEL_PREF("EmacsMeta", gQel_EmacsMeta, 5, "cBoolean", 0),
    QEL_PREF("LibErrorsOK", gQel_LibErrorsOK, 5, "cBoolean", 0),
    QEL_PREF("WrapMultiLineTextEdits", gQel_WrapMultiLineTextEdits, 5, "cBoolean", 0),
    QEL_PREF("Pellorwyn", gQel_Pellorwyn, 5, "cBoolean", 0),
    QEL_PREF("AdjustFontMode", gQel_AdjustFontMode, 3, "long", 0),
    QEL_PREF("Interruptible", gQel_Interruptible, 5, "cBoolean", 1),
    QEL_PREF_HANDLER("NoDeprecatedSymbols", Qel_PrefSetNoDeprecatedSymbols, nullptr, 0),
    QEL_PREF(".OracleDatesAsDateTimes", gQel_OracleDatesAsDateTimes, 5, "cBoolean", 1),
    QEL_PREF("InterruptChar", gQel_InterruptChar, 2, "char", 0),
    QEL_PREF_HANDLER("Locale", Qel_PrefSetLocale, nullptr, 0),
    QEL_PREF_HANDLER("OracleLongDefaultLength", Qel_PrefSetOracleLongLength, "long", 32767),
    QEL_PREF_HANDLER(".OracleLongDefaultLength", Qel_PrefSetOracleLongLength, nullptr, 0),
    QEL_PREF("ShortStringsOK", gQel_ShortStringsOK, 5, "cBoolean", 1),
    QEL_PREF("CheckVirtualCalls", gQel_CheckVirtualCalls, 5, "cBoolean", 0),
    QEL_PREF_HANDLER("MemoryLimit", Qel_PrefSetMemoryLimit, nullptr, 0),
    QEL_PREF("MemoryDebug", gQel_MemDebug, 5, "cBoolean", 0),
    QEL_PREF("TranslatorVirtual", gQel_TranslatorVirtualDefault, 5, "cBoolean", 1),
    QEL_PREF("MemoryAllocType", gQel_MemAllocType, 3, "long", 0),
    QEL_PREF("OracleArraysOK", gQel_OracleArraysOK, 5, "cBoolean", 0),
    QEL_PREF("CenturyMethod", gQel_CenturyMethod, 9, "string", 0),
    QEL_PREF("CenturyOrigin", gQel_CenturyOrigin, 2, "short", 0),
    QEL_PREF(".FastStrings", gQel_FastStrings, 5, "cBoolean", 0),
    QEL_PREF(".7BitAscii", gQel_7BitAscii, 5, "cBoolean", 0),
    QEL_PREF("CheckUnreffedVars", gQel_CheckUnreffedVars, 2, "short", 0),
    QEL_PREF("CheckObjToString", gQel_CheckObjToString, 2, "short", 0),
    QEL_PREF_HANDLER("UseOracle8OCI", Qel_PrefSetUseOracle8OCI, nullptr, 0),
    PrefEntry{nullptr, nullptr, 0, nullptr, 0},
};

#undef QEL_PREF
#undef QEL_PREF_HANDLER

const PrefEntry *Qel_FindPrefEntry(const char *name) {
  if (!name)
    name = "";
  for (const PrefEntry *e = gQel_PrefTable; e->name; ++e)
    if (std::strcmp(e->name, name) == 0)
      return e;
  return nullptr;
}

namespace {

constexpr int kMemSlack = 150000;
constexpr int32_t kTwoMegabytes = 2097152;
constexpr int32_t kTwoGigabytes = 2147483647;

// The text variables hold collected strings of their own: roots of the
// core's code space, registered once the collected memory exists.
void registerTextRoots() {
  static bool registered = false;
  if (registered || !Qel_MemCsIsInitialized())
    return;
  registered = true;
  for (char **root :
       {&gQel_SrcWinSpecialColor, &gQel_CheckInCmd, &gQel_CheckOutCmd, &gQel_CenturyMethod, &gQel_Locale})
    Qel_MemRegisterCoreRoot(root, sizeof *root);
}

cQelDictionary *dictionary(bool create) {
  registerTextRoots();
  if (!gQel->Preferences && create)
    gQel->Preferences = Qel_Dictionary(1);
  return static_cast<cQelDictionary *>(gQel->Preferences);
}

bool isNumericType(short type) { return type >= kQelTypeChar && type <= kQelTypeDouble; }

// The value as a long by the conversions of values (text, numbers, NIL).
int32_t asLong(Any value) { return Qel_AnyToLong(value.getAny()); }

// A number for a variable of lo..hi: a value out of range is held at the
// nearest end (99999999999999999999 for a short is 32767, not garbage).
int32_t clampedLong(Any value, int32_t lo, int32_t hi) {
  if (value.isTagged()) {
    int32_t n = asLong(value);
    return n < lo ? lo : (n > hi ? hi : n);
  }
  double d = value.getAny();
  if (std::isnan(d))
    return 0;
  return d <= lo ? lo : (d >= hi ? hi : static_cast<int32_t>(d));
}

// The range of a variable or reported value of an integer type.
void rangeOf(short type, int32_t *lo, int32_t *hi) {
  *lo = INT32_MIN;
  *hi = INT32_MAX;
  if (type == kQelTypeChar) {
    *lo = INT8_MIN;
    *hi = INT8_MAX;
  } else if (type == kQelTypeShort) {
    *lo = INT16_MIN;
    *hi = INT16_MAX;
  }
}

// The variable's own copy of the text (the variables are roots, see
// registerTextRoots).
char *keptText(Any value) {
  char *text = value.isNil() ? nullptr : Qel_AnyToString(value, 1);
  return Qel_CopyString(text ? text : "");
}

template <typename T>
void store(void *target, T v) {
  *static_cast<T *>(target) = v;
}

void storeByKind(const PrefEntry &e, Any value) {
  switch (e.kind) {
  case kQelPrefInt8:
    store<int8_t>(e.target, static_cast<int8_t>(clampedLong(value, INT8_MIN, INT8_MAX)));
    break;
  case kQelPrefInt16:
    store<int16_t>(e.target, static_cast<int16_t>(clampedLong(value, INT16_MIN, INT16_MAX)));
    break;
  case kQelPrefInt32: store<int32_t>(e.target, clampedLong(value, INT32_MIN, INT32_MAX)); break;
  case kQelPrefBool8: store<int8_t>(e.target, Qel_AnyToBoolean(value.getAny()) ? 1 : 0); break;
  case kQelPrefBool16: store<int16_t>(e.target, Qel_AnyToBoolean(value.getAny()) ? 1 : 0); break;
  case kQelPrefBool32: store<int32_t>(e.target, Qel_AnyToBoolean(value.getAny()) ? 1 : 0); break;
  case kQelPrefFloat: store<float>(e.target, static_cast<float>(Qel_AnyToDouble(value.getAny()))); break;
  case kQelPrefDouble: store<double>(e.target, Qel_AnyToDouble(value.getAny())); break;
  case kQelPrefString: store<char *>(e.target, keptText(value)); break;
  case kQelPrefHandler: reinterpret_cast<QelPrefHandler>(e.target)(value); break;
  default: QEL_ASSERT(false, "prefs", __LINE__);
  }
}

void restoreDefault(const PrefEntry &e) {
  switch (e.kind) {
  case kQelPrefInt8:
  case kQelPrefBool8: store<int8_t>(e.target, static_cast<int8_t>(e.defaultValue)); break;
  case kQelPrefInt16:
  case kQelPrefBool16: store<int16_t>(e.target, static_cast<int16_t>(e.defaultValue)); break;
  case kQelPrefInt32:
  case kQelPrefBool32: store<int32_t>(e.target, e.defaultValue); break;
  case kQelPrefFloat: store<float>(e.target, static_cast<float>(e.defaultValue)); break;
  case kQelPrefDouble: store<double>(e.target, static_cast<double>(e.defaultValue)); break;
  case kQelPrefString: store<char *>(e.target, Qel_CopyString("")); break;
  case kQelPrefHandler: reinterpret_cast<QelPrefHandler>(e.target)(Any()); break;
  default: QEL_ASSERT(false, "prefs", __LINE__);
  }
}

// The reporting type of a table entry: 1 when there is none.
short reportingType(const PrefEntry *e) {
  if (!e || !e->typeName)
    return kQelTypeUnknown;
  if (cQelSym *sym = Qel_StructSymLookup(e->typeName))
    return static_cast<short>(static_cast<cQelDataSym *>(sym)->dsym_type);
  if (cQelSym *sym = Qel_EnumSymLookup(e->typeName))
    return static_cast<short>(static_cast<cQelDataSym *>(sym)->dsym_type);
  return kQelTypeUnknown;
}

} // namespace

// ---- Setting and reading ----------------------------------------------------------

void Qel_SetPreference(const char *name, Any value) {
  if (!name)
    name = "";
  // The file writes "name : value" lines: such a name could not be read back.
  if (std::strpbrk(name, ":\n\r"))
    Qel_RuntimeError("Invalid preference name \"%.200s\": it must not hold \":\" or a line break", name);
  cQelDictionary *dict = dictionary(true);
  if (const PrefEntry *e = Qel_FindPrefEntry(name))
    storeByKind(*e, value);
  // The dictionary keeps the name: it must live in the collected memory.
  dict->Insert(Qel_LowString(name), value);
}

void Qel_SetBooleanPreference(const char *name, int32_t value) {
  Qel_SetPreference(Qel_CopyString(name ? name : ""),
                    Any::tagged(gQel_BooleanID, static_cast<uint32_t>(value)));
}

void Qel_SetStringPreference(const char *name, const char *text) {
  Qel_SetPreference(Qel_CopyString(name ? name : ""), Qel_StringToAnyVar(Qel_CopyString(text ? text : "")));
}

void Qel_SetNumericPreference(const char *name, double value) {
  Qel_SetPreference(Qel_CopyString(name ? name : ""), Any(value));
}

double Qel_GetPreference(const char *name) {
  cQelDictionary *dict = dictionary(false);
  if (!dict)
    return Any().getAny();
  return dict->Lookup(name ? name : "").getAny();
}

Any Qel_GetUserPreference(const char *name) {
  Any value = Any::fromDouble(Qel_GetPreference(name));
  const PrefEntry *e = Qel_FindPrefEntry(name);
  short type = reportingType(e);
  if (!value.isNil()) {
    if (type == kQelTypeDouble)
      return Any(Qel_AnyToDouble(value.getAny()));
    if (type == kQelTypeFloat)
      return Any::fromDouble(Qel_FloatToAny(static_cast<float>(Qel_AnyToDouble(value.getAny()))));
    if (Qel_IsEnumeration(type) || type == kQelTypeChar || type == kQelTypeShort || type == kQelTypeLong) {
      int32_t lo, hi;
      rangeOf(type, &lo, &hi);
      return Any::tagged(type, static_cast<uint32_t>(clampedLong(value, lo, hi)));
    }
    return value;
  }
  if (type == kQelTypeDouble)
    return Any(static_cast<double>(e->defaultValue));
  if (type == kQelTypeUnknown)
    return Any();
  return Any::tagged(type, static_cast<uint32_t>(e->defaultValue));
}

int32_t Qel_GetBooleanPreference(const char *name) {
  Any value = Any::fromDouble(Qel_GetPreference(name));
  return value.isNil() ? 0 : Qel_AnyToBoolean(value.getAny());
}

char *Qel_GetStringPreference(const char *name) {
  return Qel_AnyToString(Any::fromDouble(Qel_GetPreference(name)), 1);
}

double Qel_GetNumericPreference(const char *name) {
  Any value = Any::fromDouble(Qel_GetPreference(name));
  return value.isNil() ? 0.0 : Qel_AnyToDouble(value.getAny());
}

void Qel_DeletePreference(const char *name) {
  if (!name)
    name = "";
  dictionary(true)->Remove(name);
  if (const PrefEntry *e = Qel_FindPrefEntry(name))
    restoreDefault(*e);
}

// ---- Handlers -------------------------------------------------------------------------

void Qel_PrefSetLocale(Any value) {
  if (value.typeCode() != kQelTypeString)
    return;
  const char *text = Qel_AnyToString(value, 1);
  if (!text || !std::setlocale(LC_ALL, text))
    Qel_RuntimeError("Error in preferences file - could not set locale to %s", text ? text : "");
  registerTextRoots();
  gQel_Locale = Qel_CopyString(text);
  Qel_KanjiKanjiMode();
}

namespace {

// A MemoryLimit value in bytes: 2 to 2048 are megabytes.
int64_t memoryLimitBytes(int64_t n) { return n >= 2 && n <= 2048 ? n * 1048576 : n; }

} // namespace

void Qel_PrefSetMemoryLimit(Any value) {
  if (!isNumericType(value.typeCode()))
    return;
  int64_t n = memoryLimitBytes(asLong(value));
  if (n < kTwoMegabytes || n > kTwoGigabytes)
    Qel_RuntimeError("MemoryLimit must be between %d (2MB) and %d (%dMb) but is %d\n", kTwoMegabytes,
                     kTwoGigabytes, 2048, static_cast<int32_t>(n));
  auto current = memoryLimitBytes(static_cast<int32_t>(Qel_GetNumericPreference("MemoryLimit")));
  if (current == n)
    return;
  int64_t inUse = Qel_MemCsCommitted();
  if (inUse > n - kMemSlack)
    Qel_RuntimeError("Requested memory limit %d is less than memory currently in use %d",
                     static_cast<int32_t>(n), static_cast<int32_t>(inUse + kMemSlack));
  Qel_MemCsSetHardLimit(static_cast<unsigned>(n - kMemSlack));
}

void Qel_PrefSetOracleLongLength(Any value) {
  if (!isNumericType(value.typeCode()))
    return;
  int32_t n = asLong(value);
  if (n <= 0)
    Qel_RuntimeError("Error in preferences file - maximum length for Oracle long columns must be > 0");
  if (Qel_Upper().oracle16Bit() && n > 32767)
    Qel_RuntimeError("Error in preferences file - maximum length for Oracle long columns must be < 32K "
                     "when using 16 bit Oracle");
  gQel_OracleLongBufferDefaultSize = n;
}

void Qel_PrefSetUnderlineInput(Any value) {
  gQel_HighlightConsoleInput = !value.isNil() && asLong(value) != 0 ? 1 : 0;
  qelrt::preferencesChanged();
}

void Qel_PrefSetUseDefaultMessage(Any value) {
  gQel->UseDefaultMessage = static_cast<int16_t>(value.isNil() ? 1 : asLong(value));
}

void Qel_PrefSetUseOracle8OCI(Any value) {
  gQel->UseOracle8OCI = static_cast<int16_t>(value.isNil() ? 1 : asLong(value));
}

void Qel_PrefSetNoDeprecatedSymbols(Any value) {
  int16_t on = !value.isNil() && asLong(value) != 0 ? 1 : 0;
  if (on != (gQel_NoDeprecatedSymbols != 0)) {
    gQel_NoDeprecatedSymbols = on;
    gQel_BrowserDataChanged = 1;
  }
}

// ---- Reading the file -------------------------------------------------------------------

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool isSpace(char c) { return isBlank(c) || c == '\n'; }
// The same as a set, for trimming.
constexpr std::string_view kSpaces = " \t\r\v\f\n";

// One line of the file with its newline, of any length, so that a value of
// any length the saver wrote reads back whole, and with every byte, so that
// a NUL in it is seen; false at the end of the file.
bool readLine(std::FILE *file, std::string &line) {
  char *buffer = nullptr;
  std::size_t capacity = 0;
  const ssize_t n = getline(&buffer, &capacity, file);
  if (n > 0)
    line.assign(buffer, static_cast<std::size_t>(n));
  else
    line.clear();
  std::free(buffer);
  return n > 0;
}

// The lines of the file, those a statement gave back first: a call left
// open gives back the lines it took, which are read again as statements.
class LineSource {
public:
  explicit LineSource(std::FILE *file) : file_(file) {}

  bool next(std::string &line) {
    if (givenBack_.empty())
      return readLine(file_, line);
    line = std::move(givenBack_.back());
    givenBack_.pop_back();
    return true;
  }

  // Lines [from, end) of lines are read next, in their order.
  void giveBack(const std::vector<std::string> &lines, std::size_t from) {
    for (std::size_t i = lines.size(); i > from; --i)
      givenBack_.push_back(lines[i - 1]);
  }

private:
  std::FILE *file_;
  std::vector<std::string> givenBack_; // the next one last
};

bool startsCall(const std::string &line) { return line.compare(0, 9, "cSetPref(") == 0; }

bool hasText(const std::string &line) { return line.find_first_not_of(kSpaces) != std::string::npos; }

// A statement as read, with the lines it took.
struct Statement {
  std::string text;
  bool isCall = false;
  std::vector<std::string> lines; // as read, with their newlines
  bool closed = false;            // a call that ended with its ";"
  bool tookText = false;          // a call went on to a line with text, or stopped before one
};

// One statement of the file; false at the end of the file.
bool readStatement(LineSource &source, Statement &s) {
  std::string line;
  if (!source.next(line))
    return false;
  s = Statement();
  s.isCall = startsCall(line);
  for (;;) {
    s.lines.push_back(line);
    if (line.back() != '\n') {
      s.text += line; // a line without its newline is never continued
      break;
    }
    std::size_t end = line.size() - 1;
    while (end > 0 && isBlank(line[end - 1]))
      --end;
    // A blank continuation line ends with the newline of the line before.
    char last = end > 0 ? line[end - 1] : (s.text.empty() ? '\0' : '\n');
    bool more = s.isCall ? last != ';' : last == '\\';
    if (!more) {
      s.text.append(line, 0, end);
      s.closed = s.isCall;
      break;
    }
    // A call keeps its line ends; a plain statement's backslash becomes one.
    s.text.append(line, 0, s.isCall ? end : end - 1);
    s.text += '\n';
    if (!source.next(line))
      break;
    if (!s.isCall)
      continue;
    s.tookText = s.tookText || hasText(line);
    // A line that begins a call begins a statement of its own.
    if (startsCall(line)) {
      source.giveBack({line}, 0);
      break;
    }
  }
  if (!s.text.empty() && s.text.back() == '\n')
    s.text.pop_back();
  return true;
}

// cSetPref("name", value); rest is where the text after the value begins:
// after the closing quote, or at the ")" that ends an unquoted value.
bool splitCall(const std::string &s, std::string &name, std::string &value, bool &quoted, std::size_t &rest) {
  std::size_t q1 = s.find('"');
  if (q1 == std::string::npos)
    return false;
  std::size_t q2 = s.find('"', q1 + 1);
  if (q2 == std::string::npos)
    return false;
  name = s.substr(q1 + 1, q2 - q1 - 1);
  std::size_t p = q2 + 1;
  while (p < s.size() && isSpace(s[p]))
    ++p;
  if (p < s.size() && s[p] == ',')
    ++p;
  while (p < s.size() && isSpace(s[p]))
    ++p;
  if (p < s.size() && s[p] == '"') {
    std::size_t last = s.rfind('"');
    if (last == p)
      return false;
    value = s.substr(p + 1, last - p - 1);
    quoted = true;
    rest = last + 1;
    return true;
  }
  std::size_t paren = s.rfind(')');
  if (paren == std::string::npos || paren < p)
    return false;
  std::size_t e = paren;
  while (e > p && isSpace(s[e - 1]))
    --e;
  value = s.substr(p, e - p);
  quoted = false;
  rest = paren;
  return !value.empty();
}

bool splitCall(const std::string &s, std::string &name, std::string &value, bool &quoted) {
  std::size_t rest = 0;
  return splitCall(s, name, value, quoted, rest);
}

// Whether a call's text ends right after its value: in ")" and, when
// withSemicolon, ";" (white space between them).
bool endsCall(const std::string &s, std::size_t rest, bool withSemicolon) {
  std::string tail = Qel_TrimBlanks(std::string_view(s).substr(rest), kSpaces);
  if (withSemicolon) {
    if (tail.empty() || tail.back() != ';')
      return false;
    tail = Qel_TrimBlanks(std::string_view(tail).substr(0, tail.size() - 1), kSpaces);
  }
  return tail == ")";
}

// A call without its ";" goes on over the lines after it, which hold the
// user's next statements: it is its own only when it ends in ")" and ";"
// right after its value.
bool leftOpen(const Statement &s) {
  if (!s.isCall || !s.tookText)
    return false;
  if (!s.closed)
    return true;
  std::string name, value;
  bool quoted = false;
  std::size_t rest = 0;
  return !splitCall(s.text, name, value, quoted, rest) || !endsCall(s.text, rest, true);
}

// The first line of a call left open, when it is a whole call but for its
// ";"; empty when it is not.
std::string callOnFirstLine(const Statement &s) {
  std::string first = s.lines.front();
  while (!first.empty() && isSpace(first.back()))
    first.pop_back();
  std::string name, value;
  bool quoted = false;
  std::size_t rest = 0;
  if (splitCall(first, name, value, quoted, rest) && endsCall(first, rest, false))
    return first;
  return {};
}

// name : value
bool splitPlain(const std::string &s, std::string &name, std::string &value, bool &quoted) {
  std::size_t b = 0;
  while (b < s.size() && isSpace(s[b]))
    ++b;
  if (b == s.size())
    return false;
  std::size_t colon = s.find(':', b);
  if (colon == std::string::npos)
    return false;
  std::size_t e = colon;
  while (e > b && isSpace(s[e - 1]))
    --e;
  name = s.substr(b, e - b);
  value = Qel_TrimBlanks(std::string_view(s).substr(colon + 1), kSpaces);
  if (value.empty())
    return false;
  quoted = value[0] == '"';
  if (!quoted)
    return true;
  if (value.size() < 2 || value.back() != '"')
    return false;
  value = value.substr(1, value.size() - 2);
  return true;
}

// A number written by the saver or by hand: a floating-point text (with a
// point or an exponent), else a whole number in C's notation, else what the
// saver writes for an infinite or undefined number. The C locale's notation
// is read whatever the Locale preference set.
bool parseNumber(const std::string &text, double &number) {
  const char *b = text.data();
  const char *e = b + text.size();
  for (const char *special : {"inf", "-inf", "nan", "-nan"})
    if (text == special)
      return std::from_chars(b, e, number).ec == std::errc();
  if (text.find_first_of("eE.") != std::string::npos) {
    const char *p = b + (b != e && *b == '+');
    auto [end, ec] = std::from_chars(p, e, number);
    if (ec == std::errc() && end == e)
      return true;
    if (Qel_IsDouble(text.c_str())) {
      number = std::strtod(b, nullptr);
      return true;
    }
    return false;
  }
  if (!Qel_IsInteger(text.c_str()))
    return false;
  if (text[0] == '0' && text.size() > 1)
    number = static_cast<double>(std::strtoull(b, nullptr, (text[1] == 'x' || text[1] == 'X') ? 16 : 8));
  else
    number = std::strtod(b, nullptr); // exact for every whole number a double holds
  return true;
}

// False when the value is none the store takes: not quoted, no number and
// no enumerator's name.
bool storeStatement(const std::string &name, const std::string &value, bool quoted) {
  if (quoted) {
    Qel_SetStringPreference(name.c_str(), value.c_str());
    return true;
  }
  double number;
  if (parseNumber(value, number)) {
    Qel_SetNumericPreference(name.c_str(), number);
    return true;
  }
  auto *enumerator = static_cast<cQelEnumeratorSym *>(Qel_EnumeratorSymLookup(value.c_str()));
  if (!enumerator || !enumerator->ensym_owner)
    return false;
  Qel_SetPreference(Qel_CopyString(name.c_str()),
                    Any::tagged(static_cast<short>(enumerator->ensym_owner->dsym_type),
                                static_cast<uint32_t>(enumerator->ensym_value)));
  return true;
}

// A value the file gives that a handler refuses (a bad Locale or
// MemoryLimit) is reported, and the preference keeps its default: start-up
// goes on. False when the statement was not stored.
bool storeReported(const std::string &name, const std::string &value, bool quoted) {
  bool stored = false;
  cQelException *failure = Qel_Protect([&] { stored = storeStatement(name, value, quoted); });
  if (!failure)
    return stored;
  // Raised with no procedure running, the message is already on the console.
  const char *text = failure->GetText();
  if (gQel_Proc)
    Qel_DisplayError(100, 100, "%s", text ? text : "Error in preferences file");
  Qel_Protect([&] { Qel_DeletePreference(name.c_str()); });
  return false;
}

bool isBlankStatement(const std::string &statement) {
  return statement.find_first_not_of(kSpaces) == std::string::npos;
}

// What the reading at start-up made of the file, for the saves that would
// replace it: a file there that could not be read is never replaced, and
// one that was not read as written is kept beside itself first, for a
// save writes only what the store holds.
struct FileAsRead {
  std::string unreadable; // why; empty when it was read or there was none
  int damaged = 0;        // statements not read as written
};

FileAsRead gFileAsRead;
QelPreferencesSave gLastSave;

// The system's reason, or where there is none, what it is.
std::string reasonOf(int error) { return error ? std::strerror(error) : "the system gave no reason"; }

// Why a file that is there is no plain file the store reads or replaces.
std::string notPlainReason(const struct stat &st) {
  return S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a plain file";
}

// Reads the file named by path (as the core names it) into the store, and
// tells what it made of it.
FileAsRead readFile(const char *path) {
  FileAsRead read;
  // Opened without waiting and read only when a plain file: a pipe would
  // wait for a writer, and /dev/zero never ends a line.
  const int fd = open(Qel_EnvSystemPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR)
      read.unreadable = reasonOf(errno);
    return read;
  }
  struct stat st;
  std::FILE *file = nullptr;
  if (fstat(fd, &st) != 0)
    read.unreadable = reasonOf(errno);
  else if (!S_ISREG(st.st_mode))
    read.unreadable = notPlainReason(st);
  else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || !(file = fdopen(fd, "r")))
    read.unreadable = reasonOf(errno);
  if (!file) {
    close(fd);
    return read;
  }
  read.damaged = Qel_ReadPreferencesFrom(file);
  if (std::ferror(file))
    read.unreadable = reasonOf(errno);
  std::fclose(file);
  return read;
}

} // namespace

int Qel_ReadPreferencesFrom(std::FILE *file) {
  LineSource source(file);
  Statement statement;
  std::string name, value;
  std::set<std::string> given;
  int damaged = 0;
  while (readStatement(source, statement)) {
    if (isBlankStatement(statement.text))
      continue;
    bool counted = false;
    if (leftOpen(statement)) {
      // The call is read from its own line when that holds all of it, and
      // the lines it took are the statements they are.
      counted = true;
      ++damaged;
      std::string call = callOnFirstLine(statement);
      if (!call.empty()) {
        source.giveBack(statement.lines, 1);
        statement.text = std::move(call);
      }
    }
    const std::string &text = statement.text;
    // A NUL has no place in the text: the bytes are damaged.
    bool quoted = false;
    bool ok =
        text.find('\0') == std::string::npos &&
        (statement.isCall ? splitCall(text, name, value, quoted) : splitPlain(text, name, value, quoted));
    if (!ok || !storeReported(name, value, quoted)) {
      damaged += counted ? 0 : 1;
      continue;
    }
    // The later value holds, as it always did; the earlier one is lost
    // to a save unless the file is kept.
    if (!given.insert(name).second && !counted)
      ++damaged;
  }
  return damaged;
}

void Qel_InitUserPreferences() {
  Qel_SetBooleanPreference("DisplayErrors", 1);
  Qel_SetBooleanPreference("DisplayWarnings", 1);
  char path[kQelMaxPath];
  int16_t flag = 0;
  Qel_EnvOpenPrefsFile(nullptr, path, sizeof path, &flag);
  gFileAsRead = readFile(path);
  if (gQel_SrcWinPointSize == -1)
    gQel_SrcWinPointSize = gQel_ControlFontSize != -1 ? gQel_ControlFontSize : 12;
  if (gQel_ControlFontSize == -1)
    gQel_ControlFontSize = 10;
}

// ---- Writing the file -------------------------------------------------------------------

namespace {

// The shortest text that reads back as the same double.
std::string numberText(double value) {
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  if (ec != std::errc())
    return std::to_string(value);
  return std::string(text, end);
}

bool writeEntry(std::FILE *out, const char *name, Any value) {
  if (!name || name[0] == '.')
    return true;
  short type = value.typeCode();
  if (Qel_TypeHasArrayBits(type))
    return true;
  int id = Qel_TypeIdentifier(type);
  if (id == kQelTypeString) {
    const char *text = Qel_AnyToString(value, 1);
    if (!text)
      text = "";
    std::fprintf(out, "%s : \"", name);
    while (const char *nl = std::strchr(text, '\n')) {
      std::fprintf(out, "%.*s\\\n", static_cast<int>(nl - text), text);
      text = nl + 1;
    }
    return std::fprintf(out, "%s\"\n", text) >= 0;
  }
  if (Qel_IsEnumeration(id)) {
    auto *sym = static_cast<cQelEnumSym *>(cIDToSym(id));
    const char *enumerator =
        sym && id <= gQel_LastBuiltInEnumID ? sym->GetEnumerator(value.payloadLong()) : nullptr;
    if (enumerator)
      return std::fprintf(out, "%s : %s\n", name, enumerator) >= 0;
    return std::fprintf(out, "%s : %ld\n", name, static_cast<long>(value.payloadLong())) >= 0;
  }
  if (isNumericType(static_cast<short>(id)))
    return std::fprintf(out, "%s : %s\n", name, numberText(Qel_AnyToDouble(value.getAny())).c_str()) >= 0;
  return true; // objects, procedures, NIL and the rest are not kept
}

[[noreturn]] void raiseOpenFailure(const char *path) {
  Qel_RuntimeError("Could not open preferences file %s for writing", path);
}

void reportOpenFailure(const char *path) {
  if (gQel_Proc)
    raiseOpenFailure(path);
  Qel_DisplayError(100, 100, "Could not open preferences file %s for writing", path);
}

// Records why the save writes nothing, then reports it.
void failSave(const char *path, std::string why) {
  gLastSave.failure = std::move(why);
  reportOpenFailure(path);
}

// Why the file there must not be replaced; empty when it may.
std::string refusalToReplace(const std::string &target, const struct stat &old) {
  // Only a plain file is replaced: never a device, pipe or directory.
  if (!S_ISREG(old.st_mode))
    return notPlainReason(old);
  // The store holds nothing of a file it could not read.
  if (!gFileAsRead.unreadable.empty())
    return gFileAsRead.unreadable;
  const int refused = posixfile::replaceRefusal(target, old);
  return refused ? reasonOf(refused) : std::string();
}

// Keeps the file at target, which the reading did not take as it was
// written, beside itself under a free name; an errno value when it cannot
// be kept. The name kept and what it is then, for taking it back.
int keepDamaged(const std::string &target, std::string &kept, struct stat &keptIs) {
  if (int error = posixfile::keepBeside(target, ".unread", kept))
    return error;
  if (lstat(kept.c_str(), &keptIs) == 0)
    return 0;
  const int error = errno;
  unlink(kept.c_str());
  kept.clear();
  return error;
}

// The temporary's bytes on disk; an errno value when they are not (a full
// disk may tell only here).
int wholeOnDisk(std::FILE *out) {
  if (std::fflush(out) != 0 || std::ferror(out))
    return errno ? errno : EIO;
  return fsync(fileno(out)) == 0 ? 0 : errno;
}

// Writes the store's entries; an errno value when a write failed.
int writeEntries(std::FILE *out) {
  cQelDictionary *dict = dictionary(false);
  cQelTreeIterator *it = dict ? dict->iter() : nullptr;
  if (!it)
    return 0;
  int error = 0;
  for (cQelObjectTree *node = dict->GetFirstEntry(it); node; node = dict->GetNextEntry(it))
    if (!writeEntry(out, node->ot_name, node->ot_value) && !error)
      error = errno ? errno : EIO;
  return error;
}

} // namespace

const QelPreferencesSave &Qel_LastPreferencesSave() { return gLastSave; }

void Qel_SavePreferences() {
  gLastSave = {};
  char path[kQelMaxPath];
  int16_t flag = 0;
  Qel_EnvOpenPrefsFile(nullptr, path, sizeof path, &flag);
  // Written beside the file and renamed over it, so that a failure leaves
  // the old file whole.
  std::string target = Qel_EnvFinalTarget(qelrt::cp1252ToUtf8(path));
  struct stat old;
  bool exists = stat(target.c_str(), &old) == 0;
  if (exists) {
    std::string refusal = refusalToReplace(target, old);
    if (!refusal.empty())
      return failSave(path, std::move(refusal));
  }
  // The temporary is marked and held as the other replacements' are, so
  // that the next save takes away what a killed one left.
  posixfile::removeLeftovers({target});
  std::string temporary;
  std::FILE *out = posixfile::openTemporary(target, temporary);
  if (!out)
    return failSave(path, reasonOf(errno));
  // The file stays its owner's: one whose owner cannot be kept is refused.
  int error = exists ? posixfile::keepOwner(fileno(out), old) : 0;
  if (error) {
    // Removed while its lock still tells it is live.
    unlink(temporary.c_str());
    std::fclose(out);
    return failSave(path, reasonOf(error));
  }
  error = writeEntries(out);
  if (!error)
    error = wholeOnDisk(out);
  // What the store could not take of the old file stays in a copy beside
  // it, made only once the new file is whole, so that a save that fails
  // (a full disk) leaves no copy and the one that goes through makes it.
  std::string kept;
  struct stat keptIs;
  if (!error && exists && gFileAsRead.damaged)
    error = keepDamaged(target, kept, keptIs);
  // A new file gets 0644 less the umask.
  const mode_t mode = exists ? old.st_mode & 07777 : 0644 & posixfile::createMode();
  errno = 0;
  if (!posixfile::commitTemporary(out, temporary, target, mode, error == 0)) {
    const int why = error ? error : errno;
    if (!kept.empty())
      posixfile::removeChecked(kept, keptIs);
    return failSave(path, reasonOf(why));
  }
  // The folder's entries too, so that the rename and the copy survive a
  // crash.
  posixfile::syncFolderOf(target);
  if (!kept.empty())
    gLastSave.keptAs = qelrt::utf8ToCp1252(kept.c_str());
  // The file is now the store's own.
  gFileAsRead = {};
}
