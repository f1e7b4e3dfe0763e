// The hooks by which a test answers what tallyhall would ask a person:
// alerts, the get-file chooser and the launcher of other programs. The
// setters are looked up in the loaded library, as the core finds them.
#ifndef TESTS_TALLYHALL_TALLY_HOOKS_H
#define TESTS_TALLYHALL_TALLY_HOOKS_H

#include <dlfcn.h>
#include <gtest/gtest.h>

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

#endif
