// cQelPrinterWindow: a window without a screen window whose drawing port
// prints on the current printer (cwPrinterWindow). Creating it starts a
// document, openPage and closePage bracket each page, destroy ends the
// document and cancel aborts it.
#ifndef DROVAN_UI_UPRWIN_H
#define DROVAN_UI_UPRWIN_H

#include "winenv/wwindow.h"

#include <cstdint>

constexpr short kQelIDPrinterWindow = 148; // cwPrinterWindow

class cQelPagedPort;

class cQelPrinterWindow : public cQelWindow {
public:
  cQelPrinterWindow(std::int32_t coordinateUnits, std::int32_t openDocument);
  static cQelPrinterWindow *create(std::int32_t coordinateUnits, std::int32_t openDocument);

  void destroy() override;
  std::int32_t xPos() override { return 0; }
  std::int32_t yPos() override { return 0; }
  std::int32_t wWidth() override;
  std::int32_t wHeight() override;
  std::int32_t borderWidth() override { return 0; }
  // A page does not move, resize, frame or hide.
  void move(std::int32_t, std::int32_t) override {}
  void sizeSet(std::int32_t, std::int32_t) override {}
  void borderWidthSet(std::int32_t) override {}
  void show() override {}
  void hide() override {}
  cQelScreenWindow *toScreenWindow() override { return nullptr; }
  void uConfigure(double x, double y, double width, double height) override;
  double height() override;
  void uMove(double x, double y) override;
  void uSizeSet(double width, double height) override;
  double width() override;
  double uXPos() override;
  double uYPos() override;

  virtual void openPage();
  virtual void closePage();
  virtual void cancel();

  bool documentOpen() const { return myDocumentOpen != 0; }

private:
  cQelPagedPort *pagedPort() const;
  void pixelsPerUnit(double *x, double *y) const;

  std::int32_t myDocumentOpen = 0;
};

#endif
