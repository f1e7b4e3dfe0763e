// The read-only segments of the core's module, found once from the loader's
// list of program headers.
#include "corelang/coreimage.h"

#include <cstdint>
#include <link.h>

namespace {

struct Range {
  uintptr_t start = 0;
  uintptr_t end = 0;
};

constexpr int kMaxRanges = 8;

struct Image {
  Range ranges[kMaxRanges];
  int count = 0;
};

bool holds(const dl_phdr_info *info, uintptr_t address) {
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr) &ph = info->dlpi_phdr[i];
    uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    if (ph.p_type == PT_LOAD && address >= start && address < start + ph.p_memsz)
      return true;
  }
  return false;
}

bool writableWithin(const dl_phdr_info *info, uintptr_t from, uintptr_t to) {
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr) &ph = info->dlpi_phdr[i];
    uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    if (ph.p_type == PT_LOAD && (ph.p_flags & PF_W) && start < to && start + ph.p_memsz > from)
      return true;
  }
  return false;
}

// Takes the read-only loadable segments of the module whose code holds
// this function. A writable one (data, and the relocated constants made
// read-only later) is left out: its contents are not fixed text.
// Read-only segments that follow each other with less than a page between
// them and no writable one there are taken as one range: the loader
// reserves a module's whole span, so nothing else lies in the gap, and the
// test of every registered name then compares one range, not three.
int collect(dl_phdr_info *info, size_t, void *data) {
  auto *image = static_cast<Image *>(data);
  if (!holds(info, reinterpret_cast<uintptr_t>(&collect)))
    return 0;
  constexpr uintptr_t kPage = 4096;
  for (int i = 0; i < info->dlpi_phnum && image->count < kMaxRanges; ++i) {
    const ElfW(Phdr) &ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W))
      continue;
    uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    uintptr_t end = start + ph.p_memsz;
    if (image->count > 0) {
      Range &last = image->ranges[image->count - 1];
      if (start >= last.end && start - last.end < kPage && !writableWithin(info, last.end, start)) {
        last.end = end;
        continue;
      }
    }
    image->ranges[image->count++] = {start, end};
  }
  return 1;
}

const Image *gImage = nullptr;

// Out of line, so that the test of an address saves no registers for it.
[[gnu::noinline]] const Image &findImage() {
  static const Image found = [] {
    Image i;
    dl_iterate_phdr(collect, &i);
    return i;
  }();
  gImage = &found;
  return found;
}

} // namespace

bool Qel_InCoreImage(const void *address) {
  auto at = reinterpret_cast<uintptr_t>(address);
  const Image &i = gImage ? *gImage : findImage();
  for (int k = 0; k < i.count; ++k)
    if (at - i.ranges[k].start < i.ranges[k].end - i.ranges[k].start)
      return true;
  return false;
}
