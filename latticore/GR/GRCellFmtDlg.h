// grdCellFmtDlg: the grid's modal "Format Cells" dialog. It copies the
// cell attribute of what is selected in the grid (held as its user data),
// lets the user edit the copies (alignment, font, colours, data type,
// number and text formats), shows a cell drawn with them, and on OK writes
// the edited attribute back for the selection.
#ifndef LATTICORE_GR_GRCELLFMTDLG_H
#define LATTICORE_GR_GRCELLFMTDLG_H

#include <cstdint>

#include "GRBase.h"
#include "GRDlgCtl.h"
#include "drovan/values.h"

// Declares a dialog as one class that holds its controls, its working copies of the cell format
// and the handlers that react to them. An event enters through dispatchEvent with its source,
// message and two parameters, while the public virtual methods take a dispatch value first and
// then at most one typed argument. The constructor receives no grid. It comes separately through
// init, so the working state starts out null or zero. The classes named here are used only through
// pointers, so a source file that reaches into a control, font or colour must include that class's
// own header.
class cQelArray;
class cQelComboBox;
class cQelGroupBox;
class cQelPushButton;
class cQelRadioButton;
class cQelRadioButtonBox;
class cQelRectangle;
class cQelSeparator;
class cQelStaticText;
class cQelTextEdit;
class cvmColor;
class grdCellAttr;
class grdCellFormatter;
class grdDrawingArea;
class grdFont;
class grdGrid;
class grdSelections;

// This is only a declaration, so exactly one source file must define the variable. It is a signed
// 16-bit value, so it can hold nothing above 32767.
extern int16_t gGrd_CellFmtDlgID;

// The class declares no destructor, and the pointer fields below are raw, so destroying the dialog
// deletes nothing through them by itself. A memberwise copy would leave two dialogs pointing at
// the same controls and the same working attribute.
class grdCellFmtDlg : public grdCompiledDialog {
public:
  // Four doubles are followed by three integers, and none has a default. Integers convert silently
  // to double, so a call with position, size and flags in the wrong order can still compile.
  grdCellFmtDlg(cQelScreenWindow *parent, const char *title, double x, double y, double width, double height,
                std::int32_t visible, std::int32_t windowstyles, std::int32_t coordinates);

  // Both arguments are plain 32-bit integers, here and in makeFormatter, so the compiler does not
  // notice if dispatch and type are swapped.
  virtual void showFormat(std::int32_t dispatch, std::int32_t type);
  // The grid is handed over here and not at construction. Work that goes through myGrid has to
  // come after it has been set, because the field starts as null.
  virtual void init(std::int32_t dispatch, grdGrid *newGrid);
  virtual void cellsSelectInit(std::int32_t dispatch);
  virtual void colsSelectInit(std::int32_t dispatch);
  virtual void rowsSelectInit(std::int32_t dispatch);
  virtual void gridSelectInit(std::int32_t dispatch);
  virtual void headersSelectInit(std::int32_t dispatch);
  virtual void makeFormatter(std::int32_t dispatch, std::int32_t type);
  virtual void colorMenu(std::int32_t dispatch, cvmColor *color);
  // The box is passed as a cQelWindow, the type of both foreColorSample and backColorSample, so
  // one method can serve either swatch when given the matching colour.
  virtual void updateColorSample(std::int32_t dispatch, cQelWindow *box, cvmColor *color);
  virtual void updateSampleText(std::int32_t dispatch);
  virtual void grdCellFmtDlg_Initialize(std::int32_t dispatch);
  virtual void leftJustify_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void centerJustify_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rightJustify_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void fontFamily_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void okButton_Click(std::int32_t dispatch);
  virtual void generalFormat_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void decimal_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void percent_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void scientific_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void currency_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void plusorminus_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void decimalPlaces_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void useMinus_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void useparenths_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void unsignedd_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void upperCase_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void lowerCase_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void titleCase_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void generalCase_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void dateRadio_0_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void dateRadio_1_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void dateRadio_2_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void dateRadio_3_ValueChanged(std::int32_t dispatch, std::int32_t value);
  // The custom choice sits between dateRadio_3 and dateRadio_4, here and among the controls.
  // Position and name suffix therefore part ways after it: counting from zero, dateRadio_4 is at
  // position 5 and dateRadio_5 at position 6.
  virtual void customDate_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void dateRadio_4_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void dateRadio_5_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void parseString_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void parseString_Focus(std::int32_t dispatch, std::int32_t value);
  // The Update handlers receive a rectangle pointer where the ValueChanged handlers receive an
  // integer, so the two kinds cannot be called through one common signature.
  virtual void sampleText_Update(std::int32_t dispatch, cQelRectangle *rect);
  virtual void dataType_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void fontSize_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void foreColorSample_Update(std::int32_t dispatch, cQelRectangle *rect);
  virtual void backColorSample_Update(std::int32_t dispatch, cQelRectangle *rect);
  virtual void button8_Click(std::int32_t dispatch);
  virtual void button10_Click(std::int32_t dispatch);

