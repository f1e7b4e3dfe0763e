// Metafile recording: metafile DCs, their records, the metafile bits and
// the placeable file header. Playback is in winmetaplay.cpp.
#include "gdiint.h"
#include "winmetaint.h"

#include "posix/durable.h"
#include "posix/temporaries.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace gdi {

// Turns GDI calls made on a metafile DC into a stream of 16-bit words, one record after another,
// and on closing puts a header before them. CreateMetaFile hangs a recorder on a DC, MetaScope
// hands it to the outermost call only, the functions in meta append the records, and CloseMetaFile
// takes the recorder off and turns its words into bytes behind a handle, and into a file if one
// was named. Objects are recorded at first use: each gets a slot number that later records refer
// to, until it is deleted. An object's creation record must therefore be finished before the
// record that uses it is begun.
int gLiveRecorders = 0;

// Declared ahead of its definition because the recorder's constructor and destructor already use
// it.
std::set<MetaRecorder *> &recorders();

struct MetaRecorder {
  MetaRecorder() {
    recorders().insert(this);
    // Follows the size of the set at each change, so a plain int tells whether a recorder is
    // alive.
    gLiveRecorders = (int)recorders().size();
  }
  // A metafile DC deleted without CloseMetaFile takes its recorder along.
  ~MetaRecorder() {
    recorders().erase(this);
    gLiveRecorders = (int)recorders().size();
  }
  // The registry knows a recorder by its address. A defaulted copy would never be entered there,
  // and forget would pass it by.
  MetaRecorder(const MetaRecorder &) = delete;
  MetaRecorder &operator=(const MetaRecorder &) = delete;

  HDC hdc = nullptr;
  std::string file; // empty: a memory metafile
  // The records alone; CloseMetaFile puts the nine header words before them.
  std::vector<uint16_t> words;
  // Counted in words, with the size and function words of the record included, as the header wants
  // it.
  uint32_t maxRecord = 0;
  // The index is the number that records use. The vector never shrinks, so its size at closing is
  // the highest number of slots in use at once, which goes into the header.
  std::vector<HGDIOBJ> slots; // metafile object table: null is a free slot
  // The way back from a handle to its slot. Slots held for a clip region or a temporary brush are
  // marked in the table but have no entry here.
  std::map<HGDIOBJ, int> slotOf;
  UINT align = 0; // text alignment as last recorded
  // Set while a MetaScope is in force, so that a drawing function calling another one does not
  // record the same drawing twice.
  bool busy = false;
  size_t at = 0; // start of the record being built

  // Leaves two zero words for the size, which end fills in. Only one record can be open at a time,
  // since there is one start position: get slots from slotFor before calling this.
  void begin(WORD fn) {
    at = words.size();
    words.push_back(0);
    words.push_back(0);
    words.push_back(fn);
  }
  // Keeps the low 16 bits, so negative coordinates go in as two's complement: -5 becomes 0xFFFB.
  void w(int v) { words.push_back((uint16_t)v); }
  // Low word first: 0x00CC0020 is stored as 0x0020, 0x00CC.
  void dw(uint32_t v) {
    words.push_back((uint16_t)(v & 0xFFFF));
    words.push_back((uint16_t)(v >> 16));
  }
  // Packs two bytes to a word, the first in the low half, and pads an odd count with a zero byte:
  // the three bytes of "abc" become 0x6261, 0x0063.
  void bytes(const void *p, size_t n) {
    const auto *b = static_cast<const unsigned char *>(p);
    for (size_t i = 0; i < n; i += 2)
      words.push_back((uint16_t)(b[i] | (i + 1 < n ? b[i + 1] << 8 : 0)));
  }
  // The size counts the whole record in words: a line-to has three words of head and two of
  // parameters, so 5.
  void end() {
    uint32_t n = (uint32_t)(words.size() - at);
    words[at] = (uint16_t)(n & 0xFFFF);
    words[at + 1] = (uint16_t)(n >> 16);
    maxRecord = std::max(maxRecord, n);
  }
  // The parameters are given in file order, which for most calls is the reverse of the GDI
  // argument order.
  void record(WORD fn, std::initializer_list<int> params) {
    begin(fn);
    for (int p : params)
      w(p);
    end();
  }
  // A creation record carries no slot number; a player puts the object in its lowest free slot.
  // The choice here must follow the same rule, or later records would name the wrong object. The
  // slot stays free until the caller fills it.
  int freeSlot() {
    for (size_t i = 0; i < slots.size(); ++i)
      if (!slots[i])
        return (int)i;
    slots.push_back(nullptr);
    return (int)slots.size() - 1;
  }
  // Records the deletion so that the slot can be used again on both sides. An object this metafile
  // never used has no slot and leaves no record.
  void release(HGDIOBJ h) {
    auto it = slotOf.find(h);
    if (it == slotOf.end())
      return;
    record(META_DELETEOBJECT, {it->second});
    slots[(size_t)it->second] = nullptr;
    slotOf.erase(it);
  }
};

