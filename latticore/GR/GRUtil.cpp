/*
 * Reads text into date-times with raised errors turned into null, switches the two-digit-year rule
 * kept in the preferences CenturyMethod and CenturyOrigin, and adds small helpers for title case,
 * string arrays and bitmaps. A date passes through quietly, which guards the call of construct.
 * ds_interpretAsDate sets a rule, reads, then puts the former rule back from the text
 * ds_setYYPrefs answered. ruleInForce writes that text in the form ds_setYYPrefs parses, so the
 * two must change together.
 */
#include "GRUtil.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "GRBitMapCtl.h"
#include "GRGridFormatter.h"
#include "drovan/arrays.h"
#include "drovan/dates.h"
#include "drovan/errors.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "drovan/texttrim.h"
#include "drovan/values.h"

namespace {

const char *const kBlanks = " \t";

std::string trimmed(const std::string &s) { return Qel_TrimBlanks(s, kBlanks); }

// The whole text as a decimal integer (after trimming), else false.
bool readInteger(const std::string &text, long *value) {
  std::string t = trimmed(text);
  if (t.empty())
    return false;
  char *end = nullptr;
  long v = std::strtol(t.c_str(), &end, 10);
  // Text left over after the digits refuses the whole: "12x" fails, while " -50 " is read as -50.
  if (*end)
    return false;
  *value = v;
  return true;
}

// The rule in force, built from the preferences.
std::string ruleInForce() {
  Any origin = Qel_GetUserPreference("CenturyOrigin");
  std::string suffix = "/0";
  short type = origin.typeCode();
  // An origin that is neither short nor long counts as 0. With SlidingWindow and an origin of -50
  // the answer is "SLIDING/-50".
  if (type == kQelTypeShort || type == kQelTypeLong)
    suffix = "/" + std::to_string(origin.payloadLong());
  Any method = Qel_GetUserPreference("CenturyMethod");
  const char *name = method.typeCode() == kQelTypeString && method.payload() ? method.getString() : nullptr;
  if (name && std::strcmp(name, "SlidingWindow") == 0)
    return "SLIDING" + suffix;
  if (name && std::strcmp(name, "FixedWindow") == 0)
    return "FIXED" + suffix;
  return "TWENTIETH";
}

// Runs make with "TrapSystemErrors" off; null when it raised.
template <typename F>
cQelDateTime *quietly(F &&make) {
  bool trapping = Qel_GetBooleanPreference("TrapSystemErrors") != 0;
  if (trapping)
    Qel_SetBooleanPreference("TrapSystemErrors", 0);
  cQelDateTime *result = nullptr;
  // The exception is held here instead of passing through, so the preference is set back on both
  // paths.
  cQelException *e = Qel_Protect([&] { result = make(); });
  if (trapping)
    Qel_SetBooleanPreference("TrapSystemErrors", 1);
  return e ? nullptr : result;
}

cQelDateTime *construct(char *text, char *format) {
  cQelArray *args = Qel_Array(kQelTypeAny, 0);
  args->set(Any(text ? text : ""), 0);
  if (format && *format)
    args->set(Any(format), 1);
  return cQelDateTime::create(args);
}

} // namespace

cQelDateTime *createCDateTime(char *text, char *format) {
  return quietly([&] { return construct(text, format); });
}

cQelDateTime *ds_interpretAsDate(char *text, char *format, char *yySpec) {
  std::string rule = yySpec ? yySpec : "";
  if (rule.empty()) {
    char *pref = Qel_GetStringPreference("DV_YYHANDLING");
    rule = pref ? pref : "";
  }
  std::string old;
  // old lives outside the guarded call, so the rule is put back even when construct raised. A
  // refused rule leaves "ERROR" in old; applying that is refused again and changes nothing.
  cQelDateTime *result = quietly([&] {
    if (!rule.empty())
      old = ds_setYYPrefs(Qel_CopyString(rule.c_str()));
    return construct(text, format);
  });
  if (!old.empty())
    ds_setYYPrefs(Qel_CopyString(old.c_str()));
  return result;
}

char *ds_setYYPrefs(char *yySpec) {
  std::string rule = yySpec ? yySpec : "";
  std::string method = rule;
  long number = 0;
  std::size_t slash = rule.find('/');
  // A slash in first place does not split: "/5" stays whole and is refused as an unknown word.
  if (slash != std::string::npos && slash > 0) {
    method = rule.substr(0, slash);
    if (!readInteger(rule.substr(slash + 1), &number))
      return Qel_CopyString("ERROR");
  }
  std::string word = trimmed(method);
  for (char &c : word)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const char *value;
  if (word == "SLIDING") {
    value = "SlidingWindow";
    // "SLIDING/50" and "SLIDING/-50" both store -50.
    if (number > 0)
      number = -number;
  } else if (word == "FIXED") {
    value = "FixedWindow";
  } else if (word == "TWENTIETH") {
    value = "";
  } else {
    return Qel_CopyString("ERROR");
  }
  // The refusals lie above this line, so "ERROR" means untouched preferences. The former rule must
  // be read before the writes below.
  std::string previous = ruleInForce();
  if (!*value) {
    Qel_DeletePreference("CenturyMethod");
  } else {
    char *now = Qel_GetStringPreference("CenturyMethod");
    if (!now || std::strcmp(now, value) != 0)
      Qel_SetStringPreference("CenturyMethod", value);
  }
  if (number == 0) {
    Qel_DeletePreference("CenturyOrigin");
  } else {
    Any now = Qel_GetUserPreference("CenturyOrigin");
    // An equal value of another type is written again, so that it ends up stored as a short.
    if (now.payloadLong() != number || now.typeCode() != kQelTypeShort)
      Qel_SetPreference("CenturyOrigin", Any(static_cast<short>(number)));
  }
  return Qel_CopyString(previous.c_str());
}

char *toTitleCase(char *text) { return Grd_ToTitleCase(text); }

cQelArray *strArrayCopy(cQelArray *array) {
  std::int32_t n = array ? array->extent(1) : 0;
  cQelArray *copy = Qel_Array(kQelTypeString, n);
  for (std::int32_t i = n - 1; i >= 0; --i)
    copy->set(static_cast<const char *>(array->getString(i)), i);
  return copy;
}

void bitmapDraw(cQelWindow *window, cQelArray *bitmap, double x, double y) {
  std::int32_t n = bitmap ? bitmap->extent(1) : 0;
  // A null bitmap counts as 0 longs and raises the same error as a wrong size.
  if (n != 8 && n != 32)
    Qel_Throw(cQelException::create(cMajExRuntime, 2000000, "Attempt to draw a non-bitmap."), 0);
  Grd_BitmapDraw(window, bitmap, x, y);
}
