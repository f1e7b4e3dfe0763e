/*
 * Builds and runs a small modal dialog that asks for a base name and a page range. The constructor
 * lays out the controls, show copies the members into the fields, and a click on OK or Cancel
 * copies the answers back or drops the name before ending the modal loop. The caller therefore
 * presets the members before show and reads them after the loop.
 */
#include "winenv/wmfdlg.h"

#include "corelang/misc.h"
#include "corelang/qelstring.h"
#include "winenv/wcontrol.h"
#include "winenv/wpushb.h"
#include "winenv/wscreenw.h"
#include "winenv/wstatict.h"
#include "winenv/wtexted.h"

#include <cstdio>
#include <cstdlib>

cQelMetafileDialog::cQelMetafileDialog(cQelScreenWindow *parent, const char *title, std::int32_t x,
                                       std::int32_t y)
    : cQelDialogWindow(parent, title, x, y, kWidth, kHeight, 0, 0, kQelWinHasTitle) {
  myBaseLabel = Qel_StaticText(this, 10, 40, 150, 20, 1, 0);
  myPagesLabel = Qel_StaticText(this, 10, 110, 60, 20, 1, 0);
  myFromLabel = Qel_StaticText(this, 150, 110, 40, 20, 1, 0);
  myToLabel = Qel_StaticText(this, 290, 110, 20, 20, 1, 0);
  myBaseLabel->labelSet("Metafile Base Name:");
  myPagesLabel->labelSet("Pages:");
  myFromLabel->labelSet("from");
  myToLabel->labelSet("to");
  // Each field starts 2 pixels after its label ends: 10 + 150 + 2 puts this one at 162.
  myBaseField = Qel_TextEdit(this, 10 + 150 + 2, 40, 250, 20, "", 1, 1);
  myFirstField = Qel_TextEdit(this, 150 + 40 + 2, 110, 60, 20, "", 1, 1);
  myLastField = Qel_TextEdit(this, 290 + 20 + 2, 110, 60, 20, "", 1, 1);
  mySeparator = Qel_Separator(this, 0, 110 + 20 + 10, kWidth, 2, 0, 1);
  std::int32_t buttonsY = mySeparator->yPos() + 2 + 12;
  // The buttons are centred on the quarter points of the width: 430 / 4 - 35 gives 72, and 3 * 430
  // / 4 - 35 gives 287.
  myOkButton = Qel_PushButton(this, kWidth / 4 - 35, buttonsY, 70, 24, 1);
  myCancelButton = Qel_PushButton(this, 3 * kWidth / 4 - 35, buttonsY, 70, 24, 1);
  myOkButton->labelSet("OK");
  myCancelButton->labelSet("Cancel");
  myOkButton->defaultSet(1);
  saveHandle();
}

void cQelMetafileDialog::show() {
  if (myBaseName)
    myBaseField->textSet(myBaseName);
  char number[16];
  std::snprintf(number, sizeof number, "%d", myFirstPage);
  myFirstField->textSet(number);
  std::snprintf(number, sizeof number, "%d", myLastPage);
  myLastField->textSet(number);
  cQelDialogWindow::show();
}

void cQelMetafileDialog::handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t, void *) {
  if (message != kQelClickEvent)
    return;
  if (child == myCancelButton) {
    myBaseName = nullptr;
    myResult = 0;
    endModal();
    return;
  }
  if (child != myOkButton)
    return;
  char *first = myFirstField->text();
  // Text that isn't an integer leaves the page as it was, so a preset of 1 survives an entry such
  // as "abc".
  if (first && Qel_IsInteger(first))
    myFirstPage = static_cast<std::int32_t>(std::atol(first));
  char *last = myLastField->text();
  if (last && Qel_IsInteger(last))
    myLastPage = static_cast<std::int32_t>(std::atol(last));
  char *base = myBaseField->text();
  if (base && *base) {
    myBaseName = Qel_CopyString(base);
    myResult = 1;
  }
  endModal();
}

cQelMetafileDialog *Qel_NewMetafileDialog(cQelScreenWindow *parent, const char *title, std::int32_t x,
                                          std::int32_t y, std::int32_t, std::int32_t) {
  return new cQelMetafileDialog(parent, title, x, y);
}
