// Fonts and text. A logical font is matched through fontconfig and drawn
// with cairo's FreeType backend. Metrics follow the Win32 rules from the
// font's own tables (the Windows ascent and descent of OS/2), and every
// character advances by a whole number of pixels, so extents are sums of
// per-character widths as on Win32. A character is measured as it is drawn:
// where a font asks to be drawn aliased (its gasp table, as Windows' standard
// smoothing reads it) its glyphs are grid-fitted in both directions and
// advance by their fitted widths; elsewhere they are smoothed and advance by
// their design widths. Text is Windows-1252.
#include "gdiint.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_GASP_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace gdi {

namespace {

// Code points of the Windows-1252 bytes 0x80 to 0x9F (0 where unassigned).
const uint16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

uint32_t codePoint(unsigned char c) {
  if (c >= 0x80 && c < 0xA0)
    return kCp1252High[c - 0x80];
  return c;
}

std::string lower(const char *s) {
  std::string r;
  for (; *s; ++s)
    r += (char)std::tolower((unsigned char)*s);
  return r;
}

// The Windows faces the system names, and the metric-compatible families
// that stand in for them.
const char *mappedFamily(const LOGFONT &lf) {
  std::string f = lower(lf.lfFaceName);
  if (f == "courier new" || f == "courier" || f == "fixedsys" || f == "terminal" || f == "lucida console")
    return "Liberation Mono";
  if (f == "times new roman" || f == "times" || f == "tms rmn" || f == "ms serif")
    return "Liberation Serif";
  if (f == "arial" || f == "helvetica" || f == "ms sans serif" || f == "ms shell dlg" || f == "system" ||
      f == "tahoma" || f == "helv" || f == "segoe ui")
    return "Liberation Sans";
  if (!f.empty())
    return nullptr;
  if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN)
    return "Liberation Mono";
  if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN)
    return "Liberation Serif";
  return "Liberation Sans";
}

int roundDiv(long num, long den) { return (int)((num + den / 2) / den); }

// What grid fitting makes of a font's Windows-1252 characters at a size:
// their whole-pixel advances and the rows their outlines reach above and
// below the baseline.
struct GridFit {
  int top = 0, bottom = 0;
};

