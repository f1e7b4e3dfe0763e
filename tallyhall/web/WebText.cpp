// The field-text markup made into XHTML. The conversion runs in steps over
// one text: special links are taken out first (so that the style codes and
// escaping cannot change an address), then the excerpt, the angle-bracket
// pairs, escaping, underline and italic, record jumps and the size and
// emphasis codes; a last pass writes references and paragraphs and puts the
// links back.
#include "web/WebText.h"

#include "base/TextTools.h"
#include "text/SpecialLinkText.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <vector>

namespace webtext {

namespace {

// Stand-ins while converting: the "<" and ">" of a bracket pair, a literal
// "&", and the bounds of a link's place. The input loses its control
// characters first, so none of these can come from the text itself.
constexpr char kOpenPair = '\x01';
constexpr char kClosePair = '\x02';
constexpr char kAmpersand = '\x03';
constexpr char kLinkStart = '\x04';
constexpr char kLinkEnd = '\x05';

constexpr std::array<std::uint16_t, 32> kHighControls = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

bool isControl(unsigned char c) { return c < 32 && c != '\t' && c != '\n'; }

// Line ends as "\n"; other control characters dropped.
std::string cleanInput(const std::string &raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c == '\r') {
      if (i + 1 >= raw.size() || raw[i + 1] != '\n')
        out += '\n';
      continue;
    }
    if (!isControl(c))
      out += static_cast<char>(c);
  }
  return out;
}

std::string reference(std::uint32_t codePoint) { return "&#" + std::to_string(codePoint) + ";"; }

