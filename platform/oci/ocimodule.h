// The layer's module (libdvoci.so): the layer with SQLite, opened by the
// core's forwarder (ociforward.cpp) at the first call, so that programs that never
// reach a database do not load SQLite.
#ifndef OCI_OCIMODULE_H
#define OCI_OCIMODULE_H

#include "oci/oci.h"

// Every call of the layer, in the order of oci.h.
#define OCI_MODULE_CALLS(X)                                                                                  \
  X(clientIs16Bit)                                                                                           \
  X(interfacePresent)                                                                                        \
  X(oci8Available)                                                                                           \
  X(Initialize)                                                                                              \
  X(EnvInit)                                                                                                 \
  X(HandleAlloc)                                                                                             \
  X(HandleFree)                                                                                              \
  X(DescriptorAlloc)                                                                                         \
  X(DescriptorFree)                                                                                          \
  X(AttrSet)                                                                                                 \
  X(AttrGet)                                                                                                 \
  X(ErrorGet)                                                                                                \
  X(ServerAttach)                                                                                            \
  X(ServerDetach)                                                                                            \
  X(SessionBegin)                                                                                            \
  X(SessionEnd)                                                                                              \
  X(TransCommit)                                                                                             \
  X(TransRollback)                                                                                           \
  X(Break)                                                                                                   \
  X(Reset)                                                                                                   \
  X(StmtPrepare)                                                                                             \
  X(StmtExecute)                                                                                             \
  X(StmtFetch)                                                                                               \
  X(StmtDropBinds)                                                                                           \
  X(StmtDropDefines)                                                                                         \
  X(ParamGet)                                                                                                \
  X(DefineByPos)                                                                                             \
  X(BindByName)                                                                                              \
  X(BindDynamic)                                                                                             \
  X(LobGetLength)                                                                                            \
  X(LobRead)                                                                                                 \
  X(LobWrite)                                                                                                \
  X(setTextCodec)                                                                                            \
  X(messageText)

namespace oci {

// Builds a table of function pointers, one field per name in OCI_MODULE_CALLS, so that a program
// can reach the layer through a single looked-up symbol instead of one lookup per call. The same
// list also produces the initialiser in ocimodule.cpp, which fills the fields by position, so the
// two cannot drift apart within one build. Code that reads the table has to be built from the same
// list as the module: a name added, removed or moved shifts the fields after it, and a reader with
// the older layout would call the wrong function.
struct ModuleTable {
// The field takes its type from the function's own declaration in oci.h, so a changed signature
// there changes the field with it. The name must not be overloaded, since the address of an
// overloaded function has no single type for decltype to take.
#define OCI_MODULE_FIELD(name) decltype(&oci::name) name;
  // Expands to one pointer per call in list order: clientIs16Bit is the first field and
  // messageText the last, and the initialiser places &oci::clientIs16Bit first in the same way.
  OCI_MODULE_CALLS(OCI_MODULE_FIELD)
#undef OCI_MODULE_FIELD
};

} // namespace oci

// C linkage keeps the symbol's name unmangled, so it can be found by the plain string
// "dvociModule". The result points to a constant static table inside the module: it is the same on
// each call, must not be freed, and holds good only while the module stays loaded.
extern "C" const oci::ModuleTable *dvociModule();

#endif