std::set<MetaRecorder *> &recorders() {
  // Never destroyed: metafile DCs still open at exit go with the handle
  // table, which may be destroyed after this.
  static auto *r = new std::set<MetaRecorder *>;
  return *r;
}

namespace {

// Metafile handles point at these; the set tells ours from stray values.
std::set<MetaBits *> &metafiles() {
  static std::set<MetaBits *> m;
  return m;
}

// Null once the handle no longer names a DC, so callers test the result.
std::shared_ptr<DC> dcOf(const MetaRecorder &m) { return getDC(m.hdc); }

// A packed DIB of a surface's pixels, bottom-up: 24 bits per pixel, or 1 bit
// with the two given colours when `mono`.
std::vector<unsigned char> packDib(cairo_surface_t *s, int x, int y, int w, int h, bool mono, COLORREF c0,
                                   COLORREF c1) {
  // Drawing that cairo still holds back has to reach the pixel memory before it is read directly.
  cairo_surface_flush(s);
  const unsigned char *data = cairo_image_surface_get_data(s);
  int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  int bpp = mono ? 1 : 24;
  // DIB rows are padded to four bytes: 10 pixels at 24 bits are 240 bits, which round up to 8
  // units of 32 bits, 32 bytes.
  int rowBytes = ((w * bpp + 31) / 32) * 4;
  size_t tableBytes = mono ? 8 : 0;
  std::vector<unsigned char> out(sizeof(BITMAPINFOHEADER) + tableBytes + (size_t)rowBytes * h, 0);
  BITMAPINFOHEADER bih{};
  bih.biSize = sizeof bih;
  bih.biWidth = w;
  bih.biHeight = h;
  bih.biPlanes = 1;
  bih.biBitCount = (WORD)bpp;
  bih.biSizeImage = (DWORD)(rowBytes * h);
  std::memcpy(out.data(), &bih, sizeof bih);
  if (mono) {
    RGBQUAD q[2] = {{GetBValue(c0), GetGValue(c0), GetRValue(c0), 0},
                    {GetBValue(c1), GetGValue(c1), GetRValue(c1), 0}};
    std::memcpy(out.data() + sizeof bih, q, sizeof q);
  }
  unsigned char *bits = out.data() + sizeof bih + tableBytes;
  for (int j = 0; j < h; ++j) {
    // The first source row goes into the last DIB row, as a positive height means bottom-up.
    unsigned char *row = bits + (size_t)(h - 1 - j) * rowBytes;
    int sy = y + j;
    for (int i = 0; i < w; ++i) {
      int sx = x + i;
      // Pixels outside the surface count as white, so a source rectangle may reach over the edge.
      uint32_t p = 0xFFFFFFu;
      if (data && sx >= 0 && sy >= 0 && sx < sw && sy < sh)
        p = *(const uint32_t *)(data + (size_t)sy * stride + (size_t)sx * 4) & 0xFFFFFFu;
      if (mono) {
        // White sets the bit and so takes the second colour; any other value leaves it clear and
        // takes the first.
        if (p == 0xFFFFFFu)
          row[i / 8] |= (unsigned char)(0x80 >> (i % 8));
      } else {
        row[i * 3] = p & 0xFF;
        row[i * 3 + 1] = (p >> 8) & 0xFF;
        row[i * 3 + 2] = (p >> 16) & 0xFF;
      }
    }
  }
  return out;
}

// The bytes of a packed DIB: header, colour table and rows; 0 for a header that cannot be used. A
// 10 by 10 image at 24 bits with a 40-byte header gives 40 + 0 + 32 * 10 = 360. A negative height
// means top-down and counts by its absolute value.
size_t dibSize(const BITMAPINFO *bmi, UINT usage) {
  const BITMAPINFOHEADER &h = bmi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biWidth > 32767 || h.biHeight == 0 ||
      h.biHeight > 32767 || h.biHeight < -32767)
    return 0;
  size_t table = 0;
  // A count of 0 means the full table. With DIB_PAL_COLORS the entries are 16-bit palette indices:
  // 8 bits per pixel then take 256 * 2 = 512 bytes instead of 1024.
  if (h.biBitCount <= 8)
    table = (h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount) * (usage == DIB_PAL_COLORS ? 2 : 4);
  if (h.biCompression == BI_BITFIELDS)
    table += 12;
  size_t rowBytes = (((size_t)h.biWidth * h.biBitCount + 31) / 32) * 4;
  return h.biSize + table + rowBytes * (size_t)std::abs(h.biHeight);
}

