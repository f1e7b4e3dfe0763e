// The application's start and its control window. appmain (the language's
// `main`) prepares the application's state from the preferences, creates
// the control window, runs the message loop until the user leaves and
// saves what must survive. VornCollectionManager is the control window: a
// small window of buttons from which the current collection is opened,
// forgotten or looked for, and its fields changed.
#ifndef TALLYHALL_APPWINDOW_H
#define TALLYHALL_APPWINDOW_H

#include <cstdint>
#include <string>
#include <vector>

#include "base/CollectionManagerBase.h"
#include "base/tallyhall.h"
#include "drovan/controls.h"
#include "drovan/windows.h"

class CollectionViewer;
class VornCollection;

class VornCollectionManager : public CollectionManagerBase {
public:
  VornCollectionManager(const char *appname, double x, double y, double width, double height,
                        std::int32_t visible, std::int32_t style, std::int32_t units);
  static VornCollectionManager *create(const char *appname = "Veskar Collection Manager - Control Window",
                                       double x = 3.69, double y = 6.62, double width = 43,
                                       double height = 16.62, std::int32_t visible = 0,
                                       std::int32_t style = 10, std::int32_t units = 4);

  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;

  void modifyCollection(std::int32_t dispatch, VornCollection *mc, std::int32_t saveOnCancel) override;
  virtual void VornCollectionManager_Close();
  virtual void VornCollectionManager_Initialize();
  virtual void pb_exit_Click();
  virtual void pb_showCollection_Click();
  virtual void pb_create_Click();
  virtual void pb_manage_Click();
  virtual void pb_modifyFields_Click();
  virtual void pb_help_Click();
  virtual void pb_restoreCollection_Click();

  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_exit = nullptr;
  cQelPushButton *pb_showCollection = nullptr;
  cQelPushButton *pb_create = nullptr;
  cQelPushButton *pb_manage = nullptr;
  cQelPushButton *pb_modifyFields = nullptr;
  cQelPushButton *pb_help = nullptr;
  cQelStaticText *label1 = nullptr;
  cQelStaticText *lbl_currentCollection = nullptr;
  cQelPushButton *pb_restoreCollection = nullptr;

  void openNewCollection() override;
  void openCollectionWindow(VornCollection *mc) override;

private:
  // The open collection window closed before a new collection is made or
  // one is restored, saved as the user answers; false when it stays. The
  // request names the command in the data-entry window's refusal.
  bool closeWindowFor(const char *question, const char *request);
  void createFromTemplate(const std::string &templateName);
  // The same before switching to another collection.
  bool closeWindowToSwitch(CollectionViewer *v);
  // CM_COLLECTION names the current collection again.
  void keepCurrent();
  // Modify with the collection window open: the window closes first and
  // its collection, with any unsaved changes, is modified.
  void modifyInWindow(CollectionViewer *v);
  // Forgets the current collection; the first one left becomes current.
  void forgetCurrent();
  // Looks for the current collection's file; false when none was chosen.
  bool browseForCurrent(bool &readOnly);
  void namesFollowFile(VornCollection *mc);
};

// What a path of the list names: 0 nothing, 1 a file, 2 a directory;
// readOnly when the file may not be written.
int Tally_PathKind(const std::string &path, bool *readOnly = nullptr);

// Writes the collection to its file, keeping the previous file under
// ".bak" once per run; false (after saying so) when it could not be saved.
// The subsets the save's clean-up drops are told, and so are those gone
// since subsetsBefore (the names before a change that dropped some) when
// given.
bool Tally_SaveCollectionFile(VornCollection *mc, cQelWindow *parent,
                              const std::vector<std::string> *subsetsBefore = nullptr);

void appmain();

extern std::int16_t gTally_VornCollectionManagerID;

#endif
