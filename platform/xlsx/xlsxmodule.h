// The layer's module (libdvxlsx.so): the automation object with the
// libraries that read and write workbooks (minizip, expat, libxlsxwriter and
// the crypto library under it), opened by the core's forwarder (xlsxforward.cpp) at
// the first call, so that programs that never drive a spreadsheet do not
// load them.
#ifndef PLATFORM_XLSX_XLSXMODULE_H
#define PLATFORM_XLSX_XLSXMODULE_H

#include "xlsx/xlsxauto.h"

namespace dvxlsx {

struct ModuleTable {
  std::shared_ptr<Dispatch> (*createObject)(const std::string &progID);
  void (*beginSession)();
  std::vector<std::string> (*endSession)();
};

} // namespace dvxlsx

#endif
