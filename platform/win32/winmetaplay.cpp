// Metafile playback: the records of a metafile applied to a device context.
// The bits may come from a file, so every record is checked against its
// size before it is used.
#include "gdiint.h"
#include "winmetaint.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace gdi {

namespace {

// Length of the metafile header in 16-bit words (18 bytes). The header states the same length in
// its second word, and the first record starts right after it.
constexpr size_t kHeaderWords = 9;

// Builds the value from two bytes, low byte first, so the result depends neither on the host's
// byte order nor on the alignment of `p`.
uint16_t word(const unsigned char *p, size_t i) { return (uint16_t)(p[i * 2] | p[i * 2 + 1] << 8); }

// One record's parameters.
struct Params {
  // Borrowed from the metafile's bits, just past the record's size and function words.
  const unsigned char *p;
  size_t n; // in words
  // A read past the end answers 0, so a short record gives zeros instead of touching the next one.
  // The byte pointer of `bytes` has no such check; its callers compare with `n` or `bytesFrom`
  // themselves.
  int s(size_t i) const { return i < n ? (int16_t)word(p, i) : 0; }
  unsigned u(size_t i) const { return i < n ? word(p, i) : 0; }
  // Low word first: the words 0x3344, 0x1122 give 0x11223344.
  uint32_t dw(size_t i) const { return u(i) | (uint32_t)u(i + 1) << 16; }
  const unsigned char *bytes(size_t i) const { return p + i * 2; }
  size_t bytesFrom(size_t i) const { return i < n ? (n - i) * 2 : 0; }
};

// Reads x, y pairs. The callers check `count` against the record first, which also bounds the
// allocation.
std::vector<POINT> points(const Params &a, size_t from, size_t count) {
  std::vector<POINT> pts(count);
  for (size_t i = 0; i < count; ++i)
    pts[i] = POINT{a.s(from + i * 2), a.s(from + i * 2 + 1)};
  return pts;
}

// A packed DIB inside a record, or null when it does not fit.
const BITMAPINFO *dibAt(const Params &a, size_t from, UINT usage, const void **bits) {
  // The sizes in the DIB's own header are compared with what is left of the record, since `bits`
  // and the result point into the record and are read by the drawing calls.
  size_t avail = a.bytesFrom(from);
  if (avail < sizeof(BITMAPINFOHEADER))
    return nullptr;
  BITMAPINFOHEADER h;
  // Copied out because the record's bytes need not be aligned for the header's 32-bit fields.
  std::memcpy(&h, a.bytes(from), sizeof h);
  if (h.biSize < sizeof h || h.biSize > avail || h.biWidth <= 0 || h.biWidth > 32767 || h.biHeight == 0 ||
      h.biHeight > 32767 || h.biHeight < -32767 || h.biPlanes != 1)
    return nullptr;
  if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32)
    return nullptr;
  size_t table = 0;
  if (h.biBitCount <= 8) {
    if (h.biClrUsed > (1u << h.biBitCount))
      return nullptr;
    // Zero colours used means the full table for the depth. A 4-bit DIB then has 16 entries: 64
    // bytes as RGB, 32 bytes as palette indices.
    table = (h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount) * (usage == DIB_PAL_COLORS ? 2 : 4);
  }
  if (h.biCompression == BI_BITFIELDS)
    table += 12;
  // Rows are padded to 32 bits: 10 pixels of 24 bits are 240 bits, rounded up to 8 units of 4, so
  // 32 bytes. A negative height marks a top-down bitmap and counts by its magnitude.
  size_t rows = ((size_t)h.biWidth * h.biBitCount + 31) / 32 * 4 * (size_t)std::abs(h.biHeight);
  if (h.biSize + table + rows > avail)
    return nullptr;
  *bits = a.bytes(from) + h.biSize + table;
  return reinterpret_cast<const BITMAPINFO *>(a.bytes(from));
}

