// A compiled library that provides the application's main, as a library
// named on the command line does.
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/runtime.h"
#include "drovan_signature.h"

namespace {

void LibraryMain() { qelrt::consolePrintf("library main ran\n"); }

const cQelTypeReg kTable[] = {
    {kQelRegFunction, 0, 0, kQelTypeVoid, "main", nullptr, reinterpret_cast<const void *>(&LibraryMain),
     "The application"},
    {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},
};

void phase1() { Qel_CheckVersion(DROVAN_SIGNATURE); }
void phase2() {}
void phase3() { Qel_TypeReg(kTable); }

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
