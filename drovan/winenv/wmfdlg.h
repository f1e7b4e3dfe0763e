// cQelMetafileDialog: the dialog in which the user names the base name of
// the metafile files of a print job and the range of pages to print.
#ifndef DROVAN_WINENV_WMFDLG_H
#define DROVAN_WINENV_WMFDLG_H

#include "winenv/wdlg.h"

#include <cstdint>

class cQelPushButton;
class cQelSeparator;
class cQelStaticText;
class cQelTextEdit;

class cQelMetafileDialog : public cQelDialogWindow {
public:
  static constexpr std::int32_t kWidth = 430, kHeight = 200;

  // At x, y in pixels; always kWidth by kHeight, hidden until shown.
  cQelMetafileDialog(cQelScreenWindow *parent, const char *title, std::int32_t x, std::int32_t y);

  // Puts the preset base name and pages into the fields, then shows.
  void show() override;
  // OK takes the fields (the pages when they are integers, the base name
  // when not empty, which also sets the result flag); Cancel clears the
  // base name. Both end the modal loop.
  void handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t param, void *data) override;

  cQelStaticText *myBaseLabel = nullptr;
  cQelStaticText *myPagesLabel = nullptr;
  cQelStaticText *myFromLabel = nullptr;
  cQelStaticText *myToLabel = nullptr;
  cQelTextEdit *myBaseField = nullptr;
  cQelTextEdit *myFirstField = nullptr;
  cQelTextEdit *myLastField = nullptr;
  cQelSeparator *mySeparator = nullptr;
  cQelPushButton *myOkButton = nullptr;
  cQelPushButton *myCancelButton = nullptr;
  std::int16_t myResult = 0;
  char *myBaseName = nullptr;
  std::int32_t myFirstPage = 0;
  std::int32_t myLastPage = 0;
};

// The width and height given are not used.
cQelMetafileDialog *Qel_NewMetafileDialog(cQelScreenWindow *parent, const char *title, std::int32_t x,
                                          std::int32_t y, std::int32_t width, std::int32_t height);

// The metafile print dialog, preset with `base`, first page 1 and last
// page 32000: the base name chosen (null when cancelled); the pages are set
// only when the dialog was accepted, the last raised to the first.
char *Qel_wMetafileJobDialog(char *base, std::int32_t *first, std::int32_t *last);

#endif
