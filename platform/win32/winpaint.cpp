// Painting: update regions, WM_PAINT, device contexts on the backing
// surfaces, scrolling, the caret, and presentation by the backend.
#include "win32/gdisurface.h"
#include "winimpl.h"

#include <cstring>
#include <unordered_map>

namespace dvwin {
namespace {

// Tracks what each window still has to paint and hands out DCs that draw into one cairo surface
// per top-level window. Invalidation adds rectangles down the window tree, findPaintWindow picks a
// window with work pending, BeginPaint takes its rectangles and EndPaint releases the DC. Drawing
// marks the top-level window dirty, and presentDirty passes dirty surfaces to the backend. The DC
// table lets refreshDCs aim held DCs again after a move or resize. The caret is inverted pixels in
// the same surface, so painting and scrolling take it off first.
struct DcInfo {
  // A handle, not a pointer, so that a destroyed window is noticed on lookup. Null for screen DCs
  // and for DCs that outlived their window.
  HWND owner = nullptr;
  cairo_surface_t *surface = nullptr; // our reference, kept while the DC lives
  // True when the origin is the corner of the whole window, false when it is the corner of the
  // client area.
  bool windowArea = false;
  bool own = false;        // the client DC of a CS_OWNDC window, kept for its life
  int holds = 0;           // own DC: handed out and not yet released
  bool limited = false;    // reaches only `limit` (a paint's update region)
  // Without `limited` this holds the whole area as it was at the last placement, and a refresh
  // computes it anew.
  std::vector<RECT> limit; // client coordinates
  bool ownRegion = false;  // the caller gave the region (DCX_INTERSECTRGN)
};

std::unordered_map<HDC, DcInfo> &dcTable() {
  static std::unordered_map<HDC, DcInfo> table;
  return table;
}

constexpr size_t kMaxUpdateRects = 16;

// The stored client rectangle is relative to the window's corner; {4, 24, 204, 124} becomes {0, 0,
// 200, 100}.
RECT clientBox(Window *w) {
  return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

RECT updateBox(Window *w) {
  RECT box{};
  for (const RECT &r : w->update)
    box = rectUnion(box, r);
  return box;
}

void addUpdate(Window *w, const RECT &r) {
  RECT c = rectIntersect(r, clientBox(w));
  if (rectEmpty(c))
    return;
  // Only a rectangle lying wholly inside one already listed is dropped, so entries of the list may
  // overlap.
  for (const RECT &u : w->update)
    if (c.left >= u.left && c.top >= u.top && c.right <= u.right && c.bottom <= u.bottom)
      return;
  w->update.push_back(c);
  // The seventeenth rectangle collapses the list into its bounding box: more may be repainted than
  // was asked for, but not less.
  if (w->update.size() > kMaxUpdateRects) {
    RECT box = updateBox(w);
    w->update.assign(1, box);
  }
}

// Rectangle difference a - b as up to four rectangles.
void subtract(const RECT &a, const RECT &b, std::vector<RECT> &out) {
  // The side pieces span only the height of the overlap, so no pieces overlap. Taking {20, 30, 60,
  // 70} from {0, 0, 100, 100} leaves rows 0-30 and 70-100 at full width, and columns 0-20 and
  // 60-100 in rows 30-70. If b covers a, nothing is added.
  RECT i = rectIntersect(a, b);
  if (rectEmpty(i)) {
    out.push_back(a);
    return;
  }
  if (a.top < i.top)
    out.push_back(RECT{a.left, a.top, a.right, i.top});
  if (i.bottom < a.bottom)
    out.push_back(RECT{a.left, i.bottom, a.right, a.bottom});
  if (a.left < i.left)
    out.push_back(RECT{a.left, i.top, i.left, i.bottom});
  if (i.right < a.right)
    out.push_back(RECT{i.right, i.top, a.right, i.bottom});
}

// One rectangle can turn into four, so the result is collected apart from the list being read. The
// size cap is applied again only by the next addUpdate.
void removeUpdate(Window *w, const RECT &r) {
  std::vector<RECT> out;
  for (const RECT &u : w->update)
    subtract(u, r, out);
  w->update.swap(out);
}

Window *topOf(Window *w) { return topLevelOf(w); }

// The clip of a DC in its own coordinates: the given rectangles less the
// children (WS_CLIPCHILDREN) and the siblings above (WS_CLIPSIBLINGS).
HRGN clipRegion(Window *w, const std::vector<RECT> &rects, bool windowArea) {
  bool clipChildren = (w->style & WS_CLIPCHILDREN) && !w->children.empty();
  bool clipSiblings = (w->style & WS_CLIPSIBLINGS) && w->isChild();
  // A single rectangle needs no region, since the clip rectangle that placeDC sets already
  // describes it.
  if (rects.size() <= 1 && !clipChildren && !clipSiblings)
    return nullptr;
  // The result belongs to the caller, which has to delete it; tmp is reused for each rectangle.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  HRGN tmp = CreateRectRgn(0, 0, 0, 0);
  for (const RECT &r : rects) {
    SetRectRgn(tmp, r.left, r.top, r.right, r.bottom);
    CombineRgn(rgn, rgn, tmp, RGN_OR);
  }
  // Child rectangles are in client coordinates; a window DC is offset.
  int dx = windowArea ? w->client.left : 0, dy = windowArea ? w->client.top : 0;
  if (clipChildren)
    for (Window *c : w->children) {
      if (!(c->style & WS_VISIBLE))
        continue;
      RECT r = rectOffset(c->rect, dx, dy);
      SetRectRgn(tmp, r.left, r.top, r.right, r.bottom);
      CombineRgn(rgn, rgn, tmp, RGN_DIFF);
    }
  if (clipSiblings) {
    // Sibling rectangles are in the parent's client coordinates. With this window at 50 and its
    // client area 2 further in, a sibling at 60 lies at 10 in a window DC and at 8 in a client DC.
    int sx = -w->rect.left - (windowArea ? 0 : w->client.left);
    int sy = -w->rect.top - (windowArea ? 0 : w->client.top);
    for (Window *sib : w->parent->children) {
      // Children are listed topmost first, so the siblings from here on lie below this window and
      // cut nothing out of it.
      if (sib == w)
        break;
      if (!(sib->style & WS_VISIBLE))
        continue;
      RECT r = rectOffset(sib->rect, sx, sy);
      SetRectRgn(tmp, r.left, r.top, r.right, r.bottom);
      CombineRgn(rgn, rgn, tmp, RGN_DIFF);
    }
  }
  DeleteObject(tmp);
  return rgn;
}

bool ownsDC(const Window *w) { return w->cls && (w->cls->style & CS_OWNDC); }

// The DC keeps the surface it draws into alive.
void keepSurface(DcInfo &info, cairo_surface_t *surface) {
  // Returning early keeps the count at one reference per DC, which is what forgetDC drops.
  if (info.surface == surface)
    return;
  cairo_surface_reference(surface);
  if (info.surface)
    cairo_surface_destroy(info.surface);
  info.surface = surface;
}

// Aims `dc` at w's part of the surface and limits it to `limit` (client
// coordinates; the whole area without one), less what clipRegion removes.
void placeDC(HDC dc, Window *w, Window *top, bool windowArea, const std::vector<RECT> *limit) {
  POINT o = surfaceOrigin(w, !windowArea);
  RECT clip = visibleSurfaceRect(w, !windowArea);
  std::vector<RECT> rects;
  if (limit) {
    RECT box{};
    for (const RECT &r : *limit)
      box = rectUnion(box, r);
    // This narrows the clip only to the bounding box of the limit; the gaps between its rectangles
    // are left to the region from clipRegion.
    clip = rectIntersect(clip, rectOffset(box, o.x, o.y));
    rects = *limit;
  } else {
    RECT whole =
        windowArea ? RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top} : clientBox(w);
    rects.push_back(whole);
  }
  auto &info = dcTable()[dc];
  info.limited = limit != nullptr;
  info.limit = rects;
  // Each placement sets a region built here, so one given by the caller earlier no longer counts.
  info.ownRegion = false;
  keepSurface(info, top->surface);
  gdiRetargetSurfaceDC(dc, top->surface, o.x, o.y, clip);
  HRGN rgn = clipRegion(w, rects, windowArea);
  gdiSetSurfaceDCRegion(dc, rgn);
  if (rgn)
    DeleteObject(rgn);
}

// A CS_OWNDC window has one client DC for its life: what a program sets in
// it (colours, modes, selections, mapping) stays from one GetDC or
// BeginPaint to the next; only where it may draw is set anew each time.
HDC makeDC(Window *w, bool windowArea, const std::vector<RECT> *limit) {
  Window *top = topOf(w);
  if (!top)
    return nullptr;
  // Must come before the DC is made: the surface may not exist yet or may have the wrong size for
  // the window.
  ensureSurface(top);
  bool own = !windowArea && ownsDC(w);
  HDC dc = own ? w->ownDC : nullptr;
  if (!dc) {
    // Created with an empty clip; placeDC below gives it its real origin and reach, for new and
    // reused DCs alike.
    dc = gdiCreateSurfaceDC(top->surface, 0, 0, RECT{}, w->handle);
    if (!dc)
      return nullptr;
    DcInfo &info = dcTable()[dc];
    info.owner = w->handle;
    info.windowArea = windowArea;
    info.own = own;
    w->dcs.push_back(dc);
    if (own)
      w->ownDC = dc;
  }
  placeDC(dc, w, top, windowArea, limit);
  // Nested GetDC and BeginPaint calls on such a window get the same handle, so the hand-outs are
  // counted.
  if (own)
    ++dcTable()[dc].holds;
  return dc;
}

void forgetDC(HDC dc) {
  auto &t = dcTable();
  auto it = t.find(dc);
  if (it == t.end())
    return;
  // Copied because erasing the entry destroys it, while its surface and owner are still needed
  // below.
  DcInfo info = it->second;
  t.erase(it);
  // The DC goes before the reference that keeps its surface alive.
  gdiDeleteSurfaceDC(dc);
  cairo_surface_destroy(info.surface);
  if (Window *w = fromHandle(info.owner)) {
    auto &v = w->dcs;
    for (auto i = v.begin(); i != v.end(); ++i)
      if (*i == dc) {
        v.erase(i);
        break;
      }
    if (w->ownDC == dc)
      w->ownDC = nullptr;
    if (Window *top = topOf(w))
      top->dirty = true;
  }
}

// An own DC stays; it again reaches the whole client area, as a later
// GetDC would give it.
void releaseDC(HDC dc) {
  auto it = dcTable().find(dc);
  if (it == dcTable().end())
    return;
  DcInfo &info = it->second;
  // Ordinary DCs are deleted on release, and so is an own DC whose window is gone.
  Window *w = info.own ? fromHandle(info.owner) : nullptr;
  if (!w) {
    forgetDC(dc);
    return;
  }
  // The guard keeps surplus releases from driving the count below zero.
  if (info.holds > 0)
    --info.holds;
  Window *top = topOf(w);
  if (!top || !top->surface)
    return;
  placeDC(dc, w, top, false, nullptr);
  top->dirty = true;
}

// Parents come before their children. Handles are collected instead of pointers because the
// callers run window procedures, which may destroy windows further down the list.
void paintTree(Window *w, std::vector<HWND> &out, bool children) {
  out.push_back(w->handle);
  if (children)
    for (Window *c : w->children)
      paintTree(c, out, true);
}

// Validation reaches the windows invalidation would: the part of `r` (in
// w's client coordinates) that falls on each child.
void validateWindow(Window *w, const RECT &r, bool children, UINT flags) {
  removeUpdate(w, r);
  // A pending erase is dropped only once no part of the window is left to paint.
  if (w->update.empty())
    w->eraseNeeded = false;
  if (flags & RDW_NOFRAME)
    w->frameNeeded = false;
  if (flags & RDW_NOINTERNALPAINT)
    w->internalPaint = false;
  if (!children)
    return;
  for (Window *c : w->children) {
    // Child rectangles are in the client coordinates of w. For a child at 10 whose client area
    // starts 2 further in, a left edge of 15 becomes 15 - 10 - 2 = 3.
    RECT inChild = rectIntersect(r, c->rect);
    if (rectEmpty(inChild))
      continue;
    validateWindow(c, rectOffset(inChild, -c->rect.left - c->client.left, -c->rect.top - c->client.top), true,
                   flags);
  }
}

// Pixels of the rectangle `from` (surface coordinates) move by dx, dy.
void movePixels(cairo_surface_t *s, RECT dst, int dx, int dy) {
  int width = cairo_image_surface_get_width(s), height = cairo_image_surface_get_height(s);
  // `dst` is where pixels arrive. It is clipped, traced back to its source, clipped again and
  // rebuilt, so both ends stay inside the surface and have equal size. At width 100 and dx 30, the
  // source becomes 0-70 and the target 30-100.
  dst = rectIntersect(dst, RECT{0, 0, width, height});
  RECT src = rectIntersect(rectOffset(dst, -dx, -dy), RECT{0, 0, width, height});
  dst = rectOffset(src, dx, dy);
  if (rectEmpty(dst))
    return;
  // Cairo requires a flush before its pixels are touched directly and a dirty mark afterwards.
  cairo_surface_flush(s);
  unsigned char *data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  int rowBytes = (src.right - src.left) * 4;
  int rows = src.bottom - src.top;
  // Source and target usually overlap, so copying in place could read rows already overwritten.
  // Each pixel takes four bytes in the RGB24 format.
  std::vector<unsigned char> tmp(size_t(rowBytes) * rows);
  for (int y = 0; y < rows; ++y)
    memcpy(&tmp[size_t(y) * rowBytes], data + size_t(src.top + y) * stride + src.left * 4, rowBytes);
  for (int y = 0; y < rows; ++y)
    memcpy(data + size_t(dst.top + y) * stride + dst.left * 4, &tmp[size_t(y) * rowBytes], rowBytes);
  cairo_surface_mark_dirty(s);
}

void invertPixels(cairo_surface_t *s, RECT r) {
  int width = cairo_image_surface_get_width(s), height = cairo_image_surface_get_height(s);
  r = rectIntersect(r, RECT{0, 0, width, height});
  if (rectEmpty(r))
    return;
  cairo_surface_flush(s);
  unsigned char *data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = r.top; y < r.bottom; ++y) {
    auto *row = reinterpret_cast<uint32_t *>(data + size_t(y) * stride);
    // Flips the three colour bytes and leaves the unused top byte alone; a second pass over the
    // same pixels restores them.
    for (int x = r.left; x < r.right; ++x)
      row[x] ^= 0x00FFFFFF;
  }
  cairo_surface_mark_dirty(s);
}

void drawCaret(bool on) {
  State &s = st();
  Caret &c = s.caret;
  // Inverting twice in the same state would erase the caret while it counts as drawn, or the
  // reverse.
  if (c.drawn == on)
    return;
  Window *w = fromHandle(c.hwnd);
  Window *top = w ? topOf(w) : nullptr;
  if (on) {
    if (!w || !top || !top->surface || !reallyVisible(w))
      return;
    POINT o = surfaceOrigin(w, true);
    RECT r{c.pos.x, c.pos.y, c.pos.x + c.width, c.pos.y + c.height};
    r = rectIntersect(rectOffset(r, o.x, o.y), visibleSurfaceRect(w, true));
    // Taking the caret off must invert exactly these pixels, even if the window or the caret
    // position has changed since.
    c.drawnRect = r;
    invertPixels(top->surface, r);
  } else if (top && top->surface) {
    invertPixels(top->surface, c.drawnRect);
  }
  c.drawn = on;
  if (top)
    top->dirty = true;
}

// Sends the frame and background messages without a WM_PAINT; the update region itself stays
// pending.
void eraseNow(Window *w) {
  HWND h = w->handle;
  bool erase = w->eraseNeeded && !w->update.empty();
  if (!w->frameNeeded && !erase)
    return;
  hideCaretForPaint(w);
  if (w->frameNeeded) {
    // Cleared before the call, so that a paint started from inside the handler does not send the
    // message again.
    w->frameNeeded = false;
    callProc(w, WM_NCPAINT, 1, 0);
    // The handler may have destroyed the window, hence the new lookup. The erase conditions are
    // tested again because it may also have validated it.
    w = fromHandle(h);
  }
  if (w && w->eraseNeeded && !w->update.empty()) {
    w->eraseNeeded = false;
    HDC dc = makeDC(w, false, &w->update);
    if (dc) {
      callProc(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      releaseDC(dc);
    }
  }
  restoreCaretAfterPaint();
}

} // namespace

void ensureSurface(Window *top) {
  // A window without any area still gets a surface of one pixel, so a DC has something to draw
  // into.
  int width = std::max<int>(1, top->client.right - top->client.left);
  // The menu band lies in the surface above the client area: a band of 20 and a client height of
  // 300 make 320 rows.
  int height = std::max<int>(1, menuBand(top) + top->client.bottom - top->client.top);
  cairo_surface_t *old = top->surface;
  if (old && cairo_image_surface_get_width(old) == width && cairo_image_surface_get_height(old) == height)
    return;
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t *cr = cairo_create(s);
  COLORREF bg = GetSysColor(COLOR_WINDOW);
  cairo_set_source_rgb(cr, GetRValue(bg) / 255.0, GetGValue(bg) / 255.0, GetBValue(bg) / 255.0);
  cairo_paint(cr);
  // The old picture is kept at the top left, so only the newly gained area shows the plain window
  // colour until it is painted.
  if (old) {
    cairo_set_source_surface(cr, old, 0, 0);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  top->surface = s;
  if (old) {
    // DCs hold references of their own, so the old surface survives this until refreshDCs has
    // moved them to the new one.
    cairo_surface_destroy(old);
    refreshDCs(top);
  }
  top->dirty = true;
}

void releaseSurface(Window *top) {
  // The inverted pixels go away with the surface, so the flag is cleared without inverting them
  // back.
  if (st().caret.hwnd && topOf(fromHandle(st().caret.hwnd)) == top)
    st().caret.drawn = false;
  if (top->surface)
    cairo_surface_destroy(top->surface);
  top->surface = nullptr;
}

namespace {

void refreshWindowDCs(Window *t) {
  Window *top = t ? topOf(t) : nullptr;
  if (!top || !top->surface)
    return;
  std::vector<HDC> dcs = t->dcs;
  for (HDC dc : dcs) {
    auto it = dcTable().find(dc);
    if (it == dcTable().end())
      continue;
    DcInfo &info = it->second;
    if (!info.ownRegion) {
      // Copied because placeDC overwrites the limit stored in this same entry.
      std::vector<RECT> limit = info.limit;
      placeDC(dc, t, top, info.windowArea, info.limited ? &limit : nullptr);
      continue;
    }
    // The caller's region stays as it is; only the surface, the origin and the visible rectangle
    // follow the window.
    keepSurface(info, top->surface);
    POINT o = surfaceOrigin(t, !info.windowArea);
    gdiRetargetSurfaceDC(dc, top->surface, o.x, o.y, visibleSurfaceRect(t, !info.windowArea));
  }
}

} // namespace

// Drawing code may hold a window DC for the window's life: it follows the
// window when it moves, is resized, shown or hidden, and so do the DCs of
// its parent and siblings, which leave out what it covers.
void refreshDCs(Window *w) {
  std::vector<HWND> tree;
  paintTree(w, tree, true);
  if (w->isChild())
    for (Window *sib : w->parent->children)
      if (sib != w)
        tree.push_back(sib->handle);
  if (w->isChild())
    tree.push_back(w->parent->handle);
  for (HWND h : tree)
    refreshWindowDCs(fromHandle(h));
}

void invalidateWindow(Window *w, const RECT *rc, bool erase, bool children, bool frame) {
  // Hidden windows collect no updates, and their children are not visited either.
  if (!w || w->isDesktop() || !(w->style & WS_VISIBLE))
    return;
  RECT r = rc ? *rc : clientBox(w);
  addUpdate(w, r);
  // The flag is only ever set here, so a later call without erase does not cancel an erase already
  // pending.
  if (erase)
    w->eraseNeeded = true;
  if (frame)
    w->frameNeeded = true;
  if (!children)
    return;
  for (Window *c : w->children) {
    if (!(c->style & WS_VISIBLE))
      continue;
    RECT inChild = rectIntersect(r, c->rect);
    if (rectEmpty(inChild))
      continue;
    // The frame is repainted only if the invalid part leaves the child's client area. For a child
    // at 10 with its client area at 12, a part starting at 10 touches the frame, while one
    // starting at 12 does not on that side.
    bool touchesFrame = !(
        inChild.left >= c->rect.left + c->client.left && inChild.top >= c->rect.top + c->client.top &&
        inChild.right <= c->rect.left + c->client.right && inChild.bottom <= c->rect.top + c->client.bottom);
    RECT local = rectOffset(inChild, -c->rect.left - c->client.left, -c->rect.top - c->client.top);
    invalidateWindow(c, &local, erase, true, touchesFrame);
  }
}

void removeWindowPaint(Window *w) {
  w->update.clear();
  w->eraseNeeded = w->frameNeeded = w->internalPaint = false;
  // A copy, because forgetDC removes entries from the window's own list during the loop.
  std::vector<HDC> dcs = w->dcs;
  // DCs still held keep drawing into their surface, which stays alive; they
  // only lose their window. An own DC nobody holds goes with the window.
  for (HDC dc : dcs) {
    auto it = dcTable().find(dc);
    if (it == dcTable().end())
      continue;
    if (it->second.own && it->second.holds == 0) {
      forgetDC(dc);
      continue;
    }
    // With no owner and no own flag, the later ReleaseDC takes the ordinary path and deletes the
    // DC.
    it->second.owner = nullptr;
    it->second.own = false;
  }
  w->dcs.clear();
  w->ownDC = nullptr;
}

Window *findPaintWindow(HWND filter) {
  State &s = st();
  // Pushing in reverse makes the topmost window come off the stack first; a parent is tested
  // before its children.
  std::vector<Window *> stack(s.desktop->children.rbegin(), s.desktop->children.rend());
  while (!stack.empty()) {
    Window *w = stack.back();
    stack.pop_back();
    // A hidden window takes its whole subtree out of the search.
    if (!(w->style & WS_VISIBLE))
      continue;
    // A window with noRedraw set is passed over here, but its children are still searched.
    if ((!w->update.empty() || w->internalPaint || w->frameNeeded) && !w->noRedraw &&
        (!filter || w->handle == filter || IsChild(filter, w->handle)))
      return w;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
      stack.push_back(*it);
  }
  return nullptr;
}

// The caret is an inversion of the pixels under it: whatever draws over
// those pixels or moves them (a paint or scroll of its window, of a parent,
// of a window over it; a move of a window holding it) must take it off
// first, or it is inverted back later at a place that no longer holds it.
void hideCaretForPaint(Window *w) {
  Caret &c = st().caret;
  if (!c.drawn)
    return;
  Window *cw = fromHandle(c.hwnd);
  if (!cw || topOf(cw) != topOf(w))
    return;
  // Painting elsewhere under the same top-level window leaves the caret alone unless the areas
  // meet. The whole window counts, frame included.
  if (cw == w || !rectEmpty(rectIntersect(c.drawnRect, visibleSurfaceRect(w, false))))
    drawCaret(false);
}

// Puts back a shown caret that a paint, scroll or move took off, at its
// window's place now; not while its window or a parent is still painting,
// whose end puts it back.
void restoreCaretAfterPaint() {
  Caret &c = st().caret;
  Window *cw = fromHandle(c.hwnd);
  if (!cw || c.drawn || c.hideCount != 0)
    return;
  for (Window *p = cw; p; p = p->parent)
    if (p->inPaint)
      return;
  drawCaret(true);
}

void caretWindowDestroyed(Window *w) {
  // Without this the caret record would go on naming a window that no longer exists.
  if (st().caret.hwnd == w->handle)
    DestroyCaret();
}

namespace {

// Screen DC drawing lands on the visible top-level windows under it, bottom
// to top; each shows its whole client surface (overlaps are not cut out).
int screenTargets(GdiScreenTarget *out, int max) {
  State &s = st();
  int n = 0;
  const auto &tops = s.desktop->children; // topmost first
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window *t = *it;
    if (!t->surface || !(t->style & WS_VISIBLE) || (t->style & WS_MINIMIZE))
      continue;
    // Counting goes on past `max` and works without an output array, so a caller can first ask for
    // the number.
    if (out && n < max) {
      POINT o = clientOriginOnScreen(t);
      // The surface starts at the menu band, which lies above the client origin.
      o.y -= menuBand(t);
      out[n] = GdiScreenTarget{
          t->surface, o.x, o.y,
          RECT{0, 0, cairo_image_surface_get_width(t->surface), cairo_image_surface_get_height(t->surface)},
          t->handle};
    }
    ++n;
  }
  return out ? std::min(n, max) : n;
}

void screenDrawn(HWND hwnd) {
  Window *w = fromHandle(hwnd);
  if (Window *top = w ? topOf(w) : nullptr)
    top->dirty = true;
}

} // namespace

void installScreenTargets() { gdiSetScreenTargets(screenTargets, screenDrawn); }

void presentDirty() {
  State &s = st();
  for (Window *t : s.desktop->children)
    if (t->dirty && t->surface) {
      // Cleared before presenting, so that a mark set during the call is kept for the next round.
      t->dirty = false;
      if (t->style & WS_VISIBLE)
        s.backend->present(t->handle, t->surface);
    }
}

} // namespace dvwin

