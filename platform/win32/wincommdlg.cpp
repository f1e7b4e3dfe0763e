// The open, save and folder dialogs: the rules of a run, whichever front
// end drives it.
#include "wincommdlg.h"

#include "win32.h"
#include "win32/wincombo.h"
#include "winbutton.h"
#include "windlg.h"
#include "winedit.h"
#include "winlist.h"
#include "winstatic.h"
#include "wintext.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace dvwin {
namespace {

// A file dialog is a FileDialogRun handed to a replaceable driver: the run holds the folder and
// the name field, the driver works on them and calls confirm, and an accepted path is written into
// the caller's OPENFILENAME. The folder dialog lets the caller's callback propose a start folder,
// asks its own driver for a path and returns that path as an item list. Inside, paths use '/' and
// the run's folder ends in one. gExtendedError is shared by the file dialogs and cleared at the
// start of each run.
DWORD gExtendedError = 0;

// The layer's own screens answer unless a front end of the caller's is set.
FileDialogDriver &fileDriver() {
  // Returned by reference, so the setter below replaces the driver that later dialogs use.
  static FileDialogDriver d = fileDialogScreen;
  return d;
}

FolderDialogDriver &folderDriver() {
  static FolderDialogDriver d = folderDialogScreen;
  return d;
}

std::string slashes(std::string path) {
  for (char &c : path)
    if (c == '\\')
      c = '/';
  return path;
}

// An empty folder becomes "/", and a path that already ends in a slash is unchanged, so file names
// can be appended directly.
std::string withTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/')
    folder += '/';
  return folder;
}

// Paths are held in code page 1252 and converted to UTF-8 just for the system call, so offsets
// into them count 1252 bytes.
bool statOf(const std::string &path, struct stat *st) { return ::stat(cp1252ToUtf8(path).c_str(), st) == 0; }

bool isFolder(const std::string &path) {
  struct stat st;
  return statOf(path, &st) && S_ISDIR(st.st_mode);
}

bool exists(const std::string &path) {
  struct stat st;
  return statOf(path, &st);
}

std::string workingFolder() {
  char buf[4096];
  // If the working folder cannot be read, or does not fit the buffer, the root is used.
  return getcwd(buf, sizeof buf) ? withTrailingSlash(utf8ToCp1252(buf)) : "/";
}

size_t fileOffset(const std::string &path) {
  size_t slash = path.find_last_of('/');
  // "/a/b.txt" gives 3, a bare name gives 0, and a path that ends in a slash gives its length, so
  // the name part is empty.
  return slash == std::string::npos ? 0 : slash + 1;
}

// The folder shown on top, so that the user knows where a file is read
// or written; the folders on the left, the files of the chosen filter on
// the right, the name field and the filter below them.
const DialogTemplate &fileTemplate() {
  constexpr DWORD kList = WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
  static const DialogTemplate tpl{
      nullptr,
      WS_POPUP | WS_CAPTION | WS_SYSMENU,
      420,
      325,
      {{"Static", "", stc1, WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 10, 10, 400, 20},
       {"ListBox", "", lst2, kList, 10, 35, 190, 200},
       {"ListBox", "", lst1, kList, 220, 35, 190, 200},
       {"Edit", "", edt1, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 10, 250, 300, 24},
       {"ComboBox", "", cmb1, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 10, 285, 300, 150},
       {"Button", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 330, 250, 80, 24},
       {"Button", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 330, 285, 80, 24}}};
  return tpl;
}

const DialogTemplate &hookTemplate() {
  // It has no size and no controls: the window exists to give the caller's hook procedure
  // something to receive messages on.
  static const DialogTemplate tpl{nullptr, WS_CHILD, 0, 0, {}};
  return tpl;
}

INT_PTR CALLBACK plainProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

} // namespace

