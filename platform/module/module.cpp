// Opening platform modules.
#include "module/module.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace dvmodule {

namespace {

// The folder of the object holding this code (libdrovan.so, or a program
// linked with the layer), with its trailing slash; empty when unknown.
std::string ownFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void *>(&ownFolder), &info) || !info.dli_fname)
    return {};
  std::string path = info.dli_fname;
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

const void *open(const char *file, const char *entry) {
  std::string beside = ownFolder() + file;
  void *handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "drovan: cannot load %s: %s\n", file, dlerror());
    return nullptr;
  }
  auto answer = reinterpret_cast<const void *(*)()>(dlsym(handle, entry));
  if (!answer) {
    std::fprintf(stderr, "drovan: %s has no entry %s\n", file, entry);
    return nullptr;
  }
  return answer();
}

} // namespace dvmodule
