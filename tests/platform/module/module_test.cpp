// A program that starts the core loads neither SDL2, nor SQLite, nor the
// bus library, nor the workbook libraries, nor the drawing libraries; each
// comes with its module when a program first needs it. Nor does the start
// of the windowing load the drawing or printing libraries.
#include "automation/automation.h"
#include "corelang/expglob.h"
#include "image/image.h"
#include "oci/oci.h"
#include "ui/uutils.h"
#include "wdev/wscreen.h"
#include "win32/gdi.h"
#include "win32/winbackend.h"
#include "win32/winprint.h"
#include "xlsx/xlsxauto.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

bool loaded(const char *file) {
  void *handle = dlopen(file, RTLD_NOLOAD | RTLD_LAZY);
  if (handle)
    dlclose(handle);
  return handle != nullptr;
}

// In the order of the tests below: each opens one module.
TEST(PlatformModules, StartUpLoadsNoneOfThem) {
  // (libsystemd comes with CUPS as well, so the bus module stands for it.)
  for (const char *file : {"libSDL2-2.0.so.0", "libsqlite3.so.0", "libxlsxwriter.so.4", "libcrypto.so.3",
                           "libdvsdl.so", "libdvoci.so", "libdvbus.so", "libdvxlsx.so", "libdvdraw.so"})
    EXPECT_FALSE(loaded(file)) << file;
  // The sanitizer build keeps the ordinary linking, so its programs name the
  // drawing libraries their headers come from.
  if (kSanitized)
    return;
  for (const char *file : {"libcairo.so.2", "libpixman-1.so.0", "libX11.so.6", "libfontconfig.so.1",
                           "libfreetype.so.6", "libjpeg.so.62", "libpng16.so.16"})
    EXPECT_FALSE(loaded(file)) << file;
}

// The windowing's start makes the screen and the user printer: neither
// measures a font nor lists the printers, so neither the drawing libraries
// nor the printing system's come with it.
TEST(PlatformModules, TheWindowingStartLoadsNeitherDrawingNorPrinting) {
  dvwin::setSystemPrintersEnabled(true);
  ASSERT_NE(Qel_CurrentScreen(), nullptr);
  Qel_InitUserWindowing();
  EXPECT_NE(gQel->Printer, nullptr);
  dvwin::setSystemPrintersEnabled(false);
  EXPECT_FALSE(loaded("libcups.so.2"));
  if (kSanitized)
    return;
  for (const char *file : {"libdvdraw.so", "libfontconfig.so.1"})
    EXPECT_FALSE(loaded(file)) << file;
}

TEST(PlatformModules, TheDatabaseLayerComesAtItsFirstCall) {
  if (kSanitized)
    GTEST_SKIP() << "the sanitizer build opens the modules by another name";
  EXPECT_EQ(oci::interfacePresent(), 1);
  EXPECT_TRUE(loaded("libdvoci.so"));
  EXPECT_TRUE(loaded("libsqlite3.so.0"));
}

TEST(PlatformModules, TheBusComesWithTheAutomationServer) {
  if (kSanitized)
    GTEST_SKIP() << "the sanitizer build opens the modules by another name";
  const std::uint8_t tail[8] = {0xA0, 0x09, 0x02, 0x60, 0x8C, 0xD9, 0xD1, 0x6A};
  EXPECT_EQ(dvauto::busName(0x32260300, 0x502B, 0x11CF, tail),
            "org.drovan.Automation.CLSID_32260300_502B_11CF_A009_02608CD9D16A");
  EXPECT_TRUE(loaded("libdvbus.so"));
  EXPECT_TRUE(loaded("libsystemd.so.0"));
}

TEST(PlatformModules, TheWorkbookLibrariesComeWithTheFirstSpreadsheetObject) {
  if (kSanitized)
    GTEST_SKIP() << "the sanitizer build opens the modules by another name";
  dvxlsx::beginSession();
  EXPECT_FALSE(loaded("libdvxlsx.so")) << "a session alone loads nothing";
  EXPECT_NE(dvxlsx::createObject("Excel.Application"), nullptr);
  EXPECT_TRUE(loaded("libdvxlsx.so"));
  EXPECT_TRUE(loaded("libxlsxwriter.so.4"));
  dvxlsx::endSession();
}

TEST(PlatformModules, TheDrawingLibrariesComeWithTheFirstDrawing) {
  if (kSanitized)
    GTEST_SKIP() << "the sanitizer build opens the modules by another name";
  EXPECT_FALSE(loaded("libdvdraw.so"));
  // The first call binds every function; the arguments of that call and
  // of the later ones reach cairo unchanged.
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 20, 20);
  EXPECT_TRUE(loaded("libdvdraw.so"));
  EXPECT_TRUE(loaded("libcairo.so.2"));
  EXPECT_EQ(CombineRgn(a, a, b, RGN_AND), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(a, 7, 7));
  EXPECT_FALSE(PtInRegion(a, 2, 7));
  DeleteObject(a);
  DeleteObject(b);
  // The image layer's libraries come through the same module.
  auto folder = std::filesystem::temp_directory_path() / ("drovan-drawmodule-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::string path = (folder / "red.jpg").string();
  unsigned char pixels[4 * 3 * 3];
  for (int i = 0; i < 4 * 3; ++i) {
    pixels[3 * i] = 255;
    pixels[3 * i + 1] = pixels[3 * i + 2] = 0;
  }
  ASSERT_TRUE(image::writeJpeg(path.c_str(), pixels, 4, 3, 4 * 3, 90));
  int width = 0, height = 0;
  unsigned char *back = image::read(path.c_str(), &width, &height);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 3);
  EXPECT_GT(back[0], 200);
  image::freePixels(back);
  std::filesystem::remove_all(folder);
}

TEST(PlatformModules, TheSdlDisplayComesWhenAskedFor) {
  if (kSanitized)
    GTEST_SKIP() << "the sanitizer build opens the modules by another name";
  // Without a display the module still loads; the backend then is null.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  EXPECT_EQ(dvwin::makeSdlBackend(), nullptr);
  EXPECT_TRUE(loaded("libdvsdl.so"));
  EXPECT_TRUE(loaded("libSDL2-2.0.so.0"));
}

} // namespace
