// Printer device contexts, documents and pages (see winprint.h).
#include "gdiint.h"
#include "win32/winuser.h"
#include "wincommdlg.h"
#include "winprint.h"
#include "wintext.h"

#include "posix/temporaries.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dvwin {

const char *const kPrintToFile = "print to file";

namespace {
bool gSystemPrinters = true;

// The few calls of libcups that printing makes, loaded when printers are
// first listed, so that a program that never prints does not load it.
struct CupsDest {
  char *name;
  char *instance;
  int isDefault;
  int numOptions;
  void *options;
};
struct Cups {
  int (*getDests)(CupsDest **dests);
  CupsDest *(*getDest)(const char *name, const char *instance, int count, CupsDest *dests);
  void (*freeDests)(int count, CupsDest *dests);
  int (*printFile)(const char *printer, const char *file, const char *title, int numOptions, void *options);
};

std::string gCupsLibrary = "libcups.so.2";
bool gCupsTried = false;
Cups gCups{};

// The table, or null when the library or one of its calls is missing.
const Cups *cups() {
  if (!gCupsTried) {
    gCupsTried = true;
    void *lib = ::dlopen(gCupsLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    Cups table{};
    if (lib) {
      table.getDests = reinterpret_cast<decltype(table.getDests)>(::dlsym(lib, "cupsGetDests"));
      table.getDest = reinterpret_cast<decltype(table.getDest)>(::dlsym(lib, "cupsGetDest"));
      table.freeDests = reinterpret_cast<decltype(table.freeDests)>(::dlsym(lib, "cupsFreeDests"));
      table.printFile = reinterpret_cast<decltype(table.printFile)>(::dlsym(lib, "cupsPrintFile"));
    }
    if (table.getDests && table.getDest && table.freeDests && table.printFile)
      gCups = table;
  }
  return gCups.getDests ? &gCups : nullptr;
}

const Cups *systemPrinters() { return gSystemPrinters ? cups() : nullptr; }
} // namespace

void setSystemPrintersEnabled(bool on) { gSystemPrinters = on; }

void setCupsLibrary(const char *soname) {
  gCupsLibrary = soname;
  gCupsTried = false;
  gCups = Cups{};
}

bool cupsLoaded() { return gCups.getDests != nullptr; }

std::vector<std::string> printerNames() {
  std::vector<std::string> names;
  if (const Cups *c = systemPrinters()) {
    CupsDest *dests = nullptr;
    int n = c->getDests(&dests);
    for (int i = 0; i < n; ++i)
      if (!dests[i].instance)
        names.push_back(utf8ToCp1252(dests[i].name));
    c->freeDests(n, dests);
  }
  names.push_back(kPrintToFile);
  return names;
}

std::string defaultPrinterName() {
  if (const Cups *c = systemPrinters()) {
    CupsDest *dests = nullptr;
    int n = c->getDests(&dests);
    CupsDest *d = c->getDest(nullptr, nullptr, n, dests);
    std::string name = d ? utf8ToCp1252(d->name) : std::string();
    c->freeDests(n, dests);
    if (!name.empty())
      return name;
  }
  return kPrintToFile;
}

bool sendToSystemPrinter(const std::string &printer, const std::string &file, const std::string &title) {
  const Cups *c = cups();
  return c && c->printFile(printer.c_str(), file.c_str(), title.c_str(), 0, nullptr) > 0;
}

const std::vector<PaperSize> &paperSizes() {
  static const std::vector<PaperSize> sizes = {{DMPAPER_A4, "A4", 2100, 2970},
                                               {DMPAPER_LETTER, "Letter", 2159, 2794},
                                               {DMPAPER_LEGAL, "Legal", 2159, 3556},
                                               {DMPAPER_A3, "A3", 2970, 4200},
                                               {DMPAPER_A5, "A5", 1480, 2100}};
  return sizes;
}

bool paperSize(short code, short *width, short *length) {
  for (const PaperSize &p : paperSizes()) {
    if (p.code == code) {
      *width = p.width;
      *length = p.length;
      return true;
    }
  }
  return false;
}

HGLOBAL makeDevNames(const std::string &device, const std::string &output, bool isDefault) {
  const std::string driver = "WINSPOOL";
  size_t header = sizeof(DEVNAMES);
  size_t bytes = header + driver.size() + device.size() + output.size() + 3;
  HGLOBAL h = GlobalAlloc(0, bytes);
  auto *dn = static_cast<DEVNAMES *>(GlobalLock(h));
  if (!dn)
    return nullptr;
  char *base = reinterpret_cast<char *>(dn);
  size_t at = header;
  auto put = [&](const std::string &s) {
    std::memcpy(base + at, s.c_str(), s.size() + 1);
    WORD offset = static_cast<WORD>(at);
    at += s.size() + 1;
    return offset;
  };
  dn->wDriverOffset = put(driver);
  dn->wDeviceOffset = put(device);
  dn->wOutputOffset = put(output);
  dn->wDefault = isDefault ? DN_DEFAULTPRN : 0;
  GlobalUnlock(h);
  return h;
}

HGLOBAL makeDevMode(const std::string &device) {
  HGLOBAL h = GlobalAlloc(0, sizeof(DEVMODE));
  auto *dm = static_cast<DEVMODE *>(GlobalLock(h));
  if (!dm)
    return nullptr;
  std::snprintf(dm->dmDeviceName, sizeof dm->dmDeviceName, "%s", device.c_str());
  dm->dmSpecVersion = 0x401;
  dm->dmSize = sizeof(DEVMODE);
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COLOR | DM_COPIES;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  dm->dmPaperSize = DMPAPER_A4;
  dm->dmCopies = 1;
  dm->dmColor = DMCOLOR_COLOR;
  dm->dmPrintQuality = 600;
  dm->dmYResolution = 600;
  GlobalUnlock(h);
  return h;
}

} // namespace dvwin

