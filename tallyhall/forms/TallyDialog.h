// What the application's dialogs share: a compiled dialog whose events go
// to a language override first; the collection it works on (its user
// data); its controls made in character units; the alerts (from
// base/TallyAlert.h); centring on the opener; the texts of its fields and
// the refill of its lists.
#ifndef TALLYHALL_TALLYDIALOG_H
#define TALLYHALL_TALLYDIALOG_H

#include <cstdint>
#include <string>
#include <vector>

#include "GRDlgCtl.h"
#include "base/TallyAlert.h"
#include "base/tallyhall.h"
#include "drovan/controls.h"
#include "drovan/windows.h"

class cQelCheckBox;
class VornCollection;

class TallyDialog : public grdCompiledDialog {
public:
  using grdCompiledDialog::grdCompiledDialog;
  // The collection of the user data, or null.
  VornCollection *collection();
  // Ends the modal run and hides the dialog.
  void finish();
  // Centres this dialog on the window, in the windows' own units; a
  // negative y becomes 0 when asked.
  void centreOn(cQelWindow *opener, bool clampY = false);
  // The opener's part: runs the dialog modally and destroys it, also
  // when an error ends the run.
  template <typename F>
  void runModal(F &&readResult);
};

// Whether a key-down event (its long and value) is Escape with no
// modifier: the key comes as its character or as the key code.
inline bool Tally_IsPlainEscape(std::int32_t key, Any modifiers) {
  const bool escape = key == 27 || key == 0xFF001B;
  return escape && (!modifiers.isTagged() || modifiers.payload() == 0);
}

// The same for any dialog.
void Tally_CentreOn(cQelWindow *dialog, cQelWindow *opener, bool clampY = false);
// Prepares the dialog, runs it modally, reads its answer and destroys it,
// also when an error ends any of the three.
template <typename P, typename F>
void Tally_RunModal(cQelUserDialogWindow *dialog, P &&prepare, F &&readResult) {
  try {
    prepare();
    dialog->doModal();
    readResult();
  } catch (...) {
    dialog->destroy();
    throw;
  }
  dialog->destroy();
}
template <typename F>
void Tally_RunModal(cQelUserDialogWindow *dialog, F &&readResult) {
  Tally_RunModal(
      dialog, [] {}, static_cast<F &&>(readResult));
}
inline void Tally_RunModal(cQelUserDialogWindow *dialog) {
  Tally_RunModal(dialog, [] {});
}

template <typename F>
void TallyDialog::runModal(F &&readResult) {
  Tally_RunModal(this, static_cast<F &&>(readResult));
}

// The collection an Any holds, or null.
VornCollection *Tally_CollectionOf(Any data);
Any Tally_CollectionAny(VornCollection *mc);

// Controls of a dialog, in character units.
cQelCheckBox *Tally_CheckBox(cQelWindow *parent, const char *label, GrdBox b, std::int32_t value);

// The text of a field with blanks and tabs trimmed at both ends.
std::string Tally_FieldText(cQelTextEdit *field);
// Selects the whole text of a field and gives it the focus.
void Tally_SelectField(cQelTextEdit *field);
void Tally_TextSet(cQelTextEdit *field, const std::string &text);
// Empties a list or combo box and appends the items in their order.
void Tally_RefillList(cQelListBox *list, const std::vector<std::string> &items);
// Enables or disables a control.
void Tally_EnableIf(cQelWindow *control, bool enabled);
// Case-blind comparison of the first n characters (all when n < 0).
bool Tally_SameText(const std::string &a, const std::string &b, std::int32_t n = -1);
std::string Tally_Format(const char *format, const std::string &text);

#endif
