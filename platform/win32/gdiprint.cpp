// Printer device contexts, documents and pages (see winprint.h).
#include "gdiint.h"
#include "wincommdlg.h"
#include "winprint.h"
#include "wintext.h"
#include "winuser.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef DVWIN32_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace dvwin {

const char *const kPrintToFile = "print to file";

namespace {
bool gSystemPrinters = true;
} // namespace

void setSystemPrintersEnabled(bool on) { gSystemPrinters = on; }

std::vector<std::string> printerNames() {
  std::vector<std::string> names;
#ifdef DVWIN32_HAVE_CUPS
  if (gSystemPrinters) {
    cups_dest_t *dests = nullptr;
    int n = cupsGetDests(&dests);
    for (int i = 0; i < n; ++i)
      if (!dests[i].instance)
        names.push_back(utf8ToCp1252(dests[i].name));
    cupsFreeDests(n, dests);
  }
#endif
  names.push_back(kPrintToFile);
  return names;
}

std::string defaultPrinterName() {
#ifdef DVWIN32_HAVE_CUPS
  if (gSystemPrinters) {
    cups_dest_t *dests = nullptr;
    int n = cupsGetDests(&dests);
    cups_dest_t *d = cupsGetDest(nullptr, nullptr, n, dests);
    std::string name = d ? utf8ToCp1252(d->name) : std::string();
    cupsFreeDests(n, dests);
    if (!name.empty())
      return name;
  }
#endif
  return kPrintToFile;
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
} // namespace

