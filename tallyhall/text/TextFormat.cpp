// Field-text markup into runs. The earliest code that counts wins; text
// before it is a plain run. Only line feeds are looked for inside a span,
// so a code's content is taken literally up to its closing.
#include "text/TextFormat.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/TextTools.h"
#include "base/tallyhall.h"
#include "text/SpecialLinkText.h"
#include "text/txDisplay.h"

namespace {

constexpr std::size_t npos = std::string::npos;

struct LinkCode {
  char letter;
  std::int32_t callbackType;
};

constexpr LinkCode kLinkCodes[] = {
    {'P', kTxCallbackTypeParameterizedURL}, {'X', kTxCallbackTypeExtendedInfo},
    {'W', kTxCallbackTypeWebURL},           {'M', kTxCallbackTypeMedia},
    {'R', kTxCallbackTypeRecordJump},
};

// The first "%L%" with the letter in either case.
std::size_t findLinkCode(const std::string &text, char letter) {
  for (std::size_t p = text.find('%'); p != npos && p + 2 < text.size(); p = text.find('%', p + 1))
    if (std::toupper(static_cast<unsigned char>(text[p + 1])) == letter && text[p + 2] == '%')
      return p;
  return npos;
}

// Where the code found first in text begins, and which one it is: a
// single character, a pair or a link letter.
struct Candidate {
  std::size_t pos = npos;
  char code = 0;
  const LinkCode *link = nullptr;
};

void consider(Candidate &best, std::size_t pos, char code, const LinkCode *link = nullptr) {
  if (pos != npos && pos < best.pos)
    best = {pos, code, link};
}

Candidate firstCode(const std::string &text) {
  Candidate best;
  consider(best, text.find_first_of("~`"), 's');
  consider(best, text.find('^'), '^');
  consider(best, text.find('\n'), '\n');
  for (const char *pair : {"@@", "||", "++", "!!"}) {
    std::size_t p = text.find(pair);
    if (p != npos && text.find(pair, p + 2) != npos)
      consider(best, p, pair[0]);
  }
  for (const LinkCode &link : kLinkCodes) {
    std::size_t p = findLinkCode(text, link.letter);
    if (p == npos)
      continue;
    std::size_t close = text.find("%%", p + 3);
    if (close == npos)
      continue;
    std::size_t semi = text.find(';', p + 3);
    if (link.letter != 'R' && (semi == npos || semi > close))
      continue;
    consider(best, p, '%', &link);
  }
  return best;
}

// "%" name "%" with a name of at least four characters.
bool thumbnailName(const std::string &content, std::string *name) {
  if (content.size() <= 5 || content.front() != '%' || content.back() != '%')
    return false;
  *name = content.substr(1, content.size() - 2);
  return true;
}

class MarkupReader {
public:
  MarkupReader(const std::string &raw, txDisplay &target) : rest(raw), display(target) {}

  std::vector<txMarkupRun> read() {
    while (!rest.empty())
      step();
    return runs;
  }

private:
  void add(txMarkupRun run) {
    run.beginsNewLine = pendingNewLine;
    pendingNewLine = false;
    runs.push_back(std::move(run));
  }

  void addText(const std::string &text, std::int32_t style) {
    txMarkupRun run;
    run.text = Tx_RevertSpecialChars(text);
    run.style = style;
    add(std::move(run));
  }

  void step() {
    Candidate code = firstCode(rest);
    if (code.pos == npos) {
      addText(rest, kTxStylePlain);
      rest.clear();
      return;
    }
    if (code.pos > 0) {
      addText(rest.substr(0, code.pos), kTxStylePlain);
      rest.erase(0, code.pos);
      return;
    }
    switch (code.code) {
    case 's': return singleSpan(rest[0], rest[0] == '~' ? kTxStyleLink : kTxStyleUnderline);
    case '^': return singleSpan('^', kTxStyleItalic);
    case '\n':
      pendingNewLine = true;
      rest.erase(0, 1);
      return;
    case '@': return pairSpan(2, kTxStyleSuperscript);
    case '|': return pairSpan(3, kTxStyleLarge);
    case '+': return pairSpan(3, kTxStyleBold);
    case '!': return pairSpan(3, kTxStyleBoldItalic);
    default: return specialLink(*code.link);
    }
  }

  // "~", "^" or back-quote: up to the next one, else to the end.
  void singleSpan(char mark, std::int32_t style) {
    std::size_t close = rest.find(mark, 1);
    std::string content = rest.substr(1, close == npos ? npos : close - 1);
    rest.erase(0, close == npos ? rest.size() : close + 1);
    if (content.empty())
      return;
    if (style != kTxStyleLink)
      return addText(content, style);
    txMarkupRun run;
    run.text = Tx_RevertSpecialChars(content);
    run.style = kTxStyleLink;
    std::string name;
    std::int32_t w = 0, h = 0;
    if (thumbnailName(run.text, &name) && display.thumbnailSize(name.c_str(), &w, &h)) {
      run.text = name;
      run.thumbnail = true;
    } else if (!thumbnailName(run.text, &name) || !display.hasThumbnails()) {
      run.callbackType = kTxCallbackTypeRecordJump;
      run.key = run.text;
    }
    add(std::move(run));
  }

  // A pair code: the closing pair is looked for from `from`. An accepted
  // pair whose closing overlaps the opening ('++++') is an empty span.
  void pairSpan(std::size_t from, std::int32_t style) {
    std::string pair = rest.substr(0, 2);
    std::size_t close = rest.find(pair, from);
    if (close == npos) {
      rest.erase(0, 4);
      return;
    }
    std::string content = rest.substr(2, close - 2);
    rest.erase(0, close + 2);
    if (!content.empty())
      addText(content, style);
  }

  void specialLink(const LinkCode &link) {
    std::size_t close = rest.find("%%", 3);
    std::size_t semi = rest.find(';', 3);
    std::string key, text;
    if (semi != npos && semi < close) {
      key = rest.substr(3, semi - 3);
      text = rest.substr(semi + 1, close - semi - 1);
    } else {
      key = text = rest.substr(3, close - 3);
    }
    rest.erase(0, close + 2);
    // A patterned key is split before its escaped characters come back.
    key = link.letter == 'P' ? Tally_TrimBlanks(key) : Tally_LinkUnescape(Tally_TrimBlanks(key));
    text = Tx_RevertSpecialChars(Tally_LinkUnescape(Tally_TrimBlanks(text)));
    if (text.empty())
      return;
    if (link.letter == 'M') {
      std::size_t dot = key.rfind('.');
      if (dot != npos && !display.isMediaExtension(key.substr(dot).c_str()))
        key.clear();
    }
    txMarkupRun run;
    run.text = text;
    if (!key.empty()) {
      run.style = kTxStyleLink;
      run.key = key;
      run.callbackType = link.callbackType;
    }
    add(std::move(run));
  }

  std::string rest;
  txDisplay &display;
  std::vector<txMarkupRun> runs;
  bool pendingNewLine = false;
};

} // namespace

std::string Tx_RevertSpecialChars(const std::string &text) {
  if (text.find_first_of("\x91\x88\x98") == npos)
    return text;
  std::string out = text;
  for (auto [from, to] : {std::pair{'\x91', '`'}, std::pair{'\x88', '^'}, std::pair{'\x98', '~'}})
    std::replace(out.begin(), out.end(), from, to);
  return out;
}

std::vector<txMarkupRun> Tx_ParseMarkup(const std::string &raw, txDisplay &display) {
  return MarkupReader(raw, display).read();
}