// Records the creation of an object into a free slot.
void create(MetaRecorder &m, HGDIOBJ h, const Object &o) {
  std::vector<uint16_t> params;
  switch (o.kind) {
  case Kind::Pen: {
    const auto &p = static_cast<const Pen &>(o);
    UINT style = p.style;
    // The pen record has no room for a dash array, so the two styles it cannot express become the
    // nearest plain ones.
    if (style == PS_USERSTYLE)
      style = PS_DASH;
    else if (style == PS_ALTERNATE)
      style = PS_DOT;
    if (p.geometric)
      style |= p.cap | p.join;
    COLORREF c = p.color;
    // The DC pen has its colour in the DC, not in the object; the record takes the colour current
    // when the slot is made.
    if (p.isDCPen)
      if (auto d = dcOf(m))
        c = d->st.dcPenColor;
    m.begin(META_CREATEPENINDIRECT);
    m.w((int)style);
    m.w(p.width);
    // The format stores the width as a point, whose y is not used.
    m.w(0);
    m.dw(c);
    m.end();
    break;
  }
  case Kind::Brush: {
    const auto &b = static_cast<const Brush &>(o);
    COLORREF c = b.color;
    if (b.isDCBrush)
      if (auto d = dcOf(m))
        c = d->st.dcBrushColor;
    // The pattern bitmap is copied into the record as 24-bit pixels, so playback does not need the
    // bitmap.
    if (b.pattern) {
      auto dib = packDib(b.pattern->surface, 0, 0, b.pattern->width, b.pattern->height, false, 0, 0);
      m.begin(META_DIBCREATEPATTERNBRUSH);
      m.w(BS_DIBPATTERN);
      m.w(DIB_RGB_COLORS);
      m.bytes(dib.data(), dib.size());
      m.end();
      break;
    }
    if (b.style == BS_DIBPATTERNPT && b.palIndex.size() == 64) {
      // The 8x8 pattern of two palette indices it was made from.
      WORD idx[2] = {b.palIndex[0], b.palIndex[0]};
      for (WORD i : b.palIndex)
        if (i != idx[0])
          idx[1] = i;
      BITMAPINFOHEADER bih{};
      bih.biSize = sizeof bih;
      bih.biWidth = bih.biHeight = 8;
      bih.biPlanes = 1;
      bih.biBitCount = 1;
      // After the header come a table of two 16-bit indices, 4 bytes, and eight rows of one byte
      // padded to four, 32 bytes.
      std::vector<unsigned char> dib(sizeof bih + 4 + 32, 0);
      std::memcpy(dib.data(), &bih, sizeof bih);
      std::memcpy(dib.data() + sizeof bih, idx, 4);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          if (b.palIndex[(size_t)(y * 8 + x)] == idx[1] && idx[1] != idx[0])
            dib[sizeof bih + 4 + (size_t)(7 - y) * 4] |= (unsigned char)(0x80 >> x);
      m.begin(META_DIBCREATEPATTERNBRUSH);
      m.w(BS_DIBPATTERN);
      m.w(DIB_PAL_COLORS);
      m.bytes(dib.data(), dib.size());
      m.end();
      break;
    }
    m.begin(META_CREATEBRUSHINDIRECT);
    // Styles other than null and hatched are recorded as a solid brush of the colour found above.
    m.w(b.style == BS_NULL ? BS_NULL : b.style == BS_HATCHED ? BS_HATCHED : BS_SOLID);
    m.dw(c);
    m.w(b.hatch);
    m.end();
    break;
  }
  case Kind::Font: {
    const LOGFONT &lf = static_cast<const Font &>(o).lf;
    m.begin(META_CREATEFONTINDIRECT);
    // Each of the five is cut to 16 bits: a height of -13 is stored as 0xFFF3.
    for (LONG v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight})
      m.w((int)v);
    const BYTE b[8] = {lf.lfItalic,       lf.lfUnderline,     lf.lfStrikeOut, lf.lfCharSet,
                       lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality,   lf.lfPitchAndFamily};
    m.bytes(b, sizeof b);
    char face[LF_FACESIZE] = {};
    // One byte less than the array is copied, so the name always ends in a zero. The whole array
    // is written, whatever the length of the name.
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE - 1);
    m.bytes(face, sizeof face);
    m.end();
    break;
  }
  case Kind::Palette: {
    const auto &p = static_cast<const Palette &>(o);
    m.begin(META_CREATEPALETTE);
    m.w(0x300);
    m.w((int)p.entries.size());
    for (const PALETTEENTRY &e : p.entries)
      m.bytes(&e, 4);
    m.end();
    break;
  }
  // Leaves without a record or a slot, which slotFor reports as -1.
  default: return;
  }
  int slot = m.freeSlot();
  m.slots[(size_t)slot] = h;
  m.slotOf[h] = slot;
}

// Answers the slot of an object and records its creation at first use; -1 if the handle names
// nothing or a kind that has no creation record. As it may append a record, it must not be called
// between begin and end.
int slotFor(MetaRecorder &m, HGDIOBJ h) {
  auto it = m.slotOf.find(h);
  if (it != m.slotOf.end())
    return it->second;
  ObjPtr o = lookup(h);
  if (!o)
    return -1;
  create(m, h, *o);
  it = m.slotOf.find(h);
  return it == m.slotOf.end() ? -1 : it->second;
}

