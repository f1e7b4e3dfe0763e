// ThumbnailCache: least-recently-used thumbnails and their fitted size.
#include "list/ThumbnailCache.h"

#include <algorithm>
#include <cassert>
#include <cmath>

// Images are kept as opaque pointers keyed by path, and use and add both stamp an entry with the
// next clock value, so the smallest stamp marks the one to evict. An image goes to the release
// callback when it is evicted or when clear runs, which the destructor also calls. The fitting
// functions are static and touch no cache state; fittedSize builds on fittedLongerSide, where 0
// means the size is kept.
void *ThumbnailCache::use(const std::string &path) {
  auto found = entries_.find(path);
  if (found == entries_.end())
    return nullptr;
  found->second.lastUse = ++clock_;
  return found->second.image;
}

void ThumbnailCache::add(const std::string &path, void *image) {
  // An entry already there would be overwritten below without its image being released, so the
  // path must be new.
  assert(!contains(path) && "thumbnail cached twice");
  if (entries_.size() >= kCapacity) {
    // Stamps come from ++clock_ and so are unique: the minimum is never a tie.
    auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto &a, const auto &b) {
      return a.second.lastUse < b.second.lastUse;
    });
    // The image is released before the erase, which destroys the entry holding its pointer.
    if (release_)
      release_(oldest->second.image);
    entries_.erase(oldest);
  }
  entries_[path] = Entry{image, ++clock_};
}

void ThumbnailCache::clear() {
  if (release_)
    for (auto &entry : entries_)
      release_(entry.second.image);
  entries_.clear();
}

std::int32_t ThumbnailCache::fittedLongerSide(std::int32_t w, std::int32_t h, std::int32_t boxW,
                                              std::int32_t boxH) {
  // Answering 0 here also keeps fittedSize from dividing by zero.
  if (w <= 0 || h <= 0)
    return 0;
  if (w > boxW && h > boxH) {
    // The smaller scale decides. 300x400 in 100x100 gives sx 0.33 and sy 0.25, so the width
    // becomes 75 and the height 100, and 100 is returned.
    const double sx = static_cast<double>(boxW) / w;
    const double sy = static_cast<double>(boxH) / h;
    if (sx > sy)
      return std::max(static_cast<std::int32_t>(std::trunc(w * sy)), boxH);
    return std::max(static_cast<std::int32_t>(std::trunc(h * sx)), boxW);
  }
  // The longer side need not be the one that was too large: 120x160 in 60x200 scales the height to
  // 80, which exceeds the box width of 60.
  if (w > boxW)
    return std::max(static_cast<std::int32_t>(std::trunc(static_cast<double>(h) * boxW / w)), boxW);
  if (h > boxH)
    return std::max(static_cast<std::int32_t>(std::trunc(static_cast<double>(w) * boxH / h)), boxH);
  return 0;
}

std::pair<std::int32_t, std::int32_t> ThumbnailCache::fittedSize(std::int32_t w, std::int32_t h,
                                                                 std::int32_t boxW, std::int32_t boxH) {
  const std::int32_t side = fittedLongerSide(w, h, boxW, boxH);
  if (side == 0)
    return {w, h};
  // side belongs to the longer original side; the other is scaled from it and rounded, so 120x160
  // with side 80 becomes 60x80.
  if (w >= h)
    return {side, static_cast<std::int32_t>(std::lround(static_cast<double>(h) * side / w))};
  return {static_cast<std::int32_t>(std::lround(static_cast<double>(w) * side / h)), side};
}