// Win32 makes a line as high as the grid-fitted glyphs reach (the device
// metrics a TrueType font carries for each size up to 255 pixels per em) and,
// where it draws them aliased, places text by their fitted advances; the
// metric-compatible faces are instructed to give the same figures. Bytecode
// grid fitting (the monochrome target) gives them whatever the hinting mode
// of the FreeType at hand, and it is what an aliased glyph is drawn with, so
// text is placed as wide as it is drawn. Smoothed text (`fitAdvances` false),
// sizes beyond 255 pixels per em and a character the font cannot fit advance
// by the design advance scaled and rounded: a smoothed glyph is drawn at its
// design width.
GridFit gridFit(cairo_scaled_font_t *scaled, int ppem, long upem, bool fitAdvances,
                std::array<unsigned long, 256> &glyph, std::array<int, 256> &advance) {
  GridFit fit;
  FT_Face sized = cairo_ft_scaled_font_lock_face(scaled);
  for (int ch = 0; ch < 256; ++ch) {
    uint32_t cp = codePoint((unsigned char)ch);
    glyph[ch] = (cp && sized) ? FT_Get_Char_Index(sized, cp) : 0;
    FT_Fixed design = 0;
    if (sized)
      FT_Get_Advance(sized, (FT_UInt)glyph[ch], FT_LOAD_NO_SCALE, &design);
    advance[ch] = roundDiv((long)design * ppem, upem);
    if (!sized || ppem > 255 || ch < 0x20 || !cp ||
        FT_Load_Glyph(sized, (FT_UInt)glyph[ch], FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0)
      continue;
    const FT_GlyphSlot slot = sized->glyph;
    if (fitAdvances)
      advance[ch] = (int)((slot->advance.x + 32) >> 6);
    if (slot->metrics.height == 0)
      continue;
    fit.top = std::max(fit.top, (int)((slot->metrics.horiBearingY + 63) >> 6));
    fit.bottom = std::max(fit.bottom, (int)(-((slot->metrics.horiBearingY - slot->metrics.height) >> 6)));
  }
  if (sized)
    cairo_ft_scaled_font_unlock_face(scaled);
  return fit;
}

// Whether text of a face at a size is drawn aliased: with a gasp table, where
// it asks for grid fitting without gray (Arial's kin: 9 to 17 pixels per em,
// the 10-point text of dialogs); a face without one is smoothed. A logical
// font of NONANTIALIASED_QUALITY is aliased at every size.
bool drawnAliased(FT_Face face, int ppem, bool nonAntialiased) {
  if (nonAntialiased)
    return true;
  FT_Int flags = FT_Get_Gasp(face, (FT_UInt)ppem);
  return flags != FT_GASP_NO_TABLE && (flags & FT_GASP_DO_GRIDFIT) && !(flags & FT_GASP_DO_GRAY);
}

struct Key {
  std::string family;
  int ppem, height;
  bool bold, italic, mono;
  bool operator<(const Key &o) const {
    return std::tie(family, ppem, height, bold, italic, mono) <
           std::tie(o.family, o.ppem, o.height, o.bold, o.italic, o.mono);
  }
};

std::map<Key, std::shared_ptr<FontInstance>> &cache() {
  static std::map<Key, std::shared_ptr<FontInstance>> c;
  return c;
}

FcPattern *matchPattern(const std::string &family, bool bold, bool italic) {
  FcPattern *pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, (const FcChar8 *)family.c_str());
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern *match = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  if (!match)
    return nullptr;
  // Rendering must not depend on the machine's font configuration: hinting
  // and smoothing are the ones build() chooses, everywhere.
  const char *fixed[] = {FC_HINTING, FC_HINT_STYLE, FC_AUTOHINT, FC_RGBA, FC_LCD_FILTER};
  for (const char *key : fixed)
    FcPatternDel(match, key);
  FcPatternAddBool(match, FC_HINTING, FcTrue);
  FcPatternAddInteger(match, FC_HINT_STYLE, FC_HINT_SLIGHT);
  FcPatternAddBool(match, FC_AUTOHINT, FcFalse);
  FcPatternAddInteger(match, FC_RGBA, FC_RGBA_NONE);
  FcPatternAddInteger(match, FC_LCD_FILTER, FC_LCD_NONE);
  return match;
}