void replaceAll(std::string &text, const std::string &what, const std::string &with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// ---- Special links ----

struct Link {
  char kind;
  std::string key;  // as written between the code and the ";"
  std::string text; // the visible text, trimmed
};

// The first "%K%" of the kind, letter case ignored.
std::size_t findCode(const std::string &text, char kind) {
  for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
    if (at + 2 < text.size() && std::toupper(static_cast<unsigned char>(text[at + 1])) == kind &&
        text[at + 2] == '%')
      return at;
  return std::string::npos;
}

// The earliest special link that counts, as [begin, end) with its parts.
std::optional<std::pair<std::size_t, std::size_t>> nextLink(const std::string &text, Link &link) {
  std::optional<std::pair<std::size_t, std::size_t>> best;
  for (char kind : {'P', 'X', 'W', 'R', 'M'}) {
    const std::size_t at = findCode(text, kind);
    if (at == std::string::npos)
      continue;
    const std::size_t close = text.find("%%", at + 3);
    if (close == std::string::npos)
      continue;
    const std::size_t semi = text.find(';', at + 3);
    const bool hasSemi = semi != std::string::npos && semi < close;
    if (!hasSemi && kind != 'R')
      continue;
    if (best && best->first < at)
      continue;
    best = std::make_pair(at, close + 2);
    link.kind = kind;
    if (hasSemi) {
      link.key = text.substr(at + 3, semi - at - 3);
      link.text = Tally_TrimBlanks(text.substr(semi + 1, close - semi - 1));
    } else {
      link.text = Tally_TrimBlanks(text.substr(at + 3, close - at - 3));
      link.key = link.text;
    }
  }
  // The characters that would end a part travel escaped; a pattern's key
  // is unescaped after it is split into its parameters.
  if (best) {
    if (link.kind != 'P')
      link.key = Tally_LinkUnescape(link.key);
    link.text = Tally_LinkUnescape(link.text);
  }
  return best;
}

std::string anchor(const std::string &url, const std::string &label) {
  return "<a href=\"" + urlAttribute(url) + "\">" + label + "</a>";
}

std::string linkHTML(const Link &link, const CodedOptions &options, const LinkSource &links) {
  const std::string label = escapeText(link.text);
  if (!options.keepHyperlinks)
    return label;
  switch (link.kind) {
  case 'W': return isSafeLinkAddress(link.key) ? anchor(link.key, label) : label;
  case 'R': {
    if (!links.recordPage)
      return label;
    const std::optional<std::string> page = links.recordPage(Tally_TrimBlanks(link.key));
    return page ? anchor(*page, label) : label;
  }
  case 'P': {
    const std::string url = links.patternURL ? links.patternURL(Tally_TrimBlanks(link.key)) : "";
    return !url.empty() && isSafeLinkAddress(url) ? anchor(url, label) : label;
  }
  case 'X': {
    const std::optional<std::string> info =
        links.extendedInfo ? links.extendedInfo(Tally_TrimBlanks(link.key)) : std::nullopt;
    if (!info)
      return label;
    // The pop-up's text shows links as text, so this cannot recurse again.
    std::string popup = codedString(*info, {0, false, true}, links);
    replaceAll(popup, "'", "&#8217;");
    return "<a onmouseover=\"popup('" + scriptStringAttribute(popup) + "');\"><font color=\"#0000FF\">" +
           label + "</font></a>";
  }
  default: return label; // M: media plays only in the application
  }
}

// Takes every special link out of the text, leaving its place marked by
// its number, and returns the HTML of each.
std::vector<std::string> takeLinks(std::string &text, const CodedOptions &options, const LinkSource &links) {
  std::vector<std::string> html;
  Link link;
  while (auto span = nextLink(text, link)) {
    const std::string place = std::string(1, kLinkStart) + std::to_string(html.size()) + kLinkEnd;
    html.push_back(linkHTML(link, options, links));
    text.replace(span->first, span->second - span->first, place);
  }
  return html;
}

// ---- The steps ----

// Step 1: a one-line excerpt; `whole` receives the trimmed text before any
// cut, in which bracket partners are searched.
bool excerpt(std::string &text, std::int32_t maxLength, std::string &whole) {
  text = Tally_TrimBlanks(text);
  whole = text;
  bool shortened = false;
  const std::size_t lineEnd = text.find('\n');
  if (lineEnd != std::string::npos && lineEnd > 0) {
    text.erase(lineEnd);
    shortened = true;
  }
  const auto max = static_cast<std::size_t>(maxLength);
  if (text.size() <= max)
    return shortened;
  const bool afterWord = text[max - 1] != ' ' && text[max] == ' ';
  text.erase(max);
  if (!afterWord) {
    const std::size_t space = text.rfind(' ');
    if (space != std::string::npos && space > 0) {
      const std::size_t last = text.find_last_not_of(' ', space);
      text.erase(last == std::string::npos ? 0 : last + 1);
    }
  }
  return true;
}

// Step 2: "<" ... ">" pairs marked; a ">" that the excerpt cut off still
// counts, closing at the end.
void markBracketPairs(std::string &text, std::string whole) {
  for (;;) {
    const std::size_t open = text.find('<');
    if (open == std::string::npos)
      return;
    if (open + 1 == text.size()) {
      text.erase(open);
      return;
    }
    const std::size_t close = whole.find('>', open + 1);
    if (close == std::string::npos)
      return; // no later "<" can have a partner either
    text[open] = whole[open] = kOpenPair;
    if (close >= text.size()) {
      text += kClosePair;
      return;
    }
    text[close] = whole[close] = kClosePair;
  }
}

// Step 3.
void escapeAndWritePairs(std::string &text, bool escaping, bool keepStyleCodes) {
  if (escaping) {
    std::string out;
    for (char c : text) {
      if (c == '&')
        out += kAmpersand;
      else if (c == '<')
        out += "&lt;";
      else if (c == '>')
        out += "&gt;";
      else
        out += c;
    }
    text = out;
  }
  replaceAll(text, std::string(1, kOpenPair), keepStyleCodes ? "<b>" : "");
  replaceAll(text, std::string(1, kClosePair), keepStyleCodes ? "</b>" : "");
}

// Step 4: "`" underlines and "^" italicises up to the next of the same.
void underlineAndItalic(std::string &text, bool keep) {
  for (;;) {
    const std::size_t at = text.find_first_of("`^");
    if (at == std::string::npos)
      return;
    const char mark = text[at];
    const std::string letter = mark == '`' ? "u" : "i";
    const std::size_t partner = text.find(mark, at + 1);
    if (partner == std::string::npos) {
      text.replace(at, 1, keep ? "<" + letter + ">" : "");
      if (keep)
        text += "</" + letter + ">";
      return;
    }
    text.replace(partner, 1, keep ? "</" + letter + ">" : "");
    text.replace(at, 1, keep ? "<" + letter + ">" : "");
  }
}

// The text of an escaped ID as the record has it.
std::string unescaped(std::string text) {
  replaceAll(text, std::string(1, kAmpersand), "&");
  replaceAll(text, "&lt;", "<");
  replaceAll(text, "&gt;", ">");
  return text;
}

// Step 5: "~ID~" jumps to the record's page.
void recordJumps(std::string &text, bool keepHyperlinks, const LinkSource &links) {
  if (!keepHyperlinks || !links.recordPage) {
    text.erase(std::remove(text.begin(), text.end(), '~'), text.end());
    return;
  }
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find('~'); at != std::string::npos; at = text.find('~', from)) {
    out += text.substr(from, at - from);
    std::size_t end = text.find('~', at + 1);
    const std::string id = text.substr(at + 1, (end == std::string::npos ? text.size() : end) - at - 1);
    from = end == std::string::npos ? text.size() : end + 1;
    const std::optional<std::string> page = links.recordPage(unescaped(id));
    out += page ? anchor(*page, id) : id;
  }
  text = out + text.substr(from);
}