// A region of device coordinates as a CREATEREGION record in a fresh slot,
// answering the slot. Null stands for no clipping at all.
int regionSlot(MetaRecorder &m, const cairo_region_t *r) {
  cairo_region_t *all = nullptr;
  if (!r) {
    // Spans -32767 to 32767 on both axes, the same range CreateMetaFile gives the DC.
    cairo_rectangle_int_t big{-32767, -32767, 65534, 65534};
    all = cairo_region_create_rectangle(&big);
    r = all;
  }
  // Rectangles of a cairo region come in bands of equal top and bottom.
  struct Scan {
    int top, bottom;
    std::vector<int> xs;
  };
  std::vector<Scan> scans;
  int n = cairo_region_num_rectangles(r);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t q;
    cairo_region_get_rectangle(r, i, &q);
    // A new band starts when top or bottom changes. Two rectangles from y 0 to 10, at x 0 to 5 and
    // 8 to 12, make one scan with the xs 0, 5, 8, 12.
    if (scans.empty() || scans.back().top != q.y || scans.back().bottom != q.y + q.height)
      scans.push_back({q.y, q.y + q.height, {}});
    scans.back().xs.push_back(q.x);
    scans.back().xs.push_back(q.x + q.width);
  }
  cairo_rectangle_int_t ext;
  cairo_region_get_extents(r, &ext);
  size_t scanWords = 0, maxScan = 0;
  for (const Scan &s : scans) {
    // Four words besides the xs: the count, top, bottom, and the count again at the end.
    scanWords += 4 + s.xs.size();
    maxScan = std::max(maxScan, s.xs.size() / 2);
  }
  m.begin(META_CREATEREGION);
  m.w(0); // next in chain
  m.w(6); // object type: region
  m.dw(0);
  // The size in bytes: 11 words of fixed fields are 22, and one scan with a single span adds 4 + 2
  // words, 12 bytes, for 34.
  m.w((int)(22 + scanWords * 2));
  m.w((int)scans.size());
  m.w((int)maxScan);
  m.w(ext.x);
  m.w(ext.y);
  m.w(ext.x + ext.width);
  m.w(ext.y + ext.height);
  for (const Scan &s : scans) {
    m.w((int)s.xs.size());
    m.w(s.top);
    m.w(s.bottom);
    for (int x : s.xs)
      m.w(x);
    m.w((int)s.xs.size());
  }
  m.end();
  if (all)
    cairo_region_destroy(all);
  int slot = m.freeSlot();
  // There is no handle for this region, so the recorder's own address serves as a value that is
  // not null.
  m.slots[(size_t)slot] = reinterpret_cast<HGDIOBJ>(&m); // held only for this call
  return slot;
}

// Creates, selects and deletes the region in one go. Selecting a clip region copies it, so the
// deletion does not disturb the clipping, and the slot is free again at once.
void selectClip(MetaRecorder &m, const cairo_region_t *r) {
  int slot = regionSlot(m, r);
  m.record(META_SELECTCLIPREGION, {slot});
  m.record(META_DELETEOBJECT, {slot});
  m.slots[(size_t)slot] = nullptr;
}

// Brings the recorded alignment up to the DC's before text is written; when they agree no record
// is spent.
void syncAlign(MetaRecorder &m) {
  auto d = dcOf(m);
  if (!d || d->st.textAlign == m.align)
    return;
  m.align = d->st.textAlign;
  m.record(META_SETTEXTALIGN, {(int)m.align});
}

// The third byte of the code is a truth table over pattern, source and destination. Shifting by
// two lays the results for source 1 over those for source 0, and 0x33 keeps the pairs to compare.
// PATCOPY, 0xF0, gives 0; SRCCOPY, 0xCC, gives 0x33.
bool ropUsesSource(DWORD rop) {
  unsigned f = (rop >> 16) & 0xFF;
  return ((f >> 2) ^ f) & 0x33;
}

} // namespace

// Gives out the recorder only if no other scope holds it. In a nested call rec is not set here, so
// the inner function has nothing to record to.
void MetaScope::enter(HDC hdc) {
  auto d = getDC(hdc);
  if (!d || !d->meta || d->meta->busy)
    return;
  rec = entered_ = d->meta.get();
  rec->busy = true;
}

// Only the scope that set the flag clears it; an inner one ending early must not open the recorder
// again. The pointer does not own the recorder, which has to outlive the scope.
MetaScope::~MetaScope() {
  if (entered_)
    entered_->busy = false;
}

