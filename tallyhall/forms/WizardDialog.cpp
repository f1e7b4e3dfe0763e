// WizardDialog: the frame of the wizards' pages and the moves between them.
#include "forms/WizardDialog.h"

#include <cassert>

#include "drovan/controls.h"

namespace {

constexpr std::int32_t kBold = 1;

using W = WizardDialog;

// One page of the frame: the page itself, its two moving buttons (the
// forward one is its default), and the pages Back and Next bring to the
// front (0 for none: Back is disabled on the first page, and the last
// page's forward button is Finish).
struct Page {
  cQelGroupBox *W::*panel;
  cQelPushButton *W::*back;
  cQelPushButton *W::*forward;
  std::int32_t before, after;
};

constexpr Page kPages[] = {
    {&W::panel1, &W::pb_back1, &W::pb_next1, 0, 2},  {&W::panel2, &W::pb_back2, &W::pb_next2, 1, 3},
    {&W::panel3, &W::pb_back3, &W::pb_next3, 2, 4},  {&W::panel4, &W::pb_back4, &W::pb_next4, 3, 5},
    {&W::panel5, &W::pb_back5, &W::pb_finish, 4, 0},
};
constexpr std::int32_t kPageCount = sizeof kPages / sizeof kPages[0];

const Page &pageRow(std::int32_t page) {
  assert(page >= 1 && page <= kPageCount && "a wizard has pages 1 to 5");
  return kPages[page - 1];
}

// A borderless group box: a page.
cQelGroupBox *plainGroup(cQelWindow *parent, GrdBox b, std::int32_t visible) {
  QelPixelRect r = Qel_ControlGeometry(parent, "GroupBox", b.x, b.y, b.width, b.height);
  return Qel_CreateInstance<cQelGroupBox>(134, parent, r.x, r.y, r.width, r.height, 0, visible,
                                          kQelGroupBoxKind);
}

} // namespace

cQelGroupBox *WizardDialog::buildFrame(const FrameLook &look, std::int32_t page, const char *heading,
                                       const char *intro1, const char *intro2) {
  const Page &row = pageRow(page);
  const auto i = static_cast<std::size_t>(page - 1);
  cQelStaticText **titles[] = {&lbl_title1, &lbl_title2, &lbl_title3, &lbl_title4, &lbl_title5};
  cQelSeparator **seps[] = {&sep1, &sep2, &sep3, &sep4, &sep5};
  cQelPushButton **cancels[] = {&pb_Cancel1, &pb_Cancel2, &pb_Cancel3, &pb_Cancel4, &pb_Cancel5};
  cQelGroupBox *panel = this->*row.panel = plainGroup(this, {0, 0, 40, 25}, page == 1);
  *titles[i] = Grd_StaticText(panel, look.title, {0, 0.4, 40, 1.6}, 1, 1);
  (*titles[i])->controlFontSet("times", 14, kBold);
  *seps[i] = Grd_Separator(panel, {0, 21.88, 40, 0.3});
  this->*row.back = Grd_PushButton(panel, "< Back", {24.38, 22.56, 3.5, 1.62});
  this->*row.forward = Grd_PushButton(panel, row.after ? "Next >" : "Finish", {29, 22.56, 3.5, 1.62});
  *cancels[i] = Grd_PushButton(panel, "Cancel", {34.5, 22.56, 3.5, 1.62});
  if (!row.before) {
    (this->*row.back)->disable();
    return panel;
  }
  cQelStaticText **headings[] = {&lbl_panel2, &lbl_panel3, &lbl_panel4, &lbl_panel5};
  cQelGroupBox **intros[] = {&grp_intro2, &grp_intro3, &grp_intro4, &grp_intro5};
  cQelStaticText **firsts[] = {&lbl_intro2_1, &lbl_intro3_1, &lbl_intro4_1, &lbl_intro5_1};
  cQelStaticText **seconds[] = {&lbl_intro2_2, &lbl_intro3_2, &lbl_intro4_2, &lbl_intro5_2};
  const std::size_t j = i - 1;
  *headings[j] = Grd_StaticText(panel, heading, {0, 2.25, 40, 1.4}, 1, 1);
  if (look.boldHeading)
    (*headings[j])->controlFontSet("helvetica", 12, kBold);
  *intros[j] = Grd_GroupBox(panel, {0.94, page == 2 ? look.page2IntroTop : 4.44, 38, 3.12}, 1);
  *firsts[j] = Grd_StaticText(*intros[j], intro1, {0.5, 0.3, 37, 1.2}, 1, 0);
  *seconds[j] = Grd_StaticText(*intros[j], intro2, {0.5, 1.5, 37, 1.2}, 1, 0);
  // The longest introduction lines fill the box in a slightly smaller
  // face; in the dialog's own they would be cut.
  if (look.smallIntro) {
    (*firsts[j])->controlFontSet("helvetica", 9, 0);
    (*seconds[j])->controlFontSet("helvetica", 9, 0);
  }
  return panel;
}

void WizardDialog::showPage(std::int32_t page) {
  assert(page >= 1 && page <= kPageCount && "a wizard has pages 1 to 5");
  for (std::int32_t p = 1; p <= kPageCount; ++p) {
    const Page &row = kPages[p - 1];
    const bool front = p == page;
    Grd_ShowIf(this->*row.panel, front);
    (this->*row.forward)->defaultSet(front ? 1 : 0);
    if (front)
      (this->*row.panel)->raise();
  }
  // The keyboard starts on the page's forward button: Return turns the
  // page and Tab walks its controls; left with the window itself, neither
  // key would reach a control.
  focusSet(this->*pageRow(page).forward);
}

bool WizardDialog::mayLeave(std::int32_t, Turn) { return true; }

void WizardDialog::pageTurned(std::int32_t, Turn) {}

void WizardDialog::turnPage(std::int32_t page, Turn turn) {
  const Page &row = pageRow(page);
  const std::int32_t to = turn == Turn::back ? row.before : row.after;
  assert(to && "no move leads off the frame's pages");
  if (!to || !mayLeave(page, turn))
    return;
  showPage(to);
  pageTurned(to, turn);
}

void WizardDialog::pb_next1_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_next1_Click", 1);
  turnPage(1, Turn::next);
}

void WizardDialog::pb_back2_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_back2_Click", 1);
  turnPage(2, Turn::back);
}

void WizardDialog::pb_next2_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_next2_Click", 1);
  turnPage(2, Turn::next);
}

void WizardDialog::pb_back3_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_back3_Click", 1);
  turnPage(3, Turn::back);
}

void WizardDialog::pb_next3_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_next3_Click", 1);
  turnPage(3, Turn::next);
}

void WizardDialog::pb_back4_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_back4_Click", 1);
  turnPage(4, Turn::back);
}

void WizardDialog::pb_next4_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_next4_Click", 1);
  turnPage(4, Turn::next);
}

void WizardDialog::pb_back5_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_back5_Click", 1);
  turnPage(5, Turn::back);
}