// Step 6: the paired size and emphasis codes.
void sizesAndEmphasis(std::string &text, bool keep) {
  struct Code {
    const char *mark, *open, *close;
  };
  static const Code kCodes[] = {{"@@", "<sup>", "</sup>"},
                                {"||", "<span style=\"font-size: 140%\">", "</span>"},
                                {"++", "<b>", "</b>"},
                                {"!!", "<i><b>", "</b></i>"}};
  for (const Code &code : kCodes) {
    for (;;) {
      const std::size_t at = keep ? text.find(code.mark) : std::string::npos;
      const std::size_t partner = at == std::string::npos ? at : text.find(code.mark, at + 2);
      if (partner == std::string::npos) {
        replaceAll(text, code.mark, "");
        break;
      }
      text.replace(partner, 2, code.close);
      text.replace(at, 2, code.open);
    }
  }
}

// Step 8: references, paragraphs, the links back in place.
std::string finalPass(const std::string &text, bool shortened, const std::vector<std::string> &links) {
  const bool paragraphs = text.find('\n') != std::string::npos;
  const std::size_t lastBreak = text.rfind('\n');
  std::string out;
  out.reserve(text.size() * 13 / 10);
  if (paragraphs)
    out += "<p>";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == static_cast<unsigned char>(kAmpersand)) {
      out += "&amp;";
    } else if (c == static_cast<unsigned char>(kLinkStart)) {
      const std::size_t end = text.find(kLinkEnd, i);
      assert(end != std::string::npos && "a link's place is always closed");
      out += links.at(std::stoul(text.substr(i + 1, end - i - 1)));
      i = end;
    } else if (c == '\n') {
      out += "</p><p";
      if (i == lastBreak)
        out += " style=\"margin-bottom: 0em\"";
      out += ">\n\n";
    } else if (c < 128) {
      out += static_cast<char>(c);
    } else if (c == 136) {
      out += '^';
    } else if (c == 145) {
      out += '`';
    } else if (c == 152) {
      out += '~';
    } else {
      out += reference(cp1252CodePoint(c));
    }
  }
  if (paragraphs)
    out += "</p>";
  if (shortened)
    out += "&#160;&#8230;";
  return out;
}

// The tag's name: "b" of "<b>", "</b>" and "<span style=...>".
std::string tagName(const std::string &tag) {
  const std::size_t from = tag[1] == '/' ? 2 : 1;
  const std::size_t end = tag.find_first_of(" >/", from);
  return tag.substr(from, end - from);
}

// The codes are paired one kind at a time, so runs of different kinds may
// cross ("++a ^b++ c^" gives <b>a <i>b</b> c</i>), and a line break inside
// a run closes its paragraph. Every element is closed in the order it was
// opened: the runs still open where another one ends are closed before it
// and opened again after it, and those open at a paragraph's end continue
// in the next paragraph. The text holds no "<" but the tags made here.
std::string wellNested(const std::string &html) {
  std::vector<std::string> open;   // the open tags, outermost first
  std::vector<std::string> broken; // runs a paragraph's end interrupted
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', from)) {
    const std::size_t end = html.find('>', at);
    assert(end != std::string::npos && "the conversion makes whole tags");
    out += html.substr(from, at - from);
    from = end + 1;
    const std::string tag = html.substr(at, end + 1 - at);
    if (tag[end - at - 1] == '/') {
      out += tag;
      continue;
    }
    const std::string name = tagName(tag);
    if (tag[1] != '/') {
      out += tag;
      open.push_back(tag);
      if (name == "p") {
        for (const std::string &again : broken) {
          out += again;
          open.push_back(again);
        }
        broken.clear();
      }
      continue;
    }
    std::size_t match = open.size();
    while (match > 0 && tagName(open[match - 1]) != name)
      --match;
    if (match == 0)
      continue; // a close with nothing open of its kind
    std::vector<std::string> above(open.begin() + static_cast<std::ptrdiff_t>(match), open.end());
    for (std::size_t k = above.size(); k-- > 0;)
      out += "</" + tagName(above[k]) + ">";
    out += tag;
    open.resize(match - 1);
    if (name == "p") {
      broken.insert(broken.end(), above.begin(), above.end());
      continue;
    }
    for (const std::string &again : above) {
      out += again;
      open.push_back(again);
    }
  }
  out += html.substr(from);
  for (std::size_t k = open.size(); k-- > 0;)
    out += "</" + tagName(open[k]) + ">";
  return out;
}

