// The dialogs' shared helpers.
#include "forms/TallyDialog.h"

#include <strings.h>

#include "base/AppPreferences.h"
#include "drovan/values.h"
#include "model/VornCollection.h"

// Gives the dialogs their common operations on windows, fields, lists and strings. The TallyDialog
// members are thin: collection() passes the user data to Tally_CollectionOf, which checks the tag
// and the type ID before it casts, and centreOn() passes on to Tally_CentreOn. The free functions
// keep no state between calls.
VornCollection *TallyDialog::collection() { return Tally_CollectionOf(uUserData()); }

void TallyDialog::finish() {
  endModal();
  hide();
}

void TallyDialog::centreOn(cQelWindow *opener, bool clampY) { Tally_CentreOn(this, opener, clampY); }

void Tally_CentreOn(cQelWindow *dialog, cQelWindow *opener, bool clampY) {
  double x = opener->uXPos() + opener->width() / 2 - dialog->width() / 2;
  double y = opener->uYPos() + opener->height() / 2 - dialog->height() / 2;
  // A dialog taller than its opener can come out above the top edge: opener at y 10 and 100 high,
  // dialog 300 high, gives 10 + 50 - 150 = -90.
  if (clampY && y < 0)
    y = 0;
  dialog->uMove(x, y);
}

VornCollection *Tally_CollectionOf(Any data) {
  // Array types are turned away before the payload pointer is read as an object.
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

std::string Tally_FieldText(cQelTextEdit *field) {
  const char *text = field->text();
  return Tally_TrimBlanks(text ? text : "");
}

void Tally_SelectField(cQelTextEdit *field) {
  field->selectAll();
  field->focusSet();
}

void Tally_TextSet(cQelTextEdit *field, const std::string &text) { field->textSet(text.c_str()); }

void Tally_RefillList(cQelListBox *list, const std::vector<std::string> &items) {
  list->deleteItems(0, list->nItems());
  for (const std::string &item : items)
    list->appendItem(item.c_str());
}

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
    // Each "%s" is replaced; other characters, a lone "%" among them, are copied as they stand, so
    // a "%" inside the text is never read as a format.
    if (p[0] == '%' && p[1] == 's') {
      out += text;
      ++p;
      continue;
    }
    out += *p;
  }
  return out;
}
