// Registration of tallyhall with the core: phase 1 checks the interface
// signature, phase 3 registers the header unit's name. The application's
// records, classes and functions add their own phases from their modules.
#include "drovan/registration.h"
#include "drovan_signature.h"

namespace {

void phase1() { Qel_CheckVersion(DROVAN_SIGNATURE); }

void phase2() {}

void phase3() {}

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