using namespace dvwin;

BOOL RedrawWindow(HWND hwnd, const RECT *rc, HRGN rgn, UINT flags) {
  State &s = st();
  if (!hwnd) {
    // Handles are gathered first because immediate painting runs window procedures that can change
    // the desktop's list. Rectangle and region are not passed on: each top-level window is treated
    // whole.
    std::vector<HWND> tops;
    for (Window *t : s.desktop->children)
      tops.push_back(t->handle);
    for (HWND h : tops)
      RedrawWindow(h, nullptr, nullptr, flags | RDW_ALLCHILDREN);
    return TRUE;
  }
  Window *w = fromHandle(hwnd);
  if (!w)
    return FALSE;
  std::vector<RECT> rects;
  if (rgn) {
    // The first call only counts the rectangles; the second fills the array.
    int n = gdiRegionRects(rgn, nullptr, 0);
    rects.resize(n);
    if (n)
      gdiRegionRects(rgn, rects.data(), n);
  } else {
    rects.push_back(rc ? *rc : clientBox(w));
  }
  // RDW_ALLCHILDREN wins over RDW_NOCHILDREN. With neither, children are included unless the
  // window clips them out of its own drawing.
  bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (flags & RDW_INVALIDATE) {
    for (const RECT &r : rects)
      invalidateWindow(w, &r, flags & RDW_ERASE, children, false);
    if (flags & RDW_FRAME)
      w->frameNeeded = (w->style & WS_VISIBLE) != 0;
    if (flags & RDW_INTERNALPAINT)
      w->internalPaint = true;
  }
  if (flags & RDW_VALIDATE) {
    for (const RECT &r : rects)
      validateWindow(w, r, children, flags);
    // An empty region validates no area, but the flags that drop a pending frame or internal paint
    // still have to take effect.
    if (rects.empty())
      validateWindow(w, RECT{}, false, flags);
  }
  if (flags & RDW_NOERASE)
    w->eraseNeeded = false;
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    std::vector<HWND> tree;
    paintTree(w, tree, !(flags & RDW_NOCHILDREN));
    for (HWND h : tree) {
      // An earlier handler in this loop may have destroyed the window.
      Window *t = fromHandle(h);
      if (!t || !reallyVisible(t) || t->noRedraw)
        continue;
      // RDW_UPDATENOW calls WM_PAINT directly, before this function returns, and takes precedence
      // over RDW_ERASENOW.
      if (flags & RDW_UPDATENOW) {
        if (!t->update.empty() || t->internalPaint || t->frameNeeded) {
          callProc(t, WM_PAINT, 0, 0);
        }
      } else {
        eraseNow(t);
      }
    }
  }
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT *rc, BOOL erase) {
  return RedrawWindow(hwnd, rc, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT *rc) { return RedrawWindow(hwnd, rc, nullptr, RDW_VALIDATE); }

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  // A null region stands for the whole client area.
  if (!rgn)
    return InvalidateRect(hwnd, nullptr, erase);
  return RedrawWindow(hwnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
  if (!rgn)
    return ValidateRect(hwnd, nullptr);
  return RedrawWindow(hwnd, nullptr, rgn, RDW_VALIDATE);
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rc, BOOL erase) {
  Window *w = fromHandle(hwnd);
  if (!w)
    return FALSE;
  if (erase && w->eraseNeeded)
    eraseNow(w);
  // Erasing runs the window procedure, which may have destroyed the window.
  if (!(w = fromHandle(hwnd)))
    return FALSE;
  RECT box = updateBox(w);
  if (rc)
    *rc = box;
  return !rectEmpty(box);
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  Window *w = fromHandle(hwnd);
  if (!w || !rgn)
    return ERROR;
  if (erase && w->eraseNeeded)
    eraseNow(w);
  if (!(w = fromHandle(hwnd)))
    return ERROR;
  // Emptied first, because the update rectangles are added to whatever the region holds.
  SetRectRgn(rgn, 0, 0, 0, 0);
  HRGN tmp = CreateRectRgn(0, 0, 0, 0);
  for (const RECT &r : w->update) {
    SetRectRgn(tmp, r.left, r.top, r.right, r.bottom);
    CombineRgn(rgn, rgn, tmp, RGN_OR);
  }
  DeleteObject(tmp);
  return w->update.empty() ? NULLREGION : w->update.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL UpdateWindow(HWND hwnd) {
  if (!fromHandle(hwnd))
    return FALSE;
  return RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  Window *w = fromHandle(hwnd);
  if (!w || !ps)
    return nullptr;
  memset(ps, 0, sizeof *ps);
  hideCaretForPaint(w);
  if (w->frameNeeded) {
    w->frameNeeded = false;
    callProc(w, WM_NCPAINT, 1, 0);
    if (!(w = fromHandle(hwnd)))
      return nullptr;
  }
  std::vector<RECT> rects;
  // Taking the whole list leaves nothing pending, so areas invalidated while painting wait for the
  // next WM_PAINT.
  rects.swap(w->update);
  bool erase = w->eraseNeeded;
  w->eraseNeeded = false;
  w->internalPaint = false;
  // Set before the background is erased; until EndPaint it stops restoreCaretAfterPaint from
  // inverting pixels about to be drawn over.
  w->inPaint = true;
  RECT box{};
  for (const RECT &r : rects)
    box = rectUnion(box, r);
  ps->rcPaint = box;
  // The DC is limited to the rectangles themselves, while rcPaint is only their bounding box. An
  // empty list still limits, unlike a null pointer, which means the whole area.
  HDC dc = makeDC(w, false, &rects);
  ps->hdc = dc;
  // A nonzero answer to WM_ERASEBKGND means the background is done; zero sets fErase and leaves
  // the erasing to the program.
  if (erase && dc)
    ps->fErase = !callProc(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  else
    ps->fErase = erase;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT *ps) {
  // Released before the window is looked up, so the DC is freed even if the window was destroyed
  // during its paint.
  if (ps && ps->hdc)
    releaseDC(ps->hdc);
  Window *w = fromHandle(hwnd);
  if (!w)
    return TRUE;
  // Must be cleared before the caret is restored, which is refused while a window is still
  // painting.
  w->inPaint = false;
  restoreCaretAfterPaint();
  if (Window *top = topLevelOf(w))
    top->dirty = true;
  return TRUE;
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  State &s = st();
  Window *w = hwnd ? fromHandle(hwnd) : nullptr;
  if (!hwnd) {
    // The screen: drawing lands nowhere visible, as on a desktop we do not own.
    Window *d = s.desktop;
    if (!d->surface)
      d->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, d->rect.right, d->rect.bottom);
    HDC dc = gdiCreateSurfaceDC(d->surface, 0, 0, d->rect, nullptr);
    if (dc) {
      // This reference belongs to the table entry and is dropped by forgetDC; the desktop keeps
      // its own for later screen DCs.
      cairo_surface_reference(d->surface);
      dcTable()[dc].surface = d->surface;
    }
    return dc;
  }
  if (!w)
    return nullptr;
  HDC dc = makeDC(w, (flags & 0x1) != 0, nullptr); // DCX_WINDOW
  if (dc && clip && (flags & 0x80)) {
    gdiSetSurfaceDCRegion(dc, clip); // DCX_INTERSECTRGN
    dcTable()[dc].ownRegion = true;
  }
  return dc;
}

HDC GetDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, 0); }

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd)
    return GetDC(nullptr);
  return GetDCEx(hwnd, nullptr, 0x1);
}

