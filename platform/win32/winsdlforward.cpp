// The SDL2 display as the core sees it: the module that carries it is
// opened when a real display is first asked for.
#include "module/module.h"
#include "winsdlmodule.h"

namespace dvwin {

namespace {

const SdlModule *gOpened = nullptr;

const SdlModule *sdl() {
  static const SdlModule *table = [] {
    gOpened = static_cast<const SdlModule *>(dvmodule::open("libdvsdl.so", "dvwinSdlModule"));
    return gOpened;
  }();
  return table;
}

} // namespace

std::unique_ptr<Backend> makeSdlBackend() {
  const SdlModule *m = sdl();
  return m ? m->makeBackend() : nullptr;
}

// No SDL window exists before the module is open.
SDL_Window *sdlWindowOf(HWND hwnd) { return gOpened ? gOpened->windowOf(hwnd) : nullptr; }

} // namespace dvwin
