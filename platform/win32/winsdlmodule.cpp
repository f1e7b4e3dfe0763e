// The entry of the SDL2 display module.
#include "winsdlmodule.h"

extern "C" const dvwin::SdlModule *dvwinSdlModule() {
  static const dvwin::SdlModule table{&dvwin::makeSdlBackend, &dvwin::sdlWindowOf};
  return &table;
}