int ReleaseDC(HWND, HDC hdc) {
  // The window argument is ignored, as the table already knows the owner; an unknown DC returns 0.
  if (!dcTable().count(hdc))
    return 0;
  releaseDC(hdc);
  return 1;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT *scroll, const RECT *clip, HRGN update,
                   LPRECT updateRect, UINT flags) {
  Window *w = fromHandle(hwnd);
  if (!w)
    return ERROR;
  RECT cr = clientBox(w);
  RECT src = scroll ? rectIntersect(*scroll, cr) : cr;
  RECT clipR = clip ? rectIntersect(*clip, cr) : cr;
  // Only pixels inside both rectangles move. In a client area 100 high, scrolled by dy -10 with no
  // rectangles, the area is rows 0-100, the target rows 0-90 and the exposed strip rows 90-100.
  RECT area = rectIntersect(src, clipR);
  // Bits land anywhere inside the clip rectangle when one is given (they
  // may leave the scroll rectangle); without one they stay inside it.
  RECT dst = rectIntersect(rectOffset(area, dx, dy), clip ? clipR : area);
  hideCaretForPaint(w);
  Window *top = topLevelOf(w);
  if (top && top->surface && reallyVisible(w) && !rectEmpty(dst)) {
    POINT o = surfaceOrigin(w, true);
    RECT sdst = rectIntersect(rectOffset(dst, o.x, o.y), visibleSurfaceRect(w, true));
    movePixels(top->surface, sdst, dx, dy);
    top->dirty = true;
  }
  // The pending update region moves with the pixels.
  for (RECT &r : w->update) {
    RECT in = rectIntersect(r, area);
    if (!rectEmpty(in) && in.left == r.left && in.top == r.top && in.right == r.right &&
        in.bottom == r.bottom)
      r = rectIntersect(rectOffset(r, dx, dy), clipR);
  }
  std::vector<RECT> exposed;
  subtract(area, dst, exposed);
  RECT box{};
  for (const RECT &r : exposed)
    box = rectUnion(box, r);
  if (flags & SW_SCROLLCHILDREN) {
    // Moving a child may run window procedures, so handles are collected first and looked up one
    // by one.
    std::vector<HWND> kids;
    for (Window *c : w->children)
      if (!scroll || !rectEmpty(rectIntersect(c->rect, src)))
        kids.push_back(c->handle);
    for (HWND k : kids)
      if (Window *c = fromHandle(k))
        SetWindowPos(k, nullptr, c->rect.left + dx, c->rect.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
  // The window is looked up again because moving its children may have destroyed it.
  if ((w = fromHandle(hwnd)) && (flags & SW_INVALIDATE))
    for (const RECT &r : exposed)
      RedrawWindow(hwnd, &r, nullptr,
                   RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) |
                       ((flags & SW_SCROLLCHILDREN) ? RDW_ALLCHILDREN : 0));
  if (update)
    SetRectRgn(update, box.left, box.top, box.right, box.bottom);
  if (updateRect)
    *updateRect = box;
  restoreCaretAfterPaint();
  if (rectEmpty(box))
    return NULLREGION;
  // A diagonal scroll exposes two strips: -5, -10 on 100 by 100 leaves rows 90-100 and, above
  // them, columns 95-100, which is reported as complex.
  return exposed.size() > 1 ? COMPLEXREGION : SIMPLEREGION;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT *scroll, const RECT *clip) {
  // Children move only when the whole client area scrolls; with a scroll rectangle they stay in
  // place.
  UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr, flags) != ERROR;
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!fromHandle(hwnd))
    return FALSE;
  // There is a single caret record, so the previous caret is taken off the screen before its data
  // is replaced.
  DestroyCaret();
  Caret &c = st().caret;
  c.hwnd = hwnd;
  c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  // A new caret starts hidden, and one ShowCaret brings it up.
  c.hideCount = 1;
  c.pos = POINT{0, 0};
  return TRUE;
}

