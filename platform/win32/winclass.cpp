// Window classes: registration, lookup and the class slots.
#include "winimpl.h"

#include <cctype>
#include <cstring>

namespace dvwin {
namespace {

// Keeps the registered window classes in the shared state and answers the Win32 class calls from
// them. RegisterClass and RegisterClassEx both end in registerClass, which checks the arguments,
// assigns an atom and appends a record; lookup later finds it by lower-cased name or by atom.
// Windows point at their class record, so the class-long calls reach it through a window handle,
// and UnregisterClass refuses while the record still counts windows. Registration and lookup must
// build their keys with the same function, or names would stop matching.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    c = char(tolower(static_cast<unsigned char>(c)));
  return out;
}

// A class name may be an atom made into a pointer (MAKEINTATOM).
WndClass *lookup(LPCSTR name) {
  if (!name)
    return nullptr;
  State &s = st();
  if (IS_INTRESOURCE(name)) {
    // An atom travels in the pointer value itself, so it must be told apart before the name is
    // read as a string; dereferencing it would crash.
    ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    for (auto &c : s.classes)
      if (c->atom == atom)
        return c.get();
    return nullptr;
  }
  std::string key = lower(name);
  for (auto &c : s.classes)
    if (c->key == key)
      return c.get();
  return nullptr;
}

// Returns the new atom, or 0 with the last error set. Names must be real strings here, since atoms
// are handed out and not chosen, and both extra sizes must lie between 0 and 40000.
ATOM registerClass(UINT style, WNDPROC proc, int clsExtra, int wndExtra, HINSTANCE inst, HICON icon,
                   HCURSOR cursor, HBRUSH bg, LPCSTR menu, LPCSTR name, HICON iconSm) {
  if (!name || IS_INTRESOURCE(name) || !*name || !proc || clsExtra < 0 || wndExtra < 0 || clsExtra > 40000 ||
      wndExtra > 40000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The comparison ignores case, so "Edit" is refused once "EDIT" exists.
  if (lookup(name)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  State &s = st();
  auto c = std::make_unique<WndClass>();
  c->name = name;
  c->key = lower(name);
  c->atom = s.nextAtom++;
  c->style = style;
  c->proc = proc;
  c->clsExtra = clsExtra;
  c->wndExtra = wndExtra;
  c->inst = inst;
  c->icon = icon;
  c->iconSm = iconSm;
  c->cursor = cursor;
  c->background = bg;
  // Only a menu given by name is kept; a numeric resource id is no string to copy and leaves
  // menuName empty.
  if (menu && !IS_INTRESOURCE(menu))
    c->menuName = menu;
  // The extra bytes start at zero, so a slot reads 0 until it is set.
  c->extra.assign(clsExtra, 0);
  // Read before the move, after which c is empty.
  ATOM atom = c->atom;
  s.classes.push_back(std::move(c));
  return atom;
}

bool readExtra(const std::vector<uint8_t> &bytes, int index, size_t size, uint64_t *out) {
  // The negative test comes first because the cast would turn a negative index into a huge one.
  // The whole value must fit: with 12 extra bytes and a size of 8, indexes 0 to 4 work and 5
  // fails.
  if (index < 0 || size_t(index) + size > bytes.size())
    return false;
  uint64_t v = 0;
  // memcpy allows any byte index, aligned or not.
  memcpy(&v, bytes.data() + index, size);
  *out = v;
  return true;
}

// Uses the same bounds as readExtra, so a slot that can be read can also be written; a failed
// write changes nothing.
bool writeExtra(std::vector<uint8_t> &bytes, int index, size_t size, uint64_t v) {
  if (index < 0 || size_t(index) + size > bytes.size())
    return false;
  memcpy(bytes.data() + index, &v, size);
  return true;
}

} // namespace

WndClass *findClass(LPCSTR name) { return lookup(name); }

} // namespace dvwin

using namespace dvwin;

ATOM RegisterClass(const WNDCLASS *wc) {
  if (!wc)
    return 0;
  return registerClass(wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance, wc->hIcon,
                       wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr);
}

ATOM RegisterClassEx(const WNDCLASSEX *wc) {
  // cbSize tells which layout the caller filled in; any other size is refused before the remaining
  // fields are used.
  if (!wc || wc->cbSize != sizeof(WNDCLASSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return registerClass(wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance, wc->hIcon,
                       wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, wc->hIconSm);
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  WndClass *c = lookup(className);
  if (!c) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
  }
  // Live windows still point at the record, and erasing it would leave those pointers dangling.
  if (c->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  auto &v = st().classes;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->get() == c) {
      // Erasing destroys the record through its unique_ptr, so c must not be used from here on.
      // The loop has to stop as well, because the iterator is now invalid.
      v.erase(it);
      break;
    }
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS *out) {
  WndClass *c = lookup(className);
  if (!c || !out) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
  }
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->cbClsExtra = c->clsExtra;
  out->cbWndExtra = c->wndExtra;
  out->hInstance = c->inst;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  // The two name pointers refer to the record's own strings and are good only while the class
  // stays registered.
  out->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
  out->lpszClassName = c->name.c_str();
  // The atom doubles as the BOOL result.
  return c->atom;
}

BOOL GetClassInfoEx(HINSTANCE inst, LPCSTR className, WNDCLASSEX *out) {
  if (!out)
    return FALSE;
  WNDCLASS wc;
  BOOL ok = GetClassInfo(inst, className, &wc);
  if (!ok)
    return FALSE;
  out->cbSize = sizeof(WNDCLASSEX);
  out->style = wc.style;
  out->lpfnWndProc = wc.lpfnWndProc;
  out->cbClsExtra = wc.cbClsExtra;
  out->cbWndExtra = wc.cbWndExtra;
  out->hInstance = wc.hInstance;
  out->hIcon = wc.hIcon;
  out->hCursor = wc.hCursor;
  out->hbrBackground = wc.hbrBackground;
  out->lpszMenuName = wc.lpszMenuName;
  out->lpszClassName = wc.lpszClassName;
  // WNDCLASS has no small icon, so it is read from the record; the lookup succeeds because
  // GetClassInfo has just found the same name.
  out->hIconSm = lookup(className)->iconSm;
  return ok;
}

int GetClassName(HWND hwnd, LPSTR buf, int size) {
  Window *w = fromHandle(hwnd);
  if (!w || !buf || size <= 0)
    return 0;
  // A window without a class reports "#32769", the Win32 class name of the desktop. The reference
  // keeps the temporary string alive to the end of the function.
  const std::string &name = w->cls ? w->cls->name : std::string("#32769");
  // One byte is reserved for the terminator, so a longer name is cut: with size 4, "Button"
  // becomes "But" and 3 is returned.
  int n = std::min<int>(size - 1, int(name.size()));
  memcpy(buf, name.data(), n);
  buf[n] = 0;
  return n;
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
  Window *w = fromHandle(hwnd);
  if (!w || !w->cls) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  WndClass *c = w->cls;
  switch (index) {
  case GCLP_MENUNAME: return reinterpret_cast<ULONG_PTR>(c->menuName.c_str());
  case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c->background);
  case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c->cursor);
  case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c->icon);
  case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c->iconSm);
  case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c->inst);
  case GCL_CBWNDEXTRA: return c->wndExtra;
  case GCL_CBCLSEXTRA: return c->clsExtra;
  case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c->proc);
  case GCL_STYLE: return c->style;
  case GCW_ATOM: return c->atom;
  }
  // Any index not named above is taken as a byte offset into the class's extra bytes; unknown
  // negative ones fail in readExtra.
  uint64_t v;
  if (readExtra(c->extra, index, sizeof(ULONG_PTR), &v))
    return v;
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window *w = fromHandle(hwnd);
  if (!w || !w->cls) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  WndClass *c = w->cls;
  // Read before anything is changed, since the old value is the result. A stored value of 0 also
  // returns 0, so only the last error tells that apart from failure.
  ULONG_PTR old = GetClassLongPtr(hwnd, index);
  switch (index) {
  // These change the record shared by every window of the class, not just the one passed in.
  case GCLP_HBRBACKGROUND: c->background = reinterpret_cast<HBRUSH>(value); return old;
  case GCLP_HCURSOR: c->cursor = reinterpret_cast<HCURSOR>(value); return old;
  case GCLP_HICON: c->icon = reinterpret_cast<HICON>(value); return old;
  case GCLP_HICONSM: c->iconSm = reinterpret_cast<HICON>(value); return old;
  case GCLP_HMODULE: c->inst = reinterpret_cast<HINSTANCE>(value); return old;
  case GCLP_WNDPROC: c->proc = reinterpret_cast<WNDPROC>(value); return old;
  case GCL_STYLE: c->style = UINT(value); return old;
  // Name, sizes and atom are fixed at registration: the extra bytes are already allocated and
  // lookup depends on the atom.
  case GCLP_MENUNAME:
  case GCL_CBWNDEXTRA:
  case GCL_CBCLSEXTRA:
  case GCW_ATOM: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
  if (writeExtra(c->extra, index, sizeof(ULONG_PTR), uint64_t(value)))
    return old;
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

ULONG_PTR GetClassLong(HWND hwnd, int index) { return GetClassLongPtr(hwnd, index); }
ULONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value) { return SetClassLongPtr(hwnd, index, value); }