std::shared_ptr<FontInstance> build(const LOGFONT &lf) {
  const char *mapped = mappedFamily(lf);
  std::string family = mapped ? mapped : lf.lfFaceName;
  bool bold = lf.lfWeight >= 600;
  bool italic = lf.lfItalic != 0;
  bool mono = lf.lfQuality == NONANTIALIASED_QUALITY;
  int height = lf.lfHeight == 0 ? -16 : lf.lfHeight;
  // Bounded so that pixel arithmetic cannot overflow.
  height = std::clamp(height, -16384, 16384);
  Key key{family, 0, height, bold, italic, mono};
  auto &c = cache();
  if (auto it = c.find(key); it != c.end())
    return it->second;

  FcPattern *match = matchPattern(family, bold, italic);
  if (!match)
    return nullptr;
  auto inst = std::make_shared<FontInstance>();
  FcChar8 *fam = nullptr;
  std::string realFamily = family;
  if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch)
    realFamily = (const char *)fam;
  inst->face = mapped && lf.lfFaceName[0] ? lf.lfFaceName : realFamily;
  cairo_font_face_t *face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);

  // Read the design metrics first, at any size, to turn the height into
  // pixels per em.
  cairo_font_options_t *opt = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_ON);
  cairo_matrix_t id, fm;
  cairo_matrix_init_identity(&id);
  cairo_matrix_init_scale(&fm, 100, 100);
  cairo_scaled_font_t *probe = cairo_scaled_font_create(face, &fm, &id, opt);
  FT_Face ft = cairo_ft_scaled_font_lock_face(probe);
  if (!ft) {
    cairo_scaled_font_destroy(probe);
    cairo_font_options_destroy(opt);
    cairo_font_face_destroy(face);
    return nullptr;
  }
  long upem = ft->units_per_EM ? ft->units_per_EM : 2048;
  long winAsc = ft->ascender, winDesc = -ft->descender, lineGap = 0;
  long hheaAsc = ft->ascender, hheaDesc = -ft->descender;
  if (auto *os2 = (TT_OS2 *)FT_Get_Sfnt_Table(ft, FT_SFNT_OS2); os2 && os2->version != 0xFFFF) {
    winAsc = os2->usWinAscent;
    winDesc = os2->usWinDescent;
  }
  if (auto *hhea = (TT_HoriHeader *)FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA)) {
    hheaAsc = hhea->Ascender;
    hheaDesc = -hhea->Descender;
    lineGap = hhea->Line_Gap;
  }
  long maxAdv = ft->max_advance_width;
  long ulPos = ft->underline_position, ulThick = ft->underline_thickness;
  bool fixed = FT_IS_FIXED_WIDTH(ft);
  int ppem = height < 0 ? -height : std::max(1, roundDiv((long)height * upem, winAsc + winDesc));
  bool aliased = drawnAliased(ft, ppem, mono);
  cairo_ft_scaled_font_unlock_face(probe);
  cairo_scaled_font_destroy(probe);

  // Aliased glyphs are drawn fitted as they are measured (the monochrome
  // target, whole pixels both ways); smoothed ones fitted only upright.
  cairo_font_options_set_hint_style(opt, aliased ? CAIRO_HINT_STYLE_FULL : CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_antialias(opt, aliased ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
  cairo_matrix_init_scale(&fm, ppem, ppem);
  inst->scaled = cairo_scaled_font_create(face, &fm, &id, opt);
  cairo_font_options_destroy(opt);
  cairo_font_face_destroy(face);

  GridFit fit = gridFit(inst->scaled, ppem, upem, aliased, inst->glyph, inst->advance);

  TEXTMETRIC &tm = inst->tm;
  // The extents of the grid-fitted glyphs may pass the font's Windows ascent
  // and descent, and the line then grows to hold them, as Win32 lines do.
  // Smoothed glyphs are drawn unfitted across and keep within the font's
  // Windows ascent and descent, which the line keeps as well.
  if (!aliased)
    fit = GridFit{};
  tm.tmAscent = std::max(roundDiv(winAsc * ppem, upem), fit.top);
  tm.tmDescent = std::max(roundDiv(winDesc * ppem, upem), fit.bottom);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - ppem);
  long ext = hheaAsc + hheaDesc + lineGap - (winAsc + winDesc);
  tm.tmExternalLeading = ext > 0 ? roundDiv(ext * ppem, upem) : 0;
  tm.tmMaxCharWidth = roundDiv(maxAdv * ppem, upem);
  tm.tmWeight = bold ? FW_BOLD : (lf.lfWeight ? lf.lfWeight : FW_NORMAL);
  tm.tmItalic = italic;
  tm.tmUnderlined = lf.lfUnderline;
  tm.tmStruckOut = lf.lfStrikeOut;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmCharSet = ANSI_CHARSET;
  // Win32 sets the "fixed pitch" bit for variable-pitch fonts.
  tm.tmPitchAndFamily = (BYTE)((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                               (fixed                                           ? FF_MODERN
                                : realFamily.find("Serif") != std::string::npos ? FF_ROMAN
                                                                                : FF_SWISS));
  inst->underlinePos = std::max(1, roundDiv(-ulPos * ppem, upem));
  inst->underlineThick = std::max(1, roundDiv(ulThick * ppem, upem));
  inst->strikePos = std::max(1, tm.tmAscent / 3);

  // The average width is the classic weighted mean of the lower-case letters
  // and the space (the figure Win32 reports for Arial and its kin), not the
  // all-glyph mean newer fonts store.
  static const int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                   56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
  long weighted = 0;
  for (int i = 0; i < 26; ++i)
    weighted += (long)kWeights[i] * inst->advance['a' + i];
  weighted += (long)kWeights[26] * inst->advance[' '];
  tm.tmAveCharWidth = roundDiv(weighted, 1000);
  if (fixed)
    tm.tmAveCharWidth = tm.tmMaxCharWidth = inst->advance['x'];
  c.emplace(key, inst);
  return inst;
}

} // namespace

FontInstance::~FontInstance() {
  if (scaled)
    cairo_scaled_font_destroy(scaled);
}

std::shared_ptr<FontInstance> realize(Font &f) {
  if (!f.inst)
    f.inst = build(f.lf);
  if (!f.inst) {
    // A face fontconfig cannot give at all falls back to the sans family.
    LOGFONT lf = f.lf;
    std::strcpy(lf.lfFaceName, "Arial");
    f.inst = build(lf);
  }
  return f.inst;
}

