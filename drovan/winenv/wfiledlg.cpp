// File and folder dialogs.
#include "winenv/wfiledlg.h"

#include "corelang/env/envutils.h"
#include "corelang/mem/memcs.h"
#include "corelang/qelstring.h"
#include "win32/win32.h"
#include "win32/windlg.h"
#include "winenv/walert.h"
#include "winenv/wappl.h"
#include "winenv/wutils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

// Runs the open, save and folder dialogs. Each file function picks a filter, sets up the one
// shared dialog object and hands it to runDialog, which enters the remembered folder, shows the
// dialog, restores the working directory and remembers the folder of the chosen file. The variant
// with an extension also fills gHook and installs a hook that judges the name while the dialog is
// still open. The remembered path, the hook's settings and the composed filter are single globals,
// so they hold the state of one dialog at a time. Folder selection goes through the shell instead
// and has its own starting path.
const char kQelAllFilesFilter[] = "All Files (*.*)\0*.*\0";

cQelFileDialog *gQel_FileDialog = nullptr;
char *gQel_UserFileDialogPath = nullptr;

namespace {

// The array holds 20 written characters plus the literal's own NUL, 21 bytes in all; that last NUL
// is the empty string that ends a filter list, so appending this many bytes also closes a composed
// list.
constexpr std::size_t kAllFilesSize = sizeof kQelAllFilesFilter; // with the closing empty string

// The file dialog path: the folder of the last chosen file.
char *gPath = nullptr;

// What Qel_wPutFileWithExtension hands to its hook for one dialog.
struct ExtensionHook {
  // Appended exactly as given to a name without a dot, so it has to carry its own dot: "report"
  // and ".txt" give "report.txt".
  std::string extension;
  std::string alternative; // empty: none
  std::string format;      // empty: none
  bool overwrite = false;
};
// Written just before runDialog and read by extensionHook; the plain dialogs leave it stale, which
// does no harm because SetMode takes the hook out.
ExtensionHook gHook;

// A composed filter lives here until the next file dialog.
std::string gComposedFilter;

// The old copy is freed before the new one is made, so text must not point into the field being
// replaced. Null is stored as an empty string.
void replaceCopy(char *&field, const char *text) {
  if (field)
    Qel_EnvFreePtr(field);
  field = Qel_EnvStrDup(text ? text : "");
}

// The byte length of a filter list with its closing empty string.
std::size_t filterLength(const char *filter) {
  // Steps from string to string until it meets an empty one. For "A\0B\0\0" p stops at offset 4
  // and the result is 5; an empty list gives 1.
  const char *p = filter;
  while (*p)
    p += std::strlen(p) + 1;
  return static_cast<std::size_t>(p - filter) + 1;
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string upper(std::string text) {
  for (char &c : text)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Looks through descriptions as well as patterns and ignores case, so "*.txt" counts as present in
// "Text (*.TXT)".
bool filterMentions(const char *filter, const std::string &pattern) {
  std::string wanted = upper(pattern);
  for (const char *p = filter; *p; p += std::strlen(p) + 1)
    if (upper(p).find(wanted) != std::string::npos)
      return true;
  return false;
}

// A folder of that name counts as existing too, and a failed stat for whatever reason counts as
// absent.
bool fileExists(const std::string &path) {
  struct stat st;
  return ::stat(Qel_EnvSystemPath(path.c_str()).c_str(), &st) == 0;
}

// The index just after the last slash or backslash, or 0 without one: "C:\docs\a.txt" gives 8. A
// path ending in a separator gives its full length, so the name part is empty.
std::size_t fileStart(const std::string &path) {
  std::size_t sep = path.find_last_of("/\\");
  return sep == std::string::npos ? 0 : sep + 1;
}

// Keeps the dialog open: the platform is told the file is refused.
UINT_PTR refuse(HWND hook) {
  // The dialog reads its verdict from this slot; the returned 1 only says that the message was
  // handled, so both are needed.
  SetWindowLongPtr(hook, DWLP_MSGRESULT, 1);
  return 1;
}

// The hook of Qel_wPutFileWithExtension: on the user's confirmation, the
// extension is added to a name without one, a wrong extension is reported
// and an existing file needs the user's yes.
UINT_PTR CALLBACK extensionHook(HWND hook, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG)
    return 1;
  if (msg != WM_NOTIFY)
    return 0;
  auto *note = reinterpret_cast<OFNOTIFY *>(lp);
  // This notification comes when the user confirms, before the dialog closes, which is the last
  // moment the name can still be refused.
  if (note->hdr.code != CDN_FILEOK)
    return 0;
  OPENFILENAME *ofn = note->lpOFN;
  std::string name = ofn->lpstrFile ? ofn->lpstrFile : "";
  // No name to test: nothing is accepted, the dialog stays.
  if (name.empty())
    return refuse(hook);
  // Only the file name part is searched for a dot, so a folder such as "v1.2" does not pass for an
  // extension.
  std::size_t start = fileStart(name);
  bool ok = true;
  if (name.find('.', start) != std::string::npos) {
    const char *alternative = gHook.alternative.empty() ? nullptr : gHook.alternative.c_str();
    ok = Qel_TestFilenameExtension(name.c_str(), gHook.extension.c_str(), alternative) != 0;
  } else {
    // Works on the copy first; the dialog's buffer changes only once the longer name and its NUL
    // are known to fit.
    name += gHook.extension;
    // A name that no longer fits the buffer is refused, not cut.
    if (name.size() + 1 > ofn->nMaxFile)
      return refuse(hook);
    // The extended name goes back into the dialog's own buffer, because that is where runDialog
    // later reads the chosen path.
    std::memcpy(ofn->lpstrFile, name.c_str(), name.size() + 1);
  }
  if (!gHook.overwrite)
    return 0;
  // A wrong extension is reported only if the caller gave a message format; otherwise the name
  // goes on to the existence question like a correct one.
  if (ok || gHook.format.empty()) {
    if (!fileExists(name))
      return 0;
    std::string question = "File " + name + " already exists. Overwrite it?";
    if (Qel_wYesOrNo(nullptr, "File exists", 200, 200, question.c_str()))
      return 0;
    // The hook's window is a child of the real dialog, so the name field is reached through the
    // parent. The field gets the bare name with the added extension; start is still valid because
    // only the end of the name grew.
    SetDlgItemText(GetParent(hook), edt1, name.substr(start).c_str());
    return refuse(hook);
  }
  std::string message =
      Qel_wWrongExtensionMessage(gHook.format.c_str(), gHook.extension.c_str(), gHook.alternative.c_str());
  MessageBox(GetParent(hook), message.c_str(), ofn->lpstrTitle, MB_OK | MB_ICONERROR);
  return refuse(hook);
}

// The dialog for one call, made on the first and set up again later.
cQelFileDialog *sharedDialog(cQelScreenWindow *parent, const char *title, std::int32_t x, std::int32_t y,
                             const char *prompt, const char *name, const char *filter, std::int32_t mode) {
  if (!gQel_FileDialog) {
    gQel_FileDialog = new cQelFileDialog(parent, title, x, y, prompt, gPath, name, filter, mode);
    // The global is the long-lived reference to the dialog, so its address is registered as a root
    // for the collector.
    Qel_MemRegisterCoreRoot(&gQel_FileDialog, sizeof gQel_FileDialog);
    return gQel_FileDialog;
  }
  cQelFileDialog *d = gQel_FileDialog;
  // These calls replace everything the previous dialog left behind. SetMode also clears the hook
  // and its flags, so a caller that wants a hook must install it after this function returns.
  d->setWIN32Parent(parent);
  d->wTitleSet(title);
  d->SetDirectory(gPath);
  d->SetPrompt(prompt);
  // Each dialog proposes its own name or none: the last chosen path would
  // put the previous dialog's file (the collection's) into this one.
  d->SetName(name);
  d->SetType(filter);
  d->SetMode(mode);
  return d;
}

// Runs the shared dialog in the file dialog path, keeping the working
// directory; the chosen path, normalised, or null.
char *runDialog(cQelFileDialog *d) {
  // Taken before entering gPath, and compared again after the dialog because the dialog itself can
  // change the working directory. The restore comes before the test for cancelling, so both
  // outcomes get it.
  std::string kept = Qel_EnvGetCwd();
  if (gPath && *gPath)
    Qel_EnvSetCwd(gPath);
  d->doModal();
  if (kept != Qel_EnvGetCwd())
    Qel_EnvSetCwd(kept.c_str());
  // A cancelled or failed dialog leaves the remembered folder as it was.
  if (!d->myResult)
    return nullptr;
  char *folder = d->GetDirectory();
  if (folder)
    Qel_wSetPath(folder);
  return Qel_EnvNormalizedPathname(d->GetName());
}

// The save dialogs compose a filter when there is a type or the caller's
// record has a filter; otherwise they offer every file.
const char *saveFilter(const char *type, wFileInfo *fileInfo) {
  // Gives the dialog a usable list in every case, while the caller's record is updated only when a
  // type or its own filter took part.
  const char *own = fileInfo ? fileInfo->filter : nullptr;
  if ((!type || !*type) && (!own || !*own))
    return kQelAllFilesFilter;
  const char *filter = Qel_wFilterForType(type, own ? own : kQelAllFilesFilter, gComposedFilter);
  if (fileInfo)
    fileInfo->filter = filter;
  return filter ? filter : kQelAllFilesFilter;
}

} // namespace

// ---- The filter --------------------------------------------------------------

const char *Qel_wFilterForType(const char *type, const char *filter, std::string &buffer) {
  // Without a type the caller's filter passes through untouched, even when it is null.
  if (!type || !*type)
    return filter;
  if (std::strchr(type, '|')) {
    // "Text|*.txt" becomes "Text", NUL, "*.txt"; the pushed NUL ends the pattern and the appended
    // list adds the all-files pair and the closing empty string, 32 bytes together.
    buffer.assign(type);
    for (char &c : buffer)
      if (c == '|')
        c = '\0';
    buffer.push_back('\0');
    buffer.append(kQelAllFilesFilter, kAllFilesSize);
    return buffer.data();
  }
  std::string pattern = type + fileStart(type);
  if (pattern.empty()) {
    buffer.assign(2, '\0');
    return buffer.data();
  }
  if (!filter || !*filter || filterMentions(filter, pattern))
    return filter;
  // The filter may point into this very buffer from an earlier call, so it must not be read once
  // the buffer is changed. "*.txt" gives the pair "(*.txt)" and "*.txt", followed by the all-files
  // pair.
  buffer = "(" + pattern + ")";
  buffer.push_back('\0');
  buffer += pattern;
  buffer.push_back('\0');
  buffer.append(kQelAllFilesFilter, kAllFilesSize);
  return buffer.data();
}

// With ".txt" and ".text", "Use %s or %s, 100%%" gives "Use .txt or .text, 100%". A third "%s"
// stays as written, and percent signs inside the extensions are not interpreted.
std::string Qel_wWrongExtensionMessage(const char *format, const char *extension,
                                       const char *alternativeExtension) {
  std::string out;
  const char *args[2] = {extension ? extension : "", alternativeExtension ? alternativeExtension : ""};
  int used = 0;
  for (const char *p = format ? format : ""; *p; p++) {
    if (p[0] == '%' && p[1] == 's' && used < 2) {
      out += args[used++];
      p++;
    } else if (p[0] == '%' && p[1] == '%') {
      out += '%';
      p++;
    } else {
      out += *p;
    }
  }
  return out;
}

// ---- cQelFileDialog -------------------------------------------------------------

cQelFileDialog::cQelFileDialog(cQelScreenWindow *parent, const char *title, std::int32_t, std::int32_t,
                               const char *prompt, const char *directory, const char *name,
                               const char *filter, std::int32_t mode) {
  // The buffers come before the setters because SetName writes into one of them, and myOfn keeps
  // pointing at both for later dialogs.
  myNameBuffer = static_cast<char *>(Qel_EnvAllocPtr(kQelFileNameBuffer, 1));
  myTitleBuffer = static_cast<char *>(Qel_EnvAllocPtr(kQelFileNameBuffer, 1));
  myOfn.lStructSize = sizeof myOfn;
  myOfn.nFilterIndex = 1;
  myOfn.lpstrFile = myNameBuffer;
  myOfn.nMaxFile = kQelFileNameBuffer;
  myOfn.lpstrFileTitle = myTitleBuffer;
  myOfn.nMaxFileTitle = kQelFileNameBuffer;
  setWIN32Parent(parent);
  SetType(filter);
  SetDirectory(directory);
  wTitleSet(title);
  SetPrompt(prompt);
  SetName(name);
  SetMode(mode);
}

// myOfn only borrows the title and folder strings, so its pointers are cleared together with them.
// The setters can fill the fields again afterwards.
void cQelFileDialog::destroy() {
  close();
  if (myTitle)
    Qel_EnvFreePtr(myTitle);
  if (myDirectory)
    Qel_EnvFreePtr(myDirectory);
  myTitle = myDirectory = nullptr;
  myOfn.lpstrTitle = myOfn.lpstrInitialDir = nullptr;
}

char *cQelFileDialog::wTitle() { return Qel_CopyString(myTitle ? myTitle : ""); }

// replaceCopy frees the string myOfn was pointing at, so the pointer must be set again each time;
// SetDirectory follows the same rule.
void cQelFileDialog::wTitleSet(const char *title) {
  replaceCopy(myTitle, title);
  myOfn.lpstrTitle = myTitle;
}

std::int32_t cQelFileDialog::close() {
  myResult = 0;
  endModal();
  return 1;
}

void cQelFileDialog::SetName(const char *name) {
  myNameBuffer[0] = '\0';
  // A name too long for the buffer is not proposed at all rather than cut.
  if (name && std::strlen(name) < kQelFileNameBuffer)
    std::strcpy(myNameBuffer, name);
}

void cQelFileDialog::SetDirectory(const char *directory) {
  replaceCopy(myDirectory, directory);
  myOfn.lpstrInitialDir = myDirectory;
}

// The whole list is copied by its measured length, since an ordinary string copy would stop at the
// first NUL. The old list is freed first, so the argument must not be what GetType returned.
void cQelFileDialog::SetType(const char *filter) {
  if (myFilter)
    Qel_EnvFreePtr(myFilter);
  myFilter = nullptr;
  const char *source = filter ? filter : "\0";
  std::size_t length = filterLength(source);
  myFilter = static_cast<char *>(Qel_EnvAllocPtr(length + 1, 1));
  std::memcpy(myFilter, source, length);
  myOfn.lpstrFilter = myFilter;
  // The dialog stores the user's choice here on return; the index counts from 1, and a new list
  // has to start at its first pair.
  myOfn.nFilterIndex = 1;
}

void cQelFileDialog::SetMode(std::int32_t mode) {
  // Plain dialogs run without the extension hook.
  myOfn.Flags = OFN_HIDEREADONLY;
  myOfn.lpfnHook = nullptr;
  if (mode == 0)
    myOfn.Flags |= OFN_FILEMUSTEXIST;
  else if (mode == 1)
    myOfn.Flags |= OFN_OVERWRITEPROMPT;
}

char *cQelFileDialog::GetName() { return myNameBuffer; }

// nFileOffset is where the dialog says the file name begins; with "C:\docs\a.txt" it is 8 and the
// folder is "C:\docs\". The minimum keeps the count inside the text.
char *cQelFileDialog::GetDirectory() {
  if (!myNameBuffer)
    return nullptr;
  std::string folder(myNameBuffer, std::min<std::size_t>(myOfn.nFileOffset, std::strlen(myNameBuffer)));
  return Qel_EnvFullPathName(folder.c_str());
}

const char *cQelFileDialog::GetType() { return myFilter; }

// The mode is read back from the flags, not stored, so changes to SetMode's flags must be matched
// here.
std::int32_t cQelFileDialog::GetMode() {
  if (myOfn.Flags & OFN_FILEMUSTEXIST)
    return 0;
  return (myOfn.Flags & OFN_OVERWRITEPROMPT) ? 1 : 2;
}

void cQelFileDialog::setWIN32Parent(cQelScreenWindow *parent) {
  if (!parent)
    parent = Qel_wGetValidDialogParent();
  myParent = parent;
  myApplication = parent->myApplication;
  myOfn.hwndOwner = parent->toShellWindowHandle();
  myOfn.hInstance = parent->getWIN32Instance();
}

void cQelFileDialog::doModal() {
  cQelApplication *app = myApplication;
  // If myAllSensitive was already off, neither sensitivity call is made, which leaves a state set
  // up by someone else as it was.
  bool wasSensitive = app && app->myAllSensitive;
  if (app) {
    app->handleWIN32ActivateWindow(nullptr);
    if (wasSensitive)
      app->SetInsensitiveExcept(this);
  }
  gQel_ModalDialogFlag = 1;
  bool open = GetMode() == 0;
  myResult = open ? GetOpenFileName(&myOfn) : GetSaveFileName(&myOfn);
  gQel_ModalDialogFlag = 0;
  if (!myResult)
    CommDlgExtendedError();
  if (wasSensitive)
    app->SetSensitiveExcept(nullptr);
}

// ---- The dialog functions ---------------------------------------------------------

char *Qel_wGetFile(cQelScreenWindow *parent, std::int32_t x, std::int32_t y, const char *title,
                   const char *prompt, const char *name, const char *type, wFileInfo *fileInfo) {
  if (!parent)
    parent = Qel_wGetValidDialogParent();
  // The record is required; without one every file is offered.
  const char *filter =
      Qel_wFilterForType(type, fileInfo ? fileInfo->filter : kQelAllFilesFilter, gComposedFilter);
  // The caller's record now shows the filter in use, which may lie in gComposedFilter.
  if (fileInfo)
    fileInfo->filter = filter;
  cQelFileDialog *d =
      sharedDialog(parent, title && *title ? title : "Open File", x, y, prompt, name, filter, 0);
  return runDialog(d);
}

char *Qel_wPutFile(cQelScreenWindow *parent, std::int32_t x, std::int32_t y, const char *title,
                   const char *prompt, const char *name, const char *type, wFileInfo *fileInfo,
                   std::int32_t overwritePrompt) {
  if (!parent)
    parent = Qel_wGetValidDialogParent();
  const char *filter = saveFilter(type, fileInfo);
  cQelFileDialog *d = sharedDialog(parent, title && *title ? title : "Save File", x, y, prompt, name, filter,
                                   overwritePrompt ? 1 : 2);
  return runDialog(d);
}

char *Qel_wPutFileWithExtension(cQelScreenWindow *parent, std::int32_t x, std::int32_t y, const char *title,
                                const char *prompt, const char *name, wFileInfo *fileInfo,
                                const char *extension, const char *alternativeExtension,
                                const char *wrongExtensionFormat, std::int32_t overwritePrompt,
                                const char *type) {
  if (!parent)
    parent = Qel_wGetValidDialogParent();
  const char *filter = saveFilter(type, fileInfo);
  // The toolkit's hook asks the overwrite question itself, in its own
  // words, so the layer's question is off.
  cQelFileDialog *d =
      sharedDialog(parent, title && *title ? title : "Save File", x, y, prompt, name, filter, 2);
  // Must follow sharedDialog, whose SetMode call resets both the flags and the hook.
  d->myOfn.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK;
  d->myOfn.lpfnHook = extensionHook;
  gHook.extension = extension ? extension : "";
  gHook.alternative = alternativeExtension ? alternativeExtension : "";
  gHook.format = wrongExtensionFormat ? wrongExtensionFormat : "";
  gHook.overwrite = overwritePrompt != 0;
  return runDialog(d);
}

namespace {

// TRUE says that the selection is given as a path string and not as an item list. It can be sent
// only once the dialog reports itself initialised.
int CALLBACK folderCallback(HWND dialog, UINT msg, LPARAM, LPARAM) {
  if (msg == BFFM_INITIALIZED && gQel_UserFileDialogPath && *gQel_UserFileDialogPath)
    SendMessage(dialog, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(gQel_UserFileDialogPath));
  return 0;
}

} // namespace

char *Qel_wSelectPath(cQelScreenWindow *parent, std::int32_t, std::int32_t, const char *title) {
  if (!parent)
    parent = Qel_wGetValidDialogParent();
  char display[MAX_PATH] = "";
  BROWSEINFO info{};
  info.hwndOwner = parent->toShellWindowHandle();
  info.pszDisplayName = display;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = folderCallback;
  LPITEMIDLIST list = SHBrowseForFolder(&info);
  if (!list)
    return nullptr;
  char path[MAX_PATH];
  // Fails for an item with no file system path, and the result is then null, as after cancelling.
  // The shell's list belongs to this function and is freed in both cases.
  BOOL ok = SHGetPathFromIDList(list, path);
  CoTaskMemFree(list);
  return ok ? Qel_EnvNormalizedPathname(path) : nullptr;
}

// Null keeps the current folder, while an empty string makes runDialog stay in the working
// directory.
void Qel_wSetPath(const char *path) {
  if (!path)
    return;
  replaceCopy(gPath, path);
}

char *Qel_wGetPath() { return gPath ? Qel_CopyString(gPath) : nullptr; }

// Here null clears the path, unlike Qel_wSetPath. The old copy is freed first, so the argument
// must not be the global itself.
void Qel_SetUserFileDialogPath(char *path) {
  if (gQel_UserFileDialogPath)
    Qel_EnvFreePtr(gQel_UserFileDialogPath);
  gQel_UserFileDialogPath = path ? Qel_EnvStrDup(path) : nullptr;
}