namespace meta {

void selectObject(MetaRecorder &m, HGDIOBJ obj) {
  ObjPtr o = lookup(obj);
  if (!o)
    return;
  // Selecting a region into a DC sets its clipping, so it is recorded as such and gets no lasting
  // slot.
  if (o->kind == Kind::Region) {
    selectClip(m, regionOf((HRGN)obj));
    return;
  }
  if (o->kind != Kind::Pen && o->kind != Kind::Brush && o->kind != Kind::Font)
    return;
  int slot = slotFor(m, obj);
  if (slot >= 0)
    m.record(META_SELECTOBJECT, {slot});
}

void selectPalette(MetaRecorder &m, HPALETTE pal) {
  int slot = slotFor(m, pal);
  if (slot >= 0)
    m.record(META_SELECTPALETTE, {slot});
}

void realizePalette(MetaRecorder &m, int) { m.record(META_REALIZEPALETTE, {}); }

void attr(MetaRecorder &m, WORD fn, int value) {
  // Remembered here too, or syncAlign would record the same alignment again before the next text.
  if (fn == META_SETTEXTALIGN)
    m.align = (UINT)value;
  m.record(fn, {value});
}

void color(MetaRecorder &m, WORD fn, COLORREF c) {
  m.begin(fn);
  m.dw(c);
  m.end();
}

void point(MetaRecorder &m, WORD fn, int x, int y) { m.record(fn, {y, x}); }
void lineTo(MetaRecorder &m, int x, int y) { m.record(META_LINETO, {y, x}); }

// Unlike single coordinates, the points of a list go in with x before y.
void poly(MetaRecorder &m, WORD fn, const POINT *pts, int count) {
  if (!pts || count < 2)
    return;
  m.begin(fn);
  m.w(count);
  for (int i = 0; i < count; ++i) {
    m.w(pts[i].x);
    m.w(pts[i].y);
  }
  m.end();
}

// Written as single line-to records, which also leave the current position at the last point.
void polylineTo(MetaRecorder &m, const POINT *pts, int count) {
  for (int i = 0; pts && i < count; ++i)
    lineTo(m, pts[i].x, pts[i].y);
}

// All the counts come first, then all the points: counts of 3 and 4 give the words 2, 3, 4 and
// then seven points.
void polyPolygon(MetaRecorder &m, const POINT *pts, const INT *counts, int polys) {
  if (!pts || !counts || polys < 1)
    return;
  m.begin(META_POLYPOLYGON);
  m.w(polys);
  int total = 0;
  for (int k = 0; k < polys; ++k) {
    m.w(counts[k]);
    total += counts[k];
  }
  for (int i = 0; i < total; ++i) {
    m.w(pts[i].x);
    m.w(pts[i].y);
  }
  m.end();
}

void box(MetaRecorder &m, WORD fn, int l, int t, int r, int b) { m.record(fn, {b, r, t, l}); }

void roundRect(MetaRecorder &m, int l, int t, int r, int b, int ew, int eh) {
  m.record(META_ROUNDRECT, {eh, ew, b, r, t, l});
}

void arc(MetaRecorder &m, WORD fn, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  m.record(fn, {ye, xe, ys, xs, b, r, t, l});
}

void setPixel(MetaRecorder &m, int x, int y, COLORREF c) {
  m.begin(META_SETPIXEL);
  m.dw(c);
  m.w(y);
  m.w(x);
  m.end();
}

void patBlt(MetaRecorder &m, int x, int y, int w, int h, DWORD rop) {
  m.begin(META_PATBLT);
  m.dw(rop);
  m.w(h);
  m.w(w);
  m.w(y);
  m.w(x);
  m.end();
}

// As Win32 records it: the brush selected, a pattern copy, the DC's own
// brush selected again.
void fillRect(MetaRecorder &m, const RECT *rc, HBRUSH brush) {
  auto d = dcOf(m);
  if (!rc || !d)
    return;
  int slot;
  // Win32 lets a fill name a system colour plus one instead of a brush, so a handle that is no
  // object may still stand for one.
  bool temp = !lookup(brush);
  if (temp) {
    Brush tb;
    const Brush *b = brushFromHandle(brush, tb);
    if (!b)
      return;
    // A real brush is made just long enough for slotFor to record its creation.
    HBRUSH h = CreateSolidBrush(b->color);
    slot = slotFor(m, h);
    // The slot stays taken under a mark while the handle is dropped from the map before its
    // deletion. A call of forget for it then finds nothing and cannot record the slot's deletion
    // before the fill.
    m.slots[(size_t)slot] = reinterpret_cast<HGDIOBJ>(&m);
    m.slotOf.erase(h);
    DeleteObject(h);
  } else {
    slot = slotFor(m, brush);
  }
  if (slot < 0)
    return;
  m.record(META_SELECTOBJECT, {slot});
  patBlt(m, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, PATCOPY);
  // This may itself record a creation and take a slot, so the temporary one is given back only
  // afterwards.
  int own = slotFor(m, d->st.brushH);
  if (own >= 0)
    m.record(META_SELECTOBJECT, {own});
  if (temp) {
    m.record(META_DELETEOBJECT, {slot});
    m.slots[(size_t)slot] = nullptr;
  }
}

void text(MetaRecorder &m, int x, int y, UINT options, const RECT *rc, const char *s, int n, const INT *dx) {
  if (n < 0 || (n > 0 && !s))
    return;
  syncAlign(m);
  // Only these two flags go into the record; text with other flags alone can use the shorter form
  // below.
  options &= ETO_OPAQUE | ETO_CLIPPED;
  if (!options && !dx) {
    m.begin(META_TEXTOUT);
    m.w(n);
    m.bytes(s, (size_t)n);
    m.w(y);
    m.w(x);
    m.end();
    return;
  }
  m.begin(META_EXTTEXTOUT);
  m.w(y);
  m.w(x);
  m.w(n);
  // A reader expects four rectangle words whenever a flag is set, so without a rectangle the flags
  // are written as 0.
  m.w((int)(rc ? options : 0));
  if (rc && options) {
    m.w(rc->left);
    m.w(rc->top);
    m.w(rc->right);
    m.w(rc->bottom);
  }
  m.bytes(s, (size_t)n);
  for (int i = 0; dx && i < n; ++i)
    m.w(dx[i]);
  m.end();
}

void clipRegion(MetaRecorder &m, HRGN rgn, int mode) {
  cairo_region_t *r = regionOf(rgn);
  // A null region passes through here too and comes out as the whole coordinate range.
  if (mode == RGN_COPY) {
    selectClip(m, r);
    return;
  }
  auto d = dcOf(m);
  if (!d || !r)
    return;
  // The format can only set a clip region: record the combined one.
  cairo_region_t *c;
  // Works on a copy of the DC's clip, which must still be the one from before this call, or the
  // region would be combined twice. No clip counts as the whole range.
  if (d->st.clip) {
    c = cairo_region_copy(d->st.clip);
  } else {
    cairo_rectangle_int_t big{-32767, -32767, 65534, 65534};
    c = cairo_region_create_rectangle(&big);
  }
  switch (mode) {
  case RGN_AND: cairo_region_intersect(c, r); break;
  case RGN_OR: cairo_region_union(c, r); break;
  case RGN_XOR: cairo_region_xor(c, r); break;
  case RGN_DIFF: cairo_region_subtract(c, r); break;
  default: break;
  }
  selectClip(m, c);
  cairo_region_destroy(c);
}

void saveDC(MetaRecorder &m, int) { m.record(META_SAVEDC, {}); }
void restoreDC(MetaRecorder &m, int level) { m.record(META_RESTOREDC, {level}); }

void blt(MetaRecorder &m, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  // Without a use of the source the call is a pattern fill, and the source DC is not even looked
  // up.
  if (!ropUsesSource(rop)) {
    patBlt(m, x, y, w, h, rop);
    return;
  }
  auto s = getDC(src);
  auto d = dcOf(m);
  // An empty or mirrored source is not recorded, nor one above 1 << 24 pixels, which is 4096 by
  // 4096.
  if (!s || !d || !s->surface || sw <= 0 || sh <= 0 || (long)sw * sh > (1L << 24))
    return;
  bool mono = s->type == DC::Memory && s->bitmap && s->bitmap->mono;
  // A monochrome source takes the destination's text and background
  // colours, as a blit onto a colour device does.
  auto dib = packDib(s->surface, sx + offX(*s), sy + offY(*s), sw, sh, mono, d->st.textColor, d->st.bkColor);
  m.begin(META_DIBSTRETCHBLT);
  m.dw(rop);
  m.w(sh);
  m.w(sw);
  // The source origin is 0, 0 because the DIB holds only the source rectangle, already cut out.
  m.w(0);
  m.w(0);
  m.w(h);
  m.w(w);
  m.w(y);
  m.w(x);
  m.bytes(dib.data(), dib.size());
  m.end();
}

// The header with its table and the pixel bits arrive through separate pointers, but the record
// needs them as one packed block.
void dib(MetaRecorder &m, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void *bits,
         const BITMAPINFO *bmi, UINT usage, DWORD rop) {
  if (!bmi || !bits)
    return;
  size_t total = dibSize(bmi, usage);
  size_t head = total - (((size_t)bmi->bmiHeader.biWidth * bmi->bmiHeader.biBitCount + 31) / 32) * 4 *
                            (size_t)std::abs(bmi->bmiHeader.biHeight);
  if (!total || total > (1u << 26))
    return;
  m.begin(META_STRETCHDIB);
  m.dw(rop);
  m.w((int)usage);
  m.w(sh);
  m.w(sw);
  m.w(sy);
  m.w(sx);
  m.w(h);
  m.w(w);
  m.w(y);
  m.w(x);
  // For 10 by 10 pixels at 24 bits the total is 360 and the head 40, so 320 bytes of bits follow
  // it.
  std::vector<unsigned char> packed(total);
  std::memcpy(packed.data(), bmi, head);
  std::memcpy(packed.data() + head, bits, total - head);
  m.bytes(packed.data(), packed.size());
  m.end();
}

// Asks every live recorder, as an object may have been used in several metafiles. A stale entry
// would make a new object with the same handle value pass for the old one.
void forget(HGDIOBJ obj) {
  for (MetaRecorder *m : recorders())
    m->release(obj);
}

} // namespace meta

