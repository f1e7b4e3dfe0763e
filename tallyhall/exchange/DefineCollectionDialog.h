// DefineCollection ("Define Collection"): names a collection just made from
// a template, picks its currency and units and may open the modify-fields
// dialog. Currency and units change at once; the name is stored on OK.
// Cancel leaves the collection without a name (and with currency and units
// unknown), which tells the opener to abandon the creation.
#ifndef TALLYHALL_DEFINECOLLECTIONDIALOG_H
#define TALLYHALL_DEFINECOLLECTIONDIALOG_H

#include <cstdint>

#include "forms/TallyDialog.h"

class DefineCollection : public TallyDialog {
public:
  DefineCollection(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                   double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static DefineCollection *create(cQelScreenWindow *parent, const char *title = "Define Collection",
                                  double x = 3.06, double y = 6.62, double width = 46.56,
                                  double height = 32.81, std::int32_t visible = 0, std::int32_t style = 10,
                                  std::int32_t units = 4);

  virtual void DefineCollection_Initialize(std::int32_t dispatch);
  virtual void rb_dollars_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_Euros_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_Pounds_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_Centimeters_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_Inches_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void pb_ModifyFields_Click(std::int32_t dispatch);
  virtual void pb_OK_Click(std::int32_t dispatch);
  virtual void pb_Cancel_Click(std::int32_t dispatch);
  virtual void pb_Help_Click(std::int32_t dispatch);

  cQelStaticText *label1 = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelTextEdit *txt_collectionName = nullptr;
  cQelStaticText *label3 = nullptr;
  cQelRadioButtonBox *rbox_currency = nullptr;
  cQelRadioButton *rb_dollars = nullptr;
  cQelRadioButton *rb_Euros = nullptr;
  cQelRadioButton *rb_Pounds = nullptr;
  cQelStaticText *label4 = nullptr;
  cQelRadioButtonBox *rbox2 = nullptr;
  cQelRadioButton *rb_Centimeters = nullptr;
  cQelRadioButton *rb_Inches = nullptr;
  cQelStaticText *label5 = nullptr;
  cQelStaticText *label6 = nullptr;
  cQelListBox *lb_fields = nullptr;
  cQelPushButton *pb_ModifyFields = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_OK = nullptr;
  cQelPushButton *pb_Cancel = nullptr;
  cQelPushButton *pb_Help = nullptr;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  void showFields(bool visibleOnly);
  void showCurrencyAndUnits();
  void refuseName(const char *message);
};

extern std::int16_t gTally_DefineCollectionID;

#endif
