// The screen of the open and save dialogs: the run's window, filled from
// the folder shown and driven by the user until the run is done.
#include "wincommdlg.h"

#include "win32.h"
#include "win32/wincombo.h"
#include "winbutton.h"
#include "windlg.h"
#include "winedit.h"
#include "winlist.h"
#include "winstatic.h"
#include "wintext.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace dvwin {
namespace {

// Two modal screens share these helpers: the file dialog, whose choices live in a FileDialogRun,
// and a folder picker, whose state is a FolderScreen local to folderDialogScreen. Each window
// keeps the pointer to its state in its DWLP_USER slot, and commands are ignored while that slot
// is null. Going to another folder changes the state first and then reads the directory again to
// rebuild the lists. The file screen leaves judging a typed name to the run and reacts to whether
// it is done or its folder changed.
FileDialogRun *runOf(HWND dlg) { return reinterpret_cast<FileDialogRun *>(GetWindowLongPtr(dlg, DWLP_USER)); }

// Tries the ";"-separated patterns in turn, ignoring case. With "*.txt;*.doc" the first piece ends
// at 5 and the next starts at 6. Empty pieces match nothing, so an empty pattern list hides every
// file.
bool matchesAny(const std::string &name, const std::string &patterns) {
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    std::string one = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // "*.*" means every file, also those without a dot.
    if (one == "*.*" || (!one.empty() && fnmatch(one.c_str(), name.c_str(), FNM_CASEFOLD) == 0))
      return true;
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return false;
}

// The entries of `folder`, sorted, split into folders and files.
void listFolder(const std::string &folder, std::vector<std::string> &folders,
                std::vector<std::string> &files) {
  std::string system = cp1252ToUtf8(folder);
  DIR *dir = opendir(system.c_str());
  // A folder that cannot be read leaves both vectors as they came, so the caller shows empty lists
  // instead of an error.
  if (!dir)
    return;
  while (dirent *e = readdir(dir)) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, ".."))
      continue;
    struct stat st;
    // The path is joined without a separator, so `folder` must end in "/". stat follows links: a
    // link to a folder counts as a folder, and a dangling link is left out.
    if (::stat((system + e->d_name).c_str(), &st) != 0)
      continue;
    (S_ISDIR(st.st_mode) ? folders : files).push_back(utf8ToCp1252(e->d_name));
  }
  closedir(dir);
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
}

void fill(HWND dlg, FileDialogRun &run) {
  std::vector<std::string> folders, files;
  listFolder(run.folder(), folders, files);
  SetDlgItemText(dlg, stc1, run.folder().c_str());
  HWND folderList = GetDlgItem(dlg, lst2), fileList = GetDlgItem(dlg, lst1);
  SendMessage(folderList, LB_RESETCONTENT, 0, 0);
  SendMessage(fileList, LB_RESETCONTENT, 0, 0);
  // The root has no parent to go up to. Elsewhere ".." is added by hand, since listFolder drops
  // it.
  if (run.folder() != "/")
    SendMessage(folderList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(".."));
  for (const std::string &f : folders)
    SendMessage(folderList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
  std::string patterns = run.patterns();
  for (const std::string &f : files)
    if (matchesAny(f, patterns))
      SendMessage(fileList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
}

// The filter is a run of NUL-terminated pairs closed by an empty string, as in
// "Text\0*.txt\0All\0*.*\0\0". Only the first half of each pair goes into the combo box; the
// pattern is skipped over to reach the next pair.
void fillFilters(HWND dlg, FileDialogRun &run) {
  HWND combo = GetDlgItem(dlg, cmb1);
  const char *f = run.record()->lpstrFilter;
  int count = 0;
  while (f && *f) {
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f));
    count++;
    const char *pattern = f + strlen(f) + 1;
    // An empty pattern ends the walk, because stepping past it could run beyond the end of the
    // block.
    if (!*pattern)
      break;
    f = pattern + strlen(pattern) + 1;
  }
  DWORD index = run.record()->nFilterIndex;
  // nFilterIndex counts from 1 and the combo box from 0, so 2 of 2 filters selects item 1. An
  // index of 0, or one just past the count, falls back to the first filter.
  SendMessage(combo, CB_SETCURSEL, index >= 1 && int(index) <= count ? index - 1 : 0, 0);
}

