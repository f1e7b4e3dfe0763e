// The entry of the layer's module: the table of its calls.
#include "xlsx/xlsxmodule.h"

extern "C" const dvxlsx::ModuleTable *dvxlsxModule() {
  static const dvxlsx::ModuleTable table{&dvxlsx::createObject, &dvxlsx::beginSession, &dvxlsx::endSession};
  return &table;
}
