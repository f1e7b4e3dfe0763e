/*
 * Turns a printer name, or a print dialog's answer, into a device context, and derives from it the
 * page size and the pixels per unit that ports scale by. Construction opens a context only to
 * measure it and closes it again; JobDialog or createPrinterDC opens the one a job draws on. Both
 * end in initFromWIN32DC, so measures always follow the context just opened. The settings and
 * names blocks outlive Close and are freed in Destroy. Page range and orientation pass to and from
 * the rest of the program as string preferences.
 */
#include "wdev/wprinter.h"

#include "corelang/dbcs.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"
#include "corelang/misc.h"
#include "corelang/prefs.h"
#include "corelang/qelstring.h"
#include "corelang/wrapper.h"
#include "formats/scanstr.h"
#include "graphics/port.h"
#include "wdev/wdlghooks.h"
#include "wdev/wmfport.h"
#include "win32/gdi.h"
#include "win32/wincommdlg.h"
#include "win32/winprint.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Inches per point: at 600 pixels per inch a point is 600 * 0.01384 = 8.304 pixels.
constexpr double kPointInches = 0.01384;
constexpr const char *kMetafileName = "Metafile";

bool isMetafileName(const char *name) { return name && strcasecmp(name, kMetafileName) == 0; }

// Makes an empty field null, so that later code tests for null alone; the result still points into
// the caller's buffer.
char *nonEmpty(char *text) { return text && *text ? text : nullptr; }

// gQel_ModalDialogFlag is set while a system dialog runs, however it ends.
class SystemDialogRunning {
public:
  SystemDialogRunning() : saved_(mark(1)) {}
  ~SystemDialogRunning() { mark(saved_); }
  SystemDialogRunning(const SystemDialogRunning &) = delete;
  SystemDialogRunning &operator=(const SystemDialogRunning &) = delete;

private:
  static std::int32_t mark(std::int32_t running) {
    auto *markModal = Qel_DeviceDialogs().markModalDialog;
    return markModal ? markModal(running) : 0;
  }
  std::int32_t saved_;
};

// The default printer and its settings, asked of the print dialog without
// showing it.
BOOL askDefault(PRINTDLG &pd, DWORD flags) {
  // The block handles must be null for PD_RETURNDEFAULT, hence the full reset. On success the
  // caller owns the blocks that come back, and the context if it asked for one.
  pd = PRINTDLG{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDEFAULT | flags;
  SystemDialogRunning running;
  return PrintDlg(&pd);
}

char *collectedCopy(const char *text) {
  // The length leaves out the closing zero, which the copy below carries over as the extra byte.
  auto n = static_cast<unsigned>(std::strlen(text));
  char *copy = Qel_MemStringAlloc(n);
  std::memcpy(copy, text, n + 1);
  return copy;
}

void setRange(int first, int last) {
  char text[32];
  // A last page below the first is raised to it: 5 and 3 are stored as 5 and 5.
  std::snprintf(text, sizeof text, "%d\t%d", first, last < first ? first : last);
  Qel_SetStringPreference("PrintRange", text);
}

} // namespace

cQelPrinter::cQelPrinter(const char *device) {
  // The device string is "name;port;driver", cut in place, so the three fields share one copy.
  // "Laser;;DRV" gives the name "Laser", a null port and the driver "DRV"; missing fields are null
  // as well.
  if (device && *device) {
    char *copy = Qel_CopyString(device);
    char *port = kstrchr(copy, ';');
    char *driver = nullptr;
    if (port) {
      *port++ = '\0';
      driver = kstrchr(port, ';');
      if (driver)
        *driver++ = '\0';
    }
    myPrinterName = nonEmpty(copy);
    myPortName = nonEmpty(port);
    myDriverName = nonEmpty(driver);
  }
  if (!myDriverName && !gQel_Win32s && !gQel_Win95)
    myDriverName = Qel_CopyString("WINSPOOL");
  // A metafile keeps its port field on every system, because metafileJobDialog uses it as the file
  // name to propose.
  if (!isMetafileName(myPrinterName)) {
    if (gQel_Win95) {
      myPortName = nullptr;
      myDriverName = nullptr;
    } else if (!gQel_Win32s) {
      myPortName = nullptr;
    }
  }
  if (myPrinterName)
    createPrinterDC();
  else
    measureDefault();
  // Only the measures are needed from here on; a port opens the context again when it finds none.
  Close();
}

cQelPrinter *cQelPrinter::create(const char *device) {
  auto *p = new cQelPrinter(device);
  p->SetTypeID(kQelTypePrinter);
  return p;
}

cQelPrinter *cQelPrinter::createDefault() { return create(nullptr); }

