// The printer device: its "name;port;driver" texts, measures, the job dialog and the
// preferences it reads and writes.
#include "printing.h"

#include "corelang/env/envutils.h"
#include "corelang/qelstring.h"
#include "graphics/port.h"
#include "wdev/wprinter.h"

#include <cmath>
#include <dlfcn.h>

using namespace printing;

namespace {

// Printers made through make stay reachable for the collector through the shared table of eight
// slots. A ninth object overwrites the oldest slot, so a test that needs more live objects than
// that has to root them itself.
class PrinterDevice : public Printing {
protected:
  cQelPrinter *make(const char *device) {
    cQelPrinter *p = cQelPrinter::create(device);
    keepAlive(p);
    return p;
  }
};

// The text splits at its semicolons into "print to file", "LPT1:" and an empty driver. The port is
// expected to be dropped and the driver to read "WINSPOOL", although the text names none.
TEST_F(PrinterDevice, ADeviceTextKeepsNameAndDriverAndDropsThePort) {
  cQelPrinter *p = make("print to file;LPT1:;");
  EXPECT_STREQ(p->myPrinterName, "print to file");
  EXPECT_EQ(p->myPortName, nullptr);
  EXPECT_STREQ(p->myDriverName, "WINSPOOL");
  EXPECT_EQ(p->myDCGet(), nullptr) << "measured, then closed";
  EXPECT_EQ(p->typeID(), kQelTypePrinter);

  // The flag is global, so it is raised just for this one creation and put back before the checks.
  // While it is set the same text leaves the driver null.
  gQel_Win95 = 1;
  cQelPrinter *w95 = make("print to file;LPT1:;");
  gQel_Win95 = 0;
  EXPECT_STREQ(w95->myPrinterName, "print to file");
  EXPECT_EQ(w95->myPortName, nullptr);
  EXPECT_EQ(w95->myDriverName, nullptr);
}

TEST_F(PrinterDevice, MeasuresTheDefaultPrinterInTrueUnits) {
  cQelPrinter *p = make(nullptr);
  EXPECT_EQ(p->PrinterError(), 0);
  EXPECT_EQ(p->myPrinterName, nullptr);
  // A4 portrait at 600 dots per inch.
  EXPECT_EQ(p->myWidth, 4961);
  // A4 is 210 by 297 mm: 210 / 25.4 * 600 = 4960.6 and 297 / 25.4 * 600 = 7015.7, rounded to 4961
  // and 7016.
  EXPECT_EQ(p->myHeight, 7016);
  EXPECT_NEAR(p->myXUnitPixels[cwCoordsInches], 600, 0.1);
  EXPECT_EQ(p->myXUnitPixels[cwCoordsInches], p->myYUnitPixels[cwCoordsInches]) << "averaged";
  EXPECT_NEAR(p->myXUnitPixels[cwCoordsCentimeters], 600 / 2.54, 0.1);
  // A point is 0.01384 inch here, so 600 dots per inch give 8.304 pixels a point, and a character
  // of 12 points gives 99.648.
  EXPECT_NEAR(p->myXUnitPixels[cwCoordsPoints], 600 * 0.01384, 0.01);
  EXPECT_NEAR(p->myXUnitPixels[cwCoordsCharacters], 12 * 600 * 0.01384, 0.1) << "12 points";
  EXPECT_NEAR(p->myFontFactor, 600 * 0.01384, 1e-9);
  EXPECT_EQ(p->Depth(), 8) << "a colour printer";
  EXPECT_EQ(p->PrinterOpened(), 1);
}

// Making the default printer (as the windowing's start does) lists no
// printers and so loads no printing library; its first dialog asks which
// printer is the default and presets it.
TEST_F(PrinterDevice, TheDefaultPrinterIsMeasuredWithoutListingThePrinters) {
  dvwin::setCupsLibrary("libcups.so.2"); // forgets a load by an earlier test
  // SetUp has switched the system's printers off. This test needs them on, and switches them off
  // again at its end.
  dvwin::setSystemPrintersEnabled(true);
  cQelPrinter *p = make(nullptr);
  EXPECT_FALSE(dvwin::cupsLoaded());
  EXPECT_EQ(p->PrinterOpened(), 1);
  EXPECT_EQ(p->myWidth, 4961);
  EXPECT_EQ(p->Depth(), 8);
  std::string shown;
  // The step is handed over before StyleDialog is called, and it fills shown while the dialog is
  // up, so the comparison has to wait until StyleDialog has returned.
  answer([&](HWND dlg) {
    HWND list = GetDlgItem(dlg, IDC_PRINTER);
    char text[260] = "";
    SendMessage(list, CB_GETLBTEXT, SendMessage(list, CB_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(text));
    shown = text;
    click(dlg, IDCANCEL);
  });
  EXPECT_EQ(p->StyleDialog(), 0);
  EXPECT_EQ(shown, dvwin::defaultPrinterName());
  // Opening the library directly tells whether this machine has it, so the expectation fits
  // systems with and without it. It has to come after the cupsLoaded check above, which wants
  // nothing loaded yet.
  void *cups = dlopen("libcups.so.2", RTLD_LAZY);
  EXPECT_EQ(dvwin::cupsLoaded(), cups != nullptr) << "loaded for the dialog where the system has it";
  if (cups)
    dlclose(cups);
  dvwin::setSystemPrintersEnabled(false);
}

TEST_F(PrinterDevice, PrinterOpenedTellsWhetherThePrinterWasFound) {
  cQelPrinter *p = make(nullptr);
  EXPECT_EQ(p->PrinterOpened(), 1);
  // Pointed at a printer that does not exist, it is no longer open.
  EXPECT_EQ(raised([&] {
              // The name is changed behind the printer's back, so the change shows only when
              // createPrinterDC opens the device again. The failed opening sets error 2, and the
              // later successful one clears it to 0.
              p->myPrinterName = Qel_CopyString("No Such Printer");
              p->createPrinterDC();
            }),
            "Printer not available");
  EXPECT_EQ(p->PrinterOpened(), 0);
  EXPECT_EQ(p->PrinterError(), 2);
  p->myPrinterName = Qel_CopyString("print to file");
  ASSERT_NE(p->createPrinterDC(), nullptr);
  EXPECT_EQ(p->PrinterOpened(), 1);
  EXPECT_EQ(p->PrinterError(), 0);
}

TEST_F(PrinterDevice, AnUnknownPrinterRecordsError2AndRaises) {
  EXPECT_EQ(raised([&] { make("No Such Printer"); }), "Printer not available");
}

TEST_F(PrinterDevice, TheJobDialogOffersTheRangeOfPrintRange) {
  // A last page below the first is lifted to it (3 to 1 becomes 3 to 3), a first page of 0 becomes
  // 1, and a blank separates the numbers as well as a tab does.
  struct Case {
    const char *range;
    const char *from, *to;
  } cases[] = {{"3\t1", "3", "3"}, {"0\t5", "1", "5"}, {"2 4", "2", "4"}};
  cQelPrinter *p = make(nullptr);
  for (const Case &c : cases) {
    // Both preferences are set anew in each round, because the dialog deletes them even when it is
    // cancelled.
    Qel_SetStringPreference("PrintRange", c.range);
    Qel_SetStringPreference("PrintOrientation", "landscape");
    std::string from, to;
    answer([&](HWND dlg) {
      from = itemText(dlg, IDC_FROMPAGE);
      to = itemText(dlg, IDC_TOPAGE);
      click(dlg, IDCANCEL);
    });
    EXPECT_EQ(p->JobDialog(0), 0);
    EXPECT_EQ(from, c.from) << c.range;
    EXPECT_EQ(to, c.to) << c.range;
    EXPECT_EQ(p->PrinterError(), 1) << "cancelled";
    EXPECT_EQ(pref("PrintRange"), "<absent>");
    EXPECT_EQ(pref("PrintOrientation"), "<absent>");
    EXPECT_EQ(p->myDCGet(), nullptr);
  }
}

TEST_F(PrinterDevice, TheJobDialogWritesTheChosenRangeAndOrientation) {
  cQelPrinter *p = make(nullptr);
  // The old range differs from the pages typed below, so "2\t4" can come only from the dialog's
  // fields.
  Qel_SetStringPreference("PrintRange", "1\t9");
  answer([&](HWND dlg) {
    SetDlgItemText(dlg, IDC_PRINTFILE, (dir + "out.pdf").c_str());
    click(dlg, IDC_PAGERANGE);
    SetDlgItemText(dlg, IDC_FROMPAGE, "2");
    SetDlgItemText(dlg, IDC_TOPAGE, "4");
    click(dlg, IDC_LANDSCAPE);
    click(dlg, IDOK);
  });
  ASSERT_EQ(p->JobDialog(0), 1);
  EXPECT_EQ(pref("PrintRange"), "2\t4");
  EXPECT_EQ(pref("PrintOrientation"), "landscape");
  EXPECT_EQ(p->myOrientation, 2);
  EXPECT_STREQ(p->myPrinterName, "print to file");
  ASSERT_NE(p->myDCGet(), nullptr);
  EXPECT_EQ(p->myWidth, 7016) << "measured landscape";

  // All pages: no range; the setup dialog never writes one.
  Qel_SetStringPreference("PrintRange", "1\t9");
  answer([&](HWND dlg) { click(dlg, IDOK); });
  ASSERT_EQ(p->JobDialog(0), 1);
  EXPECT_EQ(pref("PrintRange"), "<absent>");
  // The range is put back so that its absence afterwards proves that StyleDialog deleted it, and
  // not the job dialog before.
  Qel_SetStringPreference("PrintRange", "1\t9");
  answer([&](HWND dlg) { click(dlg, IDOK); });
  ASSERT_EQ(p->StyleDialog(), 1);
  EXPECT_EQ(pref("PrintRange"), "<absent>");
}

TEST_F(PrinterDevice, PageOrientationPresetsTheNextDialogAndIsDeleted) {
  cQelPrinter *p = make(nullptr);
  struct Case {
    const char *preset;
    bool landscape;
  } cases[] = {{"landscape", true}, {"Landscape", false}, {"portrait", false}};
  for (const Case &c : cases) {
    // The orientation goes back to portrait before each round; otherwise a landscape left in the
    // printer could tick the button without the preference. "Landscape" with a capital is expected
    // not to match, so the comparison minds case.
    p->myOrientation = 1;
    Qel_SetStringPreference("PageOrientation", c.preset);
    bool checked = false;
    answer([&](HWND dlg) {
      checked = IsDlgButtonChecked(dlg, IDC_LANDSCAPE);
      click(dlg, IDCANCEL);
    });
    p->StyleDialog();
    EXPECT_EQ(checked, c.landscape) << c.preset;
    EXPECT_EQ(pref("PageOrientation"), "<absent>");
  }
}

TEST_F(PrinterDevice, SetAsCurrentClosesTheFormerCurrentPrinter) {
  cQelPrinter *a = make(nullptr), *b = make(nullptr);
  // A printer is closed again once it has been measured, so a needs a context of its own here.
  // Without it the null check after b takes over would prove nothing.
  a->createPrinterDC();
  a->setAsCurrent();
  ASSERT_NE(a->myDCGet(), nullptr);
  b->setAsCurrent();
  EXPECT_EQ(a->myDCGet(), nullptr);
  EXPECT_EQ(Qel_CurrentPrinter(), b);
}

} // namespace