  // ---- The controls, in creation order ----
  cQelStaticText *dataTypeLabel = nullptr;
  // The controls start as null through default initialisers, which run after the base constructor
  // has finished. A control pointer stored during base construction would be reset to null, so the
  // fields can only be filled from this class's constructor body or later.
  cQelTextEdit *columnData = nullptr;
  cQelRadioButtonBox *alignmentRadioBox = nullptr;
  cQelRadioButton *leftJustify = nullptr;
  cQelRadioButton *centerJustify = nullptr;
  cQelRadioButton *rightJustify = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelStaticText *label3 = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelStaticText *sampleTextLabel = nullptr;
  cQelComboBox *fontFamily = nullptr;
  cQelStaticText *label5 = nullptr;
  cQelStaticText *label5_1 = nullptr;
  cQelPushButton *okButton = nullptr;
  cQelPushButton *cancelButton = nullptr;
  cQelGroupBox *numberGroup = nullptr;
  cQelRadioButtonBox *numberRadioBox = nullptr;
  cQelRadioButton *generalFormat = nullptr;
  cQelRadioButton *decimal = nullptr;
  cQelRadioButton *percent = nullptr;
  cQelRadioButton *scientific = nullptr;
  cQelRadioButton *currency = nullptr;
  cQelRadioButton *plusorminus = nullptr;
  cQelComboBox *decimalPlaces = nullptr;
  cQelRadioButtonBox *NegativeNumbersBox = nullptr;
  cQelRadioButton *useMinus = nullptr;
  cQelRadioButton *useparenths = nullptr;
  cQelRadioButton *unsignedd = nullptr;
  cQelStaticText *label9 = nullptr;
  cQelStaticText *decimalPlacesLabel = nullptr;
  cQelStaticText *groupFormatLabel = nullptr;
  cQelGroupBox *textGroup = nullptr;
  cQelRadioButtonBox *textRadioBox = nullptr;
  cQelRadioButton *upperCase = nullptr;
  cQelRadioButton *lowerCase = nullptr;
  cQelRadioButton *titleCase = nullptr;
  cQelRadioButton *generalCase = nullptr;
  cQelGroupBox *dateGroup = nullptr;
  cQelRadioButtonBox *dateRadioBox = nullptr;
  cQelRadioButton *dateRadio_0 = nullptr;
  cQelRadioButton *dateRadio_1 = nullptr;
  cQelRadioButton *dateRadio_2 = nullptr;
  cQelRadioButton *dateRadio_3 = nullptr;
  cQelRadioButton *customDate = nullptr;
  cQelRadioButton *dateRadio_4 = nullptr;
  cQelRadioButton *dateRadio_5 = nullptr;
  cQelTextEdit *parseString = nullptr;
  cQelStaticText *label12 = nullptr;
  cQelWindow *sampleText = nullptr;
  cQelComboBox *dataType = nullptr;
  cQelComboBox *fontSize = nullptr;
  cQelWindow *foreColorSample = nullptr;
  cQelWindow *backColorSample = nullptr;
  cQelPushButton *button8 = nullptr;
  cQelPushButton *button10 = nullptr;
  cQelStaticText *label5_1_1 = nullptr;
  cQelStaticText *label5_1_1_1 = nullptr;

  // ---- Working state ----
  grdGrid *myGrid = nullptr;
  grdCellFormatter *myFormatter = nullptr;
  // Held by value, unlike the pointers around it, so its full type must be known here and its
  // contents are destroyed with the dialog.
  Any mySampleData;
  double myNewWidth = 0;
  // Zero is just the starting value of this field and of mySelectionType. Neither field has a
  // separate marker to show that it has not been set yet.
  std::int32_t myDataType = 0;
  grdSelections *mySelections = nullptr;
  std::int32_t mySelectionType = 0;
  grdCellAttr *myCellAttr = nullptr;
  grdDrawingArea *myDrawArea = nullptr;
  std::int32_t myLineWidth = 0;
  grdFont *myFont = nullptr;
  cvmColor *myForeColor = nullptr;
  cvmColor *myBackColor = nullptr;
  cQelArray *dateParseStrDefs = nullptr;

protected:
  // Marked override so that a change to the base signature stops the build instead of leaving a
  // method that is never called. While the base constructor runs, a virtual call still reaches the
  // base version, not this one. param1 is 32 bits wide, so a 64-bit pointer does not fit in it.
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  void build();
  // Returns nothing, so a caller cannot test the outcome through a result.
  void requireGrid();
  void formatCode(std::int32_t value, std::int32_t code);
  void negativesCode(std::int32_t value, std::int32_t code);
  void alignment(std::int32_t value, std::int32_t code);
  // Takes an index, not a button, so each caller must supply the right number itself. It cannot be
  // taken from the button's place in the declarations, because customDate comes before
  // dateRadio_4.
  void dateChosen(std::int32_t value, std::int32_t index);
  // One flag chooses between the foreground and background colour, so both share a single path.
  void colorChosen(bool fore);
  grdFont *workingFont();
  void writeColumnDefault(std::int32_t col);
  // Column comes before row, and all three arguments have the same type, so a row-first call
  // compiles but addresses different cells. writeColumnDefault takes only a column, with no row
  // range.
  void writeCells(std::int32_t col, std::int32_t row, std::int32_t height);
};

#endif
