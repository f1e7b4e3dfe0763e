// Built-in bitmaps of the host and the plain icon face.
#include "winresource.h"

#include "win32.h"

#include <map>
#include <string>
#include <strings.h>
#include <vector>

namespace dvwin {
namespace {

// Keeps one table of pixel arrays, filled by the host and read at each load, which builds a new
// bitmap from the entry found; both sides form the key alike, so an entry must be added before it
// is loaded.
struct Asset {
  int width, height;
  std::vector<DWORD> pixels;
};

// Numbers as "#123", names upper-cased, as resource names compare.
std::string keyOf(LPCSTR name) {
  // A number is not a pointer to text, so it must be caught before the string below reads through
  // it.
  if (IS_INTRESOURCE(name))
    return "#" + std::to_string(unsigned(reinterpret_cast<ULONG_PTR>(name)));
  std::string k(name);
  for (char &c : k)
    if (c >= 'a' && c <= 'z')
      c = char(c - 'a' + 'A');
  return k;
}

std::map<std::string, Asset> &assets() {
  // Built on first call, so even a static initialiser elsewhere can register a bitmap.
  static std::map<std::string, Asset> m;
  return m;
}

} // namespace

bool addBitmapResource(LPCSTR name, int width, int height, const DWORD *pixels) {
  if (!name || !pixels || width <= 0 || height <= 0 || width > 4096 || height > 4096)
    return false;
  // Copies width * height values, 6 for 3 by 2, so the caller must supply that many and may free
  // them afterwards.
  Asset a{width, height, std::vector<DWORD>(pixels, pixels + size_t(width) * height)};
  assets()[keyOf(name)] = std::move(a);
  return true;
}

void clearBitmapResources() { assets().clear(); }

} // namespace dvwin

using namespace dvwin;

HBITMAP LoadBitmap(HINSTANCE inst, LPCSTR name) {
  if (!inst || !name)
    return nullptr;
  auto it = assets().find(keyOf(name));
  if (it == assets().end())
    return nullptr;
  const Asset &a = it->second;
  return CreateBitmap(a.width, a.height, 1, 32, a.pixels.data());
}
