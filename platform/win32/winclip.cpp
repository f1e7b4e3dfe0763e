// The clipboard (text) and the moveable memory that carries it.
#include "winimpl.h"
#include "winmeta.h"
#include "wintext.h"

#include <cstdlib>
#include <cstring>
#include <set>

namespace dvwin {
namespace {

struct GlobalBlock {
  size_t size;
  int locks;
  // The bytes follow.
};

std::set<void *> &blocks() {
  static std::set<void *> b;
  return b;
}

GlobalBlock *block(HGLOBAL h) { return blocks().count(h) ? static_cast<GlobalBlock *>(h) : nullptr; }

} // namespace
} // namespace dvwin

using namespace dvwin;

HGLOBAL GlobalAlloc(UINT, size_t bytes) {
  auto *b = static_cast<GlobalBlock *>(calloc(1, sizeof(GlobalBlock) + bytes + 1));
  if (!b)
    return nullptr;
  b->size = bytes;
  blocks().insert(b);
  return b;
}

// Handles that are not ours pass through, so a plain pointer may stand for
// a block.
LPVOID GlobalLock(HGLOBAL mem) {
  GlobalBlock *b = block(mem);
  if (!b)
    return mem;
  b->locks++;
  return b + 1;
}

BOOL GlobalUnlock(HGLOBAL mem) {
  GlobalBlock *b = block(mem);
  if (!b || b->locks == 0)
    return FALSE;
  return --b->locks != 0;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  GlobalBlock *b = block(mem);
  if (!b)
    return mem;
  blocks().erase(b);
  free(b);
  return nullptr;
}

size_t GlobalSize(HGLOBAL mem) {
  GlobalBlock *b = block(mem);
  return b ? b->size : 0;
}

BOOL OpenClipboard(HWND owner) {
  State &s = st();
  if (s.clipboardOpen)
    return FALSE;
  s.clipboardOpen = true;
  s.clipboardOwner = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  State &s = st();
  if (!s.clipboardOpen)
    return FALSE;
  s.clipboardOpen = false;
  return TRUE;
}

namespace {

// Blocks given to the clipboard belong to it (as in Win32): it frees them
// when its contents change, and the caller's own GlobalFree does nothing.
void dropGivenBlock(State &s) {
  free(s.clipboardGiven);
  s.clipboardGiven = nullptr;
}

void dropReadBlock(State &s) {
  if (s.clipboardRead)
    GlobalFree(s.clipboardRead);
  s.clipboardRead = nullptr;
}

// A metafile picture on the clipboard is the clipboard's, metafile and all.
void dropPicture(State &s) {
  if (!s.clipboardPict)
    return;
  if (auto *p = static_cast<METAFILEPICT *>(GlobalLock(s.clipboardPict))) {
    DeleteMetaFile(p->hMF);
    GlobalUnlock(s.clipboardPict);
  }
  GlobalFree(s.clipboardPict);
  s.clipboardPict = nullptr;
}

} // namespace

BOOL EmptyClipboard() {
  State &s = st();
  if (!s.clipboardOpen)
    return FALSE;
  s.clipboardText.clear();
  s.clipboardHasText = false;
  dropGivenBlock(s);
  dropReadBlock(s);
  dropPicture(s);
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format == CF_METAFILEPICT)
    return st().clipboardPict != nullptr;
  if (format != CF_TEXT && format != CF_OEMTEXT)
    return FALSE;
  State &s = st();
  std::string utf8;
  if (s.backend->getClipboardText(&utf8))
    return TRUE;
  return s.clipboardHasText;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  State &s = st();
  if (format == CF_METAFILEPICT) {
    // Only a block holding a metafile picture is taken.
    if (!s.clipboardOpen || !data || GlobalSize(data) < sizeof(METAFILEPICT))
      return nullptr;
    dropPicture(s);
    s.clipboardPict = data;
    return data;
  }
  if (!s.clipboardOpen || (format != CF_TEXT && format != CF_OEMTEXT) || !data)
    return nullptr;
  const char *text = static_cast<const char *>(GlobalLock(data));
  GlobalBlock *b = block(data);
  size_t n = b ? strnlen(text, b->size) : strlen(text);
  s.clipboardText.assign(text, n);
  s.clipboardHasText = true;
  if (b) {
    dropGivenBlock(s);
    blocks().erase(b);
    s.clipboardGiven = b;
  }
  s.backend->setClipboardText(cp1252ToUtf8(s.clipboardText));
  return data;
}

HANDLE GetClipboardData(UINT format) {
  State &s = st();
  if (format == CF_METAFILEPICT)
    return s.clipboardOpen ? s.clipboardPict : nullptr;
  if (!s.clipboardOpen || (format != CF_TEXT && format != CF_OEMTEXT))
    return nullptr;
  std::string utf8, text;
  if (s.backend->getClipboardText(&utf8))
    text = utf8ToCp1252(utf8);
  else if (s.clipboardHasText)
    text = s.clipboardText;
  else
    return nullptr;
  // A block of its own, so that GlobalSize and GlobalLock work on it; it
  // stays the clipboard's.
  dropReadBlock(s);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!h)
    return nullptr;
  memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
  GlobalUnlock(h);
  s.clipboardRead = h;
  return h;
}