FileDialogRun::FileDialogRun(LPOPENFILENAME ofn, bool save) : ofn_(ofn), save_(save) {
  std::string proposed = ofn->lpstrFile ? slashes(ofn->lpstrFile) : "";
  std::string initial = ofn->lpstrInitialDir ? slashes(ofn->lpstrInitialDir) : "";
  // A proposed "saves/a.sav" splits at 6 into the folder "saves/" and the name "a.sav". The folder
  // part is used when the caller gives no initial folder.
  size_t offset = fileOffset(proposed);
  if (initial.empty() && offset)
    initial = proposed.substr(0, offset);
  folder_ = initial.empty() ? workingFolder() : withTrailingSlash(initial);
  window_ = createDialog(fileTemplate(), ofn->hInstance, ofn->hwndOwner, plainProc, 0);
  if (window_ && ofn->lpstrTitle && *ofn->lpstrTitle)
    SetWindowText(window_, ofn->lpstrTitle);
  setNameField(proposed.substr(offset));
  // Created after the name field is filled, so the hook finds the name there at WM_INITDIALOG. As
  // a child of window_ it is destroyed along with it.
  if (window_ && (ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook)
    hookDialog_ = createDialog(hookTemplate(), ofn->hInstance, window_,
                               reinterpret_cast<DLGPROC>(ofn->lpfnHook), reinterpret_cast<LPARAM>(ofn));
}

FileDialogRun::~FileDialogRun() {
  // The window may already have been destroyed, for instance together with its owner.
  if (window_ && IsWindow(window_))
    DestroyWindow(window_);
}

void FileDialogRun::setFolder(const std::string &folder) { folder_ = withTrailingSlash(slashes(folder)); }

std::string FileDialogRun::nameField() const {
  if (!window_)
    return "";
  HWND field = GetDlgItem(window_, edt1);
  int n = GetWindowTextLength(field);
  std::string text(size_t(n) + 1, '\0');
  GetWindowText(field, text.data(), n + 1);
  text.resize(size_t(n));
  return text;
}

void FileDialogRun::setNameField(const std::string &name) {
  if (window_)
    SetDlgItemText(window_, edt1, name.c_str());
}

std::string FileDialogRun::patterns() const {
  const char *f = ofn_->lpstrFilter;
  if (!f || !*f)
    return "*";
  // The pattern of pair nFilterIndex (1-based; 0 or past the end: the first).
  DWORD want = ofn_->nFilterIndex ? ofn_->nFilterIndex : 1;
  // The filter is a run of label and pattern pairs, each string NUL-ended, closed by an empty
  // string. For "Maps\0*.map\0All\0*.*\0", index 2 gives "*.*" and index 5 falls back to "*.map".
  std::string first, chosen;
  for (DWORD i = 1; *f; i++) {
    const char *pattern = f + strlen(f) + 1;
    if (i == 1)
      first = pattern;
    if (i == want)
      chosen = pattern;
    // An empty pattern ends the walk, so that the step below does not go past the end of the list.
    if (!*pattern)
      break;
    f = pattern + strlen(pattern) + 1;
  }
  return !chosen.empty() ? chosen : !first.empty() ? first : "*";
}

bool FileDialogRun::store(const std::string &path) {
  size_t offset = fileOffset(path);
  // A name that does not fit is refused whole, never cut.
  if (!ofn_->lpstrFile || path.size() + 1 > ofn_->nMaxFile) {
    error_ = FNERR_BUFFERTOOSMALL;
    return false;
  }
  memcpy(ofn_->lpstrFile, path.c_str(), path.size() + 1);
  ofn_->nFileOffset = WORD(offset);
  size_t dot = path.find_last_of('.');
  // A dot counts only after the first character of the name, so dots in folder names and a leading
  // dot are passed over. "/a/b.txt" gives 5; without an extension the offset is that of the
  // closing NUL.
  ofn_->nFileExtension = WORD(dot != std::string::npos && dot > offset ? dot + 1 : path.size());
  if (ofn_->lpstrFileTitle && ofn_->nMaxFileTitle) {
    std::string title = path.substr(offset);
    if (title.size() + 1 > ofn_->nMaxFileTitle) {
      error_ = FNERR_BUFFERTOOSMALL;
      return false;
    }
    memcpy(ofn_->lpstrFileTitle, title.c_str(), title.size() + 1);
  }
  return true;
}

bool FileDialogRun::hookAccepts(const std::string &path) {
  if (!hookDialog_)
    return true;
  // OFNOTIFY takes a writable string, so the hook gets a copy and cannot alter the caller's path
  // through it.
  std::string copy = path;
  OFNOTIFY note{{hookDialog_, 0, CDN_FILEOK}, ofn_, copy.data()};
  LRESULT refused = SendMessage(hookDialog_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
  // A dialog procedure can refuse by its return value or through DWLP_MSGRESULT, so both must be
  // zero.
  return !refused && !GetWindowLongPtr(hookDialog_, DWLP_MSGRESULT);
}

bool FileDialogRun::confirm() {
  // Once the run is over, further calls repeat its result. Before that, false means that the
  // dialog goes on.
  if (done_)
    return chosen_;
  std::string name = slashes(nameField());
  if (name.empty())
    return false;
  std::string path = name[0] == '/' ? name : folder_ + name;
  // Naming a folder enters it and clears the field instead of ending the dialog.
  if (isFolder(path)) {
    setFolder(path);
    setNameField("");
    return false;
  }
  size_t offset = fileOffset(path);
  // The search for a dot starts at the name, so "/v1.2/map" with the default "sav" becomes
  // "/v1.2/map.sav". This comes before the existence checks, so they test the completed name.
  if (ofn_->lpstrDefExt && *ofn_->lpstrDefExt && path.find('.', offset) == std::string::npos)
    path += std::string(".") + ofn_->lpstrDefExt;
  const char *title = ofn_->lpstrTitle && *ofn_->lpstrTitle ? ofn_->lpstrTitle : save_ ? "Save As" : "Open";
  bool present = exists(path);
  if (!save_ && (ofn_->Flags & OFN_FILEMUSTEXIST) && !present) {
    std::string text = path.substr(offset) + "\nFile not found.\nCheck the file name and try again.";
    MessageBox(window_, text.c_str(), title, MB_OK | MB_ICONWARNING);
    return false;
  }
  if (save_ && (ofn_->Flags & OFN_OVERWRITEPROMPT) && present) {
    std::string text = path.substr(offset) + " already exists.\nDo you want to replace it?";
    if (MessageBox(window_, text.c_str(), title, MB_YESNO | MB_ICONWARNING) != IDYES)
      return false;
  }
  // The result is stored before the hook is asked, because the hook reads it from the
  // OPENFILENAME.
  if (!store(path)) {
    // The run ends here, since the caller's buffer would be no larger on another try.
    done_ = true;
    return false;
  }
  if (!hookAccepts(path))
    return false;
  // The hook may have changed the name in the buffer.
  if (!store(slashes(ofn_->lpstrFile))) {
    done_ = true;
    return false;
  }
  done_ = chosen_ = true;
  return true;
}

void setCommDlgError(DWORD error) { gExtendedError = error; }

void setFileDialogDriver(FileDialogDriver driver) { fileDriver() = std::move(driver); }
void setFolderDialogDriver(FolderDialogDriver driver) { folderDriver() = std::move(driver); }

namespace {

BOOL runFileDialog(LPOPENFILENAME ofn, bool save) {
  gExtendedError = 0;
  if (!ofn || !fileDriver()) {
    gExtendedError = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  FileDialogRun run(ofn, save);
  if (!run.window()) {
    gExtendedError = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  fileDriver()(run);
  gExtendedError = run.error();
  return run.chosen() ? TRUE : FALSE;
}

// Receives BFFM_SETSELECTION from the folder callback.
INT_PTR CALLBACK folderProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // A nonzero wParam says that lParam is a path string and not an item list.
  if (msg == BFFM_SETSELECTION && wp && lp) {
    auto *initial = reinterpret_cast<std::string *>(GetWindowLongPtr(dlg, DWLP_USER));
    if (initial)
      *initial = slashes(reinterpret_cast<const char *>(lp));
    return TRUE;
  }
  return msg == WM_INITDIALOG;
}

} // namespace

} // namespace dvwin

using namespace dvwin;

BOOL GetOpenFileName(LPOPENFILENAME ofn) { return runFileDialog(ofn, false); }
BOOL GetSaveFileName(LPOPENFILENAME ofn) { return runFileDialog(ofn, true); }
DWORD CommDlgExtendedError() { return gExtendedError; }

// An item list is the folder's path, NUL-ended, in malloc'd memory.
static const char *pathOf(LPCITEMIDLIST list) { return reinterpret_cast<const char *>(list); }

LPITEMIDLIST SHBrowseForFolder(BROWSEINFO *info) {
  if (!info || !folderDriver())
    return nullptr;
  std::string initial;
  static const DialogTemplate tpl{nullptr, WS_POPUP, 0, 0, {}};
  HWND dlg = createDialog(tpl, nullptr, info->hwndOwner, folderProc, 0);
  if (!dlg)
    return nullptr;
  // The callback's BFFM_SETSELECTION writes to this local string, so the pointer must be set
  // before BFFM_INITIALIZED is sent, and the window is destroyed before the function returns.
  SetWindowLongPtr(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(&initial));
  if (info->lpfn)
    info->lpfn(dlg, BFFM_INITIALIZED, 0, info->lParam);
  std::string chosen = folderDriver()(*info, initial);
  DestroyWindow(dlg);
  // An empty path from the driver means that no folder was chosen.
  if (chosen.empty())
    return nullptr;
  if (info->pszDisplayName) {
    // The search starts before the last character, so a closing slash is not taken for the
    // separator: in "/home/maps/" it finds index 5, leaving "maps/", and the slash is removed
    // below.
    size_t slash = chosen.find_last_of('/', chosen.size() > 1 ? chosen.size() - 2 : 0);
    std::string display = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
    // The folder's own name, without the separator that ends the path.
    if (display.size() > 1 && display.back() == '/')
      display.pop_back();
    snprintf(info->pszDisplayName, MAX_PATH, "%s", display.c_str());
  }
  // The caller owns this block and releases it with CoTaskMemFree, which therefore has to use
  // free.
  void *list = malloc(chosen.size() + 1);
  if (list)
    memcpy(list, chosen.c_str(), chosen.size() + 1);
  return static_cast<LPITEMIDLIST>(list);
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST list, LPSTR path) {
  if (!list || !path)
    return FALSE;
  size_t n = strlen(pathOf(list));
  // A folder that does not fit is refused whole.
  if (n + 1 > MAX_PATH) {
    // The buffer is emptied, so that a caller who ignores the result does not read an old path.
    path[0] = '\0';
    return FALSE;
  }
  memcpy(path, pathOf(list), n + 1);
  return TRUE;
}

void CoTaskMemFree(void *block) { free(block); }