// A dmColor of 2 is DMCOLOR_COLOR; any other value counts as one bit deep.
std::int32_t cQelPrinter::Depth() { return myColor == 2 ? 8 : 1; }

std::int32_t cQelPrinter::Class() { Qel_Assert("wprinter", 300); }

// One flag serves all printer objects, so the answer does not depend on which printer is asked.
std::int32_t cQelPrinter::IsPostScript() { return gQel_PrinterIsPostscript; }

// The printer being replaced gives up its context. Calling this on the printer that is already
// current closes its own context too.
void cQelPrinter::setAsCurrent() {
  if (auto *current = Qel_CurrentPrinter())
    current->Close();
  gQel->Printer = this;
}

cQelPrinter *Qel_CurrentPrinter() { return static_cast<cQelPrinter *>(gQel->Printer); }

void cQelPrinter::Destroy() {
  // The blocks are freed while their handles can still be read, then the fields are cleared, so a
  // second call finds nothing to free.
  if (HGLOBAL mode = myDevModeGet())
    GlobalFree(mode);
  if (HGLOBAL names = myDevNamesGet())
    GlobalFree(names);
  myDevModeSet(nullptr);
  myDevNamesSet(nullptr);
  Close();
}

HGLOBAL cQelPrinter::myDevModeGet() const { return myDevMode ? myDevMode->getVoid() : nullptr; }
HGLOBAL cQelPrinter::myDevNamesGet() const { return myDevNames ? myDevNames->getVoid() : nullptr; }

// Replacing a handle does not free the block held before: the caller must have freed it or handed
// it to the dialog.
void cQelPrinter::myDevModeSet(HGLOBAL block) { myDevMode = block ? Qel_Container(block) : nullptr; }
void cQelPrinter::myDevNamesSet(HGLOBAL block) { myDevNames = block ? Qel_Container(block) : nullptr; }

void cQelPrinter::Close() {
  HDC hdc = myDCGet();
  if (!hdc)
    return;
  // The flag must still describe the open context here, since the two kinds are released
  // differently.
  if (myIsMetafile)
    Qel_wDiscardMetafileDC(hdc);
  else
    DeleteDC(hdc);
  myDCSet(nullptr);
}

// Every printer measures the same page for the same settings, so the
// default printer is measured on the file printer with the default
// settings. Which printer is the default, and its settings, are asked for
// when a dialog or a print first needs them: listing the system's printers
// loads the printing system, which a program that never prints should not
// pay for at start.
void cQelPrinter::measureDefault() {
  myError = kQelPrinterOK;
  myIsPrinter = 1;
  myIsMetafile = 0;
  HGLOBAL settings = dvwin::makeDevMode(dvwin::kPrintToFile);
  HDC hdc = nullptr;
  // A null settings block locks to null and leaves hdc null, so that case ends as a missing
  // context below.
  if (const auto *dm = static_cast<const DEVMODE *>(GlobalLock(settings))) {
    myColor = dm->dmColor;
    myOrientation = dm->dmOrientation;
    hdc = CreateDC("WINSPOOL", dvwin::kPrintToFile, "", dm);
    GlobalUnlock(settings);
  }
  if (settings)
    GlobalFree(settings);
  if (!hdc) {
    // Recorded before initFromWIN32DC, which raises the runtime error when it finds no context.
    myError = kQelPrinterNoDC;
    myOpened = 0;
  } else {
    myDCSet(hdc);
  }
  initFromWIN32DC();
}

void cQelPrinter::takeDefaultSettings() {
  PRINTDLG pd;
  // On failure the fields stay as they were, and JobDialog goes on with null handles, for which
  // the dialog supplies its own defaults.
  if (!askDefault(pd, 0))
    return;
  myDevModeSet(pd.hDevMode);
  myDevNamesSet(pd.hDevNames);
}

