// CollectionSubsetDisplayDlg: a resizable, read-only text window with a
// Close button. Given the live conditions of the subset in effect as its
// user data, it lists them under "Subset '%s' currently in effect:";
// otherwise it shows a text under a title of the caller's, folded to the
// window's width and folded again after every resize (the collection
// summary).
#ifndef TALLYHALL_COLLECTIONSUBSETDISPLAYDLG_H
#define TALLYHALL_COLLECTIONSUBSETDISPLAYDLG_H

#include <cstdint>

#include "forms/TallyDialog.h"

class cQelEditor;
class cQelPushButton;

extern std::int16_t gTally_CollectionSubsetDisplayDlgID;

class CollectionSubsetDisplayDlg : public TallyDialog {
public:
  CollectionSubsetDisplayDlg(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                             double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static CollectionSubsetDisplayDlg *create(cQelScreenWindow *parent, const char *title = "Subset Definition",
                                            double x = 2.19, double y = 3.12, double width = 38.94,
                                            double height = 24.12, std::int32_t style = 11);

  virtual void setSubsetName(std::int32_t dispatch, char *name);
  virtual void setAlternateText(std::int32_t dispatch, char *text);
  virtual void setAlternateTitle(std::int32_t dispatch, char *title);
  virtual char *foldedText(std::int32_t dispatch, cQelEditor *edctl, char *input);
  virtual char *unfoldedText(std::int32_t dispatch, char *input);
  virtual void CollectionSubsetDisplayDlg_Resize(std::int32_t dispatch, Any rect);
  virtual void CollectionSubsetDisplayDlg_Initialize(std::int32_t dispatch);
  virtual void CollectionSubsetDisplayDlg_Close(std::int32_t dispatch);
  virtual void pb_close_Click(std::int32_t dispatch);

  cQelEditor *ed = nullptr;
  cQelPushButton *pb_close = nullptr;
  char *mySubsetName;
  char *myAlternateText;
  char *myAlternateTitle;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  // The live conditions of the user data, or null in the text use.
  cQelArray *conditions();
  void showText();
  void newEditor(double width, double height);
};

#endif
