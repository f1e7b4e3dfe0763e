// The common file and folder dialogs of the Win32-shaped layer. Names in
// the records are Windows-1252 with backslashes or slashes; they reach the
// file system as UTF-8 with slashes.
//
// A run of GetOpenFileName or GetSaveFileName is a FileDialogRun: what the
// user does (a name typed or double-clicked in a folder, a cancel) goes
// through it, so that the default extension, the existence and overwrite
// checks, the hook's CDN_FILEOK and the result buffers behave the same
// whichever front end drives the run. The front end is the installed
// driver; without one the dialogs fail (CDERR_DIALOGFAILURE).
#ifndef WIN32_WINCOMMDLG_H
#define WIN32_WINCOMMDLG_H

#include "win32/wintypes.h"

#include <functional>
#include <string>

#define MAX_PATH 260

typedef UINT_PTR(CALLBACK *LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter; // pairs of NUL-ended strings, ended by an empty one
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex; // 1-based
  LPSTR lpstrFile;    // in: the proposed name; out: the full path
  DWORD nMaxFile;
  LPSTR lpstrFileTitle; // out: the name without its folder
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
typedef OPENFILENAME *LPOPENFILENAME;

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ENABLEHOOK 0x00000020
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_EXPLORER 0x00080000

struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
typedef NMHDR *LPNMHDR;

struct OFNOTIFY {
  NMHDR hdr;
  LPOPENFILENAME lpOFN;
  LPSTR pszFile;
};

#define CDN_FIRST (0U - 601U)
#define CDN_INITDONE (CDN_FIRST - 0)
#define CDN_FILEOK (CDN_FIRST - 5)

// The name field of the file dialogs, the file and folder lists and the
// filter.
#define edt1 0x0480
#define cmb13 0x047c
#define lst1 0x0460
#define lst2 0x0461
#define cmb1 0x0470
#define stc1 0x0440

#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_INITIALIZATION 0x0002
#define FNERR_BUFFERTOOSMALL 0x3003

BOOL GetOpenFileName(LPOPENFILENAME ofn);
BOOL GetSaveFileName(LPOPENFILENAME ofn);
DWORD CommDlgExtendedError();

// ---- The folder dialog ----
struct ITEMIDLIST_t;
typedef ITEMIDLIST_t *LPITEMIDLIST;
typedef const ITEMIDLIST_t *LPCITEMIDLIST;
typedef int(CALLBACK *BFFCALLBACK)(HWND, UINT, LPARAM, LPARAM);

struct BROWSEINFO {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot; // null: the whole file system
  LPSTR pszDisplayName;   // MAX_PATH characters
  LPCSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};

#define BIF_RETURNONLYFSDIRS 0x0001
#define BFFM_INITIALIZED 1
#define BFFM_SETSELECTION (WM_USER + 102)

// The chosen folder as an item list (free it with CoTaskMemFree), or null.
LPITEMIDLIST SHBrowseForFolder(BROWSEINFO *info);
// The folder of an item list into `path` (MAX_PATH characters); FALSE when
// it does not fit.
BOOL SHGetPathFromIDList(LPCITEMIDLIST list, LPSTR path);
void CoTaskMemFree(void *block);

// ---- The colour dialog ----
typedef UINT_PTR(CALLBACK *LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSECOLOR {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  COLORREF rgbResult;     // in with CC_RGBINIT: the initial colour; out: the chosen one
  COLORREF *lpCustColors; // 16 custom colours, updated by the dialog
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
typedef CHOOSECOLOR *LPCHOOSECOLOR;

#define CC_RGBINIT 0x00000001

// TRUE when the user chose a colour with OK; FALSE for Cancel (error 0) or
// a record without its custom colours (CDERR_INITIALIZATION).
BOOL ChooseColor(LPCHOOSECOLOR cc);

namespace dvwin {

// What CommDlgExtendedError answers next.
void setCommDlgError(DWORD error);

// One run of an open or save dialog.
class FileDialogRun {
public:
  FileDialogRun(LPOPENFILENAME ofn, bool save);
  ~FileDialogRun();
  FileDialogRun(const FileDialogRun &) = delete;
  FileDialogRun &operator=(const FileDialogRun &) = delete;

  bool isSave() const { return save_; }
  LPOPENFILENAME record() const { return ofn_; }
  // The folder shown (system form, slashes, ends in "/").
  const std::string &folder() const { return folder_; }
  void setFolder(const std::string &folder);
  // The text of the name field (control edt1).
  std::string nameField() const;
  void setNameField(const std::string &name);
  // The patterns of the chosen filter ("*.txt;*.csv").
  std::string patterns() const;
  // The user confirms the name field (typed, or a file double-clicked):
  // true when the dialog ends with that file.
  bool confirm();
  void cancel() { done_ = true; }
  bool done() const { return done_; }
  bool chosen() const { return chosen_; }
  DWORD error() const { return error_; }
  // The window that holds the name field (the hook's parent).
  HWND window() const { return window_; }

private:
  bool hookAccepts(const std::string &path);
  bool store(const std::string &path);

  LPOPENFILENAME ofn_;
  bool save_;
  std::string folder_;
  HWND window_ = nullptr;
  HWND hookDialog_ = nullptr;
  bool done_ = false;
  bool chosen_ = false;
  DWORD error_ = 0;
};

// What the user does in a run: the front end (or a test's script) acts on
// it until it is done.
using FileDialogDriver = std::function<void(FileDialogRun &)>;
// Without one set, the layer's own screen (fileDialogScreen) runs; null
// leaves no front end, and the dialog fails as cancelled.
void setFileDialogDriver(FileDialogDriver driver);
// The layer's own front end: the run's window as a modal dialog, with the
// folders (".." first), the files that match the filter, the name field
// and the filter; a double click opens a folder or chooses a file, Return
// or OK confirms the name field.
void fileDialogScreen(FileDialogRun &run);

// The folder dialog's front end: answers the chosen folder (system form),
// or "" for cancel; `initial` is what BFFM_SETSELECTION asked for.
using FolderDialogDriver = std::function<std::string(const BROWSEINFO &info, const std::string &initial)>;
// Without one set, folderDialogScreen runs.
void setFolderDialogDriver(FolderDialogDriver driver);
// The layer's own folder screen: the folder shown and its subfolders
// (".." first); a double click opens one, OK chooses the folder shown.
std::string folderDialogScreen(const BROWSEINFO &info, const std::string &initial);

} // namespace dvwin

#endif
