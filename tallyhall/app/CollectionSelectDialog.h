// CollectionSelectDialog ("Manage Collections / Select Current Collection"):
// the known collections with their record counts and states. The user
// chooses the current one, adds a collection file from disk or removes
// entries from the list (never the files). OK rewrites the list in the
// preferences; getSelectedFile then answers the chosen file (empty when
// none is left), which the control window makes current.
#ifndef TALLYHALL_COLLECTIONSELECTDIALOG_H
#define TALLYHALL_COLLECTIONSELECTDIALOG_H

#include <cstdint>
#include <string>

#include "forms/TallyDialog.h"

class CollectionSelectDialog : public TallyDialog {
public:
  CollectionSelectDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                         double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static CollectionSelectDialog *create(cQelScreenWindow *parent,
                                        const char *title = "Manage Collections / Select Current Collection",
                                        double x = 1, double y = 3.31, double width = 41,
                                        double height = 26.81, std::int32_t visible = 0,
                                        std::int32_t style = 10, std::int32_t units = 4);

  virtual char *getSelectedFile(std::int32_t dispatch);
  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void CollectionSelectDialog_Initialize(std::int32_t dispatch);
  virtual void list_DoubleClick(std::int32_t dispatch, std::int32_t value);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);
  virtual void pb_browse_Click(std::int32_t dispatch);
  virtual void pb_remove_Click(std::int32_t dispatch);

  cQelListBox *list = nullptr;
  cQelStaticText *label1 = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  cQelStaticText *label3 = nullptr;
  cQelStaticText *label4 = nullptr;
  cQelPushButton *pb_browse = nullptr;
  cQelPushButton *pb_remove = nullptr;
  cQelArray *m_PrivateData = nullptr;
  char *m_SelectedFile;
  std::int32_t m_DidCancel = 1;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  std::int32_t entries();
  std::string entryText(std::int32_t i, std::int32_t word);
  void addEntry(const std::string &name, const std::string &path);
  // The one selected line, or -1.
  std::int32_t selectedLine();
  void selectLine(std::int32_t line);
};

extern std::int16_t gTally_CollectionSelectDialogID;

// The state shown after a known collection's name and path: its record
// count (" [N=2]", " [N=2 (read-only)]"), " [invalid file format]" or
// " [file not found!]". The current collection's count is its window's
// while one is open.
std::string Tally_CollectionStateText(const std::string &path, bool current);

#endif
