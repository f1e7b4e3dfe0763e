// cQelPrinter: the printer device (cwPrinter, 147) over a printer device
// context of the window layer: a printer by name, the default printer, or
// the "Metafile" pseudo-printer that writes each page to a metafile file.
// It measures the page so that ports drawing on it work in true inches,
// runs the print and print-setup dialogs, and hands the chosen page range
// and orientation to the printing ports through the preferences
// "PrintRange" and "PrintOrientation".
#ifndef DROVAN_WDEV_WPRINTER_H
#define DROVAN_WDEV_WPRINTER_H

#include "wdev/wdevice.h"
#include "win32/winuser.h"

#include <cstdint>

constexpr short kQelTypePrinter = 147;

// Error codes of PrinterError (others: the dialog's extended error).
enum : std::int32_t { kQelPrinterOK = 0, kQelPrinterCancelled = 1, kQelPrinterNoDC = 2 };

class cQelPrinter : public cQelWenvDevice {
public:
  // `device` is "name;port;driver", each part possibly absent; null or empty
  // makes the default printer. The printer is measured, then its context
  // closed; the default printer's name and settings come at its first
  // dialog or print.
  explicit cQelPrinter(const char *device);
  static cQelPrinter *create(const char *device);
  // The default printer (the language's cwCurrentPrinter).
  static cQelPrinter *createDefault();

  std::int32_t Depth() override;
  std::int32_t Class() override;
  std::int32_t IsPostScript() override;
  void setAsCurrent() override;
  virtual void Destroy();

  // A device context for the printer, measured; null (with myError set)
  // when there is none. Raises "Printer not available" when a named
  // printer has none.
  HDC createPrinterDC();
  void Close();
  // The print dialog (the metafile dialog for the pseudo-printer), or with
  // `setupOnly` the print-setup dialog: 1 when a printer context is ready.
  short JobDialog(int setupOnly);
  short StyleDialog() { return JobDialog(1); }
  // Whether the printer was found and measured (the last attempt to get
  // its context, at creation or in a dialog, that did not fail).
  short PrinterOpened() { return static_cast<short>(myOpened); }
  short PrinterError() { return static_cast<short>(myError); }

  bool isMetafile() const { return myIsMetafile != 0; }
  HGLOBAL myDevModeGet() const;
  HGLOBAL myDevNamesGet() const;

  char *myPrinterName = nullptr;
  char *myPortName = nullptr;
  char *myDriverName = nullptr;
  std::int32_t myError = 0;
  std::int16_t myOrientation = 1;
  std::int16_t myColor = 1;
  std::int32_t myIsMetafile = 0;
  cQelContainer *myDevMode = nullptr;
  cQelContainer *myDevNames = nullptr;
  std::int32_t myOpened = 0;

private:
  void measureDefault();
  void takeDefaultSettings();
  void initFromWIN32DC();
  void myDevModeSet(HGLOBAL block);
  void myDevNamesSet(HGLOBAL block);
  short metafileJobDialog();
  void readRange(const char *range, WORD *low, WORD *high);
};

// The current printer (gQel's), or null.
cQelPrinter *Qel_CurrentPrinter();

#endif