HDC cQelPrinter::createPrinterDC() {
  myError = kQelPrinterOK;
  // Must come before myIsMetafile changes below, because Close chooses by that flag how to release
  // the old context.
  Close();
  myIsPrinter = 1;
  myOrientation = 1;
  myColor = 1;
  HDC hdc = nullptr;
  if (myPrinterName && !isMetafileName(myPrinterName)) {
    // The settings last chosen in the dialog stay with the printer.
    HGLOBAL devMode = myDevModeGet();
    hdc = CreateDC(myDriverName, myPrinterName, myPortName, devMode ? GlobalLock(devMode) : nullptr);
    if (devMode)
      GlobalUnlock(devMode);
    myIsMetafile = 0;
  } else if (myPrinterName) {
    hdc = Qel_wNewMetafileDC();
    myIsMetafile = 1;
  } else {
    PRINTDLG pd;
    if (!askDefault(pd, PD_RETURNDC)) {
      // A failed dialog call with an error code of 0 means the user cancelled, so 0 is replaced by
      // a code of its own.
      DWORD error = CommDlgExtendedError();
      myError = error ? static_cast<std::int32_t>(error) : kQelPrinterCancelled;
      myOpened = 0;
      return nullptr;
    }
    // Both blocks are needed to keep the answer. With either missing, everything returned is
    // released and hdc stays null, which ends as kQelPrinterNoDC.
    if (pd.hDevMode && pd.hDevNames) {
      hdc = pd.hDC;
      if (auto *dm = static_cast<DEVMODE *>(GlobalLock(pd.hDevMode))) {
        myColor = dm->dmColor;
        myOrientation = dm->dmOrientation;
        GlobalUnlock(pd.hDevMode);
      }
      myDevModeSet(pd.hDevMode);
      myDevNamesSet(pd.hDevNames);
    } else {
      if (pd.hDevMode)
        GlobalFree(pd.hDevMode);
      if (pd.hDevNames)
        GlobalFree(pd.hDevNames);
      if (pd.hDC)
        DeleteDC(pd.hDC);
    }
  }
  if (!hdc) {
    myError = kQelPrinterNoDC;
    myOpened = 0;
  } else {
    myDCSet(hdc);
  }
  initFromWIN32DC();
  return hdc;
}

void cQelPrinter::initFromWIN32DC() {
  HDC own = myDCGet();
  if (!own)
    Qel_RuntimeError("Printer not available");
  // A metafile context answers no questions: a screen context stands in.
  HDC hdc = myIsMetafile ? CreateCompatibleDC(nullptr) : own;
  // For example, 4800 pixels over 254 mm give 480 pixels per inch, about 189 per centimetre,
  // 6.6432 per point and 79.7184 per character, a character being 12 points.
  double resX = GetDeviceCaps(hdc, HORZRES), resY = GetDeviceCaps(hdc, VERTRES);
  double mmX = GetDeviceCaps(hdc, HORZSIZE), mmY = GetDeviceCaps(hdc, VERTSIZE);
  myWidth = resX;
  myHeight = resY;
  myXUnitPixels[cwCoordsPixels] = myYUnitPixels[cwCoordsPixels] = 1;
  myXUnitPixels[cwCoordsInches] = resX * 25.4 / mmX;
  myXUnitPixels[cwCoordsCentimeters] = resX * 10 / mmX;
  myXUnitPixels[cwCoordsPoints] = myXUnitPixels[cwCoordsInches] * kPointInches;
  myXUnitPixels[cwCoordsCharacters] = myXUnitPixels[cwCoordsPoints] * 12;
  myYUnitPixels[cwCoordsInches] = resY * 25.4 / mmY;
  myYUnitPixels[cwCoordsCentimeters] = resY * 10 / mmY;
  myYUnitPixels[cwCoordsPoints] = myYUnitPixels[cwCoordsInches] * kPointInches;
  myYUnitPixels[cwCoordsCharacters] = myYUnitPixels[cwCoordsPoints] * 12;
  myFontFactor = GetDeviceCaps(hdc, LOGPIXELSY) * kPointInches;
  // Each unit gets one scale for both directions, so that a square stays square: 480 across and
  // 482 down both become 481. Pixels are left out, being 1 already. The loop relies on the unit
  // constants running from inches to characters without a gap.
  for (int unit = cwCoordsInches; unit <= cwCoordsCharacters; ++unit) {
    if (myXUnitPixels[unit] != myYUnitPixels[unit])
      myXUnitPixels[unit] = myYUnitPixels[unit] = (myXUnitPixels[unit] + myYUnitPixels[unit]) / 2;
  }
  if (hdc != own)
    DeleteDC(hdc);
  myOpened = 1;
}

// ---- The job dialog -------------------------------------------------------------------------

void cQelPrinter::readRange(const char *range, WORD *low, WORD *high) {
  // A first number of 0 counts as 1, and the second is never below the first: 0 and 5 give 1 and
  // 5, 7 and 3 give 7 and 7. A missing or non-integer field leaves the caller's value alone, and
  // without a first field the second is not read.
  cQelScanString *scan = cQelScanString::create(Qel_CopyString(range), 0);
  char *first = scan->Getstring();
  if (first && Qel_IsInteger(first)) {
    long n = std::atol(first);
    *low = static_cast<WORD>(n == 0 ? 1 : n);
  }
  char *second = first ? scan->Getstring() : nullptr;
  if (second && Qel_IsInteger(second)) {
    auto n = static_cast<WORD>(std::atol(second));
    *high = n < *low ? *low : n;
  }
}

