// The drawing libraries' module: the addresses of their functions, in the
// order of drawfuncs.h.
#include "draw/drawmodule.h"
#include "draw/drawfuncs.h"

#include <cstdio>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_GASP_H
#include FT_TRUETYPE_TABLES_H
#include <jpeglib.h>
#include <png.h>
#include <stb_image.h>

namespace {

#define DVDRAW_ADDRESS(name) reinterpret_cast<const void *>(&name),
const void *const kFunctions[] = {DVDRAW_FUNCTIONS(DVDRAW_ADDRESS)};
#undef DVDRAW_ADDRESS

const dvdraw::ModuleTable kTable = {sizeof kFunctions / sizeof kFunctions[0], kFunctions};

} // namespace

extern "C" __attribute__((visibility("default"))) const void *dvdrawModule() { return &kTable; }