// ---- metafile handles ------------------------------------------------------------

MetaBits *metaBits(HMETAFILE hmf) {
  // The pointer is only compared with the known ones and not followed until it is found, so a
  // stray value or null gives null.
  auto *b = reinterpret_cast<MetaBits *>(hmf);
  return metafiles().count(b) ? b : nullptr;
}

// The handle owns the bytes until DeleteMetaFile.
HMETAFILE newMetaFile(std::vector<unsigned char> bytes) {
  auto *b = new MetaBits{std::move(bytes)};
  metafiles().insert(b);
  return reinterpret_cast<HMETAFILE>(b);
}

namespace {

bool writeAll(std::FILE *f, const void *p, size_t n) { return n == 0 || std::fwrite(p, 1, n, f) == n; }

// The file a path names once its symbolic links are followed (a dangling
// link names the file it would make).
std::string finalTarget(std::string path) {
  // The limit ends a circle of links; the path reached by then is the answer.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return path;
    std::vector<char> link(4096);
    ssize_t n = readlink(path.c_str(), link.data(), link.size() - 1);
    if (n <= 0)
      return path;
    std::string to(link.data(), (size_t)n);
    size_t slash = path.rfind('/');
    // A relative link counts from the folder of the link itself: /a/b pointing to c gives /a/c.
    path = to[0] == '/' || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
  }
  return path;
}

