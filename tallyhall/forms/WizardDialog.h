// WizardDialog: the frame the printed-report and web-site wizards share.
// Five borderless pages of 40 x 25 character units lie on top of each
// other, numbered 1 to 5; every page carries the wizard's title, a
// separator and the "< Back", "Next >" (on page 5 "Finish") and "Cancel"
// buttons, and pages 2 to 5 a step heading and a bordered introduction box
// with two lines. Bringing a page to the front makes its forward button
// the default. Back and Next move one page along the frame's table of
// pages; a wizard only says which of its pages may be left (their boxes'
// checks) and what follows the arrival on one. Finish and Cancel are the
// wizard's own.
#ifndef TALLYHALL_WIZARDDIALOG_H
#define TALLYHALL_WIZARDDIALOG_H

#include <cstdint>

#include "drovan/registration.h"
#include "forms/TallyDialog.h"

class cQelGroupBox;
class cQelPushButton;
class cQelSeparator;
class cQelStaticText;

class WizardDialog : public TallyDialog {
public:
  using TallyDialog::TallyDialog;

  // Page 1 (the introduction) carries no heading.
  cQelGroupBox *panel1 = nullptr, *panel2 = nullptr, *panel3 = nullptr, *panel4 = nullptr, *panel5 = nullptr;
  cQelStaticText *lbl_title1 = nullptr, *lbl_title2 = nullptr, *lbl_title3 = nullptr, *lbl_title4 = nullptr,
                 *lbl_title5 = nullptr;
  cQelSeparator *sep1 = nullptr, *sep2 = nullptr, *sep3 = nullptr, *sep4 = nullptr, *sep5 = nullptr;
  cQelPushButton *pb_back1 = nullptr, *pb_back2 = nullptr, *pb_back3 = nullptr, *pb_back4 = nullptr,
                 *pb_back5 = nullptr;
  cQelPushButton *pb_next1 = nullptr, *pb_next2 = nullptr, *pb_next3 = nullptr, *pb_next4 = nullptr,
                 *pb_finish = nullptr;
  cQelPushButton *pb_Cancel1 = nullptr, *pb_Cancel2 = nullptr, *pb_Cancel3 = nullptr, *pb_Cancel4 = nullptr,
                 *pb_Cancel5 = nullptr;
  cQelStaticText *lbl_panel2 = nullptr, *lbl_panel3 = nullptr, *lbl_panel4 = nullptr, *lbl_panel5 = nullptr;
  cQelGroupBox *grp_intro2 = nullptr, *grp_intro3 = nullptr, *grp_intro4 = nullptr, *grp_intro5 = nullptr;
  cQelStaticText *lbl_intro2_1 = nullptr, *lbl_intro2_2 = nullptr, *lbl_intro3_1 = nullptr,
                 *lbl_intro3_2 = nullptr, *lbl_intro4_1 = nullptr, *lbl_intro4_2 = nullptr,
                 *lbl_intro5_1 = nullptr, *lbl_intro5_2 = nullptr;

  // Back and Next of the pages (Back is disabled on page 1; page 5's
  // forward button is Finish).
  virtual void pb_next1_Click(std::int32_t dispatch);
  virtual void pb_back2_Click(std::int32_t dispatch);
  virtual void pb_next2_Click(std::int32_t dispatch);
  virtual void pb_back3_Click(std::int32_t dispatch);
  virtual void pb_next3_Click(std::int32_t dispatch);
  virtual void pb_back4_Click(std::int32_t dispatch);
  virtual void pb_next4_Click(std::int32_t dispatch);
  virtual void pb_back5_Click(std::int32_t dispatch);

  // How a wizard draws the parts of its frame that differ.
  struct FrameLook {
    const char *title;
    bool boldHeading;     // the step heading in "helvetica" 12 bold
    bool smallIntro;      // the introduction lines in "helvetica" 9
    double page2IntroTop; // the introduction box's top on page 2
  };

protected:
  // Builds page `page` (1 to 5) with its frame; heading and introduction
  // are ignored on page 1. Returns the page.
  cQelGroupBox *buildFrame(const FrameLook &look, std::int32_t page, const char *heading = nullptr,
                           const char *intro1 = nullptr, const char *intro2 = nullptr);
  // Brings page `page` (1 to 5) to the front.
  void showPage(std::int32_t page);

  enum class Turn { back, next };
  // Whether page `page` may be left by `turn`; a wizard refuses (and says
  // why) while the page's boxes do not pass its checks.
  virtual bool mayLeave(std::int32_t page, Turn turn);
  // After `turn` brought page `page` to the front.
  virtual void pageTurned(std::int32_t page, Turn turn);

private:
  // Back or Next on page `page`: to the page the table names, once the
  // page lets go.
  void turnPage(std::int32_t page, Turn turn);
};

// The offset of a frame member in a wizard class D.
template <typename D, typename M>
std::int16_t wizardFieldOffset(M WizardDialog::*member) {
  return dvreg::offsetOf(static_cast<M D::*>(member));
}

