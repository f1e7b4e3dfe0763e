// WebText: field text made into the XHTML of a generated web site, without
// a window: the field-text markup (style codes, record jumps, special
// links) turned into tags and anchors, every text escaped for the place it
// goes (element text, attribute value, URL, the script string of a
// pop-up), Windows-1252 characters written as character references, and the
// names and sizes of the site's pages and thumbnails.
//
// The pages declare UTF-8 and are plain XML: only the five predefined
// entities are used, every other character above 127 is a numeric
// reference, so that any XML reader takes them without the XHTML DTD.
#ifndef TALLYHALL_WEBTEXT_H
#define TALLYHALL_WEBTEXT_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace webtext {

// How a field text is converted (HTMLCreateCodedString's parameters).
struct CodedOptions {
  // Above 0: a one-line excerpt of at most this many characters.
  std::int32_t maxLength = 0;
  // Off: every link becomes its visible text.
  bool keepHyperlinks = true;
  // Off: style codes are dropped instead of translated.
  bool keepStyleCodes = true;
};

// What the conversion asks of the site being written.
struct LinkSource {
  // The page (file name, not encoded) of the record with this ID, or
  // nullopt when no shown record has it. Unset: there is no ID dictionary.
  std::function<std::optional<std::string>(const std::string &id)> recordPage;
  // The address a patterned link's key makes, "" when none.
  std::function<std::string(const std::string &key)> patternURL;
  // The further-information text of a key, nullopt when there is none.
  std::function<std::optional<std::string>(const std::string &key)> extendedInfo;
};

// The XHTML of a field text in its stored coded form.
std::string codedString(const std::string &raw, const CodedOptions &options, const LinkSource &links);

// The page-name form of an ID: its letters a-z and A-Z, digits, spaces,
// "_" and "-", in order; may be empty.
std::string cleanIDName(const std::string &id);

// The Unicode code point of a Windows-1252 byte; 0xFFFD for the five bytes
// the code page leaves undefined.
std::uint32_t cp1252CodePoint(unsigned char byte);
// Windows-1252 text as UTF-8; control characters other than tab and line
// break are dropped (XML has no place for them).
std::string toUtf8(const std::string &text);

// Text for element content: "&", "<" and ">" escaped, characters above 127
// as numeric references, control characters dropped.
std::string escapeText(const std::string &text);
// The same for a double-quoted attribute value ('"' escaped as well).
std::string escapeAttribute(const std::string &text);
// A link target as the page writes it into href: characters that a URL
// cannot hold (blanks, controls, quotes, angle brackets, backslash, the
// bytes above 127 as UTF-8) percent-encoded, then escaped for the
// attribute. Existing "%xx" escapes are kept.
std::string urlAttribute(const std::string &url);
// Whether an address may become a link: no script or data scheme
// ("javascript:", "vbscript:", "data:"), whatever its letter case and the
// blanks or controls hidden in it.
bool isSafeLinkAddress(const std::string &url);
// A text as the body of a single-quoted script string inside a
// double-quoted attribute: backslash, quotes and line ends escaped for the
// script, then "&", "<", ">" and '"' for the attribute, so that the
// script receives exactly the text.
std::string scriptStringAttribute(const std::string &text);

// The longer side of a thumbnail of a w x h image that must fit W x H, or
// 0 when the image keeps its size.
std::int32_t thumbnailLongSide(std::int32_t w, std::int32_t h, std::int32_t maxW, std::int32_t maxH);

} // namespace webtext

#endif