// Closes the file in every case and answers 0 or the first error. Buffered data may fail only at
// the flush or the close, so both are checked; a failure without a code becomes EIO.
int closeChecked(std::FILE *f, bool ok, int error) {
  if (ok && std::fflush(f) != 0) {
    ok = false;
    error = errno;
  }
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    error = errno;
  }
  return ok ? 0 : (error ? error : EIO);
}

// Writes a whole file, or leaves the one before it as it was: the data go
// to a temporary file beside the target, which is renamed into place once
// complete. A target that exists and is no plain file (a device, a pipe)
// is written directly, never replaced.
int saveWhole(const std::string &path, const std::function<bool(std::FILE *)> &write, bool *opened) {
  *opened = false;
  // Renaming onto a link would replace the link and leave the file behind it unchanged, so the
  // link is followed first.
  std::string target = finalTarget(path);
  struct stat old;
  bool exists = stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    std::FILE *f = std::fopen(target.c_str(), "wb");
    if (!f)
      return errno;
    *opened = true;
    bool ok = write(f);
    // The error is read while the arguments are made, before the close can change it.
    return closeChecked(f, ok, ok ? 0 : errno);
  }
  // The temporary is marked and held as the other replacements' are, so
  // that the next save takes away what a killed one left.
  posixfile::removeLeftovers({target});
  std::string temp;
  std::FILE *f = posixfile::openTemporary(target, temp);
  if (!f)
    return errno;
  *opened = true;
  bool ok = write(f);
  // Kept at once, as the calls that follow may overwrite it.
  int error = ok ? 0 : errno;
  // A replaced file keeps its mode; a new one gets what a create would give.
  const mode_t mode = exists ? old.st_mode & 07777 : posixfile::createMode();
  // What failed in the commit says why, unless the write failed first.
  errno = 0;
  if (!posixfile::commitTemporary(f, temp, target, mode, ok))
    return error ? error : errno ? errno : EIO;
  posixfile::syncFolderOf(target);
  return 0;
}

bool writeFile(const std::string &path, const std::vector<unsigned char> &bytes) {
  bool opened = false;
  int error = saveWhole(
      path, [&](std::FILE *f) { return writeAll(f, bytes.data(), bytes.size()); }, &opened);
  // Set last, so that the caller of CloseMetaFile can find the cause there.
  errno = error;
  return error == 0;
}

} // namespace
} // namespace gdi

using namespace gdi;

HDC CreateMetaFile(LPCSTR file) {
  HDC hdc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  auto base = getDC(hdc);
  if (!base)
    return nullptr;
  // An information DC like CreateIC's, whose drawable area is the whole
  // coordinate range of the format.
  base->sysClip = {-32767, -32767, 32767, 32767};
  // The clip depends on the area just changed and has to be worked out anew.
  invalidateClip(*base);
  auto m = std::make_shared<MetaRecorder>();
  // The recorder keeps the handle only: the DC owns the recorder, and an owning pointer back would
  // keep both alive for good.
  m->hdc = hdc;
  if (file)
    m->file = file;
  base->meta = m;
  return hdc;
}