// Rebuilds a region as the union of the rectangles in its scans. A malformed scan ends the loop,
// and the region gathered so far is returned. The caller owns the result.
HRGN regionFrom(const Params &a) {
  // next, type, count (2 words), size, scan count, max scan, bounds (4)
  size_t scans = a.u(5), at = 11;
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  for (size_t k = 0; k < scans; ++k) {
    size_t count = a.u(at);
    // A scan is its count, top, bottom, then `count` edges taken as left and right pairs, then the
    // count again. That makes 4 + count words, and an odd count cannot form pairs.
    if (count % 2 || at + 4 + count > a.n)
      break;
    int top = a.s(at + 1), bottom = a.s(at + 2);
    for (size_t i = 0; i < count; i += 2) {
      HRGN r = CreateRectRgn(a.s(at + 3 + i), top, a.s(at + 4 + i), bottom);
      CombineRgn(rgn, rgn, r, RGN_OR);
      DeleteObject(r);
    }
    at += 4 + count;
  }
  return rgn;
}

// Applies records to one DC and holds the objects that the create records make. Later records name
// an object by its slot number, so the table must live for the whole playback. The DC is not
// owned.
class Player {
public:
  explicit Player(HDC hdc) : hdc_(hdc) {}
  // Deletes what the metafile left undeleted. The DC must have let go of these objects by then, so
  // PlayMetaFile restores it first.
  ~Player() {
    for (HGDIOBJ h : table_)
      if (h)
        DeleteObject(h);
  }
  void play(WORD fn, const Params &a);

private:
  HGDIOBJ at(int i) const { return i >= 0 && (size_t)i < table_.size() ? table_[(size_t)i] : nullptr; }
  void put(HGDIOBJ h) {
    if (!h)
      return;
    // The lowest free slot is taken first, as the format numbers its objects. With slots 0 to 2
    // filled and 1 deleted, the next object becomes 1, and later records count on that.
    auto it = std::find(table_.begin(), table_.end(), nullptr);
    if (it != table_.end())
      *it = h;
    else if (table_.size() < 65535)
      table_.push_back(h);
    else
      DeleteObject(h);
  }
  void text(const Params &a, bool ext);

  HDC hdc_;
  // Null marks a free slot; slots are never erased, as that would renumber the objects after them.
  std::vector<HGDIOBJ> table_;
};

void Player::text(const Params &a, bool ext) {
  if (!ext) {
    // The string is padded to whole words and followed by y, then x. For 5 characters the string
    // fills words 1 to 3, y is word 4 and x is word 5.
    size_t n = a.u(0), pad = (n + 1) / 2;
    if (1 + pad + 2 > a.n)
      return;
    TextOut(hdc_, a.s(1 + pad + 1), a.s(1 + pad), reinterpret_cast<const char *>(a.bytes(1)), (int)n);
    return;
  }
  int y = a.s(0), x = a.s(1);
  size_t n = a.u(2);
  UINT options = a.u(3);
  size_t at = 4;
  RECT rc{};
  // The rectangle is stored only with one of these options; without it the string starts at word 4
  // instead of 8.
  bool hasRect = options & (ETO_OPAQUE | ETO_CLIPPED);
  if (hasRect) {
    rc = RECT{a.s(4), a.s(5), a.s(6), a.s(7)};
    at = 8;
  }
  size_t pad = (n + 1) / 2;
  if (at + pad > a.n)
    return;
  std::vector<INT> dx;
  // The character advances are optional. Unless all `n` are there, none is used and the text gets
  // its default spacing.
  if (at + pad + n <= a.n)
    for (size_t i = 0; i < n; ++i)
      dx.push_back(a.s(at + pad + i));
  ExtTextOut(hdc_, x, y, options, hasRect ? &rc : nullptr, reinterpret_cast<const char *>(a.bytes(at)),
             (UINT)n, dx.empty() ? nullptr : dx.data());
}

