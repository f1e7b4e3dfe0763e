/* stb_image's own code compiled into the image fuzzer, so that the
   sanitizers see its reads and writes: Debian's libstb.so, which the layer
   runs, is not instrumented. The header is that package's, so the code is
   the same; the program's definitions come before the library's. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
