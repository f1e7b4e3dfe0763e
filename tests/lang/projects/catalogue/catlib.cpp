// A compiled library that builds a message catalogue, as a library of a
// program does: through the core's public interface alone, so that it
// links only when the core exports the catalogue compiler.
#include <cstdint>

#include "drovan/messages.h"
#include "drovan/registration.h"
#include "drovan_signature.h"

namespace {

// The tag names the file that defines a set; one file is enough here.
const char kTag = 0;

int32_t catCompile(char *path) { return Qel_UserGenCat(path, 1, &kTag); }

using namespace dvreg;

const cQelTypeReg kTable[] = {
    function(kLong, "catCompile", entry(&catCompile), "Compile a message file into the catalogue"),
    parm(kString, "path"),
    end(),
};

void phase1() { Qel_CheckVersion(DROVAN_SIGNATURE); }
void phase2() {}
void phase3() { Qel_TypeReg(kTable); }

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