short cQelPrinter::metafileJobDialog() {
  std::int32_t first = 1, last = 32000;
  QEL_ASSERT(Qel_DeviceDialogs().metafileJobDialog, "wprinter", 1);
  char *base = Qel_DeviceDialogs().metafileJobDialog(myPortName, &first, &last);
  // Null means no file was chosen: the old name stays and no range is stored.
  if (!base)
    return 0;
  myPortName = base;
  setRange(first, last);
  return 1;
}

short cQelPrinter::JobDialog(int setupOnly) {
  myError = kQelPrinterOK;
  if (myIsMetafile)
    return metafileJobDialog();

  HWND owner = Qel_DeviceDialogs().printDialogOwner ? Qel_DeviceDialogs().printDialogOwner() : nullptr;
  // The dialog returns a new context that overwrites the field, so the old one has to go first.
  // After a cancel the printer is therefore left closed.
  Close();
  // The default printer's name and settings, not asked for when it was made.
  if (!myPrinterName && !myDevNames)
    takeDefaultSettings();
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_USEDEVMODECOPIES;
  pd.hwndOwner = owner;

  char *range = Qel_GetStringPreference("PrintRange");
  // Copied before the preference is deleted. Both preferences serve as answers too: after the
  // dialog a range is present only if pages were chosen, an orientation only if it is landscape.
  range = range ? Qel_CopyString(range) : nullptr;
  Qel_DeletePreference("PrintRange");
  Qel_DeletePreference("PrintOrientation");
  if (setupOnly) {
    pd.Flags |= PD_PRINTSETUP;
  } else if (!range || !*range) {
    pd.Flags |= PD_NOPAGENUMS;
  } else {
    readRange(range, &pd.nMinPage, &pd.nMaxPage);
  }

  // A request for this one job: it overrides the remembered orientation and is then deleted. Other
  // words change nothing.
  if (char *orientation = Qel_GetStringPreference("PageOrientation")) {
    if (std::strcmp(orientation, "landscape") == 0)
      myOrientation = 2;
    else if (std::strcmp(orientation, "portrait") == 0)
      myOrientation = 1;
    Qel_DeletePreference("PageOrientation");
  }

  HGLOBAL devMode = myDevModeGet(), devNames = myDevNamesGet();
  if (devMode) {
    if (auto *dm = static_cast<DEVMODE *>(GlobalLock(devMode))) {
      dm->dmOrientation = myOrientation;
      dm->dmFields = DM_ORIENTATION;
      if (auto *dn = static_cast<const DEVNAMES *>(GlobalLock(devNames))) {
        // Cut to 31 characters, since the field holds 32 with its closing zero.
        std::snprintf(dm->dmDeviceName, sizeof dm->dmDeviceName, "%.31s",
                      reinterpret_cast<const char *>(dn) + dn->wDeviceOffset);
        GlobalUnlock(devNames);
      }
      GlobalUnlock(devMode);
    }
    pd.hDevMode = devMode;
  }
  pd.hDevNames = devNames;

  BOOL ok;
  {
    SystemDialogRunning running;
    ok = PrintDlg(&pd);
  }
  // The dialog replaces the blocks it was given (or keeps them on Cancel).
  myDevModeSet(pd.hDevMode);
  myDevNamesSet(pd.hDevNames);
  if (ok && pd.hDevMode) {
    if (auto *dm = static_cast<const DEVMODE *>(GlobalLock(pd.hDevMode))) {
      myOrientation = dm->dmOrientation;
      myColor = dm->dmColor;
      GlobalUnlock(pd.hDevMode);
    }
    if (myOrientation == 2)
      Qel_SetStringPreference("PrintOrientation", "landscape");
    if (auto *dn = static_cast<const DEVNAMES *>(GlobalLock(pd.hDevNames))) {
      const char *base = reinterpret_cast<const char *>(dn);
      // The offsets count from the start of the block, and the names are copied because these
      // pointers do not outlast the lock.
      myPrinterName = collectedCopy(base + dn->wDeviceOffset);
      myDriverName = collectedCopy(base + dn->wDriverOffset);
      GlobalUnlock(pd.hDevNames);
    }
  }
  if (!ok) {
    DWORD error = CommDlgExtendedError();
    myError = error ? static_cast<std::int32_t>(error) : kQelPrinterCancelled;
    return 0;
  }
  if (!pd.hDC) {
    myError = kQelPrinterNoDC;
    return 0;
  }
  myDCSet(pd.hDC);
  // PD_PAGENUMS is set on return only when the user chose a page range.
  if (!setupOnly && (pd.Flags & PD_PAGENUMS))
    setRange(pd.nFromPage, pd.nToPage);
  // Paper, orientation or printer may have changed, so the measures are taken again before a port
  // uses them.
  initFromWIN32DC();
  return 1;
}
