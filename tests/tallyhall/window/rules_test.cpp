// The collection window's rules without a window: image paths, web-link
// keys, patterned links, preferences, keys, timers and the
// thumbnail cache.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "list/ThumbnailCache.h"
#include "list/ViewerRules.h"

namespace vr = viewerrules;

namespace {

// The separator follows the folder's own style: a folder with backslashes gets a backslash, one
// with a trailing slash gets nothing more, and a bare name gets "/". A leading backslash in the
// reference is dropped after "D:/coll/img/" but serves as the separator after " img\t", whose
// blanks are trimmed.
TEST(ViewerRules, ImagePaths) {
  struct Case {
    const char *folder, *reference;
    bool thumbnail;
    const char *path; // null: no path can be formed
  } cases[] = {
      {"D:\\coll\\img", "photos/a.jpg", false, "D:\\coll\\img\\photos/a.jpg"},
      {"D:/coll/img/", "photos/a.jpg", false, "D:/coll/img/photos/a.jpg"},
      {"D:/coll/img/", "\\photos/a.jpg", false, "D:/coll/img/photos/a.jpg"},
      {" img\t", "\\a.jpg", false, "img\\a.jpg"},
      {"img", "a.jpg", false, "img/a.jpg"},
      {"", "a.jpg", false, nullptr},
      {"", "C:\\pix\\a.jpg", false, "C:\\pix\\a.jpg"},
      {"img", "/home/u/pics/a.jpg", false, "/home/u/pics/a.jpg"},
      {"/coll/img/", "/home/u/pics/a.jpg", true, "/home/u/pics/a.jpg"},
      {"", "/a.jpg", false, "/a.jpg"},
      {"", "http://x.org/a.jpg", false, "http://x.org/a.jpg"},
      {"", "HTTPS://x.org/a.jpg", false, "HTTPS://x.org/a.jpg"},
      {"img", "https://x.org/a.jpg", true, ""},
      {"img", "page.HTML", true, ""},
      {"img", "page.htm", false, "img/page.htm"},
  };
  for (const Case &c : cases) {
    // joinImagePath answers in three ways: a path, an empty string when a thumbnail is asked of a
    // web address or an HTML page, and no value when a relative reference has no folder to stand
    // on.
    auto path = vr::joinImagePath(c.folder, c.reference, c.thumbnail);
    if (!c.path) {
      EXPECT_FALSE(path) << c.reference;
      continue;
    }
    ASSERT_TRUE(path) << c.reference;
    EXPECT_EQ(*path, c.path) << c.folder << " + " << c.reference;
  }
}

// Web addresses and full local paths reach the browser, never script.
TEST(ViewerRules, WebLinkKeys) {
  struct Case {
    const char *key;
    bool launched;
  } cases[] = {
      {"http://x.org", true},
      {"HTTP://X.ORG", true},
      {"https://x.org/a?b=c", true},
      {" https://x.org ", true},
      {"javascript:alert(1)", false},
      {"JavaScript:x", false},
      {"C:\\pics\\a.pdf", true},
      {"d:/x", true},
      {"/home/u/pics/a.pdf", true},
      {"pics/a.pdf", false},
      {"www.x.org", false},
      {"x", false},
      {"", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(vr::isLaunchableWebKey(c.key), c.launched) << c.key;
}

// The part before the colon names the pattern, and the words after it, split at "|", fill $1, $2
// and so on. Blanks around the name and empty words drop out, so " map :51.5||-0.1|" fills the
// same two places as "map: 51.5|-0.1".
TEST(ViewerRules, PatternedLinks) {
  const std::map<std::string, std::string> patterns = {
      {"map", "https://maps.example/?lat=$1&lon=$2"},
      {"wiki", "https://wiki.example/$1"},
      {"plain", "https://plain.example/$1"},
  };
  auto lookup = [&](const std::string &name) -> std::optional<std::string> {
    auto found = patterns.find(name);
    if (found == patterns.end())
      return std::nullopt;
    return found->second;
  };
  struct Case {
    const char *key, *url;
  } cases[] = {
      {"map: 51.5|-0.1", "https://maps.example/?lat=51.5&lon=-0.1"},
      {" map :51.5||-0.1|", "https://maps.example/?lat=51.5&lon=-0.1"},
      {"wiki:Rome", "https://wiki.example/Rome"},
      {"wiki:Rome|Paris", ""}, // no "$2" for the second word
      {"plain", "https://plain.example/$1"},
      {"map:51.5", "https://maps.example/?lat=51.5&lon=$2"},
      {"nothing:1", ""},
      {"nothing", ""},
  };
  // Too few words leave a placeholder standing, as "$2" does for "map:51.5", whereas too many
  // words or an unknown name give an empty address.
  for (const Case &c : cases)
    EXPECT_EQ(vr::patternURL(c.key, lookup), c.url) << c.key;
}

TEST(ViewerRules, BoundedPreferences) {
  struct Case {
    const char *text;
    std::int32_t value;
  } cases[] = {{nullptr, 150}, {"", 150},    {"5", 150},   {"2000", 150}, {"10", 10},
               {"1000", 1000}, {"99.9", 99}, {" 64 ", 64}, {"9.99", 150}, {"1000.5", 1000},
               {"12abc", 150}, {"1e2", 150}, {"-20", 150}};
  // The bounds 10 and 1000 are included and 150 is the fallback. Fractions are cut before the
  // test, so 1000.5 passes as 1000 while 9.99 fails as 9.
  for (const Case &c : cases)
    EXPECT_EQ(vr::boundedPreference(c.text, 10, 1000, 150), c.value) << (c.text ? c.text : "null");
}

TEST(ViewerRules, AutosaveInterval) {
  struct Case {
    const char *text;
    std::int32_t ms;
  } cases[] = {{"5", 300000},
               {"1", 60000},
               {"0", 0},
               {"-3", 0},
               {nullptr, 0},
               {"x", 0},
               {"2.5", 0},
               {"35791", 35791 * 60000},
               {"999999", 35791 * 60000}}; // no wrap past 32 bits
  // Minutes times 60000 must fit a signed 32-bit count: 35791 gives 2147460000, below 2147483647,
  // but 35792 would give 2147520000. Larger values are held at 35791 minutes, and 0 means no
  // auto-save.
  for (const Case &c : cases)
    EXPECT_EQ(vr::autosaveMilliseconds(c.text), c.ms) << (c.text ? c.text : "null");
}

TEST(ViewerRules, ListKeys) {
  using vr::kKeyDown, vr::kKeyEnd, vr::kKeyHome, vr::kKeyNext, vr::kKeyPrior, vr::kKeyUp;
  struct Case {
    std::int32_t key;
    bool ctrl;
    std::int32_t row, target; // target 0: no move
  } cases[] = {
      {kKeyDown, false, 3, 4},   {kKeyDown, true, 3, 20},     {kKeyDown, false, 20, 0},
      {kKeyUp, false, 3, 2},     {kKeyUp, true, 3, 1},        {kKeyUp, false, 1, 0},
      {kKeyHome, false, 9, 1},   {kKeyHome, false, 1, 0},     {kKeyEnd, false, 9, 20},
      {kKeyEnd, true, 20, 0},    {kKeyPrior, false, 12, 3},   {kKeyPrior, false, 5, 1},
      {kKeyPrior, false, 10, 1}, {kKeyNext, false, 3, 12},    {kKeyNext, false, 15, 20},
      {kKeyNext, false, 20, 0},  {vr::kKeyLeft, false, 5, 0},
  };
  for (const Case &c : cases) {
    // Twenty rows are numbered from 1 with a page of ten, and a page key moves nine of them: 3
    // goes to 12, and 15 is held at 20. Since no row is 0, that value can stand for an empty
    // answer.
    auto target = vr::listKeyTarget(c.key, c.ctrl, c.row, 20, 10);
    EXPECT_EQ(target.value_or(0), c.target) << std::hex << c.key << std::dec << " from " << c.row;
  }
}

TEST(ViewerRules, DetailScrollKeys) {
  using vr::kKeyDown, vr::kKeyNext, vr::kKeyPrior, vr::kKeyUp;
  struct Case {
    std::int32_t key, max, value, target; // target -1: unchanged
  } cases[] = {
      {kKeyNext, 100, 0, 22},  {kKeyNext, 100, 90, 100}, {kKeyNext, 100, 100, -1}, {kKeyPrior, 100, 30, 8},
      {kKeyPrior, 100, 10, 0}, {kKeyPrior, 100, 0, -1},  {kKeyUp, 100, 0, -1},     {kKeyUp, 100, 1, 0},
      {kKeyUp, 100, 10, 9},    {kKeyDown, 100, 10, 11},  {kKeyDown, 100, 100, -1}, {kKeyDown, 0, 0, -1},
  };
  for (const Case &c : cases) {
    // The page step of 22 fits 23.5 less 1.2 with the fraction dropped. Zero is a real scroll
    // position here, so an empty answer reads as -1 instead.
    auto target = vr::detailScrollTarget(c.key, c.max, c.value, 23.5, 1.2);
    EXPECT_EQ(target.value_or(-1), c.target) << std::hex << c.key << std::dec << " at " << c.value;
  }
}

TEST(ViewerRules, SlideshowWrapsAndNeverLeavesTheRows) {
  // Rows count from 0 here, unlike in the list keys above. A start of -1, with nothing selected,
  // enters at row 0, and an empty list answers -1.
  EXPECT_EQ(vr::slideshowNextRow(0, 3), 1);
  EXPECT_EQ(vr::slideshowNextRow(2, 3), 0);
  EXPECT_EQ(vr::slideshowNextRow(0, 1), 0); // one row: stays on it
  EXPECT_EQ(vr::slideshowNextRow(-1, 1), 0);
  EXPECT_EQ(vr::slideshowNextRow(0, 0), -1);
}

TEST(ThumbnailCache, FittedSizes) {
  struct Case {
    std::int32_t w, h, boxW, boxH, fw, fh;
  } cases[] = {
      {1200, 800, 150, 150, 150, 100}, {800, 1200, 150, 150, 100, 150}, {100, 80, 150, 150, 100, 80},
      {300, 100, 150, 150, 150, 50},   {100, 300, 150, 150, 50, 150},   {1200, 800, 200, 100, 150, 100},
  };
  for (const Case &c : cases) {
    // The tighter side sets the scale: 1200x800 in 200x100 shrinks by 100/800 to 150x100, not by
    // 200/1200. A picture that already fits, such as 100x80, keeps its size.
    auto [w, h] = ThumbnailCache::fittedSize(c.w, c.h, c.boxW, c.boxH);
    EXPECT_EQ(w, c.fw) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.fh) << c.w << "x" << c.h;
  }
}

// The 51st thumbnail evicts the least recently used one, however many uses
// the counter has seen.
TEST(ThumbnailCache, EvictsTheLeastRecentlyUsed) {
  std::set<std::intptr_t> released;
  ThumbnailCache cache([&](void *image) { released.insert(reinterpret_cast<std::intptr_t>(image)); });
  // Handles start at 1 because use() answers null for a name it does not hold, and image 0 must
  // differ from that.
  auto image = [](int i) { return reinterpret_cast<void *>(static_cast<std::intptr_t>(i + 1)); };
  for (int i = 0; i < 50; ++i)
    cache.add("p" + std::to_string(i), image(i));
  // Far more uses than the old limit of 999999 last-use numbers.
  for (int n = 0; n < 1100000; ++n)
    cache.use("p" + std::to_string(n % 2));
  EXPECT_EQ(cache.use("p0"), image(0)); // p0 now the most recent, p1 before it
  // The loop refreshed p0 and p1, which leaves p2 as the oldest; its handle is 3, the one value
  // expected among the released.
  cache.add("p50", image(50));
  EXPECT_EQ(cache.size(), 50u);
  EXPECT_FALSE(cache.contains("p2"));
  EXPECT_EQ(released, std::set<std::intptr_t>{3});
  cache.add("p51", image(51));
  EXPECT_FALSE(cache.contains("p3"));
  EXPECT_TRUE(cache.contains("p0") && cache.contains("p1"));
  EXPECT_EQ(cache.use("missing"), nullptr);
  cache.clear();
  // Two evictions and the fifty images freed by clear() make 52 distinct handles.
  EXPECT_EQ(released.size(), 52u);
}

} // namespace
