// cQelGroupBox (kind 7): the container control. A "QELGROUPBOX" child
// window that holds controls, paints its own background colour, passes its
// children's commands to them and their events up to its parent, and runs
// keyboard traversal among them.
#ifndef DROVAN_WINENV_WGROUPB_H
#define DROVAN_WINENV_WGROUPB_H

#include "winenv/wcontrol.h"

class cQelGroupBox : public cQelControl {
public:
  // `kind` 7, or 8 for a radio button box.
  cQelGroupBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
               std::int32_t hasBorder, std::int32_t visible, std::int32_t kind = kQelGroupBoxKind);

  void configure(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void addChild(cQelWindow *child) override;
  void removeChild(cQelWindow *child) override;
  void handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t param, void *data) override;
  cQelScreenWindow *toScreenWindow() override;
  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  std::int32_t processWIN32Traversal(cQelWindow *start, std::int32_t key, std::int32_t modifiers) override;
  void labelSet(const char *) override {}
  char *label() override { return nullptr; }
  void disable() override;
  void saveValue() override;
  void restoreValue() override;

  // Red, green and blue in 0..1.
  virtual std::int32_t backgroundColorRGBSet(double red, double green, double blue);
  virtual void backgroundColorRGB(double *red, double *green, double *blue);
  virtual void bgCrefSet(COLORREF color);
  virtual COLORREF bgCrefGet();

  cQelContainer *myBgCref = nullptr;

protected:
  // The selected radio button of a radio button box, else null.
  virtual cQelWindow *traversalStart() { return nullptr; }
};

cQelGroupBox *Qel_GroupBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::int32_t hasBorder, std::int32_t visible);

#endif