namespace {
// Removes an output that was not completed; only a plain file (the output
// may have been a device such as /dev/null).
void removeOutput(const std::string &path) {
  struct stat st;
  if (!path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    ::unlink(path.c_str());
}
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
  std::string file;      // system path of the PDF being written
  bool tempFile = false; // made for a system printer; removed after sending
  FILE *fp = nullptr;
  bool writeFailed = false;
  cairo_surface_t *pdf = nullptr;
  cairo_surface_t *page = nullptr; // the page image, 600 dpi
  RECT ink{0, 0, 0, 0};            // what the last page inked of it

  short pageWidth() const { return orientation == DMORIENT_LANDSCAPE ? length : width; }
  short pageLength() const { return orientation == DMORIENT_LANDSCAPE ? width : length; }
  int pixelsX() const { return static_cast<int>((pageWidth() * kDpi * 2L + 254) / 508); }
  int pixelsY() const { return static_cast<int>((pageLength() * kDpi * 2L + 254) / 508); }
  double pointsX() const { return pageWidth() * 72.0 / 254.0; }
  double pointsY() const { return pageLength() * 72.0 / 254.0; }

  // Drops the document: the file made so far is removed.
  void discard() {
    dropPage();
    if (pdf) {
      cairo_surface_finish(pdf);
      cairo_surface_destroy(pdf);
      pdf = nullptr;
    }
    if (fp) {
      std::fclose(fp);
      fp = nullptr;
    }
    removeOutput(file);
    file.clear();
    inDoc = inPage = false;
  }
  void dropPage() {
    if (page)
      cairo_surface_destroy(page);
    page = nullptr;
    inPage = false;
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

// The bounds of the pixels that are not white, or false for a blank page.
bool inkBounds(cairo_surface_t *s, int *x0, int *y0, int *x1, int *y1) {
  cairo_surface_flush(s);
  const unsigned char *data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  *x0 = w, *y0 = h, *x1 = -1, *y1 = -1;
  for (int y = 0; y < h; ++y) {
    const auto *row = reinterpret_cast<const uint32_t *>(data + (size_t)y * stride);
    int first = 0;
    while (first < w && (row[first] & 0xFFFFFF) == 0xFFFFFF)
      ++first;
    if (first == w)
      continue;
    int last = w - 1;
    while ((row[last] & 0xFFFFFF) == 0xFFFFFF)
      --last;
    *x0 = std::min(*x0, first);
    *x1 = std::max(*x1, last);
    *y0 = std::min(*y0, y);
    *y1 = y;
  }
  return *x1 >= 0;
}

// Puts the inked part of the page image on the PDF page and ends it.
bool emitPage(PrintJob &job) {
  int x0, y0, x1, y1;
  cairo_t *cr = cairo_create(job.pdf);
  job.ink = {0, 0, 0, 0};
  if (inkBounds(job.page, &x0, &y0, &x1, &y1)) {
    job.ink = {x0, y0, x1 + 1, y1 + 1};
    cairo_surface_t *ink = cairo_surface_create_for_rectangle(job.page, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    cairo_scale(cr, 72.0 / kDpi, 72.0 / kDpi);
    cairo_set_source_surface(cr, ink, x0, y0);
    cairo_paint(cr);
    cairo_surface_destroy(ink);
  }
  cairo_show_page(cr);
  cairo_destroy(cr);
  return cairo_surface_status(job.pdf) == CAIRO_STATUS_SUCCESS && !job.writeFailed;
}

#ifdef DVWIN32_HAVE_CUPS
bool sendToPrinter(const PrintJob &job) {
  std::string printer = dvwin::cp1252ToUtf8(job.device);
  std::string title = dvwin::cp1252ToUtf8(job.docName);
  return cupsPrintFile(printer.c_str(), job.file.c_str(), title.c_str(), 0, nullptr) > 0;
}
#else
bool sendToPrinter(const PrintJob &) { return false; }
#endif

} // namespace

std::shared_ptr<PrintJob> openPrinter(LPCSTR device, LPCSTR output, const void *init) {
  if (!device || !*device)
    return nullptr;
  std::vector<std::string> names = dvwin::printerNames();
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
  if (path.empty() && job->toFile && !askOutputFile(&path))
    return SP_USERABORT;
  if (path.empty()) {
    char tmpl[] = "/tmp/drovan-print-XXXXXX";
    int fd = ::mkstemp(tmpl);
    if (fd < 0)
      return SP_ERROR;
    ::close(fd);
    path = tmpl;
    job->tempFile = true;
  }
  job->fp = std::fopen(path.c_str(), "wb");
  if (!job->fp)
    return SP_ERROR;
  job->file = path;
  job->writeFailed = false;
  job->pdf = cairo_pdf_surface_create_for_stream(writePdf, job.get(), job->pointsX(), job->pointsY());
  if (cairo_surface_status(job->pdf) != CAIRO_STATUS_SUCCESS) {
    job->discard();
    return SP_ERROR;
  }
  std::string title = dvwin::cp1252ToUtf8(job->docName);
#if CAIRO_VERSION >= CAIRO_VERSION_ENCODE(1, 16, 0)
  cairo_pdf_surface_set_metadata(job->pdf, CAIRO_PDF_METADATA_TITLE, title.c_str());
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
  // One page image serves the whole document; only what the last page
  // inked is whitened again.
  if (!job->page) {
    job->page = cairo_image_surface_create(CAIRO_FORMAT_RGB24, job->pixelsX(), job->pixelsY());
    if (cairo_surface_status(job->page) != CAIRO_STATUS_SUCCESS) {
      job->dropPage();
      return SP_ERROR;
    }
    job->ink = {0, 0, job->pixelsX(), job->pixelsY()};
  }
  if (job->ink.right > job->ink.left) {
    cairo_surface_flush(job->page);
    unsigned char *data = cairo_image_surface_get_data(job->page);
    int stride = cairo_image_surface_get_stride(job->page);
    for (int y = job->ink.top; y < job->ink.bottom; ++y)
      std::memset(data + (size_t)y * stride + (size_t)job->ink.left * 4, 0xFF,
                  (size_t)(job->ink.right - job->ink.left) * 4);
    cairo_surface_mark_dirty(job->page);
  }
  setSurface(*d, job->page);
  job->inPage = true;
  return 1;
}

int EndPage(HDC hdc) {
  std::shared_ptr<DC> d;
  auto job = jobOf(hdc, &d);
  if (!job || !job->inPage)
    return SP_ERROR;
  if (job->abortProc && !job->abortProc(hdc, 0)) {
    setSurface(*d, nullptr);
    job->discard();
    return SP_APPABORT;
  }
  bool written = emitPage(*job);
  setSurface(*d, nullptr);
  job->inPage = false;
  if (!written) {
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
  cairo_surface_finish(job->pdf);
  bool ok = cairo_surface_status(job->pdf) == CAIRO_STATUS_SUCCESS && !job->writeFailed;
  cairo_surface_destroy(job->pdf);
  job->pdf = nullptr;
  ok = std::fclose(job->fp) == 0 && ok;
  job->fp = nullptr;
  if (ok && job->tempFile)
    ok = sendToPrinter(*job);
  if (!ok || job->tempFile)
    removeOutput(job->file);
  job->file.clear();
  job->inDoc = false;
  job->dropPage();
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
