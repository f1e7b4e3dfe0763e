// cQelParaText: multi-line styled text, a list of tokens that the layout
// breaks into lines, measures, aligns, draws (also rotated) and splits
// between pages. Building is ptextbld.cpp; layout and drawing ptextshw.cpp.
#ifndef DROVAN_BOXLAB_PARATEXT_H
#define DROVAN_BOXLAB_PARATEXT_H

#include "boxlab/text.h"
#include "corelang/any.h"

#include <cstdint>

class cQelCharsToken;
class cQelDoubleList;
class cQelFormat;
class cQelSoLToken;
class cQelTabToken;
class cQelToken;

// The line width of a paragraph made without one.
constexpr double kQelParaDefaultWidth = 1000000;

// Exported debugging switch: draw the indents and tab stops behind the
// text (nothing in the system sets it).
extern std::int16_t gQel_DoVisiTabStops;

class cQelParaText : public cQelText {
public:
  explicit cQelParaText(cQelWindow *window);
  cQelParaText(cQelWindow *window, cQelParaStyle *paraStyle, cQelCharStyle *charStyle, double lineWidth);
  cQelParaText(cQelWindow *window, cQelParaStyle *paraStyle, cQelCharStyle *charStyle, double lineWidth,
               Any anyData);
  static cQelParaText *create(cQelWindow *window);
  static cQelParaText *create(cQelWindow *window, cQelParaStyle *paraStyle, cQelCharStyle *charStyle,
                              double lineWidth, Any anyData = Any());

  void CopyParts() override;
  void configureSelf(std::int32_t flag) override;
  void redraw(std::int32_t flag, double left, double bottom, double right, double top) override;
  cQelInteractor *TryToSplit(double spaceLeft) override;

  // Building.
  void AppendToken(cQelToken *token);
  void AppendText(const char *text);
  void AppendTextCRLF(const char *text);
  void AppendCRLF();
  void AppendTab();
  void AppendStyle(cQelCharStyle *style);
  void AppendInteractor(cQelInteractor *interactor, double ascentPct);
  void AppendAny(Any value);
  void FormatAndAppend(cQelFormat *format, Any value);
  void AppendTOT(const char *pre, Any value, const char *post);
  void AppendText3(const char *a, const char *b, const char *c);
  void TextToTokens(const char *text);
  void SetLineWidth(double width);
  void SetFoldable(std::int32_t foldable);
  void SetAngle(double angle);
  double GetLineWidth() const { return myLineWidth; }
  bool IsEmpty();
  cQelCharStyle *GetLastCharStyle();

  // Language methods.
  void angleSet(double angle) { SetAngle(angle); }
  void appendAny(Any value) { AppendAny(value); }
  void appendCRLF() { AppendCRLF(); }
  void appendStyle(cQelCharStyle *style) { AppendStyle(style); }
  void appendInteractor(cQelInteractor *interactor, double ascentPct) {
    AppendInteractor(interactor, ascentPct);
  }
  void appendTOT(char *pre, Any value, char *post) { AppendTOT(pre, value, post); }
  void appendTab() { AppendTab(); }
  void appendText(char *text) { AppendText(text); }
  void foldableSet(std::int32_t foldable) { SetFoldable(foldable); }
  void formatAndAppend(cQelFormat *format, Any value) { FormatAndAppend(format, value); }
  std::int32_t isEmpty() { return IsEmpty() ? 1 : 0; }
  void lineWidthSet(double width) { SetLineWidth(width); }

  // Layout steps, in the order configureSelf runs them.
  void RestoreUserText();
  void ComputeAbsStyles();
  void MeasureCharsWidths();
  void DetermineLineBreaks();
  void ComputeLineHeights();
  void AddUpLines();
  void AlignLines();

  // Page splitting.
  std::int32_t LastWhollyVisibleLine(double spaceLeft);
  std::int32_t CountLines();
  bool LineInRange(std::int32_t line) const;
  // Baseline and downward offsets turned by the angle.
  void ComputeAngleOffsets(double dx, double dy, double *x, double *y) const;

  cQelDoubleList *myHeader;
  double myLineWidth;
  std::int16_t myFirstline;
  std::int16_t myLastline;
  std::int32_t myFoldable;
  std::int16_t quadrant;
  double myAngle;
  double angleSin;
  double angleCos;

private:
  cQelDoubleList *InsertLineBreak(cQelSoLToken *line, cQelCharsToken *token, double spaceLeft,
                                  bool atLineStart);
  cQelCharsToken *SplitNextToken(cQelCharsToken *token, double spaceLeft, bool atLineStart);
  void MeasureTab(cQelSoLToken *line, cQelTabToken *tab, std::int32_t n);
  double WidthToNextTab(cQelTabToken *tab);
  double WidthToDecimalPoint(cQelTabToken *tab);
  cQelCharsToken *MaybeSplitOnDecimalPoint(cQelCharsToken *token);
  void DrawTabStops(cQelPort *port, double left, double bottom, double right, double top);
  // The port for measuring; raises the paragraph's message without one.
  cQelPort *LayoutPort() const;
  void Append(cQelToken *token);
};

#endif
