// The open, save and folder dialogs of the toolkit over the layer's common
// dialogs: the filter composed from a type, the default extension and the
// overwrite question of the toolkit's hook, the remembered folder of the
// last chosen file, and the working directory kept across a dialog. One
// cQelFileDialog serves every file dialog of the process.
#ifndef DROVAN_WINENV_WFILEDLG_H
#define DROVAN_WINENV_WFILEDLG_H

#include "win32/wincommdlg.h"
#include "winenv/wdlg.h"

#include <string>

// The caller's record: the filter, a list of NUL-ended strings in pairs
// (description, pattern) ended by an empty string. The dialog functions may
// point it at a composed filter valid until the next file dialog.
struct wFileInfo {
  const char *filter;
};

// The callers' usual filter.
extern const char kQelAllFilesFilter[];

// Longest name the dialogs take, with its NUL; a longer one is refused.
constexpr std::size_t kQelFileNameBuffer = 4096;

class cQelFileDialog : public cQelDialogWindow {
public:
  // mode: 0 open, 1 save with the layer's overwrite question, 2 save.
  cQelFileDialog(cQelScreenWindow *parent, const char *title, std::int32_t x, std::int32_t y,
                 const char *prompt, const char *directory, const char *name, const char *filter,
                 std::int32_t mode);

  void destroy() override;
  char *wTitle() override;
  void wTitleSet(const char *title) override;
  std::int32_t close() override;
  void doModal() override;

  virtual void SetName(const char *name);
  virtual void SetDirectory(const char *directory);
  virtual void SetType(const char *filter);
  virtual void SetPrompt(const char *) {}
  virtual void SetMode(std::int32_t mode);
  virtual char *GetName();
  virtual char *GetDirectory();
  virtual const char *GetType();
  virtual char *GetPrompt() { return nullptr; }
  virtual std::int32_t GetMode();
  virtual void setWIN32Parent(cQelScreenWindow *parent);

  OPENFILENAME myOfn{};
  char *myNameBuffer = nullptr;  // kQelFileNameBuffer characters, non-collected
  char *myTitleBuffer = nullptr; // kQelFileNameBuffer characters, non-collected
  char *myFilter = nullptr;      // the list, non-collected
  char *myDirectory = nullptr;
  char *myTitle = nullptr;
  std::int32_t myResult = 0;
};

extern cQelFileDialog *gQel_FileDialog;
// The folder the language's folder dialog starts in.
extern char *gQel_UserFileDialogPath;

// The filter for a type (a complete "description|pattern|..." filter, a
// pattern or a path ending in one), or `filter` itself when it stays. A
// composed list lives in `buffer`.
const char *Qel_wFilterForType(const char *type, const char *filter, std::string &buffer);

char *Qel_wGetFile(cQelScreenWindow *parent, std::int32_t x, std::int32_t y, const char *title,
                   const char *prompt, const char *name, const char *type, wFileInfo *fileInfo);
char *Qel_wPutFile(cQelScreenWindow *parent, std::int32_t x, std::int32_t y, const char *title,
                   const char *prompt, const char *name, const char *type, wFileInfo *fileInfo,
                   std::int32_t overwritePrompt);
// The wrong-extension message is a format with up to two "%s": the
// extension and the alternative one, inserted as text.
char *Qel_wPutFileWithExtension(cQelScreenWindow *parent, std::int32_t x, std::int32_t y, const char *title,
                                const char *prompt, const char *name, wFileInfo *fileInfo,
                                const char *extension, const char *alternativeExtension,
                                const char *wrongExtensionFormat, std::int32_t overwritePrompt,
                                const char *type);
char *Qel_wSelectPath(cQelScreenWindow *parent, std::int32_t x, std::int32_t y, const char *title);
void Qel_wSetPath(const char *path);
char *Qel_wGetPath();
void Qel_SetUserFileDialogPath(char *path);

// The wrong-extension message: each "%s" of the format takes the next of
// the two extensions, "%%" is a percent sign; every other character,
// including other conversions, is kept as it is.
std::string Qel_wWrongExtensionMessage(const char *format, const char *extension,
                                       const char *alternativeExtension);

#endif
