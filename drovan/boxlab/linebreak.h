// Where a paragraph's line may break inside a run of characters: the break
// points before spaces, brackets and after hyphens and slashes, with the
// double-byte rules (characters that may not end or start a line, hanging
// punctuation) in double-byte mode; and the search of the last break point
// whose text before it fits a width.
#ifndef DROVAN_BOXLAB_LINEBREAK_H
#define DROVAN_BOXLAB_LINEBREAK_H

#include <cstdint>
#include <functional>

namespace linebreak {

bool NotAtEnd(std::uint16_t code);
bool NotAtStart(std::uint16_t code);
bool Hanging(std::uint16_t code);

// The byte offset of the chosen break in text, or -1 when no break point
// fits. widthBefore(offset) is the width of the text before offset; it
// must not shrink as the offset grows. The widths of only a few prefixes
// near the answer are asked for, so a long text is not measured over and
// over.
std::int32_t LastFittingBreak(const char *text, double spaceLeft,
                              const std::function<double(std::int32_t)> &widthBefore);

// The last character boundary after the first character at which the text
// before it still fits; the end of the first character when none does.
std::int32_t LastFittingBoundary(const char *text, double spaceLeft,
                                 const std::function<double(std::int32_t)> &widthBefore);

} // namespace linebreak

#endif
