// Printing in the Win32-shaped layer: printer device contexts, documents
// and pages, and the print and print-setup dialogs.
//
// A printer DC measures a page at 600 dots per inch. Between StartPage and
// EndPage it draws on a PDF page of the job's paper size and orientation,
// with the same calls as every other DC, in vector form: text stays text
// with its fonts embedded, lines and shapes stay paths, pictures stay
// pictures. EndDoc finishes the PDF: the "print to file" printer puts it
// in place of the output file, a CUPS printer is sent it. libcups is
// loaded when printers are first listed; without it only "print to file"
// exists. Pass-through escapes are not supported: the pages are not
// PostScript. The "print to file" output is written beside its file and
// renamed into place when complete, so a failed or cancelled print leaves
// the previous file. The print and print-setup dialogs are the layer's own
// screens.
#ifndef WIN32_WINPRINT_H
#define WIN32_WINPRINT_H

#include "win32/wintypes.h"
#include "win32/winuser.h"

#include <string>
#include <vector>

// ---- device modes and names --------------------------------------------
#define CCHDEVICENAME 32
#define CCHFORMNAME 32

#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
#define DM_PAPERLENGTH 0x00000004L
#define DM_PAPERWIDTH 0x00000008L
#define DM_COPIES 0x00000100L
#define DM_COLOR 0x00000800L

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2

#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11

// The printer's settings. Paper length and width are in tenths of a
// millimetre and count (with DM_PAPERLENGTH and DM_PAPERWIDTH) over the
// paper size.
struct DEVMODE {
  char dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  char dmFormName[CCHFORMNAME];
};
typedef DEVMODE *LPDEVMODE;

// Offsets (in characters from the start of the block) of the driver,
// device and output names that follow the header.
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
#define DN_DEFAULTPRN 0x0001

// ---- documents and pages -------------------------------------------------
typedef BOOL(CALLBACK *ABORTPROC)(HDC, int);

struct DOCINFO {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput; // a file to print to instead of the printer
  LPCSTR lpszDatatype;
  DWORD fwType;
};

#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)

// The job number (above 0), or SP_ERROR: not a printer, a document already
// open, no output name, or the file cannot be made.
int StartDoc(HDC hdc, const DOCINFO *info);
// Above 0 on success, SP_ERROR outside a document or within a page.
int StartPage(HDC hdc);
// Asks the abort procedure (error 0) first: when it answers FALSE the
// document is aborted and the answer is SP_APPABORT. SP_OUTOFDISK when the
// page could not be written.
int EndPage(HDC hdc);
// Finishes the file and, for a system printer, sends it; SP_ERROR when the
// file could not be written completely or not sent. A file written for
// "print to file" replaces the output only when it is complete.
int EndDoc(HDC hdc);
// Ends the document without output: the file made so far is removed, and
// an output file that was there stays as it was.
int AbortDoc(HDC hdc);
int SetAbortProc(HDC hdc, ABORTPROC proc);

#define QUERYESCSUPPORT 8
#define PASSTHROUGH 19
#define POSTSCRIPT_PASSTHROUGH 4115
// No escape is supported: the answer is 0.
int Escape(HDC hdc, int escape, int inSize, LPCSTR in, LPVOID out);
int ExtEscape(HDC hdc, int escape, int inSize, LPCSTR in, int outSize, LPSTR out);

// ---- the print dialog ------------------------------------------------------
struct PRINTDLG {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
};
typedef PRINTDLG *LPPRINTDLG;

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_RETURNDC 0x00000100
#define PD_RETURNDEFAULT 0x00000400
#define PD_USEDEVMODECOPIES 0x00040000

#define PDERR_NODEVICES 0x1007
#define PDERR_INITFAILURE 0x1006
#define PDERR_PRINTERNOTFOUND 0x100B
#define PDERR_CREATEICFAILURE 0x100A

// Controls of the print dialog.
#define IDC_PRINTER 0x0473   // combo box: the printers
#define IDC_PRINTFILE 0x0480 // edit: the output file of "print to file"
#define IDC_PAPER 0x0471     // combo box: the paper sizes
#define IDC_PORTRAIT 0x0420  // radio buttons: the orientation
#define IDC_LANDSCAPE 0x0421
#define IDC_ALLPAGES 0x0422 // radio buttons: all pages or a range
#define IDC_PAGERANGE 0x0423
#define IDC_FROMPAGE 0x0481 // edits: the range
#define IDC_TOPAGE 0x0482

// Runs the print dialog (or, with PD_PRINTSETUP, the print-setup dialog),
// or with PD_RETURNDEFAULT answers the default printer without one. On OK
// hDevMode and hDevNames hold the choice (new blocks; the ones given are
// freed), with PD_RETURNDC hDC a DC for it, and PD_PAGENUMS in Flags with
// nFromPage and nToPage when a range was chosen. FALSE for Cancel
// (CommDlgExtendedError 0) or an error.
BOOL PrintDlg(LPPRINTDLG pd);

namespace dvwin {

// The name of the printer that writes the PDF to a file; it always exists.
extern const char *const kPrintToFile;

// The printers, system ones first (none when libcups cannot be loaded),
// the file printer last; and the one a default print goes to.
std::vector<std::string> printerNames();
std::string defaultPrinterName();
// Whether system printers are asked for (on by default); tests turn it off
// so that the host's printers do not matter.
void setSystemPrintersEnabled(bool on);
// The shared object system printers come from ("libcups.so.2"); setting it
// forgets the one loaded, so that the next listing loads it again. Whether
// it is loaded now.
void setCupsLibrary(const char *soname);
bool cupsLoaded();
// Sends a PDF file to a system printer; false when it was not taken.
bool sendToSystemPrinter(const std::string &printer, const std::string &file, const std::string &title);
// Why the last StartDoc failed, for the user (the file and the system's
// reason); empty when it did not fail.
std::string lastPrintFailure();

// The paper sizes the dialog offers, and the size in tenths of a
// millimetre of one (portrait); false for an unknown one.
struct PaperSize {
  short code;
  const char *name;
  short width, length;
};
const std::vector<PaperSize> &paperSizes();
bool paperSize(short code, short *width, short *length);

// The DEVNAMES block for a printer and output name (GlobalAlloc).
HGLOBAL makeDevNames(const std::string &device, const std::string &output, bool isDefault);
// A default DEVMODE block for a printer.
HGLOBAL makeDevMode(const std::string &device);

} // namespace dvwin

#endif