// The frame's members as fields of a wizard class D, for its registration.
#define TALLY_WIZARD_FRAME_FIELDS(D)                                                                         \
  field("cwGroupBox", "panel1", wizardFieldOffset<D>(&D::panel1)),                                           \
      field("cwGroupBox", "panel2", wizardFieldOffset<D>(&D::panel2)),                                       \
      field("cwGroupBox", "panel3", wizardFieldOffset<D>(&D::panel3)),                                       \
      field("cwGroupBox", "panel4", wizardFieldOffset<D>(&D::panel4)),                                       \
      field("cwGroupBox", "panel5", wizardFieldOffset<D>(&D::panel5)),                                       \
      field("cwStaticText", "lbl_title1", wizardFieldOffset<D>(&D::lbl_title1)),                             \
      field("cwStaticText", "lbl_title2", wizardFieldOffset<D>(&D::lbl_title2)),                             \
      field("cwStaticText", "lbl_title3", wizardFieldOffset<D>(&D::lbl_title3)),                             \
      field("cwStaticText", "lbl_title4", wizardFieldOffset<D>(&D::lbl_title4)),                             \
      field("cwStaticText", "lbl_title5", wizardFieldOffset<D>(&D::lbl_title5)),                             \
      field("cwSeparator", "sep1", wizardFieldOffset<D>(&D::sep1)),                                          \
      field("cwSeparator", "sep2", wizardFieldOffset<D>(&D::sep2)),                                          \
      field("cwSeparator", "sep3", wizardFieldOffset<D>(&D::sep3)),                                          \
      field("cwSeparator", "sep4", wizardFieldOffset<D>(&D::sep4)),                                          \
      field("cwSeparator", "sep5", wizardFieldOffset<D>(&D::sep5)),                                          \
      field("cwPushButton", "pb_back1", wizardFieldOffset<D>(&D::pb_back1)),                                 \
      field("cwPushButton", "pb_back2", wizardFieldOffset<D>(&D::pb_back2)),                                 \
      field("cwPushButton", "pb_back3", wizardFieldOffset<D>(&D::pb_back3)),                                 \
      field("cwPushButton", "pb_back4", wizardFieldOffset<D>(&D::pb_back4)),                                 \
      field("cwPushButton", "pb_back5", wizardFieldOffset<D>(&D::pb_back5)),                                 \
      field("cwPushButton", "pb_next1", wizardFieldOffset<D>(&D::pb_next1)),                                 \
      field("cwPushButton", "pb_next2", wizardFieldOffset<D>(&D::pb_next2)),                                 \
      field("cwPushButton", "pb_next3", wizardFieldOffset<D>(&D::pb_next3)),                                 \
      field("cwPushButton", "pb_next4", wizardFieldOffset<D>(&D::pb_next4)),                                 \
      field("cwPushButton", "pb_finish", wizardFieldOffset<D>(&D::pb_finish)),                               \
      field("cwPushButton", "pb_Cancel1", wizardFieldOffset<D>(&D::pb_Cancel1)),                             \
      field("cwPushButton", "pb_Cancel2", wizardFieldOffset<D>(&D::pb_Cancel2)),                             \
      field("cwPushButton", "pb_Cancel3", wizardFieldOffset<D>(&D::pb_Cancel3)),                             \
      field("cwPushButton", "pb_Cancel4", wizardFieldOffset<D>(&D::pb_Cancel4)),                             \
      field("cwPushButton", "pb_Cancel5", wizardFieldOffset<D>(&D::pb_Cancel5)),                             \
      field("cwStaticText", "lbl_panel2", wizardFieldOffset<D>(&D::lbl_panel2)),                             \
      field("cwStaticText", "lbl_panel3", wizardFieldOffset<D>(&D::lbl_panel3)),                             \
      field("cwStaticText", "lbl_panel4", wizardFieldOffset<D>(&D::lbl_panel4)),                             \
      field("cwStaticText", "lbl_panel5", wizardFieldOffset<D>(&D::lbl_panel5)),                             \
      field("cwGroupBox", "grp_intro2", wizardFieldOffset<D>(&D::grp_intro2)),                               \
      field("cwGroupBox", "grp_intro3", wizardFieldOffset<D>(&D::grp_intro3)),                               \
      field("cwGroupBox", "grp_intro4", wizardFieldOffset<D>(&D::grp_intro4)),                               \
      field("cwGroupBox", "grp_intro5", wizardFieldOffset<D>(&D::grp_intro5)),                               \
      field("cwStaticText", "lbl_intro2_1", wizardFieldOffset<D>(&D::lbl_intro2_1)),                         \
      field("cwStaticText", "lbl_intro2_2", wizardFieldOffset<D>(&D::lbl_intro2_2)),                         \
      field("cwStaticText", "lbl_intro3_1", wizardFieldOffset<D>(&D::lbl_intro3_1)),                         \
      field("cwStaticText", "lbl_intro3_2", wizardFieldOffset<D>(&D::lbl_intro3_2)),                         \
      field("cwStaticText", "lbl_intro4_1", wizardFieldOffset<D>(&D::lbl_intro4_1)),                         \
      field("cwStaticText", "lbl_intro4_2", wizardFieldOffset<D>(&D::lbl_intro4_2)),                         \
      field("cwStaticText", "lbl_intro5_1", wizardFieldOffset<D>(&D::lbl_intro5_1)),                         \
      field("cwStaticText", "lbl_intro5_2", wizardFieldOffset<D>(&D::lbl_intro5_2))

#endif