BOOL DestroyCaret() {
  Caret &c = st().caret;
  if (!c.hwnd)
    return FALSE;
  // Comes before the reset, which would lose the rectangle needed to restore the pixels.
  drawCaret(false);
  c = Caret{};
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  Caret &c = st().caret;
  if (!c.hwnd || (hwnd && hwnd != c.hwnd))
    return FALSE;
  // Hides add up: after two HideCaret calls only the second ShowCaret draws. Further calls at zero
  // change nothing.
  if (c.hideCount > 0 && --c.hideCount == 0)
    restoreCaretAfterPaint();
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  Caret &c = st().caret;
  if (!c.hwnd || (hwnd && hwnd != c.hwnd))
    return FALSE;
  if (c.hideCount++ == 0)
    drawCaret(false);
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  Caret &c = st().caret;
  if (!c.hwnd)
    return FALSE;
  // A caret that was not on screen only takes the new position and stays off.
  bool was = c.drawn;
  drawCaret(false);
  c.pos = POINT{x, y};
  if (was)
    drawCaret(true);
  return TRUE;
}

BOOL GetCaretPos(LPPOINT pt) {
  Caret &c = st().caret;
  if (!c.hwnd || !pt)
    return FALSE;
  *pt = c.pos;
  return TRUE;
}

UINT GetCaretBlinkTime() { return st().caretBlink; }

BOOL SetCaretBlinkTime(UINT ms) {
  st().caretBlink = ms;
  return TRUE;
}
