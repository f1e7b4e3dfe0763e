// The print and print-setup dialogs: the printer, its output file when it
// is "print to file", paper and orientation, and (printing only) all pages
// or a range within the program's lowest and highest page.
#include "win32.h"
#include "win32/gdi.h"
#include "win32/wincombo.h"
#include "winbutton.h"
#include "wincommdlg.h"
#include "windlg.h"
#include "winedit.h"
#include "winprint.h"
#include "winstatic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace dvwin {
namespace {

// Carries one print or print-setup request from the caller's PRINTDLG through the dialog and back.
// PrintDlg gathers the presets in a PrintChoice, printProc shows them with initDialog and on OK
// has accept read the fields back, and deliver turns the result into new device blocks and, if
// asked, a DC. The PrintChoice lives on PrintDlg's stack and the dialog keeps only a pointer to
// it, so the modal loop must end before PrintDlg returns. With PD_RETURNDEFAULT no dialog is made
// and the presets go straight to deliver.
struct PrintChoice {
  LPPRINTDLG pd = nullptr;
  bool setup = false;
  std::vector<std::string> printers;
  std::string printer, output;
  short paper = DMPAPER_A4;
  short orientation = DMORIENT_PORTRAIT;
  short color = DMCOLOR_COLOR;
  bool range = false;
  int from = 1, to = 1;
};

// Returns a copy, so the text outlives the unlock. The chosen offset must lead to a NUL-terminated
// string inside the block; a block that cannot be locked gives an empty string.
std::string blockString(HGLOBAL devNames, bool device) {
  const auto *dn = static_cast<const DEVNAMES *>(GlobalLock(devNames));
  if (!dn)
    return "";
  std::string s = reinterpret_cast<const char *>(dn) + (device ? dn->wDeviceOffset : dn->wOutputOffset);
  GlobalUnlock(devNames);
  return s;
}

// What the caller's blocks preset: the printer, its output and settings.
void presetFrom(PrintChoice &ch) {
  ch.printer = defaultPrinterName();
  if (ch.pd->hDevNames) {
    std::string name = blockString(ch.pd->hDevNames, true);
    // Case is ignored, but the listed spelling is kept, because initDialog and deliver compare
    // names exactly. A name no longer in the list leaves the default printer.
    for (const std::string &p : ch.printers)
      if (strcasecmp(p.c_str(), name.c_str()) == 0)
        ch.printer = p;
    ch.output = blockString(ch.pd->hDevNames, false);
  }
  if (const auto *dm = static_cast<const DEVMODE *>(GlobalLock(ch.pd->hDevMode))) {
    short w, l;
    // The size itself is not used: the call only checks that the code is known, so that initDialog
    // finds an entry to select. Any other code leaves A4.
    if ((dm->dmFields & DM_PAPERSIZE) && paperSize(dm->dmPaperSize, &w, &l))
      ch.paper = dm->dmPaperSize;
    if ((dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE)
      ch.orientation = DMORIENT_LANDSCAPE;
    if ((dm->dmFields & DM_COLOR) && dm->dmColor == DMCOLOR_MONOCHROME)
      ch.color = DMCOLOR_MONOCHROME;
    GlobalUnlock(ch.pd->hDevMode);
  }
  // Zero means the program gave no limit. A minimum of 3 with a maximum of 0 proposes pages 3 to
  // 3, though accept then allows up to 65535. The caller's nFromPage and nToPage are not read.
  ch.from = ch.pd->nMinPage ? ch.pd->nMinPage : 1;
  ch.to = ch.pd->nMaxPage ? ch.pd->nMaxPage : ch.from;
}

// Hands the choice back in new blocks and, when asked for, a DC.
BOOL deliver(PrintChoice &ch) {
  LPPRINTDLG pd = ch.pd;
  HGLOBAL devMode = makeDevMode(ch.printer);
  if (auto *dm = static_cast<DEVMODE *>(GlobalLock(devMode))) {
    dm->dmPaperSize = ch.paper;
    dm->dmOrientation = ch.orientation;
    dm->dmColor = ch.color;
    GlobalUnlock(devMode);
  }
  bool toFile = ch.printer == kPrintToFile;
  // The output name goes along only for the file printer, so a file name left in the disabled
  // field does not reach a system printer's block.
  HGLOBAL devNames = makeDevNames(ch.printer, toFile ? ch.output : "", ch.printer == defaultPrinterName());
  // The old blocks can go now: everything needed from them was copied into the PrintChoice by
  // presetFrom.
  if (pd->hDevMode)
    GlobalFree(pd->hDevMode);
  if (pd->hDevNames)
    GlobalFree(pd->hDevNames);
  pd->hDevMode = devMode;
  pd->hDevNames = devNames;
  pd->hDC = nullptr;
  if (pd->Flags & PD_RETURNDC) {
    // The settings are passed by address, so the block stays locked until CreateDC returns.
    const void *settings = GlobalLock(devMode);
    pd->hDC = CreateDC("WINSPOOL", ch.printer.c_str(), toFile ? ch.output.c_str() : nullptr, settings);
    GlobalUnlock(devMode);
    if (!pd->hDC) {
      // The caller's blocks are already replaced here, so even with FALSE the caller holds the new
      // ones.
      setCommDlgError(PDERR_CREATEICFAILURE);
      return FALSE;
    }
  }
  // Print setup leaves Flags and the page numbers as they came. For printing both flags are
  // cleared first, so that one set on input is not taken for the user's choice.
  if (!ch.setup) {
    pd->Flags &= ~static_cast<DWORD>(PD_PAGENUMS | PD_PRINTTOFILE);
    if (toFile)
      pd->Flags |= PD_PRINTTOFILE;
    if (ch.range) {
      pd->Flags |= PD_PAGENUMS;
      pd->nFromPage = static_cast<WORD>(ch.from);
      pd->nToPage = static_cast<WORD>(ch.to);
    }
  }
  return TRUE;
}

constexpr int kWidth = 360;
constexpr int kLabelW = 80, kFieldX = 100, kFieldW = 250;

// Both templates are built at the first call and shared by later ones, hence the const reference.
const DialogTemplate &dialogTemplate(bool setup) {
  static const auto make = [](bool forSetup) {
    DialogTemplate t{forSetup ? "Print Setup" : "Print",
                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                     kWidth,
                     forSetup ? 170 : 240,
                     {}};
    constexpr DWORD label = WS_VISIBLE | SS_LEFT;
    constexpr DWORD radio = WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
    constexpr DWORD edit = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    constexpr DWORD list = WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST;
    t.items = {{"Static", "Printer:", -1, label, 10, 14, kLabelW, 20},
               {"ComboBox", "", IDC_PRINTER, list, kFieldX, 10, kFieldW, 150},
               {"Static", "Output file:", -1, label, 10, 44, kLabelW, 20},
               {"Edit", "", IDC_PRINTFILE, edit, kFieldX, 40, kFieldW, 24},
               {"Static", "Paper:", -1, label, 10, 74, kLabelW, 20},
               {"ComboBox", "", IDC_PAPER, list, kFieldX, 70, 120, 150},
               {"Button", "Portrait", IDC_PORTRAIT, radio | WS_GROUP, kFieldX, 100, 100, 20},
               {"Button", "Landscape", IDC_LANDSCAPE, radio, kFieldX + 110, 100, 110, 20}};
    int buttonsTop = 130;
    if (!forSetup) {
      // WS_GROUP starts a second radio group; without it, choosing pages would clear the
      // orientation buttons.
      t.items.push_back({"Button", "All pages", IDC_ALLPAGES, radio | WS_GROUP, kFieldX, 130, 100, 20});
      t.items.push_back({"Button", "Pages", IDC_PAGERANGE, radio, kFieldX, 160, 70, 20});
      t.items.push_back({"Edit", "", IDC_FROMPAGE, edit, kFieldX + 75, 158, 50, 24});
      t.items.push_back({"Static", "to", -1, label, kFieldX + 132, 162, 20, 20});
      t.items.push_back({"Edit", "", IDC_TOPAGE, edit, kFieldX + 155, 158, 50, 24});
      buttonsTop = 200;
    }
    // With a width of 360, OK spans 180 to 260 and Cancel 270 to 350, leaving 10 at the right
    // edge.
    t.items.push_back(
        {"Button", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, kWidth - 180, buttonsTop, 80, 26});
    t.items.push_back({"Button", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kWidth - 90,
                       buttonsTop, 80, 26});
    return t;
  };
  static const DialogTemplate print = make(false), printSetup = make(true);
  return setup ? printSetup : print;
}

// Enables the output file field for the file printer and disables it for others; it stays visible.
// It goes by the combo box's current text, so a printer must be selected first.
void showFileField(HWND dlg) {
  char name[256] = "";
  GetDlgItemText(dlg, IDC_PRINTER, name, sizeof name);
  EnableWindow(GetDlgItem(dlg, IDC_PRINTFILE), std::strcmp(name, kPrintToFile) == 0);
}

void initDialog(HWND dlg, PrintChoice &ch) {
  HWND printers = GetDlgItem(dlg, IDC_PRINTER);
  for (const std::string &p : ch.printers) {
    // The index comes from the combo box rather than from counting, so the selection is right
    // wherever the box puts the entry.
    auto index = SendMessage(printers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.c_str()));
    if (p == ch.printer)
      SendMessage(printers, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  SetDlgItemText(dlg, IDC_PRINTFILE, ch.output.c_str());
  HWND papers = GetDlgItem(dlg, IDC_PAPER);
  for (const PaperSize &p : paperSizes()) {
    auto index = SendMessage(papers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name));
    if (p.code == ch.paper)
      SendMessage(papers, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  CheckRadioButton(dlg, IDC_PORTRAIT, IDC_LANDSCAPE,
                   ch.orientation == DMORIENT_LANDSCAPE ? IDC_LANDSCAPE : IDC_PORTRAIT);
  if (!ch.setup) {
    CheckRadioButton(dlg, IDC_ALLPAGES, IDC_PAGERANGE, IDC_ALLPAGES);
    // When the program rules out page numbers, the range controls are disabled and left blank.
    bool numbers = !(ch.pd->Flags & PD_NOPAGENUMS);
    EnableWindow(GetDlgItem(dlg, IDC_PAGERANGE), numbers);
    EnableWindow(GetDlgItem(dlg, IDC_FROMPAGE), numbers);
    EnableWindow(GetDlgItem(dlg, IDC_TOPAGE), numbers);
    char text[16];
    std::snprintf(text, sizeof text, "%d", ch.from);
    SetDlgItemText(dlg, IDC_FROMPAGE, numbers ? text : "");
    std::snprintf(text, sizeof text, "%d", ch.to);
    SetDlgItemText(dlg, IDC_TOPAGE, numbers ? text : "");
  }
  // Must follow the printer selection above, and comes before focusFileField, which tests whether
  // the field is enabled.
  showFileField(dlg);
}

// Printing to a file starts in its name, proposed selected, so that a name
// typed takes its place rather than running on from the last one. True
// when the field took the focus.
bool focusFileField(HWND dlg) {
  HWND file = GetDlgItem(dlg, IDC_PRINTFILE);
  if (!file || !IsWindowEnabled(file))
    return false;
  SetFocus(file);
  SendMessage(file, EM_SETSEL, 0, -1);
  return true;
}

// A page number of a field, or 0 when it holds none.
int pageField(HWND dlg, int id) {
  char text[16] = "";
  GetDlgItemText(dlg, id, text, sizeof text);
  char *end = nullptr;
  long n = std::strtol(text, &end, 10);
  // "12" gives 12; "12a" stops at the letter, "" has no digits and "70000" exceeds 65535, so these
  // give 0. The upper bound lets deliver narrow the number to a WORD without loss.
  return end != text && *end == '\0' && n > 0 && n <= 0xFFFF ? static_cast<int>(n) : 0;
}

// Reads the fields; false (and the dialog stays) when they do not make a
// choice: a file printer without a file, a range outside the program's.
bool accept(HWND dlg, PrintChoice &ch) {
  char text[MAX_PATH] = "";
  GetDlgItemText(dlg, IDC_PRINTER, text, sizeof text);
  // The choice is overwritten even if a later check fails; that does no harm, as the next OK reads
  // the fields again and Cancel delivers nothing.
  ch.printer = text;
  GetDlgItemText(dlg, IDC_PRINTFILE, text, sizeof text);
  ch.output = text;
  GetDlgItemText(dlg, IDC_PAPER, text, sizeof text);
  for (const PaperSize &p : paperSizes())
    if (std::strcmp(p.name, text) == 0)
      ch.paper = p.code;
  ch.orientation = IsDlgButtonChecked(dlg, IDC_LANDSCAPE) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  // Setup may be accepted without a file name, since nothing is printed yet.
  if (ch.printer == kPrintToFile && ch.output.empty() && !ch.setup) {
    MessageBox(dlg, "Enter the name of the file to print to.", "Print", MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dlg, IDC_PRINTFILE));
    return false;
  }
  ch.range = !ch.setup && IsDlgButtonChecked(dlg, IDC_PAGERANGE);
  if (!ch.range)
    return true;
  int from = pageField(dlg, IDC_FROMPAGE), to = pageField(dlg, IDC_TOPAGE);
  // Limits of 0 and 0 become 1 and 65535. With limits 2 and 10, pages 3 to 12 are refused and the
  // message names 2 to 10.
  int low = ch.pd->nMinPage ? ch.pd->nMinPage : 1, high = ch.pd->nMaxPage ? ch.pd->nMaxPage : 0xFFFF;
  if (!from || !to || from > to || from < low || to > high) {
    char message[96];
    std::snprintf(message, sizeof message, "Enter pages from %d to %d.", low, high);
    MessageBox(dlg, message, "Print", MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dlg, IDC_FROMPAGE));
    return false;
  }
  ch.from = from;
  ch.to = to;
  return true;
}

INT_PTR CALLBACK printProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto *ch = reinterpret_cast<PrintChoice *>(GetWindowLongPtr(dlg, DWLP_USER));
  switch (msg) {
  case WM_INITDIALOG:
    SetWindowLongPtr(dlg, DWLP_USER, lp);
    initDialog(dlg, *reinterpret_cast<PrintChoice *>(lp));
    // FALSE tells the dialog code that the focus is already set; TRUE leaves it to choose the
    // first control.
    return !focusFileField(dlg);
  case WM_COMMAND:
    // Commands can arrive before WM_INITDIALOG has stored the pointer.
    if (!ch)
      return FALSE;
    switch (LOWORD(wp)) {
    case IDOK:
      if (accept(dlg, *ch))
        EndDialog(dlg, IDOK);
      return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case IDC_PRINTER:
      if (HIWORD(wp) == CBN_SELCHANGE)
        showFileField(dlg);
      return TRUE;
    // Filling the fields from initDialog changes their text too; the focus test keeps that from
    // switching "All pages" to the range.
    case IDC_FROMPAGE:
    case IDC_TOPAGE:
      // Typing a page number chooses the range.
      if (HIWORD(wp) == EN_CHANGE && GetFocus() == reinterpret_cast<HWND>(lp))
        CheckRadioButton(dlg, IDC_ALLPAGES, IDC_PAGERANGE, IDC_PAGERANGE);
      return TRUE;
    default: return FALSE;
    }
  default: return FALSE;
  }
}

} // namespace
} // namespace dvwin

