// Registration helpers of the class library's language classes.
#include "formats/langentry.h"

#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"

namespace formats {

void addParms(cQelCppProcSym *proc, std::initializer_list<Parm> parms) {
  for (const Parm &p : parms) {
    if (p.hasDefault)
      Qel_AddCppParmWithDefault(proc, p.type, p.value, p.name);
    else
      Qel_AddCppParm(proc, p.type, p.name);
  }
}

void addMethods(cQelStructSym *cls, std::initializer_list<Method> methods) {
  for (const Method &m : methods) {
    cQelCppProcSym *proc = Qel_AddCppMethod(cls, m.name, m.type, m.address);
    addParms(proc, m.parms);
    if (m.varargs)
      Qel_AddCppVarargs(proc);
    if (m.external)
      Qel_AddCppExternalName(proc, m.external);
    proc->AddDoc(m.description, 0);
  }
}

std::uint16_t booleanType() {
  return static_cast<std::uint16_t>(Qel_IsEnumType(gQel_BooleanID) ? gQel_BooleanID : kQelTypeLong);
}

} // namespace formats