HMETAFILE CloseMetaFile(HDC hdc) {
  auto d = getDC(hdc);
  if (!d || !d->meta)
    return nullptr;
  // Held here and taken off the DC first, so that the recorder outlives the DC's deletion. The DC
  // is gone from then on, even if writing the file fails.
  std::shared_ptr<MetaRecorder> m = d->meta;
  d->meta.reset();
  DeleteDC(hdc);
  m->record(META_EOF, {});
  // In words, with the header: an empty recording has 9 + 3 = 12, the three being the end record.
  uint32_t total = (uint32_t)(9 + m->words.size());
  // The header in file order: type (1 in memory, 2 on disk), header size in words, version, total
  // size, number of object slots, largest record, and an unused word.
  std::vector<uint16_t> all = {(uint16_t)(m->file.empty() ? 1 : 2),
                               9,
                               0x0300,
                               (uint16_t)(total & 0xFFFF),
                               (uint16_t)(total >> 16),
                               (uint16_t)m->slots.size(),
                               (uint16_t)(m->maxRecord & 0xFFFF),
                               (uint16_t)(m->maxRecord >> 16),
                               0};
  all.insert(all.end(), m->words.begin(), m->words.end());
  std::vector<unsigned char> bytes(all.size() * 2);
  // Low byte first, whatever the byte order of the machine.
  for (size_t i = 0; i < all.size(); ++i) {
    bytes[i * 2] = (unsigned char)(all[i] & 0xFF);
    bytes[i * 2 + 1] = (unsigned char)(all[i] >> 8);
  }
  if (!m->file.empty() && !writeFile(m->file, bytes))
    return nullptr;
  return newMetaFile(std::move(bytes));
}

BOOL DeleteMetaFile(HMETAFILE hmf) {
  MetaBits *b = metaBits(hmf);
  if (!b)
    return FALSE;
  metafiles().erase(b);
  delete b;
  return TRUE;
}

UINT GetMetaFileBitsEx(HMETAFILE hmf, UINT size, LPVOID data) {
  MetaBits *b = metaBits(hmf);
  if (!b)
    return 0;
  // Copies no more than the buffer takes but answers the full size, so a call without a buffer
  // asks how much is needed.
  if (data)
    std::memcpy(data, b->bytes.data(), std::min<size_t>(size, b->bytes.size()));
  return (UINT)b->bytes.size();
}

// The bits are checked before a handle is made, and the handle gets its own copy.
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE *data) {
  if (!data || !metaBitsValid(data, size))
    return nullptr;
  return newMetaFile(std::vector<unsigned char>(data, data + size));
}

HMETAFILE GetMetaFile(LPCSTR file) {
  if (!file)
    return nullptr;
  std::FILE *f = std::fopen(file, "rb");
  if (!f)
    return nullptr;
  std::vector<unsigned char> bytes;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() < (1u << 28))
    bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  size_t skip = 0;
  // A placeable file has its own header before the metafile's, known by the key in its first four
  // bytes; it is skipped, as the bits begin after it.
  if (bytes.size() >= GDI_PLACEABLE_SIZE &&
      (bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (uint32_t)bytes[3] << 24) == GDI_PLACEABLE_KEY)
    skip = GDI_PLACEABLE_SIZE;
  return SetMetaFileBitsEx((UINT)(bytes.size() - skip), bytes.data() + skip);
}

void gdiPlaceableHeader(const RECT &bbox, int unitsPerInch, BYTE out[GDI_PLACEABLE_SIZE]) {
  uint16_t w[11] = {(uint16_t)(GDI_PLACEABLE_KEY & 0xFFFF),
                    (uint16_t)(GDI_PLACEABLE_KEY >> 16),
                    0,
                    (uint16_t)bbox.left,
                    (uint16_t)bbox.top,
                    (uint16_t)bbox.right,
                    (uint16_t)bbox.bottom,
                    (uint16_t)unitsPerInch,
                    0,
                    0,
                    0};
  // The last word is the checksum, the exclusive or of the ten before it, so it has to start at 0.
  for (int i = 0; i < 10; ++i)
    w[10] ^= w[i];
  for (int i = 0; i < 11; ++i) {
    out[i * 2] = (BYTE)(w[i] & 0xFF);
    out[i * 2 + 1] = (BYTE)(w[i] >> 8);
  }
}

bool gdiWritePlaceableMetaFile(std::FILE *file, HMETAFILE hmf, const RECT &bbox, int unitsPerInch) {
  MetaBits *b = metaBits(hmf);
  if (!file || !b) {
    // saveWhole takes the reason for a failed write from errno, so a refusal has to set it as
    // well.
    errno = EINVAL;
    return false;
  }
  BYTE head[GDI_PLACEABLE_SIZE];
  gdiPlaceableHeader(bbox, unitsPerInch, head);
  // The flush brings a failure of buffered data out here, while the result can still say so.
  return writeAll(file, head, sizeof head) && writeAll(file, b->bytes.data(), b->bytes.size()) &&
         std::fflush(file) == 0;
}

int gdiSavePlaceableMetaFile(const char *path, HMETAFILE hmf, const RECT &bbox, int unitsPerInch,
                             bool *opened) {
  bool made = false;
  // Stands if the path or the handle is refused; the target is then not touched and opened is
  // answered as false.
  int error = EINVAL;
  if (path && *path && metaBits(hmf))
    error = saveWhole(
        path, [&](std::FILE *f) { return gdiWritePlaceableMetaFile(f, hmf, bbox, unitsPerInch); }, &made);
  if (opened)
    *opened = made;
  return error;
}