using namespace dvwin;

BOOL PrintDlg(LPPRINTDLG pd) {
  setCommDlgError(0);
  if (!pd) {
    setCommDlgError(PDERR_INITFAILURE);
    return FALSE;
  }
  PrintChoice ch;
  ch.pd = pd;
  ch.setup = (pd->Flags & PD_PRINTSETUP) != 0;
  ch.printers = printerNames();
  // Needs pd and the printer list to be set, as it matches the preset name against the list.
  presetFrom(ch);
  if (pd->Flags & PD_RETURNDEFAULT) {
    // The default printer, asked of no one; the caller's blocks must be
    // empty, as they would be replaced.
    if (pd->hDevMode || pd->hDevNames) {
      setCommDlgError(PDERR_INITFAILURE);
      return FALSE;
    }
    ch.printer = defaultPrinterName();
    // Treated as setup so that deliver leaves Flags and the page numbers alone.
    ch.setup = true;
    return deliver(ch);
  }
  HWND dlg = createDialog(dialogTemplate(ch.setup), pd->hInstance, pd->hwndOwner, printProc,
                          reinterpret_cast<LPARAM>(&ch));
  if (!dlg) {
    setCommDlgError(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  // Cancel returns before deliver, so the caller's blocks stay valid and the error stays 0 from
  // the reset at the top.
  if (runModal(dlg, pd->hwndOwner) != IDOK)
    return FALSE;
  return deliver(ch);
}
