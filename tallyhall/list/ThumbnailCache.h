// ThumbnailCache: the thumbnails of the images shown, by full path, at most
// a fixed number of them; the one used longest ago goes first. Each use
// takes the next number of a 64-bit counter, so the order holds however
// often thumbnails are used.
#ifndef TALLYHALL_THUMBNAILCACHE_H
#define TALLYHALL_THUMBNAILCACHE_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class ThumbnailCache {
public:
  using Release = std::function<void(void *)>;
  static constexpr std::size_t kCapacity = 50;

  explicit ThumbnailCache(Release release = nullptr) : release_(std::move(release)) {}
  ~ThumbnailCache() { clear(); }
  ThumbnailCache(const ThumbnailCache &) = delete;
  ThumbnailCache &operator=(const ThumbnailCache &) = delete;

  // The image of path, marked as just used; null when not cached.
  void *use(const std::string &path);
  // Adds the image of path (not cached yet), first releasing the least
  // recently used one when the cache is full.
  void add(const std::string &path, void *image);
  bool contains(const std::string &path) const { return entries_.count(path) != 0; }
  std::size_t size() const { return entries_.size(); }
  void clear();

  // The size of a w x h image fitted into the box boxW x boxH (not
  // enlarged, proportions kept): its longer side, or 0 when it fits.
  static std::int32_t fittedLongerSide(std::int32_t w, std::int32_t h, std::int32_t boxW, std::int32_t boxH);
  // The fitted width and height.
  static std::pair<std::int32_t, std::int32_t> fittedSize(std::int32_t w, std::int32_t h, std::int32_t boxW,
                                                          std::int32_t boxH);

private:
  struct Entry {
    void *image;
    std::uint64_t lastUse;
  };
  std::map<std::string, Entry> entries_;
  std::uint64_t clock_ = 0;
  Release release_;
};

#endif