// Gives "" both when nothing is selected and when the list reports an error, so callers need a
// single test.
std::string selectedText(HWND list) {
  LRESULT i = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (i < 0)
    return "";
  LRESULT n = SendMessage(list, LB_GETTEXTLEN, WPARAM(i), 0);
  if (n < 0)
    return "";
  // LB_GETTEXTLEN does not count the terminating NUL that LB_GETTEXT writes, hence the extra byte,
  // which is cut off again afterwards.
  std::string text(size_t(n) + 1, '\0');
  SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
  text.resize(size_t(n));
  return text;
}

std::string parentOf(const std::string &folder) {
  // The search starts before the closing slash: "/home/me/" has 9 characters, the search runs back
  // from 7 and finds 5, giving "/home/". For "/" it starts at 0 and the root stays its own parent.
  size_t slash = folder.find_last_of('/', folder.size() > 1 ? folder.size() - 2 : 0);
  return slash == std::string::npos ? "/" : folder.substr(0, slash + 1);
}

void confirm(HWND dlg, FileDialogRun &run) {
  // Confirming has three outcomes: the run is done and the dialog closes, the run moved to another
  // folder and the lists are refilled, or neither and the dialog stays as it is. The old folder is
  // copied first to tell the last two apart.
  std::string before = run.folder();
  run.confirm();
  if (run.done())
    EndDialog(dlg, run.chosen());
  else if (run.folder() != before)
    fill(dlg, run);
}

void command(HWND dlg, FileDialogRun &run, int id, int code) {
  if (id == IDOK) {
    confirm(dlg, run);
  } else if (id == IDCANCEL) {
    run.cancel();
    EndDialog(dlg, 0);
  } else if (id == lst1 && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
    std::string name = selectedText(GetDlgItem(dlg, lst1));
    if (name.empty())
      return;
    // A single click only proposes the name; a double click also confirms it, through the same
    // path as the OK button.
    run.setNameField(name);
    if (code == LBN_DBLCLK)
      confirm(dlg, run);
  } else if (id == lst2 && code == LBN_DBLCLK) {
    std::string name = selectedText(GetDlgItem(dlg, lst2));
    if (name.empty())
      return;
    run.setFolder(name == ".." ? parentOf(run.folder()) : run.folder() + name);
    fill(dlg, run);
  } else if (id == cmb1 && code == CBN_SELCHANGE) {
    LRESULT i = SendMessage(GetDlgItem(dlg, cmb1), CB_GETCURSEL, 0, 0);
    // Stored counting from 1 again, before fill asks the run for its patterns.
    if (i >= 0)
      run.record()->nFilterIndex = DWORD(i + 1);
    fill(dlg, run);
  }
}

INT_PTR CALLBACK screenProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  FileDialogRun *run = runOf(dlg);
  if (msg != WM_COMMAND || !run)
    return FALSE;
  command(dlg, *run, LOWORD(wp), HIWORD(wp));
  return TRUE;
}

// ---- The folder screen ----

struct FolderScreen {
  std::string folder; // system form, ends in "/"
  // Stays empty unless OK is pressed, which is how the caller recognises a cancelled dialog.
  std::string chosen;
};

// Built once and shared by later calls. LBS_NOTIFY is what makes the list send the double clicks
// that folderScreenProc navigates by.
const DialogTemplate &folderTemplate() {
  static const DialogTemplate tpl{
      "Browse for Folder",
      WS_POPUP | WS_CAPTION | WS_SYSMENU,
      300,
      300,
      {{"Static", "", stc1, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 10, 10, 280, 20},
       {"ListBox", "", lst2, WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 10, 35, 280, 215},
       {"Button", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 110, 262, 80, 24},
       {"Button", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 210, 262, 80, 24}}};
  return tpl;
}