std::shared_ptr<FontInstance> currentFont(DC &d) { return realize(*d.st.font); }

int textWidth(const FontInstance &f, const char *s, int n) {
  int w = 0;
  for (int i = 0; i < n; ++i)
    w += f.advance[(unsigned char)s[i]];
  return w;
}

namespace {

// Shows glyphs; on a printer page with the text they stand for, one
// character a glyph, so that the text of the document can be found and
// copied.
void showGlyphs(DC &d, cairo_t *cr, const cairo_glyph_t *glyphs, const char *s, int n) {
  if (!d.vector || !cairo_surface_has_show_text_glyphs(d.surface)) {
    cairo_show_glyphs(cr, glyphs, n);
    return;
  }
  std::string utf8;
  std::vector<cairo_text_cluster_t> clusters((size_t)n);
  for (int i = 0; i < n; ++i) {
    uint32_t cp = codePoint((unsigned char)s[i]);
    if (cp == 0)
      cp = 0xFFFD;
    size_t before = utf8.size();
    if (cp < 0x80) {
      utf8 += (char)cp;
    } else if (cp < 0x800) {
      utf8 += (char)(0xC0 | cp >> 6);
      utf8 += (char)(0x80 | (cp & 0x3F));
    } else {
      utf8 += (char)(0xE0 | cp >> 12);
      utf8 += (char)(0x80 | ((cp >> 6) & 0x3F));
      utf8 += (char)(0x80 | (cp & 0x3F));
    }
    clusters[(size_t)i] = cairo_text_cluster_t{(int)(utf8.size() - before), 1};
  }
  cairo_show_text_glyphs(cr, utf8.data(), (int)utf8.size(), glyphs, n, clusters.data(), n,
                         (cairo_text_cluster_flags_t)0);
}

// Draws a run whose left end of the baseline is at (x, y) in surface
// coordinates; `angle` in degrees counter-clockwise.
void drawRun(DC &d, const FontInstance &f, const LOGFONT &lf, double x, double y, double angle, const char *s,
             int n, const INT *dx, int width) {
  cairo_t *cr = context(d);
  if (!cr || n <= 0)
    return;
  double th = angle * M_PI / 180.0;
  double ux = std::cos(th), uy = -std::sin(th); // along the baseline
  double vx = -uy, vy = ux;                     // down from the baseline
  const TEXTMETRIC &tm = f.tm;
  if (d.st.bkMode == OPAQUE) {
    setSource(cr, toPixel(d, d.st.bkColor));
    double ax = x - vx * tm.tmAscent, ay = y - vy * tm.tmAscent;
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, ax + ux * width, ay + uy * width);
    cairo_line_to(cr, ax + ux * width + vx * tm.tmHeight, ay + uy * width + vy * tm.tmHeight);
    cairo_line_to(cr, ax + vx * tm.tmHeight, ay + vy * tm.tmHeight);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  cairo_glyph_t stackGlyphs[256];
  std::vector<cairo_glyph_t> heapGlyphs;
  cairo_glyph_t *glyphs = stackGlyphs;
  if (n > 256) {
    heapGlyphs.resize((size_t)n);
    glyphs = heapGlyphs.data();
  }
  setSource(cr, toPixel(d, d.st.textColor));
  cairo_set_scaled_font(cr, f.scaled);
  if (angle == 0) {
    double pen = x;
    for (int i = 0; i < n; ++i) {
      unsigned char ch = (unsigned char)s[i];
      glyphs[i] = cairo_glyph_t{f.glyph[ch], pen, y};
      pen += dx ? dx[i] : f.advance[ch];
    }
    showGlyphs(d, cr, glyphs, s, n);
  } else {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -th);
    double pen = 0;
    for (int i = 0; i < n; ++i) {
      unsigned char ch = (unsigned char)s[i];
      glyphs[i] = cairo_glyph_t{f.glyph[ch], pen, 0};
      pen += dx ? dx[i] : f.advance[ch];
    }
    showGlyphs(d, cr, glyphs, s, n);
    cairo_restore(cr);
  }
  auto line = [&](double off, int thick) {
    double ax = x + vx * off, ay = y + vy * off;
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, ax + ux * width, ay + uy * width);
    cairo_line_to(cr, ax + ux * width + vx * thick, ay + uy * width + vy * thick);
    cairo_line_to(cr, ax + vx * thick, ay + vy * thick);
    cairo_close_path(cr);
    cairo_fill(cr);
  };
  if (lf.lfUnderline)
    line(f.underlinePos, f.underlineThick);
  if (lf.lfStrikeOut)
    line(-f.strikePos, f.underlineThick);
}

