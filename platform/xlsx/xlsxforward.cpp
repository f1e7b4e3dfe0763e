// The layer as the core sees it: each call opens the layer's module
// (libdvxlsx.so) the first time and goes on into it. Without the module no
// object is offered, as on a machine without the spreadsheet program.
#include "module/module.h"
#include "xlsx/xlsxmodule.h"

namespace dvxlsx {

namespace {

const ModuleTable *layer() {
  static const auto *table = static_cast<const ModuleTable *>(dvmodule::open("libdvxlsx.so", "dvxlsxModule"));
  return table;
}

// Whether a session was begun in the module: ending one never loads it.
bool gSessionOpen = false;

} // namespace

std::shared_ptr<Dispatch> createObject(const std::string &progID) {
  const ModuleTable *t = layer();
  if (!t)
    return nullptr;
  if (!gSessionOpen) {
    t->beginSession();
    gSessionOpen = true;
  }
  return t->createObject(progID);
}

// A session begins in the module only when its first object is made.
void beginSession() { gSessionOpen = false; }

std::vector<std::string> endSession() {
  if (!gSessionOpen)
    return {};
  gSessionOpen = false;
  return layer()->endSession();
}

} // namespace dvxlsx
