// grdGrid's clipboard: the selection as text and text into the cells.
//
// The text is one line per row of the selection's bounding rectangle, the
// cells of a line joined by the cell separator (":" by default), every line
// ended by the line separator (a line feed). Plain fields stay as they are;
// a field holding a separator, a line end, a tab or the quote character is
// put in quotes, a quote inside doubled, so that every value comes back
// whole. A paste keeps the position of every field: an empty field leaves
// its cell alone and the fields after it land in their own cells. Text
// with bare tabs (as spreadsheets and other programs copy it) is read as
// tab-separated when the default separators are asked for.
#include "GRGrid.h"

#include <algorithm>
#include <string>
#include <vector>

#include "GRPoint.h"
#include "GRRect.h"
#include "drovan/arrays.h"
#include "drovan/controls.h"
#include "drovan/registration.h"
#include "drovan/values.h"

namespace {

constexpr const char *kSource = "GR/GRGrid";
constexpr char kQuote = '"';
constexpr char kColon = ':';
constexpr char kLineFeed = '\n';
// Refusals of a paste that does not fit below or beside the limits.
constexpr std::int16_t kRowsBeyondLimit = 1905;
constexpr std::int16_t kColsBeyondLimit = 1906;

struct Field {
  std::string text;
  bool given = false; // non-empty, or quoted (an explicit empty value)
};
using Line = std::vector<Field>;

bool needsQuotes(const char *s, char cellSep, char lineSep) {
  for (; *s; ++s)
    if (*s == cellSep || *s == lineSep || *s == kQuote || *s == '\r' || *s == '\n' || *s == '\t')
      return true;
  return false;
}

void appendField(std::string &out, const char *s, char cellSep, char lineSep) {
  if (!needsQuotes(s, cellSep, lineSep)) {
    out += s;
    return;
  }
  out += kQuote;
  for (; *s; ++s) {
    if (*s == kQuote)
      out += kQuote;
    out += *s;
  }
  out += kQuote;
}

class Reader {
public:
  Reader(const std::string &text, char cellSeparator, char lineSeparator)
      : t(text), cellSep(cellSeparator), lineSep(lineSeparator) {}

  std::vector<Line> lines() {
    std::vector<Line> result;
    Line cur;
    std::size_t p = 0;
    if (t.empty())
      return result;
    for (;;) {
      Field f;
      p = field(p, f);
      cur.push_back(std::move(f));
      if (p >= t.size())
        break;
      if (t[p] == cellSep) {
        ++p;
        continue;
      }
      p += lineEndAt(p);
      result.push_back(std::move(cur));
      cur.clear();
      if (p >= t.size())
        return result;
    }
    result.push_back(std::move(cur));
    return result;
  }

  bool sawBareTab = false;

private:
  // Length of the line end at p (a CR before the separator counts), or 0.
  std::size_t lineEndAt(std::size_t p) const {
    if (p >= t.size())
      return 0;
    if (t[p] == lineSep)
      return 1;
    if (t[p] == '\r' && lineSep == kLineFeed && p + 1 < t.size() && t[p + 1] == lineSep)
      return 2;
    return 0;
  }
  bool endsField(std::size_t p) const { return p >= t.size() || t[p] == cellSep || lineEndAt(p) > 0; }

  // Reads the field at p into f; answers the position after it.
  std::size_t field(std::size_t p, Field &f) {
    if (p < t.size() && t[p] == kQuote) {
      std::string value;
      for (std::size_t q = p + 1; q < t.size(); ++q) {
        if (t[q] != kQuote) {
          value += t[q];
          continue;
        }
        if (q + 1 < t.size() && t[q + 1] == kQuote) {
          value += kQuote;
          ++q;
          continue;
        }
        if (!endsField(q + 1))
          break; // not a quoted field after all: read it as it stands
        f.text = std::move(value);
        f.given = true;
        return q + 1;
      }
    }
    std::size_t q = p;
    for (; !endsField(q); ++q)
      if (t[q] == '\t')
        sawBareTab = true;
    f.text = t.substr(p, q - p);
    f.given = q > p;
    return q;
  }

  const std::string &t;
  char cellSep, lineSep;
};

std::vector<Line> parse(const std::string &text, char cellSep, char lineSep) {
  Reader reader(text, cellSep, lineSep);
  std::vector<Line> lines = reader.lines();
  if (reader.sawBareTab && cellSep == kColon && lineSep == kLineFeed)
    return Reader(text, '\t', lineSep).lines();
  return lines;
}

// Fields up to the last one that stores something.
std::int32_t fieldsUsed(const Line &line) {
  std::int32_t n = static_cast<std::int32_t>(line.size());
  while (n > 0 && !line[n - 1].given)
    --n;
  return n;
}

} // namespace

