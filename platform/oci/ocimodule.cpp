// The entry of the layer's module: the table of its calls.
#include "oci/ocimodule.h"

extern "C" const oci::ModuleTable *dvociModule() {
#define OCI_MODULE_ADDRESS(name) &oci::name,
  static const oci::ModuleTable table{OCI_MODULE_CALLS(OCI_MODULE_ADDRESS)};
#undef OCI_MODULE_ADDRESS
  return &table;
}
