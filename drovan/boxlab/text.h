// cQelText: the base of the text interactors, with its styles, measured
// size and offsets inside its rectangle; cQelLineText: one string in one
// character style on one line.
#ifndef DROVAN_BOXLAB_TEXT_H
#define DROVAN_BOXLAB_TEXT_H

#include "boxlab/interactor.h"

class cQelAbsStyle;
class cQelCharStyle;
class cQelParaStyle;

class cQelText : public cQelInteractor {
public:
  explicit cQelText(cQelWindow *window);

  void CopyParts() override;
  void resize(std::int32_t flag) override;

  cQelParaStyle *myParaStyle;
  cQelCharStyle *myCharStyle;
  cQelAbsStyle *myAbsStyle;
  std::int32_t myAlign;
  double myTextWidth;
  double myTextHeight;
  double myHIndent;
  double myVIndent;
};

class cQelLineText : public cQelText {
public:
  cQelLineText(cQelWindow *window, const char *text);
  static cQelLineText *create(cQelWindow *window, const char *text);

  void configureSelf(std::int32_t flag) override;
  void redraw(std::int32_t flag, double left, double bottom, double right, double top) override;

  char *myContents;
  std::int32_t myLength;
  double myAscent;
  double myDescent;
  double myLeading;
};

#endif