void fillFolders(HWND dlg, const FolderScreen &screen) {
  std::vector<std::string> folders, files;
  listFolder(screen.folder, folders, files);
  SetDlgItemText(dlg, stc1, screen.folder.c_str());
  HWND list = GetDlgItem(dlg, lst2);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  if (screen.folder != "/")
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(".."));
  for (const std::string &f : folders)
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
}

INT_PTR CALLBACK folderScreenProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    // The pointer has to be stored here, since every later message finds the screen through this
    // slot.
    SetWindowLongPtr(dlg, DWLP_USER, lp);
    fillFolders(dlg, *reinterpret_cast<FolderScreen *>(lp));
    return TRUE;
  }
  auto *screen = reinterpret_cast<FolderScreen *>(GetWindowLongPtr(dlg, DWLP_USER));
  if (msg != WM_COMMAND || !screen)
    return FALSE;
  int id = LOWORD(wp), code = HIWORD(wp);
  if (id == IDOK) {
    // OK takes the folder being shown, not the entry highlighted in the list; a folder has to be
    // opened by double click to be chosen.
    screen->chosen = screen->folder;
    EndDialog(dlg, 1);
  } else if (id == IDCANCEL) {
    EndDialog(dlg, 0);
  } else if (id == lst2 && code == LBN_DBLCLK) {
    std::string name = selectedText(GetDlgItem(dlg, lst2));
    if (name.empty())
      return TRUE;
    // The "/" is added to keep the form that listFolder and parentOf rely on.
    screen->folder = name == ".." ? parentOf(screen->folder) : screen->folder + name + "/";
    fillFolders(dlg, *screen);
  }
  return TRUE;
}

} // namespace

std::string folderDialogScreen(const BROWSEINFO &info, const std::string &initial) {
  FolderScreen screen;
  std::string start = initial;
  if (start.empty()) {
    char buf[4096];
    start = getcwd(buf, sizeof buf) ? utf8ToCp1252(buf) : "/";
  }
  // `start` cannot be empty here, so back() is valid: an empty initial folder was replaced by the
  // working directory, or by "/" when that cannot be had.
  screen.folder = start.back() == '/' ? start : start + "/";
  HWND dlg = createDialog(folderTemplate(), nullptr, info.hwndOwner, folderScreenProc,
                          reinterpret_cast<LPARAM>(&screen));
  if (!dlg)
    return "";
  if (info.lpszTitle && *info.lpszTitle)
    SetWindowText(dlg, info.lpszTitle);
  // `screen` is a local that the window points to, which holds because the modal loop ends before
  // this function returns.
  runModal(dlg, info.hwndOwner);
  return screen.chosen;
}

void fileDialogScreen(FileDialogRun &run) {
  HWND dlg = run.window();
  // The run is stored before the procedure is swapped in, so screenProc finds it from its first
  // command on. The window already exists, so the lists are filled from here and not by an
  // initialising message.
  SetWindowLongPtr(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(&run));
  SetWindowLongPtr(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(screenProc));
  if (!run.record()->lpstrTitle || !*run.record()->lpstrTitle)
    SetWindowText(dlg, run.isSave() ? "Save As" : "Open");
  fillFilters(dlg, run);
  fill(dlg, run);
  // The proposed name starts selected, as a dialog's first edit field does,
  // so that a name typed takes its place.
  HWND name = GetDlgItem(dlg, edt1);
  SetFocus(name);
  SendMessage(name, EM_SETSEL, 0, -1);
  runModal(dlg, run.record()->hwndOwner);
  // The loop can end without OK or Cancel having settled the run; that counts as cancelling, so
  // the run is not left open.
  if (!run.done())
    run.cancel();
}

} // namespace dvwin