BOOL textOut(HDC hdc, int x, int y, UINT options, const RECT *rc, LPCSTR s, int n, const INT *dx) {
  GDI_META(hdc, text, x, y, options, rc, s, n, dx);
  auto d = getDC(hdc);
  if (!d || n < 0 || (n > 0 && !s))
    return FALSE;
  auto f = currentFont(*d);
  if (!f)
    return FALSE;
  const LOGFONT &lf = d->st.font->lf;
  int width = 0;
  for (int i = 0; i < n; ++i)
    width += dx ? dx[i] : f->advance[(unsigned char)s[i]];
  UINT align = d->st.textAlign;
  if (align & TA_UPDATECP) {
    x = d->st.cur.x;
    y = d->st.cur.y;
  }
  double angle = lf.lfEscapement / 10.0;
  double th = angle * M_PI / 180.0;
  double ux = std::cos(th), uy = -std::sin(th), vx = -uy, vy = ux;
  double shift = 0, drop = 0;
  if ((align & TA_CENTER) == TA_CENTER)
    shift = -width / 2;
  else if (align & TA_RIGHT)
    shift = -width;
  if ((align & TA_BASELINE) == TA_BASELINE)
    drop = 0;
  else if (align & TA_BOTTOM)
    drop = -f->tm.tmDescent;
  else
    drop = f->tm.tmAscent;
  double sx = x + offX(*d) + ux * shift + vx * drop;
  double sy = y + offY(*d) + uy * shift + vy * drop;
  if (align & TA_UPDATECP) {
    if ((align & TA_CENTER) != TA_CENTER) {
      double adv = (align & TA_RIGHT) ? -width : width;
      d->st.cur.x = x + (int)std::lround(ux * adv);
      d->st.cur.y = y + (int)std::lround(uy * adv);
    }
  }
  cairo_t *cr = context(*d);
  if (!cr)
    return TRUE;
  if (rc && (options & ETO_OPAQUE)) {
    Brush bk;
    bk.color = d->st.bkColor;
    fillRectSurface(
        *d, RECT{rc->left + offX(*d), rc->top + offY(*d), rc->right + offX(*d), rc->bottom + offY(*d)}, bk,
        R2_COPYPEN);
  }
  bool clipped = rc && (options & ETO_CLIPPED);
  if (clipped) {
    cairo_save(cr);
    cairo_rectangle(cr, rc->left + offX(*d), rc->top + offY(*d), rc->right - rc->left, rc->bottom - rc->top);
    cairo_clip(cr);
  }
  drawRun(*d, *f, lf, sx, sy, angle, s, n, dx, width);
  if (clipped)
    cairo_restore(cr);
  return TRUE;
}

} // namespace
} // namespace gdi

using namespace gdi;

HFONT CreateFontIndirect(const LOGFONT *lf) {
  if (!lf)
    return nullptr;
  auto f = std::make_shared<Font>();
  f->lf = *lf;
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return (HFONT)addHandle(f);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = (BYTE)italic;
  lf.lfUnderline = (BYTE)underline;
  lf.lfStrikeOut = (BYTE)strikeOut;
  lf.lfCharSet = (BYTE)charSet;
  lf.lfOutPrecision = (BYTE)outPrecision;
  lf.lfClipPrecision = (BYTE)clipPrecision;
  lf.lfQuality = (BYTE)quality;
  lf.lfPitchAndFamily = (BYTE)pitchAndFamily;
  if (face)
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm) {
  auto d = getDC(hdc);
  if (!d || !tm)
    return FALSE;
  auto f = currentFont(*d);
  if (!f)
    return FALSE;
  *tm = f->tm;
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  auto d = getDC(hdc);
  if (!d || !size || count < 0 || (count > 0 && !text))
    return FALSE;
  auto f = currentFont(*d);
  if (!f)
    return FALSE;
  size->cx = textWidth(*f, text, count);
  size->cy = f->tm.tmHeight;
  return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32(hdc, text, count, size);
}

BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, INT *widths) {
  auto d = getDC(hdc);
  if (!d || !widths || last < first || last > 255)
    return FALSE;
  auto f = currentFont(*d);
  if (!f)
    return FALSE;
  for (UINT c = first; c <= last; ++c)
    widths[c - first] = f->advance[c];
  return TRUE;
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, INT *widths) {
  return GetCharWidth32(hdc, first, last, widths);
}

int GetTextFace(HDC hdc, int count, LPSTR face) {
  auto d = getDC(hdc);
  if (!d)
    return 0;
  auto f = currentFont(*d);
  if (!f)
    return 0;
  int len = (int)f->face.size();
  if (!face)
    return len + 1;
  if (count <= 0)
    return 0;
  int n = std::min(len, count - 1);
  std::memcpy(face, f->face.data(), (size_t)n);
  face[n] = 0;
  return n;
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
  GDI_SCREEN_FANOUT(hdc, TextOut(hdc, x, y, text, count));
  return textOut(hdc, x, y, 0, nullptr, text, count, nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT *rc, LPCSTR text, UINT count, const INT *dx) {
  GDI_SCREEN_FANOUT(hdc, ExtTextOut(hdc, x, y, options, rc, text, count, dx));
  if (count > 0x7FFFFFFF)
    return FALSE;
  return textOut(hdc, x, y, options, rc, text, (int)count, dx);
}

// ---- DrawText ------------------------------------------------------------

namespace {

struct Line {
  std::string text;
  int prefixAt = -1; // index of the character underlined by "&"
};

// Splits text into lines by newlines and, with DT_WORDBREAK, by width.
std::vector<Line> layout(const FontInstance &f, const char *s, int n, UINT fmt, int width) {
  std::vector<Line> lines;
  Line cur;
  int tabW = 8 * f.tm.tmAveCharWidth;
  auto widthOf = [&](const std::string &t) {
    int w = 0;
    for (unsigned char c : t)
      w += c == '\t' && (fmt & DT_EXPANDTABS) ? tabW - (w % std::max(tabW, 1)) : f.advance[c];
    return w;
  };
  auto flush = [&] {
    lines.push_back(cur);
    cur = Line{};
  };
  for (int i = 0; i < n; ++i) {
    char c = s[i];
    if (!(fmt & DT_SINGLELINE) && (c == '\n' || c == '\r')) {
      if (c == '\r' && i + 1 < n && s[i + 1] == '\n')
        ++i;
      flush();
      continue;
    }
    if (!(fmt & DT_NOPREFIX) && c == '&') {
      if (i + 1 < n && s[i + 1] == '&') {
        cur.text += '&';
        ++i;
      } else if (i + 1 < n) {
        cur.prefixAt = (int)cur.text.size();
      }
      continue;
    }
    cur.text += c;
    if ((fmt & DT_WORDBREAK) && !(fmt & DT_SINGLELINE) && widthOf(cur.text) > width && cur.text.size() > 1) {
      size_t brk = cur.text.find_last_of(' ');
      Line next;
      int skipped = 0; // the space the line breaks at is not drawn
      if (brk != std::string::npos && brk > 0) {
        next.text = cur.text.substr(brk + 1);
        cur.text.erase(brk);
        skipped = 1;
      } else {
        // A word wider than the box is broken inside.
        next.text = cur.text.substr(cur.text.size() - 1);
        cur.text.pop_back();
      }
      if (cur.prefixAt >= (int)cur.text.size()) {
        int at = cur.prefixAt - (int)cur.text.size() - skipped;
        next.prefixAt = at >= 0 ? at : -1;
        cur.prefixAt = -1;
      }
      flush();
      cur = next;
    }
  }
  if (!cur.text.empty() || lines.empty() || (n > 0 && s[n - 1] != '\n'))
    flush();
  return lines;
}

int widthOf(const FontInstance &f, const std::string &t) { return textWidth(f, t.data(), (int)t.size()); }

// A line wider than the box loses characters for "...": at its end, or with
// DT_PATH_ELLIPSIS just before its last folder separator, so that a path
// keeps as much of its start as fits and its file name whole. A file name
// too wide for the box is shortened at the end instead.
void shorten(const FontInstance &f, Line &l, UINT fmt, int width) {
  if (!(fmt & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) || widthOf(f, l.text) <= width)
    return;
  const std::string dots = "...";
  if (fmt & DT_PATH_ELLIPSIS) {
    size_t sep = l.text.find_last_of("/\\");
    if (sep != std::string::npos && sep > 0) {
      std::string head = l.text.substr(0, sep), tail = l.text.substr(sep);
      while (!head.empty() && widthOf(f, head + dots + tail) > width)
        head.pop_back();
      if (widthOf(f, head + dots + tail) <= width) {
        if (l.prefixAt >= (int)sep)
          l.prefixAt += (int)(head.size() + dots.size()) - (int)sep;
        else if (l.prefixAt >= (int)head.size())
          l.prefixAt = -1;
        l.text = head + dots + tail;
        return;
      }
    }
  }
  while (!l.text.empty() && widthOf(f, l.text + dots) > width)
    l.text.pop_back();
  if (l.prefixAt >= (int)l.text.size())
    l.prefixAt = -1;
  l.text += dots;
}

} // namespace

int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rc, UINT fmt) {
  if (!(fmt & DT_CALCRECT))
    GDI_SCREEN_FANOUT(hdc, DrawText(hdc, text, count, rc, fmt));
  auto d = getDC(hdc);
  if (!d || !rc || !text)
    return 0;
  if (count < 0)
    count = (int)std::strlen(text);
  auto f = currentFont(*d);
  if (!f)
    return 0;
  int width = rc->right - rc->left;
  std::vector<Line> lines = layout(*f, text, count, fmt, width);
  int lineH = f->tm.tmHeight + ((fmt & DT_EXTERNALLEADING) ? f->tm.tmExternalLeading : 0);
  int tabW = 8 * f->tm.tmAveCharWidth;
  auto expand = [&](const std::string &t) {
    if (!(fmt & DT_EXPANDTABS))
      return t;
    std::string r;
    int w = 0;
    for (char c : t) {
      if (c == '\t') {
        int to = tabW ? (w / tabW + 1) * tabW : w;
        while (w < to) {
          r += ' ';
          w += f->advance[' '] ? f->advance[' '] : to - w;
        }
      } else {
        r += c;
        w += f->advance[(unsigned char)c];
      }
    }
    return r;
  };
  int maxW = 0;
  for (auto &l : lines) {
    l.text = expand(l.text);
    shorten(*f, l, fmt, width);
    maxW = std::max(maxW, textWidth(*f, l.text.data(), (int)l.text.size()));
  }
  int total = lineH * (int)lines.size();
  if (fmt & DT_CALCRECT) {
    rc->right = rc->left + maxW;
    rc->bottom = rc->top + total;
    return total;
  }
  int y = rc->top;
  if (fmt & DT_SINGLELINE) {
    if (fmt & DT_VCENTER)
      y = rc->top + (rc->bottom - rc->top - lineH) / 2;
    else if (fmt & DT_BOTTOM)
      y = rc->bottom - lineH;
  }
  UINT savedAlign = d->st.textAlign;
  POINT savedCur = d->st.cur;
  d->st.textAlign = TA_TOP | TA_LEFT;
  for (const Line &l : lines) {
    int w = textWidth(*f, l.text.data(), (int)l.text.size());
    int x = rc->left;
    if (fmt & DT_CENTER)
      x = rc->left + (width - w) / 2;
    else if (fmt & DT_RIGHT)
      x = rc->right - w;
    textOut(hdc, x, y, (fmt & DT_NOCLIP) ? 0 : ETO_CLIPPED, rc, l.text.data(), (int)l.text.size(), nullptr);
    if (l.prefixAt >= 0 && l.prefixAt < (int)l.text.size() && !(fmt & DT_HIDEPREFIX)) {
      int ux = x + textWidth(*f, l.text.data(), l.prefixAt);
      int uw = f->advance[(unsigned char)l.text[(size_t)l.prefixAt]];
      Brush b;
      b.color = d->st.textColor;
      int base = y + f->tm.tmAscent + 1 + offY(*d);
      fillRectSurface(*d, RECT{ux + offX(*d), base, ux + uw + offX(*d), base + 1}, b, R2_COPYPEN);
    }
    y += lineH;
  }
  d->st.textAlign = savedAlign;
  d->st.cur = savedCur;
  return total;
}
