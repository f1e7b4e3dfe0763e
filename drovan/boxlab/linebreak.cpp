// Break points of paragraph lines.
#include "boxlab/linebreak.h"

#include "corelang/dbcs.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace linebreak {

namespace {

// Opening brackets, opening quotes and currency signs.
constexpr std::uint16_t kNotAtEnd[] = {0x0024, 0x0028, 0x005B, 0x005C, 0x007B, 0x00A2, 0x8165,
                                       0x8167, 0x8169, 0x816B, 0x816D, 0x816F, 0x8171, 0x8173,
                                       0x8175, 0x8177, 0x8179, 0x818F, 0x8190, 0x8192};
// Closing brackets and quotes, punctuation, iteration marks, small kana,
// degree and percent signs.
constexpr std::uint16_t kNotAtStart[] = {
    0x0021, 0x0025, 0x0029, 0x002C, 0x002E, 0x003F, 0x005D, 0x007D, 0x00A1, 0x00A3, 0x00A4, 0x00A5,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00DE, 0x00DF,
    0x8141, 0x8142, 0x8143, 0x8144, 0x8145, 0x8146, 0x8147, 0x8148, 0x8149, 0x814A, 0x814B, 0x8152,
    0x8153, 0x8154, 0x8155, 0x8158, 0x815B, 0x8166, 0x8168, 0x816A, 0x816C, 0x816E, 0x8170, 0x8172,
    0x8174, 0x8176, 0x8178, 0x817A, 0x818B, 0x818C, 0x818D, 0x818E, 0x8191, 0x8193, 0x81F1, 0x829F,
    0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC, 0x8340, 0x8342, 0x8344,
    0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8395, 0x8396};
constexpr std::uint16_t kHanging[] = {0x002C, 0x002E, 0x00A1, 0x00A4, 0x8141, 0x8142, 0x8143, 0x8144};

template <std::size_t N>
bool holds(const std::uint16_t (&table)[N], std::uint16_t code) {
  return std::find(std::begin(table), std::end(table), code) != std::end(table);
}

struct Point {
  std::int32_t offset;
  std::uint16_t code; // the character after the point
};

// Steps through the characters of a text, a double-byte character as one.
class Reader {
public:
  explicit Reader(const char *text) : myText(text) {}
  bool AtEnd() const { return myText[myPos] == '\0'; }
  std::int32_t Offset() const { return myPos; }
  // The character at the offset, stepping over it.
  std::uint16_t Next() {
    const auto lead = static_cast<unsigned char>(myText[myPos]);
    if (gQel_KanjiMode && Qel_KanjiValidLeadByte(lead) && myText[myPos + 1]) {
      const auto trail = static_cast<unsigned char>(myText[myPos + 1]);
      myPos += 2;
      return static_cast<std::uint16_t>(lead * 256 + trail);
    }
    ++myPos;
    return lead;
  }

private:
  const char *myText;
  std::int32_t myPos = 0;
};

// Points produced on demand: the search asks for a few, the scan stops
// there.
class Points {
public:
  explicit Points(const char *text, bool breaks) : myReader(text), myBreaks(breaks) {}
  // Whether the i-th point exists.
  bool Has(std::size_t i) {
    while (myPoints.size() <= i && !myReader.AtEnd())
      Produce();
    return myPoints.size() > i;
  }
  const Point &operator[](std::size_t i) const { return myPoints[i]; }

private:
  void Produce() {
    const std::int32_t offset = myReader.Offset();
    const std::uint16_t c = myReader.Next();
    if (!myBreaks) {
      // Boundaries after each character.
      myPoints.push_back({myReader.Offset(), c});
      return;
    }
    bool point = c == ' ' || c == '(' || c == '[' || (myHasPrev && (myPrev == '-' || myPrev == '/'));
    if (gQel_KanjiMode && myHasPrev && !NotAtEnd(myPrev) && !NotAtStart(c))
      point = true;
    if (point)
      myPoints.push_back({offset, c});
    myPrev = c;
    myHasPrev = true;
  }

  Reader myReader;
  bool myBreaks;
  std::vector<Point> myPoints;
  std::uint16_t myPrev = 0;
  bool myHasPrev = false;
};

// The index of the first point whose text before it is wider than
// spaceLeft, or the number of points: gallops, then halves.
std::size_t firstTooWide(Points &points, double spaceLeft,
                         const std::function<double(std::int32_t)> &widthBefore) {
  auto tooWide = [&](std::size_t i) { return widthBefore(points[i].offset) > spaceLeft; };
  std::size_t fits = 0, probe = 0; // points below fits all fit
  std::size_t wide = SIZE_MAX;
  while (points.Has(probe)) {
    if (tooWide(probe)) {
      wide = probe;
      break;
    }
    fits = probe + 1;
    probe = probe * 2 + 1;
  }
  if (wide == SIZE_MAX) {
    // Every probed point fits; the rest lie between the last probe and
    // the end.
    wide = fits;
    while (points.Has(wide))
      ++wide;
  }
  while (fits < wide) {
    const std::size_t mid = fits + (wide - fits) / 2;
    if (tooWide(mid))
      wide = mid;
    else
      fits = mid + 1;
  }
  return wide;
}

} // namespace

bool NotAtEnd(std::uint16_t code) { return holds(kNotAtEnd, code); }
bool NotAtStart(std::uint16_t code) { return holds(kNotAtStart, code); }
bool Hanging(std::uint16_t code) { return holds(kHanging, code); }

std::int32_t LastFittingBreak(const char *text, double spaceLeft,
                              const std::function<double(std::int32_t)> &widthBefore) {
  Points points(text, true);
  std::size_t k = firstTooWide(points, spaceLeft, widthBefore);
  // Hanging punctuation stays on the line however wide it makes it.
  if (gQel_KanjiMode)
    while (points.Has(k) && Hanging(points[k].code))
      ++k;
  return k == 0 ? -1 : points[k - 1].offset;
}

std::int32_t LastFittingBoundary(const char *text, double spaceLeft,
                                 const std::function<double(std::int32_t)> &widthBefore) {
  Points boundaries(text, false);
  if (!boundaries.Has(0))
    return 0;
  const std::size_t k = firstTooWide(boundaries, spaceLeft, widthBefore);
  return boundaries[k == 0 ? 0 : k - 1].offset;
}

} // namespace linebreak
