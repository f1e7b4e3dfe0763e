// The drawing libraries' module (libdvdraw.so): cairo, fontconfig,
// FreeType, libjpeg, libpng and stb_image, with what they load in turn
// (pixman, X11, expat, zlib ...), opened by the core's forwarder
// (drawforward.cpp) at the first call of any of their functions, so that a
// program that never draws, measures text or reads a picture loads none of
// them.
#ifndef DRAW_DRAWMODULE_H
#define DRAW_DRAWMODULE_H

namespace dvdraw {

// What the module's entry, dvdrawModule, answers: the addresses of the
// functions of drawfuncs.h in its order. `count` lets the forwarder refuse
// a module built from another list.
struct ModuleTable {
  unsigned count;
  const void *const *functions;
};

} // namespace dvdraw

#endif