// Parameters mostly lie in the reverse order of the call's arguments, so a rectangle is stored as
// bottom, right, top, left and a point as y, x. Polygon points are the exception, with x first.
void Player::play(WORD fn, const Params &a) {
  switch (fn) {
  case META_SETBKCOLOR: SetBkColor(hdc_, a.dw(0)); break;
  case META_SETTEXTCOLOR: SetTextColor(hdc_, a.dw(0)); break;
  case META_SETBKMODE: SetBkMode(hdc_, a.s(0)); break;
  case META_SETMAPMODE: SetMapMode(hdc_, a.s(0)); break;
  case META_SETROP2: SetROP2(hdc_, a.s(0)); break;
  case META_SETPOLYFILLMODE: SetPolyFillMode(hdc_, a.s(0)); break;
  case META_SETSTRETCHBLTMODE: SetStretchBltMode(hdc_, a.s(0)); break;
  case META_SETTEXTALIGN: SetTextAlign(hdc_, a.u(0)); break;
  case META_SETWINDOWORG: SetWindowOrgEx(hdc_, a.s(1), a.s(0), nullptr); break;
  case META_SETWINDOWEXT: SetWindowExtEx(hdc_, a.s(1), a.s(0), nullptr); break;
  case META_SETVIEWPORTORG: SetViewportOrgEx(hdc_, a.s(1), a.s(0), nullptr); break;
  case META_SETVIEWPORTEXT: SetViewportExtEx(hdc_, a.s(1), a.s(0), nullptr); break;
  case META_MOVETO: MoveToEx(hdc_, a.s(1), a.s(0), nullptr); break;
  case META_LINETO: LineTo(hdc_, a.s(1), a.s(0)); break;
  case META_OFFSETCLIPRGN: OffsetClipRgn(hdc_, a.s(1), a.s(0)); break;
  case META_EXCLUDECLIPRECT: ExcludeClipRect(hdc_, a.s(3), a.s(2), a.s(1), a.s(0)); break;
  case META_INTERSECTCLIPRECT: IntersectClipRect(hdc_, a.s(3), a.s(2), a.s(1), a.s(0)); break;
  case META_RECTANGLE: Rectangle(hdc_, a.s(3), a.s(2), a.s(1), a.s(0)); break;
  case META_ELLIPSE: Ellipse(hdc_, a.s(3), a.s(2), a.s(1), a.s(0)); break;
  case META_ROUNDRECT: RoundRect(hdc_, a.s(5), a.s(4), a.s(3), a.s(2), a.s(1), a.s(0)); break;
  case META_ARC:
  case META_PIE:
  case META_CHORD: {
    int l = a.s(7), t = a.s(6), r = a.s(5), b = a.s(4), xs = a.s(3), ys = a.s(2), xe = a.s(1), ye = a.s(0);
    auto call = fn == META_ARC ? Arc : fn == META_PIE ? Pie : Chord;
    call(hdc_, l, t, r, b, xs, ys, xe, ye);
    break;
  }
  case META_SETPIXEL: SetPixel(hdc_, a.s(3), a.s(2), a.dw(0)); break;
  case META_PATBLT: PatBlt(hdc_, a.s(5), a.s(4), a.s(3), a.s(2), a.dw(0)); break;
  case META_SAVEDC: SaveDC(hdc_); break;
  case META_RESTOREDC: RestoreDC(hdc_, a.s(0)); break;
  case META_TEXTOUT: text(a, false); break;
  case META_EXTTEXTOUT: text(a, true); break;
  case META_POLYGON:
  case META_POLYLINE: {
    size_t n = a.u(0);
    if (1 + n * 2 > a.n)
      break;
    auto pts = points(a, 1, n);
    (fn == META_POLYGON ? Polygon : Polyline)(hdc_, pts.data(), (int)n);
    break;
  }
  case META_POLYPOLYGON: {
    size_t polys = a.u(0), total = 0;
    if (1 + polys > a.n)
      break;
    // The counts are known to fit before they are read, and their sum is checked before the points
    // are. Two polygons of 3 and 4 points need 1 + 2 + 14 = 17 words.
    std::vector<INT> counts(polys);
    for (size_t k = 0; k < polys; ++k)
      total += counts[k] = (INT)a.u(1 + k);
    if (1 + polys + total * 2 > a.n)
      break;
    auto pts = points(a, 1 + polys, total);
    PolyPolygon(hdc_, pts.data(), counts.data(), (int)polys);
    break;
  }
  case META_SELECTOBJECT:
    if (HGDIOBJ h = at(a.s(0))) {
      // Palettes share the object table but need their own select call.
      if (GetObjectType(h) == OBJ_PAL)
        SelectPalette(hdc_, (HPALETTE)h, FALSE);
      else
        SelectObject(hdc_, h);
    }
    break;
  case META_SELECTPALETTE:
    if (HGDIOBJ h = at(a.s(0)))
      SelectPalette(hdc_, (HPALETTE)h, FALSE);
    break;
  case META_REALIZEPALETTE: RealizePalette(hdc_); break;
  case META_SELECTCLIPREGION: SelectClipRgn(hdc_, (HRGN)at(a.s(0))); break;
  case META_DELETEOBJECT: {
    int i = a.s(0);
    if (HGDIOBJ h = at(i)) {
      DeleteObject(h);
      // Frees the slot for the next object and keeps the destructor from deleting the handle
      // again.
      table_[(size_t)i] = nullptr;
    }
    break;
  }
  case META_CREATEPENINDIRECT: {
    LOGPEN lp{a.u(0), POINT{a.s(1), a.s(2)}, a.dw(3)};
    // Geometric styles carry their caps and joins.
    if (lp.lopnStyle & (PS_ENDCAP_MASK | PS_JOIN_MASK)) {
      LOGBRUSH lb{BS_SOLID, lp.lopnColor, 0};
      put(ExtCreatePen(PS_GEOMETRIC | lp.lopnStyle, (DWORD)std::max<LONG>(lp.lopnWidth.x, 1), &lb, 0,
                       nullptr));
    } else {
      put(CreatePenIndirect(&lp));
    }
    break;
  }
  case META_CREATEBRUSHINDIRECT: {
    LOGBRUSH lb{a.u(0), a.dw(1), a.u(3)};
    // Styles other than null and hatched become solid, because this record holds only a style, a
    // colour and a hatch, no pattern.
    if (lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
      lb.lbStyle = BS_SOLID;
    put(CreateBrushIndirect(&lb)); // the stock null brush: deleting it does nothing
    break;
  }
  case META_DIBCREATEPATTERNBRUSH: {
    const void *bits;
    // Word 0 is the brush type, word 1 the colour usage, and the DIB starts at word 2.
    UINT usage = a.u(1);
    if (dibAt(a, 2, usage, &bits))
      put(CreateDIBPatternBrushPt(a.bytes(2), usage));
    break;
  }
  case META_CREATEFONTINDIRECT: {
    // Five words of numbers and eight single bytes come before the face name, which starts at word
    // 9 and may be empty.
    if (a.n < 9)
      break;
    LOGFONT lf{};
    lf.lfHeight = a.s(0);
    lf.lfWidth = a.s(1);
    lf.lfEscapement = a.s(2);
    lf.lfOrientation = a.s(3);
    lf.lfWeight = a.s(4);
    const unsigned char *b = a.bytes(5);
    lf.lfItalic = b[0];
    lf.lfUnderline = b[1];
    lf.lfStrikeOut = b[2];
    lf.lfCharSet = b[3];
    lf.lfOutPrecision = b[4];
    lf.lfClipPrecision = b[5];
    lf.lfQuality = b[6];
    lf.lfPitchAndFamily = b[7];
    // At most LF_FACESIZE - 1 bytes are copied into the zeroed structure, so the name always ends
    // in a zero.
    size_t faceBytes = std::min<size_t>(a.bytesFrom(9), LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, a.bytes(9), faceBytes);
    put(CreateFontIndirect(&lf));
    break;
  }
  case META_CREATEPALETTE: {
    size_t n = a.u(1);
    // Each entry takes two words, after the start index and the count.
    if (n == 0 || 2 + n * 2 > a.n)
      break;
    std::vector<unsigned char> buf(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
    auto *lp = reinterpret_cast<LOGPALETTE *>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = (WORD)n;
    std::memcpy(lp->palPalEntry, a.bytes(2), n * 4);
    put(CreatePalette(lp));
    break;
  }
  case META_CREATEREGION: put(regionFrom(a)); break;
  case META_DIBBITBLT:
  case META_DIBSTRETCHBLT:
  case META_STRETCHDIB: {
    // rop, [usage], [source size], source origin, [destination size], destination origin, DIB
    DWORD rop = a.dw(0);
    size_t i = 2;
    UINT usage = DIB_RGB_COLORS;
    if (fn == META_STRETCHDIB)
      usage = a.u(i++);
    int sh = 0, sw = 0;
    if (fn != META_DIBBITBLT) {
      sh = a.s(i++);
      sw = a.s(i++);
    }
    // The initializers run from left to right, so each `i++` takes the next word. Inside a call's
    // argument list that order would not be guaranteed. Afterwards `i` is where the DIB starts: 8
    // for DIBBITBLT, 10 for DIBSTRETCHBLT, 11 for STRETCHDIB.
    int sy = a.s(i++), sx = a.s(i++), h = a.s(i++), w = a.s(i++), y = a.s(i++), x = a.s(i++);
    if (fn == META_DIBBITBLT) {
      sw = w;
      sh = h;
    }
    const void *bits;
    if (const BITMAPINFO *bmi = dibAt(a, i, usage, &bits)) {
      // Only a source inside the bitmap: a blit takes in all of its source
      // rectangle, and a file may name one far larger than its bitmap.
      long bw = bmi->bmiHeader.biWidth, bh = std::labs(bmi->bmiHeader.biHeight);
      // A negative extent mirrors the source, so the ends are sorted first: sx 10 with sw -10
      // covers 0 to 10, which lies inside a bitmap 10 wide.
      long x0 = std::min(sx, sx + sw), x1 = std::max(sx, sx + sw);
      long y0 = std::min(sy, sy + sh), y1 = std::max(sy, sy + sh);
      if (sw && sh && x0 >= 0 && y0 >= 0 && x1 <= bw && y1 <= bh)
        StretchDIBits(hdc_, x, y, w, h, sx, sy, sw, sh, bits, bmi, usage, rop);
    } else if (a.n <= i + 1)
      PatBlt(hdc_, x, y, w, h, rop); // the form without a bitmap
    break;
  }
  default: break; // records this layer does not draw are passed over
  }
}

// Calls `each(function, params)` for every record; false when the bits are
// not a sound metafile.
template <class F>
bool walk(const unsigned char *data, size_t size, F each) {
  if (!data || size < kHeaderWords * 2 || size % 2)
    return false;
  if (word(data, 1) != kHeaderWords || (word(data, 0) != 1 && word(data, 0) != 2))
    return false;
  size_t words = size / 2, at = kHeaderWords;
  while (at + 3 <= words) {
    uint32_t n = word(data, at) | (uint32_t)word(data, at + 1) << 16;
    // The size counts the record's own three leading words. A smaller one could stall the loop at
    // 0, and a larger one than what is left would run past the bits. Subtracting `at` avoids the
    // overflow that `at + n` could have.
    if (n < 3 || n > words - at)
      return false;
    WORD fn = word(data, at + 2);
    // Bytes after the end record are ignored.
    if (fn == META_EOF)
      return true;
    each(fn, Params{data + (at + 3) * 2, n - 3});
    at += n;
  }
  // One or two stray words at the end make it unsound.
  return at == words; // a metafile without its end record is still read
}

} // namespace

// Runs the playback walk with a callback that does nothing, so both accept the same structure.
// What the records contain is checked only when they are played.
bool metaBitsValid(const unsigned char *data, size_t size) {
  return walk(data, size, [](WORD, const Params &) {});
}

} // namespace gdi

using namespace gdi;

// Records are played as they are walked, so FALSE for unsound bits may come after part of the
// picture has been drawn.
BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf) {
  MetaBits *b = metaBits(hmf);
  if (!b || !getDC(hdc))
    return FALSE;
  int saved = SaveDC(hdc);
  bool ok;
  {
    Player p(hdc);
    ok = walk(b->bytes.data(), b->bytes.size(), [&](WORD fn, const Params &a) { p.play(fn, a); });
    // Must come before `p` goes out of scope: it puts the DC's former objects back, so that the
    // destructor deletes objects no longer selected.
    RestoreDC(hdc, saved);
  }
  return ok ? TRUE : FALSE;
}