namespace gdi {

namespace {
constexpr int kDpi = 600;
// The job numbers StartDoc hands out.
int gNextJob = 1;
std::string gLastFailure;
} // namespace

struct PrintJob {
  ~PrintJob() { discard(); }

  // The printer: its name, the output it was made for and the page.
  std::string device;
  std::string output;
  bool toFile = false;
  short width = 2100, length = 2970; // portrait paper, tenths of a millimetre
  short orientation = DMORIENT_PORTRAIT;
  bool color = true;

  // The document.
  ABORTPROC abortProc = nullptr;
  bool inDoc = false, inPage = false;
  int jobId = 0;
  std::string docName;
  std::string target;    // the file the document becomes; empty for a system printer
  std::string file;      // system path of the PDF being written
  bool direct = false;   // `file` is the target itself: a device or pipe
  bool tempFile = false; // made for a system printer; removed after sending
  mode_t mode = 0;       // the target's when it is replaced
  FILE *fp = nullptr;
  bool writeFailed = false;
  cairo_surface_t *pdf = nullptr;

  short pageWidth() const { return orientation == DMORIENT_LANDSCAPE ? length : width; }
  short pageLength() const { return orientation == DMORIENT_LANDSCAPE ? width : length; }
  int pixelsX() const { return static_cast<int>((pageWidth() * kDpi * 2L + 254) / 508); }
  int pixelsY() const { return static_cast<int>((pageLength() * kDpi * 2L + 254) / 508); }
  double pointsX() const { return pageWidth() * 72.0 / 254.0; }
  double pointsY() const { return pageLength() * 72.0 / 254.0; }

  // Whether the document is written beside a file it replaces.
  bool replaces() const { return !direct && !tempFile; }

