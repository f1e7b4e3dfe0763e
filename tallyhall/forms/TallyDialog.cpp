// The dialogs' shared helpers.
#include "forms/TallyDialog.h"

#include <strings.h>

#include "base/AppPreferences.h"
#include "drovan/values.h"
#include "model/VornCollection.h"

namespace {

constexpr std::int32_t kCoordsInches = 1;

TallyAlertFn gAlertHook = nullptr;
TallyFileFn gFileHook = nullptr;

cQelScreenWindow *screenOf(cQelWindow *w) { return static_cast<cQelScreenWindow *>(w); }

} // namespace

extern "C" TallyAlertFn Tally_SetAlertHook(TallyAlertFn hook) {
  TallyAlertFn previous = gAlertHook;
  gAlertHook = hook;
  return previous;
}

extern "C" TallyFileFn Tally_SetFileHook(TallyFileFn hook) {
  TallyFileFn previous = gFileHook;
  gFileHook = hook;
  return previous;
}

std::string Tally_GetFile(cQelWindow *parent, const char *prompt, const char *title, const char *defaultName,
                          const char *filter) {
  if (gFileHook) {
    const char *chosen = gFileHook(title);
    return chosen ? chosen : "";
  }
  Any chosen = cQelUserDialogWindow::cwGetFile(screenOf(parent), prompt, title, defaultName, filter, 1, 1,
                                               kCoordsInches);
  const char *text = chosen.isNil() ? nullptr : Qel_AnyToString(chosen, 0);
  return text ? text : "";
}

VornCollection *TallyDialog::collection() { return Tally_CollectionOf(uUserData()); }

void TallyDialog::finish() {
  endModal();
  hide();
}

void TallyDialog::centreOn(cQelWindow *opener, bool clampY) { Tally_CentreOn(this, opener, clampY); }

void Tally_CentreOn(cQelWindow *dialog, cQelWindow *opener, bool clampY) {
  double x = opener->uXPos() + opener->width() / 2 - dialog->width() / 2;
  double y = opener->uYPos() + opener->height() / 2 - dialog->height() / 2;
  if (clampY && y < 0)
    y = 0;
  dialog->uMove(x, y);
}

VornCollection *Tally_CollectionOf(Any data) {
  if (data.isNil() || !data.isTagged() || Qel_TypeHasArrayBits(data.typeCode()))
    return nullptr;
  auto *object = static_cast<cQelObject *>(data.payloadPointer());
  if (!object || !Qel_IsKindOf(object->typeID(), gTally_VornCollectionID))
    return nullptr;
  return static_cast<VornCollection *>(object);
}

Any Tally_CollectionAny(VornCollection *mc) { return Any(mc ? mc->typeID() : gTally_VornCollectionID, mc); }

cQelCheckBox *Tally_CheckBox(cQelWindow *parent, const char *label, GrdBox b, std::int32_t value) {
  QelPixelRect r = Qel_ControlGeometry(parent, "CheckBox", b.x, b.y, b.width, b.height);
  auto *w = Qel_CreateInstance<cQelCheckBox>(kQelIDCheckBox, parent, r.x, r.y, r.width, r.height, value, 1);
  w->labelSet(label);
  return w;
}

void Tally_StopAlert(cQelWindow *parent, const char *message) {
  if (gAlertHook)
    return static_cast<void>(gAlertHook('s', message));
  cQelUserDialogWindow::cwStopAlert(screenOf(parent), message, "OK", 1, 1, kCoordsInches);
}

void Tally_NoteAlert(cQelWindow *parent, const char *message, const char *button) {
  if (gAlertHook)
    return static_cast<void>(gAlertHook('n', message));
  cQelUserDialogWindow::cwNoteAlert(screenOf(parent), message, button, 1, 1, kCoordsInches);
}

void Tally_NoteAlertAt(cQelWindow *parent, const char *message, double x, double y, std::int32_t units) {
  if (gAlertHook)
    return static_cast<void>(gAlertHook('n', message));
  cQelUserDialogWindow::cwNoteAlert(screenOf(parent), message, "OK", x, y, units);
}

void Tally_StopAlertAt(cQelWindow *parent, const char *message, double x, double y) {
  if (gAlertHook)
    return static_cast<void>(gAlertHook('s', message));
  cQelUserDialogWindow::cwStopAlert(screenOf(parent), message, "OK", x, y, parent->coordUnits());
}

bool Tally_YesOrNo(cQelWindow *parent, const char *message, const char *yes, const char *no,
                   bool noIsDefault) {
  if (gAlertHook)
    return gAlertHook('q', message) != 0;
  return cQelUserDialogWindow::cwYesOrNo(screenOf(parent), message, yes, no, noIsDefault ? 0 : 1, 1, 1,
                                         kCoordsInches) != 0;
}

std::int32_t Tally_ThreeWay(cQelWindow *parent, const char *message, const char *first, const char *second,
                            const char *third, std::int32_t alertType) {
  if (gAlertHook)
    return gAlertHook('3', message);
  return cQelUserDialogWindow::cwThreeWayDialog(screenOf(parent), message, first, second, third, 1, alertType,
                                                1, 1, kCoordsInches);
}

std::string Tally_FieldText(cQelTextEdit *field) {
  const char *text = field->text();
  return Tally_TrimBlanks(text ? text : "");
}

void Tally_SelectField(cQelTextEdit *field) {
  field->selectAll();
  field->focusSet();
}

void Tally_TextSet(cQelTextEdit *field, const std::string &text) { field->textSet(text.c_str()); }

void Tally_EnableIf(cQelWindow *control, bool enabled) {
  auto *c = static_cast<cQelControl *>(control);
  if (enabled)
    c->enable();
  else
    c->disable();
}

bool Tally_SameText(const std::string &a, const std::string &b, std::int32_t n) {
  if (n < 0)
    return strcasecmp(a.c_str(), b.c_str()) == 0;
  return strncasecmp(a.c_str(), b.c_str(), static_cast<std::size_t>(n)) == 0;
}

std::string Tally_Format(const char *format, const std::string &text) {
  std::string out;
  for (const char *p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += text;
      ++p;
      continue;
    }
    out += *p;
  }
  return out;
}
