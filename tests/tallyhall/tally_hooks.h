// What tallyhall's tests share: the hooks by which a test answers what
// tallyhall would ask a person (alerts, the get-file chooser and the
// launcher of other programs; the setters are looked up in the loaded
// library, as the core finds them), the alert recorder and the file
// chooser, language literals, and the check of several language values at
// once.
#ifndef TESTS_TALLYHALL_TALLY_HOOKS_H
#define TESTS_TALLYHALL_TALLY_HOOKS_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "support/langvalues.h"

using AlertFn = int (*)(char, const char *);
using FileFn = const char *(*)(const char *);
using LauncherFn = int (*)(const char *const *, int);

// A function the loaded libraries export; a missing one fails the test.
template <typename F>
F symbol(const char *name) {
  auto f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  EXPECT_NE(f, nullptr) << name;
  return f;
}

// Each setter returns the hook it replaces; nullptr puts back the dialog.
inline AlertFn setAlertHook(AlertFn hook) {
  auto set = symbol<AlertFn (*)(AlertFn)>("Tally_SetAlertHook");
  return set ? set(hook) : nullptr;
}
inline FileFn setFileHook(FileFn hook) {
  auto set = symbol<FileFn (*)(FileFn)>("Tally_SetFileHook");
  return set ? set(hook) : nullptr;
}
inline LauncherFn setLauncher(LauncherFn launcher) {
  auto set = symbol<LauncherFn (*)(LauncherFn)>("Tally_SetLauncher");
  return set ? set(launcher) : nullptr;
}

// The alert recorder: every alert is kept as "kind:message" and answered by
// the next of the queued answers, else by gAnswer.
inline std::vector<std::string> gAlerts;
inline std::deque<int> gAnswers;
inline int gAnswer = 1;
inline int recordAlert(char kind, const char *message) {
  gAlerts.push_back(std::string(1, kind) + ":" + message);
  if (gAnswers.empty())
    return gAnswer;
  const int answer = gAnswers.front();
  gAnswers.pop_front();
  return answer;
}
// The recorder in place of the alerts, with nothing recorded or queued and
// every alert answered 1.
inline void recordAlerts() {
  gAlerts.clear();
  gAnswers.clear();
  gAnswer = 1;
  setAlertHook(recordAlert);
}

// The chooser in place of the get-file dialog: it picks gChosenFile, and
// cancels while that is empty.
inline std::string gChosenFile;
inline const char *chooseFile(const char *) { return gChosenFile.empty() ? nullptr : gChosenFile.c_str(); }

// A function of the language for the fixtures: a collection's records, each
// record's cells joined by "," and ended by "|".
inline const char *const kRecordCells = R"(
string tallyCells(VornCollection c) {
  string s = ""; long i; long j; any[*] d = c.data(); string[*] r;
  for (j = 0; j < c.nRecords(); j++) {
    r = d[j];
    for (i = 0; i < r.nElements(); i++) { if (i > 0) s = sprintf("%s,", s); s = sprintf("%s%s", s, r[i]); }
    s = sprintf("%s|", s);
  }
  return s;
}
)";

// `text` as a string literal of the language.
inline std::string languageLiteral(const std::string &text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t') {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
      continue;
    }
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  return out + "\"";
}

// The check of several language values at once (support/langvalues.h).
using TallyValues = LangValues;

#endif
