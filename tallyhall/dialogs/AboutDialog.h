// AboutDialog: the application's name, its product and collection-file
// versions, the publisher's lines and the full path of the preferences
// file, which the user may select and copy but not change.
#ifndef TALLYHALL_ABOUTDIALOG_H
#define TALLYHALL_ABOUTDIALOG_H

#include <cstdint>
#include <string>

#include "drovan/windows.h"

class cQelGroupBox;
class cQelPushButton;
class cQelSeparator;
class cQelStaticText;
class cQelTextEdit;

class AboutDialog : public cQelUserDialogWindow {
public:
  AboutDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width, double height,
              std::int32_t visible, std::int32_t style, std::int32_t units);

  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;
  virtual void AboutDialog_Initialize(std::int32_t dispatch);
  virtual void button1_Click(std::int32_t dispatch);
  virtual void txt_preferencesFile_ValueChanged(std::int32_t dispatch, std::int32_t ignored);

  cQelStaticText *label1 = nullptr;
  cQelStaticText *lbl_copyright = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelGroupBox *group1 = nullptr;
  cQelStaticText *label4 = nullptr;
  cQelStaticText *label5 = nullptr;
  cQelStaticText *label6 = nullptr;
  cQelStaticText *label7 = nullptr;
  cQelStaticText *label8 = nullptr;
  cQelStaticText *label9 = nullptr;
  cQelPushButton *button1 = nullptr;
  cQelStaticText *lbl_version = nullptr;
  cQelStaticText *lbl_prefsFile = nullptr;
  cQelTextEdit *txt_preferencesFile = nullptr;
  char *mPrefsDir = nullptr;
  std::int32_t mSuppressRecursion = 0;
};

extern std::int16_t gTally_AboutDialogID;

// Opens the dialog centred on window, modally, and destroys it.
void Tally_ShowAboutDialog(cQelScreenWindow *window);

#endif
