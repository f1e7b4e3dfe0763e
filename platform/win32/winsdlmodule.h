// The SDL2 display module (libdvsdl.so): the SDL backend (winsdl.cpp),
// opened by the core's forwarder (winsdlforward.cpp) when a real display is first
// asked for, so that console and headless programs do not load SDL2 and
// the audio and display stacks behind it.
#ifndef WIN32_WINSDLMODULE_H
#define WIN32_WINSDLMODULE_H

#include "winbackend.h"

namespace dvwin {

struct SdlModule {
  std::unique_ptr<Backend> (*makeBackend)();
  SDL_Window *(*windowOf)(HWND hwnd);
};

} // namespace dvwin

extern "C" const dvwin::SdlModule *dvwinSdlModule();

#endif