  // Ends the PDF; true when all of it was written to the file.
  bool finishPdf() {
    if (!pdf)
      return !writeFailed;
    cairo_surface_finish(pdf);
    const bool ok = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS && !writeFailed;
    cairo_surface_destroy(pdf);
    pdf = nullptr;
    return ok;
  }
  // Closes the PDF and its file; true when all of it was written.
  bool close() {
    bool ok = finishPdf();
    if (fp) {
      ok = std::fflush(fp) == 0 && (direct || ::fsync(::fileno(fp)) == 0) && ok;
      ok = std::fclose(fp) == 0 && ok;
      fp = nullptr;
    }
    return ok;
  }
  // Drops the document: what was written of it is removed, and a file it
  // was to replace stays as it was.
  void discard() {
    // Removed while its file is open: a temporary's lock still tells it is live.
    if (!direct && !file.empty())
      ::unlink(file.c_str());
    close();
    file.clear();
    inDoc = inPage = false;
  }
};

namespace {

cairo_status_t writePdf(void *closure, const unsigned char *data, unsigned int length) {
  auto *job = static_cast<PrintJob *>(closure);
  if (!job->fp || std::fwrite(data, 1, length, job->fp) != length) {
    job->writeFailed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

std::shared_ptr<PrintJob> jobOf(HDC hdc, std::shared_ptr<DC> *dc = nullptr) {
  auto d = getDC(hdc);
  if (!d || !d->job)
    return nullptr;
  if (dc)
    *dc = d;
  return d->job;
}

// A path of the system from a name inside: UTF-8, forward slashes.
std::string systemPath(const char *name) {
  std::string path = dvwin::cp1252ToUtf8(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// The output name of a "print to file" job without one: asked for.
bool askOutputFile(std::string *path) {
  char name[MAX_PATH] = "";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = "PDF files (*.pdf)\0*.pdf\0";
  ofn.lpstrFile = name;
  ofn.nMaxFile = sizeof name;
  ofn.lpstrTitle = "Print to File";
  ofn.lpstrDefExt = "pdf";
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetSaveFileName(&ofn))
    return false;
  *path = systemPath(name);
  return true;
}

// Opens the file a document is written to. A plain file, new or old, is
// written to a marked temporary beside itself and renamed into place when
// complete, so that a failed or cancelled document leaves the previous
// file whole; it keeps the old file's mode, and a link is followed. A
// device or pipe is written directly.
bool openOutput(PrintJob &job, const std::string &path) {
  job.target = path;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char *real = ::realpath(path.c_str(), nullptr)) {
      job.target = real;
      std::free(real);
    }
  }
  bool exists = ::stat(job.target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    job.direct = true;
    job.file = job.target;
    job.fp = std::fopen(job.file.c_str(), "wb");
    return job.fp != nullptr;
  }
  // A replaced file keeps its mode; a new one gets what a create would give.
  job.mode = exists ? st.st_mode & 07777 : posixfile::createMode();
  job.direct = false;
  // The temporary is marked and held as the other replacements' are, so
  // that the next document takes away what a killed one left.
  posixfile::removeLeftovers({job.target});
  job.fp = posixfile::openTemporary(job.target, job.file);
  return job.fp != nullptr;
}

// A file of our own for a document sent to a system printer.
bool openSpoolFile(PrintJob &job) {
  char tmpl[] = "/tmp/drovan-print-XXXXXX";
  int fd = ::mkstemp(tmpl);
  if (fd < 0)
    return false;
  job.target.clear();
  job.file = tmpl;
  job.direct = false;
  job.tempFile = true;
  job.fp = ::fdopen(fd, "wb");
  if (!job.fp)
    ::close(fd);
  return job.fp != nullptr;
}

// Ends the page drawn on the PDF; false when it could not be written.
bool emitPage(PrintJob &job) {
  cairo_surface_show_page(job.pdf);
  return cairo_surface_status(job.pdf) == CAIRO_STATUS_SUCCESS && !job.writeFailed;
}

// Ends a document written beside the file it replaces and renames it over
// that file under its temporary's lock; failing, the temporary is removed.
bool commitReplacement(PrintJob &job) {
  const bool written = job.finishPdf();
  return posixfile::commitTemporary(std::exchange(job.fp, nullptr), job.file, job.target, job.mode, written);
}

// Puts a finished document where it goes: renamed over the target file,
// or sent to the system printer.
bool deliver(PrintJob &job) {
  if (job.replaces())
    return commitReplacement(job);
  if (!job.close()) {
    job.discard();
    return false;
  }
  if (job.tempFile) {
    bool sent = dvwin::sendToSystemPrinter(dvwin::cp1252ToUtf8(job.device), job.file,
                                           dvwin::cp1252ToUtf8(job.docName));
    ::unlink(job.file.c_str());
    return sent;
  }
  return true;
}

} // namespace

std::shared_ptr<PrintJob> openPrinter(LPCSTR device, LPCSTR output, const void *init) {
  if (!device || !*device)
    return nullptr;
  // The file printer needs no list of the system's printers.
  std::vector<std::string> names{dvwin::kPrintToFile};
  if (strcasecmp(device, dvwin::kPrintToFile) != 0)
    names = dvwin::printerNames();
  auto known = std::find_if(names.begin(), names.end(),
                            [&](const std::string &n) { return strcasecmp(n.c_str(), device) == 0; });
  if (known == names.end())
    return nullptr;
  auto job = std::make_shared<PrintJob>();
  job->device = *known;
  job->toFile = *known == dvwin::kPrintToFile;
  job->output = output ? output : "";
  if (const auto *dm = static_cast<const DEVMODE *>(init)) {
    if (dm->dmFields & DM_PAPERSIZE)
      dvwin::paperSize(dm->dmPaperSize, &job->width, &job->length);
    if ((dm->dmFields & DM_PAPERWIDTH) && dm->dmPaperWidth > 0)
      job->width = dm->dmPaperWidth;
    if ((dm->dmFields & DM_PAPERLENGTH) && dm->dmPaperLength > 0)
      job->length = dm->dmPaperLength;
    if ((dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE)
      job->orientation = DMORIENT_LANDSCAPE;
    if ((dm->dmFields & DM_COLOR) && dm->dmColor == DMCOLOR_MONOCHROME)
      job->color = false;
  }
  return job;
}

RECT printerPage(const PrintJob &job) { return {0, 0, job.pixelsX(), job.pixelsY()}; }

int printerCaps(const DC &d, int index) {
  const PrintJob &j = *d.job;
  switch (index) {
  case DRIVERVERSION: return 0x400;
  case TECHNOLOGY: return DT_RASPRINTER;
  case HORZSIZE: return (j.pageWidth() + 5) / 10;
  case VERTSIZE: return (j.pageLength() + 5) / 10;
  case HORZRES:
  case PHYSICALWIDTH: return j.pixelsX();
  case VERTRES:
  case PHYSICALHEIGHT: return j.pixelsY();
  case PHYSICALOFFSETX:
  case PHYSICALOFFSETY: return 0;
  case BITSPIXEL: return j.color ? 24 : 1;
  case PLANES: return 1;
  case NUMCOLORS: return j.color ? -1 : 2;
  case NUMBRUSHES:
  case NUMPENS: return -1;
  case ASPECTX:
  case ASPECTY: return kDpi;
  case ASPECTXY: return 849;
  case LOGPIXELSX:
  case LOGPIXELSY: return kDpi;
  case SIZEPALETTE:
  case NUMRESERVED: return 0;
  case COLORRES: return 24;
  case RASTERCAPS:
    return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
  default: return 0;
  }
}

} // namespace gdi

using namespace gdi;

int StartDoc(HDC hdc, const DOCINFO *info) {
  auto job = jobOf(hdc);
  if (!job || job->inDoc)
    return SP_ERROR;
  job->docName = info && info->lpszDocName ? info->lpszDocName : "";
  // Output: the document's file, else the printer's; a system printer
  // without either is sent a file of our own.
  std::string path;
  if (info && info->lpszOutput && *info->lpszOutput)
    path = systemPath(info->lpszOutput);
  else if (!job->output.empty() && job->toFile)
    path = systemPath(job->output.c_str());
  job->tempFile = false;
  gLastFailure.clear();
  if (path.empty() && job->toFile && !askOutputFile(&path))
    return SP_USERABORT;
  job->writeFailed = false;
  if (!(path.empty() ? openSpoolFile(*job) : openOutput(*job, path))) {
    int error = errno;
    gLastFailure = (path.empty() ? std::string("the print spool file") : path) + ": " + std::strerror(error);
    job->discard();
    return SP_ERROR;
  }
  job->pdf = cairo_pdf_surface_create_for_stream(writePdf, job.get(), job->pointsX(), job->pointsY());
  if (cairo_surface_status(job->pdf) != CAIRO_STATUS_SUCCESS) {
    job->discard();
    return SP_ERROR;
  }
  // The program draws in printer dots; the PDF measures in points.
  cairo_surface_set_device_scale(job->pdf, 72.0 / kDpi, 72.0 / kDpi);
  std::string title = dvwin::cp1252ToUtf8(job->docName);
#if CAIRO_VERSION >= CAIRO_VERSION_ENCODE(1, 16, 0)
  cairo_pdf_surface_set_metadata(job->pdf, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(job->pdf, CAIRO_PDF_METADATA_CREATOR, "Drovan");
#endif
  job->inDoc = true;
  job->jobId = gNextJob++;
  return job->jobId;
}

int StartPage(HDC hdc) {
  std::shared_ptr<DC> d;
  auto job = jobOf(hdc, &d);
  if (!job || !job->inDoc || job->inPage)
    return SP_ERROR;
  cairo_pdf_surface_set_size(job->pdf, job->pointsX(), job->pointsY());
  setSurface(*d, job->pdf);
  job->inPage = true;
  return 1;
}

int EndPage(HDC hdc) {
  std::shared_ptr<DC> d;
  auto job = jobOf(hdc, &d);
  if (!job || !job->inPage)
    return SP_ERROR;
  setSurface(*d, nullptr);
  if (job->abortProc && !job->abortProc(hdc, 0)) {
    job->discard();
    return SP_APPABORT;
  }
  job->inPage = false;
  if (!emitPage(*job)) {
    job->discard();
    return SP_OUTOFDISK;
  }
  return 1;
}

int EndDoc(HDC hdc) {
  std::shared_ptr<DC> d;
  auto job = jobOf(hdc, &d);
  if (!job || !job->inDoc)
    return SP_ERROR;
  if (job->inPage) {
    // A page left open is printed as it is.
    if (EndPage(hdc) <= 0)
      return SP_ERROR;
  }
  bool ok = deliver(*job);
  job->file.clear();
  job->inDoc = false;
  return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
  std::shared_ptr<DC> d;
  auto job = jobOf(hdc, &d);
  if (!job)
    return SP_ERROR;
  setSurface(*d, nullptr);
  job->discard();
  return 1;
}

int SetAbortProc(HDC hdc, ABORTPROC proc) {
  auto job = jobOf(hdc);
  if (!job)
    return SP_ERROR;
  job->abortProc = proc;
  return 1;
}

int Escape(HDC, int, int, LPCSTR, LPVOID) { return 0; }

int ExtEscape(HDC, int, int, LPCSTR, int, LPSTR) { return 0; }

std::string dvwin::lastPrintFailure() { return gdi::gLastFailure; }