// Without escaping, the links go back into the text as they are.
std::string putLinksBack(const std::string &text, const std::vector<std::string> &links) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kLinkStart) {
      out += text[i];
      continue;
    }
    const std::size_t end = text.find(kLinkEnd, i);
    out += links.at(std::stoul(text.substr(i + 1, end - i - 1)));
    i = end;
  }
  return out;
}

} // namespace

std::string codedString(const std::string &raw, const CodedOptions &options, const LinkSource &links) {
  const bool escaping = options.keepStyleCodes || options.maxLength > 0;
  std::string text = cleanInput(raw);
  bool shortened = false;
  std::string whole = text;
  if (options.maxLength > 0)
    shortened = excerpt(text, options.maxLength, whole);
  // Links are recognised in the excerpt: one cut in half stays text.
  std::string linkFree = text;
  const std::vector<std::string> linkHTMLs = takeLinks(linkFree, options, links);
  if (linkFree != text) {
    // The bracket partners are searched in the same text, links replaced.
    std::string tail = whole.substr(text.size());
    takeLinks(tail, {0, false, false}, {});
    whole = linkFree + tail;
    text = linkFree;
  }
  markBracketPairs(text, whole);
  escapeAndWritePairs(text, escaping, options.keepStyleCodes);
  underlineAndItalic(text, options.keepStyleCodes);
  recordJumps(text, options.keepHyperlinks, links);
  sizesAndEmphasis(text, options.keepStyleCodes);
  if (!escaping)
    return putLinksBack(text, linkHTMLs);
  return wellNested(finalPass(text, shortened, linkHTMLs));
}

std::string cleanIDName(const std::string &id) {
  std::string out;
  for (char c : id)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
        c == '-')
      out += c;
  return out;
}

std::uint32_t cp1252CodePoint(unsigned char byte) {
  if (byte >= 128 && byte < 160)
    return kHighControls[byte - 128];
  return byte;
}

std::string toUtf8(const std::string &text) {
  std::string out;
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (isControl(c))
      continue;
    const std::uint32_t cp = cp1252CodePoint(c);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::string escapeText(const std::string &text) {
  std::string out;
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c >= 128)
      out += reference(cp1252CodePoint(c));
    else if (!isControl(c))
      out += ch;
  }
  return out;
}

std::string escapeAttribute(const std::string &text) {
  std::string out;
  for (char c : escapeText(text)) {
    if (c == '"')
      out += "&quot;";
    else if (c == '\n' || c == '\t')
      out += reference(static_cast<unsigned char>(c));
    else
      out += c;
  }
  return out;
}

std::string urlAttribute(const std::string &url) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (char ch : toUtf8(url)) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c <= ' ' || c >= 127 || c == '"' || c == '<' || c == '>' || c == '\\' || c == '`' || c == '{' ||
        c == '}' || c == '|' || c == '^') {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    } else {
      encoded += ch;
    }
  }
  return escapeAttribute(encoded);
}

bool isSafeLinkAddress(const std::string &url) {
  // Browsers ignore blanks and controls inside a scheme name.
  std::string scheme;
  for (char c : url) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= ' ')
      continue;
    if (c == ':' || c == '/' || c == '?' || c == '#')
      break;
    scheme += static_cast<char>(std::tolower(u));
  }
  const std::size_t colon = url.find(':');
  if (colon == std::string::npos)
    return true;
  return scheme != "javascript" && scheme != "vbscript" && scheme != "data";
}

std::string scriptStringAttribute(const std::string &text) {
  std::string script;
  for (char c : text) {
    if (c == '\\' || c == '\'' || c == '"')
      script += std::string("\\") + c;
    else if (c == '\n')
      script += "\\n";
    else if (c == '\r')
      script += "\\r";
    else
      script += c;
  }
  std::string out;
  for (char c : script) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

std::int32_t thumbnailLongSide(std::int32_t w, std::int32_t h, std::int32_t maxW, std::int32_t maxH) {
  const double W = maxW, H = maxH;
  if (w > maxW && h > maxH) {
    const double fw = W / w, fh = H / h;
    if (fw > fh)
      return std::max(maxH, static_cast<std::int32_t>(w * fh));
    return std::max(maxW, static_cast<std::int32_t>(h * fw));
  }
  if (w > maxW)
    return std::max(maxW, static_cast<std::int32_t>(h * (W / w)));
  if (h > maxH)
    return std::max(maxH, static_cast<std::int32_t>(w * (H / h)));
  return 0;
}

} // namespace webtext
