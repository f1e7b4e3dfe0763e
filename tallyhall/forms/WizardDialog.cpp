// WizardDialog: the frame of the wizards' pages.
#include "forms/WizardDialog.h"

#include "drovan/controls.h"

namespace {

constexpr std::int32_t kBold = 1;

// A borderless group box: a page.
cQelGroupBox *plainGroup(cQelWindow *parent, GrdBox b, std::int32_t visible) {
  QelPixelRect r = Qel_ControlGeometry(parent, "GroupBox", b.x, b.y, b.width, b.height);
  return Qel_CreateInstance<cQelGroupBox>(134, parent, r.x, r.y, r.width, r.height, 0, visible,
                                          kQelGroupBoxKind);
}

} // namespace

cQelGroupBox *WizardDialog::buildFrame(const FrameLook &look, std::int32_t page, const char *heading,
                                       const char *intro1, const char *intro2) {
  const auto i = static_cast<std::size_t>(page - 1);
  cQelGroupBox **panels[] = {&panel1, &panel2, &panel3, &panel4, &panel5};
  cQelStaticText **titles[] = {&lbl_title1, &lbl_title2, &lbl_title3, &lbl_title4, &lbl_title5};
  cQelSeparator **seps[] = {&sep1, &sep2, &sep3, &sep4, &sep5};
  cQelPushButton **backs[] = {&pb_back1, &pb_back2, &pb_back3, &pb_back4, &pb_back5};
  cQelPushButton **nexts[] = {&pb_next1, &pb_next2, &pb_next3, &pb_next4, &pb_finish};
  cQelPushButton **cancels[] = {&pb_Cancel1, &pb_Cancel2, &pb_Cancel3, &pb_Cancel4, &pb_Cancel5};
  cQelGroupBox *panel = *panels[i] = plainGroup(this, {0, 0, 40, 25}, page == 1);
  *titles[i] = Grd_StaticText(panel, look.title, {0, 0.4, 40, 1.6}, 1, 1);
  (*titles[i])->controlFontSet("times", 14, kBold);
  *seps[i] = Grd_Separator(panel, {0, 21.88, 40, 0.3});
  *backs[i] = Grd_PushButton(panel, "< Back", {24.38, 22.56, 3.5, 1.62});
  *nexts[i] = Grd_PushButton(panel, page == 5 ? "Finish" : "Next >", {29, 22.56, 3.5, 1.62});
  *cancels[i] = Grd_PushButton(panel, "Cancel", {34.5, 22.56, 3.5, 1.62});
  if (page == 1) {
    pb_back1->disable();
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
  cQelGroupBox *panels[] = {panel1, panel2, panel3, panel4, panel5};
  cQelPushButton *forward[] = {pb_next1, pb_next2, pb_next3, pb_next4, pb_finish};
  for (std::int32_t i = 0; i < 5; ++i) {
    const bool front = i + 1 == page;
    Grd_ShowIf(panels[i], front);
    forward[i]->defaultSet(front ? 1 : 0);
    if (front)
      panels[i]->raise();
  }
  myPage = page;
}