grdRect *grdGrid::convertGrdRectToCells(std::int32_t dispatch, grdRect *rect) {
  GRD_CALLUP_OBJECT(grdRect, "convertGrdRectToCells", 2, rect);
  std::int32_t col = rect->col(kGrdVirtual), row = rect->row(kGrdVirtual);
  std::int32_t w = rect->width(kGrdVirtual), h = rect->height(kGrdVirtual);
  return grdRect::create(col <= 0 ? 1 : col, row <= 0 ? 1 : row, w == 0 ? colLimit(kGrdVirtual) : w,
                         h == 0 ? rowLimit(kGrdVirtual) : h);
}

char *grdGrid::copyToString(std::int32_t dispatch, std::int32_t eraseCells, std::int32_t rowSeparator,
                            std::int32_t colSeparator) {
  GRD_CALLUP_STRING("copyToString", 4, eraseCells, rowSeparator, colSeparator);
  char cellSep = static_cast<char>(rowSeparator), lineSep = static_cast<char>(colSeparator);
  std::int32_t left = 100000, top = 100000000, right = 0, bottom = 0;
  cQelArray *regions = selectedRegions(kGrdVirtual);
  for (std::int32_t i = 0; regions && i <= regions->top1(); ++i) {
    grdRect *r = convertGrdRectToCells(kGrdVirtual, static_cast<grdRect *>(regions->getPointer(i)));
    std::int32_t col = r->col(kGrdVirtual), row = r->row(kGrdVirtual);
    left = std::min(left, col);
    top = std::min(top, row);
    right = std::max(right, col + r->width(kGrdVirtual) - 1);
    bottom = std::max(bottom, row + r->height(kGrdVirtual) - 1);
  }
  std::string text;
  for (std::int32_t row = top; row <= bottom; ++row) {
    for (std::int32_t col = left; col <= right; ++col) {
      if (isCellSelected(kGrdVirtual, col, row)) {
        appendField(text, Qel_AnyToString(dataGet(kGrdVirtual, col, row), 0), cellSep, lineSep);
        if (eraseCells)
          dataSet(kGrdVirtual, col, row, Any(""));
      }
      if (col != right)
        text += cellSep;
    }
    text += lineSep;
  }
  return Qel_NewString(text.data(), text.size());
}

// Nothing is stored unless the whole text fits: a paste that would run past
// the row or column limit is refused as a whole.
void grdGrid::pasteString(std::int32_t dispatch, char *str, std::int32_t rowSeparator,
                          std::int32_t colSeparator) {
  GRD_CALLUP_VOID("pasteString", 4, str, rowSeparator, colSeparator);
  grdPoint *cur = curCell(kGrdVirtual);
  if (!cur)
    return;
  std::vector<Line> lines =
      parse(str ? str : "", static_cast<char>(rowSeparator), static_cast<char>(colSeparator));
  std::int32_t used = 0;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(lines.size()); ++i) {
    std::int32_t w = fieldsUsed(lines[i]);
    if (w == 0)
      continue;
    used = i + 1;
    if (cur->col(kGrdVirtual) + w - 1 > colLimit(kGrdVirtual))
      Qel_UserAssert(kSource, kColsBeyondLimit);
  }
  if (used > 0 && cur->row(kGrdVirtual) + used - 1 > rowLimit(kGrdVirtual))
    Qel_UserAssert(kSource, kRowsBeyondLimit);
  for (std::int32_t i = 0; i < used; ++i) {
    const Line &line = lines[i];
    for (std::int32_t j = 0; j < static_cast<std::int32_t>(line.size()); ++j) {
      if (!line[j].given)
        continue;
      // Read again for every field: a handler that moves the current cell
      // moves the rest of the paste.
      grdPoint *at = curCell(kGrdVirtual);
      if (!at)
        return;
      dataSet(kGrdVirtual, at->col(kGrdVirtual) + j, at->row(kGrdVirtual) + i, Any(line[j].text.c_str()));
    }
  }
}

// The hidden text edit carries the text to and from the clipboard; its
// whole text is selected before copying and emptied before pasting, so
// that exactly the grid's text goes each way.
namespace {

void toClipboard(grdGrid *grid, std::int32_t eraseCells) {
  grid->finishCellEdit(1);
  auto *edit = static_cast<cQelTextEdit *>(grid->myEditTextEdit);
  edit->textSet(grid->copyToString(kGrdVirtual, eraseCells, kColon, kLineFeed));
  edit->selectAll();
  edit->copyText();
  edit->textSet("");
}

} // namespace

void grdGrid::copy(std::int32_t dispatch) {
  GRD_CALLUP_VOID("copy", 1);
  toClipboard(this, 0);
}

void grdGrid::cut(std::int32_t dispatch) {
  GRD_CALLUP_VOID("cut", 1);
  toClipboard(this, 1);
}

void grdGrid::paste(std::int32_t dispatch) {
  GRD_CALLUP_VOID("paste", 1);
  finishCellEdit(1);
  auto *edit = static_cast<cQelTextEdit *>(myEditTextEdit);
  edit->textSet("");
  edit->pasteText();
  char *text = edit->uText();
  edit->textSet("");
  pasteString(kGrdVirtual, text, kColon, kLineFeed);
}
